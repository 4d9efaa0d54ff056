/*
 * Runs the connection, transaction and event wrappers against real Firebird databases and compares
 * return codes, stored state, log text and files on disk. Most tests build a throwaway
 * EmptyDatabase or TempDir, act through CDbDataBase or CDbTransaction, then check the outcome by a
 * second route, such as a fresh query, a folder listing or a raw client call. Where a message box,
 * a log hook or a sleep would get in the way, a scripted replacement takes its place for the test.
 * The event tests also involve a client thread, so their shared state sits behind the lock of
 * EventProbe.
 */
#include "db/CDbDataBase.h"
#include "db/CDbStatusWarningDisabler.h"
#include "db/CDbTransaction.h"
#include "db/ConnectionStrings.h"
#include "core/windowing/CoreWindows.h"
#include "db/DbLockRetry.h"
#include "support/db/DbTestSupport.h"
#include "platform/window/MessageBoxPresenter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

using testsupport::CapturedAppLog;
using dbtest::EmptyDatabase;

namespace {

// Bare names without the folder. The directory iterator promises no order, so comparing with a
// list is only sound for folders holding at most one entry, as here. A missing folder throws.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Detaches a handle the connection object has let go of (as after a lost connection).
void DetachHandle(isc_db_handle handle)
{
    // The client clears the handle it is given on success; as the parameter is a copy, the
    // caller's variable keeps its old value. The outcome is deliberately not returned.
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &handle);
}

} // namespace

TEST(DbTransaction, ParameterBlocksAreByteExact)
{
    // The whole block is compared, order and length included. The two write modes differ only in
    // the last byte, and WriteNoWait and ReadNoWait only in the second, so a swapped mode shows up
    // at once.
    const struct {
        TransactionMode mode;
        std::vector<char> bytes;
    } cases[] = {
        {TransactionMode::WriteWait, {0x03, 0x09, 0x0F, 0x11, 0x06}},
        {TransactionMode::WriteNoWait, {0x03, 0x09, 0x0F, 0x11, 0x07}},
        {TransactionMode::ReadNoWait, {0x03, 0x08, 0x0F, 0x11, 0x07}},
        {TransactionMode::ReadSnapshot, {0x03, 0x08, 0x02, 0x07}},
    };
    for (const auto& c : cases) {
        const TransactionBlock block = GetTransactionBlock(c.mode);
        // The mode number is printed on failure because the loop would otherwise not say which
        // case broke.
        EXPECT_EQ(std::vector<char>(block.bytes, block.bytes + block.length), c.bytes) << int(c.mode);
    }
}

TEST(DbTransaction, UnfinishedTransactionRollsBackWhenItDies)
{
    EmptyDatabase database;
    database.Exec({"CREATE TABLE T (ID INTEGER)"});
    {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
        ASSERT_EQ(database.Db().ExecuteImmediate(tr.GetHandlePtr(), "INSERT INTO T VALUES (1)"), 0);
    }
    // The inner scope ended without a commit, so the destructor must have rolled row 1 back; a
    // leaked or committed transaction would break this count or the final one.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) AS NUM FROM T"), 0);
    {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
        ASSERT_EQ(database.Db().ExecuteImmediate(tr.GetHandlePtr(), "INSERT INTO T VALUES (2)"), 0);
        // Makes row 2 permanent but keeps the handle open, which is why row 3 can be inserted
        // without another Start.
        ASSERT_EQ(tr.CommitRetaining(), 0);
        EXPECT_TRUE(tr.IsOpen());
        ASSERT_EQ(database.Db().ExecuteImmediate(tr.GetHandlePtr(), "INSERT INTO T VALUES (3)"), 0);
        ASSERT_EQ(tr.Commit(), 0);
        EXPECT_FALSE(tr.IsOpen());
        EXPECT_EQ(tr.Rollback(), 0); // nothing open: nothing to do
    }
    // Rows 2 and 3 remain: one from the retaining commit, one from the final commit. Row 1 never
    // counts.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) AS NUM FROM T"), 2);
}

