/*
 * Runs database backups on a worker thread that sleeps on a waitable timer and a stop event. Init
 * must create the handles before Start or BackUpNow can launch the thread, and Start copies the
 * session's connection data first, so the thread works from that copy. Run arms the timer, and
 * each expiry leads through RunTimedBackup to DoBackup, which writes a temporary file, renames it
 * into place and thins out older backups. The profile's Backup section carries the settings and
 * the record of earlier backups between runs. The schedule fields are shared with other threads'
 * getters under m_stateLock.
 */
#include "itemman/CThreadBackup.h"

#include "core/crypto/Crc32.h"
#include "core/dates/CompactDates.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/AppRunFlags.h"
#include "core/log/CrashState.h"
#include "core/log/ModuleVersion.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/WindowsVersion.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "db/ConnectionStrings.h"
#include "db/CryptKey.h"
#include "dbtools/DbScriptsAdmin.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "dbtools/TemporaryFiles.h"
#include "itemman/CItemObjMan.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemUptime.h"
#include "platform/files/FileAttributeData.h"
#include "platform/files/FileMove.h"
#include "platform/files/FileSystem.h"
#include "platform/kernel/KernelObjects.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

constexpr const char16_t* kSection = u"Backup";
// The bare prefix is the key for the time of the last backup; with a two-digit suffix, as in
// QRVN-01, it names a ring slot holding the path of a dated backup.
constexpr const char16_t* kSlotPrefix = u"QRVN";
// Holds the number of the slot filled last; 0 or a missing entry means that the ring has not been
// used yet.
constexpr const char16_t* kSlotIndex = u"QRVN-I";
// This is both the size of the ring of dated backups and the upper bound of the Limit setting, so
// a limit can't ask for more backups than there are slots.
constexpr int kMaxSlots = 15;
constexpr HRESULT kHandleFailure = 6;
// Periods and times of day are in minutes: the shortest period is one hour and the longest is
// 43200 / 1440 = 30 days.
constexpr int kMinPeriod = 60;
constexpr int kMaxPeriod = 43200;
constexpr int kMinutesPerDay = 1440;
// A schedule that is not in whole days makes its first backup after 12 hours at the latest: a
// period of 2000 minutes starts after 720 and then repeats every 2000.
constexpr int kFirstIntervalLimit = 720;
constexpr ULONGLONG kStartUpSettleMs = 600000; // a backup due in the first ten minutes after a boot waits
// A negative due time is relative and counts units of 100 ns, so ten million of them are one
// second.
constexpr LONGLONG kOneSecondRelative = -10000000LL;
// Used when a due time can't be converted; in the same 100 ns units it is a wait of about 164
// seconds.
constexpr LONGLONG kFallbackRelative = -1640261632LL;

struct BackupSettings {
    int enabled;
    int period;
    int time;
    int due;
    int limit;
    int dated;
    CString folder;
};

// Only the limit is brought into range here. Period and time come back as stored, and ArmTimer
// clamps them before use, so another caller has to do the same.
BackupSettings ReadSettings()
{
    BackupSettings settings;
    settings.enabled = int(GetProfileInt(kSection, u"BA", 1));
    settings.period = int(GetProfileInt(kSection, u"Period", 1440));
    settings.time = int(GetProfileInt(kSection, u"Time", 0));
    // A missing Due entry takes the period just read, so the period has to be read first.
    settings.due = int(GetProfileInt(kSection, u"Due", settings.period));
    settings.limit = std::clamp(int(GetProfileInt(kSection, u"Limit", 7)), 1, kMaxSlots);
    settings.dated = int(GetProfileInt(kSection, u"FD", 1));
    settings.folder = GetProfileString(kSection, u"Folder");
    return settings;
}

CString DiagnosticLine(const BackupSettings& s)
{
    CString line;
    line.Format(u"backup:%d:%d:%d:%d:%d:%d:%d:%s", s.enabled != 0, s.limit, s.dated != 0, s.period % kMinutesPerDay == 0,
                s.period, s.time, s.due, s.folder.GetString());
    return line;
}

// An empty result means that no default folder could be formed; DoBackup then ends with an error
// instead of writing elsewhere.
CString DefaultBackupFolder()
{
    CString folder = GetDefaultDataFolder();
    if (folder.IsEmpty() || !AppendPath(folder, u"Backup"))
        return CString();
    return folder;
}

COleDateTime LocalNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return COleDateTime(now);
}

// The day's date at the minute of the day.
COleDateTime AtMinuteOfDay(const COleDateTime& day, int minutes)
{
    return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), minutes / 60, minutes % 60, 0);
}

// An empty folder stays empty, since adding a separator would turn it into the root folder. Either
// kind of separator at the end is accepted.
CString WithSeparator(CString folder)
{
    if (!folder.IsEmpty() && folder.Right(1) != u"/" && folder.Right(1) != u"\\")
        folder += u'/';
    return folder;
}

