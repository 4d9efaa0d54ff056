// The static control: notifications with and without SS_NOTIFY, the parent's colours, images.
#include "controls/ControlTestParent.h"

#include "controls/CStatic.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "platform/window/WindowFrame.h"

#include <gtest/gtest.h>

using namespace controlstest;

TEST(Static, NotifiesClicksOnlyWithSsNotify)
{
    // The same input, a double click followed by disabling, runs against both styles. Without
    // SS_NOTIFY even the disable goes unreported.
    const struct { DWORD style; std::vector<Note> expected; } cases[] = {
        {SS_LEFT, {}},
        {SS_LEFT | SS_NOTIFY, {{5, STN_CLICKED}, {5, STN_DBLCLK}, {5, STN_DISABLE}}}, // the double click is the second press
    };
    for (const auto& c : cases) {
        CTestParent parent;
        HWND label = parent.Add(WC_STATICW, u"Label", c.style, 5, RECT{10, 10, 100, 30});
        DoubleClick(label, 3, 3);
        EnableWindow(label, FALSE);
        EXPECT_EQ(Describe(parent.Notes()), Describe(c.expected)) << c.style;
        // A label that does not notify is transparent to the hit test, so the mouse reaches the
        // window beneath it.
        EXPECT_EQ(SendMessageW(label, WM_NCHITTEST, 0, 0), (c.style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT);
    }
}

TEST(Static, TheParentsColoursAreHonoured)
{
    CTestParent parent;
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    parent.AnswerColors(red, RGB(0, 0, 200));
    HWND label = parent.Add(WC_STATICW, u"", SS_LEFT, 5, RECT{10, 10, 100, 30});
    HWND box = parent.Add(WC_BUTTONW, u"", BS_AUTOCHECKBOX, 6, RECT{10, 40, 100, 60});
    // RDW_UPDATENOW paints before the call returns, so the pixels can be read without pumping
    // messages.
    RedrawWindow(parent.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Parent client coordinates, chosen on plain background: the label has no text, and x = 80
    // lies well right of the check mark's square.
    POINT inLabel{60, 20}, inBox{80, 50};
    for (POINT p : {inLabel, inBox}) {
        POINT screen = p;
        ClientToScreen(parent.Hwnd(), &screen);
        RECT frame;
        GetWindowRect(parent.Hwnd(), &frame);
        // The surface covers the whole window including its frame, so the point goes through
        // screen coordinates to the window's corner.
        EXPECT_EQ(testsupport::SurfacePixel(GetWindowSurface(parent.Hwnd()), screen.x - frame.left, screen.y - frame.top),
                  RGB(200, 0, 0));
    }
    (void)label;
    (void)box;
    DeleteObject(red);
}

TEST(Static, WrapperKeepsTheImage)
{
    CTestParent parent;
    CWnd parentObject;
    parentObject.Attach(parent.Hwnd());
    CStatic picture;
    ASSERT_TRUE(picture.Create(u"", SS_BITMAP | WS_CHILD | WS_VISIBLE, RECT{0, 0, 40, 40}, &parentObject));
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    // SetBitmap returns the image it replaces: nothing at first, then the bitmap when it is
    // cleared. The test deletes the bitmap only after the control has let go of it.
    EXPECT_EQ(picture.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(picture.SetBitmap(nullptr), bitmap);
    DeleteObject(bitmap);
    picture.DestroyWindow();
    parentObject.Detach();
}
