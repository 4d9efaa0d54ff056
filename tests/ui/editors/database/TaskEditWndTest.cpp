// The task editor window on a real database: a new task typed and saved; an unchanged stored task
// saved without a write; a recurring task marked complete splitting into the completed record and the
// series at its next occurrence (its reminder as far before the due date as before), the last
// occurrence stored alone; a moved start splitting too; Skip Occurrence hidden until the recurrence
// dialog makes the task recur; the reminder of a completed task turned off at the first save; the
// page's info bar, percent and start rules; Save As written as an iCalendar file that reads back.
#include "ui/editors/CTaskEditWnd.h"

#include "core/paths/CLocationMan.h"
#include "core/paths/Profile.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/ProcessLauncher.h"
#include "support/TestSupport.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "items/CTaskObj.h"
#include "support/db/DbQueries.h"
#include "support/draw/GoldenCompare.h"
#include "ui/editors/EditorCommands.h"
#include "ui/editors/EditorLookThemes.h"
#include "ui/editors/TaskPageRules.h"
#include "ui/editors/database/EventEditorSession.h"
#include "ui/extensions/CVLMFCRibbonBar.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

using namespace eventeditortest;
using namespace itemmantest;
using namespace sessiontest;

namespace {

// Midnight of a day in 2030, so weekday patterns in the tests lean on that year's calendar: 4
// March is a Monday, 6 March a Wednesday. The session's today is 4 March, as the info bar shows: a
// task due 18 March reads "Due in 14 days."
COleDateTime Day(int month, int day) { return COleDateTime(2030, month, day, 0, 0, 0); }

// The helpers form a round trip: MakeTask builds a task in memory, StoreTask writes it and yields
// its uid, OpenStored loads that uid into an editor, Command drives the editor, and LoadTask
// fetches the result. Tests compare what LoadTask returns, not only what the editor shows, so a
// change that never reached storage is noticed.
struct TaskEditorSession : EventEditorSession {
    // Nothing is stored here. A due date is set for any valid date, and a default-made
    // COleDateTime is valid, so a caller wanting no due date must pass one whose status is null.
    CTaskObj MakeTask(const char16_t* name, const COleDateTime& due)
    {
        CTaskObj task;
        task.SetCurrentUser(u"DBA");
        task.SetUserOwner(u"DBA");
        task.AddUser(u"DBA");
        task.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask));
        task.SetName(name);
        if (due.GetStatus() == COleDateTime::valid)
            task.SetDueDate(due);
        return task;
    }
    // Takes the task by reference because the save puts the new uid into it, which is then
    // returned. A failed save is reported but does not stop the test, so a caller that depends on
    // the uid checks it against 0.
    int StoreTask(CTaskObj& task)
    {
        EXPECT_EQ(manager.SaveTask(task, 0, 0), 0) << env.Log();
        return task.GetUid();
    }
    // Returns null when the manager answers with anything but 0. The holder carries the uid and
    // the user into the call and the loaded task out of it.
    std::unique_ptr<CTaskObj> LoadTask(int uid)
    {
        CNewObjContainer holder(itemkind::kTask);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        if (manager.GetItemForEdit(holder, load) != 0)
            return nullptr;
        // Detach takes the task out of the holder, so the returned pointer is its one owner when
        // the holder goes out of scope. The cast holds because the holder was made for the task
        // kind.
        return std::unique_ptr<CTaskObj>(static_cast<CTaskObj*>(holder.Detach()));
    }
    // The editor is given a copy, so typing in it leaves the caller's task as it was; what the
    // editor now holds is read through GetTask(). The request only points at the local holder,
    // which is gone once this returns.
    CTaskEditWnd* OpenTask(const CTaskObj& task, BOOL readOnly = FALSE)
    {
        CNewObjContainer holder(itemkind::kTask);
        holder.GetTask()->Copy(task);
        CEditItemRequest request;
        request.holder = &holder;
        request.readOnly = readOnly;
        auto* editor = new CTaskEditWnd;
        EXPECT_TRUE(editor->CreateForItem(request)) << env.Log();
        editor->RestoreWindowState();
        // A window handle can still be asked about with IsWindow after a command has closed the
        // editor, which the editor pointer cannot.
        m_windows.push_back(editor->GetSafeHwnd());
        return editor;
    }
    // Returns null when the task cannot be loaded, so callers assert on the pointer before using
    // it.
    CTaskEditWnd* OpenStored(int uid)
    {
        std::unique_ptr<CTaskObj> stored = LoadTask(uid);
        EXPECT_TRUE(stored);
        return stored ? OpenTask(*stored) : nullptr;
    }
    // Counts the whole table, so tests compare it with a count taken before the command rather
    // than with a fixed number.
    long long TaskCount() { return QueryInt(manager.GetDbManager().GetConnection(), "select count(*) from TASKS"); }
    // The uids of the stored tasks named so, oldest first.
    std::vector<int> TasksNamed(const char* name)
    {
        std::vector<int> uids;
        // QueryInt yields one number, so the matches are counted first and then fetched one row at
        // a time. The name goes into the SQL text as it stands and must hold no apostrophe.
        const long long count = QueryInt(manager.GetDbManager().GetConnection(),
                                         std::string("select count(*) from TASKS where SZ_NAME = '") + name + "'");
        // "rows n to n" counts from 1, hence i + 1: with two matches the queries ask for rows 1 to
        // 1 and 2 to 2. The order by UID keeps the positions steady between the queries.
        for (long long i = 0; i < count; ++i)
            uids.push_back(int(QueryInt(manager.GetDbManager().GetConnection(),
                                        "select UID from TASKS where SZ_NAME = '" + std::string(name) +
                                            "' order by UID rows " + std::to_string(i + 1) + " to " +
                                            std::to_string(i + 1))));
        return uids;
    }
    // SendMessage returns only after the command has been handled, so the next line of a test can
    // check the result at once. Anything the command will ask for, such as a box reply or a file
    // path, has to be queued before. A closing command may leave the reference without a window.
    static void Command(CTaskEditWnd& editor, UINT id) { editor.SendMessage(WM_COMMAND, id); }
    // Also false when there is no ribbon or the button is not found, so a false alone does not
    // tell hidden from missing; the tests that expect true cover the lookup.
    bool SkipButtonVisible(CTaskEditWnd& editor)
    {
        CMFCRibbonBaseElement* button = editor.GetRibbonBar() ? editor.GetRibbonBar()->FindByID(cmd::kSkipOccurrence) : nullptr;
        return button && button->IsVisible();
    }
};

} // namespace

