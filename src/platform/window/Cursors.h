// Cursors: the pointer's shape. The standard cursors (LoadCursorW with an IDC_ id and no instance)
// are cursor objects of the system's cursor size that stay for the process; a display backend learns
// each change (IWindowBackend::CursorChanged) and shows the shape StandardCursorId names. Windows set
// the cursor in WM_SETCURSOR; DefWindowProc sets the class cursor over the client area, the sizing
// arrows over the sizing edges and the arrow elsewhere.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"

// Standard cursor ids (the platform's values), passed as MAKEINTRESOURCEW-style names.
#define IDC_ARROW (reinterpret_cast<LPCWSTR>(uintptr_t(32512)))
#define IDC_IBEAM (reinterpret_cast<LPCWSTR>(uintptr_t(32513)))
#define IDC_WAIT (reinterpret_cast<LPCWSTR>(uintptr_t(32514)))
#define IDC_CROSS (reinterpret_cast<LPCWSTR>(uintptr_t(32515)))
#define IDC_UPARROW (reinterpret_cast<LPCWSTR>(uintptr_t(32516)))
#define IDC_SIZENWSE (reinterpret_cast<LPCWSTR>(uintptr_t(32642)))
#define IDC_SIZENESW (reinterpret_cast<LPCWSTR>(uintptr_t(32643)))
#define IDC_SIZEWE (reinterpret_cast<LPCWSTR>(uintptr_t(32644)))
#define IDC_SIZENS (reinterpret_cast<LPCWSTR>(uintptr_t(32645)))
#define IDC_SIZEALL (reinterpret_cast<LPCWSTR>(uintptr_t(32646)))
#define IDC_NO (reinterpret_cast<LPCWSTR>(uintptr_t(32648)))
#define IDC_HAND (reinterpret_cast<LPCWSTR>(uintptr_t(32649)))
#define IDC_APPSTARTING (reinterpret_cast<LPCWSTR>(uintptr_t(32650)))
#define IDC_HELP (reinterpret_cast<LPCWSTR>(uintptr_t(32651)))

// The standard cursor of the id (the same handle every time); null with ERROR_RESOURCE_NAME_NOT_FOUND
// for an id that is no standard cursor, or for an instance's own cursors, which the program has none of.
QRVN_PLATFORM_EXPORT HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
// The id of a standard cursor (32512 for the arrow ...), 0 for any other cursor and for null.
QRVN_PLATFORM_EXPORT UINT StandardCursorId(HCURSOR cursor);

// Sets the pointer's cursor (null: none) and gives the previous one.
QRVN_PLATFORM_EXPORT HCURSOR SetCursor(HCURSOR cursor);
QRVN_PLATFORM_EXPORT HCURSOR GetCursor();
// Where the pointer is, in screen coordinates: the last position input was routed for.
QRVN_PLATFORM_EXPORT BOOL GetCursorPos(POINT* point);
// Moves the pointer to the screen point: the core takes it as the pointer's position at once, and a
// display backend moves the real pointer where the desktop lets it (IWindowBackend::PointerWarped).
QRVN_PLATFORM_EXPORT BOOL SetCursorPos(int x, int y);
