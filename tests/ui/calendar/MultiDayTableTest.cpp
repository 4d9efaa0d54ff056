// The multi-day table's grid and items: rows of each scale, the work-hours rows, the work week's
// columns, titles, pieces over midnight, the all-day band's rows, overlapping items side by side in
// wide and narrow columns, hit testing of the move strip and the edges, keys that leave the shown
// days, drag selection that scrolls, selections over midnight and the current-time line.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/base/LocaleData.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowPaint.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/tables/CDragInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using tabletest::CTableHost;

namespace multidaytabletest {

namespace {

// Bits 1 to 5 are set, so in this mask Monday is bit 1 and bit 0 is Sunday. The fixture's
// firstDayOfWeek counts differently: there Monday is 0.
constexpr DWORD kMondayToFriday = 0x3E;
constexpr DWORD kEarlier = rowflag::kContinuesEarlier;
constexpr DWORD kLater = rowflag::kContinuesLater;
constexpr DWORD kAllDayBar = rowflag::kAllDay | rowflag::kSpansDays;

// Allocates with new, and the tests never delete the result: the pointer goes straight into
// AddVisualItem, even where that call is expected to refuse the item. The start is written to both
// m_begin and m_start.
CCalendarVisualItem* Drawn(const COleDateTime& start, const COleDateTime& end, DWORD flags = 0,
                           int kind = itemkind::kEvent)
{
    auto* item = new CCalendarVisualItem;
    item->m_kind = kind;
    item->m_begin = item->m_start = start;
    item->m_end = end;
    item->m_flags = flags;
    return item;
}

// The month is fixed, so day must lie between 1 and 28. In the fixture's five-day view day n
// stands in column n - 1: At(3, 9) is Wednesday 9:00, in column 2.
COleDateTime At(int day, int hour, int minute = 0)
{
    return COleDateTime(2027, 2, day, hour, minute, 0); // 1 February 2027 is a Monday
}

// The cast is unchecked and the index is not tested, so assert the item count first where a piece
// might be missing. Indexes follow the order of adding, and a cut item takes one index for each
// piece.
const CCalendarVisualItem& Item(const CMultiDayTable& table, int index)
{
    return *static_cast<const CCalendarVisualItem*>(table.GetVisualItem(index));
}

// Replaces the whole key state: 0x80 is the bit for a key held down, and a key not in the list
// counts as released. An empty list therefore lets go of everything.
void PressKeys(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    for (const int key : keys)
        state[key] = 0x80;
    SetKeyboardState(state);
}

// A table without a window: five days from Monday 1 February 2027, 30-minute rows of 17 pixels, the
// ruler 0 wide, a band from 0 to 40 and a grid below it 500 wide (five columns of 100).
class MultiDayGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_table.SetMetrics(20, 19, 14);
        m_table.SetDayMode(5, multidaymode::kDays);
        m_table.SetScale(30, FALSE);
        m_table.SetFirstShownDate(At(1, 0));
        Areas(500);
    }
    void TearDown() override { PressKeys({}); }
    // The bottom leaves exactly twenty rows of 17 pixels and one pixel more. The width is split
    // over the five columns, so 500 gives columns of 100 and 150 gives columns of 30.
    void Areas(int width)
    {
        m_table.SetAreaRects(RECT{0, 0, width, 40}, RECT{0, 40, width, 40 + 17 * 20 + 1});
    }
    // Cells are numbered down one day and then on to the next. Row 0 of each day is its all-day
    // cell, hence the + 1. With 30-minute rows Cell(1, 10) is 49 + 20 + 1 = 70. A minute inside a
    // row is rounded down to that row.
    int Cell(int column, int hour, int minute = 0) const
    {
        return column * m_table.GetRowsPerDay() + (hour * 60 + minute) / m_table.GetMinutesPerRow() + 1;
    }

    // Members are built in this order and destroyed in reverse, so the temporary home and the
    // options are in place before the table is constructed and outlast it. Keep m_table last.
    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0; // Monday
        o.firstWeekOfYear = 1;
        o.workDays = kMondayToFriday;
    }};
    CMultiDayTable m_table;
};

} // namespace

TEST_F(MultiDayGrid, EveryScaleSettingGivesItsRowsPerDay)
{
    // The rows are 1440 / minutes plus one for the all-day cell: 5 minutes give 288 + 1 = 289. The
    // settings 7 and -1 have no scale of their own and fall back to 30 minutes.
    const struct {
        int setting, minutes, rows;
    } cases[] = {{0, 5, 289}, {1, 6, 241}, {2, 10, 145}, {3, 15, 97}, {4, 30, 49}, {5, 60, 25}, {7, 30, 49}, {-1, 30, 49}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Calendar\\Day", u"TimeScale", c.setting);
        m_table.ApplyScaleSettings();
        EXPECT_EQ(m_table.GetMinutesPerRow(), c.minutes) << c.setting;
        EXPECT_EQ(m_table.GetRowsPerDay(), c.rows) << c.setting;
        EXPECT_EQ(m_table.GetCellCount(), 5 * c.rows);
    }
    // Settings read again (a reload that asks for them) rebuild the rows at once.
    WriteProfileInt(u"Calendar\\Day", u"TimeScale", 0);
    // The loop ended on setting -1, which is 49 rows, so 289 here shows that LoadSettings applied
    // the new scale itself. That is also why ApplyScaleSettings then has nothing left to do and
    // returns FALSE.
    m_table.LoadSettings(0);
    EXPECT_EQ(m_table.GetRowsPerDay(), 289);
    EXPECT_EQ(m_table.GetCellCount(), 5 * 289);
    EXPECT_FALSE(m_table.ApplyScaleSettings()) << "nothing new to apply";
    m_table.SetScale(60, FALSE);
    // At 60 minutes a day has 25 cells. Cell 1 is Monday 0:00, cell 35 is row 10 of Tuesday and so
    // 9:00, and cell 25 is Tuesday's row 0, which gives the bare date.
    EXPECT_EQ(m_table.GetDayDate(1), At(1, 0));
    EXPECT_EQ(m_table.GetDayDate(25 + 10), At(2, 9)) << "row 10 of Tuesday";
    EXPECT_EQ(m_table.GetDayDate(25), At(2, 0)) << "Tuesday's all-day cell";
}

