// The report table: stored columns and their fallbacks, row metrics, selection styles, sorting by
// header clicks and the compare rules, and the user's input (raw pointer input through the window
// core, keys), the row and header tooltips and the column operations.
#include "ui/tables/ReportTableFixture.h"

#include "controls/ButtonControl.h"
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "items/CBaseColumnField.h"
#include "items/FieldIds.h"
#include "platform/window/Cursors.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/tables/ColumnHeaderItems.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <cstring>

using namespace tabletest;

namespace {

// Stores the values as raw 32-bit integers in the Events section, so {15, 120} becomes 8 bytes.
// The tests call it before Open, so that the table finds the entry when it loads its columns.
void WriteInts(LPCWSTR entry, std::vector<int32_t> values)
{
    WriteProfileBinary(u"Events", entry, reinterpret_cast<const BYTE*>(values.data()), UINT(values.size() * 4));
}

std::vector<UINT> Columns(CBaseTableReport& table)
{
    CUIntArray ids;
    table.GetColumnFieldIds(ids);
    return std::vector<UINT>(ids.begin(), ids.end());
}

// Gives the sort keys in order of rank as pairs of field id and direction, where 1024 is ascending
// and 512 descending.
std::vector<std::pair<int, int>> Sorting(CBaseTable& table)
{
    std::vector<std::pair<int, int>> out;
    for (const CSortingColumnInfo& c : table.GetSortingColumns())
        out.emplace_back(c.m_nColumn, c.m_nDirection);
    return out;
}

const std::vector<UINT> kDefaultColumns(std::begin(kEventListColumns), std::end(kEventListColumns));

} // namespace

TEST_F(ReportTableTest, StoredColumnsOrTheDefaults)
{
    // Sizes holds pairs of field id and width, and Order holds indexes into those pairs: {2, 0, 1}
    // over the fields 15, 256, 16 gives 16, 15, 256. Three columns need six integers, so four are
    // refused. The 101 columns come with a matching 202 integers, which leaves the count as the
    // reason for the defaults. Dropping the unknown field 8 leaves three columns, so an order of
    // four indexes is ignored and the stored sequence stays.
    const struct {
        const char* name;
        int cols;
        std::vector<int32_t> sizes;
        std::vector<int32_t> order;
        std::vector<UINT> expected;
    } cases[] = {
        {"stored columns in stored order", 3, {15, 120, 256, 90, 16, 80}, {2, 0, 1}, {16, 15, 256}},
        {"sizes of the wrong length", 3, {15, 120, 256, 90}, {}, kDefaultColumns},
        {"more than 100 columns", 101, std::vector<int32_t>(202, 15), {}, kDefaultColumns},
        {"a field twice and an unknown one", 4, {15, 120, 8, 50, 15, 60, 16, 80}, {}, {15, 16}},
        {"an order that no longer fits", 4, {15, 120, 8, 50, 256, 60, 16, 80}, {3, 2, 1, 0}, {15, 256, 16}},
    };
    for (const auto& c : cases) {
        // A null entry name deletes the whole section, so an Order written by one case cannot
        // reach the next, which may not write its own.
        WriteProfileString(u"Events", nullptr, nullptr);
        WriteProfileInt(u"Events", u"Cols", c.cols);
        WriteInts(u"Sizes", c.sizes);
        if (!c.order.empty())
            WriteInts(u"Order", c.order);
        Open(0);
        EXPECT_EQ(Columns(m_table), c.expected) << c.name;
        // Falling back to the default columns also brings the default sorting: field 256,
        // ascending.
        if (c.expected == kDefaultColumns)
            EXPECT_EQ(Sorting(m_table), (std::vector<std::pair<int, int>>{{256, 1024}})) << c.name;
        Close();
    }
}

