// The spelling part of the text controls' context menu: the word at the selection, the suggestions the
// spell checker gives for it, and "Add to Dictionary". Every call into the spell checker holds its lock,
// which the dictionary loader and the spelling dialog share.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "controls/RichEditTextModel.h"
#include "framework/MenuHandles.h"
#include "platform/kernel/Sync.h"
#include "spelling/CSpellChecker.h"
#include "ui/richedit/RichEditCommands.h"

namespace {

CSpellChecker* g_spellChecker = nullptr;

constexpr int kMaxSuggestions = int(cmd::kLastSuggestion - cmd::kFirstSuggestion + 1);

bool IsWordCharacter(char16_t c) { return (richedit::CharClassOf(c) & (richedit::kClassAlpha | richedit::kClassDigit)) != 0; }
// Characters that belong to a word only between two word characters (don't, e-mail, snake_case, C#x).
bool IsInnerJoiner(char16_t c) { return c == u'\'' || c == u'\u2019' || c == u'-' || c == u'_' || c == u'#'; }

bool JoinsAt(const std::u16string& text, size_t i)
{
    return i > 0 && i + 1 < text.size() && IsInnerJoiner(text[i]) && IsWordCharacter(text[i - 1]) &&
           IsWordCharacter(text[i + 1]);
}

bool InWord(const std::u16string& text, size_t i) { return i < text.size() && (IsWordCharacter(text[i]) || JoinsAt(text, i)); }

} // namespace

void CRichEdit20Ctrl::SetSpellChecker(CSpellChecker* checker) { g_spellChecker = checker; }

CSpellChecker* CRichEdit20Ctrl::GetSpellChecker() { return g_spellChecker; }

int CRichEdit20Ctrl::GetWordAtSelection(int selectionStart, int selectionEnd, int& wordStart, int& wordEnd, CString& word)
{
    richedit::ITextStory* story = GetStory();
    if (!story)
        return -1;
    const std::u16string& text = story->Characters();
    if (selectionStart < 0 || size_t(selectionStart) > text.size())
        return -1;
    // The caret may stand just after the word.
    size_t at = size_t(selectionStart);
    if (!InWord(text, at) && at > 0 && InWord(text, at - 1))
        --at;
    if (!InWord(text, at))
        return -1;
    size_t start = at, end = at;
    while (start > 0 && InWord(text, start - 1))
        --start;
    while (InWord(text, end))
        ++end;
    if (selectionEnd > int(end))
        return -1;
    wordStart = int(start);
    wordEnd = int(end);
    const std::u16string found = text.substr(start, end - start);
    word = CString(found.c_str(), int(found.size()));
    bool hasLetters = false;
    for (char16_t c : found)
        hasLetters = hasLetters || (richedit::CharClassOf(c) & richedit::kClassAlpha);
    if (!hasLetters)
        return -1; // numbers are not spelt
    return found.find(u'#') != std::u16string::npos ? 1 : 0;
}

void CRichEdit20Ctrl::AddSpellingSuggestions(HMENU menu, int selectionStart, int selectionEnd)
{
    m_spellingOffer = SpellingOffer{};
    CSpellChecker* checker = g_spellChecker;
    if (!checker || !menu)
        return;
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
        InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, cmd::kFirstSuggestion + UINT(i), suggestion.GetString());
    }
    if (position == 0)
        InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING | MF_GRAYED, cmd::kNoSuggestions, u"(no suggestions)");
    InsertMenuW(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, cmd::kAddToDictionary, u"&Add to Dictionary");
    InsertMenuW(menu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

bool CRichEdit20Ctrl::RunSpellingCommand(UINT command)
{
    if (command != cmd::kAddToDictionary && command != cmd::kNoSuggestions &&
        (command < cmd::kFirstSuggestion || command > cmd::kLastSuggestion))
        return false;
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
            CSingleLock lock(&checker->GetLock(), TRUE);
            added = checker->AddWord(offer.word, 0);
        }
        if (added) {
            // The word is no longer misspelled anywhere in the text.
            const std::u16string& text = story->Characters();
            const std::u16string word(offer.word.GetString(), size_t(offer.word.GetLength()));
            for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + word.size()))
                story->ClearTemporaryMarks(int(at), int(at + word.size()));
        }
        return true;
    }
    const int index = int(command - cmd::kFirstSuggestion);
    if (command == cmd::kNoSuggestions || index >= offer.suggestions.GetSize())
        return true;
    const CString& suggestion = offer.suggestions[index];
    richedit::CTextRange range(*story, offer.start, offer.end);
    range.SetText(std::u16string_view(suggestion.GetString(), size_t(suggestion.GetLength())));
    range.Collapse(false);
    range.Select();
    return true;
}
