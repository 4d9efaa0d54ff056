/*
 * Checks how file times turn into dates, ISO text and log text, and how a path becomes a file
 * status. Ft builds local clock times from their parts, and IsInvalid recognises the all-ones
 * value that a failed conversion back gives. Where the expected hours depend on the zone, the test
 * installs a ScopedTimeZone first. The status tests use real files in a temporary directory, and
 * one of them counts log lines, so the order of its calls matters.
 */
#include "support/CapturedAppLog.h"
#include "core/dates/FileTimes.h"
#include "core/log/LogDateFormatters.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using testsupport::ScopedTimeZone;

FILETIME Ft(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s = 0, WORD ms = 0)
{
    // The third field of SYSTEMTIME is the day of the week, which the conversion ignores, so 0
    // will do for each date.
    SYSTEMTIME st{y, mo, 0, d, h, mi, s, ms};
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return ft;
}

bool IsInvalid(const FILETIME& ft)
{
    return ft.dwLowDateTime == 0xFFFFFFFF && ft.dwHighDateTime == 0xFFFFFFFF;
}

} // namespace

TEST(FileTimes, DateConversionsKeepTheClockTime)
{
    COleDateTime dt = FileTimeToDateTime(Ft(2024, 3, 5, 14, 7, 9, 999));
    // The 999 milliseconds are cut off, not rounded up to 14:07:10.
    EXPECT_EQ(dt, COleDateTime(2024, 3, 5, 14, 7, 9));
    FILETIME back = DateTimeToFileTime(dt);
    EXPECT_EQ(platform::FileTimeToTicks(back), platform::FileTimeToTicks(Ft(2024, 3, 5, 14, 7, 9)));

    // A zero file time gives the value 0.0 with a valid status, so the status alone can't tell it
    // from a real date.
    COleDateTime zero = FileTimeToDateTime(FILETIME{0, 0});
    EXPECT_EQ(zero.m_dt, 0.0);
    EXPECT_EQ(zero.GetStatus(), COleDateTime::valid);
    COleDateTime unsplittable = FileTimeToDateTime(FILETIME{0, 0x80000000});
    EXPECT_EQ(unsplittable.m_dt, 0.0);
    EXPECT_EQ(unsplittable.GetStatus(), COleDateTime::valid);
    // A FILETIME can hold the year 12000, but COleDateTime ends with 9999, so here the status does
    // report the failure.
    EXPECT_EQ(FileTimeToDateTime(Ft(12000, 1, 1, 0, 0)).GetStatus(), COleDateTime::invalid);

    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_TRUE(IsInvalid(DateTimeToFileTime(nullDate)));
    EXPECT_TRUE(IsInvalid(DateTimeToFileTime(COleDateTime(1500, 1, 1, 0, 0, 0)))); // before 1601
    EXPECT_TRUE(IsInvalid(DateTimeToFileTime(COleDateTime(0.0))));                 // no date
    // 0.0 and 0.5 are midnight and noon of 1899-12-30, both after 1601. What is refused is the
    // exact value 0.0, not that day.
    EXPECT_FALSE(IsInvalid(DateTimeToFileTime(COleDateTime(0.5))));
}

TEST(FileTimes, IsoTextOfLocalFileTimes)
{
    ScopedTimeZone tz("Europe/Berlin");
    EXPECT_EQ(FileTimeToIsoText(FILETIME{0, 0}), CString(u"zero 1601-01-01T00:00:00.000Z"));
    EXPECT_EQ(FileTimeToIsoText(FILETIME{0, 0x80000000}), CString(u"inv 0000-00-00T00:00:00.000Z"));
    // Berlin is two hours ahead of UTC in July, so 12:00 becomes 10:00. In January it is one hour,
    // which takes 00:30 back into the previous year.
    EXPECT_EQ(FileTimeToIsoText(Ft(2024, 7, 1, 12, 0, 5, 250)), CString(u"2024-07-01T10:00:05.250Z"));
    EXPECT_EQ(FileTimeToIsoText(Ft(2024, 1, 1, 0, 30, 0, 7)), CString(u"2023-12-31T23:30:00.007Z"));
    EXPECT_EQ(FileTimeToIsoText(Ft(12000, 1, 1, 0, 0)), CString(u"<unk>"));
}

TEST(FileTimes, LogFormattersAreLocaleFree)
{
    COleDateTime dt(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatLogDate(dt), u"03/05/2024");
    EXPECT_EQ(FormatLogDateTime(dt), u"03/05/2024 14:07:09");
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_EQ(FormatLogDate(nullDate), u"<unk>");
    EXPECT_EQ(FormatLogDateTime(nullDate), u"<unk>");
    EXPECT_EQ(FormatLogFileTime(FILETIME{0, 0}), u"<unk>");
    EXPECT_EQ(FormatLogFileTime(Ft(2024, 3, 5, 14, 7, 9)), u"03/05/2024 14:07:09");
}

TEST(FileTimes, FileStatusOfARealFile)
{
    ScopedTimeZone tz("Australia/Sydney");
    testsupport::TempDir dir;
    std::string path = dir.File("note.txt");
    testsupport::WriteFileBytes(path, "hello");
    struct timespec times[2] = {{1719792000, 0}, {1719792000, 0}}; // 2024-07-01 00:00 UTC
    // Must follow the write, which would move the modification time to now. The change time can't
    // be set this way, so further down it is checked only for being readable.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    CFileStatusEx status;
    ASSERT_TRUE(GetFileStatusEx(CString(path.c_str()), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(CString(status.m_szFullName), CString(path.c_str()));
    EXPECT_EQ(status.m_attribute & 0x80u, 0u);
    EXPECT_EQ(status.m_attribute & 0x10u, 0u);
    // Local file times: Sydney is 10 hours ahead in July.
    EXPECT_EQ(FormatLogFileTime(status.m_mtime), u"07/01/2024 10:00:00");
    EXPECT_EQ(FormatLogFileTime(status.m_atime), u"07/01/2024 10:00:00");
    EXPECT_NE(FormatLogFileTime(status.m_ctime), u"<unk>");

    CFileStatusEx folder;
    ASSERT_TRUE(GetFileStatusEx(CString(dir.Path().c_str()), folder));
    EXPECT_NE(folder.m_attribute & 0x10u, 0u);
}

TEST(FileTimes, FileStatusRefusesLongAndMissingPaths)
{
    testsupport::CapturedAppLog log;
    testsupport::TempDir dir;
    CFileStatusEx status;
    EXPECT_FALSE(GetFileStatusEx(nullptr, status));
    EXPECT_FALSE(GetFileStatusEx(u"", status));
    EXPECT_EQ(log.Lines(), 0);

    // The slash and 259 letters make 260 characters, one more than is tried.
    std::string longPath = "/" + std::string(259, 'a');
    EXPECT_FALSE(GetFileStatusEx(CString(longPath.c_str()), status));
    EXPECT_TRUE(log.Contains("260 characters"));
    EXPECT_EQ(log.Lines(), 1);

    // 259 characters are tried (and fail on the missing file, with the system's error).
    std::string prefix = dir.Path() + "/";
    // The padding fills the whole path up to 259 characters: a prefix of 20 gets 239 letters.
    std::string path259 = prefix + std::string(259 - prefix.size(), 'b');
    // Cleared so that the error read below has to come from this call.
    SetLastError(0);
    EXPECT_FALSE(GetFileStatusEx(CString(path259.c_str()), status));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_TRUE(log.Contains("0x00000002"));
}
