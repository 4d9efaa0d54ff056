// A person keeps a to-do list in the tasks view of the real program (its own start-up on a fresh account
// and database, display-less): the Tasks section, a new task from the view's New Items, "Pay rent" typed,
// due today, made monthly through the ribbon's Recurrence button and its dialog, saved and closed; the list shows
// it with its check box and item icon drawn. A click on the check box ticks it off: the list shows the
// completed task and next month's; "Completed" shows only the first, "Active" only next month's, and
// "All Tasks" both again.
#include "journeys/JourneyProgram.h"
#include "journeys/ShownItems.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/editors/CTaskEditWnd.h"
#include "ui/editors/EditorCommands.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/tasks/CTaskViewWnd.h"

#include <gtest/gtest.h>

#include <map>
#include <typeinfo>
#include <vector>

namespace {

using journey::JourneyProgram;

CTaskEditWnd* LastOpenTaskEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CTaskEditWnd*>(editors.back());
}

// The recurrence dialog, answered while it waits as a person does: Monthly clicked, then OK.
bool g_monthlyChosen = false;
void CALLBACK ChooseMonthly(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ::GetActiveWindow();
    if (!dialog || !::GetDlgItem(dialog, 1086))
        return;
    KillTimer(nullptr, timer);
    g_monthlyChosen = true;
    ::CheckRadioButton(dialog, 1084, 1087, 1086);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1086, BN_CLICKED), LPARAM(::GetDlgItem(dialog, 1086)));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

CTaskViewWnd* TasksView(CMainWnd& window)
{
    ICanvasView* view = window.GetActiveView();
    return view ? dynamic_cast<CTaskViewWnd*>(view->GetViewWnd()) : nullptr;
}

struct Row {
    bool completed;
    COleDateTime due;
};

std::vector<Row> RowsNamed(CTaskTable& table, const char16_t* title)
{
    std::vector<Row> rows;
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const CBaseVisualItem* row = table.GetVisualItem(i);
        if (row->GetFieldText(fieldid::kTitle) != title)
            continue;
        const CBaseColumnField* due = row->FindField(fieldid::kDueDate);
        rows.push_back({row->HasFlags(rowflag::kTaskCompleted), due ? due->GetDateTime() : COleDateTime()});
    }
    return rows;
}

// The column's cell on the row, in the table's client coordinates.
RECT CellOf(CTaskTable& table, int row, UINT field)
{
    RECT line{};
    table.GetItemRect(row, line);
    int first = -1, last = -1;
    for (int x = 0; x < line.right; ++x)
        if (table.HitTestColumn(x) == int(field)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return RECT{first, line.top, last + 1, line.bottom};
}

// The pixels of the cell that are not the colour most of the cell has: what was drawn on it.
int InkIn(HWND window, const RECT& cell)
{
    const std::vector<COLORREF> pixels = testsupport::WindowPixels(window, cell);
    std::map<COLORREF, int> counts;
    for (COLORREF c : pixels)
        ++counts[c];
    int most = 0;
    for (const auto& [color, count] : counts)
        most = std::max(most, count);
    return int(pixels.size()) - most;
}

int RowIndex(CTaskTable& table, const char16_t* title, bool completed)
{
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        if (table.GetVisualItem(i)->GetFieldText(fieldid::kTitle) == title &&
            table.GetVisualItem(i)->HasFlags(rowflag::kTaskCompleted) == completed)
            return i;
    return -1;
}

} // namespace

