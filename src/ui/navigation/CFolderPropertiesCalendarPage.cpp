/*
 * Fills the settings page of a calendar folder and turns its controls back into a folder element
 * to store. OnInitDialog loads the controls from m_folder, and OnCommand handles the navigator and
 * reminder buttons in between. SaveFolder reads the controls into a copy of the element, compares
 * the copy with m_folder and passes StoreFolder a request naming just the parts that differ.
 * Failures found while reading the controls return before that request, so m_folder then still
 * holds the old values.
 */
#include "ui/navigation/CFolderPropertiesCalendarPage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "core/log/ResultCodesProgram.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderStorage.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CFolderPropertiesCalendarPage, CFolderPropertiesBasePage)

using calendarpage::kShowReminders; using calendarpage::kShowInNavigator; using calendarpage::kShowInAgenda;
using calendarpage::kAllDay; using calendarpage::kCategoriesOnly; using calendarpage::kDontShowOver; using calendarpage::kDuration;
using folderpage::kDurationNotValid;
using folderpage::kShortcutsHelp;
using folderpage::kHalfSecond;

namespace {
constexpr int kMaxTimedMinutes = 12 * 60;

// Moves the span half a second away from zero, because the callers cut off fractions afterwards.
// Ten minutes kept as a fraction of a day can come out as 9.9999 minutes and would be cut to 9;
// with the half second it is about 10.008 and gives 10.
double RoundedDuration(double days) { return days + (days < 0 ? -kHalfSecond : kHalfSecond); }
} // namespace

CFolderPropertiesCalendarPage::CFolderPropertiesCalendarPage(const CDbTreeFolderElem& folder, CItemObjMan& items)
    : CFolderPropertiesBasePage(calendarpage::kTemplate, folder, items)
{
}

BOOL CFolderPropertiesCalendarPage::OnInitDialog()
{
    CFolderPropertiesBasePage::OnInitDialog();
    CString caption = m_folder.m_rootType == folderroot::kGoogle ? u"Google Calendar" : u"Calendar";
    if (IsReadOnlyFolder())
        caption += u" [read-only]";
    ::SetDlgItemTextW(m_hWnd, folderpage::kCaptionFolder, caption.GetString());
    ShowNameFields(u"Calendar Items", IsSystemFolder());
    ShowDefaultCheck();

    const FolderDisplaySettings& s = m_folder.m_settings;
    Check(kShowInNavigator, s.sdn > 0);
    Check(kCategoriesOnly, s.sdn == 2);
    Check(kShowInAgenda, s.sag != 0);
    Check(kShowReminders, s.srm != 0);
    Check(kAllDay, s.allDay != 0);
    Check(kDontShowOver, s.dso != 0);
    // Runs after the check boxes are set, because it reads the navigator box to decide whether the
    // categories box is enabled.
    OnShowInDateNavigator();

    m_duration.m_bAllowZero = TRUE;
    m_duration.SubclassDlgItem(kDuration, this);
    FillPeriodComboBox(FALSE, nullptr, &m_duration, TRUE);
    m_duration.SetPeriod(m_folder.m_defaultDuration);
    m_reminders.Attach(*this, m_folder.m_reminderSpans);
    if (IsReadOnlyFolder())
        for (int id : {folderpage::kDefault, kDuration, kAllDay})
            ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    m_reminders.Layout(folderpage::kName);
    return TRUE;
}

BOOL CFolderPropertiesCalendarPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kShowInNavigator && HIWORD(wParam) == BN_CLICKED) {
        OnShowInDateNavigator();
        return TRUE;
    }
    if (LOWORD(wParam) == reminderfields::kButton && HIWORD(wParam) == BN_CLICKED) {
        OnEditReminders();
        return TRUE;
    }
    return CFolderPropertiesBasePage::OnCommand(wParam, lParam);
}

void CFolderPropertiesCalendarPage::OnShowInDateNavigator()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, kCategoriesOnly), IsChecked(kShowInNavigator) && !IsReadOnlyFolder());
}

COleDateTimeSpan CFolderPropertiesCalendarPage::NormalizeDuration(const COleDateTimeSpan& d, bool allDay)
{
    const double days = RoundedDuration(d.m_span);
    if (allDay) {
        // 48 hours give 172800 seconds, a multiple of 86400, and so two days. 36 hours give 129600
        // with a remainder of 43200, so the result falls back to one day, as it does for zero or a
        // negative span.
        const int64_t seconds = int64_t(days * 86400.0);
        const bool wholeDays = seconds >= 86400 && seconds % 86400 == 0;
        return wholeDays ? COleDateTimeSpan(double(seconds / 86400)) : COleDateTimeSpan(1.0);
    }
    // Thirteen hours are 780 minutes and become 720; a negative span becomes 0.
    const int minutes = std::clamp(int(std::trunc(days * 1440.0)), 0, kMaxTimedMinutes);
    return COleDateTimeSpan(0, 0, minutes, 0);
}

HRESULT CFolderPropertiesCalendarPage::SaveFolder()
{
    CDbTreeFolderElem work(m_folder);
    if (const HRESULT hr = TakeName(work); hr != 0)
        return hr;
    const bool newDefault = WantsNewDefault();
    FolderDisplaySettings& s = work.m_settings;
    // Two boxes make one value: 0 is not shown, 1 shown, 2 shown for categories only. The
    // categories box counts only while the navigator box is checked, so a check left in the
    // disabled box has no effect.
    s.sdn = !IsChecked(kShowInNavigator) ? 0 : IsChecked(kCategoriesOnly) ? 2 : 1;
    s.sag = IsChecked(kShowInAgenda);
    s.stp = s.san = s.sat = 0;
    s.srm = IsChecked(kShowReminders);
    TakeColors(work);
    s.allDay = IsChecked(kAllDay);
    s.dso = IsChecked(kDontShowOver);

    m_duration.CommitText();
    COleDateTimeSpan duration;
    if (!m_duration.GetPeriod(duration) || duration.GetStatus() != COleDateTimeSpan::valid) {
        m_duration.SetFocus();
        WarningMessageBoxRes(kDurationNotValid, m_hWnd, kShortcutsHelp);
        return QRVN_E_MESSAGE_SHOWN;
    }
    work.m_defaultDuration = NormalizeDuration(duration, s.allDay != 0);
    ReminderSpanArray spans;
    if (!m_reminders.TakeReminders(spans))
        return QRVN_E_MESSAGE_SHOWN;
    work.SetReminderSpans(spans);

    // The wish for a new default is not part of work, so it is tested separately; otherwise
    // checking just that box would save nothing.
    if (work.IsEqual(m_folder) && !newDefault)
        return 0;
    SaveRequest request;
    request.rename = !IsSystemFolder() && work.GetName() != m_folder.GetName();
    const CDbTreeFolderElem& old = m_folder;
    // Compared field by field so that a pure rename or a new default does not also write the
    // user's settings.
    request.settings = s.sdn != old.m_settings.sdn || s.sag != old.m_settings.sag || s.srm != old.m_settings.srm ||
                       s.allDay != old.m_settings.allDay || s.dso != old.m_settings.dso ||
                       !(work.m_defaultDuration == old.m_defaultDuration) ||
                       !AreReminderSpansEqual(work.m_reminderSpans, old.m_reminderSpans) ||
                       work.m_backgroundColor != old.m_backgroundColor || work.m_textColor != old.m_textColor;
    request.defaultType = newDefault ? work.m_folderType : 0;
    return StoreFolder(work, request);
}
