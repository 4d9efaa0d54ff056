/*
 * Builds calendar events, stores them through the item manager, and plays pointer and key input
 * into the program's windows. Dates come from Day and At, which count from the current date, and
 * feed the event builders. A stored event can be looked up among a table's drawn items by
 * FindDrawnItem, whose index DragItemLater then takes. The two drag functions route raw pointer
 * events in the order move, press, move, release, and pump the program's messages once the button
 * is up.
 */
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"

#include "core/dates/DateTimeUtils.h"
#include "app/CApp.h"
#include "support/items/EventTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "ui/calendar/CDatePickerManEx.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/views/CBaseViewWnd.h"

#include <cstdio>

namespace journey {

// The clock is read at each call, so two calls on either side of midnight count from different
// days.
COleDateTime Day(int offset)
{
    return GetCurrentDate() + COleDateTimeSpan(offset, 0, 0, 0);
}

// The time is added as a span, so hours past the day's end roll over: At(0, 25) is 01:00 tomorrow.
COleDateTime At(int dayOffset, int hour, int minute)
{
    return Day(dayOffset) + COleDateTimeSpan(0, hour, minute, 0);
}

std::string DayText(const COleDateTime& day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.GetYear(), day.GetMonth(), day.GetDay());
    return text;
}

// Seconds are written as 00 whatever t holds, and no zone suffix is added, so 09:30:45 gives
// T093000.
std::string ICalStamp(const COleDateTime& t, bool withTime)
{
    char text[32];
    if (withTime)
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                      t.GetMinute());
    else
        std::snprintf(text, sizeof text, "%04d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    return text;
}

CEventObj DefaultCalendarEvent(CItemObjMan& items, const CString& name, const COleDateTime& start,
                               const COleDateTime& end)
{
    CEventObj event;
    // The session's user is current user, owner and a listed user of the event alike.
    const CString user = items.GetDbManager().GetSessionUserName();
    event.SetCurrentUser(user);
    event.SetUserOwner(user);
    event.AddUser(user);
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    eventtest::SetTimed(event, start, end, eventtest::UtcZone());
    return event;
}

UINT StoreEvent(CItemObjMan& items, const CString& name, const COleDateTime& start, const COleDateTime& end,
                UINT category)
{
    CEventObj event = DefaultCalendarEvent(items, name, start, end);
    // Category 0 means none; any other goes into the category list and is also made the primary
    // one.
    if (category) {
        event.GetCategories().Add(category);
        event.SetPrimaryCategoryUid(category);
    }
    // SaveEvent returns 0 on success, and the uid is read from the event after that call.
    return items.SaveEvent(event, COleDateTime(), FALSE, 0, 0) == 0 ? event.GetUid() : 0;
}

CBaseViewWnd* ActiveViewWnd(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CBaseViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

CMultiDayTable* ShownDaysTable(CMainWnd& window)
{
    // The cast gives null when the active view's window is of another kind, so callers must check
    // the result.
    auto* days = window.GetActiveView() ? dynamic_cast<CMultiDayViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
    return days ? &days->Table() : nullptr;
}

// Caption and begin must both match exactly; among duplicates the lowest index wins.
int FindDrawnItem(CBaseTable& table, const CString& caption, const COleDateTime& begin)
{
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const auto* item = dynamic_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        if (item && item->m_caption == caption && item->m_begin == begin)
            return i;
    }
    return -1;
}

void DragItemLater(JourneyProgram& program, CMultiDayTable& table, int index, int hours)
{
    // Rows in an hour: with 30 minutes per row this is 2, so a drag of 3 hours aims 6 cells below
    // the pressed one. Rows longer than an hour would give 0 and no downward move.
    const int perHour = 60 / table.GetMinutesPerRow();
    RECT block;
    table.GetItemRect(index, block);
    const POINT middle{(block.left + block.right) / 2, (block.top + block.bottom) / 2};
    const int pressed = table.HitTestCell(CPoint(middle), nullptr);
    RECT target;
    table.GetCellRect(pressed + hours * perHour, target, 0);
    PointerEvent event;
    event.kind = PointerEvent::Move;
    event.screen = JourneyProgram::ToScreen(table, middle);
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Move;
    // A small sideways move with the button held comes first, so the drag starts near the item
    // before the pointer jumps to the target row.
    event.screen.x += 15;
    RouteInputEvent(event);
    // Only the target's height is used; x returns to the item's middle, which keeps the drag in
    // the same column.
    event.screen = JourneyProgram::ToScreen(table, {middle.x, (target.top + target.bottom) / 2});
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    program.Pump();
}

CSupportBarManager* ShownSupportPane(JourneyProgram& program, CMainWnd& window)
{
    auto* support = dynamic_cast<CSupportBarManager*>(window.GetSupportBarManager());
    if (support && !support->IsPaneVisible())
        program.Chord(0, VK_F4);
    program.Pump();
    return support;
}

int StoreEventWithReminder(JourneyProgram& program)
{
    CItemObjMan& items = program.app.GetItemManager();
    const CString user = items.GetDbManager().GetSessionUserName();
    CEventObj event;
    event.SetCurrentUser(user);
    event.SetUserOwner(user);
    event.AddUser(user);
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(u"Dentist");
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(event.SetTimes(FALSE, COleDateTime(2030, 3, 4, 10, 10, 0), COleDateTime(2030, 3, 4, 10, 40, 0), &zone,
                               &zone, u"", u"", u"UTC", u"UTC"));
    CReminderSpanArray spans;
    spans.Add(COleDateTimeSpan(0, 0, 5, 0));
    event.SetReminder(TRUE, &spans);
    EXPECT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    return event.GetUid();
}

// A cell counts when its own date is the day and a hit test at its centre reports that day too.
// rect is overwritten for each cell tried, so after -1 it holds the last one, not a match.
int NavigatorCellOf(CDatePickerManEx& engine, const COleDateTime& day, RECT& rect)
{
    for (int i = 0; i < engine.GetMonthCount() * kDatePickerCells; ++i) {
        engine.GetCellRect(0, i, rect);
        int hit = -1;
        COleDateTime shown;
        if (engine.GetCellDate(i) == day && engine.GetDateAtPoint(CRect(rect).CenterPoint(), &hit, &shown) &&
            shown == day)
            return i;
    }
    return -1;
}

// from is in the table's client coordinates and is converted here, while to is already a screen
// point.
void DragRowTo(JourneyProgram& program, CBaseTable& table, POINT from, POINT to, DWORD keys)
{
    static DWORD clock = 200000;
    clock += 5000; // presses far apart: no double click of two drags
    PointerEvent event;
    event.time = clock;
    event.kind = PointerEvent::Move;
    event.screen = JourneyProgram::ToScreen(table, from);
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Move;
    event.screen.x -= 20;
    RouteInputEvent(event);
    // Held from here to the drop: the drag reads the keys as it runs.
    BYTE state[256] = {};
    // 0x80 is the high bit that marks a key as down in a keyboard state array.
    state[VK_CONTROL] = (keys & MK_CONTROL) ? 0x80 : 0;
    state[VK_SHIFT] = (keys & MK_SHIFT) ? 0x80 : 0;
    SetKeyboardState(state);
    event.keys = keys;
    event.screen = to;
    RouteInputEvent(event);
    event.screen.x += 1;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    program.Pump();
    // The keys are released after the first pump, so messages handled there still see them held;
    // leaving them down would affect later input.
    ResetKeyboardState();
    program.Pump();
}

} // namespace journey
