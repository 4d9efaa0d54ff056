/*
 * Edits a rich text document kept as paragraphs of formatted runs, with undo and redo. Callers
 * give character positions, which Locate turns into a paragraph index and an offset. An edit
 * snapshots the paragraphs it will touch, changes them in place and hands the snapshot to Commit,
 * which files it as an undo record. Undo and redo swap such records with the document's
 * paragraphs, producing the opposite record as they go. Beside the history, the range of changed
 * paragraphs is gathered until TakeChange collects it.
 */
#include "richtext/CRichTextEditCore.h"

#include "richtext/CRtfReader.h"
#include "richtext/CRtfWriter.h"

#include <algorithm>
#include <utility>

namespace richtext {

namespace {

// The text split at CR LF, CR and LF.
std::vector<std::u16string_view> Lines(std::u16string_view text)
{
    // The lines are views into text, which must outlive them. The result has at least one entry:
    // an empty text gives one empty line, and "a", CR LF, "b", LF gives "a", "b" and an empty
    // line. InsertText relies on that last empty line to split the paragraph after a closing line
    // break.
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second line break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The run holding the character at offset, or null past the text.
const RtfRun* RunAt(const RtfParagraph& paragraph, int offset)
{
    // An offset on the border of two runs belongs to the later one: with runs "ab" and "cd",
    // offset 2 finds "cd" and offset 4 finds nothing.
    int position = 0;
    for (const RtfRun& run : paragraph.runs) {
        position += int(run.text.size());
        if (offset < position)
            return &run;
    }
    return nullptr;
}

// Makes a run start at offset; the index of that run (the number of runs when offset is at the end).
size_t SplitRuns(std::vector<RtfRun>& runs, int offset)
{
    // With runs "abc" and "de", offset 4 cuts the second run into "d" and "e" and returns 2;
    // offset 3 already lies on a border, so nothing is cut and 1 is returned. A cut shifts the
    // indices of the later runs, so indices taken earlier for later places become stale.
    int position = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int length = int(runs[i].text.size());
        if (offset <= position)
            return i;
        if (offset < position + length) {
            RtfRun tail = runs[i];
            tail.text = runs[i].text.substr(size_t(offset - position));
            runs[i].text.resize(size_t(offset - position));
            runs.insert(runs.begin() + std::ptrdiff_t(i + 1), std::move(tail));
            return i + 1;
        }
        position += length;
    }
    return runs.size();
}

void RemoveText(RtfParagraph& paragraph, int from, int to)
{
    if (from >= to)
        return;
    // The start is split before the end: the second split can add a run only behind the first
    // index, so that index stays right. In the opposite order the split at the start could shift
    // the end index.
    const size_t first = SplitRuns(paragraph.runs, from);
    const size_t last = SplitRuns(paragraph.runs, to);
    paragraph.runs.erase(paragraph.runs.begin() + std::ptrdiff_t(first), paragraph.runs.begin() + std::ptrdiff_t(last));
    TidyRuns(paragraph.runs);
}

} // namespace

// The history goes because its records address paragraphs of the old document by index. A change
// with head 0 and tail 0 reports the whole document as changed.
void CRichTextEditCore::SetDocument(CRichTextDoc doc)
{
    m_doc = std::move(doc);
    m_doc.Tidy();
    m_undo.clear();
    m_redo.clear();
    m_openUnit.clear();
    m_modified = false;
    m_change = ParagraphChange{true, 0, 0};
}

// Called after the edit, with count as the number of paragraphs now standing at first. Head and
// tail count the untouched paragraphs at either end, so the smaller value covers both changes.
// With 10 paragraphs, a change of 2 at index 4 gives head 4, tail 4; a further one of 1 at index 2
// gives head 2, tail 4, which covers 2 to 5.
void CRichTextEditCore::NoteChange(size_t first, size_t count)
{
    const size_t size = m_doc.paragraphs.size();
    first = std::min(first, size);
    // The inner min keeps the unsigned subtraction from wrapping when the range reaches past the
    // end.
    const size_t tail = size - std::min(size, first + count);
    if (!m_change.any)
        m_change = ParagraphChange{true, first, tail};
    m_change.head = std::min(m_change.head, first);
    m_change.tail = std::min(m_change.tail, tail);
}

ParagraphChange CRichTextEditCore::TakeChange()
{
    return std::exchange(m_change, ParagraphChange{});
}

HRESULT CRichTextEditCore::SetRtf(std::string_view rtf)
{
    CRichTextDoc doc;
    const HRESULT hr = CRtfReader().Read(rtf, doc);
    // The document is replaced and the history cleared even when the reader reports a failure; the
    // caller learns of it from the returned code alone.
    SetDocument(std::move(doc));
    return hr;
}

// Copies the paragraphs first to last, both included, so last must be a valid index. Edits that
// can add fonts, colours or fields ask for the tables too. The record's count is still open here
// and is filled in by Commit.
CRichTextEditCore::Record CRichTextEditCore::Snapshot(size_t first, size_t last, bool tables) const
{
    Record record;
    record.first = first;
    record.before.assign(m_doc.paragraphs.begin() + std::ptrdiff_t(first), m_doc.paragraphs.begin() + std::ptrdiff_t(last + 1));
    record.tables = tables;
    if (tables) {
        record.fonts = m_doc.fonts;
        record.colors = m_doc.colors;
        record.fields = m_doc.fields;
    }
    return record;
}

// countAfter is the number of paragraphs that now stand where the snapshot's paragraphs stood;
// Restore removes exactly that many. A wrong count would make undo remove a neighbour or leave a
// remnant.
void CRichTextEditCore::Commit(Record record, size_t countAfter)
{
    // Splits and merges can leave another kind of end on the final paragraph, so the mark is set
    // again here.
    m_doc.paragraphs.back().end = ParagraphEnd::Last;
    // Noted before the suspension test, so TakeChange also reports edits that are not recorded for
    // undo.
    NoteChange(record.first, countAfter);
    if (m_suspended > 0)
        return;
    record.count = countAfter;
    // The redo records describe paragraphs as they were before this edit, so they cannot be
    // applied after it.
    m_redo.clear();
    m_modified = true;
    m_openUnit.push_back(std::move(record));
    // Outside a group the unit holds this one record; inside a group it keeps growing until
    // EndGroup files it. Beyond kUndoLimit the oldest unit is dropped.
    if (m_groupDepth == 0) {
        m_undo.push_back(std::move(m_openUnit));
        m_openUnit.clear();
        if (m_undo.size() > kUndoLimit)
            m_undo.erase(m_undo.begin());
    }
}

// Replaces count paragraphs at first by the saved ones and fills inverse with what was there. If
// one paragraph had become three at index 3, undo takes out 3 to 5 and puts one back; the inverse
// then holds three paragraphs and a count of 1, which is what redo needs.
bool CRichTextEditCore::Restore(Record& record, Record& inverse)
{
    auto& paragraphs = m_doc.paragraphs;
    if (record.first + record.count > paragraphs.size())
        return false;
    const auto first = paragraphs.begin() + std::ptrdiff_t(record.first);
    inverse.first = record.first;
    inverse.count = record.before.size();
    inverse.before.assign(std::make_move_iterator(first), std::make_move_iterator(first + std::ptrdiff_t(record.count)));
    paragraphs.erase(first, first + std::ptrdiff_t(record.count));
    // The position is computed afresh because the erase invalidated the iterator first.
    paragraphs.insert(paragraphs.begin() + std::ptrdiff_t(record.first), record.before.begin(), record.before.end());
    inverse.tables = record.tables;
    if (record.tables) {
        inverse.fonts = std::exchange(m_doc.fonts, record.fonts);
        inverse.colors = std::exchange(m_doc.colors, record.colors);
        inverse.fields = std::exchange(m_doc.fields, record.fields);
    }
    NoteChange(record.first, record.before.size());
    return !paragraphs.empty();
}

bool CRichTextEditCore::Replay(std::vector<Unit>& from, std::vector<Unit>& to)
{
    if (from.empty())
        return false;
    Unit unit = std::move(from.back());
    from.pop_back();
    Unit inverse;
    // A unit's records run backwards, since a later record's indices assume the earlier edits are
    // in place. The inverse is filled in that reversed order, so replaying it backwards again
    // restores the original sequence.
    for (auto record = unit.rbegin(); record != unit.rend(); ++record) {
        Record undone;
        if (!Restore(*record, undone)) {
            // Changes made while undo was suspended no longer fit the recorded units.
            m_undo.clear();
            m_redo.clear();
            return false;
        }
        inverse.push_back(std::move(undone));
    }
    to.push_back(std::move(inverse));
    m_modified = true;
    return true;
}

bool CRichTextEditCore::Undo()
{
    return Replay(m_undo, m_redo);
}

bool CRichTextEditCore::Redo()
{
    return Replay(m_redo, m_undo);
}

// Groups nest: edits up to the outermost EndGroup become one undo step.
void CRichTextEditCore::BeginGroup()
{
    ++m_groupDepth;
}

void CRichTextEditCore::EndGroup()
{
    // The order of the tests matters: an unmatched call stops before the decrement and cannot push
    // the depth below zero, and a group without recorded edits adds no empty undo step.
    if (m_groupDepth == 0 || --m_groupDepth > 0 || m_openUnit.empty())
        return;
    m_undo.push_back(std::move(m_openUnit));
    m_openUnit.clear();
    if (m_undo.size() > kUndoLimit)
        m_undo.erase(m_undo.begin());
}

// Suspensions are counted, so recording starts again only when the last one is lifted; a surplus
// call does nothing.
void CRichTextEditCore::ResumeUndo()
{
    if (m_suspended > 0)
        --m_suspended;
}

// Chooses the format for text inserted at place: that of the character before it, else of the
// paragraph's first run, else of the last run in the nearest earlier paragraph that has one, else
// the default.
RtfCharFormat CRichTextEditCore::FormatAt(RtfPlace place) const
{
    const RtfParagraph& paragraph = m_doc.paragraphs[place.paragraph];
    RtfCharFormat format;
    const RtfRun* before = place.offset > 0 ? RunAt(paragraph, place.offset - 1) : nullptr;
    if (before) {
        format = before->format;
    } else if (!paragraph.runs.empty()) {
        format = paragraph.runs.front().format;
    } else {
        for (size_t i = place.paragraph; i > 0; --i) {
            if (!m_doc.paragraphs[i - 1].runs.empty()) {
                format = m_doc.paragraphs[i - 1].runs.back().format;
                break;
            }
        }
    }
    const RtfRun* after = RunAt(paragraph, place.offset);
    // The field is kept only when the characters on both sides belong to the same one, so text
    // inserted at a field's edge stays outside it.
    if (!before || !after || before->format.field != after->format.field)
        format.field = 0;
    return format;
}

void CRichTextEditCore::SplitParagraph(size_t index, int offset)
{
    RtfParagraph& paragraph = m_doc.paragraphs[index];
    const size_t at = SplitRuns(paragraph.runs, offset);
    RtfParagraph tail;
    tail.format = paragraph.format;
    tail.runs.assign(std::make_move_iterator(paragraph.runs.begin() + std::ptrdiff_t(at)),
                     std::make_move_iterator(paragraph.runs.end()));
    paragraph.runs.erase(paragraph.runs.begin() + std::ptrdiff_t(at), paragraph.runs.end());
    // The original mark moves with the tail, so whatever it closed, such as a table row, is still
    // closed after the split. The front part gets a plain paragraph mark.
    tail.end = paragraph.end;
    tail.rowDefinition = std::move(paragraph.rowDefinition);
    paragraph.end = ParagraphEnd::Paragraph;
    paragraph.rowDefinition.reset();
    // This comes last because the insert can move the paragraphs and leave the reference paragraph
    // dangling.
    m_doc.paragraphs.insert(m_doc.paragraphs.begin() + std::ptrdiff_t(index + 1), std::move(tail));
}

// Only a plain paragraph mark may vanish, and both sides must lie inside a table or both outside.
// This keeps Delete from dissolving table structure.
bool CRichTextEditCore::CanMerge(size_t index) const
{
    const auto& paragraphs = m_doc.paragraphs;
    return index + 1 < paragraphs.size() && paragraphs[index].end == ParagraphEnd::Paragraph
        && paragraphs[index + 1].end != ParagraphEnd::Row
        && paragraphs[index].format.inTable == paragraphs[index + 1].format.inTable;
}

// Expects a following paragraph and does not ask CanMerge itself. The next paragraph's contents
// are moved out before it is erased.
void CRichTextEditCore::MergeWithNext(size_t index)
{
    auto& paragraphs = m_doc.paragraphs;
    RtfParagraph& paragraph = paragraphs[index];
    RtfParagraph& next = paragraphs[index + 1];
    // The paragraph mark that stays is the next one, and with it its formatting.
    paragraph.format = next.format;
    paragraph.end = next.end;
    paragraph.rowDefinition = std::move(next.rowDefinition);
    paragraph.runs.insert(paragraph.runs.end(), std::make_move_iterator(next.runs.begin()),
                          std::make_move_iterator(next.runs.end()));
    TidyRuns(paragraph.runs);
    paragraphs.erase(paragraphs.begin() + std::ptrdiff_t(index + 1));
}

void CRichTextEditCore::InsertText(int position, std::u16string_view text)
{
    if (text.empty())
        return;
    const RtfPlace place = m_doc.Locate(position);
    // Read before any split, so all inserted lines get the format found at the original place.
    const RtfCharFormat format = FormatAt(place);
    const std::vector<std::u16string_view> lines = Lines(text);
    Record record = Snapshot(place.paragraph, place.paragraph);
    const size_t countBefore = m_doc.paragraphs.size();
    size_t index = place.paragraph;
    int offset = place.offset;
    // Inserting "x", LF, "y" at offset 2 of "abcd" first gives "abxcd" with offset 3; the second
    // line splits there and goes to the front of the rest, giving "abx" and "ycd". One paragraph
    // was added, so Commit gets a count of 2.
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            SplitParagraph(index, offset);
            ++index;
            offset = 0;
        }
        // Fetched again in each round, because SplitParagraph may have moved the paragraphs in
        // memory.
        auto& runs = m_doc.paragraphs[index].runs;
        const size_t at = SplitRuns(runs, offset);
        if (!lines[k].empty())
            runs.insert(runs.begin() + std::ptrdiff_t(at), RtfRun{format, std::u16string(lines[k]), nullptr});
        offset += int(lines[k].size());
    }
    for (size_t i = place.paragraph; i <= index; ++i)
        TidyRuns(m_doc.paragraphs[i].runs);
    Commit(std::move(record), 1 + m_doc.paragraphs.size() - countBefore);
}

