#include "ui/controls/CProgressDlg.h"

#include "controls/CommonControls.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "draw/Gdi.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Centres the window over the owner's window rectangle, or over the screen without one.
void CentreOver(HWND window, HWND owner)
{
    RECT own{}, area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(window, &own);
    if (owner)
        GetWindowRect(owner, &area);
    const int width = own.right - own.left, height = own.bottom - own.top;
    const int x = area.left + ((area.right - area.left) - width) / 2;
    const int y = area.top + ((area.bottom - area.top) - height) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool CProgressDlg::CreateAndShow(CWnd* parent, const CString& text)
{
    m_pParentWnd = parent;
    // The bar's class is registered here: the dialog may be the first window of the run to hold one.
    const INITCOMMONCONTROLSEX init{sizeof(init), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);
    if (!Create(m_nIDHelp, parent) || !m_hWnd) {
        GetAppLog()->LogError(QRVN_E_UNEXPECTED_EXCEPTION, CString(u"ProgressDlg"), CString(), 3, __FILE__, __LINE__, TRUE, TRUE);
        return false;
    }
    SetDlgItemText(kTextId, text.GetString());
    CentreOver(m_hWnd, parent ? parent->m_hWnd : nullptr);
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    // The window and its controls are drawn before the job blocks the thread; nothing else is taken
    // from the queue, so no input or command runs while the job is half done.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&msg);
    return true;
}

bool CProgressDlg::TakeThemeColors()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!manager || manager->m_clrDialogBarBackground == COLORREF(-1))
        return false;
    m_background.DeleteObject();
    m_backgroundColor = manager->m_clrDialogBarBackground;
    m_background.CreateSolidBrush(m_backgroundColor);
    m_text = manager->m_clrDialogBarText;
    // The themes with a palette of their own give the bar's track the colour of their fields.
    if (m_bar.m_hWnd && manager->m_controlColors.window != 0)
        m_bar.SendMessage(PBM_SETBKCOLOR, 0, LPARAM(manager->m_controlColors.window));
    return true;
}

LRESULT CProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) && m_background.m_hObject) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, m_backgroundColor);
        SetTextColor(dc, m_text);
        return reinterpret_cast<LRESULT>(m_background.m_hObject);
    }
    if (message == WM_ERASEBKGND && m_background.m_hObject) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(m_background.m_hObject));
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HWND bar = ::GetDlgItem(m_hWnd, kBarId); bar && m_bar.SubclassWindow(bar)) {
        m_bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        m_bar.SetStep(1);
        m_bar.ModifyStyle(PBS_SMOOTH, PBS_MARQUEE);
        m_bar.SetMarquee(TRUE, 0);
        m_bar.ShowWindow(SW_SHOW);
    }
    TakeThemeColors();
    m_stepTimer = SetTimer(kStepTimer, kStepPeriod);
    return TRUE;
}

void CProgressDlg::OnTimer(UINT_PTR id)
{
    if (id == kStepTimer && m_bar.m_hWnd)
        m_bar.StepIt();
    Default();
}

void CProgressDlg::Stop()
{
    if (m_stepTimer && m_hWnd)
        KillTimer(m_stepTimer);
    m_stepTimer = 0;
}

void CProgressDlg::OnDestroy()
{
    CDialog::OnDestroy();
    Stop();
}
