// DateDropDown: the plain month that a date-time picker drops down, a top-most pop-up holding the
// mouse while it is open: the month's name between arrows to the previous and next month, the
// weekday initials from the locale's first day of the week, and six weeks of days (today outlined,
// the chosen day filled with the accent). A click on a day or Enter picks it; Escape or a click
// outside closes without a pick. The picker learns the outcome from DDN_PICKED and DDN_CANCELLED,
// sent to the pop-up's owner as WM_NOTIFY with a DATEDROPDOWNNOTIFY.
#pragma once

#include "framework/ControlMessages.h"
#include "platform/dates/Clock.h"

constexpr char16_t kDateDropDownClass[] = u"QrvnDateDropDown";

constexpr UINT DDN_PICKED = 1;
constexpr UINT DDN_CANCELLED = 2;

struct DATEDROPDOWNNOTIFY {
    NMHDR hdr;
    SYSTEMTIME date;
};

// Opens the month below (or above, when it would leave the work area) the owner's window rectangle,
// showing the date; returns the pop-up.
HWND OpenDateDropDown(HWND owner, const SYSTEMTIME& date, const SYSTEMTIME& first, const SYSTEMTIME& last);
void RegisterDateDropDownClass();
