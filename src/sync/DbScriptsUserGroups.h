// DbScriptsUserGroups: the statements behind user groups, group members, user rights, item participants,
// permissions and role grants. The calling frame of DbCallFrame.h: the caller's connection and open
// transaction, failures thrown as CDbStatus* unless a function says otherwise. The procedures and the
// GROUPUSERS table are not part of the program's schema; a database that uses these must add them.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "procs/CDbUserObj.h"
#include "procs/CDbUserGroupObj.h"
#include "procs/CDbUserGroupStorage.h"
#include "sync/LibraryExport.h"

#include <vector>

// D_GROUP(UID). 0, or a procedure exception's code (0x800406xx), logged and answered instead of thrown.
QRVN_SYNC_EXPORT HRESULT DbExec_D_GROUP(CDbDataBase* db, CDbTransaction* tr, int groupId);
// D_GROUPUSERS(UID).
QRVN_SYNC_EXPORT void DbExec_D_GROUPUSERS(CDbDataBase* db, CDbTransaction* tr, int groupId);
// E_GROUPS: one group per row appended to the storage (F_VISIBLE 1 when null).
QRVN_SYNC_EXPORT void DbExec_E_GROUPS(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupStorage& groups);
// GROUPUSERS of the group: its members emptied, then each row added.
QRVN_SYNC_EXPORT void DbExec_GROUPUSERS(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupObj& group);
// G_GROUP(UID) fills owner, name, time and flag; 0x800405C7 when there is no such group.
QRVN_SYNC_EXPORT HRESULT DbExec_G_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupObj& group);
// I_GROUP(UID, SZ_USER, SZ_GROUP): the group's stored id and time. 0x800405C6 when the name is taken.
QRVN_SYNC_EXPORT HRESULT DbExec_I_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupObj& group, const CString& owner);
// I_GROUPUSER(UID, SZ_USER) per member; a member that violates a key (unknown user, twice) is passed over.
QRVN_SYNC_EXPORT void DbExec_I_GROUPUSER(CDbDataBase* db, CDbTransaction* tr, const CDbUserGroupObj& group);
// I_GROUPU(UID, SZ_USER, F_VISIBLE): whether the user shows the group.
QRVN_SYNC_EXPORT void DbExec_I_GROUPU(CDbDataBase* db, CDbTransaction* tr, int groupId, const CString& user, bool visible);
// E_USERRIGHTS: one user per row (F_VISIBLE and RIGHTS 0 when null, the six values -1 when null).
QRVN_SYNC_EXPORT void DbExec_E_USERRIGHTS(CDbDataBase* db, CDbTransaction* tr, std::vector<CDbUserObj>& users);
// D_PARTICIPANT(UID): as DbExec_D_GROUP.
QRVN_SYNC_EXPORT HRESULT DbExec_D_PARTICIPANT(CDbDataBase* db, CDbTransaction* tr, int itemId);
// D_PARTICIPANT2(UID, SZ_USER) per user; stops at and answers the first procedure exception.
QRVN_SYNC_EXPORT HRESULT DbExec_D_PARTICIPANT2(CDbDataBase* db, CDbTransaction* tr, int itemId, const std::vector<CString>& users);
// I_PERMISSIONS(SZ_USER, F_ACCESS (null for -1), F_ACCESS_U (1 for -1)).
QRVN_SYNC_EXPORT void DbExec_I_PERMISSIONS(CDbDataBase* db, CDbTransaction* tr, const CString& user, int access, int accessOthers);

// Role flags of SetUserRoles.
namespace userroles {
constexpr int kReader = 0x10;
constexpr int kStandard = 0x20;
constexpr int kAdminOption = 0x1000; // with both roles only
} // namespace userroles

// The statements SetUserRoles runs: the revoke of both roles, and the grant the flags ask for (empty
// when none). The user goes in as a quoted name, '"' doubled. False for a name that is no identifier
// (empty, longer than the engine's 31 bytes of UTF-8, or holding a control character).
QRVN_SYNC_EXPORT bool BuildUserRoleStatements(const CString& user, int flags, CStringA& revoke, CStringA& grant);
// Revokes STANDARD and READER from the user, then grants what the flags ask for. 0x80040552 for a name
// that is no identifier (logged, nothing run); a failing statement is logged and thrown.
QRVN_SYNC_EXPORT HRESULT SetUserRoles(CDbDataBase* db, CDbTransaction* tr, const CString& user, int flags);
