// ControlData: a control's own state object, kept in the first extra bytes of its window: made on
// WM_NCCREATE, deleted on WM_NCDESTROY. The classes register with kControlDataBytes extra bytes.
#pragma once

#include "core/windowing/WindowHelpers.h" // ScaleHeightToScreen, for the controls' metrics
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowPaint.h"

#include <string>

constexpr int kControlDataBytes = int(sizeof(void*));

template <class T>
T* ControlDataOf(HWND hwnd)
{
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, 0));
}

// Makes or deletes the state object as the message asks; the object, null once it is gone.
template <class T>
T* TrackControlData(HWND hwnd, UINT message)
{
    if (message == WM_NCCREATE && !ControlDataOf<T>(hwnd))
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new T()));
    T* data = ControlDataOf<T>(hwnd);
    if (message == WM_NCDESTROY && data) {
        SetWindowLongPtrW(hwnd, 0, 0);
        delete data;
        return nullptr;
    }
    return data;
}

// Small readers every control uses.
inline DWORD ControlStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
std::u16string ControlText(HWND hwnd);
inline void RedrawControl(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }
inline bool KeyHeld(int key) { return GetKeyState(key) < 0; }
// An item's text read by a length message and a text message (LB_GETTEXTLEN and LB_GETTEXT,
// CB_GETLBTEXTLEN and CB_GETLBTEXT); empty for an item that does not exist.
std::u16string ControlItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index);
// Puts the text on the clipboard as CF_UNICODETEXT (the window as its owner); false when the
// clipboard could not be opened or the memory not had.
bool PutClipboardText(HWND owner, const std::u16string& text);
// Adds a copy of the bytes to the open clipboard in the format; false when the memory is not had.
bool AddClipboardBytes(UINT format, const void* bytes, size_t size);
// The bytes the clipboard holds in the format (empty when none or it cannot be opened).
std::string ClipboardBytes(HWND owner, UINT format);
// The clipboard's CF_UNICODETEXT up to its terminator.
std::u16string ClipboardText(HWND owner);