void CRichTextEditCore::Delete(int start, int end)
{
    start = std::clamp(start, 0, Length());
    // Clamping end to at least start turns a reversed range into an empty one, which changes
    // nothing.
    end = std::clamp(end, start, Length());
    if (start == end)
        return;
    const RtfPlace a = m_doc.Locate(start), b = m_doc.Locate(end);
    Record record = Snapshot(a.paragraph, b.paragraph);
    const size_t countBefore = m_doc.paragraphs.size();
    auto& paragraphs = m_doc.paragraphs;
    if (a.paragraph == b.paragraph) {
        RemoveText(paragraphs[a.paragraph], a.offset, b.offset);
    } else {
        RemoveText(paragraphs[a.paragraph], a.offset, paragraphs[a.paragraph].TextLength());
        for (size_t i = a.paragraph + 1; i < b.paragraph; ++i)
            RemoveText(paragraphs[i], 0, paragraphs[i].TextLength());
        RemoveText(paragraphs[b.paragraph], 0, b.offset);
        // Merging runs from the back so that the indices still to be visited stay valid. Where
        // CanMerge refuses, the emptied paragraph remains.
        for (size_t i = b.paragraph; i-- > a.paragraph;)
            if (CanMerge(i))
                MergeWithNext(i);
    }
    // The paragraphs covered less those merged away: a range over three paragraphs with two merges
    // leaves 1.
    Commit(std::move(record), b.paragraph - a.paragraph + 1 - (countBefore - m_doc.paragraphs.size()));
}

