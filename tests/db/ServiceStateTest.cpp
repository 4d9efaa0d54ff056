/*
 * Checks how the state of the Firebird server's systemd unit is turned into the program's service
 * codes. No real systemctl runs: FakeSystemctl puts a recording launcher in place for its lifetime
 * and answers with output or an error chosen by the test. CheckServiceState then reads that
 * answer, and the tests look at the code, the command it ran and what it logged.
 */
#include "support/db/DbTestSupport.h"
#include "platform/files/ProcessLauncher.h"
#include "db/ServiceState.h"

#include <gtest/gtest.h>

namespace {

// Answers systemctl as a system with the given unit state would.
class FakeSystemctl {
public:
    explicit FakeSystemctl(std::function<DWORD(platform::ProcessResult&)> answer) : m_scope(m_launcher)
    {
        // The callback holds its own copy of the answer, since the constructor's parameter is gone
        // by the time a command runs. Its return value is the launcher's error, separate from the
        // exit code in the result.
        m_launcher.onRun = [answer](const platform::ArgumentVector&, platform::ProcessResult& result) {
            return answer(result);
        };
    }
    std::vector<platform::ArgumentVector> Ran() const { return m_launcher.Ran(); }

private:
    // Declared before the scope that refers to it, so it is built first and destroyed last.
    platform::CRecordingProcessLauncher m_launcher;
    platform::CScopedProcessLauncher m_scope;
};

// Builds a successful run with one key=value pair to a line. The returned 0 says that the command
// could be started.
DWORD Show(platform::ProcessResult& result, const char* load, const char* active, const char* sub)
{
    result.exitCode = 0;
    result.output = std::string("LoadState=") + load + "\nActiveState=" + active + "\nSubState=" + sub + "\n";
    return 0;
}

} // namespace

TEST(ServiceState, UnitStatesMapToTheCodes)
{
    // The load state outranks the others: "masked" and "not-found" report inactive/dead just like
    // a stopped unit, yet count as not installed. "active" alone isn't enough either, as
    // active/exited is unknown.
    const struct {
        const char* load;
        const char* active;
        const char* sub;
        int code;
    } cases[] = {
        {"loaded", "active", "running", kServiceRunning},
        {"loaded", "inactive", "dead", kServiceStopped},
        {"loaded", "failed", "failed", kServiceStopped},
        {"loaded", "activating", "start-pre", kServicePending},
        {"loaded", "deactivating", "stop-sigterm", kServicePending},
        {"loaded", "reloading", "reload", kServiceStateUnknown},
        {"loaded", "active", "exited", kServiceStateUnknown},
        {"not-found", "inactive", "dead", kServiceNotInstalled},
        {"masked", "inactive", "dead", kServiceNotInstalled},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the answer and the replaced launcher end with the loop's
        // pass.
        FakeSystemctl systemctl([&](platform::ProcessResult& r) { return Show(r, c.load, c.active, c.sub); });
        EXPECT_EQ(CheckServiceState(), c.code) << c.load << " " << c.active << " " << c.sub;
    }
}

TEST(ServiceState, AsksSystemctlAboutTheFirebirdServerUnit)
{
    FakeSystemctl systemctl([](platform::ProcessResult& r) { return Show(r, "loaded", "active", "running"); });
    EXPECT_EQ(CheckServiceState(), kServiceRunning);
    const std::vector<platform::ArgumentVector> ran = systemctl.Ran();
    // Exactly one command is expected, and the check has to come before the first entry is used.
    ASSERT_EQ(ran.size(), 1u);
    const platform::ArgumentVector& argv = ran[0];
    EXPECT_EQ(argv.front(), "systemctl");
    EXPECT_EQ(argv.back(), "firebird3.0.service");
    EXPECT_EQ(argv[argv.size() - 2], "--"); // a unit name can never be taken for an option
}

TEST(ServiceState, WithoutSystemdTheServiceIsNotInstalledAndNothingIsLogged)
{
    testsupport::CapturedAppLog log;
    {
        // The launcher fails with 2, the system code for a file not found, as when there is no
        // systemctl.
        FakeSystemctl missing([](platform::ProcessResult&) { return DWORD(2); });
        EXPECT_EQ(CheckServiceState(), kServiceNotInstalled);
    }
    {
        // Here systemctl starts but exits with 1 and prints nothing, which leads to the same code.
        FakeSystemctl notBooted([](platform::ProcessResult& r) {
            r.exitCode = 1;
            return DWORD(0);
        });
        EXPECT_EQ(CheckServiceState(), kServiceNotInstalled);
    }
    EXPECT_EQ(log.Text(), std::string());
}

TEST(ServiceState, PendingIsAWarningAndUnknownStatesAnError)
{
    testsupport::CapturedAppLog log;
    {
        FakeSystemctl starting([](platform::ProcessResult& r) { return Show(r, "loaded", "activating", "start"); });
        EXPECT_EQ(CheckServiceState(), kServicePending);
    }
    // The pending state is logged at level W, while the unknown one below is logged with an
    // asterisk and names the active and sub state.
    EXPECT_NE(log.Text().find(" W 0x00000002 firebird3.0.service"), std::string::npos) << log.Text();
    {
        FakeSystemctl reloading([](platform::ProcessResult& r) { return Show(r, "loaded", "reloading", "reload"); });
        EXPECT_EQ(CheckServiceState(), kServiceStateUnknown);
    }
    EXPECT_NE(log.Text().find(" * 0x00000000 firebird3.0.service (reloading/reload)"), std::string::npos)
        << log.Text();
    {
        // A launcher error other than the missing program says nothing about the unit, so the
        // state is unknown and not "not installed".
        FakeSystemctl hanging([](platform::ProcessResult&) { return DWORD(1460); }); // timed out
        EXPECT_EQ(CheckServiceState(), kServiceStateUnknown);
    }
}
