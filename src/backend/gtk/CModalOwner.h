// CModalOwner: the owner of a chooser the desktop shows takes no input while the chooser is up, as
// under the platform's modal dialogs: disabled for the object's life when it was enabled, and enabled
// again afterwards if it still exists.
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
};
