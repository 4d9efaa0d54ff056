// Two programs making databases at once: the embedded engine opens a file for one process at a time, so
// each creation reads a private copy of the template and leaves no copy behind.
#include "dbtools/CTemplateCopy.h"

#include "core/log/ResultCodesProgram.h"
#include "db/ConnectionStrings.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/CreationTestSupport.h"
#include "dbtools/TemplateDatabase.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using namespace creationtest;

namespace {

// Throws if the folder does not exist, so the tests create it first.
bool IsEmptyFolder(const std::string& folder) { return std::filesystem::is_empty(folder); }

// A file the test holds locked exclusively: programs waiting for a shared lock on it all go on at once
// when it is opened.
class Gate {
public:
    // m_fd is declared before m_locked and is therefore initialised first, which the flock call
    // depends on. O_CLOEXEC keeps the descriptor out of the started programs, where an inherited
    // copy would share this very lock.
    explicit Gate(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)), m_locked(::flock(m_fd, LOCK_EX) == 0)
    {
    }
    // Closing also gives up the lock when a test ends before calling Open.
    ~Gate() { ::close(m_fd); }
    // A constructor cannot assert, so the test asks here before it starts any program; without the
    // lock, nothing would make them wait.
    bool Locked() const { return m_fd >= 0 && m_locked; }
    void Open() { ::flock(m_fd, LOCK_UN); }

private:
    int m_fd;
    bool m_locked;
};

} // namespace

TEST(TemplateCopy, CreationSucceedsWhileAnotherProgramHoldsTheTemplate)
{
    CreationEnvironment env;
    const std::string temp = env.Dir().File("tmp");
    std::filesystem::create_directories(temp);
    // Temporary files go to a folder of the test's own, so any copy left behind shows up as a
    // folder that is not empty.
    testsupport::ScopedEnv tmpdir("TMPDIR", temp);

    testsupport::ChildProcess holder({QRVN_TEMPLATE_HOLDER, env.TemplatePath()});
    // Waits until the other program has the template open; otherwise the creations below could run
    // before it is held.
    ASSERT_EQ(holder.ReadLine(), "attached");

    EXPECT_EQ(CreateDatabase(CString(env.Dir().File("first.fdb").c_str())), 0);
    EXPECT_EQ(CreateDatabase(CString(env.Dir().File("second.fdb").c_str())), 0);
    EXPECT_TRUE(IsEmptyFolder(temp));
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

TEST(TemplateCopy, OnlyTheEmbeddedEngineReadsACopyAndTheCopyGoesWithTheObject)
{
    CreationEnvironment env;
    const std::string temp = env.Dir().File("tmp");
    std::filesystem::create_directories(temp);
    testsupport::ScopedEnv tmpdir("TMPDIR", temp);
    const CString templatePath(env.TemplatePath().c_str());

    CString attachPath;
    {
        CTemplateCopy server;
        // For a server connection the template's own path is handed back and no copy is made. The
        // folder is checked before the local copy below puts a file in it.
        ASSERT_EQ(server.Prepare(kDbProtocolTcp, templatePath, attachPath), 0);
        EXPECT_EQ(attachPath, templatePath);
        EXPECT_TRUE(IsEmptyFolder(temp));

        CTemplateCopy local;
        ASSERT_EQ(local.Prepare(kDbProtocolLocal, templatePath, attachPath), 0);
        EXPECT_NE(attachPath, templatePath);
        EXPECT_EQ(std::filesystem::file_size(CStringA(attachPath).GetString()),
                  std::filesystem::file_size(env.TemplatePath()));
    }
    // The scope above has ended, so the destructor has removed the copy.
    EXPECT_TRUE(IsEmptyFolder(temp));

    CTemplateCopy missing;
    EXPECT_EQ(missing.Prepare(kDbProtocolLocal, CString(env.Dir().File("none.fdb").c_str()), attachPath),
              QRVN_E_MODULE_MISSING);
    // The object is still alive here, so the failed call itself must have left nothing behind.
    EXPECT_TRUE(IsEmptyFolder(temp));
}

TEST(TemplateCopy, TwoProgramsMakeDatabasesFromOneTemplateAtTheSameMoment)
{
    CreationEnvironment env;
    const std::string temp = env.Dir().File("tmp");
    std::filesystem::create_directories(temp);
    testsupport::ScopedEnv tmpdir("TMPDIR", temp);
    // Contents and time are taken before any maker starts, for comparison at the end.
    const std::string templateBytes = testsupport::ReadFileBytes(env.TemplatePath());
    const auto templateTime = std::filesystem::last_write_time(env.TemplatePath());

    const std::string gatePath = env.Dir().File("gate");
    Gate gate(gatePath);
    ASSERT_TRUE(gate.Locked());
    const std::string paths[] = {env.Dir().File("first.fdb"), env.Dir().File("second.fdb")};
    std::vector<std::unique_ptr<testsupport::ChildProcess>> makers;
    for (const std::string& path : paths) {
        makers.push_back(std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{QRVN_DATABASE_MAKER, gatePath, path}));
        // Each maker has reported before the gate opens, so differences in start-up time do not
        // spread the two creations apart.
        ASSERT_EQ(makers.back()->ReadLine(), "ready");
    }
    gate.Open();
    // Reading each answer also waits for that maker to finish its creation, so the databases below
    // are complete when attached.
    for (auto& maker : makers)
        EXPECT_EQ(maker->ReadLine(), "created 0");

    // Both hold the template's routines, and the template itself is as it was, read and never written.
    CDbDataBase templateDb;
    ASSERT_EQ(dbtest::AttachLocal(templateDb, env.TemplatePath(), dbtest::kDba), 0) << dbtest::EngineError(templateDb);
    std::map<std::string, std::string> expected = RoutineSources(templateDb);
    EXPECT_EQ(templateDb.Detach(), 0);
    // These two routines are not expected in the new databases. The maps are compared whole, so
    // any other missing, extra or changed routine fails the test.
    expected.erase("GENERATE_DATA");
    expected.erase("I_USER");
    for (const std::string& path : paths) {
        CDbDataBase db;
        ASSERT_EQ(dbtest::AttachLocal(db, path, dbtest::kDba), 0) << path << ": " << dbtest::EngineError(db);
        EXPECT_EQ(RoutineSources(db), expected) << path;
        EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM USERS"), 3) << path;
        EXPECT_EQ(db.Detach(), 0);
    }
    // Checked after the test's own attachment as well, so that must leave the file unchanged too.
    EXPECT_EQ(testsupport::ReadFileBytes(env.TemplatePath()), templateBytes);
    EXPECT_EQ(std::filesystem::last_write_time(env.TemplatePath()), templateTime);
    EXPECT_TRUE(IsEmptyFolder(temp));
}
