// A person keeps her to-do list in the support pane's TaskPad of the real program (its own start-up on a
// fresh account and database, display-less): F4 shows the pane with the TaskPad; "Pay rent", written in
// the Tasks section due today and made monthly through the ribbon's Recurrence button, appears in the
// pad under "Today"; a click on its check box in the pad ticks it off: the pad shows next month's task
// in its place, and the tasks view both, "Completed" the first alone. A task dragged from the pad onto a
// day of the date navigator is due that day.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"
#include "journeys/ShownItems.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "featurepack/CMFCRibbonBar.h"
#include "framework/DialogManager.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "itemman/CItemObjMan.h"
#include "items/CTaskObj.h"
#include "items/views/CUpdateObjectsParams.h"
#include "dbman/CDbManager.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "app/CApp.h"
#include "ui/editors/CTaskEditWnd.h"
#include "ui/editors/EditorCommands.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/tasks/CTaskPadBar.h"
#include "ui/tasks/CTaskViewWnd.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace taskpadjourney {

using journey::JourneyProgram;

CTaskEditWnd* PadJourneyTaskEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CTaskEditWnd*>(editors.back());
}

bool g_padMonthly = false;
void CALLBACK PadChooseMonthly(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ::GetActiveWindow();
    if (!dialog || !::GetDlgItem(dialog, 1086))
        return;
    KillTimer(nullptr, timer);
    g_padMonthly = true;
    ::CheckRadioButton(dialog, 1084, 1087, 1086);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1086, BN_CLICKED), LPARAM(::GetDlgItem(dialog, 1086)));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

struct PadJourneyRow {
    int index;
    int group;
    bool overdue;
};

std::vector<PadJourneyRow> PadJourneyRows(CTaskPadTable& pad, const char16_t* title)
{
    std::vector<PadJourneyRow> rows;
    for (int i = 0; i < pad.GetVisualItemCount(); ++i) {
        const CBaseVisualItem* row = pad.GetVisualItem(i);
        if (!row->IsGroupItem() && row->GetFieldText(fieldid::kTitle) == title)
            rows.push_back({i, row->m_spareIndex, row->HasFlags(rowflag::kTaskOverdue)});
    }
    return rows;
}

int PadJourneyTasks(CTaskTable& table, const char16_t* title, int completed)
{
    int count = 0;
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const CBaseVisualItem* row = table.GetVisualItem(i);
        if (row->GetFieldText(fieldid::kTitle) == title &&
            (completed < 0 || row->HasFlags(rowflag::kTaskCompleted) == (completed != 0)))
            ++count;
    }
    return count;
}

} // namespace taskpadjourney

using namespace taskpadjourney;

