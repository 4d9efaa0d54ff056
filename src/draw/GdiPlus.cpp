/*
 * Draws anti-aliased shapes, paths and bitmaps by turning each call into a cairo path that is then
 * stroked, filled or used as a clip. A GraphicsPath only records segments, grouped in figures, and
 * replays them into cairo when Trace is called. Graphics shares the cairo context of a device
 * context and keeps one saved state open from constructor to destructor, which is what ResetClip
 * returns to. Drawing calls go through Begin, which clears the old path and sets the smoothing,
 * and shapes then end in Stroke or Fill.
 */
#include "draw/GdiPlus.h"

#include "draw/Gdi.h"
#include "draw/GdiInternal.h"

#include <cmath>

namespace Gdiplus {
namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;

void SetColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

// Adds an arc of the ellipse inscribed in the rectangle, by scaling a unit circle. Angles are in
// degrees from the x axis, clockwise on screen because y points down: in a 20 by 10 box at the
// origin, start 0 and sweep 90 run from (20, 5) to (10, 10). With connect a line joins the current
// point to the arc's start.
void ArcPath(cairo_t* cr, double x, double y, double w, double h, double start, double sweep, bool connect)
{
    if (w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    double a0 = start * kDegree, a1 = (start + sweep) * kDegree;
    if (!connect)
        cairo_new_sub_path(cr);
    if (sweep >= 0)
        cairo_arc(cr, 0, 0, 1, a0, a1);
    else
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
    // Undoes the scaling before anything is stroked, otherwise the pen would be stretched with the
    // ellipse. The path itself is not part of the saved state and stays.
    cairo_restore(cr);
}
} // namespace

// Gives the figure that new segments go to, starting one when there is none or the last is closed.
// The reference holds only until m_figures changes.
GraphicsPath::Figure& GraphicsPath::Open()
{
    if (m_figures.empty() || m_figures.back().closed)
        m_figures.emplace_back();
    return m_figures.back();
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    Open().segments.push_back({Segment::Line, x1, y1, x2, y2, 0, 0});
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    if (w <= 0 || h <= 0)
        return InvalidParameter;
    Open().segments.push_back({Segment::Arc, x, y, w, h, start, sweep});
    return Ok;
}

Status GraphicsPath::AddRectangle(REAL x, REAL y, REAL w, REAL h)
{
    StartFigure();
    AddLine(x, y, x + w, y);
    AddLine(x + w, y, x + w, y + h);
    // Three sides are enough: closing the figure draws the fourth, with a proper join at the first
    // corner.
    AddLine(x + w, y + h, x, y + h);
    return CloseFigure();
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h)
{
    StartFigure();
    AddArc(x, y, w, h, 0, 360);
    return CloseFigure();
}

Status GraphicsPath::CloseFigure()
{
    if (!m_figures.empty())
        m_figures.back().closed = true;
    return Ok;
}

Status GraphicsPath::StartFigure()
{
    // An empty last figure is reused, so repeated calls add nothing. The previous figure is left
    // open, not closed.
    if (!m_figures.empty() && !m_figures.back().segments.empty())
        m_figures.emplace_back();
    return Ok;
}

void GraphicsPath::Trace(cairo_t* cr) const
{
    for (const Figure& f : m_figures) {
        bool first = true;
        for (const Segment& s : f.segments) {
            if (s.kind == Segment::Line) {
                // Only the first segment moves the pen. Later ones are joined to the previous end:
                // (0,0)-(10,0) followed by (20,0)-(20,10) also draws (10,0)-(20,0).
                if (first)
                    cairo_move_to(cr, s.a, s.b);
                else
                    cairo_line_to(cr, s.a, s.b);
                cairo_line_to(cr, s.c, s.d);
            } else {
                ArcPath(cr, s.a, s.b, s.c, s.d, s.e, s.f, !first);
            }
            first = false;
        }
        if (f.closed && !f.segments.empty())
            cairo_close_path(cr);
    }
}

Graphics::Graphics(HDC dc) : m_dc(dc)
{
    gdi::DeviceContext* context = gdi::FindDc(dc);
    cairo_t* cr = context ? context->Cairo() : nullptr;
    if (!cr) {
        m_status = InvalidParameter;
        return;
    }
    // The reference keeps the cairo context alive for this object. The save is matched by the
    // restore in the destructor, so whatever is saved on the context in between must be restored
    // before then.
    m_cr = cairo_reference(cr);
    cairo_save(m_cr);
}

Graphics::~Graphics()
{
    if (m_cr) {
        cairo_restore(m_cr);
        cairo_destroy(m_cr);
    }
}

cairo_t* Graphics::Begin()
{
    if (!m_cr)
        return nullptr;
    // The path is not covered by cairo's save and restore, so a leftover, such as one from a call
    // with a null pen, is dropped here.
    cairo_new_path(m_cr);
    bool smooth = m_smoothing == SmoothingModeAntiAlias || m_smoothing == SmoothingModeHighQuality;
    cairo_set_antialias(m_cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    return m_cr;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode == SmoothingModeInvalid)
        return m_status = InvalidParameter;
    m_smoothing = mode;
    return Ok;
}

// Both accepted units equal one device pixel, so the unit is only remembered and no coordinate is
// scaled.
Status Graphics::SetPageUnit(Unit unit)
{
    if (unit != UnitPixel && unit != UnitDisplay)
        return m_status = InvalidParameter;
    m_unit = unit;
    return Ok;
}

Status Graphics::Stroke(const Pen* pen)
{
    if (!pen)
        return m_status = InvalidParameter;
    SetColor(m_cr, pen->m_color);
    // Lines are at least one pixel wide: a width of 0.5 is drawn as 1.
    cairo_set_line_width(m_cr, std::max<REAL>(pen->m_width, 1));
    cairo_stroke(m_cr);
    return Ok;
}

Status Graphics::Fill(const SolidBrush* brush)
{
    if (!brush)
        return m_status = InvalidParameter;
    SetColor(m_cr, brush->m_color);
    cairo_fill(m_cr);
    return Ok;
}

// The platform's pixel centres are on whole coordinates; cairo's are half-way: paths move by half a
// pixel.
#define QRVN_GDIPLUS_BEGIN                     \
    cairo_t* cr = Begin();                     \
    if (!cr)                                   \
        return m_status = InvalidParameter;    \
    cairo_save(cr);                            \
    cairo_translate(cr, 0.5, 0.5);

// The call runs while the shift is in force, and its status is kept so that the restore happens on
// failure too.
#define QRVN_GDIPLUS_END(call) \
    Status s = call;           \
    cairo_restore(cr);         \
    return s;

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    // Checked before the save in the macro, because a return after it would leave the saved states
    // unbalanced.
    if (!path)
        return m_status = InvalidParameter;
    QRVN_GDIPLUS_BEGIN
    path->Trace(cr);
    QRVN_GDIPLUS_END(Stroke(pen))
}

