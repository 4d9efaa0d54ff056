// Opening and closing the item manager's session on real database files: the profile's database path
// in each of its forms, encrypted databases, older databases, and the order of the closing steps.
#include "itemman/CItemObjMan.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/ProgramFolders.h"
#include "db/DatabaseIdentity.h"
#include "itemman/ItemManTestSupport.h"
#include "support/db/OldDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// The Win32 code for a missing file, handed back as a bare number. Read as an HRESULT, 2 is not
// negative and SUCCEEDED would accept it, so these tests compare results with exact values.
constexpr HRESULT kFileNotFound = 2;
const char16_t* const kPassword = u"open sesame";

// Narrowed through CStringA so that one std::string serves both std::filesystem and the comparison
// with the profile setting.
std::string DefaultDatabasePath()
{
    return std::string(CStringA(GetDefaultDatabasePath(GetDefaultDataFolder())).GetString());
}

// The schema version the database at path holds, read on a connection of its own.
long long StoredVersion(const std::string& path)
{
    CDbDataBase db;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function that
    // returns the version cannot do.
    EXPECT_EQ(dbtest::AttachLocal(db, path, dbtest::kDba, u""), 0);
    const long long version = QueryInt(db, "EXECUTE PROCEDURE G_VERSION");
    db.Detach();
    return version;
}

