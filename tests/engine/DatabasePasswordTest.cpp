// Setting and removing the database password on a real database, through the least of a database
// session the operations need, and the protected copy kept beside the database file.
#include "db/CDbTransaction.h"
#include "platform/dates/Clock.h"
#include "db/ConnectionStrings.h"
#include "db/CryptKey.h"
#include "db/DatabasePassword.h"
#include "core/crypto/EncryptedContainer.h"
#include "engine/EngineTestSupport.h"
#include "db/ProtectedDatabaseCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using dbtest::EngineError;
using dbtest::Exec;
using dbtest::QueryText;

namespace {

// Drives SetDatabasePassword and RemoveDatabasePassword through TestSession, which notes what they
// hand it and can be told to fail its reconnection. The tests then judge the outcome from outside:
// they search the raw file bytes for this marker, list the database and temporary folders, and
// decrypt the copy. The engine works on the pages in the background after a password call returns,
// so GetCryptState or Finish comes before the file is read or the password changed again. The last
// two tests check the copy's name and container password without a database.
const char* const kPasswordMarker = "Quorvane-password-marker-5e0a";

// Sorted because directory_iterator promises no order and the tests compare whole lists:
// "Cal-(..." comes before "Cal.fdb" since '-' (0x2D) is below '.' (0x2E).
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The session as the password operations see it: one connection, its key, its database path.
class TestSession : public IDatabasePasswordSession {
public:
    TestSession(const std::string& path, bool keepCopy) : m_path(path), m_keepCopy(keepCopy)
    {
        // Registered once here; SetCryptKey afterwards changes just the contents of m_key.
        m_db.SetCryptKeyCallback(m_key.GetCallbackInterface());
    }

    CDbDataBase& GetConnection() override { return m_db; }
    CString GetDatabasePath() const override { return CString(m_path.c_str()); }
    // An empty password means no key. A failed SetPassword clears m_key as well, so no earlier key
    // stays behind, and its 0x8000FFFF is the code that KeyThatCannotBeMadeChangesNothing expects
    // back from SetDatabasePassword.
    HRESULT SetCryptKey(const CString& password) override
    {
        ++setKeyCalls;
        if (password.IsEmpty()) {
            m_key.Clear();
            return 0;
        }
        if (!m_key.SetPassword(password)) {
            m_key.Clear();
            return static_cast<HRESULT>(0x8000FFFF);
        }
        return 0;
    }
    bool HasCryptKey() const override { return m_key.HasKey(); }
    CString GetCryptKeyPassword() const override { return m_key.GetPassword(); }
    // The path is noted first, so a test can see it even when the reconnection fails. The copy is
    // written between Detach and Attach, while this connection does not hold the file. With
    // failReconnect set, the return comes after Detach: no copy is written and the session stays
    // detached until the test attaches it again.
    HRESULT ReconnectWithCopy(const CString& password, const CString& copyPath) override
    {
        reconnectCopyPath = copyPath;
        m_db.Detach();
        if (failReconnect)
            return static_cast<HRESULT>(0x80040559);
        if (!password.IsEmpty() && !copyPath.IsEmpty())
            WriteProtectedDatabaseCopy(GetDatabasePath(), copyPath, password);
        return Attach();
    }
    bool KeepsProtectedCopy() const override { return m_keepCopy; }

    HRESULT Create()
    {
        return m_db.Create(kDbProtocolLocal, 0, CString(), GetDatabasePath(), dbtest::kSysdba, dbtest::kSysdbaPassword,
                           CString(), u"UTF8");
    }
    HRESULT Attach()
    {
        return m_db.Attach(m_db.m_status, kDbProtocolLocal, 0, CString(), GetDatabasePath(), dbtest::kSysdba,
                           dbtest::kSysdbaPassword, CString(), u"UTF8");
    }
    // Waits for the engine's background work, then detaches so the file is complete.
    void Finish()
    {
        // A failed ASSERT_EQ returns from Finish alone; the calling test carries on.
        ASSERT_EQ(m_db.GetCryptState(), 0);
        ASSERT_EQ(m_db.Detach(), 0);
    }

