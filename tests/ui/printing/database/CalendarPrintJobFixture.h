// The calendar print jobs' test fixture over a real database: events saved as the program saves them,
// jobs prepared as the print command prepares them, pages counted and printed into PDF files.
#pragma once

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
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
#include "items/ItemDates.h"
#include "platform/base/LocaleData.h"
#include "support/ScopedCoreOptions.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "support/printing/CupsTestDaemon.h"
#include "draw/CDrawnTextLog.h"
#include "ui/printing/CDetailsRangeViewPrintWnd.h"
#include "ui/printing/CMonthViewPrintWnd.h"
#include "ui/printing/CMultiDayViewPrintWnd.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/CalendarPrintItems.h"
#include "ui/printing/PrintPageFrame.h"
#include "ui/printing/PrintWindows.h"
#include "ui/views/PrintRequest.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace calendarprinttest {

using namespace itemmantest;
using namespace sessiontest;


inline COleDateTime Day(int year, int month, int day, int hour = 0, int minute = 0)
{
    return COleDateTime(year, month, day, hour, minute, 0);
}

// An A4 page's body in tenths of a millimetre, y upwards, inside 2 cm margins.
inline const RECT kPortraitBody{0, 0, 1700, -2570};
inline const RECT kLandscapeBody{0, 0, 2570, -1700};

class CalendarPrintJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        platform::SetUserLocaleOverride("en_US");
        InitDateTimeFormats();
        SetMapMode(m_sheet.Dc(), MM_LOMETRIC);
    }
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }
    void Save(const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end,
              bool daily = false)
    {
        CEventObj event;
        ASSERT_NO_FATAL_FAILURE(SaveEventAs(event, name, allDay, start, end, daily));
    }
    // The event made of the values (in UTC, in the default calendar, the user's own) and saved as the
    // program saves it; categories already given to it are kept.
    void SaveEventAs(CEventObj& event, const char16_t* name, BOOL allDay, const COleDateTime& start,
                     const COleDateTime& end, bool daily)
    {
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        if (daily)
            eventtest::SetDaily(event, start);
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    CFolderInfo EventFolder()
    {
        CFolderInfo folder;
        const CDbTreeFolderElem* found = m_session.item.GetFolderTreeStorage().GetDefaultFolder(foldertype::kEvents, false);
        folder.m_uid = found ? found->m_uid : 0;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kEvents;
        return folder;
    }
    // The job as the print command prepares it: the request, the style's window from the factory, the
    // settings, the range widened and the items read in a snapshot; then its fonts for the context.
    template <typename Window>
    Window& Prepare(CPrintInfoVL& job, int style, const COleDateTime& first, const COleDateTime& last, int flags = 0)
    {
        RegisterPrintWindows();
        PrintRequest& request = GetPrintRequest();
        request.Style = style;
        request.Flags = flags;
        request.First = first;
        request.Last = last;
        job.m_pItems = &m_session.item;
        job.m_strUserName = u"DBA";
        job.m_nAccessLevel = 3;
        job.m_folders.Add(EventFolder());
        EXPECT_EQ(job.PreparePrintData(nullptr), 1) << m_env.Log();
        job.PrepareDC(m_sheet.Dc());
        auto* window = dynamic_cast<Window*>(job.m_pPrintWnd.get());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // The page count's dry run, as the print command runs it.
    template <typename Window>
    int Count(Window& window, CPrintInfoVL& job, const RECT& body)
    {
        job.m_nLayoutPass = 1;
        const int count = window.CountPrintPages(m_sheet.Dc(), job, body);
        job.m_nLayoutPass = 0;
        return count;
    }
    // The style's job for the range printed through an A4 printer's context into a PDF file of the
    // folder (from the view of the kind showing the list, when one is given): the number of pages printed.
    int PrintToPdf(int style, const COleDateTime& first, const COleDateTime& last, bool landscape,
                   const std::string& path, CBaseTable* list = nullptr, int viewKind = 0)
    {
        PrinterDcSetup setup;
        setup.orientation = landscape ? 2 : 1;
        PrinterPage page;
        page.physicalWidth = landscape ? 7016 : 4961;
        page.physicalHeight = landscape ? 4961 : 7016;
        page.offsetX = page.offsetY = 150;
        page.printableWidth = page.physicalWidth - 300;
        page.printableHeight = page.physicalHeight - 300;
        HDC dc = CreatePrinterDCForPage(setup, page);
        EXPECT_NE(dc, nullptr);
        CPrintInfoVL job;
        RegisterPrintWindows();
        GetPrintRequest() = PrintRequest{style, 0, first, last};
        job.m_pItems = &m_session.item;
        job.m_strUserName = u"DBA";
        job.m_nAccessLevel = 3;
        job.m_folders.Add(EventFolder());
        job.m_nSourceKind = viewKind;
        EXPECT_EQ(job.PreparePrintData(list), 1) << m_env.Log();
        const int pages = BeginPrintJob(dc, job);
        const CString output(path.c_str());
        DOCINFOW document;
        document.lpszDocName = u"Quorvane - Calendar";
        document.lpszOutput = output.GetString();
        EXPECT_GT(StartDoc(dc, &document), 0);
        for (int number = 1; number <= pages; ++number) {
            job.m_nCurPage = UINT(number);
            StartPage(dc);
            PrintJobPage(dc, job);
            EndPage(dc);
        }
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        return pages;
    }
    // Page 1 of the PDF against its golden image (at 40 dots an inch, a small tolerance).
    void ExpectGoldenPage(const std::string& pdf, const std::string& golden, testsupport::TempDir& folder)
    {
        const std::string png = testsupport::RenderPdfPage(pdf, 1, 40, folder.File(golden + "-page"));
        ASSERT_FALSE(png.empty());
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        EXPECT_LE(testsupport::CompareWithGolden(picture, golden + ".png", 16), 300) << golden;
        cairo_surface_destroy(picture);
    }
    static std::vector<int> Kinds(const CPrintInfoVL& info)
    {
        std::vector<int> kinds;
        for (const CPrintPageInfo& page : info.m_pages)
            kinds.push_back(page.m_nPart);
        return kinds;
    }

    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    testsupport::CDrawingSheet m_sheet{300, 400, 150};
};

} // namespace calendarprinttest
