/*
 * Turns RTF bytes into a CRichTextDoc in one forward pass; input that does not begin with {\rtf is
 * taken as plain text. Run looks at the next byte: braces push and pop a copy of the formatting
 * state, a backslash word is looked up and offered to the handlers in turn, and the rest is text.
 * The state's destination decides whether a character lands in a run, a font name, a field
 * instruction or nowhere. Bytes that need a code page are collected and decoded together, so they
 * are flushed before the state they depend on changes. Finish then trims and repairs the document.
 */
#include "richtext/CRtfReader.h"

#include "core/text/StringConversions.h"
#include "platform/base/CStringT.h"
#include "richtext/RtfCodePages.h"
#include "richtext/RtfControlWord.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace richtext {

namespace {

// Several spellings may share one value, such as highlight and chcbpat with Cb. Skip marks groups
// that are dropped whole, Transparent a group whose content is read as if it stood in the group
// around it.
enum class Kw : uint8_t {
    Unknown, Ansi, Mac, Pc, Pca, Ansicpg, Deff, Fonttbl, Colortbl, F, Fcharset, Fprq, Family, Red, Green, Blue,
    Plain, Fs, B, I, Ul, Ulnone, Ulw, Uldb, Uld, Uldash, Uldashd, Uldashdd, Ulth, Ulwave, Ulhwave, Ululdbwave, Ulc,
    Strike, Up, Dn, Super, Sub, Nosupersub, Cf, Cb, V, Protect, Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Tx,
    Tqc, Tqr, Tqdec, Intbl, Par, Line, Tab, Cell, Row, Nestcell, Nestrow, Trowd, Char, U, Uc, Bin, Field,
    Fldinst, Fldrslt, Pict, Object, Transparent, Skip, Pn, Pnlvlblt, Pnlvlbody, Pndec, Pnlcltr, Pnucltr, Pnlcrm,
    Pnucrm, Pnstart, Pnindent, Pntxtb, Pntxta, Pnf, Ls, Sl, Slmult,
};

struct KwEntry {
    Kw kw;
    char16_t ch; // the character of Kw::Char words
};

// The source list for KeywordIndex. The keys are views of string literals, so the index can copy
// them without owning any text; the match is case-sensitive.
const std::unordered_map<std::string_view, KwEntry>& Keywords()
{
    static const std::unordered_map<std::string_view, KwEntry> table = {
        {"ansi", {Kw::Ansi, 0}}, {"mac", {Kw::Mac, 0}}, {"pc", {Kw::Pc, 0}}, {"pca", {Kw::Pca, 0}},
        {"ansicpg", {Kw::Ansicpg, 0}}, {"deff", {Kw::Deff, 0}}, {"fonttbl", {Kw::Fonttbl, 0}},
        {"colortbl", {Kw::Colortbl, 0}}, {"f", {Kw::F, 0}}, {"fcharset", {Kw::Fcharset, 0}}, {"fprq", {Kw::Fprq, 0}},
        {"fnil", {Kw::Family, 0}}, {"froman", {Kw::Family, 0}}, {"fswiss", {Kw::Family, 0}},
        {"fmodern", {Kw::Family, 0}}, {"fscript", {Kw::Family, 0}}, {"fdecor", {Kw::Family, 0}},
        {"ftech", {Kw::Family, 0}}, {"fbidi", {Kw::Family, 0}}, {"red", {Kw::Red, 0}}, {"green", {Kw::Green, 0}},
        {"blue", {Kw::Blue, 0}}, {"plain", {Kw::Plain, 0}}, {"fs", {Kw::Fs, 0}}, {"b", {Kw::B, 0}},
        {"i", {Kw::I, 0}}, {"ul", {Kw::Ul, 0}}, {"ulnone", {Kw::Ulnone, 0}}, {"ulw", {Kw::Ulw, 0}},
        {"uldb", {Kw::Uldb, 0}}, {"uld", {Kw::Uld, 0}}, {"uldash", {Kw::Uldash, 0}}, {"uldashd", {Kw::Uldashd, 0}},
        {"uldashdd", {Kw::Uldashdd, 0}}, {"ulth", {Kw::Ulth, 0}}, {"ulwave", {Kw::Ulwave, 0}},
        {"ulhwave", {Kw::Ulhwave, 0}}, {"ululdbwave", {Kw::Ululdbwave, 0}}, {"ulc", {Kw::Ulc, 0}},
        {"strike", {Kw::Strike, 0}}, {"striked", {Kw::Strike, 0}}, {"up", {Kw::Up, 0}}, {"dn", {Kw::Dn, 0}},
        {"super", {Kw::Super, 0}}, {"sub", {Kw::Sub, 0}}, {"nosupersub", {Kw::Nosupersub, 0}},
        {"cf", {Kw::Cf, 0}}, {"cb", {Kw::Cb, 0}}, {"highlight", {Kw::Cb, 0}}, {"chcbpat", {Kw::Cb, 0}},
        {"v", {Kw::V, 0}}, {"protect", {Kw::Protect, 0}}, {"pard", {Kw::Pard, 0}}, {"ql", {Kw::Ql, 0}},
        {"qc", {Kw::Qc, 0}}, {"qr", {Kw::Qr, 0}}, {"qj", {Kw::Qj, 0}}, {"li", {Kw::Li, 0}}, {"ri", {Kw::Ri, 0}},
        {"fi", {Kw::Fi, 0}}, {"sb", {Kw::Sb, 0}}, {"sa", {Kw::Sa, 0}}, {"tx", {Kw::Tx, 0}}, {"tb", {Kw::Tx, 0}},
        {"tqc", {Kw::Tqc, 0}}, {"tqr", {Kw::Tqr, 0}}, {"tqdec", {Kw::Tqdec, 0}}, {"intbl", {Kw::Intbl, 0}},
        {"par", {Kw::Par, 0}}, {"sect", {Kw::Par, 0}}, {"page", {Kw::Par, 0}}, {"line", {Kw::Line, 0}},
        {"tab", {Kw::Tab, 0}}, {"cell", {Kw::Cell, 0}}, {"row", {Kw::Row, 0}}, {"nestcell", {Kw::Nestcell, 0}},
        {"nestrow", {Kw::Nestrow, 0}}, {"trowd", {Kw::Trowd, 0}},
        {"emdash", {Kw::Char, 0x2014}}, {"endash", {Kw::Char, 0x2013}}, {"emspace", {Kw::Char, 0x2003}},
        {"enspace", {Kw::Char, 0x2002}}, {"qmspace", {Kw::Char, 0x2005}}, {"bullet", {Kw::Char, 0x2022}},
        {"lquote", {Kw::Char, 0x2018}}, {"rquote", {Kw::Char, 0x2019}}, {"ldblquote", {Kw::Char, 0x201C}},
        {"rdblquote", {Kw::Char, 0x201D}}, {"zwj", {Kw::Char, 0x200D}}, {"zwnj", {Kw::Char, 0x200C}},
        {"ltrmark", {Kw::Char, 0x200E}}, {"rtlmark", {Kw::Char, 0x200F}},
        {"u", {Kw::U, 0}}, {"uc", {Kw::Uc, 0}}, {"bin", {Kw::Bin, 0}}, {"field", {Kw::Field, 0}},
        {"fldinst", {Kw::Fldinst, 0}}, {"fldrslt", {Kw::Fldrslt, 0}}, {"pict", {Kw::Pict, 0}},
        {"object", {Kw::Object, 0}}, {"shppict", {Kw::Transparent, 0}}, {"pn", {Kw::Pn, 0}},
        {"pnlvlblt", {Kw::Pnlvlblt, 0}}, {"pnlvlbody", {Kw::Pnlvlbody, 0}}, {"pnlvlcont", {Kw::Pnlvlbody, 0}},
        {"pndec", {Kw::Pndec, 0}}, {"pnlcltr", {Kw::Pnlcltr, 0}}, {"pnucltr", {Kw::Pnucltr, 0}},
        {"pnlcrm", {Kw::Pnlcrm, 0}}, {"pnucrm", {Kw::Pnucrm, 0}}, {"pnstart", {Kw::Pnstart, 0}},
        {"pnindent", {Kw::Pnindent, 0}}, {"pntxtb", {Kw::Pntxtb, 0}}, {"pntxta", {Kw::Pntxta, 0}},
        {"pnf", {Kw::Pnf, 0}}, {"ls", {Kw::Ls, 0}}, {"sl", {Kw::Sl, 0}}, {"slmult", {Kw::Slmult, 0}},
        // Destinations whose content is not text of the document.
        {"nonshppict", {Kw::Skip, 0}}, {"pntext", {Kw::Skip, 0}}, {"listtext", {Kw::Skip, 0}},
        {"stylesheet", {Kw::Skip, 0}}, {"info", {Kw::Skip, 0}}, {"filetbl", {Kw::Skip, 0}},
        {"revtbl", {Kw::Skip, 0}}, {"listtable", {Kw::Skip, 0}}, {"listoverridetable", {Kw::Skip, 0}},
        {"rsidtbl", {Kw::Skip, 0}}, {"header", {Kw::Skip, 0}}, {"headerl", {Kw::Skip, 0}},
        {"headerr", {Kw::Skip, 0}}, {"headerf", {Kw::Skip, 0}}, {"footer", {Kw::Skip, 0}},
        {"footerl", {Kw::Skip, 0}}, {"footerr", {Kw::Skip, 0}}, {"footerf", {Kw::Skip, 0}},
        {"footnote", {Kw::Skip, 0}}, {"annotation", {Kw::Skip, 0}}, {"xe", {Kw::Skip, 0}}, {"tc", {Kw::Skip, 0}},
        {"txe", {Kw::Skip, 0}}, {"shp", {Kw::Skip, 0}}, {"do", {Kw::Skip, 0}}, {"background", {Kw::Skip, 0}},
        {"generator", {Kw::Skip, 0}}, {"themedata", {Kw::Skip, 0}}, {"colorschememapping", {Kw::Skip, 0}},
        {"datastore", {Kw::Skip, 0}}, {"latentstyles", {Kw::Skip, 0}}, {"xmlnstbl", {Kw::Skip, 0}},
        {"mmathPr", {Kw::Skip, 0}}, {"pgdsctbl", {Kw::Skip, 0}}, {"userprops", {Kw::Skip, 0}},
        {"docvar", {Kw::Skip, 0}}, {"template", {Kw::Skip, 0}}, {"panose", {Kw::Skip, 0}},
        {"falt", {Kw::Skip, 0}}, {"fname", {Kw::Skip, 0}},
    };
    return table;
}

// The keywords in an open-addressed table over a hash of a few letters: the reader looks up every
// control word, and this costs far less than hashing the whole word.
class KeywordIndex {
public:
    // Open addressing with linear probing: a word whose slot is taken moves to the next free one,
    // wrapping at the end. The loop ends only because the table has more slots than there are
    // words.
    KeywordIndex()
    {
        for (const auto& [word, entry] : Keywords()) {
            size_t slot = Hash(word);
            while (!m_slots[slot].word.empty())
                slot = (slot + 1) & kMask;
            m_slots[slot] = Slot{word, entry};
        }
    }
    // Follows the same probe path as the constructor and gives up at the first free slot, so at
    // least one slot must stay free. The word must not be empty, since an empty word is what marks
    // a free slot.
    KwEntry Find(std::string_view word) const
    {
        for (size_t slot = Hash(word);; slot = (slot + 1) & kMask) {
            const Slot& candidate = m_slots[slot];
            if (candidate.word.empty())
                return KwEntry{Kw::Unknown, 0};
            if (candidate.word == word)
                return candidate.entry;
        }
    }

private:
    static constexpr size_t kSize = 1024; // well above twice the keywords, so probes stay short
    // Works as a modulo only while kSize is a power of two.
    static constexpr size_t kMask = kSize - 1;
    struct Slot {
        std::string_view word;
        KwEntry entry{Kw::Unknown, 0};
    };
    // Mixes the length, the first six letters and the last one. The length is what separates
    // uldash, uldashd and uldashdd, which agree in their first six letters. The final shift folds
    // higher bits into the ten that the mask keeps.
    static size_t Hash(std::string_view word)
    {
        size_t h = word.size() * 131;
        for (size_t i = 0; i < word.size() && i < 6; ++i)
            h = h * 31 + static_cast<unsigned char>(word[i]);
        h = h * 31 + static_cast<unsigned char>(word.back());
        return (h ^ (h >> 10)) & kMask;
    }
    Slot m_slots[kSize];
};

KwEntry Lookup(std::string_view word)
{
    // Built on the first lookup and only read afterwards. The test for an empty word below is
    // needed because Hash reads the last letter.
    static const KeywordIndex index;
    return word.empty() ? KwEntry{Kw::Unknown, 0} : index.Find(word);
}

// Matches by prefix, so table words need no keyword of their own: trgaph, clbrdrt, cellx and brdrs
// all qualify. ControlWord asks this only after the character and paragraph words have been tried.
bool IsRowDefinitionWord(std::string_view word)
{
    return (word.size() > 2 && word.substr(0, 2) == "tr") || (word.size() > 2 && word.substr(0, 2) == "cl")
        || word == "cellx" || (word.size() >= 4 && word.substr(0, 4) == "brdr");
}

// Where the characters of a group go. Text feeds the document; Numbering itself takes only control
// words, and its two companions collect the text before and after the number.
enum class Dest : uint8_t { Text, FontTable, ColorTable, FieldInst, Numbering, NumberingBefore, NumberingAfter };

// The state in force inside one group. OpenGroup copies it for the inner group and CloseGroup
// drops the copy, which is how formatting set inside braces ends with them.
struct GroupState {
    RtfCharFormat chr;
    RtfParaFormat para;
    int uc = 1;
    Dest dest = Dest::Text;
    size_t start = 0;     // where the group's "{" stands
    bool starred = false; // "\*" seen and no word after it yet
};

int Clamp(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

// 316800 twips, which is 220 inches at 1440 twips to the inch.
constexpr int kMaxTwips = 31680 * 10; // far beyond any page

// The state of one reading. Run does not reset the members, so an object serves for a single call,
// and both the bytes and the document must outlive it.
class ReaderImpl {
public:
    ReaderImpl(std::string_view rtf, CRichTextDoc& doc) : m_rtf(rtf), m_doc(doc) {}
    HRESULT Run();

private:
    // The reference is good only until a group is pushed or popped, as the vector may move its
    // elements.
    GroupState& State() { return m_stack.back(); }
    RtfParagraph& Paragraph() { return m_doc.paragraphs.back(); }

    void OpenGroup();
    void CloseGroup();
    void LeaveDestination(const GroupState& left);
    void SkipGroup();
    void CaptureObject();
    void ControlSymbol(const RtfControlWord& word);
    void ControlWord(const RtfControlWord& word);
    bool Destination(Kw kw);
    bool CharacterWord(Kw kw, const RtfControlWord& word);
    bool ParagraphWord(Kw kw, const RtfControlWord& word);
    void NumberingWord(Kw kw, const RtfControlWord& word);
    void TableWord(Kw kw, const RtfControlWord& word);

    void TextRun();
    void Byte(unsigned char byte, bool escaped = false);
    void FlushPending();
    int CodePage() const;
    // The waiting bytes were written under the old page and are decoded with it first. That
    // decoding may fill the page cache again, so the cache is dropped after it, not before.
    void SetDocumentCodePage(int codePage)
    {
        FlushPending();
        m_docCodePage = codePage;
        m_codePageFont = -1;
    }
    void Emit(char16_t c, bool escaped = false);
    void EmitText(char16_t c);
    void OpenRun();
    void EndParagraph(ParagraphEnd end);
    void ParagraphChanged();

    void BeginFont(int number);
    void FinishFont();
    void ResolveDefaultFont();
    void FinishColor();
    int ColorOf(int number) const;
    RtfCharFormat DefaultCharFormat() const;

    void Finish();

    std::string_view m_rtf;
    CRichTextDoc& m_doc;
    size_t m_pos = 0;
    size_t m_wordStart = 0; // where the control word being handled starts
    // Ends the loop in Run; set when the document's own group closes or when reading cannot go on.
    bool m_done = false;
    // Makes Run return S_FALSE; what was read up to that point stays in the document.
    bool m_damaged = false;
    std::vector<GroupState> m_stack;

    int m_docCodePage = 1252;
    mutable int m_codePageFont = -1; // the font whose code page m_codePage is
    mutable int m_codePage = 1252;
    std::string m_pending; // \'hh and 8-bit bytes waiting to be decoded together
    std::u16string m_decoded;
    // The last waiting byte is the first half of a double-byte character, so the next byte belongs
    // to it whatever its value.
    bool m_leadPending = false;
    int m_skip = 0;        // bytes still to skip after \uN

    bool m_runOpen = false; // the last run of the last paragraph takes the state's text as it is
    // Points into the last run of the last paragraph and is valid only while m_runOpen is set.
    // Code that adds a run or a paragraph must clear m_runOpen, or text would be written through a
    // dangling pointer.
    std::u16string* m_runText = nullptr;

    // The number \deff gave, as the file counts fonts; m_defaultFont is the matching index in the
    // document's font table.
    int m_defaultFontNumber = 0;
    int m_defaultFont = 0;
    // From the file's font numbers, which may have gaps, to indices in the document's font table.
    std::unordered_map<int, int> m_fontNumbers;
    bool m_fontOpen = false;
    // The stack size when the entry's \f was read, by which LeaveDestination tells the end of the
    // entry's group from the end of a group inside it.
    size_t m_fontDepth = 0;
    int m_fontNumber = 0;
    RtfFont m_font;

    // From the file's colour numbers to indices in the document's table; an entry without
    // components maps to 0.
    std::vector<int> m_colorMap;
    RtfColor m_color;
    // Tells an entry with components, even \red0\green0\blue0, from an empty one.
    bool m_colorSet = false;

    std::u16string m_instruction;
    // Filled while a \pn group is read and copied to the paragraph format when that group closes.
    RtfParaFormat m_numbering;
    // The kind for the next \tx alone; reading that stop sets it back to 0.
    uint8_t m_tabKind = 0;

    std::string m_rowDefinition;
    // The definition as the rows hold it. Consecutive rows with the same definition share one
    // string; it is reset when the definition changes, and rows that already hold the old string
    // keep it.
    std::shared_ptr<const std::string> m_sharedRow;
    // Set from \trowd until the next \cell or \row in the text; only in between are row words
    // collected.
    bool m_rowOpen = false;
};

HRESULT ReaderImpl::Run()
{
    m_doc = CRichTextDoc();
    // A state below the document's own group, never popped, so State() works at all times. A stack
    // of one therefore means that the document's group is not open.
    m_stack.emplace_back();
    while (!m_done && m_pos < m_rtf.size()) {
        const unsigned char c = static_cast<unsigned char>(m_rtf[m_pos]);
        switch (c) {
        case '{':
            OpenGroup();
            break;
        case '}':
            ++m_pos;
            CloseGroup();
            break;
        case '\\': {
            const RtfControlWord word = ParseRtfControlWord(m_rtf, m_pos);
            // Kept before m_pos moves on, because CaptureObject copies from the start of the word.
            // m_pos then goes past the word before its handler runs, so that a handler can move it
            // further, as \bin and \'hh do.
            m_wordStart = m_pos;
            m_pos = word.next;
            if (word.word.empty())
                ControlSymbol(word);
            else
                ControlWord(word);
            break;
        }
        case '\r':
        case '\n':
        case 0:
            ++m_pos;
            break;
        default:
            TextRun();
            break;
        }
    }
    // The input ended, or reading stopped, with a group still open.
    if (m_stack.size() > 1)
        m_damaged = true;
    Finish();
    return m_damaged ? S_FALSE : S_OK;
}

void ReaderImpl::OpenGroup()
{
    FlushPending();
    m_skip = 0;
    // The bottom state counts in the size, so exactly kMaxDepth groups may be open at once; one
    // more stops the reading.
    if (m_stack.size() > size_t(kMaxDepth)) {
        m_damaged = true;
        m_done = true;
        return;
    }
    // A copy, not a reference: push_back may move the states while the new one is being added.
    GroupState state = State();
    state.start = m_pos;
    state.starred = false;
    m_stack.push_back(std::move(state));
    m_runOpen = false;
    ++m_pos;
}

void ReaderImpl::CloseGroup()
{
    // The bytes belong to the font and destination of the group that is closing, so they are
    // decoded before it is popped.
    FlushPending();
    m_skip = 0;
    m_runOpen = false;
    if (m_stack.size() <= 1)
        return; // a closing brace too many: nothing to close
    // Taken off the stack first, so that State() in LeaveDestination is already the group around
    // it.
    const GroupState left = std::move(m_stack.back());
    m_stack.pop_back();
    LeaveDestination(left);
    if (m_stack.size() == 1)
        m_done = true; // the document's own group closed
}

// Hands over what a destination group collected. Inner groups inherit the destination, so a field
// or numbering is finished only when the group outside has a different one.
void ReaderImpl::LeaveDestination(const GroupState& left)
{
    const Dest now = State().dest;
    if (left.dest == Dest::FontTable) {
        // With the document group, the font table and {\f0 Arial} the entry opens at a stack size
        // of 4. Closing it leaves 3 and finishes a font that lacks its semicolon, while a group
        // closed inside the entry leaves 4 and does not.
        if (m_fontOpen && (m_stack.size() < m_fontDepth || now != Dest::FontTable))
            FinishFont();
        // Only now are the fonts known that \deff, usually written before the table, refers to.
        if (now != Dest::FontTable)
            ResolveDefaultFont();
    } else if (left.dest == Dest::FieldInst && now != Dest::FieldInst) {
        m_doc.fields.push_back(RtfField{m_instruction});
        // Field numbers count from 1, with 0 for no field. The number goes into the group around
        // the instruction, so a \fldrslt group opened next copies it and its text belongs to the
        // field; when the outer group closes, the number goes with it.
        State().chr.field = int(m_doc.fields.size());
        m_instruction.clear();
    } else if (left.dest == Dest::Numbering && now != Dest::Numbering && now != Dest::NumberingBefore
               && now != Dest::NumberingAfter) {
        // The format of the group around \pn, so the numbering holds for the text that follows
        // there.
        RtfParaFormat& para = State().para;
        // A group that names no kind of numbering numbers nothing: its font, start and texts have
        // nothing to apply to, and a document written again would not carry them.
        const bool numbered = m_numbering.numbering != Numbering::None;
        const RtfParaFormat unnumbered;
        para.numbering = m_numbering.numbering;
        para.numberingStart = numbered ? m_numbering.numberingStart : unnumbered.numberingStart;
        para.numberingIndent = numbered ? m_numbering.numberingIndent : unnumbered.numberingIndent;
        para.numberingBefore = numbered ? m_numbering.numberingBefore : unnumbered.numberingBefore;
        para.numberingAfter = numbered ? m_numbering.numberingAfter : unnumbered.numberingAfter;
        para.numberingFont = numbered ? m_numbering.numberingFont : unnumbered.numberingFont;
        ParagraphChanged();
    }
}

// Drops the rest of the current group, with FindRtfGroupEnd stepping over nested groups and binary
// data. The state is popped here directly, without LeaveDestination. A group without an end marks
// the document as damaged and stops the reading.
void ReaderImpl::SkipGroup()
{
    const size_t end = FindRtfGroupEnd(m_rtf, State().start);
    m_pending.clear();
    m_leadPending = false;
    if (end == std::string_view::npos) {
        m_damaged = true;
        m_done = true;
        return;
    }
    m_pos = end;
    m_stack.pop_back();
    m_runOpen = false;
    // The skipped group was the document's own, so nothing is left to read.
    if (m_stack.size() <= 1)
        m_done = true;
}

// Keeps a picture or object as raw RTF in a run of its own, then skips its group. It is kept only
// in document text and only in a group of its own: the bottom state, the document and the object
// make a stack of at least 3.
void ReaderImpl::CaptureObject()
{
    const size_t end = FindRtfGroupEnd(m_rtf, State().start);
    if (end != std::string_view::npos && State().dest == Dest::Text && m_stack.size() > 2) {
        // The object is kept from its \pict or \object word on: whatever stood in its group before
        // that word has been read already, and is not kept twice.
        RtfRun run;
        run.format = State().chr;
        // One character stands for the object, so it takes up one position in the text.
        run.text = std::u16string(1, kObjectChar);
        // The brace makes the kept bytes a complete group again, as the end lies just past the
        // closing brace. From {\b\pict 0102} the run keeps {\pict 0102}, and the bold goes into
        // its format.
        std::string bytes = "{";
        bytes.append(m_rtf.substr(m_wordStart, end - m_wordStart));
        run.object = std::make_shared<const std::string>(std::move(bytes));
        Paragraph().format = State().para;
        Paragraph().runs.push_back(std::move(run));
    }
    SkipGroup();
}

void ReaderImpl::ControlSymbol(const RtfControlWord& word)
{
    switch (word.symbol) {
    case '\'': {
        // The two digits start at m_pos. If they are cut off or not hexadecimal, only the \' is
        // dropped and what follows is read as text.
        if (m_pos + 2 > m_rtf.size())
            return;
        const auto hex = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        const int high = hex(m_rtf[m_pos]), low = hex(m_rtf[m_pos + 1]);
        if (high < 0 || low < 0)
            return;
        m_pos += 2;
        // \'e9 gives 14 * 16 + 9 = 233. The byte is marked as escaped so that a semicolon written
        // this way does not end a font name.
        Byte(static_cast<unsigned char>(high * 16 + low), true);
        return;
    }
    case '\\':
    case '{':
    case '}':
        Byte(static_cast<unsigned char>(word.symbol));
        return;
    case '*':
        FlushPending();
        State().starred = true;
        return;
    case '~':
        FlushPending();
        Emit(0x00A0);
        return;
    case '-':
        FlushPending();
        Emit(0x00AD);
        return;
    case '_':
        FlushPending();
        Emit(0x2011);
        return;
    // A backslash before a line break means the same as \par.
    case '\r':
    case '\n':
        FlushPending();
        if (State().dest == Dest::Text)
            EndParagraph(ParagraphEnd::Paragraph);
        return;
    case '\t':
        FlushPending();
        Emit(u'\t');
        return;
    default:
        return;
    }
}

void ReaderImpl::ControlWord(const RtfControlWord& word)
{
    FlushPending();
    const KwEntry entry = Lookup(word.word);
    // Read and cleared before any handler runs, because a handler may pop this state.
    const bool starred = State().starred;
    State().starred = false;
    // Destinations come first, so that a known one is read even after \*, as in {\*\fldinst ...};
    // other starred words lose their whole group.
    if (Destination(entry.kw))
        return;
    if (starred) {
        SkipGroup(); // an optional destination this reader does not know
        return;
    }
    if (CharacterWord(entry.kw, word) || ParagraphWord(entry.kw, word))
        return;
    if (IsRowDefinitionWord(word.word) && m_rowOpen) {
        // The definition is rebuilt as text from the parsed words, such as \trgaph108\cellx2000.
        // No separators are needed, since each word begins with a backslash.
        m_rowDefinition += '\\';
        m_rowDefinition += word.word;
        if (word.hasParam)
            m_rowDefinition += std::to_string(word.param);
        m_sharedRow.reset();
        return;
    }
    switch (entry.kw) {
    case Kw::Ansi: SetDocumentCodePage(1252); break;
    case Kw::Mac: SetDocumentCodePage(10000); break;
    case Kw::Pc: SetDocumentCodePage(437); break;
    case Kw::Pca: SetDocumentCodePage(850); break;
    case Kw::Ansicpg:
        if (word.param > 0 && word.param < 65536)
            SetDocumentCodePage(word.param);
        break;
    // Only noted here; the number is looked up when the font table ends.
    case Kw::Deff: m_defaultFontNumber = word.param; break;
    case Kw::Fcharset:
        if (State().dest == Dest::FontTable && m_fontOpen)
            m_font.charset = Clamp(word.param, 0, 255);
        break;
    case Kw::Fprq:
        if (State().dest == Dest::FontTable && m_fontOpen)
            m_font.pitch = Clamp(word.param, 0, 2);
        break;
    case Kw::Family:
        if (State().dest == Dest::FontTable && m_fontOpen)
            m_font.family = std::string(word.word);
        break;
    case Kw::Red: m_color.red = uint8_t(Clamp(word.param, 0, 255)); m_colorSet = true; break;
    case Kw::Green: m_color.green = uint8_t(Clamp(word.param, 0, 255)); m_colorSet = true; break;
    case Kw::Blue: m_color.blue = uint8_t(Clamp(word.param, 0, 255)); m_colorSet = true; break;
    case Kw::Par:
        if (State().dest == Dest::Text)
            EndParagraph(ParagraphEnd::Paragraph);
        break;
    case Kw::Line: Emit(kLineBreakChar); break;
    case Kw::Tab: Emit(u'\t'); break;
    // Nested tables are flattened into the cell that holds them: their cells become tabs and their
    // rows line breaks.
    case Kw::Nestcell: Emit(u'\t'); break;
    case Kw::Nestrow: Emit(kLineBreakChar); break;
    case Kw::Char: Emit(entry.ch); break;
    case Kw::U: {
        int value = word.param;
        if (value < 0)
            value += 65536;
        Emit(value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(0xFFFD));
        m_skip = State().uc;
        break;
    }
    case Kw::Uc: State().uc = Clamp(word.param, 0, 255); break;
    case Kw::Bin: {
        // The raw data may contain braces and backslashes, so it is jumped over by its length,
        // never parsed.
        const size_t end = SkipRtfBinary(m_rtf, word);
        if (end == std::string_view::npos) {
            m_damaged = true;
            m_done = true;
            break;
        }
        m_pos = end;
        // A whole \bin with its data counts as one fallback character.
        if (m_skip > 0)
            --m_skip;
        break;
    }
    case Kw::Cell:
    case Kw::Row:
    case Kw::Trowd:
        TableWord(entry.kw, word);
        break;
    default:
        NumberingWord(entry.kw, word);
        break;
    }
}

// Returns true when the word was dealt with here. A new destination is set in the current group
// only, so the closing brace brings the old one back.
bool ReaderImpl::Destination(Kw kw)
{
    GroupState& state = State();
    switch (kw) {
    case Kw::Fonttbl:
        state.dest = Dest::FontTable;
        return true;
    case Kw::Colortbl:
        state.dest = Dest::ColorTable;
        // A later colour table starts numbering afresh, while colours already added to the
        // document stay for the text that uses them.
        m_colorMap.clear();
        m_color = RtfColor{};
        m_colorSet = false;
        return true;
    case Kw::Fldinst:
        state.dest = Dest::FieldInst;
        m_instruction.clear();
        return true;
    case Kw::Field:
    case Kw::Fldrslt:
    case Kw::Transparent:
        // Inside an instruction, the group of a nested field or result turns back to text;
        // elsewhere these words change nothing.
        if (state.dest == Dest::FieldInst && kw != Kw::Transparent)
            state.dest = Dest::Text;
        return true;
    case Kw::Pict:
    case Kw::Object:
        CaptureObject();
        return true;
    case Kw::Skip:
        SkipGroup();
        return true;
    case Kw::Pn:
        state.dest = Dest::Numbering;
        m_numbering = RtfParaFormat{};
        return true;
    case Kw::Pntxtb:
    case Kw::Pntxta:
        // Outside a \pn group the word is not taken as a destination, so ControlWord skips its
        // group if it was starred.
        if (state.dest != Dest::Numbering)
            return false;
        state.dest = kw == Kw::Pntxtb ? Dest::NumberingBefore : Dest::NumberingAfter;
        (kw == Kw::Pntxtb ? m_numbering.numberingBefore : m_numbering.numberingAfter).clear();
        return true;
    default:
        return false;
    }
}

// Applies a word to the character format of the current group and returns false for words of
// another kind.
bool ReaderImpl::CharacterWord(Kw kw, const RtfControlWord& word)
{
    RtfCharFormat& chr = State().chr;
    // A switch without a number turns on: \b and \b1 set bold, \b0 clears it.
    const bool on = !word.hasParam || word.param != 0;
    switch (kw) {
    case Kw::Plain: {
        const int field = chr.field; // \plain resets the look, not the field the text belongs to
        chr = DefaultCharFormat();
        chr.field = field;
        break;
    }
    case Kw::F:
        if (State().dest == Dest::FontTable) {
            BeginFont(word.param);
            return true;
        }
        // A number the font table does not have falls back to the default font.
        if (const auto found = m_fontNumbers.find(word.param); found != m_fontNumbers.end())
            chr.font = found->second;
        else
            chr.font = m_defaultFont;
        break;
    case Kw::Fs:
        if (word.hasParam && word.param > 0)
            chr.heightTwips = Clamp(word.param, 1, 3276) * 10;
        break;
    case Kw::B: chr.bold = on; break;
    case Kw::I: chr.italic = on; break;
    case Kw::Strike: chr.strike = on; break;
    case Kw::V: chr.hidden = on; break;
    case Kw::Protect: chr.protect = on; break;
    case Kw::Ul: chr.underline = on ? Underline::Single : Underline::None; break;
    case Kw::Ulnone: chr.underline = Underline::None; break;
    case Kw::Ulw: chr.underline = Underline::Words; break;
    case Kw::Uldb: chr.underline = Underline::Double; break;
    case Kw::Uld: chr.underline = Underline::Dotted; break;
    case Kw::Uldash: chr.underline = Underline::Dash; break;
    case Kw::Uldashd: chr.underline = Underline::DashDot; break;
    case Kw::Uldashdd: chr.underline = Underline::DashDotDot; break;
    case Kw::Ulth: chr.underline = Underline::Thick; break;
    case Kw::Ulwave: chr.underline = Underline::Wave; break;
    case Kw::Ulhwave: chr.underline = Underline::HeavyWave; break;
    case Kw::Ululdbwave: chr.underline = Underline::DoubleWave; break;
    case Kw::Ulc: chr.underlineColor = ColorOf(word.param); break;
    // Without a number the shift is 6 half points; \dn stores its value negated, so \dn4 becomes
    // -4.
    case Kw::Up: chr.offsetHalfPoints = word.hasParam ? Clamp(word.param, -1000, 1000) : 6; break;
    case Kw::Dn: chr.offsetHalfPoints = word.hasParam ? -Clamp(word.param, -1000, 1000) : -6; break;
    case Kw::Super: chr.offsetHalfPoints = 6; break;
    case Kw::Sub: chr.offsetHalfPoints = -6; break;
    case Kw::Nosupersub: chr.offsetHalfPoints = 0; break;
    case Kw::Cf: chr.textColor = ColorOf(word.param); break;
    case Kw::Cb: chr.backColor = ColorOf(word.param); break;
    default: return false;
    }
    // The next text must pass through OpenRun, which compares formats; \b\b0 with no text between
    // therefore does not start a new run.
    m_runOpen = false;
    return true;
}

// Applies a word to the paragraph format of the current group. The open run may go on, as this
// format belongs to the paragraph and not to its runs.
bool ReaderImpl::ParagraphWord(Kw kw, const RtfControlWord& word)
{
    RtfParaFormat& para = State().para;
    const int twips = Clamp(word.param, -kMaxTwips, kMaxTwips);
    switch (kw) {
    case Kw::Pard: para = RtfParaFormat{}; m_tabKind = 0; break;
    case Kw::Ql: para.alignment = Alignment::Left; break;
    case Kw::Qc: para.alignment = Alignment::Center; break;
    case Kw::Qr: para.alignment = Alignment::Right; break;
    case Kw::Qj: para.alignment = Alignment::Justify; break;
    case Kw::Li: para.leftIndent = twips; break;
    case Kw::Ri: para.rightIndent = twips; break;
    case Kw::Fi: para.firstIndent = twips; break;
    case Kw::Sb: para.spaceBefore = twips; break;
    case Kw::Sa: para.spaceAfter = twips; break;
    case Kw::Sl: para.lineSpacing = twips; break;
    case Kw::Slmult: para.lineSpacingMultiple = word.hasParam && word.param != 0; break;
    // The three tab kinds return early: they change nothing until the \tx that follows.
    case Kw::Tqc: m_tabKind = 1; return true;
    case Kw::Tqr: m_tabKind = 2; return true;
    case Kw::Tqdec: m_tabKind = 3; return true;
    case Kw::Tx:
        // Stops beyond the limit are dropped, but the pending kind is used up all the same.
        if (para.tabs.size() < kMaxTabStops)
            para.tabs.push_back(RtfTabStop{twips, m_tabKind});
        m_tabKind = 0;
        break;
    case Kw::Intbl: para.inTable = true; break;
    case Kw::Ls:
        // The list tables are skipped, so the look of the list is unknown here and a bullet stands
        // in, unless a \pn group has already set a kind.
        if (para.numbering == Numbering::None)
            para.numbering = Numbering::Bullet;
        break;
    default: return false;
    }
    ParagraphChanged();
    return true;
}

// Collects the properties of a \pn group. Words that no other handler took also end up here and
// are ignored.
void ReaderImpl::NumberingWord(Kw kw, const RtfControlWord& word)
{
    if (State().dest != Dest::Numbering)
        return;
    switch (kw) {
    case Kw::Pnlvlblt: m_numbering.numbering = Numbering::Bullet; break;
    case Kw::Pnlvlbody:
        // Only a default, so that \pnlcltr keeps its letters whether it comes before or after
        // \pnlvlbody.
        if (m_numbering.numbering == Numbering::None)
            m_numbering.numbering = Numbering::Arabic;
        break;
    case Kw::Pndec: m_numbering.numbering = Numbering::Arabic; break;
    case Kw::Pnlcltr: m_numbering.numbering = Numbering::LowerLetter; break;
    case Kw::Pnucltr: m_numbering.numbering = Numbering::UpperLetter; break;
    case Kw::Pnlcrm: m_numbering.numbering = Numbering::LowerRoman; break;
    case Kw::Pnucrm: m_numbering.numbering = Numbering::UpperRoman; break;
    case Kw::Pnstart: m_numbering.numberingStart = Clamp(word.param, 0, 32767); break;
    case Kw::Pnindent: m_numbering.numberingIndent = Clamp(word.param, -kMaxTwips, kMaxTwips); break;
    case Kw::Pnf:
        if (const auto found = m_fontNumbers.find(word.param); found != m_fontNumbers.end())
            m_numbering.numberingFont = found->second;
        break;
    default: break;
    }
}

// \trowd starts a new definition. \cell and \row end a paragraph and close the definition without
// clearing it, so a row with no \trowd of its own takes the previous one.
void ReaderImpl::TableWord(Kw kw, const RtfControlWord&)
{
    if (kw == Kw::Trowd) {
        m_rowDefinition.clear();
        m_sharedRow.reset();
        m_rowOpen = true;
        return;
    }
    if (State().dest != Dest::Text)
        return;
    m_rowOpen = false;
    EndParagraph(kw == Kw::Cell ? ParagraphEnd::Cell : ParagraphEnd::Row);
}

void ReaderImpl::TextRun()
{
    // Plain ASCII text goes into the run in one piece; everything else byte by byte.
    if (m_skip == 0 && m_pending.empty() && State().dest == Dest::Text && !IsDoubleByteCodePage(CodePage())) {
        size_t end = m_pos;
        while (end < m_rtf.size()) {
            const unsigned char c = static_cast<unsigned char>(m_rtf[end]);
            if (c >= 0x80 || c < 0x20 || c == '{' || c == '}' || c == '\\')
                break;
            ++end;
        }
        // If the first byte is not plain ASCII, nothing was taken and it goes to Byte below, so
        // each call consumes at least one byte.
        if (end > m_pos) {
            OpenRun();
            m_runText->append(m_rtf.begin() + m_pos, m_rtf.begin() + end);
            m_pos = end;
            return;
        }
    }
    Byte(static_cast<unsigned char>(m_rtf[m_pos]));
    ++m_pos;
}

void ReaderImpl::Byte(unsigned char byte, bool escaped)
{
    // Fallback is counted before anything else, so a \'hh uses up one count just as a plain
    // character does.
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    // The second half of a double-byte character may lie in the ASCII range, so it is joined to
    // its lead byte before the ASCII test.
    if (m_leadPending) {
        m_leadPending = false;
        m_pending += char(byte);
        return;
    }
    if (byte < 0x80) {
        // Earlier bytes go out first, to keep the characters in order.
        FlushPending();
        Emit(char16_t(byte), escaped);
        return;
    }
    const int codePage = CodePage();
    if (codePage == 1252) {
        FlushPending();
        Emit(DecodeCp1252(byte));
        return;
    }
    // Held back until a flush, so that a character of several bytes is decoded whole even when
    // each byte came as its own \'hh.
    m_pending += char(byte);
    m_leadPending = IsDoubleByteCodePage(codePage) && IsLeadByte(codePage, byte);
}

void ReaderImpl::FlushPending()
{
    if (m_pending.empty())
        return;
    m_decoded.clear();
    AppendDecoded(CodePage(), m_pending, m_decoded);
    // Emptied before the characters go out, because Emit can come back here through FinishFont;
    // that inner call then finds nothing to do and leaves m_decoded alone during the loop.
    m_pending.clear();
    m_leadPending = false;
    for (char16_t c : m_decoded)
        Emit(c);
}

// Finds the page from the charset of the current font, or of the entry being read inside the font
// table, and falls back to the document's page. The result for text is cached by font index, so a
// change of the document's page or of the font table must reset m_codePageFont.
int ReaderImpl::CodePage() const
{
    int charset = 1;
    const int font = m_stack.back().chr.font;
    if (m_stack.back().dest == Dest::FontTable) {
        if (m_fontOpen)
            charset = m_font.charset;
    } else if (font == m_codePageFont) {
        return m_codePage;
    } else if (font >= 0 && size_t(font) < m_doc.fonts.size()) {
        charset = m_doc.fonts[size_t(font)].charset;
    }
    const int codePage = CodePageOfCharset(charset) ? CodePageOfCharset(charset) : m_docCodePage;
    if (m_stack.back().dest != Dest::FontTable) {
        m_codePageFont = font;
        m_codePage = codePage;
    }
    return codePage;
}

void ReaderImpl::Emit(char16_t c, bool escaped)
{
    switch (State().dest) {
    case Dest::Text:
        EmitText(c);
        break;
    case Dest::FontTable:
        if (c == u';' && !escaped)
            FinishFont(); // "\'3b" is a semicolon inside the name
        else if (m_fontOpen)
            m_font.face += c;
        break;
    case Dest::ColorTable:
        // Other characters in the colour table are ignored.
        if (c == u';')
            FinishColor();
        break;
    case Dest::FieldInst:
        m_instruction += c;
        break;
    case Dest::NumberingBefore:
        if (m_numbering.numberingBefore.size() < kMaxNumberingText)
            m_numbering.numberingBefore += c;
        break;
    case Dest::NumberingAfter:
        if (m_numbering.numberingAfter.size() < kMaxNumberingText)
            m_numbering.numberingAfter += c;
        break;
    case Dest::Numbering:
        break;
    }
}

void ReaderImpl::EmitText(char16_t c)
{
    if (c == u'\r' || c == u'\n') {
        EndParagraph(ParagraphEnd::Paragraph);
        return;
    }
    if (c == 0)
        return;
    OpenRun();
    m_runText->push_back(c);
}

// Makes m_runText point to a run with the state's format. The last run is reused if it has that
// format and is no object, so braces that change nothing do not split the text.
void ReaderImpl::OpenRun()
{
    if (m_runOpen)
        return;
    RtfParagraph& paragraph = Paragraph();
    paragraph.format = State().para;
    if (paragraph.runs.empty() || paragraph.runs.back().IsObject() || !(paragraph.runs.back().format == State().chr)) {
        paragraph.runs.emplace_back();
        paragraph.runs.back().format = State().chr;
    }
    m_runText = &paragraph.runs.back().text;
    m_runOpen = true;
}

// Ends the last paragraph and opens the next, so Paragraph() has a target at all times. The format
// in force at the end mark wins over the one at the first character.
void ReaderImpl::EndParagraph(ParagraphEnd end)
{
    RtfParagraph& paragraph = Paragraph();
    paragraph.format = State().para;
    paragraph.end = end;
    if (end == ParagraphEnd::Row) {
        paragraph.format.inTable = true;
        if (!m_sharedRow)
            m_sharedRow = std::make_shared<const std::string>(m_rowDefinition);
        paragraph.rowDefinition = m_sharedRow;
    }
    // This may move the paragraphs, so the reference above must not be used after it; m_runText is
    // given up for the same reason.
    m_doc.paragraphs.emplace_back();
    m_doc.paragraphs.back().format = State().para;
    m_runOpen = false;
}

// Brings a change to the current paragraph at once, since OpenRun does not look at the format
// while a run is open. Inside other destinations the paragraph is left alone.
void ReaderImpl::ParagraphChanged()
{
    if (State().dest == Dest::Text)
        Paragraph().format = State().para;
}

void ReaderImpl::BeginFont(int number)
{
    // The entry before had no semicolon.
    if (m_fontOpen)
        FinishFont();
    m_font = RtfFont{};
    m_font.charset = 1; // without \fcharset a font takes the document's page
    m_fontNumber = number;
    m_fontOpen = true;
    m_fontDepth = m_stack.size();
}

// Trims the name and adds the font to the document. Without an open entry it does nothing, so the
// semicolon and the end of the group can both call it.
void ReaderImpl::FinishFont()
{
    if (!m_fontOpen)
        return;
    // Has to come while the entry is still open: the bytes are part of its name and need its
    // charset.
    FlushPending();
    m_fontOpen = false;
    std::u16string& face = m_font.face;
    while (!face.empty() && face.back() == u' ')
        face.pop_back();
    while (!face.empty() && face.front() == u' ')
        face.erase(face.begin());
    // The new font may take an index that was out of range when the page was cached.
    m_codePageFont = -1;
    // The index is the size before the push. A number defined twice refers to its later entry.
    m_fontNumbers[m_fontNumber] = int(m_doc.fonts.size());
    m_doc.fonts.push_back(std::move(m_font));
    m_font = RtfFont{};
}

void ReaderImpl::ResolveDefaultFont()
{
    const auto found = m_fontNumbers.find(m_defaultFontNumber);
    m_defaultFont = found != m_fontNumbers.end() ? found->second : 0;
    // The open groups took their font index before the table was read, so each is set to the
    // default.
    for (GroupState& state : m_stack)
        state.chr.font = m_defaultFont;
}

// Ends one colour entry. For {\colortbl;\red255\green0\blue0;} the map becomes 0 and then the
// index of the red, so \cf1 finds the red and \cf0 gives 0.
void ReaderImpl::FinishColor()
{
    if (m_colorSet) {
        m_color.automatic = false;
        m_doc.colors.push_back(m_color);
        m_colorMap.push_back(int(m_doc.colors.size() - 1));
    } else {
        m_colorMap.push_back(0);
    }
    m_color = RtfColor{};
    m_colorSet = false;
}

// Numbers outside the table give 0, the same as an empty entry.
int ReaderImpl::ColorOf(int number) const
{
    return number >= 0 && size_t(number) < m_colorMap.size() ? m_colorMap[size_t(number)] : 0;
}

RtfCharFormat ReaderImpl::DefaultCharFormat() const
{
    RtfCharFormat format;
    format.font = m_defaultFont;
    return format;
}

void ReaderImpl::Finish()
{
    FlushPending();
    if (m_fontOpen)
        FinishFont();
    // EndParagraph leaves an empty paragraph after the last \par: a\par b\par makes three, and the
    // third is dropped. After a cell or row end it stays.
    std::vector<RtfParagraph>& paragraphs = m_doc.paragraphs;
    // The control writes a \par after its last paragraph and drops it again when reading.
    if (paragraphs.size() >= 2 && paragraphs.back().runs.empty()
        && paragraphs[paragraphs.size() - 2].end == ParagraphEnd::Paragraph)
        paragraphs.pop_back();
    // A font index without a font would be out of range for later users of the document. Index 0
    // is allowed even when the table is empty.
    for (RtfParagraph& paragraph : paragraphs)
        for (RtfRun& run : paragraph.runs)
            if (run.format.font < 0 || (size_t(run.format.font) >= m_doc.fonts.size() && run.format.font != 0))
                run.format.font = 0;
    RenumberFields(m_doc);
    m_doc.Tidy();
}

// Takes the bytes as UTF-8 only if all of them are well formed, otherwise as code page 1252, so
// the text is never decoded partly one way and partly the other.
void ReadPlainText(std::string_view bytes, CRichTextDoc& doc)
{
    doc = CRichTextDoc();
    std::u16string text;
    const BYTE* first = reinterpret_cast<const BYTE*>(bytes.data());
    if (ValidateUtf8(first, first + bytes.size()) == kUtf8WellFormed)
        text = platform::Utf8ToUtf16(bytes);
    else
        AppendDecoded(1252, bytes, text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF is one paragraph end, so the LF is stepped over.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            doc.paragraphs.back().end = ParagraphEnd::Paragraph;
            doc.paragraphs.emplace_back();
            continue;
        }
        if (c == 0)
            continue;
        std::vector<RtfRun>& runs = doc.paragraphs.back().runs;
        if (runs.empty())
            runs.emplace_back();
        runs.back().text += c;
    }
    doc.Tidy();
}

} // namespace

