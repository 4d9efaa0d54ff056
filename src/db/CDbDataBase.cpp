/*
 * Keeps one Firebird attachment in m_hDb and runs the program's work over it: creating, attaching
 * and dropping the database, executing statements, receiving event notifications and following
 * encryption. A successful Create or Attach stores its parameters, which Reattach uses again and
 * Detach clears. Most calls leave their result in m_code and the client's details in m_status,
 * from which the error text is made. Event state is also touched by the client library's delivery
 * thread, so m_eventBufferLock guards it, and methods ending in Locked expect the caller to hold
 * that lock. Cancelling, detaching and dropping first wait until a recent delivery has settled.
 */
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbDataBase.h"
#include "db/StatementHook.h"

#include "db/CDbTransaction.h"
#include "core/log/CLogMan.h"
#include "db/CParameterBlock.h"
#include "db/CSQLDataGetter.h"
#include "db/ColumnIds.h"
#include "db/ConnectionStrings.h"
#include "db/DbLockRetry.h"
#include "db/DbOperationBoundary.h"
#include "db/DbRowDescriptor.h"
#include "db/FirebirdRoot.h"
#include "db/LogDbStatus.h"
#include "core/windowing/MessageBoxes.h"
#include "core/text/StringConversions.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The user has been told about the failed creation already.
constexpr int kSqlDialect = 3;
// The pause between two looks at the encryption progress, in milliseconds.
constexpr DWORD kCryptPollMs = 500;

// A text as an SQL string literal, for log lines that show a statement.
CString Quoted(const CString& text)
{
    // Doubling the quotes keeps the literal in one piece: O'Neil becomes 'O''Neil'.
    CString doubled(text);
    doubled.Replace(u"'", u"''");
    return u"'" + doubled + u"'";
}

} // namespace

CDbDataBase::CDbDataBase() = default;

CDbDataBase::~CDbDataBase()
{
    // Detach also cancels the events and frees their buffers. The release below covers an object
    // without an attachment and does nothing when the buffers are already gone.
    if (m_hDb != 0)
        Detach(m_status);
    ReleaseEventBuffers();
}

// Must run on the thread that makes the attachment, directly before it, and be paired with
// WithdrawKeyCallbackForThisThread afterwards. Without a callback it does nothing and returns 0.
HRESULT CDbDataBase::RegisterKeyCallbackForThisThread(ISC_STATUS* status)
{
    if (m_cryptKeyCallback == nullptr)
        return 0;
    // The client keeps one callback per thread: the attachment about to start on this thread asks it.
    m_code = HRESULT(fb_database_crypt_callback(status, m_cryptKeyCallback));
    // The caller may work with a status vector of its own; the copy lets this object's logging and
    // error text describe the same failure.
    if (status != m_status)
        std::memcpy(m_status, status, sizeof m_status);
    CheckAndLog(u"fb_database_crypt_callback");
    return m_code;
}

void CDbDataBase::WithdrawKeyCallbackForThisThread()
{
    // The engine's key holder takes its copy of the key while the attachment is made; leaving the
    // registration behind would let a later attachment on this thread call a key that may be gone.
    if (m_cryptKeyCallback == nullptr)
        return;
    // A separate vector, because the callers have not yet evaluated m_status from the create or
    // attach call just before.
    ISC_STATUS_ARRAY status{};
    fb_database_crypt_callback(status, nullptr);
}

// Called only after a successful create or attach. Clearing m_connectionLost lets a later Detach
// call the client again.
void CDbDataBase::KeepParameters(int protocol, int port, const CString& server, const CString& file,
                                 const CString& user, const CString& password, const CString& role,
                                 const CString& characterSet)
{
    m_protocol = protocol;
    m_port = port;
    m_server = server;
    m_file = file;
    m_user = user;
    m_password = password;
    m_role = role;
    m_characterSet = characterSet;
    m_connectionLost = 0;
}

void CDbDataBase::ForgetParameters()
{
    // Takes m_eventBufferLock, which is not recursive, so ForgetParameters must not be called with
    // that lock held.
    SetNotifyWindow(nullptr);
    m_protocol = 0;
    m_port = 0;
    m_server.Empty();
    m_file.Empty();
    m_user.Empty();
    m_password.Empty();
    m_role.Empty();
    m_characterSet.Empty();
}