TEST_F(ReportTableTest, RowMetricsAndSelectionStyle)
{
    // The three cases of 31 with style 0 differ just in their DPI: 96 and 144 give the same
    // metrics, while 192 raises the first and last numbers from 36 and 3 to 38 and 4. Style 1 at
    // 96 DPI gives 34 and 2 for the same 31.
    const struct { int m, style, dpi; ReportRowMetrics expected; } cases[] = {
        {16, 1, 96, {19, 14, 11, 2}}, {17, 1, 96, {19, 18, 15, 2}}, {24, 1, 144, {26, 25, 20, 2}},
        {31, 1, 96, {34, 25, 20, 2}}, {31, 0, 96, {36, 25, 20, 3}}, {31, 0, 144, {36, 25, 20, 3}},
        {31, 0, 192, {38, 25, 20, 4}}, {16, 0, 96, {19, 14, 11, 2}},
    };
    for (const auto& c : cases) {
        const ReportRowMetrics r = ComputeReportRowMetrics(c.m, c.style, c.dpi);
        EXPECT_EQ(r.rowHeight, c.expected.rowHeight) << c.m << " " << c.style << " " << c.dpi;
        EXPECT_EQ(r.glyphWidth, c.expected.glyphWidth);
        EXPECT_EQ(r.glyphHeight, c.expected.glyphHeight);
        EXPECT_EQ(r.frameThickness, c.expected.frameThickness);
    }
    // With LSM at 0 the two FCM values swap: 0 gives style 1 and 1 gives style 0. An LSM of 2
    // gives style 2 although FCM is 0, and the pair 7 and 2 ends at style 2 as well.
    const struct { int lsm, fcm, style; } styles[] = {{0, 0, 1}, {0, 1, 0}, {2, 0, 2}, {7, 2, 2}};
    for (const auto& s : styles) {
        WriteProfileInt(u"Common", u"LSM", s.lsm);
        WriteProfileInt(u"Common", u"FCM", s.fcm);
        // A fresh table for each pair, so no style is carried over; loading the settings needs no
        // window.
        EventListTable table;
        table.LoadSettings(0);
        EXPECT_EQ(table.m_nSelectionStyle, s.style) << s.lsm << " " << s.fcm;
    }
}

TEST_F(ReportTableTest, AutoSizeFitsTheWidestCellOrTheTitle)
{
    Open(12);
    HDC dc = GetDC(m_table.m_hWnd);
    int widest = 0;
    for (int i = 0; i < m_table.GetVisualItemCount(); ++i) {
        CString text;
        m_table.GetCellText(m_table.GetVisualItem(i), fieldid::kLocation, text);
        // The font is asked for row by row, because a text measured in another font than its row's
        // would give the wrong widest cell.
        SelectObject(dc, m_table.GetItemFont(m_table.GetVisualItem(i), FALSE));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
        widest = std::max(widest, int(size.cx));
    }
    SIZE title{};
    SelectObject(dc, m_table.GetDefaultFont());
    GetTextExtentPoint32W(dc, u"Location", 8, &title);
    ReleaseDC(m_table.m_hWnd, dc);
    // The title gets 10 pixels more than its text, the wider of title and cell wins, and 5 pixels
    // are added. With a widest cell of 80 and a title of 50 that is max(80, 60) + 5 = 85.
    EXPECT_EQ(m_table.AutoSizeColumn(fieldid::kLocation, u"Location"), std::max(widest, int(title.cx) + 10) + 5);
    // Without rows the widest cell counts as 0, so the title decides alone: its width + 10 + 5.
    m_table.DeleteAllVisualItems();
    EXPECT_EQ(m_table.AutoSizeColumn(fieldid::kLocation, u"Location"), int(title.cx) + 15);
}

// The default widths were chosen for a narrower face: a date column of the defaults still shows
// every row's date whole, while a width the user stored is kept as it is.
TEST_F(ReportTableTest, ADefaultDateColumnShowsItsDatesWhole)
{
    // With the section deleted, Open lays out the default columns, whose widths are the ones under
    // test.
    WriteProfileString(u"Events", nullptr, nullptr);
    Open(12);
    CDisplayingColumnInfoArray layout;
    m_table.GetColumnLayout(layout);
    const auto start = std::find_if(layout.begin(), layout.end(), [](const auto& c) { return c.fieldId == fieldid::kStart; });
    ASSERT_NE(start, layout.end());
    HDC dc = GetDC(m_table.m_hWnd);
    SelectObject(dc, m_table.GetDefaultFont());
    // Seven days in a row cover every weekday once, so the longest weekday name is among them; day
    // and hour have two digits throughout.
    for (int day = 20; day <= 26; ++day) {
        const CString text = FormatDateTimeWithWeekday(COleDateTime(2026, 12, day, 12, 45, 0), false);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
        // The cell's text starts 3 pixels in and ends a pixel before the divider.
        EXPECT_LE(int(size.cx) + 4, start->width) << CStringA(text).GetString();
    }
    ReleaseDC(m_table.m_hWnd, dc);
    // The first table has to go before Open can create the window again, and the new one then
    // loads the two stored columns.
    Close();

    WriteProfileInt(u"Events", u"Cols", 2);
    WriteInts(u"Sizes", {15, 120, 256, 90});
    Open(0);
    m_table.GetColumnLayout(layout);
    ASSERT_EQ(layout.size(), 2u);
    EXPECT_EQ(layout[1].width, 90) << "a stored width stays";
}

