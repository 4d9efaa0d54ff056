// A calendar table's raw input on a small grid of seven day cells: the cell selection, Tab and
// Shift+Tab between items, no drag within the drag distance, clicks and double clicks by what lies
// under the pointer, the settings of its window kind, and the minute timer that marks ended items.
#include "ui/tables/TableTestHost.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <vector>

using tabletest::CTableHost;

namespace {

constexpr int kWeekColumn = 20; // the week-number column left of the cells
constexpr int kCellWidth = 80;
constexpr int kHeading = 20;
constexpr int kHeight = 200;

// Seven day cells of 80 x 200 pixels after a week-number column, each with a heading band and a
// more-items mark in its bottom-right corner.
class GridTable : public CBaseTableCalendar {
public:
    // Counts the calls of StartDrag, which tells the tests when a press has turned into a drag.
    int drags = 0;
    BOOL readOnly = FALSE;
    int forcedCode = -1; // the code every hit test gives, when set
    GridTable()
    {
        m_nViewKind = 73; // the month view
        m_nTableType = tabletype::kMonth;
        SetShownDates(COleDateTime(2024, 3, 4, 0, 0, 0), 7);
    }
    int HitTestCell(CPoint point, BOOL* outside) override
    {
        // Division rounds towards zero, so x = 5 gives (5 - 20) / 80 = 0 and would pass for the
        // first cell. The test of x against the column's width is what rules that out.
        const int cell = (point.x - kWeekColumn) / kCellWidth;
        return point.x >= kWeekColumn && cell < 7 && point.y >= 0 && point.y < kHeight ? cell : -1;
    }
    void GetCellRect(int cell, RECT& rect, int) override
    {
        // Neighbouring cells share an edge: cell 1 runs from 100 to 180, and 180 already belongs
        // to cell 2.
        rect = RECT{kWeekColumn + cell * kCellWidth, 0, kWeekColumn + (cell + 1) * kCellWidth, kHeight};
    }
    int HitTest(CPoint point, int* index) override
    {
        // Comes first, so a test can ask for any code without placing the pointer on the matching
        // spot.
        if (forcedCode >= 0)
            return forcedCode;
        if (point.x < kWeekColumn)
            return calhit::kWeekNumbers;
        const int item = HitTestItem(point);
        // Items are tried before the cell they lie in, or a press on an item would count as a
        // press on the day. The index is written only on this path.
        if (item >= 0) {
            *index = item;
            return calhit::kItem;
        }
        const int cell = HitTestCell(point, nullptr);
        if (cell < 0)
            return calhit::kNothing;
        const int right = kWeekColumn + (cell + 1) * kCellWidth;
        // Tested before the heading and plain cell codes. For cell 2, whose right edge is 260, the
        // mark takes in x from 247 and y from 190.
        if (point.x >= right - 13 && point.y >= kHeight - 10)
            return calhit::kMoreItems;
        return point.y < kHeading ? calhit::kCellHeading : calhit::kCell;
    }
    BOOL StartDrag(int) override
    {
        ++drags;
        // No drag begins, so the test keeps control of the mouse messages and only sees that one
        // was asked for.
        return FALSE;
    }
    BOOL IsReadOnlyUser() override { return readOnly; }
    using CBaseTable::SectionName;

