// CalendarSteps: what the calendar journeys share: days and times counted from today, a calendar file's
// time stamps, the shown week's table, a drawn item found by its caption and start, and an item dragged
// in the week view by the pointer as a person drags it.
#pragma once

#include "items/CEventObj.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/WindowTypes.h"

#include <string>

class CBaseTable;
class CItemObjMan;
class CBaseViewWnd;
class CDatePickerManEx;
class CMainWnd;
class CMultiDayTable;
class CSupportBarManager;

namespace journey {

struct JourneyProgram;

// Today's date moved by the days.
COleDateTime Day(int offset);
// The day's time.
COleDateTime At(int dayOffset, int hour, int minute = 0);
// The day as the database's dates read: 2030-12-31.
std::string DayText(const COleDateTime& day);
// The time as a calendar file writes it: 20301231T093000 or, without the time, 20301231.
std::string ICalStamp(const COleDateTime& t, bool withTime);

// An event of the session's user from start to end (UTC) in the default calendar, not stored.
CEventObj DefaultCalendarEvent(CItemObjMan& items, const CString& name, const COleDateTime& start,
                               const COleDateTime& end);
// The same in the category when one is given, stored through the item manager; its uid, or 0 when it was
// not stored.
UINT StoreEvent(CItemObjMan& items, const CString& name, const COleDateTime& start, const COleDateTime& end,
                UINT category = 0);

CBaseViewWnd* ActiveViewWnd(CMainWnd& window);
// The table of the day or week view shown, or null.
CMultiDayTable* ShownDaysTable(CMainWnd& window);
// The index of the table's drawn item of the caption that begins at the time, or -1.
int FindDrawnItem(CBaseTable& table, const CString& caption, const COleDateTime& begin);
// The drawn item pressed in its middle and dragged down by the hours in its day's column, then let go.
void DragItemLater(JourneyProgram& program, CMultiDayTable& table, int index, int hours);
// The main window's support pane, shown by F4 when it is not; null when the window has none.
CSupportBarManager* ShownSupportPane(JourneyProgram& program, CMainWnd& window);
// The date navigator's cell that shows the day (a grey day of a neighbouring month too) and its
// rectangle, -1 when none.
// "Dentist", 10:10 to 10:40 UTC on 4 March 2030, stored in the default calendar with a reminder 5 minutes
// before; its uid.
int StoreEventWithReminder(JourneyProgram& program);
int NavigatorCellOf(CDatePickerManEx& engine, const COleDateTime& day, RECT& rect);
// Pressed at the table's point, pulled away and let go over the screen point with the keys held (MK_CONTROL,
// MK_SHIFT), as a person drags.
void DragRowTo(JourneyProgram& program, CBaseTable& table, POINT from, POINT to, DWORD keys);

} // namespace journey
