// Backups and restores through the engine's service manager on real database files: the backup is
// proved before it takes its place, protected backups are containers, a restore makes a new file only,
// the restore job re-stamps the identity record and encrypts with the backup's password, and the
// window-less steps of a restore from a file put the result in place of the database.
#include "core/crypto/EncryptedContainer.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ConnectionStrings.h"
#include "db/CryptKey.h"
#include "db/DatabaseIdentity.h"
#include "db/ProtectedDatabaseCopy.h"
#include "dbtools/RestoreDatabase.h"
#include "dbtools/RestoreFromFile.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "dbtools/TemporaryFiles.h"
#include "platform/window/MessageBoxPresenter.h"
#include "procs/DbScriptsBase.h"
#include "support/db/DbTestSupport.h"
#include "support/db/ProgramTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

namespace fs = std::filesystem;

// The escapes are the UTF-8 bytes of two letters outside ASCII, two bytes each, so a backup or
// restore that confuses character sets changes the text and fails the comparison.
constexpr const char* kMarker = "backed-up row \xC3\xA4\xC3\xB6";

CString W(const std::string& path) { return CString(path.c_str()); }

// A test's own temporary folder (the program's temporary files go there), home and message boxes.
class BackupTest : public ::testing::Test {
protected:
    BackupTest() : m_presenter(m_boxes) {}

    // A database with one marker row, made by SYSDBA and detached.
    std::string MakeMarkedDatabase(const std::string& name)
    {
        const std::string path = m_dir.File(name);
        CDbDataBase db;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return the path.
        EXPECT_EQ(db.Create(kDbProtocolLocal, 0, CString(), W(path), kSysdba, CString(), CString(), u"UTF8"), 0);
        Exec(db, {"CREATE TABLE T (ID INTEGER, TXT VARCHAR(60))",
                  std::string("INSERT INTO T VALUES (1, '") + kMarker + "')"});
        EXPECT_EQ(db.Detach(), 0);
        return path;
    }

    // Gives the marker text of the database at the path. When it cannot be attached, the result is
    // a text that differs from the marker, so the comparison in the test fails and its message
    // shows the reason.
    std::string MarkerOf(const std::string& path)
    {
        CDbDataBase db;
        if (AttachLocal(db, path) != 0)
            return "<no attachment>";
        const std::string text = QueryText(db, "SELECT TXT FROM T WHERE ID = 1");
        db.Detach();
        return text;
    }

    // Backs up as SYSDBA. The empty default password gives a plain backup, any other a container
    // under that password.
    HRESULT Backup(const std::string& database, const std::string& backup, const CString& password = CString())
    {
        return BackupDatabaseToFile(kDbProtocolLocal, CString(), kDbDefaultPort, W(database), W(backup), kSysdba,
                                    CString(), password);
    }

    // The service step alone, as SYSDBA. The databases of MakeMarkedDatabase go through this,
    // while RestoreDatabase, the whole job, is used for those of MakeProgramDatabase.
    HRESULT Restore(const std::string& backup, const std::string& target)
    {
        return RestoreBackupFile(kDbProtocolLocal, CString(), kDbDefaultPort, W(backup), W(target), kSysdba,
                                 CString());
    }

    testsupport::TempHome m_home;
    testsupport::TempDir m_dir;
    // Most tests end by comparing LeftFiles() of this folder with an empty list, which shows that
    // a run cleared away its temporary files on success and on failure.
    ProgramTempFolder m_tmp;
    // Must stay declared before m_presenter, which is built on it: members are constructed in the
    // order of declaration and destroyed in reverse, so the presenter goes first.
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_presenter;
    testsupport::CapturedAppLog m_log;
};

// A file shorter than count gives all it has, and an empty file an empty string, so no length
// check is needed before comparing.
std::string Head(const std::string& path, size_t count) { return testsupport::ReadFileBytes(path).substr(0, count); }

