// The tasks section over a real item manager session: the filter read from "FltC" (outside 0..5: all
// tasks), each filter's tasks judged on today's date, the caption with the filter, the default
// columns and sorting, the completion check box (a click completes, a double click opens nothing),
// announced changes judged by the same filter and added as list rows, and pictures of every filter.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/WindowMessages.h"
#include "support/draw/DrawTestSupport.h"
#include "support/TestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "items/ItemDates.h"
#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/PrintWindows.h"
#include "ui/tasks/CTasksSectionManager.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"
#include "ui/tasks/TaskViewFilter.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ISectionManagerMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <list>
#include <set>
#include <string>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Gives the canvas a manager for the tasks section and null for any other number, so these tests
// can activate just that section.
class TasksMaker : public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const override
    {
        return section == section::kTasks ? std::make_unique<CTasksSectionManager>() : nullptr;
    }
};

// The program's clock stands at noon of a fixed day (Sunday 15 March 2026; the computer's zone is UTC
// while the test runs).
class FixedClock {
public:
    // Turns the given local time into ticks once and installs them as the clock, so "today" cannot
    // change while a test runs, even if the real day does.
    explicit FixedClock(const COleDateTime& local = COleDateTime(2026, 3, 15, 12, 0, 0))
    {
        // The zone is fixed before anything is converted. SystemTimeToFileTime reads its input as
        // UTC without shifting it, so local noon equals the stored noon only while the zone is
        // UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        SYSTEMTIME st{};
        local.GetAsSystemTime(st);
        FILETIME utc{};
        SystemTimeToFileTime(&st, &utc);
        const int64_t ticks = platform::FileTimeToTicks(utc);
        // The ticks are captured by value because the lambda outlives the constructor's locals.
        // Each call returns the same instant; the clock never moves forward.
        platform::SetTestClock([ticks] { return ticks; });
    }
    // An empty function takes the fixed clock out again, so that later tests in the same process
    // do not inherit this date.
    ~FixedClock() { platform::SetTestClock({}); }
};

// One task as a test describes it. The due date is an offset from today, so the tables stay right
// whatever day the clock is given.
struct TaskRecord {
    const char16_t* title;
    int dueInDays;      // from today; kNoDue: none
    bool completed;
    int status;
};
// A marker compared for equality, not a distance: a task that is really due in 1000 days cannot be
// described with this table.
constexpr int kNoDue = 1000;

// A host of the table's item commands that counts the items it is asked to open.
class CountingHost : public ITableCommandHost {
public:
    CItemObjMan* GetItemManager() override { return items; }
    // The host does nothing with updates and answers the questions below with a cancel, so no test
    // can stop at a dialog or change an item through it.
    void UpdateObjects(CUpdateObjectsParams&) override {}
    int AskRecurringAction(int, int, const CString&, BOOL, BOOL&) override { return recurringanswer::kCancel; }
    int AskDeleteRecurringSimple(const CString&, BOOL, BOOL&) override { return IDCANCEL; }
    int EditCategories(std::vector<CBaseObj*>&) override { return IDCANCEL; }
    // The host owns the item it is handed and deletes it. It counts first, so a test can compare
    // the number of opened items before and after a double click.
    void OpenItem(CBaseObj* item, const COleDateTime&, BOOL, BOOL) override
    {
        ++opened;
        delete item;
    }
    CItemObjMan* items = nullptr;
    int opened = 0;
};

