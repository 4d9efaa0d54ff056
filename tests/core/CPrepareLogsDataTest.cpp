/*
 * Runs log collection requests in a temporary home and inspects the zip archives they produce. The
 * fixture prepares folders, environment variables and settings, two of them secrets. Each test
 * fills in a CPrepareLogsData, runs it through PrepareLogsWorker or PrepareZipReal and takes the
 * result from m_strArchive. The helpers then open that archive with minizip, so the checks rest on
 * what was really packed and on what is left beside it.
 */
#include "core/log/CPrepareLogsData.h"

#include "core/paths/ProgramFolders.h"
#include "core/paths/Profile.h"
#include "core/paths/SyncSupport.h"
#include "core/text/StringConversions.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <minizip/unzip.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

std::string Utf8(const CString& text)
{
    return std::string(WideToUtf8(text.GetString()).GetString());
}

// Collects the names of all entries, with their folders. An archive that cannot be opened fails
// the test here and gives an empty set.
std::set<std::string> EntryNames(const CString& archive)
{
    std::set<std::string> names;
    unzFile zip = unzOpen64(Utf8(archive).c_str());
    EXPECT_NE(zip, nullptr) << Utf8(archive);
    if (!zip)
        return names;
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        // minizip ends the name with a zero only if it is shorter than the buffer, so entry names
        // here must stay below 512 bytes.
        char name[512];
        unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
        names.insert(name);
    }
    unzClose(zip);
    return names;
}

// Returns an empty string for an archive or entry that cannot be opened and reports no failure, so
// a caller that checks for absent text should also check for some that must be there.
std::string EntryText(const CString& archive, const char* entry)
{
    unzFile zip = unzOpen64(Utf8(archive).c_str());
    std::string text;
    if (zip && unzLocateFile(zip, entry, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char piece[4096];
        // The read gives 0 at the end of the entry and a negative value on an error; both end the
        // loop.
        for (int got; (got = unzReadCurrentFile(zip, piece, sizeof piece)) > 0;)
            text.append(piece, size_t(got));
        unzCloseCurrentFile(zip);
    }
    if (zip)
        unzClose(zip);
    return text;
}

std::set<std::string> FolderContents(const CString& archive)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Utf8(archive)).parent_path()))
        names.insert(entry.path().filename().string());
    return names;
}

class PrepareLogs : public ::testing::Test {
protected:
    // m_home has to be declared before m_temp and m_engine, because Folder uses it while they are
    // being initialised. Destruction runs the other way round, so both variables end before the
    // home does.
    PrepareLogs()
        : m_temp("TMPDIR", Folder("tmp")), m_engine("FIREBIRD", Folder("engine"))
    {
        WriteProfileString(u"Settings", u"Kept", u"yes");
        WriteProfileString(u"Sync", u"GSPW", u"hunter2");
        WriteProfileString(u"Sync", u"RefreshToken", u"1//secret");
    }

    std::string Folder(const char* name) const
    {
        const std::string path = m_home.Dir().File(name);
        std::filesystem::create_directories(path);
        return path;
    }

    testsupport::CapturedAppLog m_log;
    testsupport::TempHome m_home;
    testsupport::ScopedEnv m_temp;
    testsupport::ScopedEnv m_engine;
};

TEST_F(PrepareLogs, ABasicRequestWithoutSettingsMakesNothing)
{
    CPrepareLogsData request;
    EXPECT_EQ(PrepareLogsWorker(nullptr, &request), 0);
    EXPECT_TRUE(request.m_strArchive.IsEmpty());
    const std::string log = m_log.Text();
    // The step numbers follow the " - " of the line; the time before it may hold the same digits.
    const size_t ten = log.find(" - 10 "), done = log.find(" - Done"), eleven = log.find(" - 11 ");
    // npos is the largest value, so a missing " - 11 " would still pass the order check; that is
    // why each position is also checked on its own.
    ASSERT_NE(done, std::string::npos) << log;
    ASSERT_NE(ten, std::string::npos) << log;
    EXPECT_LT(ten, done);
    EXPECT_LT(done, eleven);
    EXPECT_NE(eleven, std::string::npos) << log;
}

TEST_F(PrepareLogs, CurrentLogsWithSettingsTakeTheCopiesAndLeaveOnlyTheArchive)
{
    testsupport::WriteFileBytes(m_home.Dir().File("engine") + "/firebird.log", "engine says hello\n");
    testsupport::WriteFileBytes(Utf8(GetFullSyncLogName()), ""); // empty: not copied
    // Gives the program's own log some content, since an empty log would be left out like the sync
    // log above.
    QLOG_LINE(u"something worth reading", 0);
    CPrepareLogsData request;
    request.m_nMode = preparelogs::kCurrentLogs;
    request.m_bSettings = 1;
    request.PrepareZipReal();
    ASSERT_FALSE(request.m_strArchive.IsEmpty()) << m_log.Text();
    EXPECT_NE(Utf8(request.m_strArchive).find("/Quorvane Log Files/qrvn-logs-"), std::string::npos);
    EXPECT_EQ(EntryNames(request.m_strArchive), (std::set<std::string>{"settings.txt", "svrlog.txt", "baselog.txt"}));
    const std::set<std::string> staged = FolderContents(request.m_strArchive);
    ASSERT_EQ(staged.size(), 1u) << "the staged copies are gone";
    const std::string settings = EntryText(request.m_strArchive, "settings.txt");
    // Finding the harmless value first shows that the settings were really read, which gives the
    // two absence checks below their meaning.
    EXPECT_NE(settings.find("\"Kept\"=\"yes\""), std::string::npos) << settings;
    EXPECT_EQ(settings.find("hunter2"), std::string::npos) << "no secret reaches support";
    EXPECT_EQ(settings.find("secret"), std::string::npos);
    struct stat folder {};
    ASSERT_EQ(::stat(std::filesystem::path(Utf8(request.m_strArchive)).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the staging folder is the user's alone";
}

TEST_F(PrepareLogs, AllLogsKeepTheLogsFolderAndABugReportWithoutItsDumpStillHasTheRest)
{
    const std::string logs = Utf8(GetProgramDataFolder(u"qrvn_logs", u""));
    std::filesystem::create_directories(logs + "/dba");
    testsupport::WriteFileBytes(logs + "/dba/run.txt", "run");
    testsupport::WriteFileBytes(logs + "/crash.dmp", "dump");
    testsupport::WriteFileBytes(logs + "/other.log", "not taken");
    CPrepareLogsData all;
    all.m_nMode = preparelogs::kAllLogs;
    all.PrepareZipReal();
    // The dba subfolder and the dump are packed under "Base/", while another file at the top of
    // the logs folder is not. There is no settings.txt because m_bSettings was not set.
    EXPECT_EQ(EntryNames(all.m_strArchive), (std::set<std::string>{"Base/dba/run.txt", "Base/crash.dmp"}));
    EXPECT_TRUE(std::filesystem::exists(logs + "/dba/run.txt")) << "the logs folder itself is left as it was";

    CPrepareLogsData report;
    report.m_bBugReport = 1;
    report.m_bSettings = 1;
    // The dump does not exist. It is left out, and the report is still made with the settings and
    // the program's log.
    report.m_strDumpFile = u"/nonexistent/vl_bug_dump-1.dmp";
    report.PrepareZipReal();
    EXPECT_NE(Utf8(report.m_strArchive).find("/Quorvane Dump Files/qrvn-bugreport-"), std::string::npos);
    EXPECT_EQ(EntryNames(report.m_strArchive), (std::set<std::string>{"settings.txt", "baselog.txt"}));
}

} // namespace