// The bounds check inside the loop makes a text that is too short fail the test instead of being
// read past its end.
bool IsDigits(const CString& text, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        if (i >= text.GetLength() || !std::iswdigit(wint_t(text[i])))
            return false;
    return true;
}

CString FormatLocal(const COleDateTime& local, const char16_t* format)
{
    return local.Format(format);
}

} // namespace

// Only the last extension goes, so a.b.fdb gives a.b. A name that is nothing but an extension,
// such as .fdb, would leave an empty base and gets the fixed name instead.
CString BackupBaseName(const CString& databasePath)
{
    CString folder;
    CString name;
    SplitFilePath(databasePath, folder, name);
    const int dot = name.ReverseFind(u'.');
    if (dot >= 0)
        name = name.Left(dot);
    return name.IsEmpty() ? CString(u"qrvndb") : name;
}

// The stamp stops at the minute, so two backups of one database within the same minute get the
// same name. IsDatedBackupOf checks for exactly this layout, and the two have to change together.
CString DatedBackupName(const CString& base, const SYSTEMTIME& local)
{
    CString name;
    name.Format(u"%s-(%04d-%02d-%02d-%02d%02d)-auto.fbk", base.GetString(), local.wYear, local.wMonth, local.wDay,
                local.wHour, local.wMinute);
    return name;
}

CString NumberedBackupName(const CString& base, int number)
{
    CString name;
    name.Format(u"%s-%02d.fbk", base.GetString(), number);
    return name;
}

// Decides whether RingDatedBackups may delete a file, so it demands the exact folder, base name
// and layout. Both folders get a closing separator first, so that one written with it and one
// without still match.
bool IsDatedBackupOf(const CString& path, const CString& folder, const CString& base)
{
    CString pathFolder;
    CString name;
    SplitFilePath(path, pathFolder, name);
    if (WithSeparator(pathFolder) != WithSeparator(folder))
        return false;
    // base-(YYYY-MM-DD-hhmm)-auto.fbk
    const CString prefix = base + u"-(";
    const CString suffix = u")-auto.fbk";
    const int stamp = prefix.GetLength();
    // The stamp YYYY-MM-DD-hhmm takes 4+1+2+1+2+1+4 = 15 characters. Checking the whole length
    // first keeps the fixed positions indexed below inside the name.
    if (name.GetLength() != stamp + 15 + suffix.GetLength() || name.Left(stamp) != prefix ||
        name.Right(suffix.GetLength()) != suffix)
        return false;
    return IsDigits(name, stamp, 4) && name[stamp + 4] == u'-' && IsDigits(name, stamp + 5, 2) &&
           name[stamp + 7] == u'-' && IsDigits(name, stamp + 8, 2) && name[stamp + 10] == u'-' &&
           IsDigits(name, stamp + 11, 4);
}

// Lowering the case first gives paths that differ only in case the same key. RecordBackup stores
// under this key and RunCatchUpIfDue reads under it, so a change here would orphan the recorded
// times and make a missed backup look due again.
CString BackupDatabaseKey(const CString& databasePath)
{
    CString lower = databasePath;
    lower.MakeLower();
    CString key;
    key.Format(u"%x", unsigned(CalcCrc32W(lower.GetString())));
    return key;
}

// Collects everything a backup needs to open the database by itself, so the worker thread does not
// have to ask the manager's connection while other threads use it.
BackupSession BackupSession::Of(CItemObjMan& manager)
{
    BackupSession session;
    CDbManager& db = manager.GetDbManager();
    session.attached = manager.IsConnected() && db.GetConnection().IsAttached();
    // The connection's own file name stands in when the manager holds no path.
    session.databasePath = db.GetDatabasePath().IsEmpty() ? db.GetConnection().GetFile() : db.GetDatabasePath();
    session.protocol = db.GetConnection().GetProtocol();
    session.port = db.GetConnection().GetPort();
    session.user = db.GetConnection().GetUser();
    session.password = db.GetConnection().GetPassword();
    session.keyPassword = db.GetCryptKeyPassword();
    return session;
}

CThreadBackup::CThreadBackup(CItemObjMan* manager) : m_manager(manager), m_lastResult(QRVN_E_UNEXPECTED_EXCEPTION) {}

// The thread has to end before its handles are closed, because it waits on them and logs through
// this object. The log is closed last, since a failing CloseHandle still writes to it.
CThreadBackup::~CThreadBackup()
{
    Stop();
    for (HANDLE* handle : {&m_timer, &m_stopEvent, &m_doneEvent, &m_runsAllowed}) {
        if (*handle && !CloseHandle(*handle))
            LogBothError(HRESULT(GetLastError()), u"CloseHandle", __LINE__);
        *handle = nullptr;
    }
    m_log.Close();
}

