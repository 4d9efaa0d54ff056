/*
 * Keeps the accepted time in m_value and the list's times as packed keys, while m_bValueSet tells
 * whether typed text still waits to be dealt with. Typing clears the flag; losing the focus runs
 * CommitText, which tries the text as a time first and as a shift second. A list choice, an
 * opening list and typed text all report through Notify, measured from the previous m_value, so
 * the span has to be taken before SetTime overwrites it.
 */
#include "ui/controls/CCustomComboBoxTimeCtrl.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "core/dates/TimeScale.h"
#include "ui/extensions/CustomScrollBarSync.h"

IMPLEMENT_DYNAMIC(CCustomComboBoxTimeCtrl, CCustomComboBox)

BEGIN_MESSAGE_MAP(CCustomComboBoxTimeCtrl, CCustomComboBox)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
    ON_CONTROL_REFLECT(CBN_EDITCHANGE, OnEditChange)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusNotify)
    ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
END_MESSAGE_MAP()

COleDateTime CCustomComboBoxTimeCtrl::TimeOf(int hour, int minute)
{
    // Day zero of the OLE date scale makes the value a plain fraction of a day: 6:00 is 0.25, so
    // subtracting two such times gives a span in days.
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

BOOL CCustomComboBoxTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CCustomComboBox::Create(style, rect, parent, id))
        return FALSE;
    FillList();
    return TRUE;
}

void CCustomComboBoxTimeCtrl::PreSubclassWindow()
{
    // A control attached to an existing window does not pass through Create, so its list is filled
    // here.
    FillList();
    CCustomComboBox::PreSubclassWindow();
}

void CCustomComboBoxTimeCtrl::FillList()
{
    ResetContent();
    const int step = GetTimeScaleMinutes();
    // Minutes restart at 0 with each hour: a step of 25 would give 0, 25 and 50, then the next
    // hour.
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; minute += step) {
            if (hour == 0 && minute == 0 && !m_bIncludeMidnight)
                continue;
            SetItemData(AddString(GetTimeText(TimeOf(hour, minute))), KeyOf(hour, minute));
        }
    // This entry shares key 0 with midnight, so SetTime, searching from the top, picks the
    // midnight entry when both are listed.
    if (m_bEndOfDayEntry)
        SetItemData(AddString(GetTimeText(TimeOf(0, 0))), 0);
    m_value = TimeOf(0, 0);
    SetCurSel(0);
}

void CCustomComboBoxTimeCtrl::SetTime(const COleDateTime& time)
{
    const bool valid = time.GetStatus() == COleDateTime::valid;
    const int hour = valid ? time.GetHour() : -1, minute = valid ? time.GetMinute() : -1;
    m_value = TimeOf(hour, minute);
    int found = -1;
    for (int i = 0; i < GetCount() && found < 0; ++i)
        if (valid && GetItemData(i) == KeyOf(hour, minute))
            found = i;
    // A time between two steps has no entry and is shown as text only.
    if (found >= 0)
        SetCurSel(found);
    else
        SetWindowText(GetTimeText(m_value));
    // Set last, so that an edit notice raised by the text change above cannot leave the flag
    // cleared.
    m_bValueSet = TRUE;
}

BOOL CCustomComboBoxTimeCtrl::GetTime(COleDateTime& time) const
{
    if (m_bValueSet)
        time = m_value;
    return m_bValueSet;
}

void CCustomComboBoxTimeCtrl::OnEditChange()
{
    m_bValueSet = FALSE;
}

void CCustomComboBoxTimeCtrl::OnSelChange()
{
    const int selection = GetCurSel();
    if (selection < 0)
        return;
    const uintptr_t data = GetItemData(selection);
    if (data == uintptr_t(CB_ERR))
        return;
    const COleDateTime previous = m_value;
    // The key splits back into its halves: 0x000E001E is hour 14, minute 30.
    m_value = TimeOf(int(data >> 16), int(data & 0xFFFF));
    m_bValueSet = TRUE;
    Notify(kTimeSet, double(m_value) - double(previous));
}

