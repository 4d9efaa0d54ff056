// The name of a mutex is seen by the user's other processes (the single-instance test of a starting
// program), while within the process a name stays one object. The other process is a small helper
// program (NamedMutexHolder) that takes the mutex and keeps it until told to end.
#include "platform/files/KnownFolders.h"
#include "platform/kernel/CNamedObjectLock.h"
#include "platform/kernel/KernelObjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char16_t* kName = u"Local\\m_qrvn_test_32";

// The helper program, running with the test's environment (its runtime folder included).
class HolderProcess {
public:
    explicit HolderProcess(const char* name)
    {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        char* argv[] = {const_cast<char*>(QRVN_NAMED_MUTEX_HOLDER), const_cast<char*>(name), nullptr};
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~HolderProcess() { Finish(); }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    // The helper's report, read when it has made its mutex ("first", "exists" or "error <n>").
    std::string Report()
    {
        std::string line;
        char c;
        while (m_output >= 0 && ::read(m_output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Ends the helper: by closing its input (it closes its handle and returns), or by SIGKILL, after
    // which nothing of it runs; returns when it has ended.
    void Finish(bool kill = false)
    {
        if (m_pid > 0 && kill)
            ::kill(m_pid, SIGKILL);
        CloseFd(m_input);
        CloseFd(m_output);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    static void CloseFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

TEST(NamedMutexAcrossProcesses, AnotherProcessFindsTheNameTakenUntilTheLastHandleIsClosed)
{
    testsupport::TempHome home;
    HANDLE mine = CreateMutexW(nullptr, TRUE, kName);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutexW(nullptr, FALSE, kName); // a second handle keeps the name as well
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    HolderProcess whileHeld("Local\\m_qrvn_test_32");
    EXPECT_EQ(whileHeld.Report(), "exists");
    whileHeld.Finish();
    CloseHandle(mine);
    HolderProcess whileOneHandleIsLeft("Local\\m_qrvn_test_32");
    EXPECT_EQ(whileOneHandleIsLeft.Report(), "exists");
    whileOneHandleIsLeft.Finish();

    CloseHandle(second);
    HolderProcess afterwards("Local\\m_qrvn_test_32");
    EXPECT_EQ(afterwards.Report(), "first");
}

TEST(NamedMutexAcrossProcesses, TheNameIsFreeAgainWhenTheOtherProcessEndsHoweverItEnds)
{
    for (bool kill : {false, true}) {
        testsupport::TempHome home;
        HolderProcess other("Local\\m_qrvn_test_32");
        ASSERT_EQ(other.Report(), "first") << kill;

        HANDLE whileRunning = CreateMutexW(nullptr, TRUE, kName);
        ASSERT_NE(whileRunning, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << kill;
        CloseHandle(whileRunning);

        other.Finish(kill);
        HANDLE afterwards = CreateMutexW(nullptr, TRUE, kName);
        ASSERT_NE(afterwards, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << kill;
        // The first creator owns it: a release succeeds once, then it is no longer owned.
        EXPECT_TRUE(ReleaseMutex(afterwards));
        EXPECT_FALSE(ReleaseMutex(afterwards));
        CloseHandle(afterwards);
    }
}

TEST(NamedMutexAcrossProcesses, WithinTheProcessANameIsOneMutex)
{
    testsupport::TempHome home;
    HANDLE first = CreateMutexW(nullptr, TRUE, kName);
    HANDLE second = CreateMutexW(nullptr, TRUE, kName); // exists: no second ownership
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(ReleaseMutex(second)); // the ownership taken through the first handle
    EXPECT_FALSE(ReleaseMutex(first));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    CloseHandle(second);
    CloseHandle(first);
}

TEST(NamedMutexAcrossProcesses, ARuntimeFolderOthersCanReachIsRefused)
{
    testsupport::TempHome home;
    const std::string folder = platform::GetUserRuntimeFolder() + "/quorvane";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, kName), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Unnamed mutexes and named events need no runtime folder.
    HANDLE unnamed = CreateMutexW(nullptr, TRUE, nullptr);
    EXPECT_NE(unnamed, nullptr);
    CloseHandle(unnamed);
}

// Unset, relative or naming a folder that does not exist (a start and a second start handing over to it
// both come to the same folder, so that -quit reaches the running program).
TEST(NamedMutexAcrossProcesses, WithoutXdgRuntimeDirTheNamesLiveInAPrivateFolderUnderTmp)
{
    const std::string fallback = platform::GetUserRuntimeFallbackFolder();
    EXPECT_EQ(fallback, "/tmp/quorvane-runtime-" + std::to_string(::geteuid()));
    testsupport::TempDir dir;
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("run"), std::optional(dir.File("missing"))}) {
        testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(platform::GetUserRuntimeFolder(), fallback) << value.value_or("unset");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.File("missing"));
    // A name of this run alone, as other test programs may use the folder at the same time.
    const std::u16string name = u"Local\\qrvn_fallback_" + platform::Utf8ToUtf16(std::to_string(::getpid()));
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(mutex, nullptr) << GetLastError();
    const std::string lockFile = fallback + "/quorvane/" + CNamedObjectLock::FileName(name);
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(::lstat(lockFile.c_str(), &st), 0) << lockFile;
    CloseHandle(mutex);
    ::unlink(lockFile.c_str());
}

TEST(CNamedObjectLock, FileNamesKeepPlainCharactersAndEscapeTheRest)
{
    const std::string longestFile = std::string(200, 'a') + ".lock";
    const struct {
        std::u16string name;
        std::string file;
    } cases[] = {
        {u"Local\\m_qrvn_32", "Local%5Cm_qrvn_32.lock"},
        {u"../x", "%2E%2E%2Fx.lock"},
        {u"Ä-1", "%C3%84-1.lock"},
        {u"", ""},
        {std::u16string(200, u'a'), longestFile},
        {std::u16string(261, u'a'), ""},  // longer than the platform allows for a name
        {std::u16string(100, u'€'), ""}, // fits the platform, not a file name
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNamedObjectLock::FileName(c.name), c.file) << c.file;
}

TEST(KnownFolders, APrivateFolderIsMadeOrAcceptedOnlyWhenNobodyElseCanReachIt)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("open").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(dir.File("open").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("private").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.File("private").c_str(), dir.File("link").c_str()), 0);
    testsupport::WriteFileBytes(dir.File("file"), "x");
    const struct {
        const char* name;
        DWORD result;
    } cases[] = {
        {"new", ERROR_SUCCESS},         {"private", ERROR_SUCCESS},       {"open", ERROR_ACCESS_DENIED},
        {"link", ERROR_ACCESS_DENIED},  {"file", ERROR_ACCESS_DENIED},    {"missing/new", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PreparePrivateFolder(dir.File(c.name)), c.result) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace
