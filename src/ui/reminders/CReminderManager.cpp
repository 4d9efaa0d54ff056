/*
 * Keeps today's reminders in a pending list and moves each one to the reminder window when its
 * time comes. m_lookAheadEnd tells how far the list has been read, and zero means that it must be
 * read again; Reload fills the list up to the end of the day and FireDue takes the due entries out
 * in short slices. FireEntry loads the item and ShowReminder passes it to the window. The change
 * flags gather in the window while m_polling or m_moreDue is set, and ApplyWindowChanges then acts
 * on them once, so callers clear m_polling before they call it.
 */
#include "ui/reminders/CReminderManager.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CUpdateObjectsParams.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "ui/reminders/CRemindersPaneWnd.h"
#include "ui/reminders/IReminderHost.h"

namespace {

constexpr const char16_t* kRemindersSection = u"Reminders";
// The exception state bit under which a stored exception's own reminder is already settled.
constexpr DWORD kExceptionReminderSettled = 0x40000000;

// A kind-5 notice for everybody but the reminders themselves and the synchronization.
std::unique_ptr<CUpdateObjectsParams> MakeReminderStateNotice()
{
    auto notice = std::make_unique<CUpdateObjectsParams>(updateop::kReminderState, 0, 1);
    notice->m_notifySync = 0;
    return notice;
}

// Either form sends EnumerateUpTo into its reconnect loop; another failure goes straight back to
// the caller.
bool IsLostConnection(HRESULT hr) { return hr == QRVN_E_DB_NETWORK_REQUEST || IsLostConnectionCode(hr); }

// The manager whose slice timer runs (the application has one manager).
CReminderManager* g_slicing = nullptr;

} // namespace

CReminderManager::CReminderManager(IReminderHost& host) : m_host(host) {}

CReminderManager::~CReminderManager()
{
    // The timer goes first, so that its static callback can't reach a manager that is being taken
    // apart. ClearPending stops the slices again, which does nothing by then.
    StopSlices();
    CloseWindow();
    ClearPending();
}

// ---- Settings and switches ----

void CReminderManager::LoadSettings()
{
    const int keep = int(GetProfileInt(kRemindersSection, u"KRS", 1));
    // With "KRS" at 0 the stored "RE" is ignored and reminders start switched on: KRS 0 and RE 0
    // give m_enabled 1, while KRS 1 and RE 0 give 0.
    m_enabled = keep != 0 ? (GetProfileInt(kRemindersSection, u"RE", 1) != 0 ? 1 : 0) : 1;
    m_soundEnabled = GetProfileInt(kRemindersSection, u"SoundE", 1) != 0 ? 1 : 0;
    CString line;
    line.Format(u"R %d %d", m_enabled, m_soundEnabled);
    QLOG_LINE(line, 0);
}

void CReminderManager::ReloadSettings()
{
    const int before = m_enabled;
    LoadSettings();
    if (before == m_enabled)
        return;
    if (m_enabled) {
        // The limit may already stand at the end of today although the list was emptied when
        // reminders went off. Zero makes Reload read again instead of returning early.
        m_lookAheadEnd = COleDateTime(0.0);
        Reload();
    } else {
        HideWindow(1);
        ClearPending();
    }
}

bool CReminderManager::ToggleEnabled()
{
    m_enabled = m_enabled ? 0 : 1;
    WriteProfileInt(kRemindersSection, u"RE", m_enabled);
    if (m_enabled) {
        m_lookAheadEnd = COleDateTime(0.0);
        if (const HRESULT hr = Reload(); hr != 0 && hr != QRVN_E_DB_ERROR_SHOWN)
            QLOG_ERROR(hr, u"Reminders on");
    } else {
        HideWindow(1);
        ClearPending();
    }
    return m_enabled != 0;
}

void CReminderManager::SetSoundEnabled(int on)
{
    m_soundEnabled = on ? 1 : 0;
    WriteProfileInt(kRemindersSection, u"SoundE", m_soundEnabled);
    if (m_window)
        m_window->UpdateCaption();
}

void CReminderManager::ToggleSound()
{
    SetSoundEnabled(m_soundEnabled ? 0 : 1);
    if (!m_soundEnabled)
        StopSounds();
}

