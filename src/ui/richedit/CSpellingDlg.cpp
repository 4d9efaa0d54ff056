/*
 * Runs an interactive spelling check over a list of text controls, one control at a time. Two
 * ranges drive it: the cursor pair marks the token the walk stands on, and the word pair marks the
 * part of it that is shown, selected and changed. OnInitDialog takes the first control and looks
 * for a first word. After that the button handlers do their work and pass the outcome of FindNext
 * to UpdateButtons, which readies the dialog for the word found or reports the end and closes.
 * Code that replaces the shown word must bring both ranges up to date before the walk goes on.
 */
#include "ui/richedit/CSpellingDlg.h"

#include "controls/ControlStyles.h"
#include "framework/ControlMessages.h"
#include "controls/RichEditTextModel.h"
#include "core/log/CLogMan.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/RichEditTypes.h"
#include "spelling/CSpellChecker.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

BEGIN_MESSAGE_MAP(CSpellingDlg, CDialog)
    ON_BN_CLICKED(kIgnore, OnIgnore)
    ON_BN_CLICKED(kIgnoreAll, OnIgnoreAll)
    ON_BN_CLICKED(kAddToDictionary, OnAddToDictionary)
    ON_BN_CLICKED(kChange, OnChange)
    ON_BN_CLICKED(kChangeAll, OnChangeAll)
    ON_CONTROL(LBN_DBLCLK, kSuggestions, OnDblclkSuggestions)
END_MESSAGE_MAP()

namespace {
constexpr DWORD kModalOpen = CRichEdit20Ctrl::kDialogOpen;

// The view points into the story's text and goes stale at the next edit, so a caller that needs
// the word after a change copies it into a CString first. The range must satisfy 0 <= start <= end
// <= text length, since a negative length would wrap to a huge size_t.
std::u16string_view TextOf(CRichEdit20Ctrl* control, int start, int end)
{
    const std::u16string& text = control->GetStory()->Characters();
    return std::u16string_view(text.data() + start, size_t(end - start));
}
} // namespace

CSpellingDlg::CSpellingDlg(CSpellChecker* checker, const std::vector<CRichEdit20Ctrl*>* controls, CWnd* parent)
    : CDialog(kTemplateId, parent), m_checker(checker), m_controls(controls)
{
}

CSpellingDlg::~CSpellingDlg() = default;

BOOL CSpellingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list box has to be attached before FindFirst, because ShowWord fills it through m_list.
    m_list.SubclassDlgItem(kSuggestions, this);
    if (m_checker && m_checker->GetCurrentDictionary())
        SetWindowText(GetWindowText() + m_checker->GetCurrentDisplayName());
    if (!m_controls || m_controls->empty()) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    TakeControl(0);
    // FindFirst may already run to the end of the last control. UpdateButtons then reports
    // completion, sets m_finished and ends the dialog from inside its own initialisation.
    UpdateButtons(FindFirst() == 0);
    return m_finished ? FALSE : TRUE;
}

void CSpellingDlg::TakeControl(size_t index)
{
    m_index = index;
    m_current = (*m_controls)[index];
    // The selection stays visible while the dialog has the focus.
    m_hadNoHideSel = (m_current->GetStyle() & ES_NOHIDESEL) != 0;
    m_current->ModifyStyle(0, ES_NOHIDESEL);
    m_current->Invalidate();
    // The flags are saved before kModalOpen is added, so that FinishControl and Close clear it
    // only where it was not set beforehand.
    m_savedFlags = m_current->GetFlags();
    m_current->ModifyFlags(0, kModalOpen);
}

void CSpellingDlg::FinishControl()
{
    if (!m_current)
        return;
    DWORD start = 0, end = 0;
    m_current->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Collapsing the selection to its end leaves the caret there with nothing highlighted.
    SelectRange(int(end), int(end));
    if (!(m_savedFlags & kModalOpen))
        m_current->ModifyFlags(kModalOpen, 0);
    if (!m_hadNoHideSel)
        m_current->ModifyStyle(ES_NOHIDESEL, 0);
    m_current->Invalidate();
}

