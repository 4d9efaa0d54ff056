// DialogTheme: the look a colour theme gives the program's dialogs. The controls library installs a
// hook while a dark or custom theme colours the dialogs; the dialog manager's default procedure lets
// it answer first the messages that decide a dialog's colours: WM_CTLCOLOR* (the dialog's and its
// controls' background and text), WM_ERASEBKGND and the push buttons' custom drawing (WM_NOTIFY
// with NM_CUSTOMDRAW). Without a hook the dialogs keep the system's colours.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/window/MessageCore.h"

// Answers the message for the dialog (result set, true) or leaves it to the default (false).
using DialogThemeHook = bool (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Installs the hook (null: none) for every dialog of the process.
QRVN_FRAMEWORK_EXPORT void SetDialogThemeHook(DialogThemeHook hook);
QRVN_FRAMEWORK_EXPORT DialogThemeHook GetDialogThemeHook();
// Whether the hook is asked about the message.
QRVN_FRAMEWORK_EXPORT bool IsDialogThemeMessage(UINT message);
