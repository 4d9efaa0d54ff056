// Saves of the same items from several connections at once, on a private server: a save that meets
// another connection's unfinished save of the item waits for it and is then refused as changed meanwhile,
// and a writer that reloads and saves again loses nobody's change.
#include "dbman/CDbManager.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "dbman/ItemSaves.h"
#include "dbman/SessionTestSupport.h"
#include "procs/DbScriptsItemSave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

using namespace sessiontest;

namespace {


// A session of one user with the folder tree loaded, as the item manager holds one.
struct UserSession {
    UserSession() : manager(&host) {}
    HRESULT Connect(SharedDatabase& shared, const char16_t* user, const char16_t* password)
    {
        const HRESULT hr = shared.Connect(manager, user, password);
        if (hr != 0)
            return hr;
        const HRESULT loaded = manager.LoadFolderTree(tree);
        // Set even if loading failed; the caller learns of that from the returned code.
        host.tree = &tree;
        return loaded;
    }
    // The order of these members matters: the manager is built with a pointer to the host, so the
    // host comes first, and as members are destroyed in reverse, the manager goes before the tree
    // and the host.
    TestHost host;
    CDbTreeFolderStorage tree;
    CDbManager manager;
};

// A contact of DBA's default contact folder that every named user may change.
CContactObj SharedContact(UserSession& admin, const std::vector<ServedUser>& users, const char16_t* name)
{
    CContactObj contact;
    contact.SetCurrentUser(admin.manager.GetConnection().GetUser());
    contact.SetFolderUid(admin.tree.GetDefaultFolderUid(itemkind::kContact));
    contact.SetFieldText(contactslot::kLastName, name);
    // The hobbies field serves as a counter: the test with eight writers reads it as a number and
    // adds one with each save, so it has to start as a valid number.
    contact.SetFieldText(contactslot::kHobbies, u"0");
    for (const ServedUser& user : users)
        contact.AddUser(CString(user.name.c_str()));
    return contact;
}

// Whether a statement of the user's connection is running (waiting counts as running), as the server's
// monitoring tables tell a connection of SYSDBA's.
bool HasRunningStatement(const dbtest::PrivateServer& server, const std::string& user)
{
    // A new attachment for each call gives each check a fresh view of the monitoring tables. A
    // failed attach counts as not running, which makes a polling caller simply ask again.
    CDbDataBase sysdba;
    if (const_cast<dbtest::PrivateServer&>(server).Attach(sysdba, "shared.fdb") != 0)
        return false;
    const long long running = QueryInt(sysdba, "SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON "
                                               "A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID WHERE A.MON$USER = '" +
                                                   user + "' AND S.MON$STATE = 1");
    sysdba.Detach();
    return running > 0;
}

// Waits until the condition holds, checking it again and again; false after a minute.
bool Eventually(const std::function<bool()>& condition)
{
    // The steady clock does not jump when the system time is changed. The condition is tested
    // before the deadline is looked at, so it is checked at least once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A gate one thread waits at until another opens it.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so a waiter cannot miss it between testing the flag and going to
        // sleep. The gate never closes again: later waits pass straight through.
        m_open = true;
        m_changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers both a wake-up without cause and a gate that was opened before the
        // wait began.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace

TEST(DbManagerConcurrentSaves, TheSecondSaveOfOneLoadedItemWaitsIsRefusedAndSucceedsAfterReloading)
{
    // This test needs a real server for two users' sessions, so it is skipped, not failed, where
    // none is installed.
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    SessionEnvironment env;
    const std::vector<ServedUser> users = {{"ANNA", "anna-pw"}};
    SharedDatabase shared(env, users);
    ASSERT_TRUE(shared.Server().Started()) << shared.Server().Failure();
    UserSession admin, anna;
    ASSERT_EQ(admin.Connect(shared, kAdmin, kAdminPassword), 0) << env.Log();
    ASSERT_EQ(anna.Connect(shared, u"ANNA", u"anna-pw"), 0) << env.Log();

    CContactObj original = SharedContact(admin, users, u"Miller");
    ASSERT_EQ(itemsaves::SaveContact(admin.manager, original), 0) << env.Log();
    // Both copies are loaded before either is saved, so they start from the same stored state;
    // that is what makes the later save a conflict.
    CContactObj adminCopy, annaCopy;
    ASSERT_EQ(itemsaves::LoadContact(admin.manager, original.GetUid(), adminCopy), 0) << env.Log();
    ASSERT_EQ(itemsaves::LoadContact(anna.manager, original.GetUid(), annaCopy), 0) << env.Log();

    // DBA's save has written the item and holds its transaction open.
    adminCopy.SetFieldText(contactslot::kCompany, u"Admin's company");
    // The first gate tells the test that DBA's update has been executed, the second tells DBA's
    // thread that it may finish.
    Gate written, release;
    std::future<HRESULT> adminSave = std::async(std::launch::async, [&] {
        return RunDbTransaction(
            admin.manager.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) {
                itemsaves::UpdateContactIn(admin.manager, tr, adminCopy);
                written.Open();
                // The transaction cannot end before this callback returns, so the written row
                // stays uncommitted for as long as the gate is shut.
                release.Wait();
            },
            __FILE__, __LINE__);
    });
    // Without this wait Anna's save might reach the row first, and the roles of the two would be
    // swapped.
    written.Wait();

    annaCopy.SetFieldText(contactslot::kJobTitle, u"Anna's title");
    std::future<HRESULT> annaSave =
        std::async(std::launch::async, [&] { return itemsaves::SaveContact(anna.manager, annaCopy); });
    // EXPECT and not ASSERT: leaving the test here would skip the opening of the gate, and the
    // destructor of the future would then wait for DBA's thread for ever.
    EXPECT_TRUE(Eventually([&] { return HasRunningStatement(shared.Server(), "ANNA"); }));
    // A wait of zero seconds only asks for the state; timeout means that the save has not returned
    // yet.
    EXPECT_EQ(annaSave.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the save waits";
    release.Open();
    EXPECT_EQ(adminSave.get(), 0) << env.Log();
    // Anna changed another field than DBA did, yet is refused: what counts is that the item
    // changed since she loaded it, not which field.
    EXPECT_EQ(annaSave.get(), QRVN_E_ITEM_CHANGED_ELSEWHERE) << env.Log();

    CContactObj reloaded;
    // The reload brings in DBA's company, so saving Anna's title on top of it keeps both changes.
    ASSERT_EQ(itemsaves::LoadContact(anna.manager, original.GetUid(), reloaded), 0) << env.Log();
    EXPECT_EQ(reloaded.GetFieldText(contactslot::kCompany), CString(u"Admin's company"));
    reloaded.SetFieldText(contactslot::kJobTitle, u"Anna's title");
    EXPECT_EQ(itemsaves::SaveContact(anna.manager, reloaded), 0) << env.Log();

    CContactObj stored;
    ASSERT_EQ(itemsaves::LoadContact(admin.manager, original.GetUid(), stored), 0);
    EXPECT_EQ(stored.GetFieldText(contactslot::kCompany), CString(u"Admin's company"));
    EXPECT_EQ(stored.GetFieldText(contactslot::kJobTitle), CString(u"Anna's title"));
    // Neither the refused save nor the successful ones may leave a lock behind.
    EXPECT_EQ(QueryInt(admin.manager.GetConnection(), "SELECT COUNT(*) FROM LOCKS"), 0);
}

TEST(DbManagerConcurrentSaves, EightWritersReloadingOnConflictsLoseNoUpdate)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    // These numbers give 8 * 4 = 32 changes spread over three items, so that in each round two or
    // three writers want the same item.
    constexpr int kWriters = 8;
    constexpr int kSharedItems = 3;
    constexpr int kRounds = 4;      // changes of shared items per writer
    constexpr int kNewEvery = 2;     // and a new item of its own every so many rounds
    SessionEnvironment env;
    std::vector<ServedUser> users;
    for (int w = 1; w <= kWriters; ++w)
        users.push_back({"WRITER" + std::to_string(w), "pw" + std::to_string(w)});
    SharedDatabase shared(env, users);
    ASSERT_TRUE(shared.Server().Started()) << shared.Server().Failure();

    UserSession admin;
    ASSERT_EQ(admin.Connect(shared, kAdmin, kAdminPassword), 0) << env.Log();
    std::vector<int> shared_uids;
    for (int i = 0; i < kSharedItems; ++i) {
        CContactObj contact = SharedContact(admin, users, (u"Shared " + std::u16string(1, char16_t(u'A' + i))).c_str());
        ASSERT_EQ(itemsaves::SaveContact(admin.manager, contact), 0) << env.Log();
        shared_uids.push_back(contact.GetUid());
    }
    const int folder = admin.tree.GetDefaultFolderUid(itemkind::kContact);

    struct Outcome {
        std::map<int, int> changes; // per shared uid, the saves that succeeded
        int retries = 0;
        std::vector<std::string> failures;
    };
    // Sized before the threads start and not resized afterwards: each writer fills its own element
    // without a lock, and the results are read only after the joins.
    std::vector<Outcome> outcomes(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        writers.emplace_back([&, w] {
            Outcome& outcome = outcomes[size_t(w)];
            // Each writer has its own connection, host and folder tree, so the writers meet only
            // in the database.
            UserSession session;
            const CString name(users[size_t(w)].name.c_str()), password(users[size_t(w)].password.c_str());
            if (const HRESULT hr = session.Connect(shared, name, password); hr != 0) {
                outcome.failures.push_back("connect " + std::to_string(hr));
                return;
            }
            for (int round = 0; round < kRounds; ++round) {
                // Writers start at different items and move on by one each round: writer 1 takes
                // items 1, 2, 0 and 1, writer 4 does the same and so competes with it.
                const int uid = shared_uids[size_t((round + w) % kSharedItems)];
                // Repeats until the change is stored or fails for a reason other than a conflict;
                // the number of retries has no limit.
                for (;;) {
                    // A new object for each attempt: the counter must be read again after a
                    // refusal, since adding one to the old value would wipe out the other writer's
                    // step.
                    CContactObj contact;
                    HRESULT hr = itemsaves::LoadContact(session.manager, uid, contact);
                    if (hr == 0) {
                        const int count = std::stoi(CStringA(contact.GetFieldText(contactslot::kHobbies)).GetString());
                        contact.SetFieldText(contactslot::kHobbies, CString(std::to_string(count + 1).c_str()));
                        hr = itemsaves::SaveContact(session.manager, contact);
                    }
                    if (hr == 0) {
                        // Counted only after a successful save, so the sum over all writers is
                        // what the stored counter must show.
                        ++outcome.changes[uid];
                        break;
                    }
                    // Being busy or changed meanwhile is the expected outcome of competing,
                    // whether the load or the save reports it; other codes are recorded and end
                    // this round's change.
                    if (hr != QRVN_E_ITEM_CHANGED_ELSEWHERE && hr != QRVN_E_RECORD_BUSY) {
                        outcome.failures.push_back("save " + std::to_string(hr));
                        break;
                    }
                    ++outcome.retries;
                }
                // True in rounds 0 and 2, so each writer adds two contacts of its own between the
                // contested saves.
                if (round % kNewEvery == 0) {
                    CContactObj own;
                    own.SetCurrentUser(name);
                    own.SetFolderUid(folder);
                    own.SetFieldText(contactslot::kLastName,
                                     CString(("New " + std::to_string(w) + "-" + std::to_string(round)).c_str()));
                    if (const HRESULT hr = itemsaves::SaveContact(session.manager, own); hr != 0)
                        outcome.failures.push_back("insert " + std::to_string(hr));
                }
            }
            // Done within the thread, so the session is closed before the main thread joins it and
            // checks the results.
            session.manager.Disconnect(FALSE);
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    int retries = 0;
    std::map<int, int> expected;
    for (const Outcome& outcome : outcomes) {
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the recorded messages.
        EXPECT_EQ(outcome.failures, std::vector<std::string>()) << env.Log();
        retries += outcome.retries;
        for (const auto& [uid, count] : outcome.changes)
            expected[uid] += count;
    }
    for (const int uid : shared_uids) {
        CContactObj stored;
        ASSERT_EQ(itemsaves::LoadContact(admin.manager, uid, stored), 0);
        // The counter began at 0 and each successful save added 1; a lower stored value would mean
        // that one writer had overwritten another's step.
        EXPECT_EQ(CStringA(stored.GetFieldText(contactslot::kHobbies)).GetString(), std::to_string(expected[uid]))
            << "every change of item " << uid << " is there";
    }
    int total = 0;
    for (const auto& [uid, count] : expected)
        total += count;
    // Guards the comparison above, which would also hold if some changes had been given up: all 32
    // must have succeeded.
    EXPECT_EQ(total, kWriters * kRounds);
    // The division rounds up: (4 + 2 - 1) / 2 = 2 new contacts per writer, 16 in all.
    EXPECT_EQ(QueryInt(admin.manager.GetConnection(), "SELECT COUNT(*) FROM CONTACTS WHERE NAME_LAST STARTING WITH 'New '"),
              kWriters * ((kRounds + kNewEvery - 1) / kNewEvery));
    EXPECT_EQ(QueryInt(admin.manager.GetConnection(), "SELECT COUNT(*) FROM LOCKS"), 0);
    // Only recorded, not checked, because the number of conflicts depends on how the threads
    // happen to run.
    RecordProperty("retries", retries);
}

// Four connections of the program to one embedded database file save the same loaded item at the same moment,
// each reloading and saving again when it is refused as busy or changed meanwhile. The saves queue on the item:
// the engine's default deadlock timeout is in force, and every writer finishes; the item holds one writer's
// whole change.
TEST(DbManagerConcurrentSaves, FourWritersOfOneItemOnAnEmbeddedFileAllFinish)
{
    constexpr int kWriters = 4;
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    TestHost host;
    CDbManager admin(&host);
    ASSERT_EQ(ConnectLocal(admin, path), 0) << env.Log();
    CDbTreeFolderStorage tree;
    ASSERT_EQ(admin.LoadFolderTree(tree), 0);
    host.tree = &tree;
    CContactObj original;
    original.SetCurrentUser(u"DBA");
    original.AddUser(u"DBA");
    original.SetFolderUid(tree.GetDefaultFolderUid(itemkind::kContact));
    original.SetFieldText(contactslot::kLastName, u"Nobody");
    ASSERT_EQ(itemsaves::SaveContact(admin, original), 0) << env.Log();

    struct Outcome {
        // Starts as a failure, so a writer that never got to its first load cannot pass for a
        // successful one.
        HRESULT last = E_FAIL;
        int attempts = 0;
    };
    std::vector<Outcome> outcomes(kWriters);
    // Held by pointer, so the managers stay where they are when the vector grows.
    std::vector<std::unique_ptr<CDbManager>> managers;
    for (int w = 0; w < kWriters; ++w) {
        managers.push_back(std::make_unique<CDbManager>(&host));
        // All connections are made before the threads exist, so that only loads and saves compete
        // once the gate opens.
        ASSERT_EQ(ConnectLocal(*managers.back(), path), 0) << env.Log();
    }
    Gate start;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            Outcome& outcome = outcomes[size_t(w)];
            CString mark;
            mark.Format(u"Writer %d", w + 1);
            // Holds the threads back until all have been created; otherwise the first could be
            // done before the last begins.
            start.Wait();
            // At most 50 attempts. A writer that uses them all up ends with attempts at 51 and the
            // last refusal in its outcome, which the check below then reports.
            for (outcome.attempts = 1; outcome.attempts <= 50; ++outcome.attempts) {
                CContactObj copy;
                outcome.last = itemsaves::LoadContact(*managers[size_t(w)], original.GetUid(), copy);
                // Unlike a refused save, a failed load is not tried again.
                if (outcome.last != 0)
                    return;
                // All three fields carry the same mark, so a record mixed from two writers' saves
                // would show.
                copy.SetFieldText(contactslot::kLastName, mark);
                copy.SetFieldText(contactslot::kCompany, mark + u" Ltd");
                copy.SetFieldText(contactslot::kHobbies, mark + u" reads");
                outcome.last = itemsaves::SaveContact(*managers[size_t(w)], copy);
                // Leaves on success as well as on an unexpected error; the code kept in the
                // outcome tells which it was.
                if (outcome.last != QRVN_E_ITEM_CHANGED_ELSEWHERE && outcome.last != QRVN_E_RECORD_BUSY)
                    return;
            }
        });
    }
    start.Open();
    for (std::thread& writer : writers)
        writer.join();

    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(outcomes[size_t(w)].last, 0) << "writer " << w + 1 << " after " << outcomes[size_t(w)].attempts
                                               << " attempts\n" << env.Log();
    CContactObj stored;
    ASSERT_EQ(itemsaves::LoadContact(admin, original.GetUid(), stored), 0);
    // Which writer came last is not fixed, so the mark is read from the record and the other two
    // fields are compared with it.
    const CString mark = stored.GetFieldText(contactslot::kLastName);
    EXPECT_NE(mark, CString(u"Nobody"));
    EXPECT_EQ(stored.GetFieldText(contactslot::kCompany), mark + u" Ltd");
    EXPECT_EQ(stored.GetFieldText(contactslot::kHobbies), mark + u" reads");
    EXPECT_EQ(QueryInt(admin.GetConnection(), "SELECT COUNT(*) FROM LOCKS"), 0);
    // One 'U' entry for each writer: a refused attempt must leave none, and the first save of the
    // item by the admin is not counted among the updates.
    EXPECT_EQ(QueryInt(admin.GetConnection(), "SELECT COUNT(*) FROM LOG WHERE SZ_ACTION = 'U' AND UID = " +
                                       std::to_string(original.GetUid())),
              kWriters);
}
