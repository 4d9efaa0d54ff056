// Pictures of the printing windows in build/look/printing: the print dialog (with the private
// daemon's printers) per style list, the progress dialog, and printed memo pages as the preview draws
// them, at 96 and 144 DPI in the white and the dark theme.
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "items/CNoteObj.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/printing/CupsTestDaemon.h"
#include "support/tables/EventListTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/tables/TableTestHost.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/printing/CPrintingDialog.h"
#include "ui/printing/PrintPageFrame.h"
#include "ui/printing/PrintWindows.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"

#include "ui/printing/PrintingLooks.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string PrintingLook(const std::string& name)
{
    const std::string path = testsupport::LookPath("printing/" + name + ".png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}
} // namespace

TEST(PrintingLook, PrintDialogPerStyleList)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office_Laser", true));
    ASSERT_TRUE(cups.AddPrinter("Kitchen", false));
    GetPrintRequest().First = COleDateTime(2026, 3, 2, 0, 0, 0);
    GetPrintRequest().Last = COleDateTime(2026, 3, 8, 0, 0, 0);
    const struct {
        int viewKind;
        int style;
        const char* name;
    } cases[] = {{3, 2, "week"}, {5, 9, "contacts"}, {0, 8, "editor"}, {11, 7, "deleted-items"}};
    ForEachLook([&](const std::string& look) {
        for (const auto& c : cases) {
            GetPrintRequest().Style = c.style;
            CPrintDialogVL dialog(CPrintDialogVL::kUseDevModeCopies, c.viewKind, nullptr);
            ASSERT_TRUE(dialog.Create(CPrintDialogVL::kTemplateId, nullptr));
            dialog.ShowWindow(SW_SHOW);
            const std::string path = PrintingLook("print-dialog-" + std::string(c.name) + "-" + look);
            // The week's dialog in the white theme at 96 DPI guards the dialog's drawing; the daemon's
            // folder (a new name each run) is left out of its "Where:" line.
            const bool golden = look == "white-96" && std::string(c.name) == "week";
            if (golden)
                ::SetWindowTextW(::GetDlgItem(dialog.m_hWnd, CPrintDialogVL::kWhereText), u"capture:Office_Laser.out");
            EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
            dialog.DestroyWindow();
            if (golden) {
                cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                EXPECT_LE(testsupport::CompareWithGolden(picture, "print-dialog-week-white-96.png", 8), 200);
                cairo_surface_destroy(picture);
            }
        }
    });
}

TEST(PrintingLook, ProgressDialog)
{
    testsupport::TempHome home;
    ForEachLook([&](const std::string& look) {
        CPrintingDialog progress(nullptr);
        ASSERT_TRUE(progress.Create(CPrintingDialog::kTemplateId, nullptr));
        progress.ShowWindow(SW_SHOW);
        progress.SetLine(CPrintingDialog::kDocumentLine, u"Quorvane - Memo Style");
        progress.SetLine(CPrintingDialog::kPrinterLine, u"Office_Laser");
        progress.SetLine(CPrintingDialog::kPortLine, u"on Office_Laser");
        progress.SetLine(CPrintingDialog::kPageLine, u"Page 2");
        EXPECT_TRUE(testsupport::RenderWindowToPng(progress.m_hWnd, PrintingLook("progress-" + look)));
        progress.DestroyWindow();
    });
}

TEST(PrintingLook, MemoPagesAsThePreviewDrawsThem)
{
    testsupport::TempHome home;
    RegisterPrintWindows();
    auto note = std::make_unique<CNoteObj>();
    note->SetName(u"Garden plans for the spring – Gartenpläne 庭の計画");
    // Notes with their formatting: a heading, bold and coloured words, a list, over two pages.
    CString text;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red0\\green110\\blue40;\\red190\\green40\\blue0;}"
                      "\\f0\\fs32\\b Spring sowing\\b0\\fs20\\par ";
    for (int i = 1; i <= 60; ++i) {
        CString line;
        line.Format(u"%d. Sow tomatoes, basil and marigolds along the south wall; water every second evening.\r\n", i);
        text += line;
        rtf += std::to_string(i) + ". Sow \\b tomatoes\\b0 , \\cf1 basil\\cf0  and \\i marigolds\\i0  along the south wall; "
               "water \\cf2\\ul every second evening\\ul0\\cf0 .\\par ";
    }
    note->SetNotesText(text, 1 << 20);
    note->SetNotesRtf(CStringA((rtf + "}").c_str()));
    CPrintInfoVL job;
    job.m_selectedItems.Add(tagVItemInfoPrint{5, note.get()});
    job.m_styleInfo.m_texts[1] = u"[Page #]";
    GetPrintRequest().Style = 8;
    PrinterPage page;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    HDC printer = CreatePrinterDCForPage(PrinterDcSetup(), page);
    ASSERT_TRUE(job.PreparePrintData(nullptr));
    job.m_styleInfo.m_texts[1] = u"[Page #]";
    ASSERT_GE(BeginPrintJob(printer, job), 2);
    for (int dpi : {96, 144}) {
        const int width = MulDiv(page.physicalWidth, dpi, 600), height = MulDiv(page.physicalHeight, dpi, 600);
        for (int number = 1; number <= 2; ++number) {
            HDC preview = CreatePreviewDC(printer, width, height);
            job.m_nCurPage = UINT(number);
            PrintJobPage(preview, job);
            cairo_surface_t* surface = GetBitmapSurface(GetPreviewBitmap(preview));
            EXPECT_EQ(cairo_surface_write_to_png(surface, PrintingLook("memo-page" + std::to_string(number) + "-" +
                                                                       std::to_string(dpi)).c_str()),
                      CAIRO_STATUS_SUCCESS);
            // The drawing of a memo page is guarded by its golden (text anti-aliasing may stray a little).
            if (dpi == 96 && number == 2)
                EXPECT_LE(testsupport::CompareWithGolden(surface, "memo-page2-96.png", 8), 300);
            DeleteDC(preview);
        }
    }
    DeleteDC(printer);
}

