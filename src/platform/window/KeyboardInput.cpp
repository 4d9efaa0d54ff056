/*
 * Keeps the state of 256 virtual keys and turns key events into queued window messages.
 * RouteKeyEvent updates the state, works out the character of a press and stores it, then queues
 * the key message for the target window; TranslateMessage later looks that character up by the
 * message's key and posts it as a character message. The state functions read and write the same
 * table, which pointer routing also updates for mouse buttons through SetKeyDown. One lock guards
 * it all and is released before messages are queued or posted.
 */
#include "platform/window/KeyboardInput.h"

#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"

#include <algorithm>
#include <array>
#include <mutex>

using namespace msgcore;

namespace {
// A key's byte holds both bits: held down (high) and toggled (low), the form in which
// GetKeyboardState hands the bytes out.
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

// Character 0 means the press makes no character message.
struct PressedCharacter {
    char16_t character = 0;
    bool dead = false;
};

struct KeyboardState {
    std::mutex lock;
    std::array<BYTE, 256> keys{};
    // What the last press of each key makes, for TranslateMessage: the layout answers at the press,
    // with the modifiers of that moment, not when the message is translated later.
    std::array<PressedCharacter, 256> pressed{};
};

KeyboardState& Keyboard()
{
    static KeyboardState* s = new KeyboardState;
    return *s;
}

bool Down(const std::array<BYTE, 256>& keys, WORD vk)
{
    return (keys[vk & 0xFF] & kDown) != 0;
}

// The generic key of a left or right one (VK_LSHIFT -> VK_SHIFT), or 0.
WORD GenericOf(WORD vk)
{
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

// Lock held. Keeps the generic modifier down while either side is.
void SetDownLocked(std::array<BYTE, 256>& keys, WORD vk, bool down)
{
    BYTE& k = keys[vk & 0xFF];
    // Only the change from up to down flips the toggle, so auto-repeat leaves it alone. Caps Lock
    // goes 0x00, 0x81 when pressed, 0x01 when released, then 0x80 and 0x00 the second time.
    if (down && !(k & kDown))
        k ^= kToggled;
    k = down ? BYTE(k | kDown) : BYTE(k & ~kDown);
    if (WORD generic = GenericOf(vk)) {
        WORD left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        // The right key's code is the left one's plus 1. Releasing left Shift while right Shift is
        // held therefore leaves VK_SHIFT down.
        bool either = Down(keys, left) || Down(keys, WORD(left + 1));
        keys[generic] = either ? BYTE(keys[generic] | kDown) : BYTE(keys[generic] & ~kDown);
    }
}

// The string is indexed by digit, so '2' gives '@'. A result of 0 makes UsCharacter fall back to
// UsPlain, which is how the keypad's '*' stays the same with Shift.
char16_t UsShifted(WORD vk)
{
    static const char16_t digits[] = u")!@#$%^&*(";
    if (vk >= '0' && vk <= '9')
        return digits[vk - '0'];
    switch (vk) {
    case VK_OEM_1: return u':';
    case VK_OEM_PLUS: return u'+';
    case VK_OEM_COMMA: return u'<';
    case VK_OEM_MINUS: return u'_';
    case VK_OEM_PERIOD: return u'>';
    case VK_OEM_2: return u'?';
    case VK_OEM_3: return u'~';
    case VK_OEM_4: return u'{';
    case VK_OEM_5: return u'|';
    case VK_OEM_6: return u'}';
    case VK_OEM_7: return u'"';
    default: return 0;
    }
}

char16_t UsPlain(WORD vk)
{
    // The key code of a digit is also its character code.
    if (vk >= '0' && vk <= '9')
        return char16_t(vk);
    switch (vk) {
    case VK_OEM_1: return u';';
    case VK_OEM_PLUS: return u'=';
    case VK_OEM_COMMA: return u',';
    case VK_OEM_MINUS: return u'-';
    case VK_OEM_PERIOD: return u'.';
    case VK_OEM_2: return u'/';
    case VK_OEM_3: return u'`';
    case VK_OEM_4: return u'[';
    case VK_OEM_5: return u'\\';
    case VK_OEM_6: return u']';
    case VK_OEM_7: return u'\'';
    case VK_MULTIPLY: return u'*';
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_DIVIDE: return u'/';
    default: return 0;
    }
}

// The character of a US keyboard for a press with the state held. Lock held.
char16_t UsCharacter(const std::array<BYTE, 256>& keys, WORD vk)
{
    // Alt alone does not change the character: Alt+F still makes 'f', which TranslateMessage then
    // posts as WM_SYSCHAR.
    bool shift = Down(keys, VK_SHIFT), ctrl = Down(keys, VK_CONTROL), alt = Down(keys, VK_MENU);
    bool caps = (keys[VK_CAPITAL] & kToggled) != 0;
    if (ctrl && alt)
        return 0; // AltGr combinations make nothing on this layout
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl+C gives 'C' - 'A' + 1 = 3, whatever Shift and Caps Lock say.
        if (ctrl)
            return char16_t(vk - 'A' + 1); // the control characters
        // Shift and Caps Lock cancel each other out, so both together give a small letter.
        return (shift != caps) ? char16_t(vk) : char16_t(vk - 'A' + 'a');
    }
    switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return ctrl ? u'\n' : u'\r';
    case VK_BACK: return ctrl ? char16_t(0x7F) : char16_t(0x08);
    case VK_TAB: return ctrl ? 0 : u'\t';
    case VK_ESCAPE: return char16_t(0x1B);
    default: break;
    }
    if (ctrl)
        return vk == VK_OEM_4 ? char16_t(0x1B) : vk == VK_OEM_5 ? char16_t(0x1C) : vk == VK_OEM_6 ? char16_t(0x1D) : 0;
    // The toggle starts off, so the keypad digits make no characters until Num Lock is pressed or
    // SetKeyboardState sets its bit.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return (keys[VK_NUMLOCK] & kToggled) ? char16_t(u'0' + vk - VK_NUMPAD0) : 0;
    if (vk == VK_DECIMAL)
        return (keys[VK_NUMLOCK] & kToggled) ? u'.' : 0;
    if (shift)
        if (char16_t c = UsShifted(vk))
            return c;
    return UsPlain(vk);
}