    bool failReconnect = false;
    int setKeyCalls = 0;
    CString reconnectCopyPath;

private:
    std::string m_path;
    bool m_keepCopy;
    // Declared before m_db, so it is destroyed after it: the connection holds this key's callback
    // interface and must not outlive it.
    CryptKey m_key;
    CDbDataBase m_db;
};

// A database with a marker row, attached through the session.
void CreateWithMarker(TestSession& session)
{
    ASSERT_EQ(session.Create(), 0) << EngineError(session.GetConnection());
    std::string insert = "INSERT INTO T VALUES ('";
    insert += kPasswordMarker;
    insert += "')";
    Exec(session.GetConnection(), {"CREATE TABLE T (TXT VARCHAR(100))", insert});
}

// Builds the name from the clock at the time of this call, not of the password call. The two agree
// because the fixture holds the clock still; with a running clock the minute could turn in
// between.
std::string ExpectedCopyName(const std::string& databaseName)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return std::string(CStringA(FormatProtectedCopyPath(CString(databaseName.c_str()), now)).GetString());
}

// Every test here names its temporary files under its own folder and fixes the clock on one minute.
class DatabasePassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetTestClock([] { return int64_t(133531503000000000LL); }); // 2024-02-23 08:25 UTC
    }
    void TearDown() override { platform::SetTestClock({}); }

    // m_temp has to stand before m_tmpdir, whose initialiser reads its path: members are
    // initialised in the order of declaration.
    testsupport::TempDir m_dir, m_temp;
    testsupport::ScopedEnv m_tmpdir{"TMPDIR", m_temp.Path()};
};

} // namespace

TEST_F(DatabasePassword, SettingEncryptsAndKeepsAProtectedCopyOfThePlainDatabase)
{
    const std::string path = m_dir.File("Cal.fdb");
    TestSession session(path, true);
    CreateWithMarker(session);
    // Taken before the password is set; its size is later compared with that of the decrypted
    // copy.
    const std::string plainBefore = testsupport::ReadFileBytes(path);

    ASSERT_EQ(SetDatabasePassword(session, u"n\u00E9w pass"), 0) << EngineError(session.GetConnection());
    session.Finish();

    EXPECT_EQ(testsupport::ReadFileBytes(path).find(kPasswordMarker), std::string::npos) << "the pages are encrypted";
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty()) << "nothing is left in the temporary folder";
    const std::string copyPath = ExpectedCopyName(path);
    const std::string copyName = std::filesystem::path(copyPath).filename().string();
    EXPECT_EQ(copyName.substr(0, 5), "Cal-(");
    // The folder is listed before plain.fdb is decrypted into it, which would add a third name.
    ASSERT_EQ(FilesIn(m_dir.Path()), (std::vector<std::string>{copyName, "Cal.fdb"}));
    EXPECT_EQ(testsupport::ReadFileBytes(copyPath).substr(0, 5), "VLENC");
    EXPECT_EQ(testsupport::ReadFileBytes(copyPath).find(kPasswordMarker), std::string::npos) << "the copy is protected too";

    // The copy opens with the container password of the database password, as the database was.
    const std::string plainCopy = m_dir.File("plain.fdb");
    // The copy is not opened with the database password itself but with the longer text that
    // MakeProtectedContainerPassword derives from it.
    ASSERT_EQ(DecryptFileWithPassword(CString(copyPath.c_str()), CString(plainCopy.c_str()),
                                      MakeProtectedContainerPassword(u"n\u00E9w pass").GetString()),
              0);
    EXPECT_NE(testsupport::ReadFileBytes(plainCopy).find(kPasswordMarker), std::string::npos);
    EXPECT_EQ(testsupport::ReadFileBytes(plainCopy).size(), plainBefore.size());

    // The database opens with the new password only.
    ASSERT_EQ(session.Attach(), 0) << EngineError(session.GetConnection());
    EXPECT_EQ(QueryText(session.GetConnection(), "SELECT TXT AS SZ_R FROM T"), kPasswordMarker);
    // Takes away the registered key callback, so that the second connection, which sets none of
    // its own, has no key to offer.
    ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    CDbDataBase withoutKey;
    EXPECT_NE(withoutKey.Attach(withoutKey.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()),
                                dbtest::kSysdba, dbtest::kSysdbaPassword, CString(), u"UTF8"),
              0);
}

