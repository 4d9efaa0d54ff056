// The month table's grid: rows of a month and columns of the day filter, the shading of other
// months, hit testing by what lies under the pointer at 96 and 144 DPI, keys that leave the grid,
// titles, the wheel that pages only by whole notches, the items' cells and lanes, and the metrics.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/GdiText.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/InputRouting.h"
#include "platform/window/WindowMessages.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/FontSettings.h"
#include "ui/calendar/CMonthTable.h"
#include "ui/views/CBaseViewCalendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using tabletest::CTableHost;

namespace {

// Drives a real CMonthTable window with fixed dates, synthetic input and hand-made items, then
// checks cell numbers, rectangles, flags and fonts instead of pixels. The fixture puts the table
// inside a view that writes down the period requests and keys reaching it, so paging can be
// checked while the grid itself stays still. Settings pass through a temporary profile, which the
// table reads again on LoadSettings. Tests of items follow one order: show a date, add items, lay
// out, then read rectangles and state bits. Cells count from 0 at the top left, row by row, so
// their numbers depend on the column count.
constexpr DWORD kMondayToFriday = 0x3E; // bit 0 Sunday ... bit 6 Saturday

// A calendar view that records the periods it is asked for and the keys its table hands it.
class RecordingView : public CBaseViewCalendar {
public:
    using CBaseViewCalendar::ShowDate;
    // Entries stay in order of arrival and are not cleared between steps, so a test either clears
    // the list, compares the whole of it or looks at its last entry.
    std::vector<std::string> calls;
    void ShowPreviousPeriod(BOOL single) override { calls.push_back(single ? "previous 1" : "previous 0"); }
    void ShowNextPeriod(BOOL single) override { calls.push_back(single ? "next 1" : "next 0"); }
    void ShowDate(int, const COleDateTime&, const COleDateTime&) override {}

protected:
    // Key notifications from the table reach its parent as WM_NOTIFY. They end here with 0 instead
    // of going on to the base view, so a key that leaves the grid is recorded without changing the
    // period.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* key = reinterpret_cast<const NMKEY*>(lParam);
            // The flags are unsigned in the structure; the cast to int lets the week mode's value
            // be written as -1 instead of 4294967295.
            if (key->hdr.code == UINT(NM_KEYDOWN))
                calls.push_back("key " + std::to_string(key->nVKey) + " " + std::to_string(int(key->uFlags)));
            return 0;
        }
        return CBaseViewCalendar::WindowProc(message, wParam, lParam);
    }
};

// Members are built in the order they are declared and destroyed in reverse: the profile folder
// and the options are in place before the windows and outlive them. Keep that order when adding
// members.
class MonthTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view comes first because it is the table's parent, and the table finds its
        // notification target through that parent. A failed creation stops the test before its
        // body runs.
        ASSERT_TRUE(m_view.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 706, 400},
                                    m_host.Wnd(), 0xE901));
        ASSERT_TRUE(m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 706, 400},
                                     &m_view, 1));
        // Fixed metrics make the pixel sums independent of installed fonts. The tests below count
        // with them: y 10 is still header, x 10 is still the week number column, and a line of
        // items is 18 pixels.
        m_table.SetMetrics(20, 16, 18, 24);
    }
    void TearDown() override
    {
        // The child goes before its parent, so the table is still a valid window when it is
        // destroyed.
        m_table.DestroyWindow();
        m_view.DestroyWindow();
        // The screen DPI is shared by the whole process, so it is put back here even when a failed
        // ASSERT has left a test at 144.
        SetScreenDpi(96, 96);
    }
    void Show(int year, int month, int day) { m_table.ShowDate(COleDateTime(year, month, day, 0, 0, 0), FALSE); }
    // Gives a point relative to a cell's rectangle. Offsets from 0 up count from the left or top,
    // negative ones from the right or bottom: -1 is the last pixel inside, because the right and
    // bottom of a RECT are exclusive. Part 0 is the cell as a whole, and part 4 is used below for
    // the item area under the day band.
    CPoint InCell(int cell, int dx, int dy, int part = 0)
    {
        RECT rect;
        m_table.GetCellRect(cell, rect, part);
        return CPoint(dx >= 0 ? rect.left + dx : rect.right + dx, dy >= 0 ? rect.top + dy : rect.bottom + dy);
    }
    int Hit(CPoint point)
    {
        int index = -1;
        return m_table.HitTest(point, &index);
    }

    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0; // Monday
        o.firstWeekOfYear = 1;
        o.workDays = kMondayToFriday;
    }};
    CTableHost m_host{0, 0, 720, 420};
    RecordingView m_view;
    CMonthTable m_table;
};