bool IsControlCharacter(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

// Packs the lParam of a key message: repeat count 1 in the low word, scan code from bit 16, then
// the flags. Scan code 0x1E gives 0x001E0001 for a first press and 0xC01E0001 for its release.
LPARAM KeyData(const KeyEvent& e, bool altHeld, bool wasDown)
{
    DWORD data = 1u | (DWORD(e.scanCode & 0xFF) << 16);
    if (e.extended)
        data |= 1u << 24;
    if (altHeld)
        data |= 1u << 29;
    if (wasDown)
        data |= 1u << 30;
    if (e.kind == KeyEvent::Up)
        data |= 1u << 31;
    return LPARAM(data);
}
} // namespace

namespace msgcore {
void SetKeyDown(WORD vk, bool down)
{
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    SetDownLocked(Keyboard().keys, vk, down);
}

WPARAM ModifierKeys()
{
    // Pointer routing calls this while holding its own lock. Code here must therefore not call
    // back into it, as LastPointerPosition does, with the keyboard lock held, or the two threads
    // could deadlock.
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    return (Down(Keyboard().keys, VK_SHIFT) ? MK_SHIFT : 0) | (Down(Keyboard().keys, VK_CONTROL) ? MK_CONTROL : 0);
}

bool IsAltDown()
{
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    return Down(Keyboard().keys, VK_MENU);
}
} // namespace msgcore

