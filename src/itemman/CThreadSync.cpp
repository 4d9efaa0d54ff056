/*
 * Drives synchronization runs from one worker thread that waits on a timer, a wake event and a
 * stop event. Load must bind the library and create these objects before Start can launch the
 * thread. A timer tick or a request flag leads through RunSync and Dispatch to RunSynchronizeP,
 * which calls the library and publishes the outcome as status text, last result and a posted
 * record. Requests are flags set under the lock together with the wake event, so other threads
 * never call the library themselves. Stop signals the thread and joins it before the destructor
 * closes the handles and unloads the library.
 */
#include "itemman/CThreadSync.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/FileTimes.h"
#include "core/log/AppRunFlags.h"
#include "core/log/CDllLoader.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/CrashState.h"
#include "core/log/ModuleVersion.h"
#include "core/log/ProductInfo.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/paths/SyncSupport.h"
#include "core/windowing/ThreadJoin.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "itemman/SyncConnectionCheck.h"
#include "platform/base/Exceptions.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemUptime.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/kernel/ModuleLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr const char16_t* kSyncFailed = u"Synchronization failed";
constexpr const char16_t* kSomeProblems = u"There were some problems during the sync";
constexpr DWORD kDefaultFirstDelay = 10;
constexpr DWORD kFirstDelayAfterBoot = 60;
// Ten minutes of system uptime, in milliseconds.
constexpr ULONGLONG kSettledUptimeMs = 600000;
constexpr DWORD kMinFirstDelay = 10;
constexpr DWORD kMaxFirstDelay = 3600;
constexpr DWORD kNoValue = 0xFFFFFFFF;
constexpr DWORD kStopLimitWithoutEvent = 5000;
constexpr DWORD kErrorProcNotFound = 127;

// Only a path from the root is loaded: a bare or relative one would be looked up from the current folder.
bool IsFullPath(const CString& path)
{
    return !path.IsEmpty() && path[0] == u'/';
}

// "4.1.0.0r": the four parts, most significant first, and the build letter.
CString FormatVersionText(DWORD packed, bool beta)
{
    CString text;
    text.Format(u"%d.%d.%d.%d%c", int(packed >> 24), int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF),
                int(packed & 0xFF), beta ? u'b' : u'r');
    return text;
}

const char16_t* ModeName(int mode)
{
    // A mode other than manual or fast is logged as AUTO.
    switch (mode) {
    case syncentry::kModeManual:
        return u"MANUAL";
    case syncentry::kModeFast:
        return u"FAST";
    default:
        return u"AUTO";
    }
}

// Codes of a run that the program takes as "nothing was done" or as handled inside the library.
bool IsQuietCode(HRESULT hr)
{
    return hr == 1 || IsQuietProgramCode(hr);
}

// Lines written while the mirror counter is raised go into the synchronization log too.
class MirrorEcho {
public:
    // A counter rather than a switch, so nested scopes work and mirroring ends with the outermost
    // one.
    MirrorEcho() { ++GetAppLog()->m_mirrorEchoCount; }
    ~MirrorEcho() { --GetAppLog()->m_mirrorEchoCount; }
    MirrorEcho(const MirrorEcho&) = delete;
    MirrorEcho& operator=(const MirrorEcho&) = delete;
};

} // namespace

WORD MakeSyncRecordFlags(int kind, int mode, uint32_t changeFlags)
{
    // Kind and mode are masked to two bits each, so neither can spill into the change bits above
    // them. A fast Google run is 1 | (2 << 2) = 0x09, and with changed items it becomes 0x89.
    WORD flags = WORD((kind & 0x3) | ((mode & 0x3) << 2));
    if (changeFlags & syncentry::kChangedFolders)
        flags |= syncflag::kFoldersChanged;
    if (changeFlags & syncentry::kChangedCategories)
        flags |= syncflag::kCategoriesChanged;
    if (changeFlags & syncentry::kChangedFieldDescriptions)
        flags |= syncflag::kCustomFieldsChanged;
    if (changeFlags & syncentry::kChangedItems)
        flags |= syncflag::kItemsChanged;
    return flags;
}