// Both saves go through the same open editor. The first has to create the row and give the
// editor's task its uid; the second finds nothing changed and must leave the stored modification
// time and the host's notice count alone.
TEST_F(TaskEditorSession, ANewTaskIsStoredAndAnUnchangedStoredOneWritesNothing)
{
    COleDateTime noDueDate;
    noDueDate.SetStatus(COleDateTime::null); // a made date is valid at day 0, 30 December 1899
    CTaskObj fresh = MakeTask(u"", noDueDate);
    CTaskEditWnd* editor = OpenTask(fresh);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Title(*editor), CString(u"Untitled - Task"));
    EXPECT_FALSE(SkipButtonVisible(*editor)) << "Skip Occurrence waits for a recurring task";
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    page.Title().SetPlainText(u"Pay rent");
    page.DueField().SetTime(Day(4, 1));
    // The field is set by code, so the page's handler is called with the same date, as a pick by
    // the user would lead to.
    page.OnDueDateChanged(Day(4, 1));
    page.SetModified();
    Command(*editor, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << (m_boxes.Boxes().empty() ? "" : CStringA(m_boxes.Boxes()[0].text).GetString());
    // The uid is read from the editor's own task, which shows that the save handed it back;
    // without it the next save could not find the stored row.
    const int uid = editor->GetTask()->GetUid();
    ASSERT_NE(uid, 0);
    std::unique_ptr<CTaskObj> stored = LoadTask(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStoredName(), CString(u"Pay rent"));
    EXPECT_TRUE(stored->HasDueDate());
    EXPECT_EQ(stored->GetDueDate(), Day(4, 1));
    EXPECT_EQ(Title(*editor), CString(u"Pay rent - Task"));

    // The time is taken from the loaded record, not from the editor, so a rewrite with equal
    // contents would show too.
    const FILETIME before = stored->GetModified();
    const int notices = m_host.notices;
    Command(*editor, cmd::kSave);
    const FILETIME after = LoadTask(uid)->GetModified();
    // FILETIME has no comparison operator, so its two halves are compared one by one.
    EXPECT_EQ(before.dwLowDateTime, after.dwLowDateTime);
    EXPECT_EQ(before.dwHighDateTime, after.dwHighDateTime);
    EXPECT_EQ(m_host.notices, notices) << "nothing saved, nothing announced";
}