// Returns false, with block unchanged, as soon as one of the strings cannot be added. The finished
// block contains the password in readable form.
bool CDbDataBase::BuildAttachBlock(const CString& user, const CString& password, const CString& role,
                                   const CString& characterSet, std::vector<char>& block)
{
    CParameterBlock dpb{isc_dpb_version1};
    if (!dpb.AddString(isc_dpb_user_name, user) || !dpb.AddString(isc_dpb_password, password) ||
        !dpb.AddString(isc_dpb_lc_ctype, characterSet) || !dpb.AddString(isc_dpb_sql_role_name, role))
        return false;
    block = dpb.Bytes();
    return true;
}

HRESULT CDbDataBase::Create(int protocol, int port, const CString& server, const CString& file, const CString& user,
                            const CString& password, const CString& role, const CString& characterSet)
{
    // Named pipes and "server@file" have no meaning here: refused before the client is asked.
    if (const HRESULT refused = CheckConnectionProtocol(protocol, server); refused != 0)
        return m_code = refused;
    // Comes before the first client call of this method, as it does in Attach.
    EnsureFirebirdRoot();
    const CString connection = BuildConnectionString(protocol, port, server, file);
    // The path, user and password travel in the parameter block, never inside SQL text: a quote in
    // any of them is just a character.
    CParameterBlock dpb{isc_dpb_version1};
    dpb.AddNumber(isc_dpb_sql_dialect, kSqlDialect);
    // The character set is given twice: as the default of the new database and as the one this
    // connection uses. The role takes no part in the creation; it is only kept for a later
    // Reattach.
    if (!dpb.AddString(isc_dpb_user_name, user) || !dpb.AddString(isc_dpb_password, password) ||
        !dpb.AddString(isc_dpb_set_db_charset, characterSet) || !dpb.AddString(isc_dpb_lc_ctype, characterSet)) {
        m_code = QRVN_E_INVALID_DATA;
        GetAppLog()->LogError(m_code, u"Database parameter too long", CString(), 3, __FILE__, __LINE__);
        return ReportCreateFailure(connection, user, characterSet);
    }
    if (FAILED(RegisterKeyCallbackForThisThread(m_status)))
        return ReportCreateFailure(connection, user, characterSet);
    const CStringA path = WideToAnsi(connection.GetString());
    m_code = HRESULT(isc_create_database(m_status, 0, path.GetString(), &m_hDb, dpb.Length(), dpb.Data(), 0));
    // Withdrawn whether or not the creation succeeded, and before any return, so that no path
    // leaves the registration behind.
    WithdrawKeyCallbackForThisThread();
    CheckAndLogSql("");
    if (m_code != 0)
        return ReportCreateFailure(connection, user, characterSet);
    KeepParameters(protocol, port, server, file, user, password, role, characterSet);
    return 0;
}

// Common end of the failures in Create once the connection string exists. The statement is rebuilt
// for the log only and leaves out the password.
HRESULT CDbDataBase::ReportCreateFailure(const CString& connection, const CString& user, const CString& characterSet)
{
    const CString statement =
        u"CREATE DATABASE " + Quoted(connection) + u" USER " + Quoted(user) + u" DEFAULT CHARACTER SET " + characterSet;
    GetAppLog()->LogError(m_code, CString(), statement, 3, __FILE__, __LINE__);
    ErrorMessageBoxWithLogs(GetErrorText(), nullptr, TRUE);
    // Replaces the real code after the log and the message box have used it, so that callers can
    // tell that the user has already seen the error.
    m_code = QRVN_E_DB_ERROR_SHOWN;
    return m_code;
}

