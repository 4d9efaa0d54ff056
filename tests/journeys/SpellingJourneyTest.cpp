// A person's spelling in a note in the real program (its own start-up on a fresh account and database,
// display-less, with Debian's en_US dictionary loaded by the program's own loader): "Teh quick brwn fox"
// typed shows two marks, "The" is taken from the context menu, "brwn" is added to the dictionary, F7 on
// a later "recieve" changes it in the spelling dialog; started again, "brwn" is still not marked.
#include "journeys/JourneyProgram.h"
#include "journeys/JourneyTrayMenu.h"
#include "controls/RichEditTextModel.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "framework/MenuTracking.h"
#include "platform/kernel/Sync.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "spelling/CSpellChecker.h"
#include "support/TestSupport.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/notes/CNoteEditWnd.h"
#include "ui/richedit/CSpellingDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace spellingjourney {

using journey::JourneyProgram;
using journey::PickFromTrayMenu;

// The program's loader has the dictionary ready (it runs on its own thread).
bool WaitForDictionary(JourneyProgram& program)
{
    // The loader starts once the main window has been painted.
    if (CMainWnd* window = program.OpenFromTray()) {
        window->UpdateWindow();
        program.Pump();
    }
    program.app.OnIdle(0); // the program's first idle moment
    CSpellChecker* checker = CRichEdit20Ctrl::GetSpellChecker();
    for (int i = 0; checker && i < 500; ++i) {
        {
            CSingleLock lock(&checker->GetLock(), TRUE);
            if (checker->IsDictionaryLoaded())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        program.Pump();
    }
    return false;
}

CNoteEditWnd* NewNote(JourneyProgram& program)
{
    PickFromTrayMenu(program, 'N');
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    CNoteEditWnd* editor = editors.empty() ? nullptr : dynamic_cast<CNoteEditWnd*>(editors.back());
    if (editor) {
        ::SetForegroundWindow(editor->GetSafeHwnd());
        editor->SetDefaultFocus();
        program.Pump();
    }
    return editor;
}

std::vector<std::u16string> MarkedWords(CRichEdit20Ctrl& text)
{
    std::vector<std::u16string> words;
    const std::u16string& characters = text.GetStory()->Characters();
    for (auto [a, b] : text.GetSpellingMarks())
        words.push_back(characters.substr(size_t(a), size_t(b - a)));
    return words;
}

// The menu waits in a loop of its own and tells its owner (the text) by WM_ENTERIDLE: then the
// person presses the keys, one each time it waits.
std::vector<WORD> g_menuKeys;
WNDPROC g_textProcedure = nullptr;
LRESULT CALLBACK PressKeysWhenTheMenuWaits(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !g_menuKeys.empty()) {
        const WORD key = g_menuKeys.front();
        g_menuKeys.erase(g_menuKeys.begin());
        RouteKeyEvent(KeyEvent{KeyEvent::Down, key});
        RouteKeyEvent(KeyEvent{KeyEvent::Up, key});
    }
    return CallWindowProcW(g_textProcedure, window, message, wParam, lParam);
}

// The Down presses that reach a suggestion (its place in the spell checker's list) or, for an empty
// text, "&Add to Dictionary" below the suggestions; then Enter.
std::vector<WORD> KeysTo(const CString& word, const CString& wanted)
{
    CSpellChecker* checker = CRichEdit20Ctrl::GetSpellChecker();
    CStringArray suggestions;
    {
        CSingleLock lock(&checker->GetLock(), TRUE);
        checker->Suggest(suggestions, word);
    }
    int steps = int(std::min<INT_PTR>(suggestions.GetSize(), 40)) + 1;
    for (INT_PTR i = 0; !wanted.IsEmpty() && i < suggestions.GetSize(); ++i)
        if (suggestions[i] == wanted)
            steps = int(i) + 1;
    std::vector<WORD> keys(size_t(steps), WORD(0x28)); // Down
    keys.push_back(VK_RETURN);
    return keys;
}