// A task stored with plain notes and no rich text (as the Google task lists store them) shows its notes,
// and a save of another field keeps them.
TEST_F(TaskEditorSession, ATaskStoredWithPlainNotesOnlyShowsThemAndKeepsThemOnASave)
{
    CTaskObj task = MakeTask(u"Call the plumber", COleDateTime());
    task.SetNotesText(u"Ask about the boiler", INT_MAX);
    const int uid = StoreTask(task);
    ASSERT_NE(uid, 0);
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    CString shown;
    // Read from the rich edit control itself, which proves that the plain notes were put on screen
    // and not merely kept in the task.
    editor->GetNotesContainer().m_richEdit.GetText(shown, FALSE);
    EXPECT_EQ(shown, CString(u"Ask about the boiler"));

    editor->GetTaskPage().Title().SetPlainText(u"Call the plumber today");
    editor->GetTaskPage().SetModified();
    Command(*editor, cmd::kSave);
    std::unique_ptr<CTaskObj> stored = LoadTask(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStoredName(), CString(u"Call the plumber today"));
    EXPECT_EQ(stored->GetNotesText(), CString(u"Ask about the boiler"));
}

// After the split the old uid belongs to the completed occurrence and the series goes on under a
// new uid and a new GUID. Code that holds on to the uid of a recurring task therefore ends up with
// the finished record, not with the series.
TEST_F(TaskEditorSession, CompletingARecurringTaskStoresTheDoneOneAndTheSeriesAtItsNextOccurrence)
{
    CTaskObj task = MakeTask(u"Water plants", Day(3, 4));
    // 4 March 2030 is itself a Monday, so it is an occurrence of the pattern, and the next one is
    // a week later, on 11 March.
    task.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 2, 1, 4, 0, Day(3, 4), Day(3, 4));
    // 18:00 on 3 March is six hours before the due date's midnight. That distance is what the
    // series has to keep.
    task.SetReminderDate(TRUE, Day(3, 3) + COleDateTimeSpan(0, 18, 0, 0));
    const int uid = StoreTask(task);
    const long long before = TaskCount();
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(SkipButtonVisible(*editor));
    EXPECT_TRUE(editor->GetTaskPage().IsRecurring());
    // Taken before the command, because the editor closes during it and its pointer must not be
    // used afterwards.
    const HWND window = editor->GetSafeHwnd();
    Command(*editor, cmd::kMarkCompleteAndClose);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << (m_boxes.Boxes().empty() ? "" : CStringA(m_boxes.Boxes()[0].text).GetString());
    EXPECT_FALSE(::IsWindow(window)) << "Mark Complete && Close closes a saved editor";
    // One row more, not two: the completed occurrence reuses the stored row and only the
    // continuing series is added.
    EXPECT_EQ(TaskCount(), before + 1);

    std::unique_ptr<CTaskObj> done = LoadTask(uid);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->IsCompleted());
    EXPECT_TRUE(done->HasStateFlags(itemstate::kTaskRecurrenceException)) << "the done one no longer moves";
    EXPECT_EQ(done->GetCompletedDate(), Day(3, 4));
    const std::vector<int> named = TasksNamed("Water plants");
    ASSERT_EQ(named.size(), 2u);
    // The uids come in rising order, so the first is the original row and the second the one the
    // split added.
    std::unique_ptr<CTaskObj> series = LoadTask(named[1]);
    ASSERT_TRUE(series);
    EXPECT_FALSE(series->IsCompleted());
    EXPECT_TRUE(series->IsRecurring());
    EXPECT_FALSE(series->HasStateFlags(itemstate::kTaskRecurrenceException));
    EXPECT_EQ(series->GetDueDate(), Day(3, 11));
    EXPECT_NE(series->GetGuid(), done->GetGuid());
    EXPECT_TRUE(series->IsReminderOn()) << "the series keeps its reminder";
    // The new due date is 11 March at midnight; six hours earlier is 10 March at 18:00.
    EXPECT_EQ(taskpage::TaskReminderDate(*series), Day(3, 10) + COleDateTimeSpan(0, 18, 0, 0)) << "as far before the due date";
    EXPECT_FALSE(done->IsReminderOn());
}

