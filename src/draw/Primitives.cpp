// Lines, shapes and fills. Everything is turned into device pixels first and drawn aliased: 1-pixel
// pens as runs of whole pixels (the end point of a line left out), fills as paths through pixel
// centres, so edges land where the platform puts them.
#include "draw/Gdi.h"

#include "draw/GdiInternal.h"
#include "platform/window/SystemColors.h"

#include <cmath>
#include <vector>

using namespace gdi;

namespace {
// Draws lines, outlined shapes, plain fills and gradients on a device context through cairo. A
// public call looks its context up by handle, converts logical coordinates to device pixels and
// passes a path builder to the shared helpers. Shapes fill with the brush first and outline with
// the pen second, so the pen ends up on top. Pen, brush, current position and raster operation are
// read from the context's state, while the fill rule sits on the cairo context. Calls that change
// the raster operation or the fill rule for one drawing put it back, because later drawing relies
// on both.
struct PenInfo {
    int style = PS_SOLID;
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
    int width = 1; // device pixels
    COLORREF color = 0;
    bool IsNull() const { return style == PS_NULL; }
};

// Reads the selected pen into device terms. With no pen object the defaults stand: solid, black, 1
// pixel.
PenInfo PenOf(DeviceContext& dc)
{
    PenInfo p;
    const GdiObject* o = dc.state.pen.get();
    if (!o)
        return p;
    // lopnStyle packs three things into one number, so each part is masked out before it is
    // compared with its own constants.
    p.style = int(o->pen.lopnStyle & PS_STYLE_MASK);
    p.endCap = int(o->pen.lopnStyle & PS_ENDCAP_MASK);
    p.join = int(o->pen.lopnStyle & PS_JOIN_MASK);
    // The stock DC pen has no fixed colour of its own; its colour is the context's dcPenColor at
    // the time of drawing.
    p.color = o->stockIndex == DC_PEN ? dc.state.dcPenColor : o->pen.lopnColor;
    p.width = std::max(1, dc.ToDeviceX(o->pen.lopnWidth.x));
    // A logical width of 0 or 1 stays one device pixel at any scale. With a context that doubles
    // sizes, width 1 gives 1 pixel, but width 2 gives 4.
    if (o->pen.lopnWidth.x <= 1)
        p.width = 1;
    return p;
}

// Dash patterns of cosmetic pens, in pixels on and off.
const std::vector<int>& DashesOf(int style)
{
    // These lists are static because PixelLine keeps a reference to the one it is given. Each dash
    // list has an even number of entries, alternately on and off, so wrapping round starts with an
    // on run again.
    static const std::vector<int> none;
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return none;
    }
}

// Adds the pixels of a 1-pixel line from a to b (b left out) to the path, following the pen's dashes.
class PixelLine {
public:
    explicit PixelLine(int style) : m_dashes(DashesOf(style)) {}