HRESULT CRtfReader::Read(std::string_view rtf, CRichTextDoc& doc)
{
    // substr cuts at the end of the input, so empty or very short input is read as plain text too.
    if (rtf.substr(0, 5) != "{\\rtf") {
        ReadPlainText(rtf, doc);
        return S_OK;
    }
    ReaderImpl reader(rtf, doc);
    return reader.Run();
}

// Rebuilds the field table in text order, one entry for each unbroken stretch of runs with the
// same number within a paragraph. Runs with fields 2, 2, 0, 2 become 1, 1, 0, 2, with two copies
// of the old second field. Entries without runs disappear, and numbers out of range become 0.
void RenumberFields(CRichTextDoc& doc)
{
    std::vector<RtfField> fields;
    for (RtfParagraph& paragraph : doc.paragraphs) {
        // Starts again with each paragraph, so a field that spans two paragraphs gets an entry in
        // each.
        int previous = 0;
        for (RtfRun& run : paragraph.runs) {
            const int old = run.format.field;
            if (old <= 0 || size_t(old) > doc.fields.size()) {
                run.format.field = 0;
                previous = 0;
                continue;
            }
            if (old != previous)
                fields.push_back(doc.fields[size_t(old - 1)]);
            run.format.field = int(fields.size());
            previous = old;
        }
    }
    // Replaced only at the end, since the loop still reads the old entries.
    doc.fields = std::move(fields);
}

// Returns the offset just past the brace that closes the group at start: 7 for {a{b}c} from 0. The
// result is npos if no group starts there or it is never closed.
size_t FindRtfGroupEnd(std::string_view rtf, size_t start)
{
    if (start >= rtf.size() || rtf[start] != '{')
        return std::string_view::npos;
    size_t depth = 0;
    size_t i = start;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            ++i;
            if (--depth == 0)
                return i;
        } else if (c == '\\') {
            // Parsing the word also steps over \{ and \}, which must not change the depth.
            const RtfControlWord word = ParseRtfControlWord(rtf, i);
            // Binary data may contain brace bytes, so it is passed by length.
            if (word.word == "bin") {
                i = SkipRtfBinary(rtf, word);
                if (i == std::string_view::npos)
                    return i;
            } else {
                i = word.next;
            }
        } else {
            ++i;
            while (i < rtf.size() && rtf[i] != '{' && rtf[i] != '}' && rtf[i] != '\\')
                ++i;
        }
    }
    return std::string_view::npos;
}

} // namespace richtext
