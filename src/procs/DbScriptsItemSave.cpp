/*
 * Takes and releases item locks, checks whether an item may still be edited, and writes the change
 * time and category rows that belong to a save. A lock is a row with a unique key, so the engine's
 * duplicate-key status is the sign that another transaction holds it. Refusals found after the
 * lock was taken release it again before they are thrown. Everything runs in the caller's
 * transaction, and modification times read from the server are turned from UTC into local time
 * before they are compared or handed out.
 */
#include "procs/DbScriptsItemSave.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbStatusWarningDisabler.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CBaseObj.h"
#include "items/CItemChangeRecord.h"

#include <cstdint>

namespace {

// Joins both halves so that times compare as one number: high 1, low 0 is later than high 0, low
// 0xFFFFFFFF, which the low parts alone would get wrong.
uint64_t Ticks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// A refused lock is logged with the item it names.
CString UidText(int uid)
{
    CString text;
    text.Format(u"%d", uid);
    return text;
}

// Runs I_LOCK; a lock row of another transaction is thrown as QRVN_E_RECORD_BUSY (logged as that code only).
void ExecuteLock(CDbDataBase* db, CDbTransaction* tr, CSQLDataSetter& parameters, CSQLDataGetter& row, int uid)
{
    try {
        // A duplicate key is an expected outcome here, so its warnings are held back for this call
        // only; the scope ends before the handler below runs.
        CDbStatusWarningDisabler quiet(*db, int(kDbStatusUniqueKey), int(kDbStatusNoDuplicates));
        DbExecOneRow(db, tr, "I_LOCK", &parameters, row, QDB_SITE);
    } catch (CDbStatus* status) {
        // Other failures travel on as the same status object, which the next handler then owns.
        // For a duplicate key the object is deleted here, because a new exception takes its place.
        if (!StatusNamesDuplicateKey(*status))
            throw;
        delete status;
        QDB_THROW_CODE(QRVN_E_RECORD_BUSY, UidText(uid));
    }
}

} // namespace

// Locks first and judges the item afterwards from the row that I_LOCK returns, so no other
// transaction can lock it between the check and the edit. The tests run in the order gone,
// deleted, changed. deletedFlag is written once the item is known to exist, so it is also set when
// the deletion is what causes the refusal.
void DbExec_I_LOCK(CDbDataBase* db, CDbTransaction* tr, int uid, int kind, const COleDateTime& occurrence,
                   BOOL lockOccurrence, BOOL acceptDeleted, int& deletedFlag, const FILETIME* copyModified)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    parameters.AddLong(COLID_OBJ, kind);
    AddOptionalDateTime(parameters, COLID_DT_INSTANCE, lockOccurrence ? &occurrence : nullptr);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_FLAG_RBIN);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    ExecuteLock(db, tr, parameters, row, uid);
    // I_LOCK answers with a row even for an item that no longer exists; the null modification time
    // shows it. The lock has been taken by then and must be released.
    if (!row.IsNotNull(COLID_DT_MODIFIED)) {
        DbExec_D_LOCK(db, tr, uid);
        QDB_THROW_CODE(QRVN_E_ITEM_GONE, UidText(uid));
    }
    deletedFlag = row.GetLong(COLID_FLAG_RBIN);
    if (deletedFlag != 0 && !acceptDeleted) {
        DbExec_D_LOCK(db, tr, uid);
        QDB_THROW_CODE(QRVN_E_ITEM_DELETED, UidText(uid));
    }
    // A missing or zero copy time skips the comparison. The stored time is converted first, since
    // the copy is in local time. Only an older copy is refused: with 500 stored, 500 passes and
    // 499 does not.
    if (copyModified != nullptr && Ticks(*copyModified) != 0) {
        const FILETIME stored = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
        if (Ticks(*copyModified) < Ticks(stored)) {
            DbExec_D_LOCK(db, tr, uid);
            QDB_THROW_CODE(QRVN_E_ITEM_CHANGED_ELSEWHERE, UidText(uid));
        }
    }
}

void DbExec_I_LOCK_CATEGORY(CDbDataBase* db, CDbTransaction* tr, int categoryUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, categoryUid);
    parameters.AddLong(COLID_OBJ, kDbCategoryLockKind);
    AddOptionalDateTime(parameters, COLID_DT_INSTANCE, nullptr);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_FLAG_RBIN);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    // The returned columns are not examined, so a category lock is refused only when it is busy or
    // the statement fails.
    ExecuteLock(db, tr, parameters, row, categoryUid);
}

