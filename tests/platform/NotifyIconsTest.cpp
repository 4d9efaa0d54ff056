// Notification-area icons with a stand-in for the desktop's tray and notification server.
#include "platform/window/NotifyIcons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Offset from WM_APP, the range left to applications, so no system message taken from the queue
// can be mistaken for the icon's callback.
constexpr UINT WM_TRAY = WM_APP + 3;

// Takes the host's place for its own lifetime and puts the previous host back when it goes. Show
// and ShowBalloon return true, so a failing Shell_NotifyIconW in these tests is not caused by the
// host.
class CDesktopTray : public INotifyIconHost {
public:
    CDesktopTray() : m_previous(SetNotifyIconHost(this)) {}
    ~CDesktopTray() override { SetNotifyIconHost(m_previous); }
    bool Show(const NotifyIcon& icon) override
    {
        shown.push_back(icon);
        return true;
    }
    void Remove(HWND, UINT id) override { removed.push_back(id); }
    bool ShowBalloon(const NotifyIcon&, const std::u16string& title, const std::u16string& text, DWORD, UINT timeout) override
    {
        balloons.push_back({title + u"|" + text, timeout});
        return true;
    }
    std::vector<NotifyIcon> shown;
    std::vector<UINT> removed;
    std::vector<std::pair<std::u16string, UINT>> balloons;

private:
    // Declared after the vectors, which are therefore constructed before the initialiser hands
    // this object to SetNotifyIconHost.
    INotifyIconHost* m_previous;
};

// Capacity counts the terminator and must be at least 1, since capacity - 1 would wrap at 0. The
// cut is by UTF-16 unit and may split a surrogate pair, which the tip test relies on.
void Copy(WCHAR* to, size_t capacity, std::u16string_view text)
{
    size_t n = std::min(capacity - 1, text.size());
    std::copy(text.begin(), text.begin() + n, to);
    to[n] = 0;
}

struct Icon {
    HWND window = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    NOTIFYICONDATAW data{};
    Icon()
    {
        data.cbSize = sizeof(data);
        data.hWnd = window;
        data.uID = 5;
        data.uFlags = NIF_MESSAGE | NIF_TIP;
        data.uCallbackMessage = WM_TRAY;
        Copy(data.szTip, 128, u"Quorvane");
    }
    ~Icon() { DestroyWindow(window); }
};
} // namespace

TEST(NotifyIcons, IconsAndBalloonsReachTheDesktopAndClicksComeBack)
{
    CDesktopTray tray;
    Icon icon;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &icon.data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &icon.data)); // added already
    ASSERT_EQ(tray.shown.size(), 1u);
    EXPECT_EQ(tray.shown[0].tip, u"Quorvane");

    // Only NIF_INFO is set now, so this change carries the balloon fields alone.
    icon.data.uFlags = NIF_INFO;
    Copy(icon.data.szInfoTitle, 64, u"Reminder");
    Copy(icon.data.szInfo, 256, u"Dentist at 10:00");
    icon.data.uTimeout = 8000;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon.data));
    ASSERT_EQ(tray.balloons.size(), 1u);
    EXPECT_EQ(tray.balloons[0].first, u"Reminder|Dentist at 10:00");
    EXPECT_EQ(tray.balloons[0].second, 8000u);

    ASSERT_TRUE(DeliverNotifyIconEvent(icon.window, 5, WM_LBUTTONUP, POINT{300, 400}));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, icon.window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TRAY);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(msg.lParam, LPARAM(WM_LBUTTONUP));

    // From version 4 the position is packed into wParam, x low and y high: 300 | (400 << 16) =
    // 26214700. The id moves to the high half of lParam, above the mouse message.
    icon.data.uVersion = NOTIFYICON_VERSION_4;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_SETVERSION, &icon.data));
    ASSERT_TRUE(DeliverNotifyIconEvent(icon.window, 5, WM_RBUTTONUP, POINT{300, 400}));
    ASSERT_TRUE(PeekMessageW(&msg, icon.window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(300 | (400 << 16)));
    EXPECT_EQ(msg.lParam, LPARAM(WM_RBUTTONUP | (5 << 16)));

    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon.data));
    EXPECT_EQ(tray.removed, std::vector<UINT>{5});
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &icon.data));
    EXPECT_FALSE(DeliverNotifyIconEvent(icon.window, 5, WM_LBUTTONUP, POINT{0, 0}));
}

TEST(NotifyIcons, TipsAreCutAt127UnitsOnACharacterBoundary)
{
    std::u16string ascii(200, u'a');
    std::u16string pairs;
    for (int i = 0; i < 70; ++i)
        pairs += u"😀"; // two units each
    // Unit 127 is the first half of the emoji, so keeping it would leave half a character; the cut
    // falls back to 126. The 70 pairs do the same: 127 units hold 63 whole pairs and a half.
    std::u16string tip126 = std::u16string(126, u'b') + u"😀";
    const struct { std::u16string tip; size_t length; } cases[] = {
        {u"short", 5}, {ascii, 127}, {pairs, 126}, {tip126, 126}, {std::u16string(127, u'c'), 127},
    };
    for (const auto& c : cases) {
        WCHAR field[128];
        Copy(field, 128, c.tip);
        EXPECT_EQ(CutNotifyIconTip(field).size(), c.length) << c.tip.size();
    }
}
