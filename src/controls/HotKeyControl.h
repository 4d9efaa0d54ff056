// HotKeyControl: the "msctls_hotkey32" window class: a field that shows and takes a key combination.
// The value is a WORD: the low byte the virtual-key code, the high byte HOTKEYF_ flags (Shift 1,
// Ctrl 2, Alt 4, extended key 8), so Ctrl+Shift+A is 0x0341; 0 is none, shown as "None". Modifiers
// held alone show as "Ctrl + Shift + " until a key completes them or they are released. A
// combination the rules call invalid (HKM_SETRULES: HKCOMB_ flags) takes the rules' modifiers
// instead. Backspace or Delete without modifiers clears the field. A change by the user sends
// EN_CHANGE; HKM_SETHOTKEY sends nothing.
#pragma once

#include "controls/LibraryExport.h"
#include "framework/ControlMessages.h"

#include <string>

constexpr char16_t HOTKEY_CLASSW[] = u"msctls_hotkey32";
constexpr UINT HKM_SETHOTKEY = WM_USER + 1;
constexpr UINT HKM_GETHOTKEY = WM_USER + 2;
constexpr UINT HKM_SETRULES = WM_USER + 3;
constexpr BYTE HOTKEYF_SHIFT = 0x01;
constexpr BYTE HOTKEYF_CONTROL = 0x02;
constexpr BYTE HOTKEYF_ALT = 0x04;
constexpr BYTE HOTKEYF_EXT = 0x08;
constexpr WPARAM HKCOMB_NONE = 0x0001;
constexpr WPARAM HKCOMB_S = 0x0002;
constexpr WPARAM HKCOMB_C = 0x0004;
constexpr WPARAM HKCOMB_A = 0x0008;
constexpr WPARAM HKCOMB_SC = 0x0010;
constexpr WPARAM HKCOMB_SA = 0x0020;
constexpr WPARAM HKCOMB_CA = 0x0040;
constexpr WPARAM HKCOMB_SCA = 0x0080;

QRVN_CONTROLS_EXPORT LRESULT HotKeyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterHotKeyClass();
// The text the control shows for a value ("Ctrl + Shift + A", "None").
QRVN_CONTROLS_EXPORT std::u16string HotKeyText(WORD value);
