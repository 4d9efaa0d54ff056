/*
 * Holds copies of a contacts session's groups and searches them in list order, so the first match
 * wins. The lookups answer pointers into the list, which the next TakeGroups leaves dangling.
 */
#include "sync/CGoogleContactGroupMan.h"

#include <algorithm>

namespace {

template <typename Match>
CGoogleContactGroupInfo* FindGroup(std::vector<CGoogleContactGroupInfo>& groups, Match match)
{
    const auto found = std::find_if(groups.begin(), groups.end(), match);
    return found == groups.end() ? nullptr : &*found;
}

} // namespace

void CGoogleContactGroupMan::TakeGroups(const CGoogleContactsInfo& contacts)
{
    m_groups.clear();
    for (const auto& group : contacts.m_groups)
        if (group)
            m_groups.push_back(*group);
}

CGoogleContactGroupInfo* CGoogleContactGroupMan::FindByResourceName(const CString& resourceName)
{
    return FindGroup(m_groups, [&](const CGoogleContactGroupInfo& g) { return g.m_resourceName == resourceName; });
}

CGoogleContactGroupInfo* CGoogleContactGroupMan::FindByCategoryId(int categoryId)
{
    return FindGroup(m_groups, [&](const CGoogleContactGroupInfo& g) { return g.m_category == categoryId; });
}

CGoogleContactGroupInfo* CGoogleContactGroupMan::FindUserGroupByName(const CString& name)
{
    // System groups are passed over, so a user's group is found even when a system group of the
    // same name stands before it.
    return FindGroup(m_groups,
                     [&](const CGoogleContactGroupInfo& g) { return !g.m_systemGroup && g.m_categoryName == name; });
}
