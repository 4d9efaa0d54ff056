// GdiPlus: the subset of the platform's anti-aliased drawing the program uses, over the same cairo
// target as the device context it is made on: ARGB pens and brushes, paths of lines, arcs,
// rectangles and ellipses, an elliptical (or any path) clip, and drawing a bitmap. Coordinates are
// the context's device pixels with pixel centres on whole numbers, as the platform puts them.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

#include <cairo.h>

#include <vector>

namespace Gdiplus {
using REAL = float;
using ARGB = DWORD;

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, ObjectBusy = 4 };
enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
enum CombineMode { CombineModeReplace = 0, CombineModeIntersect = 1 };

class QRVN_DRAW_EXPORT Color {
public:
    Color() = default;
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    explicit Color(ARGB argb) : m_argb(argb) {}
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) { return ARGB(a) << 24 | ARGB(r) << 16 | ARGB(g) << 8 | b; }
    void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    BYTE GetA() const { return BYTE(m_argb >> 24); }
    BYTE GetR() const { return BYTE(m_argb >> 16); }
    BYTE GetG() const { return BYTE(m_argb >> 8); }
    BYTE GetB() const { return BYTE(m_argb); }
    ARGB GetValue() const { return m_argb; }

private:
    ARGB m_argb = 0xFF000000;
};

class QRVN_DRAW_EXPORT Pen {
public:
    Pen(const Color& color, REAL width = 1) : m_color(color), m_width(width) {}
    Color m_color;
    REAL m_width;
};

class QRVN_DRAW_EXPORT SolidBrush {
public:
    explicit SolidBrush(const Color& color) : m_color(color) {}
    Color m_color;
};

class QRVN_DRAW_EXPORT GraphicsPath {
public:
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddRectangle(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status CloseFigure();
    Status StartFigure();
    void Reset() { m_figures.clear(); }
    // Adds the path to a cairo context (for the drawing calls).
    void Trace(cairo_t* cr) const;

private:
    struct Segment {
        enum Kind { Line, Arc } kind;
        REAL a, b, c, d, e, f; // line: x1 y1 x2 y2; arc: x y w h start sweep
    };
    struct Figure {
        std::vector<Segment> segments;
        bool closed = false;
    };
    Figure& Open();
    std::vector<Figure> m_figures;
};

class QRVN_DRAW_EXPORT Graphics {
public:
    explicit Graphics(HDC dc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status GetLastStatus() const { return m_status; }
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetPageUnit(Unit unit); // pixels only: UnitPixel and UnitDisplay
    Unit GetPageUnit() const { return m_unit; }

    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const SolidBrush* brush, const GraphicsPath* path);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const SolidBrush* brush, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const SolidBrush* brush, REAL x, REAL y, REAL width, REAL height);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status ResetClip();
    // Draws a bitmap (32-bit with premultiplied alpha, or opaque) scaled into the rectangle.
    Status DrawImage(HBITMAP bitmap, REAL x, REAL y, REAL width, REAL height);

private:
    cairo_t* Begin();
    Status Stroke(const Pen* pen);
    Status Fill(const SolidBrush* brush);

    HDC m_dc;
    cairo_t* m_cr = nullptr;
    SmoothingMode m_smoothing = SmoothingModeDefault;
    Unit m_unit = UnitDisplay;
    Status m_status = Ok;
    const GraphicsPath* m_clip = nullptr;
    GraphicsPath m_clipCopy;
};
} // namespace Gdiplus
