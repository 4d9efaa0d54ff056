// Events dragged by the pointer onto a day of the support pane's date navigator, from each table that
// offers them: the week view, the month view, the agenda pad and the agenda view move the event to that
// day (Ctrl copies it; a grey leading day is a day of the month before); rows of the event list are no
// drag the navigator takes. With pictures of the preview pane showing a chosen event beside the week, and a
// divider of the support pane dragged and found where it was left after a restart.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventObj.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CAgendaBar.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewCalendar.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/calendar/CMultiDayTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <string>

using journey::JourneyProgram;

namespace {

constexpr const char16_t* kName = u"Design review";

// The days the event's rows start on, in order.
std::string EventDays(CItemObjMan& items)
{
    return dbtest::QueryText(items.GetDbManager().GetConnection(),
                             "SELECT LIST(D, ',') FROM (SELECT CAST(DT_START AS DATE) D FROM EVENTS "
                             "WHERE SZ_NAME = 'Design review' ORDER BY 1)");
}

// The middle of the table's drawn item of the event (the first that shows its name), -1 x when none.
POINT ItemMiddle(CBaseTable& table)
{
    auto* days = dynamic_cast<CMultiDayTable*>(&table);
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = table.GetVisualItem(i);
        if (item->IsGroupItem() || item->GetDisplayText().Find(kName) < 0)
            continue;
        RECT rect{};
        if (days)
            days->GetItemRect(i, rect);
        else if (!table.GetVisualItemRect(item, rect))
            continue;
        if (rect.right > rect.left && rect.bottom > rect.top)
            return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    return POINT{-1, -1};
}

} // namespace

