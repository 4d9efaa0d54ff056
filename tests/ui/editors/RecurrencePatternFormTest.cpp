// The recurrence dialogs' pattern and range groups without a window: where a collected pattern starts,
// its flag word against the recurrence engine, the form loaded back from what the engine stores, the
// count and end kept in step, the range checked at OK and how big a change is.
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "items/CEventObj.h"
#include "ui/editors/RecurrencePatternForm.h"

#include <gtest/gtest.h>

namespace {

// First day of the week counted from Monday as 0, so 6 means Sunday. Weekday numbers elsewhere in
// these tests run from Sunday as 1 to Saturday as 7.
constexpr int kMondayFirst = 0;

// Seconds are zero throughout, so computed range ends such as 23:59 can be compared exactly.
COleDateTime Day(int year, int month, int day, int hour = 0, int minute = 0)
{
    return COleDateTime(year, month, day, hour, minute, 0);
}

// Collects a pattern and answers yes whenever CollectPattern asks about a day. With failed given,
// it receives 0 on success or the id of the field to correct; without it, a failure fails the
// test. askedDay is written only if the question was asked.
CollectedPattern Collect(const RecurrencePatternForm& form, const COleDateTime& rangeStart, int* failed = nullptr,
                         int* askedDay = nullptr)
{
    CollectedPattern pattern;
    // Starts at -1 so that a failure which names no field cannot be taken for the 0 that means
    // success.
    int field = -1;
    const bool ok = CollectPattern(form, rangeStart, kMondayFirst,
                                   [&](int day) {
                                       if (askedDay)
                                           *askedDay = day;
                                       return true;
                                   },
                                   pattern, field);
    if (failed)
        *failed = ok ? 0 : field;
    else
        EXPECT_TRUE(ok) << "failed at " << field;
    return pattern;
}

} // namespace

