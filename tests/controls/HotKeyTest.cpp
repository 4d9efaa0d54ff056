// The hot-key control: combinations typed through the real keyboard routing, their values and texts,
// the rules for invalid combinations, clearing, and EN_CHANGE only for the user's changes.
#include "controls/NotifyRecorder.h"

#include "controls/CHotKeyCtrl.h"
#include "controls/HotKeyControl.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controlstest;

namespace {
// Types key combinations into the hot-key control by way of the keyboard routing and the message
// queue, and checks the stored value, its text and the EN_CHANGE count. The value is a word with
// the virtual key in the low byte and the modifier flags in the high byte. Modifiers come from a
// keyboard state shared by all windows, so it is reset around the cases, and the control must have
// the focus before keys are typed. A second test sets the value by message and expects the parent
// to hear nothing.
constexpr int kHotKeyId = 40;

void Type(const std::vector<std::pair<KeyEvent::Kind, WORD>>& keys)
{
    for (const auto& [kind, vk] : keys) {
        KeyEvent e;
        e.kind = kind;
        e.vk = vk;
        // Marks the navigation keys as extended; this bit is what sets HOTKEYF_EXT in the value,
        // as in the Ctrl+Home case.
        e.extended = vk == VK_HOME || vk == VK_END || vk == VK_INSERT || vk == VK_DELETE || (vk >= VK_PRIOR && vk <= VK_DOWN);
        RouteKeyEvent(e);
        MSG msg;
        // Empties the queue after each event, so the control handles a key while the modifiers are
        // still as they were when it was typed.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

std::u16string Shown(HWND hwnd)
{
    return HotKeyText(WORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)));
}
} // namespace

TEST(HotKey, TypedCombinations)
{
    using K = KeyEvent;
    // In 0x0341 the low byte 0x41 is 'A' and the high byte 3 is Shift (1) plus Ctrl (2); in 0x0474
    // the 0x74 is F5 and the 4 is Alt.
    const struct {
        const char* name;
        WPARAM invalid;
        BYTE replacement;
        std::vector<std::pair<K::Kind, WORD>> keys;
        WORD value;
        const char16_t* text;
        int changes; // EN_CHANGE notifications
    } cases[] = {
        {"Ctrl+Shift+A gives 0x0341", 0, 0,
         {{K::Down, VK_CONTROL}, {K::Down, VK_SHIFT}, {K::Down, 'A'}, {K::Up, 'A'}, {K::Up, VK_SHIFT}, {K::Up, VK_CONTROL}},
         0x0341, u"Ctrl + Shift + A", 1},
        {"Alt+F5", 0, 0, {{K::Down, VK_MENU}, {K::Down, VK_F5}, {K::Up, VK_F5}, {K::Up, VK_MENU}}, 0x0474, u"Alt + F5", 1},
        {"an extended key carries HOTKEYF_EXT", 0, 0, {{K::Down, VK_CONTROL}, {K::Down, VK_HOME}, {K::Up, VK_HOME}, {K::Up, VK_CONTROL}},
         WORD(VK_HOME | ((HOTKEYF_CONTROL | HOTKEYF_EXT) << 8)), u"Ctrl + Home", 1},
        {"no modifier, invalid by the rules: Ctrl+Alt instead", HKCOMB_NONE, HOTKEYF_CONTROL | HOTKEYF_ALT,
         {{K::Down, 'K'}, {K::Up, 'K'}}, WORD('K' | ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8)), u"Ctrl + Alt + K", 1},
        {"without rules a plain key is taken", 0, 0, {{K::Down, 'K'}, {K::Up, 'K'}}, WORD('K'), u"K", 1},
        {"Backspace clears", 0, 0, {{K::Down, 'K'}, {K::Up, 'K'}, {K::Down, VK_BACK}, {K::Up, VK_BACK}}, 0, u"None", 2},
        {"modifiers alone change nothing", 0, 0, {{K::Down, VK_CONTROL}, {K::Up, VK_CONTROL}}, 0, u"None", 0},
        {"the same combination twice notifies once", 0, 0,
         {{K::Down, VK_CONTROL}, {K::Down, 'Q'}, {K::Up, 'Q'}, {K::Down, 'Q'}, {K::Up, 'Q'}, {K::Up, VK_CONTROL}},
         WORD('Q' | (HOTKEYF_CONTROL << 8)), u"Ctrl + Q", 1},
    };
    for (const auto& c : cases) {
        // A modifier left down by an earlier case would slip into this one's combination.
        ResetKeyboardState();
        CNotifyRecorder parent;
        HWND hotkey = parent.Add(HOTKEY_CLASSW, u"", WS_BORDER | WS_TABSTOP, kHotKeyId, RECT{10, 10, 200, 34});
        // wParam names the invalid kinds of combination, the low word of lParam the modifiers to
        // use instead. With HKCOMB_NONE and Ctrl+Alt a plain K becomes Ctrl+Alt+K; with 0 nothing
        // is invalid.
        SendMessageW(hotkey, HKM_SETRULES, c.invalid, MAKELONG(c.replacement, 0));
        SetForegroundWindow(parent.Hwnd());
        SetFocus(hotkey);
        // Creation and focus may have notified as well; counting starts with the typing.
        parent.Received().clear();
        Type(c.keys);
        EXPECT_EQ(SendMessageW(hotkey, HKM_GETHOTKEY, 0, 0), c.value) << c.name;
        EXPECT_EQ(Shown(hotkey), std::u16string(c.text)) << c.name;
        // One EN_CHANGE per change of value: K and then Backspace make two, a repeated Ctrl+Q one,
        // and modifiers alone an empty list.
        std::vector<Heard> expected(size_t(c.changes), Heard{WM_COMMAND, kHotKeyId, EN_CHANGE});
        EXPECT_EQ(DescribeHeard(parent.Received()), DescribeHeard(expected)) << c.name;
    }
    ResetKeyboardState();
}

TEST(HotKey, SetByMessageWithoutNotifying)
{
    CNotifyRecorder parent;
    HWND hotkey = parent.Add(HOTKEY_CLASSW, u"", WS_BORDER, kHotKeyId, RECT{10, 10, 200, 34});
    parent.Received().clear();
    CHotKeyCtrl wrapper;
    wrapper.Attach(hotkey);
    wrapper.SetHotKey('N', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    WORD vk = 0, modifiers = 0;
    wrapper.GetHotKey(vk, modifiers);
    EXPECT_EQ(vk, 'N');
    EXPECT_EQ(modifiers, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    EXPECT_TRUE(parent.Received().empty());
    EXPECT_EQ(HotKeyText(0), u"None");
    EXPECT_EQ(HotKeyText(WORD(VK_F12 | (HOTKEYF_ALT << 8))), u"Alt + F12");
    // In a dialog the control claims characters and arrows for itself but not Tab, which still
    // moves the focus on.
    EXPECT_EQ(SendMessageW(hotkey, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_WANTARROWS);
    wrapper.Detach();
}
