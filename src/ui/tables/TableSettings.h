// TableSettings: the rules of the tables' settings that do not need a table: the default font size, the
// reduced font's percentage, the window kind whose sorting columns a print style uses, and the
// profile section of a window kind.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/tables/LibraryExport.h"

// 8 points for print tables; else 10 for the card and simple contact views and the day view (kinds
// 61, 62, 68), 8 for all others.
QRVN_UITABLES_EXPORT int DefaultTableFontPoints(bool printTable, int viewKind);
// The percentage the reduced font is made at: the stored one within 25..75, else 75.
QRVN_UITABLES_EXPORT int EffectiveReducedFontPercent(int percent);
// The window kind whose "SFA" a print style sorts by: styles 1-4 the day, week-calendar, week-agenda
// and month views; 6 and 7 the calendar view printed from (0 when it is none); 0 for any other style.
QRVN_UITABLES_EXPORT int PrintStyleSortingKind(int style, int calendarViewKind);
// The profile section of a window kind (its name in the fixed names).
QRVN_UITABLES_EXPORT CString GetKindSectionName(int kind);
