// Accelerators: tables of keys that stand for commands, and their translation. A key press that
// matches an entry becomes WM_COMMAND (code 1) to the window, instead of reaching the focused window.
// Entries with FVIRTKEY match virtual keys with the modifiers exactly; others match the typed
// character. Nothing is translated while a menu is being tracked.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/window/MessageCore.h"

QRVN_DECLARE_HANDLE(HACCEL);

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct QRVN_FRAMEWORK_EXPORT ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

QRVN_FRAMEWORK_EXPORT HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
QRVN_FRAMEWORK_EXPORT BOOL DestroyAcceleratorTable(HACCEL table);
// The entries (all of them with a null buffer: the count).
QRVN_FRAMEWORK_EXPORT int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count);
// The accelerator table resource of the id (a new table the caller destroys), or null.
QRVN_FRAMEWORK_EXPORT HACCEL LoadAcceleratorsW(HINSTANCE instance, UINT id);
// Non-zero when the message was an accelerator and was sent to the window as WM_COMMAND.
QRVN_FRAMEWORK_EXPORT int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg);

// Whether the calling thread tracks a menu now (accelerators rest meanwhile); set by the menu loop.
QRVN_FRAMEWORK_EXPORT bool IsMenuLoopActive();
QRVN_FRAMEWORK_EXPORT void SetMenuLoopActive(bool active);
