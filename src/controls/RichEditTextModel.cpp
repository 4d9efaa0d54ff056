/*
 * Keeps ranges as two offsets into a story's flat character string and widens, moves, reads and
 * changes the text between them. UnitAt finds the unit around one position, and Expand, Move and
 * Format are built on it. Edits and formats go out through the story, and the offsets do not
 * follow changes made by other means, so call SetRange after such a change. Links come from two
 * sources: LinkRangeAt looks for neighbouring runs that share a field number, while
 * FindAddressLinks examines plain text alone.
 */
#include "controls/RichEditTextModel.h"

#include "controls/RichEditFormats.h"
#include "controls/WordMoves.h"
#include "platform/base/Graphemes.h"
#include "richtext/RtfHelpers.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>

namespace richedit {

// The tests are independent, so the answer is a set of bits, and 0 when none fits: a symbol such
// as "+" has no class. It sees one UTF-16 unit, so half of a surrogate pair has no class either.
uint32_t CharClassOf(char16_t c)
{
    uint32_t kinds = 0;
    if (u_isalpha(c))
        kinds |= kClassAlpha;
    if (u_isdigit(c))
        kinds |= kClassDigit;
    if (u_isspace(c))
        kinds |= kClassSpace;
    if (u_ispunct(c))
        kinds |= kClassPunct;
    return kinds;
}

// On false, start and end keep their values, but field may already hold the number of a run that
// is no hyperlink.
bool LinkRangeAt(const richtext::CRichTextDoc& doc, int position, int& start, int& end, int& field)
{
    if (position < 0 || position >= doc.Length())
        return false;
    const richtext::RtfPlace place = doc.Locate(position);
    const auto& runs = doc.paragraphs[place.paragraph].runs;
    int at = 0;
    size_t index = 0;
    // A position on the border of two runs belongs to the later one: with runs of 3 and 4
    // characters, offset 3 skips the first (0 + 3 <= 3) and stops at the second with at = 3. Empty
    // runs are passed over the same way.
    for (; index < runs.size() && at + int(runs[index].text.size()) <= place.offset; ++index)
        at += int(runs[index].text.size());
    // The character that ends the paragraph lies in no run, so it is never part of a link.
    if (index == runs.size())
        return false;
    field = runs[index].format.field;
    if (field <= 0 || size_t(field) > doc.fields.size()
        || doc.fields[size_t(field - 1)].instruction.find(u"HYPERLINK") == std::u16string::npos)
        return false;
    // The field's result may span several runs of other formats.
    size_t first = index, last = index;
    // With runs of 3, 4 and 5 characters, the last two of one field, a position in either gives
    // from = 3 and to = 12. The search stays in this paragraph.
    int from = at, to = at + int(runs[index].text.size());
    while (first > 0 && runs[first - 1].format.field == field)
        from -= int(runs[--first].text.size());
    while (last + 1 < runs.size() && runs[last + 1].format.field == field)
        to += int(runs[++last].text.size());
    const int base = doc.PositionOf(place.paragraph);
    start = base + from;
    end = base + to;
    return true;
}

std::vector<std::pair<int, int>> FindAddressLinks(std::u16string_view text)
{
    static constexpr std::u16string_view kStarts[] = {u"http://", u"https://", u"ftp://", u"file://", u"mailto:", u"www."};
    std::vector<std::pair<int, int>> links;
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        if (CharClassOf(text[size_t(i)]) & kClassSpace || text[size_t(i)] < 0x20) {
            ++i;
            continue;
        }
        int end = i;
        while (end < n && !(CharClassOf(text[size_t(end)]) & kClassSpace) && text[size_t(end)] >= 0x20)
            ++end;
        // A word's closing punctuation and brackets are the sentence's, not the address's.
        int last = end;
        while (last > i && std::u16string_view(u".,;:!?)]}'\"").find(text[size_t(last - 1)]) != std::u16string_view::npos)
            --last;
        const std::u16string_view word = text.substr(size_t(i), size_t(last - i));
        bool address = false;
        for (std::u16string_view start : kStarts)
            address = address || (word.size() > start.size() && word.substr(0, start.size()) == start);
        if (!address && word.find(u'@') != std::u16string_view::npos)
            address = IsEmailAddress(CString(std::u16string(word).c_str()));
        if (address)
            links.emplace_back(i, last);
        // Going on from end, not last, keeps the trimmed punctuation from being examined as a
        // piece of its own.
        i = end;
    }
    return links;
}

