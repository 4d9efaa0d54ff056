// A person with a mouse steps the calendar a period on and back: the view header's Previous and Next
// buttons, at its left in every calendar view, move the week view a week and the month view a month
// (the real program on a fresh account, display-less, clicks at the buttons' drawn places); the notes
// view's header has none.
#include "journeys/JourneyProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/views/CBaseViewCalendar.h"
#include "ui/views/CInfoPaneWnd.h"

#include <gtest/gtest.h>

namespace {

using journey::JourneyProgram;

CInfoPaneWnd* ViewHeaderOf(CMainWnd& window)
{
    ICanvasWnd* canvas = window.GetCanvas();
    HWND header = canvas ? ::GetDlgItem(canvas->GetWnd()->GetSafeHwnd(), CInfoPaneWnd::kControlId) : nullptr;
    return dynamic_cast<CInfoPaneWnd*>(CWnd::FromHandlePermanent(header));
}

COleDateTime WeekStartShown(CMainWnd& window)
{
    auto* view = dynamic_cast<CBaseViewCalendar*>(window.GetActiveView());
    return view ? view->GetFirstShownDate() : COleDateTime();
}

// A click at the middle of the header's button of the command, where it is drawn.
bool ClickHeaderStep(JourneyProgram& program, CMainWnd& window, UINT command)
{
    CInfoPaneWnd* header = ViewHeaderOf(window);
    if (!header || !header->IsPaneVisible())
        return false;
    const CRect button = header->GetStepButtonRect(command);
    if (button.IsRectEmpty())
        return false;
    program.Click(JourneyProgram::ToScreen(*header, button.CenterPoint()));
    return true;
}

} // namespace

TEST(HeaderStepJourney, PreviousAndNextStepTheWeekAndTheMonthByTheMouse)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();

    // The week: Next a week on, Previous back.
    ASSERT_TRUE(program.ClickRibbon(*window, 35293));
    ASSERT_EQ(window->GetActiveView()->GetViewKind(), viewkind::kFullWeek);
    const double weekStart = WeekStartShown(*window).m_dt;
    ASSERT_NE(weekStart, 0.0);
    ASSERT_TRUE(ClickHeaderStep(program, *window, CInfoPaneWnd::kNextCommand)) << "no Next button in the week's header";
    EXPECT_DOUBLE_EQ(WeekStartShown(*window).m_dt - weekStart, 7.0);
    ASSERT_TRUE(ClickHeaderStep(program, *window, CInfoPaneWnd::kPreviousCommand));
    ASSERT_TRUE(ClickHeaderStep(program, *window, CInfoPaneWnd::kPreviousCommand));
    EXPECT_DOUBLE_EQ(WeekStartShown(*window).m_dt - weekStart, -7.0);

    // The month: Next shows the following month.
    ASSERT_TRUE(program.ClickRibbon(*window, 35294));
    ASSERT_EQ(window->GetActiveView()->GetViewKind(), viewkind::kMonth);
    auto* month = dynamic_cast<CBaseViewCalendar*>(window->GetActiveView());
    ASSERT_TRUE(month);
    const COleDateTime before = month->GetFirstVisibleDate();
    ASSERT_TRUE(ClickHeaderStep(program, *window, CInfoPaneWnd::kNextCommand)) << "no Next button in the month's header";
    const COleDateTime after = month->GetFirstVisibleDate();
    EXPECT_EQ((after.GetYear() * 12 + after.GetMonth()) - (before.GetYear() * 12 + before.GetMonth()), 1);

    // The notes have no period to step.
    window->ActivateSection(section::kNotes, FALSE, nullptr);
    program.Pump();
    ASSERT_TRUE(ViewHeaderOf(*window));
    EXPECT_FALSE(ViewHeaderOf(*window)->HasStepButtons());
    EXPECT_TRUE(ViewHeaderOf(*window)->GetStepButtonRect(CInfoPaneWnd::kNextCommand).IsRectEmpty());
    SetWorkerCompletionPause(2000);
}
