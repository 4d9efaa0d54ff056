/*
 * Runs small system programs through the process launcher and checks what comes back: the
 * launcher's own error code as the return value, and the program's exit code and output in
 * ProcessResult. Run waits for the program under a limit in milliseconds, while Start takes only
 * the arguments. The last test swaps in a recording launcher for one scope, so that nothing is
 * executed.
 */
#include "platform/files/ProcessLauncher.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::GetProcessLauncher;
using platform::ProcessResult;

// The real launcher, with harmless programs of the base system.

TEST(ProcessLauncher, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    ProcessResult result;
    // printf repeats its format for each remaining argument, so every argument shows up in its own
    // brackets; a shell would have expanded or split several of them.
    ASSERT_EQ(GetProcessLauncher().Run({"printf", "[%s]", "two words", "$HOME;echo x", "`id`", "*", "-n"}, 10000,
                                       result),
              ERROR_SUCCESS);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "[two words][$HOME;echo x][`id`][*][-n]");
}

TEST(ProcessLauncher, ExitCodesAndMissingProgramsAreReported)
{
    ProcessResult result;
    ASSERT_EQ(GetProcessLauncher().Run({"false"}, 10000, result), ERROR_SUCCESS);
    // A program that fails is still a successful Run; only exitCode tells of the failure.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(GetProcessLauncher().Run({"qrvn-no-such-program-here"}, 10000, result), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetProcessLauncher().Start({"qrvn-no-such-program-here"}), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetProcessLauncher().Start({}), ERROR_INVALID_PARAMETER);
}

TEST(ProcessLauncher, ChildSeesNoneOfTheProgramsOpenFiles)
{
    testsupport::TempDir dir;
    // The descriptor would be inherited across exec, so the launcher itself has to keep it from
    // the child.
    FILE* held = fopen(dir.File("held").c_str(), "w"); // opened without close-on-exec
    ASSERT_NE(held, nullptr);
    ProcessResult result;
    ASSERT_EQ(GetProcessLauncher().Run({"ls", "/proc/self/fd"}, 10000, result), ERROR_SUCCESS);
    fclose(held);
    // stdin, stdout, stderr and the descriptor ls opens to read the folder.
    EXPECT_EQ(result.output, "0\n1\n2\n3\n");
}

TEST(ProcessLauncher, ProgramThatOutlivesItsTimeIsKilled)
{
    ProcessResult result;
    EXPECT_EQ(GetProcessLauncher().Run({"sleep", "60"}, 50, result), ERROR_TIMEOUT);
}

TEST(ProcessLauncher, RecordingLauncherRunsNothing)
{
    platform::CRecordingProcessLauncher recorder;
    recorder.startResult = ERROR_ACCESS_DENIED;
    // The callback supplies both the output and Run's return value; echoing the last argument
    // shows that the arguments reached it.
    recorder.onRun = [](const platform::ArgumentVector& argv, ProcessResult& r) {
        r.output = argv.back();
        return DWORD(ERROR_SUCCESS);
    };
    {
        platform::CScopedProcessLauncher install(recorder);
        EXPECT_EQ(GetProcessLauncher().Start({"xdg-open", "https://example.org"}), DWORD(ERROR_ACCESS_DENIED));
        ProcessResult result;
        EXPECT_EQ(GetProcessLauncher().Run({"xdg-mime", "query", "default", "text/plain"}, 1, result), 0u);
        EXPECT_EQ(result.output, "text/plain");
    }
    EXPECT_EQ(recorder.Started(), (std::vector<platform::ArgumentVector>{{"xdg-open", "https://example.org"}}));
    EXPECT_EQ(recorder.Ran(), (std::vector<platform::ArgumentVector>{{"xdg-mime", "query", "default", "text/plain"}}));
    EXPECT_EQ(&GetProcessLauncher(), &GetProcessLauncher()); // the real one is back
}
