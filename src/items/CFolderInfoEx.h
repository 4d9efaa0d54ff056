// CFolderInfoEx: a folder as an entry of a request's folder list (list views, reports, searches):
// the folder's identity (CFolderInfo) plus its group list. An entry of element kind 13 stands for the
// selected contact groups of one folder (its second identifier), merged into one entry; each record
// names a selected group and the category that makes the group.
#pragma once

#include "items/CFolderInfo.h"
#include "items/LibraryExport.h"
#include "platform/base/Containers.h"

class QRVN_ITEMS_EXPORT CFolderInfoEx : public CFolderInfo {
public:
    CFolderInfoEx() = default;
    explicit CFolderInfoEx(const CFolderInfo& folder) : CFolderInfo(folder) {}
    CFolderInfoEx(const CFolderInfoEx&) = default;
    CFolderInfoEx& operator=(const CFolderInfoEx&) = default;
    ~CFolderInfoEx() override = default;

    struct GroupRecord {
        int groupUid = 0;
        int categoryUid = 0;
    };
    CArray<GroupRecord> m_groups;
};
