// DbSyncResult: S_U_RESULT, the statement that records a run's result. Runs in the caller's open
// transaction (DbCallFrame.h); a failure is logged and thrown as CDbStatus*.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"

#include <cstdint>

// time is a local FILETIME, stored in UTC; a zero time is stored as NULL. An empty modifier is NULL.
void DbExec_S_U_RESULT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType, HRESULT result,
                       const FILETIME& time, const CString& modifier, int64_t flagsModified);
