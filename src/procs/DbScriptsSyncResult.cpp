/*
 * Fetches one row through S_G_RESULT inside the caller's transaction and hands its number and two
 * times back through the reference parameters. The stored times are UTC and pass through
 * LocalTimeOf on the way out.
 */
#include "procs/DbScriptsSyncResult.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "core/dates/SupportTimeZone.h"
#include "procs/DomainWidths.h"

namespace {

// A stored time in local time; NULL stays the zero time.
FILETIME LocalTimeOf(const CSQLDataGetter& row, int columnId)
{
    // The NULL test comes before the conversion: a zero time shifted by the zone offset might no
    // longer be zero.
    return row.IsNotNull(columnId) ? UtcToLocalFileTime(row.GetFileTime(columnId)) : FILETIME{0, 0};
}

} // namespace

void DbExec_S_G_RESULT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType, int& result,
                       FILETIME& lastSyncDevice, FILETIME& lastSyncComputer)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    parameters.AddLong(COLID_DEVICETYPE, deviceType);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RESULT);
    row.AddDateTimeColumn(COLID_DT_SYNC_HH);
    row.AddDateTimeColumn(COLID_DT_SYNC_PC);
    DbExecOneRow(db, tr, "S_G_RESULT", &parameters, row, QDB_SITE);
    result = row.GetLong(COLID_RESULT);
    lastSyncDevice = LocalTimeOf(row, COLID_DT_SYNC_HH);
    lastSyncComputer = LocalTimeOf(row, COLID_DT_SYNC_PC);
}
