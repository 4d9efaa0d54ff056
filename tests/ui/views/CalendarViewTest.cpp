// The view window base and the calendar view base: tables side by side, the active table, the new
// item of the view's kind, the load log line; the steps of Alt+Up and Alt+Down at the calendar's
// limits, the browser keys, Go to This Day and the order of printed items.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/Cursors.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewCalendar.h"

#include "core/windowing/CoreWindows.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tabletest::CTableHost;

namespace {

// A calendar view that records what it is asked to show.
class RecordingView : public CBaseViewCalendar {
public:
    using CBaseViewCalendar::ShowDate;
    // Holds the requests in the order they came, as text, so one comparison checks their number,
    // order and arguments.
    std::vector<std::string> calls;
    void ShowPreviousPeriod(BOOL single) override { calls.push_back(single ? "previous 1" : "previous 0"); }
    void ShowNextPeriod(BOOL single) override { calls.push_back(single ? "next 1" : "next 0"); }
    // Only records the request and leaves the tables alone, so after a step the table still shows
    // its old dates and the next command starts from them.
    void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) override
    {
        calls.push_back("show " + std::to_string(reason) + " " + Text(hint) + " " + Text(target));
    }
    static std::string Text(const COleDateTime& date)
    {
        // A date with a four-digit year takes ten characters and the terminator, which covers the
        // calendar's years 1601 to 4000.
        char text[16];
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
        return text;
    }
};

class CalendarView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any window exists, so that beeps and message boxes go to m_boxes, where tests
        // can count them.
        SetMessageBoxPresenter(&m_boxes);
        // A fatal failure here keeps the test body from running, so tests can rely on the view's
        // window; TearDown still runs.
        ASSERT_TRUE(m_view.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 300},
                                    m_host.Wnd(), 0xE901));
        // The command list is reached through the class and shared by the hosts, so what an
        // earlier test or the creation left must go first.
        CTableHost::Commands().clear();
    }
    void TearDown() override
    {
        // The tables are child windows of the view, so they are destroyed while their parent still
        // exists, and before their C++ objects go with m_tables.
        for (auto& table : m_tables)
            table->DestroyWindow();
        m_view.DestroyWindow();
        // The presenter is a member of this fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        SetMessageBoxPresenter(nullptr);
    }
    // Makes a real child window for the table and hands it to the view. The fixture keeps
    // ownership through m_tables; the returned reference stays valid when the vector grows,
    // because the vector moves pointers, not tables.
    CBaseTableCalendar& AddTable(int type, const COleDateTime& first, int cells)
    {
        m_tables.push_back(std::make_unique<CBaseTableCalendar>());
        CBaseTableCalendar& table = *m_tables.back();
        table.m_nTableType = type;
        // The child id is the count after the insertion, so tables are numbered from 1 and no two
        // share an id.
        EXPECT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10},
                                   &m_view, UINT(m_tables.size())));
        table.SetShownDates(first, cells);
        m_view.AddTable(&table);
        return table;
    }
    // SendMessage returns after the command has been handled, so a test can check the results on
    // the next line.
    void Command(UINT id) { m_view.SendMessage(WM_COMMAND, id, 0); }

    testsupport::TempHome m_home;
    CScriptedMessageBoxPresenter m_boxes;
    CTableHost m_host{0, 0, 700, 400};
    RecordingView m_view;
    std::vector<std::unique_ptr<CBaseTableCalendar>> m_tables;
};

TEST_F(CalendarView, TablesSideBySideAndTheActiveTable)
{
    EXPECT_EQ(m_view.GetActiveTable(), nullptr);
    EXPECT_EQ(m_view.GetFirstVisibleDate(), GetCurrentDate()) << "no table yet: today";
    // Without tables there is nothing to divide the width by, and the call must simply return.
    m_view.LayoutTables(100, 50, FALSE); // nothing to lay out

    for (int i = 0; i < 3; ++i)
        AddTable(tabletype::kMultiDay, COleDateTime(2024, 3, 4, 0, 0, 0), 1);
    m_view.LayoutTables(100, 50, FALSE);
    std::vector<int> widths;
    for (auto& table : m_tables) {
        RECT rect;
        ::GetClientRect(table->m_hWnd, &rect);
        widths.push_back(rect.right);
        EXPECT_EQ(rect.bottom, 50);
    }
    // 100 / 3 gives 33 for each table, and the last one takes the remaining pixel, so no gap is
    // left at the right edge.
    EXPECT_EQ(widths, (std::vector<int>{33, 33, 34}));
    // While no table has the focus, the first one counts as active; after SetFocus it is the
    // focused one.
    EXPECT_EQ(m_view.GetActiveTable(), m_tables[0].get());
    ::SetFocus(m_tables[2]->m_hWnd);
    EXPECT_EQ(m_view.GetActiveTable(), m_tables[2].get());
}