void CReminderManager::StopSounds()
{
    if (m_window)
        m_window->StopAllSounds();
}

void CReminderManager::SetActive(bool active)
{
    // Only the change from resting to running voids the limit; a repeated true keeps the list.
    // Nothing is read here, since that is left to the next Reload.
    if (active && !m_active)
        m_lookAheadEnd = COleDateTime(0.0);
    m_active = active ? 1 : 0;
}

// ---- The window ----

void CReminderManager::CreateReminderWindow()
{
    const int keep = int(GetProfileInt(kRemindersSection, u"KRS", 1));
    m_enabled = keep != 0 ? (GetProfileInt(kRemindersSection, u"RE", 1) != 0 ? 1 : 0) : 1;
    // The earlier window saves its state while it closes, so this has to come before the new
    // window's LoadState.
    CloseWindow();
    auto window = std::make_unique<CRemindersPaneWnd>(*this);
    if (!window->CreateReminderFrame()) {
        QLOG_ERROR(E_UNEXPECTED, u"Reminder window");
        return;
    }
    // Stored only once the frame exists. After a failure m_window stays null, which the methods
    // that use the window test for.
    m_window = std::move(window);
    m_window->LoadState();
    if (::IsIconic(m_window->GetSafeHwnd()))
        m_window->ShowWindow(SW_RESTORE);
}

void CReminderManager::CloseWindow()
{
    if (!m_window)
        return;
    m_window->CancelDialogsOver();
    if (m_window->GetSafeHwnd()) {
        m_window->SaveState();
        m_window->DestroyWindow();
    }
    m_window.reset();
}

void CReminderManager::PopUpWindow()
{
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    m_window->PopUp(m_host.GetWindowFlags(), m_host.IsEditingInPlace());
}

void CReminderManager::HideWindow(int reloadFirst)
{
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    if (reloadFirst)
        m_window->ReloadTable();
    m_window->CancelDialogsOver();
    m_window->ShowWindow(SW_HIDE);
}

void CReminderManager::RestoreWindow()
{
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    // The command goes through the window's own message handling; if the window is still iconic
    // afterwards, ShowWindow restores it directly.
    m_window->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    if (::IsIconic(m_window->GetSafeHwnd()))
        m_window->ShowWindow(SW_RESTORE);
}

void CReminderManager::MinimizeWindow()
{
    if (m_window && m_window->GetSafeHwnd() && ::IsWindowVisible(m_window->GetSafeHwnd()))
        m_window->ShowWindow(SW_MINIMIZE);
}

void CReminderManager::ApplyWindowChanges(DWORD flags)
{
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    // New flags are added to those already waiting, so a call with 0 means "apply what has
    // gathered".
    m_window->m_pendingChanges |= flags;
    // While slices of due reminders remain the changes gather: the list is sorted and laid out once.
    if (m_polling || m_window->m_holding || m_moreDue)
        return;
    const DWORD pending = m_window->m_pendingChanges;
    if (pending != 0) {
        // The upper 16 bits ask for a new list, the lower 16 for the window to come up. 0x00010001
        // refreshes and then pops up if rows remain, 0x00000001 only pops up, and 0x00010000
        // refreshes without raising the window. A list that ends up empty hides the window
        // whatever the lower bits say.
        if (pending & 0xFFFF0000u) {
            m_window->RefreshList(!::IsWindowVisible(m_window->GetSafeHwnd()), TRUE);
            if (m_window->GetRowCount() == 0)
                HideWindow(0);
            else if (pending & 0xFFFFu)
                PopUpWindow();
        } else if (pending & 0xFFFFu) {
            PopUpWindow();
        }
    }
    m_window->m_pendingChanges = 0;
}

void CReminderManager::ReloadWindow()
{
    // Unlike ApplyWindowChanges this doesn't wait for a poll or for remaining slices. The refresh
    // covers the list changes gathered so far, so the flags are dropped at the end.
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    m_window->DropRowsOfMissingFolders();
    m_window->RefreshList(FALSE, TRUE);
    if (m_window->GetRowCount() == 0)
        HideWindow(0);
    m_window->m_pendingChanges = 0;
}

void CReminderManager::RefreshWindow()
{
    if (m_window && m_window->GetSafeHwnd())
        m_window->ApplyViewSettings();
}

