// The calendar tables' share of printing: pieces per cell, each occurrence once, the printed list
// under day headings on a page in tenths of a millimetre, the print colours and the centred all-day
// captions of a print style.
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/ICalendarPrintJob.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

class PrintTable : public CBaseTableCalendar {
public:
    PrintTable()
    {
        m_nTableType = tabletype::kMonth;
        // Six weeks from Monday 26 February 2024. That month has 29 days, so 1 March is cell 4 and
        // 6 March is cell 9, the cell used throughout these tests.
        SetShownDates(COleDateTime(2024, 2, 26, 0, 0, 0), 42);
    }
};

// Stands in for a print job with fixed answers and records the page it is told about. The items
// are plain pointers that the job neither owns nor frees, so they must outlive the layout call.
class TestPrintJob : public ICalendarPrintJob {
public:
    std::vector<CBaseVisualItem*> items;
    // Starts at a number no page has, so the check for page 2 proves that SetPrintingPage was
    // called.
    int printingPage = -1;
    int colorMode = printcolor::kColor;
    BOOL shaded = FALSE;
    CString GetStyleProfileKey() const override { return u"Print Month"; }
    int GetCurrentPage() const override { return 2; }
    void SetPrintingPage(int page) override { printingPage = page; }
    // Only page 2, the one GetCurrentPage names, has items; any other page gets null. A layout
    // that asked for the wrong page would place nothing.
    std::vector<CBaseVisualItem*>* GetPageItems(int page) override { return page == 2 ? &items : nullptr; }
    int GetColorMode() const override { return colorMode; }
    BOOL IsShaded() const override { return shaded; }
    int GetHeadingSpacing() const override { return 40; }
    HFONT GetHeadingFont() const override { return headingFont; }
    HFONT headingFont = nullptr;
};

// Returns the item by value, so a test can keep it in a vector or change single fields. The cells
// are passed in and not worked out from the dates, so the caller has to keep the two in step.
CCalendarVisualItem Event(int uid, const COleDateTime& begin, const COleDateTime& end, DWORD flags, int firstCell,
                          int lastCell)
{
    CCalendarVisualItem item;
    item.m_uid = uid;
    item.m_kind = itemkind::kEvent;
    item.m_caption = item.m_name = u"Trade fair";
    item.m_begin = begin;
    item.m_end = end;
    item.m_flags = flags;
    item.m_firstCell = firstCell;
    item.m_lastCell = lastCell;
    return item;
}

const CCalendarVisualItem& At(const CVisualItemList& list, int index)
{
    // The cast is unchecked, and GetAt must find an item at the index. The tests make sure of the
    // size first.
    return *static_cast<const CCalendarVisualItem*>(list.GetAt(index));
}

