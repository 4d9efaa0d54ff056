#include "procs/DbScriptsItemSave.h"

#include "items/CBaseObj.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "core/dates/FileTimes.h"
#include "db/LogDbStatus.h"
#include "core/dates/SupportTimeZone.h"
#include "procs/DomainWidths.h"

#include <cstdint>

namespace {

// The engine's answers to a second row with the same key (isc_no_dup, isc_unique_key_violation).
constexpr ISC_STATUS kStatusDuplicate = 335544349;
constexpr ISC_STATUS kStatusUniqueKeyViolation = 335544665;

bool NamesDuplicateKey(const ISC_STATUS* vector)
{
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && vector[i] != isc_arg_end;) {
        const ISC_STATUS kind = vector[i];
        if (kind == isc_arg_gds && (vector[i + 1] == kStatusDuplicate || vector[i + 1] == kStatusUniqueKeyViolation))
            return true;
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

uint64_t Ticks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// A refused lock is logged with the item it names.
CString UidText(int uid)
{
    CString text;
    text.Format(u"%d", uid);
    return text;
}

} // namespace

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
    try {
        DbExecOneRow(db, tr, "I_LOCK", &parameters, row, QDB_SITE);
    } catch (CDbStatus* status) {
        if (!NamesDuplicateKey(status->m_status))
            throw;
        delete status;
        QDB_THROW_CODE(kDbItemBusy, UidText(uid));
    }
    if (!row.IsNotNull(COLID_FLAG_RBIN)) {
        DbExec_D_LOCK(db, tr, uid);
        QDB_THROW_CODE(kDbItemGone, UidText(uid));
    }
    deletedFlag = row.GetLong(COLID_FLAG_RBIN);
    if (deletedFlag != 0 && !acceptDeleted) {
        DbExec_D_LOCK(db, tr, uid);
        QDB_THROW_CODE(kDbItemDeleted, UidText(uid));
    }
    if (copyModified != nullptr && Ticks(*copyModified) != 0) {
        const FILETIME stored = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
        if (Ticks(stored) > Ticks(*copyModified)) {
            DbExec_D_LOCK(db, tr, uid);
            QDB_THROW_CODE(kDbItemChangedMeanwhile, UidText(uid));
        }
    }
}

void DbExec_D_LOCK(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    DbExecNoResult(db, tr, "D_LOCK", &parameters, QDB_SITE);
}

void DbExec_BASE(CDbDataBase* db, CDbTransaction* tr, int uid, FILETIME& modified)
{
    CSQLDataSetter condition;
    condition.AddLong(COLID_UID, uid);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    CDbRowSet rows(db, tr);
    rows.Open(BuildTableSelectText(row, "BASE", &condition), &condition, row, QDB_SITE);
    rows.FetchOne(QDB_SITE);
    modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
    rows.Drop(QDB_SITE);
}

void DbExec_U_MODIFIED2(CDbDataBase* db, CDbTransaction* tr, int uid, const CString& user, FILETIME& modified)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, kSysName31, user);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "U_MODIFIED2", &parameters, row, QDB_SITE);
    modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
}

void DbExec_I_CATEGORY(CDbDataBase* db, CDbTransaction* tr, const CBaseObj& item, DWORD, DWORD)
{
    for (UINT category : item.GetCategories()) {
        CSQLDataSetter parameters;
        parameters.AddLong(COLID_UID, item.GetUid());
        parameters.AddLong(COLID_UID_CATEGORY, int32_t(category));
        DbExecNoResult(db, tr, "I_CATEGORY", &parameters, QDB_SITE);
    }
}

void DbExec_D_CATEGORIES(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    DbExecNoResult(db, tr, "D_CATEGORIES", &parameters, QDB_SITE);
}