std::u16string HyperlinkAddress(std::u16string_view instruction)
{
    size_t keyword = instruction.find(u"HYPERLINK");
    // Searching from the keyword skips quotes that stand before it; a missing keyword passes its
    // npos on to the test below.
    size_t open = keyword == std::u16string_view::npos ? keyword : instruction.find(u'"', keyword);
    if (open == std::u16string_view::npos)
        return {};
    std::u16string address;
    // An instruction without a closing quote gives the text up to its end.
    for (size_t i = open + 1; i < instruction.size() && instruction[i] != u'"'; ++i) {
        if (instruction[i] == u'\\' && i + 1 < instruction.size() && instruction[i + 1] == u'\\')
            ++i; // a field instruction doubles its backslashes
        address += instruction[i];
    }
    return address;
}

// Keeps a pointer to the story, which must outlive the range.
CTextRange::CTextRange(ITextStory& story, int start, int end) : m_story(&story), m_start(0), m_end(0)
{
    SetRange(start, end);
}

// Accepts the ends in either order and beyond the text: with 10 characters, (12, 4) becomes 4 to
// 10. The other methods rely on 0 <= m_start <= m_end.
void CTextRange::SetRange(int start, int end)
{
    const int length = int(m_story->Characters().size());
    m_start = std::clamp(std::min(start, end), 0, length);
    m_end = std::clamp(std::max(start, end), 0, length);
}

// The position must not be negative, and start and end are meaningful only when the answer is
// true. Story is answered before the length test so that it also works on an empty text and at the
// very end, where the other units have no character to look at.
bool CTextRange::UnitAt(TextUnit unit, int position, int& start, int& end) const
{
    const std::u16string& text = m_story->Characters();
    const int length = int(text.size());
    if (unit == TextUnit::Story) {
        start = 0;
        end = length;
        return true;
    }
    if (position >= length)
        return false;
    switch (unit) {
    case TextUnit::Character:
        // Going by grapheme keeps a surrogate pair or a letter with its combining marks whole.
        start = int(GraphemeBoundaryAtOrBefore(text, size_t(position)));
        end = int(GraphemeBoundaryAfter(text, size_t(start)));
        return true;
    case TextUnit::Word: {
        // A word takes the blanks after it; a run of blanks, or any other character, stands alone.
        start = end = position;
        // In "one  two", position 1 gives [0, 5), the word with both blanks, while position 3
        // gives the blanks alone, [3, 5). A tab is not taken as a blank here and falls to the last
        // branch.
        if (IsWordUnit(text[size_t(position)])) {
            while (start > 0 && IsWordUnit(text[size_t(start - 1)]))
                --start;
            while (end < length && IsWordUnit(text[size_t(end)]))
                ++end;
            while (end < length && text[size_t(end)] == u' ')
                ++end;
        } else if (text[size_t(position)] == u' ') {
            while (start > 0 && text[size_t(start - 1)] == u' ')
                --start;
            while (end < length && text[size_t(end)] == u' ')
                ++end;
        } else {
            end = int(GraphemeBoundaryAfter(text, size_t(position)));
        }
        return true;
    }
    case TextUnit::FormatRun: {
        // Run offsets count from the paragraph's start, so base turns them into story positions.
        // Equal formats on both sides of a paragraph end remain separate units.
        const richtext::CRichTextDoc& doc = m_story->Document();
        const richtext::RtfPlace place = doc.Locate(position);
        const int base = doc.PositionOf(place.paragraph);
        int at = 0;
        for (const richtext::RtfRun& run : doc.paragraphs[place.paragraph].runs) {
            const int size = int(run.text.size());
            if (place.offset < at + size) {
                start = base + at;
                end = base + at + size;
                return true;
            }
            at += size;
        }
        start = position; // the paragraph's end
        end = position + 1;
        return true;
    }
    case TextUnit::Link: {
        int field = 0;
        return LinkRangeAt(m_story->Document(), position, start, end, field);
    }
    default: return false;
    }
}

int CTextRange::Expand(TextUnit unit)
{
    int a0, a1, b0, b1;
    if (!UnitAt(unit, m_start, a0, a1))
        return 0;
    // The end is exclusive, so the last character covered is m_end - 1. For [0, 4) in "one two"
    // that is the blank, which belongs to "one", and the range stays; looking at m_end itself
    // would pull in "two".
    const int last = m_end > m_start ? m_end - 1 : m_start;
    // The tail may lie in no such unit, as when a range runs on past a link; then the first unit's
    // end serves, and the max below keeps the range from shrinking.
    if (!UnitAt(unit, last, b0, b1))
        b1 = a1;
    const int before = m_end - m_start;
    m_start = std::min(m_start, a0);
    m_end = std::max(m_end, b1);
    return (m_end - m_start) - before;
}

