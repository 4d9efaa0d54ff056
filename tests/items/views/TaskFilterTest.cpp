/*
 * Checks which tasks a date range shows. MatchesTaskFilter follows the calendar options and the
 * current day, while MatchesTaskPeriodFilter is asked about a task's dates and a range without any
 * options set. Both read the range from a cursor that Shows and InPeriod build anew for each
 * question. The tests with options fix the zone and the clock first, because being overdue depends
 * on today. A range includes its first day and excludes its end.
 */
#include "items/views/TaskFilter.h"

#include "items/CEnumVInstancesInfo.h"
#include "items/CTaskObj.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// The calendar options for one test.
class ScopedTaskOptions : public ScopedCoreOptions {
public:
    // The lambda refers to the constructor's parameters, so it is good only while this constructor
    // runs; a base that kept it for later would read dead variables.
    ScopedTaskOptions(bool overdueOnToday, bool completedOnCompletionDate = false, bool startToDue = true)
        : ScopedCoreOptions([&](CCoreOptions& o) {
              o.overdueTasksOnToday = overdueOnToday;
              o.completedTasksOnCompletionDate = completedOnCompletionDate;
              o.tasksFromStartToDue = startToDue;
          })
    {
    }
};

// The first call uses up the cursor, so its answer is stored before the second call, which must
// say no. A caller that loops until FALSE therefore gets a task once.
bool Shows(const CTaskObj& task, const COleDateTime& from, const COleDateTime& to, bool ignoreOptions = false)
{
    CEnumVInstancesInfo cursor(nullptr, &task);
    cursor.SetRange(TRUE, from, to);
    cursor.m_ignoreOptions = ignoreOptions;
    const bool shown = MatchesTaskFilter(task, cursor) != FALSE;
    EXPECT_FALSE(MatchesTaskFilter(task, cursor)); // one answer per pass
    return shown;
}

bool InPeriod(const CTaskObj& task, const COleDateTime& from, const COleDateTime& to)
{
    CEnumVInstancesInfo cursor(nullptr, &task);
    cursor.SetRange(TRUE, from, to);
    return MatchesTaskPeriodFilter(task, cursor) != FALSE;
}

} // namespace

TEST(TaskFilter, CalendarPlacesOverdueTasksOnToday)
{
    ScopedZone zone("Etc/UTC");
    ScopedClock now(2025, 5, 20, 10);
    CTaskObj overdue;
    // Due one day before the fixed clock. With the option on, the task moves from the 19th to the
    // 20th and is not shown on both; with it off, it stays on the 19th.
    overdue.SetDueDate(Date(2025, 5, 19));
    const COleDateTime today = Date(2025, 5, 20), tomorrow = Date(2025, 5, 21);
    {
        ScopedTaskOptions options(true);
        EXPECT_TRUE(Shows(overdue, today, tomorrow));
        EXPECT_FALSE(Shows(overdue, Date(2025, 5, 19), today));
        EXPECT_FALSE(Shows(overdue, today, tomorrow, true)); // the view places it by its own dates
    }
    // The first options object ended with the block above, so the two sets are not in force
    // together.
    ScopedTaskOptions options(false);
    EXPECT_FALSE(Shows(overdue, today, tomorrow));
    EXPECT_TRUE(Shows(overdue, Date(2025, 5, 19), today));
}

TEST(TaskFilter, CalendarShowsATaskFromItsStartToItsDueDate)
{
    ScopedZone zone("Etc/UTC");
    // The clock stands before the due date, so the overdue option, on in every case below, has no
    // effect on the results.
    ScopedClock now(2025, 5, 1, 10);
    CTaskObj task;
    task.SetDueDate(Date(2025, 5, 10));
    task.SetStartDate(Date(2025, 5, 6));
    CTaskObj undated;
    const struct { COleDateTime from, to; bool startToDue, shown; } cases[] = {
        {Date(2025, 5, 10), Date(2025, 5, 11), true, true},   // the due day
        {Date(2025, 5, 7), Date(2025, 5, 8), true, true},     // between start and due
        {Date(2025, 5, 7), Date(2025, 5, 8), false, false},   // only the due day without the option
        {Date(2025, 5, 4), Date(2025, 5, 5), true, false},    // before the start
        {Date(2025, 5, 11), Date(2025, 5, 12), true, false},  // after the due date
        {Date(2025, 5, 10), Date(2025, 5, 10), true, false},  // an empty range
    };
    for (const auto& c : cases) {
        ScopedTaskOptions options(true, false, c.startToDue);
        EXPECT_EQ(Shows(task, c.from, c.to), c.shown) << Text(c.from) << " " << c.startToDue;
        // A task without dates has no day in the calendar, whatever the range or the option.
        EXPECT_FALSE(Shows(undated, c.from, c.to));
    }
}

TEST(TaskFilter, CompletedTasksByTheOption)
{
    ScopedZone zone("Etc/UTC");
    ScopedClock now(2025, 5, 20, 10);
    CTaskObj task;
    // Due on the 10th, completed on the 18th, today the 20th: the three days differ, so each
    // one-day range below can match for one reason only.
    task.SetDueDate(Date(2025, 5, 10));
    task.MarkCompleted(Date(2025, 5, 18));
    {
        ScopedTaskOptions options(true);
        EXPECT_TRUE(Shows(task, Date(2025, 5, 10), Date(2025, 5, 11)));
        EXPECT_FALSE(Shows(task, Date(2025, 5, 20), Date(2025, 5, 21))); // completed is not overdue
    }
    ScopedTaskOptions options(true, true);
    // With the second option on, the task moves to its completion day and leaves its due day.
    EXPECT_TRUE(Shows(task, Date(2025, 5, 18), Date(2025, 5, 19)));
    EXPECT_FALSE(Shows(task, Date(2025, 5, 10), Date(2025, 5, 11)));
}

TEST(TaskFilter, PeriodFilterShowsUndatedTasksOnlyInTheUnboundedRange)
{
    CTaskObj undated;
    // These two dates together count as no bounds at all, the one case in which an undated task
    // passes; a plain year leaves it out.
    EXPECT_TRUE(InPeriod(undated, Date(1601, 1, 1), Date(4001, 1, 1)));
    EXPECT_FALSE(InPeriod(undated, Date(2025, 1, 1), Date(2026, 1, 1)));

    CTaskObj task;
    task.SetDueDate(Date(2025, 5, 10));
    EXPECT_TRUE(InPeriod(task, Date(2025, 5, 1), Date(2025, 6, 1)));
    EXPECT_FALSE(InPeriod(task, Date(2025, 5, 11), Date(2025, 6, 1)));
    // The end is excluded, so a range up to the 10th misses a task due on the 10th. Once the task
    // starts on the 5th, the same range meets its span and matches.
    EXPECT_FALSE(InPeriod(task, Date(2025, 5, 1), Date(2025, 5, 10)));
    task.SetStartDate(Date(2025, 5, 5));
    EXPECT_TRUE(InPeriod(task, Date(2025, 5, 1), Date(2025, 5, 10)));
    // A reversed range matches nothing, although the task covers days between its two dates.
    EXPECT_FALSE(InPeriod(task, Date(2025, 5, 10), Date(2025, 5, 1)));
}
