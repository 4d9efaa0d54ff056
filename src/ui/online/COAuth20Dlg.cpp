/*
 * Runs a browser authorization from inside a modal dialog and ends the dialog with its answer. The
 * listener starts in OnInitDialog, and the first showing posts kStartFlow, which leads to RunFlow.
 * The flow, OK and Cancel each get a result from m_authorization and pass it to EndWith, where the
 * first nonzero one closes the window. The code field, OK and the link button take their state
 * from m_authorization.
 */
#include "ui/online/COAuth20Dlg.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "core/windowing/CWaitCursor.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/DataObject.h"
#include "platform/window/WindowMessages.h"

#include <cstring>

COAuth20Dlg::COAuth20Dlg(CServiceGCal& service, CWnd* parent) : CDialog(kTemplate, parent), m_authorization(service)
{
}

COAuth20Dlg::~COAuth20Dlg()
{
    m_authorization.StopListener();
}

BOOL COAuth20Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    // Started here so that it comes before the browser flow, which waits for the window's first
    // showing.
    m_authorization.StartListener();
    return TRUE;
}

LRESULT COAuth20Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGED) {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // SWP_SHOWWINDOW marks the change that makes the window visible; the flag lets only the
        // first one start the flow. The message is posted, not sent, so this handler returns
        // before RunFlow begins.
        if (m_firstShowing && pos && (pos->flags & SWP_SHOWWINDOW)) {
            m_firstShowing = false;
            if (::GetForegroundWindow() != m_hWnd)
                ::SetForegroundWindow(m_hWnd);
            ::PostMessageW(m_hWnd, kStartFlow, 0, 0);
        }
        return result;
    }
    if (message == kStartFlow) {
        RunFlow();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void COAuth20Dlg::RunFlow()
{
    ::SetDlgItemTextW(m_hWnd, kCode, u"");
    const int result = m_authorization.RunBrowserAuthorization(m_hWnd);
    // OK or Cancel may have ended the dialog while the call above was running; its result is then
    // dropped and the controls are left alone.
    if (!::IsWindow(m_hWnd) || m_ended)
        return;
    // Comes before EndWith because a result of 0 leaves the dialog open, and the controls must
    // then match the new state.
    ShowState();
    EndWith(result);
}

void COAuth20Dlg::ShowState()
{
    ::SetDlgItemTextW(m_hWnd, kCode, m_authorization.m_codeText.GetString());
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_authorization.m_okEnabled);
    HWND link = ::GetDlgItem(m_hWnd, kGetLink);
    ::ShowWindow(link, m_authorization.m_linkButtonShown ? SW_SHOW : SW_HIDE);
    ::EnableWindow(link, m_authorization.m_linkButtonShown);
}

void COAuth20Dlg::EndWith(int result)
{
    // The first nonzero result wins: if Cancel has already ended the dialog, a result the flow
    // brings later is ignored.
    if (result == 0 || m_ended)
        return;
    m_ended = true;
    EndDialog(result);
}

BOOL COAuth20Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kGetLink && HIWORD(wParam) == BN_CLICKED) {
        OnGetLink();
        return TRUE;
    }
    if (LOWORD(wParam) == kCode && HIWORD(wParam) == EN_CHANGE) {
        // Setting the text from code clears the edit control's modify flag, so the changes made by
        // RunFlow and ShowState are not taken for typing.
        if (::SendDlgItemMessageW(m_hWnd, kCode, EM_GETMODIFY, 0, 0)) {
            CString code;
            GetDlgItem(kCode)->GetWindowText(code);
            m_authorization.OnCodeEdited(code);
            ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_authorization.m_okEnabled);
            if (code.IsEmpty())
                SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, kCode)), TRUE);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void COAuth20Dlg::OnOK()
{
    CWaitCursor wait;
    CString code;
    GetDlgItem(kCode)->GetWindowText(code);
    EndWith(m_authorization.SubmitCode(code, m_hWnd));
}

void COAuth20Dlg::OnCancel()
{
    // The window closes only if Cancel answers with something other than 0.
    EndWith(m_authorization.Cancel());
}

void COAuth20Dlg::OnGetLink()
{
    const CString& link = m_authorization.AuthorizationLink();
    // Counts the terminating null, which CF_UNICODETEXT needs: a link of 100 characters takes 202
    // bytes.
    const size_t bytes = (size_t(link.GetLength()) + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (void* data = block ? GlobalLock(block) : nullptr) {
        std::memcpy(data, link.GetString(), bytes);
        GlobalUnlock(block);
    }
    if (block && OpenClipboard(m_hWnd)) {
        EmptyClipboard();
        // The clipboard owns the block once it has taken it, so it must not be freed here; the
        // branch below frees it when the clipboard could not be opened.
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    } else if (block) {
        GlobalFree(block);
    }
    InfoMessageBox(u"Your authorization link has been placed to Windows Clipboard.\n\nRun your web browser, paste the "
                   u"link into the address bar, and then click the Go button or press Enter on the keyboard.",
                   m_hWnd);
}