// With kHasEnd and both dates on 4 March the series has no occurrence after the current one.
// Completing it must then add no row, yet the record still gets the exception flag, just as after
// a split.
TEST_F(TaskEditorSession, TheLastOccurrenceOfASeriesIsStoredAlone)
{
    CTaskObj task = MakeTask(u"Final check", Day(3, 4));
    task.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kHasEnd, 2, 1, 4, 0, Day(3, 4),
                       Day(3, 4));
    const int uid = StoreTask(task);
    const long long before = TaskCount();
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    Command(*editor, cmd::kMarkCompleteAndClose);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(TaskCount(), before) << "no series goes on";
    std::unique_ptr<CTaskObj> done = LoadTask(uid);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->IsCompleted());
    EXPECT_TRUE(done->HasStateFlags(itemstate::kTaskRecurrenceException));
}

// A split does not need completion: saving a changed start detaches the edited occurrence as well.
// The old uid keeps the edit and stays open, while the rest of the series moves to a new row.
TEST_F(TaskEditorSession, AMovedStartOfAStoredRecurringTaskSplitsIt)
{
    CTaskObj task = MakeTask(u"Report", Day(3, 8));
    task.SetStartDate(Day(3, 4));
    task.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 2, 1, 4, 0, Day(3, 4), Day(3, 4));
    const int uid = StoreTask(task);
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    page.StartField().SetTime(Day(3, 5));
    page.OnStartDateChanged(Day(3, 5));
    Command(*editor, cmd::kSave);
    // The editor stays on the edited occurrence after the split, not on the series that was split
    // off.
    EXPECT_EQ(editor->GetTask()->GetTaskStartDate(), Day(3, 5));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    std::unique_ptr<CTaskObj> edited = LoadTask(uid);
    ASSERT_TRUE(edited);
    EXPECT_FALSE(edited->IsCompleted());
    EXPECT_TRUE(edited->HasStateFlags(itemstate::kTaskRecurrenceException));
    EXPECT_EQ(edited->GetTaskStartDate(), Day(3, 5));
    const std::vector<int> named = TasksNamed("Report");
    ASSERT_EQ(named.size(), 2u);
    std::unique_ptr<CTaskObj> series = LoadTask(named[1]);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->GetTaskStartDate(), Day(3, 11)) << "the series goes on after the current occurrence";
    // Moving the start from 4 to 5 March while the due date stays on 8 March shortens the task
    // from four days to three. 11 March plus three days gives 14 March; the old length would have
    // given 15.
    EXPECT_EQ(series->GetDueDate(), Day(3, 14)) << "as long as the edited task now is";
}

// The button has to follow the page's present state, not the stored one: it appears as soon as the
// pattern is set, before any save.
TEST_F(TaskEditorSession, SkipOccurrenceShowsOnceTheRecurrenceDialogMakesTheTaskRecur)
{
    CTaskObj task = MakeTask(u"Backup", Day(3, 6));
    const int uid = StoreTask(task);
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(SkipButtonVisible(*editor));
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    // Takes the place of the modal dialog, which would wait for a user. It edits the task it is
    // handed and reports through two channels, the changed flag and IDOK.
    page.SetRecurrenceRunner([](CTaskObj& edited, BOOL, bool& changed) {
        edited.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kWednesday, 2, 1, 6, 0, Day(3, 6),
                             Day(3, 6));
        changed = true;
        return INT_PTR(IDOK);
    });
    Command(*editor, cmd::kEventRecurrence);
    EXPECT_TRUE(page.IsRecurring());
    EXPECT_TRUE(SkipButtonVisible(*editor));
    EXPECT_TRUE(page.IsSkipAllowed());
    // Skipping moves the page from Wednesday 6 March to Wednesday 13 March; the move reaches the
    // database with the save further down.
    Command(*editor, cmd::kSkipOccurrence);
    EXPECT_EQ(page.GetCurrentOccurrence(), Day(3, 13));
    const ItemChangeWords words = page.GetChangeFlags(*editor->GetTask(), false);
    EXPECT_TRUE(words.fieldChanges & 0x80) << "after Skip the due date counts as changed";
    Command(*editor, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    std::unique_ptr<CTaskObj> stored = LoadTask(uid);
    ASSERT_TRUE(stored);
    // Unlike completing, skipping leaves the series on its own uid: the same record still recurs
    // and only its due date has moved on.
    EXPECT_TRUE(stored->IsRecurring());
    EXPECT_EQ(stored->GetDueDate(), Day(3, 13));
}

