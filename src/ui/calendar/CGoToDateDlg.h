// CGoToDateDlg: the "Go To Date" dialog (187) behind Ctrl+G of the calendar views: one date field in
// the locale's long date format showing the given day. OK with a date that cannot be read keeps the
// dialog open with "Please specify a valid date."; otherwise the day comes back without its time.
// CGoToDatePrompt is the calendar views' way of asking, installed by the program.
#pragma once

#include "framework/CDialog.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/views/IGoToDatePrompt.h"

class QRVN_UICALENDAR_EXPORT CGoToDateDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 187;
    static constexpr UINT kDateField = 1045;

    explicit CGoToDateDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CCustomDateTimeCtrl& DateField() { return m_dateField; }

    // In: the date to show (its time ignored); out, after OK: the chosen day.
    COleDateTime m_date;

private:
    CCustomDateTimeCtrl m_dateField;
};

class QRVN_UICALENDAR_EXPORT CGoToDatePrompt : public IGoToDatePrompt {
public:
    bool AskDate(HWND owner, COleDateTime& date) override;
};