// Fills the caller's status vector and mirrors it into m_status. m_hDb must be 0 on entry, because
// the client refuses to attach through a handle that is in use.
HRESULT CDbDataBase::Attach(ISC_STATUS* status, int protocol, int port, const CString& server, const CString& file,
                            const CString& user, const CString& password, const CString& role,
                            const CString& characterSet)
{
    if (const HRESULT refused = CheckConnectionProtocol(protocol, server); refused != 0)
        return m_code = refused;
    EnsureFirebirdRoot();
    const CString connection = BuildConnectionString(protocol, port, server, file);
    std::vector<char> block;
    if (!BuildAttachBlock(user, password, role, characterSet, block)) {
        m_code = QRVN_E_INVALID_DATA;
        return GetAppLog()->LogError(m_code, u"Database parameter too long", CString(), 3, __FILE__, __LINE__);
    }
    if (FAILED(RegisterKeyCallbackForThisThread(status)))
        return m_code;
    const CStringA path = WideToAnsi(connection.GetString());
    m_code = HRESULT(isc_attach_database(status, 0, path.GetString(), &m_hDb, short(block.size()), block.data()));
    WithdrawKeyCallbackForThisThread();
    std::memset(block.data(), 0, block.size());
    if (status != m_status)
        std::memcpy(m_status, status, sizeof m_status);
    CheckAndLog(server.GetString());
    // A failed attach leaves the stored parameters alone, so that Reattach can be tried again with
    // the same values.
    if (m_code == 0)
        KeepParameters(protocol, port, server, file, user, password, role, characterSet);
    return m_code;
}

HRESULT CDbDataBase::Reattach()
{
    // Works on copies, because a successful Attach assigns these same members from the references
    // it is given.
    const int protocol = m_protocol, port = m_port;
    const CString server(m_server), file(m_file), user(m_user), password(m_password), role(m_role),
        characterSet(m_characterSet);
    const isc_db_handle dead = m_hDb;
    // The client needs an empty handle for a new attachment; the old one is kept aside in case the
    // attempt fails.
    m_hDb = 0;
    m_connectionLost = 1;
    // Neither the notify window nor the event registration is restored here; after a successful
    // reattach both have to be set up again.
    SetNotifyWindow(nullptr);
    const HRESULT hr = Attach(m_status, protocol, port, server, file, user, password, role, characterSet);
    // With the old handle back and m_connectionLost still 1, the object counts as attached but
    // lost: another Reattach is possible, and Detach clears up without asking the client to
    // detach.
    if (hr != 0)
        m_hDb = dead;
    return hr;
}

HRESULT CDbDataBase::Detach(ISC_STATUS* status)
{
    if (m_hDb != 0) {
        // Events go first: the request refers to this attachment, and its buffers are freed as
        // part of the cancel.
        CancelEvents(FALSE);
        // On a lost connection there is nothing to detach from, so the client is not called and
        // the result is 0.
        if (m_connectionLost) {
            m_code = 0;
        } else {
            WaitForEventDeliveryToSettle();
            m_code = HRESULT(isc_detach_database(status, &m_hDb));
            if (status != m_status)
                std::memcpy(m_status, status, sizeof m_status);
        }
        CheckAndLog(nullptr);
        // Cleared even when the client reported an error, so a failed detach is logged and
        // returned but not tried again by the destructor.
        m_hDb = 0;
    } else {
        m_code = 0;
    }
    ForgetParameters();
    return m_code;
}

// Unlike Detach, a failed drop keeps the handle, so the attachment can still be used or detached.
// The stored parameters stay in either case.
HRESULT CDbDataBase::Drop()
{
    if (GetEventId() != 0)
        CancelEvents(FALSE);
    WaitForEventDeliveryToSettle();
    m_code = HRESULT(isc_drop_database(m_status, &m_hDb));
    CheckAndLog(nullptr);
    if (m_code == 0)
        m_hDb = 0;
    return m_code;
}

HRESULT CDbDataBase::CancelOperation()
{
    if (m_hDb == 0)
        return 0;
    // A local vector, because a cancel is meant to come from another thread while a statement is
    // running and writing to m_status. For the same reason m_code is not touched; the result is
    // only returned.
    ISC_STATUS_ARRAY status{};
    return HRESULT(fb_cancel_operation(status, &m_hDb, fb_cancel_raise));
}

void CDbDataBase::SetNotifyWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    m_notifyWindow = window;
}

