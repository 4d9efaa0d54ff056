// Real crashes of a child program (CrashProbe) with the real report helper: the child ends with 255
// and leaves the dump, the system lines in the program's log and the bug-report archive. The desktop's
// file manager and mail program are fakes first in PATH that record what they were handed; the real
// helper runs without a display, the answering one puts up the crash dialog and answers it by keys.
#include "app/CCrashHandler.h"
#include "app/CrashReport.h"
#include "core/log/CrashState.h"
#include "core/log/ProgramLogPath.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/Profile.h"
#include "support/TestSupport.h"
#include "app/ProbeProcess.h"

#include <minizip/unzip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace {

// Collects the stored names in a set, so a name stored twice counts once and the order in the
// archive does not matter. An archive that cannot be opened gives the empty set, which the caller
// reports as missing entries.
std::set<std::string> EntryNames(const std::string& archive)
{
    std::set<std::string> names;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return names;
    // The walk ends at the first result other than UNZ_OK, be it the end of the list or an error,
    // so a damaged archive gives the names read up to there.
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        char name[512];
        unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
        names.insert(name);
    }
    unzClose(zip);
    return names;
}

// status is the raw wait status and needs the WIFEXITED family of macros to be read; dumpPath
// stays empty when the child's first line did not name a dump.
struct CrashOutcome {
    int status = -1;
    std::string dumpPath;
    std::string output; // the child's and the helper's stdout and stderr
};

// A private temporary folder, a fake file manager and the program's folders for one crash.
class CrashSetting {
public:
    // The values are built from m_home, so it has to be initialised before them. The fakes' folder
    // goes in front of the old PATH: the scripts win over the desktop's tools, while sh and the
    // rest are still found. An unset PATH counts as empty text, since a std::string must not be
    // made from a null pointer.
    CrashSetting()
        : m_tmp("TMPDIR", m_home.Dir().File("tmp")),
          m_path("PATH", m_home.Dir().File("bin") + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "")),
          m_display("QRVN_DISPLAY", "none")
    {
        std::filesystem::create_directories(m_home.Dir().File("tmp"));
        std::filesystem::create_directories(m_home.Dir().File("bin"));
        const std::string fake = m_home.Dir().File("bin/xdg-open");
        // Each call appends one line with all its arguments, so several calls stay visible. The
        // single quotes keep the path whole should it hold spaces.
        testsupport::WriteFileBytes(fake, "#!/bin/sh\necho \"$@\" >> '" + m_home.Dir().File("opened") + "'\n");
        ::chmod(fake.c_str(), 0755);
        // The desktop's mail program: xdg-mime names it, xdg-email records what it is handed.
        const std::string mime = m_home.Dir().File("bin/xdg-mime");
        // The question is asked as "xdg-mime query default x-scheme-handler/mailto", which makes
        // the scheme the third argument. Other questions get no output but still exit with 0.
        testsupport::WriteFileBytes(mime, "#!/bin/sh\n[ \"$3\" = x-scheme-handler/mailto ] && echo mail.desktop\nexit 0\n");
        ::chmod(mime.c_str(), 0755);
        // One argument per line, so that a test can look for an option and its value as two
        // neighbouring lines.
        const std::string email = m_home.Dir().File("bin/xdg-email");
        testsupport::WriteFileBytes(email, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" +
                                               m_home.Dir().File("mailed") + "'\n");
        ::chmod(email.c_str(), 0755);
    }
    // Runs the probe once, with the kind of crash and the helper's path as its arguments, and
    // returns only when it has ended. The folders and fakes reach it through the environment that
    // the constructor set.
    CrashOutcome Crash(const char* how, const char* helper = QRVN_CRASH_REPORT_HELPER)
    {
        CrashOutcome outcome;
        ProbeProcess probe(QRVN_CRASH_PROBE, {how, helper}, true);
        const std::string first = probe.ReadLine();
        // rfind from position 0 matches only at the start of the line. The prefix has five
        // characters, so "dump /t/x" gives "/t/x".
        if (first.rfind("dump ", 0) == 0)
            outcome.dumpPath = first.substr(5);
        outcome.status = probe.Wait(&outcome.output);
        return outcome;
    }
    // The file comes into being with the first run of the fake xdg-email, so empty text here
    // stands for no mail.
    std::string Mailed() const { return testsupport::ReadFileBytes(m_home.Dir().File("mailed")); }
    std::string Opened() const { return testsupport::ReadFileBytes(m_home.Dir().File("opened")); }
    // The path is worked out in the test process; it leads to the child's log because both use the
    // same home.
    std::string Log() const { return testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString())); }
    // The bug-report archives in the staging folder.
    std::vector<std::string> Archives() const
    {
        std::vector<std::string> found;
        const std::string staging = m_home.Dir().File("tmp/Quorvane Dump Files");
        // With an error code the iterator does not throw when the staging folder was never made:
        // the loop runs zero times and the result is empty, which the test of the failing helper
        // relies on.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(staging, error))
            if (entry.path().extension() == ".zip")
                found.push_back(entry.path().string());
        return found;
    }