TEST_F(MonthTable, RowsOfTheMonthAndColumnsOfTheDayFilter)
{
    Show(2027, 2, 10); // 1 February 2027 is a Monday, 28 days
    // 28 days from a Monday fill exactly four rows, and 10 February is cell 10 - 1 = 9.
    EXPECT_EQ(m_table.GetWeekRows(), 4);
    EXPECT_EQ(m_table.GetFirstShownDate(), COleDateTime(2027, 2, 1, 0, 0, 0));
    EXPECT_EQ(m_table.GetFocusCell(), 9);
    Show(2026, 3, 31); // 1 March 2026 is a Sunday, 31 days
    // Six days of February come before Sunday 1 March, so 6 + 31 = 37 days need six rows of seven.
    EXPECT_EQ(m_table.GetWeekRows(), 6);
    EXPECT_EQ(m_table.GetFirstShownDate(), COleDateTime(2026, 2, 23, 0, 0, 0));
    EXPECT_EQ(m_table.GetDayDate(m_table.GetFocusCell()), COleDateTime(2026, 3, 31, 0, 0, 0));
    EXPECT_TRUE(m_table.GetCellState(0) & monthcell::kOtherMonth) << "23 February";
    EXPECT_FALSE(m_table.GetCellState(6) & monthcell::kOtherMonth) << "1 March";
    // 1 January 2026 is a Thursday and its week, from Monday 29 December, counts as week 1. 23
    // February is eight weeks after that Monday, so the first row is week 9.
    EXPECT_EQ(m_table.GetWeekNumbers(), (std::vector<BYTE>{9, 10, 11, 12, 13, 14}));

    WriteProfileInt(u"Calendar\\Month", u"VWE", 0); // "VWD" alone
    // Writing the profile changes nothing in a living table; the stored value counts from the next
    // LoadSettings.
    m_table.LoadSettings(0);
    EXPECT_EQ(m_table.GetColumnCount(), 5);
    EXPECT_EQ(m_table.GetDayFilter(), dayfilter::kWorkDays);
    Show(2027, 1, 31); // a Sunday: the Friday before, the month's last row
    EXPECT_EQ(m_table.GetDayDate(m_table.GetFocusCell()), COleDateTime(2027, 1, 29, 0, 0, 0));
    // With five columns, row 0 runs from Monday 28 December to Friday 1 January, and cell 5 opens
    // row 1. The hidden weekend takes up no cell numbers.
    EXPECT_EQ(m_table.GetDayDate(5), COleDateTime(2027, 1, 4, 0, 0, 0)) << "the next row starts on Monday";

    {
        // The option is changed for this block alone. The stored filter still asks for work days,
        // so the seven columns come from the fallback for an empty set of days.
        ScopedCoreOptions noWorkDays([](CCoreOptions& o) { o.workDays = 0; });
        m_table.LoadSettings(0);
        EXPECT_EQ(m_table.GetColumnCount(), 7) << "no work day: the whole week";
        EXPECT_EQ(m_table.GetDayFilter(), dayfilter::kAllDays);
    }
}

TEST_F(MonthTable, AlternateMonthsTurnDividersOffAndWeekModeShadesByParity)
{
    WriteProfileInt(u"Calendar\\Month", u"MD", 1);
    m_table.LoadSettings(0);
    // No value for "SAM" has been stored yet, so this also pins its default as on.
    EXPECT_TRUE(m_table.ShadesAlternateMonths());
    EXPECT_FALSE(m_table.ShowsMonthDividers()) << "\"SAM\" forces the dividers off";
    WriteProfileInt(u"Calendar\\Month", u"SAM", 0);
    m_table.LoadSettings(0);
    EXPECT_TRUE(m_table.ShowsMonthDividers());

    m_table.ApplyWeekSettings(TRUE, TRUE, TRUE, 10, TRUE);
    // ApplyWeekSettings writes to the profile as well as to the table, which these two lines read
    // back.
    EXPECT_EQ(GetProfileInt(u"Calendar\\Month", u"SM", 0), 1u);
    EXPECT_EQ(GetProfileInt(u"Calendar\\Month", u"SW", 0), 10u);
    // The grid depends on the real date here, so the expected shading is worked out from today
    // instead of being listed.
    const COleDateTime today = GetCurrentDate();
    m_table.ShowDate(today, FALSE);
    // Ten weeks of seven days.
    ASSERT_EQ(m_table.GetCellCount(), 70);
    for (int cell = 0; cell < m_table.GetCellCount(); ++cell) {
        const COleDateTime day = m_table.GetDayDate(cell);
        const bool shaded = (m_table.GetCellState(cell) & monthcell::kOtherMonth) != 0;
        // Neighbouring months differ in parity, also from December (12) to January (1), so the
        // shading changes at every month's start. A month two away from today's has the same
        // parity and is unshaded again.
        EXPECT_EQ(shaded, day.GetMonth() % 2 != today.GetMonth() % 2) << cell;
        if (day.GetMonth() == today.GetMonth()) {
            EXPECT_FALSE(shaded) << "today's month is never shaded";
        }
    }
}

