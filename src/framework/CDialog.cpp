#include "framework/CDialog.h"

#include "core/windowing/CWindowManager.h"
#include "framework/CWinApp.h"
#include "framework/DialogManager.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {
// The dialog procedure of framework dialogs: WM_INITDIALOG reaches OnInitDialog; everything else
// went through the message map already.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return 0;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}
} // namespace

BOOL CDialog::CreateFromTemplate(UINT templateId, CWnd* parent)
{
    const resources::DialogResource* t = resources::FindDialog(templateId);
    if (!t || m_hWnd)
        return FALSE;
    m_pParentWnd = parent;
    resources::DialogResource copy = *t;
    if (m_bModal)
        copy.style &= ~WS_VISIBLE;
    HWND parentHwnd = parent ? parent->m_hWnd : nullptr;
    if (m_bModal && parentHwnd)
        parentHwnd = ::GetAncestor(parentHwnd, GA_ROOT);
    return CreateAttached([&] { return ::CreateDialogIndirectParamW(nullptr, &copy, parentHwnd, AfxDlgProc, 0); });
}

INT_PTR CDialog::DoModal()
{
    m_bModal = true;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? ::GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
    // The program's modal state for as long as the dialog runs: its other top-level windows (the
    // item editors, the main window) are disabled with the owner, and the notification area and a
    // second start bring this dialog to the front instead of acting beside it.
    EnterModalState modal(owner);
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled)
        ::EnableWindow(owner, FALSE);
    // A dialog that ends itself while it opens (EndDialog in OnInitDialog) is never shown or run.
    m_bContinueModal = true;
    if (!CreateFromTemplate(m_nIDHelp, parent)) {
        if (ownerWasEnabled)
            ::EnableWindow(owner, TRUE);
        m_bModal = false;
        return -1;
    }
    if (m_bContinueModal) {
        ShowWindow(SW_SHOWNORMAL);
        ::SetActiveWindow(m_hWnd);
        RunModalLoop();
    }
    // The owner comes back before the dialog goes, so the activation returns to it.
    if (ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    if (owner && ::IsWindow(owner))
        ::SetActiveWindow(owner);
    DestroyWindow();
    m_bModal = false;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDHelp = templateId;
    m_bModal = false;
    return CreateFromTemplate(templateId, parent ? parent : m_pParentWnd);
}

int CDialog::RunModalLoop()
{
    m_bContinueModal = true;
    bool idle = true;
    MSG msg{};
    while (m_bContinueModal && m_hWnd) {
        while (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            SendMessage(WM_KICKIDLE, 0, 0);
            idle = false;
        }
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                ::PostQuitMessage(int(msg.wParam)); // the application's loop must end too
            m_nModalResult = IDCANCEL;
            break;
        }
        if (!CWnd::WalkPreTranslateTree(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (msg.message != WM_PAINT && msg.message != WM_KICKIDLE)
            idle = true;
    }
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    if (m_bModal) {
        m_bContinueModal = false;
        PostMessage(WM_NULL); // wakes the loop
    } else {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYDOWN || msg->message > WM_SYSCHAR)
        return FALSE;
    // A child dialog's keys belong to the dialog around it, which walks into it.
    if ((GetStyle() & WS_CHILD) && (GetExStyle() & WS_EX_CONTROLPARENT))
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, msg);
}

void CDialog::MapDialogRect(RECT* rect) const
{
    ::MapDialogRect(m_hWnd, rect);
}
