/*
 * Checks the English sentence that FormatDescription builds from a pattern's flags, interval, day
 * and start date. A small subclass turns those values into a pattern, and the fixture pins the
 * locale around each test so that names and short dates come out the same on any machine. The
 * first test compares a table of patterns without start date or full stop, the second adds the
 * start, the end and the full stop, and the third switches the locale inside the test body.
 */
#include "items/CBaseRecurrenceImpl.h"

#include "core/dates/DateTimeTexts.h"
#include "platform/base/LocaleData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;

namespace {

using namespace recur;

// Fills the base class through SetRecurrence with weeks starting on day 2 and an occurrence count
// of 0, since the tests vary neither.
class DescribedPattern : public CBaseRecurrenceImpl {
public:
    DescribedPattern(DWORD flags, int interval, int dayOfMonth, const COleDateTime& start,
                const COleDateTime& end = COleDateTime())
    {
        // The casts cut silently: an interval above 65535 or a day above 255 would reach the
        // pattern as a different number.
        SetRecurrence(flags, 2, WORD(interval), BYTE(dayOfMonth), 0, start, end);
    }
    BOOL IsRecurring() const override { return m_flags != 0; }
};

// The descriptions use the user's locale for names and short dates; these tests fix it to en-US.
class RecurrenceDescription : public testing::Test {
protected:
    void SetUp() override
    {
        // The locale has to be in place before InitDateTimeFormats runs, so that the formats are
        // set up for en-US and not for the machine's own locale.
        platform::SetUserLocaleOverride("en-US");
        InitDateTimeFormats();
    }
    void TearDown() override
    {
        // NamesFollowTheUsersLocale leaves de-DE set when it ends, so resetting here keeps it from
        // reaching later tests.
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }
};

} // namespace

TEST_F(RecurrenceDescription, EachKindAndFormHasItsWords)
{
    // 6 January 2025 is a Monday, 21 January a Tuesday.
    const struct {
        DWORD flags;
        // Interval 1 selects the wording without a number, and larger values give a number and a
        // plural. The weekday form ignores it: 1 and 2 both give "Every weekday ". The day matters
        // in the monthly interval rows and is 0 elsewhere.
        int interval, day;
        // Supplies words that the flags leave open. The kThird row names no weekday, so 21 January
        // 2025 makes it "third Tuesday"; the yearly rows take their month from here, and "February
        // 29" takes its day too, as the day passed is 0.
        COleDateTime start;
        // Spaces count. Each non-empty text ends in one because no full stop is requested, and a
        // double space marks an empty part: no weekday chosen, or no ordinal flag. Flags that form
        // no known combination give an empty text.
        const char16_t* text;
    } cases[] = {
        {kDaily | kIntervalForm, 1, 0, Date(2025, 1, 6), u"Starts every day "},
        {kDaily | kIntervalForm, 3, 0, Date(2025, 1, 6), u"Starts every 3 days "},
        {kDaily | kSecondForm, 1, 0, Date(2025, 1, 6), u"Every weekday "},
        {kDaily | kSecondForm, 2, 0, Date(2025, 1, 6), u"Every weekday "},
        {kWeekly | kIntervalForm, 1, 0, Date(2025, 1, 6), u"Starts every  "},
        {kWeekly | kIntervalForm | kSunday | kSaturday | kMonday, 1, 0, Date(2025, 1, 6),
         u"Starts every Monday, Saturday, Sunday "},
        {kWeekly | kIntervalForm | kMonday | kWednesday, 2, 0, Date(2025, 1, 6),
         u"Starts every 2 weeks on Monday, Wednesday "},
        {kMonthly | kIntervalForm, 1, 31, Date(2025, 1, 31), u"Starts day 31 of every month "},
        {kMonthly | kIntervalForm, 2, 15, Date(2025, 1, 15), u"Starts day 15 of every 2 months "},
        {kMonthly | kSecondForm | kSecondToLast | kWorkWeekday, 1, 0, Date(2025, 1, 30),
         u"Starts the second to the last weekday of every month "},
        {kMonthly | kSecondForm | kThird, 3, 0, Date(2025, 1, 21), u"Starts the third Tuesday of every 3 months "},
        {kMonthly | kSecondForm | kFifth | kAnyDay, 1, 0, Date(2025, 1, 5), u"Starts the fifth day of every month "},
        {kMonthly | kSecondForm | kLast | kWeekendDay, 1, 0, Date(2025, 1, 26),
         u"Starts the last weekend day of every month "},
        {kMonthly | kSecondForm | kWorkWeekday, 1, 0, Date(2025, 1, 1), u"Starts the  weekday of every month "},
        {kYearly | kIntervalForm, 1, 0, Date(2024, 2, 29), u"Starts every February 29 "},
        {kYearly | kIntervalForm, 4, 0, Date(2024, 2, 29), u"Starts February 29 of every 4 years "},
        {kYearly | kSecondForm | kFourth | kThursday, 1, 0, Date(2024, 11, 28),
         u"Starts the fourth Thursday of November "},
        {kYearly | kSecondForm | kFirst | kAnyDay, 5, 0, Date(2024, 6, 1), u"Starts the first day of June of every 5 years "},
        {kWeekly | kAfterCompletion, 2, 0, Date(2025, 1, 6), u"Due 2 weeks after this task is completed "},
        {kDaily | kAfterCompletion, 1, 0, Date(2025, 1, 6), u"Due 1 day after this task is completed "},
        {kMonthly | kAfterCompletion, 3, 0, Date(2025, 1, 6), u"Due 3 months after this task is completed "},
        {kYearly | kAfterCompletion, 1, 0, Date(2025, 1, 6), u"Due 1 year after this task is completed "},
        {kWeekly | kSecondForm | kMonday, 1, 0, Date(2025, 1, 6), u""},
        {kIntervalForm, 1, 0, Date(2025, 1, 6), u""},
        {0, 0, 0, Date(2025, 1, 6), u""},
    };
    for (const auto& c : cases) {
        const DescribedPattern pattern(c.flags, c.interval, c.day, c.start);
        EXPECT_EQ(pattern.FormatDescription(FALSE, FALSE), CString(c.text)) << std::hex << c.flags;
    }
}

