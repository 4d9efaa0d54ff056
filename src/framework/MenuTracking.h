// MenuTracking: pop-up menus shown and tracked by the program itself, drawn flat: check marks, radio
// marks, default items in bold, sub-menus with an arrow, accelerator texts right-aligned, owner-drawn
// items through WM_MEASUREITEM and WM_DRAWITEM. The owner gets WM_ENTERMENULOOP, WM_INITMENUPOPUP
// before each menu opens (update handlers run there), WM_ENTERIDLE while the loop waits and
// WM_EXITMENULOOP. Keys: Up and Down move, Right and Enter open a sub-menu, Left and Escape close one,
// Enter and mnemonics choose; the mouse chooses by click and opens a sub-menu by resting on it.
// A menu is kept on its monitor, flipping to the other side of the point when it would pass the edge.
#pragma once

#include "framework/LibraryExport.h"
#include "framework/MenuHandles.h"

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr WPARAM MSGF_MENU = 2;
// Sent to a menu window of the menu being tracked: answers the menu it shows.
constexpr UINT MN_GETHMENU = 0x01E1;

struct QRVN_FRAMEWORK_EXPORT TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};

// Shows the menu at the screen point (leaving the params' rectangle free: below it, else above it) and
// tracks it until an item is chosen or the menu is cancelled.
// With TPM_RETURNCMD the chosen id (0 for none) is returned; otherwise WM_COMMAND is posted to the
// owner and the result is whether an item was chosen.
QRVN_FRAMEWORK_EXPORT BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
QRVN_FRAMEWORK_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// Ends the menu being tracked on this thread (as cancelled).
QRVN_FRAMEWORK_EXPORT BOOL EndMenu();
// The menu windows of the menu being tracked (outermost first), for tests and the look; without a
// buffer, how many are open.
QRVN_FRAMEWORK_EXPORT int GetTrackedMenuWindows(HWND* windows, int count);
// The screen rectangle of the item at the position while its menu is shown (the window argument is not
// needed for pop-up menus); FALSE when the menu is not shown or has no such item.
QRVN_FRAMEWORK_EXPORT BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, RECT* rect);
