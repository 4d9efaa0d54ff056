// KeyboardState: virtual-key codes, the keyboard messages that carry them, and the key state of the
// calling thread (GetKeyState) as the platform keeps it: high bit set while a key is down, low bit
// toggled by each press. The state is per thread and is set as a whole by SetKeyboardState (a
// backend that turns raw key events into messages, or a test that holds Ctrl or Shift).
#pragma once

#include "platform/base/PlatformTypes.h"

#include <cstdint>

using SHORT = int16_t;

constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;

// lParam bit of WM_SYSKEYDOWN and WM_SYSCHAR: Alt was held.
constexpr LPARAM KF_ALTDOWN_LPARAM = LPARAM(1) << 29;

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_APPS = 0x5D;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F10 = 0x79;
constexpr int VK_F12 = 0x7B;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_MINUS = 0xBD;

// The key's state for the calling thread: bit 15 down, bit 0 toggled.
SHORT GetKeyState(int virtualKey);
// Without a display the same as GetKeyState of the calling thread.
SHORT GetAsyncKeyState(int virtualKey);
// The 256 key bytes (0x80 down, 0x01 toggled).
BOOL GetKeyboardState(BYTE* state);
BOOL SetKeyboardState(const BYTE* state);
