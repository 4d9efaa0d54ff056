#include "ui/printing/PrintWindows.h"

#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CContactViewPrintWnd.h"
#include "ui/printing/CDetailsRangeViewPrintWnd.h"
#include "ui/printing/CMemoViewPrintWnd.h"
#include "ui/printing/CMonthViewPrintWnd.h"
#include "ui/printing/CMultiDayViewPrintWnd.h"
#include "ui/printing/CReportRangeViewPrintWnd.h"
#include "ui/printing/CWeekAgendaViewPrintWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/PrintWindowFactory.h"

namespace {
CBaseViewWnd* MakeMemoWindow(int, CBaseTable*)
{
    return new CMemoViewPrintWnd;
}

// The daily style prints days (one to fourteen a page), the weekly calendar style whole weeks.
CBaseViewWnd* MakeDayWindow(int style, CBaseTable*)
{
    return new CMultiDayViewPrintWnd(style == 1 ? multidayview::kDays : multidayview::kFullWeek);
}

CBaseViewWnd* MakeWeekAgendaWindow(int, CBaseTable*)
{
    return new CWeekAgendaViewPrintWnd;
}

CBaseViewWnd* MakeMonthWindow(int, CBaseTable*)
{
    return new CMonthViewPrintWnd;
}

// The details style lists what the event and calendar tables show; other sources it does not print.
CBaseViewWnd* MakeDetailsWindow(int, CBaseTable* source)
{
    if (source && source->m_nTableType != 1 && source->m_nTableType != 3 && source->m_nTableType != 4 &&
        source->m_nTableType != 8)
        return nullptr;
    return new CDetailsRangeViewPrintWnd;
}

// The date range's table style prints only an events list.
CBaseViewWnd* MakeRangeTableWindow(int, CBaseTable* source)
{
    if (!source || source->m_nTableType != tabletype::kEvents)
        return nullptr;
    return new CReportRangeViewPrintWnd;
}

CBaseViewWnd* MakeCardWindow(int, CBaseTable*)
{
    return new CContactViewPrintWnd;
}

CBaseViewWnd* MakeTableWindow(int, CBaseTable* source)
{
    if (source && source->m_nTableType == tabletype::kTasks)
        return new CTaskReportViewPrintWnd;
    return new CBaseReportViewPrintWnd;
}

// The styles this library prints; the other styles' windows register beside them.
const struct {
    int style;
    PrintWindowMaker maker;
} kMakers[] = {
    {1, &MakeDayWindow},
    {2, &MakeDayWindow},
    {3, &MakeWeekAgendaWindow},
    {4, &MakeMonthWindow},
    {5, &MakeRangeTableWindow},
    {6, &MakeDetailsWindow},
    {7, &MakeTableWindow},
    {8, &MakeMemoWindow},
    {9, &MakeCardWindow},
};
} // namespace

void RegisterPrintWindows()
{
    for (const auto& entry : kMakers)
        RegisterPrintWindowMaker(entry.style, entry.maker);
}