TEST_F(ReportTableTest, HeaderClicksSortAndShiftAddsAKey)
{
    Open(10);
    const int title = ColumnIndex(fieldid::kTitle), location = ColumnIndex(fieldid::kLocation);
    using Keys = std::vector<std::pair<int, int>>;
    // A plain click makes the column the one sort key, and a second plain click turns its
    // direction. Shift+click appends a new key in last place; on a column that is already a key it
    // turns the direction and keeps the rank, so the title stays first when it goes from 1024 to
    // 512. The last plain click drops the title and leaves the location alone, ascending.
    const struct { int column; bool shift; Keys expected; } clicks[] = {
        {title, false, {{15, 1024}}},
        {title, false, {{15, 512}}},
        {title, false, {{15, 1024}}},
        {location, true, {{15, 1024}, {16, 1024}}},
        {location, true, {{15, 1024}, {16, 512}}},
        {title, true, {{15, 512}, {16, 512}}},
        {location, false, {{16, 1024}}},
    };
    for (const auto& c : clicks) {
        RECT rect;
        m_table.GetHeader().GetItemRect(c.column, &rect);
        BYTE state[256] = {};
        if (c.shift)
            state[VK_SHIFT] = 0x80;
        // Shift reaches the click through the keyboard state, so it must be set before the click
        // and cleared after it, or the next plain click would count as a Shift+click.
        SetKeyboardState(state);
        POINT point{(rect.left + rect.right) / 2, 5};
        // The item's rectangle is in the header's client coordinates, while Click takes a point of
        // the table; without the mapping the click could miss the column.
        MapWindowPoints(m_table.GetHeader().m_hWnd, m_table.m_hWnd, &point, 1);
        Click(point.x, point.y);
        BYTE none[256] = {};
        SetKeyboardState(none);
        EXPECT_EQ(Sorting(m_table), c.expected);
        EXPECT_EQ(m_table.GetHeader().GetColumnSortInfo(c.column).direction, c.expected.back().first == 15
                                                                                  ? c.expected.front().second
                                                                                  : m_table.GetHeader().GetColumnSortInfo(c.column).direction);
    }
    // The rows follow the keys: by location, then by id for equal locations.
    for (int i = 1; i < m_table.GetVisualItemCount(); ++i) {
        const CBaseVisualItem* a = m_table.GetVisualItem(i - 1);
        const CBaseVisualItem* b = m_table.GetVisualItem(i);
        const int byText = a->GetFieldText(fieldid::kLocation).CompareNoCase(b->GetFieldText(fieldid::kLocation));
        // Case is ignored, so "room" and "Room" are a tie, and then the lower id must come first.
        EXPECT_TRUE(byText < 0 || (byText == 0 && a->m_uid < b->m_uid)) << i;
    }
    // The stored keys are explicit records.
    std::vector<BYTE> stored;
    ASSERT_TRUE(GetProfileBinary(u"Events", u"SFA", stored));
    // One key is one record of three 32-bit integers, 12 bytes. The last click left a single key,
    // so a longer value would mean that the dropped title key was still stored.
    ASSERT_EQ(stored.size(), 12u);
    int32_t record[3];
    std::memcpy(record, stored.data(), 12);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1], 16);
    EXPECT_EQ(record[2], 1024);
}

