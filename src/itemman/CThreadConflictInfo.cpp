/*
 * Finds conflicts for the event in an editor on worker threads and turns the last result into
 * text. Init supplies the window and connection settings and so comes before the first Check.
 * Check registers a request under the new thread's identifier; that thread copies the event,
 * searches over its own connection, stores the result with its key and posts a message. The
 * receiver answers with ReleaseRequest, which frees the request, and then ComposeText. m_lock
 * guards the request map, the current search and the last result, while each request's
 * connectionLock covers only its connection.
 */
#include "itemman/CThreadConflictInfo.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/WaitWithMessageLoop.h"
#include "db/ConnectionStrings.h"
#include "db/DbOperationBoundary.h"
#include "itemman/CItemObjMan.h"
#include "itemman/ConflictSearch.h"
#include "items/CFolderInfo.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageCore.h"

#include <cmath>
#include <vector>

namespace {

// How long StopAll waits for a search before it says so in the log (it waits on).
constexpr DWORD kStopReportMs = 20000;
// How often a stopping search's statement is cancelled again until its thread ends.
constexpr DWORD kCancelRepeatMs = 100;

// The status must match as well as the value, so an unset date does not equal a valid one that
// happens to hold the same number.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == b.GetStatus() && std::fabs(a.m_dt - b.m_dt) < kDateTolerance;
}

// Polls without waiting. Anything but a timeout counts as signalled, so a failed wait ends the
// search instead of leaving it impossible to cancel.
bool IsSignalled(HANDLE event)
{
    const DWORD wait = WaitForSingleObject(event, 0);
    if (wait == WAIT_FAILED)
        QLOG_SYSTEM_ERROR(u"The cancel event of a conflict search");
    return wait != WAIT_TIMEOUT;
}

// The calendar's event folders, own and shared, as the group text of the calendar enumeration.
CString EventFolderGroup(CItemObjMan& manager)
{
    CArray<CFolderInfo> folders;
    manager.GetFolderTreeStorage().CollectFolders(3, folders);
    CString group;
    for (int i = 0; i < folders.GetSize(); ++i) {
        if (folders[i].m_folderType != foldertype::kEvents || folders[i].m_uid == 0)
            continue;
        CString piece;
        // Every uid is followed by a comma, the last one too: folders 4 and 9 give "4,9,".
        piece.Format(u"%d,", folders[i].m_uid);
        group += piece;
    }
    return group;
}

// A cancel reaches only the statement that runs when it is raised: one the search starts just after it would
// run to its end, or wait on another connection's lock for good. So it is raised again at short intervals
// until the search's thread ends, or the limit (INFINITE: none) has passed. True when the thread ended.
bool WaitCancellingAgain(CConflictSearchRequest& request, DWORD limitMs, bool dispatchMessages)
{
    // The limit is counted in rounds of kCancelRepeatMs, not measured: 20000 ms allows at most 200
    // rounds. With INFINITE the first test decides alone, so an overflow of the counter does no
    // harm.
    for (DWORD waited = 0; limitMs == INFINITE || waited < limitMs; waited += kCancelRepeatMs) {
        const DWORD wait = dispatchMessages ? WaitWithMessageLoop(&request.thread, 1, kCancelRepeatMs, QS_ALLINPUT)
                                            : WaitForSingleObject(request.thread, kCancelRepeatMs);
        if (wait == WAIT_OBJECT_0)
            return true;
        if (wait == WAIT_QUIT_RECEIVED)
            dispatchMessages = false; // the quit is posted again: it would end every further wait at once
        if (wait == WAIT_FAILED) {
            QLOG_SYSTEM_ERROR(u"The conflict search thread");
            return false;
        }
        // Held for one cancel at a time, so the search thread can take the lock between rounds to
        // attach or detach.
        std::lock_guard<std::mutex> guard(request.connectionLock);
        request.connection.CancelOperation();
    }
    return false;
}

} // namespace

ConflictSearchKey ConflictSearchKey::Of(const CEventObj& event)
{
    ConflictSearchKey key;
    key.showTimeAs = event.GetShowTimeAs();
    key.uid = event.GetUid();
    key.allDay = event.IsAllDay();
    key.start = event.GetStart().m_dt;
    key.end = event.GetEndTime().m_dt;
    key.patternFlags = event.GetRecurrenceFlags();
    key.interval = event.GetInterval();
    key.dayOfMonth = event.GetDayOfMonth();
    key.patternStart = event.GetStartDate();
    key.patternEnd = event.GetEndDate();
    const CParticipantContainer& users = event.GetUsers();
    for (int i = 0; i < users.GetSize(); ++i)
        key.users.Add(users[i]);
    return key;
}