// The list opens at the entry at or before the typed time, which becomes the value.
void CCustomComboBoxTimeCtrl::OnDropDown()
{
    COleDateTime typed;
    const CString text = GetWindowText();
    if (text.IsEmpty() || !typed.ParseDateTime(text, VAR_TIMEVALUEONLY))
        typed = m_value;
    // With the hour in the high bits, keys compare in time order.
    const uintptr_t key = KeyOf(typed.GetHour(), typed.GetMinute());
    int found = -1;
    for (int i = 0; i < GetCount() && found < 0; ++i)
        if (GetItemData(i) >= key)
            found = i;
    if (found < 0) {
        SetCurSel(0);
    } else {
        // The search stops at the first entry not earlier than the time; with half-hour steps 9:10
        // stops at 9:30 and steps back to 9:00.
        if (GetItemData(found) > key && found > 0)
            --found;
        const uintptr_t data = GetItemData(found);
        const COleDateTime entry = TimeOf(int(data >> 16), int(data & 0xFFFF));
        const double span = double(entry) - double(m_value);
        SetTime(entry);
        Notify(kTimeSet, span);
        SetCurSel(found);
    }
    if (m_list.m_hWnd)
        CustomScrollBar_SyncFromWindow(m_list.m_hWnd);
}

BOOL CCustomComboBoxTimeCtrl::ParseTypedTime(const CString& text, COleDateTime& time)
{
    if (time.ParseDateTime(text, VAR_TIMEVALUEONLY))
        return TRUE;
    const int length = text.GetLength();
    if (length < 1 || length > 4)
        return FALSE;
    for (int i = 0; i < length; ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return FALSE;
    // 7 → 7:00, 730 → 7:30, 1415 → 14:15.
    const CString built = length <= 2   ? text + u":00"
                          : length == 3 ? text.Left(1) + u":" + text.Mid(1)
                                        : text.Left(2) + u":" + text.Mid(2);
    return time.ParseDateTime(built, VAR_TIMEVALUEONLY) ? TRUE : FALSE;
}

void CCustomComboBoxTimeCtrl::CommitText()
{
    if (m_bValueSet)
        return;
    CString text = GetWindowText();
    text.Trim();
    if (text.IsEmpty())
        return;
    COleDateTime time;
    if (ParseTypedTime(text, time)) {
        const double span = double(TimeOf(time.GetHour(), time.GetMinute())) - double(m_value);
        SetTime(time);
        Notify(kTimeSet, span);
        return;
    }
    // Text that is neither a time nor an allowed shift leaves the flag cleared, so GetTime keeps
    // returning FALSE.
    if (!m_bRelativeInput)
        return;
    const char16_t sign = text[0];
    int kind;
    double direction;
    switch (sign) {
    case u'+': kind = kTimeShift, direction = 1; break;
    case u'-': kind = kTimeShift, direction = -1; break;
    case u'>': kind = kTimeShiftFromStart, direction = 1; break;
    case u'<': kind = kTimeShiftFromStart, direction = -1; break;
    default: return;
    }
    int start = 0;
    // Repeated signs count once: "++30 min" reads as "+30 min".
    while (start < text.GetLength() && text[start] == sign)
        ++start;
    COleDateTimeSpan shift;
    if (ParseDuration(text.Mid(start), shift, m_nMaximumShift) != kDurationAccepted)
        return;
    // A shift leaves m_value alone; the flag keeps the same text from being applied again at the
    // next loss of focus.
    m_bValueSet = TRUE;
    // "+30 min" reports about 0.0208 days, "<1 hour" about -0.0417.
    Notify(kind, direction * double(shift));
}

void CCustomComboBoxTimeCtrl::OnKillFocusNotify()
{
    CommitText();
}

LRESULT CCustomComboBoxTimeCtrl::OnMouseWheel(WPARAM, LPARAM)
{
    return m_bIgnoreWheel ? 0 : Default();
}

void CCustomComboBoxTimeCtrl::Notify(int kind, double span)
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        owner = ::GetParent(m_hWnd);
    // The record lives on the stack, which suffices because SendMessage returns only after the
    // owner has handled it.
    NMTIMECOMBO record{};
    record.hdr = NMHDR{m_hWnd, UINT_PTR(GetDlgCtrlID()), kTimeComboChanged};
    record.kind = kind;
    record.span = span;
    ::SendMessageW(owner, WM_NOTIFY, WPARAM(record.hdr.idFrom), reinterpret_cast<LPARAM>(&record));
}