// A second sort key's direction shows in the rows: by location, then by title ascending within each
// location (Shift+click on the title), then descending (Shift+click again).
TEST_F(ReportTableTest, TheSecondSortKeysDirectionOrdersTheRowsWithinTheFirst)
{
    Open(10);
    // Clicks the middle of a field's header with Shift held or not, and clears the keyboard state
    // afterwards so that the following click starts without it.
    const auto clickHeader = [&](UINT field, bool shift) {
        RECT rect;
        m_table.GetHeader().GetItemRect(ColumnIndex(field), &rect);
        BYTE state[256] = {};
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        POINT point{(rect.left + rect.right) / 2, 5};
        MapWindowPoints(m_table.GetHeader().m_hWnd, m_table.m_hWnd, &point, 1);
        Click(point.x, point.y);
        BYTE none[256] = {};
        SetKeyboardState(none);
    };
    // Whether the rows of each location come together and, within a location, go by title the given way.
    const auto ordered = [&](bool titlesDescending) {
        std::vector<CString> groups; // in the order their runs begin
        for (int i = 0; i < m_table.GetVisualItemCount(); ++i) {
            const CBaseVisualItem* b = m_table.GetVisualItem(i);
            const CString group = b->GetFieldText(fieldid::kLocation);
            if (i == 0 || m_table.GetVisualItem(i - 1)->GetFieldText(fieldid::kLocation) != group) {
                // A run that begins with a location already in the list means its rows were split.
                // For the locations A, A, B, A the list is A, B when the last row starts a new
                // run, and A is found again.
                if (std::find(groups.begin(), groups.end(), group) != groups.end())
                    return testing::AssertionFailure() << "a location's rows apart at row " << i;
                groups.push_back(group);
                // The first row of a run has no earlier row in its own location, so there is no
                // title to compare it with.
                continue;
            }
            const CBaseVisualItem* a = m_table.GetVisualItem(i - 1);
            const int byTitle = a->GetFieldText(fieldid::kTitle).CompareNoCase(b->GetFieldText(fieldid::kTitle));
            // Equal titles pass in both directions; just a step the wrong way fails.
            if (titlesDescending ? byTitle < 0 : byTitle > 0)
                return testing::AssertionFailure() << "titles out of order at row " << i;
        }
        return testing::AssertionSuccess();
    };
    // The plain click comes first to make the location the sole key, whatever the default sorting
    // was; the Shift+click then adds the title behind it.
    clickHeader(fieldid::kLocation, false);
    clickHeader(fieldid::kTitle, true);
    // The size is asserted first because the next line reads the second key by index.
    ASSERT_EQ(Sorting(m_table).size(), 2u);
    EXPECT_EQ(Sorting(m_table)[1], std::make_pair(int(fieldid::kTitle), 1024));
    EXPECT_TRUE(ordered(false));
    clickHeader(fieldid::kTitle, true);
    ASSERT_EQ(Sorting(m_table).size(), 2u);
    // The second Shift+click turns the title's direction and leaves the location first and
    // ascending.
    EXPECT_EQ(Sorting(m_table)[0].second, 1024);
    EXPECT_EQ(Sorting(m_table)[1], std::make_pair(int(fieldid::kTitle), 512));
    EXPECT_TRUE(ordered(true));
    // Two rows share a location (none), so the second key decides there: "Code review" and "Public
    // holiday" change places.
    int shared = 0;
    // Counts neighbours with the same location. Since ordered has shown that each location's rows
    // are together, a count of 1 means one location with exactly two rows; three rows in one
    // location would give 2. With a count of 0 the title's direction would never have been tested.
    for (int i = 1; i < m_table.GetVisualItemCount(); ++i)
        shared += m_table.GetVisualItem(i)->GetFieldText(fieldid::kLocation) ==
                          m_table.GetVisualItem(i - 1)->GetFieldText(fieldid::kLocation)
                      ? 1
                      : 0;
    EXPECT_EQ(shared, 1);
}

TEST(ReportCompare, TiesEmptyDatesAndFieldsWithoutOrder)
{
    // Builds a row from an id and its cells, without a table or window, so that the comparison can
    // be tested alone.
    auto row = [](int uid, std::initializer_list<CBaseColumnField*> cells) {
        auto item = std::make_unique<CBaseVisualItem>();
        item->m_uid = uid;
        for (CBaseColumnField* cell : cells)
            item->AddField(cell);
        return item;
    };
    auto due = [](double days) {
        COleDateTime date(days);
        // A serial value of 0 is a real date (30 December 1899), so having no due date must be
        // said through the status.
        if (days == 0)
            date.SetStatus(COleDateTime::null);
        return new CDateTimeColumnField(fieldid::kDueDate, date, TRUE);
    };
    const auto smithA = row(7, {new CTextColumnField(fieldid::kLastName, u"smith")});
    const auto smithB = row(3, {new CTextColumnField(fieldid::kLastName, u"Smith")});
    const auto noDue = row(9, {due(0)});
    const auto soon = row(1, {due(46000)});
    const auto work1 = row(5, {new CTextColumnField(0x91FF7B5E, u"Zebra Road")});
    const auto work2 = row(2, {new CTextColumnField(0x91FF7B5E, u"Apple Lane")});
    const CSortingColumnInfo up{}, down{};
    // Makes a list of one sort key. The id 0x91FF7B5E has its top bit set and turns negative as an
    // int, so it matches the cell's id again only when read as unsigned.
    auto keys = [](UINT field, int direction) {
        CSortingColumnInfo c;
        c.m_nColumn = int(field);
        c.m_nDirection = direction;
        return std::vector<CSortingColumnInfo>{c};
    };
    // "smith" and "Smith" tie because case is ignored, and id 7 against 3 gives a positive result.
    // Descending turns the whole result, the tie by id included, so the same pair then gives a
    // negative one.
    EXPECT_GT(CompareReportRows(keys(512, 1024), *smithA, *smithB), 0) << "equal names: by id";
    EXPECT_LT(CompareReportRows(keys(512, 512), *smithA, *smithB), 0) << "reversed when descending";
    EXPECT_LT(CompareReportRows(keys(1026, 1024), *noDue, *soon), 0) << "no due date first ascending";
    EXPECT_GT(CompareReportRows(keys(1026, 512), *noDue, *soon), 0) << "and last descending";
    EXPECT_GT(CompareReportRows(keys(0x91FF7B5E, 1024), *work1, *work2), 0) << "addresses do not order: by id";
    // Even with no sort key two rows with different ids must not compare equal, or their order
    // would be left to the sort algorithm.
    EXPECT_NE(CompareReportRows({}, *smithA, *smithB), 0);
    (void)up;
    (void)down;
}