TEST_F(MultiDayGrid, WorkHoursOnlyShowTheirRowsAndAnEndBeforeTheStartShowsAll)
{
    // The first row is 8 + 1 = 9. The row end is one past the last shown row: an end at 17:30
    // falls inside row 18, the 17:00 row, so that row is kept and the end is 19.
    m_table.SetWorkHours(8, 0, 17, 30);
    m_table.SetScale(60, TRUE);
    EXPECT_EQ(m_table.GetFirstRow(), 9);
    EXPECT_EQ(m_table.GetRowEnd(), 19) << "the 17:00 row is shown";
    EXPECT_GE(m_table.GetTopRow(), 9);
    // An end before the start cannot form a range, so the TRUE passed to SetScale has no effect:
    // rows 1 to 24 are shown and the work-hours mode reads as off.
    m_table.SetWorkHours(17, 0, 8, 0);
    m_table.SetScale(60, TRUE);
    EXPECT_EQ(m_table.GetFirstRow(), 1);
    EXPECT_EQ(m_table.GetRowEnd(), 25);
    EXPECT_FALSE(m_table.IsWorkHoursOnly());

    // The profile's pair is read only when sound.
    WriteProfileInt(u"Common", u"WTS", (9 << 16) | 15);
    WriteProfileInt(u"Common", u"WTE", (18 << 16) | 45);
    m_table.LoadSettings(0);
    m_table.SetScale(15, TRUE);
    EXPECT_EQ(m_table.GetFirstRow(), (9 * 60 + 15) / 15 + 1);
    // Minute 75 makes the end unsound, and that rejects the pair as a whole: the sound start of
    // 9:15 is dropped too, and both times go back to their defaults.
    WriteProfileInt(u"Common", u"WTE", (18 << 16) | 75);
    m_table.LoadSettings(0);
    m_table.SetScale(60, TRUE);
    EXPECT_EQ(m_table.GetFirstRow(), 9) << "an unsound end: 8:00 to 17:00";
    EXPECT_EQ(m_table.GetRowEnd(), 18);
}

TEST_F(MultiDayGrid, TheWorkWeekHasAColumnForEachWorkDay)
{
    // Seven days are asked for, but only the work days get a column. Day indexes count from the
    // first day of the week, so 5 and 6 are Saturday and Sunday, and GetDayColumn answers -1 for
    // them.
    m_table.SetDayMode(7, multidaymode::kWorkWeek);
    ASSERT_EQ(m_table.GetColumnCount(), 5);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(m_table.GetColumnDayIndex(column), column);
    EXPECT_EQ(m_table.GetDayColumn(5), -1);
    EXPECT_EQ(m_table.GetDayColumn(6), -1);
    EXPECT_EQ(m_table.GetPeriodDays(), 5);

    // Saturday and Sunday alone are not shown; Friday to Sunday shows on Friday, continued.
    m_table.SetFirstShownDate(At(3, 0));
    EXPECT_EQ(m_table.GetFirstShownDate(), At(1, 0)) << "the week that holds the date";
    // The end of an all-day item is exclusive: 6 to 8 February covers Saturday and Sunday only,
    // which have no column, so nothing is added and the call returns FALSE. Starting on Friday the
    // 5th leaves one visible day, cell 4 * 49.
    EXPECT_FALSE(m_table.AddVisualItem(Drawn(At(6, 0), At(8, 0), kAllDayBar)));
    EXPECT_TRUE(m_table.AddVisualItem(Drawn(At(5, 0), At(8, 0), kAllDayBar)));
    ASSERT_EQ(m_table.GetVisualItemCount(), 1);
    EXPECT_EQ(Item(m_table, 0).m_firstCell, 4 * m_table.GetRowsPerDay());
    EXPECT_EQ(Item(m_table, 0).m_lastCell, 4 * m_table.GetRowsPerDay());
    EXPECT_TRUE(Item(m_table, 0).HasFlags(kLater));

    // This overrides the fixture's options until the end of the test. SetDayMode has to be called
    // again, because the test relies on that call to turn a work week without work days into a
    // full week.
    ScopedCoreOptions noWorkDays([](CCoreOptions& o) { o.workDays = 0; });
    m_table.SetDayMode(7, multidaymode::kWorkWeek);
    EXPECT_EQ(m_table.GetMode(), multidaymode::kWeek) << "no work day: the whole week";
    EXPECT_EQ(m_table.GetColumnCount(), 7);
}

TEST_F(MultiDayGrid, TitlesNameTheShownDays)
{
    // The expected titles are in US wording and order, so the locale is overridden first and the
    // formats are built from it afterwards. Both are put back at the end, or later tests would
    // inherit them.
    platform::SetUserLocaleOverride("en_US");
    InitDateTimeFormats();
    ASSERT_TRUE(IsMonthFirst());
    m_table.SetDayMode(7, multidaymode::kWeek);
    // 31 December 2026 is a Thursday. Week mode goes back to Monday the 28th, so the period spans
    // two years and each end of the title carries its own.
    m_table.SetFirstShownDate(COleDateTime(2026, 12, 31, 0, 0, 0));
    CString title;
    m_table.GetPeriodTitle(title);
    EXPECT_EQ(title, CString(u"December 28, 2026 - January 3, 2027"));
    // Day mode starts on the very date asked for, here a Sunday, and does not move to the start of
    // a week. Both ends lie in 2026, so the year appears once, at the end.
    m_table.SetDayMode(7, multidaymode::kDays);
    m_table.SetFirstShownDate(COleDateTime(2026, 12, 13, 0, 0, 0));
    m_table.GetPeriodTitle(title);
    EXPECT_EQ(title, CString(u"December 13 - December 19, 2026"));
    m_table.SetDayMode(1, multidaymode::kDays);
    m_table.GetPeriodTitle(title);
    EXPECT_EQ(title, FormatLongDate(COleDateTime(2026, 12, 13, 0, 0, 0)));

    // The last days of the calendar: a five-day view asked for 4000-12-30 shows 27 to 31 December.
    m_table.SetDayMode(5, multidaymode::kDays);
    // Five days from the 30th would run past 31 December 4000, so the start is moved back until
    // the last column is that day: 31 - 4 = 27.
    m_table.SetFirstShownDate(COleDateTime(4000, 12, 30, 0, 0, 0));
    EXPECT_EQ(m_table.GetFirstShownDate(), COleDateTime(4000, 12, 27, 0, 0, 0));
    platform::SetUserLocaleOverride("");
    InitDateTimeFormats();
}

