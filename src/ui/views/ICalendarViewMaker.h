// ICalendarViewMaker: what the calendar section needs of the libraries above the view framework: the
// calendar's own views. The program gives the canvas the calendar library's maker; without one, or for
// a view it does not make, the section shows the framework's plain view of that kind.
#pragma once

#include "ui/views/CBaseViewCalendar.h"

#include <memory>

class QRVN_UIVIEWS_EXPORT ICalendarViewMaker {
public:
    virtual ~ICalendarViewMaker() = default;
    // A new month view, its window not yet made (null: the plain one).
    virtual std::unique_ptr<CBaseViewCalendar> MakeMonthView() const = 0;
    // A new day and week view (null: the plain one).
    virtual std::unique_ptr<CBaseViewCalendar> MakeMultiDayView() const { return nullptr; }
    // A new agenda view (null: the plain one).
    virtual std::unique_ptr<CBaseViewCalendar> MakeAgendaView() const { return nullptr; }
    // A new event list (the List mode; null: the plain one).
    virtual std::unique_ptr<CBaseViewCalendar> MakeEventListView() const { return nullptr; }
};
