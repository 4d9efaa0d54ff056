// A person picks days in the month view of the real program (its own start-up on a fresh account and
// database, display-less) and goes on to the week and the day view from the ribbon: the days picked
// stay picked there, as all-day cells of their columns, and the time grid opens on the working day
// rather than on the small hours.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "draw/CDrawnTextLog.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"

#include <gtest/gtest.h>

namespace monthtodays {

CMonthViewWnd* MonthOf(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CMonthViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

POINT CellMiddle(CMonthViewWnd& month, int cell)
{
    RECT rect;
    month.Table().GetCellRect(cell, rect, 0);
    return journey::JourneyProgram::ToScreen(month.Table(), {(rect.left + rect.right) / 2, rect.bottom - 6});
}

// The days the table's selection covers as all-day cells, first to last; empty when it holds times.
std::pair<COleDateTime, COleDateTime> SelectedAllDayDays(CMultiDayTable& table)
{
    const int low = std::min(table.GetFocusCell(), table.GetAnchorCell());
    const int high = std::max(table.GetFocusCell(), table.GetAnchorCell());
    const int rows = table.GetRowsPerDay();
    if (rows <= 0 || low % rows != 0 || high % rows != 0)
        return {};
    return {table.GetDayDate(low), table.GetDayDate(high)};
}

} // namespace monthtodays

using monthtodays::CellMiddle;
using monthtodays::SelectedAllDayDays;

TEST(MonthToDaysJourney, TheDaysPickedInTheMonthStayPickedInTheWeekAndTheDayView)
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
    CMonthViewWnd* month = monthtodays::MonthOf(*window);
    ASSERT_TRUE(month) << "a fresh profile opens the calendar in the month view";

    // The Tuesday and Wednesday of the second shown week: a click, then Shift+Right.
    const int tuesday = 7 + 2, wednesday = 7 + 3;
    const COleDateTime first = month->Table().GetDayDate(tuesday), last = month->Table().GetDayDate(wednesday);
    program.Click(CellMiddle(*month, tuesday));
    program.Chord(VK_SHIFT, VK_RIGHT);
    ASSERT_EQ(month->Table().GetCellSpan(month->Table().GetAnchorCell(), month->Table().GetFocusCell()).GetDays(), 2)
        << "two days are picked in the month";

    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    program.Pump();
    CMultiDayTable* week = journey::ShownDaysTable(*window);
    ASSERT_TRUE(week);
    EXPECT_EQ(SelectedAllDayDays(*week), std::make_pair(first, last)) << "the week view keeps the two days picked";
    const int workStart = 8 * 60 / week->GetMinutesPerRow() + 1;
    EXPECT_LE(week->GetTopRow(), workStart) << "the working day is in sight";
    EXPECT_GT(week->GetTopRow() + week->GetVisibleRows(), workStart + 2);

    // Back to the month, one day, then the day view: that day, picked whole.
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMonthView));
    program.Pump();
    month = monthtodays::MonthOf(*window);
    ASSERT_TRUE(month);
    const int friday = 14 + 5;
    const COleDateTime friDate = month->Table().GetDayDate(friday);
    program.Click(CellMiddle(*month, friday));
    program.Pump();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kDayView));
    program.Pump();
    CMultiDayTable* day = journey::ShownDaysTable(*window);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->GetFirstShownDate(), friDate) << "the day view shows the day picked in the month";
    EXPECT_EQ(SelectedAllDayDays(*day), std::make_pair(friDate, friDate));
    EXPECT_LE(day->GetTopRow(), workStart) << "the working day is in sight";
    EXPECT_GT(day->GetTopRow() + day->GetVisibleRows(), workStart + 2);

    // The day header lives in the table's frame: every change of the days shown draws it again, not
    // only the grid below it (the day view's header went on naming the week's days, the next day's
    // header the day before).
    const auto headerNames = [&](const COleDateTime& date) {
        CString name = date.Format(u"%a");
        name.MakeUpper();
        return std::u16string(name.GetString(), size_t(name.GetLength()));
    };
    const RECT anywhere{-100000, -100000, 100000, 100000};
    {
        CDrawnTextLog log;
        window->SendMessage(WM_COMMAND, cmd::kNextPeriod);
        program.Pump();
        EXPECT_EQ(day->GetFirstShownDate(), friDate + COleDateTimeSpan(1, 0, 0, 0));
        EXPECT_TRUE(log.Holds(headerNames(friDate + COleDateTimeSpan(1, 0, 0, 0)), anywhere))
            << "the next day's name is drawn in the header";
    }
    {
        CDrawnTextLog log;
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
        program.Pump();
        const COleDateTime monday = week->GetFirstShownDate() + COleDateTimeSpan(1, 0, 0, 0);
        EXPECT_TRUE(log.Holds(headerNames(monday), anywhere)) << "the week's days are named in the header";
    }
    window->SendMessage(WM_CLOSE);
    program.Pump();
}
