/*
 * Translates between the recurrence dialog's fields and a stored pattern of flags, interval, day
 * and range. NewPatternForm and StoredPatternForm fill a form; CollectPattern checks one and
 * yields the pattern, with the range start moved to a fitting day for most forms. KeepRangeInStep
 * and FinishRange then need that collected pattern, because they count occurrences from its range
 * start, using a scratch event for the arithmetic. ClassifyPatternChange finally grades how far a
 * new pattern departs from the old one.
 */
#include "ui/editors/RecurrencePatternForm.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceDates.h"
#include "core/dates/RecurrenceFlags.h"
#include "items/CEventObj.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace recurrenceids;

// The position is the entry number in the ordinal lists: 0 is the first, 4 the fifth, 5 the second
// to last and 6 the last. OrdinalBitOfEntry and OrdinalEntryOfFlags both rely on this order.
constexpr DWORD kOrdinalBits[7] = {recur::kFirst, recur::kSecond, recur::kThird, recur::kFourth,
                                   recur::kFifth, recur::kSecondToLast, recur::kLast};
// Entries 0 to 2 of the day-kind lists; the seven weekdays follow as entries 3 to 9.
constexpr DWORD kDayKindBits[3] = {recur::kAnyDay, recur::kWorkWeekday, recur::kWeekendDay};
// Larger counts are cut to this in KeepRangeInStep and FinishRange.
constexpr int kMaxShownCount = 999;

// The last moment the range may reach: 4000-12-31 00:00.
COleDateTime LatestRangeEnd()
{
    return COleDateTime(4000, 12, 31, 0, 0, 0);
}

COleDateTime EndOfDay(const COleDateTime& date)
{
    // 5 March at 10:00 gives 5 March 23:59. On 4000-12-31 the limit wins and the end is 00:00 of
    // that day.
    const COleDateTime end = GetDatePart(date) + COleDateTimeSpan(0, 23, 59, 0);
    return std::min(end, LatestRangeEnd());
}

bool SameMoment(const COleDateTime& a, const COleDateTime& b)
{
    // Dates are fractions of a day, so equal moments can differ in the last digits; less than half
    // a second apart counts as equal.
    return std::fabs(double(a.m_dt) - double(b.m_dt)) * 86400.0 < 0.5;
}

// A scratch event carrying the pattern, for the engine's occurrence arithmetic.
void LoadScratch(CEventObj& scratch, const CollectedPattern& pattern, BYTE weekStart, int count)
{
    // The end flags are taken out and the range runs to the latest date, so that no end of the
    // pattern's own cuts the counting short. The start is reduced to its day, which is why callers
    // also pass a date without time.
    scratch.SetRecurrence(pattern.flags & ~(recur::kHasEnd | recur::kEndsAfterCount), weekStart, pattern.interval,
                          pattern.day, WORD(count), GetDatePart(pattern.rangeStart), LatestRangeEnd());
}

// The date (year and month given) on the day, lowered until the month has it.
COleDateTime DayInMonth(int year, int month, int day, const COleDateTime& timeOf)
{
    COleDateTime date;
    // Day 31 in April fails once and succeeds with 30; in February it goes down to 29 or 28. For
    // days below 28 the loop does not run, and the line after it makes the date directly.
    for (int d = day; d >= 28; --d)
        if (MakeExistingDate(year, month, d, timeOf.GetHour(), timeOf.GetMinute(), timeOf.GetSecond(), date))
            return date;
    MakeExistingDate(year, month, std::min(day, 28), timeOf.GetHour(), timeOf.GetMinute(), timeOf.GetSecond(), date);
    return date;
}

// Moves a date inside its month to the ordinal day the flags name: a day kind, or a weekday.
void MoveToOrdinal(COleDateTime& date, DWORD flags, int interval)
{
    if (flags & recur::kDayKindMask)
        MoveToOrdinalDayOfMonth(date, flags);
    else
        MoveToOrdinalWeekdayOfMonth(date, flags, interval);
}