void CDbDataBase::SetEventsEnabled(bool enabled)
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    m_eventsEnabled = enabled;
}

bool CDbDataBase::AreEventsEnabled() const
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    return m_eventsEnabled;
}

// The id of the request now waiting at the engine, or 0 when none is. The value may be out of date
// as soon as the lock is released, so CancelEvents reads the id again for itself.
ISC_LONG CDbDataBase::GetEventId() const
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    return m_eventId;
}

// Keeps the new counts without queuing another request, so after it no further change arrives
// until QueueEvents is called. Returns false, with the id and the buffers unchanged, when there is
// no data or no buffer.
bool CDbDataBase::StoreEventResult(ISC_USHORT length, const ISC_UCHAR* updated)
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    // Noted before the checks, so that a delivery that is then ignored also counts for the
    // settling time.
    m_lastEventDelivery = std::chrono::steady_clock::now();
    if (updated == nullptr || m_resultBuffer == nullptr)
        return false;
    // A request is answered once: its id is spent, and cancelling it would hand the client library a
    // request it may be freeing on its own thread.
    m_eventId = 0;
    NoteEventAnswerLocked();
    std::memcpy(m_resultBuffer, updated, std::min<size_t>(length, size_t(std::max<short>(m_eventBufferLength, 0))));
    return true;
}

// Stores the answer, works out the counts and queues the next request under one hold of the lock,
// so CancelEvents sees either the state before the delivery or the new request's id, never a
// half-way state. What the caller needs afterwards is copied into delivery, so it can be used once
// the lock is released.
bool CDbDataBase::DeliverEventUpdate(ISC_USHORT length, const ISC_UCHAR* updated, ISC_EVENT_CALLBACK callback,
                                     void* context, EventDelivery& delivery)
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    m_lastEventDelivery = std::chrono::steady_clock::now();
    if (updated == nullptr || m_resultBuffer == nullptr || m_cancellingEvents)
        return false;
    m_eventId = 0; // answered: the id is spent until the re-queue below
    NoteEventAnswerLocked();
    // Copies no more than the buffer holds: 44 delivered bytes into a 30-byte buffer copy 30, and
    // a negative buffer length counts as 0.
    std::memcpy(m_resultBuffer, updated, std::min<size_t>(length, size_t(std::max<short>(m_eventBufferLength, 0))));
    delivery.enabled = m_eventsEnabled && m_eventBufferLength > 0;
    if (delivery.enabled) {
        // This call also brings m_eventBuffer up to the delivered counts. It has to come before
        // the re-queue, or the engine would answer the new request at once with the same change.
        isc_event_counts(delivery.counts, m_eventBufferLength, m_eventBuffer, m_resultBuffer);
        m_lastEventCounts[0] = int(delivery.counts[0]);
        m_lastEventCounts[1] = int(delivery.counts[1]);
    }
    delivery.nameCount = m_eventNameCount;
    delivery.notifyWindow = m_notifyWindow;
    delivery.handle = m_hDb;
    // A failed re-queue is logged; then no later change is delivered.
    QueueEventsLocked(callback, context);
    return true;
}

// The client library still works on a delivered request after the callback has returned (it releases
// the request, which needs the attachment's lock). A cancel, detach or drop that comes in that moment
// crashes inside the library or deadlocks with it (a drop waits for the delivering thread while holding
// the lock that thread waits for). Such calls therefore keep a short distance from the last delivery.
constexpr std::chrono::milliseconds kEventSettleTime{200};

