// Boolean operations sweep both regions band by band: the union of both regions' band edges cuts the
// plane into rows in which each region is one set of spans, and within a row the spans combine by a
// sweep over their edges.
#include "platform/window/RegionBands.h"

#include <algorithm>

namespace {
using Span = RegionBands::Span;
using Band = RegionBands::Band;

// The four named modes give false when both inputs are false, so gaps outside both regions never
// enter a result.
bool Inside(int mode, bool a, bool b)
{
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return b;
    }
}

// The spans of a row with edges from both lists, kept where the mode says.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode)
{
    std::vector<LONG> edges;
    edges.reserve(2 * (a.size() + b.size()));
    for (const Span& s : a) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    for (const Span& s : b) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    // Sorted, distinct edges give non-empty pieces within which neither list changes, so testing
    // the left end x decides the whole piece. For [0,10) and [5,15) the edges are 0, 5, 10, 15:
    // RGN_AND keeps [5,10), RGN_XOR keeps [0,5) and [10,15).
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        LONG x = edges[i];
        // x only grows, so spans ending at or before it are finished with and the cursors never
        // move back.
        while (ia < a.size() && a[ia].right <= x)
            ++ia;
        while (ib < b.size() && b[ib].right <= x)
            ++ib;
        bool inA = ia < a.size() && a[ia].left <= x;
        bool inB = ib < b.size() && b[ib].left <= x;
        if (!Inside(mode, inA, inB))
            continue;
        // Joining a piece to the span it touches keeps spans non-touching, which equality depends
        // on: RGN_OR of the spans above gives one [0,15), not three pieces.
        if (!out.empty() && out.back().right == x)
            out.back().right = edges[i + 1];
        else
            out.push_back({x, edges[i + 1]});
    }
    return out;
}

// The index is the caller's cursor: y must not decrease between calls sharing it, and each region
// needs its own. A row in a gap or past the last band gets the shared empty list, so the result is
// never null.
const std::vector<Span>* SpansAt(const std::vector<Band>& bands, size_t& index, LONG y)
{
    static const std::vector<Span> kNone;
    while (index < bands.size() && bands[index].bottom <= y)
        ++index;
    if (index < bands.size() && bands[index].top <= y)
        return &bands[index].spans;
    return &kNone;
}
} // namespace

RegionBands::RegionBands(const RECT& rect)
{
    SetRect(rect);
}

void RegionBands::SetRect(const RECT& rect)
{
    m_bands.clear();
    if (rect.left < rect.right && rect.top < rect.bottom)
        m_bands.push_back({rect.top, rect.bottom, {{rect.left, rect.right}}});
}

int RegionBands::Kind() const
{
    if (m_bands.empty())
        return NULLREGION;
    // Merged bands make this test sufficient: a single rectangle is always held as one band with
    // one span.
    return m_bands.size() == 1 && m_bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT RegionBands::Box() const
{
    RECT box{0, 0, 0, 0};
    if (m_bands.empty())
        return box;
    box.top = m_bands.front().top;
    box.bottom = m_bands.back().bottom;
    // Bands are ordered vertically, but any of them may reach furthest left or right, hence the
    // scan. Taking front and back is valid because no stored band has an empty span list.
    box.left = m_bands.front().spans.front().left;
    box.right = m_bands.front().spans.back().right;
    for (const Band& band : m_bands) {
        box.left = std::min(box.left, band.spans.front().left);
        box.right = std::max(box.right, band.spans.back().right);
    }
    return box;
}

bool RegionBands::Contains(LONG x, LONG y) const
{
    for (const Band& band : m_bands) {
        // Bands run top to bottom, so a y above this one lies in a gap and no later band can hold
        // it.
        if (y < band.top)
            return false;
        if (y >= band.bottom)
            continue;
        for (const Span& s : band.spans)
            if (x >= s.left && x < s.right)
                return true;
        return false;
    }
    return false;
}

bool RegionBands::Intersects(const RECT& rect) const
{
    return !Combined(*this, RegionBands(rect), RGN_AND).IsEmpty();
}

void RegionBands::Offset(LONG dx, LONG dy)
{
    // Shifting all edges equally preserves order, gaps and merges, so nothing needs rebuilding.
    for (Band& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (Span& s : band.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
}

std::vector<RECT> RegionBands::Rects() const
{
    std::vector<RECT> rects;
    for (const Band& band : m_bands)
        for (const Span& s : band.spans)
            rects.push_back({s.left, band.top, s.right, band.bottom});
    return rects;
}

RegionBands RegionBands::Combined(const RegionBands& a, const RegionBands& b, int mode)
{
    if (mode == RGN_COPY)
        return b;
    std::vector<LONG> rows;
    for (const auto* region : {&a, &b})
        for (const Band& band : region->m_bands) {
            rows.push_back(band.top);
            rows.push_back(band.bottom);
        }
    // Bands 0 to 10 and 5 to 15 give rows 0 to 5, 5 to 10 and 10 to 15, each with constant spans
    // in both regions. Two empty regions give no rows and so an empty result.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    RegionBands out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        LONG y = rows[i];
        std::vector<Span> spans = CombineSpans(*SpansAt(a.m_bands, ia, y), *SpansAt(b.m_bands, ib, y), mode);
        // Dropping empty rows upholds the rule that every band has a span, on which IsEmpty, Kind
        // and Box rely.
        if (spans.empty())
            continue;
        // Stacking rectangles (0,0,10,5) and (0,5,10,10) yields two rows with span [0,10);
        // extending the first band leaves one band, 0 to 10, so Kind reports SIMPLEREGION.
        if (!out.m_bands.empty() && out.m_bands.back().bottom == y && out.m_bands.back().spans == spans)
            out.m_bands.back().bottom = rows[i + 1];
        else
            out.m_bands.push_back({y, rows[i + 1], std::move(spans)});
    }
    return out;
}

// The result is built apart before being assigned, so other may be this same region; RGN_XOR with
// itself then empties it.
void RegionBands::Combine(const RegionBands& other, int mode)
{
    *this = Combined(*this, other, mode);
}
