/*
 * Sends WM_COMMAND to a frame and checks which object's handler runs, then checks that menu items
 * get their enabled state along the same route. The setup nests a child in a view in a frame and
 * makes the frame the application's main window. Each command handler appends its class and id to
 * one shared log, so the log shows both who answered and whether the route stopped there. The
 * tests steer the route through the focus and the frame's active view.
 */
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/MenuHandles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Has to be cleared before each command, or entries of the previous case would break the
// comparison.
std::vector<std::string> g_log;

constexpr UINT ID_CHILD_ONLY = 101, ID_VIEW_TOO = 102, ID_FRAME_TOO = 103, ID_APP_ONLY = 104, ID_NOBODY = 105,
               ID_DISABLED = 106;

class CRoutingApp : public CWinApp {
public:
    void OnAppOnly() { g_log.push_back("app 104"); }
    // Competes with the view and the frame for 103; an "app 103" entry would show that the route
    // ran past them.
    void OnFrameToo() { g_log.push_back("app 103"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
    ON_COMMAND(ID_APP_ONLY, OnAppOnly)
    ON_COMMAND(ID_FRAME_TOO, OnFrameToo)
END_MESSAGE_MAP()

class CFocusChild : public CWnd {
public:
    void OnChildOnly() { g_log.push_back("child 101"); }
    void OnViewToo() { g_log.push_back("child 102"); }
    void OnUpdate(CCmdUI* ui) { ui->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFocusChild, CWnd)
    ON_COMMAND(ID_CHILD_ONLY, OnChildOnly)
    ON_COMMAND(ID_VIEW_TOO, OnViewToo)
END_MESSAGE_MAP()

class CView : public CWnd {
public:
    void OnViewToo() { g_log.push_back("view 102"); }
    void OnFrameToo() { g_log.push_back("view 103"); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    // A real handler for 106, so an empty log for that id means the update handler blocked the
    // command, not that nobody handles it.
    void OnDisabled() { g_log.push_back("view 106"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_COMMAND(ID_VIEW_TOO, OnViewToo)
    ON_COMMAND(ID_FRAME_TOO, OnFrameToo)
    ON_COMMAND(ID_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
END_MESSAGE_MAP()

class CRoutingFrame : public CFrameWnd {
public:
    // The frame is a member of RoutingSetup, so it must not delete itself when its window goes.
    CRoutingFrame() { m_bAutoDelete = FALSE; }
    void OnFrameToo() { g_log.push_back("frame 103"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRoutingFrame, CFrameWnd)
    ON_COMMAND(ID_FRAME_TOO, OnFrameToo)
END_MESSAGE_MAP()

struct RoutingSetup {
    CRoutingApp app;
    CRoutingFrame frame;
    CView view;
    CFocusChild child;
    RoutingSetup()
    {
        frame.Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300));
        view.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 200, 200), &frame, 1);
        child.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 50, 50), &view, 2);
        frame.SetActiveView(&view);
        app.m_pMainWnd = &frame;
        frame.ShowWindow(SW_SHOW);
    }
    // Cleared before the members are destroyed, so the application, destroyed last, keeps no
    // pointer to a dead frame.
    ~RoutingSetup() { app.m_pMainWnd = nullptr; }
};
} // namespace

TEST(CommandRouting, FocusedChildThenActiveViewThenFrameThenApplicationFirstHandlerWins)
{
    RoutingSetup s;
    const struct { bool childFocused; UINT id; std::vector<std::string> handled; } cases[] = {
        {true, ID_CHILD_ONLY, {"child 101"}},
        {true, ID_VIEW_TOO, {"child 102"}},
        {false, ID_VIEW_TOO, {"view 102"}},
        {true, ID_FRAME_TOO, {"view 103"}},
        {true, ID_APP_ONLY, {"app 104"}},
        {false, ID_CHILD_ONLY, {}},
        {true, ID_NOBODY, {}},
        {true, ID_DISABLED, {}}, // its update handler disables it, so the accelerator or menu does nothing
    };
    // For 103 with the child focused, the child has no entry and the view has one: the log is just
    // "view 103", although frame and application handle 103 too.
    for (const auto& c : cases) {
        if (c.childFocused)
            s.child.SetFocus();
        else
            s.frame.SetFocus();
        g_log.clear();
        // A zero high word and a zero lParam are the form of a menu choice.
        s.frame.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(c.id), 0), 0);
        EXPECT_EQ(g_log, c.handled) << c.id << (c.childFocused ? " child focused" : " frame focused");
    }
    // Without the view, the frame's own handler is next.
    s.frame.SetActiveView(nullptr);
    g_log.clear();
    s.frame.SendMessage(WM_COMMAND, ID_FRAME_TOO, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"frame 103"});
}

TEST(CommandRouting, UpdateHandlersFollowTheSameRouteAndUnhandledItemsAreDisabled)
{
    RoutingSetup s;
    HMENU menu = CreatePopupMenu();
    for (UINT id : {ID_CHILD_ONLY, ID_VIEW_TOO, ID_APP_ONLY, ID_NOBODY, ID_DISABLED})
        AppendMenuW(menu, MF_STRING, id, u"item");
    s.frame.SetFocus();
    UpdateMenuCommandStates(menu, &s.frame, TRUE);
    const struct { UINT id; bool enabled; } cases[] = {
        {ID_CHILD_ONLY, false}, // the child does not have the focus: nobody handles it
        {ID_VIEW_TOO, true}, {ID_APP_ONLY, true}, {ID_NOBODY, false}, {ID_DISABLED, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ((GetMenuState(menu, c.id, MF_BYCOMMAND) & MF_GRAYED) == 0, c.enabled) << c.id;
    DestroyMenu(menu);
}
