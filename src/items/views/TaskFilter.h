// TaskFilter: where a task shows. The calendar test places a task on the days from its start to its
// due date, an open overdue task on today and a completed one on its completion date, as the
// calendar options say; the period test of the task lists looks at the due and start dates alone.
// A task answers once per filtering pass (the pass's first-call flag), and then only when the view's
// filter lets it pass.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CEnumVInstancesInfo;
class CTaskObj;

// With a range in the pass: whether the dated task shows in the calendar range (where the calendar
// options place it, unless the pass ignores them); an undated task never does. Without a range the
// view's filter alone decides.
QRVN_ITEMVIEWS_EXPORT BOOL MatchesTaskFilter(const CTaskObj& task, CEnumVInstancesInfo& pass);
// The task lists' period test: with a range, a dated task due in it (or started before its end); an
// undated task only in the unbounded range.
QRVN_ITEMVIEWS_EXPORT BOOL MatchesTaskPeriodFilter(const CTaskObj& task, CEnumVInstancesInfo& pass);
