/*
 * Binds a run's result, time and modifier to the parameters of S_U_RESULT, cutting names to the
 * column width and marking absent values as NULL, and executes it in the caller's transaction.
 */
#include "sync/DbSyncResult.h"

#include "core/dates/SupportTimeZone.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DomainWidths.h"

void DbExec_S_U_RESULT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType, HRESULT result,
                       const FILETIME& time, const CString& modifier, int64_t flagsModified)
{
    const bool noTime = time.dwLowDateTime == 0 && time.dwHighDateTime == 0;
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user.Left(kSysName31));
    parameters.AddLong(COLID_DEVICETYPE, deviceType);
    parameters.AddLong(COLID_RESULT, int32_t(result));
    // A zero time skips the conversion, which would shift it by the zone's offset, and is marked
    // NULL instead.
    parameters.AddFileTime(COLID_DT_SYNC_HH, noTime ? time : LocalToUtcFileTime(time), noTime ? 1 : 0);
    parameters.AddString(COLID_SZ_USER_MODIFIED, kSysName31, modifier.Left(kSysName31), modifier.IsEmpty() ? 1 : 0);
    parameters.AddInt64(COLID_FLAGS_MODIFIED, flagsModified);
    DbExecNoResult(db, tr, "S_U_RESULT", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}