// ---- The pending list ----

COleDateTime CReminderManager::EndOfToday()
{
    return GetDatePart(GetCurrentDateTime()) + COleDateTimeSpan(0, 23, 59, 59);
}

bool CReminderManager::IsDueAt(const COleDateTime& reminderTime, const COleDateTime& now)
{
    if (reminderTime.GetStatus() != COleDateTime::valid || now.GetStatus() != COleDateTime::valid)
        return false;
    // m_dt counts days, so the tolerance is a fraction of a day. It is added to now, which lets a
    // reminder that rounding put a hair after the current time count as due.
    return COleDateTime::ToContinuous(reminderTime.m_dt) <= COleDateTime::ToContinuous(now.m_dt) + kSameOccurrenceDays;
}

COleDateTime CReminderManager::PrepareSessionLoad()
{
    ClearPending();
    // Setting the limit before the rows arrive makes a later Reload on the same day return at
    // once, so the session's list is not read twice.
    m_lookAheadEnd = EndOfToday();
    return m_lookAheadEnd;
}

HRESULT CReminderManager::EnumerateUpTo(const COleDateTime& upTo)
{
    CItemObjMan* items = m_host.GetItemManager();
    if (items == nullptr)
        return 0;
    for (;;) {
        CWaitCursor wait;
        const HRESULT hr = items->GetDbManager().LoadReminders(upTo);
        if (!IsLostConnection(hr))
            return hr;
        GetAppLog()->LogError(hr, CString(), CString(), 2, __FILE__, __LINE__);
        // The broken read may have delivered some rows already. They are thrown away before the
        // next attempt, or they would stand in the list twice.
        ClearPending();
        if (items->RestoreConnection(m_host.GetMainWindow()) == 0)
            return QRVN_E_DB_ERROR_SHOWN;
    }
}

HRESULT CReminderManager::Reload()
{
    CItemObjMan* items = m_host.GetItemManager();
    if (m_host.IsPreparingCrashReport()) {
        QLOG_LINE(CString(u"No reminders while a crash report is prepared"), 2);
        return 0;
    }
    // These cases answer 0 and leave the limit alone, so a later poll tries again once the
    // obstacle is gone.
    if (items == nullptr || !items->IsConnected() || m_host.IsSuspended() || items->GetDbManager().IsReadOnly() ||
        !m_active)
        return 0;
    const COleDateTime newEnd = EndOfToday();
    // During the day both ends are today 23:59:59 and nothing is read. After midnight the new end
    // lies a day later and the list is replaced.
    if (m_lookAheadEnd.m_dt != 0.0 && newEnd <= m_lookAheadEnd)
        return 0;
    ClearPending();
    const COleDateTime oldEnd = m_lookAheadEnd;
    m_lookAheadEnd = newEnd;
    if (m_enabled) {
        const HRESULT hr = EnumerateUpTo(newEnd);
        // The new limit stays in place here, so polls don't start another read, and with it
        // another reconnect attempt, until the day changes or the limit is zeroed.
        if (hr == QRVN_E_DB_ERROR_SHOWN)
            return hr;
        if (hr != 0) {
            // Putting the old limit back makes the next Reload try again; with the new one the day
            // would count as read.
            m_lookAheadEnd = oldEnd;
            return QLOG_ERROR(hr, u"Reminders");
        }
    }
    TrimWorkingSet();
    return 0;
}

// Takes ownership of the entry: it is either deleted here or handed to the owning list, so the
// caller must not use it afterwards.
void CReminderManager::AddPending(tagPENDINGREMINDERINFO* entry)
{
    // The database lists every reminder of the user; a folder whose reminders are not shown has none.
    if (!m_enabled || !FolderShowsReminders(entry->folderUid)) {
        delete entry;
        return;
    }
    m_pending.Add(entry);
}

bool CReminderManager::FolderShowsReminders(int folderUid)
{
    CItemObjMan* items = m_host.GetItemManager();
    const CDbTreeFolderElem* folder = items ? items->GetFolderTreeStorage().FindByUid(folderUid) : nullptr;
    return !folder || folder->m_settings.srm != 0;
}

