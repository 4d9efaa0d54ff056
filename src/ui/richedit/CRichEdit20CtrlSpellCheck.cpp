// As-you-type spelling of the text controls: what a word is, how it is classified and looked up, and
// when checks run (after typing, on caret moves, after pastes and content replacement, by the timers).
// Marks are the control's temporary marks, so checking never makes an undo step or a change the user
// could save. The spell checker is shared with the dictionary loader: a check takes its lock only when
// it is free at once, and otherwise leaves timer 1 to run it again.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "controls/ControlStyles.h"
#include "controls/RichEditTextModel.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "platform/kernel/Sync.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/RichEditTypes.h"
#include "spelling/CSpellChecker.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr COLORREF kMarkColor = RGB(255, 0, 0);
// Shared by all controls. StartSpellingTimer multiplies its delays by it, so at 0.1 a wait of 300
// ms becomes 30 ms.
double g_timerScale = 1.0;

// Decides where tokens end. Control characters such as tab and paragraph end count as white, and
// so does U+FFFC, the placeholder for an embedded object, so text on either side of an object
// forms separate tokens.
bool IsWhite(char16_t c) { return c < 0x20 || (richedit::CharClassOf(c) & richedit::kClassSpace) || c == 0xFFFC; }
bool IsAlnum(char16_t c) { return (richedit::CharClassOf(c) & (richedit::kClassAlpha | richedit::kClassDigit)) != 0; }
bool IsPunct(char16_t c) { return (richedit::CharClassOf(c) & richedit::kClassPunct) != 0; }
bool IsLetter(char16_t c) { return (richedit::CharClassOf(c) & richedit::kClassAlpha) != 0; }
bool IsDigit(char16_t c) { return (richedit::CharClassOf(c) & richedit::kClassDigit) != 0; }

// The spell checker's lock, taken only when it is free at once (the loader may hold it for a while).
class CTryCheckerLock {
public:
    explicit CTryCheckerLock(CSpellChecker* checker) : m_checker(checker)
    {
        // Without a checker the lock simply counts as not taken. Callers therefore look at the
        // checker as well, to tell "busy, try later" from "none, give up".
        m_locked = checker && checker->GetLock().Native().try_lock();
    }
    ~CTryCheckerLock()
    {
        if (m_locked)
            m_checker->GetLock().Native().unlock();
    }
    // A copy would unlock the same mutex a second time.
    CTryCheckerLock(const CTryCheckerLock&) = delete;
    CTryCheckerLock& operator=(const CTryCheckerLock&) = delete;
    bool Locked() const { return m_locked; }

private:
    CSpellChecker* m_checker;
    bool m_locked = false;
};

bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// The range runs from Page Up (0x21) through Page Down, End, Home and the arrow keys to Down
// (0x28).
bool IsNavigationKey(WPARAM key) { return key >= 0x21 && key <= 0x28; }

} // namespace

void CRichEdit20Ctrl::SetSpellingTimerScale(double scale) { g_timerScale = scale; }

BOOL CRichEdit20Ctrl::IsAsYouTypeOptionOn()
{
    // Without an options object, checking counts as switched on.
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    return !options || options->m_spellChecking ? TRUE : FALSE;
}

// Replaces both flags at once. Marks are cleared only on the step from enabled to disabled, so a
// change of the allowed flag alone leaves them standing.
void CRichEdit20Ctrl::SetSpellingState(BOOL allowed, BOOL enabled)
{
    const DWORD before = m_flags;
    m_flags = (m_flags & ~(kSpellingAllowed | kSpellingEnabled)) | (allowed ? kSpellingAllowed : 0) |
              (enabled ? kSpellingEnabled : 0);
    if (!enabled && (before & kSpellingEnabled) && GetStory()) {
        // Switched off: the marks go with it.
        GetStory()->ClearTemporaryMarks(0, int(GetStory()->Characters().size()) + 1);
        // With this flag clear, the next check after spelling is enabled again counts as a first
        // check and starts afresh.
        m_flags &= ~kSpellingActive;
    }
}

std::vector<std::pair<int, int>> CRichEdit20Ctrl::GetSpellingMarks()
{
    richedit::ITextStory* story = GetStory();
    return story ? story->TemporaryMarks() : std::vector<std::pair<int, int>>{};
}

// ---- Words ----

bool CRichEdit20Ctrl::TokenAt(int position, int& start, int& end)
{
    richedit::ITextStory* story = GetStory();
    if (!story)
        return false;
    const std::u16string& text = story->Characters();
    const int n = int(text.size());
    // On failure start and end are left as the caller set them, and some callers rely on that. The
    // position just past the last character fails too, which is why callers at the end of the text
    // also try one position earlier.
    if (position < 0 || position >= n || IsWhite(text[size_t(position)]))
        return false;
    start = position;
    end = position;
    // Grows both ways to the nearest white space, so punctuation stays in the token. In "say
    // (hello), ok", position 6 gives 4 to 12, which is "(hello),".
    while (start > 0 && !IsWhite(text[size_t(start - 1)]))
        --start;
    while (end < n && !IsWhite(text[size_t(end)]))
        ++end;
    return true;
}

