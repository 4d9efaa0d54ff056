// CDbTreeFolderStorage: the root of the connection user's folder tree ("All Folders [STORAGE]"),
// owned by the item manager. Besides the tree it records the user's default folder of each folder
// type 3 to 7 and finds the folder that new items of a type go to.
#pragma once

#include "items/CDbTreeFolderElem.h"
#include "items/LibraryExport.h"
#include "platform/dates/Clock.h"

class QRVN_ITEMS_EXPORT CDbTreeFolderStorage : public CDbTreeFolderElem {
public:
    // Kind 10, flags system and read-only, expanded, black on white, one reminder span of 15 hours,
    // no default folders.
    CDbTreeFolderStorage();
    CDbTreeFolderStorage(const CDbTreeFolderStorage&) = delete;
    CDbTreeFolderStorage& operator=(const CDbTreeFolderStorage&) = delete;

    // Deletes the tree and forgets the default folders; back to an empty root (not expanded).
    void Clear() override;

    // The recorded default folder of a folder type 3 to 7; 0 for none and for other types.
    int GetDefaultFolderUid(int folderType) const;
    // Records the default folder of the folder type index + 3 (index 0 to 4); other indexes are ignored.
    void SetDefaultFolder(int uid, int index);
    // Whether the uid (not 0) is the recorded default of the folder type.
    bool IsDefaultFolder(int folderType, int uid) const;
    // Clears the first slot holding the uid, checking types 3, 4, 7, 5, 6 in this order.
    void ForgetDefaultFolder(int uid);
    // The folder new items of the folder type go to: the recorded default when it still exists, is not
    // deleted and (with writable) not read-only; else, except for type 7, the first matching system
    // folder directly under the "All Folders" entry (root type 100). Null when there is none.
    CDbTreeFolderElem* GetDefaultFolder(int folderType, bool writable);

    // Takes over the other storage's tree and default folders; the other is left empty. Nothing for
    // itself.
    void TakeTree(CDbTreeFolderStorage& other);

    // When the tree was loaded from the database (local time; 0 until then). Taken over with the tree.
    const FILETIME& GetLoadTime() const { return m_loadTime; }
    void SetLoadTime(const FILETIME& time) { m_loadTime = time; }

    static constexpr const char16_t* kRootName = u"All Folders [STORAGE]";

private:
    static constexpr int kFirstDefaultType = foldertype::kEvents;
    static constexpr int kDefaultSlots = 5; // folder types 3 to 7

    void ResetRootFields();
    bool IsUsableDefault(const CDbTreeFolderElem* folder, bool writable) const;

    int m_defaultFolders[kDefaultSlots] = {};
    FILETIME m_loadTime{};
};
