// ComboBoxControl: the "ComboBox" window class: a selection field (a child "Edit" for CBS_DROPDOWN
// and CBS_SIMPLE, drawn by the combo for CBS_DROPDOWNLIST) over a list that for the drop-down kinds
// is a top-most pop-up ("ComboLBox"). The edit and the list are real windows, reachable by
// GetComboBoxInfo and open to subclassing.
// Notifications: a mouse pick in the open list gives CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE;
// Escape CBN_SELENDCANCEL, CBN_CLOSEUP; opening CBN_DROPDOWN; arrows and type-ahead in the closed
// field CBN_SELCHANGE; CB_SETCURSEL nothing. The edit's changes come as CBN_EDITUPDATE and
// CBN_EDITCHANGE, the focus as CBN_SETFOCUS and CBN_KILLFOCUS.
#pragma once

#include "controls/ControlStyles.h"
#include "controls/LibraryExport.h"

QRVN_CONTROLS_EXPORT LRESULT ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterComboBoxClass();
QRVN_CONTROLS_EXPORT BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info);
