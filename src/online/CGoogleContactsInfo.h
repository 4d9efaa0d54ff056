// CGoogleContactsInfo: the account's contacts as a folder record, with the account's contact groups,
// which it owns.
#pragma once

#include "online/CGoogleContactGroupInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "online/LibraryExport.h"

#include <memory>
#include <vector>

class QRVN_ONLINE_EXPORT CGoogleContactsInfo : public CGoogleFolderInfo {
public:
    CGoogleContactsInfo() = default;
    ~CGoogleContactsInfo() override;
    CGoogleContactsInfo(const CGoogleContactsInfo&) = delete;
    CGoogleContactsInfo& operator=(const CGoogleContactsInfo&) = delete;

    void DeleteGroups() { m_groups.clear(); }
    // The other record's numbers, identifier and name, and its groups moved here in their order (its
    // own list is left empty); this record's groups are deleted first.
    void TakeOver(CGoogleContactsInfo& other);

    std::vector<std::unique_ptr<CGoogleContactGroupInfo>> m_groups;
};
