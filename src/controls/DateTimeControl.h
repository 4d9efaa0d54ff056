// DateTimeControl: the "SysDateTimePick32" window class, a date field of the locale's short (or
// long, or a set) picture, or with DTS_TIMEFORMAT a time field of the locale's time picture (hours,
// minutes, seconds and AM/PM in the locale's order, always with arrows): an optional check box (DTS_SHOWNONE: no date while unchecked), the fields
// in the picture's order, and a drop-down button that opens a plain month (DateDropDown) or, with
// DTS_UPDOWN, arrows of its own. The keys: Left and Right move between fields, Up and Down step the
// field within its cycle, Home and End take its first and last value, digits type it (the field is
// taken when complete, a number it cannot hold starts again with the last digit), the first letter
// of the AM or PM designator sets the half of the day, Space toggles the
// check box, F4 and Alt+Down open the month. Every value stays within the range (1601-01-01 to
// 9999-12-31 unless DTM_SETRANGE narrows it), a typed one clamped into it.
// DTN_DATETIMECHANGE reports a change the user made and only a change; DTM_SETSYSTEMTIME changes the
// value without a word.
#pragma once

#include "controls/LibraryExport.h"
#include "framework/ControlMessages.h"
#include "platform/dates/Clock.h"

constexpr char16_t DATETIMEPICK_CLASSW[] = u"SysDateTimePick32";

// Styles.
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
constexpr DWORD DTS_TIMEFORMAT = 0x0009; // includes DTS_UPDOWN
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

// Messages.
constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;
constexpr UINT DTM_CLOSEMONTHCAL = DTM_FIRST + 13;
constexpr UINT DTM_SETFORMATW = DTM_FIRST + 50;

// Results and flags of the time messages.
constexpr LRESULT GDT_ERROR = -1;
constexpr WPARAM GDT_VALID = 0;
constexpr WPARAM GDT_NONE = 1;
constexpr WPARAM GDTR_MIN = 0x0001;
constexpr WPARAM GDTR_MAX = 0x0002;

// Notifications.
constexpr UINT DTN_FIRST2 = 0u - 753u;
constexpr UINT DTN_CLOSEUP = DTN_FIRST2;
constexpr UINT DTN_DROPDOWN = DTN_FIRST2 - 1;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST2 - 6;

struct QRVN_CONTROLS_EXPORT NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags; // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};

QRVN_CONTROLS_EXPORT LRESULT DateTimeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the class (once per process), with the month drop-down's.
QRVN_CONTROLS_EXPORT void RegisterDateTimeClass();
