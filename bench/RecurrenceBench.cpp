// Expanding recurring series over a range: the hottest path of the calendar views and of the
// database's range checks. The same rules are expanded by our engine (CBaseRecurrenceImpl) and by
// libical's icalrecur_iterator in the same run; both must produce the same dates (checked before
// timing), and the run ends with occurrences per second of both and their ratio.
#include "items/CBaseRecurrenceImpl.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace recur;

// Each rule is expanded by both engines over the same range, first to compare the dates and then
// to time them. main stops with exit code 1 if ExpansionsAgree finds a difference; otherwise it
// registers a pair of benchmarks for each rule and range. The benchmark names carry the engine,
// the rule and the years, and RateReporter takes them apart again to pair the rates, so main and
// the reporter must keep to the same name format. PrintComparison can run only after the
// benchmarks, when the rates have been collected.
class BenchPattern : public CBaseRecurrenceImpl {
public:
    BenchPattern(DWORD flags, int firstDayOfWeek, int interval, int dayOfMonth, const COleDateTime& start)
    {
        SetRecurrence(flags, BYTE(firstDayOfWeek), WORD(interval), BYTE(dayOfMonth), 0, start, COleDateTime());
    }
    BOOL IsRecurring() const override { return m_flags != 0; }
};

// One series stated twice: as flags and numbers for our engine, and as rrule text for libical.
// Both forms must be changed together, or the check before timing fails. The rule texts have no
// COUNT or UNTIL, so the end of the range is what stops the expansion.
struct Rule {
    const char* name;
    DWORD flags;
    int firstDayOfWeek;
    int interval;
    int dayOfMonth;
    int startYear, startMonth, startDay;
    const char* rrule;
};

// Typical series, each starting on a date it produces, at 09:00.
const Rule kRules[] = {
    {"daily", kDaily | kIntervalForm, 2, 1, 0, 2024, 1, 1, "FREQ=DAILY"},
    {"every-2-days", kDaily | kIntervalForm, 2, 2, 0, 2024, 1, 1, "FREQ=DAILY;INTERVAL=2"},
    {"weekly-mo-we-fr", kWeekly | kIntervalForm | kMonday | kWednesday | kFriday, 2, 1, 0, 2024, 1, 1,
     "FREQ=WEEKLY;BYDAY=MO,WE,FR;WKST=MO"},
    {"biweekly-tu-th", kWeekly | kIntervalForm | kTuesday | kThursday, 2, 2, 0, 2024, 1, 2,
     "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;WKST=MO"},
    {"monthly-2nd-tu", kMonthly | kSecondForm | kSecond | kTuesday, 2, 1, 0, 2024, 1, 9, "FREQ=MONTHLY;BYDAY=2TU"},
    {"monthly-last-fr", kMonthly | kSecondForm | kLast | kFriday, 2, 1, 0, 2024, 1, 26, "FREQ=MONTHLY;BYDAY=-1FR"},
    {"monthly-day-15", kMonthly | kIntervalForm, 2, 1, 15, 2024, 1, 15, "FREQ=MONTHLY;BYMONTHDAY=15"},
    {"yearly", kYearly | kIntervalForm, 2, 1, 0, 2024, 3, 14, "FREQ=YEARLY"},
};

// ExpansionsAgree compares ten years, so a longer range added here would be timed beyond the dates
// that were checked.
const int kRangeYears[] = {1, 10};

COleDateTime StartOf(const Rule& rule)
{
    return COleDateTime(rule.startYear, rule.startMonth, rule.startDay, 9, 0, 0);
}

// The last moment of the range: its years after the start's day, minus one second.
COleDateTime RangeEndOf(const Rule& rule, int years)
{
    // For a start on 1 January 2024 and one year this is 31 December 2024, 23:59:59; the daily
    // rule then gives 366 occurrences, and the one on 1 January 2025 stays out.
    return COleDateTime(rule.startYear + years, rule.startMonth, rule.startDay, 0, 0, 0) - COleDateTimeSpan(0, 0, 0, 1);
}

