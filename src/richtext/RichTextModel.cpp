/*
 * Maps between document positions and paragraphs, extracts ranges, restores the run and paragraph
 * invariants, and works out list numbers. Locate, PositionOf and Characters all count the same
 * way, adding up paragraph lengths from the start, so their cost grows with the number of
 * paragraphs passed. Tidy has to follow edits that leave empty or equal neighbouring runs, or a
 * wrong last paragraph. Runs refer to fonts and colours by index, which is why ColorIndex and
 * FontIndex append to their tables and leave existing entries where they are.
 */
#include "richtext/RichTextModel.h"

#include <algorithm>
#include <string>

namespace richtext {

int RtfParagraph::TextLength() const
{
    size_t length = 0;
    for (const RtfRun& run : runs)
        length += run.text.size();
    return int(length);
}

const std::string& RtfParagraph::RowDefinition() const
{
    // Static, so that the reference returned for a paragraph without a definition stays valid.
    // Equality of paragraphs goes through here, so a missing definition equals an empty one.
    static const std::string none;
    return rowDefinition ? *rowDefinition : none;
}

// Colour index 0 must be the automatic colour before any format refers to it, and there has to be
// one open paragraph for callers that use paragraphs.back().
CRichTextDoc::CRichTextDoc()
{
    colors.push_back(RtfColor{});
    paragraphs.emplace_back();
}

int CRichTextDoc::Length() const
{
    int length = 0;
    for (const RtfParagraph& paragraph : paragraphs)
        length += paragraph.Length();
    return length;
}

RtfPlace CRichTextDoc::Locate(int position) const
{
    if (position < 0)
        position = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const int text = paragraphs[i].TextLength();
        // A position equal to the text length stays in this paragraph, just before its end
        // character. With "ab" and "cd", position 2 is paragraph 0 offset 2, and position 3 is
        // paragraph 1 offset 0. In the last paragraph anything further is clamped to its text
        // length.
        if (position <= text || i + 1 == paragraphs.size())
            return RtfPlace{i, std::min(position, text)};
        position -= paragraphs[i].Length();
    }
    return RtfPlace{};
}

int CRichTextDoc::PositionOf(size_t paragraph) const
{
    int position = 0;
    for (size_t i = 0; i < paragraph && i < paragraphs.size(); ++i)
        position += paragraphs[i].Length();
    return position;
}

std::u16string CRichTextDoc::Characters(int start, int end) const
{
    // Only the paragraphs the range touches are read: the layout asks for a few after each keystroke.
    std::u16string out;
    start = std::max(start, 0);
    if (end <= start)
        return out;
    // No room is reserved for the range asked for: callers ask for "everything" with a far end
    // (GetText(0, 1 << 30) would reserve 2 GiB); the text grows by what the runs hold.
    int position = 0;
    for (const RtfParagraph& paragraph : paragraphs) {
        if (position >= end)
            break;
        const int length = paragraph.Length();
        if (position + length <= start) {
            position += length;
            continue;
        }
        for (const RtfRun& run : paragraph.runs) {
            const int runLength = int(run.text.size());
            // The range is moved into the run's own offsets and clamped to it. For [1, 4) over
            // "ab" and "cd", the first run gives "b", the paragraph end at position 2 gives a CR,
            // and the second run, starting at 3, gives "c".
            const int from = std::max(start - position, 0), to = std::min(end - position, runLength);
            if (from < to)
                out.append(run.text, size_t(from), size_t(to - from));
            position += runLength;
        }
        if (paragraph.end != ParagraphEnd::Last) {
            if (position >= start && position < end)
                out += paragraph.end == ParagraphEnd::Cell ? kCellEndChar : kParagraphEndChar;
            ++position;
        }
    }
    return out;
}

void TidyRuns(std::vector<RtfRun>& runs)
{
    // Compacts in place: the runs before kept are finished, and each further run is dropped,
    // merged into the last finished one or moved down. Empty runs go first, so equal runs on
    // either side of one still merge. Objects are not merged, since each carries its own bytes.
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        RtfRun& run = runs[i];
        if (run.text.empty() && !run.IsObject())
            continue;
        if (kept > 0 && !run.IsObject() && !runs[kept - 1].IsObject() && runs[kept - 1].format == run.format) {
            runs[kept - 1].text += run.text;
            continue;
        }
        // Skips moving a run onto itself, which could lose its text.
        if (kept != i)
            runs[kept] = std::move(run);
        ++kept;
    }
    runs.resize(kept);
}

void CRichTextDoc::Tidy()
{
    if (paragraphs.empty())
        paragraphs.emplace_back();
    for (RtfParagraph& paragraph : paragraphs) {
        TidyRuns(paragraph.runs);
        // A paragraph that was last before an edit may now stand in the middle, so every Last
        // becomes an ordinary end here and the true last one is marked again after the loop.
        if (paragraph.end == ParagraphEnd::Last)
            paragraph.end = ParagraphEnd::Paragraph;
    }
    paragraphs.back().end = ParagraphEnd::Last;
    paragraphs.back().rowDefinition.reset();
}

int CRichTextDoc::ColorIndex(const RtfColor& color)
{
    if (color.automatic)
        return 0;
    // The search starts at 1 because entry 0 stands for automatic, which was answered above.
    for (size_t i = 1; i < colors.size(); ++i)
        if (colors[i] == color)
            return int(i);
    colors.push_back(color);
    return int(colors.size() - 1);
}

int CRichTextDoc::FontIndex(const RtfFont& font)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

namespace {
std::u16string Roman(int number, bool upper)
{
    static const struct { int value; const char* text; } kParts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"},
    };
    std::u16string text;
    // Takes the largest part that still fits, with the subtractive pairs listed as parts of their
    // own: 14 gives "x", then "iv". Zero and negative numbers give an empty text.
    for (const auto& part : kParts)
        for (; number >= part.value; number -= part.value)
            for (const char* p = part.text; *p; ++p)
                text += char16_t(upper ? *p - 'a' + 'A' : *p);
    return text;
}

std::u16string NumberText(Numbering numbering, int number)
{
    switch (numbering) {
    case Numbering::Arabic: {
        const std::string digits = std::to_string(number);
        return std::u16string(digits.begin(), digits.end());
    }
    case Numbering::LowerLetter:
    case Numbering::UpperLetter:
        // Letters wrap after 26: 1 gives (1 + 25) % 26 = 0, "a"; 26 gives "z"; 27 gives "a" again.
        return std::u16string(1, char16_t((numbering == Numbering::LowerLetter ? u'a' : u'A') + (number + 25) % 26));
    case Numbering::LowerRoman:
    case Numbering::UpperRoman:
        return Roman(number, numbering == Numbering::UpperRoman);
    default:
        return std::u16string();
    }
}
} // namespace

std::u16string ListNumberText(const CRichTextDoc& doc, size_t paragraph)
{
    const RtfParaFormat& format = doc.paragraphs[paragraph].format;
    int number = format.numberingStart;
    // Only the numbering kind of the preceding paragraphs is compared, and the start is this
    // paragraph's own: with start 1 and two such paragraphs before it, the number is 3. The caller
    // must pass a valid paragraph index.
    for (size_t i = paragraph; i > 0 && doc.paragraphs[i - 1].format.numbering == format.numbering; --i)
        ++number;
    return format.numberingBefore + NumberText(format.numbering, number) + format.numberingAfter;
}

} // namespace richtext
