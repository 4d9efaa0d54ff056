// Every item shows in every view that covers its time, as a person sees it in the real program (its own
// start-up on a fresh account and database, display-less): "Dentist" made in the week view by a drag
// and typing; an all-day day, a daily series with a moved and a deleted occurrence and a task handed
// over as a calendar file, today's occurrence dragged to 11:00 and tomorrow's deleted in the week
// view (the question of how far the delete reaches answered). Day, Work Week, Week, Month, Agenda and List are walked from the ribbon and
// each item is looked for in the painted picture (its drawn rectangle in the view and its text drawn
// there): after the save, after a delete and its undo, after a step forward and back, and after a
// restart.
#include "journeys/CalendarSteps.h"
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
#include "support/framework/DialogAnswerer.h"
#include "support/items/EventTestSupport.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/database/EventEditorSession.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/CMainRibbonStatusBar.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationTreeCtrl.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace everyview {

using journey::At;
using journey::Day;
using journey::JourneyProgram;

constexpr UINT kDay = cmd::kDayView, kWorkWeek = cmd::kWorkWeekView, kWeek = cmd::kWeekView, kMonth = cmd::kMonthView,
               kAgenda = cmd::kAgendaView, kList = cmd::kEventListView;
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

// The calendar file a person would double-click: an all-day day, a daily series of five from
// yesterday at 09:00, and a task due today.
std::string CalendarFile()
{
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane journeys//EN\r\n";
    ics += "BEGIN:VEVENT\r\nUID:holiday-1\r\nDTSTART;VALUE=DATE:" + journey::ICalStamp(Day(0), false) +
           "\r\nDTEND;VALUE=DATE:" + journey::ICalStamp(Day(1), false) + "\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VEVENT\r\nUID:standup-1\r\nDTSTART:" + journey::ICalStamp(At(-1, 9), true) + "\r\nDTEND:" + journey::ICalStamp(At(-1, 9, 15), true) +
           "\r\nRRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VTODO\r\nUID:taxes-1\r\nDUE;VALUE=DATE:" + journey::ICalStamp(Day(0), false) +
           "\r\nSUMMARY:Taxes\r\nEND:VTODO\r\n";
    ics += "END:VCALENDAR\r\n";
    return ics;
}

std::vector<Piece> Expected(bool withDentist)
{
    std::vector<Piece> pieces = {
        {u"Holiday", Day(0), Day(1)},
        {u"Standup", At(-1, 9), At(-1, 9, 15)},
        {u"Standup", At(0, 11), At(0, 11, 15)},
        {u"Standup", At(2, 9), At(2, 9, 15)},
        {u"Standup", At(3, 9), At(3, 9, 15)},
        {u"Taxes", Day(0), Day(0) + COleDateTimeSpan(0, 0, 1, 0), false},
    };
    if (withDentist)
        pieces.push_back({u"Dentist", At(0, 10), At(0, 11)});
    return pieces;
}

// Whether the view's table covers the piece: its shown period, and in the day and week views a column's day.
bool Covers(CBaseTable& table, const Piece& piece)
{
    auto* calendar = dynamic_cast<CBaseTableCalendar*>(&table);
    if (!calendar)
        return piece.event;
    COleDateTime from, to;
    calendar->GetShownPeriod(from, to);
    if (!(piece.begin < to && from < piece.end))
        return false;
    // The day and week views show the days of their columns (Work Week the work days).
    auto* days = dynamic_cast<CMultiDayTable*>(&table);
    if (!days)
        return true;
    for (int column = 0; column < days->GetColumnCount(); ++column) {
        const COleDateTime day = days->GetFirstShownDate() + COleDateTimeSpan(days->GetColumnDayIndex(column), 0, 0, 0);
        if (piece.begin < day + COleDateTimeSpan(1, 0, 0, 0) && day < piece.end)
            return true;
    }
    return false;
}

