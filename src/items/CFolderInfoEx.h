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

    // Whether the two entries ask for other items: another folder, category, place or group list
    // (the same groups in another order count as different). The second id and the flags do not count.
    bool IsDifferent(const CFolderInfoEx& other) const
    {
        if (m_uid != other.m_uid || m_categoryUid != other.m_categoryUid || m_rootType != other.m_rootType ||
            m_kind != other.m_kind || m_folderType != other.m_folderType)
            return true;
        if (m_groups.GetSize() != other.m_groups.GetSize())
            return true;
        for (int i = 0; i < m_groups.GetSize(); ++i)
            if (m_groups[i].groupUid != other.m_groups[i].groupUid ||
                m_groups[i].categoryUid != other.m_groups[i].categoryUid)
                return true;
        return false;
    }

    CArray<GroupRecord> m_groups;
};
