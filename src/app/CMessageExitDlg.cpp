/*
 * Tells the user, in a modal topmost dialog, how to end the program, and remembers a wish not to
 * be told again. ShowExitNoticeIfWanted checks the stored setting first and builds the dialog only
 * when it is still on. OnInitDialog then completes the text and loads the icon, which the dialog
 * owns until OnDestroy takes it back. OnOK writes the setting, so the choice is not saved before
 * the user confirms.
 */
#include "app/CMessageExitDlg.h"

#include "app/AppResourceIds.h"
#include "app/CMainFrame.h"
#include "controls/ButtonControl.h"
#include "controls/ControlStyles.h"
#include "controls/MessageBoxWindow.h"
#include "controls/StaticControl.h"
#include "core/log/ProductInfo.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/CDataExchange.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemColors.h"
#include "ui/common/UiSettings.h"

#include <algorithm>

namespace {
constexpr int kPictureSide = 32; // at 96 DPI
}

BEGIN_MESSAGE_MAP(CMessageExitDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_DRAWITEM()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CMessageExitDlg::CMessageExitDlg(CWnd* parent) : CDialog(IDD_EXIT_NOTICE, parent)
{
    RegisterStaticClass();
    RegisterButtonClass();
}

void CMessageExitDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_EXIT_NOTICE_DONT_SHOW, m_doNotShow);
}

BOOL CMessageExitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    SetWindowText(product::kName);
    CString howToExit;
    // The control's own text serves as the format string, so the dialog resource must keep its one
    // string placeholder for the product name.
    howToExit.Format(GetDlgItem(IDC_EXIT_NOTICE_HOW_TO_EXIT)->GetWindowText().GetString(), product::kName);
    SetDlgItemText(IDC_EXIT_NOTICE_HOW_TO_EXIT, howToExit);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowTrayPicture();
    MessageBeep(MB_ICONWARNING);
    return TRUE;
}

// The picture shows the icon to look for near the clock, at the screen's scale; without the picture the
// notice works all the same.
void CMessageExitDlg::ShowTrayPicture()
{
    // At 144 DPI this gives 32 * 144 / 96 = 48 pixels.
    const int side = MulDiv(kPictureSide, GetScreenDpiX(), 96);
    HICON icon = HICON(LoadImageW(nullptr, MAKEINTRESOURCEW(frame::kIconSession), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
    if (!icon)
        return;
    // STM_SETICON hands back the icon the control held before. The control does not free it, so it
    // is destroyed here.
    HICON previous = HICON(GetDlgItem(IDC_EXIT_NOTICE_PICTURE)->SendMessage(STM_SETICON, WPARAM(icon)));
    if (previous)
        DestroyIcon(previous);
}

void CMessageExitDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != int(IDC_EXIT_NOTICE_ICON))
        return;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    RECT& r = item->rcItem;
    // The shorter side keeps the icon undistorted: a 40 by 32 item gets a 32 by 32 square at its
    // top left.
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    const RECT square{r.left, r.top, r.left + side, r.top + side};
    PaintMessageBoxIcon(item->hDC, MB_ICONINFORMATION, square);
}

void CMessageExitDlg::OnOK()
{
    // UpdateData must run first, because it carries the check box into m_doNotShow.
    if (!UpdateData(TRUE))
        return;
    if (m_doNotShow)
        uisettings::SetExitNoticeShown(false);
    EndDialog(IDOK);
}

void CMessageExitDlg::OnDestroy()
{
    // The picture control still exists here, since a parent gets WM_DESTROY before its children.
    // Setting a null icon returns the loaded one to be freed.
    if (CWnd* picture = GetDlgItem(IDC_EXIT_NOTICE_PICTURE)) {
        if (HICON icon = HICON(picture->SendMessage(STM_SETICON, 0)))
            DestroyIcon(icon);
    }
    CDialog::OnDestroy();
}

LRESULT CMessageExitDlg::OnKickIdle(WPARAM, LPARAM)
{
    if (onIdle)
        onIdle(m_hWnd);
    return 0;
}

void ShowExitNoticeIfWanted(CWnd* appFrame, const std::function<void(HWND dialog)>& onIdle)
{
    if (!uisettings::ExitNoticeShown())
        return;
    CMessageExitDlg notice(appFrame);
    notice.onIdle = onIdle;
    notice.DoModal();
}
