/*
 * Shows a print job's progress and carries its Cancel to the job through one process-wide flag:
 * OnCancel sets it, and AbortProc, which keeps the window responsive by pumping messages, returns
 * its inverse.
 */
#include "ui/printing/CPrintingDialog.h"

#include "controls/ButtonControl.h"
#include "controls/StaticControl.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/DialogManager.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"

#include <atomic>

namespace {
std::atomic<bool> g_userAbort{false};
} // namespace

CPrintingDialog::CPrintingDialog(CWnd* parent) : CDialog(kTemplateId, parent)
{
    RegisterButtonClass();
    RegisterStaticClass();
    g_userAbort = false;
}

BOOL CPrintingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextW(m_hWnd, u"Quorvane");
    return TRUE;
}

void CPrintingDialog::OnCancel()
{
    g_userAbort = true;
    // The window is destroyed directly, as EndDialog is meant for modal dialogs.
    DestroyWindow();
}

void CPrintingDialog::SetLine(UINT id, const CString& text)
{
    if (m_hWnd)
        SetDlgItemTextW(m_hWnd, int(id), text);
}

BOOL CPrintingDialog::IsUserAbort()
{
    return g_userAbort;
}

void CPrintingDialog::SetUserAbort(BOOL abort)
{
    g_userAbort = abort != FALSE;
}

BOOL CPrintingDialog::AbortProc(HDC, int)
{
    MSG message;
    // The flag is tested before each message, so a Cancel dispatched by this loop also ends it.
    while (!g_userAbort && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return !g_userAbort;
}