// The first save corrects the page, says so and stops before writing; the second writes the
// corrected state without another box. The page has to stay modified in between, or the second
// save would find nothing to do.
TEST_F(TaskEditorSession, AReminderOnACompletedTaskIsTurnedOffAtTheFirstSaveAndTheSecondStores)
{
    CTaskObj task = MakeTask(u"Call back", Day(3, 6));
    const int uid = StoreTask(task);
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    page.OnPercentChosen(CTaskGeneralDialogBar::kFullPercentEntry);
    EXPECT_TRUE(page.IsCompleted());
    EXPECT_EQ(page.Status().GetCurSel(), CTaskGeneralDialogBar::kCompletedEntry);
    // Ticked after the task was completed, so that the save meets a completed task with its
    // reminder on.
    page.Reminder().SetCheck(BST_CHECKED);
    Command(*editor, cmd::kSave);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Since this task is complete, its reminder has been turned off."));
    EXPECT_FALSE(LoadTask(uid)->IsCompleted()) << "nothing stored the first time";
    EXPECT_TRUE(editor->IsModified());
    Command(*editor, cmd::kSave);
    // Still the one box from the first save: with the reminder already off there is nothing left
    // to report.
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    std::unique_ptr<CTaskObj> stored = LoadTask(uid);
    EXPECT_TRUE(stored->IsCompleted());
    EXPECT_FALSE(stored->IsReminderOn());
}

// Drives the page's handlers directly and checks that percent, status, completed date and info bar
// move together in both directions, into completion and back out of it.
TEST_F(TaskEditorSession, ThePageFollowsPercentStatusAndDates)
{
    CTaskObj task = MakeTask(u"Draft", Day(3, 18));
    task.SetPercentComplete(60);
    task.SetStatus(taskstatus::kInProgress);
    const int uid = StoreTask(task);
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    CTaskGeneralDialogBar& page = editor->GetTaskPage();
    EXPECT_EQ(page.Percent().GetCurSel(), 1) << "a stored 60 shows as 25%";
    EXPECT_EQ(page.GetInfoText(), CString(u"Due in 14 days."));
    EXPECT_TRUE(page.IsInfoBarShown());
    // The argument is the position in the percent list, not a percentage; entry 4 completes the
    // task.
    page.OnPercentChosen(4);
    EXPECT_TRUE(page.IsCompleted());
    EXPECT_EQ(page.GetInfoText(), CString()) << "a completed task has no info bar";
    SYSTEMTIME completed{};
    EXPECT_EQ(page.CompletedField().GetTime(&completed), DWORD(GDT_VALID));
    // Leaving completion undoes its side effects: the status returns to the one held before, and
    // the completed date, valid a moment ago, is empty again.
    page.OnPercentChosen(2);
    EXPECT_FALSE(page.IsCompleted());
    EXPECT_EQ(page.Status().GetCurSel(), int(taskstatus::kInProgress)) << "the remembered status comes back";
    EXPECT_EQ(page.CompletedField().GetTime(&completed), DWORD(GDT_NONE));

    // A start after the due date is stored as the due date; a start picked without due date fills it.
    page.StartField().SetTime(Day(3, 25));
    Command(*editor, cmd::kSave);
    // Only the start field was set, to 25 March, without calling its change handler; the stored
    // start still comes out as the due date, 18 March.
    EXPECT_EQ(LoadTask(uid)->GetTaskStartDate(), Day(3, 18));
    // A null time empties the field. The cast is there to choose the SYSTEMTIME overload of
    // SetTime.
    page.DueField().SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    page.OnDueDateChanged(COleDateTime());
    page.StartField().SetTime(Day(3, 20));
    page.OnStartDateChanged(Day(3, 20));
    SYSTEMTIME due{};
    // GetTime has to report a valid date before the day is read; the due field was emptied above,
    // so the 20 in it can only come from the start just picked.
    ASSERT_EQ(page.DueField().GetTime(&due), DWORD(GDT_VALID));
    EXPECT_EQ(due.wDay, 20);
}

