/*
 * Edits a working copy of the lead times through a period box and a list box. The array and the
 * list box change together, so a line's number is also its index in the array, and both adding and
 * deleting rely on that. Commands and notifications from the controls lead to the add and delete
 * steps and to the enabling of their buttons. The array given to the constructor stays untouched;
 * the caller fetches the result from the dialog.
 */
#include "ui/editors/CEditRemindersDlg.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "core/dates/DurationTexts.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "ui/editors/CRecurrencePatternControls.h"

#include <cmath>

namespace {

bool SameLeadTime(const COleDateTimeSpan& a, const COleDateTimeSpan& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    // Two null spans match. Valid spans are compared as fractions of a day, and times 86400 the
    // difference is in seconds: 0.4 s apart counts as the same lead time, 0.6 s does not.
    return a.GetStatus() == COleDateTimeSpan::null || std::fabs(double(a) - double(b)) * 86400.0 < 0.5;
}

} // namespace

CEditRemindersDlg::CEditRemindersDlg(const CReminderSpanArray& spans, CWnd* parent) : CDialog(kTemplateId, parent)
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
    m_spans.Copy(spans);
}

int CEditRemindersDlg::InsertSpan(CReminderSpanArray& spans, const COleDateTimeSpan& span)
{
    for (int i = 0; i < spans.GetSize(); ++i)
        if (SameLeadTime(spans[i], span))
            return -1;
    // Null entries are passed over in the search. Adding 30 minutes to 5, 15 and 60 stops at 60
    // and returns index 2; adding 90 finds nothing larger and is appended at index 3.
    if (span.GetStatus() == COleDateTimeSpan::valid)
        for (int i = 0; i < spans.GetSize(); ++i)
            if (spans[i].GetStatus() == COleDateTimeSpan::valid && double(spans[i]) > double(span)) {
                spans.InsertAt(i, span);
                return i;
            }
    return spans.Add(span);
}

BOOL CEditRemindersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_period.m_bAllowZero = TRUE;
    m_period.SubclassDlgItem(kPeriod, this);
    FillPeriodComboBox(FALSE, nullptr, &m_period, TRUE);
    // The box starts empty after the fill, so the UpdateAddButton call below leaves Add disabled
    // until there is text.
    m_period.SetWindowText(u"");
    for (int i = 0; i < m_spans.GetSize(); ++i)
        ::SendDlgItemMessageW(m_hWnd, kList, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(FormatDuration(m_spans[i]).GetString()));
    UpdateAddButton();
    return TRUE;
}

void CEditRemindersDlg::UpdateAddButton()
{
    const bool hasText = !m_period.GetWindowText().IsEmpty();
    HWND add = ::GetDlgItem(m_hWnd, kAdd);
    ::EnableWindow(add, hasText);
    ::SendMessageW(add, BM_SETSTYLE, hasText ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

int CEditRemindersDlg::GetSelectedLine() const
{
    return int(::SendDlgItemMessageW(m_hWnd, kList, LB_GETCURSEL, 0, 0));
}

void CEditRemindersDlg::UpdateDeleteButton()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), GetSelectedLine() >= 0);
}

void CEditRemindersDlg::OnAdd()
{
    m_period.CommitText();
    COleDateTimeSpan span;
    if (!m_period.GetPeriod(span)) {
        GotoDlgCtrl(&m_period);
        WarningMessageBoxRes(recurrencetexts::kDurationNotValid, m_hWnd, recurrencetexts::kDurationHelpContext);
        return;
    }
    // The array goes first because it decides the position. LB_INSERTSTRING then puts the line at
    // that index without sorting, which keeps the two in step.
    const int index = InsertSpan(m_spans, span);
    if (index < 0) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    ::SendDlgItemMessageW(m_hWnd, kList, LB_INSERTSTRING, WPARAM(index),
                          reinterpret_cast<LPARAM>(FormatDuration(span).GetString()));
    if (index == m_spans.GetUpperBound())
        GotoDlgCtrl(&m_period);
}

void CEditRemindersDlg::OnDelete()
{
    const int line = GetSelectedLine();
    if (line < 0 || line >= m_spans.GetSize())
        return;
    m_spans.RemoveAt(line);
    ::SendDlgItemMessageW(m_hWnd, kList, LB_DELETESTRING, WPARAM(line), 0);
    if (m_spans.GetSize() > 0)
        ::SendDlgItemMessageW(m_hWnd, kList, LB_SETCURSEL, WPARAM(line > 0 ? line - 1 : 0), 0);
    else
        GotoDlgCtrl(&m_period);
    // LB_SETCURSEL sends no LBN_SELCHANGE to the dialog, so the button's state has to be refreshed
    // here.
    UpdateDeleteButton();
}

void CEditRemindersDlg::OnDeleteAll()
{
    m_spans.RemoveAll();
    ::SendDlgItemMessageW(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
    GotoDlgCtrl(&m_period);
    UpdateDeleteButton();
}

BOOL CEditRemindersDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == kAdd && code == BN_CLICKED) {
        OnAdd();
        return TRUE;
    }
    if (id == kDelete && code == BN_CLICKED) {
        OnDelete();
        return TRUE;
    }
    if (id == kDeleteAll && code == BN_CLICKED) {
        OnDeleteAll();
        return TRUE;
    }
    if (id == kPeriod && code == CBN_EDITUPDATE) {
        UpdateAddButton();
        return TRUE;
    }
    // Entering the period box clears the list's selection (index -1), which in turn disables
    // Delete. The focus moves in OnAdd, OnDelete and OnDeleteAll come through here too.
    if (id == kPeriod && code == CBN_SETFOCUS) {
        ::SendDlgItemMessageW(m_hWnd, kList, LB_SETCURSEL, WPARAM(-1), 0);
        UpdateDeleteButton();
        return TRUE;
    }
    if (id == kList && code == LBN_SELCHANGE) {
        UpdateDeleteButton();
        return TRUE;
    }
    if (id == kList && code == LBN_DBLCLK) {
        OnDelete();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CEditRemindersDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (int(header->idFrom) == kPeriod && header->code == kPeriodChanged) {
        UpdateAddButton();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
