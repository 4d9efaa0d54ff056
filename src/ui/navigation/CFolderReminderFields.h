// CFolderReminderFields: the default reminders of a calendar folder's page: one reminder in the period
// combo 1292 ("No reminder" first), several as a read-only list text 1377 in the combo's place, and the
// button 818 beside them that opens the reminders dialog. The calendar and the internet-calendar pages
// share it; the list is the page's working copy until the page saves.
#pragma once

#include "items/CDbTreeFolderElem.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/navigation/LibraryExport.h"

class CWnd;

namespace reminderfields {
constexpr int kCombo = 1292, kList = 1377, kButton = 818;
} // namespace reminderfields

class QRVN_UINAVIGATION_EXPORT CFolderReminderFields {
public:
    // Subclasses the combo of the page, fills it and takes the folder's list.
    void Attach(CWnd& page, const ReminderSpanArray& spans);
    // Several reminders: the list text shown, its button's right edge 4 pixels right of the anchor
    // control's; at most one: the combo shown with the button 3 pixels (at 96 DPI) right of it.
    void Layout(int anchorId);
    // The button: the combo's text committed into the list (one entry, none for "No reminder"; an
    // invalid text leaves the list), the reminders dialog on a copy, its list taken on OK.
    void EditReminders(int anchorId);
    // The list to store: with at most one reminder the combo's committed value (FALSE, with the focus
    // in the combo and the duration warning shown, when it holds none).
    BOOL TakeReminders(ReminderSpanArray& spans);
    const ReminderSpanArray& Spans() const { return m_spans; }
    CCustomComboBoxPeriodCtrl& Combo() { return m_combo; }

private:
    CWnd* m_page = nullptr;
    CCustomComboBoxPeriodCtrl m_combo;
    ReminderSpanArray m_spans;
};