void CThreadBackup::LogBoth(const CString& text, int level, int line)
{
    m_log.WriteLine(text, level, __FILE__, line, TRUE, TRUE);
    GetAppLog()->WriteLine(text, level, __FILE__, line, TRUE, TRUE);
}

// Returns what the application log's LogError returns, and DoBackup passes that on as its own
// result.
HRESULT CThreadBackup::LogBothError(HRESULT code, const CString& text, int line)
{
    m_log.LogError(code, text, CString(), 3, __FILE__, line, TRUE, TRUE);
    return GetAppLog()->LogError(code, text, CString(), 3, __FILE__, line, TRUE, TRUE);
}

// Returns 1 when all four handles exist and 0 otherwise. A handle that is already there is kept,
// so a second call creates only what is lacking.
int CThreadBackup::Init()
{
    const CString logPath = GetPerUserTextFilePath(u"qrvn_logs", CString(), u"qrvn_log_%s", u"backup");
    if (!logPath.IsEmpty())
        m_log.OpenLogFile(logPath, '-', TRUE, 3);
    LogBoth(u"START-B", 0, __LINE__);
    LogBoth(logPath, 0, __LINE__);
    LogBoth(DiagnosticLine(ReadSettings()), 0, __LINE__);
    CString version;
    version.Format(u"%llu qrvn %s", static_cast<unsigned long long>(GetTickCount64()),
                   GetProgramVersionText().GetString());
    m_log.WriteLine(version, 0, __FILE__, __LINE__, TRUE, TRUE);
    WCHAR system[kVersionTextLength + 1] = {};
    GetWindowsVersionText(system);
    m_log.WriteLine(CString(system), 0, __FILE__, __LINE__, TRUE, TRUE);

    // Manual reset: once set, the request to stop stays visible to each later wait until Start
    // clears it.
    if (!m_stopEvent)
        m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Auto reset: the wait in Run that sees an expiry also consumes it, so one expiry gives one
    // backup.
    if (!m_timer)
        m_timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    if (!m_doneEvent)
        m_doneEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Created signalled, so backups may run unless HoldRuns is called.
    if (!m_runsAllowed)
        m_runsAllowed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (!m_stopEvent || !m_timer || !m_doneEvent || !m_runsAllowed) {
        LogBothError(HRESULT(GetLastError()), u"The backup thread's handles", __LINE__);
        LogBothError(kHandleFailure, CString(), __LINE__);
        return 0;
    }
    return 1;
}

// Returns 1 only when a new thread was launched; 0 covers missing handles, a thread still running,
// automatic backups switched off and a failed call.
int CThreadBackup::Start()
{
    if (!m_stopEvent || !m_timer) {
        LogBothError(kHandleFailure, u"The backup thread has no handles", __LINE__);
        return 0;
    }
    if (m_thread) {
        // A timeout of zero only asks whether the thread still runs. A thread that ended by
        // itself, for instance after ArmTimer failed, leaves its handle behind, and it is closed
        // here so that a new one can start.
        if (WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT)
            return 0;
        CloseHandle(m_thread); // a one-shot run has ended
        m_thread = nullptr;
    }
    // A former Stop leaves the event set, and without this reset the new thread would end at its
    // first wait.
    if (!ResetEvent(m_stopEvent)) {
        LogBothError(HRESULT(GetLastError()), u"ResetEvent", __LINE__);
        return 0;
    }
    // The copy is made on the caller's thread after the check that no worker runs, so the worker
    // reads m_session without a lock.
    if (m_manager)
        m_session = BackupSession::Of(*m_manager);
    // The switch turns off scheduled backups only; a one-shot backup goes ahead regardless.
    if (!m_oneShot && GetProfileInt(kSection, u"BA", 1) == 0) {
        LogBoth(u"no auto backups", 2, __LINE__);
        return 0;
    }
    // Created suspended so that m_thread holds the handle before the thread runs any code.
    HANDLE thread = CreateThread(nullptr, 0, &CThreadBackup::ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        LogBothError(HRESULT(GetLastError()), u"The backup thread", __LINE__);
        return 0;
    }
    m_thread = thread;
    ResumeThread(thread);
    return 1;
}

// The one-shot mark and the target are set before Start, because Start uses the mark to pass over
// the switch for automatic backups and the thread takes both from the fields. The result is that
// of Start: it tells that the thread was launched, not that the backup succeeded.
int CThreadBackup::BackUpNow(const CString& targetFile)
{
    m_oneShot = 1;
    m_targetFile = targetFile;
    return Start();
}