// Replaces the content of an existing file. Binary mode keeps the bytes as they are, and the
// stream closes on return, so the file is complete when the next step opens it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace

TEST(BackupServiceLines, AnErrorLineOfTheUtilityFailsTheRun)
{
    // The field failed is the expected return value, logged the text left once the utility's name
    // and the blanks around the rest are gone. The third row loses four blanks in front and two at
    // the end. Only "ERROR: " directly after the name, with or without a blank between, makes a
    // line a failure.
    const struct {
        const char* line;
        bool failed;
        const char* logged;
    } cases[] = {
        {"gbak:ERROR: database already exists", true, "ERROR: database already exists"},
        {"gbak: ERROR: cannot open backup file", true, "ERROR: cannot open backup file"},
        {"gbak:    writing data for table T  ", false, "writing data for table T"},
        // Without the utility's name in front an "ERROR: " is only text.
        {"ERROR: database already exists", false, "ERROR: database already exists"},
        {"gbak:text mentioning ERROR: later", false, "text mentioning ERROR: later"},
    };
    for (const auto& c : cases) {
        CString logged;
        EXPECT_EQ(ReadBackupServiceLine(CStringA(c.line), logged), c.failed) << c.line;
        EXPECT_EQ(CStringA(logged), CStringA(c.logged)) << c.line;
    }
}

TEST_F(BackupTest, APlainBackupRestoresIntoANewFileAndLeavesNoTemporaryFiles)
{
    const std::string database = MakeMarkedDatabase("live.fdb");
    const std::string backup = m_dir.File("live.fbk");
    // Calls BackupDatabase itself; the other tests make their backups with BackupDatabaseToFile.
    ASSERT_EQ(BackupDatabase(kDbProtocolLocal, CString(), kDbDefaultPort, W(database), W(backup), kSysdba, CString(),
                             CString()),
              0);
    // A container starts with these five characters, so their absence shows that an empty password
    // leaves the backup plain.
    EXPECT_NE(Head(backup, 5), "VLENC");
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());
    EXPECT_TRUE(m_log.Contains("Back up database " + database + " to " + backup + " (SYSDBA)")) << m_log.Text();
    EXPECT_TRUE(m_log.Contains("Backup successfully completed."));

    const std::string restored = m_dir.File("restored.fdb");
    ASSERT_EQ(Restore(backup, restored), 0);
    EXPECT_EQ(MarkerOf(restored), kMarker);
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());
    // The utility's closing lines are logged; its progress, a line per object, only counted.
    EXPECT_TRUE(m_log.Contains("closing file, committing, and finishing.")) << m_log.Text();
    EXPECT_TRUE(m_log.Contains("finishing, closing, and going home"));
    EXPECT_TRUE(m_log.Contains(" progress lines of the utility"));
    EXPECT_FALSE(m_log.Contains("writing privilege for")) << m_log.Text();
    // The last progress line is logged for a failed run, as the test of the cut backup expects,
    // and must not appear after a good one.
    EXPECT_FALSE(m_log.Contains("The utility's last progress line"));
}

TEST_F(BackupTest, AProtectedBackupIsAContainerUnderTheBackupPassword)
{
    const std::string database = MakeMarkedDatabase("live.fdb");
    const std::string backup = m_dir.File("live.fbk");
    // The password has a letter outside ASCII, so writing and reading the container must convert
    // it to bytes in the same way.
    ASSERT_EQ(Backup(database, backup, u"s\u00e9same"), 0);
    EXPECT_EQ(Head(backup, 5), "VLENC");
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());

    const std::string plain = m_dir.File("plain.fbk");
    // The container is not locked with the password as typed. MakeProtectedContainerPassword
    // derives the one that fits, so the typed text alone must be refused with the code for a wrong
    // password.
    EXPECT_EQ(DecryptFileWithPassword(W(backup), W(plain), u"s\u00e9same"), QRVN_E_WRONG_CONTAINER_PASSWORD);
    ASSERT_EQ(DecryptFileWithPassword(W(backup), W(plain), MakeProtectedContainerPassword(u"s\u00e9same")), 0);
    const std::string restored = m_dir.File("restored.fdb");
    // What comes out of the container is an ordinary backup that the service restores without any
    // password.
    ASSERT_EQ(Restore(plain, restored), 0);
    EXPECT_EQ(MarkerOf(restored), kMarker);
}

