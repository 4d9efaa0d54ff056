// HotKeys: keys that reach a window from anywhere on the desktop (RegisterHotKey). The core keeps which
// window registered which key; a display backend grabs the keys on the desktop and reports each press
// (DeliverHotKey), which posts WM_HOTKEY to the window. Without a backend registrations are kept and
// only DeliverHotKey (a test) makes the message.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"

constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
constexpr UINT MOD_WIN = 0x0008;
constexpr UINT MOD_NOREPEAT = 0x4000;
constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;

// Grabs of the desktop's keys, supplied by a display backend.
class QRVN_PLATFORM_EXPORT IHotKeyGrabber {
public:
    virtual ~IHotKeyGrabber() = default;
    // Takes the key with the modifiers (MOD_ bits without MOD_NOREPEAT) for the program; false when
    // another program holds it.
    virtual bool Grab(UINT modifiers, UINT vk) = 0;
    virtual void Release(UINT modifiers, UINT vk) = 0;
};
// Installs the grabber (null: none) and gives back the previous one; the caller keeps ownership.
QRVN_PLATFORM_EXPORT IHotKeyGrabber* SetHotKeyGrabber(IHotKeyGrabber* grabber);

// FALSE with ERROR_HOTKEY_ALREADY_REGISTERED when the key is registered already (by any window of
// the process) or another program holds it, ERROR_INVALID_WINDOW_HANDLE for a window of another
// thread or none. The same id for the same window replaces the earlier key.
QRVN_PLATFORM_EXPORT BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk);
// FALSE with ERROR_HOTKEY_NOT_REGISTERED when the window has no key of the id.
QRVN_PLATFORM_EXPORT BOOL UnregisterHotKey(HWND window, int id);
// A grabbed key was pressed: posts WM_HOTKEY (id, MAKELPARAM(modifiers, vk)) to the window that
// registered it; FALSE when none did.
QRVN_PLATFORM_EXPORT BOOL DeliverHotKey(UINT modifiers, UINT vk);
