#include "controls/ControlData.h"

#include "core/windowing/WindowHelpers.h"

std::u16string ControlText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::u16string text(size_t(n) + 1, u'\0');
    n = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(size_t(std::max(0, n)));
    return text;
}

int ScaleToScreen(int pixels) { return MulDiv(pixels, GetScreenDpiY(), 96); }
