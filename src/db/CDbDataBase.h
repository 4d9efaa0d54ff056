// CDbDataBase: one connection to the program's database through the client library. It creates a
// database file, attaches (embedded for a plain file path, to a server for "host:path") and keeps the
// connection parameters so it can attach again after a lost connection; it runs statements that need
// no statement handle, retrying lock conflicts (DbLockRetry.h); it registers the change events other
// clients post; and it starts the database encryption and waits for its end.
//
// Every operation stores the client's result in m_code, checks it (CDbStatus::CheckAndLog) and returns
// it. Engine messages of a connection are UTF-8 (its character set).
//
// Before an attachment the connection registers its key callback, when it has one, for the calling
// thread (the client keeps one callback per thread and asks it for the key of an encrypted database).
#pragma once

#include "db/CDbStatus.h"
#include "db/DbClientTypes.h"
#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace Firebird {
class ICryptKeyCallback;
}

class QRVN_DB_EXPORT CDbDataBase : public CDbStatus {
public:
    CDbDataBase();
    ~CDbDataBase() override;
    CDbDataBase(const CDbDataBase&) = delete;
    CDbDataBase& operator=(const CDbDataBase&) = delete;

    bool UsesUtf8Messages() const override { return true; }

    // Creates the database file and stays attached to it. The role is kept, not used. A failure is
    // logged (without the password), shown to the user with the offer to prepare log files, and gives
    // the silent code 0x800405A1.
    HRESULT Create(int protocol, int port, const CString& server, const CString& file, const CString& user,
                   const CString& password, const CString& role, const CString& characterSet);
    // Attaches with user, password, character set and role. 0x80040552 when a value is too long for the
    // parameter block (255 bytes of UTF-8).
    HRESULT Attach(DbStatusWord* status, int protocol, int port, const CString& server, const CString& file,
                   const CString& user, const CString& password, const CString& role, const CString& characterSet);
    // Attaches again with the kept parameters; on failure the old (dead) handle stays, marked lost.
    HRESULT Reattach();
    // Cancels the events and detaches (only the events when the connection was lost); forgets the kept
    // parameters. 0 when nothing was attached.
    HRESULT Detach(DbStatusWord* status);
    HRESULT Detach() { return Detach(m_status); }
    // Deletes the attached database's file and ends the attachment.
    HRESULT Drop();
    // Makes the statement or fetch that another thread runs on this connection fail at once ("operation
    // was cancelled"); the connection stays attached. The caller keeps Attach and Detach from running
    // meanwhile. 0, or the engine's code, not logged: an idle connection has nothing to cancel.
    HRESULT CancelOperation();

    // Registers the change events: the attached user's name, and a second name unless it is empty or
    // the user's own name in any letter case. Queues them with the event callback (SetEventCallback).
    HRESULT RegisterEvents(const CString& secondName, int unused, void* context);
    HRESULT QueueEvents(DbEventCallback callback, void* context);
    // Cancels a queued request and releases the event buffers; the second name is forgotten unless
    // keepName is set.
    HRESULT CancelEvents(BOOL keepName);
    // The callback RegisterEvents queues (the database manager's).
    void SetEventCallback(DbEventCallback callback) { m_eventCallback = callback; }
    // The window the event callback posts the change message to (none: nothing is posted), and whether
    // the connection uses the engine's events at all (off: RegisterEvents queues nothing and changes are
    // polled). The client library's thread reads both together under the events lock, so they are set
    // and read under it too.
    void SetNotifyWindow(HWND window);
    void SetEventsEnabled(bool enabled);
    bool AreEventsEnabled() const;

    // A statement without a statement handle, SQL dialect 3, lock conflicts retried.
    HRESULT ExecuteImmediate(DbHandle* transaction, const char* sql, DbRowDescriptor* input = nullptr);
    // The same for a statement that returns one row into output.
    HRESULT ExecuteImmediate2(DbHandle* transaction, const char* sql, DbRowDescriptor* input, DbRowDescriptor* output);
    // The prepared form of the two above, for statements run again and again (CDbStatementCache): sql is
    // prepared into a new statement handle of the connection, dialect 3; ExecutePrepared runs it with
    // the immediate form's lock retries, status and logging (sql names the statement in the log; output
    // null: no row is wanted). FreePrepared drops the handle; a failure there is logged only.
    HRESULT PrepareStatement(DbHandle* transaction, const char* sql, DbHandle& statement);
    HRESULT ExecutePrepared(DbHandle* transaction, DbHandle& statement, const char* sql, DbRowDescriptor* input,
                            DbRowDescriptor* output);
    void FreePrepared(DbHandle& statement);
    // Runs a statement returning the integer column UID; uid is 0 when it failed or the value is NULL.
    HRESULT ExecuteForUid(DbHandle* transaction, const char* sql, int& uid);

    // Starts the encryption of the database with the program's crypt plug-in (its key comes through
    // the key callback, registered before).
    HRESULT Encrypt();
    // Waits, polling every 500 ms, until a running encryption or decryption has finished.
    HRESULT GetCryptState();

