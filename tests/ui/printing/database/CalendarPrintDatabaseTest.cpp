// The calendar print windows over a real database: the job's range widened to whole pages, the items
// read in the job's transaction (a blank calendar reads nothing), the page lists with their overflow
// pages, and the pages drawn.
#include "ui/printing/database/CalendarPrintJobFixture.h"

#include "draw/CDrawnTextLog.h"

#include <gtest/gtest.h>

using namespace calendarprinttest;

namespace {

// Uses plain TEST because GetPrintReadRange works on dates alone and needs no database. The
// function turns the job's first and last day into a start and an end to read between, and cuts
// both to the limits that itemdates gives.
TEST(PrintReadRange, TheRangeIsKeptInsideTheCalendar)
{
    COleDateTime from, to;
    GetPrintReadRange(Day(1500, 6, 1), Day(1500, 6, 3), from, to);
    EXPECT_EQ(from, itemdates::RangeStart());
    // The day after the last one, 1 January 4001, is itself the limit, so the end reaches the edge
    // of the calendar without passing it.
    GetPrintReadRange(Day(3999, 1, 1), Day(4000, 12, 31), from, to);
    EXPECT_EQ(to, itemdates::RangeEnd()); // 4001-01-01
    // Well inside the limits the start stays as asked and the end becomes the midnight that closes
    // the last day: 7 March gives 8 March, so the whole of the 7th is covered.
    GetPrintReadRange(Day(2024, 3, 1), Day(2024, 3, 7), from, to);
    EXPECT_EQ(from, Day(2024, 3, 1));
    EXPECT_EQ(to, Day(2024, 3, 8));
}

TEST_F(CalendarPrintJob, DailyRangesBecomeWholeBlocksOfDays)
{
    // A page takes a fixed number of days, and the last page is filled by moving the range's end.
    // Seven days at 3 a page need 3 pages, or 9 days, so the end goes from 7 to 9 March; one day
    // at 2 a page ends on the 2nd.
    const struct {
        int days;
        int requestedLast; // March 1 to this day
        int last;
        size_t pages;
    } cases[] = {{3, 7, 9, 3}, {1, 7, 7, 7}, {2, 1, 2, 1}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Printing\\Calendar\\Day", u"DIW", c.days);
        // Overflow pages are off, so the count is that of the grid pages alone. Settings have to
        // be written before Prepare, which reads them into the job.
        WriteProfileInt(u"Printing\\Calendar\\Day", u"POI", 0);
        CPrintInfoVL info;
        // Prepare casts the window made for the style number to the class named here, so the
        // number and the class must belong together. The widened range comes back in info.
        auto& window = Prepare<CMultiDayViewPrintWnd>(info, 1, Day(2024, 3, 1), Day(2024, 3, c.requestedLast));
        EXPECT_EQ(info.m_dtRangeEnd, Day(2024, 3, c.last)) << c.days;
        EXPECT_EQ(size_t(Count(window, info, kPortraitBody)), c.pages) << c.days;
    }
}

TEST_F(CalendarPrintJob, WeeklyRangesBecomeWholeWeeksFromTheFirstDayOfTheWeek)
{
    // The range asked for touches two weeks whichever day they start on. Weeks from Monday run 4
    // to 10 and 11 to 17 March; weeks from Sunday run 3 to 9 and 10 to 16 March.
    const struct {
        int firstDay; // 0 Monday ... 6 Sunday
        COleDateTime first, last;
    } cases[] = {{0, Day(2024, 3, 4), Day(2024, 3, 17)}, {6, Day(2024, 3, 3), Day(2024, 3, 16)}};
    for (const auto& c : cases) {
        // Declared before the job is prepared and alive to the end of the turn, so the widening
        // and the page count both work with this first day.
        ScopedCoreOptions week([&](CCoreOptions& o) { o.firstDayOfWeek = c.firstDay; });
        WriteProfileInt(u"Printing\\Calendar\\Week\\Calendar", u"POI", 0);
        CPrintInfoVL info;
        // Wednesday 6 March to Tuesday 12 March.
        auto& window = Prepare<CMultiDayViewPrintWnd>(info, 2, Day(2024, 3, 6), Day(2024, 3, 12));
        EXPECT_EQ(info.m_dtRangeStart, c.first) << c.firstDay;
        EXPECT_EQ(info.m_dtRangeEnd, c.last) << c.firstDay;
        EXPECT_EQ(Count(window, info, kLandscapeBody), 2) << c.firstDay;
    }
}

TEST_F(CalendarPrintJob, AWeeklyCalendarWithMoreThanFitsGetsOverflowPagesAfterItsGridPage)
{
    ScopedCoreOptions week([](CCoreOptions& o) { o.firstDayOfWeek = 0; });
    // More overlapping meetings on Tuesday 5 March than its column has lanes for, an early one, a
    // daily stand-up.
    for (int i = 0; i < 16; ++i)
        Save(u"Planning round", FALSE, Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 11, 0));
    // Ends at six in the morning, ahead of the hours the grid prints, so it can reach the paper
    // only through the overflow list.
    Save(u"Early train", FALSE, Day(2024, 3, 5, 5, 0), Day(2024, 3, 5, 6, 0));
    Save(u"Stand-up", FALSE, Day(2024, 3, 4, 9, 30), Day(2024, 3, 4, 9, 45), true);
    Save(u"Trade fair", TRUE, Day(2024, 3, 12), Day(2024, 3, 15));
    const char16_t* section = u"Printing\\Calendar\\Week\\Calendar";
    // Turns the overflow pages on; the tests that expect grid pages alone write 0 here.
    WriteProfileInt(section, u"POI", 1);
    WriteProfileInt(section, u"PEX", 1);
    WriteProfileInt(section, u"TimeScale", 4);
    CPrintInfoVL info;
    auto& window = Prepare<CMultiDayViewPrintWnd>(info, 2, Day(2024, 3, 4), Day(2024, 3, 17));
    EXPECT_GT(int(info.m_items.size()), 0) << m_env.Log();