// Reads only start; end is purely a result. It runs forward to the first letter or digit, takes
// the token around it and trims other characters from both ends. In "(hello), ok", start 0 finds
// the token 0 to 8 and returns 1 to 6. The word found may lie well after start, so callers that
// care must compare positions.
void CRichEdit20Ctrl::ExpandToWord(int& start, int& end, BOOL clearMarks)
{
    richedit::ITextStory* story = GetStory();
    if (!story) {
        end = start;
        return;
    }
    const std::u16string& text = story->Characters();
    const int n = int(text.size());
    int at = std::clamp(start, 0, n);
    while (at < n && !IsAlnum(text[size_t(at)]))
        ++at;
    int tokenStart = at;
    while (tokenStart > 0 && !IsWhite(text[size_t(tokenStart - 1)]))
        --tokenStart;
    int tokenEnd = at;
    while (tokenEnd < n && !IsWhite(text[size_t(tokenEnd)]))
        ++tokenEnd;
    // Clears over the untrimmed token, so a mark that reached into characters trimmed below goes
    // as well.
    if (clearMarks && tokenEnd > tokenStart)
        story->ClearTemporaryMarks(tokenStart, tokenEnd);
    start = tokenStart;
    end = tokenEnd;
    while (start < end && !IsAlnum(text[size_t(start)]))
        ++start;
    while (end > start && !IsAlnum(text[size_t(end - 1)]))
        --end;
}

// Returns 0 with the next whole token, punctuation included, or 1 with start and end untouched
// when there is none. A limit of -1 means the end of the text. The limit is compared with the
// token's start, so a token that begins on it still counts and may run past it.
int CRichEdit20Ctrl::MoveToNextWord(int& start, int& end, int limit)
{
    richedit::ITextStory* story = GetStory();
    if (!story)
        return 1;
    const std::u16string& text = story->Characters();
    const int n = int(text.size());
    int at = std::max(start, end);
    // Finishes the current token first, as the caller may pass trimmed bounds. From 1 to 6 in
    // "(hello), ok" this passes over ")," and the next token is 9 to 11.
    while (at < n && !IsWhite(text[size_t(at)]))
        ++at;
    while (at < n && IsWhite(text[size_t(at)]))
        ++at;
    if (at >= n || (limit != -1 && at > limit))
        return 1;
    start = at;
    end = at;
    while (end < n && !IsWhite(text[size_t(end)]))
        ++end;
    return 0;
}

// Needs a story, which it uses without a test; ClassifyWord has made sure of one before it calls.
bool CRichEdit20Ctrl::IsLinkAt(int start, int end)
{
    richedit::ITextStory* story = GetStory();
    int linkStart = 0, linkEnd = 0, field = 0;
    // Finding the position in the document takes a walk over its paragraphs: only where there are links.
    if (!story->Document().fields.empty() && richedit::LinkRangeAt(story->Document(), start, linkStart, linkEnd, field))
        return true;
    if (!SendMessage(EM_GETAUTOURLDETECT))
        return false;
    // An address the control shows as a link: found in the token that holds the word.
    int tokenStart = 0, tokenEnd = 0;
    if (!TokenAt(start, tokenStart, tokenEnd))
        return false;
    const std::u16string& text = story->Characters();
    const std::u16string_view token(text.data() + tokenStart, size_t(tokenEnd - tokenStart));
    // The offsets found are relative to the token. With the token at 10 and a link at 1 to 20 in
    // it, the link covers 11 to 30, and the whole word must lie within that.
    for (auto [a, b] : richedit::FindAddressLinks(token))
        if (tokenStart + a <= start && tokenStart + b >= end)
            return true;
    return false;
}

// Returns 0 when the word needs a dictionary lookup and 1 when it is settled here, with the cause
// in skipCode or markedAtOnce. The trimmed bounds are what the caller should look up. With
// applyMarks FALSE it only answers the question and leaves the marks alone, as BeginPendingWord
// and UnmarkWordEverywhere need.
int CRichEdit20Ctrl::ClassifyWord(int start, int end, int& trimmedStart, int& trimmedEnd, BOOL& markedAtOnce, int& skipCode,
                                  BOOL applyMarks)
{
    markedAtOnce = FALSE;
    skipCode = kNotSkipped;
    trimmedStart = start;
    trimmedEnd = end;
    richedit::ITextStory* story = GetStory();
    if (!story || start >= end) {
        skipCode = kSkipEmpty;
        return 1;
    }
    const std::u16string& text = story->Characters();
    end = std::min(end, int(text.size()));
    while (start < end && IsPunct(text[size_t(start)]))
        ++start;
    while (end > start && IsPunct(text[size_t(end - 1)]))
        --end;
    trimmedStart = start;
    trimmedEnd = end;
    // A skipped word loses any mark left from before, for instance after it was edited into a link
    // or given a digit.
    auto settle = [&](int code) {
        if (applyMarks && start < end)
            SetSpellingMark(start, end, FALSE);
        skipCode = code;
        return 1;
    };
    if (start >= end) {
        skipCode = kSkipPunctuation;
        return 1;
    }
    const std::u16string_view word(text.data() + start, size_t(end - start));
    if (IsLinkAt(start, end))
        return settle(kSkipLink);
    CString upper(word.data(), int(word.size()));
    upper.MakeUpper();
    // Holds for words in capitals such as "NATO", and also for text without case such as "2024",
    // which therefore stops here and not at the digit test below.
    if (std::u16string_view(upper.GetString(), size_t(upper.GetLength())) == word)
        return settle(kSkipNoLowerCase);
    bool afterSymbol = false;
    for (char16_t c : word) {
        if (IsLetter(c)) {
            // A letter after an inner symbol marks the word without a lookup: "and/or" is marked
            // at the "o". Hyphen, underscore and both apostrophes do not count as symbols, so
            // "don't" and "well-known" go on to the dictionary. The scan runs from the left, so
            // whichever comes first, a digit or such a letter, decides.
            if (afterSymbol) {
                if (applyMarks)
                    SetSpellingMark(start, end, TRUE);
                markedAtOnce = TRUE;
                return 1;
            }
        } else if (IsDigit(c)) {
            return settle(kSkipDigit);
        } else if (c != u'-' && c != u'_' && c != u'\'' && c != u'\u2019') {
            afterSymbol = true;
        }
    }
    // A single capital was already skipped by the test for lower case, so this catches ones such
    // as "a".
    if (word.size() == 1)
        return settle(kSkipOneCharacter);
    return 0;
}

