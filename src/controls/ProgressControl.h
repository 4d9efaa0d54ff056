// ProgressControl: the "msctls_progress32" window class: a bar filled from the left (or from the
// bottom with PBS_VERTICAL) in proportion to its position in its range (0 to 100 and a step of 10
// at first), or, with PBS_MARQUEE and PBM_SETMARQUEE on, a block that runs along it on a timer.
// Positions are kept within the range; PBM_STEPIT starts again from the minimum past the maximum.
// The bar shows its state's colour: the highlight normally, red for PBST_ERROR, amber for PBST_PAUSED.
#pragma once

#include "controls/LibraryExport.h"
#include "framework/ControlMessages.h"

constexpr char16_t PROGRESS_CLASSW[] = u"msctls_progress32";
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;
constexpr DWORD PBS_MARQUEE = 0x08;
constexpr DWORD PBS_SMOOTHREVERSE = 0x10;
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETMARQUEE = WM_USER + 10;
constexpr UINT PBM_GETSTEP = WM_USER + 13;
constexpr UINT PBM_GETBKCOLOR = WM_USER + 14;
constexpr UINT PBM_GETBARCOLOR = WM_USER + 15;
constexpr UINT PBM_SETSTATE = WM_USER + 16;
constexpr UINT PBM_GETSTATE = WM_USER + 17;
constexpr UINT PBM_SETBKCOLOR = 0x2001; // CCM_SETBKCOLOR
constexpr WPARAM PBST_NORMAL = 1;
constexpr WPARAM PBST_ERROR = 2;
constexpr WPARAM PBST_PAUSED = 3;

struct QRVN_CONTROLS_EXPORT PBRANGE {
    int iLow;
    int iHigh;
};

QRVN_CONTROLS_EXPORT LRESULT ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterProgressClass();