    const int pages = Count(window, info, kLandscapeBody);
    // Two grid pages and at least one overflow page. It is an ASSERT because kinds[1] is indexed
    // below.
    ASSERT_GE(pages, 3);
    const std::vector<int> kinds = Kinds(info);
    EXPECT_EQ(kinds.front(), printpage::kWhole);
    EXPECT_EQ(kinds[1], printpage::kOverflow); // the first week's items without room
    // The overflow pages stand directly behind their own week's grid, so the second week's grid
    // closes the job and has no overflow page of its own.
    EXPECT_EQ(kinds.back(), printpage::kWhole);
    size_t listed = 0;
    bool early = false;
    for (int page = 1; page <= pages; ++page) {
        // A page without a list gives null and is skipped. Page numbers start at 1 here, while
        // m_pages is indexed from 0, hence the page - 1 below.
        const COverflowList* list = window.GetOverflowPages().GetList(info, page);
        if (!list)
            continue;
        EXPECT_EQ(info.m_pages[size_t(page - 1)].m_dtFirst, Day(2024, 3, 4)); // the grid page's date
        for (const auto& item : *list) {
            ++listed;
            early |= item->m_caption == CString(u"Early train");
            EXPECT_NE(item->top, item->bottom); // every listed item has its place
        }
    }
    EXPECT_TRUE(early);   // before the printed hours: listed
    EXPECT_GE(listed, 2u); // meetings without a lane: listed, none vanishes

    // Every page prints; the last clears the continue flag.
    for (int page = 1; page <= pages; ++page) {
        // PrintPage takes the page to draw from the job, so the number has to be set before each
        // call.
        info.m_nCurPage = page;
        window.PrintPage(m_sheet.Dc(), kLandscapeBody, info);
    }
    EXPECT_FALSE(info.m_bContinuePrinting);