// A result of 1 says that an entry was made and handed over. AddPending may still discard it when
// the folder doesn't show its reminders.
int CReminderManager::AddPendingFromItem(CBaseObj& item)
{
    if (!m_enabled || !m_active)
        return 0;
    const CBaseAlarmImpl* alarm = item.GetAlarm();
    if (alarm == nullptr)
        return 0;
    auto* entry = new (std::nothrow) CPendingReminderInfo;
    if (entry == nullptr) {
        QLOG_ERROR(E_OUTOFMEMORY, u"Pending reminder");
        return 0;
    }
    // An occurrence is filed under the kind of its event, because FireEntry creates the item to
    // load from this kind and uid.
    entry->kind = item.GetKind() == itemkind::kEventInstance ? itemkind::kEvent : item.GetKind();
    entry->uid = item.GetUid();
    entry->folderUid = item.GetFolderUid();
    entry->categoryUid = int(item.GetPrimaryCategoryUid());
    entry->name = item.GetStoredName();
    entry->instanceDate = alarm->GetReminderInstanceDate();
    entry->reminderTime = alarm->GetRealReminderTime();
    AddPending(entry);
    return 1;
}

int CReminderManager::RemovePending(int itemId)
{
    for (int i = 0; i < m_pending.GetSize(); ++i) {
        if (m_pending[i]->uid == itemId) {
            m_pending.RemoveAt(i);
            return 1;
        }
    }
    return 0;
}

void CReminderManager::ClearPending()
{
    // With the list empty no slice has anything left to fire, so the timer and the m_moreDue mark
    // go too.
    m_pending.DeleteAll();
    StopSlices();
}

void CReminderManager::Poll()
{
    // A poll that arrives while another is still running is dropped; the periodic timer brings the
    // next one.
    if (m_polling)
        return;
    m_polling = 1;
    // A list not read yet (the timers just started) is read first and fired at once.
    const bool unread = m_lookAheadEnd.m_dt == 0.0;
    // Firing comes before reading because Reload empties the list when the day has changed, and
    // entries still due from the old list get their turn first. For an unread list this call
    // returns 0 at once, and the second FireDue does the work.
    HRESULT hr = FireDue();
    if (hr == 0)
        hr = Reload();
    if (hr == 0 && unread)
        hr = FireDue();
    if (hr != 0 && hr != QRVN_E_DB_ERROR_SHOWN)
        QLOG_ERROR(hr, u"Reminder poll");
    // Cleared before the call below, which would otherwise only gather the flags and return.
    m_polling = 0;
    ApplyWindowChanges(0);
}

HRESULT CReminderManager::FireEntry(int index, const COleDateTime& now, CUpdateObjectsParams& notice, bool& keep)
{
    // By default the entry leaves the list, even when the item turns out to be gone, deleted or of
    // an unknown kind. Only failures that a later pass may overcome set keep.
    keep = false;
    CItemObjMan* items = m_host.GetItemManager();
    const CPendingReminderInfo& entry = *m_pending[index];
    if (entry.kind < itemkind::kEvent || entry.kind > itemkind::kTask) {
        QLOG_ERROR(E_FAIL, u"Reminder of an unknown kind");
        CString line;
        line.Format(u"%d", index);
        QLOG_LINE(line, 3);
        return 0;
    }
    CNewObjContainer holder;
    CBaseObj* item = holder.NewItem(entry.kind, entry.uid);
    if (item == nullptr)
        return QLOG_ERROR(E_OUTOFMEMORY, u"Reminder item");
    item->SetCurrentUser(items->GetDbManager().GetUserName());
    CLoadItemParams request(0, item, 0);
    request.SetAsksForDueReminder(true);
    const HRESULT loaded = items->GetItemForEdit(holder, request);
    // Neither answer is an error: there is nothing to show, so the entry is dropped and the pass
    // goes on.
    if (loaded == QRVN_E_OCCURRENCE_ANSWER || loaded == QRVN_E_ITEM_GONE)
        return 0;
    if (loaded != 0) {
        keep = true;
        return QLOG_ERROR(loaded, u"Reminder item");
    }
    if (item->HasStateFlags(itemstate::kDeleted))
        return 0;
    const CBaseAlarmImpl* alarm = item->GetAlarm();
    if (CEventObj* event = item->AsEvent(); event && alarm && (alarm->GetReminderFlags() & reminderflag::kDontShowIfOver)) {
        COleDateTime start, end;
        // An event from 9:00 to 10:00 with this flag is still shown at 9:59. From 10:00 on its
        // reminder is accepted without appearing in the window, and the item joins the notice that
        // FireDue sends out.
        if (event->GetOccurrenceTimes(alarm->GetReminderInstanceDate(), start, end) && end <= now) {
            const HRESULT hr = items->AcceptReminderCore(*item, nullptr);
            if (hr != 0) {
                keep = true;
                return QLOG_ERROR(hr, u"Reminder of an event that is over");
            }
            // The notice outlives this call while the holder is local to it, so the notice gets a
            // copy.
            notice.m_items.Add(item->Clone());
            return 0;
        }
    }
    const HRESULT shown = ShowReminder(*item, now);
    if (shown != 0)
        keep = true;
    return shown;
}

