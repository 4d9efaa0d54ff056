/*
 * Fits a dialog around a property sheet. OnInitDialog creates the sheet first, because its window
 * size decides the dialog's size and the button positions. It then resizes the dialog, moves the
 * sheet to the client origin and calls the virtual ArrangeButtons. The arranging helpers measure
 * the placed sheet, so they need m_pSheet to have a window.
 */
#include "ui/controls/CSheetBaseDlg.h"

#include "core/text/CStringTable.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/DialogManager.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"

IMPLEMENT_DYNAMIC(CSheetBaseDlg, CDialogSpecial)

namespace {
constexpr UINT kHelpId = 9;
constexpr DWORD kChildSheetStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x400; // DS_CONTROL

RECT ClientRectOf(HWND child, HWND parent)
{
    // Both corners are mapped in one call, which lets the system keep left below right when the
    // parent is mirrored.
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
} // namespace

CSheetBaseDlg::CSheetBaseDlg(UINT templateId, CPropertySheetBase* sheet, CWnd* parent)
    : CDialogSpecial(templateId, parent), m_pSheet(sheet)
{
}

int CSheetBaseDlg::ButtonGap()
{
    return MulDiv(6, GetScreenDpiX(), 96);
}

BOOL CSheetBaseDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    if (!m_pSheet || !m_pSheet->Create(this, kChildSheetStyle, 0))
        return FALSE;
    RECT window, client, sheet, button{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    ::GetWindowRect(m_pSheet->m_hWnd, &sheet);
    // Only this button's height counts; with neither OK nor Cancel, the zeroed rectangle adds
    // nothing.
    HWND ok = ::GetDlgItem(m_hWnd, IDOK);
    if (HWND reference = ok ? ok : ::GetDlgItem(m_hWnd, IDCANCEL))
        ::GetWindowRect(reference, &button);
    // The client rectangle starts at 0, so a 316 pixel window with a client right edge of 300 has
    // 16 pixels of frame.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    const int width = (sheet.right - sheet.left) + frameWidth;
    const int height = (sheet.bottom - sheet.top) + (button.bottom - button.top) + frameHeight + 7;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ArrangeButtons();
    if (m_nCaptionId)
        ::SetWindowTextW(m_hWnd, LoadResourceString(m_nCaptionId).GetString());
    return FALSE; // the sheet has set the focus
}

void CSheetBaseDlg::ArrangeButtons()
{
    ArrangeButtonsRight({kHelpId, IDCANCEL, IDOK});
}

void CSheetBaseDlg::ArrangeButtonsRight(std::initializer_list<int> ids)
{
    const int gap = ButtonGap();
    const RECT sheet = ClientRectOf(m_pSheet->m_hWnd, m_hWnd);
    int x = sheet.right - gap;
    // Each button goes directly behind the sheet in the z-order, so the last id comes first in tab
    // order: OK, Cancel, Help for the default list.
    for (int id : ids) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        if (!button)
            continue;
        const RECT r = ClientRectOf(button, m_hWnd);
        const int width = r.right - r.left;
        ::SetWindowPos(button, m_pSheet->m_hWnd, x - width, sheet.bottom, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        // x is the right edge of the next button: from 394, a 75 pixel button starts at 319 and,
        // with a gap of 6, the next one ends at 313.
        x -= width + gap;
    }
}

void CSheetBaseDlg::ArrangeButtonsLeft(std::initializer_list<int> ids)
{
    const int gap = ButtonGap();
    const RECT sheet = ClientRectOf(m_pSheet->m_hWnd, m_hWnd);
    int x = sheet.left + gap;
    for (int id : ids) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        if (!button)
            continue;
        const RECT r = ClientRectOf(button, m_hWnd);
        ::SetWindowPos(button, m_pSheet->m_hWnd, x, sheet.bottom, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        x += (r.right - r.left) + gap;
    }
}

void CSheetBaseDlg::OnDestroy()
{
    CDialogSpecial::OnDestroy();
    // The base handler has run by now, so the handle is checked first. This destroys the window,
    // not the sheet object.
    if (m_pSheet && ::IsWindow(m_pSheet->m_hWnd))
        m_pSheet->DestroyWindow();
}
