// Helpers for the item tests: a plain item of any kind (the concrete kinds fill in the same
// operations), and a session user list standing in for the database session.
#pragma once

#include "items/CBaseObj.h"
#include "core/text/CByteStream.h"
#include "items/IDbUserDirectory.h"

#include <map>
#include <utility>

namespace itemtest {

// An item of the given kind with a field array of the given size. An event-kind item writes its name
// in format 105, so that checksums have bytes to work on.
class TestItem : public CBaseObj {
public:
    explicit TestItem(int kind = itemkind::kNote, int fieldCount = 0) : CBaseObj(kind) { InitFieldCount(fieldCount); }

    CBaseRecurrenceImpl* GetRecurrence() override { return nullptr; }
    CBaseAlarmImpl* GetAlarm() override { return nullptr; }
    CBaseObj* Clone() const override
    {
        auto* copy = new TestItem(GetKind(), GetFieldCount());
        copy->CopyBase(*this);
        return copy;
    }
    BOOL CopyFrom(const CBaseObj& item) override
    {
        if (item.GetKind() != GetKind())
            return FALSE;
        CopyBase(item);
        return TRUE;
    }
    BOOL ConvertFrom(CBaseObj& source, const COleDateTime&, BOOL) override
    {
        CopyNameAndNotes(source);
        return TRUE;
    }
    void WriteToStream(CByteStream& stream, int format) const override
    {
        if (GetKind() == itemkind::kEvent && format == 105)
            stream.WriteStringW(GetStoredName());
    }

    using CBaseObj::TakeCategories;
    using CBaseObj::TakeDeletedState;
    using CBaseObj::TakeLockedState;
};

// The users of a session: the connection's user and the records by name.
class TestUsers : public IDbUserDirectory {
public:
    explicit TestUsers(const CString& sessionUser = u"ANNA") : m_sessionUser(sessionUser) {}

    TestUsers& With(const CString& name, DbUserLevels levels = DbUserLevels())
    {
        m_users[name] = levels;
        return *this;
    }
    CString GetSessionUserName() const override { return m_sessionUser; }
    bool FindUserLevels(const CString& name, DbUserLevels& levels) const override
    {
        auto it = m_users.find(name);
        if (it == m_users.end())
            return false;
        levels = it->second;
        return true;
    }

private:
    CString m_sessionUser;
    std::map<CString, DbUserLevels> m_users;
};

inline DbUserLevels Rights(int own, int inherited)
{
    DbUserLevels levels;
    levels.rights = own;
    levels.inheritedRights = inherited;
    return levels;
}

inline DbUserLevels Permission(int own, int inherited)
{
    DbUserLevels levels;
    levels.permission = own;
    levels.inheritedPermission = inherited;
    return levels;
}

} // namespace itemtest