// The ordinal rule from the date's month on; a result before the range start moves `months` on (the
// range start's day) and applies the rule again.
COleDateTime PlaceOrdinal(COleDateTime date, DWORD flags, int interval, int months, const COleDateTime& rangeStart)
{
    const COleDateTime timeOf = rangeStart;
    MoveToOrdinal(date, flags, interval);
    // With a range start of 20 March 2024 and "first Monday", the rule gives 4 March, which is too
    // early; one month on it starts again from 20 April and gives 1 April.
    if (GetDatePart(date) < GetDatePart(rangeStart)) {
        AddMonthsClampDay(date, rangeStart.GetDay(), months);
        MoveToOrdinal(date, flags, interval);
    }
    // The moves above concern the day; the range start's time of day is put back here.
    return CombineDateAndTime(date, timeOf);
}

bool Fail(int field, int& failedField)
{
    // The field is the id of the control to blame; 0 means that no control is at fault, as when
    // the user declines the short-month question.
    failedField = field;
    return false;
}

bool ReadInterval(int value, int field, WORD& interval, int& failedField)
{
    // The pattern stores the interval in 16 bits, so 65535 is the largest value that survives the
    // cast.
    if (value <= 0 || value > 0xFFFF)
        return Fail(field, failedField);
    interval = WORD(value);
    return true;
}

bool CollectDaily(const RecurrencePatternForm& form, const COleDateTime& rangeStart, CollectedPattern& pattern,
                  int& failedField)
{
    pattern.rangeStart = rangeStart;
    if (form.dailyEveryWeekday) {
        // Weekday 1 is Sunday and 7 is Saturday. A start on Saturday moves two days to Monday, one
        // on Sunday moves one day.
        for (int step = 0; step < 3; ++step) {
            const int weekday = pattern.rangeStart.GetDayOfWeek();
            if (weekday != 1 && weekday != 7)
                break;
            pattern.rangeStart += COleDateTimeSpan(1.0);
        }
        pattern.flags = recur::kDaily | recur::kSecondForm;
        pattern.interval = 1;
    } else {
        if (!ReadInterval(form.dailyInterval, kDailyInterval, pattern.interval, failedField))
            return false;
        pattern.flags = recur::kDaily | recur::kIntervalForm;
    }
    pattern.day = BYTE(pattern.rangeStart.GetDay());
    return true;
}

bool CollectWeekly(const RecurrencePatternForm& form, const COleDateTime& rangeStart, CollectedPattern& pattern,
                   int& failedField)
{
    if (!ReadInterval(form.weeklyInterval, kWeeklyInterval, pattern.interval, failedField))
        return false;
    const DWORD weekdays = form.weekdays & recur::kWeekdayMask;
    // With no day ticked there is nothing to recur on, and the search below would find no match.
    if (weekdays == 0)
        return Fail(kSecondDayBox, failedField);
    pattern.rangeStart = rangeStart;
    // Moves the start to the first ticked day: from a Wednesday with only Monday ticked it takes
    // five steps. At least one bit is set, so a match comes within six.
    for (int step = 0; step < 7 && !(weekdays & recur::WeekdayBit(pattern.rangeStart.GetDayOfWeek())); ++step)
        pattern.rangeStart += COleDateTimeSpan(1.0);
    pattern.flags = weekdays | recur::kWeekly | recur::kIntervalForm;
    pattern.day = BYTE(pattern.rangeStart.GetDay());
    return true;
}