    // An item in a cell (or a piece over cells) on a line of the grid.
    CCalendarVisualItem* Add(int uid, int firstCell, int lastCell, int line, DWORD flags = 0)
    {
        auto* item = new CCalendarVisualItem;
        item->m_uid = uid;
        item->m_kind = itemkind::kEvent;
        item->m_firstCell = firstCell;
        item->m_lastCell = lastCell;
        item->m_flags = flags;
        item->m_begin = item->m_start = COleDateTime(2024, 3, 4 + firstCell, 9 + line, 0, 0);
        item->m_end = item->m_begin + COleDateTimeSpan(0, 1, 0, 0);
        item->SetRect(kWeekColumn + firstCell * kCellWidth + 2, kHeading + 2 + line * 20,
                      kWeekColumn + (lastCell + 1) * kCellWidth - 2, kHeading + 20 + line * 20);
        AddVisualItem(item);
        // The pointer is still used after the item is added, so that tests can read the flags the
        // table sets on it.
        return item;
    }
};

LPARAM Lp(int x, int y)
{
    // Packs the point as mouse messages carry it: x in the low word, y in the high word, in client
    // coordinates.
    return LPARAM(MAKELONG(WORD(x), WORD(y)));
}

int CellX(int cell)
{
    // The middle of the cell, well away from the item edges and from the more-items mark: cell 1
    // gives 140.
    return kWeekColumn + cell * kCellWidth + kCellWidth / 2;
}

std::vector<int> SelectedCells(const GridTable& table)
{
    std::vector<int> cells;
    for (int cell = 0; cell < table.GetCellCount(); ++cell)
        if (table.IsCellSelected(cell))
            cells.push_back(cell);
    return cells;
}

int FocusedUid(const GridTable& table)
{
    const CBaseVisualItem* item = table.GetVisualItem(table.m_nFocusIndex);
    // Gives 0 when no item has the focus, so the test items are numbered from 1.
    return item ? item->m_uid : 0;
}

class CalendarTableInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxPresenter(&m_boxes);
        // The size is exactly the week-number column and seven cells, so the grid's coordinates
        // are also client coordinates. The host must exist first, as it is the parent.
        ASSERT_TRUE(m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE,
                                     RECT{0, 0, kWeekColumn + 7 * kCellWidth, kHeight}, m_host.Wnd(), 1));
        // The list is reached through a static function and shared by all tests, so each one
        // starts by emptying it.
        CTableHost::Commands().clear();
    }
    void TearDown() override
    {
        m_table.DestroyWindow();
        // The presenter is a member of this fixture and must not stay registered once it is gone.
        SetMessageBoxPresenter(nullptr);
        ResetKeyboardState();
    }
    void Key(UINT key, bool shift = false)
    {
        BYTE state[256] = {};
        // The high bit of an entry in the keyboard state means that the key is down. WM_KEYDOWN
        // does not say whether Shift is held, so the state has to be set before the message.
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        // Sent and not posted, so the key has been handled when the state is reset.
        m_table.SendMessage(WM_KEYDOWN, key, 0);
        ResetKeyboardState();
    }

    testsupport::TempHome m_home;
    CScriptedMessageBoxPresenter m_boxes;
    CTableHost m_host{0, 0, 700, 300};
    GridTable m_table;
};

TEST_F(CalendarTableInput, CellSelectionIsCutToTheCells)
{
    m_table.SetCellSelection(2, 4, TRUE);
    // A start of -1 clears the selection; the cells 2 to 4 chosen just before show that something
    // was there to clear.
    m_table.SetCellSelection(-1, 5, TRUE);
    EXPECT_TRUE(SelectedCells(m_table).empty());
    // Reversed and beyond the end: 7 is cut to the last cell, 6, and the ends are put in order,
    // which gives 2 to 6.
    m_table.SetCellSelection(7, 2, TRUE);
    EXPECT_EQ(SelectedCells(m_table), (std::vector<int>{2, 3, 4, 5, 6}));
    m_table.SetCellSelection(5, 40, FALSE);
    EXPECT_EQ(SelectedCells(m_table), (std::vector<int>{5, 6}));
    EXPECT_EQ(m_table.GetSelectedCellCount(), 2);
}

TEST_F(CalendarTableInput, TabVisitsItemsFromTheSelectedCellsAndSkipsContinuationPieces)
{
    m_table.Add(1, 0, 0, 0);
    m_table.Add(2, 2, 2, 0);
    m_table.Add(3, 3, 3, 0, rowflag::kContinuesEarlier); // the second piece of a bar: skipped
    m_table.Add(4, 0, 1, 1, rowflag::kContinuesEarlier); // began before the shown period: taken
    m_table.Add(5, 5, 5, 0);
    m_table.SortItems(); // by first cell: 1, 4, 2, 3, 5
    // Tab with no item in focus starts from the selected cells, so the search begins at cell 2 and
    // passes over items 1 and 4.
    m_table.SetSelectedCells(2, 2);

    Key(VK_TAB);
    EXPECT_EQ(FocusedUid(m_table), 2);
    EXPECT_EQ(m_table.GetFocusCell(), 2);
    EXPECT_TRUE(SelectedCells(m_table).empty()) << "an item has the focus, the cells do not";
    Key(VK_TAB);
    // Item 3 in cell 3 lies between but is only the rest of a bar, so the focus goes from 2
    // straight to 5.
    EXPECT_EQ(FocusedUid(m_table), 5);
    Key(VK_TAB);
    EXPECT_EQ(m_table.m_nFocusIndex, -1) << "past the last item the cells take the focus";
    EXPECT_EQ(SelectedCells(m_table), (std::vector<int>{5}));

    m_table.SetSelectedCells(0, 0);
    Key(VK_TAB);
    EXPECT_EQ(FocusedUid(m_table), 1);
    Key(VK_TAB);
    EXPECT_EQ(FocusedUid(m_table), 4) << "a continuation in cell 0 can take the focus";
    // The first goes back from item 4 to item 1; the second finds nothing before it and gives the
    // focus to the cells.
    Key(VK_TAB, true);
    Key(VK_TAB, true);
    EXPECT_EQ(m_table.m_nFocusIndex, -1);
    EXPECT_EQ(m_table.GetFocusCell(), 5) << "Shift+Tab on the first item: the last item's cell";
}

