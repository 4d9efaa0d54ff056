// CFolderInfo: what identifies a folder wherever one is passed around (the folder tree, folder
// groups, the folder lists of requests and searches): its uid, the uid of a related element, its
// category, flags, and the three numbers that place it (root type, element kind, folder type).
// The numbers are those of the FOLDERS rows and the folder-tree procedure, so they never change.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

namespace folderflag {
constexpr int kDeleted = 0x1;  // F_DELETED: the folder is in the deleted items
constexpr int kSystem = 0x2;   // F_SYSTEM: created with the database, cannot be renamed or moved
constexpr int kReadOnly = 0x4; // F_READONLY for the connection's user
} // namespace folderflag

// The element kind: where an element stands in the tree.
namespace folderkind {
constexpr int kStorage = 10;     // the root of the whole tree
constexpr int kRootEntry = 11;   // a top-level entry under the root (a row without a parent)
constexpr int kFolder = 12;      // an ordinary folder
constexpr int kLinkedFolder = 13; // a folder row of folder type 7 (held with folder type 4)
constexpr int kSpecialFolder = 14; // the single folder row of folder type 8 or of type 9
constexpr int kNone = 255;
} // namespace folderkind

// FTYPE: which items a folder holds. 3 to 6 are the item kinds (events, contacts, notes, tasks).
namespace foldertype {
constexpr int kRootEntry = 0; // top-level entries; kept at the end of their parent's children
constexpr int kAnyItem = 2;
constexpr int kEvents = 3;
constexpr int kContacts = 4;
constexpr int kNotes = 5;
constexpr int kTasks = 6;
constexpr int kLinked = 7;
constexpr int kCalendarNotes = 8; // the notes shown in calendars
constexpr int kCalendarTasks = 9; // the tasks shown in calendars
constexpr int kNone = 255;
} // namespace foldertype

// RTYPE of the tree's top-level entries.
namespace folderroot {
constexpr int kAllFolders = 100;      // the folders of this database
constexpr int kGoogle = 101;          // the folders synchronized with a Google account
constexpr int kInternetCalendars = 102; // subscribed internet calendars
constexpr int kNone = 255;
} // namespace folderroot

class QRVN_ITEMS_EXPORT CFolderInfo {
public:
    CFolderInfo() = default;
    CFolderInfo(const CFolderInfo&) = default;
    CFolderInfo& operator=(const CFolderInfo&) = default;
    virtual ~CFolderInfo() = default;

    // The fields of this class alone (derived classes keep theirs).
    void CopyFolderInfo(const CFolderInfo& other) { *static_cast<CFolderInfo*>(this) = other; }
    bool IsDeleted() const { return (m_flags & folderflag::kDeleted) != 0; }
    bool IsSystem() const { return (m_flags & folderflag::kSystem) != 0; }
    bool IsReadOnly() const { return (m_flags & folderflag::kReadOnly) != 0; }
    // The folder whose items the entry shows: the second identifier for an entry of element kind 13
    // (a contact folder's groups), else the entry's own identifier.
    int GetTargetFolderId() const { return m_kind == folderkind::kLinkedFolder ? m_secondId : m_uid; }
    // Whether the folder holds items of one kind (events, contacts, notes or tasks).
    bool IsItemFolder() const { return m_folderType >= foldertype::kEvents && m_folderType <= foldertype::kTasks; }

    int m_uid = 0;
    int m_secondId = 0;    // uid of a related element (the parent of a type-7 folder); 0 when none
    int m_categoryUid = 0; // UID_CATEGORY
    int m_flags = 0;       // folderflag bits
    int m_rootType = folderroot::kNone;
    int m_kind = folderkind::kNone;
    int m_folderType = foldertype::kNone;
};
