/*
 * Repeats a client call for as long as it reports a lock conflict or deadlock, up to a fixed
 * count, with growing waits that tests can replace.
 */
#include "db/DbLockRetry.h"

#include "db/CDbStatus.h"
#include "platform/kernel/Sync.h"

#include <mutex>

namespace {

std::mutex g_sleepLock;
std::function<void(DWORD)> g_sleep;

bool IsLockConflict(ISC_STATUS result) { return result == kDbStatusLockConflict || result == kDbStatusDeadlock; }

} // namespace

std::function<void(DWORD)> SetDbSleepForTesting(std::function<void(DWORD)> sleep)
{
    std::lock_guard<std::mutex> lock(g_sleepLock);
    std::swap(g_sleep, sleep);
    return sleep;
}

void DbSleep(DWORD milliseconds)
{
    std::function<void(DWORD)> sleep;
    {
        // The function is copied under the lock and called after its release, so a long wait holds
        // up no other thread and the replacement may itself call SetDbSleepForTesting.
        std::lock_guard<std::mutex> lock(g_sleepLock);
        sleep = g_sleep;
    }
    if (sleep)
        sleep(milliseconds);
    else
        Sleep(milliseconds);
}

ISC_STATUS RunWithLockRetry(DbCallRef<ISC_STATUS()> attempt, DbCallRef<void(int, ISC_STATUS)> onConflict)
{
    ISC_STATUS result = 0;
    for (int conflicts = 0; conflicts < kDbLockRetryAttempts; ++conflicts) {
        result = attempt();
        if (!IsLockConflict(result))
            return result;
        onConflict(conflicts, result);
        DbSleep(kDbLockRetryStepMs * DWORD(conflicts + 1));
    }
    return result;
}