// Sleeps for what is left of kEventSettleTime: after a delivery at 1000 ms, a call at 1050 ms
// returns at about 1200 ms and a call at 1300 ms returns at once. Must be called without
// m_eventBufferLock.
void CDbDataBase::WaitForEventDeliveryToSettle()
{
    std::chrono::steady_clock::time_point last;
    {
        // The lock is held only for the read; sleeping with it would hold up a delivery that needs
        // it.
        std::lock_guard<std::mutex> guard(m_eventBufferLock);
        last = m_lastEventDelivery;
    }
    // The default time point means that no delivery has happened yet.
    if (last == std::chrono::steady_clock::time_point{})
        return;
    const auto settled = last + kEventSettleTime;
    if (std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_until(settled);
}

// The caller holds m_eventBufferLock. Wakes a CancelEvents that waits for the first answer; later
// answers find the flag already cleared.
void CDbDataBase::NoteEventAnswerLocked()
{
    if (m_awaitingFirstAnswer) {
        m_awaitingFirstAnswer = false;
        m_eventAnswered.notify_all();
    }
}

bool CDbDataBase::TakeEventCounts(ISC_ULONG counts[20])
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    if (m_eventBufferLength <= 0 || m_eventBuffer == nullptr || m_resultBuffer == nullptr)
        return false;
    // Reading the counts also moves m_eventBuffer forward, so a second call without a new delivery
    // in between gives zeros.
    isc_event_counts(counts, m_eventBufferLength, m_eventBuffer, m_resultBuffer);
    return true;
}

void CDbDataBase::ReleaseEventBuffers()
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    ReleaseEventBuffersLocked();
}

// The caller holds the lock, and no request may be outstanding, since the client works with these
// buffers. Clearing the pointers and lengths makes a repeated call harmless and lets the other
// methods see that no buffers exist.
void CDbDataBase::ReleaseEventBuffersLocked()
{
    if (m_eventBuffer != nullptr)
        isc_free(reinterpret_cast<ISC_SCHAR*>(m_eventBuffer));
    if (m_resultBuffer != nullptr)
        isc_free(reinterpret_cast<ISC_SCHAR*>(m_resultBuffer));
    m_eventBuffer = nullptr;
    m_resultBuffer = nullptr;
    m_eventBufferLength = 0;
    m_eventNameCount = 0;
}

// Listens for an event named after the connected user and, if given, for a second one. It cancels
// the old request, replaces the buffers and queues the first request with m_eventCallback.
HRESULT CDbDataBase::RegisterEvents(const CString& secondName, int unused, void* context)
{
    // A request still queued from before would keep firing into buffers about to be replaced.
    if (GetEventId() != 0)
        CancelEvents(TRUE);
    ReleaseEventBuffers();
    // A second name equal to the user's, ignoring case, would only repeat the first event: for
    // user ANNA the name "anna" leaves one event.
    if (!secondName.IsEmpty() && secondName.CompareNoCase(m_user.GetString()) != 0) {
        m_secondEventName = secondName;
        m_eventNameCount = 2;
    } else {
        m_secondEventName.Empty();
        m_eventNameCount = 1;
    }
    // The names are already stored at this point, but with events off no block is built and no
    // request is queued; this counts as success.
    if (!AreEventsEnabled()) {
        QLOG_LINE(u"Disabled", 2);
        return 0;
    }
    QLOG_LINE(m_secondEventName.IsEmpty() ? CString(u"10") : u"10 " + m_secondEventName, 0);
    const CStringA userName = WideToUtf8(m_user.GetString());
    const CStringA secondUtf8 = WideToUtf8(m_secondEventName.GetString());
    m_eventBufferLength = short(m_eventNameCount == 2
                                    ? isc_event_block(&m_eventBuffer, &m_resultBuffer, 2, userName.GetString(),
                                                      secondUtf8.GetString())
                                    : isc_event_block(&m_eventBuffer, &m_resultBuffer, 1, userName.GetString()));
    QLOG_LINE(u"11", 0);
    QLOG_LINE(u"20", 0);
    HRESULT hr = 0;
    {
        // The flag is set under the same lock as the queuing. The answer has to take this lock
        // too, so it cannot slip in before the flag is set and leave CancelEvents waiting for an
        // answer that has already come.
        std::lock_guard<std::mutex> guard(m_eventBufferLock);
        hr = QueueEventsLocked(m_eventCallback, context);
        // The counts of a new block are all zero, so the engine answers this request at once.
        m_awaitingFirstAnswer = hr == 0 && m_eventId != 0;
    }
    QLOG_LINE(u"21", 0);
    return hr;
}

