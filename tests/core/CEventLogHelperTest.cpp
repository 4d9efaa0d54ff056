/*
 * Writes a small file of login records, lets CEventLogHelper report on it and checks the resulting
 * log lines. The records are raw utmpx structures, and the helper gets the path of that file. Its
 * output is read back through the captured application log, which has to be in place before
 * LogSystemEvents runs.
 */
#include "core/log/CEventLogHelper.h"

#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <utmpx.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>

namespace {

// Appends one record in its binary form. The structure starts zeroed, so unused fields and the
// rest of short names hold zeros.
void Append(std::ofstream& out, short type, const char* user, const char* host, long seconds, long micros)
{
    struct utmpx entry {};
    entry.ut_type = type;
    std::strncpy(entry.ut_user, user, sizeof entry.ut_user);
    std::strncpy(entry.ut_host, host, sizeof entry.ut_host);
    entry.ut_tv.tv_sec = int32_t(seconds);
    entry.ut_tv.tv_usec = int32_t(micros);
    out.write(reinterpret_cast<const char*>(&entry), sizeof entry);
}

// Cuts each entry from "EVR" to the end of its line, which drops whatever the log puts in front
// and lets the patterns below be anchored with ^.
std::vector<std::string> EventLines(const std::string& log)
{
    std::vector<std::string> lines;
    static const std::regex line("EVR[^\\r\\n]*");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

TEST(CEventLogHelper, BootsAndShutdownsOfTheLoginRecordsNewestFirst)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("wtmp");
    {
        // The inner block closes the stream, so the records are on disk before the helper opens
        // the file.
        std::ofstream out(path, std::ios::binary);
        Append(out, BOOT_TIME, "reboot", "6.1.0-old", 1700000000, 0);
        Append(out, RUN_LVL, "shutdown", "6.1.0-old", 1700003600, 0);
        Append(out, USER_PROCESS, "anna", ":0", 1700003000, 0);
        Append(out, BOOT_TIME, "reboot", "6.1.0-new", 1700007200, 250000);
    }
    testsupport::CapturedAppLog log;
    CEventLogHelper events(path.c_str());
    events.LogSystemEvents();
    const std::vector<std::string> lines = EventLines(log.Text());
    // Each of the two boots gives a 6009 and a 12 line and the shutdown gives a 13 line; the
    // user's login gives none.
    ASSERT_EQ(lines.size(), 5u) << log.Text();
    // The kernel's version at each boot, the newest first; then the starts; then the shutdown.
    EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"(^EVR 6009 \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.2500000 3 6\.1\.0-new / +\[)")))
        << lines[0];
    // The number after the time matches the record's position in the file from 0: the old boot is
    // 0, the shutdown 1, the new boot 3. Without microseconds, eight blanks stand where ".2500000"
    // would be.
    EXPECT_TRUE(std::regex_search(lines[1], std::regex(R"(^EVR 6009 .{19} {8} 0 6\.1\.0-old / +\[)"))) << lines[1];
    EXPECT_TRUE(std::regex_search(lines[2], std::regex(R"(^EVR   12 .{27} 3 +\[)"))) << lines[2];
    EXPECT_TRUE(std::regex_search(lines[3], std::regex(R"(^EVR   12 .{27} 0 +\[)"))) << lines[3];
    EXPECT_TRUE(std::regex_search(lines[4], std::regex(R"(^EVR   13 .{27} 1 +\[)"))) << lines[4];
}

} // namespace
