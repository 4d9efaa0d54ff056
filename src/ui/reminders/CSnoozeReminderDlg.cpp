/*
 * Asks for the moment to snooze until and accepts only one in the future. The time field reports
 * its changes to WindowProc, which notes whether the entry is a span from now or a time of day.
 * OnOK then turns that note, or the two fields, into one moment, checks it and stores it for the
 * caller before closing.
 */
#include "ui/reminders/CSnoozeReminderDlg.h"

#include "core/dates/DateTimeUtils.h"
#include "core/windowing/MessageBoxes.h"
#include "items/views/CBaseVisualItem.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

namespace {

constexpr UINT kDateFieldId = 1003;
constexpr UINT kTimeFieldId = 1004;
constexpr double kSnoozeAheadDays = 0.010416666666666666; // 15 minutes
// 3655 days of 1440 minutes, a little over ten years.
constexpr int kLargestRelativeMinutes = 5263200;

} // namespace

CSnoozeReminderDlg::CSnoozeReminderDlg(CWnd* parent) : CDialogSpecial(IDD_SNOOZE_UNTIL, parent) {}

COleDateTime CSnoozeReminderDlg::Combine(const COleDateTime& date, const COleDateTime& time)
{
    COleDateTime chosen;
    chosen.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(), 0);
    return chosen;
}

bool CSnoozeReminderDlg::IsInFuture(const COleDateTime& chosen, const COleDateTime& now)
{
    // Raw OLE dates don't run evenly before their zero day, so both are made continuous before
    // subtracting.
    return COleDateTime::ToContinuous(chosen.m_dt) - COleDateTime::ToContinuous(now.m_dt) >= kSameOccurrenceDays;
}

BOOL CSnoozeReminderDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    m_date.SubclassDlgItem(kDateFieldId, this);
    m_time.SubclassDlgItem(kTimeFieldId, this);
    // The fields take the theme's colours when it colours windows and controls, as the dialog does.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (manager != nullptr && manager->m_bFlatActive && manager->m_bOEW && manager->m_bOEC) {
        m_date.SetColors(&manager->m_controlColors);
        m_time.SetColors(&manager->m_controlColors);
    }
    const COleDateTime start = GetCurrentDateTime() + COleDateTimeSpan(kSnoozeAheadDays);
    m_date.InitFormat(TRUE);
    m_time.m_bRelativeInput = TRUE;
    m_time.m_nMaximumShift = kLargestRelativeMinutes;
    m_date.SetDateTime(GetDatePart(start));
    m_time.SetTime(start);
    // Comes after the fields are filled, so the dialog opens with a time of day whatever notices
    // that caused.
    m_relative = false;
    return TRUE;
}

// Each failed check returns before the base OnOK, which keeps the dialog open with its entries.
void CSnoozeReminderDlg::OnOK()
{
    // A time typed into the field counts as soon as OK is pressed (Enter included).
    m_time.CommitText();
    COleDateTime date;
    if (!m_date.GetTime(date) || date.GetStatus() != COleDateTime::valid) {
        m_date.SetFocus();
        WarningMessageBox(u"Please specify a valid date.", m_hWnd);
        return;
    }
    COleDateTime time;
    if (!m_time.GetTime(time)) {
        m_time.SetFocus();
        WarningMessageBox(u"Please specify a valid time.", m_hWnd);
        return;
    }
    // Read once, so that the span is added to the same moment the result is checked against. At
    // 10:30:20 a chosen 10:30 is refused and 10:31 accepted.
    const COleDateTime now = GetCurrentDateTime();
    const COleDateTime chosen = m_relative ? now + COleDateTimeSpan(m_relativeSpan) : Combine(date, time);
    if (!IsInFuture(chosen, now)) {
        WarningMessageBox(u"Please select any date and time in the future.", m_hWnd);
        return;
    }
    m_chosen = chosen;
    CDialogSpecial::OnOK();
}

LRESULT CSnoozeReminderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->idFrom == kTimeFieldId && header->code == kTimeComboChanged) {
            const auto* change = reinterpret_cast<const NMTIMECOMBO*>(lParam);
            // A typed shift is a span from now; a chosen time of day is a time again.
            m_relative = change->kind != kTimeSet;
            m_relativeSpan = change->span;
            // A negative shift becomes 0, so the result equals now and OnOK refuses it as not in
            // the future.
            if (m_relative && m_relativeSpan < 0)
                m_relativeSpan = 0;
        }
    }
    // Notices go on to the base class even when they were noted here.
    return CDialogSpecial::WindowProc(message, wParam, lParam);
}
