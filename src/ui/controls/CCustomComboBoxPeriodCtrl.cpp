/*
 * Keeps a length of time that is either picked from the list or typed. A pick is decoded from its
 * item data in OnSelChange; typing only marks the value as pending, until CommitText parses the
 * text when the focus leaves or Enter is pressed. Both ways end in NotifyOwner, while SetPeriod
 * called by the owner changes the value silently. m_bValueSet decides whether GetPeriod delivers
 * m_value.
 */
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"

#include "core/dates/DurationTexts.h"
#include "core/text/CStringTable.h"
#include "core/windowing/MessageBoxes.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CCustomComboBoxPeriodCtrl, CCustomComboBox)

BEGIN_MESSAGE_MAP(CCustomComboBoxPeriodCtrl, CCustomComboBox)
    ON_CONTROL_REFLECT(CBN_EDITCHANGE, OnEditChange)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusNotify)
    ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
END_MESSAGE_MAP()

namespace {
struct StandardPeriod {
    int count;
    PeriodUnit unit;
};
constexpr StandardPeriod kStandardPeriods[] = {
    {5, kPeriodMinutes}, {10, kPeriodMinutes}, {15, kPeriodMinutes}, {20, kPeriodMinutes}, {30, kPeriodMinutes},
    {1, kPeriodHours},   {2, kPeriodHours},    {4, kPeriodHours},    {8, kPeriodHours},    {12, kPeriodHours},
    {1, kPeriodDays},    {2, kPeriodDays},     {3, kPeriodDays},     {4, kPeriodDays},     {7, kPeriodDays}};

COleDateTimeSpan SpanOf(int count, PeriodUnit unit)
{
    switch (unit) {
    case kPeriodMinutes: return COleDateTimeSpan(0, 0, count, 0);
    case kPeriodHours: return COleDateTimeSpan(0, count, 0, 0);
    default: return COleDateTimeSpan(count, 0, 0, 0);
    }
}

void AddPeriod(CComboBox* combo, int count, PeriodUnit unit)
{
    const int index = combo->AddString(FormatDuration(SpanOf(count, unit)));
    // Two hours, for example, is stored as 2 | (1 << 16) = 65538, which OnSelChange splits again.
    combo->SetItemData(index, PeriodItemData(count, unit));
}
} // namespace

void FillPeriodComboBox(BOOL addFirst, LPCWSTR firstText, CComboBox* combo, BOOL includeZero)
{
    combo->ResetContent();
    if (addFirst)
        combo->SetItemData(combo->AddString(firstText), 0);
    if (includeZero)
        AddPeriod(combo, 0, kPeriodMinutes);
    for (const StandardPeriod& period : kStandardPeriods)
        AddPeriod(combo, period.count, period.unit);
    // Has to stay the last entry: OnSelChange knows it by position, since its data 0 is also that
    // of the first text and of 0 minutes.
    combo->SetItemData(combo->AddString(u"Other..."), 0);
    combo->SetCurSel(0);
}

COleDateTimeSpan CCustomComboBoxPeriodCtrl::NullSpan()
{
    COleDateTimeSpan span;
    span.SetStatus(COleDateTimeSpan::null);
    return span;
}

void CCustomComboBoxPeriodCtrl::SetPeriod(const COleDateTimeSpan& span)
{
    m_value = span;
    if (m_bFirstEntryIsNone && span.GetStatus() == COleDateTimeSpan::null) {
        SetCurSel(0);
    } else if (!m_bAllowZero && double(span) == 0.0) {
        // A zero that isn't allowed leaves an empty field without a value, so GetPeriod returns
        // FALSE.
        SetWindowText(u"");
        SetCurSel(-1);
        m_bPending = TRUE;
        m_bValueSet = FALSE;
        return;
    } else {
        // The list's selection follows the value: a pick of the entry selected before (the first one
        // after filling) would otherwise change nothing.
        const CString text = FormatDuration(span);
        // A period outside the list, such as 45 minutes, gives -1, and selecting -1 clears the
        // edit field. The text is therefore set afterwards.
        SetCurSel(FindStringExact(-1, text.GetString()));
        SetWindowText(text);
    }
    m_bValueSet = TRUE;
    m_bPending = FALSE;
}

