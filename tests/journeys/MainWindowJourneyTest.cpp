// A person opens the main window from the notification-area icon of the real program (its own
// start-up on a fresh account and database, display-less), switches sections by Ctrl+4 and by the
// sections bar, narrows the window until panes give way, goes Back and Forward, closes the window to
// the tray from the File menu and opens it again; started again, the window keeps its size and section.
#include "journeys/JourneyProgram.h"
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "core/paths/Profile.h"
#include "core/windowing/CoreWindows.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CMFCRibbonMainPanel.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

TEST(MainWindowJourney, OpenSwitchNarrowGoBackCloseAndComeBack)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        ASSERT_TRUE(program.app.GetItemManager().IsConnected());
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->IsWindowVisible());
        EXPECT_EQ(window->GetActiveSection(), section::kCalendar);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);

        program.Chord(VK_CONTROL, '4');
        EXPECT_EQ(window->GetActiveSection(), section::kTasks);

        // The sections bar's second button: contacts.
        CRect bar;
        window->GetSectionsBar()->GetPane()->GetWindowRect(&bar);
        const int button = bar.Width(); // square buttons, one under the other
        program.Click(POINT{bar.CenterPoint().x, bar.top + button + button / 2});
        EXPECT_EQ(window->GetActiveSection(), section::kContacts);

        // Narrowed: the support pane gives way.
        ASSERT_TRUE(window->GetSupportBarManager()->IsPaneVisible());
        for (int width = 1260; width >= 700; width -= 40)
            ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, width, 800, SWP_NOZORDER | SWP_NOMOVE);
        EXPECT_FALSE(window->GetSupportBarManager()->IsPaneVisible());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1100, 760, SWP_NOZORDER | SWP_NOMOVE);

        program.Chord(VK_MENU, VK_LEFT);
        EXPECT_EQ(window->GetActiveSection(), section::kTasks);
        program.Chord(VK_MENU, VK_RIGHT);
        EXPECT_EQ(window->GetActiveSection(), section::kContacts);

        // Closed to the tray from File's Close Window: the program goes on; the icon opens the window
        // in place again.
        CVLMFCRibbonBar* ribbon = window->GetRibbon();
        const auto onScreen = [](HWND owner, const CRect& rect) {
            POINT at = rect.CenterPoint();
            ::ClientToScreen(owner, &at);
            return at;
        };
        program.Click(onScreen(ribbon->GetSafeHwnd(), ribbon->GetApplicationButton()->GetRect()));
        CMFCRibbonPanelMenu* file = ribbon->GetApplicationMenu();
        ASSERT_TRUE(file);
        CMFCRibbonBaseElement* closeWindow = ribbon->GetMainPanel()->FindByID(cmd::kCloseWindow);
        ASSERT_TRUE(closeWindow);
        program.Click(onScreen(file->GetSafeHwnd(), closeWindow->GetRect()));
        EXPECT_EQ(GetCoreWindows().mainWindow, nullptr);
        ASSERT_TRUE(program.app.GetAppFrame());
        window = program.OpenFromTray();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->GetActiveSection(), section::kContacts);
        CRect rect;
        window->GetWindowRect(&rect);
        EXPECT_EQ(rect.Size(), CSize(1100, 760));
        window->SendMessage(WM_CLOSE);
    }
    {
        journey::JourneyProgram again;
        ASSERT_TRUE(again.started);
        CMainWnd* window = again.OpenFromTray();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->GetActiveSection(), section::kContacts);
        CRect rect;
        window->GetWindowRect(&rect);
        EXPECT_EQ(rect.Size(), CSize(1100, 760));
    }
}
