// CDialogSpecial: the base of the program's own dialogs: a caption icon, modeless use with the desktop
// as parent (the object deletes itself when its window goes), tooltips of controls from the string
// table ("prompt\ntip" entries), and one program-wide current special dialog that owners of message
// boxes fall back to when there is no main window.
#pragma once

#include "framework/CDialog.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CDialogSpecial : public CDialog {
    DECLARE_DYNAMIC(CDialogSpecial)
public:
    CDialogSpecial(UINT templateId, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Shows the dialog modeless with the desktop as parent and makes it the current special dialog;
    // FALSE (and no current dialog) when the window cannot be made.
    BOOL CreateModeless();
    void OnOK() override;
    void OnCancel() override;

    // The dialog made or shown last that still has its window; null when none.
    static CDialogSpecial* GetCurrent();
    // A tooltip's text request for a control: the string-table entry of the control's id after its
    // first line break, cut to the notification's 80 characters. FALSE when there is no such text.
    BOOL OnToolTipText(NMHDR* notification);

    BOOL m_bModeless = FALSE;
    UINT m_nTemplateId;
    UINT m_nIconId = 0;
    BOOL m_bAccepted = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    virtual void OnDestroy();
};
