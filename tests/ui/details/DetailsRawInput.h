// Raw input for the details controls' tests, through the same routing the display's events take:
// a click at the middle of a client rectangle, and the queue run as the program's loop runs it.
#pragma once

#include "framework/CWnd.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"

namespace detailsinput {

// Runs the queue; with a top-level window, its windows' PreTranslateMessage first.
inline void PumpThrough(HWND top = nullptr)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (top && CWnd::WalkPreTranslateTree(top, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A left click at the middle of the rectangle of the window's client area; what it opens (a menu, a
// modal dialog) runs inside the pump.
inline void ClickMiddleOf(HWND window, const RECT& client)
{
    POINT at{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ::ClientToScreen(window, &at);
    PointerEvent event;
    event.screen = at;
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release}) {
        event.kind = kind;
        RouteInputEvent(event);
    }
    PumpThrough();
}

} // namespace detailsinput
