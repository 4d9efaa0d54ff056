// A person keeps a to-do list in the real program (its own start-up on a fresh account and database,
// display-less): New Task from the tray menu, "Pay rent" typed, the due date's box ticked (due today),
// the task made monthly through the ribbon's Recurrence button and its dialog, saved with Ctrl+S and
// marked complete from the ribbon, which closes the editor. The database then holds the completed
// task, no longer recurring, and next month's task, open and recurring; started again, both are there
// and next month's opens in the editor showing its due date and recurrence line.
#include "journeys/JourneyProgram.h"
#include "journeys/JourneyTrayMenu.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "featurepack/CMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/draw/DrawTestSupport.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "ui/editors/CTaskEditWnd.h"
#include "ui/editors/EditorCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using journey::JourneyProgram;
using journey::PickFromTrayMenu;

CTaskEditWnd* NewestTaskEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : dynamic_cast<CTaskEditWnd*>(editors.back());
}

// The recurrence dialog, answered while it waits as a person does: Monthly clicked, then OK.
bool g_answered = false;
void CALLBACK AnswerRecurrence(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ::GetActiveWindow();
    if (!dialog || !::GetDlgItem(dialog, 1086))
        return;
    KillTimer(nullptr, timer);
    g_answered = true;
    ::CheckRadioButton(dialog, 1084, 1087, 1086);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1086, BN_CLICKED), LPARAM(::GetDlgItem(dialog, 1086)));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

struct StoredTask {
    int uid;
    bool completed, recurring, exception;
    COleDateTime due;
};

std::vector<StoredTask> TasksNamed(JourneyProgram& program, const char* name)
{
    CItemObjMan& items = program.app.GetItemManager();
    std::vector<StoredTask> found;
    for (const auto& row : dbtest::QueryRows(items.GetDbManager().GetConnection(),
                                             std::string("SELECT UID FROM TASKS WHERE SZ_NAME = '") + name +
                                                 "' ORDER BY UID",
                                             1)) {
        CNewObjContainer holder(itemkind::kTask);
        holder.GetObj()->SetUid(std::stoi(row[0]));
        holder.GetObj()->SetCurrentUser(items.GetDbManager().GetSessionUserName());
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        if (items.GetItemForEdit(holder, load) != 0)
            continue;
        const CTaskObj& task = *holder.GetTask();
        found.push_back({task.GetUid(), task.IsCompleted(), task.IsRecurring() != FALSE,
                         task.HasStateFlags(itemstate::kTaskRecurrenceException), task.GetDueDate()});
    }
    return found;
}

} // namespace