TEST_F(MonthTable, WhatLiesUnderThePointer)
{
    Show(2027, 2, 10);
    EXPECT_EQ(Hit(CPoint(200, 10)), calhit::kNothing) << "the header";
    EXPECT_EQ(Hit(CPoint(10, 100)), calhit::kWeekNumbers);
    EXPECT_EQ(Hit(InCell(9, 10, 5)), calhit::kCellHeading) << "the day band";
    EXPECT_EQ(Hit(InCell(9, 10, 30)), calhit::kCell) << "the item area";

    for (const int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        // The mark is 10 pixels tall (scaled) and as wide as one and a half lines of text, 18 at least.
        RECT mark{};
        // The rectangle can be asked for before the cell has the more-items bit. Hit testing does
        // look at the bit, as the checks before and after setting it show.
        m_table.GetMoreItemsRect(10, mark);
        const int width = mark.right - mark.left, height = dpi == 96 ? 10 : 15;
        EXPECT_EQ(mark.bottom - mark.top, height) << dpi;
        EXPECT_GE(width, MulDiv(18, dpi, 96)) << dpi;
        EXPECT_EQ(Hit(InCell(10, -3, -3, 4)), calhit::kCell) << "no mark without more items";
        m_table.SetCellStateBits(10, monthcell::kMoreItems);
        EXPECT_EQ(Hit(InCell(10, -3, -3, 4)), calhit::kMoreItems) << dpi;
        // The mark ends one pixel short of the area's right and bottom. With a height of 10 it
        // covers the offsets -11 to -2 from the bottom: -1 - 10 = -11 is its top row and -2 - 10 =
        // -12 is already outside.
        EXPECT_EQ(Hit(InCell(10, -1 - width, -1 - height, 4)), calhit::kMoreItems) << dpi;
        EXPECT_EQ(Hit(InCell(10, -2 - width, -3, 4)), calhit::kCell) << dpi;
        EXPECT_EQ(Hit(InCell(10, -3, -2 - height, 4)), calhit::kCell) << dpi;
        // Without this the second pass would start with the bit still set, and its check for a
        // cell without more items would fail.
        m_table.ShowDate(COleDateTime(2027, 2, 10, 0, 0, 0), FALSE); // the marks go with the grid
    }
    // The edge widths below are counted in pixels at 96 DPI.
    SetScreenDpi(96, 96);

    // An all-day bar over cells 1 and 2 on the first line.
    RECT left, right;
    m_table.GetCellRect(1, left, 4);
    m_table.GetCellRect(2, right, 4);
    auto* bar = new CCalendarVisualItem;
    bar->m_kind = itemkind::kEvent;
    bar->m_flags = rowflag::kAllDay | rowflag::kSpansDays;
    bar->m_begin = COleDateTime(2027, 2, 2, 0, 0, 0);
    bar->m_end = COleDateTime(2027, 2, 4, 0, 0, 0);
    // The rectangle is set by hand and no Layout follows, so the edge checks do not depend on how
    // lanes are given out.
    bar->SetRect(left.left + 2, left.top + 2, right.right - 2, left.top + 20);
    ASSERT_TRUE(m_table.AddVisualItem(bar));
    const int y = left.top + 10;
    // The resize zones reach 7 pixels in from either side; at 8 the pointer is on the item itself.
    EXPECT_EQ(Hit(CPoint(bar->left + 7, y)), calhit::kLeftEdge);
    EXPECT_EQ(Hit(CPoint(bar->left + 8, y)), calhit::kItem);
    EXPECT_EQ(Hit(CPoint(bar->right - 7, y)), calhit::kRightEdge);
    EXPECT_EQ(Hit(CPoint(bar->right - 8, y)), calhit::kItem);
    for (int dx = 1; dx <= 7; ++dx) { // the rectangle's right is outside it
        EXPECT_EQ(Hit(CPoint(bar->left + dx, y)), calhit::kLeftEdge) << dx;
        EXPECT_EQ(Hit(CPoint(bar->right - dx, y)), calhit::kRightEdge) << dx;
    }
    // The table holds this very object, so a changed flag counts at the next hit test without
    // adding the item again.
    bar->m_flags |= rowflag::kContinuesEarlier;
    for (int dx = 0; dx <= 7; ++dx)
        EXPECT_EQ(Hit(CPoint(bar->left + dx, y)), calhit::kItem) << "a bar continuing from the left has no left edge";
    bar->m_flags |= rowflag::kReadOnlyFolder;
    EXPECT_EQ(Hit(CPoint(bar->right - 3, y)), calhit::kItem) << "nor anything read-only";
}

