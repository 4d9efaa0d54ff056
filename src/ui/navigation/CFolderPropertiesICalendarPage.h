// CFolderPropertiesICalendarPage: the page (template 30946) of a subscribed internet calendar. For an
// existing subscription it shows the calendar's own name, address and description and its last
// update, and stores the folder's name, colour, display switches, default reminders and the update
// interval; "&Update Now" downloads the calendar again at once and replaces the folder's events. For a
// new subscription (the calendar already downloaded) it proposes the calendar's name, colour and
// refresh interval, and OK creates the folder, its settings, its check in the calendar section, the
// subscription and the imported events in one transaction: all of them or nothing.
#pragma once

#include "controls/CComboBox.h"
#include "items/CInternetCalendarFolderInfo.h"
#include "ui/navigation/CFolderPropertiesBasePage.h"
#include "ui/navigation/CFolderReminderFields.h"

struct icalcomponent_impl;

namespace icalpage {
constexpr UINT kTemplate = 30946;
constexpr int kTypeText = 1816, kCalendarName = 1376, kAddress = 1824, kDescription = 1826, kUpdate = 1811,
              kUpdateNow = 1032, kLastUpdated = 1813;
} // namespace icalpage

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesICalendarPage : public CFolderPropertiesBasePage {
    DECLARE_DYNAMIC(CFolderPropertiesICalendarPage)
public:
    // The calendar is a new subscription's download (not owned), null for an existing one.
    CFolderPropertiesICalendarPage(const CDbTreeFolderElem& folder, const CInternetCalendarFolderInfo& subscription,
                                   icalcomponent_impl* calendar, CItemObjMan& items);

    HRESULT SaveFolder() override;
    // Downloads the calendar again and replaces the folder's events (stored at once, whatever the sheet
    // does afterwards).
    void OnUpdateNow();
    // The update interval the combo's entry stands for; false without a selection.
    bool SelectedInterval(COleDateTimeSpan& interval) const;
    // The update entries' texts ("Manually" first).
    std::vector<CString> UpdateEntries() const;

    const CInternetCalendarFolderInfo& GetSubscription() const { return m_subscription; }
    bool IsNewSubscription() const { return m_subscription.m_folderUid == 0; }
    CFolderReminderFields& Reminders() { return m_reminders; }
    CComboBox& UpdateCombo() { return m_update; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void TakeProposal();
    void FillUpdateCombo();
    void ShowLastUpdate();
    // The subscription of another folder whose name equals the name in any case (the page's own one
    // counts too); false when none, or when the list could not be read (shown, result 0x8004055A).
    HRESULT CheckNameFree(const CString& name);
    HRESULT CreateSubscription(CDbTreeFolderElem& work, CInternetCalendarFolderInfo& record);

    CInternetCalendarFolderInfo m_subscription;
    icalcomponent_impl* m_calendar;
    CComboBox m_update;
    CFolderReminderFields m_reminders;
    bool m_usedPaletteColor = false;
};
