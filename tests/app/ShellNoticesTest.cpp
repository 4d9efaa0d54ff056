// What the frame tells of a finished synchronization run and of a newer version: the codes that say
// nothing, the balloon texts by code and kind of run, the announced version's text, and the 14-day rule.
#include "app/ShellNotices.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"


#include <gtest/gtest.h>

// Runs tables of inputs through the functions that decide what the frame tells the user, comparing
// each result field by field. The first covers the end of a synchronization run, the others the
// text, the repeat rule and the stored date of the new version notice. The functions get code,
// version and date as arguments, so no window or real clock is involved.
TEST(ShellNotices, SyncRunEndsByCodeAndKindOfRun)
{
    const struct {
        HRESULT code;
        // The same code can end differently by this flag: a skipped run is statusOnly with it and
        // a shown notice without it, and the text about connecting to Google appears only with it.
        bool google;
        // No row sets more than one of these, and the first row sets none. The codes 0x8004052F
        // and 0x80040530 lie on either side of a border: the first clears the result, the second
        // shows a notice.
        bool clear, show, statusOnly;
        // "Run" is the name passed to the function below; the row for some problems has a title of
        // its own instead.
        const char16_t* title;
        const char16_t* text;
    } cases[] = {
        {0, true, false, false, false, u"", u""},
        {1, true, true, false, false, u"", u""},
        {HRESULT(0x80040500), false, true, false, false, u"", u""},
        {HRESULT(0x8004052F), true, true, false, false, u"", u""},
        {HRESULT(0x80040530), true, false, true, false, u"Run", u""},
        {QRVN_E_SYNC_SKIPPED, true, false, false, true, u"", u""},
        {QRVN_E_SYNC_SKIPPED, false, false, true, false, u"Run", u""},
        {QRVN_E_MODULE_MISSING, false, false, true, false, u"Run", u"Please reinstall Quorvane."},
        {QRVN_E_SYNC_EXPORT_MISSING, true, false, true, false, u"Run", u"Incompatible version of synchronization dll."},
        {QRVN_E_SYNC_SOME_PROBLEMS, true, false, true, false, u"There were some problems during synchronization.",
         u"Please send us your log files to solve the problems."},
        {QRVN_E_GOOGLE_CANNOT_CONNECT, true, false, true, false, u"Run", u"Unable to connect to Google."},
        {QRVN_E_GOOGLE_CANNOT_CONNECT, false, false, true, false, u"Run", u""},
        {QRVN_E_GOOGLE_GRANT_NEEDED, true, false, true, false, u"Run", u"Authorization failed."},
    };
    for (const auto& c : cases) {
        const SyncEndNotice notice = DecideSyncEndNotice(c.code, c.google, u"Run");
        EXPECT_EQ(notice.clearResult, c.clear) << std::hex << c.code;
        EXPECT_EQ(notice.show, c.show) << std::hex << c.code;
        EXPECT_EQ(notice.statusOnly, c.statusOnly) << std::hex << c.code;
        EXPECT_EQ(notice.title, CString(c.title)) << std::hex << c.code;
        EXPECT_EQ(notice.text, CString(c.text)) << std::hex << c.code;
    }
}

TEST(ShellNotices, ANewVersionIsNamedWithoutItsBetaLetters)
{
    // The trailing "b" is cut off and becomes the word "Beta" at the end.
    EXPECT_EQ(FormatUpdateNoticeText(u"4.2.1.0b"), CString(u"Quorvane 4.2.1.0 Beta"));
    EXPECT_EQ(FormatUpdateNoticeText(u"4.2.1.0"), CString(u"Quorvane 4.2.1.0"));
}

TEST(ShellNotices, TheAutomaticCheckAnnouncesOneVersionOnceInFourteenDays)
{
    SYSTEMTIME today{};
    today.wYear = 2026;
    today.wMonth = 3;
    today.wDay = 10;
    const struct {
        const char16_t* lastVersion;
        const char16_t* lastDate;
        bool recent;
        // From 25 February to 10 March 2026 it is 3 + 10 = 13 days, still recent; from the 24th it
        // is 14, no longer. A negative count is not recent either.
        int days;
    } cases[] = {
        {u"4.2.1.0", u"2026-03-10", true, 0},
        {u"4.2.1.0", u"2026-02-25", true, 13},
        {u"4.2.1.0", u"2026-02-24", false, 14},
        {u"4.2.1.0B", u"2026-03-01", true, 9},     // the stored version compared without case
        {u"4.2.0.0", u"2026-03-09", false, -1},    // another version is news
        {u"4.2.1.0", u"2026-02-30", false, -1},    // no such day
        {u"4.2.1.0", u"", false, -1},
        {u"4.2.1.0", u"2026-03-12", false, -2},    // a date ahead of today (a clock set back)
    };
    for (const auto& c : cases) {
        // Starts at the value expected for another version or an unusable date, so those rows hold
        // whether the function writes -1 or leaves the variable alone.
        int days = -1;
        // Only the row with the capital "B" is compared with a beta version, in small letters.
        const CString version = c.lastVersion == CString(u"4.2.1.0B") ? CString(u"4.2.1.0b") : CString(u"4.2.1.0");
        EXPECT_EQ(AnnouncedRecently(c.lastVersion, c.lastDate, version, today, days), c.recent)
            << CStringA(c.lastDate).GetString();
        EXPECT_EQ(days, c.days) << CStringA(c.lastDate).GetString();
    }
    // Month and day are padded to two digits, the form the stored dates above have.
    EXPECT_EQ(FormatNoticeDate(today), CString(u"2026-03-10"));
}
