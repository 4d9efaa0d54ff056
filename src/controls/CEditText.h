// CEditText: the text model of the edit control, single- and multi-line alike: UTF-16 text, a
// selection as anchor and caret (UTF-16 positions), a length limit and one level of undo (undoing
// again redoes, as the platform's edit fields do).
// Positions are always on grapheme boundaries: the caret never stands inside a surrogate pair, a
// combining sequence or an emoji sequence, and deleting one "character" removes a whole grapheme.
#pragma once

#include <string>

#include "controls/LibraryExport.h"

class QRVN_CONTROLS_EXPORT CEditText {
public:
    const std::u16string& Text() const { return m_text; }
    int Length() const { return int(m_text.size()); }
    int Anchor() const { return m_anchor; }
    int Caret() const { return m_caret; }
    int SelStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    int SelEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool HasSelection() const { return m_anchor != m_caret; }
    std::u16string Selected() const { return m_text.substr(size_t(SelStart()), size_t(SelEnd() - SelStart())); }

    // Replaces the whole text (cut to the limit), caret at the start, undo forgotten.
    void SetText(std::u16string text);
    // Selects from anchor to caret; -1 for the caret means the end; each end moves to a boundary.
    void Select(int anchor, int caret);
    // Moves the caret to the position (to a boundary), extending the selection or not.
    void MoveCaret(int position, bool extend);

    // Replaces the selection with the text, cutting it (at a grapheme boundary) to what the limit
    // leaves room for; false when something had to be cut. An undoable change saves the state first.
    bool ReplaceSelection(const std::u16string& text, bool undoable = true);
    // Deletes the selection, or else the grapheme before (backward) or after the caret.
    bool DeleteBackward();
    bool DeleteForward();

    int Limit() const { return m_limit; }
    void SetLimit(int limit); // 0 is the largest limit; a shorter limit leaves the text as it is

    bool CanUndo() const { return m_canUndo; }
    bool Undo();
    void EmptyUndo() { m_canUndo = false; }

    // Grapheme boundaries around a position (the position itself when it is one at the ends).
    int NextBoundary(int position) const;
    int PreviousBoundary(int position) const;
    // The boundary at or before the position.
    int Snap(int position) const;
    // The start of the word at or before the position, and the end of the next word.
    int WordLeft(int position) const;
    int WordRight(int position) const;

private:
    void SaveUndo();

    std::u16string m_text;
    int m_anchor = 0;
    int m_caret = 0;
    int m_limit = 0x7FFFFFFE;
    bool m_canUndo = false;
    std::u16string m_undoText;
    int m_undoAnchor = 0;
    int m_undoCaret = 0;
};