int CSpellingDlg::Evaluate(bool consultWordList)
{
    int skip = 0;
    BOOL atOnce = FALSE;
    // ClassifyWord also writes m_wordStart and m_wordEnd, so a stop leaves the word range ready
    // for ShowWord and the change methods. Kind 1 without atOnce is skipped, and kind 0 is looked
    // up in the dictionary. Any other outcome stops the walk without a lookup, unless the word
    // list lets the word through.
    const int kind = m_current->ClassifyWord(m_cursorStart, m_cursorEnd, m_wordStart, m_wordEnd, atOnce, skip, FALSE);
    if (kind == 1 && !atOnce)
        return 1;
    const std::u16string_view word = TextOf(m_current, m_wordStart, m_wordEnd);
    if (consultWordList && IsInCustomList(CString(word.data(), int(word.size())))) {
        Unmark(m_wordStart, m_wordEnd);
        return 1;
    }
    if (kind == 0 && m_checker->IsCorrect(word) != 0)
        return 1;
    return 0;
}

// Checks from the start of the control, including its first token, which FindNextInControl would
// step over because it moves before it evaluates.
int CSpellingDlg::StartCheck()
{
    if (!m_current || !m_current->GetStory())
        return 1;
    m_cursorStart = m_cursorEnd = 0;
    m_current->ExpandToWord(m_cursorStart, m_cursorEnd, FALSE);
    int tokenStart = 0, tokenEnd = 0;
    if (m_current->GetStory()->Characters().empty())
        return 1;
    for (;;) {
        if (m_cursorEnd > m_cursorStart && Evaluate(false) == 0)
            return 0;
        // The move is tried on copies, so a failed move at the end of the text leaves the cursor
        // where it was.
        tokenStart = m_cursorStart;
        tokenEnd = m_cursorEnd;
        if (m_current->MoveToNextWord(tokenStart, tokenEnd, -1) != 0)
            return 1;
        m_cursorStart = tokenStart;
        m_cursorEnd = tokenEnd;
    }
}

int CSpellingDlg::FindNextInControl()
{
    for (;;) {
        if (m_current->MoveToNextWord(m_cursorStart, m_cursorEnd, -1) != 0)
            return 1;
        if (Evaluate(true) == 0)
            return 0;
    }
}

// Passes over controls without a misspelling. With three controls and the only bad word in the
// third, it finishes the first two, leaves m_index at 2 and shows that word. With no bad word at
// all, the last control stays current and the result is 1.
int CSpellingDlg::FindFirst()
{
    int result = StartCheck();
    while (result != 0) {
        if (m_index + 1 >= m_controls->size())
            return result;
        FinishControl();
        TakeControl(m_index + 1);
        result = StartCheck();
    }
    return ShowWord();
}

int CSpellingDlg::FindNext()
{
    if (FindNextInControl() == 0)
        return ShowWord();
    if (m_index + 1 >= m_controls->size())
        return 1;
    FinishControl();
    TakeControl(m_index + 1);
    return FindFirst();
}

int CSpellingDlg::ShowWord()
{
    const std::u16string_view view = TextOf(m_current, m_wordStart, m_wordEnd);
    const CString word(view.data(), int(view.size()));
    CStringArray suggestions;
    const int count = word.IsEmpty() ? 0 : m_checker->Suggest(suggestions, word);
    SetDlgItemText(kWord, word);
    m_list.ResetContent();
    SelectRange(m_wordStart, m_wordEnd);
    // An empty word gives 1, which the callers treat like the end of the text, so the dialog
    // completes instead of offering a blank word.
    if (word.IsEmpty()) {
        QLOG_ERROR(HRESULT(1), CString(u"SpellCheck\\SpellingDlg: the word to show has no text"));
        return 1;
    }
    m_hasSuggestions = count > 0 ? 1 : 0;
    if (m_hasSuggestions) {
        for (INT_PTR i = 0; i < suggestions.GetSize(); ++i)
            if (!suggestions[i].IsEmpty())
                m_list.AddString(suggestions[i]);
        m_list.SetCurSel(0);
    } else {
        // This line is only a notice. m_hasSuggestions is 0 here, which keeps SelectedSuggestion
        // from returning it as a replacement.
        m_list.AddString(kNoSuggestionsText);
    }
    return 0;
}

