// The day and week view without a session: the day count of "MDN", the work week without work days,
// going to today inside the shown days, the calendar's last days, the periods back and forward, the
// table's notices for the next and previous day, the scroll bars when every row fits, and the checks
// of the time-scale commands.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

using tabletest::CTableHost;

namespace multidayviewtest {

namespace {

// Builds a day and week view as a child of a test host and drives it through its public calls and
// one WM_NOTIFY. Results are read back from the view, its table, its grid scroll bar and the
// stored profile. The tests set a day count, a view type or a scale first, since the shown days
// and rows follow from them, and then ask for a date or a scroll. Go and Focus are the short way
// to show a date and to read the focused day.
class MultiDayView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The presenter is installed as a plain pointer before the window exists, so beeps land in
        // m_boxes from the start. TearDown has to remove it while m_boxes is still alive.
        SetMessageBoxPresenter(&m_boxes);
        ASSERT_TRUE(m_view.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 706, 400},
                                    m_host.Wnd(), 0xE901));
        m_view.Table().SetMetrics(20, 19, 14);
    }
    void TearDown() override
    {
        // The window goes first, while its host and the presenter still exist.
        m_view.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
    }
    void Go(const COleDateTime& date) { m_view.ShowDate(showdatereason::kChosenDate, date, date); }
    COleDateTime Focus()
    {
        COleDateTime date;
        m_view.Table().GetFocusDate(date);
        return date;
    }

    // Members are built in this order and destroyed in reverse, so the home directory is there
    // before the options, the host and the view, and outlives them.
    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0;
        o.workDays = 0x3E; // Monday to Friday
    }};
    CScriptedMessageBoxPresenter m_boxes;
    CTableHost m_host{0, 0, 720, 420};
    CMultiDayViewWnd m_view;
};

} // namespace

TEST_F(MultiDayView, TheDayCountKeepsWithinOneToFourteenDays)
{
    for (const auto& [stored, days] : {std::pair{0, 1}, {-3, 1}, {20, 14}, {5, 5}}) {
        m_view.ApplyDayCount(stored);
        EXPECT_EQ(m_view.GetDayCount(), days) << stored;
        EXPECT_EQ(m_view.Table().GetDayCount(), days);
        EXPECT_EQ(m_view.Table().GetColumnCount(), days);
    }
    // A work week ignores the stored count: 3 is passed, yet the five bits set in 0x3E give five
    // columns.
    m_view.SetViewType(multidayview::kWorkWeek);
    m_view.ApplyDayCount(3);
    EXPECT_TRUE(m_view.IsWorkWeek());
    EXPECT_EQ(m_view.Table().GetColumnCount(), 5);
    {
        ScopedCoreOptions noWorkDays([](CCoreOptions& o) { o.workDays = 0; });
        m_view.ApplyDayCount(7);
        EXPECT_TRUE(m_view.IsFullWeek()) << "no work day: the full week";
    }
    m_view.SetViewType(multidayview::kFullWeek);
    m_view.ApplyDayCount(1);
    EXPECT_EQ(m_view.Table().GetColumnCount(), 7);
}

TEST_F(MultiDayView, TodayInViewMovesOnlyTheFocus)
{
    m_view.ApplyDayCount(5);
    const COleDateTime today = GetCurrentDate();
    // Starting two days back makes today the third of the five shown days, so going to today has
    // no reason to move them.
    Go(today - COleDateTimeSpan(2, 0, 0, 0));
    const COleDateTime first = m_view.Table().GetFirstShownDate();
    m_view.ShowDate(showdatereason::kToday, today, today);
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), first) << "the shown days stay";
    EXPECT_EQ(Focus(), today);
}

