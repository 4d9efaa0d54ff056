// The program the backup crash test starts and kills: makes one automatic backup of a local database
// file as the backup thread does, with the profile (and so the backup folder and its slots) of the
// environment it was started in and its clock set to 4 March 2030, 09:00 plus the given minutes (so
// that each run's dated backup gets a name of its own). Says "backing up" before the backup and
// "done <code>" after it.
//     qrvn_backup_crash_child <database file> <minutes>
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "db/FirebirdRoot.h"
#include "itemman/CThreadBackup.h"
#include "platform/dates/Clock.h"
#include "platform/kernel/KernelObjects.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <string>

using testsupport::TellParent;

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    EnsureFirebirdRoot();
    const COleDateTime local = COleDateTime(2030, 3, 4, 9, 0, 0) + COleDateTimeSpan(0, 0, std::stoi(argv[2]), 0);
    const int64_t base = platform::FileTimeToTicks(DateTimeToFileTime(LocalToUtcDateTime(local)));
    const ULONGLONG started = GetTickCount64();
    platform::SetTestClock([=] { return base + int64_t(GetTickCount64() - started) * 10000; });

    CThreadBackup backup;
    if (backup.Init() != 1)
        return 1;
    BackupSession session;
    session.attached = true;
    session.databasePath = CString(argv[1]);
    session.protocol = 4;
    backup.SetSession(session);
    TellParent("backing up");
    const HRESULT hr = backup.DoBackup();
    TellParent("done " + std::to_string(hr));
    return hr == 0 ? 0 : 1;
}