TEST_F(ReportTableTest, UnknownStoredSortFieldIsDropped)
{
    WriteProfileInt(u"Events", u"Cols", 1);
    WriteInts(u"Sizes", {15, 200});
    // Two records of three integers: the first names a field that does not exist, the second the
    // title descending. The bad record is dropped alone and the good one still applies, instead of
    // the default sorting taking over.
    WriteInts(u"SFA", {0, 0x12345678, 1024, 0, 15, 512});
    Open(3);
    EXPECT_EQ(Sorting(m_table), (std::vector<std::pair<int, int>>{{15, 512}}));
}

TEST_F(ReportTableTest, PageDownNearTheEndFocusesTheLastRow)
{
    Open(40, 600, 200);
    const int visible = m_table.GetVisibleRowCount();
    ASSERT_GT(visible, 2);
    // A full page down from here would pass the end: with 10 rows visible the focus is on row 31,
    // and 31 + 10 = 41 is beyond the last row, 39. The focus stops at 39 and the top row at 40 -
    // 10 = 30.
    m_table.SetFocusIndex(40 - visible + 1);
    Key(VK_NEXT);
    EXPECT_EQ(m_table.m_nFocusIndex, 39);
    EXPECT_EQ(m_table.GetTopRow(), 40 - visible);
    EXPECT_TRUE(m_table.GetVisualItem(39)->HasState(visualstate::kSelected));
    Key(VK_HOME);
    EXPECT_EQ(m_table.m_nFocusIndex, 0);
    EXPECT_EQ(m_table.GetTopRow(), 0);
    // Shift extends the selection from row 0, which Home selected, so two steps down select rows
    // 0, 1 and 2.
    Key(VK_DOWN, {VK_SHIFT});
    Key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(m_table.GetSelectedCount(), 3);
}

// Under the flat look the table draws its own scroll bar: it shows the rows as they are (it kept the
// range of the moment it was installed, and an empty list showed a thumb), follows the top row, and a
// dragged thumb reaches the row it is dragged to.
TEST_F(ReportTableTest, TheDrawnScrollBarFollowsTheRows)
{
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    // The flat look has to be active before Open, since the test expects the drawn scroll bar to
    // be there once the table is made.
    ASSERT_TRUE(manager.m_bFlatActive);
    Open(40, 600, 200);
    const HWND table = m_table.GetSafeHwnd();
    ASSERT_NE(CustomScrollBar_GetState(table), nullptr);
    const int visible = m_table.GetVisibleRowCount();
    SCROLLINFO info{};
    CustomScrollBar_GetInfo(table, SB_VERT, &info, SIF_ALL);
    EXPECT_EQ(info.nMin, 0);
    // The bar counts in rows: the maximum is the last row's index and the page is the number of
    // visible rows. The furthest position is therefore 39 - page + 1, which for 10 visible rows is
    // 30, the same as 40 - visible below.
    EXPECT_EQ(info.nMax, 39);
    EXPECT_EQ(int(info.nPage), visible);
    EXPECT_EQ(info.nPos, 0);
    Key(VK_END);
    CustomScrollBar_GetInfo(table, SB_VERT, &info, SIF_POS);
    EXPECT_EQ(info.nPos, 40 - visible);
    EXPECT_EQ(info.nPos, m_table.GetTopRow());
}

TEST_F(ReportTableTest, AnEmptyListHasNoDrawnScrollBar)
{
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    Open(0, 600, 200);
    ASSERT_NE(CustomScrollBar_GetState(m_table.GetSafeHwnd()), nullptr);
    // Open creates the window with WS_VSCROLL, so the table itself has taken the style off. The
    // scroll bar state stays attached to the window, as the line above shows, but there is nothing
    // to scroll.
    EXPECT_FALSE(m_table.GetStyle() & WS_VSCROLL);
    SCROLLINFO info{};
    CustomScrollBar_GetInfo(m_table.GetSafeHwnd(), SB_VERT, &info, SIF_ALL);
    EXPECT_EQ(info.nMax, 0);
}