BOOL CCustomComboBoxPeriodCtrl::GetPeriod(COleDateTimeSpan& span) const
{
    // The caller's span is left untouched when there is no value.
    if (m_bValueSet)
        span = m_value;
    return m_bValueSet;
}

void CCustomComboBoxPeriodCtrl::OnEditChange()
{
    m_bPending = TRUE;
    m_bValueSet = FALSE;
}

void CCustomComboBoxPeriodCtrl::OnSelChange()
{
    const int selection = GetCurSel();
    if (selection < 0)
        return;
    if (m_bFirstEntryIsNone && selection == 0) {
        m_value = NullSpan();
        m_bPending = FALSE;
    } else if (selection == GetCount() - 1) {
        // "Other..." is no value: it only tells that any period can be typed.
        m_bPending = TRUE;
        // From here GetPeriod returns FALSE until a text is accepted or another entry is picked;
        // the owner isn't notified.
        m_bValueSet = FALSE;
        WarningMessageBoxRes(IDS_PERIOD_ANY_INTERVAL, ::GetParent(m_hWnd), DWORD(-8));
        SetCurSel(-1);
        return;
    } else {
        const uintptr_t data = GetItemData(selection);
        if (data == uintptr_t(-1) || data == uintptr_t(CB_ERR))
            return;
        // 65538 gives count 2 and unit 1, that is two hours.
        const int count = int(data & 0xFFFF);
        const int unit = int((data >> 16) & 0xFFFF);
        if (unit == kPeriodMinutes || unit == kPeriodHours || unit == kPeriodDays)
            m_value = SpanOf(count, PeriodUnit(unit));
        m_bPending = FALSE;
    }
    m_bValueSet = TRUE;
    NotifyOwner();
}

void CCustomComboBoxPeriodCtrl::OnKillFocusNotify()
{
    CommitText();
}

void CCustomComboBoxPeriodCtrl::CommitText()
{
    // Leaves a settled value alone, so losing the focus after Enter does not notify the owner a
    // second time.
    if (m_bValueSet)
        return;
    const CString text = GetWindowText();
    COleDateTimeSpan span;
    if (m_bFirstEntryIsNone && text.IsEmpty()) {
        span = NullSpan();
    } else {
        // A refused text stays in the field for correction, with the value still pending and no
        // notification.
        const int refused = ParseDuration(text, span, kPeriodMaximumMinutes);
        m_bPending = refused != kDurationAccepted;
        if (m_bPending)
            return;
        // Whole minutes, half a second rounding away from zero.
        const double seconds = span.GetTotalSeconds();
        // The half second makes up for spans kept as fractions of a day: 119.6 seconds count as
        // 120 and give 2 minutes, while 119 seconds give 1. Further seconds are dropped.
        const double minutes = std::trunc((seconds + (seconds < 0 ? -0.5 : 0.5)) / 60.0);
        span = COleDateTimeSpan(0, 0, int(minutes), 0);
        // A text of less than a minute also ends up here, as it comes to 0 minutes.
        if (minutes == 0 && !m_bAllowZero) {
            m_bPending = TRUE;
            return;
        }
    }
    // Rewrites the typed text in the form of FormatDuration and settles the value before the owner
    // is told, so its handler can call GetPeriod.
    SetPeriod(span);
    NotifyOwner();
}

BOOL CCustomComboBoxPeriodCtrl::PreTranslateMessage(MSG* msg)
{
    // Enter is consumed even if the text was refused, so it doesn't press the dialog's default
    // button.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        CommitText();
        return TRUE;
    }
    return CCustomComboBox::PreTranslateMessage(msg);
}

LRESULT CCustomComboBoxPeriodCtrl::OnMouseWheel(WPARAM, LPARAM)
{
    return m_bIgnoreWheel ? 0 : Default();
}

void CCustomComboBoxPeriodCtrl::NotifyOwner()
{
    // A child window has no owner window, so the notification normally goes to the parent.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        owner = ::GetParent(m_hWnd);
    NMHDR header{m_hWnd, UINT_PTR(GetDlgCtrlID()), kPeriodChanged};
    ::SendMessageW(owner, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}