    // Without overflow pages only the grid pages are counted.
    info.m_nPrintOverflowItems = 0;
    // The switch was changed in the prepared job and not in the profile, so the same window can
    // count again without another Prepare: two weeks, two pages.
    EXPECT_EQ(Count(window, info, kLandscapeBody), 2);
}

TEST_F(CalendarPrintJob, ABlankCalendarReadsNothing)
{
    Save(u"Dentist", FALSE, Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 10, 0));
    CPrintInfoVL blank;
    auto& window = Prepare<CMultiDayViewPrintWnd>(blank, 1, Day(2024, 3, 5), Day(2024, 3, 5), printflags::kBlankCalendar);
    // The meeting saved above lies on the printed day, so an empty list shows that the flag kept
    // it from being read.
    EXPECT_TRUE(blank.m_items.empty());
    // A blank calendar still has its grid to print, so the day counts as one page.
    EXPECT_EQ(Count(window, blank, kPortraitBody), 1);

    // The same day without the flag is the counter-check: one item is found, so the empty list
    // above is not owed to a failed save or a wrong folder.
    CPrintInfoVL info;
    Prepare<CMultiDayViewPrintWnd>(info, 1, Day(2024, 3, 5), Day(2024, 3, 5));
    EXPECT_EQ(info.m_items.size(), 1u);
}

TEST_F(CalendarPrintJob, ADetailsNoteKeepsItsFormattingAndGoesOnOverPagesWithNothingLostOrRepeated)
{
    WriteProfileInt(u"Printing\\Details", u"SN", 1);
    // A meeting whose notes (bold, coloured) run over several pages, and a plain one before it.
    Save(u"Dentist", FALSE, Day(2024, 3, 5, 8, 0), Day(2024, 3, 5, 8, 30));
    // The first entry of the colour table is left empty for the default colour, so \cf1 means the
    // green given after it. \fs20 is in half points, which makes 10 point text.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red0\\green110\\blue40;}\\f0\\fs20 ";
    // Each paragraph has a bold word and a coloured one, which cut it into five runs. The two
    // blanks after \b0 and \cf0 are both needed: the first only ends the control word, the second
    // is text.
    for (int i = 1; i <= 120; ++i)
        rtf += "Point " + std::to_string(i) + ": \\b decide\\b0  on the \\cf1 supplier\\cf0  and the dates of delivery.\\par ";
    rtf += "}";
    {
        // Built by hand because Save makes its event inside itself and leaves no way to give it
        // notes.
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(u"Purchasing meeting");
        event.SetNotesRtf(CStringA(rtf.c_str()));
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(FALSE, Day(2024, 3, 5, 10, 0), Day(2024, 3, 5, 11, 0), &zone, &zone, u"", u"", u"UTC", u"UTC"));
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    CPrintInfoVL info;
    auto& window = Prepare<CDetailsRangeViewPrintWnd>(info, 6, Day(2024, 3, 5), Day(2024, 3, 5));
    const int pages = Count(window, info, kPortraitBody);
    // The notes have to cross at least two page breaks, or losing and repeating text at a break
    // would not be put to the test.
    ASSERT_GE(pages, 3);
    std::u16string drawn;
    int decided = 0;
    for (int page = 1; page <= pages; ++page) {
        // A new log for each page, in place before PrintPage so that it catches what the page
        // draws.
        CDrawnTextLog log;
        info.m_nCurPage = UINT(page);
        window.PrintPage(m_sheet.Dc(), kPortraitBody, info);
        for (const DrawnText& text : log.Texts()) {
            // The bold and coloured words are runs of their own: the formatting is printed.
            decided += text.text == u"decide";
            // Keeps the pieces of the notes and leaves out headings and other captions. Each of
            // the five runs is known by one mark, so this relies on a run being drawn in one
            // piece: a line break inside it would leave a part without its mark.
            if (text.text.rfind(u"Point ", 0) == 0 || text.text == u"decide" || text.text.find(u"supplier") != std::u16string::npos ||
                text.text.find(u"delivery") != std::u16string::npos || text.text.find(u" on the ") != std::u16string::npos)
                drawn += text.text;
        }
    }
    EXPECT_EQ(decided, 120);
    // The text the notes should give, one sentence after another in order. The paragraphs are
    // joined without a separator, because the end of a paragraph draws no text.
    std::u16string expected;
    for (int i = 1; i <= 120; ++i)
        expected += u"Point " + std::u16string(CString(std::to_string(i).c_str()).GetString()) +
                    u": decide on the supplier and the dates of delivery.";
    // Blanks are dropped from both sides, so the comparison rests on the words and their order and
    // not on how spaces are shared out between neighbouring runs.
    auto squeeze = [](std::u16string text) {
        text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
        return text;
    };
    EXPECT_EQ(squeeze(drawn), squeeze(expected));
}

