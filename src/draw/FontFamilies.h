// FontFamilies: the scalable font families the screen offers, as fontconfig lists them: each family's
// first name, whether its fonts are OpenType (CFF) or Type 1 outlines, and whether it is a symbol font
// (no Latin capital letters).
#pragma once

#include <string>
#include <vector>

#include "draw/LibraryExport.h"

struct QRVN_DRAW_EXPORT ScreenFontFamily {
    std::u16string face;
    bool postScriptOutlines = false;
    bool symbol = false;
};

// Each family once, in fontconfig's order.
QRVN_DRAW_EXPORT std::vector<ScreenFontFamily> ListScreenFontFamilies();

// The family the program draws a face name with (the Windows names map to the program's own faces):
// what a font box shows for a face the screen does not have.
QRVN_DRAW_EXPORT std::u16string DrawnFamilyName(const std::u16string& face);
