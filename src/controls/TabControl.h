// TabControl: the "SysTabControl32" window class, a single row of tabs over a framed display area,
// drawn flat through the "TAB" theme (the selected tab underlined in the accent colour).
// A tab chosen by the user (a press on it, the arrow keys, Home and End, TCM_SETCURFOCUS) first
// asks the parent with TCN_SELCHANGING, whose non-zero answer keeps the old tab, then reports
// TCN_SELCHANGE; TCM_SETCURSEL changes the tab without a word. A press takes the focus only when
// the tab it chose is selected (unless TCS_FOCUSNEVER). Keys arrive at the parent first as
// TCN_KEYDOWN; a released press gives NM_CLICK.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/ImageLists.h"
#include "framework/ControlMessages.h"

constexpr char16_t WC_TABCONTROLW[] = u"SysTabControl32";

// Styles.
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

// Messages.
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
constexpr UINT TCM_GETITEMW = TCM_FIRST + 60;
constexpr UINT TCM_SETITEMW = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;

// Notifications.
constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// Items.
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;
constexpr DWORD TCIS_BUTTONPRESSED = 0x0001;
constexpr DWORD TCIS_HIGHLIGHTED = 0x0002;

struct QRVN_CONTROLS_EXPORT TCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPTCITEMW = TCITEMW*;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

struct QRVN_CONTROLS_EXPORT TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

#pragma pack(push, 1)
struct QRVN_CONTROLS_EXPORT NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
#pragma pack(pop)

// "TAB" theme states of a tab.
constexpr int TIS_NORMAL = 1;
constexpr int TIS_HOT = 2;
constexpr int TIS_SELECTED = 3;
constexpr int TIS_DISABLED = 4;
constexpr int TIS_FOCUSED = 5;

QRVN_CONTROLS_EXPORT LRESULT TabWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the class (once per process).
QRVN_CONTROLS_EXPORT void RegisterTabClass();
