// Text metrics, extents and single-line output.
#include "draw/GdiText.h"

#include "draw/Gdi.h"
#include "draw/MarlettGlyphs.h"
#include "draw/TextRuns.h"

#include <pango/pangocairo.h>

#include <cmath>

using namespace gdi;

namespace gdi {
const CFontFace* CurrentFace(DeviceContext& dc)
{
    const GdiObject* font = dc.state.font.get();
    LOGFONTW lf = font ? font->font : LOGFONTW{};
    int h = lf.lfHeight == 0 ? 0 : dc.ToDeviceY(std::abs(lf.lfHeight)) * (lf.lfHeight < 0 ? -1 : 1);
    return CFontLibrary::Get().Face(lf, h);
}

void DrawRun(cairo_t* cr, const CFontFace* face, const CTextLayoutCache::Run& run, const std::u16string& text,
             double x, double baseline, COLORREF color)
{
    SetSource(cr, color);
    if (face->marlett) {
        double top = baseline - face->metrics.tmAscent;
        for (size_t i = 0; i < text.size(); ++i)
            DrawMarlettGlyph(cr, text[i], x + run.positions[i], top, face->em);
        return;
    }
    if (!run.layout)
        return;
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(run.layout, 0));
    cairo_new_path(cr);
}

int ToLogicalX(DeviceContext& dc, int pixels)
{
    POINT a = dc.ToLogical(POINT{0, 0}), b = dc.ToLogical(POINT{pixels, 0});
    return std::abs(b.x - a.x);
}
} // namespace gdi

namespace {
std::u16string TextOf(LPCWSTR text, int length)
{
    if (!text)
        return {};
    return length < 0 ? std::u16string(text) : std::u16string(text, size_t(length));
}
} // namespace

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !metrics)
        return FALSE;
    *metrics = CurrentFace(*dc)->metrics;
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
        int extent = ToLogicalX(*dc, run.positions[size_t(i) + 1]);
        if (dx)
            dx[i] = extent;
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
    if (!buffer)
        return int(name.size()) + 1;
    int n = std::min<int>(int(name.size()), count - 1);
    if (n < 0)
        return 0;
    std::copy_n(name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const int*)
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
    const TEXTMETRICW& tm = face->metrics;
    bool updateCp = dc->state.textAlign & TA_UPDATECP;
    POINT p = dc->ToDevice(updateCp ? dc->state.position : POINT{x, y});
    UINT h = dc->state.textAlign & (TA_CENTER | TA_RIGHT);
    UINT v = dc->state.textAlign & TA_BASELINE;
    int left = h == TA_CENTER ? p.x - run.width / 2 : h == TA_RIGHT ? p.x - run.width : p.x;
    int baseline = v == TA_BASELINE ? p.y : v == TA_BOTTOM ? p.y - tm.tmDescent : p.y + tm.tmAscent;

    RECT clip{};
    if (rect)
        clip = dc->ToDevice(*rect);
    cairo_save(cr);
    if (rect && (options & ETO_OPAQUE)) {
        SetSource(cr, dc->TargetColor(dc->state.bkColor));
        cairo_rectangle(cr, clip.left, clip.top, RectWidth(clip), RectHeight(clip));
        cairo_fill(cr);
    }
    if (rect && (options & ETO_CLIPPED)) {
        cairo_rectangle(cr, clip.left, clip.top, RectWidth(clip), RectHeight(clip));
        cairo_clip(cr);
    }
    if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
        SetSource(cr, dc->TargetColor(dc->state.bkColor));
        cairo_rectangle(cr, left, baseline - tm.tmAscent, run.width, tm.tmHeight);
        cairo_fill(cr);
    }
    DrawRun(cr, face, run, s, left, baseline, dc->TargetColor(dc->state.textColor));
    cairo_restore(cr);
    if (updateCp && h == TA_LEFT) {
        POINT end = dc->ToLogical(POINT{left + run.width, p.y});
        dc->state.position.x = end.x;
    }
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    if (length < 0)
        return FALSE;
    return ExtTextOutW(dc, x, y, 0, nullptr, text, UINT(length), nullptr);
}
