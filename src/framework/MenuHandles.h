// MenuHandles: menus as the platform shapes them (HMENU handles of item lists) and the calls that make
// and change them. A menu item has a type (string, separator, owner-drawn), a state (checked, grayed,
// default, ...), an id or a sub-menu, a text with its accelerator text after a tab, and item data.
// Menus are ours: the window that shows them is in CMenuWindow.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;

struct QRVN_FRAMEWORK_EXPORT MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    void* hbmpChecked;
    void* hbmpUnchecked;
    uintptr_t dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
    void* hbmpItem;
};

QRVN_FRAMEWORK_EXPORT HMENU CreateMenu();
QRVN_FRAMEWORK_EXPORT HMENU CreatePopupMenu();
QRVN_FRAMEWORK_EXPORT BOOL DestroyMenu(HMENU menu); // with its sub-menus
QRVN_FRAMEWORK_EXPORT BOOL IsMenu(HMENU menu);
// newItem is the id, or the sub-menu with MF_POPUP; text is the item's text (ignored for separators),
// or the item data for owner-drawn items.
QRVN_FRAMEWORK_EXPORT BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR newItem, LPCWSTR text);
QRVN_FRAMEWORK_EXPORT BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCWSTR text);
QRVN_FRAMEWORK_EXPORT BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
QRVN_FRAMEWORK_EXPORT BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
QRVN_FRAMEWORK_EXPORT BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
QRVN_FRAMEWORK_EXPORT BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
QRVN_FRAMEWORK_EXPORT BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
QRVN_FRAMEWORK_EXPORT int GetMenuItemCount(HMENU menu);        // -1 for no menu
QRVN_FRAMEWORK_EXPORT UINT GetMenuItemID(HMENU menu, int pos); // -1 for a sub-menu or no item
QRVN_FRAMEWORK_EXPORT HMENU GetSubMenu(HMENU menu, int pos);
QRVN_FRAMEWORK_EXPORT UINT GetMenuState(HMENU menu, UINT item, UINT flags); // -1 for no item
QRVN_FRAMEWORK_EXPORT int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags);
QRVN_FRAMEWORK_EXPORT BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCWSTR text);
QRVN_FRAMEWORK_EXPORT DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);  // the previous state, -1 for no item
QRVN_FRAMEWORK_EXPORT BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable); // the previous state, -1 for no item
QRVN_FRAMEWORK_EXPORT BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
QRVN_FRAMEWORK_EXPORT BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
QRVN_FRAMEWORK_EXPORT UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

// The item's text as stored (mnemonic ampersand and tab-separated accelerator text included).
QRVN_FRAMEWORK_EXPORT CString GetMenuItemText(HMENU menu, int pos);
