/*
 * Shapes a text once per face and keeps the result for later draws. On a miss, Get converts the
 * text to UTF-8, lays it out with pango and has Measure turn pango's byte and character results
 * into values per UTF-16 unit; the symbol face is measured without pango. A list holds the runs in
 * order of use and a map points into that list, so the two must change together. A returned
 * reference lasts until its run is evicted or the cache is cleared.
 */
#include "draw/CTextLayoutCache.h"

#include "draw/MarlettGlyphs.h"

#include <pango/pangocairo.h>

namespace {
// Records for each output byte the index of the unit it came from, plus a closing entry for the
// end: "aé" gives 0, 1, 1, 2. Pango counts in bytes, the run in units.
std::string ToUtf8(const std::u16string& text, std::vector<int>& unitOfByte)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        size_t first = i;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // U+1F600 is D83D DE00: 0x10000 + (0x3D << 10) + 0x200. All four bytes map to the
            // first unit, so the second keeps an advance of 0.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A lone surrogate has no valid UTF-8 form, which pango requires; the replacement
            // character still maps to its one unit.
            c = 0xFFFD;
        }
        char buffer[4];
        int n = 0;
        if (c < 0x80) {
            buffer[n++] = char(c);
        } else if (c < 0x800) {
            buffer[n++] = char(0xC0 | (c >> 6));
            buffer[n++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            buffer[n++] = char(0xE0 | (c >> 12));
            buffer[n++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[n++] = char(0x80 | (c & 0x3F));
        } else {
            buffer[n++] = char(0xF0 | (c >> 18));
            buffer[n++] = char(0x80 | ((c >> 12) & 0x3F));
            buffer[n++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[n++] = char(0x80 | (c & 0x3F));
        }
        out.append(buffer, size_t(n));
        for (int k = 0; k < n; ++k)
            unitOfByte.push_back(int(first));
    }
    unitOfByte.push_back(int(text.size()));
    return out;
}

void Measure(CTextLayoutCache::Run& run, const std::u16string& text, const std::string& utf8,
             const std::vector<int>& unitOfByte)
{
    std::vector<int> advance(text.size(), 0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(run.layout, 0);
    for (GSList* l = line ? line->runs : nullptr; l; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        int chars = item->item->num_chars;
        std::vector<int> widths(size_t(chars), 0);
        // The widths come in logical order for right-to-left items too, so they can be matched
        // with the characters one by one.
        pango_glyph_string_get_logical_widths(item->glyphs, utf8.c_str() + item->item->offset, item->item->length,
                                              item->item->analysis.level, widths.data());
        const char* p = utf8.c_str() + item->item->offset;
        for (int c = 0; c < chars; ++c) {
            int unit = unitOfByte[size_t(p - utf8.c_str())];
            // A tab has a width in the layout but adds nothing here, so run.width can be less than
            // the layout's own width.
            if (unit < int(text.size()) && text[size_t(unit)] != u'\t')
                advance[size_t(unit)] += widths[size_t(c)];
            p = g_utf8_next_char(p);
        }
    }
    run.positions.assign(text.size() + 1, 0);
    int x = 0; // pango units; positions are rounded from the running sum, so they add up to the width
    for (size_t i = 0; i < text.size(); ++i) {
        // Two advances of 1.4 pixels give positions 0, 1 and 3; rounding each advance would end at
        // 2.
        run.positions[i] = PANGO_PIXELS(x);
        x += advance[i];
    }
    run.positions[text.size()] = PANGO_PIXELS(x);
    run.width = run.positions[text.size()];

    int count = 0;
    // Pango gives one attribute more than there are characters, for the end of the text;
    // breakBefore has a place for it, white has none.
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(run.layout, &count);
    run.breakBefore.assign(text.size() + 1, false);
    run.white.assign(text.size(), false);
    // Log attributes are per character; map them to the first unit of each.
    const char* p = utf8.c_str();
    for (int c = 0; c < count; ++c) {
        int unit = unitOfByte[size_t(p - utf8.c_str())];
        run.breakBefore[size_t(unit)] = attrs[c].is_line_break;
        if (unit < int(text.size()))
            run.white[size_t(unit)] = attrs[c].is_white;
        // The last attribute belongs to the terminating zero, which must not be stepped over.
        if (*p)
            p = g_utf8_next_char(p);
    }
}
} // namespace

// Runs of the symbol face have no layout.
CTextLayoutCache::Run::~Run()
{
    if (layout)
        g_object_unref(layout);
}

CTextLayoutCache& CTextLayoutCache::ForThread()
{
    thread_local CTextLayoutCache cache;
    return cache;
}

void CTextLayoutCache::Clear()
{
    m_entries.clear();
    m_order.clear();
}

const CTextLayoutCache::Run& CTextLayoutCache::Get(const CFontFace* face, const std::u16string& text)
{
    Key key{face, text};
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        // Splicing relinks the node without moving the run, so the iterators in the map and
        // references handed out stay valid.
        m_order.splice(m_order.begin(), m_order, it->second);
        return it->second->second;
    }
    if (m_entries.size() >= kCapacity) {
        // The map entry goes first, because its key is read from the list node.
        m_entries.erase(m_order.back().first);
        m_order.pop_back();
    }
    // Inserted empty and filled in place: a copy of a Run takes the layout pointer without a
    // reference of its own, so a filled run must not be copied.
    m_order.emplace_front(key, Run{});
    Run& run = m_order.front().second;
    m_entries.emplace(std::move(key), m_order.begin());

    if (face->marlett) {
        // The symbol face: square glyphs of the em, drawn by MarlettGlyphs.
        run.positions.resize(text.size() + 1);
        for (size_t i = 0; i <= text.size(); ++i)
            run.positions[i] = int(i) * MarlettAdvance(face->em);
        run.width = run.positions.back();
        run.breakBefore.assign(text.size() + 1, false);
        run.white.assign(text.size(), false);
        run.baseline = face->metrics.tmAscent;
        return run;
    }
    std::vector<int> unitOfByte;
    std::string utf8 = ToUtf8(text, unitOfByte);
    run.layout = pango_layout_new(CFontLibrary::Get().Context());
    pango_layout_set_font_description(run.layout, face->description);
    pango_layout_set_single_paragraph_mode(run.layout, TRUE);
    if (face->underline || face->strikeOut) {
        // New attributes span the whole text, so no range is set. The layout takes its own
        // reference to the list, and ours is released below.
        PangoAttrList* list = pango_attr_list_new();
        if (face->underline)
            pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (face->strikeOut)
            pango_attr_list_insert(list, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(run.layout, list);
        pango_attr_list_unref(list);
    }
    pango_layout_set_text(run.layout, utf8.c_str(), int(utf8.size()));
    run.baseline = PANGO_PIXELS(pango_layout_get_baseline(run.layout));
    Measure(run, text, utf8, unitOfByte);
    return run;
}
