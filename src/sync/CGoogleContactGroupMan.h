// CGoogleContactGroupMan: the contact groups of a contacts session that are bound to local categories
// (they have a row, a folder and a category). The Google contact storage turns a contact's group
// memberships into its categories and back through it.
#pragma once

#include "online/CGoogleContactGroupInfo.h"
#include "sync/LibraryExport.h"

#include <memory>
#include <vector>

class QRVN_SYNC_EXPORT CGoogleContactGroupMan {
public:
    void Add(std::unique_ptr<CGoogleContactGroupInfo> group) { m_groups.push_back(std::move(group)); }
    const std::vector<std::unique_ptr<CGoogleContactGroupInfo>>& Groups() const { return m_groups; }
    // The group bound to the category, or null.
    const CGoogleContactGroupInfo* FindByCategory(int categoryUid) const
    {
        for (const auto& group : m_groups)
            if (group->m_category == categoryUid)
                return group.get();
        return nullptr;
    }
    // The group of the resource name, or null.
    const CGoogleContactGroupInfo* FindByResourceName(const CString& resourceName) const
    {
        for (const auto& group : m_groups)
            if (group->m_resourceName == resourceName)
                return group.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<CGoogleContactGroupInfo>> m_groups;
};