bool CollectMonthly(const RecurrencePatternForm& form, const COleDateTime& rangeStart, int firstDayOfWeek,
                    const std::function<bool(int)>& askShortMonths, CollectedPattern& pattern, int& failedField)
{
    if (!ReadInterval(form.monthlyInterval, kMonthlyInterval, pattern.interval, failedField))
        return false;
    if (!form.monthlyOnThe) {
        const int day = form.monthlyDay;
        if (day < 1 || day > 31)
            return Fail(kMonthlyDay, failedField);
        // The question is asked only for days that some months lack, and only when the caller
        // supplied a callback; without one the day is accepted.
        if (day > 28 && askShortMonths && !askShortMonths(day))
            return Fail(0, failedField);
        COleDateTime date = DayInMonth(rangeStart.GetYear(), rangeStart.GetMonth(), day, rangeStart);
        // Day 10 with a start on 15 March and an interval of 2 becomes 10 May: the step is the
        // pattern's interval, not a single month.
        if (GetDatePart(date) < GetDatePart(rangeStart))
            AddMonthsClampDay(date, day, pattern.interval);
        pattern.rangeStart = date;
        pattern.flags = recur::kMonthly | recur::kIntervalForm;
        // The typed day is stored, not the day of the adjusted date. Day 31 starting in April
        // begins on 30 April but stays 31, so longer months can still use it.
        pattern.day = BYTE(day);
        return true;
    }
    if (form.monthlyOrdinal < 0 || form.monthlyOrdinal > 6)
        return Fail(kMonthlyOrdinal, failedField);
    if (form.monthlyDayKind < 0 || form.monthlyDayKind > 9)
        return Fail(kMonthlyDayKind, failedField);
    // The flags must be complete before PlaceOrdinal, which reads the ordinal and the day kind
    // from them.
    pattern.flags = DayKindBitOfEntry(form.monthlyDayKind, firstDayOfWeek) | OrdinalBitOfEntry(form.monthlyOrdinal) |
                    recur::kMonthly | recur::kSecondForm;
    pattern.rangeStart = PlaceOrdinal(rangeStart, pattern.flags, pattern.interval, pattern.interval, rangeStart);
    pattern.day = BYTE(pattern.rangeStart.GetDay());
    return true;
}

// "Regenerate new task": N units after each completion, from the range start as it is.
bool CollectRegenerating(const RecurrencePatternForm& form, const COleDateTime& rangeStart, CollectedPattern& pattern,
                         int& failedField)
{
    // The kind indexes both the interval field ids and the table below, so PatternKind has to run
    // daily, weekly, monthly, yearly from 0.
    const int kind = int(form.kind);
    if (!ReadInterval(form.regenerateInterval, kRegenerateIntervals[kind], pattern.interval, failedField))
        return false;
    constexpr DWORD kKindBits[4] = {recur::kDaily, recur::kWeekly, recur::kMonthly, recur::kYearly};
    pattern.flags = kKindBits[kind] | recur::kAfterCompletion;
    // A weekly pattern carries a weekday bit; here it comes from the range start, as this form
    // does not use the ticked days.
    if (form.kind == PatternKind::Weekly)
        pattern.flags |= recur::WeekdayBit(rangeStart.GetDayOfWeek());
    pattern.rangeStart = rangeStart;
    pattern.day = BYTE(rangeStart.GetDay());
    return true;
}

bool CollectYearly(const RecurrencePatternForm& form, const COleDateTime& rangeStart, int firstDayOfWeek,
                   CollectedPattern& pattern, int& failedField)
{
    if (!ReadInterval(form.yearlyInterval, kYearlyInterval, pattern.interval, failedField))
        return false;
    const DWORD age = form.countsAge ? recur::kCountsAge : 0;
    if (!form.yearlyOnThe) {
        if (form.yearlyMonth < 0 || form.yearlyMonth > 11)
            return Fail(kYearlyMonth, failedField);
        const int month = form.yearlyMonth + 1, day = form.yearlyDay;
        COleDateTime date;
        // The range test comes first, then MakeExistingDate refuses days the month lacks, such as
        // 31 April. Unlike the monthly form, the day is not lowered to fit.
        if (day < 1 || day > 31 || (month == 2 && day > 29) ||
            !MakeExistingDate(rangeStart.GetYear(), month, day, rangeStart.GetHour(), rangeStart.GetMinute(),
                              rangeStart.GetSecond(), date))
            return Fail(kYearlyDay, failedField);
        pattern.rangeStart = date;
        pattern.flags = recur::kYearly | recur::kIntervalForm | age;
        pattern.day = BYTE(day);
        return true;
    }
    if (form.yearlyOrdinal < 0 || form.yearlyOrdinal > 6)
        return Fail(kYearlyOrdinal, failedField);
    if (form.yearlyDayKind < 0 || form.yearlyDayKind > 9)
        return Fail(kYearlyDayKind, failedField);
    if (form.yearlyOrdinalMonth < 0 || form.yearlyOrdinalMonth > 11)
        return Fail(kYearlyOrdinalMonth, failedField);
    pattern.flags = DayKindBitOfEntry(form.yearlyDayKind, firstDayOfWeek) | OrdinalBitOfEntry(form.yearlyOrdinal) |
                    recur::kYearly | recur::kSecondForm | age;
    // Only a starting point inside the chosen month: the range start's day 31 becomes 30 for June,
    // and PlaceOrdinal then picks the actual day.
    const COleDateTime date =
        DayInMonth(rangeStart.GetYear(), form.yearlyOrdinalMonth + 1, rangeStart.GetDay(), rangeStart);
    // The ordinal rule gets the interval in months, 24 for every two years, but a date before the
    // range start moves on by 12 months only, to the same month of the next year.
    pattern.rangeStart = PlaceOrdinal(date, pattern.flags, 12 * pattern.interval, 12, rangeStart);
    pattern.day = BYTE(pattern.rangeStart.GetDay());
    return true;
}

} // namespace

