/*
 * Runs the vCard import worker against a temporary database session and judges it by rows,
 * returned codes and message boxes. Write puts card files into a folder, Run fills the worker's
 * parameter block and waits for its result, and SQL counts show what was stored. Runs within one
 * test share the session, so their rows add up. One test sends imported cards back out through the
 * export, and another runs the import in a child process so that it can be killed.
 */
#include "exchange/CThreadImportVCARD.h"

#include "core/windowing/RunWorkerWithProgress.h"
#include "dbman/ItemSession.h"
#include "exchange/ExportThreads.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The UID line is the same for each card, so a test can tell whether identifiers are taken from
// the file. Card("Berg", "Anna") gives N:Berg;Anna;;; and FN:Anna Berg.
std::string Card(const std::string& last, const std::string& first)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last + ";" + first + ";;;\r\nFN:" + first + " " + last +
           "\r\nUID:same-uid\r\nEND:VCARD\r\n";
}

class VCardImport : public ::testing::Test {
protected:
    // Both waits are settings outside the fixture. They are zeroed here so that a run does not
    // spend time on them.
    VCardImport() : m_session(m_env)
    {
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
        fs::create_directories(m_folder);
    }
    // The settings outlive the fixture, so later tests in the same process would inherit the zeros
    // without this.
    ~VCardImport() override
    {
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
        SetWorkerCompletionPause(2000);
    }

    void Write(const std::string& name, const std::string& text) { testsupport::WriteFileBytes(m_folder + "/" + name, text); }

    // With folderMode the paths are folders to search, otherwise they are card files. A worker
    // that fails to start is reported, but the function still goes on to RunImportWorker.
    HRESULT Run(bool folderMode, std::initializer_list<std::string> paths, bool subfolders = false,
                bool keepStructure = false, bool checkFirst = false)
    {
        CStringArray sources;
        for (const std::string& path : paths)
            sources.Add(CString(path.c_str()));
        // The block holds pointers to the session's objects and to the local source list, so these
        // must live until RunImportWorker has returned.
        CThreadImportBase::CInputParams block;
        block.folderStorage = &m_session.tree;
        block.dbManager = &m_session.manager;
        block.categories = &m_session.categories;
        block.rootFolder = &m_session.tree;
        block.folderMode = folderMode ? 1 : 0;
        block.includeSubfolders = subfolders ? 1 : 0;
        block.keepFolderStructure = keepStructure ? 1 : 0;
        block.checkFilesFirst = checkFirst ? 1 : 0;
        block.userName = u"DBA";
        block.sourcePaths = &sources;
        CThreadImportVCARD worker;
        EXPECT_TRUE(worker.Start(block));
        return RunImportWorker(worker, nullptr, ImportRunKind::Wizard);
    }
    long long Contacts() { return m_session.Query("SELECT COUNT(*) FROM CONTACTS"); }
    // Both sides are upper-cased, so a second folder differing only in case would raise the count.
    // The name goes into the SQL literal as it is and must hold no apostrophe.
    long long ContactFolders(const std::string& name)
    {
        return m_session.Query("SELECT COUNT(*) FROM FOLDERS WHERE UPPER(SZ_NAME) = UPPER('" + name + "')");
    }

    sessiontest::SessionEnvironment m_env;
    sessiontest::ItemSession m_session;
    // Initialised from m_env, as m_session is, so m_env has to stay declared before both.
    std::string m_folder = m_env.Dir().File("cards");
};

TEST_F(VCardImport, AFolderImportReadsTheVCardFilesOnlyAndGivesEachContactANewGuid)
{
    // The upper-case extension has to be recognised too.
    Write("X.VCF", Card("Berg", "Anna") + Card("Blom", "Per"));
    // The content is a valid card, so nothing but the file's extension can keep it out.
    Write("notes.txt", Card("Text", "File"));
    ASSERT_EQ(Run(true, {m_folder}), 0) << m_env.Log();
    EXPECT_EQ(Contacts(), 2);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM CONTACTS WHERE NAME_LAST = 'Text'"), 0);
    EXPECT_EQ(m_session.Query("SELECT COUNT(DISTINCT b.GUID) FROM BASE b JOIN CONTACTS c ON c.UID = b.UID"), 2);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM BASE WHERE GUID = 'same-uid'"), 0);
}

TEST_F(VCardImport, AKeptStructureFindsItsFolderAgainWhateverTheCase)
{
    // The leading space and the trailing tab must be gone from the stored folder name, which is
    // looked up as plain Friends.
    fs::create_directories(m_folder + "/ Friends\t");
    Write(" Friends\t/a.vcf", Card("Berg", "Anna"));
    ASSERT_EQ(Run(true, {m_folder}, true, true), 0) << m_env.Log();
    EXPECT_EQ(ContactFolders("Friends"), 1);
    fs::rename(m_folder + "/ Friends\t", m_folder + "/FRIENDS");
    // Reloads the tree from the database, so that the second run starts from the folders stored by
    // the first.
    ASSERT_EQ(m_session.manager.LoadFolderTree(m_session.tree), 0);
    ASSERT_EQ(Run(true, {m_folder}, true, true), 0) << m_env.Log();
    EXPECT_EQ(ContactFolders("Friends"), 1);
    // This comparison is case-sensitive: the folder keeps the spelling of the first import, and
    // the cards of both runs lie in it.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM FOLDERCONTENT fc JOIN FOLDERS f ON f.UID = fc.UIDFOLDER "
                              "WHERE f.SZ_NAME = 'Friends'"),
              2);
}