DWORD GetFirstSyncDelaySeconds()
{
    const DWORD stored = RegReadDword(HKEY_CURRENT_USER, GetSyncSettingsKey(), u"TF", kNoValue);
    // kNoValue stands for a missing setting, and only then does the uptime decide. A stored 5 is
    // raised to 10 and a stored 7200 is cut to 3600.
    if (stored == kNoValue)
        return GetSystemUptime() >= kSettledUptimeMs ? kDefaultFirstDelay : kFirstDelayAfterBoot;
    return std::clamp(stored, kMinFirstDelay, kMaxFirstDelay);
}

CThreadSync::CThreadSync(CItemObjMan& owner) : m_owner(owner) {}

CThreadSync::~CThreadSync()
{
    // The thread uses the wait objects, the log and the library, so it has to be joined before any
    // of them is released below.
    Stop(10000);
    for (HANDLE* object : {&m_timer, &m_wakeEvent, &m_stopEvent}) {
        if (*object && !CloseHandle(*object))
            QLOG_SYSTEM_ERROR(u"A synchronization wait object cannot be closed");
        *object = nullptr;
    }
    // Closes the mirror only if Load found it open after its own request to open it.
    if (m_mirrorOpened)
        GetAppLog()->CloseMirrorFile();
    // The entry point lies inside the library, so it is cleared before the library is released and
    // IsLoaded cannot report a stale address.
    m_entryPoint = nullptr;
    m_library.reset();
}

HRESULT CThreadSync::Load(HWND resultWindow)
{
    // Checks path, version and export in turn and stores the library and its entry point only when
    // all three pass. After a failure on the way the local loader object is destroyed and the
    // members keep their former values.
    m_resultWindow = resultWindow;
    QLOG_LINE(u"START-S", 0);

    const CString folder = ReadInstallSetting(u"Path");
    CString path = folder;
    // A relative folder would be looked up from the current folder, which others may write to.
    if (!IsFullPath(folder) || !AppendPath(path, CString(syncentry::kLibraryName)) || !FileExists(path)) {
        QLOG_ERROR(QRVN_E_SYNC_LIBRARY_MISSING, path);
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, CString());
    }

    bool fileBeta = false;
    bool productBeta = false;
    const DWORD filePacked = GetModuleVersion(path.GetString(), &fileBeta);
    const DWORD productPacked = GetModuleProductVersion(path.GetString(), &productBeta);
    const CString fileVersion = FormatVersionText(filePacked, fileBeta);
    const CString productVersion = FormatVersionText(productPacked, productBeta);
    QLOG_LINE(productVersion + u" (" + fileVersion + u")", 0);
    // Only the product version decides, compared as text including the build letter. The file
    // version is just logged.
    if (productVersion != product::kVersionText) {
        QLOG_LINE(u"The synchronization library's version does not match: " + productVersion + u" (" + fileVersion +
                      u"), expected " + product::kVersionText,
                  3);
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, path);
    }

    auto library = std::make_unique<CDllLoader>(path.GetString(), nullptr, TRUE);
    if (!library->GetModule())
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, path); // the loader logged the system error
    // Clears an older error, so that the code read after a failed lookup belongs to that lookup.
    SetLastError(0);
    auto entry = reinterpret_cast<SynchronizePFunction>(GetProcAddress(*library, syncentry::kSymbolName));
    if (!entry) {
        const DWORD error = GetLastError();
        GetAppLog()->LogError(HRESULT_FROM_WIN32(error), CString(syncentry::kSymbolName), platform::GetLoadErrorText(), 3,
                              __FILE__, __LINE__);
        // A missing symbol gets a code of its own in the log, but the caller receives the same
        // code as for the other binding failures.
        if (error == kErrorProcNotFound)
            QLOG_ERROR(QRVN_E_SYNC_EXPORT_MISSING, path);
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, path);
    }
    m_library = std::move(library);
    m_entryPoint = entry;

    GetAppLog()->OpenOrRotateMirror(GetFullSyncLogName(), GetCoreOptions()->logCopies);
    m_mirrorOpened = GetAppLog()->GetMirrorOpenCount() > 0;
    HRESULT hr = 0;
    {
        // The scope covers CreateSyncObjects as well, so a failure to create a wait object also
        // shows up in the synchronization log.
        MirrorEcho echo;
        QLOG_LINE(u"INIT " + productVersion + u" (" + fileVersion + u")", 0);
        hr = CreateSyncObjects();
    }
    // A missing value counts as 1. Other non-zero values are brought to 1 because later code
    // compares with exactly 1.
    m_googleAfterChanges = RegReadDword(HKEY_CURRENT_USER, GetSyncSettingsKey(), u"GFA", 1) != 0 ? 1 : 0;
    return hr;
}

