/*
 * Checks that a window can veto or change its own move while handling WM_WINDOWPOSCHANGING. Each
 * case sets two globals, calls SetWindowPos, and VetoingProc edits the WINDOWPOS before it takes
 * effect. The resulting window rectangle shows what was applied.
 */
#include "platform/window/MessageCore.h"

#include <gtest/gtest.h>

namespace {
UINT g_veto = 0;
int g_forcedWidth = 0;

LRESULT VetoingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // The flags are added to those of the caller, so its own SWP flags stay in force.
        pos->flags |= g_veto;
        // A width of 0 means that the requested one is left alone.
        if (g_forcedWidth)
            pos->cx = g_forcedWidth;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(WindowPosChanging, TheWindowMayVetoOrChangeTheMove)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = VetoingProc;
    wc.lpszClassName = u"QrvnVetoingWindow";
    RegisterClassExW(&wc);
    HWND w = CreateWindowExW(0, u"QrvnVetoingWindow", u"", WS_POPUP, 10, 20, 100, 50, nullptr, nullptr, nullptr, nullptr);
    // Rectangles are left, top, right, bottom. With SWP_NOMOVE the window stays at 10,20 and takes
    // 200 by 100, ending at 210,120. With a forced width of 150 it moves to 30,40 and ends at
    // 180,140.
    const struct { UINT veto; int forcedWidth; RECT expected; } cases[] = {
        {SWP_NOMOVE, 0, {10, 20, 210, 120}},
        {SWP_NOSIZE, 0, {30, 40, 130, 90}},
        {SWP_NOMOVE | SWP_NOSIZE, 0, {10, 20, 110, 70}},
        {0, 150, {30, 40, 180, 140}},
    };
    for (const auto& c : cases) {
        // The veto must be off before the window is put back, or the last case's flags would block
        // the return to the starting rectangle.
        g_veto = 0;
        g_forcedWidth = 0;
        SetWindowPos(w, nullptr, 10, 20, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE);
        g_veto = c.veto;
        g_forcedWidth = c.forcedWidth;
        SetWindowPos(w, nullptr, 30, 40, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_TRUE(EqualRect(&r, &c.expected)) << c.veto << " " << c.forcedWidth << ": " << r.left << "," << r.top
                                                << "," << r.right << "," << r.bottom;
    }
    g_veto = 0;
    g_forcedWidth = 0;
    DestroyWindow(w);
}