// Users are compared by position, so the same users in another order make a different key and lead
// to a new search.
bool ConflictSearchKey::Equals(const ConflictSearchKey& other) const
{
    if (uid != other.uid || showTimeAs != other.showTimeAs || allDay != other.allDay || patternFlags != other.patternFlags ||
        interval != other.interval || dayOfMonth != other.dayOfMonth)
        return false;
    // The event's own times belong to the key too: a moved event meets other events.
    if (std::fabs(start - other.start) >= kDateTolerance || std::fabs(end - other.end) >= kDateTolerance)
        return false;
    if (!SameDate(patternStart, other.patternStart) || !SameDate(patternEnd, other.patternEnd))
        return false;
    if (users.GetSize() != other.users.GetSize())
        return false;
    for (int i = 0; i < users.GetSize(); ++i)
        if (users[i] != other.users[i])
            return false;
    return true;
}

CThreadConflictInfo::CThreadConflictInfo() = default;

// The threads run on this object, so they must have ended before its members go. A derived class
// that overrides Run or Search has to call StopAll in its own destructor, because its part is
// already destroyed here.
CThreadConflictInfo::~CThreadConflictInfo()
{
    StopAll();
}

int CThreadConflictInfo::Init(HWND window, CItemObjMan& manager)
{
    CSingleLock lock(&m_lock, TRUE);
    m_window = window;
    const CDbDataBase& session = manager.GetDbManager().GetConnection();
    m_protocol = session.GetProtocol();
    m_port = session.GetPort();
    m_server = session.GetServer();
    m_file = session.GetFile();
    m_user = session.GetUser();
    m_password = session.GetPassword();
    m_folderGroup = EventFolderGroup(manager);
    if (const CGlobalOptionsData* options = GetGlobalOptionsData())
        m_months = options->m_recentCount;
    return 1;
}

// The caller holds m_lock. The test for -1 comes first, so the empty initial key never counts as a
// result.
bool CThreadConflictInfo::ServesLocked(const CEventObj& event) const
{
    return m_lastKey.showTimeAs >= 0 && ConflictSearchKey::Of(event).Equals(m_lastKey) &&
           m_lastResult.IsValidAt(COleDateTime::GetCurrentTime());
}

bool CThreadConflictInfo::LastResultServes(const CEventObj& event) const
{
    CSingleLock lock(&m_lock, TRUE);
    return ServesLocked(event);
}

void CThreadConflictInfo::SetTextFromLastResult()
{
    m_text = m_lastResult.FormatConflictText(m_months);
}

// Tries the cheapest answer first: a Free event, then the stored result, then a search already
// running for the same key, and only then a new thread. A failure to create the event or the
// thread is logged and also returns 1, with the text left empty.
int CThreadConflictInfo::Check(const CEventObj& event)
{
    CSingleLock lock(&m_lock, TRUE);
    if (event.GetShowTimeAs() == showtimeas::kFree) {
        m_text.Empty();
        return 1;
    }
    if (ServesLocked(event)) {
        SetTextFromLastResult();
        CancelLocked();
        return 1;
    }
    // m_searchEvent outlives its search, so it counts only while m_currentThread is set. Once a
    // failed search has been released, the next Check for the same event therefore starts another.
    if (m_currentThread && ConflictSearchKey::Of(event).Equals(ConflictSearchKey::Of(m_searchEvent)))
        return 0;

    CancelLocked();
    m_searchEvent.Copy(event);
    m_text.Empty();
    auto request = std::make_unique<CConflictSearchRequest>();
    // Manual reset, because the event is polled repeatedly: with auto reset the first poll would
    // consume the signal and later ones would miss it.
    request->cancelEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!request->cancelEvent) {
        QLOG_SYSTEM_ERROR(u"The cancel event of a conflict search");
        QLOG_ERROR(HRESULT(6), CString());
        return 1;
    }
    DWORD threadId = 0;
    // Created suspended so that the priority is set and the request registered before the thread
    // runs; Run looks its request up by thread identifier.
    request->thread = CreateThread(nullptr, 0, &CThreadConflictInfo::ThreadProc, this, CREATE_SUSPENDED, &threadId);
    if (!request->thread) {
        QLOG_SYSTEM_ERROR(u"The conflict search thread");
        // The request does not close its handles itself, so each path that drops one must do it.
        CloseHandle(request->cancelEvent);
        return 1;
    }
    m_currentThread = request->thread;
    m_currentThreadId = threadId;
    SetThreadPriority(request->thread, THREAD_PRIORITY_BELOW_NORMAL);
    // The request pointer is empty after this move, which is why the thread is resumed through
    // m_currentThread.
    m_requests[threadId] = std::move(request);
    ResumeThread(m_currentThread);
    return 1;
}

