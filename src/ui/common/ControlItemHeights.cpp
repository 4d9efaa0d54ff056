/*
 * Works out item heights from what a control reports about its images and font and from the
 * screen's DPI. The tree's height is only computed and returned, while the combo box's is sent to
 * the control.
 */
#include "ui/common/ControlItemHeights.h"

#include "controls/ControlStyles.h"
#include "controls/Themes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"

#include <algorithm>

namespace {
int ImageHeight(HWND tree, WPARAM which)
{
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, which, 0));
    int cx = 0, cy = 0;
    // A missing list counts as height 0, so it has no effect on the caller's maximum.
    if (!list || !ImageList_GetIconSize(list, &cx, &cy))
        return 0;
    return cy;
}

int FontHeight(HWND window)
{
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}
} // namespace

int AdjustTreeItemHeight(HWND tree)
{
    int dpi = GetScreenDpiY();
    int box = GetCheckBoxSize().cy;
    int icon = std::max({ImageHeight(tree, TVSIL_NORMAL), ImageHeight(tree, TVSIL_STATE), MulDiv(16, dpi, 96)});
    int text = std::max(FontHeight(tree) + 4, box + (IsThemeActive() ? 1 : 3));
    int height = std::max(icon + MulDiv(2, dpi, 96), text);
    // An even difference leaves equal space above and below the check box: at 96 DPI with 16-pixel
    // icons, a 13-pixel box and a 13-pixel font, the height is 18 and becomes 19, with 3 pixels on
    // each side.
    if ((height - box) % 2)
        ++height;
    return height;
}

void SetComboItemHeight(HWND combo, int height)
{
    if (GetScreenDpiY() != 96) {
        SendMessageW(combo, CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(height));
        return;
    }
    RECT r;
    GetWindowRect(combo, &r);
    int difference = height - RectHeight(r);
    if (difference == 0)
        return;
    int current = int(SendMessageW(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    // The window's borders come on top of the item height, so the item is moved by the difference:
    // wanted 24, window 21 and item 15 send 18.
    SendMessageW(combo, CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(current + difference));
}
