/*
 * Checks how dates, times and durations become text and how duration text is read back. The date
 * tests share a fixture that sets a locale and the clock option and then rebuilds the format state
 * the text functions read, so UseLocale has to run before them. The width tests pass in a simple
 * measuring function, which makes the point where each shorter form takes over exact. The duration
 * tests need no locale setup and work on plain spans of days.
 */
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "platform/base/LocaleData.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;

namespace {

// A span counts in days of 1440 minutes, so 90 minutes become 0.0625.
COleDateTimeSpan Minutes(double minutes)
{
    return COleDateTimeSpan(minutes / 1440.0);
}

// Builds the format state for a locale and restores the defaults afterwards.
class DateTexts : public ::testing::Test {
protected:
    // The locale and the option must both be set before InitDateTimeFormats, which derives the
    // pictures from them; a later change has no effect on the texts until the formats are built
    // again.
    void UseLocale(const char* name, int use24Hour = 0)
    {
        platform::SetUserLocaleOverride(name);
        m_options.Change([use24Hour](CCoreOptions& options) { options.use24HourClock = use24Hour; });
        InitDateTimeFormats();
    }
    // The locale settings outlive a single test, so they are put back here for the tests that
    // follow. The options are left to m_options.
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        platform::SetCrtTimeLocale("C");
    }
    ScopedCoreOptions m_options;
};

// A measure of 10 pixels per character.
int TenPerCharacter(const CString& text)
{
    // By this measure the text Tuesday, March 5 with its 16 characters is 160 wide.
    return text.GetLength() * 10;
}

} // namespace

TEST_F(DateTexts, PicturesFollowTheLocale)
{
    const struct { const char* locale; int use24; const char16_t* date; const char16_t* time; bool twelve, zero, monthFirst; } cases[] = {
        {"en-US", 0, u"%#m/%#d/%Y", u"%#I:%M %p", true, false, true},
        {"en-US", 1, u"%#m/%#d/%Y", u"%H:%M", false, true, true},
        {"de-DE", 0, u"%d.%m.%Y", u"%H:%M", false, true, false},
        {"en-GB", 0, u"%d/%m/%Y", u"%H:%M", false, true, false},
        {"ja-JP", 0, u"%Y/%m/%d", u"%H:%M", false, true, true}, // 24-hour locales: always %H:%M
    };
    for (const auto& c : cases) {
        UseLocale(c.locale, c.use24);
        EXPECT_EQ(GetDatePicture(), CString(c.date)) << c.locale;
        EXPECT_EQ(GetTimePicture(), CString(c.time)) << c.locale;
        CString weekdayPicture;
        // Format turns the doubled percent sign into a single one, which gives %a for the weekday.
        // The inserted pictures are not scanned again, so their own percent signs stay.
        weekdayPicture.Format(u"%%a %s %s", c.date, c.time);
        EXPECT_EQ(GetWeekdayDateTimePicture(), weekdayPicture) << c.locale;
        EXPECT_EQ(IsTwelveHourClock(), c.twelve) << c.locale;
        EXPECT_EQ(HoursHaveLeadingZero(), c.zero) << c.locale;
        EXPECT_EQ(IsMonthFirst(), c.monthFirst) << c.locale;
    }
}

TEST_F(DateTexts, TimeOptionChangesOnlyTheTimePart)
{
    UseLocale("en-US", 1);
    EXPECT_EQ(GetTimePicture(), CString(u"%H:%M"));
    // The argument decides and not the option, which is still set to 24 hours here.
    InitTimeFormats(false);
    EXPECT_EQ(GetTimePicture(), CString(u"%#I:%M %p"));
    EXPECT_EQ(GetDatePicture(), CString(u"%#m/%#d/%Y"));
    EXPECT_TRUE(IsTwelveHourClock());
}

