// RichEditTypes: the messages and records of the Rich Edit control that code outside the control
// uses: the link notification its owner receives, the text-range request it answers, the selection
// and stream messages, and the events its owner asks for.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/NotifyHeader.h"
#include "platform/window/RichEditFormat.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowTypes.h"

struct QRVN_PLATFORM_EXPORT CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct QRVN_PLATFORM_EXPORT FINDTEXTEXW {
    CHARRANGE chrg;
    LPCWSTR lpstrText;
    CHARRANGE chrgText;
};

struct QRVN_PLATFORM_EXPORT TEXTRANGEW {
    CHARRANGE chrg;
    LPWSTR lpstrText; // room for the range and a terminating zero
};

// EN_SELCHANGE: the selection moved (ENM_SELCHANGE); seltyp SEL_EMPTY (0) or SEL_TEXT (1).
struct QRVN_PLATFORM_EXPORT SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};
constexpr WORD SEL_EMPTY = 0x0000;
constexpr WORD SEL_TEXT = 0x0001;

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

// Selection, streams and events.
constexpr UINT EM_EXGETSEL = WM_USER + 52;       // lParam CHARRANGE*
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54; // lParam the position; answers its line
constexpr UINT EM_EXSETSEL = WM_USER + 55;       // lParam CHARRANGE*; cpMin 0, cpMax -1 selects all
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;   // lParam the ENM_ bits; answers the old mask
constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72; // lParam 1 (no device): no wrap; 0: wrap at the window
constexpr UINT EM_STREAMIN = WM_USER + 73;       // wParam SF_ bits, lParam EDITSTREAM*; answers the characters read
constexpr UINT EM_STREAMOUT = WM_USER + 74;      // wParam SF_ bits, lParam EDITSTREAM*; answers the characters written
// wParam FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, lParam FINDTEXTEXW*: the match's start (and chrgText), or -1.
// Searching up, chrg runs from cpMin back to cpMax.
constexpr UINT EM_FINDTEXTEX = WM_USER + 124;
// Formats a range of the text onto a device context (printing): lParam FORMATRANGE* (null empties the
// control's formatting cache), wParam TRUE draws, FALSE only measures; answers the first character
// that did not fit, and rc.bottom moves up to where the text ended.
constexpr UINT EM_FORMATRANGE = WM_USER + 57;
// Our own bit of EM_FORMATRANGE's wParam, beside the draw flag: when not even the range's first line
// (or table row) fits the rectangle, it is placed anyway, clipped to the rectangle, so that a line or
// picture taller than a whole page still moves the printing on. The caller sets it only for a
// rectangle that starts a page.
constexpr WPARAM FR_PLACEFIRSTLINE = 0x2;
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95; // wParam GETTEXTLENGTHEX*
constexpr DWORD GTL_USECRLF = 1; // a paragraph end counts as CR LF
constexpr DWORD GTL_PRECISE = 2;
constexpr DWORD GTL_NUMCHARS = 8;
struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};
// Rectangles in twips of the page; hdc draws, hdcTarget measures.
struct FORMATRANGE {
    HDC hdc;
    HDC hdcTarget;
    RECT rc;
    RECT rcPage;
    CHARRANGE chrg;
};
// wParam a clipboard format (0: any the control takes): whether a paste would insert something.
constexpr UINT EM_CANPASTE = WM_USER + 50;
// wParam TM_PLAINTEXT (pastes and copies text only) or TM_RICHTEXT.
constexpr UINT EM_SETTEXTMODE = WM_USER + 89;
constexpr UINT EM_GETTEXTMODE = WM_USER + 90;
constexpr WPARAM TM_PLAINTEXT = 1;
constexpr WPARAM TM_RICHTEXT = 2;
// wParam AURL_ bits: web and e-mail addresses in the text act as links (never stored as such).
constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
constexpr UINT EM_GETAUTOURLDETECT = WM_USER + 92;
constexpr WPARAM AURL_ENABLEURL = 1;
constexpr WPARAM AURL_ENABLEEMAILADDR = 2;
constexpr UINT EM_REDO = WM_USER + 84;
constexpr UINT EM_CANREDO = WM_USER + 85;

constexpr WPARAM SF_TEXT = 0x0001;      // plain text in UTF-8 (the locale's encoding here)
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SF_UNICODE = 0x0010;   // with SF_TEXT: UTF-16
constexpr WPARAM SFF_SELECTION = 0x8000; // in: replace the selection; out: the selection only

constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_LINK = 0x04000000;
constexpr UINT EN_SELCHANGE = 0x0702;

// The stream callback hands over or takes at most cb bytes and sets *pcb to how many; nonzero stops
// the stream and lands in dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);
struct QRVN_PLATFORM_EXPORT EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

// EM_POSFROMCHAR (wParam POINTL*, lParam the position) and EM_CHARFROMPOS (lParam POINTL*) of the
// rich-text control: client coordinates of a position's left edge and line top, and back.
struct QRVN_PLATFORM_EXPORT POINTL {
    LONG x;
    LONG y;
};
