// Text metrics, extents and single-line output.
#include "draw/GdiText.h"

#include "draw/CDrawnTextLog.h"
#include "draw/Gdi.h"
#include "draw/MarlettGlyphs.h"
#include "draw/TextRuns.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace gdi;

namespace gdi {
const CFontFace* CurrentFace(DeviceContext& dc)
{
    const GdiObject* font = dc.state.font.get();
    LOGFONTW lf = font ? font->font : LOGFONTW{};
    // The font height is in logical units, the face is asked for in device pixels. Only the size
    // goes through ToDeviceY and the sign is put back after, because a negative height means the
    // em height and a positive one the cell height.
    int h = lf.lfHeight == 0 ? 0 : dc.ToDeviceY(std::abs(lf.lfHeight)) * (lf.lfHeight < 0 ? -1 : 1);
    return CFontLibrary::Get().Face(lf, h);
}

void DrawRun(cairo_t* cr, const CFontFace* face, const CTextLayoutCache::Run& run, const std::u16string& text,
             double x, double baseline, COLORREF color)
{
    SetSource(cr, color);
    if (face->marlett) {
        // Marlett glyphs are placed by the top of the cell, so the ascent is taken off the
        // baseline.
        double top = baseline - face->metrics.tmAscent;
        for (size_t i = 0; i < text.size(); ++i)
            DrawMarlettGlyph(cr, text[i], x + run.positions[i], top, face->em);
        return;
    }
    if (!run.layout)
        return;
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(run.layout, 0));
    // Drops the current point that cairo_move_to set, so that the next path on this context does
    // not start from it.
    cairo_new_path(cr);
}

// Converts a length, not a position: the mapping's origin cancels out in the difference, and abs
// keeps the result positive where the x axis runs backwards.
int ToLogicalX(DeviceContext& dc, int pixels)
{
    POINT a = dc.ToLogical(POINT{0, 0}), b = dc.ToLogical(POINT{pixels, 0});
    return std::abs(b.x - a.x);
}

// The text for an open drawn-text log, at the surface pixel its baseline starts on.
void RecordDrawn(cairo_t* cr, const std::u16string& text, double x, double baseline)
{
    // Uses the transform in force at the call, so the caller must have its translation and
    // rotation set already and not yet restored.
    cairo_user_to_device(cr, &x, &baseline);
    CDrawnTextLog::Record(text, POINT{int(std::lround(x)), int(std::lround(baseline))});
}

} // namespace gdi

namespace {
std::u16string TextOf(LPCWSTR text, int length)
{
    if (!text)
        return {};
    // A negative length reads up to the terminating zero; any other takes exactly that many units,
    // zeros among them included.
    return length < 0 ? std::u16string(text) : std::u16string(text, size_t(length));
}
} // namespace

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !metrics)
        return FALSE;
    *metrics = CurrentFace(*dc)->metrics;
    // The face measures in pixels, which are the logical units of MM_TEXT; other modes need the
    // sizes converted.
    if (dc->state.mapMode != MM_TEXT) {
        for (LONG* v : {&metrics->tmHeight, &metrics->tmAscent, &metrics->tmDescent, &metrics->tmInternalLeading,
                        &metrics->tmExternalLeading})
            *v = dc->ToLogicalY(*v);
        metrics->tmAveCharWidth = ToLogicalX(*dc, metrics->tmAveCharWidth);
        metrics->tmMaxCharWidth = ToLogicalX(*dc, metrics->tmMaxCharWidth);
    }
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size)
{
    DeviceContext* dc = FindDc(handle);
    // A negative length is refused here because TextOf would take it for zero-terminated text.
    // Null text passes with length 0.
    if (!dc || !size || length < 0 || (!text && length > 0))
        return FALSE;
    const CFontFace* face = CurrentFace(*dc);
    const auto& run = CTextLayoutCache::ForThread().Get(face, TextOf(text, length));
    size->cx = ToLogicalX(*dc, run.width);
    size->cy = dc->ToLogicalY(face->metrics.tmHeight);
    return TRUE;
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int length, int maxExtent, int* fit, int* dx, SIZE* size)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || length < 0 || (!text && length > 0))
        return FALSE;
    const CFontFace* face = CurrentFace(*dc);
    const auto& run = CTextLayoutCache::ForThread().Get(face, TextOf(text, length));
    int count = 0;
    for (int i = 0; i < length; ++i) {
        // The entry after a unit's own is where that unit ends, so this is the extent of the text
        // up to and including unit i.
        int extent = ToLogicalX(*dc, run.positions[size_t(i) + 1]);
        if (dx)
            dx[i] = extent;
        // The count grows only while no earlier unit has failed. Extents of 5, 11 and 16 against a
        // maximum of 12 give a fit of 2, while dx still gets all three.
        if (extent <= maxExtent && count == i)
            count = i + 1;
    }
    if (fit)
        *fit = count;
    if (size) {
        size->cx = ToLogicalX(*dc, run.width);
        size->cy = dc->ToLogicalY(face->metrics.tmHeight);
    }
    return TRUE;
}