DWORD OrdinalBitOfEntry(int entry)
{
    return entry >= 0 && entry < 7 ? kOrdinalBits[entry] : 0;
}

int OrdinalEntryOfFlags(DWORD flags)
{
    // When several ordinal bits are set, the lowest entry wins.
    for (int entry = 0; entry < 7; ++entry)
        if (flags & kOrdinalBits[entry])
            return entry;
    return -1;
}

int OrdinalEntryOfDay(int day, bool lastForFifth)
{
    // Days 1 to 7 give entry 0, 8 to 14 entry 1, 15 to 21 entry 2 and 22 to 28 entry 3. From day
    // 29 on it is the fifth or, when asked for, the last.
    if (day >= 29)
        return lastForFifth ? 6 : 4;
    return std::max(0, (day - 1) / 7);
}

DWORD DayKindBitOfEntry(int entry, int firstDayOfWeek)
{
    if (entry >= 0 && entry < 3)
        return kDayKindBits[entry];
    // The bit number is the weekday, with Sunday as 1. For setting 0, entry 3 gives 1 % 7 + 1 = 2,
    // Monday, and entry 9 gives 7 % 7 + 1 = 1, Sunday. The collectors refuse entries outside 0 to
    // 9 before they call this.
    if (entry < 10)
        return DWORD(1) << (((firstDayOfWeek + entry - 2) % 7) + 1);
    return 0;
}

int DayKindEntryOfWeekday(int weekday, int firstDayOfWeek)
{
    // Entry 3 is the first day of the week: Monday (weekday 2) for setting 0.
    const int firstWeekday = (firstDayOfWeek + 1) % 7 + 1;
    // The inverse of DayKindBitOfEntry: Wednesday (4) with setting 0 gives 3 + (4 - 2 + 7) % 7 =
    // 5. Adding 7 keeps the remainder from going negative for days before the first weekday.
    return 3 + (weekday - firstWeekday + 7) % 7;
}

int DayKindEntryOfFlags(DWORD flags, int firstDayOfWeek)
{
    // Day kinds are tested before weekdays. Among several weekday bits the first one from Sunday
    // on decides.
    for (int entry = 0; entry < 3; ++entry)
        if (flags & kDayKindBits[entry])
            return entry;
    for (int weekday = 1; weekday <= 7; ++weekday)
        if (flags & recur::WeekdayBit(weekday))
            return DayKindEntryOfWeekday(weekday, firstDayOfWeek);
    return -1;
}

BYTE PatternWeekStart(BYTE stored, int firstDayOfWeek)
{
    if (stored != 0)
        return stored;
    // A stored 0 means that the pattern has no week start yet. Setting 0 gives 2 (Monday), 5 gives
    // 7 (Saturday), and 6 wraps round to 1 (Sunday).
    return BYTE(firstDayOfWeek == 6 ? 1 : firstDayOfWeek + 2);
}

PatternKind NewPatternKind(int option)
{
    switch (option) {
    case 0:
        return PatternKind::Daily;
    case 2:
        return PatternKind::Monthly;
    case 3:
        return PatternKind::Yearly;
    // Option 1 and unknown values both end up here.
    default:
        return PatternKind::Weekly;
    }
}

