// CAddHolidaysDlg: "Add Holidays" (template 808): the holiday calendars of the list with check boxes,
// those already subscribed marked " [ ADDED ]"; OK subscribes the checked ones (a read-only calendar
// folder each, never downloaded yet), which the caller then reads from NewSubscriptions. The list is
// loaded before the dialog is shown; what the lines are and what OK stores is CHolidayCalendars'.
#pragma once

#include "controls/CListCtrl.h"
#include "framework/CDialog.h"
#include "online/CHolidayCalendars.h"
#include "ui/online/LibraryExport.h"

class CDbManager;
class CDbTreeFolderStorage;

class QRVN_UIONLINE_EXPORT CAddHolidaysDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 808;
    static constexpr int kList = 1162;
    CAddHolidaysDlg(CDbManager& db, CDbTreeFolderStorage& tree, CWnd* parent = nullptr);

    // 0, 0x800407A1 (no connection), 0x800407A0 (status: what the request answered) or 0x80040552.
    HRESULT LoadHolidayList(DWORD& status);
    // The warning of a list that could not be loaded: no connection, a failed request with its
    // status, or the code's own text.
    static void ReportLoadFailure(HRESULT hr, DWORD status, HWND owner);
    BOOL OnInitDialog() override;
    void OnOK() override;

    const CInternetCalendarFoldersStorage& NewSubscriptions() const { return m_holidays.m_newSubscriptions; }
    CHolidayCalendars& Holidays() { return m_holidays; }
    CListCtrl& GetList() { return m_list; }

private:
    CDbManager& m_db;
    CDbTreeFolderStorage& m_tree;
    CHolidayCalendars m_holidays;
    CListCtrl m_list;
};
