// What an automatic backup leaves behind and when its newest file counts as made, with the program of the
// backup crash test making real backups: a backup killed while it verifies its file leaves its temporary
// backup and the copy it restored in the program's private folder, and the next backup removes them; the
// folder's entry of the newest backup is flushed to the disk after it is renamed into its place.
#include "itemman/CThreadBackup.h"

#include "itemman/ItemManTestSupport.h"
#include "core/paths/Profile.h"
#include "dbtools/BackupWorkFolder.h"
#include "support/ChildProcess.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace backupworktest {

namespace fs = std::filesystem;
using namespace sessiontest;

constexpr const char16_t* kSection = u"Backup";

// The sub-folders in the backup's private folder and the files in each.
std::vector<std::pair<std::string, size_t>> WorkFolders(const std::string& root)
{
    std::vector<std::pair<std::string, size_t>> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        size_t files = 0;
        for (auto it = fs::directory_iterator(entry.path(), error); !error && it != fs::directory_iterator(); ++it)
            ++files;
        folders.emplace_back(entry.path().filename().string(), files);
    }
    return folders;
}

std::string MakeFolder(const std::string& path)
{
    fs::create_directories(path);
    return path;
}

class BackupWorkFiles : public ::testing::Test {
protected:
    BackupWorkFiles() : m_zone("Etc/UTC")
    {
        m_database = m_env.Dir().File("calendar.fdb");
        fs::copy_file(m_env.NewDatabase(), m_database);
        m_folder = m_env.Dir().File("backups");
        fs::create_directories(m_folder);
        WriteProfileInt(kSection, u"FD", 1);
        WriteProfileInt(kSection, u"Limit", 2);
        WriteProfileString(kSection, u"Folder", CString(m_folder.c_str()));
    }

    std::vector<std::string> Child(int minute, const std::vector<std::string>& before = {})
    {
        std::vector<std::string> arguments = before;
        arguments.insert(arguments.end(), {QRVN_BACKUP_CRASH_CHILD, m_database, std::to_string(minute)});
        return arguments;
    }
    // The engine's lock folder of the run, and the test's own temporary folder (the backup's private folder is
    // in it: tests that run at the same time each see their own).
    std::vector<std::pair<std::string, std::string>> Locks(int minute)
    {
        auto variables = testsupport::PrivateEngineLocks(m_env.Dir().File("locks-" + std::to_string(minute)));
        variables.emplace_back("TMPDIR", m_temp);
        return variables;
    }

    eventtest::ScopedZone m_zone;
    SessionEnvironment m_env;
    std::string m_temp = MakeFolder(m_env.Dir().File("tmp"));
    testsupport::ScopedEnv m_tmpdir{"TMPDIR", m_temp};
    std::string m_database;
    std::string m_folder;
};

TEST_F(BackupWorkFiles, ABackupKilledWhileItVerifiesLeavesNothingAfterTheNextBackup)
{
    const std::string root = CStringA(GetBackupWorkRoot()).GetString();
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0); // a looser folder made by someone is made private again
    bool killed = false;
    for (int attempt = 0; attempt < 10 && !killed; ++attempt) {
        testsupport::ChildProcess run(Child(attempt), Locks(attempt));
        ASSERT_EQ(run.ReadLine(), "backing up");
        // The verification runs while the sub-folder holds its lock, the temporary backup and the copy. The
        // backup is looked at while it stands still: killed the moment after a look, it could already have
        // removed its copy.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!killed && std::chrono::steady_clock::now() < until && run.Pause()) {
            for (const auto& [name, files] : WorkFolders(root))
                if (files >= 3)
                    killed = true;
            if (killed) {
                run.Kill();
                break;
            }
            run.Resume();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    ASSERT_TRUE(killed) << "no backup was caught verifying";
    const auto left = WorkFolders(root);
    std::string names;
    for (const auto& [name, files] : left)
        names += name + ":" + std::to_string(files) + " ";
    ASSERT_EQ(left.size(), 1u) << names;
    EXPECT_GE(left[0].second, 3u);
    struct stat st {};
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    testsupport::ChildProcess next(Child(30), Locks(30));
    ASSERT_EQ(next.ReadLine(), "backing up");
    ASSERT_EQ(next.ReadLine(), "done 0") << m_env.Log();
    next.Kill();
    // Nothing is left, not even the private folder.
    EXPECT_FALSE(fs::exists(root));
    // The backup is its user's alone.
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << entry.path();
    }
}

TEST_F(BackupWorkFiles, TheNewestBackupsFolderEntryIsFlushedAfterItsRename)
{
    if (!fs::exists("/usr/bin/strace"))
        GTEST_SKIP() << "no strace";
    const std::string trace = m_env.Dir().File("trace.txt");
    testsupport::ChildProcess run(Child(0, {"/usr/bin/strace", "-f", "-y", "-qq", "-o", trace, "-e",
                                            "trace=rename,renameat,renameat2,fsync,fdatasync"}),
                                  Locks(0));
    ASSERT_EQ(run.ReadLine(), "backing up");
    ASSERT_EQ(run.ReadLine(), "done 0") << m_env.Log();
    run.Kill();
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The last rename into the backup folder, then a flush of the folder itself.
    size_t renamed = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("rename") != std::string::npos && lines[i].find(m_folder + "/") != std::string::npos &&
            lines[i].find("= 0") != std::string::npos)
            renamed = i;
    ASSERT_LT(renamed, lines.size()) << "no rename into " << m_folder;
    bool flushed = false;
    for (size_t i = renamed + 1; i < lines.size(); ++i)
        flushed = flushed || (lines[i].find("fsync(") != std::string::npos &&
                              lines[i].find("<" + m_folder + ">") != std::string::npos);
    EXPECT_TRUE(flushed) << lines[renamed];
}

} // namespace backupworktest
