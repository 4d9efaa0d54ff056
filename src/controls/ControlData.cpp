/*
 * Copies text out of windows and list items and moves bytes to and from the clipboard. The window
 * readers size a buffer from a reported length plus a terminator, then trim it. PutClipboardText
 * opens and closes the clipboard around AddClipboardBytes, which needs it open already;
 * ClipboardText works on the copy ClipboardBytes makes.
 */
#include "controls/ControlData.h"

#include "core/windowing/WindowHelpers.h"
#include "platform/window/DataObject.h"

#include <algorithm>
#include <cstring>

std::u16string ControlText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::u16string text(size_t(n) + 1, u'\0');
    // The length asked for first may exceed what is really copied, so the final size follows this
    // second count.
    n = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(size_t(std::max(0, n)));
    return text;
}

std::u16string ControlItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index)
{
    int n = int(SendMessageW(hwnd, lengthMessage, WPARAM(index), 0));
    // LB_ERR and CB_ERR are both -1, so a bad index ends here before a buffer is sized from it.
    if (n < 0)
        return {};
    std::u16string text(size_t(n) + 1, u'\0');
    SendMessageW(hwnd, textMessage, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(n));
    return text;
}

bool AddClipboardBytes(UINT format, const void* bytes, size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return false;
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    SetClipboardData(format, memory);
    return true;
}

bool PutClipboardText(HWND owner, const std::u16string& text)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    // The terminator is counted in: "ab" goes as 3 units, 6 bytes.
    bool put = AddClipboardBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    CloseClipboard();
    return put;
}

std::string ClipboardBytes(HWND owner, UINT format)
{
    std::string bytes;
    if (!OpenClipboard(owner))
        return bytes;
    HANDLE memory = GetClipboardData(format);
    if (memory) {
        const auto* p = static_cast<const char*>(GlobalLock(memory));
        if (p)
            bytes.assign(p, GlobalSize(memory));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return bytes;
}

std::u16string ClipboardText(HWND owner)
{
    std::string bytes = ClipboardBytes(owner, CF_UNICODETEXT);
    const auto* p = reinterpret_cast<const char16_t*>(bytes.data());
    const char16_t* end = p + bytes.size() / sizeof(char16_t);
    // The memory block can be larger than the text, so the copy ends at the first null.
    return std::u16string(p, std::find(p, end, u'\0'));
}