TEST_F(CalendarTableInput, NoDragWithinTheDragDistance)
{
    m_table.Add(1, 1, 1, 0);
    const int x = CellX(1), y = kHeading + 10;
    const int distance = CBaseTable::DragThreshold();
    m_table.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Lp(x, y));
    EXPECT_TRUE(m_table.GetVisualItem(0)->HasState(visualstate::kSelected));
    // Exactly the threshold, on both axes at once, is not yet a drag.
    m_table.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(x + distance, y - distance));
    EXPECT_EQ(m_table.drags, 0);
    // One pixel more on a single axis is enough.
    m_table.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(x + distance + 1, y));
    EXPECT_EQ(m_table.drags, 1);
    // Ends the press, so that the table is not left waiting for a button release when it is
    // destroyed.
    m_table.SendMessage(WM_LBUTTONUP, 0, Lp(x + distance + 1, y));
}

TEST_F(CalendarTableInput, TheMoreItemsMarkShowsTheDay)
{
    // x is 20 + 240 - 4 = 256 and y is 197, inside the mark of cell 2, which ends at 260.
    m_table.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Lp(kWeekColumn + 3 * kCellWidth - 4, kHeight - 3));
    EXPECT_EQ(CTableHost::Commands(), (std::vector<UINT>{cmd::kDayView}));
    EXPECT_EQ(SelectedCells(m_table), (std::vector<int>{2}));
    // The press is used up by the command, so the table must not hold on to the mouse as it would
    // for a selection or a drag.
    EXPECT_NE(GetCapture(), m_table.m_hWnd);

    // "ODE" off: the owner is asked instead, after the click.
    CGlobalOptionsData options;
    options.m_ode = 0;
    // The replacement is a local object, so the former pointer is kept and put back before the
    // test ends.
    CGlobalOptionsData* kept = GetGlobalOptionsData();
    SetGlobalOptionsData(&options);
    CTableHost::Commands().clear();
    m_table.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Lp(kWeekColumn + 5 * kCellWidth - 4, kHeight - 3));
    EXPECT_TRUE(CTableHost::Commands().empty()) << "posted, not sent";
    MSG msg;
    // Delivers what the click posted; until then the list of commands stays empty.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    SetGlobalOptionsData(kept);
    EXPECT_EQ(CTableHost::Commands(), (std::vector<UINT>{cmd::kMoreItems}));
    EXPECT_EQ(SelectedCells(m_table), (std::vector<int>{4}));
}

