// Every item shows in every view that covers its time, as a person sees it in the real program (its own
// start-up on a fresh account and database, display-less): "Dentist" made in the week view by a drag
// and typing; an all-day day, a daily series with a moved and a deleted occurrence and a task handed
// over as a calendar file. Day, Work Week, Week, Month, Agenda and List are walked from the ribbon and
// each item is looked for in the painted picture (its drawn rectangle in the view and its text drawn
// there): after the save, after a delete and its undo, after a step forward and back, and after a
// restart.
#include "journeys/JourneyProgram.h"
#include "journeys/ShownItems.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/CMainRibbonStatusBar.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewWnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace everyview {

using journey::JourneyProgram;

constexpr UINT kDay = 35291, kWorkWeek = 35292, kWeek = 35293, kMonth = 35294, kAgenda = 35295, kList = 35296;
constexpr int kImportICalendar = 2;

struct ViewButton {
    UINT command;
    const char* name;
};
constexpr ViewButton kViews[] = {{kDay, "day"},       {kWorkWeek, "workweek"}, {kWeek, "week"},
                                 {kMonth, "month"},   {kAgenda, "agenda"},     {kList, "list"}};

// One shown piece of an item: its text and when it lies.
struct Piece {
    CString text;
    COleDateTime begin, end;
    bool event = true; // the calendar's list holds events only
};

CBaseViewWnd* ActiveView(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CBaseViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

COleDateTime Day(int offset)
{
    return GetCurrentDate() + COleDateTimeSpan(offset, 0, 0, 0);
}

std::string Stamp(const COleDateTime& t, bool withTime)
{
    char text[32];
    if (withTime)
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                      t.GetMinute());
    else
        std::snprintf(text, sizeof text, "%04d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    return text;
}

COleDateTime At(int dayOffset, int hour, int minute = 0)
{
    return Day(dayOffset) + COleDateTimeSpan(0, hour, minute, 0);
}

// The calendar file a person would double-click: an all-day day, a daily series of five from
// yesterday at 09:00 whose third occurrence moved to 11:00 and whose fourth was deleted, and a task due
// today.
std::string CalendarFile()
{
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane journeys//EN\r\n";
    ics += "BEGIN:VEVENT\r\nUID:holiday-1\r\nDTSTART;VALUE=DATE:" + Stamp(Day(0), false) +
           "\r\nDTEND;VALUE=DATE:" + Stamp(Day(1), false) + "\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VEVENT\r\nUID:standup-1\r\nDTSTART:" + Stamp(At(-1, 9), true) + "\r\nDTEND:" + Stamp(At(-1, 9, 15), true) +
           "\r\nRRULE:FREQ=DAILY;COUNT=5\r\nEXDATE:" + Stamp(At(2, 9), true) + "\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VEVENT\r\nUID:standup-1\r\nRECURRENCE-ID:" + Stamp(At(1, 9), true) + "\r\nDTSTART:" +
           Stamp(At(1, 11), true) + "\r\nDTEND:" + Stamp(At(1, 11, 15), true) + "\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VTODO\r\nUID:taxes-1\r\nDUE;VALUE=DATE:" + Stamp(Day(0), false) +
           "\r\nSUMMARY:Taxes\r\nEND:VTODO\r\n";
    ics += "END:VCALENDAR\r\n";
    return ics;
}

std::vector<Piece> Expected(bool withDentist)
{
    std::vector<Piece> pieces = {
        {u"Holiday", Day(0), Day(1)},
        {u"Standup", At(-1, 9), At(-1, 9, 15)},
        {u"Standup", At(0, 9), At(0, 9, 15)},
        {u"Standup", At(1, 11), At(1, 11, 15)},
        {u"Standup", At(3, 9), At(3, 9, 15)},
        {u"Taxes", Day(0), Day(0) + COleDateTimeSpan(0, 0, 1, 0), false},
    };
    if (withDentist)
        pieces.push_back({u"Dentist", At(0, 10), At(0, 11)});
    return pieces;
}

bool IsWeekend(const COleDateTime& day)
{
    return day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7;
}

// Whether the view's table covers the piece: its shown days (work days only in Work Week).
bool Covers(CBaseTable& table, UINT view, const Piece& piece)
{
    auto* calendar = dynamic_cast<CBaseTableCalendar*>(&table);
    if (!calendar)
        return piece.event;
    COleDateTime from, to;
    calendar->GetShownPeriod(from, to);
    if (!(piece.begin < to && from < piece.end))
        return false;
    return view != kWorkWeek || !IsWeekend(GetDatePart(piece.begin));
}

// Walks every view from the ribbon and finds each piece where it belongs (the list: each event once at
// least); the deleted occurrence shows nowhere.
void FindEverywhere(JourneyProgram& program, CMainWnd& window, const std::vector<Piece>& pieces, const std::string& stage)
{
    for (const ViewButton& button : kViews) {
        SCOPED_TRACE(stage + " in " + button.name);
        ASSERT_TRUE(program.ClickRibbon(window, button.command)) << button.name;
        CBaseViewWnd* view = ActiveView(window);
        ASSERT_TRUE(view);
        CBaseTable* table = view->GetActiveTable();
        ASSERT_TRUE(table);
        const std::string picture = "every-view-" + stage + "-" + button.name;
        std::vector<CString> texts;
        for (const Piece& piece : pieces)
            if (std::find(texts.begin(), texts.end(), piece.text) == texts.end())
                texts.push_back(piece.text);
        for (const CString& text : texts) {
            int covered = 0;
            for (const Piece& piece : pieces)
                if (piece.text == text && Covers(*table, button.command, piece))
                    ++covered;
            const int shown = journey::ShownCount(*table, text, picture);
            if (button.command == kList)
                EXPECT_EQ(shown > 0, covered > 0) << CStringA(text).GetString();
            else
                EXPECT_EQ(shown, covered) << CStringA(text).GetString() << " (build/look/program/" << picture << ".png)";
        }
        // The status bar counts what the view shows once it loaded.
        CString count;
        const int items = table->GetVisualItemCount();
        if (items == 1)
            count = u"1 item";
        else
            count.Format(u"%d items", items);
        CMFCRibbonBaseElement* pane = window.GetStatusBar().FindElement(statuspane::kItems);
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->GetText(), count);
    }
}