TEST_F(CalendarView, NewItemsOfTheViewsKind)
{
    // Pairs a view kind with the command that the general "new items" command must turn into. Kind
    // 0 shows that contacts are also the answer for a kind without items of its own here.
    const struct {
        int kind;
        UINT command;
    } cases[] = {{1, cmd::kNewEvent}, {4, cmd::kNewEvent}, {11, cmd::kNewEvent}, {15, cmd::kNewEvent}, {8, cmd::kNewNote}, {12, cmd::kNewNote},
                 {13, cmd::kNewTask}, {5, cmd::kNewContact}, {10, cmd::kNewContact}, {14, cmd::kNewContact}, {0, cmd::kNewContact}};
    for (const auto& c : cases) {
        CTableHost::Commands().clear();
        m_view.SetKind(c.kind, 43);
        Command(cmd::kNewItems);
        // The whole list is compared, so a command sent twice, or kNewItems itself passed on,
        // would fail too.
        EXPECT_EQ(CTableHost::Commands(), (std::vector<UINT>{c.command})) << c.kind;
    }
    // The truth values are written as 0 and 1, and the fifth and sixth arguments stand together in
    // brackets; the rest follow in argument order.
    EXPECT_EQ(CBaseViewWnd::FormatLoadLogLine(FALSE, TRUE, 2, 15, 1, 37, 16), CString(u"0,1,2,15,[1,37],16"));

    // The kind's command comes back from the main window: the program's frame makes the item.
    CTableHost frame;
    // This window handle is global, so it is put back below before the local frame is destroyed.
    // The loop uses EXPECT, not ASSERT, so that a failure cannot skip that.
    const HWND before = GetCoreWindows().hiddenFrame;
    GetCoreWindows().hiddenFrame = frame.Hwnd();
    for (UINT command : {35090u, 35091u, 35092u, 35093u}) {
        CTableHost::Commands().clear();
        Command(command);
        EXPECT_EQ(CTableHost::Commands(), std::vector<UINT>{command});
    }
    GetCoreWindows().hiddenFrame = before;
}

TEST_F(CalendarView, DayViewStepsAWeekWithinTheLimits)
{
    m_view.SetKind(1, 68);
    CBaseTableCalendar& table = AddTable(tabletype::kMultiDay, COleDateTime(1601, 1, 7, 0, 0, 0), 1);
    table.SetSelectedCells(0, 0);
    // A week before 7 January 1601 would be 31 December 1600, so the step stops at the limit, 1
    // January. From 1 January itself there is nowhere to go: the second command beeps and shows
    // nothing.
    Command(cmd::kStepBack);
    table.SetShownDates(COleDateTime(1601, 1, 1, 0, 0, 0), 1);
    Command(cmd::kStepBack);
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"show 2 1601-01-01 1601-01-01"}));
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);

    m_view.calls.clear();
    table.SetShownDates(COleDateTime(2024, 3, 4, 0, 0, 0), 1);
    table.SetSelectedCells(0, 0);
    Command(cmd::kStepForward);
    // A week on from here is 1 January 4001, beyond the last day. This step is refused with a beep
    // and not shortened to 31 December, unlike the step back from 7 January 1601.
    table.SetShownDates(COleDateTime(4000, 12, 25, 0, 0, 0), 1);
    table.SetSelectedCells(0, 0);
    Command(cmd::kStepForward);
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"show 2 2024-03-11 2024-03-11"}));
    // The beeps were not cleared along with the calls, so this counts one from each end of the
    // calendar.
    EXPECT_EQ(m_boxes.Beeps().size(), 2u);
}

TEST_F(CalendarView, MonthViewStepsAYearKeepingTheDay)
{
    m_view.SetKind(4, 73);
    CBaseTableCalendar& table = AddTable(tabletype::kMonth, COleDateTime(2024, 2, 26, 0, 0, 0), 42);
    // Cell 34 counted from 26 February is 31 March, and the same day exists a year earlier, so the
    // day is kept.
    table.SetSelectedCells(34, 34); // 2024-03-31
    Command(cmd::kStepBack);
    // 29 February has no counterpart in 2023 or 2025, so the day is shortened to 28. Both steps
    // start from 2024, because the recording view does not move the table.
    table.SetSelectedCells(3, 3); // 2024-02-29
    Command(cmd::kStepBack);
    Command(cmd::kStepForward);
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"show 2 2023-03-31 2023-03-31", "show 2 2023-02-28 2023-02-28",
                                                      "show 2 2025-02-28 2025-02-28"}));
}

