/*
 * Turns a document model into RTF text, appended to one string in a single forward pass. A header
 * with the font and color tables comes first, then each paragraph in turn as start, runs and end.
 * The writer tracks the character format a reader would hold at the current point and emits only
 * the differences, so the order of calls matters. Groups that a reader leaves by restoring its
 * state need the same restoring here, as field results do.
 */
#include "richtext/CRtfWriter.h"

#include "richtext/RtfCodePages.h"

#include <cstdio>

namespace richtext {

namespace {

class WriterImpl {
public:
    WriterImpl(const CRichTextDoc& doc, std::string& out) : m_doc(doc), m_out(out) {}
    void Run();

private:
    void Word(const char* word);
    void Word(const char* word, int param);
    void Text(std::u16string_view text, int codePage, bool fontName = false);
    void Header();
    void FontTable();
    void ColorTable();
    void ParagraphStart(size_t index);
    void ParagraphFormat(const RtfParaFormat& format);
    void NumberingGroups(size_t index);
    void CharacterChanges(const RtfCharFormat& to);
    void Runs(const RtfParagraph& paragraph);
    void OpenField(int field);
    void CloseField();
    void ParagraphEnd(const RtfParagraph& paragraph);
    int CodePageOf(int font) const;

    // Document and output are held by reference, so both must outlive the writer and the document
    // must not change while it runs.
    const CRichTextDoc& m_doc;
    std::string& m_out;
    bool m_needSpace = false;   // a control word was written last: literal text needs its delimiter
    RtfCharFormat m_state;      // what a reader's state holds at this point
    // Copy of m_state taken before a field's groups open, put back when they close.
    RtfCharFormat m_beforeField;
    // Number of the field whose result group is open, 0 when none is.
    int m_openField = 0;
};

constexpr const char* kUnderlineWords[] = {
    "\\ulnone", "\\ul", "\\ulw", "\\uldb", "\\uld", "\\uldash", "\\uldashd", "\\uldashdd", "\\ulth", "\\ulwave",
    "\\ulhwave", "\\ululdbwave",
};

// The delimiter is left pending, not written: a following control word or brace ends this word by
// itself, and only literal text needs the space. Bold then "x" gives "\b x", bold then italic
// gives "\b\i".
void WriterImpl::Word(const char* word)
{
    m_out += word;
    m_needSpace = true;
}

void WriterImpl::Word(const char* word, int param)
{
    m_out += word;
    m_out += std::to_string(param);
    m_needSpace = true;
}

void WriterImpl::Text(std::u16string_view text, int codePage, bool fontName)
{
    char buffer[16];
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x80 && c != u'\\' && c != u'{' && c != u'}' && !(fontName && c == u';')) {
            // Without the space, "\f1" followed by the text "2" would be read as font 12. A text
            // that itself starts with a space gets two, since the reader swallows the first.
            if (m_needSpace) {
                m_out += ' ';
                m_needSpace = false;
            }
            m_out += char(c);
            continue;
        }
        if (c == u'\\' || c == u'{' || c == u'}') {
            m_out += '\\';
            m_out += char(c);
            m_needSpace = false;
        } else if (c == u'\t' && !fontName) {
            Word("\\tab");
        } else if (c == kLineBreakChar && !fontName) {
            Word("\\line");
        } else if (const int byte = codePage == 1252 ? EncodeCp1252(c) : (c < 0x80 ? int(c) : -1); byte >= 0) {
            std::snprintf(buffer, sizeof buffer, "\\'%02x", byte);
            m_out += buffer;
            m_needSpace = false;
        } else {
            std::snprintf(buffer, sizeof buffer, "\\u%d?", int(int16_t(c)));
            m_out += buffer;
            m_needSpace = false;
        }
    }
}

// A font index outside the table counts as charset 0, and a charset without a code page gives
// 1252, the default the header declares.
int WriterImpl::CodePageOf(int font) const
{
    int charset = 0;
    if (font >= 0 && size_t(font) < m_doc.fonts.size())
        charset = m_doc.fonts[size_t(font)].charset;
    const int codePage = CodePageOfCharset(charset);
    return codePage ? codePage : 1252;
}

void WriterImpl::Header()
{
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033";
    FontTable();
    m_out += "\r\n";
    ColorTable();
    m_out += "\\viewkind4\\uc1 \r\n";
    m_needSpace = false;
}

void WriterImpl::FontTable()
{
    m_out += "{\\fonttbl";
    // The position in the list is the \f number, so fonts must be written in order with none left
    // out.
    for (size_t i = 0; i < m_doc.fonts.size(); ++i) {
        const RtfFont& font = m_doc.fonts[i];
        m_out += "{";
        Word("\\f", int(i));
        m_out += '\\';
        m_out += font.family.empty() ? std::string("fnil") : font.family;
        if (font.pitch >= 0)
            Word("\\fprq", font.pitch);
        Word("\\fcharset", font.charset);
        m_out += ' ';
        m_needSpace = false;
        const int codePage = CodePageOfCharset(font.charset);
        Text(font.face, codePage ? codePage : 1252, true);
        m_out += ";}";
        m_needSpace = false;
    }
    m_out += "}";
}

