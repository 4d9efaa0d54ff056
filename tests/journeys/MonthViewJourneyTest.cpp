// A person works with the month view in the real program (its own start-up on a fresh account and
// database, display-less): the calendar opens on today's month, Page Down and the wheel page ahead,
// a day three years ahead is brought into focus, "Two Weeks" shows two rows; started again, two rows
// show.
#include "journeys/JourneyProgram.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"

#include <gtest/gtest.h>

namespace {

CMonthViewWnd* MonthOf(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CMonthViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

COleDateTime Focused(CMonthViewWnd& month)
{
    COleDateTime focus;
    month.Table().GetFocusDate(focus);
    return focus;
}

} // namespace

TEST(MonthViewJourney, PagesGoesToADayAndKeepsTwoWeeksOverARestart)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    const COleDateTime today = GetCurrentDate();
    const COleDateTime thisMonth(today.GetYear(), today.GetMonth(), 1, 0, 0, 0);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        CMonthViewWnd* month = MonthOf(*window);
        ASSERT_TRUE(month) << "a fresh profile opens the calendar in the month view";
        EXPECT_EQ(month->Table().GetDisplayedMonth(), thisMonth);

        RECT cell;
        month->Table().GetCellRect(10, cell, 0);
        const POINT inCell = journey::JourneyProgram::ToScreen(month->Table(), {cell.left + 5, cell.bottom - 5});
        program.Click(inCell);
        program.Chord(0, VK_NEXT);
        COleDateTime next = thisMonth;
        AddMonthsClampDay(next, 1, 1);
        EXPECT_EQ(month->Table().GetDisplayedMonth(), next) << "Page Down";
        PointerEvent wheel;
        wheel.kind = PointerEvent::Wheel;
        wheel.screen = inCell;
        wheel.wheelDelta = -WHEEL_DELTA;
        RouteInputEvent(wheel);
        program.Pump();
        AddMonthsClampDay(next, 1, 1);
        EXPECT_EQ(month->Table().GetDisplayedMonth(), next) << "the wheel towards the person";

        // Go to Date (the dialog's own tests type into it) brings a day three years ahead into focus.
        const COleDateTime target(today.GetYear() + 3, today.GetMonth(), 1, 0, 0, 0);
        month->ShowDate(showdatereason::kChosenDate, target, target);
        EXPECT_EQ(Focused(*month), target) << "the day is shown and focused";

        // "Two Weeks" from the ribbon's weeks menu.
        window->SendMessage(WM_COMMAND, monthcommand::kOneWeek + 1, 0);
        program.Pump();
        EXPECT_TRUE(month->Table().IsWeekMode());
        EXPECT_EQ(month->Table().GetWeekRows(), 2) << "Two Weeks";
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        program.Pump();
        CMonthViewWnd* month = MonthOf(*window);
        ASSERT_TRUE(month);
        EXPECT_TRUE(month->Table().IsWeekMode());
        EXPECT_EQ(month->Table().GetWeekRows(), 2) << "two rows show after a new start";
    }
}