void CRichTextEditCore::ApplyCharFormat(int start, int end, const CharFormatValues& values, uint32_t mask)
{
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    if (start == end || mask == 0)
        return;
    const RtfPlace a = m_doc.Locate(start), b = m_doc.Locate(end);
    // Taken with the tables and before FontIndex and ColorIndex run, so undo also takes back
    // entries those calls may add. Indices not asked for stay 0 and are not used, as the same mask
    // bits guard the assignments below.
    Record record = Snapshot(a.paragraph, b.paragraph, true);
    const int font = (mask & kCharFont) ? m_doc.FontIndex(values.font) : 0;
    const int textColor = (mask & kCharTextColor) ? m_doc.ColorIndex(values.textColor) : 0;
    const int backColor = (mask & kCharBackColor) ? m_doc.ColorIndex(values.backColor) : 0;
    const int underlineColor = (mask & kCharUnderline) ? m_doc.ColorIndex(values.underlineColor) : 0;
    for (size_t i = a.paragraph; i <= b.paragraph; ++i) {
        auto& runs = m_doc.paragraphs[i].runs;
        // The first paragraph starts at the range's offset and the last ends at it; those between
        // are formatted whole.
        const int from = i == a.paragraph ? a.offset : 0;
        const int to = i == b.paragraph ? b.offset : m_doc.paragraphs[i].TextLength();
        const size_t first = SplitRuns(runs, from);
        const size_t last = SplitRuns(runs, to);
        for (size_t r = first; r < last; ++r) {
            RtfCharFormat& f = runs[r].format;
            if (mask & kCharFont) f.font = font;
            if (mask & kCharSize) f.heightTwips = values.heightTwips;
            if (mask & kCharBold) f.bold = values.bold;
            if (mask & kCharItalic) f.italic = values.italic;
            if (mask & kCharUnderline) { f.underline = values.underline; f.underlineColor = underlineColor; }
            if (mask & kCharStrike) f.strike = values.strike;
            if (mask & kCharOffset) f.offsetHalfPoints = values.offsetHalfPoints;
            if (mask & kCharTextColor) f.textColor = textColor;
            if (mask & kCharBackColor) f.backColor = backColor;
            if (mask & kCharHidden) f.hidden = values.hidden;
            if (mask & kCharProtect) f.protect = values.protect;
        }
        TidyRuns(runs);
    }
    Commit(std::move(record), b.paragraph - a.paragraph + 1);
}

