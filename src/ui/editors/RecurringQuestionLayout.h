// RecurringQuestionLayout: what the two recurring-item questions (CConfirmActionRecurring and
// CConfirmDeleteRecurringSimple) share: the warning icon, the name as they quote it, and the fitting of
// the question into its text control, which grows the dialog and moves the controls below it down.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/WindowTypes.h"
#include "ui/editors/LibraryExport.h"

#include <initializer_list>

// The name whole up to 80 characters, else its first 80 followed by "...".
QRVN_UIEDITORS_EXPORT CString RecurringQuestionName(const CString& name);

// The desktop's warning icon, at the control's size, into the icon control.
void SetRecurringQuestionIcon(HWND dialog, int iconId);

// Puts the question into the text control and measures it with the dialog's font at the control's
// width (word breaks as an edit control breaks lines, no mnemonics). The control takes the measured
// height + 2 (centred on its old place when that is smaller) and is widened to the measured width + 2
// when that is wider. The number of pixels the text needs beyond the control's height (0 or more).
int FitRecurringQuestionText(HWND dialog, int textId, const CString& question);

// Moves the dialog's controls down by dy pixels.
void MoveRecurringQuestionControls(HWND dialog, std::initializer_list<int> ids, int dy);
// The dialog grows by dy pixels at the bottom.
void GrowRecurringQuestion(HWND dialog, int dy);

// Shows the apply-to-all box with the word for the items appended to its caption. Where the caption
// needs more room than the box has (large fonts), the box widens and the buttons to its right and the
// dialog move over by as much, so that nothing is cut.
void ShowApplyToAllBox(HWND dialog, int boxId, const char16_t* items, std::initializer_list<int> buttons);
