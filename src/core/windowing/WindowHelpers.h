// WindowHelpers: small helpers around windows that the user interface and the start-up code share:
// the window that should own a message box, bringing the program to the front, the process's elevation, moving many controls in one batch, window icons,
// DPI-scaled metrics and font sizes, monitor callbacks and clipboard text. They keep no state except
// the cached check-box size and the screen DPI the program measured at start-up.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/window/Display.h"
#include "platform/window/MessageCore.h"
#include "platform/base/PlatformTypes.h"
#include "platform/base/SystemErrorText.h" // GetSystemErrorText: the system's text for an error code

struct IDataObject;

// The application's main window, else the hidden frame, else the framework's main window; its last
// active pop-up, or null when none of them exists.
QRVN_CORE_EXPORT HWND GetActiveOwnerWindow();
// Brings the program to the front: the main window (restored when minimized), else the hidden frame
// (restored too), else the fallback window as it is; its last active pop-up becomes the foreground.
QRVN_CORE_EXPORT void BringMainWindowToFront(HWND fallback);

// Process and system.
// S_OK with elevated set to whether the process runs with administrative rights (effective user
// root); E_FAIL when the process cannot be queried. Only the current process can be queried.
QRVN_CORE_EXPORT HRESULT IsProcessElevated(HANDLE process, bool* elevated);
// Whether the user belongs to the administrators (root, or a member of the "sudo", "admin" or
// "wheel" group).
QRVN_CORE_EXPORT bool IsUserAdmin();
// Always false: the program runs natively.
QRVN_CORE_EXPORT bool IsWow64();
// Gives the memory the process does not use back to the system, unless the main window exists;
// logs the result.
QRVN_CORE_EXPORT void TrimWorkingSet();

// One entry of RepositionControls' table.
struct QRVN_CORE_EXPORT REPOSITIONCONTROL {
    int32_t idKind;   // non-zero: handle is a dialog item id of the parent; 0: a window handle
    intptr_t handle;  // dialog item id or window handle
    int32_t moveFlags; // RCF_* below
    int32_t swpFlags;  // SetWindowPos flags passed on for this window
};
constexpr int32_t RCF_TOP = 0x01;      // top edge += dy
constexpr int32_t RCF_BOTTOM = 0x02;   // bottom edge += dy
constexpr int32_t RCF_LEFT = 0x04;     // left edge += dx
constexpr int32_t RCF_RIGHT = 0x08;    // right edge += dx
constexpr int32_t RCF_MOVE_X = 0x10;   // move by dx
constexpr int32_t RCF_MOVE_Y = 0x20;   // move by dy
constexpr int32_t RCF_MOVE_XY = 0x40;  // move by dx and dy
// Moves and sizes the listed windows in one deferred batch; entries whose window does not exist are
// skipped. False when the batch cannot be made.
QRVN_CORE_EXPORT bool RepositionControls(HWND parent, int dx, int dy, const REPOSITIONCONTROL* controls, int count);

// Icons: the large icon is 16 pixels before version class 4, 32 for class 4 and 24 from class 5 on;
// the small one 16; both scaled by the vertical DPI. The icons are null where the program has no
// icon of that id.
QRVN_CORE_EXPORT void LoadIconPair(UINT iconId, HICON* largeIcon, HICON* smallIcon);
// The sizes LoadIconPair asks for, in pixels.
QRVN_CORE_EXPORT int GetLargeIconSize();
QRVN_CORE_EXPORT int GetSmallIconSize();
// Sends WM_SETICON (big, then small) and destroys the icons the window gave back.
QRVN_CORE_EXPORT void SetWindowIcons(HWND window, HICON largeIcon, HICON smallIcon);

// Screen DPI the scaling uses (96 = 100 %); the program sets it at start-up.
QRVN_CORE_EXPORT int GetScreenDpiX();
QRVN_CORE_EXPORT int GetScreenDpiY();
QRVN_CORE_EXPORT void SetScreenDpi(int dpiX, int dpiY); // also forgets the cached check-box size and sets the system DPI
// A width or a height given in pixels at 96 DPI, at the screen's horizontal or vertical DPI.
QRVN_CORE_EXPORT int ScaleWidthToScreen(int pixels);
QRVN_CORE_EXPORT int ScaleHeightToScreen(int pixels);
// The version class the metrics and icon sizes follow (the original's classes: 3 Vista, 4 Windows 7,
// 5 and above later systems; this system counts as 7). Settable for tests; also forgets the cached
// check-box size.
QRVN_CORE_EXPORT int GetMetricsVersionClass();
QRVN_CORE_EXPORT void SetMetricsVersionClass(int versionClass);

// Check-box width and height for the screen DPI, cached after the first call.
QRVN_CORE_EXPORT SIZE GetCheckBoxSize();
// Extra row height in pixels for the vertical DPI.
QRVN_CORE_EXPORT int GetCheckBoxMargin(BOOL flag);
// Logical font height of a point size (raised to the minimum first); without a device context the
// screen DPI is used.
QRVN_CORE_EXPORT int FontPointsToHeight(HDC dc, int points, int minimumPoints);
// Point size of a logical font height.
QRVN_CORE_EXPORT int FontHeightToPoints(HDC dc, int height);

// Monitor enumeration callbacks: the data of MaxWorkAreaHeightProc is a pointer to an int32_t that is
// raised to the largest work-area height; LogMonitorProc logs one line per monitor. Both continue.
QRVN_CORE_EXPORT BOOL MaxWorkAreaHeightProc(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);
QRVN_CORE_EXPORT BOOL LogMonitorProc(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);

// Data objects and the clipboard.
// The data object's global memory of the format, owned by the caller (GlobalFree), or null.
QRVN_CORE_EXPORT HGLOBAL GetDataObjectGlobal(IDataObject* data, UINT format);
// Unicode text when offered, else 8-bit text converted; false (text unchanged) when neither is there.
QRVN_CORE_EXPORT bool GetClipboardText(IDataObject* data, CString& text);