void DbExec_D_LOCK(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    DbExecNoResult(db, tr, "D_LOCK", &parameters, QDB_SITE);
}

void DbExec_V_UPDATE(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    DbExecNoResult(db, tr, "V_UPDATE", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

void DbExec_X_ITEM(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    DbExecNoResult(db, tr, "X_ITEM", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

void DbExec_BASE(CDbDataBase* db, CDbTransaction* tr, int uid, FILETIME& modified)
{
    CSQLDataSetter condition;
    condition.AddLong(COLID_UID, uid);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    // The roles read an item's row only through G_ITEM_MODIFIED: another user's private item gives no row, as
    // a vanished one does.
    const CStringA sql = BuildProcedureSelectText(row, "G_ITEM_MODIFIED", &condition);
    // Bound by hand because DbRunOneRowText is called directly. It returns the status as a code,
    // which leaves room to log a vanished item before anything is thrown.
    BindContainer(condition, QDB_SITE);
    BindContainer(row, QDB_SITE);
    HRESULT code = 0;
    {
        // A vanished item is told by its own code first; the engine's status follows as for any failure.
        CDbStatusWarningDisabler quiet(*db, int(kDbStatusNoRow));
        code = DbRunOneRowText(db, tr, sql, condition.GetRowDescriptor(), row.GetRowDescriptor());
    }
    if (code != 0) {
        // QRVN_E_ITEM_GONE appears only in the log; what the caller catches is the engine's
        // status.
        if (code == kDbStatusNoRow)
            QLOG_ERROR(QRVN_E_ITEM_GONE, UidText(uid));
        QDB_THROW(*db);
    }
    modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
}

void DbExec_U_MODIFIED2(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, item.GetUid());
    // The empty text is bound as NULL, so the procedure receives no user name from here.
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, 31, CString());
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "U_MODIFIED2", &parameters, row, QDB_SITE);
    // Keeps the item's time equal to the stored one. With the old time, a later DbExec_I_LOCK
    // comparing it would refuse the item as changed elsewhere.
    item.SetModified(UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED)));
}

void DbExec_I_CATEGORY(CDbDataBase* db, CDbTransaction* tr, const CBaseObj& item, DWORD, DWORD changeFlags)
{
    if ((changeFlags & changemask::kChangeCategories) == 0 || item.GetCategories().GetSize() == 0)
        return;
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, item.GetUid());
    // A placeholder: the column must exist when the call is prepared, and the loop sets the real
    // uid before each execution.
    parameters.AddLong(COLID_UID_CATEGORY, 0);
    CDbElementCall call(db, tr);
    call.Prepare("I_CATEGORY", parameters, nullptr, QDB_SITE);
    for (UINT category : item.GetCategories()) {
        parameters.SetLong(COLID_UID_CATEGORY, int32_t(category));
        HRESULT code = 0;
        {
            CDbStatusWarningDisabler quiet(call.Statement(), int(kDbStatusUniqueKey), int(kDbStatusNoDuplicates));
            code = call.Execute();
        }
        // A category that is already stored counts as done: for 12, 15, 12 the third execution
        // reports a duplicate and is passed over. Other failures end the loop.
        if (code != 0 && !StatusNamesDuplicateKey(call.Statement()))
            QDB_THROW(call.Statement());
    }
    call.Drop(QDB_SITE);
}

void DbExec_D_CATEGORIES(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    DbExecNoResult(db, tr, "D_CATEGORIES", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

void DbReplaceCategories(CDbDataBase* db, CDbTransaction* tr, const CBaseObj& item, DWORD fieldMask,
                         DWORD changeFlags)
{
    // Without this test a save that did not touch the categories would delete them, and
    // DbExec_I_CATEGORY, which checks the same flag, would not write them back.
    if ((changeFlags & changemask::kChangeCategories) == 0)
        return;
    // The deletion comes first because DbExec_I_CATEGORY only adds rows. For an item with no
    // categories left, that call returns at once and the deletion alone does the work.
    DbExec_D_CATEGORIES(db, tr, item.GetUid());
    DbExec_I_CATEGORY(db, tr, item, fieldMask, changeFlags);
}

void DbExec_V_OPTIMIZE(CDbDataBase* db, CDbTransaction* tr, int flags)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_F_FLAGS, flags);
    DbExecNoResult(db, tr, "V_OPTIMIZE", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

void DbExec_V_OPTIMIZE_AfterImport(CDbDataBase* db, CDbTransaction* tr)
{
    DbExec_V_OPTIMIZE(db, tr, kOptimizeAfterBulkWrites);
}