TEST_F(DateTexts, DateAndTimeTextsInEnglish)
{
    UseLocale("en-US");
    COleDateTime afternoon = Date(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatDate(afternoon), CString(u"3/5/2024"));
    EXPECT_EQ(GetDateText(afternoon), CString(u"3/5/2024"));
    EXPECT_EQ(FormatDateTime(afternoon, false), CString(u"3/5/2024 2:07 PM"));
    EXPECT_EQ(FormatDateTime(afternoon, true), CString(u"3/5/2024 2:07 PM"));
    // With true a midnight time is left out, and the hour and minute decide: 00:00:30 still counts
    // as midnight. With false the same time is written as 12:00 AM.
    EXPECT_EQ(FormatDateTime(Date(2024, 3, 5, 0, 0, 30), true), CString(u"3/5/2024"));
    EXPECT_EQ(FormatDateTime(Date(2024, 3, 5, 0, 0, 30), false), CString(u"3/5/2024 12:00 AM"));
    EXPECT_EQ(FormatDateWithWeekday(afternoon), CString(u"Tue 3/5/2024"));
    EXPECT_EQ(FormatDateTimeWithWeekday(afternoon, false), CString(u"Tue 3/5/2024 2:07 PM"));
    EXPECT_EQ(FormatDateTimeWithWeekday(Date(2024, 3, 5), true), CString(u"Tue 3/5/2024"));
    EXPECT_EQ(FormatTime(afternoon), CString(u"2:07 PM"));
    EXPECT_EQ(GetTimeText(afternoon), CString(u"2:07 PM"));
    EXPECT_EQ(FormatTimeCompact(Date(2024, 3, 5, 9, 30)), CString(u"9:30am"));
    EXPECT_EQ(FormatLongDate(afternoon), CString(u"Tuesday, March 5, 2024"));
    EXPECT_EQ(FormatLongDateSimple(afternoon), CString(u"Tuesday, March 5, 2024"));
    // Day 0 of an OLE date is 30 December 1899, so 1.0 is the 31st. For this early date the long
    // form gives way to the short date.
    EXPECT_EQ(FormatLongDateSimple(COleDateTime(1.0)), CString(u"12/31/1899"));
    EXPECT_EQ(FormatDayMonth(afternoon, true), CString(u"March 5"));
    EXPECT_EQ(FormatDayMonth(afternoon, false), CString(u"Mar 5"));
}

TEST_F(DateTexts, TextsInADayFirstLocale)
{
    UseLocale("de-DE");
    COleDateTime date = Date(2024, 3, 5, 9, 30);
    EXPECT_EQ(FormatDateTime(date, false), CString(u"05.03.2024 09:30"));
    EXPECT_EQ(FormatTimeCompact(date), CString(u"09:30"));
    EXPECT_EQ(FormatDayMonth(date, true), CString(u"5 März"));
    // The German short name of March is März as well, so both forms agree. The day comes first
    // because the locale's date picture does.
    EXPECT_EQ(FormatDayMonth(date, false), CString(u"5 März"));
    EXPECT_EQ(FormatLongDate(date), CString(u"Dienstag, 5. März 2024"));
    EXPECT_EQ(FormatDateWithWeekday(date), CString(u"Di. 05.03.2024"));
}

TEST_F(DateTexts, UnusableDatesAndEarlyYears)
{
    UseLocale("en-US");
    COleDateTime nullDate, invalid;
    // Null and invalid are separate states. The date functions show the same text for both, while
    // FormatTime returns an empty text for null and a message for invalid.
    nullDate.SetStatus(COleDateTime::null);
    invalid.SetStatus(COleDateTime::invalid);
    for (const COleDateTime& bad : {nullDate, invalid}) {
        EXPECT_EQ(FormatDate(bad), CString(u"<unk>"));
        EXPECT_EQ(FormatDateTime(bad, true), CString(u"<unk>"));
        EXPECT_EQ(FormatDateWithWeekday(bad), CString(u"<unk>"));
        EXPECT_EQ(FormatDateTimeWithWeekday(bad, false), CString(u"<unk>"));
        EXPECT_EQ(FormatLongDate(bad), CString(u"<unk>"));
        EXPECT_EQ(FormatLongDateSimple(bad), CString(u"<unk>"));
        EXPECT_EQ(FormatDayMonth(bad, true), CString(u"<unk>"));
    }
    EXPECT_EQ(FormatTime(nullDate), CString());
    EXPECT_EQ(FormatTime(invalid), CString(u"Invalid DateTime"));
    // A FILETIME of zero is treated as no date rather than as 1 January 1601.
    EXPECT_EQ(FormatFileTimeText(FILETIME{0, 0}), CString(u"<unk>"));
    EXPECT_EQ(FormatFileTimeDateTime(FILETIME{0, 0}), CString(u"<unk>"));
    // The third field is the day of the week, which SystemTimeToFileTime ignores, so 0 does no
    // harm; the day of the month is the 5 after it.
    SYSTEMTIME st{2024, 3, 0, 5, 14, 7, 0, 0};
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    EXPECT_EQ(FormatFileTimeText(ft), CString(u"Tue 3/5/2024 2:07 PM"));
    EXPECT_EQ(FormatFileTimeDateTime(ft), CString(u"3/5/2024 2:07 PM"));

    // A locale with two-digit years still shows four digits up to 1 January 1900.
    platform::SetUserLocaleOverride("en-US");
    InitDateTimeFormats();
    // This is a copy, so replacing %Y changes nothing in the stored formats. Day 0.0, 30 December
    // 1899, is then formatted directly with the changed picture.
    CString picture = GetDatePicture();
    ASSERT_TRUE(picture.Replace(u"%Y", u"%y") == 1);
    EXPECT_EQ(COleDateTime(0.0).Format(picture), CString(u"12/30/99"));
}

