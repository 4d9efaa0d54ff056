// CDialog: a dialog made from a template, modal (DoModal: the owner disabled, a message loop of the
// dialog's own until EndDialog) or modeless (Create). The dialog's keys go through the dialog manager
// in PreTranslateMessage; OnInitDialog fills the controls from the members (UpdateData(FALSE)), OnOK
// reads and checks them back (UpdateData(TRUE)) and stays open when a check fails.
#pragma once

#include "framework/CWnd.h"
#include "framework/LibraryExport.h"

class QRVN_FRAMEWORK_EXPORT CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

    UINT m_nIDHelp = 0;             // the template id
    CWnd* m_pParentWnd = nullptr;

    // Runs the dialog modally; the id it ended with (IDOK, IDCANCEL ...), -1 when it cannot be made.
    virtual INT_PTR DoModal();
    // Makes the dialog modeless (shown when the template says WS_VISIBLE).
    using CWnd::Create;
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;

    // Makes the next field, or the given one, the focused control as the dialog manager does.
    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void GotoDlgCtrl(CWnd* control) { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, WPARAM(control->m_hWnd), TRUE); }
    void MapDialogRect(RECT* rect) const;

protected:
    // The nested loop of a modal dialog; sends WM_KICKIDLE to the dialog each time the queue empties.
    int RunModalLoop();
    // Makes the window of a modal or modeless dialog; a derived dialog that builds its own window
    // (a property sheet) replaces it.
    virtual BOOL CreateFromTemplate(UINT templateId, CWnd* parent);

    int m_nModalResult = -1;
    bool m_bContinueModal = false;
    bool m_bModal = false;

    DECLARE_MESSAGE_MAP()
};
