/*
 * Runs a real message loop and checks that WM_IDLEUPDATECMDUI goes out once each time the queue
 * runs dry, neither after every message nor without end. CIdleFrame logs posted work and idle
 * updates in g_order and steers the run from its own update handler: the first update posts more
 * work, the second posts the quit that lets Run return.
 */
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_order;
constexpr UINT WM_WORK = WM_APP + 1;

class CIdleFrame : public CFrameWnd {
public:
    // The test keeps the frame on the stack, so destroying the window must not delete the object.
    CIdleFrame() { m_bAutoDelete = FALSE; }
    int updates = 0;
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++updates;
        g_order.push_back("update");
        // The first update brings new work, the second ends the loop: a third would be polling.
        if (updates == 1)
            PostMessage(WM_WORK, 3);
        else if (updates == 2)
            ::PostQuitMessage(5);
        return 0;
    }
    LRESULT OnWork(WPARAM n, LPARAM)
    {
        g_order.push_back("work " + std::to_string(n));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CIdleFrame, CFrameWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
    ON_MESSAGE(WM_WORK, OnWork)
END_MESSAGE_MAP()

class CChildCounting : public CWnd {
public:
    int updates = 0;
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++updates;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CChildCounting, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()
} // namespace

TEST(IdleUpdate, CommandStatesAreUpdatedOnceEachTimeTheQueueEmpties)
{
    CWinApp app;
    CIdleFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    CChildCounting child;
    ASSERT_TRUE(child.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 1));
    app.m_pMainWnd = &frame;
    g_order.clear();
    frame.PostMessage(WM_WORK, 1);
    frame.PostMessage(WM_WORK, 2);
    EXPECT_EQ(app.Run(), 5);
    // Items 1 and 2 are queued before Run starts, so no update may come between them.
    EXPECT_EQ(g_order, (std::vector<std::string>{"work 1", "work 2", "update", "work 3", "update"}));
    EXPECT_EQ(child.updates, 2); // the windows inside the main window are updated too
    // app is declared before frame and so outlives it; the pointer must not stay behind.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}
