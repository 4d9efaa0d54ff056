#include "controls/ControlData.h"

#include "core/windowing/WindowHelpers.h"
#include "platform/window/DataObject.h"

#include <cstring>

std::u16string ControlText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::u16string text(size_t(n) + 1, u'\0');
    n = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(size_t(std::max(0, n)));
    return text;
}

int ScaleToScreen(int pixels) { return MulDiv(pixels, GetScreenDpiY(), 96); }

std::u16string ControlItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index)
{
    int n = int(SendMessageW(hwnd, lengthMessage, WPARAM(index), 0));
    if (n < 0)
        return {};
    std::u16string text(size_t(n) + 1, u'\0');
    SendMessageW(hwnd, textMessage, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(n));
    return text;
}

bool PutClipboardText(HWND owner, const std::u16string& text)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (memory) {
        auto* p = static_cast<char16_t*>(GlobalLock(memory));
        std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
    return memory != nullptr;
}
