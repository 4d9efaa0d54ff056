// The bindings of system libraries opened at their first use: a present library opens with its first
// call; a missing library, or one without a listed function, gives its code to every load and is
// reported once; a call that skipped the load ends the program naming the function and the library.
#include "platform/kernel/CDelayLoadLibrary.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

// Declared only: nothing of this name exists, in any library.
extern "C" int qrvn_test_absent_function(int value);

#define QRVN_TEST_ZLIB_FUNCTIONS(X) X(crc32) X(zlibVersion)
QRVN_DELAY_LOAD_DECLARE(TestZlib, QRVN_TEST_ZLIB_FUNCTIONS, )
QRVN_DELAY_LOAD_DEFINE(TestZlib, "libz.so.1", QRVN_TEST_ZLIB_FUNCTIONS)

#define QRVN_TEST_ABSENT_FUNCTIONS(X) X(qrvn_test_absent_function)
QRVN_DELAY_LOAD_DECLARE(TestAbsent, QRVN_TEST_ABSENT_FUNCTIONS, )
QRVN_DELAY_LOAD_DEFINE(TestAbsent, "libqrvn-absent-library.so.1", QRVN_TEST_ABSENT_FUNCTIONS)

#define QRVN_TEST_INCOMPLETE_FUNCTIONS(X) X(crc32) X(qrvn_test_absent_function)
QRVN_DELAY_LOAD_DECLARE(TestIncomplete, QRVN_TEST_INCOMPLETE_FUNCTIONS, )
QRVN_DELAY_LOAD_DEFINE(TestIncomplete, "libz.so.1", QRVN_TEST_INCOMPLETE_FUNCTIONS)

namespace {

struct Reported {
    std::string fileName;
    std::string explanation;
    HRESULT code;
};
std::vector<Reported> g_reported;

void Record(const char* fileName, const std::string& explanation, HRESULT code)
{
    g_reported.push_back({fileName, explanation, code});
}

// Records the failures reported while it lives.
struct RecordedFailures {
    RecordedFailures()
    {
        g_reported.clear();
        platform::SetDelayLoadFailureHandler(&Record);
    }
    ~RecordedFailures() { platform::SetDelayLoadFailureHandler(nullptr); }
};

} // namespace

TEST(DelayLoadLibrary, APresentLibraryOpensAtItsFirstCallAndItsFunctionsAnswer)
{
    RecordedFailures failures;
    EXPECT_FALSE(IsTestZlibLoaded());
    const char text[] = "abc";
    EXPECT_EQ(TestZlibLibrary().crc32(0, reinterpret_cast<const Bytef*>(text), 3), 0x352441c2u);
    EXPECT_TRUE(IsTestZlibLoaded());
    EXPECT_EQ(LoadTestZlib(), S_OK);
    EXPECT_STREQ(TestZlibLibrary().zlibVersion(), ZLIB_VERSION);
    EXPECT_TRUE(g_reported.empty());
}

TEST(DelayLoadLibrary, AMissingLibraryGivesItsCodeToEveryLoadAndIsReportedOnce)
{
    RecordedFailures failures;
    EXPECT_EQ(LoadTestAbsent(), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadTestAbsent(), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(IsTestAbsentLoaded());
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0].fileName, "libqrvn-absent-library.so.1");
    EXPECT_NE(g_reported[0].explanation.find("libqrvn-absent-library.so.1"), std::string::npos)
        << g_reported[0].explanation;
    EXPECT_EQ(g_reported[0].code, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
}

TEST(DelayLoadLibrary, ALibraryWithoutAListedFunctionIsNotLoaded)
{
    RecordedFailures failures;
    EXPECT_EQ(LoadTestIncomplete(), HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
    EXPECT_FALSE(IsTestIncompleteLoaded());
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_NE(g_reported[0].explanation.find("qrvn_test_absent_function"), std::string::npos)
        << g_reported[0].explanation;
}

TEST(DelayLoadLibraryDeathTest, ACallThatSkippedTheLoadEndsTheProgramNamingTheFunctionAndTheLibrary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(TestAbsentLibrary().qrvn_test_absent_function(1),
                 "qrvn_test_absent_function was called, but libqrvn-absent-library.so.1 could not be loaded");
}
