/*
 * Creates, reads and updates the settings row of the connection's user through stored procedures.
 * Reading declares a single wanted column on G_SETTINGSU, while the print settings move between a
 * file and the database as a blob that the row refers to by id.
 */
#include "procs/UserSettingsRows.h"

#include "core/log/ResultCodesProgram.h"
#include "db/CBlobData.h"
#include "core/log/CLogMan.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "procs/DomainWidths.h"

namespace {

// The name comes from the connection and not from a parameter, so no caller of these functions can
// choose another user's row.
void AddUserCondition(CSQLDataSetter& parameters, CDbDataBase* db)
{
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
}

void LogNotifySetting(const char16_t* what, DWORD value)
{
    QLOG_LINE(CString(what) + FormatHex32(value).c_str(), 0);
}

} // namespace

void DbExec_I_SETTINGSU(CDbDataBase* db, CDbTransaction* tr)
{
    CSQLDataSetter parameters;
    AddUserCondition(parameters, db);
    DbExecNoResult(db, tr, "I_SETTINGSU", &parameters, QDB_SITE);
}

void ReadNotifySetting(CDbDataBase* db, CDbTransaction* tr, DWORD& value)
{
    CSQLDataSetter condition;
    AddUserCondition(condition, db);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_F_NOTIFY);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_SETTINGSU", &condition), &condition, row, QDB_SITE);
    // Next must succeed before the column is tested, since without a fetched row there is no value
    // to look at. Both cases leave value unchanged.
    if (!rows.Next(QDB_SITE) || !row.IsNotNull(COLID_F_NOTIFY)) {
        LogNotifySetting(u"Notification options kept: ", value);
    } else {
        value = DWORD(row.GetLong(COLID_F_NOTIFY));
        LogNotifySetting(u"Notification options: ", value);
    }
    rows.Drop(QDB_SITE);
}

void DbExec_U_SETTINGSU(CDbDataBase* db, CDbTransaction* tr, CFile& file)
{
    DbBlobId blobId{};
    CBlobData blob;
    // The blob is written first because U_SETTINGSU receives just its id, which this call fills
    // in. Both steps use the same transaction, so they are committed or rolled back together.
    if (blob.WriteFromFile(db->GetHandlePtr(), tr->GetHandlePtr(), &blobId, file) != 0)
        QDB_THROW(blob);
    CSQLDataSetter parameters;
    AddUserCondition(parameters, db);
    parameters.AddLong(COLID_BTYPE, kSettingsBlobPrint);
    parameters.AddBlobId(COLID_BDATA, &blobId);
    DbExecNoResult(db, tr, "U_SETTINGSU", &parameters, QDB_SITE);
}

HRESULT ReadPrintSettings(CDbDataBase* db, CDbTransaction* tr, CFile& file)
{
    CSQLDataSetter condition;
    AddUserCondition(condition, db);
    CSQLDataGetter row;
    row.AddBlobColumn(COLID_BB_PRINT);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_SETTINGSU", &condition), &condition, row, QDB_SITE);
    if (!rows.Next(QDB_SITE) || !row.IsNotNull(COLID_BB_PRINT))
        return QRVN_E_ITEM_GONE;
    CBlobData blob;
    // The blob id belongs to the fetched row, so the copy is made before the row set is dropped.
    if (blob.ReadToFile(db->GetHandlePtr(), tr->GetHandlePtr(), row.GetBlobId(COLID_BB_PRINT), file) != 0)
        QDB_THROW(blob);
    rows.Drop(QDB_SITE);
    return 0;
}