// For callers that do not hold the lock; code already inside it has to use QueueEventsLocked,
// because locking the mutex twice on one thread is not allowed.
HRESULT CDbDataBase::QueueEvents(ISC_EVENT_CALLBACK callback, void* context)
{
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    return QueueEventsLocked(callback, context);
}

// The caller holds m_eventBufferLock. Returns 0 without queuing while events are disabled, and
// logs an error when the callback or the event block is missing.
HRESULT CDbDataBase::QueueEventsLocked(ISC_EVENT_CALLBACK callback, void* context)
{
    if (!m_eventsEnabled)
        return 0;
    if (callback == nullptr || m_eventBuffer == nullptr)
        return GetAppLog()->LogError(QRVN_E_MISSING_ARGUMENT, u"No event callback or events", CString(), 3, __FILE__,
                                     __LINE__);
    // This also runs on the client's delivery thread, so it keeps to a local vector and leaves
    // m_status and m_code to the statement calls.
    ISC_STATUS_ARRAY status{};
    const HRESULT hr =
        HRESULT(isc_que_events(status, &m_hDb, &m_eventId, m_eventBufferLength, m_eventBuffer, callback, context));
    // The client's error codes are positive numbers, so FAILED would not recognise them. The
    // temporary CDbStatus serves to turn the vector into text for the log.
    if (hr > 0) {
        CDbStatus failed(hr);
        std::memcpy(failed.m_status, status, sizeof status);
        GetAppLog()->LogError(hr, failed.GetErrorText(), CString(), 3, __FILE__, __LINE__);
    }
    return hr;
}

// Works in three steps: mark the cancel and read the id under the lock, call the client without
// the lock, then take the lock again to free the buffers. Returns the client's code without
// changing m_code.
HRESULT CDbDataBase::CancelEvents(BOOL keepName)
{
    HRESULT hr = 0;
    ISC_LONG eventId = 0;
    bool enabled = true;
    {
        // From here on a delivery in flight neither re-queues nor touches the buffers; one that holds
        // the lock now finishes its re-queue first, and the id read here is then the new request's.
        std::unique_lock<std::mutex> guard(m_eventBufferLock);
        // Cancelling a request while the engine's first answer to it is on its way lets the client
        // library free the request under the delivering thread (a crash inside the client library).
        // That answer comes at once, so it is waited for, within a bound.
        m_eventAnswered.wait_for(guard, std::chrono::seconds(2), [&] { return !m_awaitingFirstAnswer; });
        // Cleared after a timeout as well, so that a later cancel does not wait another two
        // seconds for the same answer.
        m_awaitingFirstAnswer = false;
        m_cancellingEvents = true;
        eventId = m_eventId;
        enabled = m_eventsEnabled;
    }
    if (enabled && eventId != 0) {
        QLOG_LINE(u"30 " + m_secondEventName, 0);
        // Done after the log line above, which still shows the name.
        if (!keepName)
            m_secondEventName.Empty();
        ISC_STATUS_ARRAY status{};
        WaitForEventDeliveryToSettle();
        // Not under the lock: the client may wait here for a delivery that is waiting for the lock.
        hr = HRESULT(isc_cancel_events(status, &m_hDb, &eventId));
        if (hr != 0) {
            CDbStatus failed(hr);
            std::memcpy(failed.m_status, status, sizeof status);
            GetAppLog()->LogError(hr, failed.GetErrorText(), CString(), 3, __FILE__, __LINE__);
        }
        QLOG_LINE(u"31", 0);
    } else if (!enabled) {
        m_secondEventName.Empty();
    }
    // Frees the buffers even when the client refused the cancel. m_cancellingEvents is reset last,
    // under the same lock, so a late delivery finds either the flag set or no buffer and returns
    // without doing anything.
    std::lock_guard<std::mutex> guard(m_eventBufferLock);
    m_eventId = 0;
    ReleaseEventBuffersLocked();
    m_cancellingEvents = false;
    return hr;
}

