// The day and week grid laid out on a page in tenths of a millimetre: the printed hours the style
// asks for, the scale that coarsens until the rows fit, lanes of overlapping items with their minimum
// width, items outside the hours, the band that gives up lanes, and the marks for what has no room.
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "draw/CDrawnTextLog.h"
#include "draw/Gdi.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/base/LocaleData.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/printing/CMultiDayTablePrint.h"
#include "ui/views/CPrintInfoVL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Lays out and prints the day and week grid on a memory drawing sheet and reads the geometry back
// from the table and its items. Prepare writes the style's settings and builds a new table from
// them, so it comes before Add in every test. Layout, run by LayoutForArea or within
// PrintTablePage, writes each item's box into the item itself. An item whose top equals its bottom
// has no box on the page, and the day marks and mark shapes tell what was left out.
const char16_t* const kDaySection = u"Printing\\Calendar\\Day";

COleDateTime At(int day, int hour, int minute = 0)
{
    return COleDateTime(2024, 3, day, hour, minute, 0);
}

class PrintedGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetUserLocaleOverride("en_US");
        InitDateTimeFormats();
        // With y growing upwards in tenths of a millimetre, top is greater than bottom, and
        // heights are computed as top - bottom.
        SetMapMode(m_sheet.Dc(), MM_LOMETRIC);
    }
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }
    // A table printer of the daily style with the settings written first, moved to 2024-03-05.
    void Prepare(int days, DWORD start, DWORD end, int scale = 5)
    {
        // The settings go into the profile before the table is built and prepared, so that it
        // starts with them.
        WriteProfileInt(kDaySection, u"DIW", days);
        // Hour and minute are packed into one value, the hour in the high word: 0x80000 is 8:00
        // and 0x110000 is 17:00.
        WriteProfileInt(kDaySection, u"TS", int(start));
        WriteProfileInt(kDaySection, u"TE", int(end));
        WriteProfileInt(kDaySection, u"TimeScale", scale);
        // Replaces the table of an earlier call, so take item pointers from Add only after the
        // last Prepare.
        m_table = std::make_unique<CMultiDayTablePrint>();
        CTablePrintJob job;
        job.style = 1;
        job.section = kDaySection;
        m_table->InitForPrinting(job);
        m_table->PreparePrinting(m_sheet.Dc(), job);
        CReloadItemsParamsNEW request;
        // Moves the grid to fixed days, so the results do not depend on the current date; with
        // three days it covers March 5 to 7.
        request.m_focusDate = At(5, 0);
        m_table->OnOptionsChanged(&request);
    }
    CCalendarVisualItem* Add(int uid, const COleDateTime& start, const COleDateTime& end, const char16_t* subject,
                             bool allDay = false)
    {
        auto* item = new CCalendarVisualItem(start, end - start);
        item->m_uid = uid;
        item->m_kind = itemkind::kEvent;
        item->m_caption = item->m_name = subject;
        if (allDay)
            item->m_flags |= rowflag::kAllDay;
        m_table->AddVisualItem(item);
        // Returns what the table holds under this uid, or null if it holds nothing. Uids must
        // differ within a test, because Find stops at the first match.
        return Find(uid);
    }
    CCalendarVisualItem* Find(int uid)
    {
        for (int i = 0; i < m_table->GetVisualItemCount(); ++i)
            if (m_table->GetVisualItem(i)->m_uid == uid)
                return static_cast<CCalendarVisualItem*>(m_table->GetVisualItem(i));
        return nullptr;
    }
    // The left edge lies at 100, which callers subtract to turn a cell's position into a width.
    // The height is taken away from the top because y grows upwards.
    RECT Area(int width, int height) { return RECT{100, -100, 100 + width, -100 - height}; }

    testsupport::TempHome m_home;
    testsupport::CDrawingSheet m_sheet{600, 600, 300};
    std::unique_ptr<CMultiDayTablePrint> m_table;
};

