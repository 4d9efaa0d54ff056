// Large texts: above 16384 characters only what is on screen is checked, when it comes into view, and
// the list of checked ranges keeps text from being checked twice; edits shift the list instead of
// clearing it.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "controls/ControlStyles.h"
#include "controls/RichEditTextModel.h"
#include "core/log/CLogMan.h"
#include "platform/window/RichEditTypes.h"

#include <algorithm>

// Maintains a list of half-open character ranges, ordered by start, plus a snapshot of the
// selection and text length. SaveEditState takes the snapshot before an edit; AdjustCheckedRanges
// compares it with the state afterwards and moves the ranges by the difference. AddCheckedRange
// merges ranges in, and GetUncheckedParts narrows a request to what the list does not cover.
// RememberVisibleRange and CheckNewlyVisibleText work as a similar pair around a change of view,
// handing newly shown text to CheckRange. Adding and adjusting do nothing until
// UpdateLargeTextMode sets m_largeText.
void CRichEdit20Ctrl::SaveEditState()
{
    richedit::ITextStory* story = GetStory();
    if (!story)
        return;
    story->GetSelection(m_preEditStart, m_preEditEnd);
    m_preEditLength = int(story->Characters().size());
}

void CRichEdit20Ctrl::UpdateLargeTextMode()
{
    richedit::ITextStory* story = GetStory();
    if (!story || !(m_flags & kSpellingActive) || m_largeText || !(GetStyle() & ES_MULTILINE))
        return;
    const int length = int(story->Characters().size());
    if (length <= kLargeTextLength)
        return;
    CString note;
    note.Format(u"Spelling: large text of %d characters, only what is shown is checked", length);
    QLOG_LINE(note, 4);
    m_largeText = 1;
    // Gives AdjustCheckedRanges a length to measure the first edit against.
    if (m_flags & kSpellingAllowed)
        SaveEditState();
}

void CRichEdit20Ctrl::AddCheckedRange(int start, int end)
{
    if (!m_largeText)
        return;
    // A range reaching the end of the text is stored one character short; GetUncheckedParts
    // shortens its request the same way, so the two still match.
    if (end == m_preEditLength || (GetStory() && end == int(GetStory()->Characters().size())))
        --end;
    if (end <= 0 || start + 1 == end || end < start)
        return;
    _tagLONGLONGINFO added{start, end};
    for (INT_PTR i = 0; i < m_checkedRanges.GetSize(); ++i) {
        _tagLONGLONGINFO& r = m_checkedRanges[i];
        if (r.start > added.end) {
            m_checkedRanges.InsertAt(i, added);
            return;
        }
        if (r.end >= added.start) {
            r.start = std::min(r.start, added.start);
            r.end = std::max(r.end, added.end);
            // The grown range may now reach its successors: adding 20..30 to {10,20},{30,40} first
            // gives {10,30}, then absorbs the second range into {10,40}.
            while (i + 1 < m_checkedRanges.GetSize() && m_checkedRanges[i + 1].start <= r.end) {
                r.end = std::max(r.end, m_checkedRanges[i + 1].end);
                m_checkedRanges.RemoveAt(i + 1);
            }
            return;
        }
    }
    m_checkedRanges.Add(added);
}

// Returns 1 when one stored range covers the whole request, otherwise 0 with start and end
// narrowed. With {0,100},{150,200} stored, a request for 50..180 becomes 100..150.
int CRichEdit20Ctrl::GetUncheckedParts(int& start, int& end, int& secondStart, int& secondEnd)
{
    secondStart = secondEnd = -1;
    const int length = GetStory() ? int(GetStory()->Characters().size()) : 0;
    const int s = start;
    int e = end == length ? std::max(0, end - 1) : end;
    INT_PTR i = 0;
    while (i < m_checkedRanges.GetSize() && m_checkedRanges[i].end <= s)
        ++i;
    if (i == m_checkedRanges.GetSize())
        return 0;
    const int c = m_checkedRanges[i].start, f = m_checkedRanges[i].end;
    if (c <= s && f >= e)
        return 1;
    if (c <= s) {
        start = f;
        if (i + 1 < m_checkedRanges.GetSize() && m_checkedRanges[i + 1].start < e)
            end = m_checkedRanges[i + 1].start;
        return 0;
    }
    if (f >= e) {
        end = std::min(e, c);
        return 0;
    }
    // The stored range lies inside the request and splits it: {80,100} within 50..180 leaves
    // 50..80 and 100..180.
    secondStart = f;
    secondEnd = end;
    end = c;
    return 0;
}