void CRichEdit20Ctrl::ApplySpellingMark(int start, int end, BOOL misspelled)
{
    richedit::ITextStory* story = GetStory();
    if (!story || start >= end)
        return;
    // The old mark goes first, so checking a word again cannot stack a second mark on it.
    story->ClearTemporaryMarks(start, end);
    CSpellChecker* checker = GetSpellChecker();
    // Without a loaded dictionary nothing is marked, not even a word that ClassifyWord judged
    // wrong by its form alone.
    if (misspelled && checker && checker->IsDictionaryLoaded())
        story->AddTemporaryMark(start, end, kMarkColor);
}

void CRichEdit20Ctrl::SetSpellingMark(int start, int end, BOOL misspelled)
{
    // Only the call that raised the flag lowers it. When a caller already holds it raised, it
    // stays up until that caller is done. The same pattern recurs in the methods below.
    const bool raised = !(m_flags & kInternalChange);
    m_flags |= kInternalChange;
    ApplySpellingMark(start, end, misspelled);
    if (raised)
        m_flags &= ~kInternalChange;
}

// Returns 1 when the word could not be checked and 0 when it is settled, whether by its form or by
// the dictionary. The lock is held for this one word, so the loader can get in between two words.
int CRichEdit20Ctrl::CheckWord(int start, int end)
{
    CSpellChecker* checker = GetSpellChecker();
    CTryCheckerLock lock(checker);
    if (!lock.Locked()) {
        // Busy: timer 1 will try again, and m_checkWaits tells OnSpellingTimer why it was started.
        // Without a checker there is nothing to wait for, so no timer is set.
        if (checker) {
            m_checkWaits = true;
            StartSpellingTimer(kHostSpellingTimer, 300);
        }
        return 1;
    }
    int trimmedStart = 0, trimmedEnd = 0, skip = 0;
    BOOL atOnce = FALSE;
    if (ClassifyWord(start, end, trimmedStart, trimmedEnd, atOnce, skip, TRUE) != 0)
        return 0;
    const std::u16string& text = GetStory()->Characters();
    const std::u16string_view word(text.data() + trimmedStart, size_t(trimmedEnd - trimmedStart));
    SetSpellingMark(trimmedStart, trimmedEnd, checker->IsCorrect(word) == 0);
    return 0;
}

// Checks the token at a position and does nothing on white space.
void CRichEdit20Ctrl::CheckWordAt(int position)
{
    int tokenStart = 0, tokenEnd = 0;
    if (!TokenAt(position, tokenStart, tokenEnd))
        return;
    // Clears the whole token, since an edit may have joined or split words and left a mark that no
    // longer fits their bounds.
    GetStory()->ClearTemporaryMarks(tokenStart, tokenEnd);
    int start = tokenStart, end = tokenEnd;
    // In a token without letters or digits this runs on to the next word: position 0 of "-- word"
    // leads to 3 to 7, and that word is checked.
    ExpandToWord(start, end, FALSE);
    if (start < end && IsAlnum(GetStory()->Characters()[size_t(start)]))
        CheckWord(start, end);
}

// Walks token by token and hands each one to CheckWord untrimmed, since ClassifyWord does the
// trimming. Returns 0 when the walk came to its end, and 1 without a story or when the spell
// checker was busy.
int CRichEdit20Ctrl::CheckWordsInRange(int start, int end)
{
    richedit::ITextStory* story = GetStory();
    if (!story)
        return 1;
    const int s = start, e = end;
    int wordStart = start, wordEnd = start;
    ExpandToWord(wordStart, wordEnd, FALSE);
    int tokenStart = wordStart, tokenEnd = wordEnd;
    // Widens the first word back to its full token. If there is no word, the bounds stay empty and
    // the loop does not run.
    TokenAt(wordStart, tokenStart, tokenEnd);
    // Reset before the walk, because CheckWord sets it again when it finds the lock taken.
    m_checkWaits = false;
    while (tokenStart <= e && tokenEnd > tokenStart) {
        // Leaving here skips AddCheckedRange, so a range that was only partly done is not recorded
        // as checked.
        if (CheckWord(tokenStart, tokenEnd) == 1)
            return 1; // busy: timer 1 comes back
        if (MoveToNextWord(tokenStart, tokenEnd, e) != 0)
            break;
    }
    // Set only after a complete walk. As long as it is clear, CheckSpellingAfterChange treats the
    // next check as the first one.
    m_flags |= kSpellingActive;
    AddCheckedRange(s, e);
    return 0;
}