Status Graphics::FillPath(const SolidBrush* brush, const GraphicsPath* path)
{
    if (!path)
        return m_status = InvalidParameter;
    QRVN_GDIPLUS_BEGIN
    path->Trace(cr);
    QRVN_GDIPLUS_END(Fill(brush))
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    QRVN_GDIPLUS_BEGIN
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    QRVN_GDIPLUS_END(Stroke(pen))
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    QRVN_GDIPLUS_BEGIN
    ArcPath(cr, x, y, w, h, start, sweep, false);
    QRVN_GDIPLUS_END(Stroke(pen))
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    QRVN_GDIPLUS_BEGIN
    ArcPath(cr, x, y, w, h, 0, 360, false);
    // Joins the ends of the outline, so no line caps show where the arc starts and stops.
    cairo_close_path(cr);
    QRVN_GDIPLUS_END(Stroke(pen))
}

Status Graphics::FillEllipse(const SolidBrush* brush, REAL x, REAL y, REAL w, REAL h)
{
    QRVN_GDIPLUS_BEGIN
    ArcPath(cr, x, y, w, h, 0, 360, false);
    QRVN_GDIPLUS_END(Fill(brush))
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    QRVN_GDIPLUS_BEGIN
    cairo_rectangle(cr, x, y, w, h);
    QRVN_GDIPLUS_END(Stroke(pen))
}

// With x = 2 and w = 5 this fills pixel columns 2 to 6, while DrawRectangle with a one-pixel pen
// reaches from column 2 to column 7.
Status Graphics::FillRectangle(const SolidBrush* brush, REAL x, REAL y, REAL w, REAL h)
{
    // Fills cover whole pixels from (x, y) to (x + w, y + h), without the half-pixel shift.
    cairo_t* cr = Begin();
    if (!cr)
        return m_status = InvalidParameter;
    cairo_rectangle(cr, x, y, w, h);
    return Fill(brush);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode)
{
    cairo_t* cr = Begin();
    if (!cr || !path)
        return m_status = InvalidParameter;
    // The clip sits below the state each drawing call saves: set it on the graphics' own level.
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    path->Trace(cr);
    // The traced points are already in device coordinates, so the half-pixel shift survives this
    // restore. Clipping before it would lose the clip together with the saved state.
    cairo_restore(cr);
    cairo_clip(cr);
    return Ok;
}

Status Graphics::ResetClip()
{
    if (!m_cr)
        return m_status = InvalidParameter;
    // Back to the context's own clip: the state saved when the graphics began.
    cairo_restore(m_cr);
    // Opens a new saved state at once, for the next reset and for the restore in the destructor.
    cairo_save(m_cr);
    return Ok;
}

Status Graphics::DrawImage(HBITMAP bitmap, REAL x, REAL y, REAL w, REAL h)
{
    cairo_surface_t* surface = GetBitmapSurface(bitmap);
    cairo_t* cr = Begin();
    if (!cr || !surface || w <= 0 || h <= 0)
        return m_status = InvalidParameter;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip is set before the translate and scale because the rectangle is in unscaled
    // coordinates. A bitmap 32 pixels wide drawn at w = 64 is then scaled by 2.
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / cairo_image_surface_get_width(surface), h / cairo_image_surface_get_height(surface));
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter belongs to the source pattern, which the line above replaces, so it has to be set
    // after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    return Ok;
}
} // namespace Gdiplus