TEST_F(MultiDayGrid, ItemsOverMidnightAreCutIntoAPieceADay)
{
    const int rows = m_table.GetRowsPerDay(); // 49
    // Monday's piece runs from cell 45 to the day's last cell, 48. Tuesday's begins at cell 50,
    // because 49 is the all-day cell, and ends at 53, the 1:30 row that finishes at 2:00.
    ASSERT_TRUE(m_table.AddVisualItem(Drawn(At(1, 22), At(2, 2), rowflag::kCrossesMidnight)));
    ASSERT_EQ(m_table.GetVisualItemCount(), 2);
    EXPECT_EQ(Item(m_table, 0).m_firstCell, Cell(0, 22));
    EXPECT_EQ(Item(m_table, 0).m_lastCell, rows - 1);
    // The mask keeps just the two continuation flags, so other flags on a piece, such as
    // kCrossesMidnight, do not disturb the comparison.
    EXPECT_EQ(Item(m_table, 0).m_flags & (kEarlier | kLater), kLater);
    EXPECT_EQ(Item(m_table, 1).m_firstCell, Cell(1, 0));
    EXPECT_EQ(Item(m_table, 1).m_lastCell, Cell(1, 1, 30));
    EXPECT_EQ(Item(m_table, 1).m_flags & (kEarlier | kLater), kEarlier);
    EXPECT_TRUE(m_table.CanFocusItem(Item(m_table, 0)));
    EXPECT_FALSE(m_table.CanFocusItem(Item(m_table, 1))) << "Tab visits the item once";
    m_table.DeleteAllVisualItems();

    // An end at midnight ends in the previous day's last row; 09:00-09:00 covers the 09:00 row.
    ASSERT_TRUE(m_table.AddVisualItem(Drawn(At(3, 23), At(4, 0))));
    ASSERT_TRUE(m_table.AddVisualItem(Drawn(At(3, 9), At(3, 9))));
    ASSERT_EQ(m_table.GetVisualItemCount(), 2);
    EXPECT_EQ(Item(m_table, 0).m_firstCell, Cell(2, 23));
    EXPECT_EQ(Item(m_table, 0).m_lastCell, Cell(2, 23, 30));
    EXPECT_EQ(Item(m_table, 1).m_firstCell, Cell(2, 9));
    EXPECT_EQ(Item(m_table, 1).m_lastCell, Cell(2, 9));
    m_table.DeleteAllVisualItems();

    // Three days: the middle piece goes on, the last ends the item.
    ASSERT_TRUE(m_table.AddVisualItem(Drawn(At(1, 20), At(3, 8))));
    ASSERT_EQ(m_table.GetVisualItemCount(), 3);
    EXPECT_EQ(Item(m_table, 1).m_flags & (kEarlier | kLater), kEarlier | kLater);
    EXPECT_EQ(Item(m_table, 2).m_flags & (kEarlier | kLater), kEarlier);
    m_table.DeleteAllVisualItems();

    // All day Monday to Wednesday 00:00: Monday and Tuesday.
    ASSERT_TRUE(m_table.AddVisualItem(Drawn(At(1, 0), At(3, 0), kAllDayBar)));
    EXPECT_EQ(Item(m_table, 0).m_firstCell, 0);
    EXPECT_EQ(Item(m_table, 0).m_lastCell, rows);
    EXPECT_EQ(Item(m_table, 0).m_flags & (kEarlier | kLater), 0u);
}

TEST_F(MultiDayGrid, TheBandStacksOverlappingBarsAndAddsARowWhenAsked)
{
    // Band rows are 19 pixels high, and a bar keeps 3 pixels from each side of the columns it
    // covers: 3 to 97 over one column, 3 to 297 over three. The third bar meets both others, so it
    // cannot use row 0.
    m_table.AddVisualItem(Drawn(At(1, 0), At(2, 0), kAllDayBar));
    m_table.AddVisualItem(Drawn(At(3, 0), At(4, 0), kAllDayBar));
    m_table.AddVisualItem(Drawn(At(1, 0), At(4, 0), kAllDayBar));
    m_table.LayoutAllDayItems();
    EXPECT_EQ(Item(m_table, 0).top, 0);
    EXPECT_EQ(Item(m_table, 1).top, 0) << "disjoint days share row 0";
    EXPECT_EQ(Item(m_table, 2).top, 19) << "over both: row 1";
    EXPECT_EQ(Item(m_table, 2).bottom, 38);
    EXPECT_EQ(Item(m_table, 0).left, 3);
    EXPECT_EQ(Item(m_table, 0).right, 97);
    EXPECT_EQ(Item(m_table, 2).right, 297);
    EXPECT_EQ(m_table.GetAllDayArea().rows, 2);
    // The setting adds one row to what the bars need, so the same three bars now give 2 + 1 = 3.
    // It takes effect only once the settings are loaded and the band is laid out again.
    WriteProfileInt(u"Calendar\\Day", u"AER", 1);
    m_table.LoadSettings(0);
    m_table.LayoutAllDayItems();
    EXPECT_EQ(m_table.GetAllDayArea().rows, 3);
}

