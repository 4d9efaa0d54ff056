/*
 * Edits UTF-16 text under a length limit, using ICU to find grapheme boundaries. Selection and
 * caret moves pass through Snap, while the deletions select a grapheme and leave the change to
 * ReplaceSelection. That method is also where the undo state is saved, before the text changes.
 * When ICU gives no iterator, movement falls back to single UTF-16 units.
 */
#include "controls/CEditText.h"

#include "controls/WordMoves.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>

namespace {
struct BreakCloser {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// A character break iterator over the text (null when ICU cannot make one).
std::unique_ptr<UBreakIterator, BreakCloser> Graphemes(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    // The iterator keeps a pointer to the text and no copy, so the string must outlive it and stay
    // unchanged meanwhile.
    UBreakIterator* b = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return nullptr;
    return std::unique_ptr<UBreakIterator, BreakCloser>(b);
}
} // namespace

int CEditText::NextBoundary(int position) const
{
    if (position >= Length())
        return Length();
    auto b = Graphemes(m_text);
    if (!b)
        return std::min(Length(), position + 1);
    // ubrk_following looks strictly beyond the offset, so a position already on a boundary still
    // advances.
    int next = ubrk_following(b.get(), std::max(0, position));
    return next == UBRK_DONE ? Length() : next;
}

int CEditText::PreviousBoundary(int position) const
{
    if (position <= 0)
        return 0;
    auto b = Graphemes(m_text);
    if (!b)
        return position - 1;
    int previous = ubrk_preceding(b.get(), std::min(position, Length()));
    return previous == UBRK_DONE ? 0 : previous;
}

int CEditText::Snap(int position) const
{
    position = std::clamp(position, 0, Length());
    if (position == 0 || position == Length())
        return position;
    auto b = Graphemes(m_text);
    if (!b)
        return position;
    if (ubrk_isBoundary(b.get(), position))
        return position;
    int previous = ubrk_preceding(b.get(), position);
    return previous == UBRK_DONE ? 0 : previous;
}

int CEditText::WordLeft(int position) const
{
    return Snap(WordStartBefore(m_text, position));
}

int CEditText::WordRight(int position) const
{
    // The word start may lie inside a grapheme. Snapping back could undo the move, so it goes on
    // to the grapheme's end: with a grapheme over 4 to 7 and p = 5, Snap gives 4 and the result is
    // 7.
    int p = NextWordStart(m_text, position);
    int snapped = Snap(p);
    return snapped == p ? p : NextBoundary(snapped);
}

void CEditText::SetText(std::u16string text)
{
    m_text = std::move(text);
    if (Length() > m_limit)
        m_text.resize(size_t(Snap(m_limit)));
    m_anchor = m_caret = 0;
    m_canUndo = false;
}

void CEditText::Select(int anchor, int caret)
{
    // Only the caret treats a negative value as the end; a negative anchor becomes 0. So Select(0,
    // -1) selects everything.
    if (caret < 0 || caret > Length())
        caret = Length();
    m_anchor = Snap(std::clamp(anchor, 0, Length()));
    m_caret = Snap(caret);
}

void CEditText::MoveCaret(int position, bool extend)
{
    m_caret = Snap(position);
    if (!extend)
        m_anchor = m_caret;
}

void CEditText::SaveUndo()
{
    m_undoText = m_text;
    m_undoAnchor = m_anchor;
    m_undoCaret = m_caret;
    m_canUndo = true;
}

bool CEditText::ReplaceSelection(const std::u16string& text, bool undoable)
{
    int start = SelStart(), end = SelEnd();
    // The selected text makes room too: limit 10, length 8 and 3 units selected leave 10 - (8 - 3)
    // = 5. The room is negative when the limit was set below the present length.
    long room = long(m_limit) - (Length() - (end - start));
    std::u16string inserted = text;
    bool cut = false;
    if (long(inserted.size()) > room) {
        cut = true;
        // A scratch model holding only the new text lets Snap find the cut, so a grapheme that
        // does not fit whole is dropped.
        CEditText piece;
        piece.m_text = text;
        inserted.resize(size_t(piece.Snap(int(std::max(0L, room)))));
    }
    // Nothing would change, so this returns before SaveUndo can overwrite the earlier undo state.
    if (inserted.empty() && start == end)
        return !cut;
    if (undoable)
        SaveUndo();
    m_text.replace(size_t(start), size_t(end - start), inserted);
    m_anchor = m_caret = start + int(inserted.size());
    return !cut;
}

bool CEditText::DeleteBackward()
{
    if (!HasSelection()) {
        if (m_caret == 0)
            return false;
        // Selecting the grapheme first lets one replacement serve both cases.
        m_anchor = PreviousBoundary(m_caret);
    }
    // The result is ignored: in a text over its limit even an empty insertion reports a cut,
    // though the deletion takes place.
    ReplaceSelection(u"");
    return true;
}

bool CEditText::DeleteForward()
{
    if (!HasSelection()) {
        if (m_caret >= Length())
            return false;
        m_anchor = NextBoundary(m_caret);
    }
    ReplaceSelection(u"");
    return true;
}

void CEditText::SetLimit(int limit) { m_limit = limit <= 0 ? 0x7FFFFFFE : limit; }

bool CEditText::Undo()
{
    if (!m_canUndo)
        return false;
    // Swapping keeps the undone state in the undo fields, and m_canUndo stays set, so the next
    // call can bring it back.
    std::swap(m_text, m_undoText);
    std::swap(m_anchor, m_undoAnchor);
    std::swap(m_caret, m_undoCaret);
    return true;
}