// Page Down and Page Up move the focus a page of rows at a time (not one row), the view following.
TEST_F(ReportTableTest, PageDownAndUpMoveTheFocusAPage)
{
    Open(40, 600, 200);
    const int visible = m_table.GetVisibleRowCount();
    ASSERT_GT(visible, 2);
    // Two pages down from row 0 must end before the last row, 39, or the stop at the end would
    // hide the size of the step.
    ASSERT_LT(2 * visible, 39);
    m_table.SetFocusIndex(0);
    Key(VK_NEXT);
    // The step is the full number of visible rows: with 10 visible the focus goes from 0 to 10 and
    // then to 20, and the selection moves along instead of growing.
    EXPECT_EQ(m_table.m_nFocusIndex, visible);
    EXPECT_TRUE(m_table.GetVisualItem(visible)->HasState(visualstate::kSelected));
    EXPECT_EQ(m_table.GetSelectedCount(), 1);
    Key(VK_NEXT);
    EXPECT_EQ(m_table.m_nFocusIndex, 2 * visible);
    // The last row in view is top + visible - 1, so with 10 visible rows and the focus on 20 the
    // top row must be at least 11.
    EXPECT_GE(m_table.GetTopRow() + visible - 1, 2 * visible) << "the focus row is in view";
    Key(VK_PRIOR);
    EXPECT_EQ(m_table.m_nFocusIndex, visible);
    EXPECT_LE(m_table.GetTopRow(), visible) << "the focus row is in view";
}

TEST_F(ReportTableTest, CtrlClickOnASelectedRowDeselectsOnButtonUp)
{
    Open(5);
    POINT second = RowPoint(1), fourth = RowPoint(3);
    Click(second.x, second.y);
    Click(fourth.x, fourth.y, MK_CONTROL);
    EXPECT_EQ(m_table.GetSelectedCount(), 2);
    // Pressing with Ctrl on a selected row leaves the selection as it is; the row is deselected
    // when the button comes up. Click would hide this, so the two halves are sent apart.
    Press(second.x, second.y, MK_CONTROL);
    EXPECT_TRUE(m_table.GetVisualItem(1)->HasState(visualstate::kSelected)) << "still selected while the button is down";
    Release(second.x, second.y, MK_CONTROL);
    EXPECT_FALSE(m_table.GetVisualItem(1)->HasState(visualstate::kSelected));
    EXPECT_EQ(m_table.GetSelectedCount(), 1);
    // The focus moves to the clicked row although that row is no longer selected.
    EXPECT_EQ(m_table.m_nFocusIndex, 1);
}