TEST_F(MultiDayGrid, OverlappingItemsShareTheirDayColumn)
{
    // Two overlapping events in a column 100 wide: 41-pixel sub-columns.
    m_table.AddVisualItem(Drawn(At(1, 9), At(1, 10)));
    m_table.AddVisualItem(Drawn(At(1, 9, 30), At(1, 10, 30)));
    m_table.AddVisualItem(Drawn(At(2, 9), At(2, 10))); // alone on Tuesday
    m_table.LayoutTimedItems();
    EXPECT_EQ(Item(m_table, 0).left, 6);
    EXPECT_EQ(Item(m_table, 0).right, 47);
    EXPECT_EQ(Item(m_table, 1).left, 51);
    EXPECT_EQ(Item(m_table, 1).right, 95);
    EXPECT_EQ(Item(m_table, 2).left, 106);
    EXPECT_EQ(Item(m_table, 2).right, 195) << "alone: the whole column less 6 and 5";
    // Stored item rectangles ignore scrolling. 9:00 is row 9 * 2 + 1 = 19, so the top is 40 + 323
    // = 363. The item ends one pixel above row 21, the 10:00 row. GetItemRect is what gives
    // scrolled positions.
    EXPECT_EQ(Item(m_table, 0).top, 40 + 19 * 17) << "the 9:00 row with the top row taken as 0";
    EXPECT_EQ(Item(m_table, 0).bottom, 40 + 21 * 17 - 1);

    // 9:00-10:00, 9:30-11:00, 10:00-10:30: two sub-columns, the first and the third share the first.
    m_table.DeleteAllVisualItems();
    m_table.AddVisualItem(Drawn(At(1, 9), At(1, 10)));
    m_table.AddVisualItem(Drawn(At(1, 9, 30), At(1, 11)));
    // This item starts at the minute the first one ends. Touching is not overlapping, so the first
    // sub-column is free again, and two sub-columns are enough for three items.
    m_table.AddVisualItem(Drawn(At(1, 10), At(1, 10, 30)));
    m_table.LayoutTimedItems();
    EXPECT_EQ(Item(m_table, 0).left, 6);
    EXPECT_EQ(Item(m_table, 2).left, 6);
    EXPECT_EQ(Item(m_table, 1).left, 51);

    // Three mutual overlaps in a column 30 wide: the third finds no room.
    Areas(150);
    m_table.DeleteAllVisualItems();
    m_table.AddVisualItem(Drawn(At(1, 9), At(1, 11)));
    m_table.AddVisualItem(Drawn(At(1, 9, 30), At(1, 11)));
    m_table.AddVisualItem(Drawn(At(1, 10), At(1, 11)));
    m_table.LayoutTimedItems();
    EXPECT_EQ(Item(m_table, 0).left, 6);
    EXPECT_EQ(Item(m_table, 0).right, 12);
    EXPECT_EQ(Item(m_table, 1).left, 16);
    EXPECT_EQ(Item(m_table, 1).right, 25);
    EXPECT_TRUE(Item(m_table, 2).HasState(visualstate::kNotPlaced));
    // An item that was not placed still has a top but cannot be hit: this point lies at its
    // height, and the answer is item 1, which covers 16 to 25 there. Taking off the top row times
    // 17 turns the stored position into a scrolled one.
    EXPECT_EQ(m_table.HitTestItem(CPoint(20, Item(m_table, 2).top + 2 - m_table.GetTopRow() * 17)), 1);
    // An item no wider than 18 pixels has no move strip: pressed anywhere it is the item.
    RECT narrow;
    m_table.GetItemRect(0, narrow);
    ASSERT_LE(narrow.right - narrow.left, 18);
    int index = -1;
    EXPECT_EQ(m_table.HitTest(CPoint(narrow.left + 2, (narrow.top + narrow.bottom) / 2), &index), calhit::kItem);
    EXPECT_EQ(index, 0);
}

// The day header takes the longest of its forms that fits the column: the whole weekday name, the
// short one between day numbers, "3 Wed", or the day number alone; the names in capitals.
TEST_F(MultiDayGrid, TheDayHeaderTakesTheLongestFormThatFits)
{
    platform::SetUserLocaleOverride("en_US");
    const COleDateTime wednesday(2027, 2, 3, 0, 0, 0);
    testsupport::CDrawingSheet sheet(200, 50);
    // Measures with the same device context that is handed to ChooseDayHeaderStyle, so the limits
    // below hold for whatever font the sheet has. The # in %#d drops the leading zero of the day.
    const auto extent = [&](const char16_t* form) {
        const CString text = wednesday.Format(form);
        SIZE size{0, 0};
        GetTextExtentPoint32W(sheet.Dc(), text.GetString(), text.GetLength(), &size);
        return int(size.cx);
    };
    const int whole = extent(u"%#d %A %#d"), shortName = extent(u"%#d %a %#d"), dayFirst = extent(u"%#d %a");
    // The three widths must differ strictly, or the cases at "width" and "width - 1" would overlap
    // and expect two styles for one width.
    ASSERT_GT(whole, shortName);
    ASSERT_GT(shortName, dayFirst);
    struct Case {
        int width, style;
    };
    // Each limit is inclusive: a column exactly as wide as a form still takes it, and one pixel
    // less moves on to the next shorter form. Style 3, the day number alone, is the last resort
    // and also serves width 0.
    for (const Case c : {Case{whole + 40, 0}, {whole, 0}, {whole - 1, 1}, {shortName, 1}, {shortName - 1, 2},
                         {dayFirst, 2}, {dayFirst - 1, 3}, {0, 3}})
        EXPECT_EQ(CMultiDayTable::ChooseDayHeaderStyle(wednesday, sheet.Dc(), c.width), c.style) << c.width;
    // Styles 1 and 2 share the short name, since they differ only in the day numbers around it.
    // Style 3 shows no weekday, so its name is empty.
    EXPECT_EQ(CMultiDayTable::FormatWeekdayName(wednesday, 0), CString(u"WEDNESDAY"));
    EXPECT_EQ(CMultiDayTable::FormatWeekdayName(wednesday, 1), CString(u"WED"));
    EXPECT_EQ(CMultiDayTable::FormatWeekdayName(wednesday, 2), CString(u"WED"));
    EXPECT_EQ(CMultiDayTable::FormatWeekdayName(wednesday, 3), CString());
    platform::SetUserLocaleOverride("");
}

