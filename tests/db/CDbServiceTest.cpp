#include "db/CDbService.h"
#include "db/ConnectionStrings.h"
#include "support/ProcessThreads.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using dbtest::EmptyDatabase;

TEST(DbService, DetachWithoutAttachmentIsQuiet)
{
    CDbService service;
    service.m_code = 7;
    service.m_status[1] = 335544344;
    EXPECT_EQ(service.Detach(), 0);
    for (ISC_STATUS word : service.m_status)
        EXPECT_EQ(word, 0);
}

TEST(DbService, AttachBlockIsSizedToItsContents)
{
    std::vector<char> block;
    ASSERT_TRUE(CDbService::BuildAttachBlock(u"SYSDBA", CString(), block));
    EXPECT_EQ(block, (std::vector<char>{2, 2, 28, 6, 'S', 'Y', 'S', 'D', 'B', 'A', 29, 0}));

    // Far more than the 121 bytes a fixed area would have held.
    CString user, password;
    for (int i = 0; i < 200; ++i) {
        user += u"u";
        password += u"p";
    }
    ASSERT_TRUE(CDbService::BuildAttachBlock(user, password, block));
    EXPECT_EQ(block.size(), 2u + 2 + 200 + 2 + 200);
    EXPECT_EQ(uint8_t(block[205]), 200);

    CString tooLong;
    for (int i = 0; i < 86; ++i)
        tooLong += u"\u20ac"; // 258 bytes of UTF-8
    EXPECT_FALSE(CDbService::BuildAttachBlock(u"SYSDBA", tooLong, block));
    testsupport::CapturedAppLog log;
    CDbService service;
    EXPECT_EQ(service.Attach(service.m_status, u"service_mgr", u"SYSDBA", tooLong), static_cast<HRESULT>(0x80040552));
    EXPECT_FALSE(service.IsAttached());
}

namespace {

// The clumps of a service query answer: item, 16-bit length, text.
std::string ReadTextItem(const char* answer, char item)
{
    for (const char* p = answer; *p != isc_info_end;) {
        const char tag = *p++;
        const short length = short(isc_vax_integer(p, 2));
        p += 2;
        if (tag == item)
            return std::string(p, size_t(length));
        p += length;
    }
    return std::string();
}

void AddText(std::vector<char>& block, char tag, const std::string& text)
{
    block.push_back(tag);
    block.push_back(char(text.size() & 0xFF));
    block.push_back(char(text.size() >> 8));
    block.insert(block.end(), text.begin(), text.end());
}

} // namespace

TEST(DbService, InProcessServiceManagerAnswersAndRunsABackup)
{
    EmptyDatabase database;
    database.Exec({"CREATE TABLE T (ID INTEGER)", "INSERT INTO T VALUES (1)"});
    CDbService service;
    ASSERT_EQ(service.Attach(service.m_status, BuildServiceManagerString(kDbProtocolLocal, 0, CString()), u"SYSDBA",
                             u"masterkey"),
              0)
        << CStringA(service.GetErrorText()).GetString();

    const char request[] = {isc_info_svc_server_version};
    char answer[1024] = {};
    ASSERT_EQ(service.Query(0, nullptr, sizeof request, request, sizeof answer, answer), 0);
    EXPECT_NE(ReadTextItem(answer, isc_info_svc_server_version).find("Firebird 3"), std::string::npos);

    const std::string backup = database.Dir().File("copy.fbk");
    std::vector<char> action = {isc_action_svc_backup};
    AddText(action, isc_spb_dbname, database.Path());
    AddText(action, isc_spb_bkp_file, backup);
    action.push_back(isc_spb_verbose);
    ASSERT_EQ(service.Start(static_cast<unsigned short>(action.size()), action.data()), 0)
        << CStringA(service.GetErrorText()).GetString();
    const char lineRequest[] = {isc_info_svc_line};
    int lines = 0;
    for (;;) {
        char out[1024] = {};
        ASSERT_EQ(service.Query(0, nullptr, sizeof lineRequest, lineRequest, sizeof out, out), 0);
        if (out[0] != isc_info_svc_line || isc_vax_integer(out + 1, 2) == 0)
            break;
        ++lines;
    }
    EXPECT_GT(lines, 0);
    EXPECT_EQ(service.Detach(), 0);
    EXPECT_FALSE(service.IsAttached());
    EXPECT_GT(std::filesystem::file_size(backup), 0u);
}

namespace {

// Starts a verbose backup on the attached service and reads lineCount lines of its output (all of
// them with -1); the number read.
int StartBackupAndRead(CDbService& service, const std::string& database, const std::string& backup, int lineCount)
{
    std::vector<char> action = {isc_action_svc_backup};
    AddText(action, isc_spb_dbname, database);
    AddText(action, isc_spb_bkp_file, backup);
    action.push_back(isc_spb_verbose);
    EXPECT_EQ(service.Start(static_cast<unsigned short>(action.size()), action.data()), 0)
        << CStringA(service.GetErrorText()).GetString();
    const char lineRequest[] = {isc_info_svc_line};
    int lines = 0;
    while (lineCount < 0 || lines < lineCount) {
        char out[1024] = {};
        if (service.Query(0, nullptr, sizeof lineRequest, lineRequest, sizeof out, out) != 0 ||
            out[0] != isc_info_svc_line || isc_vax_integer(out + 1, 2) == 0)
            break;
        ++lines;
    }
    return lines;
}

bool IsAlive(long thread) { return std::filesystem::exists("/proc/self/task/" + std::to_string(thread)); }

} // namespace

// The engine runs a started action in a thread of its own, which goes on after the caller has stopped
// reading (at an error line) or has read the last line, and which crashed when the process ended
// meanwhile. The detach waits for the end of that thread: nothing of an action runs on once the
// caller has been told how it went.
TEST(DbService, TheDetachWaitsForTheEndOfTheThreadsOfTheActions)
{
    EmptyDatabase database;
    // Enough rows for the utility to write for a while after its first line.
    database.Exec({"CREATE TABLE T (ID INTEGER, TXT VARCHAR(200))",
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
                   "INSERT INTO T VALUES (:I, LPAD('', 200, 'x')); I = I + 1; END END"});
    const std::string whole = database.Dir().File("whole.fbk");
    const std::string abandoned = database.Dir().File("abandoned.fbk");
    const CString serviceName = BuildServiceManagerString(kDbProtocolLocal, 0, CString());
    {
        // The first action also starts what the engine keeps for the rest of the process.
        CDbService service;
        ASSERT_EQ(service.Attach(service.m_status, serviceName, u"SYSDBA", u"masterkey"), 0);
        EXPECT_GT(StartBackupAndRead(service, database.Path(), whole, -1), 0);
        EXPECT_EQ(service.Detach(), 0);
    }
    CDbService service;
    ASSERT_EQ(service.Attach(service.m_status, serviceName, u"SYSDBA", u"masterkey"), 0);
    const std::vector<long> before = testsupport::ThreadsOfThisProcess();
    EXPECT_EQ(StartBackupAndRead(service, database.Path(), abandoned, 1), 1);
    const std::vector<long> started = testsupport::ThreadsStartedSince(before);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(service.Detach(), 0);
    for (const long thread : started)
        EXPECT_FALSE(IsAlive(thread)) << thread;
    // The utility went on to the end of the file it was writing before the detach returned.
    EXPECT_EQ(std::filesystem::file_size(abandoned), std::filesystem::file_size(whole));
}
