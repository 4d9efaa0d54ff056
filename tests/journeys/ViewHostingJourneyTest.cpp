// A person works with the views in the real program (its own start-up on a fresh account and
// database, display-less): switches sections, clicks the four calendar views on the ribbon, picks
// three days, searches from the week view and ends the search back in it, and quits; started again,
// the section, the view and the day count are kept.
#include "journeys/JourneyProgram.h"
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "core/paths/Profile.h"
#include "items/CSearchItemsParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

namespace {

CCanvasWnd* CanvasOf(CMainWnd& window)
{
    return dynamic_cast<CCanvasWnd*>(window.GetCanvas());
}

int ShownKind(CMainWnd& window)
{
    return window.GetActiveView() ? window.GetActiveView()->GetViewKind() : 0;
}

} // namespace

TEST(ViewHostingJourney, SectionsViewsDaysAndASearchAreKeptOverARestart)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        ASSERT_TRUE(CanvasOf(*window)) << "the program's canvas is the view library's";
        EXPECT_EQ(window->GetActiveSection(), section::kCalendar);
        ASSERT_TRUE(window->GetActiveView());

        program.Chord(VK_CONTROL, '4');
        EXPECT_EQ(window->GetActiveSection(), section::kTasks);
        EXPECT_EQ(ShownKind(*window), viewkind::kTasks);
        program.Chord(VK_CONTROL, '1');
        EXPECT_EQ(window->GetActiveSection(), section::kCalendar);

        struct Step {
            UINT command;
            int kind;
        };
        for (const Step& step : {Step{cmd::kWeekView, viewkind::kFullWeek}, Step{cmd::kMonthView, viewkind::kMonth},
                                 Step{cmd::kAgendaView, viewkind::kAgenda}, Step{cmd::kDayView, viewkind::kDays}}) {
            ASSERT_TRUE(program.ClickRibbon(*window, step.command)) << step.command;
            EXPECT_EQ(ShownKind(*window), step.kind) << step.command;
        }
        // "3 Days", as the day button's menu picks it.
        ASSERT_EQ(CanvasOf(*window)->ShowDayView(3), 0);
        EXPECT_EQ(GetProfileInt(u"Calendar\\Day", u"MDN", 0), 3u);

        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
        EXPECT_EQ(ShownKind(*window), viewkind::kFullWeek);
        CSearchItemsParams search;
        search.m_searchText = u"Planning";
        ASSERT_EQ(CanvasOf(*window)->ApplySearch(search), 0);
        EXPECT_EQ(ShownKind(*window), viewkind::kEventList);
        program.Chord(0, VK_ESCAPE);
        CanvasOf(*window)->EndSearch(FALSE, TRUE);
        EXPECT_EQ(ShownKind(*window), viewkind::kFullWeek) << "the search ends in the week view";

        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kDayView));
        EXPECT_EQ(ShownKind(*window), viewkind::kDays);
        testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("views/main-window-canvas.png"));
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        program.Pump();
        EXPECT_EQ(window->GetActiveSection(), section::kCalendar);
        EXPECT_EQ(ShownKind(*window), viewkind::kDays) << "the view is kept";
        auto* calendar = static_cast<CCalendarSectionManager*>(CanvasOf(*window)->GetSectionManager());
        EXPECT_EQ(calendar->MultiDayCount(), 3) << "and its days";
    }
}
