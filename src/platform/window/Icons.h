// Icons: icon handles with a size. The program's icon resources are pictures that a display backend
// draws; until one registers them (RegisterIconResource), loading an icon id gives null with
// ERROR_RESOURCE_NAME_NOT_FOUND, which callers treat as "no icon".
#pragma once

#include "platform/window/WindowTypes.h"

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
constexpr UINT LR_DEFAULTSIZE = 0x00000040;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// A resource id in place of a name.
inline LPCWSTR MAKEINTRESOURCEW(UINT id)
{
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}

// Makes the icon id loadable (the resource code, when it knows the program's pictures).
void RegisterIconResource(UINT id);
// Loads an icon of a registered id at the size asked (32 x 32 for 0 with LR_DEFAULTSIZE, else the
// size given). Only IMAGE_ICON and ids (no names) are supported.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
HICON CreateIconOfSize(int cx, int cy);
BOOL DestroyIcon(HICON icon);
// The width and height of an icon; FALSE for no icon.
BOOL GetIconSize(HICON icon, SIZE* size);
