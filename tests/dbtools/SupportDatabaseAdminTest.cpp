// The header statistics of the service manager on real database files, and the reading of the
// service's answers.
#include "core/log/ResultCodesProgram.h"
#include "db/CDbDataBase.h"
#include "db/CDbService.h"
#include "support/CapturedAppLog.h"
#include "db/ConnectionStrings.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "support/TestSupport.h"
#include "support/db/DatabaseProperties.h"

#include <gtest/gtest.h>

#include <ibase.h>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kUser = u"SYSDBA";

// Detaches before returning, so that no connection of the test's own is open when the shutdown
// mode is changed.
std::string MakeDatabase(const testsupport::TempDir& dir)
{
    const std::string path = dir.File("stats.fdb");
    CDbDataBase db;
    EXPECT_EQ(db.Create(kDbProtocolLocal, 0, CString(), CString(path.c_str()), kUser, CString(), CString(), u"UTF8"),
              0);
    EXPECT_EQ(db.Detach(), 0);
    return path;
}

void ShutDown(const std::string& path, char mode)
{
    // The mode item takes a single byte, the force item a four-byte number of seconds, here zero,
    // so the shutdown does not wait for connections to finish. ASSERT leaves only this helper on
    // failure; the calling test goes on.
    ASSERT_EQ(dbtest::ChangeDatabaseProperties(
                  path, {char(isc_spb_prp_shutdown_mode), mode, char(isc_spb_prp_force_shutdown), 0, 0, 0, 0}),
              "");
}

void BringOnline(const std::string& path)
{
    ASSERT_EQ(dbtest::ChangeDatabaseProperties(path, {char(isc_spb_prp_online_mode), char(isc_spb_prp_sm_normal)}), "");
}

// A caller that passes result judges the code itself; without it, success is expected here.
int ShutdownState(const std::string& path, HRESULT* result = nullptr)
{
    // Starts at a value that is neither of the expected answers, so a call that leaves the state
    // unset cannot pass for 0.
    int state = -1;
    const HRESULT hr = GetDatabaseShutdownState(kDbProtocolLocal, CString(), kDbDefaultPort, CString(path.c_str()),
                                                kUser, CString(), state);
    if (result)
        *result = hr;
    else
        EXPECT_EQ(hr, 0);
    return state;
}

// Builds a service answer byte by byte and pads it with zeros to 32 bytes, so that the buffer is
// longer than its content.
std::string Answer(std::initializer_list<int> bytes)
{
    std::string answer;
    for (int b : bytes)
        answer.push_back(char(b));
    answer.resize(32, '\0');
    return answer;
}

} // namespace

TEST(SupportDatabaseAdmin, TheHeaderTellsAMaintenanceShutdown)
{
    testsupport::TempDir dir;
    testsupport::CapturedAppLog captured;
    const std::string path = MakeDatabase(dir);

    EXPECT_EQ(ShutdownState(path), 0);
    ShutDown(path, char(isc_spb_prp_sm_multi));
    EXPECT_EQ(ShutdownState(path), 1);
    BringOnline(path);
    EXPECT_EQ(ShutdownState(path), 0);
    // Single-user mode is entered from the normal state again, so this 1 cannot be left over from
    // the multi-user shutdown. Both kinds give the same value.
    ShutDown(path, char(isc_spb_prp_sm_single));
    EXPECT_EQ(ShutdownState(path), 1);
    BringOnline(path);
    EXPECT_EQ(ShutdownState(path), 0);

    const std::string log = captured.Text();
    // Every line of the statistics is logged, tabs turned into blanks.
    EXPECT_NE(log.find("multi-user maintenance"), std::string::npos) << log;
    EXPECT_NE(log.find("single-user maintenance"), std::string::npos) << log;
    EXPECT_EQ(log.find('\t'), std::string::npos);
}

TEST(SupportDatabaseAdmin, AFailedRunIsReportedWithTheFlagClear)
{
    testsupport::TempDir dir;
    HRESULT hr = 0;
    // The state began at -1 in the helper, so 0 shows that the failing call cleared it. Passing hr
    // keeps the helper from expecting success.
    EXPECT_EQ(ShutdownState(dir.File("missing.fdb"), &hr), 0);
    EXPECT_NE(hr, 0);
    // Connection forms this system cannot use are refused before the service is asked.
    int state = -1;
    EXPECT_EQ(GetDatabaseShutdownState(kDbProtocolNamedPipe, u"server", kDbDefaultPort, u"/x.fdb", kUser, CString(),
                                       state),
              QRVN_E_NOT_IMPLEMENTED);
    // The flag is cleared even when the connection form is refused.
    EXPECT_EQ(state, 0);
}

TEST(SupportDatabaseAdmin, ServiceAnswersAreReadLineByLine)
{
    // A line item is its code, a two-byte length with the low byte first, the text, and then a
    // closing item. So 3, 0 announces the three bytes of "abc", while 200, 0 announces 200 bytes
    // in an answer of only 32.
    const struct {
        std::string answer;
        HRESULT result;
        bool ended;
        const char* line;
    } cases[] = {
        {Answer({isc_info_svc_line, 3, 0, 'a', 'b', 'c', isc_info_end}), 0, false, "abc"},
        {Answer({isc_info_svc_line, 0, 0, isc_info_end}), 0, true, ""},
        {Answer({isc_info_end}), 0, true, ""},
        // No line ready yet on a busy service: the output goes on. Only an empty line may be not ready.
        {Answer({isc_info_svc_line, 0, 0, isc_info_data_not_ready}), 0, false, ""},
        {Answer({isc_info_svc_line, 1, 0, 'a', isc_info_data_not_ready}), QRVN_E_INVALID_DATA, false, ""},
        // A line not closed by isc_info_end, and another item first.
        {Answer({isc_info_svc_line, 1, 0, 'a', isc_info_truncated}), QRVN_E_INVALID_DATA, false, ""},
        {Answer({isc_info_truncated}), QRVN_E_INVALID_DATA, false, ""},
        {Answer({isc_info_svc_timeout}), QRVN_E_INVALID_DATA, false, ""},
        // A length that runs past the answer.
        {Answer({isc_info_svc_line, 200, 0, 'a'}), QRVN_E_INVALID_DATA, false, ""},
    };
    for (const auto& c : cases) {
        CStringA line("old");
        // Both outputs start out wrong, the line as "old" and the flag as the opposite of what is
        // expected, so a successful call must set them itself.
        bool ended = !c.ended;
        EXPECT_EQ(ReadServiceOutputLine(c.answer.data(), int(c.answer.size()), line, ended), c.result)
            << int(BYTE(c.answer[0]));
        // The flag is checked only on success. The line is checked every time: a failed read must
        // leave it empty, not holding the old text.
        if (c.result == 0) {
            EXPECT_EQ(ended, c.ended);
        }
        EXPECT_STREQ(line.GetString(), c.line);
    }
}

TEST(SupportDatabaseAdmin, MaintenanceLinesOfEitherKind)
{
    EXPECT_TRUE(IsMaintenanceShutdownLine("Attributes force write, multi-user maintenance"));
    EXPECT_TRUE(IsMaintenanceShutdownLine("Attributes single-user maintenance"));
    EXPECT_FALSE(IsMaintenanceShutdownLine("Attributes force write"));
    // A full shutdown does not count as maintenance.
    EXPECT_FALSE(IsMaintenanceShutdownLine("Attributes full shutdown"));
}
