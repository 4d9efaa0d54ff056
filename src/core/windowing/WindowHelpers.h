// WindowHelpers: small helpers around windows that the user interface and the start-up code share:
// the window that should own a message box, bringing the program to the front, the process's elevation, moving many controls in one batch, window icons,
// DPI-scaled metrics and font sizes, monitor callbacks and clipboard text. They keep no state except
// the cached check-box size and the screen DPI the program measured at start-up.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/Display.h"
#include "platform/window/MessageCore.h"
#include "platform/base/PlatformTypes.h"
#include "platform/base/SystemErrorText.h" // GetSystemErrorText: the system's text for an error code

struct IDataObject;

// The application's main window, else the hidden frame, else the framework's main window; its last
// active pop-up, or null when none of them exists.
HWND GetActiveOwnerWindow();
// Brings the program to the front: the main window (restored when minimized), else the hidden frame
// (restored too), else the fallback window as it is; its last active pop-up becomes the foreground.
void BringMainWindowToFront(HWND fallback);

// Process and system.
// S_OK with elevated set to whether the process runs with administrative rights (effective user
// root); E_FAIL when the process cannot be queried. Only the current process can be queried.
HRESULT IsProcessElevated(HANDLE process, bool* elevated);
// Whether the user belongs to the administrators (root, or a member of the "sudo", "admin" or
// "wheel" group).
bool IsUserAdmin();
// Always false: the program runs natively.
bool IsWow64();
// Gives the memory the process does not use back to the system, unless the main window exists;
// logs the result.
void TrimWorkingSet();

// One entry of RepositionControls' table.
struct REPOSITIONCONTROL {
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
bool RepositionControls(HWND parent, int dx, int dy, const REPOSITIONCONTROL* controls, int count);

// Icons: the large icon is 16 pixels before version class 4, 32 for class 4 and 24 from class 5 on;
// the small one 16; both scaled by the vertical DPI. The icons are null where the program has no
// icon of that id.
void LoadIconPair(UINT iconId, HICON* largeIcon, HICON* smallIcon);
// The sizes LoadIconPair asks for, in pixels.
int GetLargeIconSize();
int GetSmallIconSize();
// Sends WM_SETICON (big, then small) and destroys the icons the window gave back.
void SetWindowIcons(HWND window, HICON largeIcon, HICON smallIcon);

// Screen DPI the scaling uses (96 = 100 %); the program sets it at start-up.
int GetScreenDpiX();
int GetScreenDpiY();
void SetScreenDpi(int dpiX, int dpiY); // also forgets the cached check-box size and sets the system DPI
// The version class the metrics and icon sizes follow (the original's classes: 3 Vista, 4 Windows 7,
// 5 and above later systems; this system counts as 7). Settable for tests; also forgets the cached
// check-box size.
int GetMetricsVersionClass();
void SetMetricsVersionClass(int versionClass);

// Check-box width and height for the screen DPI, cached after the first call.
SIZE GetCheckBoxSize();
// Extra row height in pixels for the vertical DPI.
int GetCheckBoxMargin(BOOL flag);
// Logical font height of a point size (raised to the minimum first); without a device context the
// screen DPI is used.
int FontPointsToHeight(HDC dc, int points, int minimumPoints);
// Point size of a logical font height.
int FontHeightToPoints(HDC dc, int height);

// Monitor enumeration callbacks: the data of MaxWorkAreaHeightProc is a pointer to an int32_t that is
// raised to the largest work-area height; LogMonitorProc logs one line per monitor. Both continue.
BOOL MaxWorkAreaHeightProc(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);
BOOL LogMonitorProc(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);

// Data objects and the clipboard.
// The data object's global memory of the format, owned by the caller (GlobalFree), or null.
HGLOBAL GetDataObjectGlobal(IDataObject* data, UINT format);
// Unicode text when offered, else 8-bit text converted; false (text unchanged) when neither is there.
bool GetClipboardText(IDataObject* data, CString& text);