    // Can be called repeatedly for the segments of one polyline: the dash position carries over
    // from call to call, so a pattern continues round corners. It only adds rectangles to the
    // path; the caller fills them.
    void Add(cairo_t* cr, POINT a, POINT b, bool includeLast)
    {
        LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        // Leaving the last pixel out makes the step count equal the longer distance. A line from a
        // point to itself then has no steps and draws nothing.
        LONG steps = std::max(dx, dy) + (includeLast ? 1 : 0);
        if (m_dashes.empty() && (dx == 0 || dy == 0)) {
            // Straight lines as one rectangle.
            if (steps <= 0)
                return;
            LONG x0 = a.x, y0 = a.y;
            // From (5,2) to (1,2) there are 4 steps and sx is -1, so x1 is 5 - 3 = 2. The
            // rectangle starts at x 2 and is 4 wide, covering pixels 2 to 5 and leaving out the
            // end point 1.
            LONG x1 = dx == 0 ? a.x : a.x + sx * (steps - 1);
            LONG y1 = dy == 0 ? a.y : a.y + sy * (steps - 1);
            cairo_rectangle(cr, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
            return;
        }
        // Bresenham's line: err tracks how far the pixels have drifted from the true line, and
        // each step moves along x, y or both. From (0,0) to (4,2), err starts at 2 and the pixels
        // are (0,0), (1,0), (2,1), (3,1); the walk stops at (4,2) without drawing it.
        LONG err = (dx > dy ? dx : -dy) / 2;
        LONG x = a.x, y = a.y;
        for (LONG i = 0; i < steps; ++i) {
            if (On())
                cairo_rectangle(cr, x, y, 1, 1);
            // The dash position advances for gap pixels too, otherwise a gap would never end.
            Advance();
            // Both tests below must see the error as it was before this step, so it is copied
            // before err changes.
            LONG e = err;
            if (e > -dx) {
                err -= dy;
                x += sx;
            }
            if (e < dy) {
                err += dx;
                y += sy;
            }
        }
    }

private:
    // Even entries of the dash list are drawn runs and odd ones are gaps; an empty list is a solid
    // line.
    bool On() const { return m_dashes.empty() || (m_index % 2) == 0; }
    void Advance()
    {
        if (m_dashes.empty())
            return;
        // With the list 18, 6, the 18th pixel moves the index to the gap, and the 6th gap pixel
        // wraps it back to 0.
        if (++m_count >= m_dashes[m_index]) {
            m_count = 0;
            m_index = (m_index + 1) % m_dashes.size();
        }
    }
    const std::vector<int>& m_dashes;
    size_t m_index = 0;
    int m_count = 0;
};

// Strokes a polyline of device points with the context's pen.
void StrokePoints(DeviceContext& dc, const std::vector<POINT>& points, bool closed)
{
    PenInfo pen = PenOf(dc);
    if (pen.IsNull() || points.size() < 2)
        return;
    PaintWithRop(dc, pen.color, [&](cairo_t* cr) {
        if (pen.width == 1) {
            // One PixelLine serves the whole polyline, so its dashes run on from segment to
            // segment. A separate call starts the pattern afresh.
            PixelLine line(pen.style);
            for (size_t i = 0; i + 1 < points.size(); ++i)
                line.Add(cr, points[i], points[i + 1], false);
            if (closed)
                line.Add(cr, points.back(), points.front(), false);
            // All segments are gathered in one path and filled once, so under the winding rule a
            // pixel where segments cross is covered once. Filling per segment would apply a raster
            // operation such as XOR twice at crossings.
            cairo_fill(cr);
            return;
        }
        // Wider pens are stroked by cairo as solid lines; the dash lists apply to 1-pixel pens.
        // Unlike those, a wide line includes its end point and whatever its cap adds.
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, pen.endCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                               : pen.endCap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                                              : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, pen.join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                : pen.join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_ROUND);
        // Half a pixel moves each point to the centre of its pixel. A 3-pixel pen along y 10 is
        // then centred on 10.5 and covers rows 9, 10 and 11 exactly.
        cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        if (closed)
            cairo_close_path(cr);
        cairo_stroke(cr);
    });
}

// Builds a repeating 8 x 8 tile for a hatched brush. The colours are used as given, so the caller
// converts them for the target first. The caller owns the returned pattern and must destroy it.
cairo_pattern_t* HatchPattern(int hatch, COLORREF color, COLORREF bk, bool opaque)
{
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(tile);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // When not opaque the tile keeps its initial transparent pixels, and what is already on the
    // target shows between the hatch lines.
    if (opaque) {
        SetSource(cr, bk);
        cairo_paint(cr);
    }
    SetSource(cr, color);
    // Each pass adds one pixel per line direction: row 7 for horizontal, column 7 for vertical,
    // and the two diagonals. Because the diagonals run corner to corner, they join up when the
    // tile repeats.
    for (int i = 0; i < 8; ++i) {
        if (hatch == HS_HORIZONTAL || hatch == HS_CROSS)
            cairo_rectangle(cr, i, 7, 1, 1);
        if (hatch == HS_VERTICAL || hatch == HS_CROSS)
            cairo_rectangle(cr, 7, i, 1, 1);
        if (hatch == HS_FDIAGONAL || hatch == HS_DIAGCROSS)
            cairo_rectangle(cr, i, i, 1, 1);
        if (hatch == HS_BDIAGONAL || hatch == HS_DIAGCROSS)
            cairo_rectangle(cr, 7 - i, i, 1, 1);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    // The pattern holds its own reference to the tile, so the surface lives on until the pattern
    // is destroyed.
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    return pattern;
}

// Brushes given as a system colour index + 1, as window classes and FillRect take them.
std::shared_ptr<GdiObject> BrushObject(HBRUSH brush)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // A small number is not a handle: value 6 means system colour index 5. Zero is excluded, as
    // the + 1 exists to keep index 0 distinct from a null brush.
    if (value > 0 && value <= uintptr_t(kSystemColorCount)) {
        // This brush is made for the one call and belongs to no handle table here, so the caller
        // must hold the returned pointer until its fill is done.
        auto o = std::make_shared<GdiObject>();
        o->type = OBJ_BRUSH;
        o->brush = LOGBRUSH{BS_SOLID, GetSysColor(int(value - 1)), 0};
        return o;
    }
    return FindObject(brush, OBJ_BRUSH);
}

