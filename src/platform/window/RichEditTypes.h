// RichEditTypes: the messages and records of the Rich Edit control that code outside the control
// uses: the link notification its owner receives and the text-range request it answers.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowTypes.h"

struct QRVN_PLATFORM_EXPORT NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

struct QRVN_PLATFORM_EXPORT CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct QRVN_PLATFORM_EXPORT TEXTRANGEW {
    CHARRANGE chrg;
    LPWSTR lpstrText; // room for the range and a terminating zero
};

// EN_LINK: the mouse over or on a link; chrg is the link's range.
struct QRVN_PLATFORM_EXPORT ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};

constexpr UINT EM_GETTEXTRANGE = WM_USER + 75; // lParam TEXTRANGEW*; answers the characters copied
constexpr UINT EN_LINK = 0x070B;