TEST_F(VCardImport, KeepingTheStructureWithoutSubfoldersReadsNoSubfolder)
{
    fs::create_directories(m_folder + "/Friends");
    Write("Friends/a.vcf", Card("Berg", "Anna"));
    Write("b.vcf", Card("Blom", "Per"));
    // Subfolders are off and the structure is kept. The first setting decides, so b.vcf is read
    // while Friends is neither read nor created.
    ASSERT_EQ(Run(true, {m_folder}, false, true), 0) << m_env.Log();
    EXPECT_EQ(Contacts(), 1);
    EXPECT_EQ(ContactFolders("Friends"), 0);
}

TEST_F(VCardImport, ALinkToAFolderIsNotFollowedSoALoopEnds)
{
    fs::create_directories(m_folder + "/Friends");
    Write("Friends/a.vcf", Card("Berg", "Anna"));
    fs::create_directory_symlink(m_folder, m_folder + "/Friends/back");          // a loop
    fs::create_directory_symlink(m_folder + "/Friends", m_folder + "/Shortcut"); // a second way in
    ASSERT_EQ(Run(true, {m_folder}, true, true), 0) << m_env.Log();
    // a.vcf could also be reached as Shortcut/a.vcf or Friends/back/Friends/a.vcf. A count of 1
    // shows that just the real path was taken.
    EXPECT_EQ(Contacts(), 1);
    EXPECT_EQ(ContactFolders("Shortcut"), 0);
    EXPECT_EQ(ContactFolders("back"), 0);
}

TEST_F(VCardImport, RunsWithoutContactsEndWithTheirCodesAndStoreNothing)
{
    Write("empty.vcf", "");
    EXPECT_EQ(Run(false, {m_folder + "/empty.vcf"}), HRESULT(0x8004058A));
    // The same empty file ends with a different code when the files are checked before the import.
    EXPECT_EQ(Run(false, {m_folder + "/empty.vcf"}, false, false, true), HRESULT(0x8004058C));
    // The empty file has to go first, otherwise the folder would still contain a vCard file and
    // the next case would not be reached.
    fs::remove(m_folder + "/empty.vcf");
    Write("readme.txt", "nothing");
    EXPECT_EQ(Run(true, {m_folder}), HRESULT(0x8004058D));
    EXPECT_EQ(Contacts(), 0);
}

TEST_F(VCardImport, ACardWithoutAnyNameIsSkippedAndTheFileGoesOn)
{
    // The nameless card stands between two good ones, so a count of 2 proves both that it was
    // skipped and that reading went on after it.
    Write("a.vcf", Card("Berg", "Anna") + "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@example.org\r\nEND:VCARD\r\n" +
                       Card("Blom", "Per"));
    ASSERT_EQ(Run(false, {m_folder + "/a.vcf"}), 0) << m_env.Log();
    EXPECT_EQ(Contacts(), 2);
}

// A family-name-first formatted name is what the program shows and writes back, not one rebuilt from N;
// a formatted name that N gives anyway leaves the file-as name to the options.
TEST_F(VCardImport, AnImportedFormattedNameComesBackInTheExportedFile)
{
    // The first card's FN repeats the parts of N in the same order, family name first. A name
    // rebuilt as given name and family name would swap them.
    Write("people.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xE5\xB1\xB1\xE7\x94\xB0;\xE5\xA4\xAA\xE9\x83\x8E;;;\r\n"
                        "FN:\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\r\nEND:VCARD\r\n" +
                            Card("Berg", "Anna"));
    ASSERT_EQ(Run(false, {m_folder + "/people.vcf"}), 0) << m_env.Log();
    ASSERT_EQ(Contacts(), 2);

    ExportRunParams params;
    params.dbManager = &m_session.manager;
    params.itemKind = itemkind::kContact;
    // MAX reduces the content rows of the two imported contacts to one folder id.
    params.folderUid = int(m_session.Query("SELECT MAX(UIDFOLDER) FROM FOLDERCONTENT"));
    const std::string out = m_env.Dir().File("out");
    fs::create_directories(out);
    params.path = CString(out.c_str());
    ASSERT_EQ(RunVCardExport(params, nullptr), 0) << m_env.Log();
    // Directory order is not defined, so the files are collected by content. A size of 2 then
    // means two different cards in separate files.
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.insert(testsupport::ReadFileBytes(entry.path().string()));
    ASSERT_EQ(written.size(), 2u);
    const std::string japanese = *std::find_if(written.begin(), written.end(), [](const std::string& text) {
        return text.find("N:\xE5\xB1\xB1\xE7\x94\xB0;") != std::string::npos;
    });
    // The line breaks on both sides make the whole FN line match, not just a part of it.
    EXPECT_NE(japanese.find("\r\nFN:\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\r\n"), std::string::npos) << japanese;
    EXPECT_EQ(std::count_if(written.begin(), written.end(),
                            [](const std::string& text) { return text.find("\r\nFN:Anna Berg\r\n") != std::string::npos; }),
              1);
    // For the second card FN says nothing beyond N, so the file-as name is built as family name,
    // comma, given name.
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM CONTACTS WHERE NAME_FILEAS = 'Berg, Anna'"), 1);
}