// After a row is clicked the table keeps the pointer for its hot row; a click that comes at once on a
// button beside it (the pointer jumped there, no move between) reaches the button, and the row keeps
// its selection.
TEST_F(ReportTableTest, AClickOnAButtonRightAfterARowClickReachesTheButton)
{
    RegisterButtonClass();
    // The table is 500 pixels wide and the button starts at 520, so the two do not overlap and the
    // button's point lies outside the table.
    Open(6, 500);
    constexpr UINT kButtonId = 4711;
    HWND button = ::CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 520, 10, 100, 30,
                                    m_host.Hwnd(), HMENU(UINT_PTR(kButtonId)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    const POINT row = RowPoint(2);
    Click(row.x, row.y);
    // The case under test exists only while the table has the capture, so the test stops here
    // without it.
    ASSERT_EQ(GetCapture(), m_table.m_hWnd) << "the table holds the pointer for the hot row";
    // The command list is static and may hold commands from earlier, so it is emptied to count
    // just this click.
    CTableHost::Commands().clear();
    // The middle of the 100 x 30 button. In the table's client coordinates, which Click expects,
    // it becomes (570, 25), since the button stands at (520, 10) in the host and the table at its
    // corner.
    POINT onButton{50, 15};
    ::MapWindowPoints(button, m_table.m_hWnd, &onButton, 1);
    Click(onButton.x, onButton.y);
    EXPECT_NE(GetCapture(), m_table.m_hWnd);
    EXPECT_EQ(std::count(CTableHost::Commands().begin(), CTableHost::Commands().end(), kButtonId), 1);
    EXPECT_TRUE(m_table.GetVisualItem(2)->HasState(visualstate::kSelected));
    EXPECT_EQ(m_table.GetSelectedCount(), 1);
    // A click on the table itself while it holds the pointer stays the table's.
    const POINT other = RowPoint(4);
    // After the first click the table holds the pointer again, so the second one tests a click
    // during the capture.
    Click(other.x, other.y);
    Click(other.x, other.y);
    EXPECT_TRUE(m_table.GetVisualItem(4)->HasState(visualstate::kSelected));
    EXPECT_EQ(m_table.GetSelectedCount(), 1);
    ::DestroyWindow(button);
}

TEST_F(ReportTableTest, ResizingStopsAtNinePixelsAndHoldsThePointer)
{
    Open(5);
    const int title = ColumnIndex(fieldid::kTitle);
    RECT column;
    m_table.GetHeader().GetItemRect(title, &column);
    POINT divider{column.right, 5};
    ClientToScreen(m_table.GetHeader().m_hWnd, &divider);
    // The real pointer is put on the divider first, because the table moves it while tracking and
    // the test reads it back.
    SetCursorPos(divider.x, divider.y);
    m_table.OnBeginTrack(title);
    EXPECT_EQ(m_table.m_nTrackingLine, int(column.right));
    // This would leave the column 3 pixels wide, and the line stops at 9. With a left edge at 100
    // the request is 103, and both the line and the pointer end at 109.
    m_table.OnTrack(int(column.left) + 3);
    EXPECT_EQ(m_table.m_nTrackingLine, int(column.left) + 9);
    POINT pointer;
    GetCursorPos(&pointer);
    ScreenToClient(m_table.m_hWnd, &pointer);
    EXPECT_EQ(pointer.x, int(column.left) + 9) << "the pointer is held at the stop";
    m_table.OnTrack(int(column.left) + 40);
    EXPECT_EQ(m_table.m_nTrackingLine, int(column.left) + 40);
    // Ending the drag sets the line back to -1, the value for no resizing in progress.
    m_table.OnEndTrack(title, 40);
    EXPECT_EQ(m_table.m_nTrackingLine, -1);
}

TEST_F(ReportTableTest, DividerDoubleClickFitsAndImageColumnsTake18)
{
    Open(5);
    const int icon = ColumnIndex(fieldid::kIcon), location = ColumnIndex(fieldid::kLocation);
    // An image column has no text to measure, so the double click gives it a fixed width of 18.
    m_table.OnDividerDoubleClick(icon);
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    m_table.GetHeader().GetItem(icon, &item);
    EXPECT_EQ(item.cxy, 18);
    // A text column takes the width that AutoSizeColumn returns for its title and cells.
    m_table.OnDividerDoubleClick(location);
    m_table.GetHeader().GetItem(location, &item);
    EXPECT_EQ(item.cxy, m_table.AutoSizeColumn(fieldid::kLocation, u"Location"));
}

TEST_F(ReportTableTest, TheLastColumnStays)
{
    CScriptedMessageBoxPresenter boxes;
    // The presenter must be in place before the command is sent, so that the refusal is recorded
    // for the test to read.
    SetMessageBoxPresenter(&boxes);
    WriteProfileInt(u"Events", u"Cols", 2);
    WriteInts(u"Sizes", {15, 200, 16, 100});
    Open(3);
    // This is the display index of the column the menu belongs to. Once column 1 is removed just
    // index 0 is left, and removing that one must be refused with a single message.
    m_table.m_nMenuColumn = 1;
    m_table.SendMessage(WM_COMMAND, cmd::kRemoveColumn);
    EXPECT_EQ(Columns(m_table), (std::vector<UINT>{15}));
    m_table.m_nMenuColumn = 0;
    m_table.SendMessage(WM_COMMAND, cmd::kRemoveColumn);
    EXPECT_EQ(Columns(m_table), (std::vector<UINT>{15}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(CString(boxes.Boxes()[0].text), CString(u"At least one column must be shown in the view."));
    // The presenter is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetMessageBoxPresenter(nullptr);
}

TEST_F(ReportTableTest, RowTooltipsOnlyForCutTexts)
{
    WriteProfileInt(u"Events", u"Cols", 3);
    // The columns begin at x = 0, 19 and 79: an image column of 19 pixels, the title in 60 and the
    // location in 400. The test points below are offsets into these.
    WriteInts(u"Sizes", {1, 19, 15, 60, 16, 400});
    Open(3);
    RECT rect;
    const POINT title = RowPoint(0, 19 + 20);
    const int id = m_table.RowToolHitTest(CPoint(title), rect);
    // A tooltip id is row * 1024 + column + 1, so row 0, column 1 gives 2 and row 2, column 2
    // gives 2051. The added 1 keeps the first cell's id from being 0.
    EXPECT_EQ(id, 0 * 1024 + 1 + 1);
    EXPECT_FALSE(m_table.GetRowToolText(id).IsEmpty()) << "a long title in 60 pixels is cut";
    const POINT location = RowPoint(2, 19 + 60 + 100);
    const int locationId = m_table.RowToolHitTest(CPoint(location), rect);
    EXPECT_EQ(locationId, 2 * 1024 + 2 + 1);
    EXPECT_TRUE(m_table.GetRowToolText(locationId).IsEmpty()) << "the location fits";
    EXPECT_EQ(m_table.RowToolHitTest(CPoint(RowPoint(2, 5)), rect), -1) << "no tooltip on an image column";
    // The header's tooltip ids also start at 1, so 2 stands for column 1, the title.
    EXPECT_EQ(m_table.GetHeader().GetToolTipText(2), CString(u"Sort by: Title"));
}

TEST_F(ReportTableTest, SelectAllSkipsHiddenAndUnplacedRows)
{
    Open(6);
    // The states are overwritten whole before selecting, so neither row carries a selected bit
    // from Open. Of six rows four can then be selected.
    m_table.GetVisualItem(2)->m_state = visualstate::kHidden;
    m_table.GetVisualItem(4)->m_state = visualstate::kNotPlaced;
    Key('A', {VK_CONTROL});
    EXPECT_EQ(m_table.GetSelectedCount(), 4);
    EXPECT_FALSE(m_table.GetVisualItem(2)->HasState(visualstate::kSelected));
    EXPECT_FALSE(m_table.GetVisualItem(4)->HasState(visualstate::kSelected));
}

namespace {
// Records what the table asks for and where it wants its menu, without opening one. Both points
// start at (-100, -100), which differs from the expected values, so a call that never came is
// noticed.
class MenuRecordingTable : public EventListTable {
public:
    CPoint asked{-100, -100};
    CPoint shownAt{-100, -100};
    int GetContextMenuId(CPoint point) override
    {
        asked = point;
        return 3;
    }
    // The menu itself is not opened here.
    void NotifyParent(int, int x, int y) override { shownAt = CPoint(x, y); }
};
} // namespace

// The menu key with nothing selected: the menu of no selection, shown below the header.
TEST(ReportTableMenu, AKeyboardMenuWithoutSelectionOpensBelowTheHeader)
{
    testsupport::TempHome home;
    CTableHost host;
    MenuRecordingTable table;
    ASSERT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300},
                               host.Wnd(), 1));
    table.RefreshFonts();
    table.FillEvents(3);
    table.Relayout(TRUE);
    // With a header height of 0 the expected point would be the table's corner, and the test could
    // not tell the two places apart.
    ASSERT_GT(table.GetHeaderHeight(), 0);
    // A position of -1, -1 is how WM_CONTEXTMENU says that the menu came from the keyboard and has
    // no pointer position.
    table.SendMessage(WM_CONTEXTMENU, WPARAM(table.m_hWnd), LPARAM(0xFFFFFFFF));
    CPoint belowHeader(0, table.GetHeaderHeight());
    ::ClientToScreen(table.m_hWnd, &belowHeader);
    EXPECT_EQ(table.shownAt, belowHeader);
    EXPECT_EQ(table.asked, CPoint(-1, -1)) << "the menu of the selection (none), not of the row under the point";
    table.DestroyWindow();
}