// The export takes the title from the page, where it is edited but not saved, while the database
// keeps the old one.
TEST_F(TaskEditorSession, SaveAsWritesTheTaskAsThePageShowsItToAnICalendarFile)
{
    CTaskObj task = MakeTask(u"Renew passport", Day(5, 2));
    task.SetPriority(1);
    const int uid = StoreTask(task);
    testsupport::TempDir dir;
    CScriptedFileDialogPresenter files;
    // The scripted presenter answers the file dialog and the recording launcher stands in for
    // starting programs. Each scoped object is declared after the one it refers to, so it is
    // destroyed first.
    CScopedFileDialogPresenter scopedFiles(files);
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    editor->GetTaskPage().Title().SetPlainText(u"Renew passport and ID");
    // Queued before the command, since the dialog is asked for and answered while the command is
    // still running.
    files.QueuePath(dir.WFile("passport.ics"));
    Command(*editor, cmd::kSaveAs);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].fileName, CString(u"Renew passport and ID")) << "named as the page shows it";
    EXPECT_EQ(files.Requests()[0].defaultExtension, CString(u"ics"));
    const std::string ics = testsupport::ReadFileBytes(dir.File("passport.ics"));
    EXPECT_NE(ics.find("BEGIN:VTODO"), std::string::npos) << ics;
    EXPECT_NE(ics.find("SUMMARY:Renew passport and ID"), std::string::npos) << ics;
    // The due date is written as a day without a time: 2 May 2030 becomes 20300502.
    EXPECT_NE(ics.find("DUE;VALUE=DATE:20300502"), std::string::npos) << ics;
    EXPECT_EQ(LoadTask(uid)->GetStoredName(), CString(u"Renew passport")) << "Save As stores nothing";
}

