// Icons: icon handles with a size and, when they come from a picture, its pixels. The program's
// image resources are encoded pictures registered by id (RegisterImageResource, done at start-up from
// the pictures embedded at build time); an id registered without a picture (RegisterIconResource)
// gives icons of the size without pixels. Loading an unknown id gives null with
// ERROR_RESOURCE_NAME_NOT_FOUND, which callers treat as "no icon".
#pragma once

#include "platform/LibraryExport.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/WindowTypes.h"

#include <cstddef>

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
QRVN_PLATFORM_EXPORT void RegisterIconResource(UINT id);
// Registers an encoded picture (PNG, GIF or JPEG) under the id, as an icon and a bitmap resource. The
// bytes must stay valid (they are the program's embedded data).
QRVN_PLATFORM_EXPORT void RegisterImageResource(UINT id, const BYTE* data, size_t size);
// Decodes the picture of an image resource; false (ERROR_RESOURCE_NAME_NOT_FOUND) for none.
QRVN_PLATFORM_EXPORT bool LoadImageResource(UINT id, CRasterImage& image);
// An icon of a picture's size and pixels.
QRVN_PLATFORM_EXPORT HICON CreateIconFromImage(const CRasterImage& image);
// The pixels of an icon; false for an icon without pixels or no icon.
QRVN_PLATFORM_EXPORT bool GetIconImage(HICON icon, CRasterImage& image);
// Loads an icon of a registered id at the size asked (32 x 32 for 0 with LR_DEFAULTSIZE, else the
// size given; a picture of another size is resampled). Only IMAGE_ICON and ids (no names) are
// supported here; the drawing library loads bitmaps (LoadBitmapResource).
QRVN_PLATFORM_EXPORT HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
QRVN_PLATFORM_EXPORT HICON CreateIconOfSize(int cx, int cy);
QRVN_PLATFORM_EXPORT BOOL DestroyIcon(HICON icon);
// The width and height of an icon; FALSE for no icon.
QRVN_PLATFORM_EXPORT BOOL GetIconSize(HICON icon, SIZE* size);