TEST_F(MonthTable, KeysThatLeaveTheGridAskTheViewForTheNextPeriod)
{
    Show(2027, 2, 24); // the last row of February's four
    // 24 February is cell 23, row 3 and column 2. One row down would be cell 30, beyond the last
    // cell 27, so the view is asked to page and the focus goes to 23 % 7 = 2.
    ASSERT_EQ(m_table.GetFocusCell(), 23);
    m_table.MoveFocusByKey(VK_DOWN);
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"key 34 0"})) << "VK_NEXT with 0 in month mode";
    EXPECT_EQ(m_table.GetFocusCell(), 2) << "the same column in the first row";

    m_table.ApplyWeekSettings(TRUE, TRUE, TRUE, 3, FALSE);
    Show(2027, 2, 3);
    // The month mode's entry would otherwise still stand in front of the one compared below.
    m_view.calls.clear();
    // Three weeks have the cells 0 to 20. Cell 16 lies in the last row, and one row down would be
    // 23.
    m_table.MoveFocusTo(16);
    m_table.MoveFocusByKey(VK_DOWN);
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"key 34 -1"})) << "VK_NEXT with -1 in week mode";
    EXPECT_EQ(m_table.GetFocusCell(), 16) << "the same cell";
    m_table.MoveFocusTo(0);
    m_table.MoveFocusByKey(VK_LEFT);
    EXPECT_EQ(m_view.calls.back(), "key 33 -1");
    EXPECT_EQ(m_table.GetFocusCell(), 6) << "the last column of the first row";
    m_table.MoveFocusByKey(VK_HOME);
    EXPECT_EQ(m_table.GetFocusCell(), 0);
    m_table.MoveFocusByKey(VK_END);
    EXPECT_EQ(m_table.GetFocusCell(), 6);
    // A plain key move takes the anchor along with the focus, so no range stays selected from the
    // old cell.
    EXPECT_EQ(m_table.GetAnchorCell(), 6);
}

TEST_F(MonthTable, TitlesOfTheMonthAndOfWeeksAcrossMonths)
{
    CString title;
    Show(2027, 1, 15);
    m_table.GetTitle(title);
    EXPECT_EQ(title, CString(u"January 2027"));
    m_table.ApplyWeekSettings(TRUE, TRUE, TRUE, 2, FALSE);
    // 28 December 2026 is a Monday, so the two weeks run to 10 January and touch both months.
    Show(2026, 12, 28);
    m_table.GetTitle(title);
    EXPECT_EQ(title, CString(u"December 2026 - January 2027"));
}

TEST_F(MonthTable, DatesAndSpansOfCells)
{
    Show(2027, 2, 10);
    BOOL midnight = FALSE, clipped = FALSE;
    EXPECT_EQ(m_table.GetCellOfDate(COleDateTime(2027, 2, 3, 9, 0, 0), &midnight, &clipped), 2);
    EXPECT_FALSE(midnight);
    // A date before the grid is moved to the first cell and reported as clipped, so a caller can
    // tell it from a real hit on cell 0.
    EXPECT_EQ(m_table.GetCellOfDate(COleDateTime(2027, 1, 20, 0, 0, 0), &midnight, &clipped), 0);
    EXPECT_TRUE(clipped);
    EXPECT_EQ(m_table.GetCellOfDate(COleDateTime(2027, 3, 1, 0, 0, 0), &midnight, &clipped), 27)
        << "the midnight that ends the last day";
    EXPECT_FALSE(midnight);
    // The flag was TRUE after the call before; a call has to write it afresh and not just set it
    // when something is clipped.
    EXPECT_FALSE(clipped);
    EXPECT_EQ(m_table.GetCellOfDate(COleDateTime(2027, 3, 1, 8, 0, 0), &midnight, &clipped), 27);
    EXPECT_TRUE(clipped);
    EXPECT_EQ(m_table.GetCellSpan(3, 3).GetDays(), 1);
    // Both end cells count: cells 3 to 9 are 4 to 10 February, seven days. In reverse order the
    // same count comes back negative, so a span is never 0.
    EXPECT_EQ(m_table.GetCellSpan(3, 9).GetDays(), 7);
    EXPECT_EQ(m_table.GetCellSpan(9, 3).GetDays(), -7);
    EXPECT_EQ(m_table.ClampDateToView(COleDateTime(2027, 5, 1, 0, 0, 0)), COleDateTime(2027, 2, 28, 0, 0, 0));

    // The end of the calendar: the month grid stays before 4001.
    Show(4000, 12, 31);
    EXPECT_EQ(m_table.GetDisplayedMonth(), COleDateTime(4000, 12, 1, 0, 0, 0));
    // 31 December 4000 is a Sunday, the last column of a week that starts on Monday, so the
    // month's last row needs no day of 4001. The bound leaves room for one more week.
    EXPECT_LE(m_table.GetDayDate(m_table.GetCellCount() - 1), COleDateTime(4001, 1, 7, 0, 0, 0));
    EXPECT_EQ(m_table.GetDayDate(m_table.GetFocusCell()), COleDateTime(4000, 12, 31, 0, 0, 0));
}

