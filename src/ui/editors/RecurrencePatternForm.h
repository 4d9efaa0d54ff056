// RecurrencePatternForm: the pattern and range groups of the recurrence dialogs as values, apart from
// any window and from the event's times (tasks add a third variant per kind, "Regenerate new task": the
// next task comes a number of days, weeks, months or years after each one is completed): what the controls of a daily, weekly, monthly or yearly
// pattern hold, loading them from a stored pattern (or a new one of a kind), collecting a pattern from
// them (where the series then starts), keeping the count and the end date in step, checking the range
// at OK, and how big a change a new pattern is. The event and task recurrence dialogs both stand on it;
// the occurrence arithmetic is the recurrence engine's (CBaseRecurrenceImpl), run on a scratch event.
//
// Failures name the control the user must correct by its id in the dialog templates.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/LibraryExport.h"

#include <functional>

// Control ids of the pattern and range groups (shared by the recurrence templates).
namespace recurrenceids {
constexpr int kDaily = 1084, kWeekly = 1085, kMonthly = 1086, kYearly = 1087;
constexpr int kDailyEvery = 1097, kDailyWeekday = 1098, kDailyInterval = 1061;
constexpr int kWeeklyInterval = 1064, kFirstDayBox = 1270, kSecondDayBox = 1271;
constexpr int kMonthlyInterval = 1069, kMonthlyOnDay = 1088, kMonthlyOnThe = 1089, kMonthlyDay = 1067;
constexpr int kMonthlyOrdinal = 1075, kMonthlyDayKind = 1074;
constexpr int kYearlyInterval = 1427, kYearlyOn = 1090, kYearlyOnThe = 1091, kYearlyMonth = 1073, kYearlyDay = 1071;
constexpr int kYearlyOrdinal = 1076, kYearlyDayKind = 1077, kYearlyOrdinalMonth = 1082, kCountsAge = 1301;
constexpr int kRangeStart = 1045, kNoEnd = 1093, kEndAfter = 1094, kEndOn = 1095, kCount = 1424, kEndDate = 1048;
// The task template's regeneration intervals, by kind.
constexpr int kRegenerateIntervals[4] = {1303, 1305, 1307, 1309};
} // namespace recurrenceids

enum class PatternKind { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };
enum class RangeEndKind { None = 0, AfterCount = 1, OnDate = 2 };

// A number field: -1 when it holds no number.
struct QRVN_UIEDITORS_EXPORT RecurrencePatternForm {
    PatternKind kind = PatternKind::Weekly;
    bool dailyEveryWeekday = false;
    int dailyInterval = 1;
    int weeklyInterval = 1;
    DWORD weekdays = 0; // recur weekday bits of the checked day boxes
    bool monthlyOnThe = false;
    int monthlyInterval = 1;
    int monthlyDay = 1;
    int monthlyOrdinal = 0; // list entries, -1 none selected
    int monthlyDayKind = 0;
    bool yearlyOnThe = false;
    int yearlyInterval = 1;
    int yearlyMonth = 0; // 0 January
    int yearlyDay = 1;
    int yearlyOrdinal = 0;
    int yearlyDayKind = 0;
    int yearlyOrdinalMonth = 0;
    bool countsAge = false;
    bool regenerate = false;    // tasks: the kind's "Regenerate new task"
    int regenerateInterval = 1; // its units after each completion
};

// A pattern collected from the form: the flag word (kind, form, weekdays or ordinal and day kind,
// age), interval, day of month and the series start it gives. A regenerating pattern starts where the
// range starts, on that weekday (weekly) and day.
struct QRVN_UIEDITORS_EXPORT CollectedPattern {
    DWORD flags = 0;
    WORD interval = 0;
    BYTE day = 0;
    COleDateTime rangeStart;
};

// The ordinal lists' entries: first .. fifth, second-last, last.
QRVN_UIEDITORS_EXPORT DWORD OrdinalBitOfEntry(int entry);
QRVN_UIEDITORS_EXPORT int OrdinalEntryOfFlags(DWORD flags); // -1 none
// The entry of a day of month: 1-7 first ... 29-31 fifth (last when lastForFifth).
QRVN_UIEDITORS_EXPORT int OrdinalEntryOfDay(int day, bool lastForFifth);
// The day-kind lists: "day", "weekday", "weekend day", then the seven weekdays from the first day of
// the week (firstDayOfWeek 0 Monday ... 6 Sunday).
QRVN_UIEDITORS_EXPORT DWORD DayKindBitOfEntry(int entry, int firstDayOfWeek);
QRVN_UIEDITORS_EXPORT int DayKindEntryOfWeekday(int weekday, int firstDayOfWeek); // weekday 1 Sunday .. 7
// The entry of a stored day kind (or of its weekday bit); -1 when the flags name none.
QRVN_UIEDITORS_EXPORT int DayKindEntryOfFlags(DWORD flags, int firstDayOfWeek);
// The pattern's week start (1 Sunday .. 7 Saturday), the setting's when the pattern has none.
QRVN_UIEDITORS_EXPORT BYTE PatternWeekStart(BYTE stored, int firstDayOfWeek);
// The kind a new pattern takes from the "DRP" option: 0 daily, 2 monthly, 3 yearly, else weekly.
QRVN_UIEDITORS_EXPORT PatternKind NewPatternKind(int option);