namespace {

PrinterPage A4Portrait()
{
    PrinterPage page;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    return page;
}

// An event list on screen (glyph columns, long and non-Latin subjects, categories, two folders) printed
// in the table style: the job made from the list as the program makes it, its rows read from the list.
struct PrintedEventList {
    std::unique_ptr<PV_DATA> resources = std::make_unique<PV_DATA>();
    tabletest::CTableHost host{0, 0, 960, 330};
    tabletest::EventListTable list;
    CPrintInfoVL job;
    HDC printer = nullptr;
    CBaseReportViewPrintWnd* window = nullptr;

    explicit PrintedEventList(int colorChoice)
    {
        RegisterUiImageResources();
        LoadUiResources();
        RegisterPrintWindows();
        RECT client{0, 0, 960, 330};
        list.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, host.Wnd(), 1);
        list.RefreshFonts();
        list.FillEvents(10);
        list.Relayout(TRUE);
        WriteProfileInt(GetPrintStyleProfileKey(7), u"C", colorChoice);
        GetPrintRequest().Style = 7;
        GetPrintRequest().Flags = 0;
        job.m_nSourceKind = 11; // the events list
        if (job.PreparePrintData(&list) != 1)
            return;
        job.m_styleInfo.m_texts[1] = u"[Page #]";
        window = dynamic_cast<CBaseReportViewPrintWnd*>(job.m_pPrintWnd.get());
        if (window)
            window->LoadPrintItems(job);
        printer = CreatePrinterDCForPage(PrinterDcSetup(), A4Portrait());
    }
    ~PrintedEventList()
    {
        if (printer)
            DeleteDC(printer);
        if (list.m_hWnd)
            list.DestroyWindow();
    }
    // Page 1 as the preview draws it at the DPI (the caller deletes the context).
    HDC Preview(int dpi)
    {
        HDC preview = CreatePreviewDC(printer, MulDiv(A4Portrait().physicalWidth, dpi, 600),
                                      MulDiv(A4Portrait().physicalHeight, dpi, 600));
        job.m_nCurPage = 1;
        PrintJobPage(preview, job);
        return preview;
    }
};

// How many bands of picture rows hold a pixel the test picks; bands closer than `gap` rows are one (the
// dot and the bar of one "!").
template <typename Pick>
int BandsOfPixels(cairo_surface_t* surface, Pick pick, int gap = 1)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int bands = 0, last = -gap - 1;
    for (int y = 0; y < height; ++y) {
        bool found = false;
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width && !found; ++x)
            found = pick(int((row[x] >> 16) & 0xFF), int((row[x] >> 8) & 0xFF), int(row[x] & 0xFF));
        if (!found)
            continue;
        bands += y - last > gap ? 1 : 0;
        last = y;
    }
    return bands;
}

bool Reddish(int r, int g, int b)
{
    return r > 150 && g < 90 && b < 90;
}
bool Bluish(int r, int g, int b)
{
    return b > 150 && r < 90 && g < 90;
}
bool Coloured(int r, int g, int b)
{
    return std::max({r, g, b}) - std::min({r, g, b}) > 24;
}

} // namespace