// The mend: smooth-scrolling touchpads send parts of a notch; a part alone pages nothing, parts add
// up to a notch, and a small forward scroll never shows the previous month.
TEST_F(MonthTable, TheWheelPagesOnlyByWholeNotches)
{
    Show(2027, 2, 10);
    // WM_MOUSEWHEEL carries screen coordinates, so the point inside the table has to be converted
    // before it is sent.
    POINT centre{300, 200};
    ::ClientToScreen(m_table.m_hWnd, &centre);
    auto wheel = [&](int delta) {
        // The amount travels as a signed 16-bit value in the high word; going through int16_t
        // keeps the sign of a backward turn.
        m_table.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), MAKELPARAM(centre.x, centre.y));
    };
    wheel(0);
    EXPECT_TRUE(m_view.calls.empty()) << "an amount of 0 moves no period";
    wheel(-40);
    wheel(-40);
    EXPECT_TRUE(m_view.calls.empty()) << "two thirds of a notch";
    wheel(-40);
    // Three times -40 make -120, one whole notch, and so one request for a single step.
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"next 1"}));
    wheel(120);
    wheel(240);
    // 120 gives one step back and 240 gives two. The first comes at once because nothing was left
    // over from the forward notch; a rest of -40 would have left just 80.
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"next 1", "previous 1", "previous 1", "previous 1"}));
}

} // namespace

namespace {

// A drawn item from start to end; all-day when both are midnights a day or more apart.
CCalendarVisualItem* Drawn(int kind, const COleDateTime& start, const COleDateTime& end, DWORD flags = 0)
{
    auto* item = new CCalendarVisualItem;
    item->m_kind = kind;
    item->m_begin = item->m_start = start;
    item->m_end = end;
    // The flags are stored as given, and nothing is derived from the times. A test that wants a
    // bar passes kAllDayBar itself.
    item->m_flags = flags;
    return item;
}

// What is compared of a placed item: its first and last cell, both included, and whether it goes
// on before or after this piece.
struct Piece {
    int first, last;
    DWORD continuation;
};

// The pieces come in the table's own order, which the expected lists rely on. The cast holds
// because the tests add CCalendarVisualItem objects.
std::vector<Piece> Pieces(const CMonthTable& table)
{
    std::vector<Piece> pieces;
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        // Other flags, such as those of an all-day bar, are masked out so that the expected values
        // name the continuation alone.
        pieces.push_back({item->m_firstCell, item->m_lastCell,
                          item->m_flags & (rowflag::kContinuesEarlier | rowflag::kContinuesLater)});
    }
    return pieces;
}

// Comparing two vectors of pieces with EXPECT_EQ needs this operator.
bool operator==(const Piece& a, const Piece& b)
{
    return a.first == b.first && a.last == b.last && a.continuation == b.continuation;
}

// GoogleTest calls this when a comparison fails; without it a piece would be shown as raw bytes.
void PrintTo(const Piece& p, std::ostream* out)
{
    *out << "{" << p.first << ".." << p.last << " 0x" << std::hex << p.continuation << "}";
}

constexpr DWORD kAllDayBar = rowflag::kAllDay | rowflag::kSpansDays;
constexpr DWORD kEarlier = rowflag::kContinuesEarlier;
constexpr DWORD kLater = rowflag::kContinuesLater;

// Turns on the rules for printed months without a printer or a print job.
class PrintedMonthTable : public CMonthTable {
public:
    BOOL IsPrintTable() override { return TRUE; }
};

} // namespace