TEST(TaskPadJourney, APersonTicksOffAMonthlyTaskInTheTaskPadAndFindsNextMonthsOne)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    ::SetForegroundWindow(window->GetSafeHwnd());

    // F4: the support pane, its TaskPad empty.
    CSupportBarManager* support = journey::ShownSupportPane(program, *window);
    ASSERT_TRUE(support);
    ASSERT_TRUE(support->IsPaneVisible());
    auto* bar = dynamic_cast<CTaskPadBar*>(support->GetPad(supportpart::kTaskPad));
    ASSERT_TRUE(bar) << "the support pane's third place holds the TaskPad";
    ASSERT_TRUE(support->IsPartShown(supportpart::kTaskPad));
    CTaskPadTable& pad = bar->GetTable();
    ASSERT_TRUE(pad.IsWindowVisible());
    EXPECT_TRUE(journey::DrawnIn(pad.m_hWnd, u"No tasks available.", RECT{0, 0, 2000, 2000}, "taskpad-empty"));

    // View > Support Pane > TaskPad hides the pad and shows it again.
    window->SendMessage(WM_COMMAND, cmd::kTaskPad);
    program.Pump();
    EXPECT_FALSE(support->IsPartShown(supportpart::kTaskPad));
    EXPECT_FALSE(pad.IsWindowVisible());
    window->SendMessage(WM_COMMAND, cmd::kTaskPad);
    program.Pump();
    EXPECT_TRUE(support->IsPartShown(supportpart::kTaskPad));
    EXPECT_TRUE(pad.IsWindowVisible());

    // "Pay rent" written in the Tasks section, due today, monthly.
    program.Chord(VK_CONTROL, '4');
    program.Pump();
    ICanvasView* active = window->GetActiveView();
    auto* view = active ? dynamic_cast<CTaskViewWnd*>(active->GetViewWnd()) : nullptr;
    ASSERT_TRUE(view);
    CTaskTable* table = view->GetTaskTable();
    ::SetFocus(table->m_hWnd);
    program.Chord(VK_CONTROL, 'N');
    program.Pump();
    CTaskEditWnd* editor = PadJourneyTaskEditor();
    ASSERT_NE(editor, nullptr);
    ::SetForegroundWindow(editor->GetSafeHwnd());
    editor->SetDefaultFocus();
    program.Pump();
    program.Idle();
    program.Type(u"Pay rent");
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    RECT due;
    page.DueField().GetClientRect(&due);
    program.Click(JourneyProgram::ToScreen(page.DueField(), POINT{due.left + 8, (due.top + due.bottom) / 2}));
    g_padMonthly = false;
    SetTimer(nullptr, 0, 20, PadChooseMonthly);
    ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kEventRecurrence));
    program.Pump();
    EXPECT_TRUE(g_padMonthly);
    program.Chord(VK_CONTROL, 'S');
    editor->SendMessage(WM_CLOSE);
    program.Pump();

    // The pad shows it under "Today".
    std::vector<PadJourneyRow> rows = PadJourneyRows(pad, u"Pay rent");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].group, taskpadgroup::kToday);
    EXPECT_TRUE(journey::Shows(pad, u"Pay rent", "taskpad-today"));

    // Ticked off in the pad: the click on its check box.
    RECT line{};
    pad.GetVisualItemRect(pad.GetVisualItem(rows[0].index), line);
    program.Click(JourneyProgram::ToScreen(pad, POINT{10, (line.top + line.bottom) / 2}));
    program.Pump();
    rows = PadJourneyRows(pad, u"Pay rent");
    ASSERT_EQ(rows.size(), 1u) << "the completed task left the pad, next month's came";
    EXPECT_GT(rows[0].group, taskpadgroup::kTomorrow);
    EXPECT_TRUE(journey::Shows(pad, u"Pay rent", "taskpad-next-month"));
    EXPECT_EQ(PadJourneyTasks(*table, u"Pay rent", -1), 2);
    EXPECT_EQ(journey::ShownCount(*table, u"Pay rent", "taskpad-tasks-view"), 2);
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kCompletedTasks));
    program.Pump();
    EXPECT_EQ(PadJourneyTasks(*table, u"Pay rent", 1), 1);
    EXPECT_EQ(PadJourneyTasks(*table, u"Pay rent", 0), 0);
    EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
    SetWorkerCompletionPause(2000);
}