TEST_F(PrintedGrid, PrintedHoursComeFromTheStyleAndFallBackWhenUnsound)
{
    // Unsound pairs fall back to 8:00 to 17:00, which is 480 to 1020 minutes. Equal times mean two
    // things: 0 and 0 print the whole day up to minute 1439 (23:59), while 9:00 and 9:00 leave no
    // time rows at all.
    const struct {
        DWORD start, end;
        int startMinutes, endMinutes;
        bool list;
    } cases[] = {
        {0x80000, 0x110000, 480, 1020, false}, // 8:00 to 17:00
        {0x120000, 0x80000, 480, 1020, false}, // 18:00 to 8:00 ends before it starts
        {0x8003C, 0x110000, 480, 1020, false}, // a minute of 60
        {0, 0, 0, 1439, false},                 // the whole day
        {0x90000, 0x90000, 540, 540, true},     // 9:00 to 9:00: a list under the band
    };
    for (const auto& c : cases) {
        Prepare(1, c.start, c.end, 5);
        m_table->LayoutForArea(m_sheet.Dc(), Area(1800, 2600));
        EXPECT_EQ(m_table->GetPrintedStartMinutes(), c.startMinutes) << std::hex << c.start;
        EXPECT_EQ(m_table->GetPrintedEndMinutes(), c.endMinutes) << std::hex << c.start;
        EXPECT_EQ(!m_table->HasTimeRows(), c.list) << std::hex << c.start;
    }
}

TEST_F(PrintedGrid, TheScaleCoarsensUntilTheRowsFit)
{
    EXPECT_EQ(CMultiDayTablePrint::NextScale(5), 6);
    EXPECT_EQ(CMultiDayTablePrint::NextScale(6), 10);
    EXPECT_EQ(CMultiDayTablePrint::NextScale(10), 15);
    EXPECT_EQ(CMultiDayTablePrint::NextScale(15), 30);
    EXPECT_EQ(CMultiDayTablePrint::NextScale(30), 60);
    // The coarsest step returns itself, so a loop that coarsens until the rows fit has to stop
    // here even when they still do not.
    EXPECT_EQ(CMultiDayTablePrint::NextScale(60), 60);

    // 8:00 to 17:00 at 5 minutes needs 108 rows; a page that holds 40 at the minimum height gets
    // 15 minutes (36 rows): 10 minutes (54 rows) would not fit.
    Prepare(1, 0x80000, 0x110000, 0);
    EXPECT_EQ(m_table->RowsNeededAt(5), 108);
    const int minimum = m_table->GetMinRowHeight();
    ASSERT_GT(minimum, 20);
    // The height is 40 and a half minimum rows, so the half row absorbs rounding without making
    // room for another row. The steps go through 108, 90 and 54 rows before 36 fit.
    m_table->LayoutForArea(m_sheet.Dc(), Area(1800, 40 * minimum + minimum / 2));
    EXPECT_EQ(m_table->GetMinutesPerRow(), 15);
    EXPECT_EQ(m_table->GetRowEnd() - m_table->GetFirstRow(), 36);
    // This counts the whole day and not just the printed hours: 4 rows an hour times 24 is 96,
    // plus one.
    EXPECT_EQ(m_table->GetRowsPerDay(), 60 / 15 * 24 + 1);
    EXPECT_FALSE(m_table->IsCramped());
}

TEST_F(PrintedGrid, AWholeDayOnAVeryShortAreaKeepsItsRowsAndSqueezesThem)
{
    Prepare(1, 0, 0, 5);
    const CCalendarVisualItem* meeting = Add(1, At(5, 9), At(5, 10), u"Budget meeting");
    // 24 hourly rows in 400 units leave at most 16 whole units each. As 60 minutes is the coarsest
    // scale, only the row height can still give way.
    m_table->LayoutForArea(m_sheet.Dc(), Area(1800, 400));
    EXPECT_EQ(m_table->GetMinutesPerRow(), 60);
    EXPECT_EQ(m_table->GetRowEnd() - m_table->GetFirstRow(), 24);
    EXPECT_TRUE(m_table->IsCramped());
    EXPECT_LT(m_table->GetRowHeight(), m_table->GetMinRowHeight());
    ASSERT_NE(meeting, nullptr);
    // The pointer was taken before the layout; the box is read from the same item afterwards. One
    // hour at 60 minutes a row is exactly one row high.
    EXPECT_EQ(meeting->top - meeting->bottom, m_table->GetRowHeight()); // one row of the squeezed grid
}

