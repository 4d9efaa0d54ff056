// KeyboardInput: raw key events (from a display backend, or a test) turned into the key messages of
// the platform. A key goes to the focus window of the thread that owns the foreground window, or, when
// that thread has no focus window, to its active window as a system key (WM_SYSKEYDOWN, as the
// platform does). With Alt held (and Ctrl not) and for F10 the messages are system keys too. A key
// meant for a disabled window (or one inside a disabled parent) is dropped; the key state still
// follows it. TranslateMessage turns a key press into WM_CHAR, WM_SYSCHAR or WM_DEADCHAR with the
// character the event carried, or, when it carried none, the character of a US keyboard for the key
// and the Shift, Ctrl and Caps Lock state at the press.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"

// Virtual-key codes (the platform's values).
constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_MBUTTON = 0x04;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12; // Alt
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their own codes.
constexpr WORD VK_LWIN = 0x5B;
constexpr WORD VK_RWIN = 0x5C;
constexpr WORD VK_APPS = 0x5D;
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_NUMPAD9 = 0x69;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F2 = 0x71;
constexpr WORD VK_F3 = 0x72;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F5 = 0x74;
constexpr WORD VK_F6 = 0x75;
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_SCROLL = 0x91;
constexpr WORD VK_LSHIFT = 0xA0;
constexpr WORD VK_RSHIFT = 0xA1;
constexpr WORD VK_LCONTROL = 0xA2;
constexpr WORD VK_RCONTROL = 0xA3;
constexpr WORD VK_LMENU = 0xA4;
constexpr WORD VK_RMENU = 0xA5;
constexpr WORD VK_OEM_1 = 0xBA;      // ;:
constexpr WORD VK_OEM_PLUS = 0xBB;   // =+
constexpr WORD VK_OEM_COMMA = 0xBC;  // ,<
constexpr WORD VK_OEM_MINUS = 0xBD;  // -_
constexpr WORD VK_OEM_PERIOD = 0xBE; // .>
constexpr WORD VK_OEM_2 = 0xBF;      // /?
constexpr WORD VK_OEM_3 = 0xC0;      // `~
constexpr WORD VK_OEM_4 = 0xDB;      // [{
constexpr WORD VK_OEM_5 = 0xDC;      // \|
constexpr WORD VK_OEM_6 = 0xDD;      // ]}
constexpr WORD VK_OEM_7 = 0xDE;      // '"

// lParam bit of WM_SYSKEYDOWN and WM_SYSCHAR: Alt was held.
constexpr LPARAM KF_ALTDOWN_LPARAM = LPARAM(1) << 29;

struct QRVN_PLATFORM_EXPORT KeyEvent {
    enum Kind { Down, Up } kind = Down;
    WORD vk = 0;
    // The character the key makes with the modifiers held, as the display's keyboard layout says
    // (0: none given, the US layout decides; a key that makes no character gives none either way).
    char16_t character = 0;
    DWORD time = 0;     // milliseconds
    WORD scanCode = 0;
    bool extended = false;
    bool deadKey = false; // the character waits for the next key (an accent)
    // The display's input method delivers the key's text as WM_CHAR of its own, so TranslateMessage
    // makes only the control characters (Enter, Backspace, Tab, Escape, Ctrl+letter), which input
    // methods leave to the program.
    bool textByInputMethod = false;
};

// Routes the event; FALSE when no window takes it (no foreground window, or a disabled target).
QRVN_PLATFORM_EXPORT BOOL RouteKeyEvent(const KeyEvent& event);

// Key state as input has been routed: the high bit (negative value) while the key is down, the low
// bit toggled by each press (Caps Lock, Num Lock). Shift, Ctrl and Alt are down while either of
// their left or right keys is. Mouse buttons count as keys (VK_LBUTTON ...).
QRVN_PLATFORM_EXPORT SHORT GetKeyState(int vk);
// The same state (the core has no separate physical state): the high bit while the key is down.
QRVN_PLATFORM_EXPORT SHORT GetAsyncKeyState(int vk);
// The 256 key bytes (0x80 down, 0x01 toggled), read or set as a whole: a backend that learns the
// keyboard's state from the desktop, or a test that holds Ctrl or Shift while it posts key messages.
QRVN_PLATFORM_EXPORT BOOL GetKeyboardState(BYTE* state);
QRVN_PLATFORM_EXPORT BOOL SetKeyboardState(const BYTE* state);
// Forgets every held key and toggle (a backend that lost the keyboard; tests).
QRVN_PLATFORM_EXPORT void ResetKeyboardState();

// The focus window tells where its text caret is (a rectangle in its client coordinates, where
// composed text goes in): the display's input method places its candidate list and composition
// pop-ups there. Ignored from a window without the focus.
QRVN_PLATFORM_EXPORT void SetInputMethodCaret(HWND window, const RECT& caret);
