/*
 * Copies or moves a list of items through one prepared statement that is executed once per record.
 * Both writers bind placeholder parameters, prepare the call and hand TransferEach two lambdas,
 * one filling the parameters from a record, the other turning the fetched answer into the record's
 * result. TransferEach wraps each execution in a lock and its release. Outcomes travel back inside
 * the request's own records, so the caller has to look at every result, as a refused record
 * neither throws nor stops the loop.
 */
#include "procs/DbItemTransfer.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DomainWidths.h"

#include <cstdint>

namespace {

// Locks the record's item for its step; false (the record refused) when the lock cannot be taken.
bool LockRecord(CDbDataBase* db, CDbTransaction* tr, tagTRANSFER_ITEM_INFO& record)
{
    // The status is thrown by pointer, so the handler owns it and deletes it before going on. The
    // deleted answer is required by the call but not used.
    try {
        int deleted = 0;
        DbExec_I_LOCK(db, tr, record.uid, record.kind, COleDateTime(), FALSE, TRUE, deleted, nullptr);
        return true;
    } catch (CDbStatus* status) {
        delete status;
        CString text;
        text.Format(u"%d", record.uid);
        record.result = QLOG_ERROR(QRVN_E_NO_MODIFY_PERMISSION, text);
        return false;
    }
}

// A failed execution: the record keeps the status's code, logged with the item.
void RecordFailedExecution(tagTRANSFER_ITEM_INFO& record, const CDbStatus& status)
{
    record.result = status.GetCode();
    CString line;
    // The width of 10 includes the 0x prefix: uid 26 is logged as 0x0000001a.
    line.Format(u"%#010x %#010x", unsigned(record.result), unsigned(record.uid));
    QLOG_ERROR(record.result, line);
}

// A procedure answer the writer does not know is logged as its number and read as a vanished item.
HRESULT UnknownAnswer(int answer)
{
    CString number;
    number.Format(u"%d", answer);
    QLOG_ERROR(QRVN_E_ITEM_GONE, number);
    return QRVN_E_ITEM_GONE;
}

void LogRefusal(const tagTRANSFER_ITEM_INFO& record)
{
    // An unknown answer leaves two log entries, the number from UnknownAnswer and then the uid
    // from here.
    if (record.result != 0) {
        CString text;
        text.Format(u"%d", record.uid);
        QLOG_ERROR(record.result, text);
    }
}

HRESULT CopyAnswer(int answer)
{
    // The two procedures number their answers differently: 5 is invalid data here but a change
    // elsewhere in MoveAnswer, and 1 to 3 are unknown here. The tables cannot be merged.
    switch (answer) {
    case 0: return 0;
    case 4:
    case 5: return QRVN_E_INVALID_DATA;
    default: return UnknownAnswer(answer);
    }
}

HRESULT MoveAnswer(int answer)
{
    switch (answer) {
    case 0: return 0;
    case 1: return QRVN_E_ITEM_GONE;
    case 2: return QRVN_E_ITEM_DELETED;
    case 3:
    case 5: return QRVN_E_ITEM_CHANGED_ELSEWHERE;
    case 4:
    case 6:
    case 7: return QRVN_E_INVALID_DATA;
    default: return UnknownAnswer(answer);
    }
}

void SetInstance(CSQLDataSetter& parameters, const tagTRANSFER_ITEM_INFO& record)
{
    // The parameters are reused for the whole list, so both cases must set the date. Otherwise a
    // record without an occurrence would inherit the date of the record before it.
    if (record.hasInstance != 0)
        parameters.SetDateTime(COLID_DT_INSTANCE, record.instanceDate);
    else
        parameters.SetDateTime(COLID_DT_INSTANCE, COleDateTime(0.0), 1);
}

// The step both transfers take for each record: lock the item, set the parameters, run the procedure,
// take its answer, release the lock; then the statement is dropped.
template <class SetParameters, class TakeAnswer>
void TransferEach(CDbDataBase* db, CDbTransaction* tr, CDbTransferItemsParams* request, CDbElementCall& call,
                  SetParameters setParameters, TakeAnswer takeAnswer)
{
    for (int i = 0; i < request->m_items.GetSize(); ++i) {
        // Taken by reference, because the results are written into the request itself.
        tagTRANSFER_ITEM_INFO& record = request->m_items[i];
        // No lock was taken, so the release below must be skipped as well; the result is already
        // set.
        if (!LockRecord(db, tr, record))
            continue;
        setParameters(record);
        // The answer row is read only after a successful execution; after a failure it could still
        // hold the previous record's answer.
        if (call.Execute() != 0) {
            RecordFailedExecution(record, call.Statement());
        } else {
            takeAnswer(record);
            LogRefusal(record);
        }
        // Reached from both branches, so a failed execution or a refused record gives up its lock
        // too.
        DbExec_D_LOCK(db, tr, record.uid);
    }
    // Dropped only after the loop, since all records share the one prepared statement.
    call.Drop(QDB_SITE);
}

} // namespace

