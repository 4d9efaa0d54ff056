// As-you-type spelling on the real control with Debian's en_US dictionary: which words are marked and
// which are never looked up, typing with raw keys (a new word stays unmarked until it is finished, a
// character typed into a marked word rechecks it), marks that are never a change, an undo step or part
// of the RTF, the checked ranges of a large text, the visible part checked after a scroll, and a busy
// spell checker that makes the check wait for its timer.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "controls/RichEditTextModel.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/RichEditTypes.h"
#include "spelling/CSpellChecker.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/richedit/RichEditCommands.h"

#include <string>
#include <mutex>
#include <thread>
#include <vector>

using namespace themedtest;

namespace {

struct LiveSpellChecker {
    explicit LiveSpellChecker(bool load = true)
    {
        ok = !load || checker.AddDictionary(CString(u"/usr/share/hunspell/en_US.dic"), 1) == 1;
        CRichEdit20Ctrl::SetSpellChecker(&checker);
        CRichEdit20Ctrl::SetSpellingTimerScale(0.0);
    }
    ~LiveSpellChecker()
    {
        CRichEdit20Ctrl::SetSpellChecker(nullptr);
        CRichEdit20Ctrl::SetSpellingTimerScale(1.0);
    }
    CSpellChecker checker;
    bool ok = false;
};

class RichEditSpellingTest : public ThemedControlsTest {
protected:
    void Make(DWORD style = ES_MULTILINE)
    {
        ASSERT_TRUE(m_control.Create(WS_CHILD | WS_VISIBLE | style, RECT{10, 10, 410, 300}, &m_frame, 930));
        m_control.SetSpellingState(TRUE, TRUE);
        ::SetActiveWindow(m_frame.m_hWnd);
        ::SetFocus(m_control.m_hWnd);
    }
    // The marked words, in order.
    std::vector<std::u16string> Marked()
    {
        std::vector<std::u16string> words;
        const std::u16string& text = m_control.GetStory()->Characters();
        for (auto [a, b] : m_control.GetSpellingMarks())
            words.push_back(text.substr(size_t(a), size_t(b - a)));
        return words;
    }
    // A key as the desktop delivers it: down (with the character it makes), then up.
    static void Key(WORD vk, char16_t character = 0)
    {
        RouteKeyEvent(KeyEvent{KeyEvent::Down, vk, character});
        Pump();
        RouteKeyEvent(KeyEvent{KeyEvent::Up, vk, character});
        Pump();
    }
    static void Type(const char16_t* text)
    {
        for (const char16_t* c = text; *c; ++c) {
            const char16_t upper = char16_t(*c >= u'a' && *c <= u'z' ? *c - 32 : *c);
            const WORD vk = *c == u' ' ? WORD(VK_SPACE) : *c == u'\r' ? WORD(VK_RETURN) : WORD(upper);
            Key(vk, *c);
        }
    }
    void SetText(const char16_t* text) { m_control.SetPlainText(CString(text)); }
    // Lets the timers run: with the scale 0 they fire at the next turn of the loop.
    static void RunTimers()
    {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            Pump();
        }
    }

    CRichEdit20Ctrl m_control;
};

} // namespace

TEST_F(RichEditSpellingTest, WordsThatAreMarkedAndWordsThatAreNeverLookedUp)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok) << "the en_US dictionary of hunspell-en-us";
    Make();
    m_control.SendMessage(EM_AUTOURLDETECT, AURL_ENABLEURL | AURL_ENABLEEMAILADDR);
    const struct {
        const char16_t* text;
        bool marked;
    } cases[] = {
        {u"NASA", false},       {u"abc1", false},        {u"a", false},          {u"...", false},
        {u"don't", false},      {u"don\u2019t", false},  {u"well-known", false}, {u"snake_case", true},
        {u"ab#cd", true},       {u"(recieve).", true},   {u"(word).", false},    {u"https://exmple.org/teh", false},
        {u"bob@exmple.org", false}, {u"recieve", true},  {u"dont", true},
    };
    for (const auto& c : cases) {
        SetText(c.text);
        EXPECT_EQ(!Marked().empty(), c.marked) << CStringA(CString(c.text)).GetString();
    }
    // A bracketed word is looked up and marked without its punctuation.
    SetText(u"(recieve).");
    EXPECT_EQ(Marked(), std::vector<std::u16string>{u"recieve"});
}

TEST_F(RichEditSpellingTest, ALinkFieldsTextIsNeverMarked)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    m_control.SetRtf("{\\rtf1 Teh {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt brwn}} fox}", FALSE);
    EXPECT_EQ(Marked(), std::vector<std::u16string>{u"Teh"});
}