TEST_F(CalendarView, WeekViewsStepByPeriodsAndBrowserKeysBySingleSteps)
{
    m_view.SetKind(3, 70);
    AddTable(tabletype::kMultiDay, COleDateTime(2024, 3, 4, 0, 0, 0), 7);
    Command(cmd::kStepBack);
    Command(cmd::kStepForward);
    RECT view;
    ::GetWindowRect(m_view.m_hWnd, &view);
    // The browser keys are handled only with the cursor over the view, so it is placed 20 pixels
    // inside the corner.
    SetCursorPos(view.left + 20, view.top + 20);
    // The key's command travels in the high word: 1 goes back and 2 goes forward.
    const LPARAM back = LPARAM(MAKELONG(0, 1)), forward = LPARAM(MAKELONG(0, 2));
    EXPECT_EQ(m_view.SendMessage(0x0319, WPARAM(m_view.m_hWnd), back), TRUE);
    EXPECT_EQ(m_view.SendMessage(0x0319, WPARAM(m_view.m_hWnd), forward), TRUE);
    SetCursorPos(view.right + 50, view.bottom + 50); // outside the view: not handled
    m_view.SendMessage(0x0319, WPARAM(m_view.m_hWnd), back);
    // The step commands pass 0, for a whole period, and the browser keys pass 1, for a single
    // step. Four entries from five messages show that the one sent with the cursor outside did
    // nothing.
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"previous 0", "next 0", "previous 1", "next 1"}));
}

TEST_F(CalendarView, GoToThisDayWantsOneSelectedCell)
{
    m_view.SetKind(3, 70);
    CBaseTableCalendar& table = AddTable(tabletype::kMultiDay, COleDateTime(2024, 3, 4, 0, 0, 0), 7);
    table.SetSelectedCells(1, 2);
    EXPECT_FALSE(m_view.CanGoToThisDay());
    // Sent although the command is unavailable: with two cells selected it must do nothing, which
    // the single kDayView in the list below confirms.
    Command(cmd::kGoToThisDay);
    table.SetSelectedCells(2, 2);
    EXPECT_TRUE(m_view.CanGoToThisDay());
    Command(cmd::kGoToThisDay);
    EXPECT_EQ(CTableHost::Commands(), (std::vector<UINT>{cmd::kDayView}));
    Command(cmd::kGoToToday);
    // Going to today passes reason 1, where the steps pass 2, and gives today as both hint and
    // target.
    EXPECT_EQ(m_view.calls.back(), "show 1 " + RecordingView::Text(GetCurrentDate()) + " " +
                                       RecordingView::Text(GetCurrentDate()));
}

TEST(CalendarViewPrint, StartThenLongerThenCaptionThenId)
{
    auto item = [](int uid, int startHour, int endHour, const char16_t* caption) {
        CCalendarVisualItem drawn;
        drawn.m_uid = uid;
        drawn.m_begin = COleDateTime(2024, 3, 4, startHour, 0, 0);
        drawn.m_end = COleDateTime(2024, 3, 4, endHour, 0, 0);
        drawn.m_caption = caption;
        return drawn;
    };
    // The captions alone would give the opposite answer; the earlier start has to win before they
    // are looked at.
    EXPECT_EQ(CBaseViewCalendar::CompareCalendarPrintItems(item(1, 8, 9, u"b"), item(2, 9, 10, u"a")), -1);
    // With equal starts the longer item goes first, so the one-hour item comes after the two-hour
    // one.
    EXPECT_EQ(CBaseViewCalendar::CompareCalendarPrintItems(item(1, 9, 10, u"a"), item(2, 9, 11, u"a")), 1);
    EXPECT_EQ(CBaseViewCalendar::CompareCalendarPrintItems(item(1, 9, 10, u"Alpha"), item(2, 9, 10, u"beta")), -1);
    // The captions differ only in case, and the result agrees with the ids, 3 after 2. With
    // identical captions below, the lower id goes first, so two different items do not compare
    // equal.
    EXPECT_EQ(CBaseViewCalendar::CompareCalendarPrintItems(item(3, 9, 10, u"same"), item(2, 9, 10, u"SAME")), 1);
    EXPECT_EQ(CBaseViewCalendar::CompareCalendarPrintItems(item(1, 9, 10, u"same"), item(2, 9, 10, u"same")), -1);
}

} // namespace