TEST(TasksViewJourney, APersonWritesAMonthlyTaskTicksItOffAndFiltersTheList)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    const COleDateTime today = GetCurrentDate();
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    ASSERT_NE(GetUiResources(), nullptr) << "the program holds the interface resources before any window";
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();

    // The Tasks section shows the tasks view.
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Chord(VK_CONTROL, '4'); // the fourth button of the sections bar
    program.Pump();
    CTaskViewWnd* view = TasksView(*window);
    ASSERT_TRUE(view) << "the Tasks section (Ctrl+4) shows the tasks view; the active view is "
                      << (window->GetActiveView() && window->GetActiveView()->GetViewWnd()
                              ? typeid(*window->GetActiveView()->GetViewWnd()).name()
                              : "none");
    CTaskTable* table = view->GetTaskTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetVisualItemCount(), 0);

    // A new task from the view: its editor opens; the title typed, due today, monthly.
    ::SetFocus(table->m_hWnd);
    program.Chord(VK_CONTROL, 'N');
    program.Pump();
    CTaskEditWnd* editor = LastOpenTaskEditor();
    ASSERT_NE(editor, nullptr) << "New Items in the tasks view opened the task editor";
    ::SetForegroundWindow(editor->GetSafeHwnd());
    editor->SetDefaultFocus();
    program.Pump();
    program.Idle();
    program.Type(u"Pay rent");
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    RECT due;
    page.DueField().GetClientRect(&due);
    program.Click(JourneyProgram::ToScreen(page.DueField(), POINT{due.left + 8, (due.top + due.bottom) / 2}));
    EXPECT_EQ(page.GetInfoText(), CString(u"Due today."));
    g_monthlyChosen = false;
    SetTimer(nullptr, 0, 20, ChooseMonthly);
    ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kEventRecurrence));
    program.Pump();
    EXPECT_TRUE(g_monthlyChosen) << "the recurrence dialog opened";
    EXPECT_TRUE(page.IsRecurring());
    program.Chord(VK_CONTROL, 'S');
    EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
    editor->SendMessage(WM_CLOSE);
    program.Pump();

    // The list follows: the task is shown, with its check box and item icon drawn.
    ASSERT_EQ(RowsNamed(*table, u"Pay rent").size(), 1u);
    EXPECT_TRUE(journey::Shows(*table, u"Pay rent", "tasks-view-new"));
    const int row = RowIndex(*table, u"Pay rent", false);
    ASSERT_GE(row, 0);
    const RECT box = CellOf(*table, row, fieldid::kComplete);
    ASSERT_GT(box.right, box.left) << "the list shows the Complete column";
    EXPECT_GT(InkIn(table->m_hWnd, box), 10) << "the check box is drawn";
    const RECT icon = CellOf(*table, row, fieldid::kIcon);
    ASSERT_GT(icon.right, icon.left);
    EXPECT_GT(InkIn(table->m_hWnd, icon), 10) << "the task's icon is drawn";

    // Ticked off in the list: the completed one stays, next month's joins it.
    program.Click(JourneyProgram::ToScreen(*table, POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
    program.Pump();
    std::vector<Row> rows = RowsNamed(*table, u"Pay rent");
    ASSERT_EQ(rows.size(), 2u);
    const int doneRow = RowIndex(*table, u"Pay rent", true);
    const int nextRow = RowIndex(*table, u"Pay rent", false);
    ASSERT_GE(doneRow, 0);
    ASSERT_GE(nextRow, 0);
    const CBaseColumnField* nextDue = table->GetVisualItem(nextRow)->FindField(fieldid::kDueDate);
    ASSERT_TRUE(nextDue);
    EXPECT_EQ(nextDue->GetDateTime().GetMonth(), (today.GetMonth() % 12) + 1) << "next month's task";
    EXPECT_EQ(journey::ShownCount(*table, u"Pay rent", "tasks-view-ticked"), 2);

    // The filters from the ribbon.
    const struct {
        UINT command;
        size_t rows;
        bool completed;
        const char* picture;
    } filters[] = {{cmd::kCompletedTasks, 1, true, "tasks-view-completed"},
                   {cmd::kActiveTasks, 1, false, "tasks-view-active"},
                   {cmd::kAllTasks, 2, false, "tasks-view-all"}};
    for (const auto& f : filters) {
        SCOPED_TRACE(f.picture);
        ASSERT_TRUE(program.ClickRibbon(*window, f.command));
        program.Pump();
        ASSERT_EQ(TasksView(*window), view);
        rows = RowsNamed(*table, u"Pay rent");
        ASSERT_EQ(rows.size(), f.rows);
        if (f.rows == 1)
            EXPECT_EQ(rows[0].completed, f.completed);
        EXPECT_EQ(journey::ShownCount(*table, u"Pay rent", f.picture), int(f.rows));
    }
    EXPECT_EQ(GetProfileInt(u"Tasks", u"FltC", -1), 0u);
    SetWorkerCompletionPause(2000);
}
