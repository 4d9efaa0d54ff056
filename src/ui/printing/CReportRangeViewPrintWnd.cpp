/*
 * Builds the rows of an events list that is printed for a date range. PreparePrintJob turns other
 * sources away, and LoadPrintItems reads the objects again and adds one row for a plain item or
 * one per occurrence for a recurring event. GetOccurrenceWindow sets the limits of that expansion.
 */
#include "ui/printing/CReportRangeViewPrintWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "items/CBaseObj.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/ItemDates.h"
#include "items/views/ItemFilterPass.h"
#include "ui/printing/PrintSourceObjects.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>
#include <cmath>

int CReportRangeViewPrintWnd::PreparePrintJob(CPrintInfoVL& job)
{
    if (!job.m_pSourceTable || job.m_pSourceTable->m_nTableType != tabletype::kEvents)
        return 0;
    return CBaseReportViewPrintWnd::PreparePrintJob(job);
}

void CReportRangeViewPrintWnd::GetOccurrenceWindow(const COleDateTime& first, const COleDateTime& last, COleDateTime& from,
                                                   COleDateTime& to)
{
    if (first.GetStatus() != COleDateTime::valid) {
        from = itemdates::RangeStart();
        to = itemdates::RangeEnd();
        return;
    }
    // From the 3rd to the 5th the difference is 2, so days is 3 and the window ends at midnight of
    // the 6th. A missing last date, or one before the first, gives one day.
    int days = 1;
    if (last.GetStatus() == COleDateTime::valid)
        days = std::max(1, int(std::lround(double(GetDatePart(last) - GetDatePart(first)))) + 1);
    from = std::max(GetDatePart(first), itemdates::RangeStart());
    to = std::min(GetDatePart(first) + COleDateTimeSpan(LONG(days), 0, 0, 0), itemdates::RangeEnd());
}

void CReportRangeViewPrintWnd::LoadPrintItems(CPrintInfoVL& job)
{
    auto* source = dynamic_cast<CBaseTableReport*>(job.m_pSourceTable);
    m_table.ClearRows();
    if (!source)
        return;
    COleDateTime from, to;
    GetOccurrenceWindow(job.m_dtRangeStart, job.m_dtRangeEnd, from, to);
    for (const auto& item : ReadPrintSourceObjects(*this, job, (job.m_nFlags & printflags::kSelectedOnly) != 0)) {
        // A single instance of a recurring event is already one occurrence and must not be
        // expanded again.
        if (!item->AsEvent() || !item->IsRecurring() || item->AsEventInstance()) {
            AddItemRow(*source, *item, itemdates::Null(), nullptr);
            continue;
        }
        CEnumVInstancesInfo pass(nullptr, item.get());
        pass.SetRange(TRUE, from, to);
        while (MatchesFilter(*item, pass))
            AddItemRow(*source, *item, pass.m_currentDate, pass.m_currentException);
    }
}
