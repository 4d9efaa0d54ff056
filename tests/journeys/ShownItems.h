// ShownItems: what a person sees of a view's table, read from the picture the program paints (the
// display-less backend renders the whole main window, written to build/look/program/). An item counts
// as shown when its drawn rectangle is not empty and lies in the table's client area, and its text
// was drawn inside that rectangle while the window painted: an item the model holds but the paint
// leaves out is not shown.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/WindowTypes.h"

#include <string>
#include <vector>

class CBaseTable;

namespace journey {

// Renders the main window to build/look/program/<picture>.png and tells whether the table shows an
// item whose text holds the text.
bool Shows(CBaseTable& table, const CString& text, const std::string& picture);
// The number of items the table shows (each by the rules above) whose text holds the text.
int ShownCount(CBaseTable& table, const CString& text, const std::string& picture);
// The indexes of the table's drawn items that it shows (each by the rules above) whose text holds the text.
std::vector<int> ShownItems(CBaseTable& table, const CString& text, const std::string& picture);

// Renders the window's top-level window to build/look/program/<picture>.png and tells whether a text
// holding the text was drawn starting inside the rectangle (the window's client coordinates).
bool DrawnIn(HWND window, const CString& text, const RECT& where, const std::string& picture);

} // namespace journey