HRESULT CThreadSync::CreateSyncObjects()
{
    // Objects that exist already are kept, so a second call creates just what is missing. The
    // event is manual-reset, which is why Run resets it itself.
    if (!m_wakeEvent && !(m_wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr))) {
        QLOG_SYSTEM_ERROR(u"The synchronization wake event cannot be created");
        return QLOG_ERROR(synccode::kObjectsMissing, CString());
    }
    // Manual-reset, so one signal stays visible to the wait in Run and to the polls in IsStopSet
    // until Start resets it.
    if (!m_stopEvent && !(m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, GetSyncStopEventName()))) {
        QLOG_SYSTEM_ERROR(u"The synchronization stop event cannot be created");
        return QLOG_ERROR(synccode::kObjectsMissing, CString());
    }
    // This timer resets itself: the wait that returns for a tick also consumes it, so one tick
    // gives one dispatch.
    if (!m_timer && !(m_timer = CreateWaitableTimerW(nullptr, FALSE, nullptr))) {
        QLOG_SYSTEM_ERROR(u"The synchronization timer cannot be created");
        return QLOG_ERROR(synccode::kObjectsMissing, CString());
    }
    return 0;
}

bool CThreadSync::IsRunning() const
{
    return m_thread && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT;
}

void CThreadSync::Start(DWORD automatic, DWORD periodMinutes)
{
    if (!m_wakeEvent || !m_stopEvent || !m_timer) {
        QLOG_ERROR(synccode::kObjectsMissing, u"The synchronization thread has no wait objects");
        return;
    }
    // The event is still set from an earlier Stop. Without the reset a new thread would find it
    // signalled and end without doing a run.
    if (!ResetEvent(m_stopEvent)) {
        QLOG_SYSTEM_ERROR(u"The synchronization stop event cannot be reset");
        return;
    }
    // Compared before the new values are stored below, otherwise no change could be seen.
    const bool modeChanged = (m_automatic.load() != 0) != (automatic != 0);
    const bool periodChanged = DWORD(m_period.load()) != periodMinutes;
    m_automatic = automatic != 0 ? 1 : 0;
    m_period = LONG(periodMinutes);
    CString line;
    line.Format(u"sstart %s %u", automatic ? u"auto" : u"manual", unsigned(periodMinutes));
    QLOG_LINE(line, 0);

    if (IsRunning()) {
        // A changed mode begins again with the short first delay, while a changed period alone
        // waits one full new period.
        if (modeChanged || periodChanged)
            Reschedule(modeChanged);
        return;
    }
    // A thread that ended by itself (a closed session) leaves its handle here until now.
    if (m_thread) {
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    DWORD threadId = 0;
    m_thread = CreateThread(nullptr, 0, &CThreadSync::ThreadProc, this, CREATE_SUSPENDED, &threadId);
    if (!m_thread) {
        CString text;
        text.Format(u"The synchronization thread cannot be started: errno %d", errno);
        QLOG_LINE(text, 3);
        return;
    }
    // The thread was created suspended, so m_thread already holds its handle when the body begins.
    ResumeThread(m_thread);
}

void CThreadSync::Stop(DWORD limitMs)
{
    if (!m_thread)
        return;
    QLOG_LINE(u"sstop", 0);
    // Cancelled before the stop event is set, so that no further tick starts while the thread is
    // being joined.
    if (m_timer && !CancelWaitableTimer(m_timer))
        QLOG_SYSTEM_ERROR(u"The synchronization timer cannot be cancelled");
    if (!m_stopEvent || !SetEvent(m_stopEvent)) {
        QLOG_SYSTEM_ERROR(u"The synchronization stop event cannot be set");
        // Without the event the thread may not learn of the stop, so the caller's limit, even
        // INFINITE, is replaced and OnStuck can report after five seconds.
        limitMs = kStopLimitWithoutEvent;
    }
    if (limitMs != INFINITE) {
        CString text;
        text.Format(u"Stopping the synchronization thread, time limit %u ms", unsigned(limitMs));
        QLOG_LINE(text, 0);
    }
    // The library may be inside a database transaction: the thread is waited for, never ended.
    JoinThreadPatiently(m_thread, limitMs, [&] { OnStuck(limitMs); });
    if (!CloseHandle(m_thread))
        QLOG_SYSTEM_ERROR(u"The synchronization thread handle cannot be closed");
    // The handle is cleared only after the join, so IsRunning stays truthful during the wait. The
    // zeroed delay and period mean that the timer is not armed.
    m_thread = nullptr;
    m_automatic = 0;
    m_armedDelay = 0;
    m_armedPeriod = 0;
}

void CThreadSync::OnStuck(DWORD limitMs)
{
    CString text;
    text.Format(u"The synchronization thread has not ended %u ms after the stop; waiting for it", unsigned(limitMs));
    QLOG_LINE(text, 3);
}

void CThreadSync::SetRequest(std::atomic<LONG>& flag, const char16_t* what)
{
    // The flag is set before the event, so the woken thread finds it. The lock is the one
    // TakeRequest holds while it picks and clears flags.
    CSingleLock lock(&m_lock, TRUE);
    flag = 1;
    if (!m_wakeEvent || !SetEvent(m_wakeEvent))
        QLOG_SYSTEM_ERROR(what);
}

void CThreadSync::SyncNow()
{
    SetRequest(m_runNowRequest, u"The synchronization thread cannot be woken (run now)");
}

void CThreadSync::SyncInternetCalendarsNow(int)
{
    // The parameter has no effect; such a request always runs with onlyNewCalendars 0.
    SetRequest(m_internetCalendarRequest, u"The synchronization thread cannot be woken (internet calendars)");
}

void CThreadSync::NotifyLocalChange()
{
    // With the setting off the change is dropped, not kept for later.
    if (m_googleAfterChanges.load() == 1)
        SetRequest(m_localChangeRequest, u"The synchronization thread cannot be woken (local change)");
}

CString CThreadSync::GetFailureText() const
{
    // The synchronization thread rewrites the text, so the copy is made under the lock.
    CSingleLock lock(&m_lock, TRUE);
    return m_statusText;
}

CString CThreadSync::FormatSyncTime(const COleDateTime& time)
{
    CString text;
    text.Format(u"Synchronized %s %s", GetDateText(time).GetString(), FormatTimeCompact(time).GetString());
    return text;
}

SyncResultRecord CThreadSync::CopyResultRecord() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_record;
}

