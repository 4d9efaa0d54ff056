/*
 * Reduces a list row or an item to the same three facts and judges these against a given day, so
 * both routes get one answer. Days are compared without their time, and an undated task fails the
 * filters that look at the due date. A stored filter number goes through the normalizing function
 * first, because the test lets nothing pass for an unknown one.
 */
#include "ui/tasks/TaskViewFilter.h"

#include "items/CBaseColumnField.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"

namespace {

bool IsSetDate(const COleDateTime& date)
{
    // A valid status is not enough: the value 0 also counts as no date, else it would pass as long
    // overdue.
    return date.GetStatus() == COleDateTime::valid && date.m_dt != 0;
}

// The date part: the filters compare days, never times.
double DayNumberOf(const COleDateTime& date)
{
    return double(COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0).m_dt);
}

} // namespace

bool PassesTaskFilter(int filter, const TaskFilterFacts& task, const COleDateTime& today)
{
    const bool dated = IsSetDate(task.due);
    const double due = dated ? DayNumberOf(task.due) : 0;
    const double now = DayNumberOf(today);
    switch (filter) {
    case taskfilter::kAll: return true;
    case taskfilter::kActive: return !task.completed && task.status != taskfilter::kPostponedStatus;
    case taskfilter::kOverdue: return dated && !task.completed && due < now;
    case taskfilter::kCompleted: return task.completed;
    // Completion is not tested here, so overdue and completed tasks due up to today pass as well.
    case taskfilter::kToday: return dated && due <= now;
    // Today is the first of the seven days: on the 10th, due dates from the 10th to the 16th pass.
    case taskfilter::kNextSevenDays: return dated && due >= now && due <= now + 6;
    default: return false;
    }
}

TaskFilterFacts TaskFilterFactsOfRow(const CBaseVisualItem& row)
{
    TaskFilterFacts facts;
    facts.completed = row.HasFlags(rowflag::kTaskCompleted);
    if (const CBaseColumnField* status = row.FindField(fieldid::kTaskStatus))
        facts.status = status->GetInteger();
    if (const CBaseColumnField* due = row.FindField(fieldid::kDueDate); due && !due->IsEmpty())
        facts.due = due->GetDateTime();
    else
        facts.due.SetStatus(COleDateTime::null);
    return facts;
}

bool TaskFilterFactsOfItem(const CBaseObj& item, TaskFilterFacts& facts)
{
    const CTaskObj* task = item.GetKind() == itemkind::kTask ? item.AsTask() : nullptr;
    if (!task)
        return false;
    facts.completed = task->IsCompleted();
    facts.status = task->GetStatus();
    facts.due = task->GetDueDate();
    // The null status is what the test reads as undated.
    if (!task->HasDueDate())
        facts.due.SetStatus(COleDateTime::null);
    return true;
}

int NormalizeTaskFilter(int stored)
{
    return stored >= 0 && stored < taskfilter::kCount ? stored : taskfilter::kAll;
}

const char16_t* TaskFilterCaption(int filter)
{
    switch (filter) {
    case taskfilter::kActive: return u"Active";
    case taskfilter::kOverdue: return u"Overdue";
    case taskfilter::kCompleted: return u"Completed";
    case taskfilter::kToday: return u"Today's";
    case taskfilter::kNextSevenDays: return u"Next 7 Days";
    default: return u"";
    }
}
