// Hot keys with a stand-in for the desktop that grabs keys, one of which another program holds.
#include "platform/window/HotKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {
// Installs itself as the grabber for its own lifetime and puts the previous one back on
// destruction, so a test declares it before registering a key and unregisters before it goes out
// of scope.
class CDesktopKeys : public IHotKeyGrabber {
public:
    CDesktopKeys() : m_previous(SetHotKeyGrabber(this)) {}
    ~CDesktopKeys() override { SetHotKeyGrabber(m_previous); }
    bool Grab(UINT modifiers, UINT vk) override
    {
        // A refused key is never added, so grabbed holds just what was granted and not yet
        // released.
        if (takenElsewhere.count({modifiers, vk}))
            return false;
        grabbed.insert({modifiers, vk});
        return true;
    }
    void Release(UINT modifiers, UINT vk) override { grabbed.erase({modifiers, vk}); }
    std::set<std::pair<UINT, UINT>> grabbed;
    std::set<std::pair<UINT, UINT>> takenElsewhere;

private:
    IHotKeyGrabber* m_previous;
};

HWND MakeWindow()
{
    return CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}
} // namespace

TEST(HotKeys, APressPostsWmHotkeyToTheWindowThatRegisteredIt)
{
    CDesktopKeys desktop;
    HWND window = MakeWindow();
    ASSERT_TRUE(RegisterHotKey(window, 7, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'K'));
    // The registration carried MOD_NOREPEAT, but the grab is expected without it, and so is the
    // press delivered next.
    EXPECT_EQ(desktop.grabbed.count({MOD_CONTROL | MOD_ALT, UINT('K')}), 1u);
    EXPECT_TRUE(DeliverHotKey(MOD_CONTROL | MOD_ALT, 'K'));
    EXPECT_FALSE(DeliverHotKey(MOD_CONTROL, 'K'));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, WM_HOTKEY);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(msg.lParam, LPARAM(MAKELONG(MOD_CONTROL | MOD_ALT, 'K')));
    // One message for two deliveries: Ctrl+K without Alt matched no registration and posted
    // nothing.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    ASSERT_TRUE(UnregisterHotKey(window, 7));
    EXPECT_TRUE(desktop.grabbed.empty());
    EXPECT_FALSE(DeliverHotKey(MOD_CONTROL | MOD_ALT, 'K'));
    EXPECT_FALSE(UnregisterHotKey(window, 7));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
    DestroyWindow(window);
}

TEST(HotKeys, AKeyTakenElsewhereOrAlreadyRegisteredIsRefused)
{
    CDesktopKeys desktop;
    desktop.takenElsewhere.insert({MOD_CONTROL, UINT('Q')});
    HWND window = MakeWindow();
    EXPECT_FALSE(RegisterHotKey(window, 1, MOD_CONTROL, 'Q'));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);

    // Nobody else holds this key, so the refusal given to the second window comes from the first
    // window's registration.
    ASSERT_TRUE(RegisterHotKey(window, 2, MOD_SHIFT, 0x74u));
    HWND other = MakeWindow();
    EXPECT_FALSE(RegisterHotKey(other, 3, MOD_SHIFT, 0x74u));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
    // The same window and id may take another key; the first is let go.
    EXPECT_TRUE(RegisterHotKey(window, 2, MOD_SHIFT, 0x75u));
    // Comparing the whole set proves both halves of the change: 0x75 was grabbed and 0x74 was
    // released.
    EXPECT_EQ(desktop.grabbed, (std::set<std::pair<UINT, UINT>>{{MOD_SHIFT, 0x75u}}));
    UnregisterHotKey(window, 2);
    DestroyWindow(window);
    DestroyWindow(other);
}
