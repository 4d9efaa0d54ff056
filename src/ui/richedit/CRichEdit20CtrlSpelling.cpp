// The spelling part of the text controls' context menu: the word at the selection, the suggestions the
// spell checker gives for it, and "Add to Dictionary". Every call into the spell checker holds its lock,
// which the dictionary loader and the spelling dialog share.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "controls/RichEditTextModel.h"
#include "core/windowing/CWaitCursor.h"
#include "framework/MenuHandles.h"
#include "platform/kernel/Sync.h"
#include "spelling/CSpellChecker.h"
#include "spelling/IDictionaryMenu.h"
#include "ui/richedit/RichEditCommands.h"

namespace {

// Set through SetSpellChecker and not deleted here. The functions below take null to mean that the
// program has no spelling and then leave menus and text alone.
CSpellChecker* g_spellChecker = nullptr;

// Both ends of the id range count, hence the + 1. A suggestion past this number would get an id
// that RunSpellingCommand does not take as a suggestion.
constexpr int kMaxSuggestions = int(cmd::kLastSuggestion - cmd::kFirstSuggestion + 1);

// The framework's menu as the spell checker fills it with the dictionaries.
class CMenuDictionaryList final : public IDictionaryMenu {
public:
    explicit CMenuDictionaryList(HMENU menu) : m_menu(menu) {}
    void InsertItem(int position, UINT commandId, const CString& text, bool checked) override
    {
        // MF_BYPOSITION makes the second argument an index; without it the menu would look for an
        // item with that command id.
        InsertMenuW(m_menu, UINT(position), MF_BYPOSITION | MF_STRING | (checked ? MF_CHECKED : 0), commandId, text.GetString());
    }

private:
    HMENU m_menu;
};

} // namespace

void CRichEdit20Ctrl::SetSpellChecker(CSpellChecker* checker) { g_spellChecker = checker; }

CSpellChecker* CRichEdit20Ctrl::GetSpellChecker() { return g_spellChecker; }

// Returns -1 when there is no word to offer, 0 for a word the caller must still look up, and 1 for
// one ClassifyWord has already settled, for which the caller asks neither IsCorrect nor Suggest.
// The out parameters are written only when the result is 0 or 1.
int CRichEdit20Ctrl::GetWordAtSelection(int selectionStart, int selectionEnd, int& wordStart, int& wordEnd, CString& word)
{
    richedit::ITextStory* story = GetStory();
    if (!story)
        return -1;
    const std::u16string& text = story->Characters();
    if (selectionStart < 0 || size_t(selectionStart) > text.size())
        return -1;
    // The caret may stand just after the word: its token is the one before.
    int probe = selectionStart, tokenStart = 0, tokenEnd = 0;
    if (!TokenAt(probe, tokenStart, tokenEnd)) {
        if (probe == 0 || !TokenAt(probe - 1, tokenStart, tokenEnd))
            return -1;
        // With "cat" and the caret at 3, the token found is 0 to 3, so the expansion starts from
        // 0, inside the word, and not from the caret behind it.
        probe = tokenStart;
    }
    int start = probe, end = probe;
    ExpandToWord(start, end, FALSE);
    int trimmedStart = 0, trimmedEnd = 0, skip = 0;
    BOOL atOnce = FALSE;
    const int kind = ClassifyWord(start, end, trimmedStart, trimmedEnd, atOnce, skip, FALSE);
    // The selection has to lie inside the trimmed word: for a word at 4 to 9, a selection of 6 to
    // 9 passes and 6 to 11 does not, since a suggestion would replace just part of what is
    // selected.
    if (kind == 0 && !(trimmedStart <= selectionStart && selectionEnd <= trimmedEnd))
        return -1;
    if (kind != 0 && !atOnce)
        return -1;
    wordStart = trimmedStart;
    wordEnd = trimmedEnd;
    word = CString(text.data() + trimmedStart, trimmedEnd - trimmedStart);
    return kind == 0 ? 0 : 1;
}

