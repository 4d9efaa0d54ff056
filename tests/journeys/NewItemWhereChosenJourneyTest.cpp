// A person makes an event where they chose it in the real program (its own start-up on a fresh account
// and database, display-less): a double click on tomorrow's cell in the month view opens the event
// editor on tomorrow; in the week view a drag over 14:00 to 15:00 of a day and Ctrl+N open it on that
// day, 14:00 to 15:00 (not today at the next half hour).
#include "journeys/JourneyProgram.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/CEventObj.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

namespace newitemjourney {

using journey::JourneyProgram;

constexpr UINT kWeek = cmd::kWeekView;

CEventEditWnd* NewestEventEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CEventEditWnd*>(editors.back());
}

void CloseEditors(JourneyProgram& program)
{
    for (CBaseEditWnd* editor : CBaseEditWnd::GetOpenEditors())
        editor->SendMessage(WM_CLOSE);
    program.Pump();
}

TEST(NewItemWhereChosenJourney, TheEditorOpensOnTheChosenDayAndTime)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    const COleDateTime today = GetCurrentDate();
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();

    // The month view: a double click low in tomorrow's cell, below its date.
    auto* month = dynamic_cast<CMonthViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(month) << "a fresh profile opens the calendar in the month view";
    const COleDateTime tomorrow = today + COleDateTimeSpan(1, 0, 0, 0);
    int cell = -1;
    for (int i = 0; i < 42 && cell < 0; ++i)
        if (GetDatePart(month->Table().GetDayDate(i)) == tomorrow)
            cell = i;
    ASSERT_GE(cell, 0);
    RECT area;
    month->Table().GetCellRect(cell, area, 0);
    const POINT inCell = JourneyProgram::ToScreen(month->Table(), {(area.left + area.right) / 2, area.bottom - 6});
    program.Click(inCell);
    program.Click(inCell);
    CEventEditWnd* editor = NewestEventEditor();
    ASSERT_TRUE(editor) << "a double click on an empty day opens a new event";
    ASSERT_TRUE(editor->GetEvent());
    EXPECT_EQ(GetDatePart(editor->GetEvent()->GetStart()), tomorrow);
    EXPECT_TRUE(editor->GetEvent()->IsReminderSet()) << "the calendar's default reminder";
    EXPECT_EQ(editor->GetEventPage().GetDlgItem(CEventGeneralDialogBar::kReminder)->SendMessage(BM_GETCHECK), BST_CHECKED);
    CloseEditors(program);

    // The week view: 14:00 to 15:00 of its third day dragged over, then Ctrl+N. (The week shown is the
    // one of the day chosen above, which on the last day of a week is the next week, without today.)
    ASSERT_TRUE(program.ClickRibbon(*window, kWeek));
    auto* week = dynamic_cast<CMultiDayViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(week);
    CMultiDayTable& table = week->Table();
    const int column = 2;
    const COleDateTime day = GetDatePart(table.GetFirstShownDate()) + COleDateTimeSpan(column, 0, 0, 0);
    const int perHour = 60 / table.GetMinutesPerRow();
    week->SetTopRowOfTables(12 * perHour + 1);
    program.Pump();
    auto centre = [&](int row) {
        RECT r;
        table.GetCellRect(column * table.GetRowsPerDay() + row, r, 0);
        return JourneyProgram::ToScreen(table, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };
    const int twoRow = 14 * perHour + 1;
    PointerEvent event;
    event.screen = centre(twoRow);
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Move;
    event.screen = centre(twoRow + perHour - 1);
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    program.Pump();
    program.Chord(VK_CONTROL, 'N');
    editor = NewestEventEditor();
    ASSERT_TRUE(editor) << "Ctrl+N opens a new event";
    ASSERT_TRUE(editor->GetEvent());
    EXPECT_EQ(editor->GetEvent()->GetStart(), day + COleDateTimeSpan(0, 14, 0, 0));
    EXPECT_EQ(editor->GetEvent()->GetEndTime(), day + COleDateTimeSpan(0, 15, 0, 0));
    EXPECT_TRUE(editor->GetEvent()->IsReminderSet()) << "the calendar's default reminder, as from the month";
    EXPECT_EQ(editor->GetEventPage().GetDlgItem(CEventGeneralDialogBar::kReminder)->SendMessage(BM_GETCHECK), BST_CHECKED);
    CloseEditors(program);
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

} // namespace newitemjourney

namespace newitemjourney {

// The calendar's default reminder holds on the next start too: a new event there gets it (the folders read
// from the database at a later start had lost their reminder lead times).
TEST(NewItemWhereChosenJourney, ANewEventGetsTheCalendarsReminderAfterARestart)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    for (int start = 0; start < 2; ++start) {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        program.Pump();
        program.Chord(VK_CONTROL, 'N');
        CEventEditWnd* editor = NewestEventEditor();
        ASSERT_TRUE(editor && editor->GetEvent());
        EXPECT_TRUE(editor->GetEvent()->IsReminderSet()) << "start " << start;
        CloseEditors(program);
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
}

} // namespace newitemjourney
