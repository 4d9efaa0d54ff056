// Pictures of printed calendar pages over a realistic week (overlapping meetings, an all-day band, a
// daily series, long and Greek subjects, coloured categories): the daily, weekly, monthly (whole and
// split) pages and an overflow page, in colour, grey and black and white, in build/look/printing.
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "platform/base/LocaleData.h"
#include "support/ScopedCoreOptions.h"
#include "support/draw/DrawTestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/printing/CDetailsRangeViewPrintWnd.h"
#include "ui/printing/CMonthViewPrintWnd.h"
#include "ui/printing/CMultiDayViewPrintWnd.h"
#include "ui/printing/CPreviewWnd.h"
#include "ui/tables/TableTestHost.h"
#include "ui/views/CPrintInfoVL.h"

#include "ui/printing/PrintingLooks.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Saves a fixed set of events in a test database and sends them through the calendar print code by
// three routes, writing what is drawn to PNG files. SetUp fixes the locale and stores the events
// through Save; a test then sets profile values and picks a style and date range. PrintPictures
// drives the print window directly on drawing sheets, while the last two tests start from a
// printer DC, one with preview DCs and one with a live preview window. All three fill the shared
// PrintRequest before preparing a job. Success, page counts and file writing are asserted; the
// pictures themselves are not compared.
COleDateTime At(int month, int day, int hour = 0, int minute = 0)
{
    return COleDateTime(2024, month, day, hour, minute, 0);
}

// Notes with their formatting: a heading, bold, coloured and underlined words, a list.
const char kPlanningNotes[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red0\\green110\\blue40;\\red190\\green40\\blue0;}\\f0\\fs20"
    "{\\b\\fs26 Agenda}\\par "
    "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li360 Sales figures of the \\b first quarter\\b0\\par "
    "Hiring: \\cf1 two developers\\cf0 , one designer\\par "
    "Budget for the \\ul trade fair\\ul0  in Hannover\\par \\pard "
    "\\i Bring the printed figures; the projector in room 4 is \\cf2 out of order\\cf0 .\\i0\\par }";

// An A4 sheet with 1 cm margins: the page in 0.1 mm, its body inside the margins.
constexpr int kPageWidth = 2100, kPageHeight = 2970, kMargin = 100;