void CRichEdit20Ctrl::AddSpellingSuggestions(HMENU menu, int selectionStart, int selectionEnd)
{
    // Cleared ahead of the early returns, so that a command chosen later cannot act on the word of
    // an earlier menu.
    m_spellingOffer = SpellingOffer{};
    CSpellChecker* checker = g_spellChecker;
    if (!checker || !menu)
        return;
    // The menu waits for the spell checker (the loader may hold it) under the wait cursor.
    CWaitCursor wait;
    // Held to the end of the function, because both IsCorrect and Suggest need it.
    CSingleLock lock(&checker->GetLock(), TRUE);
    int start = 0, end = 0;
    CString word;
    const int kind = GetWordAtSelection(selectionStart, selectionEnd, start, end, word);
    if (kind < 0)
        return;
    if (kind == 0 && checker->IsCorrect(std::u16string_view(word.GetString(), size_t(word.GetLength()))))
        return;
    m_spellingOffer.start = start;
    m_spellingOffer.end = end;
    m_spellingOffer.word = word;
    if (kind == 0)
        checker->Suggest(m_spellingOffer.suggestions, word);

    // Inserted from the top down: the suggestions, then the separator, Add to Dictionary, separator.
    UINT position = 0;
    for (int i = 0; i < m_spellingOffer.suggestions.GetSize() && i < kMaxSuggestions; ++i) {
        const CString& suggestion = m_spellingOffer.suggestions[i];
        if (suggestion.IsEmpty())
            continue;
        // The id carries the index in the array, not the place in the menu. With an empty second
        // suggestion, the first and third stand at positions 0 and 1 but keep ids +0 and +2, which
        // RunSpellingCommand turns back into indexes.
        InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, cmd::kFirstSuggestion + UINT(i), suggestion.GetString());
    }
    if (position == 0)
        InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING | MF_GRAYED, cmd::kNoSuggestions, u"(no suggestions)");
    InsertMenuW(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, cmd::kAddToDictionary, u"&Add to Dictionary");
    InsertMenuW(menu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

// The result says whether the id belongs to spelling, not whether something changed: a spelling
// command with no valid offer still returns true.
bool CRichEdit20Ctrl::RunSpellingCommand(UINT command)
{
    if (command != cmd::kAddToDictionary && command != cmd::kNoSuggestions &&
        (command < cmd::kFirstSuggestion || command > cmd::kLastSuggestion))
        return false;
    // An offer serves one command. Its positions would no longer fit the text once the command has
    // edited it.
    const SpellingOffer offer = m_spellingOffer;
    m_spellingOffer = SpellingOffer{};
    richedit::ITextStory* story = GetStory();
    if (!story || offer.start < 0)
        return true;
    if (command == cmd::kAddToDictionary) {
        CSpellChecker* checker = g_spellChecker;
        if (!checker)
            return true;
        int added = 0;
        {
            // The block ends the lock and the wait cursor before the marks in the text are
            // touched.
            CWaitCursor wait;
            CSingleLock lock(&checker->GetLock(), TRUE);
            added = checker->AddWord(offer.word, 0);
        }
        if (added) {
            // The word and its later occurrences are no longer misspelled.
            SetSpellingMark(offer.start, offer.end, FALSE);
            UnmarkWordEverywhere(offer.start, offer.end);
        }
        return true;
    }
    const int index = int(command - cmd::kFirstSuggestion);
    // kNoSuggestions is tested before the index is used, since the index computed from it means
    // nothing.
    if (command == cmd::kNoSuggestions || index >= offer.suggestions.GetSize())
        return true;
    const CString& suggestion = offer.suggestions[index];
    richedit::CTextRange range(*story, offer.start, offer.end);
    range.SetText(std::u16string_view(suggestion.GetString(), size_t(suggestion.GetLength())));
    // The range's own ends are used here, because the new word may be longer or shorter than the
    // one at offer.start to offer.end.
    SetSpellingMark(range.Start(), range.End(), FALSE);
    range.Collapse(false);
    range.Select();
    return true;
}

void CRichEdit20Ctrl::OnInitMenuPopup(HMENU popup, UINT, BOOL sysMenu)
{
    Default();
    if (!sysMenu)
        PrepareSpellingMenus(popup);
}

// Runs for each popup that is not the window menu and knows its two menus by command id: the
// dictionary list by its first item, the spelling menu by its last. Other menus pass through
// unchanged.
void CRichEdit20Ctrl::PrepareSpellingMenus(HMENU menu)
{
    CSpellChecker* checker = g_spellChecker;
    const int count = menu ? GetMenuItemCount(menu) : 0;
    if (!checker || count <= 0)
        return;
    // The items go from the end backwards so that the remaining indexes stay valid: of five items,
    // 2, 1 and 0 are deleted and the last two remain.
    if (GetMenuItemID(menu, 0) == cmd::kFirstDictionary) {
        // All but the separator and Download Dictionaries make way for the installed dictionaries.
        for (int i = GetMenuItemCount(menu) - 3; i >= 0; --i)
            DeleteMenu(menu, UINT(i), MF_BYPOSITION);
        CWaitCursor wait;
        CSingleLock lock(&checker->GetLock(), TRUE);
        CMenuDictionaryList list(menu);
        checker->FillDictionaryMenu(list, cmd::kFirstDictionary);
        return;
    }
    // The item just above Check Spelling shows the dictionary's name, so there must be at least
    // two items for count - 2 to be an index.
    if (count >= 2 && GetMenuItemID(menu, count - 1) == cmd::kCheckSpelling) {
        CString name;
        {
            CWaitCursor wait;
            CSingleLock lock(&checker->GetLock(), TRUE);
            name = checker->IsDictionaryLoaded() ? checker->GetCurrentDisplayName() : CString(u"(no dicitonary)");
        }
        const CString text = CString(u"&Spelling: ") + name;
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // With MIIM_STRING alone the item keeps its id, state and submenu. The cast is needed
        // because the field is not const, though setting an item just reads the text.
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<LPWSTR>(text.GetString());
        SetMenuItemInfoW(menu, UINT(count - 2), TRUE, &info);
    }
}