// A printed event list in the table style: the heading row shaded, a frame of 4 units and grid lines of
// 3 between the columns, a row per event; the priority column prints the list's arrows (high ones red,
// low ones blue, as on screen), not the priority's number. The first page guarded by its golden.
TEST(PrintingLook, TablePagesAsThePreviewDrawsThem)
{
    testsupport::TempHome home;
    PrintedEventList printed(0);
    ASSERT_TRUE(printed.window);
    ASSERT_EQ(printed.window->m_table.m_rows.size(), 10u);
    ASSERT_EQ(printed.window->m_table.m_columns.front().fieldId, UINT(fieldid::kPriority));
    EXPECT_GE(printed.window->m_table.m_columns.front().image, 0) << "the priority column is an image column";
    ASSERT_EQ(BeginPrintJob(printed.printer, printed.job), 1);
    int high = 0, low = 0;
    for (const auto& row : printed.window->m_table.m_rowItems) {
        const CBaseColumnField* field = row ? row->FindField(fieldid::kPriority) : nullptr;
        const int priority = field ? field->GetInteger() : 3;
        high += priority == 1 || priority == 2;
        low += priority == 4 || priority == 5;
    }
    ASSERT_GT(high, 0);
    ASSERT_GT(low, 0);
    for (int dpi : {96, 144}) {
        HDC preview = printed.Preview(dpi);
        cairo_surface_t* surface = GetBitmapSurface(GetPreviewBitmap(preview));
        EXPECT_EQ(cairo_surface_write_to_png(surface, PrintingLook("table-page1-" + std::to_string(dpi)).c_str()),
                  CAIRO_STATUS_SUCCESS);
        // One red arrow for each high-priority row, one blue for each low one.
        EXPECT_EQ(BandsOfPixels(surface, Reddish, dpi / 24), high) << dpi;
        EXPECT_EQ(BandsOfPixels(surface, Bluish, dpi / 24), low) << dpi;
        if (dpi == 96) {
            EXPECT_LE(testsupport::CompareWithGolden(surface, "table-page1-96.png", 8), 300);
        }
        DeleteDC(preview);
    }
}

// Printed in greys ("C" 1) the arrows keep their shapes in grey; in black and white (2) in black.
TEST(PrintingLook, TablePagesInGreyOrBlackAndWhiteHaveNoColour)
{
    testsupport::TempHome home;
    for (int choice : {1, 2}) {
        PrintedEventList printed(choice);
        ASSERT_TRUE(printed.window);
        ASSERT_EQ(BeginPrintJob(printed.printer, printed.job), 1);
        HDC preview = printed.Preview(144);
        cairo_surface_t* surface = GetBitmapSurface(GetPreviewBitmap(preview));
        EXPECT_EQ(cairo_surface_write_to_png(surface, PrintingLook("table-page1-c" + std::to_string(choice) + "-144").c_str()),
                  CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(BandsOfPixels(surface, Coloured), 0) << choice;
        DeleteDC(preview);
    }
}

TEST(PrintingLook, CardPagesAsThePreviewDrawsThem)
{
    testsupport::TempHome home;
    RegisterPrintWindows();
    const struct {
        const char16_t* last;
        const char16_t* first;
        const char16_t* company;
    } people[] = {{u"Adams", u"Grace", u"Harbour Freight Ltd."}, {u"Baker", u"Tom", u"Baker & Sons"},
                  {u"Brown", u"Lena", u""}, {u"Ødegaard", u"Siri", u"Nordlys AS"}, {u"山田", u"花子", u"山田商事"},
                  {u"42nd Street Deli", u"", u"42nd Street Deli"}};
    std::vector<std::unique_ptr<CContactObj>> contacts;
    CPrintInfoVL job;
    for (const auto& person : people) {
        auto contact = std::make_unique<CContactObj>();
        contact->SetFieldText(0, person.last);
        contact->SetFieldText(1, person.first);
        contact->SetFieldText(5, person.last);
        contact->SetFieldText(7, person.company);
        contact->SetFieldText(8, u"Buyer");
        contact->SetName(person.last);
        job.m_selectedItems.Add(tagVItemInfoPrint{4, contact.get()});
        contacts.push_back(std::move(contact));
    }
    GetPrintRequest().Style = 9;
    PrinterPage page;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    HDC printer = CreatePrinterDCForPage(PrinterDcSetup(), page);
    ASSERT_TRUE(job.PreparePrintData(nullptr));
    ASSERT_GE(BeginPrintJob(printer, job), 1);
    for (int dpi : {96, 144}) {
        HDC preview = CreatePreviewDC(printer, MulDiv(page.physicalWidth, dpi, 600), MulDiv(page.physicalHeight, dpi, 600));
        job.m_nCurPage = 1;
        PrintJobPage(preview, job);
        EXPECT_EQ(cairo_surface_write_to_png(GetBitmapSurface(GetPreviewBitmap(preview)),
                                             PrintingLook("card-page1-" + std::to_string(dpi)).c_str()),
                  CAIRO_STATUS_SUCCESS);
        if (dpi == 96)
            EXPECT_LE(testsupport::CompareWithGolden(GetBitmapSurface(GetPreviewBitmap(preview)), "card-page1-96.png", 8),
                      300);
        DeleteDC(preview);
    }
    DeleteDC(printer);
}
