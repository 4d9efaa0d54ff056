// ListBoxControl: the "ListBox" window class (and "ComboLBox", the drop-down list of a combo box):
// strings or owner-drawn items with their data, sorted with the user's collation (LBS_SORT), single,
// multiple (LBS_MULTIPLESEL) or extended (LBS_EXTENDEDSEL) selection, type-ahead.
// With LBS_NOTIFY a mouse click gives LBN_SELCHANGE (also on the item already selected, as the
// platform does), a keyboard move one only when the selection changes, a double click LBN_DBLCLK;
// LB_SETCURSEL and LB_SETSEL never notify. LBN_SETFOCUS and LBN_KILLFOCUS come with LBS_NOTIFY.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/window/MessageCore.h"

QRVN_CONTROLS_EXPORT LRESULT ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterListBoxClass();
// The class name of a combo box's drop-down list (LBS_COMBOBOX). Such a list tells its combo box,
// by WM_COMMAND with these codes, that the mouse released on an item (picked) or outside the list.
constexpr char16_t kComboListClass[] = u"ComboLBox";
constexpr WORD kComboListPicked = 0x7F01;
constexpr WORD kComboListDismissed = 0x7F02;