namespace {

// What both the new and the stored forms preset from the range start: the yearly day and months, and
// the ordinal and day-kind lists by the day shown.
void PresetFromRangeStart(RecurrencePatternForm& form, const COleDateTime& rangeStart, int firstDayOfWeek,
                          bool lastForFifth)
{
    form.yearlyDay = rangeStart.GetDay();
    form.yearlyMonth = form.yearlyOrdinalMonth = rangeStart.GetMonth() - 1;
    // Reads form.monthlyDay, so the caller has to set that first.
    form.monthlyOrdinal = form.yearlyOrdinal = OrdinalEntryOfDay(form.monthlyDay, lastForFifth);
    form.monthlyDayKind = form.yearlyDayKind = DayKindEntryOfWeekday(rangeStart.GetDayOfWeek(), firstDayOfWeek);
}

} // namespace

RecurrencePatternForm NewPatternForm(PatternKind kind, const COleDateTime& rangeStart, int firstDayOfWeek)
{
    RecurrencePatternForm form;
    form.kind = kind;
    form.weekdays = recur::WeekdayBit(rangeStart.GetDayOfWeek());
    form.monthlyDay = rangeStart.GetDay();
    // On day 29 or later a new pattern proposes "last" rather than "fifth", which not every month
    // has.
    PresetFromRangeStart(form, rangeStart, firstDayOfWeek, true);
    return form;
}

RecurrencePatternForm StoredPatternForm(DWORD flags, int interval, int day, const COleDateTime& rangeStart,
                                        int firstDayOfWeek)
{
    const DWORD kindBits = flags & recur::kKindMask;
    const PatternKind kind = kindBits == recur::kDaily     ? PatternKind::Daily
                             : kindBits == recur::kMonthly ? PatternKind::Monthly
                             : kindBits == recur::kYearly  ? PatternKind::Yearly
                                                           : PatternKind::Weekly;
    // Starting from a new form gives the fields of the other kinds sensible values if the user
    // switches kind.
    RecurrencePatternForm form = NewPatternForm(kind, rangeStart, firstDayOfWeek);
    const bool secondForm = (flags & recur::kFormMask) == recur::kSecondForm;
    switch (kind) {
    case PatternKind::Daily:
        form.dailyInterval = interval;
        form.dailyEveryWeekday = secondForm;
        break;
    case PatternKind::Weekly:
        form.weeklyInterval = interval;
        form.weekdays = flags & recur::kWeekdayMask;
        break;
    case PatternKind::Monthly:
        form.monthlyInterval = interval;
        // A stored day of 0 falls back to the range start's day.
        form.monthlyDay = day != 0 ? day : rangeStart.GetDay();
        form.monthlyOnThe = secondForm;
        break;
    case PatternKind::Yearly:
        form.yearlyInterval = interval;
        form.yearlyOnThe = secondForm;
        break;
    }
    // Run a second time because monthlyDay may now be the stored day. Here day 29 or later shows
    // as "fifth", and the stored ordinal replaces the preset further down.
    PresetFromRangeStart(form, rangeStart, firstDayOfWeek, false);
    if (IsRegeneratingPattern(flags)) {
        // The kind's other fields show a new pattern's values; the weekly interval shows the stored one.
        RecurrencePatternForm fresh = NewPatternForm(kind, rangeStart, firstDayOfWeek);
        fresh.weeklyInterval = kind == PatternKind::Weekly ? interval : 1;
        fresh.regenerate = true;
        fresh.regenerateInterval = interval;
        return fresh;
    }
    // Without an ordinal bit, as in the interval forms, the preset stays.
    if (const int ordinal = OrdinalEntryOfFlags(flags); ordinal >= 0)
        form.monthlyOrdinal = form.yearlyOrdinal = ordinal;
    // Only the monthly and yearly ordinal forms, and a weekly pattern with that form value, take
    // their day kind from the flags; otherwise the preset by the range start's weekday stays.
    if (secondForm && kind != PatternKind::Daily) {
        if (const int dayKind = DayKindEntryOfFlags(flags, firstDayOfWeek); dayKind >= 0)
            form.monthlyDayKind = form.yearlyDayKind = dayKind;
    }
    form.countsAge = (flags & recur::kCountsAge) != 0;
    return form;
}

