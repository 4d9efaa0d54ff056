// A person works with the week view in the real program (its own start-up on a fresh account and
// database, display-less): the week view from the ribbon, a drag over 10:00 to 11:00 on Tuesday,
// "Dentist" typed and Enter, the event dragged to Thursday, its end stretched to 12:00, Ctrl+Z twice;
// started again, the week view shows the event on Tuesday, 10:00-11:00.
#include "journeys/JourneyProgram.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

namespace weekjourney {

CMultiDayViewWnd* WeekOf(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CMultiDayViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

const CCalendarVisualItem* Find(CMultiDayTable& table, const char16_t* caption)
{
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        if (item->m_caption == CString(caption))
            return item;
    }
    return nullptr;
}


TEST(WeekViewJourney, DragOverAnHourTypeTheSubjectAndFindItAfterARestart)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    WriteProfileInt(u"Common", u"FDOW", 0); // weeks from Monday
    const COleDateTime tuesday(2027, 2, 2, 0, 0, 0);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
        CMultiDayViewWnd* week = WeekOf(*window);
        ASSERT_TRUE(week) << "the week view of the calendar library";
        week->ShowDate(showdatereason::kChosenDate, tuesday, tuesday);
        CMultiDayTable& table = week->Table();
        EXPECT_EQ(table.GetFirstShownDate(), COleDateTime(2027, 2, 1, 0, 0, 0)) << "the stored first day, Monday";
        const int tuesdayColumn = int((tuesday - table.GetFirstShownDate()).GetDays());
        ASSERT_GE(tuesdayColumn, 0);
        const int perHour = 60 / table.GetMinutesPerRow();
        const int tenRow = 10 * perHour + 1;
        week->SetTopRowOfTables(9 * perHour + 1);
        program.Pump();

