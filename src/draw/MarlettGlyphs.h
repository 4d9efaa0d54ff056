// MarlettGlyphs: the program's own symbol face. The characters windows draw with the "Marlett" font
// ("3" "4" "5" "6" arrows left, right, up, down; "a" and "b" check marks; "r" the closing cross; "0"
// "1" "2" minimise, maximise and restore) are vector shapes sized from the font's em, each in a
// square cell. DrawFrameControl draws the same shapes.
#pragma once

#include <cairo.h>

int MarlettAdvance(int em);
// Draws the glyph in the em x em cell whose top-left corner is (x, y), with the context's source.
// Unknown characters draw nothing.
void DrawMarlettGlyph(cairo_t* cr, char16_t glyph, double x, double y, int em);
