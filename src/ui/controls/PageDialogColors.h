// PageDialogColors: a property page inside a sheet that a dialog hosts is not asked by the colour
// theme itself; it answers its controls' colour questions and paints its background as the dialog
// around it does, so that a dark theme reaches every page.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/controls/LibraryExport.h"

class CListCtrl;
struct ControlColorSet;

// TRUE when the message was answered for the page (result set): the WM_CTLCOLOR* questions, the
// background and the custom draw of plain push buttons go to the top-level dialog.
QRVN_UICONTROLS_EXPORT BOOL AnswerWithDialogColors(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                                                   LRESULT& result);

// The themed controls' colour set for the fields and lists of a dialog the theme colours, so that they
// paint themselves in the dialog's colours; null while the dialogs keep the system's colours or the
// theme leaves the controls plain.
QRVN_UICONTROLS_EXPORT const ControlColorSet* DialogControlColors();

// A list view asks nobody for its colours: under a dark or custom theme it takes the dialogs' field
// colours (background and text); the system's otherwise.
QRVN_UICONTROLS_EXPORT void TakeDialogFieldColors(CListCtrl& list);
