// CThreadBackup: the automatic backups of the open database on the schedule of the profile section
// "Backup", and the single backup to a chosen file that the manual-backup dialog asks for (BackUpNow).
// The backup itself runs through the engine's service manager into a temporary file in the backup
// folder, which is renamed to its final name only when complete; older backups are rotated (numbered
// names) or kept in a ring of at most "Limit" dated names whose paths the profile lists. A backup cut
// short (the program killed) leaves the earlier backups and the profile's slots as they were. The
// application's flag kBackupRunning is set while a backup runs.
//
// A schedule of whole days runs at the local time of day "Time": after each run the timer is armed
// again for that local time on the next due day, so a daylight-saving change does not move it. Other
// periods repeat every period from the first backup. A daily backup missed while the program was not
// running is made at start-up (the per-database entry "<hash>-t" tells when the last one was made).
//
// The clean-up deletes only backups this thread names, inside the backup folder: a profile slot
// that names any other file is forgotten, never deleted.
//
// The thread is stopped cooperatively: Stop cancels the timer, signals the stop event and joins the
// thread; a running backup ends first (it is never cut off in the middle).
#pragma once

#include "core/log/CLogMan.h"
#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/kernel/Sync.h"

#include <atomic>

class CItemObjMan;

// What a backup needs of the session, taken on the user-interface thread when the thread starts.
struct QRVN_ITEMMAN_EXPORT BackupSession {
    bool attached = false;
    CString databasePath; // the local database file
    int protocol = 4;     // 4 embedded, 1 a server on this computer
    int port = 0;
    CString user;         // the session's user and password (a server checks them)
    CString password;
    CString keyPassword;  // the database encryption password, empty when none

    static BackupSession Of(CItemObjMan& manager);
};

class QRVN_ITEMMAN_EXPORT CThreadBackup {
public:
    // manager: the session the backups are made of (null: set one with SetSession).
    explicit CThreadBackup(CItemObjMan* manager = nullptr);
    virtual ~CThreadBackup();
    CThreadBackup(const CThreadBackup&) = delete;
    CThreadBackup& operator=(const CThreadBackup&) = delete;

    // Opens the backup log, writes its start block and creates the stop event and the timer: 1, or 0
    // (logged) when a handle cannot be made.
    int Init();
    // Starts the thread when backups are on ("BA") or one was asked for: 1, else 0.
    int Start();
    // One backup to the file, on the thread, a second after the start: Start's result.
    int BackUpNow(const CString& targetFile);
    // Cancels the timer, signals the stop event and waits for the thread to end.
    void Stop();
    // The program's start holds the automatic backups (the missed daily one included) until its window
    // is on screen and the program idle: a held thread waits for ReleaseRuns, for its stop (which then
    // ends it at once) or, should the release never come, for kHeldRunsLimitMs. One-shot backups
    // (BackUpNow) are never held. Both calls come after Init.
    static constexpr DWORD kHeldRunsLimitMs = 30000;
    void HoldRuns();
    void ReleaseRuns();

    // Arms the timer for the next backup (making a missed daily one first): 0, 1 without a session,
    // 6 when the timer cannot be set.
    HRESULT ArmTimer();
    // One backup: 0; 1 without a session; 0x80040501 (reason in the log); 0x80040502 while a crash is
    // being reported; or the code of the service-manager backup.
    HRESULT DoBackup();

    void SetSession(const BackupSession& session) { m_session = session; }
    // Init has made the handles.
    bool IsInitialized() const { return m_stopEvent && m_timer; }
    HRESULT GetLastResult() const { return m_lastResult; }
    // The period in minutes the timer runs with (after ArmTimer), read under the state's lock as the
    // thread arms its timer.
    int GetPeriod() const;
    bool IsDailySchedule() const;
    // The local time the timer is armed for next.
    COleDateTime GetNextDue() const;
    // "Back up every 3 hours (13:20)": what ArmTimer told the logs.
    CString GetScheduleText() const;
    // Signalled (auto reset) after every backup the timer started.
    HANDLE GetBackupDoneEvent() const { return m_doneEvent; }
    // The running thread (null before Start): a one-shot backup's thread ends with its backup.
    HANDLE GetThreadHandle() const { return m_thread; }

protected:
    // The thread's body.
    virtual void Run();
    // Waits while the runs are held: false when the thread was asked to stop meanwhile.
    bool WaitWhileHeld();

private:
    static DWORD ThreadProc(void* self);
    void LogBoth(const CString& text, int level, int line);
    HRESULT LogBothError(HRESULT code, const CString& text, int line);
    bool SetTimerAt(const COleDateTime& local, LONG periodMs);
    HRESULT ArmNextDailyBackup();
    void RunTimedBackup();
    void RunCatchUpIfDue(const COleDateTime& now);
    CString PrepareFolder();
    HRESULT MakeTemporaryFile(const CString& folder, const CString& base, CString& temporary);
    void ShiftNumberedBackups(const CString& folder, const CString& base, int limit);
    void RingDatedBackups(const CString& base, const CString& target, int limit);
    void RecordBackup(const CString& target, const CString& connection);

    CItemObjMan* m_manager;
    BackupSession m_session;
    std::atomic<HRESULT> m_lastResult;
    int m_oneShot = 0;
    HANDLE m_stopEvent = nullptr;
    HANDLE m_timer = nullptr;
    HANDLE m_doneEvent = nullptr;
    HANDLE m_runsAllowed = nullptr; // manual reset: set unless the start holds the runs
    HANDLE m_thread = nullptr;
    CString m_targetFile;
    CLogMan m_log;
    // Guards what the thread writes and the tests read: the period, the schedule and its text.
    mutable CCriticalSection m_stateLock;
    int m_period = 0;
    bool m_daily = false;
    int m_timeOfDay = 0; // minutes after midnight of a daily schedule
    COleDateTime m_nextDue;
    CString m_scheduleText;
};

// The name parts of backups: the database file's name without folder and extension ("qrvndb" when
// that is empty), the dated name of a local time, and the numbered name.
QRVN_ITEMMAN_EXPORT CString BackupBaseName(const CString& databasePath);
QRVN_ITEMMAN_EXPORT CString DatedBackupName(const CString& base, const SYSTEMTIME& local);
QRVN_ITEMMAN_EXPORT CString NumberedBackupName(const CString& base, int number);
// Whether the path names a dated backup of base directly inside the folder.
QRVN_ITEMMAN_EXPORT bool IsDatedBackupOf(const CString& path, const CString& folder, const CString& base);
// The per-database key of the profile: the CRC-32 of the lower-cased path, in lower-case hexadecimal.
QRVN_ITEMMAN_EXPORT CString BackupDatabaseKey(const CString& databasePath);