        // The drag: pressed on 10:00, let go on the last row before 11:00.
        auto centreOf = [&](int column, int row) {
            RECT cell;
            table.GetCellRect(column * table.GetRowsPerDay() + row, cell, 0);
            return journey::JourneyProgram::ToScreen(table, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        };
        auto centre = [&](int row) { return centreOf(tuesdayColumn, row); };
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
        ASSERT_TRUE(table.GetInplaceEditor()) << "typing opens the subject editor";
        for (const WORD key : {'E', 'N', 'T', 'I', 'S', 'T'})
            program.Keys({key});
        testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("calendar/week-editor-open.png"));
        program.Chord(0, VK_RETURN);
        EXPECT_FALSE(table.GetInplaceEditor());
        testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("calendar/week-program.png"));
        const CCalendarVisualItem* dentist = Find(table, u"Dentist");
        ASSERT_TRUE(dentist) << "the new event shows";
        EXPECT_EQ(dentist->m_begin, tuesday + COleDateTimeSpan(0, 10, 0, 0));
        EXPECT_EQ(dentist->m_end, tuesday + COleDateTimeSpan(0, 11, 0, 0));

        // Dragged to Thursday by the pointer: pressed in its middle, let go on the same row on Thursday.
        const COleDateTime thursday = tuesday + COleDateTimeSpan(2, 0, 0, 0);
        RECT block;
        table.GetItemRect(table.FindVisualItemIndex(dentist), block);
        const POINT middle{(block.left + block.right) / 2, (block.top + block.bottom) / 2};
        const int pressedRow = table.HitTestCell(CPoint(middle), nullptr) - tuesdayColumn * table.GetRowsPerDay();
        event.kind = PointerEvent::Move;
        event.screen = journey::JourneyProgram::ToScreen(table, middle);
        RouteInputEvent(event);
        event.kind = PointerEvent::Press;
        RouteInputEvent(event);
        event.kind = PointerEvent::Move;
        event.screen.x += 15;
        RouteInputEvent(event);
        event.screen = centreOf(tuesdayColumn + 2, pressedRow);
        RouteInputEvent(event);
        event.kind = PointerEvent::Release;
        RouteInputEvent(event);
        program.Pump();
        dentist = Find(table, u"Dentist");
        ASSERT_TRUE(dentist);
        EXPECT_EQ(dentist->m_begin, thursday + COleDateTimeSpan(0, 10, 0, 0)) << "moved to Thursday";
        EXPECT_EQ(dentist->m_end, thursday + COleDateTimeSpan(0, 11, 0, 0));
        testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("calendar/week-dragged.png"));

        // Its end stretched down to 12:00 by the edge, then both undone.
        RECT shown;
        table.GetItemRect(table.FindVisualItemIndex(dentist), shown);
        event.kind = PointerEvent::Move;
        event.screen = journey::JourneyProgram::ToScreen(table, {shown.left + 20, shown.bottom - 3});
        RouteInputEvent(event);
        event.kind = PointerEvent::Press;
        RouteInputEvent(event);
        event.kind = PointerEvent::Move;
        event.screen = centreOf(tuesdayColumn + 2, tenRow + 2 * perHour - 1);
        RouteInputEvent(event);
        event.kind = PointerEvent::Release;
        RouteInputEvent(event);
        program.Pump();
        dentist = Find(table, u"Dentist");
        ASSERT_TRUE(dentist);
        EXPECT_EQ(dentist->m_end, thursday + COleDateTimeSpan(0, 12, 0, 0)) << "stretched";
        program.Chord(VK_CONTROL, 'Z');
        program.Pump();
        dentist = Find(table, u"Dentist");
        ASSERT_TRUE(dentist);
        EXPECT_EQ(dentist->m_end, thursday + COleDateTimeSpan(0, 11, 0, 0)) << "the stretch undone";
        program.Chord(VK_CONTROL, 'Z');
        program.Pump();
        dentist = Find(table, u"Dentist");
        ASSERT_TRUE(dentist);
        EXPECT_EQ(dentist->m_begin, tuesday + COleDateTimeSpan(0, 10, 0, 0)) << "the move undone";
        EXPECT_EQ(dentist->m_end, tuesday + COleDateTimeSpan(0, 11, 0, 0));
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        program.Pump();
        CMultiDayViewWnd* week = WeekOf(*window);
        ASSERT_TRUE(week) << "the week view is kept";
        week->ShowDate(showdatereason::kChosenDate, tuesday, tuesday);
        const CCalendarVisualItem* dentist = Find(week->Table(), u"Dentist");
        ASSERT_TRUE(dentist) << "stored";
        EXPECT_EQ(dentist->m_begin, tuesday + COleDateTimeSpan(0, 10, 0, 0));
        EXPECT_EQ(dentist->m_end, tuesday + COleDateTimeSpan(0, 11, 0, 0));
    }
}

} // namespace weekjourney

namespace weekjourney {

// The week entered from the month has its selected time in view: the grid scrolls it in as little as
// it takes (at its bottom edge when it lay below, so the hours above it may start at midnight). The
// wheel over the hours, towards the person, scrolls them down: the table passes the wheel it does not
// use itself on to the view.
TEST(WeekViewJourney, TheWeekFromTheMonthShowsItsSelectionAndTheWheelScrollsTheHours)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMonthView));
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    CMultiDayViewWnd* week = WeekOf(*window);
    ASSERT_TRUE(week);
    CMultiDayTable& table = week->Table();
    ASSERT_GT(table.GetRowsPerDay(), 0);
    const int focusRow = table.GetFocusCell() % table.GetRowsPerDay();
    if (focusRow > 0) { // an all-day focus (row 0) is always in view
        EXPECT_GE(focusRow, table.GetTopRow());
        EXPECT_LT(focusRow, table.GetTopRow() + table.GetVisibleRows());
    }
    week->SetTopRowOfTables(2);
    program.Pump();
    RECT grid = table.GetGridRect();
    const POINT inGrid = journey::JourneyProgram::ToScreen(table, {(grid.left + grid.right) / 2, (grid.top + grid.bottom) / 2});
    program.Click(inGrid);
    const int top = table.GetTopRow();
    PointerEvent wheel;
    wheel.kind = PointerEvent::Wheel;
    wheel.screen = inGrid;
    wheel.wheelDelta = -WHEEL_DELTA;
    RouteInputEvent(wheel);
    program.Pump();
    EXPECT_GT(table.GetTopRow(), top) << "the hours scrolled down";
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

} // namespace weekjourney
