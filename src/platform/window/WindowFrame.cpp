/*
 * Divides a window's rectangle into its frame parts and client area by the styles alone, and tells
 * which part a point is over. LayoutFrame does the dividing, working from the outside inwards, so
 * each part is cut from what the earlier ones left. FrameThickness reads the margins off such a
 * layout, and NonClientHitTest tests a point against one made for the window's real size. Nothing
 * is kept between calls, and the part sizes come from GetSystemMetrics each time.
 */
#include "platform/window/WindowFrame.h"

#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>

namespace {
bool HasCaption(DWORD style)
{
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a test for any common bit would take a
    // plain border for a caption.
    return (style & WS_CAPTION) == WS_CAPTION;
}

int BorderOf(DWORD style, DWORD exStyle)
{
    // The widest claim wins: a sizing frame goes before a fixed one and that before a thin border.
    // A caption includes WS_DLGFRAME, so a captioned window has at least the fixed frame.
    if (style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXFIXEDFRAME);
    if (style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

int EdgeOf(DWORD exStyle)
{
    if (exStyle & WS_EX_CLIENTEDGE)
        return GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

bool Inside(const RECT& r, POINT p)
{
    return PtInRect(&r, p) != FALSE;
}
} // namespace

FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height)
{
    FrameLayout f;
    f.border = BorderOf(style, exStyle);
    f.sizing = (style & WS_THICKFRAME) != 0;
    // The limits keep a tiny window from turning the rectangle inside out: with border 8 and width
    // 10 the right side is max(8, 2) = 8, which is empty.
    RECT inner{f.border, f.border, std::max(f.border, width - f.border), std::max(f.border, height - f.border)};
    if (HasCaption(style)) {
        int h = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        f.caption = RECT{inner.left, inner.top, inner.right, std::min(inner.bottom, inner.top + h)};
        inner.top = f.caption.bottom;
        if (style & WS_SYSMENU) {
            // Buttons are placed from the right: with the caption ending at 300 and a button width
            // of 30, close takes 270 to 300, maximise 240 to 270 and minimise 210 to 240. Either
            // box style gives places to both buttons.
            int bw = GetSystemMetrics(SM_CXSIZE), bh = RectHeight(f.caption);
            int right = f.caption.right;
            f.closeButton = RECT{right - bw, f.caption.top, right, f.caption.top + bh};
            right -= bw;
            if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                f.maximizeButton = RECT{right - bw, f.caption.top, right, f.caption.top + bh};
                right -= bw;
                f.minimizeButton = RECT{right - bw, f.caption.top, right, f.caption.top + bh};
            }
            if (!(exStyle & WS_EX_TOOLWINDOW) && !(exStyle & WS_EX_DLGMODALFRAME)) {
                int icon = GetSystemMetrics(SM_CXSMICON);
                // Centres the icon in the caption's height and uses the same gap at the left: a
                // caption of 24 and an icon of 16 give 4.
                int pad = (bh - icon) / 2;
                f.icon = RECT{f.caption.left + pad, f.caption.top + pad, f.caption.left + pad + icon, f.caption.top + pad + icon};
            }
        }
    }
    f.edge = inner;
    int edge = EdgeOf(exStyle);
    inner = RECT{inner.left + edge, inner.top + edge, std::max(inner.left + edge, inner.right - edge),
                 std::max(inner.top + edge, inner.bottom - edge)};
    if (style & WS_VSCROLL) {
        int w = GetSystemMetrics(SM_CXVSCROLL);
        f.verticalScroll = RECT{std::max(inner.left, inner.right - w), inner.top, inner.right, inner.bottom};
        // The vertical bar narrows the rest first, so the horizontal bar laid out next ends where
        // it begins.
        inner.right = f.verticalScroll.left;
    }
    if (style & WS_HSCROLL) {
        int h = GetSystemMetrics(SM_CYHSCROLL);
        f.horizontalScroll = RECT{inner.left, std::max(inner.top, inner.bottom - h), inner.right, inner.bottom};
        inner.bottom = f.horizontalScroll.top;
    }
    if (!IsRectEmpty(&f.verticalScroll) && !IsRectEmpty(&f.horizontalScroll)) {
        // The vertical bar stops above the horizontal one; the corner between them is the size box.
        f.verticalScroll.bottom = f.horizontalScroll.top;
        f.sizeBox = RECT{f.verticalScroll.left, f.horizontalScroll.top, f.verticalScroll.right, f.horizontalScroll.bottom};
    }
    f.client = inner;
    return f;
}

RECT FrameThickness(DWORD style, DWORD exStyle)
{
    // A large window shows every part, so the differences are the thicknesses.
    const int size = 4096;
    FrameLayout f = LayoutFrame(style, exStyle, size, size);
    // With a border of 4, a caption of 22 and no edge, the client area runs from (4, 26) to (4092,
    // 4092), which gives 4, 26, 4 and 4.
    return RECT{f.client.left, f.client.top, size - f.client.right, size - f.client.bottom};
}

LRESULT NonClientHitTest(DWORD style, DWORD exStyle, const RECT& window, POINT point)
{
    if (!PtInRect(&window, point))
        return HTNOWHERE;
    // The layout counts from the window's own corner, so the screen point is moved there first.
    POINT p{point.x - window.left, point.y - window.top};
    int width = RectWidth(window), height = RectHeight(window);
    FrameLayout f = LayoutFrame(style, exStyle, width, height);
    if (Inside(f.client, p))
        return HTCLIENT;
    // The sizing border is tested before the parts inside it, and only for windows that have one.
    if (f.sizing && (p.x < f.border || p.y < f.border || p.x >= width - f.border || p.y >= height - f.border)) {
        // Corners reach along the edges as far as a caption button is high.
        int corner = GetSystemMetrics(SM_CYSIZE);
        // With width 200, border 4 and corner 20, the point (10, 2) is on the top border and left
        // of 20, so it is the top-left corner; (100, 2) is plain top.
        bool left = p.x < corner, right = p.x >= width - corner, top = p.y < corner, bottom = p.y >= height - corner;
        if (p.y < f.border)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.y >= height - f.border)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (p.x < f.border)
            return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    // The buttons and the icon lie on the caption, so they must be tested before it. Parts the
    // window lacks are empty rectangles and contain no point.
    if (Inside(f.closeButton, p))
        return HTCLOSE;
    if (Inside(f.maximizeButton, p))
        return HTMAXBUTTON;
    if (Inside(f.minimizeButton, p))
        return HTMINBUTTON;
    if (Inside(f.icon, p))
        return HTSYSMENU;
    if (Inside(f.caption, p))
        return HTCAPTION;
    if (Inside(f.verticalScroll, p))
        return HTVSCROLL;
    if (Inside(f.horizontalScroll, p))
        return HTHSCROLL;
    if (Inside(f.sizeBox, p))
        return HTSIZE;
    // What remains is a border that does not size, or the client edge.
    return HTBORDER;
}
