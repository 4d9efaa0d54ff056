// CDialogBar: a bar of controls from a dialog template, a child of a frame. Its controls' commands go
// to the frame's routing, and at idle time the frame's update handlers set their states (a control
// whose command nobody handles is disabled).
#pragma once

#include "framework/CWnd.h"
#include "framework/LibraryExport.h"

class QRVN_FRAMEWORK_EXPORT CDialogBar : public CWnd {
    DECLARE_DYNAMIC(CDialogBar)
public:
    // Makes the bar from the template as a visible child of the parent with the id and style bits.
    using CWnd::Create;
    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    // Updates the controls through the target's routing.
    virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM disableIfNoHandler, LPARAM);
    // The window whose routing the bar's commands and updates take (the frame it belongs to).
    CWnd* CommandTarget() const;
    DECLARE_MESSAGE_MAP()
};
