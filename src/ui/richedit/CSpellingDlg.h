// CSpellingDlg: "Spelling: " (142) walks the text of one or more text controls word by word, stops at
// each misspelled word with the spell checker's suggestions, and lets the user ignore it (once or in
// the whole run), change it (here or at every later exact-case occurrence) or add it to the user's
// word list. The host holds the spell checker's lock while the dialog runs. Enter acts as "&Change"
// while that is enabled and as "Cl&ose" otherwise; every way out restores the controls' flag 0x100
// and saves the word list.
#pragma once

#include "controls/CListBox.h"
#include "framework/CDialog.h"
#include "framework/MessageMap.h"
#include "platform/base/Containers.h"
#include "ui/richedit/LibraryExport.h"

#include <vector>

class CRichEdit20Ctrl;
class CSpellChecker;

class QRVN_UIRICHEDIT_EXPORT CSpellingDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 142;
    enum : UINT { kSuggestions = 1021, kWord = 1022, kIgnore = 1023, kIgnoreAll = 1024, kAddToDictionary = 1025,
                  kChange = 1026, kChangeAll = 1027 };
    static constexpr const char16_t* kCompleteText = u"The spelling check is complete.";
    static constexpr const char16_t* kNoSuggestionsText = u"(No Spelling Suggestions)";

    CSpellingDlg(CSpellChecker* checker, const std::vector<CRichEdit20Ctrl*>* controls, CWnd* parent);
    ~CSpellingDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The walk: 0 a misspelled word was found and shown, 1 the text (or all controls) ended.
    int StartCheck();
    int FindNextInControl();
    int FindFirst();
    int FindNext();
    int ShowWord();
    void UpdateButtons(BOOL wordShown);
    // Selects [start, end) in the current control, checking what the selection scrolls into view.
    void SelectRange(int start, int end);
    BOOL IsInCustomList(const CString& word) const;
    int ChangeWord();
    int ChangeAllOccurrences();
    enum class Occurrences { IgnoreAll, Add, ChangeAll };
    int ProcessOccurrences(Occurrences kind, const CString& replacement);

    bool IsFinished() const { return m_finished != 0; }
    CRichEdit20Ctrl* GetCurrentControl() const { return m_current; }
    // The current word's range in the current control.
    int GetWordStart() const { return m_wordStart; }
    int GetWordEnd() const { return m_wordEnd; }

protected:
    void OnIgnore();
    void OnIgnoreAll();
    void OnAddToDictionary();
    void OnChange();
    void OnChangeAll();
    void OnDblclkSuggestions();
    DECLARE_MESSAGE_MAP()

private:
    // Classifies the cursor's token: 0 stop here (misspelled), 1 skip it.
    int Evaluate(bool consultWordList);
    void AddShownWord(int sessionOnly);
    void TakeControl(size_t index);
    void FinishControl();
    void Close();
    void Unmark(int start, int end);
    CString SelectedSuggestion() const;

    CSpellChecker* m_checker;
    const std::vector<CRichEdit20Ctrl*>* m_controls;
    size_t m_index = 0;
    CRichEdit20Ctrl* m_current = nullptr;
    DWORD m_savedFlags = 0;
    int m_finished = 0;
    int m_hasSuggestions = 0;
    int m_cursorStart = 0, m_cursorEnd = 0;
    int m_wordStart = -1, m_wordEnd = -1;
    bool m_closed = false;
    bool m_hadNoHideSel = false;
    CListBox m_list;
};
