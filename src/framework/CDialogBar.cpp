#include "framework/CDialogBar.h"

#include "framework/CCmdUI.h"
#include "framework/ControlMessages.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"

IMPLEMENT_DYNAMIC(CDialogBar, CWnd)

BEGIN_MESSAGE_MAP(CDialogBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id)
{
    const resources::DialogResource* t = resources::FindDialog(templateId);
    if (!t || !parent)
        return FALSE;
    resources::DialogResource copy = *t;
    copy.style = (copy.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)) | WS_CHILD |
                 WS_VISIBLE | DS_CONTROL | style;
    if (!CreateAttached([&] { return ::CreateDialogIndirectParamW(nullptr, &copy, parent->m_hWnd, nullptr, 0); }))
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, LONG_PTR(id));
    return TRUE;
}

CWnd* CDialogBar::CommandTarget() const
{
    if (CFrameWnd* frame = GetParentFrame())
        return frame;
    return GetParent();
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A control that handles its own notification keeps it; everything else is the frame's.
    HWND control = reinterpret_cast<HWND>(lParam);
    LRESULT ignored = 0;
    if (control && ReflectLastMsg(control, WM_COMMAND, wParam, lParam, &ignored))
        return TRUE;
    CWnd* target = CommandTarget();
    return target && target->SendMessage(WM_COMMAND, wParam, lParam);
}

namespace {

// Of a bar's controls only a push button stands for a command of the frame: one that nothing runs is greyed.
// Fields, lists and the buttons that keep their own state (check boxes, radio buttons, group boxes) are the
// page's to run; they keep what the page gave them.
bool IsCommandButton(HWND control)
{
    if ((::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0)
        return false;
    switch (DWORD(::GetWindowLongPtrW(control, GWL_STYLE)) & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
    case BS_GROUPBOX:
        return false;
    default:
        return true;
    }
}

} // namespace

void CDialogBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler)
{
    CCmdUI state;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        UINT id = UINT(::GetDlgCtrlID(c));
        if (id == 0 || id == WORD(IDC_STATIC) || id == UINT(IDC_STATIC))
            continue;
        state.m_pOther = c;
        state.m_nID = id;
        state.DoUpdate(target, disableIfNoHandler && IsCommandButton(c));
    }
}

LRESULT CDialogBar::OnIdleUpdateCmdUI(WPARAM disableIfNoHandler, LPARAM)
{
    if (IsWindowVisible())
        if (CWnd* target = CommandTarget())
            OnUpdateCmdUI(target, BOOL(disableIfNoHandler));
    return 0;
}