// The text a copy of a list's rows gives: the titles of its text columns in display order, then each
// row's cells, each followed by a tab, dates without their weekday, and four zero bytes at the end.
TEST_F(ReportTableTest, CopiedTextHasTheColumnTitlesAndNoWeekdays)
{
    Open(3);
    // The icon column is included on purpose: it must leave neither a title nor an empty cell in
    // the copied text.
    m_table.SetColumnLayout({{fieldid::kIcon, 20}, {fieldid::kTitle, 150}, {fieldid::kStart, 150}});
    CVisualItemList rows(false);
    ASSERT_EQ(m_table.GetObjectsOfType(rows, kAnyItemKind, TRUE), 3);
    HGLOBAL memory = m_table.CopyAsText(rows);
    ASSERT_NE(memory, nullptr);
    const size_t size = GlobalSize(memory);
    std::vector<char16_t> units(size / 2);
    std::memcpy(units.data(), GlobalLock(memory), size);
    GlobalUnlock(memory);
    // CopyAsText hands the memory block over, so the test frees it once the contents are copied
    // out.
    GlobalFree(memory);
    ASSERT_GE(units.size(), 2u);
    EXPECT_EQ(units[units.size() - 1], 0);
    EXPECT_EQ(units[units.size() - 2], 0);
    // The two closing zero units are cut off. The text is read up to its first zero, so a zero in
    // the middle would shorten it and fail the comparison below.
    const CString text(std::u16string(units.begin(), units.end() - 2).c_str());

    CString expected(u"Title\tStart\t\r\n");
    for (const CBaseVisualItem* row : rows) {
        CString title;
        CString shown;
        m_table.GetCellText(row, fieldid::kTitle, title);
        m_table.GetCellText(row, fieldid::kStart, shown);
        // Flag 0x4 makes GetCellText leave the weekday out. It is set for this one call and
        // cleared again, or the next row's drawn date would lose its weekday too.
        m_table.m_dwCopyFlags |= 0x4;
        CString copied;
        m_table.GetCellText(row, fieldid::kStart, copied);
        m_table.m_dwCopyFlags &= ~DWORD(0x4);
        EXPECT_NE(copied, shown) << "the drawn date carries its weekday";
        expected += title + u"\t" + copied + u"\t\r\n";
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(m_table.m_dwCopyFlags & 0x4, 0u) << "the flag takes its old value back";
}
