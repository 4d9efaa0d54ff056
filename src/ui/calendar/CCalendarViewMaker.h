// CCalendarViewMaker: the calendar library's maker of the calendar section's own views, which the
// program gives the canvas; the views it does not make yet stay the framework's plain ones. Made once
// with the program's windows, it also gives the date fields their drop-down month calendar.
#pragma once

#include "ui/calendar/LibraryExport.h"
#include "ui/views/ICalendarViewMaker.h"

class QRVN_UICALENDAR_EXPORT CCalendarViewMaker : public ICalendarViewMaker {
public:
    CCalendarViewMaker();
    std::unique_ptr<CBaseViewCalendar> MakeMonthView() const override;
    std::unique_ptr<CBaseViewCalendar> MakeMultiDayView() const override;
    std::unique_ptr<CBaseViewCalendar> MakeAgendaView() const override;
    std::unique_ptr<CBaseViewCalendar> MakeEventListView() const override;
};
