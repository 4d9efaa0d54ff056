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
#include "ui/printing/PrintTableSection.h"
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

    // Colour choice "C"; the rows; the list's own columns ("TCS" 0) or the style's; "FCP".
    explicit PrintedEventList(int colorChoice, int rows = 10, bool listColumns = false, bool fit = true)
    {
        RegisterUiImageResources();
        LoadUiResources();
        RegisterPrintWindows();
        RECT client{0, 0, 960, 330};
        list.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, host.Wnd(), 1);
        list.RefreshFonts();
        list.FillEvents(rows);
        list.Relayout(TRUE);
        WriteProfileInt(GetPrintStyleProfileKey(7), u"C", colorChoice);
        WriteProfileInt(GetPrintTableSection(7, 63), u"TCS", listColumns ? 0 : 1);
        WriteProfileInt(GetPrintTableSection(7, 63), u"FCP", fit ? 1 : 0);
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

// The pixels of one picture that have no pixel within the tolerance in the other picture at the same
// place or one pixel beside it (text smoothing and rounding place edges a pixel apart).
int PixelsWithoutAMatchNearby(cairo_surface_t* a, cairo_surface_t* b, int tolerance)
{
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int width = std::min(cairo_image_surface_get_width(a), cairo_image_surface_get_width(b));
    const int height = std::min(cairo_image_surface_get_height(a), cairo_image_surface_get_height(b));
    auto pixel = [](cairo_surface_t* s, int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                 size_t(y) * size_t(cairo_image_surface_get_stride(s)))[x];
    };
    auto near = [tolerance](uint32_t p, uint32_t q) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    };
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(a, x, y);
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    matched = nx >= 0 && ny >= 0 && nx < width && ny < height && near(p, pixel(b, nx, ny));
                }
            differing += matched ? 0 : 1;
        }
    return differing;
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

// The list's twelve columns kept at their widths ("FCP" 0) spread over two pages side by side, and 120
// rows over several bands of rows: pages labelled 1 (a), 1 (b), 2 (a), 2 (b) ..., each band of rows
// printed once on each of its two pages.
TEST(TableStyle, ColumnsKeptAtTheirWidthsGoOnPagesSideBySideLabelledByBandAndLetter)
{
    testsupport::TempHome home;
    PrintedEventList printed(0, 120, true, false);
    ASSERT_TRUE(printed.window);
    ASSERT_EQ(printed.window->m_table.m_columns.size(), 12u);
    const int pages = BeginPrintJob(printed.printer, printed.job);
    ASSERT_EQ(printed.window->m_table.m_bands.size(), 2u);
    const int perPage = printed.window->m_table.m_nRowsPerPage;
    ASSERT_GE((120 + perPage - 1) / perPage, 2);
    ASSERT_EQ(pages, 2 * ((120 + perPage - 1) / perPage));
    const char16_t* labels[] = {u"1 (a)", u"1 (b)", u"2 (a)", u"2 (b)"};
    for (int page = 1; page <= 4; ++page) {
        printed.job.m_nCurPage = UINT(page);
        EXPECT_EQ(ReplacePrintFieldCodes(u"[Page #]", printed.job), CString(labels[page - 1]));
    }
    EXPECT_EQ(printed.job.m_pages[0].m_nFirstRow, printed.job.m_pages[1].m_nFirstRow);
    EXPECT_EQ(printed.job.m_pages[1].m_nEndRow, printed.job.m_pages[2].m_nFirstRow);
    EXPECT_EQ(printed.job.m_pages.back().m_nEndRow, 120);
    HDC preview = printed.Preview(96);
    EXPECT_EQ(cairo_surface_write_to_png(GetBitmapSurface(GetPreviewBitmap(preview)),
                                         PrintingLook("table-side-by-side-page1-96").c_str()),
              CAIRO_STATUS_SUCCESS);
    DeleteDC(preview);
}

// An empty list prints one page: the heading row in its frame.
TEST(TableStyle, AnEmptyListPrintsOnePageWithItsHeadingRow)
{
    testsupport::TempHome home;
    PrintedEventList printed(0, 0);
    ASSERT_TRUE(printed.window);
    EXPECT_EQ(BeginPrintJob(printed.printer, printed.job), 1);
    ASSERT_EQ(printed.job.m_pages.size(), 1u);
    EXPECT_EQ(printed.job.m_pages[0].m_nEndRow, 0);
    HDC preview = printed.Preview(96);
    EXPECT_EQ(cairo_surface_write_to_png(GetBitmapSurface(GetPreviewBitmap(preview)),
                                         PrintingLook("table-empty-page1-96").c_str()),
              CAIRO_STATUS_SUCCESS);
    DeleteDC(preview);
}

// The preview draws page 1 as paper gets it: the PDF's page rendered by pdftoppm matches the preview at
// the same resolution within the tolerance of text smoothing, glyphs and grid included.
TEST(TableStyle, ThePreviewsPageIsThePrintedPage)
{
    testsupport::TempHome home;
    PrintedEventList printed(0);
    ASSERT_TRUE(printed.window);
    ASSERT_EQ(BeginPrintJob(printed.printer, printed.job), 1);
    testsupport::TempDir folder;
    const std::string path = folder.File("table.pdf");
    const CString output(path.c_str());
    DOCINFOW document;
    document.lpszDocName = u"Quorvane - Table Style";
    document.lpszOutput = output.GetString();
    ASSERT_GT(StartDoc(printed.printer, &document), 0);
    printed.job.m_nCurPage = 1;
    ASSERT_GT(StartPage(printed.printer), 0);
    PrintJobPage(printed.printer, printed.job);
    ASSERT_GT(EndPage(printed.printer), 0);
    ASSERT_GT(EndDoc(printed.printer), 0);
    const std::string png = testsupport::RenderPdfPage(path, 1, 96, testsupport::LookPath("printing/table-paper-page1-96"));
    ASSERT_FALSE(png.empty());
    cairo_surface_t* paper = cairo_image_surface_create_from_png(png.c_str());
    HDC preview = printed.Preview(96);
    cairo_surface_t* shown = GetBitmapSurface(GetPreviewBitmap(preview));
    EXPECT_LE(std::abs(cairo_image_surface_get_width(paper) - cairo_image_surface_get_width(shown)), 1);
    EXPECT_LE(std::abs(cairo_image_surface_get_height(paper) - cairo_image_surface_get_height(shown)), 1);
    // Text is smoothed a little differently by the two renderers: a tenth of a percent of the page.
    const int differing = PixelsWithoutAMatchNearby(paper, shown, 64);
    EXPECT_LE(differing, cairo_image_surface_get_width(shown) * cairo_image_surface_get_height(shown) / 500)
        << "pixels of the paper's page the preview does not show";
    // The priority arrows reach the paper as they show in the preview.
    EXPECT_EQ(BandsOfPixels(paper, Reddish, 4), BandsOfPixels(shown, Reddish, 4));
    EXPECT_EQ(BandsOfPixels(paper, Bluish, 4), BandsOfPixels(shown, Bluish, 4));
    EXPECT_GT(BandsOfPixels(paper, Bluish, 4), 0);
    cairo_surface_destroy(paper);
    DeleteDC(preview);
}
