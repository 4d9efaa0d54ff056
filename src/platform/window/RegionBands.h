// RegionBands: an area of the pixel grid as rectangle bands, the shape window regions and clip regions
// have. The area is a list of horizontal bands (top included, bottom excluded), each holding sorted,
// disjoint, non-touching spans (left included, right excluded); neighbouring bands with the same spans
// are merged, so two regions covering the same pixels have the same bands and compare equal. The
// window core computes update and visible regions with it; the drawing library wraps it as HRGN.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/WindowTypes.h"

#include <vector>

// CombineRgn modes and region kinds, with the platform's values.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

class QRVN_PLATFORM_EXPORT RegionBands {
public:
    struct Span {
        LONG left, right;
        bool operator==(const Span&) const = default;
    };
    struct Band {
        LONG top, bottom;
        std::vector<Span> spans;
        bool operator==(const Band&) const = default;
    };

    RegionBands() = default;
    explicit RegionBands(const RECT& rect);

    void SetRect(const RECT& rect); // an empty rectangle gives an empty region
    void Clear() { m_bands.clear(); }
    bool IsEmpty() const { return m_bands.empty(); }
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Kind() const;
    RECT Box() const; // the bounding rectangle; all zero when empty
    bool Contains(LONG x, LONG y) const;
    bool Intersects(const RECT& rect) const;
    void Offset(LONG dx, LONG dy);
    // The area as rectangles, top to bottom and left to right within a band.
    std::vector<RECT> Rects() const;
    const std::vector<Band>& Bands() const { return m_bands; }

    // this = this <mode> other (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF; RGN_COPY takes other).
    void Combine(const RegionBands& other, int mode);
    static RegionBands Combined(const RegionBands& a, const RegionBands& b, int mode);
    void Union(const RECT& rect) { Combine(RegionBands(rect), RGN_OR); }
    void Subtract(const RECT& rect) { Combine(RegionBands(rect), RGN_DIFF); }
    void Intersect(const RECT& rect) { Combine(RegionBands(rect), RGN_AND); }

    bool operator==(const RegionBands&) const = default;

private:
    std::vector<Band> m_bands;
};
