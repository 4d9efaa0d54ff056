/*
 * Wraps the procedures for groups, members, participants and permissions, and composes the role
 * grants as SQL text. Readers declare their columns in a getter, build the select text from it and
 * walk a row set in the caller's transaction; writers bind parameters and execute, and the
 * per-user loops reuse one prepared call. Failures travel as thrown CDbStatus pointers, except
 * where a function turns an expected one into a result code and deletes the status itself. Nothing
 * here commits or rolls back, so a partly finished loop is the caller's to keep or undo.
 */
#include "sync/DbScriptsUserGroups.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/StringConversions.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kGroupNameLength = 63;
constexpr int kDisplayNameLength = 96;
// The engine's code is a positive number, so it has to be compared for equality; a failure test on
// the sign would miss it.
constexpr HRESULT kForeignKey = 335544466;

// Ignores the low byte: 0x800406C5 reduces to 0x80040600 and passes, while 0x800405C7 reduces to
// 0x80040500 and does not.
bool IsProcedureException(HRESULT code) { return (DWORD(code) & 0xFFFFFF00u) == 0x80040600u; }

// The rights columns have no ids of the program's own: only this reader binds them.
enum RightsColumn { kU2A = 1001, kU2L, kL2U, kU2AU, kU2LU, kL2UU };

// Gives the six private ids their column names and leaves all other ids to the base class. Values
// are fetched by id, so the private numbers must not meet a COLID_ value used in the same row, and
// a new one needs a case here.
class CUserRightsColumns : public CSQLDataGetter {
public:
    const char* GetColumnName(int columnId) const override
    {
        switch (columnId) {
        case kU2A: return "U2_A";
        case kU2L: return "U2_L";
        case kL2U: return "L2_U";
        case kU2AU: return "U2_AU";
        case kU2LU: return "U2_LU";
        case kL2UU: return "L2_UU";
        default: return CSQLDataGetter::GetColumnName(columnId);
        }
    }
};

// Runs a procedure whose exceptions are answers: their code comes back (logged with the procedure's
// message), anything else is thrown.
HRESULT ExecAnsweringExceptions(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter& parameters,
                                DbCallSite site)
{
    try {
        DbExecNoResult(db, tr, procedure, &parameters, site, DbFailureLog::ProcedureMessage);
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        // The bare throw hands on the same status object and with it the duty to delete it; only a
        // status that is answered as a code is deleted here.
        if (!IsProcedureException(code))
            throw;
        delete status;
        return code;
    }
    return 0;
}

// The engine's names are at most 31 bytes of UTF-8.
bool IsIdentifier(const CString& name)
{
    // The limit counts UTF-8 bytes, not characters: sixteen letters of two bytes each make 32 and
    // are refused.
    if (name.IsEmpty() || WideToUtf8(name.GetString()).GetLength() > kSysName31)
        return false;
    // Only control characters are refused. Blanks and quotation marks pass, which is why
    // BuildUserRoleStatements has to quote the name.
    for (int i = 0; i < name.GetLength(); ++i) {
        if (name[i] < 0x20 || name[i] == 0x7F)
            return false;
    }
    return true;
}

} // namespace

HRESULT DbExec_D_GROUP(CDbDataBase* db, CDbTransaction* tr, int groupId)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, groupId);
    return ExecAnsweringExceptions(db, tr, "D_GROUP", parameters, QDB_SITE);
}

void DbExec_D_GROUPUSERS(CDbDataBase* db, CDbTransaction* tr, int groupId)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, groupId);
    DbExecNoResult(db, tr, "D_GROUPUSERS", &parameters, QDB_SITE);
}

void DbExec_E_GROUPS(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupStorage& groups)
{
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    row.AddStringColumn(COLID_SZ_USER, kSysName31);
    row.AddStringColumn(COLID_SZ_GROUP, kGroupNameLength);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddLongColumn(COLID_F_VISIBLE);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_GROUPS", nullptr), nullptr, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        const CDbUserGroupObj group(row.GetLong(COLID_UID), row.GetString(COLID_SZ_GROUP),
                                    row.GetString(COLID_SZ_USER), row.GetDateTime(COLID_DT_MODIFIED),
                                    row.GetLong(COLID_F_VISIBLE, 1));
        groups.Add(&group);
    }
    rows.Drop(QDB_SITE);
}

void DbExec_GROUPUSERS(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupObj& group)
{
    // Emptied before the query, so a read that throws leaves the group with only the members added
    // up to then, not with its old ones.
    group.RemoveAllMembers();
    CSQLDataSetter condition;
    condition.AddLong(COLID_UID, group.m_id);
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_USER, kSysName31);
    CDbRowSet rows(db, tr);
    // The condition serves twice, for the shape of the statement text and for the parameter
    // values, so the two always agree.
    rows.Open(BuildTableSelectText(row, "GROUPUSERS", &condition), &condition, row, QDB_SITE);
    while (rows.Next(QDB_SITE))
        group.AddMember(row.GetString(COLID_SZ_USER));
    rows.Drop(QDB_SITE);
}