TEST_F(BackupTest, AFailedBackupLeavesAnExistingBackupAndNothingElse)
{
    const std::string backup = m_dir.File("old.fbk");
    WriteFile(backup, "the previous backup");
    // The database does not exist, so the run fails after the target was named. The exact code is
    // left open; what counts is that the earlier file keeps its bytes.
    EXPECT_NE(Backup(m_dir.File("missing.fdb"), backup), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(backup), "the previous backup");
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());

    // A path the parameter block cannot hold is refused, not cut (a cut path would name another file).
    EXPECT_EQ(Backup(m_dir.File(std::string(1100, 'x') + ".fdb"), backup), QRVN_E_INVALID_DATA);
    EXPECT_EQ(testsupport::ReadFileBytes(backup), "the previous backup");
    // The same limit holds for the backup path of a restore, and the refusal comes before a target
    // file is begun.
    EXPECT_EQ(Restore(m_dir.File(std::string(1100, 'y') + ".fbk"), m_dir.File("new.fdb")), QRVN_E_INVALID_DATA);
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(m_dir.File("new.fdb")));
}

// A backup cut short (a full disk, a copy broken off) makes the engine's utility ask for the next
// volume; nobody may answer, and the run is a failure, not a database with its end missing.
TEST_F(BackupTest, ABackupCutShortFailsTheRestoreAndLeavesNoFile)
{
    const std::string database = MakeMarkedDatabase("live.fdb");
    const std::string backup = m_dir.File("live.fbk");
    ASSERT_EQ(Backup(database, backup), 0);
    const std::string whole = testsupport::ReadFileBytes(backup);
    const std::string cut = m_dir.File("cut.fbk");
    // Half of the file keeps a valid beginning, so the restore starts and creates its target
    // before the data runs out.
    WriteFile(cut, whole.substr(0, whole.size() / 2));
    // The failure has a code of its own, 0x80070026 (Win32 error 38 in HRESULT form), which tells
    // a backup that ended early from other errors of the service.
    EXPECT_EQ(Restore(cut, m_dir.File("cut.fdb")), HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)) << m_log.Text();
    EXPECT_FALSE(fs::exists(m_dir.File("cut.fdb")));
    EXPECT_TRUE(m_log.Contains("The backup file ended before its data"));
    // How far the restore got is in the log.
    EXPECT_TRUE(m_log.Contains("The utility's last progress line: ")) << m_log.Text();
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());
}

TEST_F(BackupTest, ARestoreNeverRemovesAFileThatWasThereBefore)
{
    const std::string database = MakeMarkedDatabase("live.fdb");
    const std::string backup = m_dir.File("live.fbk");
    ASSERT_EQ(Backup(database, backup), 0);
    const std::string other = MakeMarkedDatabase("other.fdb");
    // The target is a complete database of its own. The restore must refuse it, and the cleanup
    // after the failure must not take it for a file the run created.
    EXPECT_NE(Restore(backup, other), 0);
    EXPECT_EQ(MarkerOf(other), kMarker);
    // A restore that fails half-way removes the file it began.
    std::string bytes = testsupport::ReadFileBytes(backup);
    // Overwrites up to 256 bytes from the middle on and leaves the beginning readable. The second
    // condition keeps the loop inside a small file: with 400 bytes it changes 200 to 399 and
    // stops.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 256 && i < bytes.size(); ++i)
        bytes[i] = char(0xA5);
    WriteFile(m_dir.File("broken.fbk"), bytes);
    EXPECT_NE(Restore(m_dir.File("broken.fbk"), m_dir.File("half.fdb")), 0) << m_log.Text();
    EXPECT_FALSE(fs::exists(m_dir.File("half.fdb")));
}

