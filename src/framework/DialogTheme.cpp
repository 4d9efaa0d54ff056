/*
 * Holds one theme hook for all dialogs and tells by number which messages concern it.
 */
#include "framework/DialogTheme.h"

#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"

#include <atomic>

namespace {
// Atomic, so a thread can read the hook while another replaces it.
std::atomic<DialogThemeHook> g_hook{nullptr};
} // namespace

void SetDialogThemeHook(DialogThemeHook hook)
{
    g_hook = hook;
}

DialogThemeHook GetDialogThemeHook()
{
    return g_hook;
}

bool IsDialogThemeMessage(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_ERASEBKGND:
    // Matches whatever the notification code, so the hook must return false for those it leaves
    // alone.
    case WM_NOTIFY:
        return true;
    default:
        return false;
    }
}
