// CPlainDetailsDlgBar: the preview's summary until the details dialogs of each kind are installed:
// the item's subject in bold, then the lines that say when and where (an event's times and location,
// a task's start and due dates, a contact's company, e-mail and phone, a note's date), then the
// notes as plain text, wrapped to the pane's width.
#pragma once

#include "ui/navigation/CDetailsBaseDlgBar.h"

#include <vector>

class QRVN_UINAVIGATION_EXPORT CPlainDetailsDlgBar : public CDetailsBaseDlgBar {
public:
    BOOL CreateBar(CWnd* pane, UINT templateId) override;
    void ShowItem(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrence) override;

    const CString& GetSubject() const { return m_subject; }
    const std::vector<CString>& GetLines() const { return m_lines; }
    const CString& GetNotes() const { return m_notes; }
    UINT GetTemplateId() const { return m_templateId; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(CDC& dc);

    UINT m_templateId = 0;
    CString m_subject;
    std::vector<CString> m_lines;
    CString m_notes;
};