// The import program, killed with SIGKILL while it stores a folder of 5,000 cards: the database opens
// and holds none of them.
TEST_F(VCardImport, AFolderImportKilledMidwayLeavesNoContact)
{
    for (int file = 0; file < 50; ++file) {
        std::string text;
        for (int card = 0; card < 100; ++card)
            text += Card("Name" + std::to_string(file), "Card" + std::to_string(card));
        char name[32];
        std::snprintf(name, sizeof name, "f%02d.vcf", file);
        Write(name, text);
    }
    const std::string database = m_env.Dir().File("session.fdb");
    // The session lets go of the database before the child process works on it.
    m_session.manager.Disconnect(FALSE);

    const std::string log = m_env.Dir().File("child.log");
    testsupport::ChildProcess child({QRVN_VCARD_IMPORT_CHILD, database, m_folder, log},
                                    testsupport::PrivateEngineLocks(m_env.Dir().File("child-locks")));
    // Killed once the tenth file is being read: nine hundred cards are stored in its transaction. The
    // child writes every log line through at once.
    bool finished = false;
    size_t filesStarted = 0;
    // A child that neither logs nor ends makes the test fail after four minutes instead of hanging
    // it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (filesStarted < 10 && !finished && std::chrono::steady_clock::now() < giveUp) {
        const std::string text = fs::exists(log) ? testsupport::ReadFileBytes(log) : std::string();
        // Each pass reads the whole log again, so the count restarts from zero.
        filesStarted = 0;
        for (size_t at = text.find(" - VCARD /"); at != std::string::npos; at = text.find(" - VCARD /", at + 1))
            ++filesStarted;
        finished = child.Ended();
        if (filesStarted < 10 && !finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    child.Kill();
    // A child that ended by itself may have committed its work, and the kill would then prove
    // nothing.
    ASSERT_FALSE(finished) << testsupport::ReadFileBytes(log);
    ASSERT_GE(filesStarted, 10u);

    CDbManager reopened;
    ASSERT_EQ(sessiontest::ConnectLocal(reopened, database), 0) << m_env.Log();
    // Nine files of 100 cards had been handled inside the open transaction. None may remain, as it
    // was never committed.
    EXPECT_EQ(sessiontest::QueryInt(reopened.GetConnection(), "SELECT COUNT(*) FROM CONTACTS"), 0);
    reopened.Disconnect(FALSE);
}

} // namespace

TEST_F(VCardImport, AnOversizedValueOrCardIsLeftOutAndReported)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter shown(boxes);
    // A note of 5 MB, folded: the card is kept without it. A card of 10,005 lines: left out.
    std::string note = "NOTE:";
    // 81,920 rounds add 63 characters each, and the line break and blank that follow vanish on
    // unfolding. The value is thus about 5.16 million characters, above the 4 MB bound of
    // 4,194,304.
    for (int i = 0; i < 5 * 1024 * 16; ++i)
        note += std::string(63, 'x') + "\r\n ";
    note += "end\r\n";
    std::string many;
    // At about 25 bytes a line this card stays far below 16 MB, so it is the number of lines that
    // rules it out.
    for (int i = 0; i < 10005; ++i)
        many += "EMAIL:a" + std::to_string(i) + "@example.org\r\n";
    Write("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\n" + note + "END:VCARD\r\n" +
                       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Many;Mails;;;\r\n" + many + "END:VCARD\r\n" + Card("Blom", "Per"));
    ASSERT_EQ(Run(false, {m_folder + "/a.vcf"}), 0) << m_env.Log();
    EXPECT_EQ(Contacts(), 2);
    EXPECT_EQ(m_session.Query("SELECT COUNT(*) FROM CONTACTS WHERE NAME_LAST = 'Berg'"), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const CString text = boxes.Boxes()[0].text;
    // The two skipped items are the note and the large card, though Berg itself was stored. Find
    // returning 0 means that the box text starts with this; more may follow.
    EXPECT_EQ(text.Find(u"2 items were imported, 2 were skipped:\na NOTE value of 5 MB was left out (values are kept "
                        u"up to 4 MB)\na contact of more than 10000 lines or 16 MB was left out"),
              0)
        << CStringA(text).GetString();

    // A file of such a card alone imports nothing and says why.
    Write("b.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Many;Mails;;;\r\n" + many + "END:VCARD\r\n");
    EXPECT_EQ(Run(false, {m_folder + "/b.vcf"}), HRESULT(0x8004058E));
}