class CalendarPrintLook : public ::testing::Test {
protected:
    // The locale is switched before InitDateTimeFormats, and TearDown keeps that order when it
    // clears the override, so the en_US formats do not stay behind. A failed connection is a fatal
    // failure, and the framework then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        platform::SetUserLocaleOverride("en_US");
        InitDateTimeFormats();
        // The categories are read (and give the boxes their colours) only when the style prints them.
        for (const char16_t* section : {u"Printing\\Calendar\\Day", u"Printing\\Calendar\\Week\\Calendar",
                                        u"Printing\\Calendar\\Month", u"Printing\\Calendar\\Week\\Agenda"})
            WriteProfileInt(section, u"CG", 1);
        const CCategoryMan& categories = m_session.item.GetCategoryMan();
        // Gives 0 when the list has fewer categories than the index asks for, and Save leaves the
        // category off for 0, so a shorter list costs colours but no events.
        auto category = [&](int index) { return categories.GetCount() > index ? categories.GetAt(index)->m_uid : 0u; };
        Save(u"Trade fair Hannover", TRUE, At(3, 5), At(3, 8), category(0));
        Save(u"Κωνσταντίνος — γενέθλια", TRUE, At(3, 7), At(3, 8), category(1));
        Save(u"Stand-up", FALSE, At(3, 4, 9, 0), At(3, 4, 9, 30), category(2), true);
        Save(u"Design review of the new ordering pages with the whole web team", FALSE, At(3, 5, 10, 0),
             At(3, 5, 12, 0), category(3));
        // Lies wholly inside the 10:00 to 12:00 review saved just before, so the two share the
        // stretch from 10:30 to 11:30.
        Save(u"Call with Ελένη Παπαδοπούλου", FALSE, At(3, 5, 10, 30), At(3, 5, 11, 30), category(4));
        Save(u"Lunch with the Müllers", FALSE, At(3, 5, 12, 30), At(3, 5, 14, 0), 0);
        Save(u"Breakfast at the Grand Hotel", FALSE, At(3, 5, 7, 0), At(3, 5, 9, 0), 0);
        Save(u"Early train to Köln", FALSE, At(3, 6, 5, 30), At(3, 6, 6, 30), 0);
        Save(u"Quarterly planning", FALSE, At(3, 6, 13, 0), At(3, 6, 16, 30), category(0), false, kPlanningNotes);
        // Ten events in one hour make the most crowded spot of the data. With i % 5 the categories
        // repeat: events 0 and 5 take category 0, events 4 and 9 take category 4.
        for (int i = 0; i < 10; ++i)
            Save(u"Interview", FALSE, At(3, 7, 14, 0), At(3, 7, 15, 0), category(i % 5));
        Save(u"Concert: Mahler 5", FALSE, At(3, 8, 19, 30), At(3, 8, 22, 0), category(1));
    }
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }
    // Builds the event in memory, owned by the DBA user and filed in the default event folder,
    // then stores it through SaveEvent, where 0 means success. A zero category and null notes are
    // left off. Both ends are given in UTC, so the hours do not depend on the zone of the machine
    // running the test.
    void Save(const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end, UINT category,
              bool daily = false, const char* notesRtf = nullptr)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        if (category)
            event.GetCategories().Add(category);
        if (notesRtf)
            event.SetNotesRtf(CStringA(notesRtf));
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        if (daily)
            eventtest::SetDaily(event, start);
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    // The folder a job prints from. Its uid becomes 0 when the storage returns no default events
    // folder, so a null result is not followed.
    CFolderInfo EventFolder()
    {
        CFolderInfo folder;
        const CDbTreeFolderElem* found = m_session.item.GetFolderTreeStorage().GetDefaultFolder(foldertype::kEvents, false);
        folder.m_uid = found ? found->m_uid : 0;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kEvents;
        return folder;
    }
    // Prepares the style's job as the print command does, counts its pages on a sheet, then prints
    // each page asked for into a picture of its own.
    void PrintPictures(int style, bool landscape, const COleDateTime& first, const COleDateTime& last,
                       const std::string& name, int pages)
    {
        const int width = landscape ? kPageHeight : kPageWidth, height = landscape ? kPageWidth : kPageHeight;
        const int dpi = 100;
        // An inch is 254 tenths of a millimetre, so 2100 * 100 / 254 gives 826 pixels and 2970
        // gives 1169, both rounded down. This sheet serves the page count; its picture is not
        // written.
        testsupport::CDrawingSheet counting(width * dpi / 254, height * dpi / 254, dpi);
        SetMapMode(counting.Dc(), MM_LOMETRIC);
        RegisterPrintWindows();
        // The request is one shared object taken by reference, so its four fields are set afresh
        // on each call instead of keeping an earlier print's values.
        PrintRequest& request = GetPrintRequest();
        request.Style = style;
        request.Flags = 0;
        request.First = first;
        request.Last = last;
        CPrintInfoVL job;
        job.m_pItems = &m_session.item;
        job.m_strUserName = u"DBA";
        job.m_nAccessLevel = 3;
        job.m_folders.Add(EventFolder());
        ASSERT_EQ(job.PreparePrintData(nullptr), 1) << m_env.Log();
        job.PrepareDC(counting.Dc());
        // In MM_LOMETRIC a unit is 0.1 mm and y grows upwards from the top of the sheet, so top
        // and bottom are negative: a portrait body is 100, -100, 2000, -2870.
        const RECT body{kMargin, -kMargin, width - kMargin, -(height - kMargin)};
        // The layout flag is on just for the counting run and must be cleared again before the
        // pages are printed for real.
        job.m_nLayoutPass = 1;
        const int count = job.m_pPrintWnd->CountPrintPages(counting.Dc(), job, body);
        job.m_nLayoutPass = 0;
        // The count may exceed the pages asked for, and the surplus is not drawn. Too few pages
        // end the call before a picture is made.
        ASSERT_GE(count, pages);
        for (int page = 1; page <= pages; ++page) {
            testsupport::CDrawingSheet sheet(width * dpi / 254, height * dpi / 254, dpi);
            SetMapMode(sheet.Dc(), MM_LOMETRIC);
            job.m_nCurPage = page;
            job.m_pPrintWnd->PrintPage(sheet.Dc(), body, job);
            const std::string file = "printing/calendar-" + name + "-page" + std::to_string(page) + ".png";
            EXPECT_TRUE(sheet.WritePng(testsupport::LookPath(file)));
        }
    }

    // The session is built from the environment, so m_env must stay declared first: members are
    // constructed in this order and destroyed in reverse.
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
};

const struct {
    int mode;
    const char* name;
} kModes[] = {{printcolor::kColor, "colour"}, {printcolor::kGrey, "grey"}, {printcolor::kBlackAndWhite, "bw"}};

