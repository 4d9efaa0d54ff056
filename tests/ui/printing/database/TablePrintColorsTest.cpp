// The table style's rows in their colours over a real database: an events list with an event of a red
// category printed through a printer's context into a PDF file, its row filled as the list fills it on
// screen in colour, in greys ((54,54,54) for the red) and not at all in black and white or when "FCM"
// asks for no item colours.
#include "ui/printing/database/EventListPrintJob.h"

#include "support/TestSupport.h"
#include "ui/printing/PrintTableSection.h"
#include "ui/views/PrintDrawing.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace calendarprinttest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

class TablePrintColors : public EventListPrintJob {
protected:
    void SetUp() override
    {
        EventListPrintJob::SetUp();
        CCategoryObj category;
        category.SetName(u"Deadline");
        category.m_flags = categoryflag::kForEvents | categoryflag::kColor;
        category.m_background = kRed;
        category.m_darkBackground = RGB(170, 0, 0);
        category.m_text = RGB(255, 255, 255);
        ASSERT_EQ(m_session.item.GetDbManager().SaveCategories(category, 0), 0) << m_env.Log();
        ASSERT_EQ(m_session.item.ReloadCategories(), 0) << m_env.Log();
        SaveKept(u"Tax return due", Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 10, 0), false, category.m_uid);
        SaveKept(u"Lunch", Day(2024, 3, 5, 12, 0), Day(2024, 3, 5, 13, 0), false);
    }
    // Page 1 of the list printed in the table style with the colour choice "C", as a picture.
    cairo_surface_t* PrintPage(CEventTable& table, int colorChoice, testsupport::TempDir& folder)
    {
        WriteProfileInt(GetPrintStyleProfileKey(7), u"C", colorChoice);
        const std::string pdf = folder.File("table-" + std::to_string(colorChoice) + ".pdf");
        EXPECT_EQ(PrintToPdf(7, Day(2024, 3, 1), Day(2024, 3, 31), false, pdf, &table, 11), 1);
        const std::string png = testsupport::RenderPdfPage(pdf, 1, 150, folder.File("table-" + std::to_string(colorChoice)));
        if (png.empty())
            return nullptr;
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        const std::string look = testsupport::LookPath("printing/table-colours-c" + std::to_string(colorChoice) + "-" +
                                                       std::to_string(++m_printed) + ".png");
        std::filesystem::create_directories(std::filesystem::path(look).parent_path());
        cairo_surface_write_to_png(picture, look.c_str());
        return picture;
    }
    static bool Near(uint32_t pixel, COLORREF color)
    {
        return std::abs(int((pixel >> 16) & 0xFF) - GetRValue(color)) <= 6 &&
               std::abs(int((pixel >> 8) & 0xFF) - GetGValue(color)) <= 6 &&
               std::abs(int(pixel & 0xFF) - GetBValue(color)) <= 6;
    }
    // The pixels within 6 of the colour in each channel, inside the box (the whole picture by default).
    static int PixelsOf(cairo_surface_t* picture, COLORREF color, const RECT* inside = nullptr)
    {
        int count = 0;
        ForEachPixel(picture, inside, [&](int, int, uint32_t pixel) { count += Near(pixel, color); });
        return count;
    }
    // The band of picture rows holding more than 500 pixels of the colour: a filled row of the table.
    static RECT FilledBand(cairo_surface_t* picture, COLORREF color)
    {
        std::vector<int> perRow(size_t(cairo_image_surface_get_height(picture)));
        ForEachPixel(picture, nullptr, [&](int, int y, uint32_t pixel) { perRow[size_t(y)] += Near(pixel, color); });
        RECT band{0, 0, cairo_image_surface_get_width(picture), 0};
        for (int y = 0; y < int(perRow.size()); ++y)
            if (perRow[size_t(y)] > 500) {
                band.top = band.bottom == 0 ? y : band.top;
                band.bottom = y + 1;
            }
        return band;
    }
    template <typename Visit>
    static void ForEachPixel(cairo_surface_t* picture, const RECT* inside, Visit visit)
    {
        cairo_surface_flush(picture);
        const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const RECT box = inside ? *inside : RECT{0, 0, width, height};
        for (int y = std::max(0, int(box.top)); y < std::min(height, int(box.bottom)); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = std::max(0, int(box.left)); x < std::min(width, int(box.right)); ++x)
                visit(x, y, row[x]);
        }
    }

    int m_printed = 0;
};

} // namespace

TEST_F(TablePrintColors, TheRowOfARedCategoryPrintsRedInColourItsGreyInGreysAndWhiteInBlackAndWhite)
{
    CEventTable table;
    List(table);
    ASSERT_EQ(table.GetVisualItemCount(), 2);
    testsupport::TempDir folder;
    // At 150 dots an inch a row of the table is some 1000 pixels wide and 25 high.
    constexpr int kRowFill = 10000;
    const COLORREF grey = ToGrayColor(kRed);
    ASSERT_EQ(grey, RGB(54, 54, 54));
    struct Case {
        int colorChoice;
        COLORREF fill; // the fill of the red event's row; white: none
        COLORREF text; // its text drawn on the fill
    };
    for (const Case& c : {Case{0, kRed, RGB(255, 255, 255)}, Case{1, grey, ToGrayColor(RGB(255, 255, 255))},
                          Case{2, RGB(255, 255, 255), RGB(0, 0, 0)}}) {
        cairo_surface_t* page = PrintPage(table, c.colorChoice, folder);
        ASSERT_NE(page, nullptr) << c.colorChoice;
        EXPECT_EQ(PixelsOf(page, kRed) > kRowFill, c.fill == kRed) << c.colorChoice;
        EXPECT_EQ(PixelsOf(page, grey) > kRowFill, c.fill == grey) << c.colorChoice;
        // One row filled, the category's text colour (white, or its grey) written on it.
        if (c.fill != RGB(255, 255, 255)) {
            const RECT row = FilledBand(page, c.fill);
            EXPECT_GT(row.bottom - row.top, 15) << c.colorChoice;
            EXPECT_LT(row.bottom - row.top, 40) << c.colorChoice;
            EXPECT_GT(PixelsOf(page, c.text, &row), 100) << c.colorChoice;
        }
        cairo_surface_destroy(page);
    }

    // "FCM" 0 or 1: the list's colours are not printed, even in colour.
    for (int mode : {0, 1}) {
        WriteProfileInt(GetPrintTableSection(7, 63), u"FCM", mode);
        cairo_surface_t* page = PrintPage(table, 0, folder);
        ASSERT_NE(page, nullptr);
        EXPECT_LT(PixelsOf(page, kRed), 100) << mode;
        cairo_surface_destroy(page);
    }
}
