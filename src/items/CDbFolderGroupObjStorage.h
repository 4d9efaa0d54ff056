// CDbFolderGroupObjStorage: the connection user's folder groups and their members, in the order
// the database delivers them (each group before its folders). It owns copies of what it is given.
#pragma once

#include "items/CDbFolderGroupObj.h"
#include "items/LibraryExport.h"

#include <memory>
#include <vector>

class QRVN_ITEMS_EXPORT CDbFolderGroupObjStorage {
public:
    CDbFolderGroupObjStorage() = default;
    CDbFolderGroupObjStorage(const CDbFolderGroupObjStorage&) = delete;
    CDbFolderGroupObjStorage& operator=(const CDbFolderGroupObjStorage&) = delete;

    // Append a copy and return its index; -1 for no argument or when memory runs out (logged).
    int AddGroup(const CDbFolderGroupObj* group);
    int AddFolder(const CDbFolderObj* folder);
    // Deletes every group and member.
    void RemoveAll();

    int GetGroupCount() const { return int(m_groups.size()); }
    int GetFolderCount() const { return int(m_folders.size()); }
    // Null outside the range.
    CDbFolderGroupObj* GetGroupAt(int index) const;
    CDbFolderObj* GetFolderAt(int index) const;

private:
    std::vector<std::unique_ptr<CDbFolderGroupObj>> m_groups;
    std::vector<std::unique_ptr<CDbFolderObj>> m_folders;
};