TEST_F(CalendarPrintLook, DailyPages)
{
    const char16_t* section = u"Printing\\Calendar\\Day";
    WriteProfileInt(section, u"TimeScale", 4);
    WriteProfileInt(section, u"SN", 0);
    for (const auto& mode : kModes) {
        WriteProfileInt(section, u"C", mode.mode);
        PrintPictures(1, false, At(3, 5), At(3, 5), std::string("daily-") + mode.name, 1);
    }
    // The whole day at an hour a row.
    WriteProfileInt(section, u"C", 0);
    WriteProfileInt(section, u"TimeScale", 5);
    // An end of 0 is the midnight that closes the day, so 0 to 0 covers 24 hours.
    WriteProfileInt(section, u"TS", 0);
    WriteProfileInt(section, u"TE", 0);
        PrintPictures(1, false, At(3, 5), At(3, 5), "daily-wholeday", 1);
}

// Two pages are required for each colour mode, so the test fails if the layout puts the whole week
// on one page and makes no overflow page.
TEST_F(CalendarPrintLook, WeeklyPagesWithTheirOverflowPage)
{
    ScopedCoreOptions week([](CCoreOptions& o) { o.firstDayOfWeek = 0; });
    const char16_t* section = u"Printing\\Calendar\\Week\\Calendar";
    WriteProfileInt(section, u"TimeScale", 4);
    for (const auto& mode : kModes) {
        WriteProfileInt(section, u"C", mode.mode);
        PrintPictures(2, true, At(3, 4), At(3, 10), std::string("weekly-") + mode.name, 2);
    }
}

TEST_F(CalendarPrintLook, MonthlyPagesWholeAndSplit)
{
    ScopedCoreOptions week([](CCoreOptions& o) { o.firstDayOfWeek = 0; });
    const char16_t* section = u"Printing\\Calendar\\Month";
    WriteProfileInt(section, u"PT", 1);
    for (const auto& mode : kModes) {
        WriteProfileInt(section, u"C", mode.mode);
        PrintPictures(4, true, At(3, 1), At(3, 31), std::string("monthly-") + mode.name, 2);
    }
    WriteProfileInt(section, u"C", 0);
    // P2 spreads the month over two pages, here on portrait sheets, and both of them must come
    // out.
    WriteProfileInt(section, u"P2", 1);
        PrintPictures(4, false, At(3, 1), At(3, 31), "monthly-split", 2);
}

TEST_F(CalendarPrintLook, WeeklyAgendaPagesWithTheirOverflowPage)
{
    const char16_t* section = u"Printing\\Calendar\\Week\\Agenda";
    // This value goes to the agenda view's own section, not to the Printing section that takes the
    // others.
    WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", 1);
    WriteProfileInt(section, u"PEX", 1);
    WriteProfileInt(section, u"POI", 1);
    for (const auto& mode : kModes) {
        WriteProfileInt(section, u"C", mode.mode);
        PrintPictures(3, true, At(3, 4), At(3, 10), std::string("weekly-agenda-") + mode.name, 2);
    }
    WriteProfileInt(section, u"C", 0);
    WriteProfileInt(section, u"WT", 1);
    WriteProfileInt(section, u"SN", 1);
    PrintPictures(3, true, At(3, 4), At(3, 10), "weekly-agenda-wrapped", 1);
}

TEST_F(CalendarPrintLook, DetailsPages)
{
    WriteProfileInt(u"Printing\\Details", u"SN", 1); // notes with their formatting
    PrintPictures(6, false, At(3, 4), At(3, 10), "details", 1);
}