void DbExec_C_ITEM2(CDbDataBase* db, CDbTransaction* tr, CDbTransferItemsParams* request)
{
    // Parameters and row are declared before the call and changed in place between executions, so
    // they have to outlive it. The values added here are placeholders that the first lambda
    // replaces for each record.
    CSQLDataSetter parameters;
    for (int id : {COLID_UIDFOLDER, COLID_UID_CATEGORY, COLID_UID, COLID_OBJ})
        parameters.AddLong(id, 0);
    parameters.AddDateTime(COLID_DT_INSTANCE, COleDateTime(0.0));
    parameters.AddString(COLID_GUID, kGuid250, CString());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_HRESULT);
    row.AddLongColumn(COLID_UIDR);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    CDbElementCall call(db, tr);
    call.Prepare("C_ITEM2", parameters, &row, QDB_SITE);
    TransferEach(
        db, tr, request, call,
        [&](const tagTRANSFER_ITEM_INFO& record) {
            parameters.SetLong(COLID_UIDFOLDER, record.targetFolderUid);
            parameters.SetLong(COLID_UID_CATEGORY, record.categoryUid);
            parameters.SetLong(COLID_UID, record.uid);
            parameters.SetLong(COLID_OBJ, record.kind);
            SetInstance(parameters, record);
            // Generated inside the lambda so that two copies made by one request do not share a
            // GUID.
            parameters.SetString(COLID_GUID, GenerateItemUid());
        },
        [&](tagTRANSFER_ITEM_INFO& record) {
            record.result = CopyAnswer(row.GetLong(COLID_HRESULT));
            // A refused copy leaves newUid and modified as the caller passed them.
            if (record.result == 0) {
                record.newUid = row.GetLong(COLID_UIDR);
                record.modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
            }
        });
}

void DbExec_M_ITEM(CDbDataBase* db, CDbTransaction* tr, CDbTransferItemsParams* request)
{
    CSQLDataSetter parameters;
    for (int id : {COLID_UIDFSRC, COLID_UIDFOLDER, COLID_UID_CATEGORY, COLID_UID, COLID_OBJ})
        parameters.AddLong(id, 0);
    // The flags hold for the whole request, so they are bound once and the lambda does not touch
    // them.
    parameters.AddLong(COLID_FLAGS, request->m_moveFlags);
    parameters.AddDateTime(COLID_DT_FROM, COleDateTime(0.0), 1);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_HRESULT);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    CDbElementCall call(db, tr);
    call.Prepare("M_ITEM", parameters, &row, QDB_SITE);
    TransferEach(
        db, tr, request, call,
        [&](const tagTRANSFER_ITEM_INFO& record) {
            parameters.SetLong(COLID_UIDFSRC, record.sourceFolderUid);
            parameters.SetLong(COLID_UIDFOLDER, record.targetFolderUid);
            parameters.SetLong(COLID_UID_CATEGORY, record.categoryUid);
            parameters.SetLong(COLID_UID, record.uid);
            parameters.SetLong(COLID_OBJ, record.kind);
            // The record holds local time, but the procedure is given UTC: two hours ahead of UTC,
            // 14:00 goes out as 12:00. A zero time must be caught before the conversion, which
            // would shift it into a real-looking date.
            if (platform::FileTimeToTicks(record.modified) == 0)
                parameters.SetDateTime(COLID_DT_FROM, COleDateTime(0.0), 1);
            else
                parameters.SetDateTime(COLID_DT_FROM, FileTimeToDateTime(LocalToUtcFileTime(record.modified)));
        },
        [&](tagTRANSFER_ITEM_INFO& record) {
            record.result = MoveAnswer(row.GetLong(COLID_HRESULT));
            // Updated only on success, so a refused record still carries the time the caller knew.
            if (record.result == 0)
                record.modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
        });
}