// Walks every view from the ribbon and finds each piece where it belongs (the list: each event once at
// least); the deleted occurrence shows nowhere.
// In each view the steps run first (none: the view as it opens).
void FindEverywhere(JourneyProgram& program, CMainWnd& window, const std::vector<Piece>& pieces, const std::string& stage,
                    const std::function<void()>& steps = {})
{
    for (const ViewButton& button : kViews) {
        SCOPED_TRACE(stage + " in " + button.name);
        ASSERT_TRUE(program.ClickRibbon(window, button.command)) << button.name;
        if (steps)
            steps();
        CBaseViewWnd* view = journey::ActiveViewWnd(window);
        ASSERT_TRUE(view);
        CBaseTable* table = view->GetActiveTable();
        ASSERT_TRUE(table);
        // The header names the period the view shows (the list stand-in names its kind).
        if (auto* calendar = dynamic_cast<CBaseTableCalendar*>(table); calendar && button.command != kList) {
            auto* canvas = dynamic_cast<CCanvasWnd*>(window.GetCanvas());
            ASSERT_TRUE(canvas);
            CString title;
            calendar->GetTitle(title);
            EXPECT_EQ(canvas->InfoPane().GetCaption(), title);
        }
        const std::string picture = "every-view-" + stage + "-" + button.name;
        std::vector<CString> texts;
        for (const Piece& piece : pieces)
            if (std::find(texts.begin(), texts.end(), piece.text) == texts.end())
                texts.push_back(piece.text);
        for (const CString& text : texts) {
            int covered = 0;
            for (const Piece& piece : pieces)
                if (piece.text == text && Covers(*table, piece))
                    ++covered;
            const std::vector<int> items = journey::ShownItems(*table, text, picture);
            const int shown = int(items.size());
            if (button.command == kList) {
                EXPECT_EQ(shown > 0, covered > 0) << CStringA(text).GetString();
                continue;
            }
            EXPECT_EQ(shown, covered) << CStringA(text).GetString() << " (build/look/program/" << picture << ".png)";
            // Each timed piece where it lies: a moved occurrence at its new time.
            for (const Piece& piece : pieces) {
                if (piece.text != text || !Covers(*table, piece) || GetDatePart(piece.begin) == piece.begin)
                    continue;
                const bool placed = std::any_of(items.begin(), items.end(), [&](int index) {
                    const auto* item = dynamic_cast<const CCalendarVisualItem*>(table->GetVisualItem(index));
                    return item && item->m_begin == piece.begin;
                });
                EXPECT_TRUE(placed) << CStringA(text).GetString() << " at " << journey::ICalStamp(piece.begin, true);
            }
        }
        // The status bar counts what the view shows once it loaded.
        CString count;
        const int items = table->GetVisualItemCount();
        if (items == 1)
            count = u"1 item";
        else
            count.Format(u"%d items", items);
        CMFCRibbonBaseElement* pane = window.GetStatusBar().FindElement(cmd::kStatusItems);
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->GetText(), count);
    }
}