// Fixture with a database session, a host window and a canvas in it. SetUp leaves the canvas
// without an active section: a test first writes the stored filter if it needs one, then saves its
// tasks, then calls Open, after which View and Table can be used.
class TasksView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous options are remembered before the first assertion. googletest runs TearDown
        // even when SetUp fails, so the pointer put back there has to be valid by then.
        m_previousOptions = GetGlobalOptionsData();
        SetGlobalOptionsData(&m_options);
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        // The maker has to be in place before a section is activated, since the canvas gets its
        // section managers from it.
        m_canvas.SetSectionManagerMaker(&m_maker);
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 1000, 500, TRUE);
    }
    void TearDown() override
    {
        // The canvas is told that the connection has ended while the options and the session still
        // exist; the members are destroyed only after TearDown.
        m_canvas.OnConnectionChanged(FALSE, 9);
        SetGlobalOptionsData(m_previousOptions);
    }

    int DefaultFolder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask); }
    CString FolderName() { return m_session.item.GetFolderTreeStorage().FindByUid(DefaultFolder())->GetName(); }
    // Stores a task in the default task folder and returns the fixture's own copy, which later
    // calls use to reload, change or delete the same item.
    CTaskObj& Save(const TaskRecord& record)
    {
        // A std::list never moves its elements, so references returned by earlier calls stay valid
        // when more tasks are added. A vector would break them as it grows.
        m_tasks.emplace_back();
        CTaskObj& task = m_tasks.back();
        task.SetCurrentUser(u"DBA");
        task.SetUserOwner(u"DBA");
        task.AddUser(u"DBA");
        task.SetFolderUid(DefaultFolder());
        task.SetName(record.title);
        // With today at 15 March, -1 gives 14 March and 6 gives 21 March. For kNoDue the setter is
        // not called at all, and the task keeps the due date of a new object.
        if (record.dueInDays != kNoDue)
            task.SetDueDate(GetCurrentDate() + COleDateTimeSpan(double(record.dueInDays)));
        task.SetStatus(BYTE(record.status));
        // Completion is dated today whatever the due date is: "Done yesterday" is due on 14 March
        // but completed on 15 March, and the filter for today's tasks lists it.
        if (record.completed)
            task.MarkCompleted(GetCurrentDate());
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void. The log is added to the message to show what the database said.
        EXPECT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
        return task;
    }
    // Reads the item again through the session, so a test sees what is stored and not the object
    // it holds in memory. Detach releases the object from the container, and the returned pointer
    // becomes its owner.
    std::unique_ptr<CBaseObj> Reload(const CBaseObj& item)
    {
        CNewObjContainer holder(item);
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(m_session.item.GetItemForEdit(holder, load), 0);
        return std::unique_ptr<CBaseObj>(holder.Detach());
    }
    // Null when no section is active or when the active view is of another class. Table does not
    // check for this, so it may be called only after Open has succeeded.
    CTaskViewWnd* View()
    {
        return m_canvas.GetSectionManager() ? dynamic_cast<CTaskViewWnd*>(m_canvas.GetSectionManager()->GetActiveView())
                                            : nullptr;
    }
    CTaskTable& Table() { return *View()->GetTaskTable(); }
    // Loads the section with exactly one folder, which also makes the caption name that folder.
    // Calling it again reads the folder's current properties, as the Google test does after
    // changing the root type.
    HRESULT ShowDefaultFolder()
    {
        CReloadItemsParamsNEW reload;
        reload.m_section = section::kTasks;
        reload.m_folderSource = reloadfolders::kExactly;
        reload.m_folders.Add(CFolderInfo(*m_session.item.GetFolderTreeStorage().FindByUid(DefaultFolder())));
        return m_canvas.ReloadSection(reload, nullptr);
    }
    // Activates the section and then fills it, since a reload needs the view to exist. A failed
    // assertion here leaves only this function, not the calling test.
    void Open()
    {
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kTasks, nullptr), 0) << m_env.Log();
        ASSERT_TRUE(View()) << "the tasks section shows the tasks view";
        ASSERT_EQ(ShowDefaultFolder(), 0) << m_env.Log();
    }
    // Returns a set, so the checks do not depend on the sorting of the rows. Two rows with the
    // same title count as one, so tests that care about the number also compare the row count.
    std::set<std::u16string> Titles()
    {
        std::set<std::u16string> titles;
        for (int i = 0; i < Table().GetVisualItemCount(); ++i) {
            const CString title = Table().GetVisualItem(i)->GetFieldText(fieldid::kTitle);
            titles.insert(std::u16string(title.GetString(), size_t(title.GetLength())));
        }
        return titles;
    }
    // Returns the first row with this title, or -1. The index holds only until the list changes,
    // so tests look it up again after a reload or an update.
    int RowOf(const char16_t* title)
    {
        for (int i = 0; i < Table().GetVisualItemCount(); ++i)
            if (Table().GetVisualItem(i)->GetFieldText(fieldid::kTitle) == title)
                return i;
        return -1;
    }
    // The x of the middle of the "Complete" column.
    int CompleteColumnX()
    {
        // Asks the table about each x across the width of the window instead of assuming column
        // widths. If the column answers from 40 to 59, first is 40, last is 59 and the result is
        // 49.
        int first = -1, last = -1;
        for (int x = 0; x < 1000; ++x)
            if (Table().HitTestColumn(x) == int(fieldid::kComplete)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        // No hit means the column is not shown. The caller checks for this before it clicks.
        return first < 0 ? -1 : (first + last) / 2;
    }

    // The order of these members matters. The clock comes first, so the session and the windows
    // are created and destroyed under the fixed date. The session needs the environment, and the
    // canvas needs the session and the host window, so the canvas is destroyed before them.
    FixedClock m_clock;
    CGlobalOptionsData m_options;
    CGlobalOptionsData* m_previousOptions = nullptr;
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    TasksMaker m_maker;
    tabletest::CTableHost m_host{0, 0, 1000, 500};
    CCanvasWnd m_canvas{&m_session.item};
    std::list<CTaskObj> m_tasks;
};

