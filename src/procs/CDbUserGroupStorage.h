// CDbUserGroupStorage: the database manager's list of user groups, which owns its records and
// deletes each through its virtual destructor when it is emptied or destroyed.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"

// One group of database users.
class CDbUserGroupObj {
public:
    virtual ~CDbUserGroupObj() = default;

    int m_uid = 0;             // 0 for a group not yet stored
    int m_visible = 0;
    CString m_name;            // at most 63 characters
    CString m_owner;           // "$PUBLIC" owns the everyone-group
    CStringArray m_members;
    COleDateTime m_modified;
};

class CDbUserGroupStorage : public COwningPtrArray<CDbUserGroupObj> {};
