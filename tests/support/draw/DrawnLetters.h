// The boxes the letters of a window's texts take on screen, for checks that nothing drawn over the window
// (key tips, badges) hides a word: each text the window's paint draws, from the top of a capital (the line's
// ascent less its internal leading) down to its baseline, as wide as the text in the font given.
#pragma once

#include "draw/GdiTypes.h"

#include <string>
#include <vector>

namespace testsupport {

struct DrawnLetters {
    std::u16string text;
    RECT box{0, 0, 0, 0}; // client coordinates of the window
};

// Paints the window now and returns the letters of every text drawn inside its client area; the
// texts are taken to be drawn in the font.
std::vector<DrawnLetters> DrawnLetterBoxes(HWND window, HFONT font);

// How many pixels inside the box of the window's client area have exactly the colour, as a paint leaves them.
int PixelsOfColour(HWND window, const RECT& box, COLORREF colour);

// The texts among the letters whose boxes now show a pixel of the colour (what is drawn over them), each
// with its box ("Items 16,112-47,120").
std::vector<std::string> LettersShowing(HWND window, const std::vector<DrawnLetters>& letters, COLORREF colour);

} // namespace testsupport