icaltimetype IcalTime(const COleDateTime& date)
{
    // Starting from the null time leaves the zone unset, so libical computes with plain local
    // times, as our dates do.
    icaltimetype t = icaltime_null_time();
    t.year = date.GetYear();
    t.month = date.GetMonth();
    t.day = date.GetDay();
    t.hour = date.GetHour();
    t.minute = date.GetMinute();
    t.second = date.GetSecond();
    t.is_date = 0;
    return t;
}

// Our expansion, as a view does it: the first occurrence in the range, then one step at a time.
template <typename Sink>
void ExpandOurs(const CBaseRecurrenceImpl& pattern, const COleDateTime& from, const COleDateTime& to, Sink sink)
{
    // A start that is itself an occurrence has to come back from this call, since libical's
    // expansion begins with it too.
    COleDateTime current = pattern.GetNextOccurrence(from);
    while (current <= to) {
        sink(current);
        // The same variable is input and output: the step begins at the current occurrence and
        // replaces it with the next. A false result ends the series.
        if (!pattern.GetFollowingOccurrence(current, current))
            break;
    }
}

// The iterator begins at the series' own start, so start is both the anchor of the rule and the
// beginning of the range. Creating and freeing the iterator is part of each expansion and
// therefore of its measured time.
template <typename Sink>
void ExpandIcal(const icalrecurrencetype& rule, const icaltimetype& start, const icaltimetype& end, Sink sink)
{
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    // The null time marks the end of the series and is tested first, because it would compare as
    // earlier than end and keep the loop going.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && icaltime_compare(t, end) <= 0;
         t = icalrecur_iterator_next(it))
        sink(t);
    icalrecur_iterator_free(it);
}

std::string Text(int y, int m, int d, int h, int mi, int s)
{
    // Brings the two engines' date types to one comparable form; a date with a four-digit year
    // takes 19 characters and the terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, s);
    return buffer;
}

// Both engines must agree on every date before their speeds mean anything.
bool ExpansionsAgree()
{
    // Kept as a flag instead of returning at the first mismatch, so that each differing rule is
    // reported in one run.
    bool agree = true;
    for (const Rule& rule : kRules) {
        const BenchPattern pattern(rule.flags, rule.firstDayOfWeek, rule.interval, rule.dayOfMonth, StartOf(rule));
        const icalrecurrencetype ical = icalrecurrencetype_from_string(rule.rrule);
        const COleDateTime end = RangeEndOf(rule, 10);
        std::vector<std::string> ours, theirs;
        ExpandOurs(pattern, StartOf(rule), end, [&](const COleDateTime& d) {
            ours.push_back(Text(d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond()));
        });
        ExpandIcal(ical, IcalTime(StartOf(rule)), IcalTime(end), [&](const icaltimetype& t) {
            theirs.push_back(Text(t.year, t.month, t.day, t.hour, t.minute, t.second));
        });
        if (ours != theirs) {
            agree = false;
            std::fprintf(stderr, "%s: %zu occurrences here, %zu from libical\n", rule.name, ours.size(), theirs.size());
            // When one list is only a longer version of the other, no position differs and the
            // counts printed above are the whole report.
            for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
                if (ours[i] != theirs[i]) {
                    std::fprintf(stderr, "  first difference at %zu: %s here, %s from libical\n", i, ours[i].c_str(),
                                 theirs[i].c_str());
                    break;
                }
            }
        }
    }
    return agree;
}

void BM_ExpandOurs(benchmark::State& state, const Rule& rule, int years)
{
    // The pattern is built once outside the loop, so only the expansion is timed; the libical
    // benchmark parses its rule outside the loop likewise.
    const BenchPattern pattern(rule.flags, rule.firstDayOfWeek, rule.interval, rule.dayOfMonth, StartOf(rule));
    const COleDateTime from = StartOf(rule), to = RangeEndOf(rule, years);
    int64_t occurrences = 0;
    for (auto _ : state) {
        int64_t n = 0;
        ExpandOurs(pattern, from, to, [&](const COleDateTime& d) {
            // Keeps the compiler from dropping the computation of dates that nothing else reads.
            benchmark::DoNotOptimize(d);
            ++n;
        });
        occurrences += n;
    }
    // A rate over all iterations: 1,000 iterations of 366 occurrences count as 366,000, divided by
    // the measured seconds. ReportRuns finds the counter by this name.
    state.counters["occurrences"] = benchmark::Counter(double(occurrences), benchmark::Counter::kIsRate);
}