// Pictures to look at (build/look/editors/task-*), in the three themes at 96 and 144 DPI: a new task, a
// recurring one due soon under its info bar with the recurrence line, a completed one, a read-only one
// with a long Greek title.
TEST_F(TaskEditorSession, PicturesOfTheEditorInEveryTheme)
{
    COleDateTime noDueDate;
    noDueDate.SetStatus(COleDateTime::null); // a made date is valid at day 0, 30 December 1899
    CTaskObj fresh = MakeTask(u"", noDueDate);
    CTaskObj recurring = MakeTask(u"Pay rent", Day(3, 6));
    recurring.SetLocation(u"Online banking");
    recurring.SetRecurrence(recur::kMonthly | recurring.GetRecurrenceFlags() | recur::kIntervalForm, 2, 1, 6, 0,
                            Day(3, 6), Day(3, 6));
    recurring.SetReminderDate(TRUE, Day(3, 5) + COleDateTimeSpan(0, 9, 0, 0));
    const int recurringUid = StoreTask(recurring);
    CTaskObj completed = MakeTask(u"File the tax return", Day(2, 28));
    completed.MarkCompleted(Day(3, 1));
    const int completedUid = StoreTask(completed);
    CTaskObj readOnly = MakeTask(u"Ετήσια αναφορά προόδου για το συμβούλιο της εταιρείας και τους μετόχους", Day(4, 30));
    readOnly.SetPriority(1);
    const int readOnlyUid = StoreTask(readOnly);

    editorlook::CLookThemes themes;
    // Theme and DPI are set before any editor of the round is made, and each block destroys its
    // window before the next one opens, so no picture comes from a window made under earlier
    // settings.
    for (const editorlook::LookTheme& theme : editorlook::kLookThemes)
        for (int dpi : {96, 144}) {
            themes.Use(theme, dpi);
            // Captures by reference, so the file names follow the theme and DPI of the current
            // round and no two rounds write over each other.
            const auto picture = [&](const char* shot) {
                return testsupport::LookPath("editors/task-" + std::string(shot) + "-" +
                                             editorlook::CLookThemes::Suffix(theme, dpi));
            };
            // All the pictures share one folder, which must exist before the first is written;
            // creating it again in later rounds does nothing.
            std::filesystem::create_directories(std::filesystem::path(picture("new")).parent_path());
            {
                CTaskEditWnd* editor = OpenTask(fresh);
                ASSERT_NE(editor, nullptr);
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), picture("new")));
                editor->DestroyWindow();
            }
            {
                CTaskEditWnd* editor = OpenStored(recurringUid);
                ASSERT_NE(editor, nullptr);
                // Due 6 March, seen from 4 March, makes two days.
                EXPECT_EQ(editor->GetTaskPage().GetInfoText(), CString(u"Due in 2 days."));
                EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(editor->GetTaskPage().m_hWnd,
                                                           CTaskGeneralDialogBar::kRecurrenceText)));
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), picture("recurring")));
                // The goldens guard the editor's drawing at 96 DPI in the white and the dark theme.
                if (dpi == 96 && theme.base != editorlook::kLookThemes[2].base) {
                    cairo_surface_t* shot = cairo_image_surface_create_from_png(picture("recurring").c_str());
                    // A negative result means there was no golden to compare with, so it is
                    // checked apart from the limit of 200 differing pixels; otherwise a missing
                    // golden would pass as a small difference.
                    const int differing = testsupport::CompareWithGolden(
                        shot, "task-recurring-" + std::string(theme.name) + "-96.png", 8);
                    EXPECT_GE(differing, 0) << "no golden for " << picture("recurring");
                    EXPECT_LE(differing, 200) << picture("recurring");
                    // The surface comes from a C interface and has to be released by hand. The
                    // checks above are EXPECTs, which do not leave the function, so this line is
                    // reached even when they fail.
                    cairo_surface_destroy(shot);
                }
                editor->DestroyWindow();
            }
            {
                CTaskEditWnd* editor = OpenStored(completedUid);
                ASSERT_NE(editor, nullptr);
                EXPECT_TRUE(editor->GetTaskPage().IsCompleted());
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), picture("completed")));
                editor->DestroyWindow();
            }
            {
                // Loaded here rather than through OpenStored, which has no way to ask for a
                // read-only editor.
                std::unique_ptr<CTaskObj> stored = LoadTask(readOnlyUid);
                ASSERT_TRUE(stored);
                CTaskEditWnd* editor = OpenTask(*stored, TRUE);
                ASSERT_NE(editor, nullptr);
                EXPECT_FALSE(editor->GetTaskPage().Folder().IsWindowEnabled());
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), picture("read-only")));
                editor->DestroyWindow();
            }
        }
}

