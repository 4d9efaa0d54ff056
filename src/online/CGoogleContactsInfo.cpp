/*
 * Frees the contact groups with their owner, or hands them to another record, so each group keeps
 * one owner.
 */
#include "online/CGoogleContactsInfo.h"

CGoogleContactsInfo::~CGoogleContactsInfo()
{
    DeleteGroups();
}

void CGoogleContactsInfo::TakeOver(CGoogleContactsInfo& other)
{
    if (&other == this)
        return;
    static_cast<CGoogleFolderInfo&>(*this) = static_cast<const CGoogleFolderInfo&>(other);
    DeleteGroups();
    m_groups = std::move(other.m_groups);
    other.m_groups.clear();
}