// Blocks until the thread has ended, however long a running backup takes, so it must not be called
// on the backup thread itself. Without a thread it does nothing.
void CThreadBackup::Stop()
{
    if (!m_thread)
        return;
    // The timer is cancelled before the event is set, because Run's wait prefers the timer when
    // both are signalled. An expiry that has already happened is not taken back, so one more
    // backup can still run before the stop is seen.
    if (m_timer && !CancelWaitableTimer(m_timer))
        LogBothError(HRESULT(GetLastError()), u"CancelWaitableTimer", __LINE__);
    if (!SetEvent(m_stopEvent))
        LogBothError(HRESULT(GetLastError()), u"SetEvent", __LINE__);
    // A backup under way finishes first: cutting the service run off would leave its files half made.
    if (WaitForSingleObject(m_thread, INFINITE) == WAIT_FAILED)
        LogBothError(HRESULT(GetLastError()), u"The backup thread", __LINE__);
    if (!CloseHandle(m_thread))
        LogBothError(HRESULT(GetLastError()), u"CloseHandle", __LINE__);
    m_thread = nullptr;
}

// Run looks at this event once, before it arms the timer. Holding therefore delays a thread that
// has not passed that point and does not pause one that has.
void CThreadBackup::HoldRuns()
{
    if (m_runsAllowed)
        ResetEvent(m_runsAllowed);
}

void CThreadBackup::ReleaseRuns()
{
    if (m_runsAllowed)
        SetEvent(m_runsAllowed);
}

// Returns false only for a request to stop. A release, the time limit and a failed wait all let
// the backups go on, so a hold that is not released can't switch them off for good.
bool CThreadBackup::WaitWhileHeld()
{
    if (m_oneShot || !m_runsAllowed)
        return true;
    const HANDLE handles[] = {m_runsAllowed, m_stopEvent};
    // The release comes first in the array and wins when both events are set; Run then finds the
    // stop event at its own wait.
    const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, kHeldRunsLimitMs);
    if (wait == WAIT_OBJECT_0 + 1) {
        LogBoth(u"The backup thread was asked to stop before its first run", 0, __LINE__);
        return false;
    }
    if (wait == WAIT_TIMEOUT)
        LogBoth(u"The backups were held longer than the start should take: they run now", 2, __LINE__);
    return true;
}

DWORD CThreadBackup::ThreadProc(void* self)
{
    static_cast<CThreadBackup*>(self)->Run();
    return 1;
}

// The schedule getters take the lock because the worker thread changes these fields while other
// threads may ask for them.
COleDateTime CThreadBackup::GetNextDue() const
{
    CSingleLock lock(&m_stateLock, TRUE);
    return m_nextDue;
}

int CThreadBackup::GetPeriod() const
{
    CSingleLock lock(&m_stateLock, TRUE);
    return m_period;
}

bool CThreadBackup::IsDailySchedule() const
{
    CSingleLock lock(&m_stateLock, TRUE);
    return m_daily;
}

CString CThreadBackup::GetScheduleText() const
{
    CSingleLock lock(&m_stateLock, TRUE);
    return m_scheduleText;
}

// The thread's whole life: wait out a hold, arm the timer, then serve expiries until stopped. A
// one-shot run leaves after its single backup, a daily schedule is armed anew each time, and other
// periods rely on the timer's own repetition.
void CThreadBackup::Run()
{
    if (!WaitWhileHeld())
        return;
    const HRESULT armed = ArmTimer();
    if (armed != 0) {
        LogBothError(armed, u"The backup timer", __LINE__);
        return;
    }
    const HANDLE handles[] = {m_timer, m_stopEvent};
    for (;;) {
        const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (wait == WAIT_OBJECT_0) {
            RunTimedBackup();
            if (m_oneShot)
                return;
            bool daily;
            {
                CSingleLock lock(&m_stateLock, TRUE);
                daily = m_daily;
            }
            if (daily && ArmNextDailyBackup() != 0)
                return;
        } else if (wait == WAIT_OBJECT_0 + 1) {
            LogBoth(u"The backup thread was asked to stop", 0, __LINE__);
            m_log.Flush();
            return;
        } else if (wait == WAIT_FAILED) {
            LogBothError(HRESULT(GetLastError()), u"WaitForMultipleObjects", __LINE__);
            return;
        } else {
            CString text;
            text.Format(u"Unexpected wait result %u", wait);
            LogBoth(text, 2, __LINE__);
            m_lastResult = QRVN_E_INTERNAL;
            return;
        }
    }
}

// The result starts as the exception code, so that value remains if DoBackup does not return
// normally. The done event is signalled after success and failure alike, once m_lastResult is
// final.
void CThreadBackup::RunTimedBackup()
{
    m_lastResult = QRVN_E_UNEXPECTED_EXCEPTION;
    const HRESULT result = DoBackup();
    m_lastResult = result;
    CString text;
    text.Format(u"Backup result %s", FormatHex32(uint32_t(result)).c_str());
    LogBoth(text, result == 0 || result == 1 ? 0 : 3, __LINE__);
    if (result != 0 && result != 1 && !IsProgramCode(result))
        LogBothError(result, GetErrorMessageText(result), __LINE__);
    if (m_doneEvent)
        SetEvent(m_doneEvent);
}