HRESULT DbExec_G_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupObj& group)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, group.m_id);
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_USER, kSysName31);
    row.AddStringColumn(COLID_SZ_GROUP, kGroupNameLength);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddLongColumn(COLID_F_VISIBLE);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_GROUP", &parameters), &parameters, row, QDB_SITE);
    // One row is enough. The outcome is kept so that the row set is dropped on both paths before a
    // missing group is reported; the group's fields stay as they were in that case.
    const bool found = rows.Next(QDB_SITE);
    if (found) {
        group.m_owner = row.GetString(COLID_SZ_USER);
        group.m_name = row.GetString(COLID_SZ_GROUP);
        group.m_modified = row.GetDateTime(COLID_DT_MODIFIED);
        group.m_visible = row.GetLong(COLID_F_VISIBLE, 1);
    }
    rows.Drop(QDB_SITE);
    if (!found) {
        CString text;
        text.Format(u"No group %d", group.m_id);
        return QLOG_ERROR(QRVN_E_GROUP_NOT_FOUND, text);
    }
    return 0;
}

HRESULT DbExec_I_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbUserGroupObj& group, const CString& owner)
{
    CSQLDataSetter parameters;
    // The id goes in as the caller set it and is replaced below by the one the procedure answers.
    parameters.AddLong(COLID_UID, group.m_id);
    parameters.AddString(COLID_SZ_USER, kSysName31, owner);
    parameters.AddString(COLID_SZ_GROUP, kGroupNameLength, group.m_name);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDR);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    try {
        DbExecOneRow(db, tr, "I_GROUP", &parameters, row, QDB_SITE);
    } catch (CDbStatus* status) {
        // Any duplicate key is answered as a taken name, and the group then keeps its old id and
        // time. Other failures go on to the caller.
        if (!StatusNamesDuplicateKey(*status))
            throw;
        delete status;
        return QLOG_ERROR(QRVN_E_NAME_EXISTS, group.m_name);
    }
    group.m_id = row.GetLong(COLID_UIDR);
    group.m_modified = row.GetDateTime(COLID_DT_MODIFIED);
    return 0;
}

void DbExec_I_GROUPUSER(CDbDataBase* db, CDbTransaction* tr, const CDbUserGroupObj& group)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, group.m_id);
    // The empty user only reserves the parameter. The loop puts each member in its place, so one
    // prepared statement serves the whole group.
    parameters.AddString(COLID_SZ_USER, kSysName31, CString());
    CDbElementCall call(db, tr);
    call.Prepare("I_GROUPUSER", parameters, nullptr, QDB_SITE);
    // These are the violations the loop passes over, so this list and the test after Execute have
    // to stay in step.
    call.Statement().TolerateCode(int(kForeignKey));
    call.Statement().TolerateCode(int(kDbStatusUniqueKey));
    call.Statement().TolerateCode(int(kDbStatusNoDuplicates));
    for (int i = 0; i < group.GetMemberCount(); ++i) {
        parameters.SetString(COLID_SZ_USER, *group.GetMember(i));
        if (call.Execute() == 0)
            continue;
        const CDbStatus& status = call.Statement();
        // A member passed over leaves no trace in the result; a caller that needs to know who was
        // stored has to read the members again.
        if (!StatusNamesDuplicateKey(status) && status.m_code != kForeignKey)
            ThrowDbFailure(call.Statement(), DbFailureLog::StatusEntry, QDB_SITE);
    }
    call.Drop(QDB_SITE);
}

void DbExec_I_GROUPU(CDbDataBase* db, CDbTransaction* tr, int groupId, const CString& user, bool visible)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, groupId);
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    parameters.AddLong(COLID_F_VISIBLE, visible ? 1 : 0);
    DbExecNoResult(db, tr, "I_GROUPU", &parameters, QDB_SITE);
}