TEST(CalendarPrintLayout, AThreeDayEventGivesThreePiecesEachOccurrenceAndTaskOnce)
{
    PrintTable table;
    CVisualItemList list(true);
    // 2024-03-06 to 2024-03-09: cells 9, 10 and 11 of the month from 2024-02-26.
    const CCalendarVisualItem fair =
        Event(7, COleDateTime(2024, 3, 6, 0, 0, 0), COleDateTime(2024, 3, 9, 0, 0, 0), rowflag::kAllDay, 9, 11);
    EXPECT_TRUE(CBaseTableCalendar::SplitItemByCells(table, fair, list));
    ASSERT_EQ(list.GetSize(), 3);
    // Masking with both bits leaves out the other flags, such as kAllDay, which all three pieces
    // may carry.
    const DWORD continued = rowflag::kContinuesEarlier | rowflag::kContinuesLater;
    // Each piece points to where the event goes on: the first only later, the middle one both
    // ways, the last only earlier.
    EXPECT_EQ(At(list, 0).m_flags & continued, rowflag::kContinuesLater);
    EXPECT_EQ(At(list, 1).m_flags & continued, continued);
    EXPECT_EQ(At(list, 2).m_flags & continued, rowflag::kContinuesEarlier);
    EXPECT_EQ(At(list, 1).m_firstCell, 10);
    EXPECT_EQ(At(list, 1).m_lastCell, 10);
    // The middle piece is cut to its own day, from midnight on 7 March to midnight on 8 March, not
    // left with the dates of the whole event. The end is exclusive: the fair's end on 9 March
    // makes 8 March, cell 11, its last day.
    EXPECT_EQ(At(list, 1).m_begin, COleDateTime(2024, 3, 7, 0, 0, 0));
    EXPECT_EQ(At(list, 1).m_end, COleDateTime(2024, 3, 8, 0, 0, 0));

    EXPECT_FALSE(CBaseTableCalendar::SplitItemByCells(table, fair, list)); // the same occurrence again
    EXPECT_EQ(list.GetSize(), 3);

    CCalendarVisualItem task = Event(8, COleDateTime(2024, 3, 6, 0, 0, 0), COleDateTime(2024, 3, 6, 0, 0, 0), 0, 9, 9);
    task.m_kind = itemkind::kTask;
    EXPECT_TRUE(CBaseTableCalendar::SplitItemByCells(table, task, list));
    // Uid and dates stay the same and only the cell changes. The task is still refused, so a task
    // that turns up in several cells is printed once.
    task.m_firstCell = task.m_lastCell = 12;
    EXPECT_FALSE(CBaseTableCalendar::SplitItemByCells(table, task, list));
    EXPECT_EQ(list.GetSize(), 4);

    // A timed event within one cell needs no cutting and adds exactly one piece, taking the list
    // from 4 to 5.
    const CCalendarVisualItem timed =
        Event(9, COleDateTime(2024, 3, 6, 9, 0, 0), COleDateTime(2024, 3, 6, 10, 0, 0), 0, 9, 9);
    EXPECT_TRUE(CBaseTableCalendar::SplitItemByCells(table, timed, list));
    EXPECT_EQ(list.GetSize(), 5);
}

TEST(CalendarPrintLayout, PrintedColoursByMode)
{
    // Red keeps 54 of 255, about 0.212, which is the weight of red in Rec. 709 luminance; a plain
    // average would give 85. White must stay white, so the weights have to add up to the whole.
    EXPECT_EQ(CBaseTableCalendar::PrintGrey(RGB(255, 0, 0)), RGB(54, 54, 54));
    EXPECT_EQ(CBaseTableCalendar::PrintGrey(RGB(255, 255, 255)), RGB(255, 255, 255));

    struct RedTable : PrintTable {
        void GetItemColors(HDC, const CBaseVisualItem*, BOOL& hasColor, COLORREF& text, COLORREF& fill, COLORREF&,
                           COLORREF&, COLORREF&) override
        {
            hasColor = TRUE;
            text = RGB(255, 255, 255);
            fill = RGB(255, 0, 0);
        }
    } table;
    const CCalendarVisualItem item = Event(1, COleDateTime(2024, 3, 6, 9, 0, 0), COleDateTime(2024, 3, 6, 10, 0, 0), 0, 9, 9);
    struct Case {
        int mode;
        COLORREF text, background;
    };
    // Grey turns the red fill into 54, 54, 54 and leaves the white text as it is. Black and white
    // drops the fill, so the text has to become black to be seen on the white paper.
    for (const Case& c : {Case{printcolor::kColor, RGB(255, 255, 255), RGB(255, 0, 0)},
                          Case{printcolor::kGrey, RGB(255, 255, 255), RGB(54, 54, 54)},
                          Case{printcolor::kBlackAndWhite, RGB(0, 0, 0), RGB(255, 255, 255)}}) {
        // The value 1 is no expected result, so a colour that GetPrintColors did not fill in fails
        // the check.
        COLORREF text = 1, background = 1;
        // The table's GetItemColors ignores its DC, so a null one will do here.
        table.GetPrintColors(nullptr, item, c.mode, text, background);
        EXPECT_EQ(text, c.text) << c.mode;
        EXPECT_EQ(background, c.background) << c.mode;
    }
}

