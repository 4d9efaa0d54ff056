/*
 * Runs the small statements that answer questions about the database, its server and a single
 * category. The functions share one path: bind the inputs in a CSQLDataSetter, declare the
 * expected columns in a CSQLDataGetter, run the statement, then copy the columns out under the ids
 * they were declared with. An output is written only once the row has been fetched, so a statement
 * that fails before that leaves it as it was. Nothing is kept between calls, and the transaction
 * stays in the caller's hands.
 */
#include "procs/DbScriptsBase.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryObj.h"
#include "core/log/CLogMan.h"
#include "procs/CategoryRows.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kDbInfoUid = 1;

// The G_MCATEGORY row into an existing record. Colours and F_CC are taken whatever F_SDN holds; the
// per-user sound settings only when the user has them (F_SDN not null).
void MapCategoryRow(const CSQLDataGetter& row, CCategoryObj& category)
{
    ReadCategoryKinds(row, category);
    ReadCategoryColors(row, category);
    category.SetName(row.GetString(COLID_SZ_CATEGORY));
    category.m_modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
    // With a null F_SDN the record keeps the sound settings it had before the reload, so a caller
    // passing a fresh record gets that record's defaults. The marks are read in both cases.
    if (row.IsNotNull(COLID_F_SDN))
        ReadCategorySound(row, category);
    ReadCategoryMarks(row, category);
}

} // namespace

void DbExec_RGETTEXT(CDbDataBase* db, CDbTransaction* tr, int root, const CString& keyPath, const CString& valueName,
                     CString& text)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_NUM, root);
    parameters.AddString(COLID_SZ_S, kText1023, keyPath);
    parameters.AddString(COLID_SZ_E, kName255, valueName);
    // The procedure hands this default back for a missing value, so the caller cannot tell a
    // missing value from an empty one.
    parameters.AddString(COLID_SZ_D, kText1023, CString());
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_R, kText1023);
    DbExecOneRow(db, tr, "RGETTEXT", &parameters, row, QDB_SITE);
    text = row.GetString(COLID_SZ_R);
}

void DbExec_G_VERSION(CDbDataBase* db, CDbTransaction* tr, int& version)
{
    CSQLDataGetter row;
    row.AddLongColumn(COLID_VER);
    DbExecOneRow(db, tr, "G_VERSION", nullptr, row, QDB_SITE);
    version = row.GetLong(COLID_VER);
}

void ReadCreationTime(CDbDataBase* db, CDbTransaction* tr, FILETIME& created)
{
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_MON_CREATION_DATE);
    // MON$DATABASE is a table, not a procedure, so the select text is built from the declared
    // columns and the row set is driven by hand instead of through DbExecOneRow.
    CDbRowSet rows(db, tr);
    rows.Open(BuildTableSelectText(row, "MON$DATABASE"), nullptr, row, QDB_SITE);
    rows.FetchOne(QDB_SITE);
    created = row.GetFileTime(COLID_MON_CREATION_DATE);
    rows.Drop(QDB_SITE);
}

void DbExec_G_TIMESTAMP(CDbDataBase* db, CDbTransaction* tr, FILETIME& now)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_NUM, 0);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_CURRENT);
    DbExecOneRow(db, tr, "G_TIMESTAMP", &parameters, row, QDB_SITE);
    // The null test picks a substitute before any conversion, so a missing clock value is not read
    // as a time. The substitute then passes through the same conversion to local time as a real
    // value.
    const FILETIME utc = row.IsNotNull(COLID_DT_CURRENT) ? row.GetFileTime(COLID_DT_CURRENT)
                                                         : DateTimeToFileTime(COleDateTime(0.0));
    now = UtcToLocalFileTime(utc);
}

void ReadDatabaseInfo(CDbDataBase* db, CDbTransaction* tr, CString& info, CString& companion, int& linkedEvent)
{
    CSQLDataSetter condition;
    condition.AddLong(COLID_UID, kDbInfoUid);
    CSQLDataGetter row;
    row.AddStringColumn(COLID_DATA1, kText1023);
    row.AddStringColumn(COLID_DATA2, kText1023);
    row.AddLongColumn(COLID_UIDD);
    CDbRowSet rows(db, tr);
    // The condition is used twice, for building the text and for binding its value. Both uses must
    // get the same object, or the bound values would not match the text.
    rows.Open(BuildTableSelectText(row, "DBINFO", &condition), &condition, row, QDB_SITE);
    rows.FetchOne(QDB_SITE);
    info = row.GetString(COLID_DATA1);
    companion = row.GetString(COLID_DATA2);
    linkedEvent = row.GetLong(COLID_UIDD);
    rows.Drop(QDB_SITE);
}

