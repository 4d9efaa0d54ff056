/*
 * Passes the dialog's theme colours on to the pages and fields inside it. AnswerWithDialogColors
 * forwards a page's colour, erase and button drawing messages to the root window, so that the page
 * matches it. The other two functions read the theme's colours directly, and CLR_NONE there means
 * that no colour is set.
 */
#include "ui/controls/PageDialogColors.h"

#include "controls/CListCtrl.h"

#include "controls/MessageBoxWindow.h"
#include "draw/Gdi.h"
#include "framework/CWnd.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <string_view>

namespace {
// A push button the program does not draw itself: the dialog draws it in the theme's faces.
bool IsPlainPushButton(HWND control)
{
    // A window with a permanent CWnd belongs to a control class of the program and is left to it.
    if (!control || CWnd::FromHandlePermanent(control))
        return false;
    char16_t name[16] = {};
    ::GetClassNameW(control, name, 16);
    // The low four bits hold the button kind; the style flags above them must not disturb the
    // comparison.
    const DWORD kind = DWORD(::GetWindowLongPtrW(control, GWL_STYLE)) & 0x0F;
    return std::u16string_view(name) == u"Button" && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}
} // namespace

// TRUE means that result holds the answer; on FALSE result is untouched and the caller goes on
// with its own handling.
BOOL AnswerWithDialogColors(HWND page, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const HWND root = ::GetAncestor(page, GA_ROOT);
    // A page that is its own root has no dialog to ask, and sending the message to itself could
    // recurse without end.
    if (!root || root == page)
        return FALSE;
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        result = ::SendMessageW(root, message, wParam, lParam);
        return TRUE;
    case WM_ERASEBKGND: {
        // The root is asked for its dialog brush with the page's DC. The brush is only borrowed,
        // so it is not deleted here.
        auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(root, WM_CTLCOLORDLG, wParam, LPARAM(root)));
        if (!brush)
            return FALSE;
        RECT client;
        ::GetClientRect(page, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        // A nonzero answer tells the system that the background is already erased.
        result = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == UINT(NM_CUSTOMDRAW) && IsPlainPushButton(header->hwndFrom)) {
            result = ::SendMessageW(root, message, wParam, lParam);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// The set belongs to the active visual manager, so the pointer should not be kept beyond the
// manager's life. Null when the theme lacks a background or text colour, or when either manager
// option is off.
const ControlColorSet* DialogControlColors()
{
    const MessageBoxColors colors = MessageBoxThemeColors();
    if (colors.background == CLR_NONE || colors.text == CLR_NONE)
        return nullptr;
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager && manager->m_bOEW && manager->m_bOEC ? &manager->m_controlColors : nullptr;
}

void TakeDialogFieldColors(CListCtrl& list)
{
    const MessageBoxColors themed = MessageBoxThemeColors();
    // Without a themed field colour the list keeps the colours it has.
    if (themed.field == CLR_NONE)
        return;
    list.SetBkColor(themed.field);
    // The text background is set as well, or the item text would stand on boxes of the old colour.
    list.SetTextBkColor(themed.field);
    list.SetTextColor(themed.fieldText != CLR_NONE ? themed.fieldText : themed.text);
}