SyncResultRecord CThreadSync::CopyPostedRecord(LPARAM posted) const
{
    const auto* record = reinterpret_cast<const SyncResultRecord*>(posted);
    // No pointer, or the address of m_record itself, means the latest record.
    if (record == nullptr || record == &m_record)
        return CopyResultRecord();
    // The search compares addresses only and reads no record contents, so it needs no lock.
    const auto slot = std::find_if(m_posted.begin(), m_posted.end(),
                                   [record](const SyncResultRecord& own) { return &own == record; });
    if (slot == m_posted.end())
        return *record;
    // PostResultRecord may be refilling this slot, and the lock keeps the copy from mixing two
    // results.
    CSingleLock lock(&m_lock, TRUE);
    return *slot;
}

DWORD CThreadSync::ThreadProc(void* self)
{
    auto* thread = static_cast<CThreadSync*>(self);
    GetAppLog()->RegisterThreadLetter('S');
    thread->Run();
    GetAppLog()->UnregisterThreadLetter();
    // The handle stays with the object: Stop may be waiting on it.
    return 1;
}

void CThreadSync::Run()
{
    const HRESULT scheduled = Reschedule(true);
    // 1 means that no session is connected, which Reschedule has already logged.
    if (scheduled == 1)
        return;
    if (scheduled != 0) {
        QLOG_ERROR(scheduled, u"The synchronization schedule cannot be set");
        return;
    }
    // When several objects are signalled, the wait reports the lowest index: timer, then wake,
    // then stop. A stop behind a tick is still honoured before a run starts, because Dispatch
    // polls the stop event first.
    const HANDLE handles[3] = {m_timer, m_wakeEvent, m_stopEvent};
    for (;;) {
        const DWORD r = WaitForMultipleObjects(3, handles, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0) {
            RunSync(false);
        } else if (r == WAIT_OBJECT_0 + 1) {
            // Reset before the flags are read. A request that arrives during the run sets the
            // event again and is not lost, whereas a reset afterwards could erase its signal.
            if (!ResetEvent(m_wakeEvent))
                QLOG_SYSTEM_ERROR(u"The synchronization wake event cannot be reset");
            RunSync(true);
        } else if (r == WAIT_OBJECT_0 + 2) {
            QLOG_LINE(u"The synchronization thread stops", 0);
            GetAppLog()->Flush();
            return;
        } else if (r == WAIT_FAILED) {
            QLOG_SYSTEM_ERROR(u"The synchronization thread's wait failed");
            return;
        } else {
            CString text;
            text.Format(u"The synchronization thread's wait ended with %u", unsigned(r));
            QLOG_LINE(text, 3);
            return;
        }
    }
}