TEST_F(MonthTable, ItemsTakeTheCellsOfTheirDays)
{
    Show(2027, 2, 10); // Monday 1 February to Sunday 28 February
    // An end at midnight leaves the next day free; zero length at midnight keeps its day.
    EXPECT_TRUE(m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 3, 22, 0, 0),
                                            COleDateTime(2027, 2, 4, 0, 0, 0), rowflag::kCrossesMidnight)));
    EXPECT_TRUE(m_table.AddVisualItem(
        Drawn(itemkind::kEvent, COleDateTime(2027, 2, 4, 0, 0, 0), COleDateTime(2027, 2, 4, 0, 0, 0))));
    // A bar over three rows: three pieces, only the first without 0x80, only the last without 0x100.
    EXPECT_TRUE(m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 3, 0, 0, 0),
                                            COleDateTime(2027, 2, 19, 0, 0, 0), kAllDayBar)));
    // The bar ends at midnight on the 19th, so its last day is the 18th and it covers cells 2 to
    // 17. Cut at the row ends 6 and 13, that gives 2..6, 7..13 and 14..17, three items from a
    // single call.
    EXPECT_EQ(Pieces(m_table), (std::vector<Piece>{{2, 2, 0}, {3, 3, 0}, {2, 6, kLater}, {7, 13, kEarlier | kLater},
                                                   {14, 17, kEarlier}}));

    // Work days only: Friday to Monday gives Friday (0x100) and Monday (0x80); Sunday alone nothing.
    m_table.DeleteAllVisualItems();
    // Cell numbers change with the columns: Friday 5 February is now cell 4 and Monday 8 February
    // cell 5, next to each other although the weekend lies between them.
    m_table.ApplyWeekSettings(TRUE, FALSE, FALSE, 5, FALSE);
    Show(2027, 2, 10);
    ASSERT_EQ(m_table.GetColumnCount(), 5);
    EXPECT_TRUE(m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 5, 0, 0, 0),
                                            COleDateTime(2027, 2, 9, 0, 0, 0), kAllDayBar)));
    // The result is FALSE when no shown cell is left for the item, and nothing is added to the
    // table.
    EXPECT_FALSE(m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 7, 0, 0, 0),
                                             COleDateTime(2027, 2, 8, 0, 0, 0), rowflag::kAllDay)));
    EXPECT_EQ(Pieces(m_table), (std::vector<Piece>{{4, 4, kLater}, {5, 5, kEarlier}}));
}

TEST_F(MonthTable, OverdueTasksShowOnTodayAndPastItemsAreMarked)
{
    ScopedCoreOptions overdueOnToday([](CCoreOptions& o) { o.overdueTasksOnToday = true; });
    const COleDateTime today = GetCurrentDate();
    m_table.ShowDate(today, FALSE);
    // A month grid starts at most 6 days before the 1st, so today, the 31st at the latest, is at
    // most 36 days after the first cell. 40 days back is therefore outside the grid in any month.
    const COleDateTime longAgo = today - COleDateTimeSpan(40, 0, 0, 0);
    EXPECT_TRUE(m_table.AddVisualItem(
        Drawn(itemkind::kTask, longAgo, longAgo + COleDateTimeSpan(1, 0, 0, 0), rowflag::kTaskOverdue)));
    ASSERT_EQ(m_table.GetVisualItemCount(), 1);
    const auto* task = static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(0));
    // The task's own day is not shown, so it can have come to today's cell by the overdue rule
    // alone.
    EXPECT_EQ(task->m_firstCell, m_table.GetTodayCell());
    EXPECT_EQ(task->m_lastCell, m_table.GetTodayCell());

    const COleDateTime yesterday = today - COleDateTimeSpan(1, 0, 0, 0);
    m_table.AddVisualItem(Drawn(itemkind::kEvent, yesterday + COleDateTimeSpan(0, 9, 0, 0),
                                yesterday + COleDateTimeSpan(0, 10, 0, 0)));
    if (m_table.GetVisualItemCount() == 2) { // yesterday may lie before the shown month
        EXPECT_TRUE(m_table.GetVisualItem(1)->HasFlags(rowflag::kPast));
    }
}

TEST_F(MonthTable, ItemsShareTheLinesOfTheirRowAndWhatDoesNotFitIsMarked)
{
    Show(2027, 2, 10);
    // Row 0 holds four lines of 18 pixels below the day band.
    m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 2, 0, 0, 0),
                                COleDateTime(2027, 2, 4, 0, 0, 0), kAllDayBar));
    // Five items for Wednesday, whose first line the bar already takes: 4 - 1 = 3 fit and two are
    // left over.
    for (int hour = 8; hour < 13; ++hour)
        m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 3, hour, 0, 0),
                                    COleDateTime(2027, 2, 3, hour, 30, 0)));
    m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 5, 9, 0, 0), COleDateTime(2027, 2, 5, 10, 0, 0)));
    // No device context is needed here, since without wrapping a line's height comes from the
    // fixed metrics.
    m_table.Layout(nullptr);
    RECT area;
    m_table.GetCellRect(2, area, 4);
    const CBaseVisualItem& bar = *m_table.GetVisualItem(0);
    EXPECT_EQ(bar.top, area.top);
    EXPECT_EQ(bar.bottom, area.top + 18);
    RECT first, second;
    m_table.GetCellRect(1, first, 4);
    m_table.GetCellRect(2, second, 4);
    EXPECT_EQ(bar.left, first.left);
    EXPECT_EQ(bar.right, second.right);
    int placed = 0, left = 0;
    // The bar stays within one row and is a single item at index 0, so the five appointments are 1
    // to 5 and Friday's is 6.
    for (int i = 1; i <= 5; ++i) {
        const CBaseVisualItem& item = *m_table.GetVisualItem(i);
        if (item.HasState(visualstate::kNotPlaced)) {
            ++left;
            // An item without a line gets a rectangle of no height, so it covers nothing in its
            // cell.
            EXPECT_EQ(item.top, item.bottom);
        } else {
            EXPECT_EQ(item.top, area.top + 18 * (placed + 1)) << "one line each under the bar";
            ++placed;
        }
    }
    EXPECT_EQ(placed, 3);
    EXPECT_EQ(left, 2);
    EXPECT_TRUE(m_table.GetCellState(2) & monthcell::kMoreItems);
    EXPECT_FALSE(m_table.GetCellState(1) & monthcell::kMoreItems);
    EXPECT_FALSE(m_table.GetCellState(4) & monthcell::kMoreItems);
    EXPECT_EQ(m_table.GetVisualItem(6)->top, area.top) << "Friday's item on its own first line";
    int index = -1;
    RECT mark;
    m_table.GetMoreItemsRect(2, mark);
    EXPECT_EQ(m_table.HitTest(CPoint(mark.left + 2, mark.top + 2), &index), calhit::kMoreItems);
}

