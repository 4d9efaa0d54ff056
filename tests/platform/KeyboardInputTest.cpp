/*
 * Sends synthetic key events through RouteKeyEvent and checks which window messages come out, in
 * what order and at which window. An event is routed, then a message loop translates and
 * dispatches it, and the window procedure appends what it sees to g_keys, which the tests read
 * back. The keyboard state and g_keys are shared by all tests, so the fixture resets both around
 * each one. Routing and pumping have to alternate where the order of characters and key releases
 * is checked.
 */
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One message as the window procedure received it, with its window, so that the focus child and
// its parent can be told apart.
struct KeySeen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<KeySeen> g_keys;

LRESULT KeyRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before default handling, because that may destroy the window, as it does for
    // WM_CLOSE after Alt+F4.
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_CLOSE)
        g_keys.push_back({hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives each test a visible top window with a focused child, both using the recording procedure.
class KeyboardInput : public ::testing::Test {
protected:
    // A window class is registered once per name, so this runs once for the suite and not for each
    // test.
    static void SetUpTestSuite()
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = KeyRecordingProc;
        wc.lpszClassName = u"QrvnKeyboardInput";
        RegisterClassExW(&wc);
    }
    void SetUp() override
    {
        ResetKeyboardState();
        m_top = CreateWindowExW(0, u"QrvnKeyboardInput", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        m_edit = CreateWindowExW(0, u"QrvnKeyboardInput", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, m_top, nullptr,
                                 nullptr, nullptr);
        // Moving the focus and creating windows may leave messages queued; they are drained and
        // forgotten so a test starts with an empty record.
        SetFocus(m_edit);
        Pump();
        g_keys.clear();
    }
    void TearDown() override
    {
        // The Alt+F4 test has already destroyed the window. Destroying the top window takes the
        // child with it.
        if (IsWindow(m_top))
            DestroyWindow(m_top);
        Pump();
        ResetKeyboardState();
        g_keys.clear();
    }
    // As an application's loop runs: translated, then dispatched.
    static void Pump()
    {
        MSG msg;
        // PeekMessageW does not block, so the loop ends once the queue is empty. Character
        // messages posted by TranslateMessage are picked up in the same run.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Pumps after each event and not after the whole list, so that a key's character is handled
    // before the next event changes the modifiers.
    static void Type(std::initializer_list<KeyEvent> events)
    {
        for (const KeyEvent& e : events) {
            RouteKeyEvent(e);
            Pump();
        }
    }
    // With c left at 0 the event brings no character of its own, and the US layout supplies one.
    static KeyEvent Press(WORD vk, char16_t c = 0) { return KeyEvent{KeyEvent::Down, vk, c}; }
    static KeyEvent Release(WORD vk) { return KeyEvent{KeyEvent::Up, vk}; }
    // Reduces the record to message and wParam for one window, in order of arrival.
    static std::vector<std::pair<UINT, WPARAM>> Messages(HWND w)
    {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const KeySeen& s : g_keys)
            if (s.window == w)
                out.emplace_back(s.message, s.wParam);
        return out;
    }
    HWND m_top = nullptr;
    HWND m_edit = nullptr;
};

using Sequence = std::vector<std::pair<UINT, WPARAM>>;
} // namespace

TEST_F(KeyboardInput, KeysGoToTheFocusWindowAndTranslateIntoCharactersOfTheModifiers)
{
    // A side key such as VK_LSHIFT arrives as plain VK_SHIFT in wParam. Ctrl with a letter gives a
    // control character: 'C' is 0x43, and its low five bits are 3. The cases release the keys they
    // press, so no modifier carries over into the next one.
    const struct { std::vector<KeyEvent> keys; Sequence expected; } cases[] = {
        {{Press('A'), Release('A')}, {{WM_KEYDOWN, 'A'}, {WM_CHAR, u'a'}, {WM_KEYUP, 'A'}}},
        {{Press(VK_LSHIFT), Press('A'), Release('A'), Release(VK_LSHIFT)},
         {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, u'A'}, {WM_KEYUP, 'A'}, {WM_KEYUP, VK_SHIFT}}},
        {{Press(VK_SHIFT), Press('2'), Release('2'), Release(VK_SHIFT)},
         {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, '2'}, {WM_CHAR, u'@'}, {WM_KEYUP, '2'}, {WM_KEYUP, VK_SHIFT}}},
        {{Press(VK_CONTROL), Press('C'), Release('C'), Release(VK_CONTROL)},
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}, {WM_KEYUP, 'C'}, {WM_KEYUP, VK_CONTROL}}},
        // Alt makes system keys and system characters.
        {{Press(VK_MENU), Press('F'), Release('F'), Release(VK_MENU)},
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, u'f'}, {WM_SYSKEYUP, 'F'}, {WM_SYSKEYUP, VK_MENU}}},
        // Ctrl with Alt is AltGr: plain keys again.
        {{Press(VK_CONTROL), Press(VK_MENU), Press('E', u'€'), Release('E'), Release(VK_MENU), Release(VK_CONTROL)},
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'E'}, {WM_CHAR, u'€'}, {WM_KEYUP, 'E'},
          {WM_KEYUP, VK_MENU}, {WM_KEYUP, VK_CONTROL}}},
        {{Press(VK_F10), Release(VK_F10)}, {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}}},
        {{Press(VK_LEFT), Release(VK_LEFT)}, {{WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_LEFT}}},
        {{Press(VK_RETURN), Release(VK_RETURN)}, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, u'\r'}, {WM_KEYUP, VK_RETURN}}},
        // A character the display's layout gives wins over the US layout's.
        {{Press(VK_OEM_3, u'ö'), Release(VK_OEM_3)}, {{WM_KEYDOWN, VK_OEM_3}, {WM_CHAR, u'ö'}, {WM_KEYUP, VK_OEM_3}}},
        {{KeyEvent{KeyEvent::Down, VK_OEM_7, u'´', 0, 0, false, true}, Release(VK_OEM_7)},
         {{WM_KEYDOWN, VK_OEM_7}, {WM_DEADCHAR, u'´'}, {WM_KEYUP, VK_OEM_7}}},
    };
    for (const auto& c : cases) {
        g_keys.clear();
        for (const KeyEvent& e : c.keys) {
            RouteKeyEvent(e);
            Pump();
        }
        EXPECT_EQ(Messages(m_edit), c.expected) << c.keys.size() << " keys, first " << c.keys.front().vk;
        // Keys go to the focus child alone; the parent must not see them as well.
        EXPECT_EQ(Messages(m_top), Sequence{});
    }
}