void WriterImpl::ColorTable()
{
    // Entry 0 is the automatic color, written as the empty entry before the first semicolon. A
    // list with nothing beyond it needs no table.
    if (m_doc.colors.size() <= 1)
        return;
    m_out += "{\\colortbl ;";
    for (size_t i = 1; i < m_doc.colors.size(); ++i) {
        const RtfColor& color = m_doc.colors[i];
        Word("\\red", color.red);
        Word("\\green", color.green);
        Word("\\blue", color.blue);
        m_out += ';';
    }
    m_out += "}\r\n";
    m_needSpace = false;
}

void WriterImpl::ParagraphFormat(const RtfParaFormat& format)
{
    // \pard resets the paragraph to defaults, so below it only values that differ from them are
    // written.
    Word("\\pard");
    if (format.inTable)
        Word("\\intbl");
    switch (format.alignment) {
    case Alignment::Left: break;
    case Alignment::Center: Word("\\qc"); break;
    case Alignment::Right: Word("\\qr"); break;
    case Alignment::Justify: Word("\\qj"); break;
    }
    if (format.leftIndent)
        Word("\\li", format.leftIndent);
    if (format.rightIndent)
        Word("\\ri", format.rightIndent);
    if (format.firstIndent)
        Word("\\fi", format.firstIndent);
    if (format.spaceBefore)
        Word("\\sb", format.spaceBefore);
    if (format.spaceAfter)
        Word("\\sa", format.spaceAfter);
    if (format.lineSpacing)
        Word("\\sl", format.lineSpacing);
    if (format.lineSpacingMultiple)
        Word("\\slmult1");
    constexpr const char* kTabKinds[] = {nullptr, "\\tqc", "\\tqr", "\\tqdec"};
    for (const RtfTabStop& tab : format.tabs) {
        // The kind word applies to the next \tx and must precede it. Kind 0, a left tab, has no
        // word.
        if (tab.kind > 0 && tab.kind < 4)
            Word(kTabKinds[tab.kind]);
        Word("\\tx", tab.position);
    }
}

void WriterImpl::NumberingGroups(size_t index)
{
    const RtfParaFormat& format = m_doc.paragraphs[index].format;
    if (format.numbering == Numbering::None)
        return;
    // What the number shows, for readers that do not number paragraphs themselves.
    m_out += "{";
    // The \f in this group does not touch m_state, because the reader drops it at the closing
    // brace.
    Word("\\pntext");
    if (format.numberingFont >= 0)
        Word("\\f", format.numberingFont);
    Text(ListNumberText(m_doc, index), 1252);
    Word("\\tab");
    m_out += "}{\\*";
    switch (format.numbering) {
    case Numbering::Bullet: Word("\\pn\\pnlvlblt"); break;
    case Numbering::Arabic: Word("\\pn\\pnlvlbody\\pndec"); break;
    case Numbering::LowerLetter: Word("\\pn\\pnlvlbody\\pnlcltr"); break;
    case Numbering::UpperLetter: Word("\\pn\\pnlvlbody\\pnucltr"); break;
    case Numbering::LowerRoman: Word("\\pn\\pnlvlbody\\pnlcrm"); break;
    case Numbering::UpperRoman: Word("\\pn\\pnlvlbody\\pnucrm"); break;
    case Numbering::None: break;
    }
    if (format.numberingFont >= 0)
        Word("\\pnf", format.numberingFont);
    if (format.numberingStart != 1)
        Word("\\pnstart", format.numberingStart);
    Word("\\pnindent", format.numberingIndent);
    if (!format.numberingBefore.empty()) {
        m_out += "{";
        Word("\\pntxtb");
        // Runs have not been written yet, so the font in force is still the one left by the
        // preceding text, not the paragraph's own.
        Text(format.numberingBefore, CodePageOf(m_state.font));
        m_out += "}";
    }
    if (!format.numberingAfter.empty()) {
        m_out += "{";
        Word("\\pntxta");
        Text(format.numberingAfter, CodePageOf(m_state.font));
        m_out += "}";
    }
    m_out += "}";
    m_needSpace = false;
}

