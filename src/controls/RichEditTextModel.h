// RichEditTextModel: ranges over a rich-text control's document for the program's own code (the note
// editor's commands, link queries, spelling). A range is a start and an end; it expands to the unit
// around it (a character, a word, a run of one format, a link, the whole story), moves by units or
// while characters of a class follow, collapses to a point, reads and replaces its text and format,
// and finds where it is shown. The control hands out its story with EM_GETOLEINTERFACE.
//
// Temporary marks (a coloured wave under a range, as spelling draws) are an overlay of the window: they
// are never streamed, saved, undone or counted as a change; they move with the text they mark, and a
// mark whose text was replaced whole goes.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"
#include "richtext/CRichTextEditCore.h"
#include "richtext/RichTextModel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// wParam 0, lParam ITextStory**: the control's story (owned by the control, valid while it lives).
constexpr UINT EM_GETOLEINTERFACE = 0x0400 + 60;

namespace richedit {

// Character classes for MoveWhile (any of the bits matches).
enum CharClass : uint32_t { kClassAlpha = 0x100, kClassDigit = 0x4, kClassSpace = 0x8, kClassPunct = 0x10 };
QRVN_CONTROLS_EXPORT uint32_t CharClassOf(char16_t c);

enum class TextUnit { Character, Word, FormatRun, Link, Story };

// What a range works on: the control's document, edits as undo steps, the view.
class QRVN_CONTROLS_EXPORT ITextStory {
public:
    virtual ~ITextStory() = default;
    virtual const richtext::CRichTextDoc& Document() = 0;
    // The document's characters (paragraph ends one character each).
    virtual const std::u16string& Characters() = 0;
    // The range as an RTF document.
    virtual std::string Rtf(int start, int end) = 0;
    virtual void Replace(int start, int end, std::u16string_view text) = 0;
    virtual void ApplyFormat(int start, int end, const richtext::CharFormatValues& values, uint32_t mask) = 0;
    virtual void GetSelection(int& start, int& end) = 0;
    virtual void SetSelection(int start, int end) = 0;
    // Where the position is shown, client coordinates: its left edge at the line's top (bottom).
    virtual POINT PointOf(int position, bool bottom) = 0;
    // While frozen the window is not repainted; nested.
    virtual void Freeze() = 0;
    virtual void Unfreeze() = 0;
    virtual void AddTemporaryMark(int start, int end, COLORREF color) = 0;
    virtual void ClearTemporaryMarks(int start, int end) = 0;
    virtual int TemporaryMarkCount() const = 0;
    // The marks as [start, end) ranges, in order.
    virtual std::vector<std::pair<int, int>> TemporaryMarks() const = 0;
    // Counts the changes of the text; it moves whenever the text changed.
    virtual unsigned ChangeCount() const = 0;
    virtual void BeginEditGroup() = 0;
    virtual void EndEditGroup() = 0;
};

class QRVN_CONTROLS_EXPORT CTextRange {
public:
    CTextRange(ITextStory& story, int start, int end);

    int Start() const { return m_start; }
    int End() const { return m_end; }
    void SetRange(int start, int end);
    bool IsEmpty() const { return m_start == m_end; }

    // Widens to whole units; answers how many characters it grew by (0: nothing, or no such unit here).
    int Expand(TextUnit unit);
    // Collapses, then moves count units forward (backward when negative); answers the units moved.
    int Move(TextUnit unit, int count);
    // Moves the start (the end) while the characters crossed are of the class, at most |count| of them
    // (a negative count moves back); answers the characters moved.
    int MoveStartWhile(uint32_t charClass, int count);
    int MoveEndWhile(uint32_t charClass, int count);
    void Collapse(bool toStart);

    std::u16string Text() const;
    // Replaces the text (one undo step); the range then covers the new text.
    void SetText(std::u16string_view text);
    // The format of the range's first character (the caret's when empty).
    richtext::CharFormatValues Format() const;
    void SetFormat(const richtext::CharFormatValues& values, uint32_t mask);
    // The link whose result holds the range's start, widened over it: its instruction's address.
    std::u16string LinkAddress() const;
    POINT Point(bool start, bool bottom) const;
    void Select() const;

private:
    // The unit around a position: [start, end), or false when there is none.
    bool UnitAt(TextUnit unit, int position, int& start, int& end) const;

    ITextStory* m_story;
    int m_start, m_end;
};

// The link field whose result holds the position's character: its range and field index (1-based).
QRVN_CONTROLS_EXPORT bool LinkRangeAt(const richtext::CRichTextDoc& doc, int position, int& start, int& end,
                                      int& field);
// The web and e-mail addresses written in a text (http, https, ftp, file and mailto addresses, "www."
// names, e-mail addresses), as [start, end) offsets without the punctuation that closes a sentence.
QRVN_CONTROLS_EXPORT std::vector<std::pair<int, int>> FindAddressLinks(std::u16string_view text);
// The address of a HYPERLINK instruction (the text in its first pair of double quotes), empty if none.
QRVN_CONTROLS_EXPORT std::u16string HyperlinkAddress(std::u16string_view instruction);

} // namespace richedit
