/*
 * Edits a copy of the host's calendar options, m_values, and hands it back on save. LoadOptions
 * takes the copy, the handlers change it as the user clicks, OnKillActive reads the remaining
 * controls and checks the times, and SaveOptions compares it with the host's values before
 * replacing them. Two day numberings meet here: firstDayOfWeek and m_localeFirstDay count from
 * Monday as 0, while workDays counts from Sunday as 0, so an index into workDays is one higher,
 * modulo 7.
 */
#include "ui/options/COptionsCalendarPage.h"

#include "platform/dates/COleDateTime.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/FontSettings.h"
#include "ui/common/UiSettings.h"
#include "ui/options/OptionsSettings.h"

namespace {

// Day d (0 Monday ... 6 Sunday) by the locale: 1 January 2024 was a Monday.
CString DayName(int day, bool abbreviated)
{
    // Day 6 becomes 7 January, a Sunday.
    return COleDateTime(2024, 1, 1 + day, 0, 0, 0).Format(abbreviated ? u"%a" : u"%A");
}

COleDateTime TimeOf(int hour, int minute)
{
    // 30 December 1899 is day zero of the OLE date, so the value holds a time of day alone.
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

} // namespace

COptionsCalendarPage::COptionsCalendarPage(IOptionsHost& host) : COptionsPage(kTemplateId, host) {}

// 8:30 packs to 0x0008001E; with both parts unset the result is 0xFFFFFFFF.
DWORD COptionsCalendarPage::PackTime(int hour, int minute)
{
    return (DWORD(hour < 0 ? 0xFFFF : hour) << 16) | DWORD(minute < 0 ? 0xFFFF : minute);
}

DWORD COptionsCalendarPage::PackWorkDays(const std::array<bool, 7>& days)
{
    DWORD mask = 0;
    // Monday to Friday are the indexes 1 to 5, which give 2 + 4 + 8 + 16 + 32 = 62.
    for (int day = 0; day < 7; ++day)
        if (days[size_t(day)])
            mask |= DWORD(1) << day;
    return mask;
}

void COptionsCalendarPage::LoadOptions()
{
    m_values = m_host.GetCalendarOptions();
    m_localeFirstDay = std::clamp(m_host.GetLocaleFirstDayOfWeek(), 0, 6);
}

void COptionsCalendarPage::ShowDayBoxes()
{
    const int first = m_values.firstDayOfWeek;
    for (int i = 0; i < 7; ++i) {
        SetDlgItemText(kFirstDayBox + i, DayName((first + i) % 7, true));
        // The + 1 goes from Monday-based to Sunday-based: with Sunday first (6), box 0 uses (6 + 0
        // + 1) % 7 = 0.
        SetChecked(kFirstDayBox + i, m_values.workDays[size_t((first + i + 1) % 7)]);
    }
}

// Valid only while firstDayOfWeek is still the day the boxes were drawn for, since it repeats the
// index formula of ShowDayBoxes.
void COptionsCalendarPage::TakeDayBoxes()
{
    const int first = m_values.firstDayOfWeek;
    for (int i = 0; i < 7; ++i)
        m_values.workDays[size_t((first + i + 1) % 7)] = IsChecked(kFirstDayBox + i) != FALSE;
}

BOOL COptionsCalendarPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    LoadOptions();
    ApplyHeadingFont({1022, 1024, 1023, 1025});
    // The list starts with the locale's first day, so a position is a distance from that day. With
    // a Sunday locale (6) and Monday (0) stored, (0 - 6 + 7) % 7 selects position 1; the + 7 keeps
    // the difference from going negative.
    HWND firstDay = ::GetDlgItem(m_hWnd, kFirstDay);
    for (int p = 0; p < 7; ++p)
        ::SendMessageW(firstDay, CB_ADDSTRING, 0, LPARAM(DayName((p + m_localeFirstDay) % 7, false).GetString()));
    ::SendMessageW(firstDay, CB_SETCURSEL, WPARAM((m_values.firstDayOfWeek - m_localeFirstDay + 7) % 7), 0);
    ShowDayBoxes();
    HWND firstWeek = ::GetDlgItem(m_hWnd, kFirstWeek);
    for (const char16_t* entry : {u"Starts on Jan 1", u"First 4-day week", u"First full week"})
        ::SendMessageW(firstWeek, CB_ADDSTRING, 0, LPARAM(entry));
    ::SendMessageW(firstWeek, CB_SETCURSEL, WPARAM(std::clamp(m_values.firstWeekOfYear, 0, 2)), 0);
    m_startTime.SubclassDlgItem(kStartTime, this);
    m_endTime.SubclassDlgItem(kEndTime, this);
    // An unset part is below 0, and then the combo is given no time.
    if (m_values.startHour >= 0 && m_values.startMinute >= 0)
        m_startTime.SetTime(TimeOf(m_values.startHour, m_values.startMinute));
    if (m_values.endHour >= 0 && m_values.endMinute >= 0)
        m_endTime.SetTime(TimeOf(m_values.endHour, m_values.endMinute));
    m_busy.SubclassDlgItem(kBusyColor, this);
    m_outOfOffice.SubclassDlgItem(kOutOfOfficeColor, this);
    m_busy.SetColor(m_values.busyColor);
    m_outOfOffice.SetColor(m_values.outOfOfficeColor);
    SetChecked(kCustomColors, m_values.customItemTypeColors);
    m_bInitialized = TRUE;
    return TRUE;
}