TEST_F(MonthTable, APrintedMonthStartsAnEarlierBarOnItsFirstDay)
{
    PrintedMonthTable printed;
    ASSERT_TRUE(printed.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD, RECT{0, 0, 706, 400}, &m_view, 2));
    printed.ShowDate(COleDateTime(2026, 3, 10, 0, 0, 0), FALSE); // from Monday 23 February; 1 March a Sunday
    EXPECT_TRUE(printed.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2026, 2, 25, 0, 0, 0),
                                            COleDateTime(2026, 3, 3, 0, 0, 0), kAllDayBar)));
    EXPECT_FALSE(printed.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2026, 2, 24, 9, 0, 0),
                                             COleDateTime(2026, 2, 24, 10, 0, 0))))
        << "a day of February alone is not printed";
    // On the screen the bar would start on 25 February, cell 2. In print it starts on 1 March,
    // cell 6, keeps the mark of an earlier start, and is cut again at the row's end.
    EXPECT_EQ(Pieces(printed), (std::vector<Piece>{{6, 6, kEarlier | kLater}, {7, 7, kEarlier}}));
    // This table is local to the test, so TearDown does not know it; it has to go before its
    // parent view does.
    printed.DestroyWindow();
}

TEST_F(MonthTable, MetricsAndTheWeekNumberFontFollowTheFontAndTheDpi)
{
    struct Case {
        int storedPoints; // 0: none stored (8 points); stored from a font of the 96-DPI screen
        int dpi;
        int weekNumberHeight;
    };
    // The order matters, because a stored font stays in the profile for the cases after it: those
    // without one come first. The heights are points * DPI / 72, rounded: 8 * 96 / 72 gives 11, 8
    // * 144 / 72 gives 16 and 6 * 96 / 72 gives 8.
    for (const Case& c : {Case{0, 96, -11}, Case{0, 144, -16}, Case{12, 96, -16}, Case{6, 96, -8}}) {
        if (c.storedPoints) {
            LOGFONTW stored{};
            stored.lfHeight = -MulDiv(c.storedPoints, 96, 72);
            stored.lfWeight = FW_NORMAL;
            const std::u16string_view face = u"Segoe UI";
            // The copy brings no closing zero; the structure was cleared above, so the name ends
            // properly.
            std::copy(face.begin(), face.end(), stored.lfFaceName);
            ASSERT_TRUE(SaveLogFontSetting(stored, u"Calendar\\Month", u"Font"));
        }
        testsupport::CDrawingSheet sheet(200, 100, c.dpi);
        // The fonts have to exist before the metrics, which are measured with them.
        m_table.CreateFonts(sheet.Dc(), u"Calendar\\Month");
        m_table.CalcRowMetrics(sheet.Dc());
        LOGFONTW week{};
        ASSERT_TRUE(GetObjectW(m_table.GetWeekNumberFont(), sizeof(week), &week));
        EXPECT_EQ(week.lfHeight, c.weekNumberHeight) << "the table's font size, 6 points at least";
        EXPECT_EQ(m_table.GetLineHeight(), m_table.m_nRowHeight + 5) << "the row and the bottom inset";
        EXPECT_EQ(m_table.GetBandHeight(), m_table.m_nFontHeight + 3);
        EXPECT_GT(m_table.GetHeaderHeight(), m_table.GetBandHeight() - 3);
        // The table's own answer is the one a caller through the base table gets: where the rows begin.
        EXPECT_EQ(static_cast<CBaseTable&>(m_table).GetHeaderHeight(), m_table.GetHeaderHeight());

        ::SelectObject(sheet.Dc(), m_table.GetWeekNumberFont());
        SIZE digits{};
        // Two digits are enough for a week number, and the column adds 4 pixels to them.
        GetTextExtentPoint32W(sheet.Dc(), u"00", 2, &digits);
        EXPECT_EQ(m_table.GetWeekNumberWidth(), digits.cx + 4);
        ::SelectObject(sheet.Dc(), m_table.m_fontBold);
        SIZE wednesday{}, friday{};
        GetTextExtentPoint32W(sheet.Dc(), u"Wednesday", 9, &wednesday);
        GetTextExtentPoint32W(sheet.Dc(), u"Friday", 6, &friday);
        EXPECT_EQ(m_table.GetWidestDayName(), std::max(wednesday.cx, friday.cx)) << "the widest weekday in bold";
    }
}