int CTextRange::Move(TextUnit unit, int count)
{
    // Forward moves leave from the range's end, backward ones from its start; a count of 0 just
    // collapses to the start.
    Collapse(count <= 0);
    int moved = 0;
    for (; moved < std::abs(count); ++moved) {
        int start, end;
        if (count > 0) {
            // A unit that ends where the range already stands brings no progress: Story at the end
            // of the text would otherwise be counted again and again.
            if (!UnitAt(unit, m_start, start, end) || end == m_start)
                break;
            m_start = m_end = end;
        } else {
            // Looking at the character before the position leads from a unit's start to the unit
            // before it, and from its middle to its own start.
            if (m_start == 0 || !UnitAt(unit, m_start - 1, start, end))
                break;
            m_start = m_end = start;
        }
    }
    return count < 0 ? -moved : moved;
}

int CTextRange::MoveStartWhile(uint32_t charClass, int count)
{
    const std::u16string& text = m_story->Characters();
    const int from = m_start;
    if (count >= 0) {
        while (m_start < int(text.size()) && m_start - from < count && (CharClassOf(text[size_t(m_start)]) & charClass))
            ++m_start;
        // A start that passes the end takes the end along, leaving an empty range. Moving back
        // needs no such step, as the start then only falls.
        m_end = std::max(m_end, m_start);
    } else {
        while (m_start > 0 && from - m_start < -count && (CharClassOf(text[size_t(m_start - 1)]) & charClass))
            --m_start;
    }
    return m_start - from;
}

// The mirror of MoveStartWhile: here the backward move can cross the other end and has to take the
// start along.
int CTextRange::MoveEndWhile(uint32_t charClass, int count)
{
    const std::u16string& text = m_story->Characters();
    const int from = m_end;
    if (count >= 0) {
        while (m_end < int(text.size()) && m_end - from < count && (CharClassOf(text[size_t(m_end)]) & charClass))
            ++m_end;
    } else {
        while (m_end > 0 && from - m_end < -count && (CharClassOf(text[size_t(m_end - 1)]) & charClass))
            --m_end;
        m_start = std::min(m_start, m_end);
    }
    return m_end - from;
}

void CTextRange::Collapse(bool toStart)
{
    if (toStart)
        m_end = m_start;
    else
        m_start = m_end;
}

std::u16string CTextRange::Text() const
{
    return m_story->Characters().substr(size_t(m_start), size_t(m_end - m_start));
}

void CTextRange::SetText(std::u16string_view text)
{
    m_story->Replace(m_start, m_end, text);
    // The end is held to the story's real length, in case the story keeps fewer characters than it
    // was given.
    m_end = std::min(m_start + int(text.size()), int(m_story->Characters().size()));
}

richtext::CharFormatValues CTextRange::Format() const
{
    const richtext::CRichTextDoc& doc = m_story->Document();
    int start = 0, end = 0;
    // A caret takes the format of the character before it; at position 0 there is none, so the one
    // after it is used.
    const int at = m_start > 0 && IsEmpty() ? m_start - 1 : m_start;
    richtext::CharFormatValues values;
    if (!UnitAt(TextUnit::FormatRun, at, start, end))
        return values;
    // UnitAt answers with positions, not the run itself, so the runs are walked again to the one
    // that begins at that offset.
    const richtext::RtfPlace place = doc.Locate(start);
    int offset = 0;
    for (const richtext::RtfRun& run : doc.paragraphs[place.paragraph].runs) {
        if (offset == place.offset)
            return CharValuesOf(doc, run.format);
        offset += int(run.text.size());
    }
    return values;
}

void CTextRange::SetFormat(const richtext::CharFormatValues& values, uint32_t mask)
{
    m_story->ApplyFormat(m_start, m_end, values, mask);
}

std::u16string CTextRange::LinkAddress() const
{
    int start = 0, end = 0, field = 0;
    if (!LinkRangeAt(m_story->Document(), m_start, start, end, field))
        return {};
    // LinkRangeAt has checked the 1-based field number against the table, so field - 1 is a valid
    // index.
    return HyperlinkAddress(m_story->Document().fields[size_t(field - 1)].instruction);
}

POINT CTextRange::Point(bool start, bool bottom) const { return m_story->PointOf(start ? m_start : m_end, bottom); }

void CTextRange::Select() const { m_story->SetSelection(m_start, m_end); }

} // namespace richedit
