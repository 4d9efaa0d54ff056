// CReminderManager: decides which reminders are due and hands them to the reminder window. It keeps
// the pending list (the reminders that come due from now to the end of the current day, read once a
// day from the database), fires each entry when its time has come (loading the item as the occurrence
// whose reminder is due), keeps the list current as items are saved, holds the reminders-on and
// sound-on switches ("Reminders"/"KRS", "RE", "SoundE") and owns the reminder window.
//
// The application owns one. The item manager drives it through its host: the session's open reads
// the list (PrepareSessionLoad gives the limit, the rows arrive through AddPending), its periodic
// timer polls, its saves report each item (OnItemSaved). Everything runs on the user-interface
// thread; re-entrance is kept out by the polling and adding flags and the window's holding flag.
#pragma once

#include "platform/base/COwningPtrArray.h"
#include "platform/dates/COleDateTime.h"
#include "procs/IPendingReminderTarget.h"
#include "ui/extensions/IItemChangeReceiver.h"
#include "ui/reminders/LibraryExport.h"
#include "ui/reminders/ReminderChangeFlags.h"

#include <chrono>
#include <memory>

class CBaseObj;
class CRemindersPaneWnd;
class CUpdateObjectsParams;
class IReminderHost;

using CPendingReminderInfo = tagPENDINGREMINDERINFO;


// Bits of "Reminders"/"RF".
namespace reminderwindowflag {
constexpr DWORD kActivate = 0x1000;
constexpr DWORD kRaiseVisible = 0x4000;
constexpr DWORD kRestoreQuietly = 0x8000;
} // namespace reminderwindowflag

class QRVN_UIREMINDERS_EXPORT CReminderManager : public IPendingReminderTarget, public IItemChangeReceiver {
public:
    explicit CReminderManager(IReminderHost& host);
    ~CReminderManager() override;
    CReminderManager(const CReminderManager&) = delete;
    CReminderManager& operator=(const CReminderManager&) = delete;

    // ---- Settings and switches ----

    void LoadSettings();
    void ReloadSettings();
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsSoundEnabled() const { return m_soundEnabled != 0; }
    // "Show &Reminders": flips the switch and writes "RE"; on: the list is read again; off: the window
    // hides and the list empties. True when reminders are now on.
    bool ToggleEnabled();
    void SetSoundEnabled(int on);
    // "Play Sound": flips the sound switch, writes "SoundE", updates the caption; switched off, every
    // row's sound stops.
    void ToggleSound();
    void StopSounds();
    // The item manager's timers run (true) or rest. Saves while they rest add no entries: when they
    // start again the list is read afresh at the next poll.
    void SetActive(bool active);
    bool IsActive() const { return m_active != 0; }

    // ---- The window ----

    // Made when the database is open (hidden); an earlier one is closed first.
    void CreateReminderWindow();
    void CloseWindow();
    void PopUpWindow();
    void HideWindow(int reloadFirst);
    void RestoreWindow();
    void MinimizeWindow();
    void ApplyWindowChanges(DWORD flags);
    void ReloadWindow();
    void RefreshWindow();
    CRemindersPaneWnd* GetWindow() const { return m_window.get(); }

    // ---- The pending list ----

    // The session's first read: the list is emptied and the limit (today 23:59:59) returned for the
    // read the item manager runs, which fills the list through AddPending.
    COleDateTime PrepareSessionLoad();
    // Reads the list again when the day moved on (or lookAheadEnd was set to 0); 0 when nothing was
    // done or the read went through, else the code (0x800405A1 when the user declined to reconnect).
    HRESULT Reload();
    // Fires the due entries, a slice at a time: a slice ends once it fired its minimum of entries and
    // used its time, and the rest wait for the next idle moment (FireNextSlice), so that a person's
    // input or a quit waits at most one slice behind thousands of past-due reminders. The window takes
    // the fired reminders together once the last slice is done. 0 or the first failure.
    HRESULT FireDue();
    // The next slice of the due entries an earlier slice left, with the window's changes after it; true
    // while entries remain. Called at the message loop's idle moments and by a timer, which comes after
    // input, paints and posted messages.
    bool FireNextSlice();
    bool HasDueLeft() const { return m_moreDue; }
    void SetSliceLimits(int minimumEntries, std::chrono::milliseconds budget);
    // The periodic timer's step: fire, then reload; the window changes are applied at the end.
    void Poll();
    // After folders or many items changed: rows are marked stale, the list read again and fired (fire
    // 1), and the rows whose items did not come back are swept. 0, or Reload's code when fire is 0.
    HRESULT Refresh(int fire);
    void OnTimeChange();
    // A saved event, occurrence or task: its entry and rows are brought up to date.
    void OnItemSaved(CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrenceOnly);
    // Every notice of the program's broadcast that addresses the reminders.
    void OnItemsChanged(CUpdateObjectsParams& notice) override;
    HRESULT ShowReminder(CBaseObj& item, const COleDateTime& now);

    // IPendingReminderTarget: one row of the reminder read (only while reminders are on).
    void AddPending(tagPENDINGREMINDERINFO* entry) override;
    // Whether the folder shows its reminders (a folder the tree does not hold counts as showing them).
    bool FolderShowsReminders(int folderUid);
    int GetPendingCount() const override { return m_pending.GetSize(); }
    int AddPendingFromItem(CBaseObj& item);
    int RemovePending(int itemId);
    void ClearPending();
    const CPendingReminderInfo* GetPendingAt(int index) const { return m_pending.GetAt(index); }
    const COleDateTime& GetLookAheadEnd() const { return m_lookAheadEnd; }
    void ForceReload() { m_lookAheadEnd = COleDateTime(0.0); }
    bool IsPolling() const { return m_polling != 0; }

    IReminderHost& Host() { return m_host; }

    // Today 23:59:59 of the local clock.
    static COleDateTime EndOfToday();
    // Due: earlier than now, or equal within half a second.
    static bool IsDueAt(const COleDateTime& reminderTime, const COleDateTime& now);

private:
    HRESULT EnumerateUpTo(const COleDateTime& upTo);
    void ScheduleNextSlice();
    void StopSlices();
    static void OnSliceTimer(HWND, UINT, UINT_PTR, DWORD);
    // One due entry: 0 to go on (the entry is removed), or the code that ends the pass (kept).
    HRESULT FireEntry(int index, const COleDateTime& now, CUpdateObjectsParams& notice, bool& keep);
    bool ShouldHaveNoReminder(CBaseObj& item, const COleDateTime& endOfToday);
    // The window shows another occurrence of the item whose reminder is still right.
    bool ShowsOtherOccurrence(CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrenceOnly);
    // A recurring event with a stored exception at the reminder's occurrence whose reminder is open.
    bool HasUnsettledException(CBaseObj& item);

    IReminderHost& m_host;
    int m_adding = 0;
    int m_enabled = 1;
    int m_soundEnabled = 1;
    int m_active = 1;
    int m_polling = 0;
    bool m_moreDue = false;
    UINT_PTR m_sliceTimer = 0;
    int m_sliceMinimum = 4;
    std::chrono::milliseconds m_sliceBudget{10};
    COleDateTime m_lookAheadEnd{0.0};
    COwningPtrArray<CPendingReminderInfo> m_pending;
    std::unique_ptr<CRemindersPaneWnd> m_window;
};
