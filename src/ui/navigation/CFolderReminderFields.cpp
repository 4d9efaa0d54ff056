/*
 * Keeps a folder's default reminders in m_spans and shows them by count: the period combo for none
 * or one, a text for several. Attach must run first; Layout then places and fills the controls,
 * and runs again when the dialog has changed the list. With at most one reminder the combo holds
 * the live value, so EditReminders and TakeReminders commit its text before they use the list.
 */
#include "ui/navigation/CFolderReminderFields.h"
#include "ui/navigation/CFolderPropertiesBasePage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "core/dates/DurationTexts.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "ui/editors/CEditRemindersDlg.h"

#include <algorithm>

namespace {

// Gives a child's rectangle in its parent's client coordinates. Mapping both corners in one call
// lets Windows swap left and right in a mirrored parent, so left stays the smaller.
RECT RectIn(HWND parent, HWND child)
{
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
} // namespace

void CFolderReminderFields::Attach(CWnd& page, const ReminderSpanArray& spans)
{
    m_page = &page;
    m_spans.Copy(spans);
    m_combo.m_bFirstEntryIsNone = TRUE;
    m_combo.m_bAllowZero = TRUE;
    m_combo.SubclassDlgItem(reminderfields::kCombo, &page);
    FillPeriodComboBox(TRUE, u"No reminder", &m_combo, TRUE);
}

void CFolderReminderFields::Layout(int anchorId)
{
    if (!m_page)
        return;
    HWND page = m_page->m_hWnd;
    HWND list = ::GetDlgItem(page, reminderfields::kList);
    HWND button = ::GetDlgItem(page, reminderfields::kButton);
    if (!list || !button)
        return;
    const RECT listRect = RectIn(page, list);
    const RECT buttonRect = RectIn(page, button);
    const int buttonWidth = buttonRect.right - buttonRect.left, buttonHeight = buttonRect.bottom - buttonRect.top;
    // Centres the button on the list's height: 30 against 24 gives an offset of 3. A button taller
    // than the list starts at the list's top.
    const int top = listRect.top + std::max(0, ((listRect.bottom - listRect.top) - buttonHeight) / 2);
    const bool several = m_spans.GetSize() > 1;
    int buttonLeft = 0;
    if (several) {
        const RECT anchor = RectIn(page, ::GetDlgItem(page, anchorId));
        // With the anchor's right edge at 300 and a button 80 wide, the button starts at 224 and
        // the list ends at 221.
        buttonLeft = anchor.right + 4 - buttonWidth;
        ::SetWindowPos(list, nullptr, 0, 0, buttonLeft - 3 - listRect.left, listRect.bottom - listRect.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowTextW(list, FormatReminderList(m_spans).GetString());
    } else {
        const RECT combo = RectIn(page, m_combo.m_hWnd);
        buttonLeft = combo.right + MulDiv(3, GetScreenDpiX(), 96);
        ::SetWindowPos(list, nullptr, 0, 0, buttonLeft - 3 - listRect.left, listRect.bottom - listRect.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A null status, not a zero length, stands for no reminder.
        COleDateTimeSpan none;
        none.SetStatus(COleDateTimeSpan::null);
        m_combo.SetPeriod(m_spans.GetSize() == 1 ? m_spans[0] : none);
    }
    ::SetWindowPos(button, nullptr, buttonLeft, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(list, several ? SW_SHOW : SW_HIDE);
    m_combo.ShowWindow(several ? SW_HIDE : SW_SHOW);
}

void CFolderReminderFields::EditReminders(int anchorId)
{
    if (!m_page)
        return;
    // Noted before the dialog takes the focus, since Layout may hide the control that had it.
    HWND focus = ::GetFocus();
    if (m_spans.GetSize() <= 1) {
        m_combo.CommitText();
        COleDateTimeSpan span;
        if (m_combo.GetPeriod(span)) {
            m_spans.RemoveAll();
            if (span.GetStatus() == COleDateTimeSpan::valid)
                m_spans.Add(span);
        }
    }
    CEditRemindersDlg dialog(m_spans, m_page);
    if (dialog.DoModal() != IDOK)
        return;
    // The focus may sit in a child of the combo, such as its edit field.
    const bool comboHadFocus = focus && (focus == m_combo.m_hWnd || ::IsChild(m_combo.m_hWnd, focus));
    const bool listHadFocus = focus == ::GetDlgItem(m_page->m_hWnd, reminderfields::kList);
    m_spans.Copy(dialog.GetSpans());
    Layout(anchorId);
    const bool several = m_spans.GetSize() > 1;
    if (several && comboHadFocus)
        ::SetFocus(::GetDlgItem(m_page->m_hWnd, reminderfields::kList));
    else if (!several && listHadFocus)
        m_combo.SetFocus();
}

BOOL CFolderReminderFields::TakeReminders(ReminderSpanArray& spans)
{
    // Several reminders exist only in the list, so the hidden combo is not asked.
    if (m_spans.GetSize() > 1) {
        spans.Copy(m_spans);
        return TRUE;
    }
    m_combo.CommitText();
    COleDateTimeSpan span;
    if (!m_combo.GetPeriod(span)) {
        m_combo.SetFocus();
        WarningMessageBoxRes(folderpage::kDurationNotValid, m_page ? m_page->m_hWnd : nullptr, folderpage::kShortcutsHelp);
        return FALSE;
    }
    m_spans.RemoveAll();
    if (span.GetStatus() == COleDateTimeSpan::valid)
        m_spans.Add(span);
    spans.Copy(m_spans);
    return TRUE;
}