TEST_F(CalendarPrintJob, CategoriesAreReadOnlyWhenTheStylePrintsThem)
{
    // The event below takes the first category of the list, so there must be one.
    ASSERT_GT(m_session.item.GetCategoryMan().GetCount(), 0);
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(u"Board meeting");
        event.GetCategories().Add(m_session.item.GetCategoryMan().GetAt(0)->m_uid);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(FALSE, Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 10, 0), &zone, &zone, u"", u"", u"UTC", u"UTC"));
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    // Each style keeps its CG switch in its own section, so it is written and tried for each of
    // them.
    const struct {
        int style;
        const char16_t* section;
    } styles[] = {{1, u"Printing\\Calendar\\Day"}, {2, u"Printing\\Calendar\\Week\\Calendar"}, {4, u"Printing\\Calendar\\Month"}};
    for (const auto& style : styles) {
        for (int printed : {0, 1}) {
            SCOPED_TRACE(testing::Message() << style.style << " CG " << printed);
            WriteProfileInt(style.section, u"CG", printed);
            CPrintInfoVL info;
            // Prepare needs the window's class at compile time, but the style changes here from
            // turn to turn, so its steps are repeated. The step that readies the fonts is left
            // out, since nothing is drawn.
            RegisterPrintWindows();
            GetPrintRequest() = PrintRequest{style.style, 0, Day(2024, 3, 5), Day(2024, 3, 5)};
            info.m_pItems = &m_session.item;
            info.m_strUserName = u"DBA";
            info.m_nAccessLevel = 3;
            info.m_folders.Add(EventFolder());
            ASSERT_EQ(info.PreparePrintData(nullptr), 1) << m_env.Log();
            ASSERT_EQ(info.m_items.size(), 1u);
            // The event has exactly one category, so the number read equals the switch: 0 or 1.
            // The item itself is read either way, as the line before makes sure.
            EXPECT_EQ(info.m_items[0]->GetCategories().GetSize(), printed);
        }
    }
}

TEST_F(CalendarPrintJob, MonthlyRangesArePrintedFromTheFirstOfEachMonth)
{
    WriteProfileInt(u"Printing\\Calendar\\Month", u"POI", 0);
    CPrintInfoVL info;
    // 10 March to 2 May touches three months. The start goes back to 1 March, the end on to 31
    // May, and each month gets a page.
    auto& window = Prepare<CMonthViewPrintWnd>(info, 4, Day(2024, 3, 10), Day(2024, 5, 2));
    EXPECT_EQ(info.m_dtRangeStart, Day(2024, 3, 1));
    EXPECT_EQ(info.m_dtRangeEnd, Day(2024, 5, 31));
    ASSERT_EQ(Count(window, info, kLandscapeBody), 3);
    EXPECT_EQ(info.m_pages[0].m_dtFirst, Day(2024, 3, 1));
    EXPECT_EQ(info.m_pages[1].m_dtFirst, Day(2024, 4, 1));
    EXPECT_EQ(info.m_pages[2].m_dtFirst, Day(2024, 5, 1));
}

