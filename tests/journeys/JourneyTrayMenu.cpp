/*
 * Replaces the hidden frame's window procedure for the length of one sent tray notification, so
 * the menu loop running inside that send can be given its key from the frame's own messages. The
 * callbacks carry no context pointer, so key, old procedure and timer id are shared in globals,
 * which allows one pick at a time.
 */
#include "journeys/JourneyTrayMenu.h"

#include "app/CMainFrame.h"
#include "framework/MenuTracking.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/InputRouting.h"

#include <gtest/gtest.h>

namespace journey {

namespace {

// The tray menu is a modal loop of its own: the person's key reaches it once the menu waits for
// input, which its owner (the program's hidden frame) learns by WM_ENTERIDLE.
WORD g_menuKey = 0;
WNDPROC g_frameProcedure = nullptr;
UINT_PTR g_menuGuard = 0;

void CALLBACK CloseForgottenMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    g_menuGuard = 0;
    if (GetTrackedMenuWindows(nullptr, 0) > 0) {
        ADD_FAILURE() << "the tray menu stayed open after its key";
        EndMenu();
    }
}

LRESULT CALLBACK PressKeyWhenMenuWaits(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && g_menuKey) {
        const WORD key = g_menuKey;
        // Cleared before routing, so a later WM_ENTERIDLE presses nothing more; PickFromTrayMenu
        // reads the zero as proof that the key went out.
        g_menuKey = 0;
        for (KeyEvent::Kind kind : {KeyEvent::Down, KeyEvent::Up}) {
            KeyEvent event;
            event.kind = kind;
            event.vk = key;
            // Holds for A to Z: 'E' (69) + 32 gives 'e' (101).
            event.character = char16_t(key + ('a' - 'A'));
            RouteKeyEvent(event);
        }
        g_menuGuard = SetTimer(nullptr, 0, 5000, CloseForgottenMenu);
    }
    return CallWindowProcW(g_frameProcedure, window, message, wParam, lParam);
}

} // namespace

void PickFromTrayMenu(JourneyProgram& program, WORD mnemonic)
{
    const HWND frame = program.app.GetAppFrame()->GetSafeHwnd();
    g_menuKey = mnemonic;
    g_frameProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PressKeyWhenMenuWaits)));
    ::SendMessageW(frame, frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_RBUTTONUP));
    ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProcedure));
    EXPECT_EQ(g_menuKey, 0) << "the tray menu waited for its key";
    // Still set when the menu closed in time; left running, it could close a later menu and fail
    // that test.
    if (g_menuGuard)
        KillTimer(nullptr, g_menuGuard);
    g_menuGuard = 0;
    program.Pump();
}

} // namespace journey
