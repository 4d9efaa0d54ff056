/*
 * Draws a small set of symbol glyphs (arrows, check marks, a cross and window-button marks) as
 * cairo paths, without a font. DrawMarlettGlyph chooses the shape by character and places it in an
 * em square whose top left corner is x, y, with Arrow filling triangles and Stroke drawing lines.
 * It saves and restores the graphics state around each glyph, so the shapes can change
 * antialiasing and fill rule freely. An unknown character draws nothing.
 */
#include "draw/MarlettGlyphs.h"

#include <algorithm>
#include <cmath>

namespace {
// Arrows are aliased triangles whose base is an odd number of pixels, so the apex sits on a pixel.
void Arrow(cairo_t* cr, char16_t glyph, double x, double y, int em)
{
    // Setting the low bit makes the base odd, and 3 is the smallest triangle. An em of 16 gives 8
    // | 1 = 9 for the base and 5 for the depth.
    int base = std::max(3, (em / 2) | 1);
    int depth = (base + 1) / 2;
    double cx = x + std::floor(em / 2.0), cy = y + std::floor(em / 2.0);
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The base runs from the centre - half to the centre + half + 1. With a base of 9 that is 4
    // pixels on either side of the apex's own pixel.
    double half = (base - 1) / 2.0;
    switch (glyph) {
    case u'3': // left
        cairo_move_to(cr, cx - depth / 2.0, cy + 0.5);
        cairo_line_to(cr, cx - depth / 2.0 + depth, cy - half);
        cairo_line_to(cr, cx - depth / 2.0 + depth, cy + half + 1);
        break;
    case u'4': // right
        cairo_move_to(cr, cx + depth / 2.0 + 1, cy + 0.5);
        cairo_line_to(cr, cx + depth / 2.0 + 1 - depth, cy - half);
        cairo_line_to(cr, cx + depth / 2.0 + 1 - depth, cy + half + 1);
        break;
    case u'5': // up
        cairo_move_to(cr, cx + 0.5, cy - depth / 2.0);
        cairo_line_to(cr, cx - half, cy - depth / 2.0 + depth);
        cairo_line_to(cr, cx + half + 1, cy - depth / 2.0 + depth);
        break;
    default: // '6', down
        cairo_move_to(cr, cx + 0.5, cy + depth / 2.0 + 1);
        cairo_line_to(cr, cx - half, cy + depth / 2.0 + 1 - depth);
        cairo_line_to(cr, cx + half + 1, cy + depth / 2.0 + 1 - depth);
        break;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Strokes the path built so far and clears it. The square caps lengthen each open end by half the
// line width.
void Stroke(cairo_t* cr, double width)
{
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}
} // namespace

int MarlettAdvance(int em)
{
    // At least 1, so text still moves forward at an em of 0.
    return std::max(1, em);
}

void DrawMarlettGlyph(cairo_t* cr, char16_t glyph, double x, double y, int em)
{
    double u = em / 16.0; // one unit of a 16-pixel design
    cairo_save(cr);
    switch (glyph) {
    case u'3':
    case u'4':
    case u'5':
    case u'6':
        Arrow(cr, glyph, x, y, em);
        break;
    case u'a':
    case u'b':
        cairo_move_to(cr, x + 3.5 * u, y + 8.5 * u);
        cairo_line_to(cr, x + 6.5 * u, y + 11.5 * u);
        cairo_line_to(cr, x + 12.5 * u, y + 4.5 * u);
        // Both check marks share one path, and 'b' is the heavier: 2.4 pixels against 1.6 at an em
        // of 16. Lines don't get thinner than one pixel.
        Stroke(cr, std::max(1.0, (glyph == u'b' ? 2.4 : 1.6) * u));
        break;
    case u'r':
        cairo_move_to(cr, x + 4 * u, y + 4 * u);
        cairo_line_to(cr, x + 12 * u, y + 12 * u);
        // Starts a second line without joining it to the first, so one Stroke draws both.
        cairo_move_to(cr, x + 12 * u, y + 4 * u);
        cairo_line_to(cr, x + 4 * u, y + 12 * u);
        Stroke(cr, std::max(1.0, 1.1 * u));
        break;
    case u'0': { // minimise: a bar
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // With antialiasing off, whole-pixel edges and a thickness of at least 1 keep the bar
        // visible and even at small sizes.
        double t = std::max(1.0, std::round(u));
        cairo_rectangle(cr, std::round(x + 4 * u), std::round(y + 8 * u), std::round(8 * u), t);
        cairo_fill(cr);
        break;
    }
    case u'1': { // maximise: a square outline
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        double t = std::max(1.0, std::round(u));
        double l = std::round(x + 4 * u), tp = std::round(y + 4 * u), s = std::round(8 * u);
        // Both rectangles run in the same direction, so cairo's default winding rule would fill
        // the square solid. Even-odd leaves the inner one empty: at an em of 16, an 8-pixel square
        // with a 6-pixel hole.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, l, tp, s, s);
        cairo_rectangle(cr, l + t, tp + t, s - 2 * t, s - 2 * t);
        cairo_fill(cr);
        break;
    }
    case u'2': { // restore: two overlapping squares
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        double t = std::max(1.0, std::round(u));
        double s = std::round(6 * u);
        double l = std::round(x + 4 * u), tp = std::round(y + 6 * u);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, l, tp, s, s);
        cairo_rectangle(cr, l + t, tp + t, s - 2 * t, s - 2 * t);
        cairo_fill(cr);
        double l2 = l + std::round(2 * u), t2 = tp - std::round(2 * u);
        cairo_rectangle(cr, l2 + s - t, t2, t, s);
        cairo_rectangle(cr, l2, t2, s, t);
        cairo_fill(cr);
        break;
    }
    default:
        break;
    }
    cairo_restore(cr);
}
