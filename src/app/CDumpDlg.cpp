/*
 * Runs the crash dialog and returns the user's description. OnInitDialog prepares the fonts, brush
 * and icon and puts the window on top; the first position change that finds it visible posts
 * WM_APP, and OnShowReport then swaps the wait text for the report controls. OnOK saves the
 * description before the window goes, and RunCrashDialog copies it out once DoModal has returned.
 * OnDestroy releases the drawing objects made at the start.
 */
#include "app/CDumpDlg.h"

#include "app/AppResourceIds.h"
#include "app/DialogLines.h"
#include "app/CMainFrame.h"
#include "controls/ButtonControl.h"
#include "controls/ControlStyles.h"
#include "controls/EditControl.h"
#include "controls/StaticControl.h"
#include "core/log/CLogMan.h"
#include "core/windowing/CWaitCursor.h"
#include "draw/Gdi.h"
#include "framework/ControlMessages.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/SystemMetrics.h"

#include <array>

namespace {
// What the dialog shows once the report is ready, in the order of the window.
constexpr std::array<unsigned, 7> kReportControls{IDC_CRASH_REPORT_MADE, IDC_CRASH_TELL_US, IDC_CRASH_DESCRIBE,
                                                  IDC_CRASH_DESCRIPTION, IDC_CRASH_BOTTOM_LINE, IDOK, IDCANCEL};
constexpr COLORREF kWaitTextColor = RGB(255, 0, 0);
} // namespace

BEGIN_MESSAGE_MAP(CDumpDlg, CDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_APP, OnShowReport)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChangedMessage)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CDumpDlg::CDumpDlg(const CString& productName, const CString& archivePath, CWnd* owner)
    : CDialog(IDD_CRASH_REPORT, owner), m_archivePath(archivePath), m_productName(productName)
{
    // The classes are registered here because DoModal creates the template's controls from them.
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterEditClass();
}

BOOL CDumpDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_productName + GetWindowText());
    LOGFONTW font{};
    // The bold font is a copy of the headline's own font with only the weight changed, so face and
    // size still match. If the font cannot be read or made, both texts keep their plain one.
    if (HFONT textFont = HFONT(GetDlgItem(IDC_CRASH_HEADLINE)->SendMessage(WM_GETFONT));
        textFont && ::GetObjectW(textFont, sizeof font, &font) != 0) {
        font.lfWeight = FW_BOLD;
        if (m_boldFont.CreateFontIndirect(&font)) {
            GetDlgItem(IDC_CRASH_HEADLINE)->SendMessage(WM_SETFONT, WPARAM(HFONT(m_boldFont.m_hObject)));
            GetDlgItem(IDC_CRASH_TELL_US)->SendMessage(WM_SETFONT, WPARAM(HFONT(m_boldFont.m_hObject)));
        }
    }
    m_windowBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    StretchToRightEdge(m_hWnd, int(IDC_CRASH_TOP_LINE));
    StretchToRightEdge(m_hWnd, int(IDC_CRASH_BOTTOM_LINE));
    // The icon is loaded without LR_SHARED, so it belongs to the dialog and OnDestroy has to
    // destroy it.
    const int side = GetSystemMetrics(SM_CXICON);
    if (HICON icon = HICON(LoadImageW(nullptr, MAKEINTRESOURCEW(frame::kIconSession), IMAGE_ICON, side, side,
                                      LR_DEFAULTCOLOR)))
        GetDlgItem(IDC_CRASH_ICON)->SendMessage(STM_SETICON, WPARAM(icon));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return TRUE;
}


// The report is ready before the dialog comes up: the wait text only covers the moment the window takes
// to appear.
LRESULT CDumpDlg::OnWindowPosChangedMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // This message comes with every move or change of order, so the flag lets the report be shown
    // once. It is set before SetForegroundWindow, which can bring the same message again while
    // this call is still running.
    if (!m_reportShown && IsWindowVisible()) {
        m_reportShown = true;
        if (::GetForegroundWindow() != m_hWnd)
            ::SetForegroundWindow(m_hWnd);
        // Posted, not called, so that the present change is finished before the controls are
        // switched.
        PostMessage(WM_APP);
    }
    return result;
}

LRESULT CDumpDlg::OnShowReport(WPARAM, LPARAM)
{
    CWaitCursor wait;
    GetDlgItem(IDC_CRASH_WAIT)->ShowWindow(SW_HIDE);
    for (unsigned id : kReportControls)
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    // Done after the controls are shown, since a hidden box is no place for the focus.
    GotoDlgCtrl(GetDlgItem(IDC_CRASH_DESCRIPTION));
    return 0;
}

LRESULT CDumpDlg::OnCtlColorStatic(WPARAM dc, LPARAM control)
{
    const int id = ::GetDlgCtrlID(HWND(control));
    HDC hdc = HDC(dc);
    switch (id) {
    case IDC_CRASH_HEADLINE:
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        // The returned brush paints the control's background, while SetBkColor covers the area
        // behind the letters; both use the window colour so that no edge shows. The brush stays
        // the dialog's own.
        return LRESULT(m_windowBrush);
    case IDC_CRASH_WAIT:
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        SetTextColor(hdc, kWaitTextColor);
        return LRESULT(m_windowBrush);
    case IDC_CRASH_ICON:
    case IDC_CRASH_BAND:
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return LRESULT(m_windowBrush);
    default:
        return Default();
    }
}

LRESULT CDumpDlg::OnSysColorChangeMessage(WPARAM, LPARAM)
{
    if (m_windowBrush)
        DeleteObject(m_windowBrush);
    // A solid brush keeps the colour it was made with, so a new one is needed when the system
    // colours change.
    m_windowBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    Invalidate();
    return Default();
}

void CDumpDlg::OnOK()
{
    QLOG_LINE(CString(u"OK"), 2);
    // Read while the edit control still exists; RunCrashDialog looks at m_description only after
    // the window is gone.
    m_description = GetDlgItem(IDC_CRASH_DESCRIPTION)->GetWindowText();
    EndDialog(IDOK);
}

void CDumpDlg::OnDestroy()
{
    if (CWnd* icon = GetDlgItem(IDC_CRASH_ICON)) {
        // Setting a null icon returns the one shown until now, which is how the handle from
        // OnInitDialog is recovered without a member for it.
        if (HICON shown = HICON(icon->SendMessage(STM_SETICON, 0)))
            DestroyIcon(shown);
    }
    m_boldFont.DeleteObject();
    if (m_windowBrush)
        DeleteObject(m_windowBrush);
    // Cleared so that a later colour change cannot delete the same brush again.
    m_windowBrush = nullptr;
    CDialog::OnDestroy();
}

LRESULT CDumpDlg::OnKickIdle(WPARAM, LPARAM)
{
    if (onIdle)
        onIdle(m_hWnd);
    return 0;
}

bool RunCrashDialog(const CString& productName, const CString& archivePath, CString& description,
                    const std::function<void(HWND dialog)>& onIdle)
{
    CDumpDlg dialog(productName, archivePath);
    dialog.onIdle = onIdle;
    // When the user closes the dialog without OK, the caller's description is left unchanged.
    if (dialog.DoModal() != IDOK)
        return false;
    description = dialog.m_description;
    return true;
}