HRESULT CReminderManager::FireDue()
{
    const COleDateTime now = GetCurrentDateTime();
    if (m_host.IsPreparingCrashReport()) {
        QLOG_LINE(CString(u"No reminders fire while a crash report is prepared"), 2);
        return 0;
    }
    CItemObjMan* items = m_host.GetItemManager();
    if (m_lookAheadEnd.m_dt == 0.0 || !m_enabled || items == nullptr)
        return 0;
    std::unique_ptr<CUpdateObjectsParams> notice = MakeReminderStateNotice();
    const bool hold = items->GetDbManager().GetConnection().AreEventsEnabled();
    if (hold)
        items->BeginNotificationHold();
    HRESULT result = 0;
    // The window takes the fired reminders together (its callers apply the changes after): refreshed
    // once per reminder, thousands of past-due reminders cost seconds of sorting and layout.
    const int wasPolling = m_polling;
    // ShowReminder calls ApplyWindowChanges for each entry, and this flag makes it only gather.
    // The earlier value is put back after the loop because Poll calls with the flag set and
    // FireNextSlice without it.
    m_polling = 1;
    const auto sliceBegan = std::chrono::steady_clock::now();
    int fired = 0;
    m_moreDue = false;
    // Going backwards, removing entry i doesn't shift the entries still to be visited. The size is
    // tested again in each round because handling an entry may shorten the list. The loop is left
    // by break, not return, so that the flag is restored and the notification hold is ended below.
    for (int i = m_pending.GetSize() - 1; i >= 0; --i) {
        if (i >= m_pending.GetSize() || !IsDueAt(m_pending[i]->reminderTime, now))
            continue;
        // Both limits must be reached. With 4 entries and 10 ms, entries of 1 ms each run on past
        // the fourth, while entries of 20 ms each stop after it. The test follows the due check,
        // so m_moreDue is set only when a due entry really waits.
        if (fired >= m_sliceMinimum && std::chrono::steady_clock::now() - sliceBegan >= m_sliceBudget) {
            m_moreDue = true;
            break;
        }
        ++fired;
        bool keep = false;
        const HRESULT hr = FireEntry(i, now, *notice, keep);
        if (!keep && i < m_pending.GetSize())
            m_pending.RemoveAt(i);
        if (hr != 0) {
            result = hr;
            break;
        }
    }
    m_polling = wasPolling;
    if (result == 0) {
        if (notice->IsWorthBroadcasting())
            m_host.UpdateObjects(*notice);
        if (m_window)
            m_window->UpdateMinute(now);
    }
    if (hold)
        items->EndNotificationHold();
    // After a failure the kept entry waits for a later pass; otherwise the slice timer would try
    // it again at once.
    if (result != 0)
        m_moreDue = false;
    if (m_moreDue)
        ScheduleNextSlice();
    else
        StopSlices();
    return result;
}

bool CReminderManager::FireNextSlice()
{
    if (!m_moreDue)
        return false;
    if (const HRESULT hr = FireDue(); hr != 0 && hr != QRVN_E_DB_ERROR_SHOWN)
        QLOG_ERROR(hr, u"Reminders");
    // While slices remain this only gathers; after the last one m_moreDue is false and the window
    // is sorted and laid out once for all of them.
    ApplyWindowChanges(0);
    return m_moreDue;
}