TEST(DateNavigatorDropJourney, EventsDraggedFromTheCalendarTablesOntoANavigatorDayGoThere)
{
    testsupport::TempHome home;
    eventtest::ScopedZone utc{"UTC"};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    ::SetForegroundWindow(window->GetSafeHwnd());
    const COleDateTime today = GetDatePart(GetCurrentDate());
    const auto day = [&](int offset) { return today + COleDateTimeSpan(offset, 0, 0, 0); };
    {
        // Tomorrow at noon: an event still to come, in the agenda's week.
        CEventObj event = journey::DefaultCalendarEvent(items, kName, today + COleDateTimeSpan(1, 12, 0, 0),
                                                        today + COleDateTimeSpan(1, 13, 0, 0));
        ASSERT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
        CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
        notice.m_items.Add(new CEventObj(event));
        window->OnItemsChanged(notice);
        program.Pump();
    }
    CSupportBarManager* support = journey::ShownSupportPane(program, *window);
    ASSERT_TRUE(support);
    auto* navigator = dynamic_cast<CDateNavigatorPad*>(support->GetPad(supportpart::kDateNavigator));
    auto* agenda = dynamic_cast<CAgendaBar*>(support->GetPad(supportpart::kAgenda));
    ASSERT_TRUE(navigator && agenda);
    ASSERT_TRUE(support->IsPartShown(supportpart::kAgenda));
    CDatePickerManEx& engine = navigator->GetEngine();
    const auto onDay = [&](const COleDateTime& date) {
        RECT rect{};
        const int cell = journey::NavigatorCellOf(engine, date, rect);
        EXPECT_GE(cell, 0) << "the navigator shows " << journey::DayText(date);
        return JourneyProgram::ToScreen(*navigator->GetWnd(), CRect(rect).CenterPoint());
    };
    const auto viewTable = [&](UINT command) -> CBaseTable* {
        EXPECT_TRUE(program.ClickRibbon(*window, command));
        program.Pump();
        CBaseViewWnd* view = journey::ActiveViewWnd(*window);
        return view ? view->GetActiveTable() : nullptr;
    };
    const auto dragFrom = [&](CBaseTable& table, const COleDateTime& date, DWORD keys) {
        const POINT from = ItemMiddle(table);
        ASSERT_GE(from.x, 0) << "the table shows the event";
        const POINT to = onDay(date);
        journey::DragRowTo(program, table, from, to, keys);
    };

    // The week and month views (kinds 1 and 3) move what they show as a whole: the event goes as far as the
    // view's first day is from the day dropped on.
    const auto dropFromView = [&](UINT command, int target) {
        CBaseTable* table = viewTable(command);
        ASSERT_TRUE(table);
        auto* view = dynamic_cast<CBaseViewCalendar*>(journey::ActiveViewWnd(*window));
        ASSERT_TRUE(view);
        const COleDateTime first = GetDatePart(view->GetFirstVisibleDate());
        const std::string before = EventDays(items);
        COleDateTime was;
        ASSERT_TRUE(was.ParseDateTime(CString(before.c_str())));
        dragFrom(*table, day(target), 0);
        EXPECT_EQ(EventDays(items), journey::DayText(was + (day(target) - first))) << "moved from view " << command;
    };
    // The week view shows tomorrow's week (a click on the navigator's day), then the month.
    {
        RECT rect{};
        ASSERT_GE(journey::NavigatorCellOf(engine, day(1), rect), 0);
        EXPECT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
        program.Click(JourneyProgram::ToScreen(*navigator->GetWnd(), CRect(rect).CenterPoint()));
        program.Pump();
    }
    ASSERT_NO_FATAL_FAILURE(dropFromView(cmd::kWeekView, 3));
    ASSERT_NO_FATAL_FAILURE(dropFromView(cmd::kMonthView, 2));

    // The agenda pad (kind 14) moves an event to the day dropped on, at its time of day.
    program.Idle();
    program.Pump();
    dragFrom(agenda->GetTable(), day(4), 0);
    EXPECT_EQ(EventDays(items), journey::DayText(day(4))) << "moved from the agenda pad";

    // The agenda view (kind 4) the same.
    CBaseTable* agendaView = viewTable(cmd::kAgendaView);
    ASSERT_TRUE(agendaView);
    dragFrom(*agendaView, day(5), 0);
    EXPECT_EQ(EventDays(items), journey::DayText(day(5))) << "moved from the agenda view";

    // Ctrl onto a grey leading day of the navigator's first month copies the event to that day of the
    // month before.
    COleDateTime leading;
    bool found = false;
    const COleDateTime firstMonth = engine.GetFirstMonth();
    for (int cell = 0; cell < 14 && !found; ++cell)
        if (const COleDateTime shown = engine.GetCellDate(cell); shown < firstMonth) {
            leading = shown;
            found = true;
        }
    ASSERT_TRUE(found) << "the first month shows a day of the month before";
    EXPECT_EQ(leading.GetMonth(), (firstMonth - COleDateTimeSpan(1, 0, 0, 0)).GetMonth());
    CBaseTable* again = viewTable(cmd::kAgendaView);
    ASSERT_TRUE(again);
    dragFrom(*again, leading, MK_CONTROL);
    EXPECT_EQ(EventDays(items), journey::DayText(leading) + "," + journey::DayText(day(5))) << "Ctrl copies";

    // The event list (kind 8) is no table the navigator takes from.
    const std::string before = EventDays(items);
    CBaseTable* list = viewTable(cmd::kEventListView);
    ASSERT_TRUE(list);
    dragFrom(*list, day(6), 0);
    EXPECT_EQ(EventDays(items), before) << "a row of the event list stays where it is";
    EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

namespace {

// Pictures for the eye (build/look/navigation/folders-preview-*): the week with an event chosen by a click
// and the preview pane showing it at the right of the view, then below it, in the real program started
// in the theme at the DPI.
void ShootPreviewPane(COLORREF base, const std::string& theme, int dpi)
{
    testsupport::TempHome home;
    SetScreenDpi(dpi, dpi);
    WriteProfileInt(u"Colors", u"B", int(base));
    eventtest::ScopedZone utc{"UTC"};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    const COleDateTime today = GetDatePart(GetCurrentDate());
    {
        CEventObj event;
        const CString user = items.GetDbManager().GetSessionUserName();
        event.SetCurrentUser(user);
        event.SetUserOwner(user);
        event.AddUser(user);
        event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(kName);
        event.SetLocation(u"Room 4.12");
        eventtest::SetTimed(event, today + COleDateTimeSpan(0, 10, 0, 0), today + COleDateTimeSpan(0, 11, 30, 0),
                            eventtest::UtcZone());
        ASSERT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    }
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, MulDiv(1400, dpi, 96), MulDiv(900, dpi, 96), SWP_NOZORDER);
    program.Pump();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    program.Pump();
    CBaseViewWnd* view = journey::ActiveViewWnd(*window);
    ASSERT_TRUE(view && view->GetActiveTable());
    CBaseTable& week = *view->GetActiveTable();
    const POINT middle = ItemMiddle(week);
    ASSERT_GE(middle.x, 0) << "the week shows the event";
    for (const auto& [command, side] : {std::pair{cmd::kPreviewRight, "right"}, std::pair{cmd::kPreviewBottom, "bottom"}}) {
        window->SendMessage(WM_COMMAND, command);
        program.Pump();
        program.Click(JourneyProgram::ToScreen(week, ItemMiddle(week)));
        EXPECT_GE(week.GetFirstSelectedIndex(), 0) << "the click chose the event";
        // The pane follows the chosen item once the focus has rested a moment; the ribbon takes the
        // commands' states when the program is idle.
        for (int i = 0; i < 25; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            program.Pump();
        }
        program.Idle();
        IDetailsBar* preview = window->GetDetailsBar();
        ASSERT_TRUE(preview && preview->GetPane() && preview->GetPane()->IsWindowVisible()) << side;
        ::RedrawWindow(window->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::string name = std::string("navigation/folders-preview-") + side + "-" + theme + "-" + std::to_string(dpi) + ".png";
        EXPECT_TRUE(testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath(name))) << name;
    }
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

} // namespace

TEST(PreviewPaneJourney, PicturesOfThePreviewPaneRightAndBelowTheView)
{
    const std::pair<const char*, COLORREF> themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};
    for (const auto& [theme, base] : themes)
        for (int dpi : {96, 144}) {
            SCOPED_TRACE(std::string(theme) + " " + std::to_string(dpi));
            ShootPreviewPane(base, theme, dpi);
        }
    SetScreenDpi(96, 96);
}