int CRichEdit20Ctrl::CheckRange(int start, int end, BOOL whole)
{
    // A small text, or a caller that insists, gets the full range. In a large text
    // GetUncheckedParts first takes out what is already done, which can leave two separate pieces.
    if (whole || !m_largeText)
        return CheckWordsInRange(start, end);
    int secondStart = -1, secondEnd = -1;
    if (GetUncheckedParts(start, end, secondStart, secondEnd) == 1)
        return 0;
    int result = CheckWordsInRange(start, end);
    // The second piece is tried only if the first was finished; after a busy result the timer
    // takes over.
    if (result == 0 && secondStart >= 0)
        result = CheckWordsInRange(secondStart, secondEnd);
    return result;
}

// ---- When checks run ----

int CRichEdit20Ctrl::CheckSpellingAfterChange(int reason)
{
    // Returns 1 whenever no check ran. Reason 0 asks for the reason to be worked out from the last
    // message, which BeforeSpellingInput stored.
    if (!(m_flags & kSpellingEnabled) || !m_hWnd)
        return 1;
    richedit::ITextStory* story = GetStory();
    if (!story)
        return 1;
    // Once checking is active, the last key tells what may have been completed or changed: 4, 5
    // and 6 stand for space, tab and Return, 7 and 9 for Delete and Backspace, and 10 for a
    // character typed inside an existing word.
    if ((m_flags & kSpellingActive) && reason == 0) {
        switch (m_lastMessage) {
        case WM_CHAR:
            if (m_lastWParam == u'\t')
                reason = 5;
            else if (m_lastWParam == u' ')
                reason = 4;
            else if (m_lastWParam == u'\r')
                reason = 6;
            else if (m_lastWParam == 0x08)
                reason = 9;
            else if (m_lastWParam >= 0x20 && m_inWord)
                reason = 10;
            break;
        case WM_KEYDOWN:
            if (m_lastWParam == VK_BACK)
                reason = 9;
            else if (m_lastWParam == VK_DELETE)
                reason = 7;
            else if (m_lastWParam == VK_RETURN)
                reason = 6;
            else if (m_lastWParam == VK_TAB)
                reason = 5;
            break;
        default: break;
        }
        // Still 0 means, for example, a letter added to a new word, which is left unmarked until
        // it is finished. In a large text the checked ranges are adjusted all the same, since the
        // edit moved the text behind it.
        if (reason == 0) {
            if (m_largeText) {
                if (m_preEditStart < 0)
                    SaveEditState();
                AdjustCheckedRanges(0);
            }
            return 1;
        }
    }
    if (!(m_flags & kSpellingActive)) {
        CSpellChecker* checker = GetSpellChecker();
        // The lock lives only in this block, to ask about the dictionary. It is free again before
        // the words are checked, because CheckWord takes it anew for each one.
        CTryCheckerLock lock(checker);
        if (!lock.Locked()) {
            if (checker) {
                m_checkWaits = true;
                StartSpellingTimer(kHostSpellingTimer, 300);
            }
            return 1;
        }
        if (!checker->IsDictionaryLoaded())
            return 1;
        // A first check overrides whatever reason was passed: the whole text (1), or only its
        // visible part (2) when the text is large.
        reason = m_largeText ? 2 : 1;
        if (m_largeText && m_preEditStart < 0)
            SaveEditState();
    }
    // The modified state is noted before marks are set and put back afterwards, so that checking a
    // clean text leaves it clean.
    const bool wasModified = SendMessage(EM_GETMODIFY) != 0;
    const bool raised = !(m_flags & kInternalChange);
    m_flags |= kInternalChange;
    const int result = CheckSpellingForReason(reason);
    // Reasons 11 and 12 are left out because CheckSpellingForReason adjusts the ranges for them
    // itself.
    if (m_largeText && reason != 11 && reason != 12 && m_preEditStart >= 0) {
        // Read before AdjustCheckedRanges runs. If the edit replaced a selection, more than the
        // words at the caret may have changed, so the visible text is gone over too.
        const bool hadSelection = m_preEditEnd > m_preEditStart;
        AdjustCheckedRanges(reason);
        if (hadSelection) {
            int s = 0, e = 0;
            GetVisibleRange(s, e);
            CheckRange(s, e, FALSE);
        }
    }
    if (raised)
        m_flags &= ~kInternalChange;
    if (!wasModified)
        SendMessage(EM_SETMODIFY, 0);
    return result;
}