bool CollectPattern(const RecurrencePatternForm& form, const COleDateTime& rangeStart, int firstDayOfWeek,
                    const std::function<bool(int day)>& askShortMonths, CollectedPattern& pattern, int& failedField)
{
    // Clears what an earlier attempt left. After a false result the pattern may be partly filled,
    // for instance with the interval, and must not be used.
    pattern = CollectedPattern{};
    failedField = 0;
    // Tested before the kind, because the regenerating form exists for all four kinds and ignores
    // their other fields.
    if (form.regenerate)
        return CollectRegenerating(form, rangeStart, pattern, failedField);
    switch (form.kind) {
    case PatternKind::Daily:
        return CollectDaily(form, rangeStart, pattern, failedField);
    case PatternKind::Weekly:
        return CollectWeekly(form, rangeStart, pattern, failedField);
    case PatternKind::Monthly:
        return CollectMonthly(form, rangeStart, firstDayOfWeek, askShortMonths, pattern, failedField);
    case PatternKind::Yearly:
        return CollectYearly(form, rangeStart, firstDayOfWeek, pattern, failedField);
    }
    return false;
}

COleDateTime PatternNthOccurrenceEnd(const CollectedPattern& pattern, BYTE weekStart, int n)
{
    CEventObj scratch;
    LoadScratch(scratch, pattern, weekStart, n);
    // A daily pattern from 1 March with interval 1 and n = 5 ends on 5 March at 23:59, so the last
    // occurrence lies wholly inside the range.
    return EndOfDay(scratch.GetNthOccurrence(GetDatePart(pattern.rangeStart), n));
}

int PatternOccurrencesUntil(const CollectedPattern& pattern, BYTE weekStart, const COleDateTime& end)
{
    CEventObj scratch;
    LoadScratch(scratch, pattern, weekStart, 0);
    return scratch.CountOccurrencesUntil(GetDatePart(pattern.rangeStart), end);
}

bool KeepRangeInStep(const CollectedPattern& pattern, BYTE weekStart, RangeEndKind endKind, int typedCount,
                     const COleDateTime& endDate, RangeInStep& range)
{
    range = RangeInStep{};
    // Later dates depend on when each task is completed, so there is nothing to calculate; the end
    // merely follows the range start.
    if (IsRegeneratingPattern(pattern.flags)) {
        range.end = pattern.rangeStart;
        range.countChanged = endKind == RangeEndKind::None;
        return endKind == RangeEndKind::None;
    }
    if (endKind != RangeEndKind::None) {
        // An unusable count makes the function give up, even when the end is set by date.
        if (typedCount < 1)
            return false;
        range.count = std::min(typedCount, kMaxShownCount);
    }
    if (endKind == RangeEndKind::OnDate) {
        // The upper bound lets 4000-12-31 through; EndOfDay then limits the moment.
        if (endDate.GetStatus() != COleDateTime::valid || !(endDate < COleDateTime(4001, 1, 1, 0, 0, 0)))
            return false;
        range.end = EndOfDay(endDate);
        const int n = PatternOccurrencesUntil(pattern, weekStart, range.end);
        // When the range holds no occurrence, the typed count stays and is not reported as
        // changed.
        if (n >= 1) {
            range.count = std::min(n, kMaxShownCount);
            range.countChanged = true;
        }
        return true;
    }
    // For an end by count, or no end at all, the count leads and the date follows. Without an end,
    // the count is the default of RangeInStep.
    range.end = PatternNthOccurrenceEnd(pattern, weekStart, range.count);
    range.endChanged = true;
    return true;
}