CString CThreadConflictInfo::GetText() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_text;
}

bool CThreadConflictInfo::ReleaseRequest(DWORD threadId)
{
    std::unique_ptr<CConflictSearchRequest> request;
    {
        CSingleLock lock(&m_lock, TRUE);
        // A superseded search may report after a newer one has started; the newer one then stays
        // current.
        if (threadId == m_currentThreadId) {
            m_currentThread = nullptr;
            m_currentThreadId = 0;
        }
        // StopAll empties the map, so a message still queued from a stopped search ends here with
        // false.
        const auto found = m_requests.find(threadId);
        if (found == m_requests.end())
            return false;
        request = std::move(found->second);
        m_requests.erase(found);
    }
    // The thread posted its message as its last step; it is ending now and needs no lock for it.
    if (WaitForSingleObject(request->thread, INFINITE) == WAIT_FAILED)
        QLOG_SYSTEM_ERROR(u"The conflict search thread");
    if (!CloseHandle(request->cancelEvent))
        QLOG_SYSTEM_ERROR(u"The cancel event of a conflict search");
    if (!CloseHandle(request->thread))
        QLOG_SYSTEM_ERROR(u"The conflict search thread");
    return true;
}

// Never starts a search. If the event was edited while its search ran, the keys differ, 0 is
// returned and the text stays as it was.
int CThreadConflictInfo::ComposeText(const CEventObj& event)
{
    CSingleLock lock(&m_lock, TRUE);
    if (event.GetShowTimeAs() == showtimeas::kFree) {
        m_text.Empty();
        return 1;
    }
    if (!ServesLocked(event))
        return 0;
    SetTextFromLastResult();
    return 1;
}

void CThreadConflictInfo::Cancel()
{
    CSingleLock lock(&m_lock, TRUE);
    CancelLocked();
}

// The caller holds m_lock. This only signals and does not wait: the request stays in the map until
// ReleaseRequest or StopAll has seen its thread end.
void CThreadConflictInfo::CancelLocked()
{
    if (!m_currentThread)
        return;
    const auto found = m_requests.find(m_currentThreadId);
    if (found != m_requests.end() && !SetEvent(found->second->cancelEvent))
        QLOG_SYSTEM_ERROR(u"The cancel event of a conflict search");
    m_currentThread = nullptr;
    m_currentThreadId = 0;
}

void CThreadConflictInfo::StopAll()
{
    std::map<DWORD, std::unique_ptr<CConflictSearchRequest>> stopping;
    {
        CSingleLock lock(&m_lock, TRUE);
        // Moves ownership to this call, so a ReleaseRequest that arrives during the waits below
        // cannot free the same request. A thread that has not yet looked itself up finds nothing
        // and ends.
        stopping.swap(m_requests);
        m_currentThread = nullptr;
        m_currentThreadId = 0;
        for (auto& [threadId, request] : stopping) {
            if (!SetEvent(request->cancelEvent))
                QLOG_SYSTEM_ERROR(u"The cancel event of a conflict search");
            // Lock order is m_lock, then connectionLock. RunSearch never takes m_lock while it
            // holds connectionLock; doing so could deadlock with this loop.
            std::lock_guard<std::mutex> guard(request->connectionLock);
            request->connection.CancelOperation();
        }
    }
    // The searches need the lock to find their request and to store a result: it is free now.
    for (auto& [threadId, request] : stopping) {
        HANDLE thread = request->thread;
        // The first wait dispatches window messages for up to 200 rounds; after the log line the
        // second one waits without dispatching and without a limit.
        if (!WaitCancellingAgain(*request, kStopReportMs, true)) {
            CString text;
            text.Format(u"The conflict search thread %u has not ended yet", threadId);
            QLOG_LINE(text, 2);
            WaitCancellingAgain(*request, INFINITE, false);
        }
        if (!CloseHandle(request->cancelEvent))
            QLOG_SYSTEM_ERROR(u"The cancel event of a conflict search");
        if (!CloseHandle(thread))
            QLOG_SYSTEM_ERROR(u"The conflict search thread");
    }
}

