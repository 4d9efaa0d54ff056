// Resources: the dialog templates, menus, accelerator tables and strings of the libraries, compiled
// at build time from the text files in each library's resources/ folder (tools/rescompile.py) and
// registered by id when the library loads. Dialog positions and sizes are in dialog units.
#pragma once

#include "framework/Accelerators.h"
#include "framework/LibraryExport.h"

#include <cstddef>

namespace resources {

struct QRVN_FRAMEWORK_EXPORT DialogItem {
    const char16_t* className;
    const char16_t* text;
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};

struct QRVN_FRAMEWORK_EXPORT DialogResource {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char16_t* caption;
    int fontPoints;             // 0: the default dialog font
    const char16_t* fontFace;
    const DialogItem* items;
    size_t count;
};

// A menu as a flat list: each popup entry (MF_POPUP) is followed by its items one level deeper.
struct QRVN_FRAMEWORK_EXPORT MenuEntry {
    int depth;
    UINT flags; // MF_ flags
    UINT id;
    const char16_t* text;
};

struct QRVN_FRAMEWORK_EXPORT MenuResource {
    UINT id;
    const MenuEntry* entries;
    size_t count;
};

struct QRVN_FRAMEWORK_EXPORT AcceleratorResource {
    UINT id;
    const ACCEL* entries;
    size_t count;
};

QRVN_FRAMEWORK_EXPORT void Register(const DialogResource* resource);
QRVN_FRAMEWORK_EXPORT void Register(const MenuResource* resource);
QRVN_FRAMEWORK_EXPORT void Register(const AcceleratorResource* resource);

QRVN_FRAMEWORK_EXPORT const DialogResource* FindDialog(UINT id);
QRVN_FRAMEWORK_EXPORT const MenuResource* FindMenu(UINT id);
QRVN_FRAMEWORK_EXPORT const AcceleratorResource* FindAccelerators(UINT id);

} // namespace resources

// The menu resource of the id as a new menu (with its sub-menus), or null.
QRVN_FRAMEWORK_EXPORT HMENU LoadMenuW(HINSTANCE instance, UINT id);