void WriterImpl::ParagraphStart(size_t index)
{
    const RtfParagraph& paragraph = m_doc.paragraphs[index];
    const RtfParagraph* previous = index > 0 ? &m_doc.paragraphs[index - 1] : nullptr;
    // True at the first paragraph of a table row. The row definition must come before the cells
    // but is stored on the paragraph that ends the row, hence the forward search. If the table
    // stops before such a paragraph, no \trowd is written.
    if (paragraph.format.inTable && (!previous || previous->end == ParagraphEnd::Row || !previous->format.inTable)) {
        for (size_t j = index; j < m_doc.paragraphs.size() && m_doc.paragraphs[j].format.inTable; ++j) {
            if (m_doc.paragraphs[j].end == ParagraphEnd::Row) {
                Word("\\trowd");
                m_out += m_doc.paragraphs[j].RowDefinition();
                break;
            }
        }
    }
    // Paragraph format carries over in RTF, so an equal one is not repeated.
    if (!previous || !(previous->format == paragraph.format))
        ParagraphFormat(paragraph.format);
    NumberingGroups(index);
}

// Writes words only for properties that differ from m_state, then makes m_state match. Character
// format runs on across paragraphs, as \pard does not reset it.
void WriterImpl::CharacterChanges(const RtfCharFormat& to)
{
    RtfCharFormat& from = m_state;
    if (from.font != to.font)
        Word("\\f", to.font);
    if (from.heightTwips != to.heightTwips)
        Word("\\fs", (to.heightTwips + 5) / 10);
    if (from.bold != to.bold)
        Word(to.bold ? "\\b" : "\\b0");
    if (from.italic != to.italic)
        Word(to.italic ? "\\i" : "\\i0");
    if (from.underline != to.underline)
        Word(kUnderlineWords[size_t(to.underline)]);
    if (from.underlineColor != to.underlineColor)
        Word("\\ulc", to.underlineColor);
    if (from.strike != to.strike)
        Word(to.strike ? "\\strike" : "\\strike0");
    if (from.offsetHalfPoints != to.offsetHalfPoints) {
        if (to.offsetHalfPoints < 0)
            Word("\\dn", -to.offsetHalfPoints);
        else
            Word("\\up", to.offsetHalfPoints);
    }
    if (from.textColor != to.textColor)
        Word("\\cf", to.textColor);
    if (from.backColor != to.backColor)
        Word("\\highlight", to.backColor);
    if (from.hidden != to.hidden)
        Word(to.hidden ? "\\v" : "\\v0");
    if (from.protect != to.protect)
        Word(to.protect ? "\\protect" : "\\protect0");
    // Field membership is expressed by groups, not by a control word, so it is kept out of the
    // tracked format.
    const int field = from.field;
    from = to;
    from.field = field;
}

void WriterImpl::OpenField(int field)
{
    m_beforeField = m_state;
    m_out += "{\\field{\\*\\fldinst{";
    m_needSpace = false;
    // Field numbers start at 1. One outside the list still gets its groups, with an empty
    // instruction.
    if (field > 0 && size_t(field) <= m_doc.fields.size())
        Text(m_doc.fields[size_t(field - 1)].instruction, CodePageOf(m_state.font));
    m_out += "}}{\\fldrslt{";
    m_needSpace = false;
    m_openField = field;
}

void WriterImpl::CloseField()
{
    if (!m_openField)
        return;
    // Closes the three groups OpenField left open: the inner result group, \fldrslt and \field.
    // The reader then returns to its format from before the field, so m_state must too, or later
    // changes would be left out.
    m_out += "}}}";
    m_needSpace = false;
    m_state = m_beforeField;
    m_openField = 0;
}

void WriterImpl::Runs(const RtfParagraph& paragraph)
{
    for (const RtfRun& run : paragraph.runs) {
        if (run.format.field != m_openField) {
            CloseField();
            if (run.format.field)
                OpenField(run.format.field);
        }
        // Must follow OpenField, so that the format words land inside the result group.
        CharacterChanges(run.format);
        if (run.IsObject()) {
            // The object's stored group bytes go out unchanged.
            m_out += *run.object;
            m_needSpace = false;
        } else {
            Text(run.text, CodePageOf(run.format.font));
        }
    }
    // A field never stays open past its paragraph; one that spans two paragraphs is written as two
    // fields.
    CloseField();
}

void WriterImpl::ParagraphEnd(const RtfParagraph& paragraph)
{
    switch (paragraph.end) {
    case ParagraphEnd::Cell:
        Word("\\cell");
        break;
    case ParagraphEnd::Row:
        m_out += "\\row\r\n";
        m_needSpace = false;
        break;
    case ParagraphEnd::Paragraph:
    case ParagraphEnd::Last:
        m_out += "\\par\r\n";
        m_needSpace = false;
        break;
    }
}

void WriterImpl::Run()
{
    Header();
    for (size_t i = 0; i < m_doc.paragraphs.size(); ++i) {
        ParagraphStart(i);
        Runs(m_doc.paragraphs[i]);
        ParagraphEnd(m_doc.paragraphs[i]);
    }
    m_out += "}\r\n";
}

} // namespace

void CRtfWriter::Write(const CRichTextDoc& doc, std::string& out)
{
    out.clear();
    WriterImpl writer(doc, out);
    writer.Run();
}

} // namespace richtext