TEST_F(DateTexts, FormsShrinkToFitTheWidth)
{
    UseLocale("en-US");
    COleDateTime date = Date(2024, 3, 5);
    // A form is used when its width is no greater than the limit: 160 still fits the 16 characters
    // of level 0, and 150 falls to level 1 with 14 characters. A width of -1 means no limit. At 40
    // not even Tue 5 fits with its 50, so the bare day remains.
    const struct { int width; const char16_t* heading; int level; } cases[] = {
        {-1, u"Tuesday, March 5", 0}, {500, u"Tuesday, March 5", 0}, {160, u"Tuesday, March 5", 0},
        {150, u"Tuesday, Mar 5", 1},  {100, u"Tue, Mar 5", 2},      {50, u"Tue 5", 3},
        {40, u"5", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDayHeadingToFit(date, c.width, TenPerCharacter), CString(c.heading)) << c.width;
        EXPECT_EQ(GetDayHeadingLevel(date, c.width, TenPerCharacter), c.level) << c.width;
    }
    EXPECT_EQ(FormatDayHeadingForLevel(date, 2), CString(u"Tue, Mar 5"));
    // A level beyond the last one gives the shortest form.
    EXPECT_EQ(FormatDayHeadingForLevel(date, 7), CString(u"5"));
    EXPECT_EQ(FormatDateToFit(date, 70, TenPerCharacter), CString(u"March 5"));
    EXPECT_EQ(FormatDateToFit(date, 50, TenPerCharacter), CString(u"Mar 5"));
    EXPECT_EQ(FormatDateToFit(date, 10, TenPerCharacter), CString(u"5"));
    EXPECT_EQ(FormatLongDateToFit(date, -1, TenPerCharacter), CString(u"Tuesday, March 5, 2024"));
    // The full text has 22 characters and needs 220, so the month is shortened to give exactly
    // 200.
    EXPECT_EQ(FormatLongDateToFit(date, 200, TenPerCharacter), CString(u"Tuesday, Mar 5, 2024"));
    EXPECT_EQ(FormatLongDateToFit(date, 160, TenPerCharacter), CString(u"Tue, Mar 5, 2024"));
    EXPECT_EQ(FormatLongDateToFit(date, 100, TenPerCharacter), CString(u"Tue, Mar 5"));
    // Unlike -1, a width of 0 is a real limit. Nothing fits, yet the day number is still returned
    // instead of an empty text.
    EXPECT_EQ(FormatLongDateToFit(date, 0, TenPerCharacter), CString(u"5"));
}