private:
    // Has to stay the first member: it is built before the environment values that point into it
    // and destroyed after them.
    testsupport::TempHome m_home;
    testsupport::ScopedEnv m_tmp;
    testsupport::ScopedEnv m_path;
    testsupport::ScopedEnv m_display;
};

// A child killed by a signal did not exit by itself and gives false, whatever the signal's number.
// An exit status keeps only its low eight bits, so exit(-1) counts as 255 too.
bool EndedWith255(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 255;
}

} // namespace

TEST(CrashHandler, ACrashingChildEndsWith255AndLeavesDumpLogLinesAndArchive)
{
    // The expected text stops at "address: 0x" because the address changes from run to run. The
    // codes agree with the mapping tested further down: SIGABRT gives 0x40000015, and a SIGSEGV
    // flagged as a stack overflow gives 0xc00000fd.
    const struct {
        const char* how;
        const char* code;
        bool message; // the crash message (a stack overflow only opens the folder)
    } cases[] = {
        {"null", "Exception code: 0xc0000005 address: 0x", true},
        {"thread-null", "Exception code: 0xc0000005 address: 0x", true},
        {"abort", "Exception code: 0x40000015 address: 0x", true},
        {"recursion", "Exception code: 0xc00000fd address: 0x", false},
    };
    for (const auto& c : cases) {
        // A new setting for each case, so that the log and the archives of one crash are not
        // counted for the next.
        CrashSetting setting;
        const CrashOutcome outcome = setting.Crash(c.how);
        EXPECT_TRUE(EndedWith255(outcome.status)) << c.how << " " << outcome.status << outcome.output;
        // Asserted because the folder below is cut from this path; a failure ends the whole test,
        // the remaining cases included.
        ASSERT_FALSE(outcome.dumpPath.empty()) << c.how;
        EXPECT_NE(outcome.dumpPath.find("/vl_bug_dump-"), std::string::npos);
        struct stat folder {};
        // Cuts the file name off to look at the folder: it must outlive the dump, which the helper
        // moves away, and be closed to other users. The mask 0777 drops the file type bits from
        // the mode.
        ASSERT_EQ(::stat(outcome.dumpPath.substr(0, outcome.dumpPath.rfind('/')).c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u) << c.how;

        const std::string log = setting.Log();
        EXPECT_NE(log.find(c.code), std::string::npos) << c.how << "\n" << log;
        EXPECT_NE(log.find(" MB physical memory free."), std::string::npos) << c.how;
        EXPECT_NE(log.find("processor(s), type "), std::string::npos) << c.how;

        const std::vector<std::string> archives = setting.Archives();
        ASSERT_EQ(archives.size(), 1u) << c.how << "\n" << log;
        const std::set<std::string> entries = EntryNames(archives[0]);
        // Further entries are allowed; only these three must be there.
        EXPECT_TRUE(entries.count("bugreport.dmp") && entries.count("settings.txt") && entries.count("baselog.txt"))
            << c.how << " " << entries.size();
        // The archive's folder is opened in every case; only a stack overflow goes without the message.
        EXPECT_NE(setting.Opened().find("Quorvane Dump Files"), std::string::npos) << c.how;
        const bool told = outcome.output.find("The program has encountered a problem") != std::string::npos;
        EXPECT_EQ(told, c.message) << c.how << "\n" << outcome.output;
        // The message must name the archive's full path, so that the user can find the file.
        if (c.message)
            EXPECT_NE(outcome.output.find(archives[0]), std::string::npos) << outcome.output;
    }
}

TEST(CrashHandler, TheCrashDialogMailsTheDescriptionWithTheArchiveOrClosesWithoutMail)
{
    for (const char* description : {"I saved a meeting", ""}) {
        // Has to be set before Crash starts the child, which takes its environment from this
        // process at that moment.
        testsupport::ScopedEnv typed("QRVN_TEST_CRASH_DESCRIPTION", description);
        CrashSetting setting;
        const CrashOutcome outcome = setting.Crash("null", QRVN_ANSWERING_REPORT_HELPER);
        EXPECT_TRUE(EndedWith255(outcome.status)) << outcome.output;
        // Matched as one piece, so the three lines must follow each other in this order.
        EXPECT_NE(outcome.output.find("caption: Quorvane - Application Error\nwait shown: 0\n"
                                      "focus on the description: 1\n"),
                  std::string::npos)
            << outcome.output;
        // The dialog stands in for the crash message.
        EXPECT_EQ(outcome.output.find("We have saved some diagnostic information"), std::string::npos);
        const std::vector<std::string> archives = setting.Archives();
        // The archive is made in both rounds; what the user types decides only about the mail.
        ASSERT_EQ(archives.size(), 1u) << outcome.output;
        const std::string mailed = setting.Mailed();
        const std::string log = setting.Log();
        if (*description) {
            EXPECT_NE(mailed.find("--attach\n" + archives[0] + "\n"), std::string::npos) << mailed;
            EXPECT_NE(mailed.find("--subject\n[Bug Report] Quorvane "), std::string::npos) << mailed;
            EXPECT_NE(mailed.find("\nI saved a meeting\n"), std::string::npos) << mailed;
            EXPECT_NE(mailed.find(" C0000005 ["), std::string::npos) << mailed;
            EXPECT_NE(log.find("I saved a meeting"), std::string::npos) << log;
        } else {
            // Without a description nothing was handed to the mail program, and the log notes the
            // cancelled dialog instead.
            EXPECT_TRUE(mailed.empty()) << mailed;
            EXPECT_NE(log.find("Cancel"), std::string::npos) << log;
        }
    }
}

TEST(CrashHandler, TheDumpHoldsSignalCodeRegistersBacktraceAndMemoryMap)
{
    CrashSetting setting;
    // The helper that fails keeps the dump where it is (the real one moves it into the archive).
    const CrashOutcome outcome = setting.Crash("null", QRVN_FAILING_REPORT_HELPER);
    const std::string dump = testsupport::ReadFileBytes(outcome.dumpPath);
    // Signal 11 is SIGSEGV on Linux, and the null access makes the fault address zero. "rip"
    // exists only on x86-64, which ties this test to that processor; "[stack]" is the label Linux
    // gives the main thread's stack in a memory map.
    for (const char* part : {"signal 11 ", "exception code 0x00000000c0000005", "fault address 0x0000000000000000",
                             "rip 0x", "backtrace\n", "memory map\n", "[stack]"})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

TEST(CrashHandler, ACrashDuringTheReportGivesTheSimpleMessage)
{
    CrashSetting setting;
    const CrashOutcome outcome = setting.Crash("null", QRVN_FAILING_REPORT_HELPER);
    EXPECT_TRUE(EndedWith255(outcome.status)) << outcome.output;
    EXPECT_NE(outcome.output.find("The program has encountered a problem and needs to close."), std::string::npos)
        << outcome.output;
    // These words belong to the message that names an archive; since none was made, they must not
    // appear.
    EXPECT_EQ(outcome.output.find("We have saved"), std::string::npos) << outcome.output;
    EXPECT_TRUE(setting.Archives().empty());
}

TEST(CrashHandler, SignalsGiveTheCodesOfTheOriginalPlatform)
{
    // The second argument separates two causes of one signal: SIGSEGV is an access violation with
    // false and a stack overflow with true.
    EXPECT_EQ(CrashCodeForSignal(SIGSEGV, false), 0xC0000005u);
    EXPECT_EQ(CrashCodeForSignal(SIGBUS, false), 0xC0000005u);
    EXPECT_EQ(CrashCodeForSignal(SIGSEGV, true), 0xC00000FDu);
    EXPECT_EQ(CrashCodeForSignal(SIGILL, false), 0xC000001Du);
    EXPECT_EQ(CrashCodeForSignal(SIGFPE, false), 0xC0000094u);
    EXPECT_EQ(CrashCodeForSignal(SIGABRT, false), 0x40000015u);
}

TEST(CrashHandler, GuardedHandlersComeBackAfterOtherCodeReplacedThemUnlessPsefIsZero)
{
    // The round with 1 writes nothing to the profile, so it tests what holds when the value is
    // absent.
    for (int psef : {1, 0}) {
        testsupport::TempHome home;
        if (psef == 0) {
            ASSERT_TRUE(WriteProfileInt(u"Common", u"PSEF", 0));
        }
        // Signal handlers belong to the whole process, so the one found here is put back at the
        // end for the tests that follow.
        struct sigaction before {};
        ::sigaction(SIGSEGV, nullptr, &before);
        ASSERT_TRUE(InstallCrashHandler(QRVN_CRASH_REPORT_HELPER));
        EXPECT_FALSE(IsCrashInProgress());
        struct sigaction ours {};
        ::sigaction(SIGSEGV, nullptr, &ours);
        struct sigaction outside {};
        outside.sa_handler = SIG_IGN;
        ::sigaction(SIGSEGV, &outside, nullptr); // as a library loaded later might do

        // The handler has gone from ours to SIG_IGN by now. Guarded, this call brings ours back;
        // with 0, SIG_IGN has to survive it.
        GetCrashHandler()->ReinstallHandlers();
        struct sigaction now {};
        ::sigaction(SIGSEGV, nullptr, &now);
        if (psef)
            EXPECT_EQ(now.sa_sigaction, ours.sa_sigaction);
        else
            EXPECT_EQ(now.sa_handler, SIG_IGN);
        // Deleted before the saved handler is restored, so that the restored one has the last
        // word.
        DeleteCrashHandler();
        ::sigaction(SIGSEGV, &before, nullptr);
    }
}

TEST(CrashReportSubject, NamesProductVersionCodeAndAddress)
{
    // The address is padded to eight hex digits: 0x40ABCD becomes 0040ABCD.
    EXPECT_EQ(FormatCrashReportSubject(CString(u"Quorvane"), 0xC0000005, 0x40ABCD),
              CString(u"[Bug Report] Quorvane 4.1 C0000005 [0040ABCD]"));
}
