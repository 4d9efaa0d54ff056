// The session timers on the hidden application frame, and other users' changes: by the database's
// events, or by polling when the events have no connection of their own.

#include "itemman/CItemObjMan.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "itemman/IItemManagerHost.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemUptime.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

namespace {

// The system must have run this long before the start timer fires after 5 s instead of 60 s, and
// before the periodic work runs at once: right after a boot the rest of the system comes first.
constexpr ULONGLONG kSettledUptime = 600000;
// With the kAfterMinute margin, these two are the least waiting times that ComputeStartTimerDelay
// stretches to a minute boundary.
constexpr UINT kSettledDelay = 5000;
constexpr UINT kBootDelay = 60000;
// The start timer fires this long after the whole minute.
constexpr UINT kAfterMinute = 300;
// Timer indexes as the hidden frame passes them: the id less two.
constexpr UINT_PTR kTimerIndexOffset = 2;
// The hidden frame's message that decides on the update check.
constexpr WPARAM kUpdateCheckDue = 3;

// When event processing returns one of these codes, OnDatabaseEvent closes the session. Other
// failures are just returned to its caller.
constexpr HRESULT kClosingCodes[] = {
    QRVN_E_DB_INTEGRITY, QRVN_E_DB_PERMISSIONS_CHANGED, QRVN_E_DB_SAME_USER_SIGNED_ON,
    QRVN_E_DB_SHUTDOWN, QRVN_E_CONNECTION_LOST};

bool EndsSession(HRESULT hr)
{
    for (HRESULT code : kClosingCodes)
        if (hr == code)
            return true;
    return false;
}

} // namespace

// Moves the start to just after the first whole minute that lies beyond the base delay. On a
// settled system at second 20.500, seconds is 25 and the result is 5000 + 34000 - 500 + 1300 =
// 39800 ms, which ends at 60.300. At second 58.500 the sum 63 passes the minute, so 120 is used
// and the result is 61800 ms.
UINT ComputeStartTimerDelay(const SYSTEMTIME& localTime, ULONGLONG uptimeMs)
{
    const int base = int(uptimeMs >= kSettledUptime ? kSettledDelay : kBootDelay);
    const int seconds = base / 1000 + localTime.wSecond;
    const int minute = seconds > 60 ? 120 : 60;
    // The milliseconds are subtracted separately below, so a begun second is taken off here and
    // the added 1000 gives it back.
    const int partial = localTime.wMilliseconds != 0 ? 1 : 0;
    return UINT(base + 1000 * (minute - seconds - partial) - localTime.wMilliseconds + 1000 + kAfterMinute);
}

// The value of the connection's handle serves as its identifier. OnDatabaseEvent compares it, so a
// message still queued from another connection is ignored.
LPARAM CItemObjMan::GetConnectionId() const
{
    return LPARAM(*const_cast<CDbDataBase&>(m_db.GetConnection()).GetHandlePtr());
}

// Stops earlier timers first, so it can be called again for a new session. It succeeds if the
// start timer exists and the reminder timer does too, unless reminders are held; then
// ReleasePendingReminders sets that timer later.
bool CItemObjMan::StartTimers()
{
    StopTimers();
    const HWND frame = Host().GetHiddenFrame();
    if (frame == nullptr)
        return false;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const UINT delay = ComputeStartTimerDelay(now, GetSystemUptime());
    m_startTimer = SetTimer(frame, sessiontimer::kStart, delay, nullptr);
    CString line;
    line.Format(u"Start timer %u ms", delay);
    QLOG_LINE(line, 0);
    m_remindersLoaded = false;
    if (!m_remindersHeld)
        m_reminderTimer = SetTimer(frame, sessiontimer::kLoadReminders, 0, nullptr);
    return m_startTimer != 0 && (m_remindersHeld || m_reminderTimer != 0);
}

void CItemObjMan::ReleasePendingReminders()
{
    if (!m_remindersHeld)
        return;
    m_remindersHeld = false;
    const HWND frame = Host().GetHiddenFrame();
    // Sets the timer only if the session is open and the reminders are neither loaded nor already
    // waiting for one, so a late release doesn't load them twice.
    if (frame != nullptr && IsConnected() && !m_remindersLoaded && m_reminderTimer == 0)
        m_reminderTimer = SetTimer(frame, sessiontimer::kLoadReminders, 0, nullptr);
}

void CItemObjMan::StopTimers()
{
    const HWND frame = Host().GetHiddenFrame();
    for (UINT_PTR* id : {&m_startTimer, &m_periodicTimer, &m_updateTimer, &m_reminderTimer}) {
        if (*id != 0 && frame != nullptr)
            KillTimer(frame, *id);
        *id = 0;
    }
    Host().SetRemindersRunning(false);
}

int CItemObjMan::OnTimer(HWND frame, UINT_PTR index)
{
    switch (index + kTimerIndexOffset) {
    case sessiontimer::kStart:
        OnStartTimer(frame);
        break;
    case sessiontimer::kPeriodic:
        OnPeriodicTimer();
        break;
    case sessiontimer::kUpdate:
        // Windows timers repeat until killed, so this one is ended at its first tick to post the
        // update check once.
        KillTimer(frame, sessiontimer::kUpdate);
        m_updateTimer = 0;
        PostMessageW(frame, WM_APP, kUpdateCheckDue, 0);
        break;
    case sessiontimer::kLoadReminders:
        LoadPendingReminders();
        break;
    default:
        break;
    }
    return 1;
}

void CItemObjMan::OnStartTimer(HWND frame)
{
    KillTimer(frame, sessiontimer::kStart);
    m_startTimer = 0;
    m_updateTimer = SetTimer(frame, sessiontimer::kUpdate, sessiontimer::kUpdateDelay, nullptr);
    if (m_updateTimer == 0)
        QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, u"Update timer");
    // With database events the periodic timer has less to do; without them it also has to poll for
    // other users' changes, hence the separate period.
    const UINT period = m_db.GetConnection().AreEventsEnabled() ? sessiontimer::kPeriodicWithEvents : sessiontimer::kPeriodicPolling;
    m_periodicTimer = SetTimer(frame, sessiontimer::kPeriodic, period, nullptr);
    // The session can't go on without this timer, so all windows are closed with the logged code.
    // A missing update timer above is merely logged.
    if (m_periodicTimer == 0) {
        Host().CloseAllWindows(QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, u"Periodic timer"));
        return;
    }
    CString line;
    line.Format(u"Periodic timer %u ms", period);
    QLOG_LINE(line, 0);
    m_db.ReadPendingStatistics();
    // The reminders are read before they run, also when the frame never got to the reminder timer.
    if (LoadPendingReminders() != 0)
        return;
    Host().SetRemindersRunning(true);
    if (const HRESULT hr = Host().CheckDueReminders(1); FAILED(hr)) {
        ReleaseBusyCount busy(this);
        Host().CloseAllWindows(hr);
        return;
    }
    // On a system up for ten minutes or more the first periodic work runs now; otherwise it waits
    // for the first tick.
    if (GetSystemUptime() >= kSettledUptime)
        OnPeriodicTimer();
}

void CItemObjMan::OnPeriodicTimer()
{
    // A tick that arrives while the manager is busy, disconnected or restoring is dropped and not
    // made up for. The next tick tries again.
    if (m_busyCount > 0 || !IsConnected() || m_restoring != 0)
        return;
    if (!m_db.IsReadOnly())
        Host().OnReminderTimer();
    if (!m_db.GetConnection().AreEventsEnabled())
        PollNotifications();
}

void CItemObjMan::PollNotifications()
{
    if (!m_db.GetConnection().AreEventsEnabled() && IsConnected())
        OnDatabaseEvent(GetConnectionId(), 0);
}

HRESULT CItemObjMan::OnDatabaseEvent(LPARAM connectionId, WPARAM flags)
{
    if (connectionId != GetConnectionId())
        return 0;
    // Processing an event can lead to another one being delivered. The nested one is logged and
    // dropped, so ProcessDatabaseEvents isn't entered twice.
    if (m_inEvent != 0) {
        QLOG_LINE(u"Change event while another is processed", 2);
        return 0;
    }
    m_inEvent = 1;
    const HRESULT hr = m_db.ProcessDatabaseEvents(flags != 0 ? 1 : 0, flags);
    if (EndsSession(hr))
        Host().CloseSessionOnError(hr, closereason::kSessionError);
    m_inEvent = 0;
    return hr;
}

// Ends one hold; the outermost end does the catching up. An end without a matching begin would
// leave the count at -1, so it is set back to 0, unless another thread has changed it meanwhile.
void CItemObjMan::EndNotificationHold()
{
    LONG held = --m_notifications.holdCount;
    if (held < 0) {
        m_notifications.holdCount.compare_exchange_strong(held, 0);
        held = 0;
    }
    if (held != 0)
        return;
    // With events, an empty missed count means nothing happened. When polling, the count proves
    // nothing, so the views are refreshed regardless.
    if (m_notifications.missedEvents.load() == 0 && m_db.GetConnection().AreEventsEnabled())
        return;
    m_notifications.missedEvents = 0;
    if (!IsConnected())
        return;
    RefreshAfterItemsChanged();
    // The exchange takes the flags and clears them in one step, so flags set by another thread in
    // between are not lost.
    if (const DWORD pending = m_notifications.pendingFlags.exchange(0); pending != 0)
        OnDatabaseEvent(GetConnectionId(), pending);
}

void CItemObjMan::RefreshAfterItemsChanged()
{
    if (!IsConnected())
        return;
    if (AreNotificationsHeld()) {
        ++m_notifications.missedEvents; // the hold's end refreshes
        return;
    }
    Host().RefreshReminders(1);
    Host().ReloadActiveView();
}