TEST_F(CalendarPrintJob, MonthlyWeeksPagesSplitsAndWorkDays)
{
    ScopedCoreOptions week([](CCoreOptions& o) {
        o.firstDayOfWeek = 0;
        // 0x3E is 2 + 4 + 8 + 16 + 32, that is bits 1 to 5.
        o.workDays = 0x3E; // Monday to Friday (bit 0 Sunday)
    });
    const char16_t* section = u"Printing\\Calendar\\Month";
    WriteProfileInt(section, u"POI", 0);
    {
        // Four weeks a page over five weeks from Wednesday 6 March: two pages from Monday 4 March.
        WriteProfileInt(section, u"MO", 1);
        WriteProfileInt(section, u"SW", 4);
        CPrintInfoVL info;
        auto& window = Prepare<CMonthViewPrintWnd>(info, 4, Day(2024, 3, 6), Day(2024, 4, 9));
        EXPECT_EQ(info.m_dtRangeStart, Day(2024, 3, 4));
        // The days touch six calendar weeks, those beginning 4 March to 8 April: four go on the
        // first page and two are left for the second.
        EXPECT_EQ(Count(window, info, kLandscapeBody), 2);
        // The setting would otherwise still be in the profile when the next block prepares its
        // job.
        WriteProfileInt(section, u"MO", 0);
    }
    {
        // A split month: 4 columns with the week numbers, then 3 of the same width.
        WriteProfileInt(section, u"P2", 1);
        CPrintInfoVL info;
        auto& window = Prepare<CMonthViewPrintWnd>(info, 4, Day(2024, 3, 1), Day(2024, 3, 31));
        CMonthTablePrint& table = *window.GetTablePrinter();
        EXPECT_EQ(table.GetLeftColumns(), 4);
        EXPECT_EQ(table.GetRightColumns(), 3);
        ASSERT_EQ(Count(window, info, kLandscapeBody), 2);
        EXPECT_EQ(Kinds(info), (std::vector<int>{printpage::kFirstHalf, printpage::kSecondHalf}));
        info.m_nCurPage = 1;
        window.PrintPage(m_sheet.Dc(), kLandscapeBody, info);
        // The table holds the measures of the page drawn last, so the width is kept here before
        // the second page replaces it.
        const int width = table.GetCellWidth();
        EXPECT_TRUE(table.WeekNumbersOnPage());
        info.m_nCurPage = 2;
        window.PrintPage(m_sheet.Dc(), kLandscapeBody, info);
        EXPECT_EQ(table.GetCellWidth(), width); // "ECW": the same width on both pages
        EXPECT_FALSE(table.IsLeftHalf());
        WriteProfileInt(section, u"P2", 0);
    }
    {
        // Work days only: June 2024 starts on a Saturday, its page on Monday 3 June.
        WriteProfileInt(section, u"VWE", 0);
        CPrintInfoVL info;
        auto& window = Prepare<CMonthViewPrintWnd>(info, 4, Day(2024, 6, 1), Day(2024, 6, 30));
        ASSERT_EQ(Count(window, info, kLandscapeBody), 1);
        // The page's date is the first day it shows and not the first of the month, as 1 and 2
        // June are a weekend.
        EXPECT_EQ(info.m_pages[0].m_dtFirst, Day(2024, 6, 3));
        WriteProfileInt(section, u"VWE", 1);
    }
}