namespace {

// Databases as the program makes them (identity record, procedures) for the restore job.
class RestoreJobTest : public BackupTest {
protected:
    // Unlike MakeMarkedDatabase this starts from a database of the program, because
    // RestoreDatabase needs the identity record and the procedures. The marker table is added as
    // DBA, the user of the job.
    std::string MakeProgramDatabase(const std::string& name)
    {
        const std::string path = m_dir.File(name);
        CopyCreatedDatabase(path);
        CDbDataBase db;
        EXPECT_EQ(AttachLocal(db, path, kDba), 0);
        Exec(db, {"CREATE TABLE T (ID INTEGER, TXT VARCHAR(60))",
                  std::string("INSERT INTO T VALUES (1, '") + kMarker + "')"});
        db.Detach();
        return path;
    }

    // Makes a plain backup beside the database, with the ending appended: "Calendar.fdb" gives
    // "Calendar.fdb.fbk".
    std::string BackupOf(const std::string& database)
    {
        const std::string backup = database + ".fbk";
        EXPECT_EQ(BackupDatabaseToFile(kDbProtocolLocal, CString(), kDbDefaultPort, W(database), W(backup), kDba,
                                       CString(), CString()),
                  0);
        return backup;
    }

    // The identity record and the file's creation time as the engine reports them.
    static void ReadIdentity(CDbDataBase& db, DbIdentityRecord& record, FILETIME& created)
    {
        // The results go out through parameters because ASSERT needs a function returning void. A
        // failed ASSERT leaves only this helper; the calling test goes on with the values it
        // passed in.
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
        CString info, companion;
        int linked = 0;
        // Both reads share one CodeOf, so an error in either gives a code other than 0 and ends
        // the helper before the text is parsed.
        ASSERT_EQ(CodeOf([&] {
                      ReadDatabaseInfo(&db, &tr, info, companion, linked);
                      ReadCreationTime(&db, &tr, created);
                  }),
                  0);
        ASSERT_EQ(ParseDatabaseIdentityText(info, record), 0);
        tr.Commit();
    }

    // The database opens only with the key of the password, and holds the marker row.
    void ExpectEncryptedWith(const std::string& path, const CString& password)
    {
        // Clears a key that an earlier step may have left registered on the thread. With one still
        // there, the attach below could succeed and the check for encryption would mean nothing.
        ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
        CDbDataBase withoutKey;
        EXPECT_NE(AttachLocal(withoutKey, path, kDba), 0);
        // Declared before withKey and so destroyed after it: the connection holds a callback that
        // belongs to this key.
        CryptKey key;
        ASSERT_TRUE(key.SetPassword(password));
        CDbDataBase withKey;
        // The callback has to be set before attaching, since the engine needs the key to open the
        // file.
        withKey.SetCryptKeyCallback(key.GetCallbackInterface());
        ASSERT_EQ(AttachLocal(withKey, path, kDba), 0);
        EXPECT_EQ(QueryText(withKey, "SELECT TXT FROM T"), kMarker);
        withKey.Detach();
        // Leaves the thread without a key again, so that later checks start from the same state.
        ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    }

    // FILETIME has no comparison of its own. Both 32-bit halves must match, so times that differ
    // by a single unit of 100 nanoseconds count as different.
    static bool SameTime(const FILETIME& a, const FILETIME& b)
    {
        return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
    }
};

} // namespace

