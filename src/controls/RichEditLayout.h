// RichEditLayout: the lines of a rich-text document in a window: each paragraph's runs measured in
// their fonts, broken at blanks (or between graphemes when a word is wider than the line) to the
// width given, indented and aligned, stacked with the paragraph spacing. A line knows the x of every
// position on it, so the caret, the selection and hit tests read it without measuring again.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"
#include "richtext/CRichTextEditCore.h"
#include "richtext/RichTextModel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace richedit {

class CMeasureDC;

// A font the layout made for a run format, with what stacking lines needs of it.
struct LaidFont {
    HFONT font = nullptr;
    int ascent = 0, descent = 0;
};

// A stretch of one run on one line.
struct LinePiece {
    int start = 0, end = 0; // document positions
    const LaidFont* font = nullptr;
    const richtext::RtfCharFormat* format = nullptr;
    bool object = false;
};

struct LaidLine {
    int start = 0, end = 0; // document positions; end is before the line's break or paragraph end
    int top = 0, height = 0, ascent = 0;
    size_t paragraph = 0;
    bool endsParagraph = false;  // the position after end is a paragraph end character
    int markerX = -1;            // the first line of a list paragraph: where its bullet or number stands
    // A line of a table row: the box of its cell (the row's top and bottom; a row end's box stands after
    // the last cell); the lines of one row follow each other, cell by cell.
    bool inCell = false;
    bool firstOfCell = false;    // draws the cell's grid
    bool cellBordered = false;   // the row gives the cell borders (else a light grid shows where it is)
    RECT cell{};
    std::vector<int> x;          // x[i]: where position start + i begins; x.size() == end - start + 1
    std::vector<LinePiece> pieces;
};

class QRVN_CONTROLS_EXPORT CRichEditLayout {
public:
    CRichEditLayout();
    ~CRichEditLayout();
    CRichEditLayout(const CRichEditLayout&) = delete;
    CRichEditLayout& operator=(const CRichEditLayout&) = delete;

    // Lays the document out from (left, top) in lines at most width pixels wide (no limit when
    // wrap is off) at the DPI; text is the document's characters (CRichTextDoc::Characters).
    void Build(const richtext::CRichTextDoc& doc, const std::u16string& text, int left, int top, int width, bool wrap,
               int dpi, const std::u16string& defaultFace);
    // After an edit: the characters of the changed paragraphs are put in text in place of those they
    // had, and only those paragraphs are laid out again; the lines after them move. Lays out the whole
    // document when the layout cannot follow (nothing built yet, the font table rewritten).
    void Relay(const richtext::CRichTextDoc& doc, std::u16string& text, const richtext::ParagraphChange& change);
    // Forgets the fonts (the DPI or the default face changed).
    void ClearFonts();

    const std::vector<LaidLine>& Lines() const { return m_lines; }
    int Height() const { return m_lines.empty() ? 0 : m_lines.back().top + m_lines.back().height - m_top; }
    int Width() const { return m_width; }
    // How many characters the laid-out document has.
    size_t Characters() const { return m_text ? m_text->size() : 0; }
    // The line a position is shown on: a position where a wrapped line ends is shown at the next one's start.
    size_t LineOf(int position) const;
    int XOf(int position) const;
    // The grapheme boundary nearest to the point; inside a table row, in the cell under the point.
    int HitTest(POINT p) const;
    // The height at which to look for the caret's place one line up (direction -1) or down (1) from a
    // line: in a table, the line above or below in the same cell, else the row above or below (a row
    // above is looked at by its bottom, where the cell's last line ends). False when there is none.
    bool LineReached(size_t line, int direction, int& y) const;
    const LaidFont& FontFor(const richtext::CRichTextDoc& doc, const richtext::RtfCharFormat& format);

private:
    struct Unit {
        int advance = 0;
        const LaidFont* font = nullptr;
        const richtext::RtfCharFormat* format = nullptr;
        bool object = false;
        int height = 0; // an object's
    };
    void LayParagraph(const richtext::CRichTextDoc& doc, size_t index, int start, int& y, std::vector<LaidLine>& out);
    // Lays out the table row whose first paragraph is first, cell beside cell, and answers the paragraph
    // after the row; a row with no row end runs to the last paragraph in the table.
    size_t LayRow(const richtext::CRichTextDoc& doc, size_t first, size_t end, int start, int& y, std::vector<LaidLine>& out,
                  std::vector<size_t>& lineOf, std::vector<int>& topOf, std::vector<int>& startOf);
    // The first and one past the last line of the row a line in a cell belongs to.
    std::pair<size_t, size_t> RowLines(size_t line) const;
    size_t LineAbove(size_t line) const;
    size_t LineBelow(size_t line) const;
    // Lays out paragraphs [first, end) from the character position and y given into out, noting where each
    // begins (its first line, its top before the space above, its first character) in the three tables.
    void LayParagraphs(const richtext::CRichTextDoc& doc, size_t first, size_t end, int start, int y,
                       std::vector<LaidLine>& out, std::vector<size_t>& lineOf, std::vector<int>& topOf,
                       std::vector<int>& startOf);
    bool FontTableFollows(const richtext::CRichTextDoc& doc);
    int TabAdvance(const richtext::RtfParaFormat& format, int x, int origin) const;
    void FinishLine(LaidLine& line, const std::vector<Unit>& units, int paragraphStart, const LaidFont& empty);

    std::map<std::string, LaidFont> m_fonts;
    std::unique_ptr<CMeasureDC> m_measure; // made once, kept for the relays after edits
    std::vector<Unit> m_units;            // a paragraph's, reused from paragraph to paragraph
    std::vector<int> m_extents;
    std::vector<LaidLine> m_lines;
    // Per paragraph and one past the last: its first line, its top (before the space above) and its
    // first character.
    std::vector<size_t> m_paragraphLine;
    std::vector<int> m_paragraphTop, m_paragraphStart;
    std::vector<std::u16string> m_faces; // the font table the lines were laid out with
    const std::u16string* m_text = nullptr;
    std::u16string m_defaultFace;
    int m_left = 0, m_top = 0, m_width = 0, m_dpi = 96;
    bool m_wrap = true;
    int m_fontDpi = 0;
};

// Twips to pixels at the DPI.
inline int TwipsToPixels(int twips, int dpi) { return int((long long)twips * dpi / 1440); }

} // namespace richedit