HRESULT CThreadSync::Reschedule(bool first)
{
    if (!m_owner.IsConnected())
        return QLOG_ERROR(1, u"The synchronization schedule needs an open session");
    // Turning automatic runs off disarms the timer, but the thread goes on serving requests
    // through the wake event.
    if (m_automatic.load() == 0) {
        if (!CancelWaitableTimer(m_timer))
            QLOG_SYSTEM_ERROR(u"The synchronization timer cannot be cancelled");
        m_armedDelay = 0;
        m_armedPeriod = 0;
        return 0;
    }
    const DWORD period = DWORD(m_period.load());
    const DWORD delay = first ? GetFirstSyncDelaySeconds() : period * 60;
    LARGE_INTEGER due{};
    // A negative due time is relative to now, in units of 100 ns: a delay of 10 s becomes
    // -100000000. The repeat period is in milliseconds, so 15 minutes give 900000, while
    // m_armedPeriod keeps 900 seconds.
    due.QuadPart = -LONGLONG(delay) * 10000000LL;
    if (!SetWaitableTimer(m_timer, &due, LONG(period * 60000), nullptr, nullptr, FALSE)) {
        QLOG_SYSTEM_ERROR(u"The synchronization timer cannot be set");
        // Still 0, so Run enters its loop and requests are served without a timer.
        return 0;
    }
    m_armedDelay = delay;
    m_armedPeriod = period * 60;
    const COleDateTime next = COleDateTime::GetCurrentTime() + COleDateTimeSpan(0, 0, 0, int(delay));
    QLOG_LINE(u"Next synchronization " + GetDateText(next) + u" " + FormatTimeCompact(next), 0);
    return 0;
}