TEST_F(MonthTable, WrappedTextTakesTheLinesACaptionNeedsAndLeavesTheLastLineFree)
{
    WriteProfileInt(u"Calendar\\Month", u"WT", 1);
    m_table.LoadSettings(0);
    Show(2027, 2, 10);
    // The item area of row 0 made exactly four lines of 18 pixels high.
    RECT area;
    m_table.GetCellRect(2, area, 4);
    // The change needed per row; February has four rows, so the window changes by four times as
    // much. An area of 78 pixels would give -6 and a window 24 pixels lower in height.
    const int grow = 72 - (area.bottom - area.top);
    ::MoveWindow(m_table.m_hWnd, 0, 0, 706, 400 + 4 * grow, TRUE);
    m_table.GetCellRect(2, area, 4);
    ASSERT_EQ(area.bottom - area.top, 72);
    for (int hour = 8; hour < 12; ++hour)
        m_table.AddVisualItem(Drawn(itemkind::kEvent, COleDateTime(2027, 2, 3, hour, 0, 0),
                                    COleDateTime(2027, 2, 3, hour, 30, 0)));
    m_table.Layout(nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_table.GetVisualItem(i)->top, area.top + 18 * i);
        EXPECT_EQ(m_table.GetVisualItem(i)->bottom, area.top + 18 * (i + 1)) << "never less than one line";
    }
    // Four lines of 18 would fill the 72 pixels exactly, and without wrapping all four would be
    // used. With wrapping the last one is kept back, so three items are placed.
    EXPECT_TRUE(m_table.GetVisualItem(3)->HasState(visualstate::kNotPlaced))
        << "the last line of the cell stays free for the more-items mark";
    EXPECT_TRUE(m_table.GetCellState(2) & monthcell::kMoreItems);

    // Measured with the table's font, a long subject wraps over more lines than a short one.
    m_table.DeleteAllVisualItems();
    testsupport::CDrawingSheet sheet(720, 720, 96);
    // Only the fonts are made. CalcRowMetrics is left out on purpose of the sums below, which
    // still count with the line of 18 pixels.
    m_table.CreateFonts(sheet.Dc(), u"Calendar\\Month");
    CCalendarVisualItem* longer = Drawn(itemkind::kEvent, COleDateTime(2027, 2, 3, 8, 0, 0), COleDateTime(2027, 2, 3, 9, 0, 0));
    longer->m_caption = u"Συνάντηση με την ομάδα σχεδιασμού για την ανασκόπηση του έργου";
    CCalendarVisualItem* shorter = Drawn(itemkind::kEvent, COleDateTime(2027, 2, 3, 10, 0, 0), COleDateTime(2027, 2, 3, 11, 0, 0));
    shorter->m_caption = u"Call";
    m_table.AddVisualItem(longer);
    m_table.AddVisualItem(shorter);
    // This time a device context is passed, so the captions can be measured and wrapped.
    m_table.Layout(sheet.Dc());
    const CBaseVisualItem& first = *m_table.GetVisualItem(0);
    const CBaseVisualItem& second = *m_table.GetVisualItem(1);
    EXPECT_GE(first.bottom - first.top, 2 * 18) << "the long subject wraps";
    EXPECT_LE(first.bottom, area.bottom) << "at most the whole lines of the gap";
    // How many lines the long subject takes depends on the font, so both outcomes are accepted. At
    // two lines, 36 pixels, the short one must still be placed; from three lines on, what remains
    // is the line kept for the mark.
    if (second.HasState(visualstate::kNotPlaced)) {
        EXPECT_GT(first.bottom, area.bottom - 2 * 18) << "no line left for the short one";
        EXPECT_TRUE(m_table.GetCellState(2) & monthcell::kMoreItems);
    } else {
        EXPECT_EQ(second.top, first.bottom);
        EXPECT_GE(second.bottom - second.top, 18);
    }
}