RangeFault FinishRange(const CollectedPattern& pattern, BYTE weekStart, RangeEndKind endKind, int typedCount,
                       const COleDateTime& endDate, FinishedRange& range)
{
    range = FinishedRange{};
    switch (endKind) {
    case RangeEndKind::None:
        return RangeFault::None;
    // Both flags go together: the end counts occurrences, yet its date is stored as well.
    case RangeEndKind::AfterCount:
        if (typedCount < 1)
            return RangeFault::CountMissing;
        range.endFlags = recur::kHasEnd | recur::kEndsAfterCount;
        range.count = std::min(typedCount, kMaxShownCount);
        range.end = IsRegeneratingPattern(pattern.flags) ? pattern.rangeStart
                                                         : PatternNthOccurrenceEnd(pattern, weekStart, range.count);
        return RangeFault::None;
    case RangeEndKind::OnDate: {
        range.end = EndOfDay(endDate);
        // The end is already at 23:59, so an end on the start's own day passes.
        if (range.end < pattern.rangeStart)
            return RangeFault::EndBeforeStart;
        range.endFlags = recur::kHasEnd;
        const int n = PatternOccurrencesUntil(pattern, weekStart, range.end);
        if (n < 1)
            return RangeFault::NoOccurrence;
        range.count = std::min(n, kMaxShownCount);
        // With 1500 occurrences up to the chosen date, the count becomes 999 and the end moves
        // back to the 999th, so that the two agree. pulledBack tells the caller that the date is
        // no longer the one entered.
        if (n > kMaxShownCount) {
            range.end = PatternNthOccurrenceEnd(pattern, weekStart, kMaxShownCount);
            range.pulledBack = true;
        }
        return RangeFault::None;
    }
    }
    return RangeFault::None;
}

bool IsRegeneratingPattern(DWORD flags)
{
    // The form bits hold one value out of several, so the whole field is compared instead of a
    // single bit.
    return (flags & recur::kFormMask) == recur::kAfterCompletion;
}

// Returns 0 for no relevant change, 1 when the start date, interval, weekly days or end changed,
// and 3 when the kind, form, ordinal, day, time, zones or duration did. The first test that
// matches decides, so the order of the tests is part of the result.
int ClassifyPatternChange(const PatternChangeInput& change)
{
    if (!change.wasRecurring)
        return 3;
    const DWORD oldFlags = change.oldFlags, newFlags = change.newFlags;
    const DWORD kind = newFlags & recur::kKindMask;
    const bool secondForm = (newFlags & recur::kFormMask) == recur::kSecondForm;
    if ((oldFlags & recur::kKindMask) != kind)
        return 3;
    // Weekly patterns are left out here; a change of their form value alone does not count.
    if (kind != recur::kWeekly && (oldFlags & recur::kFormMask) != (newFlags & recur::kFormMask))
        return 3;
    if ((oldFlags & recur::kOrdinalMask) != (newFlags & recur::kOrdinalMask))
        return 3;
    // Another day kind or weekday of an ordinal form puts every occurrence on another day, like another
    // ordinal does.
    if (secondForm && kind != recur::kDaily &&
        (oldFlags & (recur::kDayKindMask | recur::kWeekdayMask)) != (newFlags & (recur::kDayKindMask | recur::kWeekdayMask)))
        return 3;
    // Only the interval form is compared by day. In the ordinal forms the day merely follows from
    // the calculated range start and differs whenever that moves.
    if ((kind == recur::kMonthly || kind == recur::kYearly) && (newFlags & recur::kFormMask) == recur::kIntervalForm &&
        change.newDay != change.oldDay)
        return 3;
    if (!SameMoment(change.newStart, change.oldStart)) {
        // The same date at another moment means another time of day. A start moved from 4 March
        // 09:00 to 11 March 09:00 gives 1, but to 11 March 10:00 gives 3.
        if (IsSameDate(change.newStart, change.oldStart))
            return 3;
        if (change.newStart.GetHour() != change.oldStart.GetHour() ||
            change.newStart.GetMinute() != change.oldStart.GetMinute())
            return 3;
        return 1;
    }
    if (!change.sameZones || !change.sameDuration)
        return 3;
    if (kind == recur::kWeekly && (oldFlags & recur::kWeekdayMask) != (newFlags & recur::kWeekdayMask))
        return 1;
    if (change.oldInterval != change.newInterval)
        return 1;
    const DWORD endMask = recur::kHasEnd | recur::kEndsAfterCount;
    if ((oldFlags & endMask) != (newFlags & endMask))
        return 1;
    // The end flags are known to be equal at this point, so testing the old ones is enough.
    // Without an end, the two end dates mean nothing and are not compared.
    if ((oldFlags & recur::kHasEnd) && !SameMoment(change.oldEnd, change.newEnd))
        return 1;
    return 0;
}