// Runs a statement that returns no row. A non-zero result from the statement hook ends the call
// before the database is asked.
HRESULT CDbDataBase::ExecuteImmediate(isc_tr_handle* transaction, const char* sql, DbRowDescriptor* input)
{
    if (const HRESULT hooked = RunStatementHook())
        return FailStatementAsHooked(*this, hooked, sql);
    // The first function makes one attempt and the second logs a warning with the statement.
    // m_code receives the final result, so failed attempts followed by a success return 0.
    m_code = HRESULT(RunWithLockRetry(
        [&] {
            return isc_dsql_execute_immediate(m_status, &m_hDb, transaction, 0, sql, kSqlDialect, ToXsqlda(input));
        },
        [&](int, ISC_STATUS result) {
            QLOG_LINE(CString(FormatHex32(uint32_t(result)).c_str()) + u" " + AnsiToWide(sql), 2);
        }));
    if (m_code == 0)
        return 0;
    CheckAndLogSql(sql);
    return m_code;
}

// Like ExecuteImmediate, but for a statement that returns one row, which is stored through output.
// The client treats a second row as an error.
HRESULT CDbDataBase::ExecuteImmediate2(isc_tr_handle* transaction, const char* sql, DbRowDescriptor* input,
                                       DbRowDescriptor* output)
{
    if (const HRESULT hooked = RunStatementHook())
        return FailStatementAsHooked(*this, hooked, sql);
    // Counts the attempts across calls of the first function: the first attempt sees 0 and leaves
    // the vector alone, the second sees 1 and clears what the first one left.
    int attempts = 0;
    m_code = HRESULT(RunWithLockRetry(
        [&] {
            // A retry starts from a clean vector; the last failure's stays for the log.
            if (attempts++ > 0)
                ClearStatusVector();
            return isc_dsql_exec_immed2(m_status, &m_hDb, transaction, 0, sql, kSqlDialect, ToXsqlda(input),
                                        ToXsqlda(output));
        },
        [&](int earlierWarnings, ISC_STATUS result) {
            CString warning;
            warning.Format(u"%d %d %d ", int(result), earlierWarnings, kDbLockRetryAttempts);
            QLOG_LINE(warning + AnsiToWide(sql), 2);
        }));
    if (m_code == 0)
        return 0;
    CheckAndLogSql(sql);
    return m_code;
}

// Neither asks the statement hook nor retries on locks; both happen in ExecutePrepared. On success
// the caller owns the statement and releases it with FreePrepared; on failure it gets 0.
HRESULT CDbDataBase::PrepareStatement(isc_tr_handle* transaction, const char* sql, isc_stmt_handle& statement)
{
    statement = 0;
    m_code = HRESULT(isc_dsql_allocate_statement(m_status, &m_hDb, &statement));
    if (m_code == 0)
        m_code = HRESULT(isc_dsql_prepare(m_status, transaction, &statement, 0, sql, kSqlDialect, nullptr));
    if (m_code == 0)
        return 0;
    CheckAndLogSql(sql);
    if (statement != 0) {
        // A separate vector, so that dropping the half-made statement does not overwrite the
        // prepare error in m_status.
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &statement, DSQL_drop);
        statement = 0;
    }
    return m_code;
}

// Can be called repeatedly for one prepared statement. The sql text is not executed here; it
// serves the hook's failure report and the log.
HRESULT CDbDataBase::ExecutePrepared(isc_tr_handle* transaction, isc_stmt_handle& statement, const char* sql,
                                     DbRowDescriptor* input, DbRowDescriptor* output)
{
    if (const HRESULT hooked = RunStatementHook())
        return FailStatementAsHooked(*this, hooked, sql);
    int attempts = 0;
    m_code = HRESULT(RunWithLockRetry(
        [&] {
            if (attempts++ > 0)
                ClearStatusVector();
            return isc_dsql_execute2(m_status, transaction, &statement, 1, ToXsqlda(input), ToXsqlda(output));
        },
        [&](int earlierWarnings, ISC_STATUS result) {
            CString warning;
            warning.Format(u"%d %d %d ", int(result), earlierWarnings, kDbLockRetryAttempts);
            QLOG_LINE(warning + AnsiToWide(sql), 2);
        }));
    if (m_code == 0)
        return 0;
    CheckAndLogSql(sql);
    return m_code;
}

