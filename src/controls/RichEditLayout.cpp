/*
 * Turns a document's paragraphs into positioned lines and answers where a character stands and
 * which character lies under a point. Build lays out everything; Relay lays out only the changed
 * paragraphs and shifts what follows. Both go through LayParagraphs, which hands table rows to
 * LayRow and the text itself to LayParagraph, where units are measured, broken into lines and
 * grouped into pieces by FinishLine. Three tables give each paragraph's first line, top and first
 * character, with one closing entry for the end. Lines point into the font cache and the layout
 * keeps a pointer to the caller's text, so both must outlive their use here.
 */
#include "controls/RichEditLayout.h"

#include "controls/RichEditPictures.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/base/Graphemes.h"
#include "richtext/RtfRowGeometry.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace richedit {

namespace {
using richtext::RtfCharFormat;
using richtext::RtfParaFormat;

// Below U+0300 (where the combining marks begin) every character stands alone but CR before LF, so
// most text needs no break iterator, which costs far more to set up than a line to lay out.
bool IsPlainPair(char16_t before, char16_t after)
{
    return before < 0x300 && after < 0x300 && !(before == u'\r' && after == u'\n');
}

// The ends of the text count as boundaries, and the cheap pair test runs before the costly
// grapheme search.
bool IsBoundary(const std::u16string& text, int position)
{
    return position <= 0 || position >= int(text.size()) || IsPlainPair(text[size_t(position - 1)], text[size_t(position)])
        || int(GraphemeBoundaryAtOrBefore(text, size_t(position))) == position;
}

} // namespace

