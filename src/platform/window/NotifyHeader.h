// NotifyHeader: the header every WM_NOTIFY message starts with, shared by the common controls, the
// rich-text control and the dialogs that receive their notifications.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"

struct QRVN_PLATFORM_EXPORT NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