// A positive due time is absolute and in UTC, so the local time is converted first. m_nextDue
// keeps the local time, from which ArmNextDailyBackup counts on, and it changes only when the
// timer was really set.
bool CThreadBackup::SetTimerAt(const COleDateTime& local, LONG periodMs)
{
    LARGE_INTEGER due{};
    const FILETIME utc = DateTimeToFileTime(LocalToUtcDateTime(local));
    const int64_t ticks = platform::FileTimeToTicks(utc);
    if (utc.dwHighDateTime == 0xFFFFFFFF || ticks <= 0) {
        LogBothError(HRESULT(GetLastError()), u"The backup time cannot be converted", __LINE__);
        due.QuadPart = kFallbackRelative;
    } else {
        due.QuadPart = ticks;
    }
    if (!SetWaitableTimer(m_timer, &due, periodMs, nullptr, nullptr, FALSE)) {
        LogBothError(HRESULT(GetLastError()), u"SetWaitableTimer", __LINE__);
        LogBothError(kHandleFailure, CString(), __LINE__);
        return false;
    }
    CSingleLock lock(&m_stateLock, TRUE);
    m_nextDue = local;
    return true;
}

HRESULT CThreadBackup::ArmNextDailyBackup()
{
    // The next due day at the local time of day, whatever the offset to UTC is then: a fixed period of
    // 24 hours would drift by an hour over a daylight-saving change.
    int days;
    COleDateTime next;
    {
        CSingleLock lock(&m_stateLock, TRUE);
        // This is at least 1, because the method is called for daily schedules only and their
        // period is a multiple of 1440 that is not below 60. With 0 the loop below would not end.
        days = m_period / kMinutesPerDay;
        next = m_nextDue;
    }
    const COleDateTime now = LocalNow();
    // Steps over due days that have already passed, for example while the computer slept: with a
    // two-day period last due on Monday, a wake-up on Thursday skips Wednesday and arms Friday.
    do {
        next = AtMinuteOfDay(next + COleDateTimeSpan(double(days)), m_timeOfDay);
    } while (!(now < next));
    if (!SetTimerAt(next, 0))
        return kHandleFailure;
    LogBoth(u"Next: " + FormatLocal(next, u"%c"), 0, __LINE__);
    m_log.Flush();
    return 0;
}

// Makes today's backup at once when its time has passed and none is recorded for today. It runs on
// the worker thread before the timer is armed, and its failure is logged without holding up the
// schedule.
void CThreadBackup::RunCatchUpIfDue(const COleDateTime& now)
{
    const CString key = BackupDatabaseKey(m_session.databasePath) + u"-t";
    const CString last = GetProfileString(kSection, key);
    LogBoth(key + u"=" + last, 0, __LINE__);
    COleDateTime lastTime;
    int wholeDay = 0;
    const bool read = !last.IsEmpty() && ParseCompactDateTime(last, lastTime, wholeDay) &&
                      lastTime.GetStatus() == COleDateTime::valid;
    // Only the dates are compared, so a backup made at any time today is enough. A missing or
    // unreadable entry counts as no backup.
    if (read && !(GetDatePart(lastTime) < GetDatePart(now)))
        return;
    LogBoth(u"-", 0, __LINE__);
    const HRESULT result = DoBackup();
    if (result != 0 && result != 1 && !IsProgramCode(result))
        LogBothError(result, u"The missed backup", __LINE__);
}