// Due dates around 15 March that sit on the borders of the filters: 14 March is late, 21 March is
// the last of the next seven days and 22 March is just outside. Status 4 and a missing due date
// cover the tasks that a date alone cannot place.
const TaskRecord kTasks[] = {
    {u"Done yesterday", -1, true, 0},  {u"Late", -1, false, 0},    {u"Due today", 0, false, 0},
    {u"In six days", 6, false, 0},     {u"In seven days", 7, false, 0}, {u"Postponed", 2, false, 4},
    {u"Tomorrow", 1, false, 0},        {u"Someday", kNoDue, false, 0},
};

} // namespace

TEST(TaskViewFilter, StoredValuesOutsideTheSixAreAllTasks)
{
    // 5 is the last value kept and 6 the first to fall back to 0; negative values fall back as
    // well.
    const struct {
        int stored, filter;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 0}, {7, 0}, {-1, 0}, {-100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeTaskFilter(c.stored), c.filter) << c.stored;
}

TEST_F(TasksView, AStoredFilterOfSevenLoadsAsAllTasks)
{
    // Written before Open, so the view starts from the stored value and not from a call to
    // SetTaskFilter.
    WriteProfileInt(u"Tasks", u"FltC", 7);
    for (const TaskRecord& record : kTasks)
        Save(record);
    Open();
    EXPECT_EQ(View()->GetTaskFilter(), 0);
    EXPECT_EQ(View()->GetViewKind(), 13);
    EXPECT_EQ(::GetDlgCtrlID(Table().m_hWnd), 724);
    EXPECT_EQ(::GetDlgCtrlID(View()->m_hWnd), 712);
    // All eight records must appear, the completed and the postponed one included; a filter that
    // hid any task would lower the count.
    EXPECT_EQ(Table().GetVisualItemCount(), int(std::size(kTasks)));
    EXPECT_EQ(View()->GetItemCount(), int(std::size(kTasks)));
}