void CRichEdit20Ctrl::AdjustCheckedRanges(int reason)
{
    richedit::ITextStory* story = GetStory();
    if (!m_largeText || !story)
        return;
    int selStart = 0, selEnd = 0;
    story->GetSelection(selStart, selEnd);
    // Delete leaves a caret in place, and undo or redo can change text elsewhere, so these keys
    // are measured by text length. Ctrl is not tested, so plain Y and Z go that way too.
    const bool keyDown = m_lastMessage == WM_KEYDOWN && m_lastWParam != VK_DELETE && m_lastWParam != 'Y' && m_lastWParam != 'Z';
    const bool fromSelection = keyDown || (reason != 0 && reason != 3 && reason != 5 && reason != 8 &&
                                           m_preEditStart >= 0 && m_preEditStart == m_preEditEnd);
    int change = 0, position = 0;
    if (fromSelection && m_preEditStart >= 0) {
        // Typing one character over a selection of 100..110 leaves the caret at 101, a change of
        // -9.
        change = selEnd - m_preEditEnd;
        m_preEditLength = std::max(1, m_preEditLength + change);
        position = m_preEditStart;
    } else {
        const int length = int(story->Characters().size());
        change = length - m_preEditLength;
        m_preEditLength = length;
        position = selStart;
        // After an insertion the caret stands behind the new text, so five characters ending at
        // 105 were inserted at 100.
        if (change > 0)
            position = std::max(0, selStart - change);
    }
    // Runs backwards so that RemoveAt does not shift ranges still to be visited.
    for (INT_PTR i = m_checkedRanges.GetSize() - 1; i >= 0; --i) {
        _tagLONGLONGINFO& r = m_checkedRanges[i];
        if (r.start > position) {
            r.start = std::max(0, r.start + change);
            r.end = std::max(0, r.end + change);
        } else if (r.start <= position && position < r.end) {
            r.end = std::max(0, r.end + change);
        }
        if (r.start >= r.end)
            m_checkedRanges.RemoveAt(i);
    }
    // The saved selection serves one edit; without a new SaveEditState the next call measures by
    // length.
    m_preEditStart = m_preEditEnd = -1;
}

void CRichEdit20Ctrl::GetVisibleRange(int& start, int& end)
{
    RECT client{};
    GetClientRect(&client);
    POINTL topLeft{0, 0}, bottomRight{client.right - 1, client.bottom - 1};
    start = int(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&topLeft)));
    end = int(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&bottomRight)));
    // To the end of the last line shown.
    if (richedit::ITextStory* story = GetStory()) {
        const std::u16string& text = story->Characters();
        while (end < int(text.size()) && text[size_t(end)] != u'\r')
            ++end;
    }
    if (end < start)
        end = start;
}

void CRichEdit20Ctrl::RememberVisibleRange() { GetVisibleRange(m_visibleStart, m_visibleEnd); }

int CRichEdit20Ctrl::CheckNewlyVisibleText(BOOL afterScroll)
{
    if (!(m_flags & kSpellingActive))
        return 1;
    // With no remembered view, 0..1 stands in for it, so a view starting at 0 and ending beyond 1
    // is checked whole.
    if (!afterScroll && m_visibleStart < 0) {
        m_visibleStart = 0;
        m_visibleEnd = 1;
    }
    int d = 0, e = 0;
    GetVisibleRange(d, e);
    const int c = m_visibleStart, g = m_visibleEnd;
    int from = -1, to = -1;
    if (c != d || g != e) {
        if (c < d) {
            // Scrolling down from 0..500 to 300..800 leaves only 500..800 to check.
            from = std::max(d, g);
            to = e;
        } else if (e >= g) {
            from = d;
            to = e;
        } else if (d < c) {
            from = d;
            // Scrolling up from 300..800 to 0..500 leaves only 0..300.
            to = std::min(e, c);
        } else if (!afterScroll) {
            from = d;
            to = e;
        }
    }
    m_visibleStart = m_visibleEnd = -1;
    if (from < 0 || from >= to)
        return 1;
    return CheckRange(from, to, FALSE);
}
