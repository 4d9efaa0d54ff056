/*
 * Fills the day count list and the two time fields from the style's settings section, checks what
 * the user entered and writes it back. Hours travel as one packed number, which TimeOf and Pack
 * convert to and from the COleDateTime the time fields work with. LoadPage repairs a bad stored
 * pair through CheckedHours before showing it, while ValidatePage refuses a bad entry with a
 * message. LoadDays and SaveDays are virtual, so a derived page can swap the day list and keep the
 * handling of the hours.
 */
#include "ui/printing/CPrintOptionsDayPage.h"

#include "ui/controls/PageDialogColors.h"

#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"

#include <algorithm>

namespace {
// The hour sits in the high word and the minute in the low word, so packed times compare in time
// order as plain numbers: 8:00 is 524288 and 17:00 is 1114112.
constexpr DWORD kDefaultStart = 8u << 16, kDefaultEnd = 17u << 16;

// The date is day zero of the OLE calendar, so the value carries just a time of day. Hour and
// minute must be in range already, which is why LoadPage calls CheckedHours first.
COleDateTime TimeOf(DWORD packed)
{
    return COleDateTime(1899, 12, 30, int(packed >> 16), int(packed & 0xFFFF), 0);
}

DWORD Pack(const COleDateTime& time)
{
    return (DWORD(time.GetHour()) << 16) | DWORD(time.GetMinute());
}
} // namespace

CPrintOptionsDayPage::CPrintOptionsDayPage(int style, int sourceKind, UINT templateId)
    : CPrintOptionsBasePage(style, sourceKind, templateId)
{
}

void CPrintOptionsDayPage::CheckedHours(DWORD& start, DWORD& end)
{
    const DWORD startHour = start >> 16, startMinute = start & 0xFFFF;
    const DWORD endHour = end >> 16, endMinute = end & 0xFFFF;
    // An end of 0 is midnight and passes although it is smaller than the start; 17:00 to 8:00
    // fails, and so does a minute part of 75. One bad part resets both values, so a repaired start
    // is never paired with a stale end.
    if ((end < start && end != 0) || startMinute > 59 || endMinute > 59 || startHour > 23 || endHour > 23) {
        start = kDefaultStart;
        end = kDefaultEnd;
    }
}

BOOL CPrintOptionsDayPage::OnInitDialog()
{
    m_startTime.SubclassDlgItem(kStartTime, this);
    m_endTime.m_bIncludeMidnight = FALSE;
    m_endTime.m_bEndOfDayEntry = TRUE;
    m_endTime.SubclassDlgItem(kEndTime, this);
    // In a dark or custom theme the time fields paint themselves in the dialog's colours.
    m_startTime.SetColors(DialogControlColors());
    m_endTime.SetColors(DialogControlColors());
    // The base runs last, when both time fields are already attached to their controls.
    return CPrintOptionsBasePage::OnInitDialog();
}

void CPrintOptionsDayPage::LoadDays(const CString& section)
{
    HWND days = ::GetDlgItem(m_hWnd, kDays);
    ::SendMessageW(days, CB_RESETCONTENT, 0, 0);
    // Entries go in by rising count, so the list index is the count less one; a stored 20 is
    // clamped to 14 and selects index 13.
    for (int count = 1; count <= 14; ++count) {
        CString entry;
        entry.Format(count == 1 ? u"%d day" : u"%d days", count);
        ::SendMessageW(days, CB_ADDSTRING, 0, LPARAM(entry.GetString()));
    }
    ::SendMessageW(days, CB_SETCURSEL, WPARAM(std::clamp(int(GetProfileInt(section, u"DIW", 1)), 1, 14) - 1), 0);
}

void CPrintOptionsDayPage::SaveDays(const CString& section)
{
    const LRESULT chosen = ::SendMessageW(::GetDlgItem(m_hWnd, kDays), CB_GETCURSEL, 0, 0);
    // With nothing selected CB_GETCURSEL gives -1, and one day is stored.
    WriteProfileInt(section, u"DIW", chosen < 0 ? 1 : int(chosen) + 1);
}

BOOL CPrintOptionsDayPage::LoadPage()
{
    if (!CPrintOptionsBasePage::LoadPage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    LoadDays(section);
    DWORD start = GetProfileInt(section, u"TS", int(kDefaultStart));
    DWORD end = GetProfileInt(section, u"TE", int(kDefaultEnd));
    CheckedHours(start, end);
    m_startTime.SetTime(TimeOf(start));
    m_endTime.SetTime(TimeOf(end));
    return TRUE;
}

BOOL CPrintOptionsDayPage::ValidatePage()
{
    if (::SendMessageW(::GetDlgItem(m_hWnd, kDays), CB_GETCURSEL, 0, 0) < 0) {
        ::SetFocus(::GetDlgItem(m_hWnd, kDays));
        return FALSE;
    }
    COleDateTime start, end;
    for (auto* box : {&m_startTime, &m_endTime}) {
        // Typed text is committed before the field is asked for its time, so the check sees what
        // the user last entered.
        box->CommitText();
        COleDateTime time;
        if (!box->GetTime(time)) {
            box->SetFocus();
            WarningMessageBox(CString(u"Please specify a valid time."), m_hWnd);
            return FALSE;
        }
        (box == &m_startTime ? start : end) = time;
    }
    const DWORD first = Pack(start), last = Pack(end);
    // Equal times pass, and an end of midnight is exempt, as in CheckedHours.
    if (first > last && last != 0) {
        m_endTime.SetFocus();
        WarningMessageBox(CString(u"The end time you entered occurs before the start time."), m_hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CPrintOptionsDayPage::SavePage()
{
    if (!CPrintOptionsBasePage::SavePage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    SaveDays(section);
    m_bLayoutChanged = TRUE;
    COleDateTime start, end;
    const bool hasStart = m_startTime.GetTime(start) != FALSE;
    const bool hasEnd = m_endTime.GetTime(end) != FALSE;
    // A field without a valid time is stored as 0xFFFFFFFF. Its hour part, 65535, fails
    // CheckedHours at the next load, which brings back the default hours.
    DWORD first = hasStart ? Pack(start) : 0xFFFFFFFF;
    DWORD last = hasEnd ? Pack(end) : 0xFFFFFFFF;
    // An end before the start is pulled up to the start, so 10:00 to 9:00 is stored as 10:00 to
    // 10:00.
    if (hasStart && hasEnd && first > last && last != 0)
        last = first;
    WriteProfileInt(section, u"TS", int(first));
    WriteProfileInt(section, u"TE", int(last));
    return TRUE;
}