TEST_F(CalendarTableInput, ThePointerShowsWhatAPressWouldMoveOrResize)
{
    const struct {
        int code;
        LPCWSTR cursor;
    } cases[] = {
        {calhit::kMoveStrip, IDC_SIZEALL}, {calhit::kLeftEdge, IDC_SIZEWE},   {calhit::kRightEdge, IDC_SIZEWE},
        {calhit::kTopEdge, IDC_SIZENS},    {calhit::kBottomEdge, IDC_SIZENS}, {calhit::kItem, IDC_ARROW},
        {calhit::kCell, IDC_ARROW},
    };
    POINT inside{CellX(2), 100};
    ::ClientToScreen(m_table.m_hWnd, &inside);
    // WM_SETCURSOR carries no position, so the real pointer has to stand over the table. The
    // forced code then decides what it is taken to be over.
    SetCursorPos(inside.x, inside.y);
    for (const auto& c : cases) {
        m_table.forcedCode = c.code;
        ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // The wait cursor was set just before, so a handler that did nothing would fail for the
        // arrow cases too. A true result tells the window system that the cursor has been dealt
        // with.
        EXPECT_TRUE(m_table.SendMessage(WM_SETCURSOR, WPARAM(m_table.m_hWnd), MAKELONG(HTCLIENT, WM_MOUSEMOVE)));
        EXPECT_EQ(::GetCursor(), LoadCursorW(nullptr, c.cursor)) << c.code;
    }
    // While the table holds the pointer (a drag), the cursor stays what the drag set.
    m_table.forcedCode = calhit::kLeftEdge;
    ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ::SetCapture(m_table.m_hWnd);
    m_table.SendMessage(WM_SETCURSOR, WPARAM(m_table.m_hWnd), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
    // The left edge would give the sizing cursor, so the unchanged wait cursor shows that the
    // capture is checked first.
    EXPECT_EQ(::GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    ::ReleaseCapture();
}

TEST_F(CalendarTableInput, DoubleClicksByWhatLiesUnderThePointer)
{
    m_table.Add(1, 1, 1, 0);
    m_table.Add(2, 1, 1, 1);
    m_table.SetSelectedCells(1, 1);
    m_table.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Lp(5, 50)); // week numbers
    m_table.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Lp(CellX(4), 5)); // heading, "ODD" on by default
    m_table.readOnly = TRUE;
    m_table.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Lp(CellX(5), 150)); // a cell, read-only: beep
    m_table.readOnly = FALSE;
    m_table.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Lp(CellX(5), 150)); // a cell: a new event
    // Four double clicks give three commands in this order; the one on the read-only table gives a
    // beep instead.
    EXPECT_EQ(CTableHost::Commands(), (std::vector<UINT>{cmd::kWeekView, cmd::kDayView, cmd::kNewEvent}));
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);

    // Cell 1 is selected but its item is not, so the double click must beep and open nothing.
    m_table.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Lp(CellX(1), kHeading + 10)); // unselected item
    EXPECT_EQ(m_boxes.Beeps().size(), 2u);
    // A plain press and release selects the item, which is what the next double click needs to
    // succeed.
    m_table.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Lp(CellX(1), kHeading + 10));
    m_table.SendMessage(WM_LBUTTONUP, 0, Lp(CellX(1), kHeading + 10));
    m_table.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Lp(CellX(1), kHeading + 10)); // the one selected
    EXPECT_EQ(CTableHost::Commands().back(), 32809u);
    EXPECT_EQ(m_boxes.Beeps().size(), 2u);
}

TEST_F(CalendarTableInput, SettingsOfTheWindowKind)
{
    const CString section = m_table.SectionName();
    struct Case {
        int stored;
        int want;
    };
    // Stored values are cut to the range 0 to 3: 7 becomes 3, -2 becomes 0, and 2 is kept.
    for (const Case& c : {Case{7, 3}, Case{-2, 0}, Case{2, 2}}) {
        WriteProfileInt(section, u"SCS", c.stored);
        m_table.LoadSettings(0);
        EXPECT_EQ(m_table.GetContextRows(), c.want) << c.stored;
    }
    WriteProfileInt(u"Calendar", u"ADC", 1);
    m_table.LoadSettings(0);
    EXPECT_TRUE(m_table.m_bCentreAllDayCaptions);
    // The window kind's own 0 takes precedence over the calendar's 1, which applied only while the
    // section had no value.
    WriteProfileInt(section, u"ADC", 0);
    m_table.LoadSettings(0);
    EXPECT_FALSE(m_table.m_bCentreAllDayCaptions);
}

TEST_F(CalendarTableInput, TheMinuteTimerMarksEndedItemsOnceOnlyWhilePastItemsAreDimmed)
{
    // The third field is the day of the week and the fourth the day, so this is 12:00 on 4 March
    // 2024, between the end of the first item and the start of the second.
    SYSTEMTIME noon{2024, 3, 0, 4, 12, 0, 0, 0};
    const int64_t ticks = platform::SystemTimeToTicks(noon);
    platform::SetTestClock([ticks] { return ticks; });
    // The items carry local times and the clock is set from noon; with UTC as the zone the two
    // agree wherever the test runs.
    testsupport::ScopedTimeZone zone("UTC");
    CCalendarVisualItem* ended = m_table.Add(1, 0, 0, 0);  // 09:00-10:00
    CCalendarVisualItem* coming = m_table.Add(2, 0, 0, 5); // 14:00-15:00
    m_table.m_bDimPastItems = FALSE;
    // The same timer message is sent with the option off and then on, so only the option can
    // explain the difference.
    m_table.SendMessage(WM_TIMER, 8, 0);
    EXPECT_FALSE(ended->HasFlags(rowflag::kPast));
    m_table.m_bDimPastItems = TRUE;
    m_table.SendMessage(WM_TIMER, 8, 0);
    EXPECT_TRUE(ended->HasFlags(rowflag::kPast));
    EXPECT_FALSE(coming->HasFlags(rowflag::kPast));
    EXPECT_FALSE(m_table.MarkEndedItems()) << "marked items are not marked again";
    // Takes the fixed clock away again, or later tests would go on living at that noon.
    platform::SetTestClock({});
}

} // namespace
