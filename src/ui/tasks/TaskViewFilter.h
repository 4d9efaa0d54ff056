// TaskViewFilter: the six filters of the tasks view ("All Tasks", "Active", "Overdue", "Completed",
// "Today", "Next 7 Days"), judged in the program the same way for the rows a load reads and for the
// tasks a change announces: a row or task passes on its completion, its status and its due date
// against today (the date part of the program's clock).
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/tasks/LibraryExport.h"

class CBaseObj;
class CBaseVisualItem;

namespace taskfilter {
constexpr int kAll = 0;
constexpr int kActive = 1;
constexpr int kOverdue = 2;
constexpr int kCompleted = 3;
constexpr int kToday = 4;
constexpr int kNextSevenDays = 5;
constexpr int kCount = 6;
constexpr int kPostponedStatus = 4; // "Postponed"
} // namespace taskfilter

// What the filters look at of a task.
struct TaskFilterFacts {
    bool completed = false;
    int status = 0;
    COleDateTime due; // not valid: no due date
};

// Whether the facts pass the filter with today's date (time 00:00); a filter outside 0..5 passes
// nothing.
QRVN_UITASKS_EXPORT bool PassesTaskFilter(int filter, const TaskFilterFacts& task, const COleDateTime& today);
// The facts of a list row (its completion flag, its status and due date cells).
QRVN_UITASKS_EXPORT TaskFilterFacts TaskFilterFactsOfRow(const CBaseVisualItem& row);
// The facts of an item; false when the item is not a task (kind 6 holding a task object).
QRVN_UITASKS_EXPORT bool TaskFilterFactsOfItem(const CBaseObj& item, TaskFilterFacts& facts);
// A stored filter outside 0..5 (negative values included) is 0.
QRVN_UITASKS_EXPORT int NormalizeTaskFilter(int stored);
// The caption text of a filter ("Active", "Overdue", "Completed", "Today's", "Next 7 Days"); empty for
// "All Tasks" and values outside 0..5.
QRVN_UITASKS_EXPORT const char16_t* TaskFilterCaption(int filter);