// A drag over 10:00 to 11:00 of today's column in the week view, "Dentist" typed and Enter.
void MakeDentist(JourneyProgram& program, CMainWnd& window)
{
    ASSERT_TRUE(program.ClickRibbon(window, kWeek));
    CMultiDayTable* table = journey::ShownDaysTable(window);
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

// Today's Standup dragged from 09:00 to 11:00 in the week view; asked how far the change reaches,
// the person keeps the answer offered, this occurrence, and presses OK.
void MoveTodaysStandup(JourneyProgram& program, CMainWnd& window)
{
    ASSERT_TRUE(program.ClickRibbon(window, kWeek));
    CMultiDayTable* table = journey::ShownDaysTable(window);
    ASSERT_TRUE(table);
    const int index = journey::FindDrawnItem(*table, u"Standup", At(0, 9));
    ASSERT_GE(index, 0);
    journey::DragItemLater(program, *table, index, 2);
}

// Tomorrow's Standup selected in the week view (a week on when tomorrow starts the next), Delete; the
// question of how far it reaches comes up over the view, and the person picks "Delete this occurrence."
// and presses OK.
void DeleteTomorrowsStandup(JourneyProgram& program, CMainWnd& window)
{
    ASSERT_TRUE(program.ClickRibbon(window, kWeek));
    CMultiDayTable* table = journey::ShownDaysTable(window);
    ASSERT_TRUE(table);
    if (Day(1) >= table->GetFirstShownDate() + COleDateTimeSpan(7, 0, 0, 0))
        program.Chord(VK_MENU, VK_DOWN);
    int index = -1;
    for (int i = 0; i < table->GetVisualItemCount(); ++i) {
        const auto* item = dynamic_cast<const CCalendarVisualItem*>(table->GetVisualItem(i));
        if (item && item->m_caption == CString(u"Standup") && item->m_begin == At(1, 9))
            index = i;
    }
    ASSERT_GE(index, 0);
    RECT block;
    table->GetItemRect(index, block);
    program.Click(JourneyProgram::ToScreen(*table, {(block.left + block.right) / 2, (block.top + block.bottom) / 2}));
    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) {
        eventeditortest::ClickDialogControl(dialog, CConfirmActionRecurring::kThis);
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    program.Chord(0, VK_DELETE);
    EXPECT_TRUE(answerer.Asked()) << "the occurrence-or-series question comes up";
    if (Day(1) >= table->GetFirstShownDate() + COleDateTimeSpan(7, 0, 0, 0))
        program.Chord(VK_MENU, VK_UP);
}

// A click on the item in the week view, Delete; the item is gone.
void DeleteFromWeek(JourneyProgram& program, CScriptedMessageBoxPresenter& boxes, CMainWnd& window, const CString& text)
{
    ASSERT_TRUE(program.ClickRibbon(window, kWeek));
    CMultiDayTable* table = journey::ShownDaysTable(window);
    ASSERT_TRUE(table);
    for (int i = 0; i < table->GetVisualItemCount(); ++i)
        if (table->GetVisualItem(i)->GetDisplayText() == text) {
            RECT block;
            table->GetItemRect(i, block);
            program.Click(JourneyProgram::ToScreen(*table, {(block.left + block.right) / 2, (block.top + block.bottom) / 2}));
            boxes.QueueReply(IDYES); // "Are you sure you want to delete the selected item?"
            program.Chord(0, VK_DELETE);
            return;
        }
    ADD_FAILURE() << "no item to delete";
}

// The tasks shown in the calendars ticked in the folder tree as a person finds them: by their name,
// selected, then Space.
void ShowTasksInCalendar(JourneyProgram& program, CMainWnd& window)
{
    auto* bar = dynamic_cast<CNavigationBar*>(window.GetNavigationBar());
    ASSERT_TRUE(bar);
    CNavigationTreeCtrl& tree = *bar->GetTreeOfSection(3);
    HTREEITEM found = nullptr;
    for (HTREEITEM item = tree.GetRootItem(); item && !found; item = tree.GetNextVisibleItem(item))
        if (tree.GetItemText(item).Find(u"Tasks in") == 0)
            found = item;
    ASSERT_TRUE(found);
    tree.SetFocus();
    tree.SelectItem(found);
    program.Chord(0, VK_SPACE);
    EXPECT_TRUE(tree.GetCheck(found));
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
        MoveTodaysStandup(program, *window);
        DeleteTomorrowsStandup(program, *window);
        FindEverywhere(program, *window, Expected(true), "saved");

        DeleteFromWeek(program, boxes, *window, u"Dentist");
        program.Pump();
        FindEverywhere(program, *window, Expected(false), "deleted");
        // Ctrl+Z in the week view the delete was made in.
        ASSERT_TRUE(program.ClickRibbon(*window, kWeek));
        program.Chord(VK_CONTROL, 'Z');
        program.Pump();
        FindEverywhere(program, *window, Expected(true), "undone");

        // A period on and back with the keys, each view looked at as the steps leave it.
        FindEverywhere(program, *window, Expected(true), "stepped", [&] {
            program.Chord(VK_MENU, VK_DOWN);
            program.Chord(VK_MENU, VK_UP);
        });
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


// An event dragged two hours later in the week view: the view shows it once, at its new time, and the
// status bar still counts one item.
TEST(EveryViewJourney, AnEventDraggedInTheWeekViewIsShownAndCountedOnce)
{
    testsupport::TempHome home;
    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    ASSERT_NE(journey::StoreEvent(program.app.GetItemManager(), u"Dentist", At(0, 10), At(0, 11)), 0u);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Pump();
    ASSERT_TRUE(program.ClickRibbon(*window, kWeek));
    CMultiDayTable* table = journey::ShownDaysTable(*window);
    ASSERT_TRUE(table);
    CMFCRibbonBaseElement* count = window->GetStatusBar().FindElement(cmd::kStatusItems);
    ASSERT_TRUE(count);
    const int index = journey::FindDrawnItem(*table, u"Dentist", At(0, 10));
    ASSERT_GE(index, 0);
    ASSERT_EQ(count->GetText(), CString(u"1 item"));

    journey::DragItemLater(program, *table, index, 2);
    program.Pump();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_GE(journey::FindDrawnItem(*table, u"Dentist", At(0, 12)), 0) << "shown at its new time";
    EXPECT_LT(journey::FindDrawnItem(*table, u"Dentist", At(0, 10)), 0) << "and no longer at the old one";
    EXPECT_EQ(table->GetVisualItemCount(), 1);
    EXPECT_EQ(count->GetText(), CString(u"1 item"));
}

} // namespace everyview