// Fills the path the callback builds with a brush.
template <typename F>
void FillWithBrush(DeviceContext& dc, const GdiObject* brush, F&& path)
{
    if (!brush || brush->brush.lbStyle == BS_NULL)
        return;
    if (brush->brush.lbStyle == BS_SOLID) {
        COLORREF c = brush->stockIndex == DC_BRUSH ? dc.state.dcBrushColor : brush->brush.lbColor;
        PaintWithRop(dc, c, [&](cairo_t* cr) {
            path(cr);
            cairo_fill(cr);
        });
        return;
    }
    cairo_t* cr = dc.Cairo();
    if (!cr)
        return;
    cairo_pattern_t* pattern = nullptr;
    if (brush->brush.lbStyle == BS_HATCHED)
        pattern = HatchPattern(int(brush->brush.lbHatch), dc.TargetColor(brush->brush.lbColor),
                               dc.TargetColor(dc.state.bkColor), dc.state.bkMode == OPAQUE);
    else if (brush->pattern) {
        pattern = cairo_pattern_create_for_surface(brush->pattern->surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    }
    if (!pattern)
        return;
    // A cairo pattern matrix maps from the target to the pattern, hence the minus signs. With a
    // brush origin of (3,2), target pixel (3,2) reads tile pixel (0,0), so the tiles line up with
    // the origin rather than with the shape.
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -dc.state.brushOrg.x, -dc.state.brushOrg.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    path(cr);
    cairo_fill(cr);
    // The context keeps its own reference to its source, so dropping this one is enough to avoid a
    // leak.
    cairo_pattern_destroy(pattern);
}

// Adds an ellipse by drawing a unit circle under a scale. The scale is undone before anything is
// stroked; left in place it would stretch the pen too, giving uneven line widths.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// ew and eh are the full width and height of the corner ellipse, so the radii are half of them,
// limited to half the box. A box 100 by 20 with corners 30 by 30 gets radii 15 and 10. If either
// radius is zero or less, the corners are square.
void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double ew, double eh)
{
    double rx = std::min(ew / 2, (r - l) / 2), ry = std::min(eh / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, r - l, b - t);
        return;
    }
    auto corner = [&](double cx, double cy, double a0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(cr);
    };
    // Without a new subpath, the first arc would be joined by a line to any point left from an
    // earlier path. The four quarter arcs run clockwise from the top right, and cairo adds the
    // straight sides between them.
    cairo_new_sub_path(cr);
    corner(r - rx, t + ry, -M_PI / 2);
    corner(r - rx, b - ry, 0);
    corner(l + rx, b - ry, M_PI / 2);
    corner(l + rx, t + ry, M_PI);
    cairo_close_path(cr);
}

