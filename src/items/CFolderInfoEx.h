// CFolderInfoEx: a folder as an entry of a request's folder list (list views, reports, searches):
// the folder's identity (CFolderInfo) plus the uids of the folder groups it is shown through.
#pragma once

#include "items/CFolderInfo.h"
#include "platform/base/Containers.h"

class CFolderInfoEx : public CFolderInfo {
public:
    CFolderInfoEx() = default;
    explicit CFolderInfoEx(const CFolderInfo& folder) : CFolderInfo(folder) {}
    CFolderInfoEx(const CFolderInfoEx&) = default;
    CFolderInfoEx& operator=(const CFolderInfoEx&) = default;
    ~CFolderInfoEx() override = default;

    CArray<int, int> m_groupUids;
};
