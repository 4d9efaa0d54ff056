// IDbUserDirectory: what items need of the database session to decide who may see and change them:
// the user name of the session's connection and the levels kept in the session's user records. The
// database manager implements it; the items library does not depend on the database layer.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"

// The levels of one user record that item permissions read. Each comes as the user's own value and
// an inherited one; the own value applies unless it is -1.
struct QRVN_ITEMS_EXPORT DbUserLevels {
    int rights = -1;              // the rights level that CBaseObj::IsEditableBy reads
    int inheritedRights = -1;
    int permission = -1;          // the permission value that IsDbUserAllowed reads
    int inheritedPermission = -1;

    int EffectiveRights() const { return rights != -1 ? rights : inheritedRights; }
    int EffectivePermission() const { return permission != -1 ? permission : inheritedPermission; }
};

class QRVN_ITEMS_EXPORT IDbUserDirectory {
public:
    virtual ~IDbUserDirectory() = default;
    // The user name of the session's main connection (empty before the first connect).
    virtual CString GetSessionUserName() const = 0;
    // The levels of the user record whose name equals the text exactly (case-sensitive); false, and
    // levels untouched, when there is no such user.
    virtual bool FindUserLevels(const CString& name, DbUserLevels& levels) const = 0;
    // Whether the session knows a user of exactly this name.
    bool HasUser(const CString& name) const
    {
        DbUserLevels levels;
        return FindUserLevels(name, levels);
    }
};

// True for the connection's own user; otherwise true when the user's record has a permission value
// other than 0; false when there is no such user.
QRVN_ITEMS_EXPORT bool IsDbUserAllowed(const IDbUserDirectory& manager, const CString& userName);