// Turns a reason into the stretch of text to check. It does not raise kInternalChange itself, so
// callers do that around it. An unknown reason returns 1.
int CRichEdit20Ctrl::CheckSpellingForReason(int reason)
{
    // Any check ends the pending word; the next character typed can start a new one.
    m_inWord = 0;
    m_pendingStart = m_pendingEnd = -1;
    richedit::ITextStory* story = GetStory();
    if (!story)
        return 1;
    const std::u16string& text = story->Characters();
    const int n = int(text.size());
    int selStart = 0, selEnd = 0;
    story->GetSelection(selStart, selEnd);
    switch (reason) {
    case 1: {
        int first = 0;
        // Starts at the first letter or digit, so leading blanks and symbols are passed over.
        while (first < n && !IsAlnum(text[size_t(first)]))
            ++first;
        return CheckRange(first, n, TRUE);
    }
    case 2:
    case 3: {
        int s = 0, e = 0;
        GetVisibleRange(s, e);
        return CheckRange(s, e, TRUE);
    }
    case 4:
    case 5:
    case 6:
        // The word before the separator and the one after the caret.
        if (selEnd >= 2)
            CheckWordAt(selEnd - 2);
        // A separator may have cut a word in two. After a space is typed into "tehcat" at 3, the
        // caret is at 4: position 2 lies in "teh" and position 4 begins "cat".
        CheckWordAt(selEnd);
        return 0;
    case 7:
    case 8:
    case 9:
    case 10: {
        int a = 0, b = 0, c = 0, d = 0;
        const bool before = selEnd >= 1 && TokenAt(selEnd - 1, a, b);
        const bool at = TokenAt(selStart, c, d);
        if (before)
            CheckWordAt(selEnd - 1);
        // With the caret inside a word, both probes find the same token and it is checked once.
        // With the caret at 3 in "spelling", both tokens start at 0.
        if (at && !(before && a == c))
            CheckWordAt(selStart);
        return 0;
    }
    case 11:
    case 12: {
        // The selection widened to white space, checked whole.
        int s = selStart, e = selEnd;
        while (s > 0 && !IsWhite(text[size_t(s - 1)]))
            --s;
        while (e < n && !IsWhite(text[size_t(e)]))
            ++e;
        if (m_largeText) {
            int vs = 0, ve = 0;
            GetVisibleRange(vs, ve);
            // Cut to the visible part in a large text. If the widened selection is out of view, s
            // ends up at or past e and nothing is checked.
            s = std::max(s, vs);
            e = std::min(e, ve);
            AdjustCheckedRanges(reason);
        }
        story->ClearTemporaryMarks(s, e);
        return s < e ? CheckRange(s, e, TRUE) : 0;
    }
    default: return 1;
    }
}

// Sets m_inWord when the caret touches a word that would need a lookup, so that each further
// character rechecks it (reason 10). For position 3 in "cat dog", ExpandToWord returns 4 to 7, and
// the test 4 <= 3 fails, so the flag is left alone.
void CRichEdit20Ctrl::BeginPendingWord(int position)
{
    int start = position, end = position;
    ExpandToWord(start, end, FALSE);
    int trimmedStart = 0, trimmedEnd = 0, skip = 0;
    BOOL atOnce = FALSE;
    if (start < end && ClassifyWord(start, end, trimmedStart, trimmedEnd, atOnce, skip, FALSE) == 0 &&
        trimmedStart <= position && position <= trimmedEnd)
        m_inWord = 1;
}

// Holds the pending word back while the caret stays in its token, and checks it once the caret is
// elsewhere.
void CRichEdit20Ctrl::CheckPendingWordOnCaretMove()
{
    richedit::ITextStory* story = GetStory();
    if (!story || m_pendingStart < 0)
        return;
    int selStart = 0, selEnd = 0;
    story->GetSelection(selStart, selEnd);
    int pendingStart = m_pendingStart, pendingEnd = m_pendingStart;
    int caretStart = selEnd, caretEnd = selEnd;
    // The token the pending word grew into and the one the caret is in now.
    const int n = int(story->Characters().size());
    int tokenStart = 0, tokenEnd = 0;
    // The text may have become shorter since the word began, so the remembered position is kept
    // within it. The second try, one position back, serves a caret that stands just behind the
    // token.
    const int probe = std::min(pendingStart, std::max(0, n - 1));
    if (!TokenAt(probe, pendingStart, pendingEnd) && !(probe > 0 && TokenAt(probe - 1, pendingStart, pendingEnd)))
        pendingStart = pendingEnd = -1;
    // -2 here against -1 above: two missing tokens must not compare equal, or the pending word
    // would never be dropped.
    if (!TokenAt(caretStart, tokenStart, tokenEnd) && !(caretStart > 0 && TokenAt(caretStart - 1, tokenStart, tokenEnd)))
        tokenStart = tokenEnd = -2;
    caretStart = tokenStart;
    caretEnd = tokenEnd;
    if (pendingStart == caretStart && pendingEnd == caretEnd)
        return;
    m_pendingStart = m_pendingEnd = -1;
    m_inWord = 0;
    // The pending word was deleted, so there is nothing left to check.
    if (pendingStart < 0)
        return;
    const bool raised = !(m_flags & kInternalChange);
    m_flags |= kInternalChange;
    CheckWordAt(pendingStart);
    if (raised)
        m_flags &= ~kInternalChange;
    if (m_largeText && m_preEditStart >= 0)
        AdjustCheckedRanges(0);
}