// Fill with the brush and outline with the pen of a closed shape given by a path builder: for a
// 1-pixel pen the outline is the path through the edge pixels' centres, stroked 1 pixel wide.
template <typename F>
void FillAndFrame(DeviceContext& dc, RECT box, F&& shape)
{
    PenInfo pen = PenOf(dc);
    double inset = pen.IsNull() ? 0 : 0.5;
    FillWithBrush(dc, dc.state.brush.get(), [&](cairo_t* cr) {
        if (pen.IsNull())
            shape(cr, box.left, box.top, box.right - 1.0, box.bottom - 1.0);
        else
            shape(cr, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
    });
    if (pen.IsNull())
        return;
    PaintWithRop(dc, pen.color, [&](cairo_t* cr) {
        cairo_set_line_width(cr, pen.width);
        shape(cr, box.left + 0.5, box.top + 0.5, box.right - 0.5, box.bottom - 0.5);
        cairo_stroke(cr);
    });
}

// Sets angle to the direction from the box's centre to p, in radians. With y downwards, a point
// straight above the centre gives -pi/2. The returned point is p unchanged, and ArcOrPie uses just
// the angle.
POINT PointOnEllipse(const RECT& box, POINT p, double& angle)
{
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    angle = std::atan2(p.y - cy, p.x - cx);
    return p;
}

// Shared by Arc and Pie. An arc is stroked without a fill; a pie is closed through the centre,
// filled and then stroked. The start and end points matter only for their direction from the
// centre and need not lie on the curve.
BOOL ArcOrPie(HDC handle, int l, int t, int r, int b, int xs, int ys, int xe, int ye, bool pie)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    RECT box = dc->ToDevice(RECT{l, t, r, b});
    double a0, a1;
    PointOnEllipse(box, dc->ToDevice(POINT{xs, ys}), a0);
    PointOnEllipse(box, dc->ToDevice(POINT{xe, ye}), a1);
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // The - 1 puts the curve through the centres of the edge pixels: a box from 0 to 10 has centre
    // 5 and radius 4.5, so it spans 0.5 to 9.5, as in FillAndFrame.
    double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
    auto path = [&](cairo_t* cr) {
        if (rx <= 0 || ry <= 0)
            return;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        // Starting at the centre makes cairo add a line from there to the arc's start; closing the
        // path below adds the other radius.
        if (pie)
            cairo_move_to(cr, 0, 0);
        // Arcs run counter-clockwise on screen, which is decreasing angles with y downwards.
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
        if (pie)
            cairo_close_path(cr);
        cairo_restore(cr);
    };
    if (pie)
        FillWithBrush(*dc, dc->state.brush.get(), path);
    PenInfo pen = PenOf(*dc);
    if (!pen.IsNull())
        PaintWithRop(*dc, pen.color, [&](cairo_t* cr) {
            cairo_set_line_width(cr, pen.width);
            path(cr);
            cairo_stroke(cr);
        });
    return TRUE;
}

std::vector<POINT> ToDevicePoints(DeviceContext& dc, const POINT* points, int count)
{
    std::vector<POINT> out;
    // A negative count is clamped before the cast, as it would otherwise become an enormous size.
    out.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        out.push_back(dc.ToDevice(points[i]));
    return out;
}
} // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    // The current position is kept in logical units and converted when a line is drawn, so a
    // mapping changed in between affects where that line starts.
    if (previous)
        *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    StrokePoints(*dc, {dc->ToDevice(dc->state.position), dc->ToDevice(POINT{x, y})}, false);
    // The position moves on even if the pen is null. The end pixel just left out becomes the first
    // pixel of the next LineTo.
    dc->state.position = POINT{x, y};
    return TRUE;
}

// Neither reads nor moves the current position.
BOOL Polyline(HDC handle, const POINT* points, int count)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    StrokePoints(*dc, ToDevicePoints(*dc, points, count), false);
    return TRUE;
}