void BM_ExpandIcal(benchmark::State& state, const Rule& rule, int years)
{
    // Rule and bounds are converted before the loop, so the conversion between date types does not
    // weigh on libical's figure.
    const icalrecurrencetype ical = icalrecurrencetype_from_string(rule.rrule);
    const icaltimetype from = IcalTime(StartOf(rule)), to = IcalTime(RangeEndOf(rule, years));
    int64_t occurrences = 0;
    for (auto _ : state) {
        int64_t n = 0;
        ExpandIcal(ical, from, to, [&](const icaltimetype& t) {
            benchmark::DoNotOptimize(t);
            ++n;
        });
        occurrences += n;
    }
    state.counters["occurrences"] = benchmark::Counter(double(occurrences), benchmark::Counter::kIsRate);
}

// Prints the usual table and keeps the occurrence rates for the comparison at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as the mean of repetitions and failed runs are left out; with
            // repetitions, the last one's rate is kept.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto counter = run.counters.find("occurrences");
            if (counter == run.counters.end())
                continue;
            // Names are "Expand/<engine>/<rule>/<years>y".
            const std::string name = run.benchmark_name();
            // 7 is the length of "Expand/". In "Expand/qrvn/daily/1y" the next slash is at 11,
            // which gives the engine "qrvn" and the series "daily/1y".
            const size_t engineEnd = name.find('/', 7);
            if (engineEnd == std::string::npos)
                continue;
            const std::string engine = name.substr(7, engineEnd - 7);
            m_rates[name.substr(engineEnd + 1)][engine] = counter->second.value;
        }
    }

    void PrintComparison() const
    {
        std::printf("\n%-24s %18s %18s %8s\n", "series / range", "ours occ/s", "libical occ/s", "ratio");
        double logSum = 0;
        int count = 0;
        // The map orders by text, not by kRules, so "daily/10y" is printed before "daily/1y".
        for (const auto& [series, rates] : m_rates) {
            auto ours = rates.find("qrvn"), ical = rates.find("libical");
            // A benchmark filter can leave one engine of a pair out; such a series is skipped, as
            // is a libical rate that cannot be divided by.
            if (ours == rates.end() || ical == rates.end() || ical->second <= 0)
                continue;
            const double ratio = ours->second / ical->second;
            std::printf("%-24s %18.0f %18.0f %7.1fx\n", series.c_str(), ours->second, ical->second, ratio);
            // Summing logarithms gives the geometric mean at the end: ratios of 20 and 80 average
            // to 40, not 50.
            logSum += std::log(ratio);
            ++count;
        }
        if (count > 0)
            std::printf("%-24s %18s %18s %7.1fx\n", "geometric mean", "", "", std::exp(logSum / count));
    }

private:
    // Series with its range, then engine, then occurrences per second.
    std::map<std::string, std::map<std::string, double>> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    if (!ExpansionsAgree()) {
        std::fprintf(stderr, "The engines disagree; no timing.\n");
        return 1;
    }
    for (const Rule& rule : kRules) {
        for (int years : kRangeYears) {
            const std::string series = std::string(rule.name) + "/" + std::to_string(years) + "y";
            // Both names end in the same series text, which is the key that brings the two rates
            // together in the reporter.
            benchmark::RegisterBenchmark(("Expand/qrvn/" + series).c_str(), BM_ExpandOurs, rule, years);
            benchmark::RegisterBenchmark(("Expand/libical/" + series).c_str(), BM_ExpandIcal, rule, years);
            // Ours at least 30 times as fast as libical's expansion of the same rule over the same range:
            // an iteration in at most a thirtieth of its time (scripts/bench).
            benchmark::AddCustomContext("aim Expand/qrvn/" + series, "ratio Expand/libical/" + series + " <= 0.0333");
        }
    }
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    // Runs what was registered above, less what the command line filters out, and fills the
    // reporter's rates as results arrive.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintComparison();
    benchmark::Shutdown();
    return 0;
}
