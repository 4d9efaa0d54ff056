#include "ui/editors/EventPageColors.h"

#include "ui/controls/PageDialogColors.h"

#include "controls/ControlStyles.h"
#include "controls/LinkControl.h"
#include "controls/MessageBoxWindow.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace eventpagecolors {

HBRUSH StripControlColor(HDC dc, int controlId)
{
    if (controlId != kStrip && controlId != kText && controlId != kIcon)
        return nullptr;
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_INFOBK));
    return ::GetSysColorBrush(COLOR_INFOBK);
}

void PlaceStripIcon(HWND page)
{
    HWND strip = ::GetDlgItem(page, kStrip);
    HWND control = ::GetDlgItem(page, kIcon);
    if (!strip || !control)
        return;
    // The strip is the background of the icon and the text that lie on it: below them, and drawing
    // around them, or its own painting, whenever it comes after theirs, covers them (a notice shown
    // while the page is up showed an empty strip).
    ::SetWindowLongPtrW(strip, GWL_STYLE, ::GetWindowLongPtrW(strip, GWL_STYLE) | WS_CLIPSIBLINGS);
    ::SetWindowPos(strip, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    const int dpi = int(GetDpiForSystem());
    const int side = ::MulDiv(16, dpi, 96);
    RECT place;
    ::GetWindowRect(strip, &place);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
    const int top = std::max(int(place.top + ::MulDiv(2, dpi, 96)),
                             int(place.top + (place.bottom - place.top - side) / 2));
    ::SetWindowPos(control, nullptr, place.left + ::MulDiv(5, dpi, 96), top, side, side,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    HICON icon = nullptr;
    // The icon stays the cache's: the control only shows it.
    if (SUCCEEDED(CSymbolicIcons::Instance().GetIcon(u"dialog-information", side, ::GetSysColor(COLOR_INFOTEXT),
                                                     &icon)) &&
        icon)
        ::SendMessageW(control, STM_SETICON, WPARAM(icon), 0);
}

HBRUSH LinkControlColor(HDC dc, int controlId, HBRUSH pageBrush)
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (controlId != kZonesLink || !pageBrush || !manager)
        return nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, manager->m_clrLink);
    return pageBrush;
}

void UsePageLinkColor(HWND page, bool themed)
{
    HWND link = ::GetDlgItem(page, kZonesLink);
    if (!link)
        return;
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_STATE;
    item.iLink = 0;
    item.stateMask = LIS_DEFAULTCOLORS;
    item.state = themed ? LIS_DEFAULTCOLORS : 0;
    ::SendMessageW(link, LM_SETITEM, 0, LPARAM(&item));
    ::InvalidateRect(link, nullptr, TRUE);
}

namespace {
// The flat visual manager while the theme colours the program's dialogs, else null.
const CVLMFCVisualManagerFlat* DialogTheme()
{
    const MessageBoxColors colors = MessageBoxThemeColors();
    return colors.background != CLR_NONE && colors.text != CLR_NONE ? CVLMFCVisualManagerFlat::GetActive() : nullptr;
}
} // namespace

void UseDialogLinkColor(HWND dialog)
{
    UsePageLinkColor(dialog, DialogTheme() != nullptr);
}

const ControlColorSet* DialogControlColors()
{
    return ::DialogControlColors();
}

void DialogLinkColor(HDC dc, int controlId)
{
    if (controlId != kZonesLink)
        return;
    if (const CVLMFCVisualManagerFlat* manager = DialogTheme())
        ::SetTextColor(dc, manager->m_clrLink);
}

} // namespace eventpagecolors
