// CEventConflictNotice: the event editor's side of the conflict line. The page arms timer 3 when it has
// loaded the event and 500 ms after each change of its times, pattern, show-time-as or folder; the
// timer hands the edited event to the conflict finder (CThreadConflictInfo, on its own thread and
// connection), whose WM_APP+1 brings the result back. With the "CRA" option the notice strip shows the
// finder's text; with "CRO" a save of an event that meets others asks "Scheduling Conflict" first and
// only Yes saves. A dismissed notice neither shows nor asks again. The window and its timer stay the
// page's: the notice talks to them through IConflictNoticeHost, so it runs without a window too.
#pragma once

#include "itemman/CThreadConflictInfo.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/editors/LibraryExport.h"

class CEventObj;

// The conflict-warning state: 0 nothing, 1 the notice only ("CRA"), 2 the save question only ("CRO"),
// 3 both. A page that is read-only, locked or not editable has 0.
QRVN_UIEDITORS_EXPORT int ConflictWarningState(bool notice, bool question, bool editable);
// The options' state ("CRA" and "CRO" of "Common", both on when unset).
QRVN_UIEDITORS_EXPORT int ConflictWarningStateFromOptions(bool editable);

class QRVN_UIEDITORS_EXPORT IConflictNoticeHost {
public:
    virtual ~IConflictNoticeHost() = default;
    // Arms (again) the page's timer 3; stops it.
    virtual void StartConflictTimer(UINT elapseMs) = 0;
    virtual void StopConflictTimer() = 0;
    // The strip's text; empty hides the strip.
    virtual void ShowConflictNotice(const CString& text) = 0;
};

class QRVN_UIEDITORS_EXPORT CEventConflictNotice {
public:
    static constexpr UINT_PTR kTimerId = 3;
    static constexpr UINT kChangeDelayMs = 500;
    static constexpr UINT kLoadDelayMs = 1;
    static constexpr UINT kSearchDoneMessage = kConflictSearchDoneMessage;

    CEventConflictNotice(IConflictNoticeHost& host, CThreadConflictInfo& finder, int warningState);

    int GetWarningState() const { return m_state; }
    // The event was loaded; its times, pattern, show-time-as or folder changed.
    void OnLoaded();
    void OnChanged();
    // Timer 3: the finder checks the edited event.
    void OnTimer(const CEventObj& event);
    // WM_APP+1 of the finder (wParam its result code, lParam its search's thread).
    void OnSearchDone(WPARAM code, LPARAM thread, const CEventObj& event);
    // Before a save: true to go on. Asks only in states 2 and 3, not after a dismissal, and only when the
    // finder's result for the event counts conflicting or adjacent occurrences; only Yes goes on.
    bool ConfirmSave(HWND owner, const CEventObj& event);
    // The user closed the notice.
    void Dismiss();

private:
    bool ShowsNotice() const { return (m_state == 1 || m_state == 3) && !m_dismissed; }
    void Show(const CString& text);

    IConflictNoticeHost& m_host;
    CThreadConflictInfo& m_finder;
    int m_state;
    bool m_dismissed = false;
};
