// CControlSheet: a top-level window showing the standard controls in their states, laid out for a
// DPI. The same sheet is shown on screen (tools/control-gallery, the on-screen smoke test) and
// rendered display-less, so the two pictures can be compared. The window records the notifications
// its controls send (WM_COMMAND: id and code), the hot keys it gets (id and WM_HOTKEY) and the
// messages of the program's range (lParam and the message: a tray icon's callback) in order.
#pragma once

#include "platform/window/MessageCore.h"

#include <utility>
#include <vector>

class CControlSheet {
public:
    // At the screen position given (device pixels); the window is shown at once.
    CControlSheet(int dpi, POINT origin);
    ~CControlSheet();
    CControlSheet(const CControlSheet&) = delete;
    CControlSheet& operator=(const CControlSheet&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    HWND TypingEdit() const { return m_typingEdit; } // empty, focused
    HWND ClickButton() const { return m_clickButton; }
    // (control id, notification code) of every WM_COMMAND the controls sent; (hot key id, WM_HOTKEY);
    // (lParam, message) of WM_APP and above.
    const std::vector<std::pair<int, int>>& Notifications() const;

private:
    HWND m_hwnd = nullptr;
    HWND m_typingEdit = nullptr;
    HWND m_clickButton = nullptr;
    HFONT m_font = nullptr;
};