// Returns 0 once the timer is set; any other value makes Run end the thread.
HRESULT CThreadBackup::ArmTimer()
{
    if (!m_session.attached) {
        GetAppLog()->LogError(QRVN_S_NOTHING_DONE, u"No database session", CString(), 1, __FILE__, __LINE__, TRUE, TRUE);
        return QRVN_S_NOTHING_DONE;
    }
    if (m_oneShot) {
        LARGE_INTEGER due{};
        due.QuadPart = kOneSecondRelative;
        if (!SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE)) {
            LogBothError(HRESULT(GetLastError()), u"SetWaitableTimer", __LINE__);
            return kHandleFailure;
        }
        return 0;
    }

    const COleDateTime now = LocalNow();
    const BackupSettings settings = ReadSettings();
    if (settings.folder.IsEmpty())
        GetAppLog()->WriteLine(u"No backup folder is set: " + DefaultBackupFolder(), 2, __FILE__, __LINE__, TRUE, TRUE);
    LogBoth(DiagnosticLine(settings), 0, __LINE__);

    const int period = std::clamp(settings.period, kMinPeriod, kMaxPeriod);
    const bool daily = period % kMinutesPerDay == 0;
    // The cast to unsigned turns a negative time into a huge number, so -1 and 5000 both end up as
    // 1439, which is 23:59.
    const int timeOfDay = std::min(unsigned(settings.time), 1439u);
    COleDateTime first;
    if (daily) {
        first = AtMinuteOfDay(now, timeOfDay);
        // Times are counted in days, so 10.0 / 1440 is ten minutes. Shortly after a boot, a backup
        // due at 09:05 is treated as passed already at 09:00: the catch-up deals with today and
        // the timer goes to tomorrow.
        const double delay = GetSystemUptime() < kStartUpSettleMs ? 10.0 / kMinutesPerDay : 0.0;
        if (first.m_dt < now.m_dt + delay) {
            RunCatchUpIfDue(now);
            // The first timed run is the next day even for a period of several days; the full
            // period applies from ArmNextDailyBackup on.
            first = AtMinuteOfDay(first + COleDateTimeSpan(1.0), timeOfDay);
            LogBoth(u"Next: " + FormatLocal(first, u"%c"), 0, __LINE__);
        }
    } else {
        const COleDateTime minute(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), 0);
        first = minute + COleDateTimeSpan(0, 0, std::min(period, kFirstIntervalLimit), 0);
    }

    int count;
    const char16_t* unit;
    CString when;
    if (daily) {
        count = period / kMinutesPerDay;
        unit = u"day";
        when = first.GetHour() == 0 && first.GetMinute() == 0 && first.GetSecond() == 0
                   ? CString(u"at midnight")
                   : u"at " + first.Format(VAR_TIMEVALUEONLY);
    } else {
        // Whole hours are shown as hours: 120 gives "every 2 hours", while 90 stays "every 90
        // minutes".
        count = period % 60 == 0 ? period / 60 : period;
        unit = period % 60 == 0 ? u"hour" : u"minute";
        when = u"(" + first.Format(VAR_TIMEVALUEONLY) + u")";
    }
    CString values;
    values.Format(u"%d,%d,%d,%d,%d,%d,%d,%s", settings.enabled, settings.limit, settings.dated, daily, period,
                  settings.time, daily ? settings.due : std::min(period, kFirstIntervalLimit), when.GetString());
    QLOG_LINE(values, 0);
    QLOG_LINE(u"Backup will start at " + FormatLocal(first, u"%c") + u" (local time)", 0);
    CString schedule;
    schedule.Format(u"Back up every %d %s%s %s", count, unit, count >= 2 ? u"s" : u"", when.GetString());
    LogBoth(schedule, 0, __LINE__);
    {
        // Published together under one lock, so the fields stay consistent with each other, and
        // before the timer is set, since the first expiry already reads them.
        CSingleLock lock(&m_stateLock, TRUE);
        m_period = period;
        m_daily = daily;
        m_timeOfDay = timeOfDay;
        m_scheduleText = schedule;
    }
    // A daily schedule is armed once per run (ArmNextDailyBackup); other periods repeat on their own.
    if (!SetTimerAt(first, daily ? 0 : LONG(period) * 60000))
        return kHandleFailure;
    m_log.Flush();
    return 0;
}

// A one-shot backup takes the folder of its target as it is, without creating it; a scheduled one
// creates its folder when needed. A failure to create is only logged here, because DoBackup checks
// the folder again.
CString CThreadBackup::PrepareFolder()
{
    CString folder;
    CString name;
    if (m_oneShot) {
        SplitFilePath(m_targetFile, folder, name);
        return folder;
    }
    folder = GetProfileString(kSection, u"Folder");
    if (folder.IsEmpty())
        folder = DefaultBackupFolder();
    if (!folder.IsEmpty() && !DirectoryExists(folder)) {
        const int result = SHCreateDirectoryExW(nullptr, folder, nullptr);
        if (result != 0 && result != int(ERROR_ALREADY_EXISTS))
            LogBothError(HRESULT(result), folder, __LINE__);
    }
    return folder;
}

HRESULT CThreadBackup::MakeTemporaryFile(const CString& folder, const CString& base, CString& temporary)
{
    // Made beside the backups: the finished file is then renamed into place, which is atomic only within one
    // file system (a temporary folder on another one, a tmpfs /tmp, would make every move fail), and a backup
    // cut short leaves no half-written file under a backup's name.
    WCHAR name[kSpecialFolderBuffer + 1] = {};
    // With a unique number of 0 the call also creates an empty file to reserve the name. That file
    // is deleted below, so the backup starts with a free name.
    if (GetTempFileNameW(folder, u"qrv", 0, name) == 0) {
        LogBothError(HRESULT(GetLastError()), u"GetTempFileName", __LINE__);
        temporary = folder;
        AppendPath(temporary, base + u".tmp");
    } else {
        temporary = name;
    }
    if (FileExists(temporary) && !DeleteFileW(temporary)) {
        LogBothError(HRESULT(GetLastError()), u"Failed to delete file " + temporary, __LINE__);
        return LogBothError(QRVN_E_MISSING_ARGUMENT, u"Backup failed. Unable to delete file.", __LINE__);
    }
    return 0;
}