TEST_F(PrintedGrid, ThreeOverlappingItemsWhereTwoLanesFitPrintTwoAndMarkTheThird)
{
    Prepare(1, 0x80000, 0x110000, 3);
    CCalendarVisualItem* a = Add(1, At(5, 9), At(5, 11), u"Design review");
    CCalendarVisualItem* b = Add(2, At(5, 9, 30), At(5, 11), u"Call with Ελένη");
    CCalendarVisualItem* c = Add(3, At(5, 10), At(5, 11), u"Lunch");
    // Sorting changes the order in the table's list, not the items themselves, so a, b and c still
    // point at the same three.
    m_table->SortItems();
    const int lane = m_table->GetMinItemWidth();
    // Holds for a lane of up to 25 units and fails for a wider one.
    EXPECT_EQ(lane, std::min(lane, 25)); // the average character + 5, at most 25
    // A column just wide enough for two lanes of the minimum width.
    m_table->LayoutForArea(m_sheet.Dc(), Area(1800, 2600));
    RECT row;
    m_table->CalcCellLayout(m_table->GetFirstRow(), row);
    // The first layout only serves to measure: the distance from the area's left edge to the first
    // cell is the width taken by the hours.
    const int ruler = row.left - 100;
    // Room for two lanes with their gaps of 3 and 2 units to spare. With a lane of 25 the column
    // is 3 + 56 + 2 = 61 wide, and (61 - 3) / 28 gives 2; a third lane would need 87.
    m_table->LayoutForArea(m_sheet.Dc(), Area(ruler + 3 + 2 * (lane + 3) + 2, 2600));
    m_table->CalcCellLayout(m_table->GetFirstRow(), row);
    ASSERT_EQ((row.right - row.left - 3) / (lane + 3), 2);

    int placed = 0;
    for (const CCalendarVisualItem* item : {a, b, c})
        placed += item->top != item->bottom ? 1 : 0;
    EXPECT_EQ(placed, 2);
    // All three overlap from 10:00 to 11:00, and the one that starts last is left without a lane.
    EXPECT_EQ(c->top, c->bottom); // no lane left: no box, the overflow pages take it
    EXPECT_LT(a->right, b->left);  // side by side, the left one cut before the other
    EXPECT_TRUE(m_table->GetDayMarks(0) & daymark::kNoLane);

    CPrintInfoVL info;
    info.m_nStyle = 1;
    info.m_nOverflowArrows = 1;
    m_table->PrintTablePage(m_sheet.Dc(), Area(ruler + 3 + 2 * (lane + 3) + 2, 2600), info);
    ASSERT_EQ(m_table->GetMarkShapes().size(), 1u);
    EXPECT_TRUE(m_table->GetMarkShapes()[0].down);
}

TEST_F(PrintedGrid, ItemsOutsideThePrintedHoursGetMarksAndABoxFromTheFirstRow)
{
    Prepare(1, 0x80000, 0x110000, 3);
    CCalendarVisualItem* early = Add(1, At(5, 7), At(5, 9), u"Breakfast with the Müllers");
    CCalendarVisualItem* dawn = Add(2, At(5, 5), At(5, 6), u"Run");
    CCalendarVisualItem* night = Add(3, At(5, 20), At(5, 21), u"Concert");
    m_table->SortItems();
    const RECT area = Area(1800, 2600);
    CPrintInfoVL info;
    info.m_nStyle = 1;
    info.m_nOverflowArrows = 1;
    CDrawnTextLog log;
    // Does the layout as well as the drawing, so the boxes and marks can be read without an
    // earlier LayoutForArea.
    m_table->PrintTablePage(m_sheet.Dc(), area, info);

    RECT first;
    m_table->CalcCellLayout(m_table->GetFirstRow(), first);
    EXPECT_EQ(early->top, first.top); // 7:00 to 9:00 starts at the first printed row (8:00)
    // 5:00 to 6:00 ends before the first printed row, so there is nothing to clip to the page; the
    // concert at 20:00 likewise lies wholly after 17:00.
    EXPECT_EQ(dawn->top, dawn->bottom);
    EXPECT_EQ(night->top, night->bottom);
    EXPECT_EQ(m_table->GetDayMarks(0) & (daymark::kEarlier | daymark::kLater), daymark::kEarlier | daymark::kLater);
    int up = 0, down = 0;
    for (const auto& mark : m_table->GetMarkShapes())
        (mark.down ? down : up) += 1;
    // One mark for each direction, although two of the items begin before 8:00.
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
    bool prefixed = false;
    for (const DrawnText& text : log.Texts())
        prefixed |= text.text.find(u"7:00am-9:00am ") == 0;
    // The prefix gives the item's real times, although its box starts only at 8:00, and must stand
    // at the very start of the drawn text.
    EXPECT_TRUE(prefixed); // one day a page: the times before the subject
}