// Checks the pending word at once, without waiting for the caret to leave it, as needed on loss of
// focus and before the context menu. Returns 1 when nothing is pending or checking is not yet
// active.
int CRichEdit20Ctrl::CheckPendingWord()
{
    if (!(m_flags & kSpellingActive) || m_pendingStart < 0)
        return 1;
    const int position = m_pendingStart;
    // The position is copied first, because the pending state is cleared before the check.
    m_pendingStart = m_pendingEnd = -1;
    m_inWord = 0;
    const int n = GetStory() ? int(GetStory()->Characters().size()) : 0;
    const int probe = std::min(position, std::max(0, n - 1));
    int s = 0, e = 0;
    if (TokenAt(probe, s, e) || (probe > 0 && TokenAt(probe - 1, s, e)))
        CheckWordAt(s);
    return 0;
}

// Starts over by dropping the marks, the checked ranges and the active flag, so the call below
// runs as a first check. Does nothing if no check has been completed or started yet.
int CRichEdit20Ctrl::RecheckSpelling()
{
    if (!(m_flags & kSpellingActive))
        return 1;
    if (richedit::ITextStory* story = GetStory())
        story->ClearTemporaryMarks(0, int(story->Characters().size()) + 1);
    m_checkedRanges.RemoveAll();
    m_flags &= ~kSpellingActive;
    const bool wasModified = SendMessage(EM_GETMODIFY) != 0;
    const int result = CheckSpellingAfterChange(0);
    if (!wasModified)
        SendMessage(EM_SETMODIFY, 0);
    return result;
}

// Takes the marks off a word from the token at start through to the end of the text. The bounds
// passed should be those of the bare word, as it is compared with trimmed words.
void CRichEdit20Ctrl::UnmarkWordEverywhere(int start, int end)
{
    if (!(m_flags & kSpellingEnabled))
        return;
    richedit::ITextStory* story = GetStory();
    if (!story || start >= end)
        return;
    const std::u16string& text = story->Characters();
    CString word(text.data() + start, end - start);
    int tokenStart = start, tokenEnd = start;
    if (!TokenAt(start, tokenStart, tokenEnd))
        return;
    do {
        int trimmedStart = 0, trimmedEnd = 0, skip = 0;
        BOOL atOnce = FALSE;
        // Copies, because MoveToNextWord needs the untrimmed token bounds to go on from.
        int s = tokenStart, e = tokenEnd;
        ExpandToWord(s, e, FALSE);
        ClassifyWord(s, e, trimmedStart, trimmedEnd, atOnce, skip, FALSE);
        // Whole words are compared without regard to case, so "Teh" also frees "teh" but not
        // "tehran".
        if (trimmedEnd > trimmedStart &&
            CString(text.data() + trimmedStart, trimmedEnd - trimmedStart).CompareNoCase(word) == 0)
            SetSpellingMark(trimmedStart, trimmedEnd, FALSE);
    } while (MoveToNextWord(tokenStart, tokenEnd, -1) == 0);
}

// The pending word, the checked ranges and the last message all refer to the old text, so they are
// reset before anything is checked.
void CRichEdit20Ctrl::OnContentReplaced()
{
    // New content is checked afresh.
    if (richedit::ITextStory* story = GetStory())
        story->ClearTemporaryMarks(0, int(story->Characters().size()) + 1);
    // Comes before the check, which uses the large-text setting to choose between the whole text
    // and the visible part.
    UpdateLargeTextMode();
    m_flags &= ~kSpellingActive;
    m_checkedRanges.RemoveAll();
    m_pendingStart = m_pendingEnd = -1;
    m_inWord = 0;
    m_lastMessage = 0;
    if (SpellingInPlay())
        CheckSpellingAfterChange(0);
}

// ---- Timers ----

void CRichEdit20Ctrl::StartSpellingTimer(UINT id, UINT milliseconds)
{
    // The two timer ids share one slot. Starting a timer replaces the one that runs, so repeated
    // starts keep putting the check off.
    KillSpellingTimer();
    m_spellingTimer = SetTimer(id, UINT(milliseconds * g_timerScale));
}

void CRichEdit20Ctrl::KillSpellingTimer()
{
    if (m_spellingTimer && m_hWnd)
        KillTimer(m_spellingTimer);
    // Reset even without a window, so a stale id is never taken for a running timer.
    m_spellingTimer = 0;
}

// Marks checking as active without having checked anything, so OnSpellingTimer takes its
// visible-text branch instead of a first check.
void CRichEdit20Ctrl::StartHostSpellingCheck()
{
    if (!SpellingInPlay() || !m_hWnd)
        return;
    m_flags |= kSpellingActive;
    // A timer that already runs means the visible range was noted earlier, and that older range is
    // kept.
    if (m_spellingTimer)
        KillSpellingTimer();
    else
        RememberVisibleRange();
    StartSpellingTimer(kHostSpellingTimer, 300);
}

