/*
 * Shows a chosen font in a sample control and runs the font dialog for a new choice.
 */
#include "ui/controls/FontSample.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FontDialog.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cstdlib>

int FontSamplePoints(const LOGFONTW& font)
{
    // The sign of lfHeight only tells how the height is meant, so it is dropped. At 96 DPI, -13
    // gives 9.75, rounded to 10; a height of 0 gives 1.
    return std::max(1, MulDiv(std::abs(font.lfHeight), 72, GetScreenDpiY()));
}

void ShowFontSample(HWND page, int sampleId, CFont& font, const LOGFONTW& chosen, int displayHeight)
{
    HWND sample = ::GetDlgItem(page, sampleId);
    if (!sample)
        return;
    LOGFONTW shown = chosen;
    shown.lfHeight = displayHeight;
    // Width 0 lets the system pick the width that suits the new height.
    shown.lfWidth = 0;
    font.DeleteObject();
    if (font.CreateFontIndirect(&shown))
        ::SendMessageW(sample, WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    CString text;
    // The text names the chosen size, not the display height the sample is drawn in.
    text.Format(u"  %d pt. %s", FontSamplePoints(chosen), chosen.lfFaceName);
    ::SetWindowTextW(sample, text);
}

bool ChooseScalableFont(HWND owner, LOGFONTW& font)
{
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_SCALABLEONLY | CF_INITTOLOGFONTSTRUCT;
    return ChooseFontW(&choose) != FALSE;
}
