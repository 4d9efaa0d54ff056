#include "ui/printing/CPrintOptionsWeekCalendarPage.h"

#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"

void CPrintOptionsWeekCalendarPage::LoadDays(const CString& section)
{
    HWND days = ::GetDlgItem(m_hWnd, kDays);
    ::SendMessageW(days, CB_RESETCONTENT, 0, 0);
    ::SendMessageW(days, CB_ADDSTRING, 0, LPARAM(u"Work week"));
    ::SendMessageW(days, CB_ADDSTRING, 0, LPARAM(u"Full week"));
    ::SendMessageW(days, CB_SETCURSEL, GetProfileInt(section, u"WW", 0) != 0 ? 0 : 1, 0);
}

// The time scale of the printed grid is not this page's: the index of the week choice stays out of
// "TimeScale", which the week's print table reads as its scale.
void CPrintOptionsWeekCalendarPage::SaveDays(const CString& section)
{
    const LRESULT chosen = ::SendMessageW(::GetDlgItem(m_hWnd, kDays), CB_GETCURSEL, 0, 0);
    WriteProfileInt(section, u"WW", chosen == 0 ? 1 : 0);
}