TEST_F(KeyboardInput, KeyDataCarriesRepeatTransitionAndAlt)
{
    Type({Press('B'), Press('B'), Release('B'), Press(VK_MENU), Press('X'), Release('X'), Release(VK_MENU)});
    std::vector<LPARAM> data;
    // Character messages are left out. What remains is B down, B down, B up, Alt down, X down, X
    // up, Alt up: seven entries, with X down at index 4.
    for (const KeySeen& s : g_keys)
        if (s.message == WM_KEYDOWN || s.message == WM_KEYUP || s.message == WM_SYSKEYDOWN || s.message == WM_SYSKEYUP)
            data.push_back(s.lParam);
    ASSERT_EQ(data.size(), 7u);
    // Bit 29 tells that Alt is held, bit 30 that the key was already down, and bit 31 that it is
    // being released. The last is shifted as unsigned because it would be the sign bit of an int.
    constexpr LPARAM kAlt = 1 << 29, kWasDown = 1 << 30, kUp = LPARAM(1u << 31);
    EXPECT_EQ(data[0] & (kAlt | kWasDown | kUp), 0);
    EXPECT_EQ(data[1] & (kAlt | kWasDown | kUp), kWasDown); // the key repeats
    EXPECT_EQ(data[2] & (kAlt | kWasDown | kUp), kWasDown | kUp);
    EXPECT_EQ(data[4] & (kAlt | kWasDown | kUp), kAlt);
    // The low 16 bits stay at 1 even for the repeated B, since a repeat arrives as a message of
    // its own.
    for (LPARAM d : data)
        EXPECT_EQ(d & 0xFFFF, 1) << "repeat count";
}