void CReminderManager::SetSliceLimits(int minimumEntries, std::chrono::milliseconds budget)
{
    m_sliceMinimum = minimumEntries;
    m_sliceBudget = budget;
}

void CReminderManager::ScheduleNextSlice()
{
    // The timer repeats until StopSlices ends it, so one is enough for a whole run of slices. It
    // belongs to no window and its callback gets no pointer to the manager, which is why g_slicing
    // is set.
    if (m_sliceTimer != 0)
        return;
    m_sliceTimer = ::SetTimer(nullptr, 0, 0, &CReminderManager::OnSliceTimer);
    if (m_sliceTimer != 0)
        g_slicing = this;
}

void CReminderManager::StopSlices()
{
    m_moreDue = false;
    if (m_sliceTimer != 0)
        ::KillTimer(nullptr, m_sliceTimer);
    m_sliceTimer = 0;
    if (g_slicing == this)
        g_slicing = nullptr;
}

void CReminderManager::OnSliceTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // KillTimer doesn't take back a timer message that is already queued, so the callback can
    // still run after StopSlices and then finds null here.
    if (g_slicing != nullptr)
        g_slicing->FireNextSlice();
}

HRESULT CReminderManager::ShowReminder(CBaseObj& item, const COleDateTime& now)
{
    // Refuses a second reminder while the window is still taking one in. FireEntry sees the code
    // and keeps the entry for a later pass.
    if (m_adding) {
        GetAppLog()->LogError(QRVN_E_ITEMS_REFUSED, u"Reminder while another is added", CString(), 2, __FILE__,
                              __LINE__);
        return QRVN_E_ITEMS_REFUSED;
    }
    if (!m_window || !m_window->GetSafeHwnd())
        return 0;
    m_adding = 1;
    const DWORD flags = m_window->AddReminder(item, now);
    m_adding = 0;
    ApplyWindowChanges(flags);
    // The notification appears only if the window reported a change. Its failure is logged but not
    // returned, as the reminder is already in the window and its entry must not fire again.
    if (flags != 0) {
        if (const HRESULT hr = m_host.ShowToast(m_window->GetSafeHwnd(), item); hr != 0)
            QLOG_ERROR(hr, u"Reminder notification");
    }
    return 0;
}

HRESULT CReminderManager::Refresh(int fire)
{
    if (m_host.IsSuspended()) {
        QLOG_LINE(CString(u"Reminder refresh while suspended"), 3);
        return 0;
    }
    CString line;
    line.Format(u"RR %d", fire);
    QLOG_LINE(line, 0);
    // Rows are marked before the list is read and fired, so that the sweep further down can tell
    // the rows that came back from those that didn't.
    if (m_window)
        m_window->MarkStaleRows(1);
    if (m_enabled && m_active) {
        m_lookAheadEnd = COleDateTime(0.0);
        const HRESULT hr = Reload();
        if (hr != 0 && hr != QRVN_E_DB_ERROR_SHOWN)
            QLOG_ERROR(hr, u"Reminder refresh");
        if (!fire)
            return hr;
    }
    m_polling = 1;
    FireDue();
    m_polling = 0;
    if (m_window) {
        // The gathered flags are taken before the sweep and added again after it, so they count
        // even if the sweep changes the field.
        const DWORD flags = m_window->m_pendingChanges;
        m_window->MarkStaleRows(0);
        ApplyWindowChanges(flags);
    }
    return 0;
}

void CReminderManager::OnTimeChange()
{
    if (!m_active) {
        QLOG_LINE(CString(u"Time change while the reminders rest"), 2);
        return;
    }
    if (GetDatePart(m_lookAheadEnd) == GetDatePart(GetCurrentDateTime()))
        return;
    // Zero is needed when the clock went back to an earlier date: the new end would then lie
    // before the old limit and Reload would do nothing. A change within the same day, say from
    // 10:00 to 15:00, has already returned above.
    m_lookAheadEnd = COleDateTime(0.0);
    if (const HRESULT hr = Reload(); hr != 0)
        m_host.CloseAllWindows(hr);
}