TEST_F(MultiDayView, PeriodsMoveByTheDaysAndStopAtTheCalendarsEnds)
{
    m_view.ApplyDayCount(5);
    Go(COleDateTime(4000, 12, 30, 0, 0, 0));
    // Five days from the 30th would run into the year 4001, so the start is pulled back to 31 - 4
    // = 27.
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), COleDateTime(4000, 12, 27, 0, 0, 0)) << "27 to 31 December";
    m_view.ShowNextPeriod(FALSE);
    EXPECT_EQ(m_boxes.Beeps().size(), 1u) << "nothing after 4000-12-31";
    m_view.ShowPreviousPeriod(FALSE);
    // FALSE moves by the whole period, 27 - 5 = 22; TRUE below moves by one day, to the 21st.
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), COleDateTime(4000, 12, 22, 0, 0, 0));
    m_view.ShowPreviousPeriod(TRUE);
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), COleDateTime(4000, 12, 21, 0, 0, 0));

    // The table's notices: a day forward and back.
    NMHDR next{m_view.Table().m_hWnd, CMultiDayViewWnd::kTableId, UINT(-10003)};
    ::SendMessageW(m_view.m_hWnd, WM_NOTIFY, CMultiDayViewWnd::kTableId, reinterpret_cast<LPARAM>(&next));
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), COleDateTime(4000, 12, 22, 0, 0, 0));

    // The week: whole weeks, the work week's focus on its first or last work day.
    m_view.SetViewType(multidayview::kWorkWeek);
    m_view.ApplyDayCount(7);
    Go(COleDateTime(2027, 2, 10, 0, 0, 0));
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), COleDateTime(2027, 2, 8, 0, 0, 0));
    m_view.ShowPreviousPeriod(FALSE);
    EXPECT_EQ(m_view.Table().GetFirstShownDate(), COleDateTime(2027, 2, 1, 0, 0, 0));
    // Going back lands on Friday the 5th and going forward on Monday the 8th, so the focus enters
    // a week from the side it came from.
    EXPECT_EQ(Focus(), COleDateTime(2027, 2, 5, 0, 0, 0)) << "the last work day";
    m_view.ShowNextPeriod(FALSE);
    EXPECT_EQ(Focus(), COleDateTime(2027, 2, 8, 0, 0, 0)) << "the first work day";
}

TEST_F(MultiDayView, EveryRowFittingLeavesTheGridBarNothingToScroll)
{
    m_view.ApplyDayCount(1);
    m_view.Table().SetScale(60, FALSE);
    ::MoveWindow(m_view.m_hWnd, 0, 0, 706, 1000, TRUE);
    ASSERT_EQ(m_view.Table().GetVisibleRows(), 24);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(m_view.GetGridBar(), SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 0);

    m_view.Table().SetScale(15, FALSE);
    ::MoveWindow(m_view.m_hWnd, 0, 0, 706, 400, TRUE);
    ASSERT_TRUE(::GetScrollInfo(m_view.GetGridBar(), SB_CTL, &info));
    EXPECT_EQ(info.nMin, 1);
    // The bar counts rows from 1: 24 hours of 60 / 15 = 4 rows make 96.
    EXPECT_EQ(info.nMax, 96);
    EXPECT_EQ(int(info.nPage), m_view.Table().GetVisibleRows());
    EXPECT_TRUE(m_view.ScrollBand(SB_BOTTOM, m_view.GetGridBar()));
    // With 18 visible rows, for example, the last top row is 97 - 18 = 79, and rows 79 to 96 fill
    // the grid.
    EXPECT_EQ(m_view.Table().GetTopRow(), 97 - m_view.Table().GetVisibleRows());
    EXPECT_FALSE(m_view.ScrollBand(SB_LINEDOWN, m_view.GetGridBar())) << "line down never passes the end";
}

TEST_F(MultiDayView, TheTimeScaleCommandsCheckTheTablesScale)
{
    m_view.Table().SetScale(15, FALSE);
    EXPECT_TRUE(m_view.IsTimeScaleChecked(cmd::kSixtyMinutes + 2));
    EXPECT_FALSE(m_view.IsTimeScaleChecked(cmd::kSixtyMinutes));
    EXPECT_EQ(CMultiDayViewWnd::MinutesOfCommand(cmd::kFiveMinutes), 5);
    // Without a session the reload does nothing and counts as done: the scale is stored.
    EXPECT_EQ(m_view.SetTimeScale(60, FALSE), 1);
    // The profile holds an index and not the minutes: 60 is stored as 5. The default of 4 differs,
    // so a missing write would fail here.
    EXPECT_EQ(GetProfileInt(u"Calendar\\Day", u"TimeScale", 4), 5u);
    EXPECT_EQ(m_view.SetTimeScale(60, TRUE), 1);
    EXPECT_EQ(GetProfileInt(u"Calendar\\Day", u"WTO", 0), 1u);
    EXPECT_TRUE(m_view.IsTimeScaleChecked(cmd::kWorkingHoursOnly));
}

} // namespace multidayviewtest