TEST_F(DatabasePassword, WithoutTheOptionNoCopyAndNoTemporaryName)
{
    const std::string path = m_dir.File("Cal.fdb");
    TestSession session(path, false);
    CreateWithMarker(session);
    ASSERT_EQ(SetDatabasePassword(session, u"secret"), 0);
    // An empty path shows that no temporary name reached the session, so ReconnectWithCopy had
    // nothing to write.
    EXPECT_TRUE(session.reconnectCopyPath.IsEmpty());
    session.Finish();
    EXPECT_EQ(FilesIn(m_dir.Path()), (std::vector<std::string>{"Cal.fdb"}));
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
}

// With the clock fixed, both passwords lead to the same copy name, so two files remain: the
// database and one copy. That this copy opens with "second" and not with "first" proves it was
// replaced rather than kept.
TEST_F(DatabasePassword, SecondPasswordInTheSameMinuteReplacesTheCopy)
{
    const std::string path = m_dir.File("calendar"); // no extension: the suffix follows the full name
    TestSession session(path, true);
    CreateWithMarker(session);
    ASSERT_EQ(SetDatabasePassword(session, u"first"), 0);
    // Each change of password starts background work, which must end before the next change is
    // asked for.
    ASSERT_EQ(session.GetConnection().GetCryptState(), 0);
    ASSERT_EQ(RemoveDatabasePassword(session), 0);
    ASSERT_EQ(session.GetConnection().GetCryptState(), 0);
    ASSERT_EQ(SetDatabasePassword(session, u"second"), 0);
    session.Finish();

    const std::string copyPath = ExpectedCopyName(path);
    EXPECT_EQ(copyPath.substr(copyPath.size() - 4), ".fde");
    EXPECT_EQ(copyPath.find(m_dir.File("calendar-(")), 0u) << copyPath;
    EXPECT_EQ(FilesIn(m_dir.Path()).size(), 2u);
    const std::string plain = m_dir.File("plain");
    EXPECT_NE(DecryptFileWithPassword(CString(copyPath.c_str()), CString(plain.c_str()),
                                      MakeProtectedContainerPassword(u"first").GetString()),
              0);
    EXPECT_EQ(DecryptFileWithPassword(CString(copyPath.c_str()), CString(plain.c_str()),
                                      MakeProtectedContainerPassword(u"second").GetString()),
              0);
}

TEST_F(DatabasePassword, FailedReconnectionStopsAndLeavesNothingBehind)
{
    const std::string path = m_dir.File("Cal.fdb");
    TestSession session(path, true);
    CreateWithMarker(session);
    session.failReconnect = true;
    // The code made up in ReconnectWithCopy comes back unchanged. By then the key had been set and
    // a temporary name taken, so both have to be undone.
    EXPECT_EQ(SetDatabasePassword(session, u"secret"), static_cast<HRESULT>(0x80040559));
    EXPECT_FALSE(session.reconnectCopyPath.IsEmpty()) << "a temporary name was taken";
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty()) << "and removed again";
    EXPECT_FALSE(session.HasCryptKey()) << "the key is as it was before";
    EXPECT_EQ(FilesIn(m_dir.Path()), (std::vector<std::string>{"Cal.fdb"}));

    session.failReconnect = false;
    // The failed reconnection left the session detached. Attaching now, with no key held, shows
    // that the database still opens as an unencrypted one.
    ASSERT_EQ(session.Attach(), 0);
    EXPECT_EQ(session.GetConnection().GetCryptState(), 0);
    ASSERT_EQ(session.GetConnection().Detach(), 0);
    EXPECT_NE(testsupport::ReadFileBytes(path).find(kPasswordMarker), std::string::npos) << "still unencrypted";
}

