// CFolderICalendarSubscribeDlg: "Subscribe to Internet Calendar" (template 30938): the address of an
// internet calendar, normalised (webcal: as http:, webcals: as https:), refused when it is subscribed
// already, and downloaded. The navigation pane shows it, or runs CheckAndLoad alone for an address it
// was handed (a link given to a second start). The caller takes the subscription record and the
// calendar before the dialog goes; the dialog frees the calendar.
#pragma once

#include "items/CInternetCalendarFolderInfo.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/navigation/LibraryExport.h"

class CDbManager;
struct icalcomponent_impl;

class QRVN_UINAVIGATION_EXPORT CFolderICalendarSubscribeDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CFolderICalendarSubscribeDlg)
public:
    static constexpr UINT kTemplate = 30938;
    static constexpr int kAddress = 1121;
    CFolderICalendarSubscribeDlg(CDbManager& db, CInternetCalendarFolderInfo& subscription, CWnd* parent = nullptr);
    ~CFolderICalendarSubscribeDlg() override;

    // 0 with the calendar downloaded (the record holds the normalised address); 0x80040501 when the
    // user was told why not; 0x80040502 for an empty address; another code when the subscriptions
    // could not be read (shown).
    HRESULT CheckAndLoad(const CString& address, HWND parent);
    // The address as requested: trimmed, webcal(s): as http(s):.
    static CString NormalizeAddress(const CString& address);
    icalcomponent_impl* GetCalendar() const { return m_calendar; }

    void OnOK() override;

private:
    CDbManager& m_db;
    CInternetCalendarFolderInfo& m_subscription;
    icalcomponent_impl* m_calendar = nullptr;
};
