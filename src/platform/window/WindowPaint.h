// WindowPaint: update regions and WM_PAINT. Each window keeps the part of its client area that needs
// drawing as rectangle bands; a thread's queue yields WM_PAINT for its windows with something to draw
// once it has no posted or input messages, before timers, the window nearest the top of the tree
// first. Two invalidations before the paint give one WM_PAINT with their union.
// The drawing itself lives above the window core: the drawing library installs a paint host that
// DefWindowProc calls for WM_PAINT and WM_ERASEBKGND; without one a default WM_PAINT only validates.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RegionBands.h"
#include "platform/window/WindowTypes.h"

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// Drawing of the windows, supplied by the drawing library.
class QRVN_PLATFORM_EXPORT IPaintHost {
public:
    virtual ~IPaintHost() = default;
    // DefWindowProc's WM_PAINT: begins and ends a paint, which validates and erases.
    virtual void DefaultPaint(HWND window) = 0;
    // DefWindowProc's WM_ERASEBKGND: fills the paint area with the class background; non-zero when
    // it erased.
    virtual LRESULT EraseBackground(HWND window, HDC dc) = 0;
    // DefWindowProc's WM_PRINT: draws the window (as the flags say) into the context.
    virtual void Print(HWND window, HDC dc, LPARAM flags) = 0;
    // DefWindowProc's WM_NCPAINT: draws the window's frame.
    virtual void PaintFrame(HWND window) = 0;
    // DefWindowProc's WM_PRINTCLIENT: the window's own painting, directed into the context.
    virtual void PrintClient(HWND window, HDC dc) = 0;
};
QRVN_PLATFORM_EXPORT IPaintHost* SetPaintHost(IPaintHost* host); // gives the previous one
QRVN_PLATFORM_EXPORT IPaintHost* GetPaintHost();

QRVN_PLATFORM_EXPORT BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase); // null rectangle: the whole client area
QRVN_PLATFORM_EXPORT BOOL ValidateRect(HWND window, const RECT* rect);
// Area in client coordinates; null for the whole client area. Children follow RDW_ALLCHILDREN or
// RDW_NOCHILDREN, else they are included unless the window has WS_CLIPCHILDREN. RDW_UPDATENOW paints
// the windows concerned before returning.
QRVN_PLATFORM_EXPORT BOOL RedrawWindowArea(HWND window, const RECT* rect, const RegionBands* area, UINT flags);
inline BOOL RedrawWindow(HWND window, const RECT* rect, std::nullptr_t, UINT flags)
{
    return RedrawWindowArea(window, rect, nullptr, flags);
}
// Sends WM_PAINT at once when the window has something to draw.
QRVN_PLATFORM_EXPORT BOOL UpdateWindow(HWND window);
// Freezes the drawing of a window and its children while it is filled: invalidations gather, but
// nothing is painted (no WM_PAINT, UpdateWindow and RDW_UPDATENOW paint nothing there) until the lock
// is released with a null window, after which the gathered areas paint as usual. One window at a time:
// FALSE when another is locked (or, for null, when none is).
QRVN_PLATFORM_EXPORT BOOL LockWindowUpdate(HWND window);
// The bounding rectangle of the update region (empty when there is nothing to draw); TRUE when there
// is something. With erase, the background is erased first as the platform does.
QRVN_PLATFORM_EXPORT BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// The update region in client coordinates.
QRVN_PLATFORM_EXPORT int GetUpdateRegionBands(HWND window, RegionBands* area);

// For the drawing library. Takes and validates the window's update region (client coordinates) and
// whether the background is to be erased.
QRVN_PLATFORM_EXPORT BOOL TakeUpdateRegion(HWND window, RegionBands* area, bool* erase);
// Whether the window's frame waits for WM_NCPAINT (BeginPaint sends it; the paint clears it).
QRVN_PLATFORM_EXPORT BOOL NeedsFramePaint(HWND window);
// The frame of a window (its rectangle less the client area) in window coordinates.
QRVN_PLATFORM_EXPORT BOOL GetFrameRegion(HWND window, RegionBands* area);
// The part of the client area that is on screen (client coordinates): inside every ancestor's
// client area, without visible children when clipChildren is set (or the window has
// WS_CLIPCHILDREN), without visible siblings above it that have WS_CLIPSIBLINGS. Empty for a
// window that is not visible.
QRVN_PLATFORM_EXPORT BOOL GetVisibleRegion(HWND window, bool clipChildren, RegionBands* area);
// The same with the children's part said explicitly (Never: what a child's frame may draw on).
enum class ChildClip { Never, ByStyle, Always };
QRVN_PLATFORM_EXPORT BOOL GetVisibleArea(HWND window, ChildClip children, RegionBands* area);
// The top-level window a window's pixels belong to, and the offset of its client area in that
// window's rectangle.
QRVN_PLATFORM_EXPORT HWND GetPaintRoot(HWND window, POINT* clientOffset);