TEST(DbDataBase, QuotesInPathAndPasswordAreJustCharacters)
{
    testsupport::TempDir dir;
    const std::string folder = dir.File("it's here");
    std::filesystem::create_directory(folder);
    // Pasted into SQL, this name would end the literal and carry on with a clause of its own.
    const std::string path = folder + "/x.fdb' USER 'EVIL' PASSWORD 'p";
    CDbDataBase db;
    ASSERT_EQ(db.Create(kDbProtocolLocal, 0, CString(), CString(path.c_str()), u"SYSDBA", u"pa'ss\"word", CString(),
                        u"UTF8"),
              0);
    // Exactly one file carrying the full odd name shows that the quote neither cut the path short
    // nor turned its tail into clauses.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"x.fdb' USER 'EVIL' PASSWORD 'p"});
    EXPECT_EQ(db.GetFile(), CString(path.c_str()));

    // Attaching with the same raw strings shows that creation stored the password unchanged, both
    // quote characters included. This connection has to be gone before the Drop, since Firebird
    // does not drop a database that others are attached to.
    CDbDataBase second;
    ASSERT_EQ(second.Attach(second.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), u"SYSDBA",
                            u"pa'ss\"word", u"", u"UTF8"),
              0);
    EXPECT_EQ(second.Detach(), 0);
    EXPECT_EQ(db.Drop(), 0);
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(DbDataBase, FailedCreationIsShownAndLoggedWithoutThePassword)
{
    testsupport::TempDir dir;
    const std::string existing = dir.File("taken.fdb");
    testsupport::WriteFileBytes(existing, "not a database");
    CapturedAppLog log;
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter scoped(presenter);
    int prepared = 0;
    // The lambda captures the local counter by reference, so the hook must be taken out again
    // before the test returns; otherwise a later call would write to a dead variable.
    GetCoreWindows().prepareLogs = [&](HWND) { ++prepared; return 1; };
    // Queued before Create, because the box is answered while Create is still running. The Yes
    // leads to the single prepareLogs call counted below.
    presenter.QueueReply(IDYES);

    CDbDataBase db;
    const HRESULT hr = db.Create(kDbProtocolLocal, 0, CString(), CString(existing.c_str()), u"SYSDBA",
                                 u"Secret'Pw", CString(), u"UTF8");
    GetCoreWindows().prepareLogs = nullptr;
    EXPECT_EQ(hr, static_cast<HRESULT>(0x800405A1));
    EXPECT_FALSE(db.IsAttached());
    const std::string content = log.Text();
    EXPECT_EQ(content.find("Secret"), std::string::npos) << content;
    // The logged statement keeps path, user and character set, but its PASSWORD clause is left out
    // altogether rather than masked.
    EXPECT_NE(content.find("CREATE DATABASE '" + existing + "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8"),
              std::string::npos)
        << content;
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_NE(presenter.Boxes()[0].text.Find(u"File exists"), -1) << CStringA(presenter.Boxes()[0].text).GetString();
    // A refused creation must leave the file that was in the way untouched.
    EXPECT_EQ(testsupport::ReadFileBytes(existing), "not a database");
    EXPECT_EQ(presenter.Boxes()[0].text.Find(u"Secret"), -1);
    EXPECT_EQ(prepared, 1);
}

TEST(DbDataBase, AttachFailureNamesTheOperatingSystemCause)
{
    testsupport::TempDir dir;
    CapturedAppLog log;
    CDbDataBase db;
    // The folder "missing" is never created, so the failure comes from the operating system and
    // not from the file's contents.
    const std::string missing = dir.File("missing/none.fdb");
    const HRESULT hr = db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), CString(missing.c_str()), u"SYSDBA",
                                 u"masterkey", CString(), u"UTF8");
    EXPECT_EQ(hr, 335544344); // I/O error
    EXPECT_NE(db.GetErrorText().Find(u"No such file or directory"), -1) << CStringA(db.GetErrorText()).GetString();
    EXPECT_NE(log.Text().find("No such file or directory"), std::string::npos);
    // A failed attach must not leave the path behind as if a database were open.
    EXPECT_EQ(db.GetFile(), CString());
}