void CRichEdit20Ctrl::OnSpellingTimer(UINT id)
{
    // Window timers repeat, so this one is stopped first to fire just once. A check that finds the
    // lock taken starts it again.
    KillSpellingTimer();
    const bool wasModified = SendMessage(EM_GETMODIFY) != 0;
    if (m_checkWaits && !(m_flags & kSpellingActive)) {
        // The first check found the spell checker busy: it runs now, or waits again.
        m_checkWaits = false;
        CheckSpellingAfterChange(0);
    } else {
        if (id == kHostSpellingTimer) {
            // The host's timer replaces the remembered range by 0 to 1, while the navigation timer
            // keeps the range noted when the movement began.
            m_visibleStart = 0;
            m_visibleEnd = 1;
        }
        m_checkWaits = false;
        CheckNewlyVisibleText(TRUE);
    }
    if (!wasModified)
        SendMessage(EM_SETMODIFY, 0);
    // Allows the next key or scroll to note a new visible range.
    m_navigating = m_scrolling = 0;
}

// ---- The message filter ----

void CRichEdit20Ctrl::BeforeSpellingInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs before the control handles the message. What is stored here is read later by
    // CheckSpellingAfterChange to find its reason.
    m_lastMessage = message;
    m_lastWParam = wParam;
    m_lastLParam = lParam;
    richedit::ITextStory* story = GetStory();
    if (!story)
        return;
    int selStart = 0, selEnd = 0;
    story->GetSelection(selStart, selEnd);
    switch (message) {
    case WM_CHAR:
        // The state must be saved while the text is still unchanged. Within a pending word it has
        // been saved already, so it is not overwritten.
        if (m_largeText && !CtrlHeld() && wParam != u'\r' && wParam != 0x08 && m_pendingStart < 0)
            SaveEditState();
        // The first printable character starts a pending word. Separators, control characters and
        // Ctrl combinations do not.
        if (wParam != u'\t' && wParam != u' ' && wParam != u'\r' && wParam >= 0x20 && m_pendingStart < 0 && !CtrlHeld()) {
            m_pendingStart = selStart;
            m_pendingEnd = selEnd;
            // Typing over a selection counts as editing inside a word, so the result is checked at
            // once.
            m_inWord = selStart != selEnd ? 1 : 0;
            if ((m_flags & kSpellingActive) && selStart == selEnd && IsLetter(char16_t(wParam)))
                BeginPendingWord(selStart);
        }
        break;
    case WM_KEYDOWN:
        if (m_largeText && (wParam == VK_BACK || wParam == VK_DELETE || (wParam == VK_RETURN && m_preEditStart < 0)))
            SaveEditState();
        if (m_largeText && CtrlHeld() && (wParam == 'Y' || wParam == 'Z')) {
            SaveEditState();
            AdjustCheckedRanges(0);
        }
        // Noted once per run of keys, so a held arrow key is measured from where the movement
        // began. The timer starts when the key is released.
        if (m_largeText && (m_flags & kSpellingActive) && IsNavigationKey(wParam) && !m_navigating) {
            RememberVisibleRange();
            m_navigating = 1;
        }
        break;
    case WM_RBUTTONDOWN:
    case WM_SYSKEYDOWN:
        // A right click or F10 may open the context menu, so the word at the caret is checked
        // beforehand and its mark is up to date.
        if ((message == WM_RBUTTONDOWN || wParam == VK_F10) && m_pendingStart >= 0) {
            const bool raised = !(m_flags & kInternalChange);
            m_flags |= kInternalChange;
            CheckSpellingForReason(10);
            if (raised)
                m_flags &= ~kInternalChange;
        }
        break;
    case WM_PASTE:
        if (m_largeText)
            SaveEditState();
        break;
    default: break;
    }
}