// The divider above the TaskPad dragged up by the pointer in the real program: the agenda gives the
// TaskPad that height, and the program closed and started again shows the bars as they were left.
TEST(SupportPaneJourney, ADraggedDividerIsWhereItWasLeftAfterARestart)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    int heights[3] = {};
    const auto heightsOf = [](CMainWnd& window, int (&out)[3]) {
        auto* support = dynamic_cast<CSupportBarManager*>(window.GetSupportBarManager());
        ASSERT_TRUE(support && support->IsPaneVisible());
        for (int part = 0; part < 3; ++part) {
            CRect rect;
            CWnd* wnd = support->GetPad(part)->GetWnd();
            wnd->GetWindowRect(&rect);
            out[part] = wnd->IsWindowVisible() ? rect.Height() : -1;
        }
    };
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
        program.Pump();
        auto* support = dynamic_cast<CSupportBarManager*>(window->GetSupportBarManager());
        ASSERT_TRUE(support && support->IsPaneVisible());
        int before[3] = {};
        heightsOf(*window, before);
        ASSERT_GT(before[1], 150) << "room in the agenda to give";
        CRect line;
        support->GetDivider(1).GetWindowRect(&line);
        // Each event taken before the next, as the display hands them over while the program's loop runs:
        // the press gives the divider the pointer's capture, which the moves and the release then go to.
        const POINT from = line.CenterPoint();
        for (const auto& [kind, at] : {std::pair{PointerEvent::Move, from}, {PointerEvent::Press, from},
                                       {PointerEvent::Move, POINT{from.x, from.y - 30}},
                                       {PointerEvent::Move, POINT{from.x, from.y - 60}},
                                       {PointerEvent::Release, POINT{from.x, from.y - 60}}}) {
            PointerEvent event;
            event.kind = kind;
            event.screen = at;
            RouteInputEvent(event);
            program.Pump();
        }
        heightsOf(*window, heights);
        EXPECT_EQ(heights[1], before[1] - 60);
        EXPECT_EQ(heights[2], before[2] + 60);
        EXPECT_EQ(heights[0], before[0]);
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        program.Pump();
        int again[3] = {};
        heightsOf(*window, again);
        for (int part = 0; part < 3; ++part)
            EXPECT_EQ(again[part], heights[part]) << part;
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
}
