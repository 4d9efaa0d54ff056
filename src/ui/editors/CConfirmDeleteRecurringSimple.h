// CConfirmDeleteRecurringSimple: the Yes/No question (30824) whether all occurrences of a recurring
// event are to be deleted, asked by the list Delete command where a row stands for the whole series.
// Both Yes and No answer IDOK; the answer tells them apart (6 Yes, 7 No, 2 before any button).
#pragma once

#include "framework/CDialog.h"
#include "ui/editors/LibraryExport.h"

class QRVN_UIEDITORS_EXPORT CConfirmDeleteRecurringSimple : public CDialog {
public:
    static constexpr UINT kTemplateId = 30824;
    static constexpr int kIcon = 1026, kText = 1036, kNo = 1433, kApplyToAll = 1432;

    CConfirmDeleteRecurringSimple(BOOL applyToAllShown, const CString& name, CWnd* parent);

    int GetAnswer() const { return m_answer; }
    BOOL GetApplyToAll() const { return m_applyToAll; }
    CString GetQuestion() const;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    BOOL m_applyToAllShown;
    CString m_name;
    int m_answer = IDCANCEL;
    int m_applyToAll = FALSE;
};
