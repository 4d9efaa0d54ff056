/*
 * Paints a window's border area in one colour by subtracting the client area and the visible
 * scroll bars from the whole window as regions.
 */
#include "ui/controls/ControlFrame.h"

#include "draw/Gdi.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CustomScrollBar.h"

void PaintFrameOutsideClient(HWND window, HDC windowDc, COLORREF color)
{
    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    ClientToScreen(window, reinterpret_cast<POINT*>(&client.left));
    ClientToScreen(window, reinterpret_cast<POINT*>(&client.right));
    // The window DC has its origin at the window's corner, so screen coordinates are shifted: a
    // client left of 103 in a window at 100 becomes 3.
    OffsetRect(&client, -frame.left, -frame.top);
    // The drawn bars, when installed, say whether they show; else the window's style does.
    const CustomScrollBarState* drawn = CustomScrollBar_GetState(window);
    const DWORD style = DWORD(GetWindowLongPtrW(window, GWL_STYLE));
    auto shown = [&](int bar, DWORD styleBit) {
        if (!drawn)
            return (style & styleBit) != 0;
        SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
        // A drawn bar shows only with a page that is not zero and is below nMax: with nMax 100, a
        // page of 20 shows it and a page of 100 does not.
        return CustomScrollBar_GetInfo(window, bar, &info, SIF_ALL) && info.nPage != 0 && int(info.nPage) < info.nMax;
    };
    // The client rectangle excludes the bars, so it is widened over them; otherwise the fill would
    // paint over them.
    if (shown(SB_VERT, WS_VSCROLL))
        client.right += GetSystemMetrics(SM_CXVSCROLL);
    if (shown(SB_HORZ, WS_HSCROLL))
        client.bottom += GetSystemMetrics(SM_CYHSCROLL);
    const RECT whole{0, 0, RectWidth(frame), RectHeight(frame)};
    HRGN outer = CreateRectRgnIndirect(&whole);
    HRGN inner = CreateRectRgnIndirect(&client);
    // CombineRgn leaves the inner region intact, so both regions still have to be deleted.
    CombineRgn(outer, outer, inner, RGN_DIFF);
    HBRUSH brush = CreateSolidBrush(color);
    FillRgn(windowDc, outer, brush);
    DeleteObject(brush);
    DeleteObject(inner);
    DeleteObject(outer);
}
