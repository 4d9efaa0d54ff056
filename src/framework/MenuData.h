// MenuData: the items behind a menu handle, for the menu calls and the menu window (not for other
// code, which goes through MenuHandles.h).
#pragma once

#include "framework/MenuHandles.h"

#include <memory>
#include <vector>

namespace menudata {

struct MenuItem {
    UINT type = 0;  // MFT_ bits
    UINT state = 0; // MFS_ bits
    UINT id = 0;
    HMENU subMenu = nullptr;
    CString text;   // "&Open\tCtrl+O"
    uintptr_t data = 0;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

Menu* Find(HMENU menu);
HMENU Make(bool popup);
void Forget(HMENU menu);
MenuItem* Locate(HMENU menu, UINT item, UINT flags, Menu** owner);

} // namespace menudata