TEST_F(RestoreJobTest, TheRestoredIdentityRecordCarriesTheNewFilesCreationTime)
{
    const std::string database = MakeProgramDatabase("Calendar.fdb");
    const std::string backup = BackupOf(database);
    const std::string target = m_dir.File("restored.fdb");
    // The data goes into target. The second argument is the path the log names as the destination,
    // and the file there stays untouched, so it can be compared with the result below.
    ASSERT_EQ(RestoreDatabase(W(backup), W(database), W(target), CString()), 0);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(m_log.Contains("Restore database from " + backup + " to " + database + " (DBA)"));

    // No key was needed or registered: the restored file opens on a thread without one.
    ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    CDbDataBase original, restored;
    ASSERT_EQ(AttachLocal(original, database, kDba), 0);
    ASSERT_EQ(AttachLocal(restored, target, kDba), 0);
    DbIdentityRecord before, after;
    FILETIME originalCreated{}, restoredCreated{};
    ReadIdentity(original, before, originalCreated);
    ReadIdentity(restored, after, restoredCreated);
    // Confirms the starting point: record and file agree in the original before the restored pair
    // is judged.
    EXPECT_TRUE(SameTime(before.created, originalCreated));
    // The two times must differ for the next check to prove anything. A record merely copied from
    // the backup would still hold originalCreated and so fail against restoredCreated.
    EXPECT_FALSE(SameTime(originalCreated, restoredCreated));
    EXPECT_TRUE(SameTime(after.created, restoredCreated));
    EXPECT_EQ(CheckDatabaseIdentity(after, restoredCreated), 0);
    // Only the time is stamped anew; the creator comes through from the backed-up record.
    EXPECT_EQ(after.creator, before.creator);
    EXPECT_EQ(after.version, kDbSchemaVersion);
    EXPECT_EQ(QueryText(restored, "SELECT TXT FROM T"), kMarker);
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(restored.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    DbIntegrityAnswer answer;
    ASSERT_EQ(CodeOf([&] { DbExec_V_INTEGRITY(&restored, &tr, 1, answer); }), 0);
    // A separate check from the one above: the procedure can run without an error and still answer
    // with a code other than 0.
    EXPECT_EQ(answer.retCode, 0);
    tr.Commit();
    original.Detach();
    restored.Detach();
}

TEST_F(RestoreJobTest, ARestoreOverAnExistingFileIsShownAndKeepsThatFile)
{
    const std::string database = MakeProgramDatabase("Calendar.fdb");
    const std::string backup = BackupOf(database);
    const std::string target = MakeMarkedDatabase("existing.fdb");
    // This code says that the message box has already been shown, so a caller has nothing more to
    // report.
    EXPECT_EQ(RestoreDatabase(W(backup), W(database), W(target), CString()), QRVN_E_DB_ERROR_SHOWN) << m_log.Text();
    const std::vector<MessageBoxRequest> boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(u"Unable to restore database.\n\nThe database file already exists.")) << m_log.Text();
    EXPECT_EQ(MarkerOf(target), kMarker);
    EXPECT_TRUE(m_log.Contains("Failed to restore database from " + backup + " to " + database + " (DBA)"));

    // Any other failure of the service shows the first line alone.
    m_boxes.Clear();
    // Three bytes are no backup, and the target is new, so the failure has nothing to do with an
    // existing file and the box must lack the second sentence.
    WriteFile(m_dir.File("short.fbk"), "abc");
    EXPECT_EQ(RestoreDatabase(W(m_dir.File("short.fbk")), W(database), W(m_dir.File("new.fdb")), CString()),
              QRVN_E_DB_ERROR_SHOWN);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Unable to restore database."));
    EXPECT_FALSE(fs::exists(m_dir.File("new.fdb")));
}

TEST_F(RestoreJobTest, ABackupWithADatabasePasswordRestoresEncrypted)
{
    // Database and backup are both plain here. The password handed to RestoreDatabase is the only
    // reason for the result to be encrypted.
    const std::string database = MakeProgramDatabase("Calendar.fdb");
    const std::string backup = BackupOf(database);
    const std::string target = m_dir.File("restored.fdb");
    ASSERT_EQ(RestoreDatabase(W(backup), W(database), W(target), u"open sesame"), 0) << m_log.Text();

    ExpectEncryptedWith(target, u"open sesame");
}