TEST(DurationTexts, FormatDurationPicksTheUnit)
{
    // The unit chosen is one that gives a short number: 75 minutes are 1.25 hours, but 100 minutes
    // would be 1.666 hours and stay minutes. 144 minutes become 0.1 days rather than 2.4 hours.
    // The last row lies 0.4 seconds below two days and must be rounded to them.
    const struct { double minutes; const char16_t* text; } cases[] = {
        {0, u"0 minutes"},      {1, u"1 minute"},        {15, u"15 minutes"},   {60, u"1 hour"},
        {75, u"1.25 hours"},    {90, u"1.5 hours"},      {100, u"100 minutes"}, {120, u"2 hours"},
        {144, u"0.1 days"},     {6 * 60, u"6 hours"},    {12 * 60, u"0.5 days"}, {18 * 60, u"0.75 days"},
        {25 * 60, u"25 hours"}, {1440, u"1 day"},        {7 * 1440, u"7 days"},  {0.4, u"0 minutes"},
        {2 * 1440 - 0.4 / 60, u"2 days"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(Minutes(c.minutes)), CString(c.text)) << c.minutes;
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ(FormatDuration(nullSpan), CString());
}

TEST(DurationTexts, ReminderLists)
{
    CArray<COleDateTimeSpan> spans;
    EXPECT_EQ(FormatReminderList(spans), CString(u"No reminders"));
    spans.Add(Minutes(15));
    spans.Add(Minutes(1440));
    EXPECT_EQ(FormatReminderList(spans), CString(u"15 minutes, 1 day"));
}

TEST(DurationTexts, ParseDurationReadsTheSameWords)
{
    // The result is 0 for text that was read, 1 for a duration above the maximum and 2 for an
    // unknown unit. Minutes of -1 mark rows where the span must stay unchanged. A number without a
    // unit counts as minutes, a second decimal point ends the number, so 1.5.9 hours is 90
    // minutes, and a unit without a number gives 0.
    const struct { const char16_t* text; int maximum; int result; double minutes; } cases[] = {
        {u"1.5 hours", 10000, 0, 90}, {u"2", 10000, 0, 2},          {u"2 weeks", 10000, 2, -1},
        {u"3 days", 1440, 1, -1},     {u"15 m", 10000, 0, 15},      {u"1 H", 10000, 0, 60},
        {u" 2 d ", 10000, 0, 2880},   {u"0.25 hours", 10000, 0, 15}, {u"1.5.9 hours", 10000, 0, 90},
        {u"20000", 1000, 1, -1},      {u"min", 10000, 0, 0},        {u"10 minutesx", 10000, 2, -1},
    };
    for (const auto& c : cases) {
        // Starts at a negative span, which no row produces, so a write after a refusal would show.
        COleDateTimeSpan span(-1.0);
        EXPECT_EQ(ParseDuration(CString(c.text), span, c.maximum), c.result) << CStringA(CString(c.text)).GetString();
        if (c.minutes >= 0)
            EXPECT_EQ(span.GetTotalMinutes(), c.minutes) << CStringA(CString(c.text)).GetString();
        else
            EXPECT_EQ(span.m_span, -1.0) << CStringA(CString(c.text)).GetString();
    }
    COleDateTimeSpan untouched(0.5);
    // Blank text also returns 0 but leaves the span alone, so a caller must give it a value
    // beforehand.
    EXPECT_EQ(ParseDuration(CString(u"  "), untouched, 100), 0);
    EXPECT_EQ(untouched.m_span, 0.5);
}

TEST(DurationTexts, OrdinalsAndAgeSuffixes)
{
    // The last digit picks the suffix except where the last two are 11, 12 or 13: 21 gives 21st,
    // but 111 gives 111th.
    const struct { int n; const char16_t* text; } cases[] = {
        {0, u"0th"},   {1, u"1st"},   {2, u"2nd"},    {3, u"3rd"},    {4, u"4th"},    {11, u"11th"},
        {12, u"12th"}, {13, u"13th"}, {21, u"21st"},  {22, u"22nd"},  {23, u"23rd"},  {101, u"101st"},
        {111, u"111th"}, {112, u"112th"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOrdinal(c.n), CString(c.text)) << c.n;

    ScopedCoreOptions options([](CCoreOptions& o) { o.agesAsYears = true; });
    // Ages of 0 and below give no suffix at all.
    EXPECT_EQ(FormatAgeSuffix(0), CString());
    EXPECT_EQ(FormatAgeSuffix(-3), CString());
    EXPECT_EQ(FormatAgeSuffix(1), CString(u" (1 year)"));
    EXPECT_EQ(FormatAgeSuffix(22), CString(u" (22 years)"));
    options.Change([](CCoreOptions& o) { o.agesAsYears = false; });
    EXPECT_EQ(FormatAgeSuffix(22), CString(u" (22nd)"));
}