TEST_F(TasksView, EachFilterListsItsTasksAndNamesItselfInTheCaption)
{
    for (const TaskRecord& record : kTasks)
        Save(record);
    Open();
    using Titles_ = std::set<std::u16string>;
    // "Postponed" has status 4: it is missing from the active tasks, yet listed for the next seven
    // days because it is due on 17 March. "Late" is active and belongs to today's tasks, but not
    // to the next seven days. The case of all tasks comes last, so it also shows that an earlier
    // filter's name leaves the caption.
    const struct {
        int filter;
        Titles_ titles;
        const char16_t* caption;
    } cases[] = {
        {taskfilter::kActive, {u"Late", u"Due today", u"In six days", u"In seven days", u"Tomorrow", u"Someday"},
         u"Active"},
        {taskfilter::kOverdue, {u"Late"}, u"Overdue"},
        {taskfilter::kCompleted, {u"Done yesterday"}, u"Completed"},
        {taskfilter::kToday, {u"Done yesterday", u"Late", u"Due today"}, u"Today's"},
        {taskfilter::kNextSevenDays, {u"Due today", u"In six days", u"Postponed", u"Tomorrow"}, u"Next 7 Days"},
        {taskfilter::kAll,
         {u"Done yesterday", u"Late", u"Due today", u"In six days", u"In seven days", u"Postponed", u"Tomorrow",
          u"Someday"},
         nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(m_canvas.SetTaskFilter(c.filter), 0) << m_env.Log();
        EXPECT_EQ(View()->GetTaskFilter(), c.filter);
        // The default of -1 equals none of the filters, so the check fails if the choice was not
        // stored.
        EXPECT_EQ(GetProfileInt(u"Tasks", u"FltC", -1), UINT(c.filter));
        EXPECT_EQ(Titles(), c.titles) << c.filter;
        const CString caption = m_canvas.InfoPane().GetCaption();
        EXPECT_EQ(caption, View()->GetHeaderCaption()) << "the header bar shows the view's caption";
        // The filter's name has to end the caption, after its separator of three characters: for
        // "Active" the last 6 + 3 = 9 characters are compared. Comparing only the end keeps the
        // folder's name out of this test.
        if (c.caption)
            EXPECT_EQ(caption.Right(int(std::char_traits<char16_t>::length(c.caption)) + 3),
                      CString(u" | ") + c.caption)
                << c.filter;
        else
            EXPECT_EQ(caption.Find(u" | "), -1) << "no filter in the caption of all tasks";
    }
}

TEST_F(TasksView, TheDefaultColumnsAndTheDueDateSorting)
{
    WriteProfileInt(u"Tasks", u"FltC", 0);
    Open();
    CUIntArray columns;
    Table().GetColumnFieldIds(columns);
    // Field ids in display order, so a moved column fails the test just like a missing one.
    const std::vector<UINT> expected = {1, 6, 3, 2, 5, 4, 7, 1024, 15, 16, 1025, 1026, 17, 1028, 1029, 18};
    std::vector<UINT> shown;
    for (int i = 0; i < columns.GetSize(); ++i)
        shown.push_back(columns[i]);
    EXPECT_EQ(shown, expected);
    CSortingColumnInfo sorting;
    CUIntArray all;
    Table().GetDefaultSortingColumn(1, sorting, all);
    // The call also fills this array, with 21 ids against the 16 of the default columns, so it is
    // not the list of shown columns.
    EXPECT_EQ(all.GetSize(), 21);
    EXPECT_EQ(sorting.m_nColumn, 1026);
    // Here 1024 is a sort direction; in the column list above the same number is a field id.
    EXPECT_EQ(sorting.m_nDirection, 1024);
    CString title;
    Table().GetTitle(title);
    EXPECT_EQ(title, CString(u"Tasks"));
}

TEST_F(TasksView, AClickOnTheCheckBoxCompletesTheTaskAndTheActiveFilterLetsItGo)
{
    WriteProfileInt(u"Tasks", u"FltC", taskfilter::kActive);
    // The reference is kept because the task is reloaded through it after its row has left the
    // list.
    CTaskObj& rent = Save({u"Pay rent", 0, false, 0});
    Save({u"Water the plants", 1, false, 0});
    Open();
    ASSERT_EQ(Table().GetVisualItemCount(), 2);
    const int x = CompleteColumnX();
    ASSERT_GT(x, 0) << "the default columns show the check box";
    const int row = RowOf(u"Pay rent");
    ASSERT_GE(row, 0);
    RECT rect{};
    Table().GetVisualItemRect(Table().GetVisualItem(row), rect);
    // Client coordinates in the middle of the box's column and of the row. SendMessage returns
    // only after the window has handled the message, so the results can be checked directly after
    // the button is released.
    const LPARAM at = MAKELPARAM(x, (rect.top + rect.bottom) / 2);

    ::SendMessageW(Table().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(Table().m_hWnd, WM_LBUTTONUP, 0, at);
    // The click completed the task in the database, and the view's broadcast took it off the list.
    EXPECT_TRUE(Reload(rent)->AsTask()->IsCompleted());
    EXPECT_EQ(Titles(), (std::set<std::u16string>{u"Water the plants"}));

    // The completed task is no longer in the active list, so the filter is switched to bring its
    // row back for the double clicks.
    ASSERT_EQ(m_canvas.SetTaskFilter(taskfilter::kCompleted), 0);
    ASSERT_EQ(Titles(), (std::set<std::u16string>{u"Pay rent"}));
    // The list was filled again, so the old rectangle may belong to another place; "Pay rent" is
    // now row 0.
    Table().GetVisualItemRect(Table().GetVisualItem(0), rect);
    // A double click on the box opens nothing; elsewhere on the row it opens the task.
    CountingHost host;
    host.items = &m_session.item;
    // The view's own host is remembered because the counting one is a local object, while the
    // table lives on until the fixture is destroyed.
    ITableCommandHost* viewHost = Table().GetCommandHost();
    Table().SetCommandHost(&host);
    // The row selected by a click on its title (which completes nothing), then the double clicks.
    const LPARAM title = MAKELPARAM(x + 300, (rect.top + rect.bottom) / 2);
    ::SendMessageW(Table().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, title);
    ::SendMessageW(Table().m_hWnd, WM_LBUTTONUP, 0, title);
    // The click on the title must select the row without switching the completion back.
    EXPECT_TRUE(Reload(rent)->AsTask()->IsCompleted());
    Table().OnItemDoubleClick(0, x, (rect.top + rect.bottom) / 2);
    // Checked between the two double clicks, so the single opening counted below can only come
    // from the one beside the box.
    EXPECT_EQ(host.opened, 0);
    Table().OnItemDoubleClick(0, x + 300, (rect.top + rect.bottom) / 2);
    EXPECT_EQ(host.opened, 1);
    // Put back before the local host goes out of scope, or the table would keep a pointer to a
    // destroyed object.
    Table().SetCommandHost(viewHost);
}

TEST_F(TasksView, AnnouncedTasksArePassedByTheFilterAndBecomeListRows)
{
    // The overdue filter separates the two announced tasks: one is due on 13 March and passes, the
    // other on 17 March and is left out.
    WriteProfileInt(u"Tasks", u"FltC", taskfilter::kOverdue);
    Save({u"Late", -3, false, 0});
    Open();
    ASSERT_EQ(Titles(), (std::set<std::u16string>{u"Late"}));
    CUpdateObjectsParams changes(updateop::kSaved, 0, 0);
    CTaskObj& late = Save({u"Also late", -2, false, 0});
    CTaskObj& future = Save({u"Not yet", 2, false, 0});
    // Copies are announced, since the originals belong to the fixture's list and are destroyed
    // with it.
    changes.m_items.Add(new CTaskObj(late));
    changes.m_items.Add(new CTaskObj(future));
    // The view is called directly and nothing is reloaded, so the new row has to be built from the
    // announced object itself.
    View()->OnItemsChanged(changes);
    EXPECT_EQ(Titles(), (std::set<std::u16string>{u"Late", u"Also late"}));
    const int row = RowOf(u"Also late");
    ASSERT_GE(row, 0);
    const CBaseVisualItem* added = Table().GetVisualItem(row);
    EXPECT_FALSE(added->IsCalendarItem()) << "a list row, not a calendar item";
    // The row has to carry the fields and flags of a loaded one: without the due date field its
    // column would have nothing to show, and the flag marks it as overdue.
    EXPECT_NE(added->FindField(fieldid::kDueDate), nullptr);
    EXPECT_TRUE(added->HasFlags(rowflag::kTaskOverdue));
}

// Pictures for the eye in build/look/tasks: the view in each filter over tasks with long and Greek
// titles, locations, priorities, a recurring and a completed one, at 96 and 144 DPI in the white, dark
// and "Majorelle blue" themes.
TEST(TasksViewLook, EveryFilterInEveryThemeAndDpi)
{
    // This is a plain test without the fixture, so it repeats the setup with local objects. The
    // session is shared by all pictures, while each picture gets its own host and canvas.
    FixedClock clock;
    SessionEnvironment env;
    ItemManSession session(env);
    ASSERT_TRUE(session.item.IsConnected()) << env.Log();
    CGlobalOptionsData options;
    CGlobalOptionsData* previous = GetGlobalOptionsData();
    SetGlobalOptionsData(&options);
    RegisterUiImageResources();
    InitDateTimeFormats();
    PV_DATA resources; // the program's module globals hold one; the glyphs and icons are drawn from it
    const struct {
        const char16_t* title;
        const char16_t* location;
        int due;
        bool completed;
        int priority;
        int status;
    } tasks[] = {
        {u"Pay rent", u"Bank", 0, false, 3, 0},
        {u"Call the plumber about the dripping kitchen tap and the boiler's yearly service", u"", 2, false, 1, 1},
        {u"Αγορά δώρου για τη Μαρία", u"Αθήνα", 5, false, 3, 0},
        {u"Renew the passport", u"Town hall", -4, false, 2, 0},
        {u"Tax return", u"", -1, true, 3, 2},
        {u"Book the summer holiday", u"", 12, false, 5, 4},
        {u"Sort the photo albums", u"", kNoDue, false, 4, 0},
    };
    const int folder = session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask);
    for (const auto& t : tasks) {
        // A local object is enough here, because nothing refers to the task after it has been
        // saved.
        CTaskObj task;
        task.SetCurrentUser(u"DBA");
        task.SetUserOwner(u"DBA");
        task.AddUser(u"DBA");
        task.SetFolderUid(folder);
        task.SetName(t.title);
        task.SetLocation(t.location);
        task.SetPriority(t.priority);
        task.SetStatus(BYTE(t.status));
        if (t.due != kNoDue)
            task.SetDueDate(GetCurrentDate() + COleDateTimeSpan(double(t.due)));
        if (t.completed)
            task.MarkCompleted(GetCurrentDate());
        ASSERT_EQ(session.item.SaveTask(task, 0, 0), 0) << env.Log();
    }
    TasksMaker maker;
    struct Theme {
        const char* name;
        COLORREF base;
    };
    // Indexed by the filter's value, so it needs one name for each value below taskfilter::kCount,
    // in the same order.
    const char* const filterNames[] = {"all", "active", "overdue", "completed", "today", "next7"};
    for (const Theme& theme : {Theme{"white", 0xFFFFFF}, Theme{"dark", 0}, Theme{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            // The DPI and the base colour are set before the visual manager, the resources and the
            // colours are created or loaded, so each round is drawn with its own size and theme.
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            CMFCVisualManager::GetInstance();
            LoadUiResources();
            LoadSettingsColors();
            for (int filter = 0; filter < taskfilter::kCount; ++filter) {
                // Each theme gives six pictures at 96 DPI and two at 144, which makes 24 for the
                // three themes.
                if (dpi == 144 && filter != 0 && filter != 2)
                    continue; // every filter once at 96; the larger size in two of them
                // Each canvas is new, so the filter is handed over through the profile before the
                // section is activated.
                WriteProfileInt(u"Tasks", u"FltC", filter);
                // The window grows with the DPI, so both sizes show the same part of the view:
                // 1000 by 360 becomes 1500 by 540 at 144.
                tabletest::CTableHost host{0, 0, MulDiv(1000, dpi, 96), MulDiv(360, dpi, 96)};
                // Declared after the host, so it is destroyed before the window that contains it.
                CCanvasWnd canvas(&session.item);
                canvas.SetSectionManagerMaker(&maker);
                ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
                ::MoveWindow(canvas.m_hWnd, 0, 0, MulDiv(1000, dpi, 96), MulDiv(360, dpi, 96), TRUE);
                ASSERT_EQ(canvas.ActivateSectionManager(section::kTasks, nullptr), 0);
                CReloadItemsParamsNEW reload;
                reload.m_section = section::kTasks;
                reload.m_folderSource = reloadfolders::kExactly;
                reload.m_folders.Add(CFolderInfo(*session.item.GetFolderTreeStorage().FindByUid(folder)));
                ASSERT_EQ(canvas.ReloadSection(reload, nullptr), 0) << env.Log();
                // For example tasks/tasks-view-overdue-dark-144.png: the filter, the theme and the
                // DPI together keep one picture from overwriting another.
                const std::string name = std::string("tasks/tasks-view-") + filterNames[filter] + "-" + theme.name +
                                         "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath(name))) << name;
                // As in the fixture's TearDown, the canvas hears of the lost connection before it
                // is destroyed.
                canvas.OnConnectionChanged(FALSE, 9);
            }
            // The manager is destroyed at the end of the round, so the next GetInstance creates a
            // new one under the next DPI and colour.
            CMFCVisualManager::DestroyInstance();
        }
    // The last round leaves 144 DPI behind; the setting outlives this test, so it is put back to
    // 96.
    SetScreenDpi(96, 96);
    SetGlobalOptionsData(previous);
}

TEST_F(TasksView, OneFolderOfAGoogleAccountCaptionsTheViewGoogleTasks)
{
    // No tasks are saved: the caption comes from the section, the folder and the filter, not from
    // the listed items.
    WriteProfileInt(u"Tasks", u"FltC", taskfilter::kOverdue);
    m_options.m_ipm = 1; // the section's caption, then the folder's name
    Open();
    EXPECT_EQ(View()->GetHeaderCaption(), CString(u"Tasks | ") + FolderName() + u" | Overdue");
    // The root type is changed on the folder in memory. The view learns of it through the new
    // reload, which builds its folder information from this object.
    m_session.item.GetFolderTreeStorage().FindByUid(DefaultFolder())->m_rootType = folderroot::kGoogle;
    ASSERT_EQ(ShowDefaultFolder(), 0);
    EXPECT_EQ(View()->GetHeaderCaption(), CString(u"Google Tasks | ") + FolderName() + u" | Overdue");
    EXPECT_EQ(m_canvas.InfoPane().GetCaption(), View()->GetHeaderCaption());
}

TEST_F(TasksView, PrintingTheSelectedTasksPrintsWhatIsStoredNowAndLeavesADeletedOneOut)
{
    CTaskObj& passport = Save({u"Renew passport", 3, false, 0});
    Save({u"File taxes", 5, false, 0});
    CTaskObj& flights = Save({u"Book flights", 9, false, 0});
    Open();
    ASSERT_GE(RowOf(u"Renew passport"), 0);
    ASSERT_GE(RowOf(u"Book flights"), 0);
    // The selection is set directly in the rows' state, without clicks. "File taxes" stays
    // unselected, to show that the print leaves out rows that were not chosen.
    Table().GetVisualItem(RowOf(u"Renew passport"))->m_state |= visualstate::kSelected;
    Table().GetVisualItem(RowOf(u"Book flights"))->m_state |= visualstate::kSelected;
    // Meanwhile the first is renamed and the other deleted, the list not yet told.
    {
        // A copy is renamed, so the fixture's task keeps the old title. Saving through the
        // database manager and not through the session leaves the row in the list out of date.
        CTaskObj renamed = passport;
        renamed.SetName(u"Renew passport and identity card");
        ASSERT_EQ(m_session.item.GetDbManager().SaveTask(renamed, 0xFFFFFFFF, 0), 0) << m_env.Log();
    }
    ASSERT_EQ(m_session.item.GetDbManager().DeleteTask(flights, itemdates::Null(), FALSE, TRUE), 0) << m_env.Log();
    // Proves that the list still shows the deleted task. Without this the test could pass merely
    // because the row had already gone.
    ASSERT_GE(RowOf(u"Book flights"), 0);

    RegisterPrintWindows();
    // The request is shared state that PreparePrintData is not given as an argument, so it has to
    // be filled before the job is prepared.
    GetPrintRequest() = PrintRequest{7, printflags::kSelectedOnly, GetCurrentDate(), GetCurrentDate()};
    CPrintInfoVL job;
    job.m_pItems = &m_session.item;
    job.m_strUserName = u"DBA";
    job.m_nAccessLevel = 3;
    ASSERT_EQ(job.PreparePrintData(&Table()), 1) << m_env.Log();
    // The job keeps ownership of the window; this pointer is valid only as long as the job exists.
    auto* window = dynamic_cast<CTaskReportViewPrintWnd*>(job.m_pPrintWnd.get());
    ASSERT_NE(window, nullptr);
    // Texts from all columns are collected, so the checks do not depend on where the title column
    // is printed.
    std::set<std::u16string> printed;
    for (const auto& row : window->m_table.m_rows)
        for (const CString& cell : row)
            printed.insert(std::u16string(cell.GetString(), size_t(cell.GetLength())));
    // Two rows were selected and one of their tasks is deleted, which leaves one. The new title in
    // it shows that the task was read from the database and not taken from the row.
    EXPECT_EQ(window->m_table.m_rows.size(), 1u);
    EXPECT_TRUE(printed.count(u"Renew passport and identity card"));
    EXPECT_FALSE(printed.count(u"Book flights"));
    EXPECT_FALSE(printed.count(u"File taxes"));
}
