/*
 * Groups administrative calls on an open database: listing who is attached, asking whether page
 * encryption is under way, registering a user, and running and then dropping the upgrade
 * procedure. Each works in the caller's transaction and leaves the commit to it. Errors are thrown
 * as database statuses, with two exceptions: a failing fetch merely shortens the attachment list,
 * and a user who is already registered counts as success.
 */
#include "dbtools/DbScriptsAdmin.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "core/log/LogDateFormatters.h"
#include "db/LogDbStatus.h"
#include "procs/DomainWidths.h"

#include <iterator>

namespace {

// isc_unique_key_violation: I_USER found the user registered already.
constexpr HRESULT kDbStatusUniqueKeyViolation = 335544665;
// I_USER raises its exception number 2 (INVALID_DAT) when the database holds as many users as allowed.
constexpr int kMonitorText255 = 255;
constexpr int kMonitorProtocol10 = 10;
// I_USER's limit of ordinary users that the program passes.
constexpr int kUserLimit = 1;

// The engine's own worker attachments: they hold no user's session.
bool IsEngineWorker(const CString& userName)
{
    return userName.CompareNoCase(u"Garbage Collector") == 0 || userName.CompareNoCase(u"Cache Writer") == 0;
}

// ReadAttachment and LogAttachment fetch values by column id, so a column they use has to be
// declared here; several serve the log line alone.
void DeclareAttachmentColumns(CSQLDataGetter& columns)
{
    columns.AddInt64Column(COLID_MON_ATTACHMENT_ID);
    columns.AddLongColumn(COLID_MON_SERVER_PID);
    columns.AddShortColumn(COLID_MON_STATE);
    columns.AddStringColumn(COLID_MON_ATTACHMENT_NAME, kMonitorText255);
    columns.AddCharColumn(COLID_MON_USER, kSysName31);
    columns.AddCharColumn(COLID_MON_ROLE, kSysName31);
    columns.AddStringColumn(COLID_MON_REMOTE_PROTOCOL, kMonitorProtocol10);
    columns.AddStringColumn(COLID_MON_REMOTE_ADDRESS, kMonitorText255);
    columns.AddLongColumn(COLID_MON_REMOTE_PID);
    columns.AddShortColumn(COLID_MON_CHARACTER_SET_ID);
    columns.AddDateTimeColumn(COLID_MON_TIMESTAMP);
    columns.AddShortColumn(COLID_MON_GARBAGE_COLLECTION);
    columns.AddStringColumn(COLID_MON_REMOTE_PROCESS, kMonitorText255);
    columns.AddLongColumn(COLID_MON_STAT_ID);
}

tagUserConnInfo ReadAttachment(const CSQLDataGetter& row)
{
    tagUserConnInfo info;
    info.attachmentId = row.GetInt64(COLID_MON_ATTACHMENT_ID);
    info.remoteProcessId = row.GetLong(COLID_MON_REMOTE_PID);
    // A null time leaves attachedAt at the value a new tagUserConnInfo starts with.
    if (row.IsNotNull(COLID_MON_TIMESTAMP))
        info.attachedAt = row.GetDateTime(COLID_MON_TIMESTAMP);
    info.userName = row.GetText(COLID_MON_USER);
    info.remoteAddress = row.GetString(COLID_MON_REMOTE_ADDRESS);
    return info;
}

CString Hex32(uint32_t value) { return CString(FormatHex32(value).c_str()); }

CString Decimal(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

// One attachment as a log line: its numbers first, then its texts, joined by ':'.
void LogAttachment(const CSQLDataGetter& row, const tagUserConnInfo& info)
{
    // The attachment id has 64 bits and only its low 32 are logged: 0x100000005 appears as 5. The
    // order of this array is the order of the fields in the line.
    const CString parts[] = {
        Hex32(uint32_t(row.GetLong(COLID_MON_SERVER_PID))),
        Hex32(uint32_t(info.remoteProcessId)),
        Hex32(uint32_t(info.attachmentId & 0xFFFFFFFF)),
        Hex32(uint32_t(row.GetLong(COLID_MON_STAT_ID))),
        Decimal(row.GetLong(COLID_MON_STATE)),
        Decimal(row.GetLong(COLID_MON_GARBAGE_COLLECTION)),
        Decimal(row.GetLong(COLID_MON_CHARACTER_SET_ID)),
        CString(FormatLogDateTime(info.attachedAt).c_str()),
        info.remoteAddress,
        info.userName,
        row.GetText(COLID_MON_ROLE),
        row.GetString(COLID_MON_ATTACHMENT_NAME),
        row.GetString(COLID_MON_REMOTE_PROTOCOL),
        row.GetString(COLID_MON_REMOTE_PROCESS),
    };
    // Starting from the first part keeps a separator from leading the line.
    CString line = parts[0];
    for (size_t i = 1; i < std::size(parts); ++i)
        line += u":" + parts[i];
    QLOG_LINE(line, 0);
}

} // namespace

// Appends to the list without clearing it, and returns 0 even when a fetch fails, so the result
// does not tell a complete list from a shortened one.
HRESULT DbListAttachments(CDbDataBase* db, CDbTransaction* tr, CUserConnInfoArray& list)
{
    CSQLDataGetter row;
    DeclareAttachmentColumns(row);
    CDbRowSet rows(db, tr);
    rows.Open(BuildTableSelectText(row, "MON$ATTACHMENTS"), nullptr, row, QDB_SITE);
    bool administratorListed = false;
    for (;;) {
        // Fetches directly so that the end of the rows and a failure can be told apart and handled
        // here.
        const HRESULT fetched = rows.Statement().Fetch(row.GetRowDescriptor());
        if (fetched == kDbFetchNoMoreRows)
            break;
        if (fetched != 0) {
            // A failing fetch ends the list: the rows read so far are still the best answer there is.
            QLOG_DBSTATUS(rows.Statement());
            break;
        }
        const tagUserConnInfo info = ReadAttachment(row);
        // Logging comes before the filters below, so the log also shows the attachments that the
        // list leaves out.
        if (GetAppLog()->IsOpen())
            LogAttachment(row, info);
        if (IsEngineWorker(info.userName))
            continue;
        // All attachments of the administrator count as one entry. Three of them plus two of
        // another user give a list of three.
        if (info.userName == kDbAdministratorUser) {
            if (administratorListed)
                continue;
            administratorListed = true;
        }
        list.Add(info);
    }
    return 0;
}

// MON$CRYPT_PAGE is above 0 only while pages are being processed, so this reports work in
// progress, not whether the file is encrypted. The IIF reduces the page number to 0 or 1 before it
// is read into an int.
bool DbIsEngineCrypting(CDbDataBase* db, CDbTransaction* tr)
{
    int crypting = 0;
    if (db->ExecuteForUid(tr->GetHandlePtr(), "SELECT IIF(MON$CRYPT_PAGE > 0, 1, 0) AS UID FROM MON$DATABASE",
                          crypting) != 0)
        QDB_THROW(*db);
    return crypting != 0;
}

HRESULT DbExec_I_USER(CDbDataBase* db, CDbTransaction* tr, const CString& userName)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, kUserLimit);
    parameters.AddString(COLID_SZ_USER, kSysName31, userName);
    parameters.AddString(COLID_SZ_NAME, kUserName96, CString());
    BindContainer(parameters, QDB_SITE);
    const CStringA sql = BuildProcedureCallText("I_USER", &parameters);

    // Both answers below are expected ones: keep them out of the log until they are judged.
    db->TolerateCode(kDbStatusUniqueKeyViolation);
    db->TolerateCode(QRVN_E_PROC_INVALID_ITEMS);
    const HRESULT executed = db->ExecuteImmediate(tr->GetHandlePtr(), sql.GetString(), parameters.GetRowDescriptor());
    // Both tolerances are withdrawn before the result is judged, because the paths below can throw
    // and would otherwise leave them set on the connection.
    db->UntolerateCode(kDbStatusUniqueKeyViolation);
    db->UntolerateCode(QRVN_E_PROC_INVALID_ITEMS);
    // Makes the call repeatable: registering the same name a second time violates the unique key
    // and still returns 0.
    if (executed == 0 || db->m_code == kDbStatusUniqueKeyViolation)
        return 0;
    if (db->GetCode() == QRVN_E_PROC_INVALID_ITEMS) {
        // The tolerated code was kept out of the log, so it is written here before the clearer
        // code, with the user's name, replaces it.
        QLOG_DBSTATUS(*db);
        QDB_THROW_CODE(QRVN_E_TOO_MANY_USERS, userName);
    }
    QDB_THROW(*db);
}

void DbExec_UPDATE_DB(CDbDataBase* db, CDbTransaction* tr, int version)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_VER, version);
    parameters.AddLong(COLID_NUM, 0);
    DbExecNoResult(db, tr, "UPDATE_DB", &parameters, QDB_SITE);
}

// Belongs after the last DbExec_UPDATE_DB: once the drop is committed the procedure is gone, and
// both a further call and a second drop fail.
void DbDropUpdateDb(CDbDataBase* db, CDbTransaction* tr)
{
    if (db->ExecuteImmediate(tr->GetHandlePtr(), "DROP PROCEDURE UPDATE_DB") != 0)
        QDB_THROW(*db);
}