DWORD CThreadConflictInfo::ThreadProc(void* self)
{
    static_cast<CThreadConflictInfo*>(self)->Run();
    return 1;
}

void CThreadConflictInfo::Post(HRESULT result, DWORD threadId) const
{
    // The cast to DWORD prevents sign extension in a 64-bit WPARAM: 0x80040501 arrives as that
    // value, not as 0xFFFFFFFF80040501.
    PostMessageW(m_window, kConflictSearchDoneMessage, WPARAM(DWORD(result)), LPARAM(threadId));
}

CString CThreadConflictInfo::ConnectionText() const
{
    return BuildConnectionString(m_protocol, m_port, m_server, m_file);
}

void CThreadConflictInfo::Run()
{
    const DWORD threadId = GetCurrentThreadId();
    CConflictSearchRequest* request = nullptr;
    {
        CSingleLock lock(&m_lock, TRUE);
        const auto found = m_requests.find(threadId);
        if (found == m_requests.end()) {
            Post(QRVN_E_INVALID_DATA, threadId);
            return;
        }
        // The pointer stays valid without the lock, since ReleaseRequest and StopAll wait for this
        // thread before they destroy the request.
        request = found->second.get();
        // A search superseded before this point copies the newer event, but its cancel event was
        // signalled under the same lock, so RunSearch gives up before attaching.
        request->event.Copy(m_searchEvent);
    }
    request->result.ClearDates();
    request->result.SetPeriod(COleDateTime(), COleDateTime());
    Post(RunSearch(*request), threadId);
}

HRESULT CThreadConflictInfo::RunSearch(CConflictSearchRequest& request)
{
    CDbDataBase& connection = request.connection;
    HRESULT hr;
    {
        std::lock_guard<std::mutex> guard(request.connectionLock);
        // Tested under the same lock as the attach, so a search cancelled early opens no
        // connection and needs no detach.
        hr = IsSignalled(request.cancelEvent)
                 ? QRVN_E_CANCELLED
                 : connection.Attach(connection.m_status, m_protocol, m_port, m_server, m_file, m_user, m_password,
                                     u"STANDARD", u"NONE");
    }
    if (hr == QRVN_E_CANCELLED)
        return hr;
    if (hr != 0)
        return QLOG_ERROR_DETAILS(hr, ConnectionText(), connection.GetErrorTextLine());

    hr = Search(connection, request.event, request.result, request.cancelEvent);
    // Cancellation overrules the search's own code: an error caused by the cancelled statement is
    // not logged as a failure, and a result that was still completed is not stored.
    if (IsSignalled(request.cancelEvent)) {
        hr = QRVN_E_CANCELLED;
    } else if (hr != 0) {
        GetAppLog()->LogError(hr, u"The conflict search failed", CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
    } else {
        StoreResult(request);
    }

    // A failed detach is only logged; the caller still gets the search's code.
    std::lock_guard<std::mutex> guard(request.connectionLock);
    if (connection.Detach() != 0)
        QLOG_ERROR_DETAILS(connection.m_code, ConnectionText(), connection.GetErrorTextLine());
    return hr;
}

HRESULT CThreadConflictInfo::Search(CDbDataBase& connection, CEventObj& event, CConflictResolutionInfo& result,
                                    HANDLE cancelEvent)
{
    if (event.GetCurrentUser().IsEmpty())
        return QLOG_ERROR(QRVN_E_MISSING_ARGUMENT, u"The event has no current user");
    // The shared settings are copied under the lock, so the long search itself runs without
    // holding m_lock and does not block Check or GetText.
    ConflictSearchScope scope;
    {
        CSingleLock lock(&m_lock, TRUE);
        scope.folderGroup = m_folderGroup;
        scope.user = m_user;
        scope.months = m_months;
    }
    scope.today = GetCurrentDate();
    scope.stopRequested = [cancelEvent] { return IsSignalled(cancelEvent); };
    return RunDbTransaction(
        connection, TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { SearchEventConflicts(connection, tr, event, scope, result); }, __FILE__, __LINE__);
}

// Key and result change under one lock, so a reader never pairs one with the other's predecessor.
// The key comes from the request's own event, because m_searchEvent may already belong to a newer
// search.
void CThreadConflictInfo::StoreResult(const CConflictSearchRequest& request)
{
    CSingleLock lock(&m_lock, TRUE);
    m_lastKey = ConflictSearchKey::Of(request.event);
    m_lastResult.CopyResult(request.result);
}
