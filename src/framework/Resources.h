// Resources: the dialog templates, menus, accelerator tables and strings of the libraries, compiled
// at build time from the text files in each library's resources/ folder (tools/rescompile.py) and
// registered by id when the library loads. Dialog positions and sizes are in dialog units.
#pragma once

#include "framework/Accelerators.h"

#include <cstddef>

namespace resources {

struct DialogItem {
    const char16_t* className;
    const char16_t* text;
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};

struct DialogResource {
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
struct MenuEntry {
    int depth;
    UINT flags; // MF_ flags
    UINT id;
    const char16_t* text;
};

struct MenuResource {
    UINT id;
    const MenuEntry* entries;
    size_t count;
};

struct AcceleratorResource {
    UINT id;
    const ACCEL* entries;
    size_t count;
};

void Register(const DialogResource* resource);
void Register(const MenuResource* resource);
void Register(const AcceleratorResource* resource);

const DialogResource* FindDialog(UINT id);
const MenuResource* FindMenu(UINT id);
const AcceleratorResource* FindAccelerators(UINT id);

} // namespace resources

// The menu resource of the id as a new menu (with its sub-menus), or null.
HMENU LoadMenuW(HINSTANCE instance, UINT id);