namespace {

// A restore from a file as the dialog runs it, with the job on the calling thread.
class RestoreFromFileTest : public RestoreJobTest {
protected:
    // Runs one restore with scripted answers to the password prompt and returns what
    // RunRestoreFromFile gives: 1 when the database was replaced, 0 when the run stopped. It
    // resets m_prompts but not m_jobs, so a test with several runs sets m_jobs back itself.
    int Run(const std::string& backup, const std::string& database, std::vector<CString> passwords,
            CString& restoredPassword)
    {
        m_prompts = 0;
        auto ask = [this, passwords](CString& password) {
            // When the answers are used up, the prompt counts as cancelled. That call does not
            // raise m_prompts, which therefore holds the number of passwords given, not of prompts
            // shown.
            if (m_prompts >= int(passwords.size()))
                return false;
            password = passwords[size_t(m_prompts++)];
            return true;
        };
        auto job = [this](const CString& file, const CString& path, const CString& target, const CString& password) {
            // Counted before the restore runs, so a job that fails is counted too, and 0 means
            // that the run stopped before the service was asked.
            ++m_jobs;
            return RestoreDatabase(file, path, target, password);
        };
        return RunRestoreFromFile(W(backup), W(database), ask, job, restoredPassword);
    }

    // The texts of the boxes shown since the last Clear, in order, so that one comparison checks
    // wording, number and sequence.
    std::vector<CString> BoxTexts() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_boxes.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    int m_prompts = 0;
    int m_jobs = 0;
};

} // namespace

TEST_F(RestoreFromFileTest, AProtectedBackupAsksUntilItsPasswordFitsAndRestoresEncrypted)
{
    const std::string database = MakeProgramDatabase("Calendar.fdb");
    const std::string backup = m_dir.File("protected.fbk");
    ASSERT_EQ(BackupDatabaseToFile(kDbProtocolLocal, CString(), kDbDefaultPort, W(database), W(backup), kDba,
                                   CString(), u"open sesame"),
              0);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, database, kDba), 0);
        // Changes the live row after the backup. The marker found at the end can then only come
        // from the backup, not from a database left in place.
        Exec(db, {"UPDATE T SET TXT = 'changed after the backup'"});
        db.Detach();
    }
    CString restoredPassword;
    // The wrong password brings one box and a new prompt, the second one fits: two prompts, one
    // message and the result 1.
    EXPECT_EQ(Run(backup, database, {u"wrong", u"open sesame"}, restoredPassword), 1) << m_log.Text();
    EXPECT_EQ(m_prompts, 2);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"The password you have typed is incorrect.")});
    EXPECT_EQ(restoredPassword, CString(u"open sesame"));

    ExpectEncryptedWith(database, u"open sesame");
    // The previous database is kept under a temporary name; the decrypted copy and the target are gone.
    EXPECT_EQ(m_tmp.LeftFiles().size(), 1u);
}