int GetTextFaceW(HDC handle, int count, LPWSTR buffer)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return 0;
    const std::u16string& name = CurrentFace(*dc)->faceName;
    // Without a buffer the answer is the size needed, terminator included; with one it is the
    // units copied, terminator excluded.
    if (!buffer)
        return int(name.size()) + 1;
    // One place is kept for the terminator: a name of 8 units and a count of 5 copy 4. A count of
    // 0 gives -1 and writes nothing.
    int n = std::min<int>(int(name.size()), count - 1);
    if (n < 0)
        return 0;
    std::copy_n(name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

namespace {
// Where each unit of the text starts, from the left end (device pixels), and the whole width: the
// run's own advances, or those a dx array gives (logical units; with ETO_PDY pairs of x and y, of
// which only x counts on a horizontal line).
struct Placement {
    std::vector<int> starts;
    int width = 0;
};

Placement PlaceUnits(DeviceContext& dc, const CTextLayoutCache::Run& run, size_t count, const int* dx, UINT options)
{
    Placement p;
    p.starts.resize(count);
    if (!dx) {
        for (size_t i = 0; i < count; ++i)
            p.starts[i] = run.positions[i];
        p.width = run.width;
        return p;
    }
    const size_t step = (options & ETO_PDY) ? 2 : 1;
    const int zero = dc.ToDevice(POINT{0, 0}).x;
    int logical = 0;
    for (size_t i = 0; i < count; ++i) {
        // The running total is converted, not each advance, so rounding does not add up: ten
        // advances of 1 at 1.5 pixels a unit end at 15, not at 10 or 20. Subtracting zero takes
        // out the origin.
        p.starts[i] = dc.ToDevice(POINT{logical, 0}).x - zero;
        logical += dx[i * step];
    }
    p.width = dc.ToDevice(POINT{logical, 0}).x - zero;
    return p;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// The text at the given starts, a character (with its surrogate pair) at a time.
void DrawPlaced(cairo_t* cr, const CFontFace* face, const std::u16string& s, const Placement& placement, double left,
                double baseline, COLORREF color)
{
    auto& cache = CTextLayoutCache::ForThread();
    for (size_t i = 0; i < s.size(); ++i) {
        // The second half of a pair was drawn with its first, at the first one's start.
        if (IsLowSurrogate(s[i]))
            continue;
        size_t n = i + 1 < s.size() && IsLowSurrogate(s[i + 1]) ? 2 : 1;
        std::u16string one = s.substr(i, n);
        // Each character is shaped alone, since the given starts replace the spacing a whole run
        // would have.
        DrawRun(cr, face, cache.Get(face, one), one, left + placement.starts[i], baseline, color);
    }
}

// The font's escapement in radians, counter-clockwise as the screen shows it.
double EscapementOf(const DeviceContext& dc)
{
    const GdiObject* font = dc.state.font.get();
    // lfEscapement counts tenths of a degree: 900 gives a quarter turn.
    return font ? font->font.lfEscapement * M_PI / 1800.0 : 0.0;
}
} // namespace

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const int* dx)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    cairo_t* cr = dc->Cairo();
    if (!cr)
        return FALSE;
    const CFontFace* face = CurrentFace(*dc);
    std::u16string s = TextOf(text, int(length));
    const auto& run = CTextLayoutCache::ForThread().Get(face, s);
    const Placement placement = PlaceUnits(*dc, run, s.size(), s.empty() ? nullptr : dx, options);
    const int width = placement.width;
    const TEXTMETRICW& tm = face->metrics;
    bool updateCp = dc->state.textAlign & TA_UPDATECP;
    POINT p = dc->ToDevice(updateCp ? dc->state.position : POINT{x, y});
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the masked
    // values are compared whole, not bit by bit.
    UINT h = dc->state.textAlign & (TA_CENTER | TA_RIGHT);
    UINT v = dc->state.textAlign & TA_BASELINE;
    // Along the baseline from the reference point, which a rotated font turns about.
    int left = h == TA_CENTER ? -width / 2 : h == TA_RIGHT ? -width : 0;
    // Offset down from the reference point: with ascent 12 and descent 3, top alignment gives 12,
    // bottom -3 and baseline 0.
    int baseline = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -tm.tmDescent : tm.tmAscent;
    const double angle = EscapementOf(*dc);

    RECT clip{};
    if (rect)
        clip = dc->ToDevice(*rect);
    cairo_save(cr);
    // The rectangle stays upright; only the text and its own background turn.
    if (rect && (options & ETO_OPAQUE)) {
        SetSource(cr, dc->TargetColor(dc->state.bkColor));
        cairo_rectangle(cr, clip.left, clip.top, RectWidth(clip), RectHeight(clip));
        cairo_fill(cr);
    }
    if (rect && (options & ETO_CLIPPED)) {
        cairo_rectangle(cr, clip.left, clip.top, RectWidth(clip), RectHeight(clip));
        cairo_clip(cr);
    }
    cairo_translate(cr, p.x, p.y);
    // Device y runs down, so a positive cairo angle turns clockwise; the escapement goes the other
    // way.
    if (angle != 0.0)
        cairo_rotate(cr, -angle);
    if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
        SetSource(cr, dc->TargetColor(dc->state.bkColor));
        cairo_rectangle(cr, left, baseline - tm.tmAscent, width, tm.tmHeight);
        cairo_fill(cr);
    }
    COLORREF color = dc->TargetColor(dc->state.textColor);
    RecordDrawn(cr, s, left, baseline);
    if (dx && !s.empty())
        DrawPlaced(cr, face, s, placement, left, baseline, color);
    else
        DrawRun(cr, face, run, s, left, baseline, color);
    cairo_restore(cr);
    if (updateCp && h == TA_LEFT) {
        // Only the horizontal part of the advance counts: a width of 100 at 60 degrees moves the
        // position by 50 pixels, converted back to logical units.
        POINT end = dc->ToLogical(POINT{p.x + int(std::lround(width * std::cos(angle))), p.y});
        dc->state.position.x = end.x;
    }
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    // Refused before the cast, as ExtTextOutW casts back to int and would read to the terminator.
    if (length < 0)
        return FALSE;
    return ExtTextOutW(dc, x, y, 0, nullptr, text, UINT(length), nullptr);
}