TEST(CalendarPrintLayout, ItemsOnTwoDaysGiveTwoHeadingsAndAFullPageStops)
{
    testsupport::TempHome home;
    InitDateTimeFormats();
    testsupport::CDrawingSheet sheet(800, 1100, 96);
    // One unit is a tenth of a millimetre. The mode is set before the fonts are made, because font
    // heights are then taken in these units.
    SetMapMode(sheet.Dc(), MM_LOMETRIC);
    PrintTable table;
    table.CreateFonts(sheet.Dc(), u"Print Month");
    // Overrides the row height so that the distances can be foretold: with the 5 units added
    // below, a line is 45.
    table.m_nRowHeight = 40;
    std::vector<CCalendarVisualItem> items = {
        Event(1, COleDateTime(2024, 3, 6, 9, 0, 0), COleDateTime(2024, 3, 6, 10, 0, 0), 0, 9, 9),
        Event(2, COleDateTime(2024, 3, 6, 11, 0, 0), COleDateTime(2024, 3, 6, 12, 0, 0), 0, 9, 9),
        Event(3, COleDateTime(2024, 3, 7, 9, 0, 0), COleDateTime(2024, 3, 7, 10, 0, 0), 0, 10, 10)};
    TestPrintJob job;
    // The job keeps pointers into the vector, so the vector must not grow or shrink from here on.
    for (CCalendarVisualItem& item : items)
        job.items.push_back(&item);
    const RECT page{0, 0, 2000, -2700}; // y grows upward: the page runs down to -2700
    const int left = table.LayoutDetailsPage(sheet.Dc(), page, job);
    EXPECT_EQ(job.printingPage, 2);
    const int line = table.m_nRowHeight + 5;
    EXPECT_EQ(items[0].left, 3 + 48);
    // Top minus bottom gives a positive height, because y falls on the way down the page.
    EXPECT_EQ(items[0].top - items[0].bottom, line);
    EXPECT_EQ(items[1].top, items[0].top - line); // the same day: no heading between
    // items[1].top - line is the lower edge of the second item, so this is the free space before
    // the third. With tops at -105 and -250 and a line of 45 it is 100.
    const int between = items[1].top - items[2].top - line;
    EXPECT_GT(between, 40); // the heading spacing and the second heading
    // The page starts at 0, so the first item's distance from it is the height of the heading
    // above it. No spacing comes before the first heading.
    const int firstHeading = -items[0].top;
    EXPECT_GT(firstHeading, 0);
    EXPECT_EQ(between, 40 + firstHeading); // both headings as tall: one line and a rule each
    // The return value is the height left below the last item: with its bottom at -295, 2405 units
    // remain down to -2700.
    EXPECT_EQ(left, items[2].bottom - page.bottom);

    // A page too short for the first line still places it, one unit high, so that pages advance.
    for (CCalendarVisualItem& item : items)
        item.SetRect(0, 0, 0, 0);
    const RECT tiny{0, 0, 2000, -(firstHeading + line - 1)};
    table.LayoutDetailsPage(sheet.Dc(), tiny, job);
    EXPECT_EQ(items[0].top - items[0].bottom, 1);
    // The rectangles were cleared before this second layout, so a second item that is still all
    // zeros shows that the layout stopped after the first.
    EXPECT_TRUE(items[1].IsRectEmpty() && items[1].top == 0);
}

TEST(CalendarPrintLayout, CentredAllDayCaptionsFollowThePrintStyleElseTheCalendar)
{
    testsupport::TempHome home;
    PrintTable table;
    CTablePrintJob job;
    job.section = u"Print Month";
    // The print style has no value of its own yet, so the first InitForPrinting must fall back on
    // the calendar's setting.
    WriteProfileInt(u"Calendar", u"ADC", 1);
    table.InitForPrinting(job);
    EXPECT_TRUE(table.m_bCentreAllDayCaptions);
    // A stored 0 must win over the calendar's 1: what counts is that the style has a value, not
    // that it is switched on.
    WriteProfileInt(u"Print Month", u"ADC", 0);
    table.InitForPrinting(job);
    EXPECT_FALSE(table.m_bCentreAllDayCaptions);
}

} // namespace

