// The framework's flat button: a click tells the parent once; a repeating button tells it at once and
// then on every period while held, and not after a release or while the pointer is off it.
#include "featurepack/CMFCButton.h"

#include "platform/window/InputRouting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CParent : public CWnd {
public:
    std::vector<int> clicks;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            clicks.push_back(LOWORD(wParam));
        return TRUE;
    }
};

void PumpButton()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

void PointerAt(PointerEvent::Kind kind, POINT p)
{
    RouteInputEvent(PointerEvent{kind, 0, p, 0, 0});
    PumpButton();
}

} // namespace

TEST(MFCButton, AClickAndAHeldRepeatingButton)
{
    CParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0));
    CMFCButton plain, repeating;
    ASSERT_TRUE(plain.Create(u"Plain", WS_VISIBLE, CRect(10, 10, 60, 30), &parent, 21));
    ASSERT_TRUE(repeating.Create(u"", WS_VISIBLE, CRect(70, 10, 90, 30), &parent, 22));
    repeating.SetStdImage(CMenuImages::IdArrowDown);
    repeating.SetAutorepeatMode(100);

    PointerAt(PointerEvent::Press, POINT{120, 120});
    PointerAt(PointerEvent::Release, POINT{120, 120});
    EXPECT_EQ(parent.clicks, std::vector<int>{21});

    // Pressed off the button and released outside: no click.
    PointerAt(PointerEvent::Press, POINT{120, 120});
    PointerAt(PointerEvent::Move, POINT{250, 180});
    PointerAt(PointerEvent::Release, POINT{250, 180});
    EXPECT_EQ(parent.clicks.size(), 1u);

    parent.clicks.clear();
    PointerAt(PointerEvent::Press, POINT{180, 120});
    EXPECT_TRUE(repeating.IsPressed());
    for (int i = 0; i < 3; ++i)
        repeating.SendMessage(WM_TIMER, 1, 0);
    PointerAt(PointerEvent::Release, POINT{180, 120});
    repeating.SendMessage(WM_TIMER, 1, 0); // a late tick after the release does nothing
    EXPECT_EQ(parent.clicks, (std::vector<int>{22, 22, 22, 22}));
    parent.DestroyWindow();
}