TEST(DbDataBase, OverlongParametersAreRefusedNotCut)
{
    CapturedAppLog log;
    CDbDataBase db;
    CString longPassword;
    // Each character takes two bytes, so 128 of them give 256, one more than the single length
    // byte of a clump can express (255).
    for (int i = 0; i < 128; ++i)
        longPassword += u"\u00e9"; // 256 bytes of UTF-8
    EXPECT_EQ(db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), u"/tmp/none.fdb", u"SYSDBA", longPassword,
                        CString(), u"UTF8"),
              static_cast<HRESULT>(0x80040552));
    std::vector<char> block;
    ASSERT_TRUE(CDbDataBase::BuildAttachBlock(u"SYSDBA", u"pw", CString(), u"UTF8", block));
    // Each clump after the leading 1 is a tag, a one-byte length and the text: 28, 6, SYSDBA, then
    // 29, 2, pw. The empty third argument is not skipped but written last, as 60 with length 0.
    const std::vector<char> expected = {1,  28,  6,   'S', 'Y', 'S', 'D', 'B', 'A', 29, 2, 'p',
                                        'w', 48, 4,   'U', 'T', 'F', '8', 60,  0};
    EXPECT_EQ(block, expected);
}

TEST(DbDataBase, DetachWithoutAttachmentForgetsTheParameters)
{
    CDbDataBase db;
    // The fields are filled by hand, with no attach, so the clearing cannot depend on a live
    // handle.
    db.m_server = u"host";
    db.m_user = u"u";
    db.m_protocol = 1;
    db.m_port = 3050;
    db.m_code = 5;
    EXPECT_EQ(db.Detach(), 0);
    EXPECT_EQ(db.m_server, CString());
    EXPECT_EQ(db.m_user, CString());
    EXPECT_EQ(db.m_protocol, 0);
    EXPECT_EQ(db.m_port, 0);
}

TEST(DbDataBase, LostConnectionIsNotDetachedAgain)
{
    EmptyDatabase database;
    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, database.Path()), 0) << dbtest::EngineError(db);
    const isc_db_handle handle = db.m_hDb;
    // Only the flag says the connection is lost; the attachment is really alive. That makes it
    // possible to see below whether Detach called the client.
    db.m_connectionLost = 1;
    EXPECT_EQ(db.Detach(), 0);
    EXPECT_FALSE(db.IsAttached());
    // The attachment itself is still there: the client was not asked.
    ISC_STATUS_ARRAY status{};
    // Works on the copy taken earlier, since Detach has emptied the object's own handle. Success
    // proves the attachment was still valid, and also closes it.
    isc_db_handle still = handle;
    EXPECT_EQ(isc_detach_database(status, &still), 0);
}

TEST(DbDataBase, ReattachKeepsTheDeadHandleWhenItFails)
{
    EmptyDatabase database;
    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, database.Path()), 0) << dbtest::EngineError(db);
    // Kept because Reattach overwrites m_hDb without closing the old attachment; the test closes
    // it itself through this copy.
    const isc_db_handle first = db.m_hDb;

    ASSERT_EQ(db.Reattach(), 0);
    EXPECT_NE(db.m_hDb, first);
    EXPECT_EQ(db.m_connectionLost, 0);
    EXPECT_EQ(db.GetFile(), CString(database.Path().c_str()));
    DetachHandle(first);

    CapturedAppLog log;
    const isc_db_handle second = db.m_hDb;
    // Reattach works from the stored parameters, so an impossible path is enough to make it fail.
    // The old handle must then stay in place, with the connection marked as lost.
    db.m_file = u"/nonexistent/folder/x.fdb";
    EXPECT_NE(db.Reattach(), 0);
    EXPECT_EQ(db.m_hDb, second);
    EXPECT_EQ(db.m_connectionLost, 1);
    // With the flag still set, Detach would skip the client call and leave the second attachment
    // open.
    db.m_connectionLost = 0;
    EXPECT_EQ(db.Detach(), 0);
}