// The controls of a new pattern of the kind made from the range start, and of a stored pattern.
QRVN_UIEDITORS_EXPORT RecurrencePatternForm NewPatternForm(PatternKind kind, const COleDateTime& rangeStart,
                                                           int firstDayOfWeek);
QRVN_UIEDITORS_EXPORT RecurrencePatternForm StoredPatternForm(DWORD flags, int interval, int day,
                                                              const COleDateTime& rangeStart, int firstDayOfWeek);

// The pattern of the selected kind and where the series starts. Failure: false with the control to
// correct in failedField; askShortMonths(day) is asked for a monthly day above 28 when given (its
// false fails without a field: the user cancelled), and a null one takes the day without asking.
QRVN_UIEDITORS_EXPORT bool CollectPattern(const RecurrencePatternForm& form, const COleDateTime& rangeStart,
                                          int firstDayOfWeek, const std::function<bool(int day)>& askShortMonths,
                                          CollectedPattern& pattern, int& failedField);

// The pattern's n-th occurrence from the series start (its end-of-day moment, at most 4000-12-31), and
// its occurrences from the start up to an end (at most 1000), by the recurrence engine.
QRVN_UIEDITORS_EXPORT COleDateTime PatternNthOccurrenceEnd(const CollectedPattern& pattern, BYTE weekStart, int n);
QRVN_UIEDITORS_EXPORT int PatternOccurrencesUntil(const CollectedPattern& pattern, BYTE weekStart,
                                                  const COleDateTime& end);

// The end of the range as the count and end fields show it, kept describing one end: without an end
// the tenth occurrence; after a count (1..999) its occurrence; on a date the occurrences up to it. A
// regenerating pattern has no dates to count: only "no end" resets the count to 10.
struct QRVN_UIEDITORS_EXPORT RangeInStep {
    int count = 10;
    COleDateTime end;
    bool countChanged = false; // the count field must show count
    bool endChanged = false;   // the end field must show end
};
QRVN_UIEDITORS_EXPORT bool KeepRangeInStep(const CollectedPattern& pattern, BYTE weekStart, RangeEndKind endKind,
                                           int typedCount, const COleDateTime& endDate, RangeInStep& range);

// The range checked at OK. End after: a non-zero count, at most 999, the end its occurrence (a
// regenerating pattern's end stays at its start); end on: not before the start, at least one
// occurrence, more than 999 pulled back to the 999th.
enum class RangeFault { None, CountMissing, EndBeforeStart, NoOccurrence };
struct QRVN_UIEDITORS_EXPORT FinishedRange {
    DWORD endFlags = 0; // recur::kHasEnd and recur::kEndsAfterCount as the end kind says
    int count = 0;
    COleDateTime end;
    bool pulledBack = false; // the end date moved to the 999th occurrence
};
QRVN_UIEDITORS_EXPORT RangeFault FinishRange(const CollectedPattern& pattern, BYTE weekStart, RangeEndKind endKind,
                                             int typedCount, const COleDateTime& endDate, FinishedRange& range);

// How big a change OK makes (the dialogs' result codes): 0 only the age mark, 1 the pattern changed so
// that stored exceptions stay, 3 a new pattern (exceptions dropped).
struct QRVN_UIEDITORS_EXPORT PatternChangeInput {
    bool wasRecurring = false;
    DWORD oldFlags = 0, newFlags = 0;
    int oldDay = 0, newDay = 0;
    int oldInterval = 0, newInterval = 0;
    COleDateTime oldStart, newStart; // the pattern's start before, the range start now
    COleDateTime oldEnd, newEnd;
    bool sameZones = true, sameDuration = true;
};
QRVN_UIEDITORS_EXPORT int ClassifyPatternChange(const PatternChangeInput& change);
// Whether the flag word is a task's "Regenerate new task" pattern.
QRVN_UIEDITORS_EXPORT bool IsRegeneratingPattern(DWORD flags);