void CThreadSync::RunSync(bool woken)
{
    // The call returns the flags as they were before. If the bit was set already, it belongs to
    // another run and must not be cleared here.
    if (SetAppRunFlags(appflag::kSyncRunning) & appflag::kSyncRunning) {
        QLOG_ERROR(1, u"A synchronization is running already");
        return;
    }
    Dispatch(woken);
    ClearAppRunFlags(appflag::kSyncRunning);
}

bool CThreadSync::IsStopSet() const
{
    return m_stopEvent && WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0;
}

bool CThreadSync::SessionAllowsRuns(bool logRefusal)
{
    // Each run needs a connected session that may be written to, so this is asked again before
    // every pass of Dispatch.
    if (m_owner.IsConnected() && !m_owner.GetDbManager().IsReadOnly())
        return true;
    if (logRefusal)
        QLOG_LINE(u"No synchronization: the session is closed or read-only", 2);
    return false;
}

bool CThreadSync::TakeRequest(Request& request)
{
    // Takes one request at a time, in the order internet calendars, run now, local change. The
    // exchange reads and clears a flag in one step, so repeated requests before that point merge
    // into one run.
    CSingleLock lock(&m_lock, TRUE);
    if (m_internetCalendarRequest.exchange(0) != 0) {
        request = {syncentry::kModeManual, synckind::kInternetCalendars, 0};
        return true;
    }
    if (m_runNowRequest.exchange(0) != 0) {
        // The manual Google run also answers a pending local change, so no fast run follows for
        // it.
        m_localChangeRequest = 0;
        request = {syncentry::kModeManual, synckind::kGoogle, 0};
        return true;
    }
    if (m_localChangeRequest.exchange(0) != 0) {
        request = {syncentry::kModeFast, synckind::kGoogle, 0};
        return true;
    }
    return false;
}

void CThreadSync::Dispatch(bool woken)
{
    if (IsCrashInProgress())
        return;
    // A tick does its timer runs once, then the loop drains the request flags until none is left.
    // With a run-now request pending at a tick, the automatic runs come first and the manual run
    // next. The wake event is then still set and causes one more dispatch that finds no flag and
    // returns.
    for (;;) {
        if (IsStopSet())
            return;
        if (!SessionAllowsRuns(true))
            return;
        if (!woken) {
            if (!RunTimerRuns())
                return;
            woken = true;
        } else {
            Request request;
            if (!TakeRequest(request))
                return;
            const bool google = request.kind == synckind::kGoogle;
            const bool folders = google ? m_owner.HasGoogleSyncFolders() : m_owner.HasInternetCalendarFolders();
            // A request without matching folders is already taken, so it is dropped and the loop
            // looks for the next one.
            if (folders) {
                if (google && request.mode == syncentry::kModeManual)
                    PostProgress(1);
                const HRESULT hr = RunSynchronizeP(request.mode, request.kind, request.onlyNewCalendars);
                // Posted before the result is judged, so the busy state ends even when the
                // dispatch stops there.
                if (google)
                    PostProgress(0);
                if (!HandleRunResult(hr))
                    return;
            }
        }
        if (IsCrashInProgress())
            return;
    }
}

