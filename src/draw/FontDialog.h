// FontDialog: the system's font dialog as the platform calls it (ChooseFontW). The structure's
// LOGFONT becomes a request in points at the screen's DPI for the installed font-dialog presenter
// (platform/window/FontDialogPresenter.h), and the user's choice comes back as a LOGFONT of the same
// DPI (a negative character height), the size in tenths of a point and the font type.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_NOVERTFONTS = 0x01000000;

constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;

struct QRVN_DRAW_EXPORT CHOOSEFONTW {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONTW* lpLogFont; // in: shown first with CF_INITTOLOGFONTSTRUCT; out: the font chosen
    int iPointSize;      // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;  // in and out with CF_EFFECTS
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
    HINSTANCE hInstance;
    LPWSTR lpszStyle;
    WORD nFontType;      // out: BOLD_, ITALIC_ or REGULAR_FONTTYPE with SCREEN_FONTTYPE
    WORD reserved;
    int nSizeMin;        // points, with CF_LIMITSIZE
    int nSizeMax;
};

// TRUE when a font was chosen (the LOGFONT, size, type and, with CF_EFFECTS, colour set); FALSE
// when cancelled, without a display, or when the structure is malformed (nothing changed).
QRVN_DRAW_EXPORT BOOL ChooseFontW(CHOOSEFONTW* request);