void CSpellingDlg::UpdateButtons(BOOL wordShown)
{
    if (wordShown) {
        // Without suggestions the focus goes to the cancel button before the list is disabled,
        // since a disabled window that holds the focus takes no keyboard input.
        CWnd* focus = m_hasSuggestions ? static_cast<CWnd*>(&m_list) : GetDlgItem(IDCANCEL);
        if (focus)
            GotoDlgCtrl(focus);
        m_list.EnableWindow(m_hasSuggestions);
        for (UINT id : {UINT(kIgnore), UINT(kIgnoreAll), UINT(kAddToDictionary)})
            if (CWnd* button = GetDlgItem(id))
                button->EnableWindow(TRUE);
        for (UINT id : {UINT(kChange), UINT(kChangeAll)})
            if (CWnd* button = GetDlgItem(id))
                button->EnableWindow(m_hasSuggestions);
        return;
    }
    SetDlgItemText(kWord, u"");
    m_list.ResetContent();
    if (m_current) {
        DWORD start = 0, end = 0;
        m_current->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        SelectRange(int(end), int(end));
    }
    m_finished = 1;
    // When the walk ends during OnInitDialog the dialog is not visible yet, so the message box
    // belongs to the parent window instead.
    HWND owner = IsWindowVisible() ? m_hWnd : (GetParent() ? GetParent()->m_hWnd : nullptr);
    ShowMessageBox(owner, kCompleteText, nullptr, MB_OK | MB_ICONINFORMATION);
    Close();
}

void CSpellingDlg::SelectRange(int start, int end)
{
    if (!m_current)
        return;
    // In large text mode the visible range has to be recorded before EM_SETSEL, because the new
    // selection may scroll the text; the check afterwards then covers what came into view.
    const bool large = m_current->IsLargeTextMode() && (m_current->GetFlags() & CRichEdit20Ctrl::kSpellingActive);
    if (large)
        m_current->RememberVisibleRange();
    m_current->SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
    if (large)
        m_current->CheckNewlyVisibleText(TRUE);
}

BOOL CSpellingDlg::IsInCustomList(const CString& word) const
{
    if (word.IsEmpty() || m_checker->GetUserWords().IsEmpty())
        return FALSE;
    return m_checker->GetUserWords().Contains(std::u16string_view(word.GetString(), size_t(word.GetLength()))) ? TRUE : FALSE;
}

void CSpellingDlg::Unmark(int start, int end)
{
    m_current->SetSpellingMark(start, end, FALSE);
}

CString CSpellingDlg::SelectedSuggestion() const
{
    CString text;
    const int selected = m_list.GetCurSel();
    if (selected >= 0 && m_hasSuggestions)
        m_list.GetText(selected, text);
    return text;
}

int CSpellingDlg::ChangeWord()
{
    const CString replacement = SelectedSuggestion();
    if (replacement.IsEmpty())
        return 1;
    // The mark is removed while the range still covers the old word. Replacing "teh" at 10 to 13
    // with "their" makes range.End() 15, so the word and cursor ranges both become 10 to 15 and
    // FindNext moves on from there.
    Unmark(m_wordStart, m_wordEnd);
    richedit::CTextRange range(*m_current->GetStory(), m_wordStart, m_wordEnd);
    range.SetText(std::u16string_view(replacement.GetString(), size_t(replacement.GetLength())));
    // The walk goes on after the new text.
    m_wordEnd = range.End();
    m_cursorStart = m_wordStart;
    m_cursorEnd = m_wordEnd;
    return 0;
}

int CSpellingDlg::ChangeAllOccurrences()
{
    const CString replacement = SelectedSuggestion();
    if (replacement.IsEmpty())
        return 1;
    return ProcessOccurrences(Occurrences::ChangeAll, replacement);
}

