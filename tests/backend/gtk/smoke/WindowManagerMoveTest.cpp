// A top-level window dragged by its caption or its sizing corner on a private X server: the backend
// hands the drag to the window manager (on a bare server GDK stands in for one), the window follows,
// and the program hears WM_ENTERSIZEMOVE before and WM_EXITSIZEMOVE after, as under its own loop.
#include "backend/gtk/smoke/BareDesktop.h"

#include "platform/window/WindowFrame.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

using namespace gtksmoke;

namespace {
constexpr UINT WM_DRAG_ON = WM_APP + 5;

struct DragScript {
    CXSession* x = nullptr;
    POINT to{0, 0};
    std::vector<UINT> messages;
} g_drag;

// The drag goes on once the move has begun: the message posted at WM_ENTERSIZEMOVE is dispatched by
// the loop that waits for the window manager, whose grab is in place by then.
LRESULT DraggedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        g_drag.messages.push_back(message);
        if (message == WM_ENTERSIZEMOVE)
            PostMessageW(hwnd, WM_DRAG_ON, 0, 0);
        break;
    case WM_DRAG_ON:
        g_drag.x->MovePointer(g_drag.to.x - 20, g_drag.to.y - 10);
        g_drag.x->MovePointer(g_drag.to.x, g_drag.to.y);
        g_drag.x->Release();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The first screen point of the window whose hit code is the one asked for, searched along a line.
POINT PointWithHit(HWND window, POINT from, int dx, int dy, LRESULT hit)
{
    for (int i = 0; i < 400; ++i) {
        POINT p{from.x + i * dx, from.y + i * dy};
        if (SendMessageW(window, WM_NCHITTEST, 0, LPARAM(MAKELONG(WORD(p.x), WORD(p.y)))) == hit)
            return p;
    }
    return POINT{-1, -1};
}
} // namespace

TEST(GtkWindowManager, CaptionAndCornerDragsMoveAndSizeTheWindow)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1200, 900);
    ASSERT_EQ(desktop.Error(), "");
    g_drag.x = &desktop.X();
    HWND window = CreateTestWindow(u"QrvnDraggedWindow", DraggedProc, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{100, 100, 500, 400});
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window); }));

    // By the caption: moved by the pointer's way, the size kept.
    POINT caption = PointWithHit(window, POINT{200, 100}, 0, 1, HTCAPTION);
    ASSERT_GE(caption.x, 0);
    g_drag.to = POINT{caption.x + 150, caption.y + 90};
    desktop.X().Press(caption.x, caption.y);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r;
        GetWindowRect(window, &r);
        return g_drag.messages.size() == 2 && r.left == 250 && r.top == 190;
    })) << g_drag.messages.size();
    EXPECT_EQ(g_drag.messages, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    RECT moved;
    GetWindowRect(window, &moved);
    EXPECT_EQ(moved.right - moved.left, 400);
    EXPECT_EQ(moved.bottom - moved.top, 300);
    EXPECT_EQ(desktop.Backend().SizeMoving(), nullptr);

    // By the bottom-right corner: the size follows the pointer, the top-left corner stays.
    g_drag.messages.clear();
    POINT corner = PointWithHit(window, POINT{moved.right - 1, moved.bottom - 1}, -1, -1, HTBOTTOMRIGHT);
    ASSERT_GE(corner.x, 0);
    g_drag.to = POINT{corner.x + 60, corner.y + 40};
    desktop.X().Press(corner.x, corner.y);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r;
        GetWindowRect(window, &r);
        return g_drag.messages.size() == 2 && r.right - r.left == 460 && r.bottom - r.top == 340;
    })) << g_drag.messages.size();
    RECT sized;
    GetWindowRect(window, &sized);
    EXPECT_EQ(sized.left, 250);
    EXPECT_EQ(sized.top, 190);
    DestroyWindow(window);
}