TEST_F(RestoreFromFileTest, ARunThatCannotGoOnLeavesTheDatabaseAsItWas)
{
    const std::string database = MakeMarkedDatabase("Calendar.fdb");
    const std::string backup = m_dir.File("protected.fbk");
    ASSERT_EQ(BackupDatabaseToFile(kDbProtocolLocal, CString(), kDbDefaultPort, W(database), W(backup), kSysdba,
                                   CString(), u"pw"),
              0);
    std::string damaged = testsupport::ReadFileBytes(backup);
    // Flips bits in the middle, so the start still marks a container and the password is asked
    // for. XOR with a value other than 0 changes any byte, so the damage is certain whatever was
    // there.
    damaged[damaged.size() / 2] ^= 0x55;
    WriteFile(m_dir.File("damaged.fbk"), damaged);
    // One character short of the five that mark a container, to test the decision between
    // container and plain backup on a file too small to hold the mark.
    WriteFile(m_dir.File("short.fbk"), "VLEN");
    const std::string plain = m_dir.File("plain.fbk");
    ASSERT_EQ(BackupDatabaseToFile(kDbProtocolLocal, CString(), kDbDefaultPort, W(database), W(plain), kSysdba,
                                   CString(), CString()),
              0);
    const std::string whole = testsupport::ReadFileBytes(plain);
    WriteFile(m_dir.File("cut.fbk"), whole.substr(0, whole.size() * 2 / 3));

    // Each case gives the file, the answers to the prompt, the boxes expected in order and the
    // number of restore jobs started. All cases share one database, so each must leave it as the
    // next one needs it.
    const struct {
        std::string backup;
        std::vector<CString> passwords;
        std::vector<CString> boxes;
        int jobs;
    } cases[] = {
        // The prompt cancelled: no message.
        {backup, {}, {}, 0},
        // A container that does not decrypt stops the run; the service never sees a missing file.
        {m_dir.File("damaged.fbk"), {u"pw"}, {u"Unable to decrypt backup file."}, 0},
        {m_dir.File("missing.fbk"), {}, {u"Unable to open backup file."}, 0},
        // Shorter than the container's start: a plain backup, which the service refuses.
        {m_dir.File("short.fbk"), {}, {u"Unable to restore database."}, 1},
        // A plain backup cut short: the user is told, the database stays.
        {m_dir.File("cut.fbk"), {}, {u"Unable to restore database."}, 1},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        m_jobs = 0;
        // Filled beforehand, so the check below shows that a stopped run empties the password
        // instead of leaving the caller's old value.
        CString restoredPassword(u"left over");
        EXPECT_EQ(Run(c.backup, database, c.passwords, restoredPassword), 0) << c.backup;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.backup;
        EXPECT_EQ(m_jobs, c.jobs) << c.backup;
        EXPECT_TRUE(restoredPassword.IsEmpty()) << c.backup;
        // Attaches the database again after every case, which shows that it is still in place,
        // opens and holds its row.
        EXPECT_EQ(MarkerOf(database), kMarker) << c.backup;
        EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>()) << c.backup;
    }
}

TEST_F(RestoreFromFileTest, AFailedSwapPutsThePreviousDatabaseBack)
{
    const std::string database = MakeMarkedDatabase("Calendar.fdb");
    CString previous;
    // The code is the plain Win32 number 2 cast to HRESULT, not the wrapped form 0x80070002. It is
    // not negative, so FAILED() would not catch it; compare with 0 instead.
    EXPECT_EQ(ReplaceDatabaseFile(W(m_dir.File("vanished.fdb")), W(database), previous), HRESULT(ERROR_FILE_NOT_FOUND));
    // An empty name tells the caller that no earlier database was set aside, because the old file
    // is back under its own name.
    EXPECT_TRUE(previous.IsEmpty());
    EXPECT_EQ(MarkerOf(database), kMarker);
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());

    // The upgrade's form: the old file is kept under ".tmp", and goes back when the new one cannot come.
    EXPECT_EQ(SwapFileIntoPlace(W(m_dir.File("vanished.fdb")), W(database), W(database + ".tmp")),
              DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(MarkerOf(database), kMarker);
    EXPECT_FALSE(fs::exists(database + ".tmp"));

    const std::string restored = MakeMarkedDatabase("restored.fdb");
    // On success previous receives the name under which the old database is kept. The restored
    // file is moved, not copied, so its own name is gone afterwards while the old file still
    // exists.
    ASSERT_EQ(ReplaceDatabaseFile(W(restored), W(database), previous), 0);
    EXPECT_FALSE(fs::exists(restored));
    EXPECT_TRUE(fs::exists(std::string(CStringA(previous).GetString())));
    EXPECT_EQ(MarkerOf(database), kMarker);
}