bool CThreadSync::RunTimerRuns()
{
    const bool google = m_owner.HasGoogleSyncFolders();
    const bool calendars = m_owner.HasInternetCalendarFolders();
    if (google) {
        // The setting for runs after local changes also governs automatic Google runs. With it off
        // only a notice is logged, and the internet calendars below still get their turn.
        if (m_googleAfterChanges.load() == 1) {
            if (!HandleRunResult(RunSynchronizeP(syncentry::kModeAuto, synckind::kGoogle, 0)))
                return false;
        } else {
            MirrorEcho echo;
            const CString rule(u'=', 58);
            QLOG_LINE(CString(), 2);
            QLOG_LINE(rule, 2);
            QLOG_LINE(u"Automatic synhronization with Google is disabled", 2);
            QLOG_LINE(rule, 2);
            QLOG_LINE(CString(), 2);
        }
    }
    if (calendars) {
        if (!HandleRunResult(RunSynchronizeP(syncentry::kModeAuto, synckind::kInternetCalendars, 0)))
            return false;
    }
    if (!google && !calendars) {
        QLOG_LINE(u"OSPAUSE", 2);
        // With nothing to synchronize the whole dispatch ends until the next tick or wake.
        return false;
    }
    return true;
}

bool CThreadSync::HandleRunResult(HRESULT hr)
{
    // A result of the library does not arrive here, because RunSynchronizeP publishes it and
    // returns 0. A non-zero code means that the run was refused before the library was called.
    if (hr == 0)
        return true;
    if (IsQuietCode(hr)) {
        GetAppLog()->LogError(hr, u"The synchronization dispatch ends", CString(), 2, __FILE__, __LINE__);
        return false;
    }
    QLOG_ERROR(hr, u"Synchronization run");
    if (m_resultWindow) {
        // Held across all three steps so that text and record belong together. PostResultRecord
        // takes the same lock again, which relies on the lock being re-entrant.
        CSingleLock lock(&m_lock, TRUE);
        m_lastResult = hr;
        m_statusText = kSyncFailed;
        // Flags and kind are 0 because no run produced this failure.
        PostResultRecord(hr, 0, 0);
    }
    return true;
}

void CThreadSync::PostResultRecord(HRESULT result, WORD flags, WPARAM kindBits)
{
    CSingleLock lock(&m_lock, TRUE);
    m_record.result = result;
    m_record.flags = flags;
    // Leaves room for the terminator: a text of 200 units is cut to 127 and the zero goes to
    // text[127].
    const int units = std::min(m_statusText.GetLength(), 127);
    std::copy_n(m_statusText.GetString(), units, m_record.text);
    m_record.text[units] = 0;
    // The message is read later, after m_record may have changed, so it points to a slot of its
    // own. The slots are used in a ring: after index 15 comes 0.
    SyncResultRecord& posted = m_posted[m_nextPosted];
    m_nextPosted = (m_nextPosted + 1) % m_posted.size();
    posted = m_record;
    PostMessageW(m_resultWindow, syncmsg::kResult, kindBits, reinterpret_cast<LPARAM>(&posted));
}

void CThreadSync::PostProgress(WPARAM busy)
{
    const HWND mainWindow = m_owner.Host().GetMainWindow();
    // The main window may be missing or already destroyed, and then the progress message is
    // dropped.
    if (mainWindow && IsWindow(mainWindow))
        PostMessageW(mainWindow, syncmsg::kProgress, busy, 0);
}

HRESULT CThreadSync::CheckConnection(int mode)
{
    // Three outcomes: 0 lets the run go ahead, 1 skips it quietly, and an error code goes back for
    // a manual run so that the user learns why nothing happened.
    if (!IsSyncConnectionCheckOn())
        return 0;
    const int failure = CheckSyncConnection();
    if (failure == 0)
        return 0;
    CString text;
    text.Format(u"Synchronization skipped - no connection %d", failure);
    QLOG_LINE(text, 2);
    if (mode == syncentry::kModeManual)
        return QLOG_ERROR(QRVN_E_NO_CONNECTION, CString());
    return 1;
}

