/*
 * Gives import tests a database copy with a live session on it, runs iCalendar text through the
 * readers inside one transaction, and reads back what was stored. The manager works through the
 * host, which points to the session's folder tree and categories, so these are wired up before
 * connecting and filled right after. ImportText lends the context a store for the length of one
 * run and commits or rolls back by the readers' code. For crash tests, the helpers take counts
 * beforehand, kill the child at a reported point, and compare the counts over a new connection.
 */
#include "exchange/ImportSession.h"

#include "db/CDbTransaction.h"
#include "db/FirebirdRoot.h"
#include "exchange/CICalContext.h"
#include "exchange/ICalCalendarReader.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "items/CLoadItemParams.h"
#include "items/CTaskObj.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdio>

namespace importtest {

ImportSession::ImportSession(bool connect, const std::string& name) : manager(&host)
{
    // The engine root is chosen before the first client call.
    EnsureFirebirdRoot();
    m_path = dir.File(name);
    dbtest::CopyCreatedDatabase(m_path);
    // The manager was given only the host's address, so the host must know the tree and the
    // categories before Connect loads them.
    host.tree = &tree;
    host.categories = &categories;
    // Without connecting, the database file is in place but unopened, and a test can call Connect
    // itself.
    if (connect) {
        EXPECT_EQ(Connect(), 0) << Log();
    }
}

// Disconnecting here, before any member is destroyed, means the temporary folder and the log still
// exist while the connection closes.
ImportSession::~ImportSession() { Disconnect(); }

HRESULT ImportSession::Connect()
{
    HRESULT lastError = 0;
    const HRESULT hr = manager.Connect(CString(), CString(m_path.c_str()), dbtest::kDba, CString(), u"STANDARD",
                                       u"UTF8", 1, &lastError, FALSE);
    // A refused connection returns early, leaving the tree and the categories as they were.
    if (hr != 0)
        return hr;
    Reload();
    return 0;
}

void ImportSession::Reload()
{
    // A load that fails shows up as a failed expectation with the log's text, not as a return
    // value.
    EXPECT_EQ(manager.LoadFolderTree(tree), 0) << Log();
    EXPECT_EQ(manager.LoadCategories(categories, dbtest::kDba), 0) << Log();
}

void ImportSession::Disconnect()
{
    // The check lets a test disconnect early and the destructor call this again.
    if (manager.m_connected)
        manager.Disconnect(FALSE);
}

HRESULT ImportSession::ImportText(const std::string& text, CImportInfoICAL& context,
                                  const std::function<void(const CImportDbStore&)>& inspect, bool keepTargets)
{
    // Index 1 is the target for events and index 2 for tasks, and they are filled separately: a
    // context with 5 and 0 keeps 5 and gets the default task folder. With keepTargets a 0 reaches
    // the readers as it is.
    if (!keepTargets) {
        if (context.m_targetFolders[1] == 0)
            context.m_targetFolders[1] = UINT(DefaultFolder(foldertype::kEvents));
        if (context.m_targetFolders[2] == 0)
            context.m_targetFolders[2] = UINT(DefaultFolder(foldertype::kTasks));
    }
    if (!context.m_categories)
        context.m_categories = &categories;
    // Declared before the store, which uses it, so it is destroyed after the store.
    CDbTransaction transaction;
    EXPECT_EQ(transaction.Start(manager.GetConnection().GetHandlePtr(), TransactionMode::WriteWait), 0);
    CImportDbStore store(context, manager, manager, transaction, dbtest::kDba);
    context.m_store = &store;
    // The stream reads the string's own bytes without copying them, so text must stay unchanged
    // until fclose. Mode "r" never writes, which is what makes the const_cast acceptable.
    FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    icalparser* parser = icalparser_new();
    // The parser passes this pointer to its line-reading function on each call.
    icalparser_set_gen_data(parser, stream);
    HRESULT hr = E_FAIL;
    {
        CICalContext icalContext;
        hr = ImportICalFromParser(context, icalContext, parser);
    }
    icalparser_free(parser);
    std::fclose(stream);
    // Only S_OK commits; any other code, even another success code such as S_FALSE, rolls the
    // whole import back.
    if (hr == S_OK) {
        EXPECT_EQ(transaction.Commit(), 0) << Log();
    } else {
        transaction.Rollback();
    }
    // The outcome is already settled here, but the store is still alive and the context still
    // points to it.
    if (inspect)
        inspect(store);
    // The store is a local object, so the caller's context must not keep its address after the
    // return.
    context.m_store = nullptr;
    return hr;
}

// The user is set on the item before loading. When the load fails the test is marked as failed,
// yet the object is still returned, so callers get no null pointer.
std::unique_ptr<CEventObj> ImportSession::LoadEvent(int uid)
{
    auto event = std::make_unique<CEventObj>(uid);
    event->SetCurrentUser(dbtest::kDba);
    CLoadItemParams request;
    EXPECT_EQ(manager.GetItemForEdit(nullptr, *event, &request), 0) << Log();
    return event;
}

std::unique_ptr<CTaskObj> ImportSession::LoadTask(int uid)
{
    auto task = std::make_unique<CTaskObj>(uid);
    task->SetCurrentUser(dbtest::kDba);
    CLoadItemParams request;
    EXPECT_EQ(manager.GetItemForEdit(nullptr, *task, &request), 0) << Log();
    return task;
}

long long ImportSession::Query(const std::string& sql) { return dbtest::QueryInt(manager.GetConnection(), sql); }

std::string ImportSession::QueryText(const std::string& sql) { return dbtest::QueryText(manager.GetConnection(), sql); }

std::vector<std::pair<std::string, std::string>> CrashChildEnvironment(const ImportSession& session)
{
    // The lock folder lies inside the session's temporary folder, separate for each session.
    return testsupport::PrivateEngineLocks(session.dir.File("child-locks"));
}

CrashBaseline CountBeforeRun(ImportSession& session)
{
    // The counts go through the session's connection, so it must be connected.
    CrashBaseline counts;
    counts.items = session.Query("SELECT COUNT(*) FROM BASE");
    counts.folders = session.Query("SELECT COUNT(*) FROM FOLDERS");
    counts.categories = session.Query("SELECT COUNT(*) FROM MCATEGORIES");
    return counts;
}

::testing::AssertionResult KillWhenReported(testsupport::ChildProcess& child, const std::string& progress, int count)
{
    std::string line = child.ReadLine();
    if (line != "importing")
        return ::testing::AssertionFailure() << "the import did not start: " << line;
    // With "stored " and 5000 the loop passes over lines such as "stored 1000" and stops at
    // exactly "stored 5000". The child must report that very number; one that steps over it is
    // read until a line without the prefix ends the wait with a failure.
    const std::string wanted = progress + std::to_string(count);
    do {
        line = child.ReadLine();
        // Searching from position 0 makes this a test for the prefix; an empty line fails it too,
        // so it can't loop on empty reads.
        if (line.rfind(progress, 0) != 0)
            return ::testing::AssertionFailure() << "the import ended before " << wanted << ": " << line;
    } while (line != wanted);
    child.Kill();
    return ::testing::AssertionSuccess();
}

void ExpectNothingOfTheRun(const std::string& database, const CrashBaseline& before)
{
    CDbDataBase db;
    // ASSERT leaves only this function, and the calling test goes on.
    ASSERT_EQ(dbtest::AttachLocal(db, database, dbtest::kDba), 0) << dbtest::EngineError(db);
    // Events are compared with zero, not with the baseline, so the database must have held none
    // before the run.
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM EVENTS"), 0);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM EVENTSX"), 0);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM BASE"), before.items);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM FOLDERS"), before.folders);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES"), before.categories);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM LOCKS"), 0);
    db.Detach();
}

} // namespace importtest
