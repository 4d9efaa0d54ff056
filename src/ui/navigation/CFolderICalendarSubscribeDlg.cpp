/*
 * Asks for a calendar address and downloads the calendar, with CheckAndLoad doing the work so that
 * it can also run without the dialog on screen. The address is normalised first, since the
 * duplicate check and the subscription record both use that form. QRVN_E_MISSING_ARGUMENT keeps
 * the dialog open for another try, 0 closes it with OK and other codes cancel it.
 */
#include "ui/navigation/CFolderICalendarSubscribeDlg.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "online/InternetCalendarDownload.h"

#include "core/libraries/LibicalLibrary.h"

IMPLEMENT_DYNAMIC(CFolderICalendarSubscribeDlg, CDialogSpecial)

CFolderICalendarSubscribeDlg::CFolderICalendarSubscribeDlg(CDbManager& db, CInternetCalendarFolderInfo& subscription,
                                                           CWnd* parent)
    : CDialogSpecial(kTemplate, parent), m_db(db), m_subscription(subscription)
{
}

// A pointer got from GetCalendar is invalid once the dialog is gone.
CFolderICalendarSubscribeDlg::~CFolderICalendarSubscribeDlg()
{
    if (m_calendar)
        icalcomponent_free(m_calendar);
}

CString CFolderICalendarSubscribeDlg::NormalizeAddress(const CString& address)
{
    CString text = address;
    text.Trim();
    // The scheme is looked for in a lower-case copy and must stand at the start; the rest keeps
    // its case, so "WEBCAL:Path" becomes "http:Path".
    CString lower = text;
    lower.MakeLower();
    if (lower.Find(u"webcal:") == 0)
        return u"http:" + text.Mid(7);
    if (lower.Find(u"webcals:") == 0)
        return u"https:" + text.Mid(8);
    return text;
}

HRESULT CFolderICalendarSubscribeDlg::CheckAndLoad(const CString& address, HWND parent)
{
    CWaitCursor wait;
    const CString normalized = NormalizeAddress(address);
    if (normalized.IsEmpty())
        return QLOG_ERROR(QRVN_E_CANCELLED, CString(u"No calendar address"));
    CInternetCalendarFoldersStorage subscriptions;
    if (const HRESULT hr = m_db.EnumICalFolders(subscriptions); hr != 0) {
        QLOG_ERROR(hr, CString());
        ShowErrorCodeMessage(hr, parent);
        return hr;
    }
    if (const CInternetCalendarFolderInfo* existing = subscriptions.FindByUrl(normalized)) {
        QLOG_LINE(u"Subscribed already: " + existing->m_name + u" " + existing->m_url, 2);
        WarningMessageBox(CString(u"The internet calendar already exists in the database."), parent);
        return QRVN_E_MISSING_ARGUMENT;
    }
    m_subscription.m_url = normalized;
    // CheckAndLoad can run again after a failed try. Clearing the pointer keeps the destructor
    // from freeing the same calendar twice when the new download yields none.
    if (m_calendar) {
        icalcomponent_free(m_calendar);
        m_calendar = nullptr;
    }
    // A download that reports success but leaves no calendar counts as failed.
    if (RefreshInternetCalendar(&m_calendar, m_subscription, parent) || !m_calendar)
        return QRVN_E_MISSING_ARGUMENT;
    return 0;
}

void CFolderICalendarSubscribeDlg::OnOK()
{
    CString address;
    if (CWnd* field = GetDlgItem(kAddress))
        field->GetWindowText(address);
    address.Trim();
    if (address.IsEmpty()) {
        WarningMessageBox(CString(u"Please enter the location of the internet calendar."), m_hWnd);
        return;
    }
    const HRESULT hr = CheckAndLoad(address, m_hWnd);
    if (hr == QRVN_E_MISSING_ARGUMENT)
        return;
    EndDialog(hr == 0 ? IDOK : IDCANCEL);
}