// An empty range is not turned away here, unlike in ApplyCharFormat: a bare caret formats its
// paragraph. The numbering font is copied as an index, so it must already refer to this document's
// font table.
void CRichTextEditCore::ApplyParaFormat(int start, int end, const RtfParaFormat& format, uint32_t mask)
{
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    const RtfPlace a = m_doc.Locate(start), b = m_doc.Locate(end);
    // A range that ends at the very start of a paragraph leaves that one out: from paragraph 2 to
    // offset 0 of paragraph 4, paragraphs 2 and 3 are formatted.
    const size_t last = b.paragraph > a.paragraph && b.offset == 0 ? b.paragraph - 1 : b.paragraph;
    Record record = Snapshot(a.paragraph, last);
    for (size_t i = a.paragraph; i <= last; ++i) {
        RtfParaFormat& f = m_doc.paragraphs[i].format;
        if (mask & kParaAlignment)
            f.alignment = format.alignment;
        if (mask & kParaIndents) {
            f.leftIndent = format.leftIndent;
            f.rightIndent = format.rightIndent;
            f.firstIndent = format.firstIndent;
        }
        if (mask & kParaSpacing) {
            f.spaceBefore = format.spaceBefore;
            f.spaceAfter = format.spaceAfter;
            f.lineSpacing = format.lineSpacing;
            f.lineSpacingMultiple = format.lineSpacingMultiple;
        }
        if (mask & kParaTabs)
            f.tabs = format.tabs;
        if (mask & kParaNumbering) {
            f.numbering = format.numbering;
            f.numberingStart = format.numberingStart;
            f.numberingIndent = format.numberingIndent;
            f.numberingBefore = format.numberingBefore;
            f.numberingAfter = format.numberingAfter;
            f.numberingFont = format.numberingFont;
        }
    }
    Commit(std::move(record), last - a.paragraph + 1);
}