TEST_F(CalendarPrintJob, AMonthCellWithMoreItemsThanFitIsMarkedAndListedOnAnOverflowPage)
{
    // The starting hours run from 8 to 16 and then 8, 9 and 10 again, so the twelve meetings stay
    // within 13 March and only that day's cell overfills.
    for (int i = 0; i < 12; ++i)
        Save(u"Interview", FALSE, Day(2024, 3, 13, 8 + i % 9, 0), Day(2024, 3, 13, 9 + i % 9, 0));
    const char16_t* section = u"Printing\\Calendar\\Month";
    WriteProfileInt(section, u"POI", 1);
    WriteProfileInt(section, u"PEX", 1);
    CPrintInfoVL info;
    auto& window = Prepare<CMonthViewPrintWnd>(info, 4, Day(2024, 3, 1), Day(2024, 3, 31));
    const int pages = Count(window, info, kLandscapeBody);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(info.m_pages[1].m_nPart, printpage::kOverflow);
    info.m_nCurPage = 1;
    // The marks are worked out while the page is drawn, so page 1 has to be printed before the
    // table is asked for them.
    window.PrintPage(m_sheet.Dc(), kLandscapeBody, info);
    CMonthTablePrint& table = *window.GetTablePrinter();
    ASSERT_EQ(table.GetMarkedCells().size(), 1u);
    EXPECT_EQ(table.GetDayDate(table.GetMarkedCells()[0]), Day(2024, 3, 13));
    // The mark: 45 to 5 units left of the cell's right edge, 25 to 5 above its bottom.
    const RECT cell = table.GetPageCellRect(table.GetMarkedCells()[0]);
    const RECT mark = table.GetMarkRects()[0];
    EXPECT_EQ(mark.left, cell.right - 45);
    EXPECT_EQ(mark.right, cell.right - 5);
    // With y running upwards the bottom edge is the lower number, so adding moves up into the
    // cell. In tenths of a millimetre the mark is 40 wide and 20 high.
    EXPECT_EQ(mark.top, cell.bottom + 25);
    EXPECT_EQ(mark.bottom, cell.bottom + 5);
    EXPECT_EQ(table.GetShadeColor(), COLORREF(0xEBEBEB));

    // Without the marks the cell stays plain.
    info.m_nOverflowArrows = 0;
    // Page 1 is the page laid out last. As pages count from 1, a 0 matches none of them, so the
    // page is laid out anew instead of keeping the marks it had.
    info.m_nLastLaidOutPage = 0;
    window.PrintPage(m_sheet.Dc(), kLandscapeBody, info);
    EXPECT_TRUE(table.GetMarkedCells().empty());
}