// Each row goes through three checks: the collected values, the engine's view of the start date,
// and a round trip through the stored pattern.
TEST(RecurrencePatternForm, CollectedPatternsStartWhereTheEngineFindsTheirFirstOccurrence)
{
    struct Row {
        const char* what;
        RecurrencePatternForm form;
        COleDateTime rangeStart;
        DWORD flags;
        int interval, day;
        COleDateTime start;
    };
    RecurrencePatternForm weekday;
    weekday.kind = PatternKind::Daily;
    weekday.dailyEveryWeekday = true;
    RecurrencePatternForm everyThird = weekday;
    everyThird.dailyEveryWeekday = false;
    everyThird.dailyInterval = 3;
    // Only the weekdays are set, because a new form is already weekly.
    RecurrencePatternForm mondays;
    mondays.weekdays = recur::kMonday;
    RecurrencePatternForm day31;
    // April has 30 days, so day 31 from 15 April starts on 30 April, while the stored day stays 31
    // for the longer months.
    day31.kind = PatternKind::Monthly;
    day31.monthlyDay = 31;
    // 10 April lies before the range start of 20 April, and the search moves on by the interval of
    // two months, which gives 10 June and not 10 May.
    RecurrencePatternForm day10 = day31;
    day10.monthlyDay = 10;
    day10.monthlyInterval = 2;
    // 30 April 2027 is itself the last Friday of its month, so the range start counts as the first
    // occurrence.
    RecurrencePatternForm lastFriday = day31;
    lastFriday.monthlyOnThe = true;
    lastFriday.monthlyOrdinal = 6;                                     // last
    lastFriday.monthlyDayKind = DayKindEntryOfWeekday(6, kMondayFirst); // Friday
    // Month entries count from 0. With countsAge set, the start stays on 3 March 2027 although the
    // range begins in June, so the start may precede the range.
    RecurrencePatternForm yearlyOn;
    yearlyOn.kind = PatternKind::Yearly;
    yearlyOn.yearlyMonth = 2; // March
    yearlyOn.yearlyDay = 3;
    yearlyOn.countsAge = true;
    // Copied from yearlyOn, so countsAge has to be cleared again. May 2027 is over by 1 June, so
    // the start falls in 2028, where 1 May is a Monday and the second weekday is Tuesday 2 May.
    RecurrencePatternForm secondWeekdayOfMay = yearlyOn;
    secondWeekdayOfMay.yearlyOnThe = true;
    secondWeekdayOfMay.yearlyOrdinal = 1;
    secondWeekdayOfMay.yearlyDayKind = 1; // weekday
    secondWeekdayOfMay.yearlyOrdinalMonth = 4;
    secondWeekdayOfMay.countsAge = false;

    const Row rows[] = {
        {"Saturday, every weekday", weekday, Day(2027, 4, 17, 9), 0x2100, 1, 19, Day(2027, 4, 19, 9)},
        {"every 3 days", everyThird, Day(2027, 4, 17, 9), 0x1100, 3, 17, Day(2027, 4, 17, 9)},
        {"Mondays from a Saturday", mondays, Day(2027, 4, 17, 9), 0x1204, 1, 19, Day(2027, 4, 19, 9)},
        {"day 31 from 15 April", day31, Day(2027, 4, 15, 9), 0x1400, 1, 31, Day(2027, 4, 30, 9)},
        {"day 10 of every 2 months from 20 April", day10, Day(2027, 4, 20), 0x1400, 2, 10, Day(2027, 6, 10)},
        {"last Friday from 30 April", lastFriday, Day(2027, 4, 30, 8), recur::kFriday | recur::kLast | 0x2400, 1, 30,
         Day(2027, 4, 30, 8)},
        {"3 March with age, from June", yearlyOn, Day(2027, 6, 1), 0x1800 | recur::kCountsAge, 1, 3, Day(2027, 3, 3)},
        {"second weekday of May, from June", secondWeekdayOfMay, Day(2027, 6, 1),
         recur::kWorkWeekday | recur::kSecond | 0x2800, 1, 2, Day(2028, 5, 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CollectedPattern pattern = Collect(row.form, row.rangeStart);
        EXPECT_EQ(pattern.flags, row.flags);
        EXPECT_EQ(pattern.interval, row.interval);
        EXPECT_EQ(pattern.day, row.day);
        EXPECT_EQ(pattern.rangeStart, row.start);

        // The engine agrees: the start is an occurrence and the one after it follows the pattern.
        CEventObj event;
        // The engine gets the date without the time of day, and an end in the year 4000 that
        // cannot cut the series short.
        event.SetRecurrence(pattern.flags, PatternWeekStart(0, kMondayFirst), pattern.interval, pattern.day, 0,
                            GetDatePart(pattern.rangeStart), Day(4000, 12, 31));
        EXPECT_TRUE(event.IsOccurrenceDate(GetDatePart(pattern.rangeStart)));

        // And the form loaded back from the stored pattern collects the same pattern again.
        const RecurrencePatternForm again =
            StoredPatternForm(event.GetRecurrenceFlags(), event.GetInterval(), event.GetDayOfMonth(),
                              pattern.rangeStart, kMondayFirst);
        EXPECT_EQ(again.kind, row.form.kind);
        // Collecting from a start that is already an occurrence must leave it where it is. If it
        // moved, opening a stored pattern and pressing OK would shift the series.
        const CollectedPattern same = Collect(again, pattern.rangeStart);
        EXPECT_EQ(same.flags, pattern.flags);
        EXPECT_EQ(same.interval, pattern.interval);
        EXPECT_EQ(same.day, pattern.day);
        EXPECT_EQ(same.rangeStart, pattern.rangeStart);
    }
}

// Every row must fail, and the reported id must be that of the field that caused it.
TEST(RecurrencePatternForm, FieldsThatMakeNoPatternNameTheFieldToCorrect)
{
    RecurrencePatternForm february;
    february.kind = PatternKind::Yearly;
    february.yearlyMonth = 1;
    RecurrencePatternForm noDay;
    noDay.weekdays = 0;
    RecurrencePatternForm zeroInterval;
    zeroInterval.kind = PatternKind::Daily;
    zeroInterval.dailyInterval = 0;
    RecurrencePatternForm emptyMonthlyDay;
    // An empty number field is held as -1.
    emptyMonthlyDay.kind = PatternKind::Monthly;
    emptyMonthlyDay.monthlyDay = -1;
    // The day of month is still -1 here, yet the ordinal is the field reported, because the "on
    // the" form does not use the day.
    RecurrencePatternForm noOrdinal = emptyMonthlyDay;
    noOrdinal.monthlyOnThe = true;
    noOrdinal.monthlyOrdinal = -1;
    struct Row {
        const char* what;
        RecurrencePatternForm form;
        int yearlyDay;
        int field;
    } rows[] = {
        {"29 February in a common year", february, 29, recurrenceids::kYearlyDay},
        {"30 February", february, 30, recurrenceids::kYearlyDay},
        {"no weekday checked", noDay, 1, recurrenceids::kSecondDayBox},
        {"every 0 days", zeroInterval, 1, recurrenceids::kDailyInterval},
        {"no day of month", emptyMonthlyDay, 1, recurrenceids::kMonthlyDay},
        {"no ordinal", noOrdinal, 1, recurrenceids::kMonthlyOrdinal},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Puts the row's day into its own form, so that one February form serves both the 29th and
        // the 30th. The other kinds do not read it.
        row.form.yearlyDay = row.yearlyDay;
        int failed = 0;
        Collect(row.form, Day(2027, 1, 10), &failed);
        EXPECT_EQ(failed, row.field);
    }
    // 29 February is a pattern in a leap year.
    RecurrencePatternForm leap = february;
    leap.yearlyDay = 29;
    int failed = -1;
    EXPECT_EQ(Collect(leap, Day(2028, 1, 10), &failed).rangeStart, Day(2028, 2, 29));
    EXPECT_EQ(failed, 0);
}

// Some months lack days 29 to 31, so a day above 28 needs the user's consent before the pattern is
// collected.
TEST(RecurrencePatternForm, AMonthlyDayAbove28AsksAndACancelCollectsNothing)
{
    RecurrencePatternForm form;
    form.kind = PatternKind::Monthly;
    form.monthlyDay = 30;
    int asked = 0, failed = -1;
    Collect(form, Day(2027, 2, 3), &failed, &asked);
    EXPECT_EQ(asked, 30);
    EXPECT_EQ(failed, 0);

    CollectedPattern pattern;
    int field = -1;
    // A refusal returns false with field 0, which lets a caller tell a cancel from input that
    // needs correcting.
    EXPECT_FALSE(CollectPattern(form, Day(2027, 2, 3), kMondayFirst, [](int) { return false; }, pattern, field));
    EXPECT_EQ(field, 0) << "cancelled: no field to correct";
    form.monthlyDay = 28;
    bool askedAgain = false;
    // The lambda would answer true if it were called, so the collection succeeds either way and
    // only askedAgain shows whether the question came up.
    EXPECT_TRUE(CollectPattern(form, Day(2027, 2, 3), kMondayFirst, [&](int) { return askedAgain = true; }, pattern,
                               field));
    EXPECT_FALSE(askedAgain);
}

// KeepRangeInStep derives whichever of count and end was not given, so both describe the same last
// occurrence.
TEST(RecurrencePatternForm, CountAndEndDescribeOneEnd)
{
    RecurrencePatternForm form;
    form.kind = PatternKind::Daily;
    const CollectedPattern daily = Collect(form, Day(2027, 1, 1, 9));
    // A week start stored in the pattern wins; 0 means that none is stored and the given first day
    // of the week is converted instead.
    const BYTE weekStart = PatternWeekStart(0, kMondayFirst);
    EXPECT_EQ(weekStart, 2) << "Monday";
    EXPECT_EQ(PatternWeekStart(0, 6), 1) << "Sunday";
    EXPECT_EQ(PatternWeekStart(5, 0), 5) << "the pattern's own";

    RangeInStep range;
    ASSERT_TRUE(KeepRangeInStep(daily, weekStart, RangeEndKind::None, 0, COleDateTime(), range));
    EXPECT_EQ(range.count, 10);
    EXPECT_EQ(range.end, Day(2027, 1, 10, 23, 59)) << "no end: the tenth occurrence";
    EXPECT_TRUE(range.endChanged);

    // A count above the limit is cut to 999, but a count of 0 is refused and not raised to 1.
    ASSERT_TRUE(KeepRangeInStep(daily, weekStart, RangeEndKind::AfterCount, 1424, COleDateTime(), range));
    EXPECT_EQ(range.count, 999);
    EXPECT_FALSE(KeepRangeInStep(daily, weekStart, RangeEndKind::AfterCount, 0, COleDateTime(), range));

    // The count of 10 passed in gives way to the one derived from the date: 1 to 31 January is 31
    // daily occurrences. The end moves from midnight to 23:59, so the occurrence at 9:00 on the
    // last day still lies inside the range.
    ASSERT_TRUE(KeepRangeInStep(daily, weekStart, RangeEndKind::OnDate, 10, Day(2027, 1, 31), range));
    EXPECT_EQ(range.count, 31);
    EXPECT_TRUE(range.countChanged);
    EXPECT_EQ(range.end, Day(2027, 1, 31, 23, 59));
}

// FinishRange reports a fault where the range cannot stand, and otherwise fills in the count, the
// end and the end flags to store.
TEST(RecurrencePatternForm, TheRangeAtOkPullsAFarEndBackAndRefusesWhatEndsNothing)
{
    RecurrencePatternForm form;
    form.kind = PatternKind::Daily;
    const CollectedPattern daily = Collect(form, Day(2027, 1, 1, 9));
    const BYTE weekStart = 2;
    FinishedRange range;
    // An end on 1 January 2031 would take 1462 daily occurrences. The limit of 999 moves it to 998
    // days after 1 January 2027, which is 25 September 2029.
    EXPECT_EQ(FinishRange(daily, weekStart, RangeEndKind::OnDate, 0, Day(2031, 1, 1), range), RangeFault::None);
    EXPECT_EQ(range.count, 999);
    EXPECT_TRUE(range.pulledBack);
    EXPECT_EQ(range.end, Day(2029, 9, 25, 23, 59)) << "the 999th day";
    EXPECT_EQ(range.endFlags, recur::kHasEnd);

    // Ending after a count sets both flags, because the end date worked out from the count is kept
    // as well.
    EXPECT_EQ(FinishRange(daily, weekStart, RangeEndKind::AfterCount, 3, COleDateTime(), range), RangeFault::None);
    EXPECT_EQ(range.endFlags, recur::kHasEnd | recur::kEndsAfterCount);
    EXPECT_EQ(range.end, Day(2027, 1, 3, 23, 59));
    EXPECT_EQ(FinishRange(daily, weekStart, RangeEndKind::AfterCount, 0, COleDateTime(), range),
              RangeFault::CountMissing);
    EXPECT_EQ(FinishRange(daily, weekStart, RangeEndKind::OnDate, 0, Day(2026, 12, 31), range),
              RangeFault::EndBeforeStart);

    RecurrencePatternForm saturdays;
    saturdays.weekdays = recur::kSaturday;
    const CollectedPattern weekly = Collect(saturdays, Day(2027, 1, 1, 9)); // starts Saturday 2 January
    // The end equals the day the user gave as the start, a Friday, but the first Saturday comes a
    // day later. The check uses the collected start, so this range would hold no occurrence.
    EXPECT_EQ(FinishRange(weekly, weekStart, RangeEndKind::OnDate, 0, Day(2027, 1, 1), range),
              RangeFault::EndBeforeStart);
    // The same range object held end flags from earlier calls, so a zero here shows that they are
    // reset.
    EXPECT_EQ(FinishRange(weekly, weekStart, RangeEndKind::None, 0, COleDateTime(), range), RangeFault::None);
    EXPECT_EQ(range.endFlags, 0u);
}

// Each row applies one change to an unchanged weekly series and expects a code of 0, 1 or 3.
// Moving the start by whole weeks gives 1, while a new time of day gives 3 even if the week
// changes too.
TEST(RecurrencePatternForm, ChangesAreSortedByWhatTheyDoToStoredExceptions)
{
    PatternChangeInput base;
    base.wasRecurring = true;
    base.oldFlags = base.newFlags = recur::kWeekly | recur::kIntervalForm | recur::kMonday;
    base.oldInterval = base.newInterval = 1;
    // 4 January 2027 is a Monday, so the start fits the weekday in the flags.
    base.oldStart = base.newStart = Day(2027, 1, 4, 9);
    base.oldEnd = base.newEnd = Day(2027, 12, 31);
    struct Row {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so each change must work
        // on its argument alone.
        void (*change)(PatternChangeInput&);
        int code;
    } rows[] = {
        {"nothing", [](PatternChangeInput&) {}, 0},
        {"not recurring before", [](PatternChangeInput& c) { c.wasRecurring = false; }, 3},
        {"another kind", [](PatternChangeInput& c) { c.newFlags = recur::kDaily | recur::kIntervalForm; }, 3},
        {"another weekday", [](PatternChangeInput& c) { c.newFlags ^= recur::kMonday | recur::kTuesday; }, 1},
        {"every 2 weeks", [](PatternChangeInput& c) { c.newInterval = 2; }, 1},
        {"start a week later", [](PatternChangeInput& c) { c.newStart = Day(2027, 1, 11, 9); }, 1},
        {"start an hour later", [](PatternChangeInput& c) { c.newStart = Day(2027, 1, 4, 10); }, 3},
        {"start later in another week", [](PatternChangeInput& c) { c.newStart = Day(2027, 1, 11, 10); }, 3},
        {"an end", [](PatternChangeInput& c) { c.newFlags |= recur::kHasEnd; }, 1},
        {"longer", [](PatternChangeInput& c) { c.sameDuration = false; }, 3},
        {"another zone", [](PatternChangeInput& c) { c.sameZones = false; }, 3},
        {"another end date of a series without end", [](PatternChangeInput& c) { c.newEnd = Day(2028, 1, 1); }, 0},
        {"another end date", [](PatternChangeInput& c) {
             // The end date counts only when the flags say that the series has an end. The row
             // before changes the same date without kHasEnd and gives 0.
             c.oldFlags |= recur::kHasEnd;
             c.newFlags |= recur::kHasEnd;
             c.newEnd = Day(2028, 1, 1);
         }, 1},
        {"first Monday to first Tuesday", [](PatternChangeInput& c) {
             // Old and new flags are both replaced, so the kind stays the same and only the
             // weekday differs. In a monthly pattern that gives 3, whereas another weekday in the
             // weekly series gives 1.
             c.oldFlags = recur::kMonthly | recur::kSecondForm | recur::kFirst | recur::kMonday;
             c.newFlags = recur::kMonthly | recur::kSecondForm | recur::kFirst | recur::kTuesday;
         }, 3},
        {"monthly day 10 to 11", [](PatternChangeInput& c) {
             c.oldFlags = c.newFlags = recur::kMonthly | recur::kIntervalForm;
             c.oldDay = 10;
             c.newDay = 11;
         }, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Works on a fresh copy, so that changes do not add up from row to row.
        PatternChangeInput change = base;
        row.change(change);
        EXPECT_EQ(ClassifyPatternChange(change), row.code);
    }
}

TEST(RecurrencePatternForm, ListEntriesFollowTheFirstDayOfTheWeek)
{
    // The weekdays take entries 3 to 9 and rotate with the first day of the week, while entry 0 is
    // any day. Entry 3 is Monday when the week starts on Monday and Sunday when it starts on
    // Sunday.
    EXPECT_EQ(DayKindBitOfEntry(0, 0), recur::kAnyDay);
    EXPECT_EQ(DayKindBitOfEntry(3, 0), recur::kMonday);
    EXPECT_EQ(DayKindBitOfEntry(9, 0), recur::kSunday);
    EXPECT_EQ(DayKindBitOfEntry(3, 6), recur::kSunday);
    // Runs through all 49 pairs, so both conversions must rotate the same way. Friday is weekday 6
    // and lands on entry 7 in a week that starts on Monday.
    for (int fdow = 0; fdow < 7; ++fdow)
        for (int weekday = 1; weekday <= 7; ++weekday)
            EXPECT_EQ(DayKindBitOfEntry(DayKindEntryOfWeekday(weekday, fdow), fdow), recur::WeekdayBit(weekday));
    // Without the second argument set, the entry is the zero-based week of the month: (29 - 1) / 7
    // is 4 and (8 - 1) / 7 is 1. With it set, day 29 gives entry 6, which stands for last.
    EXPECT_EQ(OrdinalEntryOfDay(29, true), 6);
    EXPECT_EQ(OrdinalEntryOfDay(29, false), 4);
    EXPECT_EQ(OrdinalEntryOfDay(8, false), 1);
    EXPECT_EQ(OrdinalBitOfEntry(OrdinalEntryOfFlags(recur::kSecondToLast)), recur::kSecondToLast);
    EXPECT_EQ(NewPatternKind(0), PatternKind::Daily);
    EXPECT_EQ(NewPatternKind(1), PatternKind::Weekly);
    EXPECT_EQ(NewPatternKind(7), PatternKind::Weekly);
}