// The engine encrypts the pages on a thread of its own, which shows as a further attachment until it
// is done; an open that refuses other users would count it.
void WaitUntilEncrypted(CDbDataBase& db)
{
    // Counts the attachments besides the one asking, leaving out the engine's own system
    // attachments. MON$CRYPT_PAGE alone is not enough: it can read 0 while the encrypting thread
    // is still attached.
    const std::string others = "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                               "AND MON$SYSTEM_FLAG = 0";
    // Gives up after 600 rounds with a pause of 50 ms each, so about 30 seconds plus the time of
    // the queries.
    for (int round = 0; round < 600; ++round) {
        // Each query runs in a transaction of its own, so it sees the monitoring tables as they are now.
        if (QueryInt(db, "SELECT COALESCE(MON$CRYPT_PAGE, 0) FROM MON$DATABASE") == 0 && QueryInt(db, others) == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // This failure is not fatal: the caller goes on and its later opens may fail as a consequence.
    ADD_FAILURE() << "the engine did not finish encrypting";
}

} // namespace

TEST(ItemObjManSession, TheProfilesDatabasePathInEachForm)
{
    enum class Setting { EmptyDefaultExists, EmptyNoDefault, Exists, MissingSilent, MissingDeclined, MissingCreated };
    // boxes counts the message boxes shown during the open, and fileAfterwards tells whether the
    // file at path exists once the open has returned.
    const struct {
        Setting setting;
        BOOL silent;
        HRESULT result;
        int boxes;
        bool fileAfterwards;
    } cases[] = {
        {Setting::EmptyDefaultExists, TRUE, 0, 0, true},  {Setting::EmptyNoDefault, TRUE, 0, 0, true},
        {Setting::Exists, TRUE, 0, 0, true},             {Setting::MissingSilent, TRUE, kFileNotFound, 0, false},
        {Setting::MissingDeclined, FALSE, QRVN_E_MESSAGE_SHOWN, 1, false},
        {Setting::MissingCreated, FALSE, 0, 1, true},
    };
    // Each case gets an environment and a session of its own, so settings, files and recorded
    // boxes do not carry over to the next one.
    for (const auto& c : cases) {
        SessionEnvironment env;
        dbtest::UseTemplateCopy(env.Dir().File("template.fdb"));
        // With false the fixture leaves the session closed, because OpenDatabase itself is the
        // call under test.
        ItemManSession session(env, false);
        std::string path = env.Dir().File("configured.fdb");
        switch (c.setting) {
        case Setting::EmptyDefaultExists:
            path = DefaultDatabasePath();
            // copy_file without options throws when the target exists, so this line also shows
            // that no default database was there before.
            std::filesystem::copy_file(session.path, path);
            SetDatabasePathSetting("");
            break;
        case Setting::EmptyNoDefault:
            // Nothing is copied here: the file found at this path afterwards can only come from
            // the open, which has to create it without asking.
            path = DefaultDatabasePath();
            SetDatabasePathSetting("");
            break;
        case Setting::Exists:
            // The setting is left as the fixture made it; path only tells the checks below which
            // file to look for.
            path = session.path;
            break;
        case Setting::MissingDeclined:
            // Replies are queued ahead of the open because the box is answered while OpenDatabase
            // is still running.
            env.Boxes().QueueReply(IDNO);
            SetDatabasePathSetting(path);
            break;
        case Setting::MissingCreated:
            env.Boxes().QueueReply(IDYES);
            SetDatabasePathSetting(path);
            break;
        case Setting::MissingSilent:
            // No reply is queued: a silent open must return kFileNotFound without showing a box.
            SetDatabasePathSetting(path);
            break;
        }
        // Read after the switch, so it holds the value the open is about to see, not the one the
        // fixture started with.
        const std::string before = GetDatabasePathSetting();
        EXPECT_EQ(session.item.OpenDatabase(CString(), CString(), c.silent), c.result) << int(c.setting) << env.Log();
        EXPECT_EQ(int(env.Boxes().Boxes().size()), c.boxes) << int(c.setting);
        EXPECT_EQ(std::filesystem::exists(path), c.fileAfterwards) << int(c.setting);
        EXPECT_EQ(session.item.IsConnected(), c.result == 0) << int(c.setting);
        // Three outcomes for the setting: an existing default gets written into it, a newly
        // created default leaves it empty, and the other cases keep what they had. For
        // MissingCreated the setting is not checked.
        if (c.setting == Setting::EmptyDefaultExists)
            EXPECT_EQ(GetDatabasePathSetting(), path) << "the default path is written";
        else if (c.setting == Setting::EmptyNoDefault)
            EXPECT_EQ(GetDatabasePathSetting(), "") << "a new default database stays unnamed";
        else if (c.setting != Setting::MissingCreated) {
            EXPECT_EQ(GetDatabasePathSetting(), before) << int(c.setting);
        }
        if (c.setting == Setting::MissingDeclined) {
            const MessageBoxRequest box = env.Boxes().Boxes().front();
            EXPECT_NE(box.text.Find(u"Unable to find the following database file:"), -1)
                << CStringA(box.text).GetString();
            // The mask removes the icon and default-button bits, so only the set of buttons is
            // compared.
            EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNO);
        }
        // Runs for the failed opens too; closing a session that is not open is allowed and returns
        // 0, as the test of the closing steps shows.
        session.item.Disconnect();
    }
}

TEST(ItemObjManSession, AServerDatabaseIsNeitherLookedForNorCreated)
{
    // GTEST_SKIP leaves the test at once, so neither an environment nor a server is set up on a
    // machine without Firebird.
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server";
    SessionEnvironment env;
    SharedDatabase shared(env, {});
    ASSERT_TRUE(shared.Server().Started()) << shared.Server().Failure();
    ItemManSession session(env, false);
    // The served form is host/port:file. The part up to the colon marks the path as the server's,
    // so the session must not look for it as a local file.
    const std::string served = "127.0.0.1/" + std::to_string(shared.Server().Port()) + ":";

    SetDatabasePathSetting(served + std::string(CStringA(shared.File()).GetString()));
    // The open is interactive on purpose: a silent one could not show an offer to create a
    // database, and its absence would prove nothing.
    EXPECT_EQ(session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0) << env.Log();
    EXPECT_TRUE(session.item.IsConnected());
    session.item.Disconnect();

    SetDatabasePathSetting(served + shared.Server().File("missing.fdb"));
    // Any failure code will do. Other boxes may appear as well; the loop below rules out just the
    // offer to create a file.
    EXPECT_NE(session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0);
    for (const MessageBoxRequest& box : env.Boxes().Boxes())
        EXPECT_EQ(box.text.Find(u"Do you want to create a new database?"), -1) << "no creation offer";
    // The private server's folder is on this machine, so a file created by the server would be
    // seen here.
    EXPECT_FALSE(std::filesystem::exists(shared.Server().File("missing.fdb")));
}

