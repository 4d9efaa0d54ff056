// CFolderPropertiesCalendarPage: the page (template 30942) of a calendar folder of the local folders or
// of a Google calendar: name, colour and default mark, whether its reminders fire and its events show in
// the date navigator and the agenda, and the defaults new events of the folder get (all day, duration,
// reminders, no reminders after the event).
#pragma once

#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/navigation/CFolderPropertiesBasePage.h"
#include "ui/navigation/CFolderReminderFields.h"

namespace calendarpage {
constexpr UINT kTemplate = 30942;
constexpr int kShowReminders = 1819, kShowInNavigator = 1820, kShowInAgenda = 1821, kAllDay = 1822,
              kCategoriesOnly = 1823, kDontShowOver = 1846, kDuration = 1294;
} // namespace calendarpage

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesCalendarPage : public CFolderPropertiesBasePage {
    DECLARE_DYNAMIC(CFolderPropertiesCalendarPage)
public:
    CFolderPropertiesCalendarPage(const CDbTreeFolderElem& folder, CItemObjMan& items);

    HRESULT SaveFolder() override;
    // The default duration the typed span d stands for: with all day a whole number of days of at least
    // one (else one day), timed the whole minutes limited to 0 .. 720.
    static COleDateTimeSpan NormalizeDuration(const COleDateTimeSpan& d, bool allDay);

    CCustomComboBoxPeriodCtrl& DurationCombo() { return m_duration; }
    CFolderReminderFields& Reminders() { return m_reminders; }
    void OnEditReminders() { m_reminders.EditReminders(folderpage::kName); }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnShowInDateNavigator();

private:
    CCustomComboBoxPeriodCtrl m_duration;
    CFolderReminderFields m_reminders;
};
