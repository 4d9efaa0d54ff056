// DialogManager: dialogs made from our templates and the keyboard of dialogs. A dialog is a window
// of the class "#32770" whose controls come from the template, placed in dialog units of its font
// (MapDialogRect: a horizontal unit is a quarter of the font's average width of A-Z and a-z, a
// vertical unit an eighth of its height). IsDialogMessage gives a dialog its keys: Tab and Shift+Tab
// over the WS_TABSTOP controls (into DS_CONTROL child dialogs), arrows within a WS_GROUP group, Enter
// for the default button, Escape for IDCANCEL, mnemonics with and without Alt; a control takes keys
// for itself by its WM_GETDLGCODE answer. The dialog keeps its focused control across activation.
#pragma once

#include "framework/ControlMessages.h"
#include "framework/LibraryExport.h"
#include "framework/Resources.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Window extra bytes of a dialog (GetWindowLongPtr indexes).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = int(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + int(sizeof(DLGPROC));
constexpr int DLGWINDOWEXTRA = DWLP_USER + int(sizeof(LONG_PTR));

constexpr char16_t kDialogClassName[] = u"#32770";
constexpr int IDC_STATIC = -1;

// A dialog from the template; its procedure receives WM_INITDIALOG with the parameter. Null when the
// dialog or one of its controls cannot be made. Shown when the template's style has WS_VISIBLE.
QRVN_FRAMEWORK_EXPORT HWND CreateDialogIndirectParamW(HINSTANCE instance, const resources::DialogResource* dialogTemplate, HWND parent,
                                DLGPROC procedure, LPARAM param);
QRVN_FRAMEWORK_EXPORT HWND CreateDialogParamW(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC procedure, LPARAM param);
// Runs the dialog modally (its owner disabled, a message loop of its own) until EndDialog; -1 when
// it cannot be made.
QRVN_FRAMEWORK_EXPORT INT_PTR DialogBoxParamW(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC procedure, LPARAM param);
QRVN_FRAMEWORK_EXPORT BOOL EndDialog(HWND dialog, INT_PTR result);
QRVN_FRAMEWORK_EXPORT LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_FRAMEWORK_EXPORT BOOL IsDialogMessageW(HWND dialog, MSG* msg);

QRVN_FRAMEWORK_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
QRVN_FRAMEWORK_EXPORT HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// What a window is centred on: the owner's rectangle when it is shown and not minimized, else the work
// area of the main monitor (a hidden frame or a minimized window would put it in the screen's corner).
QRVN_FRAMEWORK_EXPORT RECT GetCentringArea(HWND owner);
// The origin moved as little as needed for a window of the size to lie inside its monitor's work area.
QRVN_FRAMEWORK_EXPORT POINT KeepOnMonitor(POINT origin, SIZE size);
// Converts a rectangle in dialog units of the dialog's font into pixels.
QRVN_FRAMEWORK_EXPORT BOOL MapDialogRect(HWND dialog, RECT* rect);
// The dialog units of a font (at the screen's DPI): cx the average width of A-Z and a-z, cy the height.
QRVN_FRAMEWORK_EXPORT SIZE GetDialogBaseUnitsOf(HFONT font);
// The client size in pixels that a dialog made from the template gets (its font at the screen's DPI).
QRVN_FRAMEWORK_EXPORT SIZE GetDialogTemplateSize(const resources::DialogResource* dialogTemplate);

QRVN_FRAMEWORK_EXPORT LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_FRAMEWORK_EXPORT BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
QRVN_FRAMEWORK_EXPORT BOOL CheckDlgButton(HWND dialog, int id, UINT check);
QRVN_FRAMEWORK_EXPORT UINT IsDlgButtonChecked(HWND dialog, int id);
QRVN_FRAMEWORK_EXPORT BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
