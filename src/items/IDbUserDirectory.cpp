/*
 * Lets the session's own user pass without a record lookup and judges anyone else by the effective
 * permission.
 */
#include "items/IDbUserDirectory.h"

bool IsDbUserAllowed(const IDbUserDirectory& manager, const CString& userName)
{
    if (userName == manager.GetSessionUserName())
        return true;
    DbUserLevels levels;
    if (!manager.FindUserLevels(userName, levels))
        return false;
    return levels.EffectivePermission() != 0;
}