void CThreadSync::SetStatusText(HRESULT result, int kind, uint64_t syncTime)
{
    CSingleLock lock(&m_lock, TRUE);
    if (result == 0 || result == QRVN_E_ITEMS_REFUSED) {
        // Only a Google run changes the text on success. A successful internet calendar run leaves
        // the last Google status standing, and a sync time of 0 leaves the text empty.
        if (kind == synckind::kGoogle) {
            m_statusText.Empty();
            if (syncTime != 0)
                m_statusText = FormatSyncTime(FileTimeToDateTime(platform::TicksToFileTime(int64_t(syncTime))));
        }
    } else if (result == QRVN_E_SYNC_SOME_PROBLEMS) {
        m_statusText = kSomeProblems;
    } else if (result == QRVN_E_SYNC_SKIPPED) {
        // Logged as a warning; the status text stays as it was.
        GetAppLog()->LogError(result, u"Synchronization finished with warnings", CString(), 2, __FILE__, __LINE__);
    } else {
        m_statusText = kSyncFailed;
    }
}

HRESULT CThreadSync::RunSynchronizeP(int mode, int kind, int onlyNewCalendars)
{
    const DWORD programVersion = GetModuleVersion(nullptr, nullptr);
    // Without a bound library the run counts as done, so the dispatch simply goes on.
    if (!m_entryPoint)
        return 0;
    if (const HRESULT refused = CheckConnection(mode); refused != 0)
        return refused == 1 ? 0 : refused;

    uint32_t changes = 0;
    uint64_t syncTime = 0;
    HRESULT hr = 0;
    try {
        // Fast runs skip this and go on writing to the mirror as it stands.
        if (mode != syncentry::kModeFast)
            GetAppLog()->OpenOrRotateMirror(GetFullSyncLogName(), GetCoreOptions()->logCopies);
        const HANDLE logFile = GetAppLog()->GetMirrorHandle();
        // A missing log is only reported; the run continues with the invalid handle.
        if (logFile == INVALID_HANDLE_VALUE)
            QLOG_LINE(u"The synchronization log is not open", 3);
        {
            MirrorEcho echo;
            CString line;
            line.Format(u"SYNC BEGIN %s %d", ModeName(mode), kind);
            QLOG_LINE(line, 0);
        }
        CDbManager& db = m_owner.GetDbManager();
        // The library receives raw pointers into these strings, so the local copies have to live
        // until the call returns.
        const CString keyPassword = db.GetCryptKeyPassword();
        const CString server = db.GetConnection().GetServer();
        const CString path = db.GetDatabasePath();
        const CString user = db.GetUserName();
        const CString password = db.GetConnection().GetPassword();
        const auto options = GetCoreOptions();
        hr = HRESULT(m_entryPoint(m_resultWindow, programVersion, server.GetString(), path.GetString(), user.GetString(),
                                  password.GetString(), keyPassword.GetString(), options->dbConnectionProtocol,
                                  options->dbPort, logFile, mode, kind == synckind::kGoogle ? 1 : 0, onlyNewCalendars,
                                  &changes, &syncTime));
    } catch (CException* e) {
        e->Delete();
        // The dispatch goes on as after a normal run, but last result, status text and record keep
        // their former values.
        return 0;
    }
    {
        MirrorEcho echo;
        CString line;
        line.Format(u"SYNC END %s", FormatHex32(uint32_t(hr)).c_str());
        QLOG_LINE(line, 0);
    }
    m_lastResult = hr;
    // Set before the record is posted, because PostResultRecord copies this text into it.
    SetStatusText(hr, kind, syncTime);
    if (hr != 0 && !IsQuietCode(hr))
        QLOG_ERROR(hr, u"Synchronization library");
    // The item manager is told before the message is posted, so the window that handles the
    // message finds the new result there.
    m_owner.SetSyncResult(hr, platform::TicksToFileTime(int64_t(syncTime)));
    if (m_resultWindow)
        PostResultRecord(hr, MakeSyncRecordFlags(kind, mode, changes), WPARAM(kind));
    // The outcome is already published, so 0 keeps HandleRunResult from posting a second record
    // for the same run.
    return 0;
}
