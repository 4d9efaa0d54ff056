// The month view without a session: period moves by month (keeping the day of the month with "SKD")
// and by weeks, the calendar's ends, Go to Date under the work-days filter, the table's keys handed
// to the view, and the checks of the week and weekday commands.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

using tabletest::CTableHost;

namespace {

// Fixture around a real month view in a host window. The tests drive the view or its table
// directly and read the results back from the table, so no session or main window is needed.
class MonthView : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxPresenter(&m_boxes);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(m_view.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 706, 400},
                                    m_host.Wnd(), 0xE901));
        ::MoveWindow(m_view.Table().m_hWnd, 0, 0, 706, 400, TRUE);
        m_view.Table().SetMetrics(20, 16, 18, 24);
    }
    void TearDown() override
    {
        // The window goes first, while the host and the message box presenter it may call still
        // exist; only then is the pointer to m_boxes withdrawn.
        m_view.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
    }
    COleDateTime Focus()
    {
        COleDateTime date;
        m_view.Table().GetFocusDate(date);
        return date;
    }
    // Goes through the view, as Go to Date does, whereas Table().ShowDate in some tests below
    // bypasses the view's own handling.
    void Go(int year, int month, int day)
    {
        const COleDateTime date(year, month, day, 0, 0, 0);
        m_view.ShowDate(showdatereason::kChosenDate, date, date);
    }

    // Members are built in this order and destroyed in reverse, so the home, options, presenter
    // and host exist before the view and outlive it.
    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0;
        // The two options count days differently: firstDayOfWeek has 0 for Monday and 6 for
        // Sunday, while here Monday to Friday are bits 1 to 5.
        o.workDays = 0x3E; // Monday to Friday
    }};
    CScriptedMessageBoxPresenter m_boxes;
    CTableHost m_host{0, 0, 720, 420};
    CMonthViewWnd m_view;
};

TEST_F(MonthView, PageDownKeepsTheDayOfTheMonthElseTheCell)
{
    ASSERT_TRUE(m_view.KeepsDayOfMonth()) << "\"SKD\" on by default";
    Go(2027, 1, 31);
    EXPECT_EQ(Focus(), COleDateTime(2027, 1, 31, 0, 0, 0));
    m_view.ShowNextPeriod(FALSE);
    EXPECT_EQ(m_view.Table().GetDisplayedMonth(), COleDateTime(2027, 2, 1, 0, 0, 0));
    // February 2027 has no 31st, so the day is cut to the month's last, the 28th.
    EXPECT_EQ(Focus(), COleDateTime(2027, 2, 28, 0, 0, 0));

    // The stored value takes effect only once LoadViewSettings reads it again.
    WriteProfileInt(u"Calendar\\Month", u"SKD", 0);
    m_view.LoadViewSettings();
    Go(2027, 1, 31); // January 2027 starts on a Friday: five rows, the 31st a Sunday in the last
    const int cell = m_view.Table().GetFocusCell();
    m_view.ShowNextPeriod(FALSE);
    ASSERT_EQ(m_view.Table().GetWeekRows(), 4);
    // With Monday first, 1 January is cell 4 and the 31st cell 34. February fills exactly cells 0
    // to 27, so the focus keeps its Sunday column and lands on 34 - 7 = 27.
    EXPECT_EQ(m_view.Table().GetFocusCell(), cell - 7) << "one row up: February has fewer rows";
    m_view.ShowPreviousPeriod(FALSE);
    EXPECT_EQ(m_view.Table().GetDisplayedMonth(), COleDateTime(2027, 1, 1, 0, 0, 0));
}

TEST_F(MonthView, TheEndsOfTheCalendar)
{
    Go(1601, 1, 10);
    m_view.ShowPreviousPeriod(FALSE);
    EXPECT_EQ(m_boxes.Beeps().size(), 1u) << "back from 1601-01-01";
    EXPECT_EQ(m_view.Table().GetDisplayedMonth(), COleDateTime(1601, 1, 1, 0, 0, 0));

    // The arguments used here are weekdays shown, weekends shown, week mode and the number of week
    // rows: three full weeks.
    m_view.Table().ApplyWeekSettings(TRUE, TRUE, TRUE, 3, FALSE);
    m_view.Table().ShowDate(COleDateTime(4000, 11, 20, 0, 0, 0), FALSE);
    for (int i = 0; i < 4; ++i)
        m_view.ShowNextPeriod(FALSE);
    const CMonthTable& table = m_view.Table();
    // 4000-12-31 is a Sunday, the last day of a Monday-first week, so the grid can end exactly on
    // it. Stepping on must stop there and not run past the calendar's end.
    EXPECT_EQ(const_cast<CMonthTable&>(table).GetDayDate(table.GetCellCount() - 1), COleDateTime(4000, 12, 31, 0, 0, 0))
        << "the last row holds 4000-12-31";
    EXPECT_GE(m_boxes.Beeps().size(), 1u);
}

