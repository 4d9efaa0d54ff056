// DbScriptsSyncResult: the stored result of the last synchronization run of a user, as the database
// manager reads it when a synchronization starts or its schedule is refreshed. The calling frame of
// DbCallFrame.h: the caller's connection and open transaction, failures thrown as CDbStatus*.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "procs/LibraryExport.h"

// S_G_RESULT for the user and device type: RESULT and the two times DT_SYNC_HH and DT_SYNC_PC, each
// converted to local time. A user without a stored result gives 0 and two zero times.
QRVN_PROCS_EXPORT void DbExec_S_G_RESULT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType, int& result,
                       FILETIME& lastSyncDevice, FILETIME& lastSyncComputer);