// A context measuring in one font at a time.
class CMeasureDC {
public:
    CMeasureDC() : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, GetStockObject(DEFAULT_GUI_FONT))) {}
    // The original font goes back first, so that no cached font is still selected anywhere when it
    // is deleted.
    ~CMeasureDC()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    // A copy would delete the same context twice.
    CMeasureDC(const CMeasureDC&) = delete;
    CMeasureDC& operator=(const CMeasureDC&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

CRichEditLayout::CRichEditLayout() = default;

CRichEditLayout::~CRichEditLayout() { ClearFonts(); }

// The lines go together with the fonts because their pieces point at the cached entries. After
// this call the layout is empty until the next Build.
void CRichEditLayout::ClearFonts()
{
    m_measure.reset(); // it may hold one of the fonts
    for (auto& [key, font] : m_fonts)
        DeleteObject(font.font);
    m_fonts.clear();
    m_lines.clear();
    m_paragraphLine.clear();
    m_paragraphTop.clear();
    m_paragraphStart.clear();
}

// Cached by face, style and height: the key is the face's bytes, a digit from 0 to 3 for bold and
// italic, then the twips, so bold italic at 240 ends in "3240". Units and pieces keep the address
// of the returned entry, so m_fonts must be a container that leaves its values in place as others
// are added.
const LaidFont& CRichEditLayout::FontFor(const richtext::CRichTextDoc& doc, const RtfCharFormat& format)
{
    std::u16string face = format.font >= 0 && size_t(format.font) < doc.fonts.size() ? doc.fonts[size_t(format.font)].face
                                                                                     : std::u16string();
    if (face.empty())
        face = m_defaultFace;
    // Underlines and strike-through are drawn by the control (their kinds and colours), not the font.
    std::string key(reinterpret_cast<const char*>(face.data()), face.size() * 2);
    key += char('0' + int(format.bold) + 2 * int(format.italic));
    key += std::to_string(format.heightTwips);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;
    LOGFONTW lf{};
    // A negative height asks for the character height without the internal leading. It is kept
    // from reaching 0, which would let the system choose a default size.
    lf.lfHeight = -std::max(1, TwipsToPixels(format.heightTwips, m_dpi));
    lf.lfWeight = format.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = format.italic;
    // The structure was zeroed, so a name cut to LF_FACESIZE - 1 units remains terminated.
    size_t n = std::min(face.size(), size_t(LF_FACESIZE - 1));
    std::copy_n(face.data(), n, lf.lfFaceName);
    LaidFont laid;
    laid.font = CreateFontIndirectW(&lf);
    // Uses a context of its own. LayParagraph relies on m_measure still holding the last text
    // run's font, even after a picture run in between has asked for another one.
    CMeasureDC m;
    SelectObject(m.Dc(), laid.font);
    TEXTMETRICW tm{};
    GetTextMetricsW(m.Dc(), &tm);
    laid.ascent = tm.tmAscent;
    laid.descent = tm.tmDescent;
    return m_fonts.emplace(key, laid).first->second;
}

// Keeps the address of the text, not a copy: the string must stay alive and match the document
// until the next Build or Relay.
void CRichEditLayout::Build(const richtext::CRichTextDoc& doc, const std::u16string& text, int left, int top, int width,
                            bool wrap, int dpi, const std::u16string& defaultFace)
{
    // Cached fonts are sized in pixels and their key does not include the dpi, so a change of dpi
    // has to empty the cache.
    if (dpi != m_fontDpi || defaultFace != m_defaultFace) {
        ClearFonts();
        m_fontDpi = dpi;
        m_defaultFace = defaultFace;
    }
    m_text = &text;
    m_left = left;
    m_top = top;
    m_width = std::max(1, width);
    m_wrap = wrap;
    m_dpi = dpi;
    m_lines.clear();
    m_paragraphLine.clear();
    m_paragraphTop.clear();
    m_paragraphStart.clear();
    // Called to record the faces for a later Relay; the answer does not matter when everything is
    // laid out anew.
    FontTableFollows(doc);
    LayParagraphs(doc, 0, doc.paragraphs.size(), 0, top, m_lines, m_paragraphLine, m_paragraphTop, m_paragraphStart);
}

// Compares the faces with those recorded last time and then records the current ones, so it
// answers false only once for a given change.
bool CRichEditLayout::FontTableFollows(const richtext::CRichTextDoc& doc)
{
    // Edits only add fonts; a face that changed under an index changes paragraphs no edit touched.
    bool follows = m_faces.size() <= doc.fonts.size();
    for (size_t i = 0; follows && i < m_faces.size(); ++i)
        follows = m_faces[i] == doc.fonts[i].face;
    m_faces.resize(doc.fonts.size());
    for (size_t i = 0; i < doc.fonts.size(); ++i)
        m_faces[i] = doc.fonts[i].face;
    return follows;
}

// Appends to the output vectors. The line numbers it stores are indexes into out, and y is a copy,
// so the caller reads the final height from the last entry of topOf.
void CRichEditLayout::LayParagraphs(const richtext::CRichTextDoc& doc, size_t first, size_t end, int start, int y,
                                    std::vector<LaidLine>& out, std::vector<size_t>& lineOf, std::vector<int>& topOf,
                                    std::vector<int>& startOf)
{
    // Room for the lines the paragraphs will likely take (a line per paragraph and one per width of
    // average characters), so that a long note's lines are not moved again and again as they grow.
    size_t characters = 0;
    for (size_t p = first; p < end; ++p)
        characters += size_t(std::max(0, int(doc.paragraphs[p].Length())));
    const size_t paragraphs = end > first ? end - first : 0;
    // Takes an average character as 7 pixels at 96 dpi, so a width of 700 gives 100 characters per
    // line. Without wrapping, the divisor exceeds the character count and adds no lines. A wrong
    // guess costs only memory or a regrowth.
    const size_t perLine = m_wrap ? std::max<size_t>(1, size_t(std::max(1, m_width)) / size_t(std::max(1, m_dpi * 7 / 96)))
                                  : characters + 1;
    out.reserve(out.size() + paragraphs + characters / perLine + 1);
    lineOf.reserve(lineOf.size() + paragraphs + 1);
    topOf.reserve(topOf.size() + paragraphs + 1);
    startOf.reserve(startOf.size() + paragraphs + 1);
    for (size_t p = first; p < end;) {
        // LayRow fills the table entries for all paragraphs of the row and moves y, but start is
        // passed by value and has to be advanced here.
        if (doc.paragraphs[p].format.inTable) {
            const size_t next = LayRow(doc, p, end, start, y, out, lineOf, topOf, startOf);
            for (; p < next; ++p)
                start += doc.paragraphs[p].Length();
            continue;
        }
        lineOf.push_back(out.size());
        topOf.push_back(y);
        startOf.push_back(start);
        LayParagraph(doc, p, start, y, out);
        start += doc.paragraphs[p].Length();
        ++p;
    }
    // The closing entry, one past the last paragraph, lets Relay treat the document's end like the
    // start of another paragraph.
    lineOf.push_back(out.size());
    topOf.push_back(y);
    startOf.push_back(start);
}

// Lays the cells side by side by pointing m_left, m_width and m_wrap at each cell in turn and
// restoring them afterwards. Boxes get their bottom in a second pass, because the row's height is
// known only when its tallest cell is done. Answers the index of the first paragraph after the
// row.
size_t CRichEditLayout::LayRow(const richtext::CRichTextDoc& doc, size_t first, size_t end, int start, int& y,
                               std::vector<LaidLine>& out, std::vector<size_t>& lineOf, std::vector<int>& topOf,
                               std::vector<int>& startOf)
{
    // Stops at the row's end mark, but also where the table or the range ends, so a row without a
    // mark does not swallow ordinary text.
    size_t last = first;
    while (last + 1 < end && doc.paragraphs[last].end != richtext::ParagraphEnd::Row && doc.paragraphs[last + 1].format.inTable)
        ++last;
    const richtext::RtfRowGeometry row = richtext::ReadRowGeometry(doc.paragraphs[last].RowDefinition());
    const int rowTop = y, gap = TwipsToPixels(row.gap, m_dpi);
    const int savedLeft = m_left, savedWidth = m_width;
    const bool savedWrap = m_wrap;
    // A cell's edges; cells the definition does not reach are as wide as its last one (an inch without one).
    auto cellEdges = [&](size_t cell) {
        const size_t n = row.cells.size();
        auto rightOf = [&](size_t k) {
            if (k < n)
                return row.cells[k].right;
            // With cells ending at 1440 and 2880, a third cell gets the last width of 1440 and
            // runs from 2880 to 4320.
            const int lastWidth = n ? row.cells[n - 1].right - (n > 1 ? row.cells[n - 2].right : row.left) : 1440;
            return (n ? row.cells[n - 1].right : row.left) + int(k + 1 - n) * std::max(lastWidth, 1);
        };
        const int left = cell == 0 ? row.left : rightOf(cell - 1);
        // A definition whose edges run backwards gives an empty cell, not one of negative width.
        return std::pair{savedLeft + TwipsToPixels(left, m_dpi), savedLeft + TwipsToPixels(std::max(left, rightOf(cell)), m_dpi)};
    };
    int rowBottom = rowTop, position = start;
    size_t cell = 0;
    std::vector<std::pair<size_t, RECT>> cellLines; // each cell's first line and box, its bottom set once the row is done
    for (size_t p = first; p <= last; ++p) {
        const richtext::RtfParagraph& para = doc.paragraphs[p];
        const bool rowEnd = para.end == richtext::ParagraphEnd::Row;
        const bool cellStart = p == first || doc.paragraphs[p - 1].end == richtext::ParagraphEnd::Cell;
        if (cellStart) {
            // The row's end mark gets a narrow box of its own at the right edge of the last cell.
            // By then the cell counter has moved past that cell, hence the step back. The width of
            // two gaps and a pixel leaves one pixel inside.
            auto [left, right] = rowEnd ? std::pair{cellEdges(cell ? cell - 1 : 0).second, 0} : cellEdges(cell);
            if (rowEnd)
                right = left + 2 * gap + 1;
            cellLines.push_back({out.size(), RECT{left, rowTop, right, rowTop}});
            // Each cell starts again at the row's top, so line tops do not rise steadily within a
            // row; code that searches by height has to use the cell's box.
            y = rowTop;
        }
        // The text stands inside the cell's gaps and always wraps there.
        const RECT& box = cellLines.back().second;
        m_left = box.left + gap;
        m_width = std::max(1, int(box.right - box.left) - 2 * gap);
        m_wrap = !rowEnd;
        lineOf.push_back(out.size());
        topOf.push_back(p == first ? rowTop : y);
        startOf.push_back(position);
        LayParagraph(doc, p, position, y, out);
        position += para.Length();
        rowBottom = std::max(rowBottom, y);
        if (para.end == richtext::ParagraphEnd::Cell)
            ++cell;
    }
    m_left = savedLeft;
    m_width = savedWidth;
    m_wrap = savedWrap;
    // A height of at least one pixel keeps the tops of successive rows distinct, which RowLines
    // depends on.
    rowBottom = std::max(rowBottom, rowTop + 1);
    for (size_t c = 0; c < cellLines.size(); ++c) {
        RECT box = cellLines[c].second;
        box.bottom = rowBottom;
        // A cell's lines reach up to the next cell's first line. LayParagraph adds at least one
        // line per paragraph, so the range is not empty.
        const size_t from = cellLines[c].first, to = c + 1 < cellLines.size() ? cellLines[c + 1].first : out.size();
        const bool rowEnd = doc.paragraphs[out[from].paragraph].end == richtext::ParagraphEnd::Row;
        for (size_t i = from; i < to; ++i) {
            out[i].inCell = true;
            out[i].cell = box;
            out[i].firstOfCell = i == from && !rowEnd;
            out[i].cellBordered = c < row.cells.size() && row.cells[c].bordered;
        }
    }
    y = rowBottom;
    return last + 1;
}

// The change counts untouched paragraphs at the head and the tail; only those between are laid out
// again. The text is updated here as well, so on entry it must still be the one the previous
// layout was made from.
void CRichEditLayout::Relay(const richtext::CRichTextDoc& doc, std::u16string& text, const richtext::ParagraphChange& change)
{
    // The tables hold one entry more than there are paragraphs.
    const size_t oldCount = m_paragraphLine.empty() ? 0 : m_paragraphLine.size() - 1, newCount = doc.paragraphs.size();
    // Asked before the early return, so the recorded faces keep up even when no paragraph changed.
    bool fontsFollow = FontTableFollows(doc);
    if (!change.any)
        return;
    const size_t kept = std::min(oldCount, newCount);
    // Keeps head and tail from overlapping when paragraphs were removed: with 5 old and 4 new
    // ones, a head of 3 and a tail of 2, the tail is cut to 1.
    size_t head = std::min(change.head, kept), tail = std::min(change.tail, kept - head);
    // A table row is laid out whole: its height is its tallest cell's.
    auto midRow = [&](size_t before) {
        return doc.paragraphs[before].format.inTable && doc.paragraphs[before].end != richtext::ParagraphEnd::Row;
    };
    while (head > 0 && midRow(head - 1))
        --head;
    // Gives up tail paragraphs until the tail no longer begins inside a row.
    while (tail > 0 && newCount - tail > 0 && doc.paragraphs[newCount - tail].format.inTable && midRow(newCount - tail - 1))
        --tail;
    if (oldCount == 0 || !fontsFollow || !m_text) {
        text = doc.Characters(0, doc.Length());
        Build(doc, text, m_left, m_top, m_width, m_wrap, m_dpi, m_defaultFace);
        return;
    }
    const size_t oldEnd = oldCount - tail, newEnd = newCount - tail;
    // Read while the tables still describe the old text. With no tail, oldEnd picks the closing
    // entry.
    const int start = m_paragraphStart[head], oldEndChar = m_paragraphStart[oldEnd];
    int newEndChar = start;
    for (size_t p = head; p < newEnd; ++p)
        newEndChar += doc.paragraphs[p].Length();
    // Must come before the layout below, which reads its characters from this string.
    text.replace(size_t(start), size_t(oldEndChar - start), doc.Characters(start, newEndChar));
    m_text = &text;

    std::vector<LaidLine> fresh;
    std::vector<size_t> lineOf;
    std::vector<int> topOf, startOf;
    LayParagraphs(doc, head, newEnd, start, m_paragraphTop[head], fresh, lineOf, topOf, startOf);
    const size_t firstLine = m_paragraphLine[head], oldEndLine = m_paragraphLine[oldEnd];
    // If the unchanged part used to begin at 200 and the new paragraphs now end at 215, everything
    // after them moves down by 15.
    const int dy = topOf.back() - m_paragraphTop[oldEnd], dPosition = newEndChar - oldEndChar;
    const long dLine = long(fresh.size()) - long(oldEndLine - firstLine), dParagraph = long(newCount) - long(oldCount);

    // The lines and tables after the change move by what it added or took away.
    for (size_t i = oldEndLine; i < m_lines.size(); ++i) {
        LaidLine& line = m_lines[i];
        line.start += dPosition;
        line.end += dPosition;
        line.top += dy;
        line.paragraph = size_t(long(line.paragraph) + dParagraph);
        if (line.inCell) {
            line.cell.top += dy;
            line.cell.bottom += dy;
        }
        for (LinePiece& piece : line.pieces) {
            piece.start += dPosition;
            piece.end += dPosition;
        }
    }
    // Runs up to and including the closing entry, and before the replacement, while the old
    // indexes still hold.
    for (size_t p = oldEnd; p <= oldCount; ++p) {
        m_paragraphLine[p] = size_t(long(m_paragraphLine[p]) + dLine);
        m_paragraphTop[p] += dy;
        m_paragraphStart[p] += dPosition;
    }
    auto replace = [](auto& table, size_t from, size_t to, auto& with) {
        table.erase(table.begin() + std::ptrdiff_t(from), table.begin() + std::ptrdiff_t(to));
        table.insert(table.begin() + std::ptrdiff_t(from), std::make_move_iterator(with.begin()),
                     std::make_move_iterator(with.end()));
    };
    // LayParagraphs counted from the start of the fresh lines; in the whole layout these begin at
    // firstLine.
    for (size_t& line : lineOf)
        line += firstLine;
    // The tables' entry one past the changed paragraphs is the moved one already there.
    lineOf.pop_back();
    topOf.pop_back();
    startOf.pop_back();
    replace(m_paragraphLine, head, oldEnd, lineOf);
    replace(m_paragraphTop, head, oldEnd, topOf);
    replace(m_paragraphStart, head, oldEnd, startOf);
    replace(m_lines, firstLine, oldEndLine, fresh);
}

// The paragraph's own stops are taken in stored order, and the first one beyond x wins, so they
// need to be ascending. A stop exactly at x is passed over, which makes a tab at least one pixel
// wide.
int CRichEditLayout::TabAdvance(const RtfParaFormat& format, int x, int origin) const
{
    for (const richtext::RtfTabStop& tab : format.tabs) {
        int stop = origin + TwipsToPixels(tab.position, m_dpi);
        if (stop > x)
            return stop - x;
    }
    int step = std::max(1, TwipsToPixels(720, m_dpi)); // the default stops every half inch
    // With stops every 48 pixels and x 100 pixels past the origin, the remainder is 4 and the tab
    // is 44 wide, ending at 144.
    return step - ((x - origin) % step);
}

namespace {
constexpr int kListGapTwips = 360;
} // namespace

// Works in two passes: the first measures a width for each character, the second fills lines until
// the next character would cross the right edge. An empty paragraph still yields one line, so the
// caret has somewhere to stand.
void CRichEditLayout::LayParagraph(const richtext::CRichTextDoc& doc, size_t index, int start, int& y,
                                   std::vector<LaidLine>& out)
{
    const richtext::RtfParagraph& para = doc.paragraphs[index];
    const RtfParaFormat& pf = para.format;
    const std::u16string& text = *m_text;
    // Each unit's advance in its run's font (a tab's depends on where it falls: measured when placed).
    std::vector<Unit>& units = m_units;
    units.clear();
    if (!m_measure)
        m_measure = std::make_unique<CMeasureDC>();
    const RtfCharFormat* lastMeasured = nullptr;
    const LaidFont* lastFont = nullptr;
    for (const richtext::RtfRun& run : para.runs) {
        // Neighbouring runs often differ in colour or underline only: the same font serves.
        const bool sameFont = lastMeasured && lastMeasured->font == run.format.font && lastMeasured->bold == run.format.bold
            && lastMeasured->italic == run.format.italic && lastMeasured->heightTwips == run.format.heightTwips;
        const LaidFont& font = sameFont ? *lastFont : FontFor(doc, run.format);
        if (run.IsObject()) {
            const SIZE shown = PictureShownSize(ReadPictureGroup(*run.object), m_dpi);
            // A picture is one unit, as it is one character of the text; units and characters must
            // stay in step because both are indexed alike.
            units.push_back({int(shown.cx), &font, &run.format, true, int(shown.cy)});
            continue;
        }
        if (!sameFont)
            SelectObject(m_measure->Dc(), font.font);
        lastMeasured = &run.format;
        lastFont = &font;
        m_extents.resize(run.text.size());
        SIZE size{};
        // The extents are running totals from the start of the run, so 7, 15, 21 mean advances of
        // 7, 8 and 6. With no pointer for the fitting count, the width limit of 0 is ignored.
        GetTextExtentExPointW(m_measure->Dc(), run.text.data(), int(run.text.size()), 0, nullptr, m_extents.data(), &size);
        for (size_t i = 0; i < run.text.size(); ++i)
            units.push_back({m_extents[i] - (i ? m_extents[i - 1] : 0), &font, &run.format, false});
    }
    // An empty line takes its height from the paragraph's last run, or from the default format
    // when there are no runs.
    RtfCharFormat lastFormat = para.runs.empty() ? RtfCharFormat{} : para.runs.back().format;
    const LaidFont& emptyFont = FontFor(doc, lastFormat);
    int origin = m_left + TwipsToPixels(pf.leftIndent, m_dpi);
    // Without wrapping the edge is out of reach, so only line break characters end a line.
    int right = m_wrap ? m_left + m_width - TwipsToPixels(pf.rightIndent, m_dpi) : INT_MAX;
    int n = int(units.size());
    // Grapheme boundaries are looked for in the paragraph alone (the whole note would be scanned each
    // time), and only where the characters around a break are not plain.
    std::u16string own;
    auto boundary = [&](int i) {
        if (i <= 0 || i >= n || IsPlainPair(text[size_t(start + i - 1)], text[size_t(start + i)]))
            return true;
        if (own.empty())
            own = text.substr(size_t(start), size_t(n));
        return int(GraphemeBoundaryAtOrBefore(own, size_t(i))) == i;
    };
    y += TwipsToPixels(pf.spaceBefore, m_dpi);
    int s = 0;
    bool first = true;
    while (true) {
        LaidLine line;
        line.paragraph = index;
        int x = origin + (first ? TwipsToPixels(pf.firstIndent, m_dpi) : 0);
        if (first && pf.numbering != richtext::Numbering::None) {
            // The bullet or number stands at the first line's indent; the text at the hanging indent,
            // or a list gap after the number when nothing hangs.
            line.markerX = x;
            x = x < origin ? origin : x + TwipsToPixels(std::max(pf.numberingIndent, kListGapTwips), m_dpi);
        }
        // x holds one entry more than the line has characters: the left edge of each, then the
        // right edge of the last.
        line.x.push_back(x);
        int i = s, lastBreak = -1;
        for (; i < n; ++i) {
            char16_t c = text[size_t(start + i)];
            if (c == richtext::kLineBreakChar)
                break;
            int advance = c == u'\t' ? TabAdvance(pf, x, origin) : units[size_t(i)].advance;
            // Requiring i > s puts at least one character on each line, however narrow the width;
            // otherwise the loop would never advance. A grapheme that crosses the edge is kept
            // whole.
            if (x + advance > right && i > s && boundary(i))
                break;
            x += advance;
            line.x.push_back(x);
            if (c == u' ' || c == u'\t')
                lastBreak = i + 1;
        }
        int next;
        if (i < n && text[size_t(start + i)] != richtext::kLineBreakChar) {
            // Goes back to just after the last blank, or cuts the word at i when the line has
            // none. If "one two three" overflows at index 9, the break is at 8: this line keeps
            // "one two " and nine x entries, and the next starts with "three".
            int e = lastBreak > s ? lastBreak : i; // wrapped
            line.x.resize(size_t(e - s + 1));
            i = e;
            next = e;
        } else {
            // The break character itself belongs to no line, which leaves a gap of one between
            // this line's end and the next one's start.
            next = i + 1;
        }
        line.start = start + s;
        line.end = start + i;
        line.endsParagraph = i >= n && para.end != richtext::ParagraphEnd::Last;
        line.top = y;
        // Sets the line's height, which y needs below.
        FinishLine(line, units, start, emptyFont);
        // Centred and right-aligned lines move as a whole (trailing blanks hang over the edge).
        if (pf.alignment == richtext::Alignment::Center || pf.alignment == richtext::Alignment::Right) {
            // Without wrapping there is no right edge, so the window's width is used. A line wider
            // than the room is not shifted, as that would push its start out to the left.
            int used = line.x.back() - line.x.front(), room = (right == INT_MAX ? m_left + m_width : right) - line.x.front();
            int shift = std::max(0, pf.alignment == richtext::Alignment::Center ? (room - used) / 2 : room - used);
            for (int& px : line.x)
                px += shift;
        }
        y += line.height;
        out.push_back(std::move(line));
        first = false;
        // A line break as the last character does not end the loop: it leaves s at n, and one
        // more, empty line follows.
        if (i >= n)
            break;
        s = next;
    }
    y += TwipsToPixels(pf.spaceAfter, m_dpi);
}

// Takes the tallest ascent and the deepest descent of the line's units, and joins neighbours into
// pieces to be drawn in one go. Formats are compared by address, so two runs make two pieces even
// when they look the same.
void CRichEditLayout::FinishLine(LaidLine& line, const std::vector<Unit>& units, int paragraphStart, const LaidFont& empty)
{
    int ascent = 0, descent = 0;
    for (int pos = line.start; pos < line.end; ++pos) {
        const Unit& u = units[size_t(pos - paragraphStart)];
        // A picture stands on the baseline with its whole height above it, while the descent of
        // its font still counts.
        ascent = std::max(ascent, u.object ? u.height : u.font->ascent);
        descent = std::max(descent, u.font->descent);
        // A tab is a piece of its own: the text after it starts where the tab stop puts it, not where
        // the drawing of one run would.
        const bool tabEdge = m_text && ((*m_text)[size_t(pos)] == u'\t' || (pos > line.start && (*m_text)[size_t(pos - 1)] == u'\t'));
        if (line.pieces.empty() || line.pieces.back().format != u.format || u.object || line.pieces.back().object || tabEdge)
            line.pieces.push_back({pos, pos + 1, u.font, u.format, u.object});
        else
            line.pieces.back().end = pos + 1;
    }
    if (line.start == line.end) {
        ascent = empty.ascent;
        descent = empty.descent;
    }
    line.ascent = ascent;
    line.height = ascent + descent;
}

// A binary search that relies on line starts rising, which holds across cells too. With starts 0,
// 8 and 14, position 8 belongs to the second line, not to the end of the first; a break character
// belongs to the line before it.
size_t CRichEditLayout::LineOf(int position) const
{
    auto after = std::upper_bound(m_lines.begin(), m_lines.end(), position,
                                  [](int p, const LaidLine& line) { return p < line.start; });
    return after == m_lines.begin() ? 0 : size_t(after - m_lines.begin() - 1);
}

int CRichEditLayout::XOf(int position) const
{
    if (m_lines.empty())
        return m_left;
    const LaidLine& line = m_lines[LineOf(position)];
    // The clamp sends positions outside the line to its nearer end.
    return line.x[size_t(std::clamp(position - line.start, 0, line.end - line.start))];
}

// Answers the half-open range of lines in the same row, recognised by a shared cell top. Meant for
// a line inside a cell.
std::pair<size_t, size_t> CRichEditLayout::RowLines(size_t line) const
{
    size_t first = line, end = line + 1;
    auto sameRow = [&](size_t other) { return m_lines[other].inCell && m_lines[other].cell.top == m_lines[line].cell.top; };
    while (first > 0 && sameRow(first - 1))
        --first;
    while (end < m_lines.size() && sameRow(end))
        ++end;
    return {first, end};
}

// Moves within the cell while it can; from a cell's first line it leaves the row altogether, since
// the line before it belongs to the neighbouring cell. Answers the same line when there is none
// above.
size_t CRichEditLayout::LineAbove(size_t line) const
{
    const LaidLine& from = m_lines[line];
    if (line == 0)
        return line;
    if (from.inCell && !from.firstOfCell && m_lines[line - 1].cell.left == from.cell.left)
        return line - 1;
    const size_t before = from.inCell ? RowLines(line).first : line;
    return before == 0 ? line : before - 1;
}

size_t CRichEditLayout::LineBelow(size_t line) const
{
    const LaidLine& from = m_lines[line];
    if (line + 1 >= m_lines.size())
        return line;
    // The following line counts as below only when both its row and its cell match; otherwise the
    // search goes on after the row.
    const LaidLine& next = m_lines[line + 1];
    if (from.inCell && next.inCell && next.cell.top == from.cell.top && next.cell.left == from.cell.left)
        return line + 1;
    const size_t after = from.inCell ? RowLines(line).second : line + 1;
    return after >= m_lines.size() ? line : after;
}

// Answers false, leaving y alone, when there is no line in that direction.
bool CRichEditLayout::LineReached(size_t line, int direction, int& y) const
{
    const size_t to = direction < 0 ? LineAbove(line) : LineBelow(line);
    if (to == line)
        return false;
    const LaidLine &from = m_lines[line], &reached = m_lines[to];
    const bool otherRow = reached.inCell && (!from.inCell || reached.cell.top != from.cell.top);
    // Going up into another row aims at its last pixel, so that a hit test there finds the bottom
    // line of whichever cell lies under x.
    y = direction < 0 && otherRow ? int(reached.cell.bottom) - 1 : reached.top;
    return true;
}

// Narrows down by height to a line or row, then to a cell and a line in it, and lastly to the
// nearest grapheme boundary. Points above or below the text land on the first or last line or row.
int CRichEditLayout::HitTest(POINT p) const
{
    if (m_lines.empty())
        return 0;
    size_t index = 0;
    // Lines in a cell count down to the row's bottom, so the search stops at the row's first line
    // even when the point is beside a taller cell.
    auto bottomOf = [&](size_t i) { return m_lines[i].inCell ? int(m_lines[i].cell.bottom) : m_lines[i].top + m_lines[i].height; };
    while (index + 1 < m_lines.size() && p.y >= bottomOf(index))
        ++index;
    if (m_lines[index].inCell) {
        // The cell under the point (the nearest one beside it), then its line at the point's height.
        const auto [first, end] = RowLines(index);
        size_t cellFirst = first;
        for (size_t i = first; i < end; ++i)
            if (i == first || m_lines[i].cell.left != m_lines[i - 1].cell.left)
                if (p.x >= m_lines[i].cell.left || i == first)
                    cellFirst = i;
        index = cellFirst;
        while (index + 1 < end && m_lines[index + 1].cell.left == m_lines[cellFirst].cell.left
               && p.y >= m_lines[index].top + m_lines[index].height)
            ++index;
    }
    const LaidLine& line = m_lines[index];
    // The end of a wrapped line is the next line's start: a point on this line stops before it.
    bool wrapped = index + 1 < m_lines.size() && m_lines[index + 1].start == line.end;
    int last = wrapped ? std::max(line.start, line.end - 1) : line.end;
    int best = line.start, bestDistance = INT_MAX;
    const std::u16string own = m_text->substr(size_t(line.start), size_t(line.end - line.start)); // starts on a boundary
    for (int pos = line.start; pos <= last; ++pos) {
        if (!IsBoundary(own, pos - line.start))
            continue;
        // Edges at 10 and 20 with the point at 14 give distances 4 and 6, so the left one wins; on
        // a tie the earlier position stays.
        int distance = std::abs(p.x - line.x[size_t(pos - line.start)]);
        if (distance < bestDistance) {
            best = pos;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace richedit
