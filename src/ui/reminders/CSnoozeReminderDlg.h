// CSnoozeReminderDlg: "Snooze Until": a calendar date and a time of day; OK accepts only a moment in
// the future (the time of OK, not of the opening, counts) and hands it back. It opens on now plus 15
// minutes. A relative entry in the time field ("+30 min") snoozes to now plus its span.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/reminders/LibraryExport.h"

constexpr UINT IDD_SNOOZE_UNTIL = 335;

class QRVN_UIREMINDERS_EXPORT CSnoozeReminderDlg : public CDialogSpecial {
public:
    explicit CSnoozeReminderDlg(CWnd* parent = nullptr);

    // The accepted local moment (seconds 0) after OK.
    const COleDateTime& GetChosen() const { return m_chosen; }
    CCustomDateTimeCtrl& GetDateField() { return m_date; }
    CCustomComboBoxTimeCtrl& GetTimeField() { return m_time; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The moment of a date and a time of day (seconds 0), and whether it lies in the future of now
    // (later by half a second or more).
    static COleDateTime Combine(const COleDateTime& date, const COleDateTime& time);
    static bool IsInFuture(const COleDateTime& chosen, const COleDateTime& now);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CCustomDateTimeCtrl m_date;
    CCustomComboBoxTimeCtrl m_time;
    COleDateTime m_chosen{0.0};
    // A relative entry's span (days) when the time field reported one since it was last set.
    double m_relativeSpan = 0.0;
    bool m_relative = false;
};
