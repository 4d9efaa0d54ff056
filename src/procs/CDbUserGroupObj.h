// CDbUserGroupObj: a named group of database users with its owner, its members (no name twice) and
// whether the current user shows it. The group owned by "$PUBLIC" is the everyone-group, whose
// members are not kept.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "procs/LibraryExport.h"

#include <vector>

class QRVN_PROCS_EXPORT CDbUserGroupObj {
public:
    CDbUserGroupObj() = default;
    CDbUserGroupObj(int id, const CString& name, const CString& owner, const COleDateTime& modified, int visible);
    CDbUserGroupObj(const CDbUserGroupObj& other);
    CDbUserGroupObj& operator=(const CDbUserGroupObj& other);
    virtual ~CDbUserGroupObj() = default;

    // Id 0, flag 0, name and members emptied, time cleared; the owner stays.
    void Clear();
    // Ignored when the user is a member already.
    void AddMember(const CString& user);
    // The member at the index, or null past the end.
    const CString* GetMember(int index) const;
    int GetMemberCount() const { return int(m_members.size()); }
    void RemoveAllMembers() { m_members.clear(); }
    bool IsEveryone() const { return m_owner == u"$PUBLIC"; }
    // True when id, time, name, owner, flag or member count differ, or a member of one is missing in
    // the other.
    bool Differs(const CDbUserGroupObj& other) const;

    int m_id = 0;
    int m_visible = 0;
    CString m_name;  // up to 63 characters
    CString m_owner; // up to 31 characters
    COleDateTime m_modified;

private:
    std::vector<CString> m_members;
};