TEST(DbDataBase, ProcedureExceptionSixIsTheDuplicateNameCode)
{
    EmptyDatabase database;
    // E1 to E5 are never raised; they only take the first five numbers, so that E6 becomes the
    // sixth exception of this new database.
    database.Exec({"CREATE EXCEPTION E1 'one'", "CREATE EXCEPTION E2 'two'", "CREATE EXCEPTION E3 'three'",
                   "CREATE EXCEPTION E4 'four'", "CREATE EXCEPTION E5 'five'", "CREATE EXCEPTION E6 'duplicate'"});
    CapturedAppLog log;
    CDbDataBase& db = database.Db();
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteWait), 0);
    {
        // Silences the log for this one code until the scope ends. The same failure is repeated
        // afterwards to show that logging comes back.
        CDbStatusWarningDisabler quiet(db, 0x80040606);
        EXPECT_EQ(db.ExecuteImmediate(tr.GetHandlePtr(), "EXECUTE BLOCK AS BEGIN EXCEPTION E6; END"), 0x140000C5);
        // The call returns the engine's code, while GetCode holds the translated one that callers
        // test for.
        EXPECT_EQ(db.GetCode(), static_cast<HRESULT>(0x80040606));
    }
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(db.ExecuteImmediate(tr.GetHandlePtr(), "EXECUTE BLOCK AS BEGIN EXCEPTION E6; END"), 0x140000C5);
    EXPECT_NE(log.Text().find("EXECUTE BLOCK"), std::string::npos);
    EXPECT_NE(log.Text().find("duplicate"), std::string::npos);
}

TEST(DbDataBase, ExecuteForUidReadsTheUidColumn)
{
    EmptyDatabase database;
    database.Exec({"CREATE PROCEDURE G_ONE RETURNS (UID INTEGER) AS BEGIN UID = 42; END",
                   "CREATE PROCEDURE G_NONE RETURNS (UID INTEGER) AS BEGIN UID = NULL; END"});
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    int uid = -1;
    EXPECT_EQ(database.Db().ExecuteForUid(tr.GetHandlePtr(), "EXECUTE PROCEDURE G_ONE", uid), 0);
    EXPECT_EQ(uid, 42);
    EXPECT_EQ(database.Db().ExecuteForUid(tr.GetHandlePtr(), "EXECUTE PROCEDURE G_NONE", uid), 0);
    // uid still held 42 from the call before, so this 0 was written for the NULL and is not a
    // leftover.
    EXPECT_EQ(uid, 0);
    CapturedAppLog log;
    // Set to a value the call cannot leave by accident: the 0 below shows that a failing call
    // resets the output too.
    uid = -1;
    EXPECT_NE(database.Db().ExecuteForUid(tr.GetHandlePtr(), "EXECUTE PROCEDURE G_MISSING", uid), 0);
    EXPECT_EQ(uid, 0);
}

TEST(DbDataBase, CryptStateOfAPlainDatabaseIsReadOnce)
{
    EmptyDatabase database;
    CapturedAppLog log;
    std::vector<DWORD> sleeps;
    // Records the waits instead of sleeping. The hook refers to the local vector, so the previous
    // one is put back before the test ends.
    auto previous = SetDbSleepForTesting([&](DWORD ms) { sleeps.push_back(ms); });
    EXPECT_EQ(database.Db().GetCryptState(), 0);
    SetDbSleepForTesting(previous);
    EXPECT_TRUE(sleeps.empty());
    // Pages, crypt page 0 and the share done.
    EXPECT_NE(log.Text().find(" 0 100"), std::string::npos) << log.Text();
}

TEST(DbDataBase, EncryptionWithoutItsPlugInReportsTheEngineCode)
{
    EmptyDatabase database;
    CapturedAppLog log;
    const HRESULT hr = database.Db().Encrypt();
    // HRESULT is signed: codes such as 0x80040552 are negative, whereas engine codes such as
    // 335544344 are positive. Greater than zero therefore means the engine's own code came
    // through.
    EXPECT_GT(hr, 0) << std::hex << hr;
    EXPECT_EQ(database.Db().m_code, hr);
}

namespace {

// Receives the engine's event updates on the client's thread.
struct EventProbe {
    // Must be set before events are registered, because the callback uses it without a check.
    CDbDataBase* db = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    int calls = 0;