TEST_F(RichEditSpellingTest, WithoutADictionaryNothingIsMarked)
{
    LiveSpellChecker spelling(false);
    Make();
    SetText(u"Teh quick brwn fox");
    EXPECT_TRUE(Marked().empty());
    EXPECT_FALSE(m_control.GetFlags() & CRichEdit20Ctrl::kSpellingActive) << "the first check waits for a dictionary";
}

TEST_F(RichEditSpellingTest, ANewWordIsCheckedWhenItIsFinished)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    SetText(u"");
    Type(u"Teh");
    EXPECT_TRUE(Marked().empty()) << "not while it is typed";
    Type(u" ");
    EXPECT_EQ(Marked(), std::vector<std::u16string>{u"Teh"});
    // Tab and Enter finish a word too.
    Type(u"qick");
    Key(VK_TAB, u'\t');
    EXPECT_EQ(Marked(), (std::vector<std::u16string>{u"Teh", u"qick"}));
    Type(u"brwn\r");
    EXPECT_EQ(Marked(), (std::vector<std::u16string>{u"Teh", u"qick", u"brwn"}));
    // The caret leaving a new word checks it.
    Type(u"foxx");
    EXPECT_EQ(Marked().size(), 3u);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(Marked().size(), 3u) << "still inside the word";
    Key(VK_UP);
    EXPECT_EQ(Marked(), (std::vector<std::u16string>{u"Teh", u"qick", u"brwn", u"foxx"}));
}

TEST_F(RichEditSpellingTest, ACharacterTypedIntoAMarkedWordRechecksIt)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    SetText(u"The quck fox");
    ASSERT_EQ(Marked(), std::vector<std::u16string>{u"quck"});
    m_control.SendMessage(EM_SETSEL, 6, 6); // "qu|ck"
    Type(u"i");
    EXPECT_TRUE(Marked().empty()) << "quick is right" << CStringA(CString(m_control.GetStory()->Characters().c_str())).GetString();
    Key(VK_BACK, 0x08);
    EXPECT_EQ(Marked(), std::vector<std::u16string>{u"quck"}) << "Backspace rechecks it too";
}

TEST_F(RichEditSpellingTest, MarksAreNeverAChangeAnUndoStepOrPartOfTheText)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    SetText(u"Teh quick brwn fox");
    m_control.SendMessage(EM_SETMODIFY, 0);
    m_control.SendMessage(EM_EMPTYUNDOBUFFER);
    m_control.RecheckSpelling();
    EXPECT_EQ(Marked(), (std::vector<std::u16string>{u"Teh", u"brwn"}));
    EXPECT_EQ(m_control.SendMessage(EM_GETMODIFY), 0);
    EXPECT_EQ(m_control.SendMessage(EM_CANUNDO), 0);
    const std::string rtf = m_control.GetStory()->Rtf(0, 18);
    EXPECT_EQ(rtf.find("\\ulwave"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\ul"), std::string::npos) << rtf;
    // Typing after the marks moves none of them off their words.
    m_control.SendMessage(EM_SETSEL, 0, 0);
    Type(u"So ");
    EXPECT_EQ(Marked(), (std::vector<std::u16string>{u"Teh", u"brwn"}));
}

TEST_F(RichEditSpellingTest, AddingAWordUnmarksItsLaterOccurrences)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    SetText(u"brwn fox, brwn dog, Brwn cat");
    ASSERT_EQ(Marked().size(), 3u);
    HMENU menu = CreatePopupMenu();
    m_control.AddSpellingSuggestions(menu, 11, 11); // the second "brwn"
    EXPECT_TRUE(m_control.RunSpellingCommand(cmd::kAddToDictionary));
    DestroyMenu(menu);
    EXPECT_EQ(Marked(), std::vector<std::u16string>{u"brwn"}) << "the occurrence before keeps its mark until checked again";
}