TEST_F(DatabasePassword, KeyThatCannotBeMadeChangesNothing)
{
    const std::string path = m_dir.File("Cal.fdb");
    TestSession session(path, true);
    CreateWithMarker(session);
    // SetCryptKey refuses this password of 256 characters. The empty path and the live connection
    // show that the operation stopped before ReconnectWithCopy, which would have noted a path and
    // detached.
    EXPECT_EQ(SetDatabasePassword(session, CString(u'x', 256)), static_cast<HRESULT>(0x8000FFFF));
    EXPECT_TRUE(session.reconnectCopyPath.IsEmpty());
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    EXPECT_TRUE(session.GetConnection().IsAttached());
}

TEST_F(DatabasePassword, RemovingDecryptsAndNeedsAKey)
{
    const std::string path = m_dir.File("Cal.fdb");
    TestSession session(path, false);
    CreateWithMarker(session);
    // Without a key the removal is refused with its own code, before any password has been set on
    // this database.
    EXPECT_EQ(RemoveDatabasePassword(session), static_cast<HRESULT>(0x80040554)) << "no key held";

    ASSERT_EQ(SetDatabasePassword(session, u"secret"), 0);
    ASSERT_EQ(session.GetConnection().GetCryptState(), 0);
    EXPECT_EQ(RemoveDatabasePassword(session), 0);
    session.Finish();
    // The marker is readable in the raw bytes again, so the pages themselves were decrypted and
    // not just the key dropped.
    EXPECT_NE(testsupport::ReadFileBytes(path).find(kPasswordMarker), std::string::npos);
}

TEST(ProtectedDatabaseCopy, NameFollowsTheDatabaseFileAndTheLocalMinute)
{
    // SYSTEMTIME holds the day of the week between month and day, so this is 7 March, 09:05:59,
    // and the 4 does not show in the name. The 59 seconds are cut off, not rounded up: the name
    // says 0905.
    const SYSTEMTIME time{2024, 3, 4, 7, 9, 5, 59, 0};
    // Just the last extension of the file name gives way to the suffix: "my.cal.fdb" becomes
    // "my.cal-(...)", and the dot in the folder "/data.v2" is not taken for one.
    const struct {
        const char16_t* database;
        const char16_t* copy;
    } cases[] = {
        {u"D/Cal.fdb", u"D/Cal-(2024-03-07-0905).fde"},
        {u"/data/calendar", u"/data/calendar-(2024-03-07-0905).fde"},
        {u"/data.v2/calendar", u"/data.v2/calendar-(2024-03-07-0905).fde"},
        {u"/data/my.cal.fdb", u"/data/my.cal-(2024-03-07-0905).fde"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatProtectedCopyPath(c.database, time), CString(c.copy));
}

// For "abc" the result is 3 characters, 3 of separator and the 3 reversed, 9 in all; an empty
// password leaves the separator alone, hence length 3.
TEST(ProtectedDatabaseCopy, ContainerPasswordIsPasswordSeparatorReversed)
{
    const CString password = MakeProtectedContainerPassword(u"abc");
    ASSERT_EQ(password.GetLength(), 9);
    EXPECT_EQ(password.Left(3), CString(u"abc"));
    EXPECT_EQ(password.Mid(6), CString(u"cba"));
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(password[i] > 0x20 && password[i] < 0x7F) << "printable separator";
    EXPECT_EQ(MakeProtectedContainerPassword(u"").GetLength(), 3);
}