TEST_F(CalendarPrintJob, TwoWeeksOnPaperGiveExactlyThePagesOfThePageListInLandscape)
{
    ScopedCoreOptions week([](CCoreOptions& o) { o.firstDayOfWeek = 0; });
    for (int i = 0; i < 16; ++i)
        Save(u"Planning round", FALSE, Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 11, 0));
    Save(u"Early train", FALSE, Day(2024, 3, 5, 5, 0), Day(2024, 3, 5, 6, 0));
    Save(u"Trade fair", TRUE, Day(2024, 3, 12), Day(2024, 3, 15));
    const char16_t* section = u"Printing\\Calendar\\Week\\Calendar";
    WriteProfileInt(section, u"POI", 1);
    WriteProfileInt(section, u"TimeScale", 4);

    // A4 landscape at 600 dots an inch, a quarter inch unprintable all round.
    PrinterDcSetup setup;
    setup.orientation = 2;
    PrinterPage page;
    // A4 is 297 by 210 mm: 297 / 25.4 * 600 gives 7016 dots and 210 / 25.4 * 600 gives 4961.
    page.physicalWidth = 7016;
    page.physicalHeight = 4961;
    page.offsetX = page.offsetY = 150;
    // The margin of 150 dots is taken off on both sides, which leaves 6716 by 4661 dots to print
    // on.
    page.printableWidth = page.physicalWidth - 300;
    page.printableHeight = page.physicalHeight - 300;
    HDC dc = CreatePrinterDCForPage(setup, page);
    ASSERT_NE(dc, nullptr);
    CPrintInfoVL job;
    RegisterPrintWindows();
    PrintRequest& request = GetPrintRequest();
    // Wednesday to Wednesday touches two weeks, so two grid pages come from it.
    request = PrintRequest{2, 0, Day(2024, 3, 6), Day(2024, 3, 13)};
    job.m_pItems = &m_session.item;
    job.m_strUserName = u"DBA";
    job.m_nAccessLevel = 3;
    job.m_folders.Add(EventFolder());
    ASSERT_EQ(job.PreparePrintData(nullptr), 1) << m_env.Log();
    // Sets the job up for the printer's own context and gives the number of pages, so it has to
    // follow PreparePrintData and come before the first page.
    const int pages = BeginPrintJob(dc, job);
    ASSERT_GE(pages, 3); // two weeks, the first with its overflow page

    testsupport::TempDir folder;
    const std::string path = folder.File("weekly.pdf");
    // The document below only borrows this string's buffer, so the string has to be alive when
    // StartDoc is called.
    const CString output(path.c_str());
    DOCINFOW document;
    document.lpszDocName = u"Quorvane - Weekly Calendar Style";
    document.lpszOutput = output.GetString();
    ASSERT_GT(StartDoc(dc, &document), 0);
    for (int number = 1; number <= pages; ++number) {
        job.m_nCurPage = UINT(number);
        ASSERT_GT(StartPage(dc), 0);
        PrintJobPage(dc, job);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const testsupport::PdfInfo pdf = testsupport::ReadPdfInfo(path);
    // Each page of the list gives one page in the file, with none dropped and no empty one added.
    EXPECT_EQ(pdf.pages, pages);
    // The size is in points, 72 to the inch: 7016 / 600 * 72 is 841.9 and 4961 / 600 * 72 is
    // 595.3. The wide side comes first, so the page is landscape.
    EXPECT_NEAR(pdf.width, 842.0, 1.0);
    EXPECT_NEAR(pdf.height, 595.3, 1.0);
    for (int number = 1; number <= 2; ++number) {
        const std::string png = testsupport::RenderPdfPage(
            path, number, 72, testsupport::LookPath("printing/calendar-paper-weekly-" + std::to_string(number)));
        EXPECT_FALSE(png.empty());
    }
}

TEST_F(CalendarPrintJob, GoldenPagesOfADayWithItsBandAndRulerAndOfAMonthInColourAndGrey)
{
    const CCategoryMan& categories = m_session.item.GetCategoryMan();
    // Categories 0 to 2 are used below, so at least three are needed.
    ASSERT_GT(categories.GetCount(), 2);
    // The lambda must return nothing, because an ASSERT inside it leaves by a plain return. That
    // ends the lambda only, and the test goes on, marked as failed.
    auto saveColoured = [&](const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                            int category) {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        event.GetCategories().Add(categories.GetAt(category)->m_uid);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"", u""));
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    };
    saveColoured(u"Trade fair", TRUE, Day(2024, 3, 5), Day(2024, 3, 7), 0);
    saveColoured(u"Design review", FALSE, Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 11, 0), 1);
    // Overlaps the meeting before it from 10 to 11, so the picture also shows two items side by
    // side, and a name in Greek letters.
    saveColoured(u"Call with Ελένη", FALSE, Day(2024, 3, 5, 10, 0), Day(2024, 3, 5, 11, 30), 2);
    saveColoured(u"Lunch", FALSE, Day(2024, 3, 5, 12, 30), Day(2024, 3, 5, 13, 30), 0);
    WriteProfileInt(u"Printing\\Calendar\\Day", u"TimeScale", 5);
    WriteProfileInt(u"Printing\\Calendar\\Day", u"TS", 0);
    WriteProfileInt(u"Printing\\Calendar\\Day", u"TE", 0);
    testsupport::TempDir folder;
    const std::string daily = folder.File("daily.pdf");
    // ExpectGoldenPage looks at page 1 alone, so a single page is required for the picture to
    // cover the whole job.
    ASSERT_EQ(PrintToPdf(1, Day(2024, 3, 5), Day(2024, 3, 5), false, daily), 1);
    ExpectGoldenPage(daily, "calendar-daily-ruler", folder);

    // March 2024 starts on a Friday: the other months' cells stay empty.
    ScopedCoreOptions week([](CCoreOptions& o) { o.firstDayOfWeek = 0; });
    WriteProfileInt(u"Printing\\Calendar\\Month", u"POI", 0);
    // The same month is printed once per colour mode; the name serves for both the PDF and its
    // golden image.
    for (const auto& [mode, name] : {std::pair{0, "calendar-month"}, std::pair{1, "calendar-month-grey"}}) {
        WriteProfileInt(u"Printing\\Calendar\\Month", u"C", mode);
        const std::string month = folder.File(std::string(name) + ".pdf");
        ASSERT_EQ(PrintToPdf(4, Day(2024, 3, 1), Day(2024, 3, 31), true, month), 1);
        ExpectGoldenPage(month, name, folder);
    }
}

} // namespace

