/*
 * Works out a pop-up's corner from its anchor, vertical side first, then moves the caller's
 * rectangle there.
 */
#include "ui/common/PopupPlacement.h"

#include "platform/window/Display.h"
#include "platform/window/WindowMessages.h"

void PlacePopupNextToRect(const RECT& a, const RECT& bounds, RECT& rect)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // With bounds 0 to 300, an anchor from 100 to 120 and height 200, neither 320 nor -101 fits,
    // so y ends at 121.
    int y = a.bottom + h < bounds.bottom ? a.bottom + 1 : a.top - h - 1;
    if (y < bounds.top)
        y = a.bottom + 1;
    int x = a.left;
    if (a.left + w >= bounds.right)
        x = bounds.right - w - 1;
    if (x < bounds.left)
        x = bounds.left + 1;
    // This adds to the rectangle's position, so it must arrive with left and top 0.
    OffsetRect(&rect, x, y);
}

void PlacePopupNextToWindow(HWND anchor, RECT& rect)
{
    RECT a{};
    GetWindowRect(anchor, &a);
    const POINT centre{a.left + (a.right - a.left) / 2, a.top + (a.bottom - a.top) / 2};
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(centre, 2 /* the nearest */), &info);
    const bool topmost = (GetWindowLongPtrW(anchor, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    PlacePopupNextToRect(a, topmost ? info.rcMonitor : info.rcWork, rect);
}