// The points need not repeat the first one at the end: both the fill and the outline close the
// shape. The check for two points also guarantees that device[0] exists.
BOOL Polygon(HDC handle, const POINT* points, int count)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    std::vector<POINT> device = ToDevicePoints(*dc, points, count);
    FillWithBrush(*dc, dc->state.brush.get(), [&](cairo_t* cr) {
        cairo_set_fill_rule(cr, dc->state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_move_to(cr, device[0].x + 0.5, device[0].y + 0.5);
        for (size_t i = 1; i < device.size(); ++i)
            cairo_line_to(cr, device[i].x + 0.5, device[i].y + 0.5);
        cairo_close_path(cr);
    });
    // The fill rule stays on the cairo context after the fill, so winding is restored before the
    // outline. Under even-odd, pixels covered twice by the outline's small rectangles would drop
    // out.
    if (cairo_t* cr = dc->Cairo())
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    StrokePoints(*dc, device, true);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    RECT r = dc->ToDevice(RECT{left, top, right, bottom});
    // Nothing to draw counts as success.
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return TRUE;
    PenInfo pen = PenOf(*dc);
    if (pen.IsNull()) {
        // Without a pen the platform fills one pixel less to the right and bottom.
        FillWithBrush(*dc, dc->state.brush.get(),
                      [&](cairo_t* cr) { cairo_rectangle(cr, r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1); });
        return TRUE;
    }
    int w = pen.width;
    // The brush covers just the area inside the frame, so a raster operation touches each pixel
    // once. For a 10 x 10 rectangle and a 3-pixel pen that area is 4 x 4; at 6 pixels or less on
    // either side there is no inside and the frame covers everything.
    if (r.right - r.left > 2 * w && r.bottom - r.top > 2 * w)
        FillWithBrush(*dc, dc->state.brush.get(), [&](cairo_t* cr) {
            cairo_rectangle(cr, r.left + w, r.top + w, r.right - r.left - 2 * w, r.bottom - r.top - 2 * w);
        });
    if (pen.width == 1 && pen.style != PS_SOLID) {
        // The corners are pixel positions, not edges, hence the - 1 on right and bottom. Since the
        // fill starts inside the frame, the gaps between dashes keep what was there before.
        StrokePoints(*dc, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
                     true);
        return TRUE;
    }
    // The frame lies inside the bounds, as an inside-frame pen draws it.
    PaintWithRop(*dc, pen.color, [&](cairo_t* cr) {
        // Under even-odd the inner rectangle cuts a hole in the outer one, leaving a band w pixels
        // wide.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (r.right - r.left > 2 * w && r.bottom - r.top > 2 * w)
            cairo_rectangle(cr, r.left + w, r.top + w, r.right - r.left - 2 * w, r.bottom - r.top - 2 * w);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    });
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    RECT r = dc->ToDevice(RECT{left, top, right, bottom});
    // The corner size is given in logical units like the box, so it is scaled separately in each
    // direction.
    double ew = dc->ToDeviceX(width), eh = dc->ToDeviceY(height);
    FillAndFrame(*dc, r, [&](cairo_t* cr, double l, double t, double rr, double b) { RoundRectPath(cr, l, t, rr, b, ew, eh); });
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    RECT r = dc->ToDevice(RECT{left, top, right, bottom});
    FillAndFrame(*dc, r, [&](cairo_t* cr, double l, double t, double rr, double b) {
        // The corners arrive already inset by FillAndFrame, so the centre and radii follow from
        // them without further correction.
        EllipsePath(cr, (l + rr) / 2, (t + b) / 2, (rr - l) / 2, (b - t) / 2);
    });
    return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return ArcOrPie(dc, l, t, r, b, xs, ys, xe, ye, false);
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return ArcOrPie(dc, l, t, r, b, xs, ys, xe, ye, true);
}

// Covers the rectangle up to its exclusive right and bottom edges and ignores the pen. Accepts a
// brush handle or a system colour index + 1; returns 0 when the context, rectangle or brush is
// missing.
int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDc(handle);
    auto b = BrushObject(brush);
    if (!dc || !rect || !b)
        return 0;
    RECT r = dc->ToDevice(*rect);
    // FillRect draws with the brush alone: no binary raster operation.
    int rop2 = dc->state.rop2;
    dc->state.rop2 = R2_COPYPEN;
    FillWithBrush(*dc, b.get(), [&](cairo_t* cr) { cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); });
    dc->state.rop2 = rop2;
    return 1;
}

