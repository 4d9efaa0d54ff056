/*
 * Turns key presses into a stored key combination and draws it as text. The window procedure
 * fetches the window's HotKeyData and hands keys to KeyDown and KeyUp: a modifier alone goes to
 * held, while another key is joined with the modifiers down at that moment, passed through the
 * rules and stored by Change, which tells the parent. Paint shows held when it is non-zero and the
 * stored value otherwise, so a half-typed combination hides the old value without losing it.
 */
#include "controls/HotKeyControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <string>

namespace {
struct HotKeyData {
    WORD value = 0;
    BYTE held = 0;      // modifiers held with no key yet
    WPARAM invalid = 0; // HKCOMB_ flags
    BYTE replacement = 0;
    HFONT font = nullptr;
};

bool IsModifier(WPARAM key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

BYTE ModifiersHeld()
{
    return BYTE((KeyHeld(VK_SHIFT) ? HOTKEYF_SHIFT : 0) | (KeyHeld(VK_CONTROL) ? HOTKEYF_CONTROL : 0) |
                (KeyHeld(VK_MENU) ? HOTKEYF_ALT : 0));
}

WPARAM CombinationOf(BYTE modifiers)
{
    // The HOTKEYF_ bits serve as the index, so the table's order matters: Ctrl+Shift is 2 + 1 = 3
    // and finds HKCOMB_SC, Shift+Alt is 1 + 4 = 5 and finds HKCOMB_SA.
    static const WPARAM kByModifiers[8] = {HKCOMB_NONE, HKCOMB_S, HKCOMB_C, HKCOMB_SC, HKCOMB_A, HKCOMB_SA, HKCOMB_CA, HKCOMB_SCA};
    return kByModifiers[modifiers & 7];
}

std::u16string Decimal(int n)
{
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string KeyName(BYTE key)
{
    // Virtual-key codes of digits and letters equal their ASCII characters, so the code itself is
    // the text.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::u16string(1, char16_t(key));
    if (key >= VK_F1 && key < VK_F1 + 24)
        return u"F" + Decimal(key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return u"Num " + std::u16string(1, char16_t(u'0' + key - VK_NUMPAD0));
    static const struct { BYTE key; const char16_t* name; } kNames[] = {
        {VK_BACK, u"Backspace"}, {VK_TAB, u"Tab"}, {VK_RETURN, u"Enter"}, {VK_ESCAPE, u"Esc"}, {VK_SPACE, u"Space"},
        {VK_PRIOR, u"Page Up"}, {VK_NEXT, u"Page Down"}, {VK_END, u"End"}, {VK_HOME, u"Home"}, {VK_LEFT, u"Left"},
        {VK_UP, u"Up"}, {VK_RIGHT, u"Right"}, {VK_DOWN, u"Down"}, {VK_INSERT, u"Insert"}, {VK_DELETE, u"Delete"},
        {VK_MULTIPLY, u"Num *"}, {VK_ADD, u"Num +"}, {VK_SUBTRACT, u"Num -"}, {VK_DECIMAL, u"Num Del"},
        {VK_DIVIDE, u"Num /"}, {VK_APPS, u"Application"},
    };
    for (const auto& n : kNames)
        if (n.key == key)
            return n.name;
    return u"#" + Decimal(key);
}

std::u16string ModifierText(BYTE modifiers)
{
    std::u16string text;
    if (modifiers & HOTKEYF_CONTROL)
        text += u"Ctrl + ";
    if (modifiers & HOTKEYF_SHIFT)
        text += u"Shift + ";
    if (modifiers & HOTKEYF_ALT)
        text += u"Alt + ";
    return text;
}

std::u16string Shown(const HotKeyData* d) { return d->held ? ModifierText(d->held) : HotKeyText(d->value); }

void Change(HWND hwnd, HotKeyData* d, WORD value)
{
    bool changed = value != d->value;
    // The value is stored before EN_CHANGE goes out, so a parent that answers with HKM_GETHOTKEY
    // reads the new one. The redraw happens even for an equal value, because held modifiers may
    // have been on show.
    d->value = value;
    d->held = 0;
    RedrawControl(hwnd);
    if (changed)
        NotifyCommand(hwnd, EN_CHANGE);
}

void KeyDown(HWND hwnd, HotKeyData* d, WPARAM key, LPARAM lParam)
{
    BYTE modifiers = ModifiersHeld();
    if (IsModifier(key)) {
        d->held = modifiers;
        RedrawControl(hwnd);
        return;
    }
    if ((key == VK_BACK || key == VK_DELETE) && !modifiers) {
        Change(hwnd, d, 0);
        return;
    }
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key > 0xFF)
        return; // the dialog's keys
    // Rules replace the modifiers as a whole, they don't add to them: with HKCOMB_NONE invalid and
    // a replacement of Ctrl+Alt (6), a plain A becomes 0x0641.
    if (d->invalid & CombinationOf(modifiers))
        modifiers = d->replacement & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    // Bit 24 of lParam marks an extended key. The flag goes in after the replacement, whose mask
    // would drop it; Ctrl with the arrow block's Left gives 0x0A25.
    if (lParam & (1 << 24))
        modifiers |= HOTKEYF_EXT;
    Change(hwnd, d, MAKEWORD(BYTE(key), modifiers));
}

void KeyUp(HWND hwnd, HotKeyData* d)
{
    // After a key has completed a combination held is 0, so letting go of its modifiers leaves the
    // result alone. Otherwise the modifiers still down stay on show, and with the last one
    // released the stored value comes back.
    if (!d->held)
        return;
    d->held = ModifiersHeld();
    RedrawControl(hwnd);
}

void Paint(HWND hwnd, HDC dc, const HotKeyData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    bool enabled = IsWindowEnabled(hwnd);
    FillSolid(dc, client, ThemeFieldColor(enabled));
    HGDIOBJ old = SelectObject(dc, d->font ? d->font : HFONT(GetStockObject(DEFAULT_GUI_FONT)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ThemeFieldTextColor(enabled));
    RECT text = client;
    text.left += ScaleHeightToScreen(3);
    std::u16string shown = Shown(d);
    DrawTextW(dc, shown.c_str(), int(shown.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if (GetFocus() == hwnd) {
        // The caret stands after the text, where the next key goes.
        RECT measure = text;
        DrawTextW(dc, shown.c_str(), int(shown.size()), &measure, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        int x = text.left + RectWidth(measure) + 1, h = RectHeight(measure);
        RECT caret{x, client.top + (RectHeight(client) - h) / 2, x + std::max(1, ScaleHeightToScreen(1)), client.top + (RectHeight(client) + h) / 2};
        FillSolid(dc, caret, ThemeFieldTextColor(true));
    }
    SelectObject(dc, old);
}
} // namespace

std::u16string HotKeyText(WORD value)
{
    // A value with modifiers but no key, such as 0x0300, reads "Ctrl + Shift + "; 0x0341 has a key
    // and adds its name, "A".
    if (!LOBYTE(value))
        return value ? ModifierText(HIBYTE(value)) : u"None";
    return ModifierText(HIBYTE(value)) + KeyName(LOBYTE(value));
}

LRESULT HotKeyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HotKeyData* d = TrackControlData<HotKeyData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case HKM_SETHOTKEY:
        d->value = WORD(wParam);
        d->held = 0;
        RedrawControl(hwnd);
        return 0;
    case HKM_GETHOTKEY: return d->value;
    case HKM_SETRULES:
        d->invalid = wParam;
        d->replacement = BYTE(LOWORD(lParam));
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_KEYDOWN:
    // Combinations with Alt arrive as WM_SYSKEYDOWN; answering 0 keeps them from DefWindowProcW,
    // which would act on them as menu or system keys.
    case WM_SYSKEYDOWN: KeyDown(hwnd, d, wParam, lParam); return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP: KeyUp(hwnd, d); return 0;
    case WM_CHAR:
    case WM_SYSCHAR: return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Once focus is gone the key-up goes to another window, so held modifiers would stay on
        // show if not cleared here.
        d->held = 0;
        RedrawControl(hwnd);
        return 0;
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterHotKeyClass() { RegisterWindowClassOnce(HOTKEY_CLASSW, HotKeyWindowProc, nullptr, kControlDataBytes); }