// A stored recurring task saved again through the item manager's general save, with the default words,
// keeps its pattern.
TEST_F(TaskEditorSession, AStoredRecurringTaskSavedWithTheDefaultWordsKeepsItsPattern)
{
    CTaskObj task = MakeTask(u"Stretch", Day(3, 4));
    task.SetRecurrence(recur::kDaily | recur::kIntervalForm, 2, 2, 4, 0, Day(3, 4), Day(3, 4));
    const int uid = StoreTask(task);
    std::unique_ptr<CTaskObj> stored = LoadTask(uid);
    ASSERT_TRUE(stored && stored->IsRecurring());
    CNewObjContainer holder(itemkind::kTask);
    holder.GetTask()->Copy(*stored);
    // The name is the one thing changed, so any difference in the recurrence afterwards comes from
    // the save itself.
    holder.GetTask()->SetName(u"Stretch twice");
    ASSERT_EQ(manager.SaveItem(holder, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
    std::unique_ptr<CTaskObj> again = LoadTask(uid);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetStoredName(), CString(u"Stretch twice"));
    EXPECT_TRUE(again->IsRecurring());
    EXPECT_EQ(again->GetRecurrenceFlags(), recur::kDaily | recur::kIntervalForm);
    EXPECT_EQ(again->GetInterval(), 2);
}

// Changed elsewhere while the editor was open: No stores nothing and keeps the edits, Yes stores the
// edits as a new task and leaves the one changed elsewhere as it was.
TEST_F(TaskEditorSession, ATaskChangedElsewhereIsSavedAsANewTaskOnlyOnYes)
{
    CTaskObj task = MakeTask(u"Plan trip", Day(3, 9));
    const int uid = StoreTask(task);
    CTaskEditWnd* editor = OpenStored(uid);
    ASSERT_NE(editor, nullptr);
    // A second copy, loaded and saved past the editor, plays the change made elsewhere: from here
    // on the copy in the open editor is out of date.
    std::unique_ptr<CTaskObj> other = LoadTask(uid);
    other->SetName(u"Plan the trip");
    ASSERT_EQ(manager.SaveTask(*other, 0x10, 0), 0) << env.Log();
    editor->GetTaskPage().Title().SetPlainText(u"Plan trip to Porto");
    editor->GetTaskPage().SetModified();
    // Counted after the outside save, so the differences below come from the editor's two saves
    // alone.
    const long long before = TaskCount();

    m_boxes.QueueReply(IDNO);
    Command(*editor, cmd::kSave);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              CString(u"The task has been already modified outside of the window. Do you want to save your "
                      u"modifications as a new task to keep the modified copy?"));
    EXPECT_EQ(TaskCount(), before);
    EXPECT_TRUE(editor->IsModified()) << "the edits stay";

    // The conflict is still there after No, so the same save asks again. No has to be tried first,
    // because Yes stores the edits and ends the case.
    m_boxes.QueueReply(IDYES);
    Command(*editor, cmd::kSave);
    EXPECT_EQ(TaskCount(), before + 1);
    EXPECT_EQ(LoadTask(uid)->GetStoredName(), CString(u"Plan the trip")) << "the other change stands";
    const std::vector<int> named = TasksNamed("Plan trip to Porto");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0], uid);
    // The copy gets its own GUID as well as its own uid, so the two records cannot be taken for
    // the same task.
    EXPECT_NE(LoadTask(named[0])->GetGuid(), LoadTask(uid)->GetGuid());
}

// Follows one location from the box through the manager's list into a second editor and the
// profile. Saving trims it, puts it at the front and refreshes the box of the editor that is still
// open.
TEST_F(TaskEditorSession, ASavedLocationJoinsTheRecentOnesThatTheNextEditorOffers)
{
    CTaskObj first = MakeTask(u"Dentist", Day(4, 2));
    CTaskEditWnd* editor = OpenTask(first);
    ASSERT_NE(editor, nullptr);
    CComboBox& box = editor->GetTaskPage().Location();
    EXPECT_EQ(box.GetCount(), 0) << "no recent locations yet";
    box.SetWindowText(u"  Praxis Dr. Weber  ");
    editor->GetTaskPage().SetModified();
    Command(*editor, cmd::kSave);
    ASSERT_NE(editor->GetTask()->GetUid(), 0);
    EXPECT_EQ(manager.GetLocations().Find(u"Praxis Dr. Weber"), 0) << "trimmed, at the front";
    ASSERT_EQ(box.GetCount(), 1) << "the box offers it at once";
    // Known already: not added twice.
    editor->GetTaskPage().SetModified();
    Command(*editor, cmd::kSave);
    // Two saves with the same location leave one entry: a known location is not added again.
    EXPECT_EQ(manager.GetLocations().GetCount(), 1);

    CTaskObj second = MakeTask(u"Haircut", Day(4, 3));
    CTaskEditWnd* next = OpenTask(second);
    ASSERT_NE(next, nullptr);
    CComboBox& offered = next->GetTaskPage().Location();
    ASSERT_EQ(offered.GetCount(), 1);
    CString text;
    offered.GetLBText(0, text);
    EXPECT_EQ(text, CString(u"Praxis Dr. Weber"));
    // Kept in the profile for the database: a fresh list reads it back.
    CLocationMan reread;
    // A separate list that has seen none of the saves, loaded by the database path; finding the
    // entry in it shows that it was written out and not just held by the manager.
    reread.Load(manager.GetDbManager().GetDatabasePath());
    EXPECT_EQ(reread.Find(u"Praxis Dr. Weber"), 0);
}