    static void Callback(void* context, ISC_USHORT length, const ISC_UCHAR* updated)
    {
        auto* probe = static_cast<EventProbe*>(context);
        std::lock_guard<std::mutex> guard(probe->lock);
        // The result is stored before the count goes up, both under the lock, so a waiter that
        // sees the new count also finds the data in place.
        probe->db->StoreEventResult(length, updated);
        ++probe->calls;
        probe->changed.notify_all();
    }

    bool WaitForCall(int count)
    {
        std::unique_lock<std::mutex> guard(lock);
        // Counts calls since the probe was made, not since the wait began, so a call that came
        // earlier is not missed. Returns false after 60 seconds instead of hanging.
        return changed.wait_for(guard, std::chrono::seconds(60), [&] { return calls >= count; });
    }
};

} // namespace

TEST(DbDataBase, OwnNameInOtherCaseRegistersOneEvent)
{
    EmptyDatabase database;
    EventProbe probe;
    probe.db = &database.Db();
    database.Db().SetEventCallback(&EventProbe::Callback);
    // The name differs from the connection's own user only in case, so it adds no second event and
    // the second name stays empty.
    ASSERT_EQ(database.Db().RegisterEvents(u"sysdba", 0, &probe), 0);
    EXPECT_EQ(database.Db().GetEventNameCount(), 1);
    EXPECT_EQ(database.Db().GetSecondEventName(), CString());
    ASSERT_EQ(database.Db().RegisterEvents(u"PUBLIC", 0, &probe), 0);
    EXPECT_EQ(database.Db().GetEventNameCount(), 2);
    EXPECT_EQ(database.Db().GetSecondEventName(), CString(u"PUBLIC"));
    EXPECT_EQ(database.Db().CancelEvents(TRUE), 0);
    // Cancelling frees the buffer but keeps the registered name.
    EXPECT_EQ(database.Db().GetSecondEventName(), CString(u"PUBLIC"));
    EXPECT_EQ(database.Db().GetEventBuffer(), nullptr);

    database.Db().SetEventsEnabled(false);
    CapturedAppLog log;
    // While disabled, registration still reports success; only the zero event id and the log line
    // show that nothing was queued.
    EXPECT_EQ(database.Db().RegisterEvents(u"OTHER", 0, &probe), 0);
    EXPECT_EQ(database.Db().GetEventId(), 0);
    EXPECT_NE(log.Text().find("Disabled"), std::string::npos);
}

TEST(DbDataBase, EventPostedByAnotherConnectionArrives)
{
    EmptyDatabase database;
    CDbDataBase& db = database.Db();
    EventProbe probe;
    probe.db = &db;
    db.SetEventCallback(&EventProbe::Callback);
    ASSERT_EQ(db.RegisterEvents(u"PUBLIC", 0, &probe), 0);

    // The engine answers a new request at once with the counts as they stand; that answer only
    // sets the baseline.
    ASSERT_TRUE(probe.WaitForCall(1));
    ISC_ULONG counts[20] = {};
    ASSERT_TRUE(db.TakeEventCounts(counts));
    // Firebird answers an event request once, so another must be queued, after the baseline is
    // taken, for the post to be reported.
    ASSERT_EQ(db.QueueEvents(&EventProbe::Callback, &probe), 0);

    CDbDataBase other;
    ASSERT_EQ(dbtest::AttachLocal(other, database.Path()), 0) << dbtest::EngineError(other);
    {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(other.GetHandlePtr(), TransactionMode::WriteWait), 0);
        ASSERT_EQ(other.ExecuteImmediate(tr.GetHandlePtr(), "EXECUTE BLOCK AS BEGIN POST_EVENT 'PUBLIC'; END"), 0);
        // Firebird delivers posted events only when the posting transaction commits; without this
        // the second wait would time out.
        ASSERT_EQ(tr.Commit(), 0);
    }
    ASSERT_TRUE(probe.WaitForCall(2));
    ASSERT_TRUE(db.TakeEventCounts(counts));
    EXPECT_EQ(counts[0], 0u); // the user's own event was not posted
    // Index 1 is the second registered name, PUBLIC; one post since the baseline gives 1.
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(other.Detach(), 0);
    // Done while probe still exists, since the callback dereferences it and it is destroyed before
    // the database.
    EXPECT_EQ(db.CancelEvents(FALSE), 0);
}
