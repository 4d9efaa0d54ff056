// DbLockRetry: the one retry schedule for statements that meet another transaction's lock. A call
// that ends in a lock conflict or a deadlock is tried again after 50 ms, then 100 ms, ... up to
// 500 ms: at most 10 attempts, the wait after the tenth included (2750 ms in all), and only then is
// the conflict returned. Used by the connection's immediate statements and by prepared statements,
// nowhere else.
#pragma once

#include "db/DbCallRef.h"
#include "db/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <ibase.h>

constexpr int kDbLockRetryAttempts = 10;
constexpr DWORD kDbLockRetryStepMs = 50;

// Runs attempt until it returns something other than a lock conflict or deadlock or the attempts
// are used up; before each wait calls onConflict with the number of earlier conflicts of this run
// (0 for the first) and the result. Returns the last result.
QRVN_DB_EXPORT ISC_STATUS RunWithLockRetry(DbCallRef<ISC_STATUS()> attempt,
                                          DbCallRef<void(int, ISC_STATUS)> onConflict);

// The waits of the database layer (lock retries, the encryption poll) go through here, so tests can
// record them instead of sleeping. An empty function restores the real sleep; returns the old one.
QRVN_DB_EXPORT std::function<void(DWORD)> SetDbSleepForTesting(std::function<void(DWORD)> sleep);
QRVN_DB_EXPORT void DbSleep(DWORD milliseconds);