void COptionsCalendarPage::OnFirstDayChosen()
{
    // Reads the marks under the old first day; after the change below the same boxes would be
    // taken for other days.
    TakeDayBoxes();
    // No selection is reported as -1 and is treated as position 0, the locale's first day.
    const int position = std::max(0, int(::SendMessageW(::GetDlgItem(m_hWnd, kFirstDay), CB_GETCURSEL, 0, 0)));
    m_values.firstDayOfWeek = (position + m_localeFirstDay) % 7;
    ShowDayBoxes();
}

void COptionsCalendarPage::OnColorButton(int id)
{
    CColorPickerButton& button = id == kBusyColor ? m_busy : m_outOfOffice;
    COLORREF& field = id == kBusyColor ? m_values.busyColor : m_values.outOfOfficeColor;
    COLORREF color = field;
    if (PickColor(color, m_hWnd) && color != field) {
        field = color;
        button.SetColor(color);
        button.Invalidate();
    }
}

BOOL COptionsCalendarPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kFirstDay && (code == CBN_SELENDOK || code == CBN_SELCHANGE))
        OnFirstDayChosen();
    else if ((id == kBusyColor || id == kOutOfOfficeColor) && code == BN_CLICKED)
        OnColorButton(id);
    else if (id == kCustomColors && code == BN_CLICKED)
        m_values.customItemTypeColors = IsChecked(kCustomColors) != FALSE;
    return COptionsPage::OnCommand(wParam, lParam);
}

BOOL COptionsCalendarPage::TakeTime(CCustomComboBoxTimeCtrl& combo, int& hour, int& minute)
{
    // Text still being typed is committed first, so that GetTime judges what the user sees.
    combo.CommitText();
    COleDateTime time;
    if (!combo.GetTime(time)) {
        hour = minute = -1;
        combo.SetFocus();
        WarningMessageBox(u"Please specify a valid time.", m_hWnd);
        return FALSE;
    }
    hour = time.GetHour();
    minute = time.GetMinute();
    return TRUE;
}

BOOL COptionsCalendarPage::OnKillActive()
{
    // A time being typed is taken over by its combo when the focus leaves it.
    ::SetFocus(::GetDlgItem(m_hWnd, kFirstWeek));
    const int position = std::max(0, int(::SendMessageW(::GetDlgItem(m_hWnd, kFirstDay), CB_GETCURSEL, 0, 0)));
    // Must precede the new first day, for the same reason as in OnFirstDayChosen.
    TakeDayBoxes();
    m_values.firstDayOfWeek = (position + m_localeFirstDay) % 7;
    m_values.firstWeekOfYear = std::max(0, int(::SendMessageW(::GetDlgItem(m_hWnd, kFirstWeek), CB_GETCURSEL, 0, 0)));
    if (!TakeTime(m_startTime, m_values.startHour, m_values.startMinute))
        return FALSE;
    if (!TakeTime(m_endTime, m_values.endHour, m_values.endMinute))
        return FALSE;
    // Both times count as minutes from midnight: 17:30 is 1050 and 8:00 is 480.
    if (m_values.startHour * 60 + m_values.startMinute > m_values.endHour * 60 + m_values.endMinute) {
        m_endTime.SetFocus();
        WarningMessageBox(u"The end time you entered occurs before the start time.", m_hWnd);
        return FALSE;
    }
    return COptionsPage::OnKillActive();
}

BOOL COptionsCalendarPage::SaveOptions()
{
    if (!m_bInitialized)
        return TRUE;
    // Taken before SetCalendarOptions below replaces the host's values, as both changed flags are
    // derived from it.
    const CalendarOptionValues before = m_host.GetCalendarOptions();
    const bool weekChanged = before.workDays != m_values.workDays || before.firstWeekOfYear != m_values.firstWeekOfYear ||
                             before.firstDayOfWeek != m_values.firstDayOfWeek || before.startHour != m_values.startHour ||
                             before.startMinute != m_values.startMinute || before.endHour != m_values.endHour ||
                             before.endMinute != m_values.endMinute;
    if (weekChanged)
        m_bWeekSettingsChanged = TRUE;
    optionsettings::SetWorkDayMask(int(PackWorkDays(m_values.workDays)));
    optionsettings::SetFirstWeekOfYear(m_values.firstWeekOfYear);
    optionsettings::SetFirstDayOfWeek(m_values.firstDayOfWeek);
    uisettings::SetWorkingDayStart(PackTime(m_values.startHour, m_values.startMinute));
    uisettings::SetWorkingDayEnd(PackTime(m_values.endHour, m_values.endMinute));
    optionsettings::SetBusyColour(int(m_values.busyColor));
    optionsettings::SetOutOfOfficeColour(int(m_values.outOfOfficeColor));
    m_values.customItemTypeColors = IsChecked(kCustomColors) != FALSE;
    optionsettings::SetCustomItemTypeColours(m_values.customItemTypeColors);
    if (before.busyColor != m_values.busyColor || before.outOfOfficeColor != m_values.outOfOfficeColor)
        m_bColorsChanged = TRUE;
    m_host.SetCalendarOptions(m_values);
    m_bViewsNeedRefresh = TRUE;
    return TRUE;
}