TEST_F(MonthView, GoToDateOnASundayUnderWorkDaysOnly)
{
    // Weekends are hidden and week mode is off, so a Sunday has no cell of its own and the focus
    // must settle on a neighbour.
    m_view.Table().ApplyWeekSettings(TRUE, FALSE, FALSE, 5, FALSE);
    Go(2027, 3, 3);
    Go(2027, 3, 14); // a Sunday of the shown month
    // The focus stays in the week row of the date asked for. Monday first, that row is 8 to 14
    // March, and its nearest shown day is Friday the 12th.
    EXPECT_EQ(Focus(), COleDateTime(2027, 3, 12, 0, 0, 0)) << "the Friday before, Monday first";

    ScopedCoreOptions sundayFirst([](CCoreOptions& o) { o.firstDayOfWeek = 6; });
    // Applied again because the first day of the week has changed since the last call. The 14th
    // now opens the row 14 to 20 March, whose first shown day is Monday the 15th.
    m_view.Table().ApplyWeekSettings(TRUE, FALSE, FALSE, 5, FALSE);
    m_view.Table().ShowDate(COleDateTime(2027, 3, 3, 0, 0, 0), FALSE);
    Go(2027, 3, 14);
    EXPECT_EQ(Focus(), COleDateTime(2027, 3, 15, 0, 0, 0)) << "the Monday after, Sunday first";
}

TEST_F(MonthView, GoToTodayInsideTheMonthOnlyMovesTheFocus)
{
    const COleDateTime today = GetCurrentDate();
    m_view.ShowDate(showdatereason::kChosenDate, today, today);
    const COleDateTime first = m_view.Table().GetFirstShownDate();
    // Takes the focus off today, unless today is the first cell, so that the next call has to
    // bring it back without scrolling the grid.
    m_view.Table().MoveFocusTo(0);
    m_view.ShowDate(showdatereason::kToday, today, today);
    EXPECT_EQ(Focus(), today);
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), first);
}

TEST_F(MonthView, TheTablesKeysLeavingTheGridPageTheView)
{
    // The 24th lies in February's last row, 22 to 28, so one key down leaves the grid and the view
    // must turn to March.
    Go(2027, 2, 24);
    m_view.Table().MoveFocusByKey(VK_DOWN);
    EXPECT_EQ(m_view.Table().GetDisplayedMonth(), COleDateTime(2027, 3, 1, 0, 0, 0));
    m_view.Table().ApplyWeekSettings(TRUE, TRUE, TRUE, 2, FALSE); // as a settings change, then a reload
    m_view.Table().ShowDate(COleDateTime(2027, 3, 1, 0, 0, 0), FALSE);
    const COleDateTime first = m_view.Table().GetFirstShownDate();
    // Cell 8 is in the second and last row of seven, so the next key down leaves the grid again.
    m_view.Table().MoveFocusTo(8);
    m_view.Table().MoveFocusByKey(VK_DOWN);
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), first + COleDateTimeSpan(7, 0, 0, 0)) << "one week in week mode";
}

TEST_F(MonthView, ChecksOfTheWeekAndWeekdayCommands)
{
    Go(2027, 2, 10);
    EXPECT_TRUE(m_view.IsCommandChecked(cmd::kFullMonth));
    EXPECT_TRUE(m_view.IsCommandChecked(cmd::kAllDays));
    EXPECT_FALSE(m_view.IsCommandChecked(cmd::kOneWeek + 1));
    m_view.Table().ApplyWeekSettings(TRUE, FALSE, TRUE, 2, FALSE);
    // Exactly one command of the range may be checked, the one for two weeks. Its id is written as
    // a number, so renumbering the commands fails here too.
    for (UINT command = cmd::kOneWeek; command <= cmd::kTenWeeks; ++command)
        EXPECT_EQ(m_view.IsCommandChecked(command), command == 32882u) << command;
    EXPECT_FALSE(m_view.IsCommandChecked(cmd::kFullMonth));
    EXPECT_TRUE(m_view.IsCommandChecked(cmd::kWeekdaysOnly));
    EXPECT_FALSE(m_view.IsCommandChecked(cmd::kWeekendsOnly));
    m_view.Table().ApplyWeekSettings(FALSE, TRUE, TRUE, 2, FALSE);
    EXPECT_TRUE(m_view.IsCommandChecked(cmd::kWeekendsOnly));
}

TEST_F(MonthView, TitlesOfTheShownPeriod)
{
    CString title;
    Go(2027, 1, 15);
    m_view.Table().GetTitle(title);
    EXPECT_EQ(title, CString(u"January 2027"));
}

} // namespace

TEST_F(MonthView, CommandsRoutedAsTheMainWindowDoes)
{
    // Go to Today as a command message: the view runs its window command.
    Go(2027, 2, 24);
    // The null handler info asks for the command to be run, not just for whether a handler exists.
    m_view.OnCmdMsg(cmd::kGoToToday, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Focus(), GetCurrentDate());
    // The week commands are the view's own (the canvas hands them over; the table keeps none of them).
    EXPECT_FALSE(m_view.Table().OnCmdMsg(cmd::kOneWeek + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(m_view.OnCmdMsg(cmd::kOneWeek + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(m_view.Table().IsWeekMode());
    EXPECT_EQ(m_view.Table().GetWeekRows(), 2);
    // The command also stores the number of weeks; the default of 0 makes a missing value fail the
    // check.
    EXPECT_EQ(GetProfileInt(u"Calendar\\Month", u"SW", 0), 2u);
    EXPECT_TRUE(m_view.OnCmdMsg(cmd::kWeekdaysOnly, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(m_view.Table().GetColumnCount(), 5);
    EXPECT_TRUE(m_view.IsCommandChecked(cmd::kWeekdaysOnly));
    // FALSE tells the caller that the command was not handled, so that it can be offered to other
    // targets.
    EXPECT_FALSE(m_view.OnCmdMsg(cmd::kGoToDate + 1000, CN_COMMAND, nullptr, nullptr)) << "others are not the view's";
}
