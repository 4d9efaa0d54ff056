// Frame controls drawn flat: a 1-pixel frame, a plain face and a Marlett glyph in the middle. The
// glyph size follows the control's height, as the platform sizes its Marlett glyphs.
#include "draw/FrameControls.h"

#include "draw/Gdi.h"
#include "draw/GdiInternal.h"
#include "draw/MarlettGlyphs.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

using namespace gdi;

namespace {
// Takes device pixels, with the right and bottom edges excluded, and leaves the colour set as the
// cairo source.
void FillDevice(cairo_t* cr, const RECT& r, COLORREF c)
{
    SetSource(cr, c);
    cairo_rectangle(cr, r.left, r.top, RectWidth(r), RectHeight(r));
    cairo_fill(cr);
}

// Fills the area between two nested rectangles. Under the even-odd rule the inner one cancels out,
// so a 10 x 10 frame keeps a ring 1 pixel wide around an 8 x 8 hole. The winding rule is put back
// because later fills on the same context rely on it.
void FrameDevice(cairo_t* cr, const RECT& r, COLORREF c)
{
    SetSource(cr, c);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, r.left, r.top, RectWidth(r), RectHeight(r));
    cairo_rectangle(cr, r.left + 1, r.top + 1, RectWidth(r) - 2, RectHeight(r) - 2);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// The glyph centred in the rectangle, in a square cell of the given size.
void Glyph(cairo_t* cr, const RECT& r, char16_t glyph, int size, COLORREF c)
{
    SetSource(cr, c);
    // The integer division keeps the cell on whole pixels: a 13-pixel glyph in a width of 20
    // starts 3 pixels in.
    double x = r.left + (RectWidth(r) - size) / 2, y = r.top + (RectHeight(r) - size) / 2;
    DrawMarlettGlyph(cr, glyph, x, y, size);
}

// The push bit is tested first, then the radio bit; check boxes and 3-state boxes have neither and
// reach the square box at the end. The mask 0x1F drops the state flags, which start at 0x0100.
void Button(cairo_t* cr, RECT r, UINT state)
{
    bool inactive = state & DFCS_INACTIVE;
    UINT kind = state & 0x1F;
    if (kind & DFCS_BUTTONPUSH) {
        FillDevice(cr, r, GetSysColor((state & DFCS_PUSHED) ? COLOR_3DLIGHT : COLOR_BTNFACE));
        FrameDevice(cr, r, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    // Check boxes and radio buttons sit in a square of the rectangle's smaller side.
    int side = std::min(RectWidth(r), RectHeight(r));
    // In a 30 x 13 rectangle the side is 13 and the box starts 8 pixels from the left; right and
    // bottom follow once the corner is known.
    RECT box{r.left + (RectWidth(r) - side) / 2, r.top + (RectHeight(r) - side) / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    COLORREF face = GetSysColor(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW);
    COLORREF ink = GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    COLORREF edge = GetSysColor(inactive ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
    if (kind & DFCS_BUTTONRADIO) {
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        double cx = box.left + side / 2.0, cy = box.top + side / 2.0;
        SetSource(cr, face);
        // The radius is half a pixel short so that the 1-pixel outline, centred on the path, stays
        // inside the box: a side of 13 gives radius 6 and an outer edge at 6.5. The fill preserves
        // the path for the stroke.
        cairo_arc(cr, cx, cy, side / 2.0 - 0.5, 0, 2 * 3.14159265358979);
        cairo_fill_preserve(cr);
        SetSource(cr, edge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (state & DFCS_CHECKED) {
            SetSource(cr, ink);
            // A side of 13 gives a dot of radius 2.6; below 7.5 the minimum of 1.5 keeps it
            // visible.
            cairo_arc(cr, cx, cy, std::max(1.5, side / 5.0), 0, 2 * 3.14159265358979);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        return;
    }
    FillDevice(cr, box, face);
    FrameDevice(cr, box, edge);
    if (state & DFCS_CHECKED)
        Glyph(cr, box, u'b', side, ink);
}

char16_t CaptionGlyph(UINT kind)
{
    switch (kind) {
    case DFCS_CAPTIONMIN: return u'0';
    case DFCS_CAPTIONMAX: return u'1';
    case DFCS_CAPTIONRESTORE: return u'2';
    default: return u'r';
    }
}

// Scroll down and the combo box arrow share the default glyph.
char16_t ScrollGlyph(UINT kind)
{
    switch (kind) {
    case DFCS_SCROLLUP: return u'5';
    case DFCS_SCROLLLEFT: return u'3';
    case DFCS_SCROLLRIGHT: return u'4';
    default: return u'6';
    }
}
} // namespace

// Paints no face, so what lies behind the glyph stays visible. Fails when the handle has no
// context or the context has no target.
BOOL DrawCaptionGlyph(HDC handle, const RECT& rect, UINT kind, COLORREF ink)
{
    DeviceContext* dc = FindDc(handle);
    cairo_t* cr = dc ? dc->Cairo() : nullptr;
    if (!cr)
        return FALSE;
    RECT r = dc->ToDevice(rect);
    cairo_save(cr);
    Glyph(cr, r, CaptionGlyph(kind & 0xFF), std::min(RectWidth(r), RectHeight(r)), ink);
    cairo_restore(cr);
    return TRUE;
}

// Converts the rectangle to device pixels once; everything after that works in those units, so the
// frame stays 1 pixel wide in any mapping mode.
BOOL DrawFrameControl(HDC handle, RECT* rect, UINT type, UINT state)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !rect)
        return FALSE;
    cairo_t* cr = dc->Cairo();
    if (!cr)
        return FALSE;
    RECT r = dc->ToDevice(*rect);
    int size = std::min(RectWidth(r), RectHeight(r));
    COLORREF ink = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    bool face = !(state & DFCS_TRANSPARENT);
    // Each way out of the switch must restore this state, the unknown type included, or source and
    // antialiasing changes would leak into later drawing.
    cairo_save(cr);
    switch (type) {
    case DFC_BUTTON:
        Button(cr, r, state);
        break;
    case DFC_CAPTION:
        if (face)
            FillDevice(cr, r, GetSysColor((state & DFCS_PUSHED) ? COLOR_3DLIGHT : COLOR_BTNFACE));
        Glyph(cr, r, CaptionGlyph(state & 0xFF), size, ink);
        break;
    case DFC_SCROLL:
        if (face)
            FillDevice(cr, r, GetSysColor((state & DFCS_PUSHED) ? COLOR_3DLIGHT : COLOR_BTNFACE));
        Glyph(cr, r, ScrollGlyph(state & 0xFF), size, ink);
        break;
    case DFC_MENU:
    case DFC_POPUPMENU: {
        UINT kind = state & 0xFF;
        char16_t g = kind == DFCS_MENUCHECK ? u'a' : kind == DFCS_MENUBULLET ? u'h' : u'4';
        // The bullet is a smooth filled circle instead of a glyph: a size of 18 gives radius 3,
        // and sizes under 9 use 1.5. Menu marks paint no face, whatever the transparent flag says.
        if (kind == DFCS_MENUBULLET) {
            SetSource(cr, ink);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
            cairo_arc(cr, r.left + RectWidth(r) / 2.0, r.top + RectHeight(r) / 2.0, std::max(1.5, size / 6.0), 0,
                      2 * 3.14159265358979);
            cairo_fill(cr);
        } else {
            Glyph(cr, r, g, size, ink);
        }
        break;
    }
    default:
        cairo_restore(cr);
        return FALSE;
    }
    cairo_restore(cr);
    return TRUE;
}