    // The key callback registered for the calling thread right before Create, Attach and Reattach
    // (null: none is registered and an earlier registration of the thread stays). Pass the key object
    // (a CryptKey converts to its interface); it must outlive the connection's attachments.
    void SetCryptKeyCallback(Firebird::ICryptKeyCallback* callback) { m_cryptKeyCallback = callback; }

    // The parameter block of an attachment: version 1, then tag, one length byte and the UTF-8 bytes
    // of user name, password, character set and role. False when a value exceeds 255 bytes.
    static bool BuildAttachBlock(const CString& user, const CString& password, const CString& role,
                                 const CString& characterSet, std::vector<char>& block);

    DbHandle* GetHandlePtr() { return &m_hDb; }
    bool IsAttached() const { return m_hDb != 0; }
    const CString& GetUser() const { return m_user; }
    const CString& GetPassword() const { return m_password; }
    const CString& GetServer() const { return m_server; }
    const CString& GetFile() const { return m_file; }
    int GetProtocol() const { return m_protocol; }
    int GetPort() const { return m_port; }
    const CString& GetSecondEventName() const { return m_secondEventName; }
    int GetEventNameCount() const { return m_eventNameCount; }
    // The queued request's id (0: none), read under the events lock: a delivery spends it and queues
    // the request again on the client library's thread.
    int GetEventId() const;
    // The buffers isc_event_block made: the event callback copies the engine's update into the result
    // buffer and reads the counts from both (isc_event_counts).
    unsigned char* GetEventBuffer() const { return m_eventBuffer; }
    unsigned char* GetResultBuffer() const { return m_resultBuffer; }
    short GetEventBufferLength() const { return m_eventBufferLength; }
    // Called by event callbacks (on a thread of the client library): copies the engine's update into the
    // result buffer under the events lock, so a cancel on the owning thread never frees the buffer while
    // it is being written. Returns false when no buffer is there any more (the request was cancelled).
    bool StoreEventResult(unsigned short length, const unsigned char* updated);

    // What one delivery of the engine left for the callback to act on, read under the events lock so
    // the callback touches nothing of the connection once it has let go of the lock.
    struct EventDelivery {
        unsigned int counts[20] = {}; // per registered name, since the last reading
        short nameCount = 0;
        bool enabled = false;
        HWND notifyWindow = nullptr;
        DbHandle handle = 0;
    };
    // The whole work of an event callback on the connection, under the events lock: stores the update,
    // reads the counts (kept in m_lastEventCounts) and queues the request again with callback and
    // context. Returns false when the request was cancelled meanwhile (or is being cancelled): then
    // nothing is queued and the delivery is to be ignored.
    bool DeliverEventUpdate(unsigned short length, const unsigned char* updated, DbEventCallback callback,
                            void* context, EventDelivery& delivery);
    // Takes up the counts the last delivery left (so they are not reported twice), under the events
    // lock. False when no events are registered.
    bool TakeEventCounts(unsigned int counts[20]);

    DbHandle m_hDb = 0;
    int m_protocol = 0;
    int m_port = 0;
    CString m_server, m_file, m_user, m_password, m_role, m_characterSet;
    int m_eventId = 0;
    unsigned char* m_eventBuffer = nullptr;
    unsigned char* m_resultBuffer = nullptr;
    short m_eventBufferLength = 0;
    short m_eventNameCount = 0;
    int m_lastEventCounts[2] = {0, 0}; // kept by the event callback: the user's own event, the second
    CString m_secondEventName;
    BYTE m_connectionLost = 0;        // the handle is dead: Detach does not call the client

private:
    HRESULT RegisterKeyCallbackForThisThread(DbStatusWord* status);
    void WithdrawKeyCallbackForThisThread();
    void KeepParameters(int protocol, int port, const CString& server, const CString& file, const CString& user,
                        const CString& password, const CString& role, const CString& characterSet);
    void ForgetParameters();
    void ReleaseEventBuffers();
    void ReleaseEventBuffersLocked();
    void NoteEventAnswerLocked();
    void WaitForEventDeliveryToSettle();
    HRESULT QueueEventsLocked(DbEventCallback callback, void* context);
    HRESULT ReportCreateFailure(const CString& connection, const CString& user, const CString& characterSet);

    DbEventCallback m_eventCallback = nullptr;
    mutable std::mutex m_eventBufferLock; // guards the event buffers, the request id, the notify window
                                          // and the events switch between the owner and the callback thread
    HWND m_notifyWindow = nullptr;        // the database manager's event callback posts to it
    bool m_eventsEnabled = true;
    bool m_cancellingEvents = false; // set under the lock while a cancel is on its way: no re-queueing
    bool m_awaitingFirstAnswer = false; // a fresh request, which the engine answers at once, is unanswered
    std::condition_variable m_eventAnswered; // signalled when that first answer has arrived
    std::chrono::steady_clock::time_point m_lastEventDelivery{}; // when a callback last had an answer
    Firebird::ICryptKeyCallback* m_cryptKeyCallback = nullptr;
};