void CDbDataBase::FreePrepared(isc_stmt_handle& statement)
{
    if (statement == 0)
        return;
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_free_statement(status, &statement, DSQL_drop) != 0)
        QLOG_ERROR(HRESULT(status[1]), u"Freeing a prepared statement");
    // Cleared even if the client failed to free it, so a second call does nothing. A failure is
    // only logged and leaves m_code as it was.
    statement = 0;
}

// For statements that return a single COLID_UID value. uid is 0 after a failure, so callers should
// check the result to tell that from a returned 0.
HRESULT CDbDataBase::ExecuteForUid(isc_tr_handle* transaction, const char* sql, int& uid)
{
    uid = 0;
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    if (!row.AllocSQLDA()) {
        m_code = QRVN_E_OUT_OF_MEMORY;
        return GetAppLog()->LogError(m_code, CString(), CString(), 3, __FILE__, __LINE__);
    }
    // The row's memory is bound to the descriptor before the call, because the client writes the
    // value straight into it.
    row.BindSQLDA(1);
    if (ExecuteImmediate2(transaction, sql, nullptr, row.GetRowDescriptor()) == 0)
        uid = row.GetLong(COLID_UID, 0);
    return m_code;
}

// Only starts the encryption: the engine begins after the commit and works through the pages in
// the background. GetCryptState waits for it to finish.
HRESULT CDbDataBase::Encrypt()
{
    m_code = QDB_OPERATION([&]() -> HRESULT {
        CDbTransaction transaction;
        if (transaction.Start(&m_hDb, TransactionMode::WriteNoWait) != 0)
            QDB_THROW(transaction);
        if (ExecuteImmediate(transaction.GetHandlePtr(), "ALTER DATABASE ENCRYPT WITH VLCryptEngine") != 0)
            QDB_THROW(*this);
        if (transaction.Commit() != 0)
            QDB_THROW(transaction);
        return 0;
    });
    return m_code;
}

// Despite its name it blocks, polling and logging the progress until no encryption is running. A
// database on which none was started returns after the first look, so a result of 0 does not show
// that it is encrypted.
HRESULT CDbDataBase::GetCryptState()
{
    m_code = QDB_OPERATION([&]() -> HRESULT {
        for (;;) {
            // A new transaction for each look, because the monitoring tables keep the same
            // snapshot for the length of a transaction; a single one would show the first page
            // number for ever.
            CDbTransaction transaction;
            if (transaction.Start(&m_hDb, TransactionMode::WriteNoWait) != 0)
                QDB_THROW(transaction);
            CSQLDataGetter row;
            row.AddInt64Column(COLID_MON_CRYPT_PAGE);
            row.AddInt64Column(COLID_MON_PAGES);
            if (!row.AllocSQLDA())
                AfxThrowMemoryException();
            row.BindSQLDA(1);
            const CStringA sql = "SELECT " + row.FormatParameterList(TRUE, FALSE, ",") + " FROM MON$DATABASE";
            if (ExecuteImmediate2(transaction.GetHandlePtr(), sql.GetString(), nullptr, row.GetRowDescriptor()) != 0)
                QDB_THROW(*this);
            const int64_t pages = row.GetInt64(COLID_MON_PAGES);
            const int64_t cryptPage = row.GetInt64(COLID_MON_CRYPT_PAGE);
            // A crypt page of 0 means that no work is under way, so it counts as complete: with
            // 2000 pages, crypt page 500 logs 25 percent and crypt page 0 logs 100.
            const int64_t progress = cryptPage != 0 ? cryptPage : pages;
            // Without a page count the share cannot be computed; 0 stands for unknown.
            const int percent = pages > 0 ? int(double(progress) * 100.0 / double(pages)) : 0;
            CString line;
            line.Format(u"%lld %lld %d", (long long)pages, (long long)cryptPage, percent);
            QLOG_LINE(line, 0);
            if (transaction.Commit() != 0)
                QDB_THROW(transaction);
            // Tested after the commit, so that no transaction stays open on return or during the
            // pause.
            if (cryptPage == 0)
                return 0;
            DbSleep(kCryptPollMs);
        }
    });
    return m_code;
}