CMultiDayTable* WeekTable(CMainWnd& window)
{
    auto* week = window.GetActiveView() ? dynamic_cast<CMultiDayViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
    return week ? &week->Table() : nullptr;
}

// A drag over 10:00 to 11:00 of today's column in the week view, "Dentist" typed and Enter.
void MakeDentist(JourneyProgram& program, CMainWnd& window)
{
    ASSERT_TRUE(program.ClickRibbon(window, kWeek));
    CMultiDayTable* table = WeekTable(window);
    ASSERT_TRUE(table);
    auto* week = dynamic_cast<CMultiDayViewWnd*>(window.GetActiveView()->GetViewWnd());
    const int column = int((Day(0) - table->GetFirstShownDate()).GetDays());
    ASSERT_GE(column, 0);
    const int perHour = 60 / table->GetMinutesPerRow();
    const int tenRow = 10 * perHour + 1;
    week->SetTopRowOfTables(8 * perHour + 1);
    program.Pump();
    auto centre = [&](int row) {
        RECT cell;
        table->GetCellRect(column * table->GetRowsPerDay() + row, cell, 0);
        return JourneyProgram::ToScreen(*table, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    };
    PointerEvent event;
    event.screen = centre(tenRow);
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Move;
    event.screen = centre(tenRow + perHour - 1);
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    program.Pump();
    program.Chord(VK_SHIFT, 'D');
    for (const WORD key : {'E', 'N', 'T', 'I', 'S', 'T'})
        program.Keys({key});
    program.Chord(0, VK_RETURN);
}

// A click on the item in the week view, Delete; the item is gone.
void DeleteFromWeek(JourneyProgram& program, CMainWnd& window, const CString& text)
{
    ASSERT_TRUE(program.ClickRibbon(window, kWeek));
    CMultiDayTable* table = WeekTable(window);
    ASSERT_TRUE(table);
    for (int i = 0; i < table->GetVisualItemCount(); ++i)
        if (table->GetVisualItem(i)->GetDisplayText() == text) {
            RECT block;
            table->GetItemRect(i, block);
            program.Click(JourneyProgram::ToScreen(*table, {(block.left + block.right) / 2, (block.top + block.bottom) / 2}));
            program.Chord(0, VK_DELETE);
            return;
        }
    ADD_FAILURE() << "no item to delete";
}

// The tasks shown in the calendars ticked in the folder tree: selected, then Space.
void ShowTasksInCalendar(JourneyProgram& program, CMainWnd& window)
{
    auto* bar = dynamic_cast<CNavigationBar*>(window.GetNavigationBar());
    ASSERT_TRUE(bar);
    auto& tree = *bar->GetTreeOfSection(3);
    const int tasks = program.app.GetItemManager().GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kCalendarTasks);
    HTREEITEM item = tree.FindFolderItem(tasks, FALSE);
    ASSERT_TRUE(item);
    tree.SetFocus();
    tree.SelectItem(item);
    program.Chord(0, VK_SPACE);
}

TEST(EveryViewJourney, EachItemShowsInEveryViewThatCoversItsTime)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    const std::string file = home.Dir().Path() + "/plans.ics";
    testsupport::WriteFileBytes(file, CalendarFile());
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
        program.Pump();
        // The file handed over as a second start hands it to the main window.
        window->ImportFile(kImportICalendar, CString(file.c_str()));
        program.Pump();
        ShowTasksInCalendar(program, *window);
        MakeDentist(program, *window);
        FindEverywhere(program, *window, Expected(true), "saved");

        DeleteFromWeek(program, *window, u"Dentist");
        program.Pump();
        FindEverywhere(program, *window, Expected(false), "deleted");
        program.Chord(VK_CONTROL, 'Z');
        program.Pump();
        FindEverywhere(program, *window, Expected(true), "undone");

        for (const ViewButton& button : kViews) {
            ASSERT_TRUE(program.ClickRibbon(*window, button.command));
            program.Chord(VK_MENU, VK_DOWN);
            program.Chord(VK_MENU, VK_UP);
        }
        FindEverywhere(program, *window, Expected(true), "stepped");
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
        program.Pump();
        FindEverywhere(program, *window, Expected(true), "restarted");
    }
}

} // namespace everyview