void DbExec_V_INTEGRITY(CDbDataBase* db, CDbTransaction* tr, int uid, DbIntegrityAnswer& answer)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RETCODE);
    row.AddLongColumn(COLID_VER);
    row.AddStringColumn(COLID_SZ_OWNER, kSysName31);
    row.AddDateTimeColumn(COLID_DT_DATE);
    row.AddLongColumn(COLID_UIDD);
    row.AddStringColumn(COLID_DATA1, kText1023);
    row.AddStringColumn(COLID_DATA2, kText1023);
    DbExecOneRow(db, tr, "V_INTEGRITY", &parameters, row, QDB_SITE);
    answer.retCode = row.GetLong(COLID_RETCODE);
    answer.version = row.GetLong(COLID_VER);
    answer.owner = row.GetString(COLID_SZ_OWNER);
    // Trailing blanks would make the owner differ from the same name written without them.
    answer.owner.TrimRight();
    answer.date = row.GetFileTime(COLID_DT_DATE);
    // Version, owner and date are already filled at this point, so they are available after a
    // refusal too. The other fields are cleared explicitly, because a caller may pass an answer
    // that still holds values from an earlier call.
    if (answer.retCode != 0) {
        // Two entries are written: the general integrity code, then the procedure's own return
        // code, which tells the actual reason.
        GetAppLog()->LogError(QRVN_E_DB_INTEGRITY, CString(), CString(), 3, __FILE__, __LINE__);
        GetAppLog()->LogError(answer.retCode, CString(), CString(), 3, __FILE__, __LINE__);
        answer.info.Empty();
        answer.companion.Empty();
        answer.linkedEvent = 0;
        return;
    }
    answer.info = row.GetString(COLID_DATA1);
    answer.companion = row.GetString(COLID_DATA2);
    answer.linkedEvent = row.GetLong(COLID_UIDD);
}

int DbExec_G_NOTIFICATIONS(CDbDataBase* db, CDbTransaction* tr)
{
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    DbExecOneRow(db, tr, "G_NOTIFICATIONS", nullptr, row, QDB_SITE);
    return row.GetLong(COLID_NUM);
}

void DbExec_G_NOTIFICATIONS_COUNT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int lastSeen, int& count,
                                  int& secondCount)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    // This is a notification number, on the same scale as the one DbExec_G_NOTIFICATIONS returns,
    // and not a count.
    parameters.AddLong(COLID_NUMLAST, lastSeen);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    row.AddLongColumn(COLID_NUM2);
    DbExecOneRow(db, tr, "G_NOTIFICATIONS_COUNT", &parameters, row, QDB_SITE);
    count = row.GetLong(COLID_NUM);
    secondCount = row.GetLong(COLID_NUM2);
}

void DbExec_G_DBSTAT(CDbDataBase* db, CDbTransaction* tr, int& count)
{
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    row.AddStringColumn(COLID_RESULT, kText1023);
    DbExecOneRow(db, tr, "G_DBSTAT", nullptr, row, QDB_SITE);
    // The caller gets only the count; the text has no output parameter and goes no further than
    // the log.
    count = row.GetLong(COLID_NUM);
    QLOG_LINE(row.GetString(COLID_RESULT), 0);
}

HRESULT DbExec_G_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category)
{
    CSQLDataSetter parameters;
    // The procedure answers for this user, and MapCategoryRow relies on that: F_SDN is null when
    // this user has no sound settings for the category.
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_UID, int(category.m_uid));
    CSQLDataGetter row;
    DeclareCategoryColumns(row);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_MCATEGORY", &parameters), &parameters, row, QDB_SITE);
    // A missing row is an ordinary answer here, so Next is used where the other reads use
    // FetchOne. The code is returned instead of thrown, and category has not been touched yet.
    // Database failures still leave as exceptions.
    if (!rows.Next(QDB_SITE))
        return QRVN_E_CATEGORY_GONE;
    MapCategoryRow(row, category);
    return 0;
}