void CRichEdit20Ctrl::AfterSpellingInput(UINT message, WPARAM wParam, LPARAM, unsigned changesBefore, int selectionBefore)
{
    richedit::ITextStory* story = GetStory();
    if (!story)
        return;
    // The story's change count shows whether the message altered the text; the kind of message
    // alone does not tell.
    const bool changed = story->ChangeCount() != changesBefore;
    if ((message == WM_KEYDOWN && IsNavigationKey(wParam)) || message == WM_LBUTTONUP) {
        if (m_pendingStart >= 0)
            CheckPendingWordOnCaretMove();
    }
    if (message == WM_KEYUP && IsNavigationKey(wParam) && m_largeText && (m_flags & kSpellingActive) && m_navigating)
        StartSpellingTimer(kNavigationSpellingTimer, 300);
    // Edits made while the control's own code holds the flag raised do not set off another check.
    if (!changed || (m_flags & kInternalChange))
        return;
    // Paste arrives in three forms: WM_PASTE, Ctrl+V as the character 0x16, and Shift+Insert as a
    // key.
    const bool paste = message == WM_PASTE || (message == WM_CHAR && wParam == 0x16) ||
                       (message == WM_KEYDOWN && wParam == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000));
    // 0x1A is Ctrl+Z and 0x19 is Ctrl+Y.
    const bool undo = message == EM_UNDO || message == WM_UNDO || message == EM_REDO ||
                      (message == WM_CHAR && (wParam == 0x1A || wParam == 0x19));
    if (paste) {
        // The pasted text, widened to white space, checked whole (only what is visible in a large text).
        UpdateLargeTextMode();
        if (m_largeText)
            AdjustCheckedRanges(14);
        int selStart = 0, selEnd = 0;
        story->GetSelection(selStart, selEnd);
        if (!(m_flags & kSpellingActive)) {
            CheckSpellingAfterChange(0);
            return;
        }
        const std::u16string& text = story->Characters();
        // The paste lies between the old selection start and the caret. Pasting "X y" at 2 into
        // "abcd" gives "abX ycd" with the caret at 5, and 2 to 5 widens to 0 to 7, so the joined
        // words are checked in full.
        int s = std::min(selectionBefore, selEnd), e = selEnd;
        while (s > 0 && !IsWhite(text[size_t(s - 1)]))
            --s;
        while (e < int(text.size()) && !IsWhite(text[size_t(e)]))
            ++e;
        if (m_largeText) {
            int vs = 0, ve = 0;
            GetVisibleRange(vs, ve);
            s = std::max(s, vs);
            e = std::min(e, ve);
        }
        const bool wasModified = SendMessage(EM_GETMODIFY) != 0;
        // Needs no note of an earlier state, because the method has already returned if the flag
        // was raised.
        m_flags |= kInternalChange;
        if (s < e)
            CheckRange(s, e, TRUE);
        m_flags &= ~kInternalChange;
        if (!wasModified)
            SendMessage(EM_SETMODIFY, 0);
        m_visibleStart = m_visibleEnd = -1;
        return;
    }
    if (undo && (m_flags & kSpellingActive)) {
        // Passing a reason skips the guess from the last key: 12 for redo, 11 for undo.
        CheckSpellingAfterChange(message == EM_REDO || wParam == 0x19 ? 12 : 11);
        return;
    }
    CheckSpellingAfterChange(0);
}

// Handles the two spelling timers itself and wraps the control's handling of content replacement,
// scrolling and input. The text has to be looked at both before and after the base call, so the
// order around that call matters.
LRESULT CRichEdit20Ctrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && (wParam == kHostSpellingTimer || wParam == kNavigationSpellingTimer)) {
        OnSpellingTimer(UINT(wParam));
        return 0;
    }
    if (message == WM_DESTROY)
        KillSpellingTimer();
    // A stream into the selection replaces only part of the text, so it does not count as new
    // content.
    const bool replacing = message == WM_SETTEXT || (message == EM_STREAMIN && !(wParam & SFF_SELECTION));
    if (replacing) {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        OnContentReplaced();
        return result;
    }
    if (message == WM_VSCROLL && m_largeText && (m_flags & kSpellingActive) && SpellingInPlay()) {
        // The first scroll message of a run notes the visible range. Checking waits for
        // SB_ENDSCROLL, so dragging the scroll bar is not slowed down.
        if (LOWORD(wParam) != SB_ENDSCROLL && !m_scrolling) {
            RememberVisibleRange();
            m_scrolling = 1;
        }
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (LOWORD(wParam) == SB_ENDSCROLL) {
            CheckNewlyVisibleText(TRUE);
            m_scrolling = 0;
        }
        return result;
    }
    const bool input = message == WM_CHAR || message == WM_KEYDOWN || message == WM_KEYUP || message == WM_LBUTTONUP ||
                       message == WM_RBUTTONDOWN || message == WM_SYSKEYDOWN || message == WM_PASTE || message == EM_UNDO ||
                       message == WM_UNDO || message == EM_REDO || message == WM_CUT || message == WM_CLEAR ||
                       message == EM_REPLACESEL || message == WM_MOUSEWHEEL || message == WM_KILLFOCUS;
    if (!input || !SpellingInPlay() || !m_hWnd || !GetStory())
        return CWnd::WindowProc(message, wParam, lParam);
    richedit::ITextStory* story = GetStory();
    // Taken before the control acts, since AfterSpellingInput compares them with the state
    // afterwards.
    const unsigned changesBefore = story->ChangeCount();
    int selStart = 0, selEnd = 0;
    story->GetSelection(selStart, selEnd);
    if (message != WM_KILLFOCUS && message != WM_MOUSEWHEEL)
        BeforeSpellingInput(message, wParam, lParam);
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // Handling the message may have destroyed the window, and then nothing more may be done with
    // it.
    if (!::IsWindow(m_hWnd))
        return result;
    if (message == WM_KILLFOCUS) {
        if (m_flags & kPlainText)
            CheckPendingWord();
        return result;
    }
    if (message == WM_MOUSEWHEEL) {
        // The wheel sends no closing message, so every turn restarts a 900 ms timer and the check
        // runs once the wheel rests. The range is noted only when no timer is running, which is at
        // the start of a run.
        if (m_largeText && (m_flags & kSpellingActive)) {
            if (m_spellingTimer)
                KillSpellingTimer();
            else
                RememberVisibleRange();
            StartSpellingTimer(kNavigationSpellingTimer, 900);
        }
        return result;
    }
    AfterSpellingInput(message, wParam, lParam, changesBefore, selStart);
    return result;
}
