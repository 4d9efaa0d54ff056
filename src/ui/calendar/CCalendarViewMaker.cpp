/*
 * Each call makes a new view and hands its ownership to the caller; the event list comes from the
 * list view factory, the others are constructed directly.
 */
#include "ui/calendar/CCalendarViewMaker.h"

#include "ui/calendar/CAgendaViewWnd.h"
#include "ui/calendar/CDatePickerWnd.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/search/CListViewFactory.h"

CCalendarViewMaker::CCalendarViewMaker()
{
    // Constructing a maker also has this effect outside the object, so it must happen before date
    // fields need their picker.
    InstallDatePickerFactory();
}

std::unique_ptr<CBaseViewCalendar> CCalendarViewMaker::MakeMonthView() const
{
    return std::make_unique<CMonthViewWnd>();
}

std::unique_ptr<CBaseViewCalendar> CCalendarViewMaker::MakeMultiDayView() const
{
    return std::make_unique<CMultiDayViewWnd>();
}

std::unique_ptr<CBaseViewCalendar> CCalendarViewMaker::MakeAgendaView() const
{
    return std::make_unique<CAgendaViewWnd>();
}

std::unique_ptr<CBaseViewCalendar> CCalendarViewMaker::MakeEventListView() const
{
    return CListViewFactory::MakeEventListView();
}