// A right click on the character at the position, and the keys pressed in the menu it opens.
void ChooseFromContextMenu(JourneyProgram& program, CRichEdit20Ctrl& text, int position, std::vector<WORD> keys)
{
    POINT at = text.GetStory()->PointOf(position, false);
    at.x += 3;
    at.y += 6;
    const POINT screen = JourneyProgram::ToScreen(text, at);
    g_menuKeys = std::move(keys);
    g_textProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(text.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PressKeysWhenTheMenuWaits)));
    program.RightClick(screen);
    ::SetWindowLongPtrW(text.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_textProcedure));
}

// The spelling dialog's answer from a timer while it waits: the word it shows noted, Enter pressed.
std::u16string g_shownWord;
void CALLBACK ChangeInSpellingDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ::GetActiveWindow();
    if (!dialog || !::GetDlgItem(dialog, CSpellingDlg::kWord))
        return;
    KillTimer(nullptr, timer);
    WCHAR word[64] = {};
    ::GetWindowTextW(::GetDlgItem(dialog, CSpellingDlg::kWord), word, 64);
    g_shownWord = word;
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_RETURN});
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_RETURN});
}

} // namespace spellingjourney

using namespace spellingjourney;

TEST(SpellingJourney, MarksTheMenuTheDictionaryAndTheDialogInANote)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    WriteProfileString(u"Spellcheck", u"Dict", u"/usr/share/hunspell/en_US.dic");
    SetWorkerCompletionPause(0);
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        ASSERT_TRUE(WaitForDictionary(program)) << "the program loads hunspell-en-us";
        CNoteEditWnd* editor = NewNote(program);
        ASSERT_NE(editor, nullptr);
        program.Type(u"Spelling");
        CRichEdit20Ctrl& text = editor->GetNotesContainer().m_richEdit;
        program.Click(JourneyProgram::ToScreen(text, POINT{20, 10}));
        ASSERT_EQ(::GetFocus(), text.GetSafeHwnd());

        program.Type(u"Teh quick brwn fox ");
        EXPECT_EQ(MarkedWords(text), (std::vector<std::u16string>{u"Teh", u"brwn"}));

        // "The" from the suggestions for "Teh" in the context menu.
        ChooseFromContextMenu(program, text, 1, KeysTo(u"Teh", u"The"));
        EXPECT_EQ(text.GetStory()->Characters(), u"The quick brwn fox ");
        EXPECT_EQ(MarkedWords(text), std::vector<std::u16string>{u"brwn"});

        // "brwn" added to the dictionary: its mark goes.
        ChooseFromContextMenu(program, text, 11, KeysTo(u"brwn", CString()));
        EXPECT_TRUE(MarkedWords(text).empty()) << CStringA(CString(MarkedWords(text).empty() ? u"" : MarkedWords(text)[0].c_str())).GetString();
        {
            CSingleLock lock(&CRichEdit20Ctrl::GetSpellChecker()->GetLock(), TRUE);
            EXPECT_NE(CRichEdit20Ctrl::GetSpellChecker()->IsCorrect(u"brwn"), 0) << "added";
        }

        // F7 on a later "recieve": the dialog shows it and Enter changes it.
        program.Chord(0, VK_END);
        program.Type(u"to recieve");
        SetTimer(nullptr, 0, 20, ChangeInSpellingDialog);
        program.Chord(0, VK_F1 + 6); // F7
        program.Pump();
        EXPECT_EQ(g_shownWord, u"recieve");
        EXPECT_EQ(text.GetStory()->Characters(), u"The quick brwn fox to receive");
        ASSERT_FALSE(boxes.Boxes().empty());
        EXPECT_EQ(boxes.Boxes().back().text, CString(u"The spelling check is complete."));

        boxes.QueueReply(IDNO);
        program.Chord(0, VK_ESCAPE);
        program.Pump();
    }

    // Started again: "brwn" is the user's word.
    JourneyProgram again;
    ASSERT_TRUE(again.started);
    ASSERT_TRUE(WaitForDictionary(again));
    CNoteEditWnd* editor = NewNote(again);
    ASSERT_NE(editor, nullptr);
    CRichEdit20Ctrl& text = editor->GetNotesContainer().m_richEdit;
    again.Click(JourneyProgram::ToScreen(text, POINT{20, 10}));
    again.Type(u"brwn recieve ");
    EXPECT_EQ(MarkedWords(text), std::vector<std::u16string>{u"recieve"});
    boxes.QueueReply(IDNO);
    again.Chord(0, VK_ESCAPE);
    again.Pump();
}