void DbExec_E_USERRIGHTS(CDbDataBase* db, CDbTransaction* tr, std::vector<CDbUserObj>& users)
{
    CUserRightsColumns row;
    row.AddStringColumn(COLID_SZ_USER, kSysName31);
    row.AddStringColumn(COLID_SZ_NAME, kDisplayNameLength);
    row.AddLongColumn(COLID_F_VISIBLE);
    row.AddLongColumn(COLID_RIGHTS);
    // The order sets the slots: entry i lands in m_values[2 + i], so U2_A is slot 2 and L2_UU is
    // slot 7, behind F_VISIBLE in 0 and RIGHTS in 1. Reordering the list would exchange rights
    // without an error.
    const int values[] = {kU2A, kU2L, kL2U, kU2AU, kU2LU, kL2UU};
    for (int id : values)
        row.AddLongColumn(id);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_USERRIGHTS", nullptr), nullptr, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        CDbUserObj user;
        user.m_userName = row.GetString(COLID_SZ_USER);
        user.m_displayName = row.GetString(COLID_SZ_NAME);
        user.m_values[0] = row.GetLong(COLID_F_VISIBLE, 0);
        user.m_values[1] = row.GetLong(COLID_RIGHTS, 0);
        for (int i = 0; i < 6; ++i)
            user.m_values[2 + i] = row.GetLong(values[i], -1);
        users.push_back(user);
    }
    rows.Drop(QDB_SITE);
}

HRESULT DbExec_D_PARTICIPANT(CDbDataBase* db, CDbTransaction* tr, int itemId)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, itemId);
    return ExecAnsweringExceptions(db, tr, "D_PARTICIPANT", parameters, QDB_SITE);
}

HRESULT DbExec_D_PARTICIPANT2(CDbDataBase* db, CDbTransaction* tr, int itemId, const std::vector<CString>& users)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, itemId);
    parameters.AddString(COLID_SZ_USER, kSysName31, CString());
    CDbElementCall call(db, tr);
    call.Prepare("D_PARTICIPANT2", parameters, nullptr, QDB_SITE);
    // Stays 0 for an empty user list, since nothing is executed then.
    HRESULT result = 0;
    for (const CString& user : users) {
        parameters.SetString(COLID_SZ_USER, user);
        if (call.Execute() == 0)
            continue;
        if (call.Statement().m_code != kDbStatusProcedureException)
            ThrowDbFailure(call.Statement(), DbFailureLog::StatusEntry, QDB_SITE);
        // The users before this one have been processed and are not undone here; the ones after it
        // are not tried.
        result = call.Statement().GetCode();
        break;
    }
    call.Drop(QDB_SITE);
    return result;
}

void DbExec_I_PERMISSIONS(CDbDataBase* db, CDbTransaction* tr, const CString& user, int access, int accessOthers)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    // The third argument marks the value as NULL, whereas accessOthers has no NULL form. So -1 and
    // -1 send NULL and 1, while 0 and 0 are sent as they are.
    parameters.AddLong(COLID_F_ACCESS, access, access == -1 ? 1 : 0);
    parameters.AddLong(COLID_F_ACCESS_U, accessOthers == -1 ? 1 : accessOthers);
    DbExecNoResult(db, tr, "I_PERMISSIONS", &parameters, QDB_SITE);
}

bool BuildUserRoleStatements(const CString& user, int flags, CStringA& revoke, CStringA& grant)
{
    // Both texts are left untouched when the name is refused.
    if (!IsIdentifier(user))
        return false;
    CString quoted = user;
    // A doubled quotation mark cannot end the quoted name: a"b goes into the statement as "a""b".
    // The length was checked before this, on the bare name.
    quoted.Replace(u"\"", u"\"\"");
    const CStringA name = WideToUtf8(quoted.GetString());
    revoke = CStringA("REVOKE STANDARD,READER FROM \"") + name + "\"";
    grant.Empty();
    const bool standard = (flags & userroles::kStandard) != 0;
    const bool reader = (flags & userroles::kReader) != 0;
    // Flags 0x30 grant both roles, 0x1030 both with the admin option, 0x1020 STANDARD alone
    // without it, and 0 leaves the grant empty.
    if (standard && reader) {
        grant = CStringA("GRANT STANDARD,READER TO \"") + name + "\"";
        if (flags & userroles::kAdminOption)
            grant += " WITH ADMIN OPTION";
    } else if (standard) {
        grant = CStringA("GRANT STANDARD TO \"") + name + "\"";
    } else if (reader) {
        grant = CStringA("GRANT READER TO \"") + name + "\"";
    }
    return true;
}

HRESULT SetUserRoles(CDbDataBase* db, CDbTransaction* tr, const CString& user, int flags)
{
    CStringA revoke, grant;
    // SQL takes no parameter in the place of a user name, so the name becomes part of the text and
    // has to pass the check first.
    if (!BuildUserRoleStatements(user, flags, revoke, grant))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"Not a user name: " + user);
    // The revoke comes first so that a role missing from the flags does not survive; after the
    // grant it would take the new roles away again.
    if (db->ExecuteImmediate(tr->GetHandlePtr(), revoke.GetString()) != 0)
        QDB_THROW(*db);
    if (!grant.IsEmpty() && db->ExecuteImmediate(tr->GetHandlePtr(), grant.GetString()) != 0)
        QDB_THROW(*db);
    return 0;
}
