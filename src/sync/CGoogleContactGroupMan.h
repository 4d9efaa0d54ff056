// CGoogleContactGroupMan: the contact groups of the synchronized account, each paired with a category,
// in the order the group load leaves them ("contactGroups/myContacts" first, then by name). The contact
// session owns one; the person mapping reads its groups, the contact actions look groups up in it.
#pragma once

#include "online/CGoogleContactGroupInfo.h"
#include "online/CGoogleContactsInfo.h"
#include "platform/base/CStringT.h"

#include <vector>

class CGoogleContactGroupMan {
public:
    std::vector<CGoogleContactGroupInfo>& Groups() { return m_groups; }
    const std::vector<CGoogleContactGroupInfo>& Groups() const { return m_groups; }

    // Copies of the groups of the contacts record, in its order, replacing the list.
    void TakeGroups(const CGoogleContactsInfo& contacts);

    // The first group of that resource name (exactly), or null.
    CGoogleContactGroupInfo* FindByResourceName(const CString& resourceName);
    // The first group bound to the category, or null.
    CGoogleContactGroupInfo* FindByCategoryId(int categoryId);
    // The first user group (not a system group) whose local name is exactly name, or null.
    CGoogleContactGroupInfo* FindUserGroupByName(const CString& name);

private:
    std::vector<CGoogleContactGroupInfo> m_groups;
};
