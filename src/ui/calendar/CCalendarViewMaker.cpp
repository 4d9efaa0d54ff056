#include "ui/calendar/CCalendarViewMaker.h"

#include "ui/calendar/CMonthViewWnd.h"

std::unique_ptr<CBaseViewCalendar> CCalendarViewMaker::MakeMonthView() const
{
    return std::make_unique<CMonthViewWnd>();
}