TEST_F(PrintedGrid, AListWithoutTimeRowsStacksOneRowBoxesUnderTheBand)
{
    Prepare(1, 0x90000, 0x90000, 3);
    // Pairs share an end: i = 0 gives 8:00 to 9:00, i = 1 gives 8:30 to 9:00, and i = 11 gives
    // 13:30 to 14:00. The lengths differ on purpose for the height check below.
    for (int i = 0; i < 12; ++i)
        Add(i + 1, At(5, 8 + i / 2, (i % 2) * 30), At(5, 9 + i / 2), u"Appointment");
    m_table->SortItems();
    const int minimum = m_table->GetMinRowHeight();
    CPrintInfoVL info;
    info.m_nStyle = 1;
    info.m_nOverflowArrows = 2;
    // An area six minimum rows high cannot take twelve boxes of one row each, so some must be left
    // out and marked.
    m_table->PrintTablePage(m_sheet.Dc(), Area(1800, 6 * minimum), info);
    EXPECT_FALSE(m_table->HasTimeRows());
    int boxes = 0;
    for (int i = 0; i < m_table->GetVisualItemCount(); ++i) {
        const CBaseVisualItem* item = m_table->GetVisualItem(i);
        if (item->top != item->bottom) {
            ++boxes;
            // In the list, length plays no part: an hour and a half hour both get one minimum row.
            EXPECT_EQ(item->top - item->bottom, minimum);
        }
    }
    EXPECT_GT(boxes, 0);
    EXPECT_LT(boxes, 12);
    EXPECT_TRUE(m_table->GetDayMarks(0) & daymark::kListFull);
    ASSERT_FALSE(m_table->GetMarkShapes().empty());
    EXPECT_TRUE(m_table->GetMarkShapes().back().down);
}

TEST_F(PrintedGrid, TheTitleNamesTheFirstAndLastDay)
{
    Prepare(3, 0x80000, 0x110000, 3);
    EXPECT_EQ(m_table->GetPrintTitle(), CString(u"March 5, 2024 - March 7, 2024"));
    // A single day gives one date without the dash.
    Prepare(1, 0x80000, 0x110000, 3);
    EXPECT_EQ(m_table->GetPrintTitle(), CString(u"March 5, 2024"));
}

TEST_F(PrintedGrid, AShortPageGivesUpBandLanesAndMarksTheDay)
{
    Prepare(1, 0x80000, 0x110000, 5);
    // All six cover the same day, so no two can share a lane and the band asks for six.
    for (int i = 0; i < 6; ++i)
        Add(i + 1, At(5, 0), At(6, 0), u"Conference", true);
    m_table->SortItems();
    const int minimum = m_table->GetMinRowHeight();
    // Room for the nine hourly rows and about two lanes.
    m_table->LayoutForArea(m_sheet.Dc(), Area(1800, 9 * minimum + 2 * minimum + minimum / 2));
    EXPECT_EQ(m_table->GetBandLanes(), 6);
    EXPECT_EQ(m_table->GetShownLanes(), 2);
    int shown = 0;
    for (int i = 0; i < m_table->GetVisualItemCount(); ++i)
        shown += m_table->GetVisualItem(i)->top != m_table->GetVisualItem(i)->bottom ? 1 : 0;
    // The four items in the lanes given up must have no box, and not one drawn over the time rows.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(m_table->GetDayMarks(0) & daymark::kBandFull);
}

} // namespace