TEST_F(MultiDayGrid, HitTestFindsTheMoveStripAndTheEdges)
{
    m_table.AddVisualItem(Drawn(At(1, 9), At(1, 11)));
    m_table.AddVisualItem(Drawn(At(1, 22), At(2, 2), rowflag::kCrossesMidnight));
    m_table.SetTopRow(1);
    m_table.LayoutTimedItems();
    RECT rect;
    m_table.GetItemRect(0, rect);
    ASSERT_GT(rect.right - rect.left, 18);
    int index = -1;
    // Points halfway down the item stay clear of the edge zones, so only the horizontal position
    // decides between the strip and the item. The strip is the first 16 pixels, offsets 0 to 15.
    const int middle = (rect.top + rect.bottom) / 2;
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 15, middle), &index), calhit::kMoveStrip);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 16, middle), &index), calhit::kItem);
    // The top edge zone is offsets 0 to 5, and offset 6 is already the item. The x of 30 keeps
    // these points to the right of the move strip.
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 30, rect.top + 5), &index), calhit::kTopEdge);
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 30, rect.top + 6), &index), calhit::kItem);
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 30, rect.bottom - 5), &index), calhit::kBottomEdge);
    // The pieces of the item over midnight: no bottom edge on the first, no top edge on the second.
    m_table.SetTopRow(40);
    m_table.GetItemRect(1, rect);
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 30, rect.bottom - 2), &index), calhit::kItem);
    m_table.SetTopRow(1);
    m_table.GetItemRect(2, rect);
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 30, rect.top + 2), &index), calhit::kItem);
    EXPECT_EQ(m_table.HitTest(CPoint(rect.left + 30, rect.bottom - 2), &index), calhit::kBottomEdge);
    // The header above the client area; an empty cell.
    EXPECT_EQ(m_table.HitTest(CPoint(50, -3), &index), calhit::kCellHeading);
    // x 350 lies in column 3. Two full rows lie above this point, so with top row 1 it falls in
    // row 3, which is 1:00.
    EXPECT_EQ(m_table.HitTest(CPoint(350, 40 + 17 * 2 + 3), &index), calhit::kCell);
    EXPECT_EQ(index, Cell(3, 1));
}

TEST_F(MultiDayGrid, SelectionsOverMidnightTakeTheBandOnlyForWholeDays)
{
    // A selection lasts until the end of its last cell. Monday 12:00 to the Tuesday 11:00 row ends
    // at 11:30, half an hour short of a day, so the all-day cells stay out. One more row makes 24
    // hours and brings in those of both days.
    m_table.SetCellSelection(Cell(0, 12), Cell(1, 11), FALSE);
    EXPECT_FALSE(m_table.IsCellSelected(m_table.GetRowsPerDay())) << "23 hours 30";
    EXPECT_TRUE(m_table.IsCellSelected(Cell(0, 23, 30)));
    EXPECT_TRUE(m_table.IsCellSelected(Cell(1, 0)));
    m_table.SetCellSelection(Cell(0, 12), Cell(1, 11, 30), FALSE);
    EXPECT_TRUE(m_table.IsCellSelected(0)) << "24 hours";
    EXPECT_TRUE(m_table.IsCellSelected(m_table.GetRowsPerDay()));
    // From band cell to band cell the timed rows numbered between them are left out: cells 49, 98
    // and 147 make 3, not 99.
    m_table.SetCellSelection(m_table.GetRowsPerDay(), 3 * m_table.GetRowsPerDay(), FALSE);
    EXPECT_EQ(m_table.GetSelectedCellCount(), 3) << "whole days: the band's cells alone";
    EXPECT_EQ(m_table.GetCellSpan(Cell(0, 12), Cell(1, 11, 30)), COleDateTimeSpan(1, 0, 0, 0));
    EXPECT_EQ(m_table.GetCellSpan(Cell(0, 9), Cell(0, 9)), COleDateTimeSpan(0, 0, 30, 0));
}

TEST_F(MultiDayGrid, ADraggedItemLandsTimedOnTheHoursAndAllDayOnTheBand)
{
    // A multiple of this number is the all-day cell of that column: 3 * band is Thursday's.
    const int band = m_table.GetRowsPerDay(); // Tuesday's all-day cell is column 1's row 0
    const COleDateTimeSpan none, length = m_table.DefaultEventSpan(0);
    const COleDateTimeSpan halfHour(0, 0, 30, 0), oneDay(1, 0, 0, 0), twoDays(2, 0, 0, 0);
    struct Case {
        const char* what;
        int kind;
        DWORD flags;
        CalendarDragPlace from;
        int origin, cell;
        CalendarDragPlace want;
    };
    // Timed items keep their length among the hours, and all-day ones dropped there take the
    // default length. On the band a timed event becomes whole days: half an hour gives one, two
    // days and an hour give two. Notes and tasks move by date along the band and stay not all-day,
    // and a note over the hours does not move at all.
    const Case cases[] = {
        {"timed to other hours", itemkind::kEvent, 0, {At(1, 10), halfHour, FALSE}, Cell(0, 10), Cell(2, 14),
         {At(3, 14), halfHour, FALSE}},
        {"all-day into the hours", itemkind::kEvent, dragflag::kAllDay, {At(1, 0), oneDay, TRUE}, 0, Cell(3, 14),
         {At(4, 14), length, FALSE}},
        {"timed onto the band", itemkind::kEvent, 0, {At(1, 10), halfHour, FALSE}, Cell(0, 10), 2 * band,
         {At(3, 0), oneDay, TRUE}},
        {"a two-day timed event onto the band", itemkind::kEvent, dragflag::kSpansDays,
         {At(1, 22), twoDays + COleDateTimeSpan(0, 1, 0, 0), FALSE}, Cell(0, 22), band, {At(2, 0), twoDays, TRUE}},
        {"along the band", itemkind::kEvent, dragflag::kAllDay, {At(1, 0), twoDays, TRUE}, 0, 3 * band,
         {At(4, 0), twoDays, TRUE}},
        {"unmoved", itemkind::kEvent, 0, {At(1, 10), halfHour, FALSE}, Cell(0, 10), Cell(0, 10),
         {At(1, 10), halfHour, FALSE}},
        {"a note over the hours", itemkind::kNote, 0, {At(1, 0), none, FALSE}, 0, Cell(2, 9), {At(1, 0), none, FALSE}},
        {"a note along the band", itemkind::kNote, 0, {At(1, 0), none, FALSE}, 0, 4 * band, {At(5, 0), none, FALSE}},
        {"a task along the band", itemkind::kTask, dragflag::kCompleted, {At(1, 0), oneDay, FALSE}, 0, band,
         {At(2, 0), oneDay, FALSE}},
    };
    for (const Case& c : cases) {
        const CalendarDragPlace got = m_table.PlaceDragged(c.kind, c.flags, 0, c.from, c.origin, c.cell, 0);
        EXPECT_EQ(got.start, c.want.start) << c.what;
        EXPECT_EQ(got.span, c.want.span) << c.what;
        EXPECT_EQ(got.allDay, c.want.allDay) << c.what;
    }
}