// The border is one device pixel wide whatever the scale, and is painted with a brush rather than
// a pen.
int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDc(handle);
    auto b = BrushObject(brush);
    if (!dc || !rect || !b)
        return 0;
    RECT r = dc->ToDevice(*rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    int rop2 = dc->state.rop2;
    dc->state.rop2 = R2_COPYPEN;
    FillWithBrush(*dc, b.get(), [&](cairo_t* cr) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        // A rectangle 10 x 10 gets an 8 x 8 hole. At 2 pixels or less in either direction there is
        // no room for a hole, and the whole rectangle is filled.
        if (r.right - r.left > 2 && r.bottom - r.top > 2)
            cairo_rectangle(cr, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
    });
    if (cairo_t* cr = dc->Cairo())
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    dc->state.rop2 = rop2;
    return 1;
}

// Inverting the same rectangle twice restores the pixels. A null rectangle returns FALSE.
BOOL InvertRect(HDC handle, const RECT* rect)
{
    return rect && PatBlt(handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !rect)
        return FALSE;
    RECT r = dc->ToDevice(*rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    int rop2 = dc->state.rop2;
    // XOR with white flips the colours, so drawing the same rectangle a second time removes it.
    // For that, both calls must cover exactly the same pixels.
    dc->state.rop2 = R2_XORPEN;
    // Every other pixel along the edge, counted around the rectangle from the top-left corner.
    PaintWithRop(*dc, RGB(255, 255, 255), [&](cairo_t* cr) {
        // A pixel is drawn when its x and y offsets from the top-left corner add up to an even
        // number. This loop takes the even x offsets, the next one the odd ones. In a rectangle 4
        // rows high the bottom row has y offset 3, so its pixels come from the odd loop.
        for (LONG x = r.left; x < r.right; x += 2) {
            cairo_rectangle(cr, x, r.top, 1, 1);
            if (r.bottom - 1 > r.top && ((x - r.left + r.bottom - 1 - r.top) % 2) == 0)
                cairo_rectangle(cr, x, r.bottom - 1, 1, 1);
        }
        for (LONG x = r.left + 1; x < r.right; x += 2)
            if (r.bottom - 1 > r.top && ((x - r.left + r.bottom - 1 - r.top) % 2) == 0)
                cairo_rectangle(cr, x, r.bottom - 1, 1, 1);
        // The corners belong to the rows above, so the sides start one row down and stop one row
        // short.
        for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
            if (((y - r.top) % 2) == 0)
                cairo_rectangle(cr, r.left, y, 1, 1);
            if (r.right - 1 > r.left && ((r.right - 1 - r.left + y - r.top) % 2) == 0)
                cairo_rectangle(cr, r.right - 1, y, 1, 1);
        }
        cairo_fill(cr);
    });
    dc->state.rop2 = rop2;
    return TRUE;
}

// Handles rectangles, horizontally or vertically shaded; other modes return FALSE. An index beyond
// the vertices also returns FALSE, but rectangles before it have already been drawn.
BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    auto* rects = static_cast<GRADIENT_RECT*>(mesh);
    cairo_t* cr = dc->Cairo();
    if (!cr)
        return FALSE;
    for (ULONG i = 0; i < meshCount; ++i) {
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
            return FALSE;
        const TRIVERTEX& a = vertices[rects[i].UpperLeft];
        const TRIVERTEX& b = vertices[rects[i].LowerRight];
        RECT r = dc->ToDevice(RECT{a.x, a.y, b.x, b.y});
        bool vertical = mode == GRADIENT_FILL_RECT_V;
        LONG n = vertical ? r.bottom - r.top : r.right - r.left;
        for (LONG k = 0; k < n; ++k) {
            // Colours come as 16-bit values, of which the high byte is used. From 0 to 255 over 4
            // strips, the results are 0, 63, 127 and 191: the first strip has the start colour
            // exactly and the last stops just short of the end colour.
            auto mix = [&](WORD c0, WORD c1) { return BYTE(((c0 >> 8) * (n - k) + (c1 >> 8) * k) / std::max<LONG>(n, 1)); };
            SetSource(cr, dc->TargetColor(RGB(mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue))));
            if (vertical)
                cairo_rectangle(cr, r.left, r.top + k, r.right - r.left, 1);
            else
                cairo_rectangle(cr, r.left + k, r.top, 1, r.bottom - r.top);
            cairo_fill(cr);
        }
    }
    return TRUE;
}