// Follows the preview's drawing path: one printer DC and one job for a style, from which both
// resolutions are drawn. BeginPrintJob therefore runs once per style, and a layout that depended
// on the preview's resolution would show as a difference between the two pictures.
TEST_F(CalendarPrintLook, EachStyleAsThePreviewDrawsItsFirstPageAt96And144Dpi)
{
    ScopedCoreOptions week([](CCoreOptions& o) { o.firstDayOfWeek = 0; });
    WriteProfileInt(u"Printing\\Details", u"SN", 1);
    RegisterPrintWindows();
    const struct {
        int style;
        const char* name;
        bool landscape;
        COleDateTime first, last;
    } styles[] = {{1, "daily", false, At(3, 5), At(3, 5)},
                  {2, "weekly", true, At(3, 4), At(3, 10)},
                  {3, "weekly-agenda", true, At(3, 4), At(3, 10)},
                  {4, "monthly", true, At(3, 1), At(3, 31)},
                  {6, "details", false, At(3, 4), At(3, 10)}};
    for (const auto& style : styles) {
        PrinterDcSetup setup;
        setup.orientation = style.landscape ? 2 : 1;
        PrinterPage page;
        // A4 at 600 dots per inch: 297 mm is 7016 dots and 210 mm is 4961. Taking 100 dots off at
        // both edges leaves 6816 by 4761 printable in landscape.
        page.physicalWidth = style.landscape ? 7016 : 4961;
        page.physicalHeight = style.landscape ? 4961 : 7016;
        page.offsetX = page.offsetY = 100;
        page.printableWidth = page.physicalWidth - 200;
        page.printableHeight = page.physicalHeight - 200;
        HDC printer = CreatePrinterDCForPage(setup, page);
        CPrintInfoVL job;
        GetPrintRequest() = PrintRequest{style.style, 0, style.first, style.last};
        job.m_pItems = &m_session.item;
        job.m_strUserName = u"DBA";
        job.m_nAccessLevel = 3;
        job.m_folders.Add(EventFolder());
        job.m_bPreview = TRUE;
        ASSERT_EQ(job.PreparePrintData(nullptr), 1) << style.name;
        ASSERT_GE(BeginPrintJob(printer, job), 1) << style.name;
        for (int dpi : {96, 144}) {
            // The sheet scaled from 600 to the preview's resolution: 4961 dots become 794 pixels
            // at 96 and 1191 at 144, since MulDiv rounds to the nearest.
            HDC preview = CreatePreviewDC(printer, MulDiv(page.physicalWidth, dpi, 600), MulDiv(page.physicalHeight, dpi, 600));
            job.m_nCurPage = 1;
            PrintJobPage(preview, job);
            // The surface comes from the bitmap behind the preview DC, so the file is written
            // before that DC is deleted.
            cairo_surface_t* surface = GetBitmapSurface(GetPreviewBitmap(preview));
            const std::string file = testsupport::LookPath(std::string("printing/calendar-preview-") + style.name + "-" +
                                                           std::to_string(dpi) + ".png");
            EXPECT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
            DeleteDC(preview);
        }
        DeleteDC(printer);
    }
}

TEST_F(CalendarPrintLook, EachStyleInThePreviewWindowInEveryLook)
{
    ScopedCoreOptions week([](CCoreOptions& o) { o.firstDayOfWeek = 0; });
    WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", 1);
    WriteProfileInt(u"Printing\\Details", u"SN", 1);
    RegisterPrintWindows();
    const struct {
        int style;
        const char* name;
        bool landscape;
        COleDateTime first, last;
    } styles[] = {{1, "daily", false, At(3, 5), At(3, 5)},
                  {2, "weekly", true, At(3, 4), At(3, 10)},
                  {3, "weekly-agenda", true, At(3, 4), At(3, 10)},
                  {4, "monthly", true, At(3, 1), At(3, 31)},
                  {6, "details", false, At(3, 4), At(3, 10)}};
    for (const auto& style : styles) {
        ForEachLook([&](const std::string& look) {
            PrinterDcSetup setup;
            setup.orientation = style.landscape ? 2 : 1;
            PrinterPage page;
            page.physicalWidth = style.landscape ? 7016 : 4961;
            page.physicalHeight = style.landscape ? 4961 : 7016;
            page.offsetX = page.offsetY = 100;
            page.printableWidth = page.physicalWidth - 200;
            page.printableHeight = page.physicalHeight - 200;
            HDC printer = CreatePrinterDCForPage(setup, page);
            // On the heap because the job is handed over to the preview window; a new one is
            // therefore built for every look.
            auto job = std::make_unique<CPrintInfoVL>();
            GetPrintRequest() = PrintRequest{style.style, 0, style.first, style.last};
            job->m_pItems = &m_session.item;
            job->m_strUserName = u"DBA";
            job->m_nAccessLevel = 3;
            job->m_folders.Add(EventFolder());
            job->m_bPreview = TRUE;
            ASSERT_EQ(job->PreparePrintData(nullptr), 1) << style.name;
            // The preview fills a window of its own size, as it fills the main window's client.
            const int width = MulDiv(880, GetScreenDpiX(), 96), height = MulDiv(640, GetScreenDpiY(), 96);
            // The size is 880 by 640 at 96 DPI, so 1320 by 960 at 144. The host is declared before
            // the preview, which keeps the parent alive until the child is gone.
            tabletest::CTableHost host{0, 0, width, height};
            CPreviewWnd preview;
            ASSERT_TRUE(preview.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height},
                                         host.Wnd(), CPreviewWnd::kChildId));
            // The job is given away here, so the local pointer must not be used afterwards.
            ASSERT_TRUE(preview.SetPrintView(std::move(job), printer)) << style.name;
            EXPECT_TRUE(testsupport::RenderWindowToPng(
                preview.m_hWnd, testsupport::LookPath(std::string("printing/calendar-window-") + style.name + "-" + look + ".png")));
            preview.DestroyWindow();
        });
    }
}

} // namespace