TEST(CalendarEdgeStretch, AnEdgeFollowsTheCellAndNeverPassesTheOtherEdge)
{
    const COleDateTime ten(2027, 2, 2, 10, 0, 0);
    const COleDateTimeSpan hour(0, 1, 0, 0), half(0, 0, 30, 0), none(0, 0, 0, 0);
    // The expected result is 0 for no change, 1 for a change and 2 when the edge was pushed past
    // the other one and the item shrank to nothing. Every case starts from 10:00 to 11:00.
    struct Case {
        const char* what;
        int kind;
        COleDateTime cell;
        BOOL newlyHidden;
        int result;
        COleDateTime start;
        COleDateTimeSpan span;
    } cases[] = {
        {"start edge a cell down keeps the end", calhit::kTopEdge, COleDateTime(2027, 2, 2, 10, 30, 0), FALSE, 1,
         COleDateTime(2027, 2, 2, 10, 30, 0), half},
        {"start edge up lengthens", calhit::kTopEdge, COleDateTime(2027, 2, 2, 9, 0, 0), FALSE, 1,
         COleDateTime(2027, 2, 2, 9, 0, 0), COleDateTimeSpan(0, 2, 0, 0)},
        {"start edge past the end: empty at the end", calhit::kTopEdge, COleDateTime(2027, 2, 2, 13, 0, 0), FALSE, 2,
         COleDateTime(2027, 2, 2, 11, 0, 0), none},
        {"start edge where it was", calhit::kTopEdge, ten, FALSE, 0, ten, hour},
        {"start edge where it was, just hidden", calhit::kTopEdge, ten, TRUE, 1, ten, hour},
        {"end edge a cell down", calhit::kBottomEdge, COleDateTime(2027, 2, 2, 11, 30, 0), FALSE, 1, ten,
         COleDateTimeSpan(0, 2, 0, 0)},
        {"end edge above the start: empty at the start", calhit::kBottomEdge, COleDateTime(2027, 2, 2, 8, 0, 0), FALSE,
         2, ten, none},
        {"end edge where it was", calhit::kBottomEdge, COleDateTime(2027, 2, 2, 10, 30, 0), FALSE, 0, ten, hour},
        {"a bar's end edge by days", calhit::kRightEdge, COleDateTime(2027, 2, 2, 10, 30, 0), FALSE, 0, ten, hour},
        {"a move is not an edge", calhit::kMoveStrip, COleDateTime(2027, 2, 2, 13, 0, 0), FALSE, 0, ten, hour},
    };
    for (const Case& c : cases) {
        COleDateTime start = ten;
        COleDateTimeSpan span = hour;
        EXPECT_EQ(CBaseTableCalendar::StretchEdge(c.kind, c.cell, half, c.newlyHidden, start, span), c.result) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
        // Spans are fractions of a day in floating point, so a difference of two times may miss
        // the exact value slightly. The tolerance of 1e-9 days is under a tenth of a millisecond.
        EXPECT_LT(std::fabs(double(span) - double(c.span)), 1e-9) << c.what;
    }
}

namespace {

// The same table with a real window inside a host, for tests that need messages, timers or the
// notifications sent to the parent.
class MultiDayWindow : public MultiDayGrid {
protected:
    void SetUp() override
    {
        MultiDayGrid::SetUp();
        ASSERT_TRUE(m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 420},
                                     m_host.Wnd(), 1));
        // Metrics, date and areas are set again now that the window exists, so the tests rest on
        // these values whatever creating the window did to them. The notification list is static
        // and shared by all hosts, so it is emptied last.
        m_table.SetMetrics(20, 19, 14);
        m_table.SetFirstShownDate(At(1, 0));
        m_table.SetBandAndGrid(600, 400);
        CTableHost::Notifications().clear();
    }
    void TearDown() override
    {
        MultiDayGrid::TearDown();
        // m_host belongs to this derived class and is destroyed before the base's m_table. The
        // table's window therefore has to go here, while its parent still exists.
        m_table.DestroyWindow();
    }
    // Calls the focus handling directly instead of sending a key message. The held keys are set
    // just for that call and released after it, so a Shift from one step cannot turn the next one
    // into a selection.
    void Key(UINT key, std::initializer_list<int> held = {})
    {
        PressKeys(held);
        m_table.MoveFocusByKey(key);
        PressKeys({});
    }

    CTableHost m_host{0, 0, 640, 460};
};

} // namespace