// The item must have an alarm, which OnItemSaved checks before it calls.
bool CReminderManager::ShouldHaveNoReminder(CBaseObj& item, const COleDateTime& endOfToday)
{
    const CBaseAlarmImpl* alarm = item.GetAlarm();
    if (item.HasStateFlags(itemstate::kDeleted) || !alarm->IsReminderOn())
        return true;
    CItemObjMan* items = m_host.GetItemManager();
    const CString user = items ? items->GetDbManager().GetUserName() : CString();
    if (item.GetSharing() != itemaccess::kSharingAllUsers && !item.HasUser(user))
        return true;
    if (alarm->GetRealReminderTime().m_dt == 0.0)
        return true;
    const CDbTreeFolderElem* folder = items ? items->GetFolderTreeStorage().FindByUid(item.GetFolderUid()) : nullptr;
    // Stricter than FolderShowsReminders: here a folder that the tree doesn't hold means no
    // reminder.
    if (folder == nullptr || folder->m_settings.srm == 0)
        return true;
    // A reminder for tomorrow or later isn't pending yet; the read after midnight picks it up.
    return alarm->GetRealReminderTime() > endOfToday;
}

void CReminderManager::OnItemSaved(CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrenceOnly)
{
    if (!m_enabled || !m_active)
        return;
    const CBaseAlarmImpl* alarm = item.GetAlarm();
    if (alarm == nullptr)
        return;
    const COleDateTime endOfToday = EndOfToday();
    const COleDateTime now = GetCurrentDateTime();
    // Marks this object as handled, so that OnItemsChanged skips it if the same object arrives in
    // a notice.
    item.SetLoadFlags(reminderload::kSeen);
    // The save may have moved or switched off the reminder, so the old entry goes before the new
    // state is judged.
    RemovePending(item.GetUid());
    if (!ShouldHaveNoReminder(item, endOfToday)) {
        if (!IsDueAt(alarm->GetRealReminderTime(), now)) {
            AddPendingFromItem(item);
        } else if (ShowsOtherOccurrence(item, occurrenceDate, occurrenceOnly)) {
            return;
        } else if (HasUnsettledException(item)) {
            AddPendingFromItem(item); // the next poll fires it
        } else {
            ShowReminder(item, now);
            return;
        }
    }
    // Reached when no reminder is due for showing now. If at 10:00 a reminder is moved from 9:00
    // to 16:00, a new entry waits for 16:00 and the row on display is removed.
    if (m_window && m_window->RemoveItemRows(item.GetUid()))
        ApplyWindowChanges(reminderchange::kListChanged);
}

bool CReminderManager::ShowsOtherOccurrence(CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrenceOnly)
{
    COleDateTime rowInstance;
    if (!m_window || !occurrenceOnly || !m_window->FindRowInstance(item.GetUid(), rowInstance))
        return false;
    // Suppose the row shows the occurrence of the 3rd and the one of the 5th was saved alone. If
    // the item's reminder still points to the 3rd, the row is right and stays as it is.
    return rowInstance != occurrenceDate && rowInstance == item.GetAlarm()->GetReminderInstanceDate();
}

bool CReminderManager::HasUnsettledException(CBaseObj& item)
{
    const CEventObj* event = item.AsEvent();
    if (event == nullptr || !item.IsRecurring())
        return false;
    // Looks for the exception at the occurrence the reminder is for, not at the one just saved.
    // When its reminder is open, OnItemSaved queues the item, so that FireEntry loads it afresh
    // instead of showing the object at hand.
    const CEventInstance* exception = event->FindException(item.GetAlarm()->GetReminderInstanceDate());
    return exception != nullptr && (exception->GetStateFlags() & kExceptionReminderSettled) == 0;
}

void CReminderManager::OnItemsChanged(CUpdateObjectsParams& notice)
{
    for (int i = 0; i < notice.m_items.GetSize(); ++i) {
        CBaseObj* item = notice.m_items[i];
        if (item == nullptr || item->HasLoadFlags(reminderload::kSeen))
            continue;
        // A notice names no single occurrence, so the date is zero and occurrenceOnly is FALSE,
        // which also makes ShowsOtherOccurrence answer false.
        OnItemSaved(*item, COleDateTime(0.0), FALSE);
    }
    ApplyWindowChanges(0);
}
