/*
 * Copies, clears and compares user groups. Names enter the member list through AddMember, which
 * refuses duplicates, and Differs depends on that to compare members without regard to their
 * order.
 */
#include "procs/CDbUserGroupObj.h"

#include <algorithm>

CDbUserGroupObj::CDbUserGroupObj(int id, const CString& name, const CString& owner, const COleDateTime& modified,
                                 int visible)
    : m_id(id), m_visible(visible), m_name(name), m_owner(owner), m_modified(modified)
{
}

CDbUserGroupObj::CDbUserGroupObj(const CDbUserGroupObj& other) { *this = other; }

CDbUserGroupObj& CDbUserGroupObj::operator=(const CDbUserGroupObj& other)
{
    // Without this exit, self-assignment would clear the members before copying them.
    if (this == &other)
        return *this;
    m_id = other.m_id;
    m_visible = other.m_visible;
    m_name = other.m_name;
    m_owner = other.m_owner;
    m_modified = other.m_modified;
    m_members.clear();
    for (const CString& member : other.m_members)
        AddMember(member);
    return *this;
}

void CDbUserGroupObj::Clear()
{
    // The owner is left alone, so IsEveryone answers the same before and after.
    m_id = 0;
    m_visible = 0;
    m_name.Empty();
    m_members.clear();
    m_modified = COleDateTime();
}

void CDbUserGroupObj::AddMember(const CString& user)
{
    if (std::find(m_members.begin(), m_members.end(), user) == m_members.end())
        m_members.push_back(user);
}

const CString* CDbUserGroupObj::GetMember(int index) const
{
    return index >= 0 && index < GetMemberCount() ? &m_members[size_t(index)] : nullptr;
}

bool CDbUserGroupObj::Differs(const CDbUserGroupObj& other) const
{
    if (m_id != other.m_id || m_modified != other.m_modified || m_name != other.m_name ||
        m_owner != other.m_owner || m_visible != other.m_visible || m_members.size() != other.m_members.size())
        return true;
    // With equal counts and no duplicates, looking one way is enough: {A, B} equals {B, A}, while
    // {A, B} against {A, C} differs at B.
    for (const CString& member : m_members) {
        if (std::find(other.m_members.begin(), other.m_members.end(), member) == other.m_members.end())
            return true;
    }
    return false;
}
