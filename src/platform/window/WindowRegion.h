// WindowRegion: a window's shape, the part of its rectangle where it shows and takes the pointer
// (the platform's window region), and a layered window's opacity. The drawing library's SetWindowRgn
// sets the shape from a region handle; a display backend shapes the window on screen from it and
// shows a layered pop-up see-through where a compositor can blend it.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/RegionBands.h"
#include "platform/window/WindowTypes.h"

// Gives the window the shape, in window coordinates (from the top-left corner of its frame); null
// takes the shape away (the whole rectangle again). With redraw, a visible window repaints. FALSE
// when the window does not exist.
QRVN_PLATFORM_EXPORT BOOL SetWindowRegion(HWND window, const RegionBands* shape, BOOL redraw);
// The window's shape; false when it has none (or does not exist).
QRVN_PLATFORM_EXPORT bool GetWindowRegion(HWND window, RegionBands& shape);

constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// Sets the opacity of a window with WS_EX_LAYERED (0 invisible, 255 opaque) when flags hold LWA_ALPHA.
// A colour key is not kept: the backends show no pixel see-through by its colour. FALSE when the window
// does not exist or is not layered.
QRVN_PLATFORM_EXPORT BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
// The window's opacity: 255 unless set.
QRVN_PLATFORM_EXPORT BYTE GetLayeredWindowAlpha(HWND window);