TEST_F(RecurrenceDescription, StartEndAndFullStopAreAppended)
{
    // The times 09:00 and 23:59 are there to show that just the dates get into the text.
    const DescribedPattern ended(kDaily | kIntervalForm | kHasEnd, 1, 0, Date(2025, 1, 6, 9), Date(2025, 2, 1, 23, 59));
    EXPECT_EQ(ended.FormatDescription(FALSE, FALSE), CString(u"Starts every day until 2/1/2025 "));
    EXPECT_EQ(ended.FormatDescription(TRUE, FALSE), CString(u"Starts every day effective 1/6/2025 until 2/1/2025 "));
    EXPECT_EQ(ended.FormatDescription(TRUE, TRUE), CString(u"Starts every day effective 1/6/2025 until 2/1/2025."));

    // The after-completion form never shows its end.
    const DescribedPattern task(kWeekly | kAfterCompletion | kHasEnd, 2, 0, Date(2025, 1, 6), Date(2025, 6, 1));
    EXPECT_EQ(task.FormatDescription(TRUE, TRUE), CString(u"Due 2 weeks after this task is completed effective 1/6/2025."));
    EXPECT_EQ(task.FormatDescription(FALSE, TRUE), CString(u"Due 2 weeks after this task is completed."));

    // An end given as a count shows as its date; without the end flag no end is shown.
    const DescribedPattern counted(kMonthly | kIntervalForm | kHasEnd | kEndsAfterCount, 1, 15, Date(2025, 1, 15),
                              Date(2025, 10, 15));
    EXPECT_EQ(counted.FormatDescription(FALSE, TRUE), CString(u"Starts day 15 of every month until 10/15/2025."));
    const DescribedPattern open(kMonthly | kIntervalForm, 1, 15, Date(2025, 1, 15), Date(2025, 10, 15));
    EXPECT_EQ(open.FormatDescription(FALSE, TRUE), CString(u"Starts day 15 of every month."));

    const DescribedPattern none(kWeekly | kSecondForm | kHasEnd, 1, 0, Date(2025, 1, 6), Date(2025, 2, 1));
    // With no sentence to extend, neither the start, the end nor the full stop is added, although
    // all three are asked for.
    EXPECT_EQ(none.FormatDescription(TRUE, TRUE), CString());
}

TEST_F(RecurrenceDescription, NamesFollowTheUsersLocale)
{
    // InitDateTimeFormats is not called again, so month and weekday names must be looked up when
    // the text is built. The sentence around them stays English, as does its order of month before
    // day.
    platform::SetUserLocaleOverride("de-DE");
    const DescribedPattern weekly(kWeekly | kIntervalForm | kMonday | kSunday, 1, 0, Date(2025, 1, 6));
    EXPECT_EQ(weekly.FormatDescription(FALSE, TRUE), CString(u"Starts every Montag, Sonntag."));
    const DescribedPattern yearly(kYearly | kIntervalForm, 1, 0, Date(2025, 3, 14));
    EXPECT_EQ(yearly.FormatDescription(FALSE, FALSE), CString(u"Starts every März 14 "));
}