TEST(ItemObjManSession, AnEncryptedDatabaseAsksForItsPassword)
{
    SessionEnvironment env;
    ItemManSession session(env, false);
    {
        // A separate manager encrypts the file and has disconnected before the session opens it.
        // The wait must come before the disconnect, since SetDatabasePassword can return while
        // pages are still being encrypted.
        CDbManager encrypter;
        ASSERT_EQ(ConnectLocal(encrypter, session.path), 0) << env.Log();
        ASSERT_EQ(encrypter.SetDatabasePassword(kPassword), 0) << env.Log();
        WaitUntilEncrypted(encrypter.GetConnection());
        encrypter.Disconnect(FALSE);
    }
    ScriptedPasswordPrompt prompt;

    // No dialog to answer: Cancel.
    EXPECT_EQ(session.item.OpenDatabase(CString(), CString(), FALSE), QRVN_E_MESSAGE_SHOWN);
    EXPECT_EQ(prompt.asked, 1) << "asked once, cancelled";

    // A wrong password is told and asked again; the right one opens.
    prompt.answers = {CString(u"wrong"), CString(kPassword)};
    EXPECT_EQ(session.item.OpenDatabase(CString(), CString(), FALSE), 0) << env.Log();
    EXPECT_TRUE(session.item.IsConnected());
    // Only the wrong password produced a box; the cancelled open before it showed none.
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes().front().text, CString(u"The password you have typed is incorrect."));
    session.item.Disconnect();

    // The key password of the caller opens without a question.
    const int askedBefore = prompt.asked;
    // Counted as a difference because the earlier opens have already asked. The open is silent, so
    // the password passed in has to be enough.
    EXPECT_EQ(session.item.OpenDatabase(CString(), kPassword, TRUE), 0) << env.Log();
    EXPECT_EQ(prompt.asked, askedBefore);
}

TEST(ItemObjManSession, AnOlderDatabaseIsUpgradedByTheNextInteractiveOpen)
{
    SessionEnvironment env;
    dbtest::UseTemplateCopy(env.Dir().File("template.fdb"));
    ItemManSession session(env, false);
    // Serves both as the version of the file to copy and as the number its procedure is made to
    // answer.
    constexpr DWORD kOlder = 0x03050001;
    dbtest::CopyOldDatabase(kOlder, session.path);
    {
        // A database made old by undoing the upgrade steps keeps the version procedure's empty body;
        // the real one of that version answered with its number.
        CDbDataBase db;
        ASSERT_EQ(dbtest::AttachLocal(db, session.path, dbtest::kDba, u""), 0);
        // std::to_string writes the number in decimal, so the body becomes VER = 50659329 for
        // 0x03050001.
        Exec(db, {"ALTER PROCEDURE G_VERSION RETURNS (VER INTEGER) AS BEGIN VER = " + std::to_string(kOlder) + "; END"});
        db.Detach();
    }

    // A silent open must not upgrade. It reports the older version and keeps the key password it
    // was given.
    EXPECT_EQ(session.item.OpenDatabase(CString(), u"kept key", TRUE), QRVN_E_DB_VERSION_OLDER) << env.Log();
    EXPECT_FALSE(session.item.IsConnected());
    EXPECT_TRUE(session.item.HasPendingKeyPassword()) << "the key password waits for the next open";
    session.item.GetDbManager().Disconnect(FALSE);

    // Both passwords are empty now, so the kept key is the one available to this open, which also
    // carries out the upgrade.
    EXPECT_EQ(session.item.OpenDatabase(CString(), CString(), FALSE), 0) << env.Log();
    EXPECT_FALSE(session.item.HasPendingKeyPassword()) << "taken and wiped";
    EXPECT_TRUE(session.item.IsConnected());
    session.item.Disconnect();
    // Checked after the session has closed, on a separate connection, so the number comes from the
    // file and not from anything the session remembers.
    EXPECT_EQ(StoredVersion(session.path), static_cast<long long>(kDbSchemaVersion));
}

