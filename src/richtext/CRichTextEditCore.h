// CRichTextEditCore: the editing operations of the rich-text control on its document, with undo.
// It has no window and no layout: the control will map keys, mouse and commands to these calls and
// lay out Document() after each.
//
// Positions are UTF-16 offsets (RichTextModel.h) and are clamped to the document. Every change is an
// undo unit of its own unless it falls between BeginGroup and EndGroup (nested groups make one unit);
// while undo is suspended, changes are not recorded and leave the modified flag alone, which is meant
// for temporary formatting such as spelling marks (changes of structure while suspended make the
// recorded units unusable: they are then dropped). At most kUndoLimit units are kept.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "richtext/LibraryExport.h"
#include "richtext/RichTextModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace richtext {

// The character properties an ApplyCharFormat call sets.
enum CharMask : uint32_t {
    kCharFont = 1u << 0, kCharSize = 1u << 1, kCharBold = 1u << 2, kCharItalic = 1u << 3,
    kCharUnderline = 1u << 4, kCharStrike = 1u << 5, kCharOffset = 1u << 6, kCharTextColor = 1u << 7,
    kCharBackColor = 1u << 8, kCharHidden = 1u << 9, kCharProtect = 1u << 10,
};

// Character properties by value; the fonts and colours go into the document's tables as needed.
struct QRVN_RICHTEXT_EXPORT CharFormatValues {
    RtfFont font;
    int heightTwips = 240;
    bool bold = false, italic = false, strike = false, hidden = false, protect = false;
    Underline underline = Underline::None;
    RtfColor underlineColor, textColor, backColor;
    int offsetHalfPoints = 0;
};

// The paragraph properties an ApplyParaFormat call sets.
enum ParaMask : uint32_t {
    kParaAlignment = 1u << 0, kParaIndents = 1u << 1, kParaSpacing = 1u << 2, kParaTabs = 1u << 3,
    kParaNumbering = 1u << 4,
};

constexpr size_t kUndoLimit = 100;

// Which paragraphs changed since the changes were last taken: the first `head` and the last `tail`
// paragraphs of the document are as they were (same content, same format); the ones between are new.
// A view lays out only those. Nothing changed when `any` is false.
struct QRVN_RICHTEXT_EXPORT ParagraphChange {
    bool any = false;
    size_t head = 0, tail = 0;
};

class QRVN_RICHTEXT_EXPORT CRichTextEditCore {
public:
    CRichTextEditCore() = default;

    const CRichTextDoc& Document() const { return m_doc; }
    int Length() const { return m_doc.Length(); }
    // Replaces the whole content; undo and redo are emptied and the modified flag cleared.
    void SetDocument(CRichTextDoc doc);
    HRESULT SetRtf(std::string_view rtf);

    // Inserts the text in the format at the position (that of the character before it, but a link
    // only continues inside a link); CR LF, CR and LF each end a paragraph.
    void InsertText(int position, std::u16string_view text);
    // Deletes [start, end): text, objects and the paragraph ends in it; cell and row ends stay (their
    // cells are only emptied), and a table's paragraphs never merge with those outside it.
    void Delete(int start, int end);
    void ApplyCharFormat(int start, int end, const CharFormatValues& values, uint32_t mask);
    // Applies to every paragraph the range touches (a range ending at the start of a paragraph does
    // not touch it).
    void ApplyParaFormat(int start, int end, const RtfParaFormat& format, uint32_t mask);
    // Inserts an RTF document at the position: a document of one paragraph goes inline.
    HRESULT InsertRtf(int position, std::string_view rtf);

    // The characters of the range (RichTextModel.h) and the range as an RTF document.
    std::u16string GetText(int start, int end) const;
    std::string GetRtf(int start, int end) const;

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Undo();
    bool Redo();
    void BeginGroup();
    void EndGroup();
    void SuspendUndo() { ++m_suspended; }
    void ResumeUndo();
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // The paragraphs changed since the last call (every one after SetDocument), then forgets them.
    ParagraphChange TakeChange();

private:
    // The paragraphs [first, first + count) and, for a change that may add to them, the tables as they
    // were before a change (copying the tables for every typed character would cost more than the typing).
    struct Record {
        size_t first = 0;
        size_t count = 0;
        bool tables = false;
        std::vector<RtfParagraph> before;
        std::vector<RtfFont> fonts;
        std::vector<RtfColor> colors;
        std::vector<RtfField> fields;
    };
    using Unit = std::vector<Record>;

    Record Snapshot(size_t first, size_t last, bool tables = false) const;
    void Commit(Record record, size_t countAfter);
    bool Restore(Record& record, Record& inverse);
    bool Replay(std::vector<Unit>& from, std::vector<Unit>& to);

    RtfCharFormat FormatAt(RtfPlace place) const;
    void SplitParagraph(size_t paragraph, int offset);
    bool CanMerge(size_t paragraph) const;
    void MergeWithNext(size_t paragraph);
    void InsertDocument(int position, CRichTextDoc part);
    // Notes that the paragraphs [first, first + count) of the document as it now is were changed.
    void NoteChange(size_t first, size_t count);

    CRichTextDoc m_doc;
    std::vector<Unit> m_undo, m_redo;
    Unit m_openUnit;
    int m_groupDepth = 0;
    int m_suspended = 0;
    bool m_modified = false;
    ParagraphChange m_change{true, 0, 0};
};

} // namespace richtext