TEST_F(MultiDayWindow, KeysMoveTheFocusAndLeaveTheShownDaysAtTheirEdges)
{
    m_table.SetSelectedCells(Cell(0, 9), Cell(0, 9));
    Key(VK_END);
    EXPECT_EQ(m_table.GetDayDate(m_table.GetFocusCell()), At(1, 16, 30)) << "the last work row";
    Key(VK_HOME);
    EXPECT_EQ(m_table.GetDayDate(m_table.GetFocusCell()), At(1, 8));
    Key(VK_UP);
    Key(VK_UP, {VK_SHIFT});
    // The plain Up moved anchor and focus together to 7:30. With Shift only the focus goes on, to
    // 7:00, and the anchor stays.
    EXPECT_EQ(m_table.GetDayDate(m_table.GetFocusCell()), At(1, 7));
    EXPECT_EQ(m_table.GetDayDate(m_table.GetAnchorCell()), At(1, 7, 30));

    m_table.SetSelectedCells(Cell(4, 10), Cell(4, 10));
    Key(VK_RIGHT, {VK_SHIFT});
    EXPECT_TRUE(CTableHost::Notifications().empty()) << "Shift keeps the period";
    // At the last column a plain Right tells the parent and leaves the focus where it is, as the
    // Left after it shows by landing in column 3. This call gives the first entry of the list
    // checked below, and Left from column 0 gives the second.
    Key(VK_RIGHT);
    Key(VK_LEFT);
    EXPECT_EQ(m_table.GetFocusCell(), Cell(3, 10));
    m_table.SetSelectedCells(Cell(0, 10), Cell(0, 10));
    Key(VK_LEFT);
    EXPECT_EQ(CTableHost::Notifications(), (std::vector<int>{-10003, -10002}));

    // From the first row Up goes to the band; Down from the band to the first row.
    m_table.SetSelectedCells(Cell(1, 0), Cell(1, 0));
    Key(VK_UP);
    EXPECT_EQ(m_table.GetFocusCell(), m_table.GetRowsPerDay());
    Key(VK_DOWN);
    EXPECT_EQ(m_table.GetFocusCell(), Cell(1, 0));
}

TEST_F(MultiDayWindow, PressingAndDraggingOverTheCellsSelectsATimeRange)
{
    // Tuesday 10:00 to 10:30 by the mouse: the range 10:00-11:00.
    m_table.SetTopRow(Cell(0, 8));
    auto centre = [this](int cell) {
        RECT rect;
        m_table.GetCellRect(cell, rect, 0);
        return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    ::SendMessageW(m_table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, centre(Cell(1, 10)));
    ::SendMessageW(m_table.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, centre(Cell(1, 10, 30)));
    ::SendMessageW(m_table.m_hWnd, WM_LBUTTONUP, 0, centre(Cell(1, 10, 30)));
    // Anchor and focus may lie either way round, while GetCellSpan is given the earlier cell
    // first. The span counts the last row in full, so two rows make one hour.
    const int low = std::min(m_table.GetAnchorCell(), m_table.GetFocusCell());
    const int high = std::max(m_table.GetAnchorCell(), m_table.GetFocusCell());
    EXPECT_EQ(m_table.GetDayDate(low), At(2, 10));
    EXPECT_EQ(m_table.GetCellSpan(low, high), COleDateTimeSpan(0, 1, 0, 0));
    EXPECT_EQ(m_table.GetSelectedCellCount(), 2);
}

TEST_F(MultiDayWindow, DraggingPastTheTopRowScrollsARowAMove)
{
    m_table.SetTopRow(Cell(0, 8));
    const int top = m_table.GetTopRow();
    const RECT& grid = m_table.GetGridRect();
    RECT tuesday;
    m_table.GetCellRect(Cell(1, 8), tuesday, 0);
    const int x = (tuesday.left + tuesday.right) / 2;
    // The press is 5 pixels into the grid and the first move goes to the grid's very top, still on
    // the top row but only 5 pixels above the press, which is too little to scroll.
    const CPoint press(x, grid.top + 5);
    m_table.SetSelectedCells(Cell(1, 8), Cell(1, 8));
    m_table.SetButtonDownPoint(press);
    m_table.TrackMouseDrag(MK_LBUTTON, CPoint(x, press.y - 5));
    EXPECT_EQ(m_table.GetTopRow(), top) << "within 10 pixels";
    for (int move = 1; move <= 3; ++move) {
        // On the top row, more than 10 pixels above the press: a row up each move.
        m_table.SetButtonDownPoint(CPoint(x, grid.top + 20));
        m_table.TrackMouseDrag(MK_LBUTTON, CPoint(x, grid.top + 2));
        EXPECT_EQ(m_table.GetTopRow(), top - move);
    }
    // The focus follows the scrolling in Tuesday's column. The top row was 17, so after three
    // moves it is row 14, which is 6:30.
    EXPECT_EQ(m_table.GetDayDate(m_table.GetFocusCell()), m_table.GetDayDate(1 * m_table.GetRowsPerDay() + top - 3));
}

TEST_F(MultiDayWindow, TheTimeLineLiesInItsMinuteAndItsTimerWaitsForTheNextMinute)
{
    // The real date is used because the table compares its columns with the current day. The time
    // of day is passed in as 14:45, so the result does not depend on when the test runs.
    const COleDateTime today = GetCurrentDate();
    m_table.LoadSettings(0); // the line with its halo ("CTL", "CTLO")
    m_table.SetFirstShownDate(today);
    ASSERT_EQ(m_table.GetTodayColumn(), 0);
    m_table.SetTopRow(1);
    RECT halo, line, row14;
    ASSERT_TRUE(m_table.GetCurrentTimeLineRects(today + COleDateTimeSpan(0, 14, 45, 0), halo, line));
    m_table.GetCellRect(Cell(0, 14), row14, 0);
    // An hour is two rows of 17 pixels, and 45 minutes are three quarters of it: 3 * 34 / 4 = 25
    // pixels below the top of the 14:00 row.
    EXPECT_EQ(line.top, row14.top + 3 * (2 * 17) / 4) << "three quarters down the 14:00 hour";
    EXPECT_EQ(halo.top, line.top - 1) << "the halo";
    m_table.SetFirstShownDate(today + COleDateTimeSpan(7, 0, 0, 0));
    EXPECT_FALSE(m_table.GetCurrentTimeLineRects(today + COleDateTimeSpan(0, 14, 45, 0), halo, line));

    // The delay is the time left in the minute plus 1300 ms, so the timer fires a little after the
    // minute has changed. At 15.200 s that is 44800 + 1300, and at 59.999 s it is 1 + 1300.
    EXPECT_EQ(CMultiDayTable::FirstLineTimerDelay(15, 200), 46100u);
    EXPECT_EQ(CMultiDayTable::FirstLineTimerDelay(59, 999), 1301u);
    m_table.RefreshFonts();
    // Timer 6 is the single wait for the next minute. When it fires, timer 7 takes over and
    // repeats, and ClearAll stops it, after which the id reads 0.
    EXPECT_EQ(m_table.GetLineTimer(), 6u);
    ::SendMessageW(m_table.m_hWnd, WM_TIMER, 6, 0);
    EXPECT_EQ(m_table.GetLineTimer(), 7u) << "then every minute";
    m_table.ClearAll();
    EXPECT_EQ(m_table.GetLineTimer(), 0u);
}

namespace {
// A table that notes the part of the window each paint was asked for.
class CPaintNotingTable : public CMultiDayTable {
public:
    using CMultiDayTable::CMultiDayTable;
    std::vector<RECT> painted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        RECT box{};
        // The update rectangle must be read before the base class handles the message, because
        // painting validates the window and leaves it empty. Passing FALSE asks for no background
        // erase, and a paint with an empty region is not noted.
        if (message == WM_PAINT && ::GetUpdateRect(m_hWnd, &box, FALSE))
            painted.push_back(box);
        return CMultiDayTable::WindowProc(message, wParam, lParam);
    }
};
} // namespace

