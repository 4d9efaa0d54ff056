// RichEditFormat: the character format and background colour messages of the Rich Edit control,
// which the program's edit windows standing for one answer too.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowMessages.h"

// The character format of EM_SETCHARFORMAT: the members dwMask names are valid.
struct QRVN_PLATFORM_EXPORT CHARFORMATW {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[32];
};

constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000; // the system's window text colour instead of crTextColor
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;
// wParam nonzero: the system's window colour; else lParam is the colour. Answers the previous colour.
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
// wParam SCF_DEFAULT or SCF_SELECTION, lParam CHARFORMATW*: fills the members it can and leaves in
// dwMask those that are valid (a control that does not answer leaves the record as it was).
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
// wParam SCF_*, lParam CHARFORMATW*; answers nonzero when taken.
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
