// RichTextModel: the editable rich-text document: paragraphs of runs, with the font, colour and field
// tables the runs refer to. It is what the RTF reader builds, the RTF and plain-text writers walk, the
// editing core changes and the rich-text control will lay out.
//
// Positions are UTF-16 offsets over the document's characters: the text of each run (an object run is
// one character, U+FFFC), then one character for each paragraph end except the last paragraph's (which
// has none, as the document always ends in an open paragraph). Tables are paragraphs flagged as in a
// table: a cell's last paragraph ends with a cell end, and an empty paragraph ending with a row end
// closes each row and carries the row's definition.
//
// Invariants kept by Tidy (the reader and the editing core call it): no run is empty, two neighbouring
// text runs never have the same format, only the last paragraph has the end kind Last.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "richtext/LibraryExport.h"

namespace richtext {

// Characters that stand for structure inside run text or in the character view of a range.
constexpr char16_t kLineBreakChar = 0x000B; // \line: a break inside a paragraph
constexpr char16_t kParagraphEndChar = u'\r';
constexpr char16_t kCellEndChar = 0x0007;
constexpr char16_t kObjectChar = 0xFFFC;

enum class Underline : uint8_t {
    None, Single, Words, Double, Dotted, Dash, DashDot, DashDotDot, Thick, Wave, HeavyWave, DoubleWave,
};

// The colour of text or background: automatic (the window's colours) or an RGB value.
struct QRVN_RICHTEXT_EXPORT RtfColor {
    bool automatic = true;
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const RtfColor&) const = default;
    static RtfColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return RtfColor{false, r, g, b}; }
};

struct QRVN_RICHTEXT_EXPORT RtfFont {
    std::u16string face;
    int charset = 0;         // the Windows character set (0 ANSI, 204 Russian ...)
    std::string family = "fnil"; // the family word without the backslash
    int pitch = -1;          // \fprq, -1 when not given
    bool operator==(const RtfFont&) const = default;
};

struct QRVN_RICHTEXT_EXPORT RtfCharFormat {
    int font = 0;            // index into the font table
    int heightTwips = 240;   // 12 point, the RTF default
    bool bold = false, italic = false, strike = false, hidden = false, protect = false;
    Underline underline = Underline::None;
    int underlineColor = 0;  // index into the colour table, 0 automatic
    int offsetHalfPoints = 0; // positive raises (superscript), negative lowers
    int textColor = 0;       // index into the colour table, 0 automatic
    int backColor = 0;       // index into the colour table, 0 automatic
    int field = 0;           // 1-based index into the field table: the run is part of that field's result
    bool operator==(const RtfCharFormat&) const = default;
};

enum class Alignment : uint8_t { Left, Center, Right, Justify };

struct QRVN_RICHTEXT_EXPORT RtfTabStop {
    int position = 0;        // twips
    uint8_t kind = 0;        // 0 left, 1 centre, 2 right, 3 decimal
    bool operator==(const RtfTabStop&) const = default;
};

enum class Numbering : uint8_t { None, Bullet, Arabic, LowerLetter, UpperLetter, LowerRoman, UpperRoman };

struct QRVN_RICHTEXT_EXPORT RtfParaFormat {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0, rightIndent = 0, firstIndent = 0; // twips
    int spaceBefore = 0, spaceAfter = 0;                  // twips
    int lineSpacing = 0;          // \sl: 0 single; twips, at least (positive) or exactly (negative)
    bool lineSpacingMultiple = false; // \slmult1: lineSpacing is in 240ths of a line
    std::vector<RtfTabStop> tabs;
    Numbering numbering = Numbering::None;
    int numberingStart = 1;
    int numberingIndent = 0;  // twips between the number and the text
    int numberingFont = -1;   // index into the font table of the number's font, -1 the text's
    std::u16string numberingBefore, numberingAfter; // text around the number ("(", ")" ...)
    bool inTable = false;
    bool operator==(const RtfParaFormat&) const = default;
};

// A field (a hyperlink, mostly): its instruction as written in the RTF ("HYPERLINK \"url\""); its
// result is the runs that refer to it.
struct QRVN_RICHTEXT_EXPORT RtfField {
    std::u16string instruction;
    bool operator==(const RtfField&) const = default;
};

// A run of text in one format, or one picture or object kept as the bytes of its RTF group.
struct QRVN_RICHTEXT_EXPORT RtfRun {
    RtfCharFormat format;
    std::u16string text;                       // kObjectChar for an object
    std::shared_ptr<const std::string> object; // the group bytes "{\pict...}" or "{\object...}"
    bool IsObject() const { return object != nullptr; }
    bool operator==(const RtfRun& other) const
    {
        return format == other.format && text == other.text && IsObject() == other.IsObject()
            && (!IsObject() || *object == *other.object);
    }
};

enum class ParagraphEnd : uint8_t { Paragraph, Cell, Row, Last };

struct QRVN_RICHTEXT_EXPORT RtfParagraph {
    RtfParaFormat format;
    std::vector<RtfRun> runs;
    ParagraphEnd end = ParagraphEnd::Last;
    // A row end's \trowd words ("\trgaph54\cellx1000 ..."), shared by the rows read from one \trowd.
    std::shared_ptr<const std::string> rowDefinition;
    int TextLength() const;    // the runs only
    int Length() const { return TextLength() + (end == ParagraphEnd::Last ? 0 : 1); }
    const std::string& RowDefinition() const;
    bool operator==(const RtfParagraph& other) const
    {
        return format == other.format && runs == other.runs && end == other.end
            && RowDefinition() == other.RowDefinition();
    }
};

// Where a position falls: the paragraph and the offset inside it (0 to its text length).
struct QRVN_RICHTEXT_EXPORT RtfPlace {
    size_t paragraph = 0;
    int offset = 0;
};

class QRVN_RICHTEXT_EXPORT CRichTextDoc {
public:
    CRichTextDoc();

    std::vector<RtfFont> fonts;
    std::vector<RtfColor> colors;   // entry 0 is the automatic colour
    std::vector<RtfField> fields;   // referred to 1-based by RtfCharFormat::field
    std::vector<RtfParagraph> paragraphs;

    int Length() const;
    // The paragraph and offset of a position, clamped to the document.
    RtfPlace Locate(int position) const;
    int PositionOf(size_t paragraph) const; // where the paragraph starts
    // The characters of [start, end): run text (kObjectChar for objects), kCellEndChar for a cell end,
    // kParagraphEndChar for the other paragraph ends.
    std::u16string Characters(int start, int end) const;

    // Merges neighbouring runs of one format, drops empty runs and makes the last paragraph the only
    // open one.
    void Tidy();
    // Adds the colour when missing; its index.
    int ColorIndex(const RtfColor& color);
    int FontIndex(const RtfFont& font);

    bool operator==(const CRichTextDoc&) const = default;
};

QRVN_RICHTEXT_EXPORT void TidyRuns(std::vector<RtfRun>& runs);
// What a list paragraph's number shows: its text before, the number (the list's start counted on over
// the paragraphs of the same numbering just before it) and its text after; a bullet has no number.
QRVN_RICHTEXT_EXPORT std::u16string ListNumberText(const CRichTextDoc& doc, size_t paragraph);

} // namespace richtext