namespace {

// A colour of its own for every other item, to see the colour modes.
class ColouredPrintTable : public PrintTable {
public:
    void GetItemColors(HDC, const CBaseVisualItem* item, BOOL& hasColor, COLORREF& text, COLORREF& fill, COLORREF&,
                       COLORREF&, COLORREF&) override
    {
        // Odd uids have a colour: 1, 3 and 5 give the indexes 0, 1 and 2. Even uids report none,
        // so coloured and plain lines alternate on the page.
        static const COLORREF kFills[] = {RGB(0, 120, 215), RGB(60, 179, 113), RGB(255, 0, 0)};
        hasColor = item->m_uid % 2 == 1;
        text = RGB(255, 255, 255);
        fill = kFills[(item->m_uid / 2) % 3];
    }
};

} // namespace

TEST(CalendarPrintLayout, DetailsPagesInColourGreyAndBlackAndWhite)
{
    testsupport::TempHome home;
    InitDateTimeFormats();
    const char16_t* captions[] = {u"Quarterly planning", u"Συνάντηση με την Ελένη Παπαδοπούλου",
                                  u"Dentist", u"Trade fair (first day of three, with a caption long enough to be cut at the end of the line)",
                                  u"Lunch with Jiří", u"Release sign-off"};
    for (int mode : {printcolor::kColor, printcolor::kGrey, printcolor::kBlackAndWhite}) {
        // At 96 DPI, 620 x 420 pixels are about 1640 x 1111 units. The page rectangle used below
        // therefore keeps a margin of some 30 units on every side.
        testsupport::CDrawingSheet sheet(620, 420, 96);
        SetMapMode(sheet.Dc(), MM_LOMETRIC);
        ColouredPrintTable table;
        // Printing hands the table its fonts in the page's units: 3 mm text, a 4 mm bold heading.
        LOGFONTW text{};
        text.lfHeight = -30;
        // Copies at most 31 characters into the 32 of the face name. The structure was zeroed, so
        // the terminating zero is already there.
        std::u16string(u"Open Sans").copy(text.lfFaceName, 31);
        table.m_fontNormal.CreateFontIndirect(&text);
        LOGFONTW heading = text;
        heading.lfHeight = -40;
        heading.lfWeight = FW_BOLD;
        // The job gets only the handle of this font, so the object has to live until the page is
        // laid out.
        CFont headingFont;
        headingFont.CreateFontIndirect(&heading);
        table.m_nRowHeight = 45;
        table.m_bShowLocation = TRUE;
        std::vector<CCalendarVisualItem> items;
        for (int i = 0; i < 6; ++i) {
            // Items 0 to 2 fall on 6 March and items 3 to 5 on 7 March, so the page has two day
            // headings.
            const int day = 6 + i / 3;
            items.push_back(Event(i + 1, COleDateTime(2024, 3, day, 9 + i, 0, 0), COleDateTime(2024, 3, day, 10 + i, 30, 0),
                                  0, 9, 9));
            items.back().m_caption = captions[i];
            items.back().m_location = i == 0 ? u"Room 4.12" : u"";
        }
        TestPrintJob job;
        job.colorMode = mode;
        job.headingFont = HFONT(headingFont.m_hObject);
        job.shaded = mode != printcolor::kBlackAndWhite;
        // A loop of its own, after the vector is filled: push_back may move the items and leave
        // earlier pointers dangling.
        for (CCalendarVisualItem& item : items)
            job.items.push_back(&item);
        // The bottom, -1080, is less than the top, -30, as y grows upward in this mapping mode.
        table.LayoutDetailsPage(sheet.Dc(), RECT{30, -30, 1610, -1080}, job);
        // Indexed by the mode itself, so the names must stand in the order of the printcolor
        // values, starting at 0.
        const char* names[] = {"colour", "grey", "black-and-white"};
        const std::string path = testsupport::LookPath(std::string("views/details-page-") + names[mode] + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(sheet.WritePng(path));
        EXPECT_NE(items[5].top, items[5].bottom) << names[mode]; // every line placed
    }
}