// A task due today dragged from the TaskPad onto a day of the date navigator three days on: the task is
// due that day (the week view shows the navigator's drop); held with Ctrl+Shift the drop is refused.
TEST(TaskPadJourney, ATaskDraggedFromTheTaskPadOntoANavigatorDayIsDueThatDay)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    ::SetForegroundWindow(window->GetSafeHwnd());
    const COleDateTime today = GetDatePart(GetCurrentDate());
    {
        const CString user = items.GetDbManager().GetSessionUserName();
        CTaskObj task;
        task.SetCurrentUser(user);
        task.SetUserOwner(user);
        task.AddUser(user);
        task.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask));
        task.SetName(u"Send the invoices");
        task.SetDueDate(today);
        ASSERT_EQ(items.SaveTask(task, 0, 0), 0);
        // Told to the windows as a save from an editor tells it.
        CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
        notice.m_items.Add(new CTaskObj(task));
        window->OnItemsChanged(notice);
        program.Pump();
    }
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    CSupportBarManager* support = journey::ShownSupportPane(program, *window);
    ASSERT_TRUE(support);
    auto* bar = dynamic_cast<CTaskPadBar*>(support->GetPad(supportpart::kTaskPad));
    auto* navigator = dynamic_cast<CDateNavigatorPad*>(support->GetPad(supportpart::kDateNavigator));
    ASSERT_TRUE(bar && navigator);
    CTaskPadTable& pad = bar->GetTable();
    program.Idle();
    program.Pump();
    std::vector<PadJourneyRow> rows = PadJourneyRows(pad, u"Send the invoices");
    ASSERT_EQ(rows.size(), 1u);

    // The navigator's cell of the day three days on.
    const COleDateTime target = today + COleDateTimeSpan(3, 0, 0, 0);
    RECT day{};
    ASSERT_GE(journey::NavigatorCellOf(navigator->GetEngine(), target, day), 0) << "the navigator shows the day";
    const POINT onDay = JourneyProgram::ToScreen(*navigator->GetWnd(), CRect(day).CenterPoint());
    const auto dragTo = [&](POINT end, DWORD keys) {
        RECT line{};
        std::vector<PadJourneyRow> now = PadJourneyRows(pad, u"Send the invoices");
        ASSERT_EQ(now.size(), 1u);
        pad.GetVisualItemRect(pad.GetVisualItem(now[0].index), line);
        journey::DragRowTo(program, pad, CRect(line).CenterPoint(), end, keys);
    };
    const auto due = [&] {
        return dbtest::QueryText(items.GetDbManager().GetConnection(),
                                 "SELECT CAST(T.DT_DUE AS DATE) FROM TASKS T JOIN BASE B ON B.UID = T.UID "
                                 "WHERE T.SZ_NAME = 'Send the invoices'");
    };
    const std::string dueBefore = due();
    dragTo(onDay, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(due(), dueBefore) << "Ctrl+Shift: nothing";
    dragTo(onDay, 0);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", target.GetYear(), target.GetMonth(), target.GetDay());
    EXPECT_EQ(due(), std::string(expected)) << "due on the day it was dropped on";
    EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

// A task due today comes in from an iCalendar file while the TaskPad is shown: the pad lists it at once,
// as a task saved in an editor (the import refreshes everything that shows items, not the view alone).
TEST(TaskPadJourney, ATaskImportedFromAFileIsInTheTaskPadAtOnce)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    CSupportBarManager* support = journey::ShownSupportPane(program, *window);
    ASSERT_TRUE(support);
    auto* bar = dynamic_cast<CTaskPadBar*>(support->GetPad(supportpart::kTaskPad));
    ASSERT_TRUE(bar);
    CTaskPadTable& pad = bar->GetTable();
    ASSERT_TRUE(PadJourneyRows(pad, u"Water the plants").empty());

    const COleDateTime today = GetDatePart(GetCurrentDate());
    const std::string path = home.Dir().Path() + "/plants.ics";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(file);
        std::fprintf(file,
                     "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//journey//EN\r\nBEGIN:VTODO\r\nUID:plants@journey\r\n"
                     "DTSTAMP:20260101T000000Z\r\nSUMMARY:Water the plants\r\nDUE;VALUE=DATE:%04d%02d%02d\r\n"
                     "END:VTODO\r\nEND:VCALENDAR\r\n",
                     today.GetYear(), today.GetMonth(), today.GetDay());
        std::fclose(file);
    }
    window->ImportFile(2, CString(CStringA(path.c_str()))); // as a second start hands the file over
    program.Pump();
    EXPECT_EQ(PadJourneyRows(pad, u"Water the plants").size(), 1u) << "the imported task is in the TaskPad";
    for (CBaseEditWnd* editor : CBaseEditWnd::GetOpenEditors())
        editor->SendMessage(WM_CLOSE);
    program.Pump();
    SetWorkerCompletionPause(2000);
}
