// CThreadSync: the program's side of two-way synchronization. The synchronization itself runs inside
// libqrvnsync.so, bound once at start-up (Load) and called through SynchronizeP on this object's own
// thread: on the timer while automatic runs are on, when the user asks (run now, internet calendars)
// and after local changes. Each run's outcome goes to the item manager (SetSyncResult) and, as a
// result record, to the result window (the hidden frame) with WM_USER+110; manual Google runs are
// framed by WM_USER+111 (1, then 0) to the visible main window.
//
// The stop event is the named "Local\qrvnsyncstop" the library watches too, so Stop also tells a run
// inside the library to end. Stop never ends the thread from outside (the library may be inside a
// database transaction): after the time limit it logs the thread as stuck and keeps waiting.
//
// Threads: the user-interface thread calls Load, Start, Stop, the requests and the destructor; the
// synchronization thread runs the loop. The lock guards the three request flags and the result
// record; the receiver of WM_USER+110 copies the record with CopyResultRecord.
#pragma once

#include "core/sync/SyncEntryPoint.h"
#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/kernel/Sync.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <cstdint>
#include <array>
#include <atomic>
#include <memory>

class CDllLoader;
class CItemObjMan;

namespace syncmsg {
constexpr UINT kResult = WM_USER + 110;   // wParam kind bits (0 for a failure record), lParam the record
constexpr UINT kProgress = WM_USER + 111; // wParam 1 a manual Google run begins, 0 it has ended
} // namespace syncmsg

namespace synccode {
constexpr HRESULT kObjectsMissing = 6;
} // namespace synccode

// Kinds of run as the result record's bits 0-1 carry them, and the modes of bits 2-3.
namespace synckind {
constexpr int kGoogle = 1;
constexpr int kInternetCalendars = 2;
} // namespace synckind

// The result record's flags beside the kind: the mode bits, and what the run changed.
namespace syncflag {
constexpr WORD kModeMask = 0x0C;
constexpr WORD kFastMode = 0x08; // a fast run leaves the main window's synchronization status alone
constexpr WORD kFoldersChanged = 0x10;
constexpr WORD kCategoriesChanged = 0x20;
constexpr WORD kCustomFieldsChanged = 0x40;
constexpr WORD kItemsChanged = 0x80;
} // namespace syncflag

// The record posted with WM_USER+110.
struct QRVN_ITEMMAN_EXPORT SyncResultRecord {
    HRESULT result = 0;
    // Bits 0-1 kind (0 in a failure record no run produced), 2-3 mode (0 automatic, 1 manual, 2 fast),
    // 4-7 the library's change bits 0x100000, 0x10000, 0x1000 and 0x1; 8-15 zero.
    WORD flags = 0;
    char16_t text[128] = {}; // the status text, at most 127 units
};

// The result record's flags for a run of the kind (synckind::*) in the mode (syncentry::kMode*) whose
// library reported the change bits.
QRVN_ITEMMAN_EXPORT WORD MakeSyncRecordFlags(int kind, int mode, uint32_t changeFlags);

// The delay of the first automatic run in seconds: "TF" of the profile's "Sync" section when set
// (clamped to 10..3600), else 10 once the system has run for 600 000 ms, else 60.
QRVN_ITEMMAN_EXPORT DWORD GetFirstSyncDelaySeconds();

class QRVN_ITEMMAN_EXPORT CThreadSync {
public:
    explicit CThreadSync(CItemObjMan& owner);
    virtual ~CThreadSync();
    CThreadSync(const CThreadSync&) = delete;
    CThreadSync& operator=(const CThreadSync&) = delete;

    // Finds libqrvnsync.so in the install folder, checks its version record (product version
    // "4.1.0.0r"), binds SynchronizeP, opens the synchronization log as the application log's mirror
    // and creates the wait objects. 0; 0x80040551 for every failure to bind (after 0x80040700 for a
    // missing file, 0x80040701 for a missing export); 6 when an object cannot be created.
    HRESULT Load(HWND resultWindow);
    // The wake event, the named stop event and the timer, in this order; 6 (logged) at the first
    // that cannot be made.
    HRESULT CreateSyncObjects();
    // Starts the thread, or re-arms the timer of a running one whose mode or period changed. automatic:
    // runs on the timer; period in minutes.
    void Start(DWORD automatic, DWORD periodMinutes);
    // Sets the stop event and waits for the thread (limit in milliseconds, INFINITE for none); a thread
    // still running after the limit is logged and waited for still. Automatic runs are off afterwards.
    void Stop(DWORD limitMs);
    // Requests: each sets its flag and wakes the thread.
    void SyncNow();
    void SyncInternetCalendarsNow(int unused);
    // Only while "GFA" is 1.
    void NotifyLocalChange();
    // The options changed "GFA".
    void SetSyncAfterChanges(bool on) { m_googleAfterChanges = on ? 1 : 0; }
    bool SyncsAfterChanges() const { return m_googleAfterChanges.load() != 0; }

