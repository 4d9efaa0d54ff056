// CalendarSteps: what the calendar journeys share: days and times counted from today, a calendar file's
// time stamps, the shown week's table, a drawn item found by its caption and start, and an item dragged
// in the week view by the pointer as a person drags it.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

#include <string>

class CBaseTable;
class CBaseViewWnd;
class CMainWnd;
class CMultiDayTable;

namespace journey {

struct JourneyProgram;

// Today's date moved by the days.
COleDateTime Day(int offset);
// The day's time.
COleDateTime At(int dayOffset, int hour, int minute = 0);
// The time as a calendar file writes it: 20301231T093000 or, without the time, 20301231.
std::string ICalStamp(const COleDateTime& t, bool withTime);

CBaseViewWnd* ActiveViewWnd(CMainWnd& window);
// The table of the day or week view shown, or null.
CMultiDayTable* ShownDaysTable(CMainWnd& window);
// The index of the table's drawn item of the caption that begins at the time, or -1.
int FindDrawnItem(CBaseTable& table, const CString& caption, const COleDateTime& begin);
// The drawn item pressed in its middle and dragged down by the hours in its day's column, then let go.
void DragItemLater(JourneyProgram& program, CMultiDayTable& table, int index, int hours);

} // namespace journey