TEST(TaskEditorJourney, APersonMakesAMonthlyTaskTicksItOffAndFindsNextMonthsOne)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    const COleDateTime today = GetCurrentDate();
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        PickFromTrayMenu(program, 'T');
        CTaskEditWnd* editor = NewestTaskEditor();
        ASSERT_NE(editor, nullptr) << "New Task opened its editor";
        ::SetForegroundWindow(editor->GetSafeHwnd());
        editor->SetDefaultFocus();
        program.Pump();
        // The program's idle moment greys the commands nothing runs; the page's own fields stay open to typing.
        program.Idle();
        CString title;
        editor->GetWindowText(title);
        EXPECT_EQ(title, CString(u"Untitled - Task"));
        program.Type(u"Pay rent");
        // Tab goes on to the next field, as in a dialog (it typed a tab into the title).
        const HWND titleField = ::GetFocus();
        program.Chord(0, VK_TAB);
        EXPECT_NE(::GetFocus(), titleField) << "Tab leaves the title";
        EXPECT_TRUE(::IsChild(editor->GetTaskPage().GetSafeHwnd(), ::GetFocus())) << "for the page's next field";
        CString typed;
        ::SendMessageW(titleField, WM_GETTEXT, 64, LPARAM(typed.GetBuffer(64)));
        typed.ReleaseBuffer();
        EXPECT_EQ(typed, CString(u"Pay rent"));

        // The due date's box ticked: due today, and the info bar says so.
        CTaskGeneralDialogBar& page = editor->GetTaskPage();
        RECT due;
        page.DueField().GetClientRect(&due);
        program.Click(JourneyProgram::ToScreen(page.DueField(), POINT{due.left + 8, (due.top + due.bottom) / 2}));
        SYSTEMTIME shown{};
        ASSERT_EQ(page.DueField().GetTime(&shown), DWORD(GDT_VALID)) << "the tick gives the field a date";
        EXPECT_EQ(page.GetInfoText(), CString(u"Due today."));
        // The main window was never opened, and still Alt+Down drops the month down under the date.
        ASSERT_EQ(::GetFocus(), page.DueField().GetSafeHwnd());
        program.Chord(VK_MENU, VK_DOWN);
        ASSERT_NE(page.DueField().GetCalendar(), nullptr) << "the date field found its month calendar";
        EXPECT_TRUE(::IsWindowVisible(page.DueField().GetCalendar()->GetHwnd()));
        program.Chord(0, VK_ESCAPE);
        EXPECT_FALSE(::IsWindowVisible(page.DueField().GetCalendar()->GetHwnd()));
        EXPECT_TRUE(::IsWindow(editor->GetSafeHwnd())) << "Esc closed the month, not the editor";

        // Monthly through the ribbon's Recurrence button and the dialog.
        g_answered = false;
        SetTimer(nullptr, 0, 20, AnswerRecurrence);
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kEventRecurrence));
        program.Pump();
        EXPECT_TRUE(g_answered) << "the recurrence dialog opened";
        EXPECT_TRUE(page.IsRecurring());
        program.Chord(VK_CONTROL, 'S');
        EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
        EXPECT_FALSE(editor->IsModified());

        // Ticked off from the ribbon: the editor closes, the series moves on to next month.
        const HWND window = editor->GetSafeHwnd();
        ASSERT_TRUE(program.ClickRibbon(*editor->GetRibbonBar(), cmd::kMarkCompleteAndClose));
        program.Pump();
        EXPECT_FALSE(::IsWindow(window));
        const std::vector<StoredTask> tasks = TasksNamed(program, "Pay rent");
        ASSERT_EQ(tasks.size(), 2u);
        EXPECT_TRUE(tasks[0].completed && tasks[0].exception) << "the one ticked off no longer moves";
        EXPECT_TRUE(!tasks[1].completed && tasks[1].recurring && !tasks[1].exception) << "next month's";
        EXPECT_EQ(tasks[1].due.GetMonth(), (today.GetMonth() % 12) + 1);
    }

    // Started again: both are there, and next month's opens with its due date and recurrence line.
    JourneyProgram again;
    ASSERT_TRUE(again.started);
    const std::vector<StoredTask> tasks = TasksNamed(again, "Pay rent");
    ASSERT_EQ(tasks.size(), 2u);
    CNewObjContainer holder(itemkind::kTask);
    holder.GetObj()->SetUid(tasks[1].uid);
    holder.GetObj()->SetCurrentUser(again.app.GetItemManager().GetDbManager().GetSessionUserName());
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    ASSERT_EQ(again.app.GetItemManager().GetItemForEdit(holder, load), 0);
    again.app.OpenItem(holder);
    again.Pump();
    CTaskEditWnd* editor = NewestTaskEditor();
    ASSERT_NE(editor, nullptr) << "a stored task handed to the program opens the task editor";
    EXPECT_TRUE(editor->GetTaskPage().IsRecurring());
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(editor->GetTaskPage().m_hWnd, CTaskGeneralDialogBar::kRecurrenceText)));
    editor->SendMessage(WM_CLOSE);
    again.Pump();
}

namespace {
// The pixels of the control as they stand in its window's surface (what the screen shows), not drawn
// again for the look, that are near the colour: dark text on a light strip.
int PixelsNear(HWND control, COLORREF color)
{
    RECT r;
    ::GetWindowRect(control, &r);
    HWND root = ::GetAncestor(control, GA_ROOT);
    RECT top;
    ::GetWindowRect(root, &top);
    cairo_surface_t* surface = GetWindowSurface(root);
    int count = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            if (const COLORREF p = testsupport::SurfacePixel(surface, int(x - top.left), int(y - top.top));
                std::abs(GetRValue(p) - GetRValue(color)) + std::abs(GetGValue(p) - GetGValue(color)) +
                    std::abs(GetBValue(p) - GetBValue(color)) < 160)
                ++count;
    return count;
}
} // namespace

// The due date's box ticked on a new task: the info bar comes with its text drawn, as the screen
// shows it after the painting that follows (the bar's background was drawn over the text).
TEST(TaskEditorJourney, TheInfoBarThatComesWithADueDateShowsItsText)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    PickFromTrayMenu(program, 'T');
    CTaskEditWnd* editor = NewestTaskEditor();
    ASSERT_NE(editor, nullptr);
    ::SetForegroundWindow(editor->GetSafeHwnd());
    program.Pump();
    program.Idle();
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    RECT due;
    page.DueField().GetClientRect(&due);
    program.Click(JourneyProgram::ToScreen(page.DueField(), POINT{due.left + 8, (due.top + due.bottom) / 2}));
    program.Pump();
    ASSERT_EQ(page.GetInfoText(), CString(u"Due today."));
    HWND text = ::GetDlgItem(page.GetSafeHwnd(), CTaskGeneralDialogBar::kInfoText);
    ASSERT_TRUE(::IsWindowVisible(text));
    EXPECT_GT(PixelsNear(text, ::GetSysColor(COLOR_INFOTEXT)), 30) << "the text is drawn";
    editor->DestroyWindow();
    program.Pump();
}