// The minute timer repaints the line where it was and where it is now, nothing else; within the same
// minute it repaints nothing.
TEST_F(MultiDayGrid, TheMinuteTimerRepaintsOnlyTheOldAndTheNewLine)
{
    // Zone and clock are both fixed, so "now" is 14:45 on 3 February 2027, and that day is column
    // 1 of the three days shown.
    eventtest::ScopedZone zone("UTC");
    std::unique_ptr<eventtest::ScopedClock> clock = std::make_unique<eventtest::ScopedClock>(2027, 2, 3, 14, 45);
    CTableHost host{0, 0, 640, 460};
    CPaintNotingTable table(68);
    table.SetDayMode(3, multidaymode::kDays);
    ASSERT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 420},
                               host.Wnd(), 1));
    table.LoadSettings(0); // the line with its halo ("CTL", "CTLO")
    table.SetMetrics(20, 19, 14);
    table.SetScale(30, FALSE);
    table.SetFirstShownDate(COleDateTime(2027, 2, 2, 0, 0, 0));
    table.SetBandAndGrid(600, 400);
    // Row 25 is 12:00, so the 14:45 line lies a few rows below the top and is really painted.
    table.SetTopRow(2 * 12 + 1);
    ASSERT_EQ(table.GetTodayColumn(), 1);
    ::InvalidateRect(table.m_hWnd, nullptr, TRUE);
    ::UpdateWindow(table.m_hWnd);
    // Drawing the line is what records its time. Without this first paint the timer would have no
    // old line to compare with or repaint.
    ASSERT_EQ(table.GetLastLineTime(), COleDateTime(2027, 2, 3, 14, 45, 0)) << "the line is drawn";
    RECT oldHalo, newHalo, line;
    ASSERT_TRUE(table.GetCurrentTimeLineRects(COleDateTime(2027, 2, 3, 14, 45, 0), oldHalo, line));
    ASSERT_TRUE(table.GetCurrentTimeLineRects(COleDateTime(2027, 2, 3, 14, 46, 0), newHalo, line));

    table.painted.clear();
    ::SendMessageW(table.m_hWnd, WM_TIMER, 7, 0);
    EXPECT_TRUE(table.painted.empty()) << "the same minute";
    clock.reset(); // a clock ending resets the time source: the old one goes first
    clock = std::make_unique<eventtest::ScopedClock>(2027, 2, 3, 14, 46);
    ::SendMessageW(table.m_hWnd, WM_TIMER, 7, 0);
    // Nothing here calls UpdateWindow after the timer message, so the paint must already have
    // happened while that message was handled.
    ASSERT_FALSE(table.painted.empty());
    RECT both;
    // At 34 pixels an hour a minute is about half a pixel, so the two halos nearly coincide. Their
    // union, one pixel taller at each end, bounds what may be repainted.
    UnionRect(&both, &oldHalo, &newHalo);
    InflateRect(&both, 0, 1);
    for (const RECT& box : table.painted) {
        EXPECT_GE(box.top, both.top);
        EXPECT_LE(box.bottom, both.bottom);
        EXPECT_LE(box.bottom - box.top, both.bottom - both.top) << "only the two lines";
    }
    EXPECT_EQ(table.GetLastLineTime(), COleDateTime(2027, 2, 3, 14, 46, 0));
    table.DestroyWindow();
}

TEST_F(MultiDayWindow, ATwelveHourRulerAtSixtyMinutesNamesTheTopHour)
{
    platform::SetUserLocaleOverride("en_US");
    ScopedCoreOptions twelve([](CCoreOptions& o) { o.use24HourClock = 0; });
    // The formats are built after both the locale and the clock option are set, since the labels
    // depend on the two together.
    InitDateTimeFormats();
    ASSERT_TRUE(IsTwelveHourClock());
    m_table.SetScale(60, FALSE);
    // TRUE marks the topmost hour, which shows AM or PM in place of its minutes. Noon does so
    // wherever it stands, as the change to PM falls there, and other hours keep ":00".
    EXPECT_EQ(m_table.FormatHourLabel(9, TRUE), CString(u"9 AM"));
    EXPECT_EQ(m_table.FormatHourLabel(10, FALSE), CString(u"10:00"));
    EXPECT_EQ(m_table.FormatHourLabel(12, FALSE), CString(u"12 PM"));
    platform::SetUserLocaleOverride("");
    InitDateTimeFormats();
}

} // namespace multidaytabletest
