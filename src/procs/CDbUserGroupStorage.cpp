/*
 * Keeps deep copies of user groups, so later changes to a source group do not reach the list.
 * Comparison goes by position: the same groups in another order differ.
 */
#include "procs/CDbUserGroupStorage.h"

int CDbUserGroupStorage::Add(const CDbUserGroupObj* group)
{
    if (!group)
        return -1;
    m_groups.push_back(std::make_unique<CDbUserGroupObj>(*group));
    return GetCount() - 1;
}

void CDbUserGroupStorage::Assign(const CDbUserGroupStorage& other)
{
    // Assigning to itself would clear the groups before they are copied.
    if (this == &other)
        return;
    m_groups.clear();
    for (const auto& group : other.m_groups)
        Add(group.get());
}

bool CDbUserGroupStorage::Differs(const CDbUserGroupStorage& other) const
{
    if (GetCount() != other.GetCount())
        return true;
    for (int i = 0; i < GetCount(); ++i) {
        if (GetAt(i)->Differs(*other.GetAt(i)))
            return true;
    }
    return false;
}
