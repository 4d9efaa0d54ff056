// CShownPeriod: the period a calendar view shows, one value that its table makes and everything else
// reads: the reads of the view's items (the part within the calendar's limits), the date navigator
// (handed the period after each load and each move of items) and the view's own first and last day.
// The agenda, the month and the day and week grids each make it from their own cells.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/views/LibraryExport.h"

class CReloadDatePickerParams;

struct QRVN_UIVIEWS_EXPORT CShownPeriod {
    COleDateTime start;  // the first shown day
    COleDateTime end;    // the day after the last shown day
    COleDateTime anchor; // the date the navigator shows: the start, in the month view the month's first day
    int kind = 1;        // the period's unit in days: 1 a day, 5 a work week, 7 a week, 31 a month

    // The whole days from start to end.
    int DayCount() const;
    // The part of the period within 1601-01-01 and 4001-01-01, the span item reads cover.
    void GetReadRange(COleDateTime& from, COleDateTime& to) const;
    // Fills the navigator's request with the period (its date, unit and day count); the caller sets
    // what the navigator does with it.
    void FillNavigatorRequest(CReloadDatePickerParams& request) const;
};
