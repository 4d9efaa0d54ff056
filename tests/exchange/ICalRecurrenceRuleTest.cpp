/*
 * Feeds recurrence rules to ReadRecurrenceRule and checks the returned code together with the
 * pattern it fills. Most tests go through Read, which wraps a rule in a small event, seeds the
 * pattern's start from DTSTART and returns both. Code 1 means the rule was taken over, 0 that the
 * event has none, and -1 or -2 that it was refused. The pattern's start is input as well as
 * output: the reader moves it to the first day the rule really hits. Counted ends are also
 * compared with libical's own iterator.
 */
#include "exchange/ICalTestSupport.h"
#include "core/dates/RecurrenceFlags.h"
#include "exchange/ICalRecurrenceRule.h"
#include "support/CapturedAppLog.h"

#include <cstdio>
#include <string>

namespace {

using testsupport::Date;

// The code starts at 99, which no test expects, so a result that was never filled in cannot pass
// for a real one.
struct RuleResult {
    int code = 99;
    ICalRulePattern pattern;
};

// Reads the rule of a VEVENT starting at the floating DTSTART, with UTC as the zone of UNTIL values.
RuleResult Read(const char* dtstart, const char* rrule)
{
    CICalContext context; // loads the library
    const std::string text = std::string("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:") + dtstart + "\r\nRRULE:" + rrule +
                             "\r\nEND:VEVENT\r\n";
    icalcomponent* event = icalparser_parse_string(text.c_str());
    EXPECT_NE(event, nullptr);
    RuleResult result;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // The fields are copied as they stand, without a zone conversion. A DTSTART that is only a
    // date gives midnight.
    result.pattern.start.SetDateTime(start.year, start.month, start.day, start.hour, start.minute, start.second);
    result.code = ReadRecurrenceRule(event, eventtest::UtcZone(), start, result.pattern);
    icalcomponent_free(event);
    return result;
}

// The expected start is the first occurrence at or after DTSTART's day, and dayOfMonth is that
// day's number in every row. From 31 March 2025 the last Sunday of March, the 30th, is already
// past, so the series starts on 27 April. A yearly rule for February from 31 January has no 31st
// to use and starts on the 28th.
TEST(ReadRecurrenceRule, RulesThePatternCanExpress)
{
    // A daily rule with weekdays can come out as a weekly one. Every second day from Monday 3
    // March gives 3, 5, 7, 9, 11, 13, 15, 17 and 19 March. Of these only the 3rd, 5th, 17th and
    // 19th are a Monday or Wednesday, which is the same as both days every two weeks.
    const struct {
        const char* dtstart;
        const char* rule;
        DWORD flags;
        COleDateTime start;
        int interval;
        int dayOfMonth;
    } cases[] = {
        {"20250301T100000", "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR", recur::kDaily | recur::kSecondForm, Date(2025, 3, 3, 10), 1, 3},
        {"20250303T100000", "FREQ=DAILY;INTERVAL=2;BYDAY=MO,WE",
         recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kWednesday, Date(2025, 3, 3, 10), 2, 3},
        {"20250303T100000", "FREQ=DAILY;INTERVAL=3", recur::kDaily | recur::kIntervalForm, Date(2025, 3, 3, 10), 3, 3},
        {"20250305T080000", "FREQ=WEEKLY;BYDAY=FR,SU", recur::kWeekly | recur::kIntervalForm | recur::kFriday | recur::kSunday,
         Date(2025, 3, 7, 8), 1, 7},
        {"20250305T080000", "FREQ=MONTHLY;BYDAY=-1SU",
         recur::kMonthly | recur::kSecondForm | recur::kSunday | recur::kLast, Date(2025, 3, 30, 8), 1, 30},
        {"20250331T080000", "FREQ=MONTHLY;BYDAY=-1SU",
         recur::kMonthly | recur::kSecondForm | recur::kSunday | recur::kLast, Date(2025, 4, 27, 8), 1, 27},
        {"20250305T080000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
         recur::kMonthly | recur::kSecondForm | recur::kWorkWeekday | recur::kLast, Date(2025, 3, 31, 8), 1, 31},
        {"20250305T080000", "FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=2",
         recur::kMonthly | recur::kSecondForm | recur::kWeekendDay | recur::kSecond, Date(2025, 4, 6, 8), 1, 6},
        {"20250305T080000", "FREQ=MONTHLY;BYMONTHDAY=15", recur::kMonthly | recur::kIntervalForm, Date(2025, 3, 15, 8), 1, 15},
        {"20250305T080000", "FREQ=MONTHLY;BYMONTHDAY=-1",
         recur::kMonthly | recur::kSecondForm | recur::kAnyDay | recur::kLast, Date(2025, 3, 31, 8), 1, 31},
        {"20250110T080000", "FREQ=YEARLY;BYMONTH=2", recur::kYearly | recur::kIntervalForm, Date(2025, 2, 10, 8), 1, 10},
        {"20250131T080000", "FREQ=YEARLY;BYMONTH=2", recur::kYearly | recur::kIntervalForm, Date(2025, 2, 28, 8), 1, 28},
        {"20250101T080000", "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH",
         recur::kYearly | recur::kSecondForm | recur::kThursday | recur::kFourth, Date(2025, 11, 27, 8), 1, 27},
        {"20250303T100000", "FREQ=DAILY;BYHOUR=7;BYMINUTE=30", recur::kDaily | recur::kIntervalForm,
         Date(2025, 3, 3, 7, 30), 1, 3},
    };
    for (const auto& c : cases) {
        const RuleResult r = Read(c.dtstart, c.rule);
        // The other fields are compared only for a rule that was accepted; a refused one ends the
        // test here.
        ASSERT_EQ(r.code, 1) << c.rule;
        // The whole flag word is compared, so a bit too many fails as much as a missing one. The
        // actual value is printed in hex.
        EXPECT_EQ(r.pattern.flags, c.flags) << c.rule << std::hex << " " << r.pattern.flags;
        EXPECT_EQ(eventtest::Text(r.pattern.start), eventtest::Text(c.start)) << c.rule << " from " << c.dtstart;
        EXPECT_EQ(r.pattern.interval, c.interval) << c.rule;
        EXPECT_EQ(r.pattern.dayOfMonth, c.dayOfMonth) << c.rule;
    }
}

// Refusals come in two codes: -1 for the monthly weekday without a position, -2 for all the other
// rows.
TEST(ReadRecurrenceRule, RulesThePatternCannotExpressOrThatAreFaulty)
{
    const struct {
        const char* rule;
        int code;
    } cases[] = {
        {"FREQ=MONTHLY;BYDAY=MO", -1},              // a weekday without position needs BYSETPOS
        {"FREQ=MONTHLY;BYDAY=MO,TU;BYSETPOS=1", -2}, // two weekdays that are no kind
        {"FREQ=YEARLY;BYMONTH=3,9", -2},
        {"FREQ=YEARLY;BYYEARDAY=100", -2},
        {"FREQ=YEARLY;BYWEEKNO=20", -2},
        {"FREQ=DAILY;BYHOUR=8,9", -2},
        {"FREQ=HOURLY;COUNT=5", -2},
        {"FREQ=DAILY;BYMONTH=3", -2},
        {"FREQ=WEEKLY;BYDAY=1MO", -2},
        {"FREQ=MONTHLY;BYMONTHDAY=1,15", -2},
        {"FREQ=MONTHLY;BYMONTHDAY=-5", -2},
        {"FREQ=MONTHLY;BYDAY=8TU;COUNT=5", -2},     // refused before its count is walked (no eighth Tuesday)
        {"FREQ=YEARLY;BYDAY=-3FR;COUNT=5", -2},
        {"FREQ=DAILY;COUNT=70000", -2},           // more than the pattern can count
        {"FREQ=MINUTELY;COUNT=65535", -2},        // refused before any occurrence is made
    };
    for (const auto& c : cases) {
        // Made anew for each rule and before Read, so the count below belongs to this rule alone:
        // a refusal logs exactly one line.
        testsupport::CapturedAppLog log;
        EXPECT_EQ(Read("20250303T100000", c.rule).code, c.code) << c.rule;
        EXPECT_EQ(log.Lines(), 1) << c.rule;
    }
}

TEST(ReadRecurrenceRule, EndsAfterACountOrOnADate)
{
    const RuleResult count = Read("20250303T100000", "FREQ=WEEKLY;COUNT=3");
    ASSERT_EQ(count.code, 1);
    // The three occurrences fall on 3, 10 and 17 March, so the end is the last of them at the
    // series' time of day, 10:00.
    EXPECT_EQ(count.pattern.count, 3);
    // The mask leaves out the bits for the frequency. Ending after a count sets both flags, ending
    // on a date only kHasEnd.
    EXPECT_EQ(count.pattern.flags & (recur::kHasEnd | recur::kEndsAfterCount), recur::kHasEnd | recur::kEndsAfterCount);
    EXPECT_EQ(eventtest::Text(count.pattern.end), eventtest::Text(Date(2025, 3, 17, 10)));

    // The largest count tried that is accepted; 70000 is refused in the test above.
    const RuleResult largest = Read("20250303T100000", "FREQ=DAILY;COUNT=65535");
    ASSERT_EQ(largest.code, 1);
    EXPECT_EQ(largest.pattern.count, 65535);

    const RuleResult until = Read("20250303T100000", "FREQ=DAILY;UNTIL=20250310T235959Z");
    ASSERT_EQ(until.code, 1);
    EXPECT_EQ(until.pattern.flags & (recur::kHasEnd | recur::kEndsAfterCount), recur::kHasEnd);
    // The end keeps the UNTIL value itself. It is not drawn back to the last occurrence, which is
    // at 10:00 that day.
    EXPECT_EQ(eventtest::Text(until.pattern.end), eventtest::Text(Date(2025, 3, 10, 23, 59, 59)));

    // A floating end is wall time of the series' zone.
    const RuleResult floating = Read("20250303T100000", "FREQ=DAILY;UNTIL=20250401T000000");
    ASSERT_EQ(floating.code, 1);
    EXPECT_EQ(floating.pattern.flags & (recur::kHasEnd | recur::kEndsAfterCount), recur::kHasEnd);
    EXPECT_EQ(eventtest::Text(floating.pattern.end), eventtest::Text(Date(2025, 4, 1)));

    const RuleResult day = Read("20250303", "FREQ=DAILY;UNTIL=20250310");
    ASSERT_EQ(day.code, 1);
    EXPECT_EQ(day.pattern.flags & recur::kHasEnd, recur::kHasEnd);
    // An UNTIL without a time ends at midnight of its day, although that day's occurrence still
    // belongs to the series.
    EXPECT_EQ(eventtest::Text(day.pattern.end), eventtest::Text(Date(2025, 3, 10)));
}

// A plain daily or weekly COUNT has its end counted out rather than walked with the library's iterator:
// the end is the library's last occurrence for every interval, count and start, across the changes of
// daylight saving time, at midnight, in the hour a change skips, for dates and for UTC times.
TEST(ReadRecurrenceRule, ACountedEndIsTheLibrarysLastOccurrence)
{
    // This test calls libical directly as well, before and between its calls of Read, so it holds
    // a context of its own throughout.
    CICalContext context;
    const char* starts[] = {"20250303T100000", "20250329T023000", "20250330T000000", "20250308T023000",
                            "20251025T233000", "20251101T013000", "20251231T120000", "20240229T080000",
                            "20250303",        "20251026",        "20250303T100000Z", "19991231T235959"};
    const char* frequencies[] = {"DAILY", "WEEKLY", "WEEKLY;BYDAY=%s"};
    // icaltime_day_of_week counts from 1 for Sunday, so the first entry is only there to fill
    // index 0.
    static const char* const kDays[] = {"", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    int compared = 0;
    for (const char* start : starts) {
        for (const char* frequency : frequencies) {
            for (int interval : {1, 2, 3}) {
                for (int count : {1, 2, 5, 13, 60, 400}) {
                    const std::string startText = std::string("DTSTART:") + start;
                    icalproperty* startProperty = icalproperty_new_from_string(startText.c_str());
                    const icaltimetype dtstart = icalproperty_get_dtstart(startProperty);
                    // The time was returned by value and stays usable after its property is freed.
                    icalproperty_free(startProperty);
                    char freq[64];
                    // Only the third frequency has a placeholder; for the other two the extra
                    // argument is ignored. Monday 3 March 2025 gives day 2 and thus
                    // WEEKLY;BYDAY=MO, a rule that names just the weekday the series starts on.
                    std::snprintf(freq, sizeof freq, frequency, kDays[icaltime_day_of_week(dtstart)]);
                    const std::string rule = std::string("FREQ=") + freq + ";INTERVAL=" + std::to_string(interval) +
                                             ";COUNT=" + std::to_string(count);
                    icalrecur_iterator* iterator =
                        icalrecur_iterator_new(icalrecurrencetype_from_string(rule.c_str()), dtstart);
                    ASSERT_NE(iterator, nullptr) << rule;
                    icaltimetype last = icaltime_null_time();
                    // Takes exactly count steps, because one more would return the null time and
                    // lose the last occurrence. WEEKLY with INTERVAL=2 and COUNT=5 from 3 March
                    // 2025 ends on 28 April, four steps of two weeks later.
                    for (int i = 0; i < count; ++i)
                        last = icalrecur_iterator_next(iterator);
                    icalrecur_iterator_free(iterator);

                    const RuleResult read = Read(start, rule.c_str());
                    ASSERT_EQ(read.code, 1) << start << " " << rule;
                    EXPECT_EQ(read.pattern.count, count) << start << " " << rule;
                    // Both sides are plain wall-clock fields, so a shift by a daylight saving
                    // change in the counted end would show as a difference.
                    EXPECT_EQ(eventtest::Text(read.pattern.end),
                              eventtest::Text(Date(last.year, last.month, last.day, last.hour, last.minute,
                                                   last.second)))
                        << start << " " << rule;
                    ++compared;
                }
            }
        }
    }
    // Twelve starts, three frequencies, three intervals and six counts make 648 comparisons. The
    // number has to be adapted when one of the lists changes.
    EXPECT_EQ(compared, 12 * 3 * 3 * 6);

    // Steps that would leave the library's years are walked, as before: the series ends early and has
    // no end the pattern can keep.
    const RuleResult far = Read("20250303T100000", "FREQ=WEEKLY;INTERVAL=30000;COUNT=60000");
    // One step is 30000 weeks, about 575 years, so the 60000 occurrences cannot be reached. Which
    // refusal code comes back is left open, but the requested count must not remain in the
    // pattern.
    EXPECT_NE(far.code, 1);
    EXPECT_EQ(far.pattern.count, 0);
}

// Keeps two cases apart: a null component is an error with -1, while an event without RRULE is an
// ordinary single one with 0.
TEST(ReadRecurrenceRule, NoRuleAndNoComponent)
{
    CICalContext context;
    ICalRulePattern pattern;
    EXPECT_EQ(ReadRecurrenceRule(nullptr, eventtest::UtcZone(), icaltime_null_time(), pattern), -1);
    icalcomponent* event = icalparser_parse_string("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20250303T100000\r\nEND:VEVENT\r\n");
    // Read is not used here, so the start is set by hand to match DTSTART, as callers do before
    // they ask for the rule.
    pattern.start = Date(2025, 3, 3, 10);
    EXPECT_EQ(ReadRecurrenceRule(event, eventtest::UtcZone(), icalcomponent_get_dtstart(event), pattern), 0);
    icalcomponent_free(event);
}

} // namespace
