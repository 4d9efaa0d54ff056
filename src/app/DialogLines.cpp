/*
 * Resizes a single dialog control in place, and does nothing when the dialog has no control with
 * that id.
 */
#include "app/DialogLines.h"

void StretchToRightEdge(HWND dialog, int controlId)
{
    HWND line = GetDlgItem(dialog, controlId);
    if (!line)
        return;
    RECT client{}, r{};
    GetClientRect(dialog, &client);
    GetWindowRect(line, &r);
    POINT topLeft{r.left, r.top};
    // GetWindowRect answers in screen coordinates, but SetWindowPos places a child relative to its
    // parent's client area.
    ScreenToClient(dialog, &topLeft);
    SetWindowPos(line, nullptr, topLeft.x, topLeft.y, client.right - topLeft.x, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
