// CEditRemindersDlg: the "Reminders" dialog (821) that edits a list of reminder lead times (how long
// before an item's start each reminder fires) for the event page and a folder's default reminders. The
// list stays in ascending order; a lead time already in it only beeps. After IDOK the caller copies
// the dialog's list back.
#pragma once

#include "framework/CDialog.h"
#include "items/CBaseAlarmImpl.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/editors/LibraryExport.h"

class QRVN_UIEDITORS_EXPORT CEditRemindersDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 821;
    static constexpr int kPeriod = 1292, kList = 1126, kAdd = 1248, kDelete = 1128, kDeleteAll = 1129;

    CEditRemindersDlg(const CReminderSpanArray& spans, CWnd* parent);

    BOOL OnInitDialog() override;
    const CReminderSpanArray& GetSpans() const { return m_spans; }
    CCustomComboBoxPeriodCtrl& PeriodBox() { return m_period; }

    // Puts the lead time in front of the first larger one (a null one at the end); -1, list unchanged,
    // when the list holds it already (within half a second). The index it took otherwise.
    static int InsertSpan(CReminderSpanArray& spans, const COleDateTimeSpan& span);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void UpdateAddButton();
    void UpdateDeleteButton();
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    int GetSelectedLine() const;

    CReminderSpanArray m_spans;
    CCustomComboBoxPeriodCtrl m_period;
};
