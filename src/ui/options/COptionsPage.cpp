#include "ui/options/COptionsPage.h"

#include "draw/CGdiObject.h"
#include "draw/Gdi.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CTextLine.h"

#include <memory>
#include <string_view>
#include <vector>

namespace {

bool IsPlainPushButton(HWND control)
{
    if (!control || CWnd::FromHandlePermanent(control))
        return false;
    char16_t name[16] = {};
    ::GetClassNameW(control, name, 16);
    const DWORD kind = DWORD(::GetWindowLongPtrW(control, GWL_STYLE)) & 0x0F;
    return std::u16string_view(name) == u"Button" && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

} // namespace

COptionsPage::COptionsPage(UINT templateId, IOptionsHost& host) : CPropertyPageScroll(templateId), m_host(host) {}

COptionsPage::~COptionsPage() = default;

void COptionsPage::ApplyHeadingFont(std::initializer_list<int> ids)
{
    for (int id : ids) {
        HWND heading = ::GetDlgItem(m_hWnd, id);
        if (!heading)
            continue;
        if (!CWnd::FromHandlePermanent(heading)) {
            // The line draws itself; the page keeps it for as long as the window lives.
            auto* line = new CTextLine;
            line->SubclassWindow(heading);
            m_headings.emplace_back(line);
        }
        if (m_pHeadingFont && m_pHeadingFont->GetSafeHandle())
            ::SendMessageW(heading, WM_SETFONT, WPARAM(HFONT(*m_pHeadingFont)), TRUE);
    }
}

BOOL COptionsPage::IsChecked(int id) const
{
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
    const HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
    if (root && root != m_hWnd) {
        switch (message) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return ::SendMessageW(root, message, wParam, lParam);
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(root, WM_CTLCOLORDLG, wParam, LPARAM(root)));
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            if (brush) {
                ::FillRect(dc, &client, brush);
                return 1;
            }
            break;
        }
        case WM_NOTIFY: {
            // The plain push buttons are drawn as the dialog draws its own (the theme's faces).
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->code == UINT(NM_CUSTOMDRAW) && IsPlainPushButton(header->hwndFrom))
                return ::SendMessageW(root, message, wParam, lParam);
            break;
        }
        default: break;
        }
    }
    return CPropertyPageScroll::WindowProc(message, wParam, lParam);
}