    CString GetFailureText() const;
    // "Synchronized <short date> <compact time>".
    static CString FormatSyncTime(const COleDateTime& time);
    // The record as the last post left it, copied under the lock.
    SyncResultRecord CopyResultRecord() const;
    // The record a result message carries: each post of the thread's has a record of its own (two
    // runs in a row must not show the second's result for the first), copied under the lock; one
    // that a sender made itself (sent, so it lives while the message is handled) as it is; none gives
    // the last one.
    SyncResultRecord CopyPostedRecord(LPARAM posted) const;

    bool IsLoaded() const { return m_entryPoint != nullptr; }
    bool IsRunning() const;
    HRESULT GetLastResult() const { return m_lastResult.load(); }
    // The timer that drives automatic runs, and the delay and period it was last armed with (seconds;
    // 0 while it is not armed).
    HANDLE GetTimer() const { return m_timer; }
    DWORD GetArmedDelaySeconds() const { return m_armedDelay.load(); }
    DWORD GetArmedPeriodSeconds() const { return m_armedPeriod.load(); }

protected:
    // The thread's body: the schedule, then runs until the stop event.
    virtual void Run();
    // Called once by Stop when the thread has not ended within the limit: logs it (the wait goes on).
    virtual void OnStuck(DWORD limitMs);

private:
    struct Request {
        int mode = 0;
        int kind = 0;
        int onlyNewCalendars = 0;
    };

    static DWORD ThreadProc(void* self);
    HRESULT Reschedule(bool first);
    void RunSync(bool woken);
    void Dispatch(bool woken);
    // Takes the most urgent request; false when none is left.
    bool TakeRequest(Request& request);
    // The runs of a timer tick; false ends the dispatch.
    bool RunTimerRuns();
    // After a run: true goes on, false ends the dispatch.
    bool HandleRunResult(HRESULT hr);
    // onlyNewCalendars: the library's "internet calendars never updated only" (a manual run of the
    // internet calendars without it updates every subscription).
    HRESULT RunSynchronizeP(int mode, int kind, int onlyNewCalendars);
    HRESULT CheckConnection(int mode);
    void SetStatusText(HRESULT result, int kind, uint64_t syncTime);
    void PostResultRecord(HRESULT result, WORD flags, WPARAM kindBits);
    void PostProgress(WPARAM busy);
    void SetRequest(std::atomic<LONG>& flag, const char16_t* what);
    bool IsStopSet() const;
    bool SessionAllowsRuns(bool logRefusal);

    CItemObjMan& m_owner;
    std::unique_ptr<CDllLoader> m_library;
    SynchronizePFunction m_entryPoint = nullptr;
    HANDLE m_wakeEvent = nullptr;
    HANDLE m_stopEvent = nullptr;
    HANDLE m_timer = nullptr;
    HANDLE m_thread = nullptr;
    HWND m_resultWindow = nullptr;
    std::atomic<HRESULT> m_lastResult{0};
    CString m_statusText;
    std::atomic<LONG> m_automatic{0};
    std::atomic<LONG> m_googleAfterChanges{0};
    std::atomic<LONG> m_period{0};
    mutable CCriticalSection m_lock;
    std::atomic<LONG> m_internetCalendarRequest{0};
    std::atomic<LONG> m_localChangeRequest{0};
    std::atomic<LONG> m_runNowRequest{0};
    SyncResultRecord m_record;
    // The records of the posts not yet read, in turn: a receiver behind by more posts than there are
    // slots reads a newer record, never freed memory.
    std::array<SyncResultRecord, 16> m_posted{};
    size_t m_nextPosted = 0;
    std::atomic<DWORD> m_armedDelay{0};
    std::atomic<DWORD> m_armedPeriod{0};
    bool m_mirrorOpened = false;
};