// The heading band of a week's page: the small calendars stand at its right end, three when they fit,
// two when only two do (never less than one is tried), none when the band is no wider than them; the
// period's caption breaks after the dash of its range.
TEST_F(CalendarPrintJob, TheHeadingKeepsTheSmallCalendarsThatFitAndBreaksTheRangeAfterItsDash)
{
    WriteProfileInt(u"Printing\\Calendar\\Week\\Calendar", u"PC", 1);
    WriteProfileInt(u"Printing", u"PCC", 3);
    CPrintInfoVL info;
    auto& window = Prepare<CMultiDayViewPrintWnd>(info, 2, Day(2024, 3, 4), Day(2024, 3, 10));
    ASSERT_GE(Count(window, info, kLandscapeBody), 1);
    info.m_nCurPage = 1;
    ASSERT_EQ(info.m_nCalCount, 3);
    // The band widths below are built from the job's own measures, so the cases still hold when
    // the small calendars change size.
    const int pitch = info.m_nCalCellWidth + info.m_nCalWidth;
    // Small calendars are counted by their titles: the month of the week and its two neighbours.
    // The whole text has to match, so the period's caption, which holds a range, is not counted.
    auto isMonthTitle = [](const std::u16string& text) {
        for (const char16_t* month : {u"February 2024", u"March 2024", u"April 2024"})
            if (text == month)
                return true;
        return false;
    };
    // The first band leaves 1600 units beside three calendars. Two and a half pitches hold two
    // with half a pitch to spare, and exactly two pitches leave nothing for the caption, so no
    // calendar is drawn.
    const struct {
        int width;
        int calendars;
    } cases[] = {{3 * pitch + 1600, 3}, {pitch * 5 / 2, 2}, {2 * pitch, 0}};
    for (const auto& c : cases) {
        CDrawnTextLog drawn;
        EXPECT_GT(window.DrawPeriodHeader(m_sheet.Dc(), RECT{0, 0, c.width, -1000}, info), 0);
        int calendars = 0;
        bool brokenAfterDash = false;
        for (const DrawnText& text : drawn.Texts()) {
            calendars += isMonthTitle(text.text) ? 1 : 0;
            // The length is tested first because size() - 2 is unsigned and would wrap round for a
            // shorter text. A piece ending in a blank and a dash is the caption's first line.
            brokenAfterDash = brokenAfterDash || (text.text.size() > 2 && text.text.substr(text.text.size() - 2) == u" -");
        }
        EXPECT_EQ(calendars, c.calendars) << c.width;
        if (c.calendars == 3)
            EXPECT_TRUE(brokenAfterDash) << "the range's caption ends its first line with its dash";
    }
}