TEST(ItemObjManSession, DisconnectRunsItsStepsInOrderAlsoWhenClosed)
{
    SessionEnvironment env;
    ItemManSession session(env);
    ASSERT_TRUE(session.item.IsConnected());
    // The second round closes a session that is already closed: every step runs again except the
    // tray update.
    for (int round = 0; round < 2; ++round) {
        // Drops the calls made by the opening and by the previous round, so the comparison sees
        // one Disconnect only.
        session.host.calls.clear();
        EXPECT_EQ(session.item.Disconnect(), 0);
        std::vector<std::string> expected = {"running:0", "search", "pending", "reminderwindow"};
        if (round == 0)
            expected.push_back("tray:0"); // the connected flag changes only once
        expected.insert(expected.end(), {"undo", "viewstate", "history"});
        EXPECT_EQ(session.host.calls, expected) << round;
        EXPECT_FALSE(session.item.IsConnected());
        EXPECT_EQ(session.item.GetFolderTreeStorage().GetChildCount(), 0);
        EXPECT_FALSE(session.item.GetDbManager().GetConnection().IsAttached());
    }
}

TEST(ItemObjManSession, OpeningLoadsTheCachesAndTheTitleTellsReadOnly)
{
    SessionEnvironment env;
    ItemManSession session(env);
    EXPECT_GT(session.item.GetFolderTreeStorage().GetChildCount(), 0);
    EXPECT_GT(session.item.GetCategoryMan().GetCount(), 0);
    EXPECT_EQ(session.item.GetMainWindowTitle(), CString(u"Quorvane 4.1"));
    // Changes the rights held in memory only. LoadUserRights below reads them from the database
    // again and replaces this value.
    session.item.GetDbManager().SetRights(kDbRightsReader);
    EXPECT_EQ(session.item.GetMainWindowTitle(), CString(u"Quorvane 4.1 (Read-Only)"));
    EXPECT_EQ(session.item.GetDbManager().LoadUserRights(), 0);
    EXPECT_EQ(session.item.GetDbManager().GetRights(), kDbRightsStandard) << "the granted role decides";
}

TEST(ItemObjManSession, RestoringAClosedSessionAsksNothing)
{
    SessionEnvironment env;
    ItemManSession session(env, false);
    // A session that was never open has nothing to restore, which counts as success and not as a
    // lost connection.
    EXPECT_EQ(session.item.RestoreConnection(), 0);
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

TEST(ItemObjManSession, TheGuardsEndWhatTheyBegan)
{
    SessionEnvironment env;
    ItemManSession session(env, false);
    {
        // Both guards act in their constructors and take it back in their destructors, so the
        // counters are 1 within this block and 0 after it.
        ReleaseRefreshLock hold(&session.item);
        ReleaseBusyCount busy(&session.item);
        EXPECT_EQ(session.item.GetNotificationState().holdCount.load(), 1);
        EXPECT_EQ(session.item.GetBusyCount(), 1);
    }
    EXPECT_EQ(session.item.GetNotificationState().holdCount.load(), 0);
    EXPECT_EQ(session.item.GetBusyCount(), 0);
    // A guard without a manager must do nothing, both here and when it is destroyed at the end of
    // the test.
    ReleaseRefreshLock nothing(nullptr);
}
