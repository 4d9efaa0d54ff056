// Raw input through the same path the display backend uses: Alt+Q toggles the navigation pane and
// leaves no key tips behind, the wheel goes to the window under the pointer while a table has the
// focus, Back over a linked place without groups logs the folder it could not find (-1), and the
// caption's buttons light under the pointer and go out when it leaves the window.
#include "ui/mainframe/MainWindowFixture.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CMFCRibbonCaptionButton.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "support/CapturedAppLog.h"
#include "support/MessageRecorder.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/MainCommands.h"

using namespace mainframetest;

class MainWindowInputTest : public MainWindowTest {
protected:
    // The program's loop: the main window sees each message first (its accelerators, key tips and the
    // wheel), then the message is dispatched.
    void PumpThroughWindow()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (m_window && m_window->GetSafeHwnd() &&
                (msg.hwnd == m_window->GetSafeHwnd() || ::IsChild(m_window->GetSafeHwnd(), msg.hwnd)) &&
                m_window->PreTranslateMessage(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    void Key(KeyEvent::Kind kind, WORD vk)
    {
        RouteKeyEvent(KeyEvent{kind, vk});
        PumpThroughWindow();
    }
};

TEST_F(MainWindowInputTest, AltQTogglesTheNavigationPaneAndLeavesNoKeyTips)
{
    CMainWnd& window = Open();
    window.SetFocus();
    PumpThroughWindow();
    CWnd* navigation = window.GetNavigationBar()->GetPane();
    ASSERT_TRUE(navigation->IsWindowVisible());
    for (const bool shownAfter : {false, true}) {
        Key(KeyEvent::Down, VK_MENU);
        Key(KeyEvent::Down, 'Q');
        Key(KeyEvent::Up, 'Q');
        Key(KeyEvent::Up, VK_MENU);
        EXPECT_EQ(navigation->IsWindowVisible() != FALSE, shownAfter);
        // The Alt of the shortcut does not stay behind as the ribbon's key tips.
        EXPECT_FALSE(window.GetRibbon()->AreKeyTipsShown());
    }
}

TEST_F(MainWindowInputTest, TheWheelOverTheNavigationPaneScrollsItWhileATableHasTheFocus)
{
    CMainWnd& window = Open();
    PumpThroughWindow();
    CWnd* navigation = window.GetNavigationBar()->GetPane();
    CRect client;
    navigation->GetClientRect(&client);
    // A list inside the navigation pane, as the folder tree will be, records what it gets.
    testsupport::CMessageRecorder recorder({WM_MOUSEWHEEL});
    HWND list = recorder.Create(WS_CHILD | WS_VISIBLE, navigation->GetSafeHwnd(), client);
    ASSERT_NE(list, nullptr);
    // The table of the canvas has the focus.
    CWnd* canvas = window.GetCanvas()->GetWnd();
    canvas->SetFocus();
    ASSERT_EQ(::GetFocus(), canvas->GetSafeHwnd());
    POINT over{client.CenterPoint().x, client.CenterPoint().y};
    ::ClientToScreen(list, &over);
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, over, 0, 0});
    RouteInputEvent(PointerEvent{PointerEvent::Wheel, 0, over, 0, 0, -1});
    PumpThroughWindow();
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].window, list);
    // The focus stays with the table.
    EXPECT_EQ(::GetFocus(), canvas->GetSafeHwnd());
}

TEST_F(MainWindowInputTest, BackOverALinkedPlaceWithoutGroupsLogsMinusOne)
{
    testsupport::CapturedAppLog log;
    CMainWnd& window = Open();
    window.ActivateSection(section::kCalendar, TRUE, nullptr);
    CArray<CFolderInfoEx> linked;
    CFolderInfoEx folder;
    folder.m_uid = 12;
    folder.m_kind = folderkind::kLinkedFolder; // its group list is empty
    linked.Add(folder);
    GetBackHistory().Push(section::kContacts, linked);
    Command(cmd::kBack);
    // The section still changes; the folder that could not be named is logged as -1.
    EXPECT_EQ(window.GetActiveSection(), section::kContacts);
    EXPECT_TRUE(log.Contains("-1")) << log.Text();
}

TEST_F(MainWindowInputTest, CaptionButtonsLightUnderThePointerAndGoOutWhenItLeaves)
{
    WriteProfileInt(u"Colors", u"B", 0); // the dark theme draws the caption itself
    m_manager.OnUpdateSystemColors();
    CMainWnd& window = Open();
    PumpThroughWindow();
    CVLMFCRibbonBar* ribbon = window.GetRibbon();
    CRect client;
    ribbon->GetClientRect(&client);
    // The close button: the caption element nearest the right end of the caption row.
    CMFCRibbonBaseElement* close = nullptr;
    for (int x = client.right - 2; x > client.right - 200 && !close; --x) {
        CMFCRibbonBaseElement* hit = ribbon->HitTest(CPoint(x, ribbon->GetCaptionRect().CenterPoint().y));
        // The caption button's own GetID names its system command.
        auto* button = dynamic_cast<CMFCRibbonCaptionButton*>(hit);
        if (button && button->GetID() == UINT(SC_CLOSE))
            close = hit;
    }
    ASSERT_NE(close, nullptr);
    const CRect rect = close->GetRect();
    POINT over{rect.CenterPoint().x, rect.CenterPoint().y};
    ::ClientToScreen(ribbon->GetSafeHwnd(), &over);
    auto closePixel = [&] {
        ::RedrawWindow(ribbon->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const std::string path = testsupport::LookPath("mainframe/caption-hover.png");
        EXPECT_TRUE(testsupport::RenderWindowToPng(window.GetSafeHwnd(), path));
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        CRect windowRect;
        window.GetWindowRect(&windowRect);
        POINT corner{rect.left + 2, rect.top + 2};
        ::ClientToScreen(ribbon->GetSafeHwnd(), &corner);
        const COLORREF pixel = testsupport::SurfacePixel(picture, corner.x - windowRect.left, corner.y - windowRect.top);
        cairo_surface_destroy(picture);
        return pixel;
    };
    const COLORREF idle = closePixel();
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, over, 0, 0});
    PumpThroughWindow();
    EXPECT_EQ(ribbon->GetHighlighted(), close);
    EXPECT_EQ(closePixel(), RGB(232, 17, 35)); // the close button turns red under the pointer
    // The pointer leaves the window: the button goes out.
    CRect windowRect;
    window.GetWindowRect(&windowRect);
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{windowRect.right + 50, windowRect.bottom + 50}, 0, 0});
    PumpThroughWindow();
    EXPECT_EQ(ribbon->GetHighlighted(), nullptr);
    EXPECT_EQ(closePixel(), idle);
}