HRESULT CRichTextEditCore::InsertRtf(int position, std::string_view rtf)
{
    CRichTextDoc part;
    const HRESULT hr = CRtfReader().Read(rtf, part);
    InsertDocument(position, std::move(part));
    return hr;
}

// The part must hold at least one paragraph. Its indices are first translated to this document's
// tables; then the target paragraph is split and the part is fitted between the halves.
void CRichTextEditCore::InsertDocument(int position, CRichTextDoc part)
{
    const RtfPlace place = m_doc.Locate(position);
    Record record = Snapshot(place.paragraph, place.paragraph, true);
    const size_t countBefore = m_doc.paragraphs.size();
    // The part's fonts, colours and fields join the document's tables.
    const int fieldBase = int(m_doc.fields.size());
    m_doc.fields.insert(m_doc.fields.end(), part.fields.begin(), part.fields.end());
    const auto color = [&](int index) {
        // Index 0 and indices outside the part's table become colour 0.
        return index > 0 && size_t(index) < part.colors.size() ? m_doc.ColorIndex(part.colors[size_t(index)]) : 0;
    };
    const auto font = [&](int index) {
        return index >= 0 && size_t(index) < part.fonts.size() ? m_doc.FontIndex(part.fonts[size_t(index)]) : 0;
    };
    for (RtfParagraph& paragraph : part.paragraphs) {
        // A numbered list's number font is an index into the part's table as well.
        int& numberingFont = paragraph.format.numberingFont;
        // A negative value stays as it is and an unknown index becomes -1, whereas a run with an
        // unknown font falls back to font 0.
        if (numberingFont >= 0)
            numberingFont = size_t(numberingFont) < part.fonts.size() ? font(numberingFont) : -1;
        for (RtfRun& run : paragraph.runs) {
            RtfCharFormat& f = run.format;
            f.font = font(f.font);
            f.textColor = color(f.textColor);
            f.backColor = color(f.backColor);
            f.underlineColor = color(f.underlineColor);
            // Field 0 means no field and must stay 0. With 5 fields already in the document, the
            // part's field 1 becomes 6.
            if (f.field)
                f.field += fieldBase;
        }
    }
    SplitParagraph(place.paragraph, place.offset);
    auto& paragraphs = m_doc.paragraphs;
    const size_t head = place.paragraph;
    auto& parts = part.paragraphs;
    auto append = [](RtfParagraph& to, std::vector<RtfRun>& runs) {
        to.runs.insert(to.runs.end(), std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
        TidyRuns(to.runs);
    };
    append(paragraphs[head], parts.front().runs);
    // A single paragraph goes inline: the split is joined again and the former paragraph format
    // stays.
    if (parts.size() == 1) {
        MergeWithNext(head);
        paragraphs[head].format = record.before.front().format;
    } else {
        // With several paragraphs, the front half takes over the end of the part's first
        // paragraph, and its format too unless that end is a plain paragraph mark.
        if (parts.front().end != ParagraphEnd::Paragraph)
            paragraphs[head].format = parts.front().format;
        paragraphs[head].end = parts.front().end;
        paragraphs[head].rowDefinition = parts.front().rowDefinition;
        RtfParagraph& tail = paragraphs[head + 1];
        tail.runs.insert(tail.runs.begin(), std::make_move_iterator(parts.back().runs.begin()),
                         std::make_move_iterator(parts.back().runs.end()));
        TidyRuns(tail.runs);
        // Only the paragraphs between the part's first and last go in here, none for a part of
        // two. The tail is finished beforehand because this insert can invalidate its reference.
        paragraphs.insert(paragraphs.begin() + std::ptrdiff_t(head + 1), std::make_move_iterator(parts.begin() + 1),
                          std::make_move_iterator(parts.end() - 1));
    }
    Commit(std::move(record), 1 + m_doc.paragraphs.size() - countBefore);
}

std::u16string CRichTextEditCore::GetText(int start, int end) const
{
    return m_doc.Characters(start, end);
}

std::string CRichTextEditCore::GetRtf(int start, int end) const
{
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    const RtfPlace a = m_doc.Locate(start), b = m_doc.Locate(end);
    CRichTextDoc part;
    // The tables are copied whole so that the indices in the copied runs stay valid.
    part.fonts = m_doc.fonts;
    part.colors = m_doc.colors;
    part.fields = m_doc.fields;
    part.paragraphs.assign(m_doc.paragraphs.begin() + std::ptrdiff_t(a.paragraph),
                           m_doc.paragraphs.begin() + std::ptrdiff_t(b.paragraph + 1));
    RtfParagraph& last = part.paragraphs.back();
    // The end is cut before the start, since both may lie in one paragraph: for 2 to 4 of
    // "abcdef", cutting the end leaves "abcd" and then the start leaves "cd". The other order
    // would shift the end offset.
    RemoveText(last, b.offset, last.TextLength());
    RemoveText(part.paragraphs.front(), 0, a.offset);
    part.paragraphs.back().end = ParagraphEnd::Last;
    part.paragraphs.back().rowDefinition.reset();
    std::string rtf;
    CRtfWriter().Write(part, rtf);
    return rtf;
}

} // namespace richtext
