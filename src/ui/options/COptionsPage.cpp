/*
 * Gives every options page its shared behaviour: headings turned into self-drawn lines, check box
 * helpers and colour messages answered first. A page calls ApplyHeadingFont once its window
 * exists, since the controls are looked up by id in m_hWnd.
 */
#include "ui/options/COptionsPage.h"

#include "draw/CGdiObject.h"
#include "draw/Gdi.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CTextLine.h"
#include "ui/controls/PageDialogColors.h"

#include <memory>
#include <vector>

COptionsPage::COptionsPage(UINT templateId, IOptionsHost& host) : CPropertyPageScroll(templateId), m_host(host) {}

// Defined here, where CTextLine is a complete type; the header only declares it, and the
// unique_ptr elements need its full definition to delete them.
COptionsPage::~COptionsPage() = default;

void COptionsPage::ApplyHeadingFont(std::initializer_list<int> ids)
{
    for (int id : ids) {
        HWND heading = ::GetDlgItem(m_hWnd, id);
        if (!heading)
            continue;
        // A heading that already has a permanent wrapper is not subclassed again, so a repeated
        // call only sends the font.
        if (!CWnd::FromHandlePermanent(heading)) {
            // The line draws itself; the page keeps it for as long as the window lives.
            auto* line = new CTextLine;
            line->SubclassWindow(heading);
            m_headings.emplace_back(line);
        }
        // WM_SETFONT hands over the handle without copying the font, so the dialog's font must
        // outlive the headings.
        if (m_pHeadingFont && m_pHeadingFont->GetSafeHandle())
            ::SendMessageW(heading, WM_SETFONT, WPARAM(HFONT(*m_pHeadingFont)), TRUE);
    }
}

BOOL COptionsPage::IsChecked(int id) const
{
    // A box in the indeterminate state counts as not checked.
    return ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void COptionsPage::SetChecked(int id, BOOL checked)
{
    ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void COptionsPage::EnableControl(int id, BOOL enable)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(control, enable);
}

LRESULT COptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The page answers colour questions and paints as the dialog around it (the theme's faces).
    LRESULT result = 0;
    if (AnswerWithDialogColors(m_hWnd, message, wParam, lParam, result))
        return result;
    return CPropertyPageScroll::WindowProc(message, wParam, lParam);
}
