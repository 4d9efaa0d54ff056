// GtkKeyMap: the desktop's key events in the platform's key codes. Named keys (function keys, arrows,
// the keypad, modifiers, punctuation) go by their key value; letters and digits go by the key value
// when it is a Latin letter or digit, else by the key's position (its hardware code on a PC
// keyboard), so Ctrl+C is Ctrl+C on a Cyrillic or Greek layout too, as the platform's layouts make it.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "platform/window/KeyboardInput.h"

#include <cstdint>

// The virtual key of an X key value and hardware key code (evdev codes plus 8, as X gives them); 0
// for a key the platform has no code for.
QRVN_GTK_EXPORT WORD VirtualKeyOf(uint32_t keyval, uint16_t hardwareCode);
// Whether the platform marks the key as extended (lParam bit 24): the right-hand Ctrl and Alt, the
// navigation block, the arrows, the keypad's Enter and divide.
QRVN_GTK_EXPORT bool IsExtendedKey(uint32_t keyval);
// The set-1 scan code of a hardware key code (evdev codes below 0x80 are the scan codes); 0 for none.
QRVN_GTK_EXPORT WORD ScanCodeOf(uint16_t hardwareCode);
// A key pressed with Alt (the X modifier 1) and without Ctrl is a command (a mnemonic, a menu bar's
// key), never text: the input method makes nothing of it, so its character is the key's own, which
// becomes the WM_SYSCHAR that dialogs and menus answer. AltGr (level 3) is no Alt: its characters are
// text. commandCharacter: the key value's character (0 for none, or outside the 16-bit range).
QRVN_GTK_EXPORT bool IsCommandKey(uint32_t keyval, uint32_t modifierState, char16_t& commandCharacter);
