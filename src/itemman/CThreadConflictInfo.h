// CThreadConflictInfo: the conflict line of an event editor ("This event conflicts with another event on
// the calendar." and its siblings), found without blocking the editor. Each search runs on a short-lived
// thread of its own with a database connection of its own and reports to the editor's window with
// WM_APP+1 (wParam the search's result code, lParam the thread's identifier); the window then releases
// the search (ReleaseRequest) and asks for the text (ComposeText, GetText).
//
// The last result is kept with the search key of the event it was made for (the event's own times,
// its recurrence, show-time-as and users), and serves while the key is unchanged and the day on which
// it was made lasts. A newer search cancels an older one.
//
// Searches are stopped cooperatively: StopAll (and the destructor) signals every search's cancel
// event, cancels the statement its connection runs, releases the lock the searches need and joins
// them. A search thread is never ended from outside.
#pragma once

#include "db/CDbDataBase.h"
#include "itemman/CConflictResolutionInfo.h"
#include "itemman/LibraryExport.h"
#include "items/CEventObj.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/kernel/Sync.h"

#include <map>
#include <memory>
#include <mutex>

class CItemObjMan;

// The message a finished search posts to the target window.
inline constexpr UINT kConflictSearchDoneMessage = 0x8001; // WM_APP + 1

// What a result was made for: two events with equal keys have the same conflicts.
struct QRVN_ITEMMAN_EXPORT ConflictSearchKey {
    int showTimeAs = -1; // -1: no result yet
    // The event's own uid, 0 before it is first stored: the search leaves the event of that uid out, so
    // a search for the unstored event that reads the calendar after the first save meets the event
    // itself, and its result must not serve the stored event.
    int uid = 0;
    BOOL allDay = FALSE;
    double start = 0;
    double end = 0;
    DWORD patternFlags = 0;
    WORD interval = 0;
    BYTE dayOfMonth = 0;
    COleDateTime patternStart;
    COleDateTime patternEnd;
    CStringArray users;

    static ConflictSearchKey Of(const CEventObj& event);
    bool Equals(const ConflictSearchKey& other) const;
};

// One running or finished search; owned by the finder's map under the search thread's identifier.
struct QRVN_ITEMMAN_EXPORT CConflictSearchRequest {
    HANDLE thread = nullptr;
    HANDLE cancelEvent = nullptr;
    // Keeps the connection's attach and detach apart from a cancel that comes from another thread.
    std::mutex connectionLock;
    CDbDataBase connection;
    CEventObj event;
    CConflictResolutionInfo result;
};

class QRVN_ITEMMAN_EXPORT CThreadConflictInfo {
public:
    CThreadConflictInfo();
    virtual ~CThreadConflictInfo();
    CThreadConflictInfo(const CThreadConflictInfo&) = delete;
    CThreadConflictInfo& operator=(const CThreadConflictInfo&) = delete;

    // Stores the window that finished searches report to, and from the item manager the session's
    // connection settings and the calendar's event folders; the look-ahead months from the global
    // options ("CRN", 6 without them). Returns 1.
    int Init(HWND window, CItemObjMan& manager);
    // On the editor's timer: 1 when the text may have changed (a Free event's empty text, the last
    // result's text, or a new search started), 0 when a search for this key already runs.
    int Check(const CEventObj& event);
    CString GetText() const;
    // For every WM_APP+1: forgets the search of the thread (waiting for its last instructions). False
    // when no search of that thread is registered.
    bool ReleaseRequest(DWORD threadId);
    // After a WM_APP+1 with wParam 0: the text from the last result when it serves the event (1), else 0.
    int ComposeText(const CEventObj& event);
    // Signals the current search to stop and forgets it as current.
    void Cancel();
    // Stops every search and waits for its thread.
    void StopAll();

    // Whether the last result serves the event now (under the lock).
    bool LastResultServes(const CEventObj& event) const;
    int GetMonths() const { return m_months; }

protected:
    // The search thread's body.
    virtual void Run();
    // The search in a read-only transaction on the thread's connection; 0 or the code (logged). It ends
    // early once the cancel event is signalled.
    virtual HRESULT Search(CDbDataBase& connection, CEventObj& event, CConflictResolutionInfo& result,
                           HANDLE cancelEvent);

private:
    static DWORD ThreadProc(void* self);
    bool ServesLocked(const CEventObj& event) const;
    void SetTextFromLastResult();
    void CancelLocked();
    void StoreResult(const CConflictSearchRequest& request);
    HRESULT RunSearch(CConflictSearchRequest& request);
    void Post(HRESULT result, DWORD threadId) const;
    CString ConnectionText() const;

    std::map<DWORD, std::unique_ptr<CConflictSearchRequest>> m_requests;
    mutable CCriticalSection m_lock;
    HANDLE m_currentThread = nullptr;
    DWORD m_currentThreadId = 0;
    CString m_text;
    CConflictResolutionInfo m_lastResult;
    CEventObj m_searchEvent;
    ConflictSearchKey m_lastKey;
    HWND m_window = nullptr;
    int m_months = 6;
    int m_protocol = 4;
    int m_port = 0;
    CString m_server;
    CString m_file;
    CString m_user;
    CString m_password;
    CString m_folderGroup;
};