BOOL RouteKeyEvent(const KeyEvent& e)
{
    // The codes 0 and 0xFF name no key.
    if (e.vk == 0 || e.vk > 0xFE)
        return FALSE;
    bool down = e.kind == KeyEvent::Down;
    bool wasDown, alt, ctrl;
    WORD reported = GenericOf(e.vk) ? GenericOf(e.vk) : e.vk; // messages carry VK_SHIFT, not VK_LSHIFT
    {
        std::lock_guard<std::mutex> lock(Keyboard().lock);
        auto& keys = Keyboard().keys;
        wasDown = Down(keys, e.vk);
        // A press counts Alt with the key itself; a release counts it as it was while the key was down.
        if (down)
            SetDownLocked(keys, e.vk, true);
        // Read between the two updates, so that pressing Alt by itself and releasing it both count
        // as Alt held and give WM_SYSKEYDOWN and WM_SYSKEYUP.
        alt = Down(keys, VK_MENU);
        ctrl = Down(keys, VK_CONTROL);
        if (!down)
            SetDownLocked(keys, e.vk, false);
        if (down) {
            // A character supplied by the event wins over the built-in US layout.
            char16_t c = e.character ? e.character : UsCharacter(keys, e.vk);
            // The input method delivers the text itself, so a printable character here would
            // arrive twice. Control characters such as Enter and Backspace still pass.
            if (e.textByInputMethod && !IsControlCharacter(c))
                c = 0;
            // Stored under the reported key because TranslateMessage finds it by the message's
            // wParam: a left Shift press goes under VK_SHIFT.
            Keyboard().pressed[reported] = PressedCharacter{c, e.deadKey && c != 0};
        }
    }
    bool noFocus = false;
    // The key state is already updated here, so a release with no target window does not leave the
    // key held.
    HWND target = KeyboardInputTarget(noFocus);
    if (!target)
        return FALSE;
    // Ctrl+Alt stays an ordinary key message, while Alt alone, F10 or a missing focus makes a
    // system one.
    bool system = noFocus || (alt && !ctrl) || e.vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Without a focus the Alt bit stays clear even if Alt is held, which tells such a message from
    // a real Alt combination. A release reports the key as down before, whatever the table said.
    MSG msg{target, message, reported, KeyData(e, alt && !noFocus, down ? wasDown : true), e.time,
            LastPointerPosition()};
    return QueueInputMessage(msg, QS_KEY);
}

SHORT GetKeyState(int vk)
{
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    BYTE k = Keyboard().keys[vk & 0xFF];
    // Bit 15 makes the result negative while the key is held; a held and toggled key gives 0x8001.
    return SHORT(((k & kDown) ? 0x8000 : 0) | (k & kToggled));
}

SHORT GetAsyncKeyState(int vk)
{
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    // Reads the same table as GetKeyState but leaves out the toggle.
    return (Keyboard().keys[vk & 0xFF] & kDown) ? SHORT(0x8000) : SHORT(0);
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    // The caller's buffer must have room for 256 bytes.
    std::copy(Keyboard().keys.begin(), Keyboard().keys.end(), state);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* state)
{
    if (!state)
        return FALSE;
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    // Replaces the toggles too, and takes the generic and the left and right modifiers as given,
    // without matching them to each other. The stored characters stay.
    std::copy(state, state + Keyboard().keys.size(), Keyboard().keys.begin());
    return TRUE;
}

void ResetKeyboardState()
{
    std::lock_guard<std::mutex> lock(Keyboard().lock);
    Keyboard().keys.fill(0);
    // A key press still waiting in a queue will then translate to no character.
    Keyboard().pressed.fill(PressedCharacter{});
}

void SetInputMethodCaret(HWND window, const RECT& caret)
{
    // A caret in a window without the focus is ignored, so it cannot move the input method away
    // from where the user types.
    if (!window || GetFocus() != window)
        return;
    IWindowBackend* backend = GetWindowBackend();
    if (!backend)
        return;
    // The rectangle is mapped as two corners, from the window's client area to the screen, which
    // is what the backend is given.
    POINT corners[2] = {{caret.left, caret.top}, {caret.right, caret.bottom}};
    MapWindowPoints(window, nullptr, corners, 2);
    backend->InputMethodCaretMoved(window, RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    // A release counts as translated although it posts nothing, and so does a press without a
    // character below.
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP)
        return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    PressedCharacter pressed;
    {
        std::lock_guard<std::mutex> lock(Keyboard().lock);
        pressed = Keyboard().pressed[msg->wParam & 0xFF];
    }
    if (pressed.character) {
        bool system = msg->message == WM_SYSKEYDOWN;
        UINT charMessage = pressed.dead ? (system ? WM_SYSDEADCHAR : WM_DEADCHAR) : (system ? WM_SYSCHAR : WM_CHAR);
        // The character message carries the lParam of its key message, so its scan code and flags
        // are the same.
        PostMessageW(msg->hwnd, charMessage, pressed.character, msg->lParam);
    }
    return TRUE;
}