// Walks from the shown word to the end of the current control; earlier text and the other controls
// are left alone. An empty replacement means that only marks are removed.
int CSpellingDlg::ProcessOccurrences(Occurrences kind, const CString& replacement)
{
    // Without as-you-type checking there are no marks to take away; Change All still replaces.
    if (kind != Occurrences::ChangeAll && !(m_current->GetFlags() & CRichEdit20Ctrl::kSpellingEnabled))
        return 0;
    richedit::ITextStory* story = m_current->GetStory();
    const std::u16string_view first = TextOf(m_current, m_wordStart, m_wordEnd);
    // The word is copied because Change All edits the text that the view points into.
    const CString word(first.data(), int(first.size()));
    int tokenStart = m_wordStart, tokenEnd = m_wordEnd;
    bool atCurrent = true;
    for (;;) {
        // The token is widened in copies, since MoveToNextWord must go on from the token pair as
        // the walk left it.
        int s = tokenStart, e = tokenEnd, trimmedStart = 0, trimmedEnd = 0, skip = 0;
        BOOL atOnce = FALSE;
        m_current->ExpandToWord(s, e, FALSE);
        m_current->ClassifyWord(s, e, trimmedStart, trimmedEnd, atOnce, skip, FALSE);
        if (trimmedEnd > trimmedStart) {
            const std::u16string_view found = TextOf(m_current, trimmedStart, trimmedEnd);
            const CString text(found.data(), int(found.size()));
            bool yes = false;
            switch (kind) {
            // Add compares without regard to case, but another casing of the word loses its mark
            // only if the checker accepts that casing too.
            case Occurrences::Add: yes = text.CompareNoCase(word) == 0 && m_checker->IsCorrect(found) != 0; break;
            case Occurrences::ChangeAll: yes = text == word; break;
            case Occurrences::IgnoreAll: yes = IsInCustomList(text) != FALSE; break;
            }
            if (yes) {
                Unmark(trimmedStart, trimmedEnd);
                if (kind == Occurrences::ChangeAll && !replacement.IsEmpty()) {
                    richedit::CTextRange range(*story, trimmedStart, trimmedEnd);
                    range.SetText(std::u16string_view(replacement.GetString(), size_t(replacement.GetLength())));
                    // The token end shifts by the change in length. If a word at 20 to 23 gets a
                    // four-letter replacement, range.End() is 24 and the token end grows by 1, so
                    // the next move starts from the right place.
                    tokenEnd += range.End() - trimmedEnd;
                    // Only the first pass stands on the shown word, so only there do the word
                    // range and the cursor follow the new text.
                    if (atCurrent) {
                        m_wordEnd = range.End();
                        m_cursorStart = m_wordStart;
                        m_cursorEnd = m_wordEnd;
                    }
                }
            }
        }
        atCurrent = false;
        if (m_current->MoveToNextWord(tokenStart, tokenEnd, -1) != 0)
            return 0;
    }
}

void CSpellingDlg::OnIgnore()
{
    CWaitCursor wait;
    UpdateButtons(FindNext() == 0);
}

// Ignore All (for this run) and Add to Dictionary (for good): the shown word goes into the user's word
// list and its later occurrences lose their marks, which is never a change of the text.
void CSpellingDlg::AddShownWord(int sessionOnly)
{
    CWaitCursor wait;
    CString word;
    if (CWnd* field = GetDlgItem(kWord))
        word = field->GetWindowText();
    if (m_checker->AddWord(word, sessionOnly)) {
        // The modified flag is noted first and cleared again if it was clear, so that removing
        // marks does not make the text count as edited.
        const BOOL wasModified = BOOL(m_current->SendMessage(EM_GETMODIFY));
        ProcessOccurrences(sessionOnly ? Occurrences::IgnoreAll : Occurrences::Add, CString());
        if (!wasModified)
            m_current->SendMessage(EM_SETMODIFY, 0);
    }
    UpdateButtons(FindNext() == 0);
}

void CSpellingDlg::OnIgnoreAll() { AddShownWord(1); }

void CSpellingDlg::OnAddToDictionary() { AddShownWord(0); }

void CSpellingDlg::OnChange()
{
    CWaitCursor wait;
    ChangeWord();
    UpdateButtons(FindNext() == 0);
}

void CSpellingDlg::OnChangeAll()
{
    CWaitCursor wait;
    ChangeAllOccurrences();
    UpdateButtons(FindNext() == 0);
}

void CSpellingDlg::OnDblclkSuggestions()
{
    ChangeWord();
    UpdateButtons(FindNext() == 0);
}

void CSpellingDlg::OnOK()
{
    // Enter: "&Change" while it can change the word, else "Cl&ose".
    CWnd* change = GetDlgItem(kChange);
    if (!m_finished && change && change->IsWindowEnabled())
        OnChange();
    else
        Close();
}

void CSpellingDlg::OnCancel() { Close(); }

void CSpellingDlg::Close()
{
    // A second call does nothing, so the flags are restored and the word list is saved once.
    if (m_closed)
        return;
    m_closed = true;
    if (m_current) {
        DWORD start = 0, end = 0;
        m_current->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        SelectRange(int(end), int(end));
        if (!(m_savedFlags & kModalOpen))
            m_current->ModifyFlags(kModalOpen, 0);
    }
    if (m_checker)
        m_checker->GetUserWords().Save();
    // The dialog ends with IDCANCEL even after a completed check; IsFinished tells the two apart.
    EndDialog(IDCANCEL);
}