TEST_F(KeyboardInput, KeyStateFollowsModifiersAndToggles)
{
    // No pumping here: the state has to be right as soon as RouteKeyEvent returns, while the
    // messages are still queued.
    RouteKeyEvent(Press(VK_LSHIFT));
    // A key that is down sets the top bit of the 16-bit result, which makes it negative. The
    // lowest bit holds the toggle.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_RSHIFT), 0);
    RouteKeyEvent(Press(VK_RSHIFT));
    RouteKeyEvent(Release(VK_LSHIFT));
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0) << "the right key still holds Shift";
    RouteKeyEvent(Release(VK_RSHIFT));
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    Type({Press(VK_CAPITAL), Release(VK_CAPITAL)});
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "up and toggled";
    // Drops the Shift and Caps Lock messages recorded so far, so that index 1 below is the
    // character of Q.
    g_keys.clear();
    Type({Press('Q'), Release('Q')});
    ASSERT_GE(g_keys.size(), 2u);
    EXPECT_EQ(g_keys[1].message, WM_CHAR);
    EXPECT_EQ(g_keys[1].wParam, WPARAM(u'Q')) << "Caps Lock makes capitals";
}

TEST_F(KeyboardInput, WithoutAFocusWindowTheActiveWindowGetsSystemKeys)
{
    // With no focus the keys fall to the active window, and they arrive as system keys although
    // Alt is up.
    SetFocus(nullptr);
    Type({Press('K'), Release('K')});
    // The parentheses keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(Messages(m_top), (Sequence{{WM_SYSKEYDOWN, 'K'}, {WM_SYSCHAR, u'k'}, {WM_SYSKEYUP, 'K'}}));
}

TEST_F(KeyboardInput, ADisabledWindowGetsNoKeys)
{
    EnableWindow(m_top, FALSE); // a modal state: the focus inside stays where it is, the keys go nowhere
    SetFocus(m_edit);
    g_keys.clear();
    // The child itself is enabled; its disabled parent is enough to stop the key, and the return
    // value reports that no window got it.
    EXPECT_FALSE(RouteKeyEvent(Press('A')));
    Pump();
    EXPECT_TRUE(g_keys.empty());
    EnableWindow(m_top, TRUE);
}

TEST_F(KeyboardInput, AltF4ClosesTheWindow)
{
    Type({Press(VK_MENU), Press(VK_F4)});
    EXPECT_FALSE(IsWindow(m_top));
    ASSERT_FALSE(g_keys.empty());
    // WM_CLOSE is the last message recorded, since default handling then destroys the window.
    EXPECT_EQ(g_keys.back().message, WM_CLOSE);
    EXPECT_EQ(g_keys.back().window, m_top);
    // The window is gone by now, so these releases check that routing copes without it.
    Type({Release(VK_F4), Release(VK_MENU)});
}

TEST_F(KeyboardInput, KeysWhoseTextAnInputMethodDeliversTranslateOnlyIntoControlCharacters)
{
    // Builds a key press whose text will come from an input method and not from translation.
    // Letters and Space then yield no WM_CHAR, as the text would otherwise arrive twice, while
    // Enter, Backspace and Ctrl+C still yield 13, 8 and 3.
    auto imPress = [](WORD vk) {
        KeyEvent e{KeyEvent::Down, vk};
        e.textByInputMethod = true;
        return e;
    };
    const struct { std::vector<KeyEvent> keys; Sequence expected; } cases[] = {
        {{imPress('A'), Release('A')}, {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}}},
        {{imPress(VK_SPACE), Release(VK_SPACE)}, {{WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_SPACE}}},
        {{imPress(VK_RETURN), Release(VK_RETURN)}, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, u'\r'}, {WM_KEYUP, VK_RETURN}}},
        {{imPress(VK_BACK), Release(VK_BACK)}, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK}}},
        {{Press(VK_CONTROL), imPress('C'), Release('C'), Release(VK_CONTROL)},
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}, {WM_KEYUP, 'C'}, {WM_KEYUP, VK_CONTROL}}},
    };
    for (const auto& c : cases) {
        g_keys.clear();
        for (const KeyEvent& e : c.keys) {
            RouteKeyEvent(e);
            Pump();
        }
        EXPECT_EQ(Messages(m_edit), c.expected) << c.keys.size() << " keys, first " << c.keys.front().vk;
    }
}