namespace {

// The application's "backup running" bit for the length of one backup, whichever way it ends.
class BackupRunningFlag {
public:
    BackupRunningFlag() { SetAppRunFlags(appflag::kBackupRunning); }
    ~BackupRunningFlag() { ClearAppRunFlags(appflag::kBackupRunning); }
    // A copy would clear the bit in its own destructor while the backup is still running.
    BackupRunningFlag(const BackupRunningFlag&) = delete;
    BackupRunningFlag& operator=(const BackupRunningFlag&) = delete;
};

} // namespace

// Works in an order that protects existing backups: the new one is complete in its temporary file
// before any older one is moved or deleted, and it is recorded only after the rename. Failures
// before that point return early and remove the temporary file if the backup had begun.
HRESULT CThreadBackup::DoBackup()
{
    const BackupRunningFlag running;
    if (IsCrashInProgress())
        return LogBothError(QRVN_E_CANCELLED, u"A crash is being reported", __LINE__);
    const BackupSettings settings = ReadSettings();
    CString values;
    values.Format(u"%d-%d-%d", settings.enabled != 0, settings.limit, settings.dated != 0);
    LogBoth(values, 0, __LINE__);

    CString folder = PrepareFolder();
    if (folder.IsEmpty() || !DirectoryExists(folder)) {
        LogBoth(folder, 3, __LINE__);
        return LogBothError(QRVN_E_MISSING_ARGUMENT, u"Backup failed. No backup folder.", __LINE__);
    }
    if (!m_session.attached) {
        GetAppLog()->LogError(QRVN_S_NOTHING_DONE, u"No database session", CString(), 1, __FILE__, __LINE__, TRUE, TRUE);
        return QRVN_S_NOTHING_DONE;
    }
    const CString& database = m_session.databasePath;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const bool found = !database.IsEmpty() && GetFileAttributesExW(database, GetFileExInfoStandard, &data);
    CString sizeText;
    if (found)
        sizeText.Format(u"%llu KB", ((ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow) / 1024);
    else
        sizeText = u"-1";
    QLOG_LINE(u"DB-QRVN " + database + u" " + sizeText, 0);
    if (!found || !FileExists(database))
        return LogBothError(QRVN_E_MISSING_ARGUMENT, u"Backup failed. No database.", __LINE__);

    const CString base = BackupBaseName(database);
    folder = WithSeparator(folder);
    CString temporary;
    if (const HRESULT hr = MakeTemporaryFile(folder, base, temporary); hr != 0)
        return hr;

    SYSTEMTIME local{};
    GetLocalTime(&local);
    CString target;
    if (m_oneShot)
        target = m_targetFile;
    else
        target = folder + (settings.dated ? DatedBackupName(base, local) : NumberedBackupName(base, 1));

    const CString connection = BuildConnectionString(m_session.protocol, m_session.port, CString(), database);
    LogBoth(u"Back up database " + connection + u" to " + target, 0, __LINE__);

    // An embedded engine checks no password; a server gets the session's own user and password.
    const bool embedded = m_session.protocol == 4;
    const CString user = embedded ? CString(kDbAdministratorUser) : m_session.user;
    const CString password = embedded ? CString() : m_session.password;
    CryptKey key;
    // The chain stops at the first step that fails, so keyed is true only when the callback was
    // really registered.
    const bool keyed = !m_session.keyPassword.IsEmpty() && key.SetPassword(m_session.keyPassword) &&
                       RegisterCryptKeyCallback(nullptr, &key) == 0;
    HRESULT hr = BackupDatabaseToFile(m_session.protocol, CString(), m_session.port, database, temporary, user, password,
                                      m_session.keyPassword);
    // The callback holds the address of the local key, so it has to be withdrawn before this
    // method returns, and it goes before the result is looked at so that a failed backup withdraws
    // it too.
    if (keyed)
        RegisterCryptKeyCallback(nullptr, nullptr);
    if (hr != 0) {
        DeleteFileW(temporary);
        return LogBothError(hr, u"Failed to back up database " + connection + u" to " + target, __LINE__);
    }

    // The numbered files move up only after the backup has succeeded, and before the rename,
    // because the new file needs the name ending in -01.
    if (!settings.dated)
        ShiftNumberedBackups(folder, base, settings.limit);
    // Without flags the move does not replace an existing target and does not copy to another
    // volume; it either renames the file or fails.
    if (!MoveFileExW(temporary, target, 0)) {
        LogBothError(HRESULT(GetLastError()), u"Failed to rename file " + temporary + u" to " + target, __LINE__);
        // It lies in the backup folder: a failed backup leaves the folder as it was.
        DeleteFileW(temporary);
        return LogBothError(QRVN_E_MISSING_ARGUMENT, u"Backup failed.", __LINE__);
    }
    // The folder's new entry goes to the disk before the backup counts as made: after a power cut the newest
    // backup is there under its own name, not its temporary one.
    if (const HRESULT synced = SyncToDisk(target); synced != 0)
        LogBothError(synced, u"Failed to flush the folder of " + target, __LINE__);
    if (settings.dated)
        RingDatedBackups(base, target, settings.limit);
    RecordBackup(target, connection);
    return 0;
}

// Works from the oldest number down so that each file moves into a place already freed. With a
// limit of 3, -02 replaces -03 and then -01 becomes -02, which leaves -01 free.
void CThreadBackup::ShiftNumberedBackups(const CString& folder, const CString& base, int limit)
{
    for (int n = limit - 1; n >= 1; --n) {
        const CString from = folder + NumberedBackupName(base, n);
        if (!FileExists(from))
            continue;
        const CString to = folder + NumberedBackupName(base, n + 1);
        if (FileExists(to) && !DeleteFileW(to)) {
            LogBothError(HRESULT(GetLastError()), u"Failed to delete file " + to, __LINE__);
            continue;
        }
        if (!MoveFileExW(from, to, 0))
            LogBothError(HRESULT(GetLastError()), u"Failed to move file " + from + u" to " + to, __LINE__);
    }
    const CString newest = folder + NumberedBackupName(base, 1);
    // With a limit of 1 the loop above does nothing, so the single old backup is deleted here to
    // free its name. A one-shot backup goes to its own target and leaves that file alone.
    if (limit == 1 && !m_oneShot && FileExists(newest) && !DeleteFileW(newest))
        LogBothError(HRESULT(GetLastError()), u"Failed to delete file " + newest, __LINE__);
}

// Keeps the newest backups in a ring of 15 profile slots: the new path goes into the slot after
// the last one used, and the slots holding the oldest paths are emptied.
void CThreadBackup::RingDatedBackups(const CString& base, const CString& target, int limit)
{
    CString folder = GetProfileString(kSection, u"Folder");
    if (folder.IsEmpty())
        folder = DefaultBackupFolder();
    const int newest = int(GetProfileInt(kSection, kSlotIndex, 0));
    int slot;
    int clear;
    if (newest == 0) {
        slot = 1;
        clear = kMaxSlots;
    } else {
        slot = std::clamp(newest, 1, kMaxSlots) + 1;
        if (slot > kMaxSlots)
            slot = 1;
        // With a limit of 7 this is 9 slots. If slot 3 was the last, slots 4 to 12 are cleared and
        // 4 takes the new path; 13, 14, 15, 1, 2 and 3 stay, which makes seven.
        clear = kMaxSlots + 1 - limit;
    }
    const auto slotKey = [](int number) {
        CString key;
        key.Format(u"%s-%02d", kSlotPrefix, number);
        return key;
    };
    // The old paths are read before the new one is written, since the first slot in the range is
    // the one about to be overwritten. The step s % 15 + 1 leads from slot 15 back to 1.
    std::vector<CString> dropped;
    for (int i = 0, s = slot; i < clear; ++i, s = s % kMaxSlots + 1)
        dropped.push_back(GetProfileString(kSection, slotKey(s)));
    // The new backup is recorded before any older one goes, and a slot is emptied before its file is
    // deleted: a run cut short anywhere leaves every slot naming a backup that exists (at worst an old
    // file nobody lists any more).
    WriteProfileString(kSection, slotKey(slot), target);
    WriteProfileInt(kSection, kSlotIndex, slot);
    for (int i = 0, s = slot; i < clear; ++i, s = s % kMaxSlots + 1) {
        if (s != slot)
            WriteProfileString(kSection, slotKey(s), nullptr);
        const CString& file = dropped[size_t(i)];
        // The check against the target matters when the same file is backed up to again: its old
        // slot may be emptied, but the file is the backup just made.
        if (file.IsEmpty() || file == target || !FileExists(file))
            continue;
        // Only a dated backup of this database in the backup folder is ours to delete; a slot that names
        // any other file (a one-shot backup's chosen file, an edited profile) is only forgotten.
        if (IsDatedBackupOf(file, folder, base)) {
            if (!DeleteFileW(file))
                LogBothError(HRESULT(GetLastError()), u"Failed to delete file " + file, __LINE__);
        } else {
            LogBoth(u"Not a backup of this folder, kept: " + file, 2, __LINE__);
        }
    }
}

// Called only after the finished file has its final name. The entry ending in -t is what
// RunCatchUpIfDue reads to see whether today's backup exists, so writing it for a failed run would
// suppress the catch-up.
void CThreadBackup::RecordBackup(const CString& target, const CString& connection)
{
    const CString hash = BackupDatabaseKey(m_session.databasePath);
    const COleDateTime now = LocalNow();
    WriteProfileString(kSection, hash, m_session.databasePath);
    WriteProfileString(kSection, hash + u"-b", target);
    WriteProfileString(kSection, hash + u"-t", FormatCompactUtcDateTime(now));
    LogBoth(u"Backup successfully completed. " + connection + u" to " + target, 0, __LINE__);
    WriteProfileString(kSection, kSlotPrefix, now.Format(u"%Y%m%dT%H%M%S"));
}
