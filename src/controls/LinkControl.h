// LinkControl: the "SysLink" window class: text with links marked as <a href="..." id="...">text</a>
// (the attributes optional, in either quotes), wrapped at the control's width. A click (press and
// release on the same link), Space on the focused link, or Enter (unless LWS_IGNORERETURN, as
// NM_RETURN) tells the parent with NMLINK: the link's index, id, address and state. Tab and
// Shift+Tab move the focus between the links and leave the control past the first or last. The
// parent's WM_CTLCOLORSTATIC colours the background and the plain text; the links keep the link
// colour unless marked LIS_DEFAULTCOLORS (then they take the parent's text colour too), greyed while the
// control is disabled. NM_SETFOCUS and NM_KILLFOCUS come
// with the control's focus.
#pragma once

#include "controls/LibraryExport.h"
#include "framework/ControlMessages.h"

constexpr char16_t WC_LINK[] = u"SysLink";
constexpr DWORD LWS_TRANSPARENT = 0x0001;
constexpr DWORD LWS_IGNORERETURN = 0x0002;
constexpr DWORD LWS_NOPREFIX = 0x0004;
constexpr DWORD LWS_RIGHT = 0x0020;
constexpr UINT LIF_ITEMINDEX = 0x01;
constexpr UINT LIF_STATE = 0x02;
constexpr UINT LIF_ITEMID = 0x04;
constexpr UINT LIF_URL = 0x08;
constexpr UINT LIS_FOCUSED = 0x01;
constexpr UINT LIS_ENABLED = 0x02;
constexpr UINT LIS_VISITED = 0x04;
constexpr UINT LIS_HOTTRACK = 0x08;
constexpr UINT LIS_DEFAULTCOLORS = 0x10;
constexpr int MAX_LINKID_TEXT = 48;
constexpr int L_MAX_URL_LENGTH = 2048 + 32 + sizeof("://");
constexpr UINT LM_HITTEST = WM_USER + 0x300;
constexpr UINT LM_GETIDEALHEIGHT = WM_USER + 0x301;
constexpr UINT LM_SETITEM = WM_USER + 0x302;
constexpr UINT LM_GETITEM = WM_USER + 0x303;
constexpr UINT LM_GETIDEALSIZE = LM_GETIDEALHEIGHT;

struct QRVN_CONTROLS_EXPORT LITEM {
    UINT mask;
    int iLink;
    UINT state;
    UINT stateMask;
    char16_t szID[MAX_LINKID_TEXT];
    char16_t szUrl[L_MAX_URL_LENGTH];
};
struct QRVN_CONTROLS_EXPORT LHITTESTINFO {
    POINT pt;
    LITEM item;
};
struct QRVN_CONTROLS_EXPORT NMLINK {
    NMHDR hdr;
    LITEM item;
};

QRVN_CONTROLS_EXPORT LRESULT LinkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterLinkClass();
