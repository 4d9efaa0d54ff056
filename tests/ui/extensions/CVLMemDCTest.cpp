/*
 * Checks that drawing through a CVLMemDC stays in a buffer until the context's scope ends, that it
 * goes straight to the target when buffering is refused, and that a context made for a scrolled
 * window covers the scrolled extent. The tests keep the CVLMemDC in an inner block, because its
 * end is what brings the picture to the target. Detach therefore comes after that block, while the
 * wrapped DC is still alive.
 */
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowFrame.h"
#include "support/draw/DrawTestSupport.h"
#include "framework/CWnd.h"
#include "ui/extensions/CVLMemDC.h"

#include <gtest/gtest.h>

using testsupport::CDrawingSheet;

namespace {
void Fill(CDC* dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc->GetSafeHdc(), &r, brush);
    DeleteObject(brush);
}
} // namespace

TEST(CVLMemDC, DrawingReachesTheTargetOnlyWhenTheContextEnds)
{
    CDrawingSheet sheet(50, 50);
    CDC target;
    target.Attach(sheet.Dc());
    {
        CVLMemDC mem(&target, 10, 10, 40, 40);
        ASSERT_TRUE(mem.m_bBuffered);
        EXPECT_TRUE(CVLMemDC::IsBufferedPaintInitialised());
        EXPECT_EQ(mem.GetDrawDC(), &mem.m_dc);
        Fill(mem.GetDrawDC(), RECT{10, 10, 40, 40}, RGB(0, 128, 0));
        EXPECT_EQ(sheet.Pixel(20, 20), RGB(255, 255, 255));
    }
    EXPECT_EQ(sheet.Pixel(10, 10), RGB(0, 128, 0));
    EXPECT_EQ(sheet.Pixel(39, 39), RGB(0, 128, 0));
    // FillRect leaves out the right and bottom edges, so 39 is the last painted pixel and 40 keeps
    // the sheet's white.
    EXPECT_EQ(sheet.Pixel(40, 40), RGB(255, 255, 255));
    // A second context finds the service started: it is started once a run.
    const int inits = GetBufferedPaintInitCount();
    { CVLMemDC again(&target, 0, 0, 5, 5); }
    EXPECT_EQ(GetBufferedPaintInitCount(), inits);
    target.Detach();
}

TEST(CVLMemDC, RefusedBufferingDrawsStraightOnTheTarget)
{
    CDrawingSheet sheet(20, 20);
    CDC target;
    target.Attach(sheet.Dc());
    // The refusal is a switch outside the context, so it is reset below for later tests; the
    // checks in between are EXPECTs, which do not leave the test early.
    SetBufferedPaintRefused(true);
    {
        CVLMemDC mem(&target, 0, 0, 20, 20);
        EXPECT_FALSE(mem.m_bBuffered);
        EXPECT_EQ(mem.GetDrawDC(), &target);
        Fill(mem.GetDrawDC(), RECT{0, 0, 20, 20}, RGB(0, 0, 200));
        EXPECT_EQ(sheet.Pixel(5, 5), RGB(0, 0, 200));
    }
    SetBufferedPaintRefused(false);
    target.Detach();
    // No target: nothing to draw on.
    CVLMemDC none(nullptr, 0, 0, 10, 10);
    EXPECT_FALSE(none.m_bBuffered);
    EXPECT_EQ(none.GetDrawDC(), nullptr);
}

TEST(CVLMemDC, AScrolledWindowBuffersItsScrolledExtent)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QrvnMemDcTest";
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(0, u"QrvnMemDcTest", u"", WS_POPUP | WS_HSCROLL | WS_VSCROLL, 0, 0, 200, 150, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // With range 0 to 999 and page 100 the last position is 900, so 300 and 40 are kept as given.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 300, 0};
    SetScrollInfo(hwnd, SB_HORZ, &si, FALSE);
    si.nPos = 40;
    SetScrollInfo(hwnd, SB_VERT, &si, FALSE);
    RECT client;
    // The scroll bars take part of the 200 by 150 window, so the expected extent is built from the
    // real client size.
    GetClientRect(hwnd, &client);
    CWnd window(hwnd);
    HDC dc = GetDC(hwnd);
    CDC target;
    target.Attach(dc);
    {
        CVLMemDC mem(nullptr, &window);
        EXPECT_EQ(mem.GetRect().right, client.right + 300);
        EXPECT_EQ(mem.GetRect().bottom, client.bottom + 40);
        EXPECT_EQ(mem.GetRect().left, 0);
    }
    target.Detach();
    ReleaseDC(hwnd, dc);
    // The wrapper gives up the handle first, as the test destroys the window itself.
    window.m_hWnd = nullptr;
    DestroyWindow(hwnd);
}