TEST_F(RichEditSpellingTest, ALargeTextIsCheckedWhereItIsSeen)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    // Exactly 16384 characters are checked whole.
    std::u16string line = u"Teh line of text with a mistake in it here.\r";
    std::u16string text;
    while (text.size() + line.size() <= 16384)
        text += line;
    text.resize(16384, u'x');
    SetText(text.c_str());
    EXPECT_FALSE(m_control.IsLargeTextMode());
    EXPECT_GT(Marked().size(), 300u);
    // One more character switches at the next replacement, and only the visible part is checked.
    text += u"y";
    SetText(text.c_str());
    EXPECT_TRUE(m_control.IsLargeTextMode());
    int visibleStart = 0, visibleEnd = 0;
    m_control.GetVisibleRange(visibleStart, visibleEnd);
    EXPECT_EQ(visibleStart, 0);
    EXPECT_LT(visibleEnd, 2000);
    for (auto [a, b] : m_control.GetSpellingMarks())
        EXPECT_LE(b, visibleEnd);
    ASSERT_EQ(m_control.GetCheckedRanges().GetSize(), 1);
    EXPECT_EQ(m_control.GetCheckedRanges()[0].start, 0);

    // A page down and the navigation timer: what became visible is checked, and only that.
    const size_t before = Marked().size();
    Key(VK_NEXT);
    RunTimers();
    int newStart = 0, newEnd = 0;
    m_control.GetVisibleRange(newStart, newEnd);
    EXPECT_GT(newStart, 0);
    EXPECT_GT(Marked().size(), before);
    for (auto [a, b] : m_control.GetSpellingMarks())
        EXPECT_LE(b, newEnd);
    ASSERT_EQ(m_control.GetCheckedRanges().GetSize(), 1) << "touching ranges merge";
    EXPECT_GE(m_control.GetCheckedRanges()[0].end, newEnd - 1);
}

TEST_F(RichEditSpellingTest, CheckedRangesMergeSkipAndSplit)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    SetText(u"Teh"); // large-text mode starts at a replacement once spelling is active
    std::u16string text;
    while (text.size() < 20000)
        text += u"Lines of text to fill the note.\r";
    SetText(text.c_str());
    ASSERT_TRUE(m_control.IsLargeTextMode());
    using R = CRichEdit20Ctrl::_tagLONGLONGINFO;
    auto ranges = [&] {
        std::vector<R> out;
        for (INT_PTR i = 0; i < m_control.GetCheckedRanges().GetSize(); ++i)
            out.push_back(m_control.GetCheckedRanges()[i]);
        return out;
    };
    // Start from the visible range's record and add around it.
    const R first = ranges().front();
    m_control.AddCheckedRange(5000, 5001); // one character: ignored
    m_control.AddCheckedRange(0, 0);       // end 0: ignored
    EXPECT_EQ(ranges(), std::vector<R>{first});
    m_control.AddCheckedRange(6000, 7000);
    m_control.AddCheckedRange(7000, 8000); // touching: merged
    EXPECT_EQ(ranges(), (std::vector<R>{first, R{6000, 8000}}));
    m_control.AddCheckedRange(9000, 9500);
    m_control.AddCheckedRange(7500, 9100); // bridges two
    EXPECT_EQ(ranges(), (std::vector<R>{first, R{6000, 9500}}));

    // The four cases of the unchecked parts against [6000, 9500).
    const struct {
        int start, end;
        int answer, outStart, outEnd, secondStart, secondEnd;
    } cases[] = {
        {6500, 9000, 1, 6500, 9000, -1, -1},     // inside: nothing to check
        {7000, 9800, 0, 9500, 9800, -1, -1},     // starts inside: from its end
        {5500, 8000, 0, 5500, 6000, -1, -1},     // ends inside: up to its start
        {5500, 9800, 0, 5500, 6000, 9500, 9800}, // around it: two parts
    };
    for (const auto& c : cases) {
        int s = c.start, e = c.end, s2 = 0, e2 = 0;
        EXPECT_EQ(m_control.GetUncheckedParts(s, e, s2, e2), c.answer) << c.start;
        if (c.answer == 0) {
            EXPECT_EQ(s, c.outStart) << c.start;
            EXPECT_EQ(e, c.outEnd) << c.start;
            EXPECT_EQ(s2, c.secondStart) << c.start;
            EXPECT_EQ(e2, c.secondEnd) << c.start;
        }
    }

    // An edit before the ranges shifts them.
    m_control.SendMessage(EM_SETSEL, 100, 100);
    Type(u"b");
    EXPECT_EQ(ranges().back(), (R{6001, 9501}));
}

TEST_F(RichEditSpellingTest, ABusySpellCheckerMakesTheCheckWaitForItsTimer)
{
    LiveSpellChecker spelling;
    ASSERT_TRUE(spelling.ok);
    Make();
    // The loader holds the lock on its own thread while the text arrives.
    std::mutex ready;
    ready.lock();
    std::thread loader([&] {
        CSingleLock lock(&spelling.checker.GetLock(), TRUE);
        ready.lock();
        ready.unlock();
    });
    while (spelling.checker.GetLock().Native().try_lock())
        spelling.checker.GetLock().Native().unlock(); // until the loader has it
    SetText(u"Teh fox");
    EXPECT_TRUE(Marked().empty()) << "the interface does not wait";
    RunTimers();
    EXPECT_TRUE(Marked().empty()) << "still busy: waits again";
    ready.unlock();
    loader.join();
    RunTimers();
    EXPECT_EQ(Marked(), std::vector<std::u16string>{u"Teh"});
}
