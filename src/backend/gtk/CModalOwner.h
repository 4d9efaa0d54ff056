// CModalOwner: the owner of a chooser the desktop shows takes no input while the chooser is up, as
// under the platform's modal dialogs: disabled for the object's life when it was enabled, and enabled
// again afterwards if it still exists, with the keyboard focus back on the control that had it (the
// disabling took the focus away, and a person's next keys would otherwise go nowhere).
#pragma once

#include "platform/window/WindowTypes.h"

class CModalOwner {
public:
    explicit CModalOwner(HWND owner);
    ~CModalOwner();
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;

private:
    HWND m_owner = nullptr; // the window to enable again, or null
    HWND m_focus = nullptr; // the owner's window that had the focus, or null
};
