/*
 * Paints caption lines on a plain host window and reads single pixels to find where the etched
 * line starts, ends and lies, then checks the helper that keeps a list of sorting columns. Add
 * creates a line as a child of the host, and Pixel repaints everything before it reads, so changes
 * made after creation are seen. Coordinates are the host's, which is why line offsets are added to
 * 10 or 40.
 */
#include "controls/CommonControls.h"
#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/controls/CTextLine.h"
#include "ui/controls/SortingColumns.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using testsupport::SurfacePixel;
using testsupport::TempHome;

namespace {
class CaptionLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"QrvnCaptionHost";
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        // A later test in the same process finds the name taken. The registration then fails and
        // the first class stays in use, so the result is not checked.
        RegisterClassExW(&wc);
        m_host = CreateWindowExW(0, u"QrvnCaptionHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 130, nullptr, nullptr,
                                 nullptr, nullptr);
        m_parent.m_hWnd = m_host;
    }
    void TearDown() override
    {
        // The lines go while their parent window still exists. m_parent only borrows the host's
        // handle and drops it before the host is destroyed.
        m_lines.clear();
        m_parent.m_hWnd = nullptr;
        DestroyWindow(m_host);
    }
    // The returned reference stays valid when more lines are added, since the vector moves the
    // pointers and not the objects.
    CTextLine& Add(const char16_t* text, int y, int height = 15)
    {
        auto line = std::make_unique<CTextLine>();
        line->Create(text, WS_CHILD | WS_VISIBLE, RECT{10, y, 310, y + height}, &m_parent, 100 + int(m_lines.size()));
        m_lines.push_back(std::move(line));
        return *m_lines.back();
    }
    COLORREF Pixel(int x, int y)
    {
        // RDW_UPDATENOW paints before the call returns, and RDW_ALLCHILDREN includes the lines, so
        // the surface is current when read.
        RedrawWindow(m_host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return SurfacePixel(GetWindowSurface(m_host), x, y);
    }
    TempHome m_home;
    HWND m_host = nullptr;
    CWnd m_parent;
    std::vector<std::unique_ptr<CTextLine>> m_lines;
};
} // namespace

TEST_F(CaptionLineTest, AnEmptyCaptionDrawsTheEtchedLineThroughTheMiddle)
{
    Add(u"", 10);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(Pixel(10 + 1, 10 + 8), shadow);
    EXPECT_EQ(Pixel(10 + 1, 10 + 9), light);
    // The line's rectangle ends at 310, exclusive, so 309 is its last column.
    EXPECT_EQ(Pixel(309, 10 + 8), shadow);     // to the right edge
    EXPECT_NE(Pixel(10, 10 + 8), shadow);      // one pixel from the left
    EXPECT_NE(Pixel(10 + 1, 10 + 7), shadow);
    EXPECT_NE(Pixel(10 + 1, 10 + 10), light);
}

TEST_F(CaptionLineTest, TheLineStartsAfterTheCaptionWithoutItsMnemonicMarker)
{
    CTextLine& line = Add(u"&Reminders", 40);
    HDC dc = GetDC(line.m_hWnd);
    // The measured width only fits if this is the font the caption is drawn in.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, u"Reminders", 9, &size);
    ReleaseDC(line.m_hWnd, dc);
    // The etched line begins 7 pixels after the text. A text 50 wide gives 67, and column 66 must
    // still be free of it.
    const int start = 10 + size.cx + 7;
    EXPECT_EQ(Pixel(start, 40 + 8), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_NE(Pixel(start - 1, 40 + 8), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(CaptionLineTest, PictureOfTheLooks)
{
    Add(u"&General", 10);
    Add(u"Reminders and sounds", 35).EnableWindow(FALSE);
    WriteProfileInt(u"Colors", u"B", 0x00C1474E);
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    CTextLine& flat = Add(u"Flat look on a themed dialog bar", 60, 20);
    flat.m_bFlatLook = TRUE;
    Add(u"", 95);
    const std::string path = testsupport::LookPath("controls/caption-lines.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(testsupport::RenderWindowToPng(m_host, path));
    // Row 62 is near the top of the flat line, above its etched middle, and column 300 is close to
    // its right end, so this reads its background.
    EXPECT_EQ(Pixel(300, 62), manager.m_clrDialogBarBackground);
}

TEST(SetSortingColumn, AddsOnceThenChangesTheDirection)
{
    std::vector<CSortingColumnInfo> columns;
    // The result is 1 when the column is added and 0 when it was already there. It is not the
    // direction: column 5 is added with direction 0 and still gives 1.
    EXPECT_EQ(SetSortingColumn(columns, 3, 1), 1);
    EXPECT_EQ(SetSortingColumn(columns, 5, 0), 1);
    EXPECT_EQ(SetSortingColumn(columns, 3, 0), 0);
    ASSERT_EQ(columns.size(), 2u);
    // Changing column 3 leaves it in first place, so the order of sorting is kept.
    EXPECT_EQ(columns[0].m_nColumn, 3);
    EXPECT_EQ(columns[0].m_nDirection, 0);
    EXPECT_EQ(columns[1].m_nColumn, 5);
}
