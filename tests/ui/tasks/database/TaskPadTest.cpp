// The task pad over a real database, loaded as the support pane's TaskPad bar loads it: the group of each due date (Monday or Sunday first, on a Sunday), the end of the
// pad's dates, the empty pad, an overdue task under "Today", completed tasks left out, the check box's
// columns, a tick that completes the task and leaves the pad after the broadcast; the support pane's bar
// around it (its loads by reason, the overdue red readable on every theme); pictures at 96 and
// 144 DPI in the white, dark and Majorelle blue themes, and goldens of the pad.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "draw/ColorContrast.h"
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
#include "support/ScopedCoreOptions.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tasks/CTaskPadBar.h"
#include "ui/tasks/CTaskPadTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <list>
#include <string>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Sunday 15 March 2026, 12:00 (the computer's zone is UTC while the test runs).
const COleDateTime kSunday(2026, 3, 15, 12, 0, 0);

// Holds the program's clock at one moment for as long as the object lives; the destructor puts an
// empty function back in its place.
class ClockAt {
public:
    explicit ClockAt(const COleDateTime& when)
    {
        // The fields are converted without a zone shift, so 12:00 in means 12:00 UTC. That equals
        // the local time only because the fixture sets the zone to UTC.
        SYSTEMTIME st{};
        when.GetAsSystemTime(st);
        FILETIME utc{};
        SystemTimeToFileTime(&st, &utc);
        const int64_t ticks = platform::FileTimeToTicks(utc);
        // The ticks are captured by value: the function outlives this constructor, and each call
        // returns the same moment.
        platform::SetTestClock([ticks] { return ticks; });
    }
    ~ClockAt() { platform::SetTestClock({}); }
};

// Midnight at the start of the day, the form in which the tests give due dates.
COleDateTime Day(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0);
}

// The support pane's TaskPad over the test's session, made by the maker the program registers.
std::unique_ptr<CTaskPadBar> MakeBar(CItemObjMan& items, HWND parent, int width, int height)
{
    // The maker is needed for one call only. Putting an empty one in its place right after keeps a
    // maker tied to this test's item manager from staying registered once the session is gone.
    InstallTaskPadBar(&items);
    std::unique_ptr<ISupportPad> made = MakeSupportPad(supportpart::kTaskPad);
    SetSupportPadMaker(supportpart::kTaskPad, {});
    auto* bar = dynamic_cast<CTaskPadBar*>(made.get());
    if (!bar || !bar->Create(CWnd::FromHandle(parent), supportpart::kFirstControlId + supportpart::kTaskPad))
        return nullptr;
    // Until here the interface pointer owns the pad, so the early return above destroys it.
    // Ownership passes to the typed pointer only after Create has succeeded; without the release
    // both would delete the same object.
    made.release();
    ::SetWindowPos(bar->GetWnd()->GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER);
    return std::unique_ptr<CTaskPadBar>(bar);
}

// The pad bar's side of the item commands: the item manager, and the broadcast straight to the pad.
class PadHost : public ITableCommandHost {
public:
    explicit PadHost(CItemObjMan& items, CTaskPadTable& pad) : m_items(items), m_pad(pad) {}
    CItemObjMan* GetItemManager() override { return &m_items; }
    void UpdateObjects(CUpdateObjectsParams& params) override
    {
        // Counted before the pad handles the change, so a test can tell one broadcast from none or
        // several. The call goes straight through, so the pad is up to date when UpdateObjects
        // returns.
        ++broadcasts;
        m_pad.OnItemsChanged(params);
    }
    // The questions are answered at once with cancel, so no dialog opens during a test.
    int AskRecurringAction(int, int, const CString&, BOOL, BOOL&) override { return recurringanswer::kCancel; }
    int AskDeleteRecurringSimple(const CString&, BOOL, BOOL&) override { return IDCANCEL; }
    int EditCategories(std::vector<CBaseObj*>&) override { return IDCANCEL; }
    int broadcasts = 0;

private:
    CItemObjMan& m_items;
    CTaskPadTable& m_pad;
};

// One task row reduced to what the tests compare: its group number, title and overdue flag. The
// defaulted comparison lets whole lists be checked with one EXPECT_EQ, order included.
struct PadRow {
    int group;
    std::u16string title;
    bool overdue;
    bool operator==(const PadRow&) const = default;
};

// Found by GoogleTest when a comparison fails. The title is narrowed one code unit at a time,
// which reads properly for ASCII titles and matters only for the message.
void PrintTo(const PadRow& r, std::ostream* out)
{
    *out << "{" << r.group << " " << std::string(r.title.begin(), r.title.end()) << (r.overdue ? " overdue" : "") << "}";
}

// Joins a session over a test database, a host window and a pad. Save stores tasks, Reload makes
// the pad read them, and Rows and RowOf look at the result. The pad does not hear of a Save by
// itself: a test either reloads or announces the change.
class TaskPad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The day boundaries that sort tasks into groups depend on the local zone, so it is fixed
        // before any task is saved or read.
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        ASSERT_TRUE(m_pad.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP,
                                   RECT{0, 0, 260, 420}, m_host.Wnd(), 727));
        m_pad.RefreshFonts();
        // Ticks on the check box find the item manager and send their broadcast through this host.
        m_pad.SetCommandHost(&m_padHost);
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped at a failed assertion, hence the test for a window. The
        // window goes while the pad, its command host and the session still exist.
        if (m_pad.m_hWnd)
            m_pad.DestroyWindow();
    }
    int Folder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask); }
    CTaskObj& Save(const char16_t* title, const COleDateTime& due, bool completed = false,
                   const char16_t* location = u"")
    {
        // The task is built in place in the fixture's list, and the reference returned stays good
        // while later calls add more tasks.
        m_tasks.emplace_back();
        CTaskObj& task = m_tasks.back();
        task.SetCurrentUser(u"DBA");
        task.SetUserOwner(u"DBA");
        task.AddUser(u"DBA");
        task.SetFolderUid(Folder());
        task.SetName(title);
        task.SetLocation(location);
        // A date with null status is skipped, which leaves the task without a due date, as the
        // tests for the group kNone need.
        if (due.GetStatus() == COleDateTime::valid)
            task.SetDueDate(due);
        if (completed)
            task.MarkCompleted(GetCurrentDate());
        // Zero is success. The check does not end the function, so a reference comes back even
        // when the save failed, with the log in the message.
        EXPECT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
        return task;
    }
    void Reload()
    {
        // A failed ASSERT here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_EQ(m_pad.Reload(m_session.item.GetDbManager(), u"DBA", &m_session.item.GetCategoryMan(),
                               &m_session.item.GetFolderTreeStorage()),
                  0)
            << m_env.Log();
    }
    std::vector<PadRow> Rows()
    {
        // Group rows are left out, so an empty result means that no task is shown, even though the
        // pad still has its group rows.
        std::vector<PadRow> rows;
        for (int i = 0; i < m_pad.GetVisualItemCount(); ++i) {
            const CBaseVisualItem* row = m_pad.GetVisualItem(i);
            if (row->IsGroupItem())
                continue;
            // The string is built from pointer and length, so the comparison covers the whole
            // title and does not depend on a terminator.
            const CString title = row->GetFieldText(fieldid::kTitle);
            rows.push_back({row->m_spareIndex, std::u16string(title.GetString(), size_t(title.GetLength())),
                            row->HasFlags(rowflag::kTaskOverdue)});
        }
        return rows;
    }
    // The index counts group rows too, so it can be passed straight to GetVisualItem. It is -1
    // when no task has the title, and goes out of date as soon as rows come or go.
    int RowOf(const char16_t* title)
    {
        for (int i = 0; i < m_pad.GetVisualItemCount(); ++i)
            if (!m_pad.GetVisualItem(i)->IsGroupItem() && m_pad.GetVisualItem(i)->GetFieldText(fieldid::kTitle) == title)
                return i;
        return -1;
    }

    // The order of these members matters. The clock and the first weekday are set before the
    // session opens, the session needs m_env, and m_padHost refers to both m_session and m_pad.
    // Destruction runs the other way, so the clock is let go last.
    ClockAt m_clock{kSunday};
    ScopedCoreOptions m_mondayFirst{[](CCoreOptions& o) { o.firstDayOfWeek = 0; }};
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 260, 420};
    CTaskPadTable m_pad;
    PadHost m_padHost{m_session.item, m_pad};
    // A list, not a vector: growing a vector would move the tasks and break the references that
    // Save has given out.
    std::list<CTaskObj> m_tasks;
};

} // namespace

TEST(TaskPadGroups, ADueDateFallsInItsGroupOnASunday)
{
    // The fixed Sunday is the last day of a week that starts on Monday and the first of one that
    // starts on Sunday. With Monday first nothing is left for kThisWeek: the 16th is tomorrow, the
    // 17th to the 22nd are next week, and the 23rd falls to this month. With Sunday first the week
    // runs to the 21st, next week from the 22nd to the 28th, and the 29th is this month. Tomorrow
    // wins over next week in the first case and over this week in the second.
    const COleDateTime sunday = Day(2026, 3, 15);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    const struct {
        COleDateTime due;
        int firstDay; // 0 Monday, 6 Sunday
        int group;
    } cases[] = {
        {none, 0, taskpadgroup::kNone},
        {Day(2026, 3, 14), 0, taskpadgroup::kToday}, // overdue
        {Day(2026, 1, 2), 0, taskpadgroup::kToday},
        {Day(2026, 3, 15), 0, taskpadgroup::kToday},
        {Day(2026, 3, 16), 0, taskpadgroup::kTomorrow}, // a Monday, the start of the next week
        {Day(2026, 3, 17), 0, taskpadgroup::kNextWeek},
        {Day(2026, 3, 22), 0, taskpadgroup::kNextWeek},
        {Day(2026, 3, 23), 0, taskpadgroup::kThisMonth},
        {Day(2026, 3, 31), 0, taskpadgroup::kThisMonth},
        {Day(2026, 4, 1), 0, taskpadgroup::kNextMonth},
        {Day(2026, 4, 30), 0, taskpadgroup::kNextMonth}, // the day before the month after next
        {Day(2026, 5, 1), 0, -1},                        // the first day of the month after next
        {Day(2026, 3, 21), 6, taskpadgroup::kThisWeek},  // Sunday first: the coming Saturday
        {Day(2026, 3, 16), 6, taskpadgroup::kTomorrow},
        {Day(2026, 3, 22), 6, taskpadgroup::kNextWeek},
        {Day(2026, 3, 28), 6, taskpadgroup::kNextWeek},
        {Day(2026, 3, 29), 6, taskpadgroup::kThisMonth},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTaskPadTable::GroupOfDueDate(c.due, sunday, c.firstDay), c.group)
            << c.due.GetYear() << "-" << c.due.GetMonth() << "-" << c.due.GetDay() << " first " << c.firstDay;
}

TEST(TaskPadGroups, OnTwelveDecemberThePadReadsUpToTheFirstOfFebruary)
{
    // No window is created: the end date follows from the options alone.
    CTaskPadTable pad;
    CReloadItemsParamsNEW request;
    // The end is the first day of the month after next, and that day itself is outside the pad.
    // From 12 December 2026 two months on crosses the year and gives 1 February 2027.
    request.m_focusDate = COleDateTime(2026, 12, 12, 0, 0, 0);
    pad.OnOptionsChanged(&request);
    EXPECT_EQ(pad.GetEndDate(), COleDateTime(2027, 2, 1, 0, 0, 0));
    // The day of the month plays no part: from 31 January the end is 1 March, not 31 March.
    request.m_focusDate = COleDateTime(2027, 1, 31, 0, 0, 0);
    pad.OnOptionsChanged(&request);
    EXPECT_EQ(pad.GetEndDate(), COleDateTime(2027, 3, 1, 0, 0, 0));
}

TEST_F(TaskPad, AnEmptyPadShowsOnlyItsText)
{
    Reload();
    // All groups are present as rows even without tasks, so the count equals the number of groups
    // and not zero.
    EXPECT_EQ(m_pad.GetVisualItemCount(), taskpadgroup::kCount);
    EXPECT_TRUE(Rows().empty());
    for (const CGroupVisualItem* group : m_pad.GetGroups()) {
        RECT rect{};
        // An empty group's row exists but is laid out with an empty rectangle.
        m_pad.GetVisualItemRect(group, rect);
        EXPECT_TRUE(::IsRectEmpty(&rect)) << "an empty group takes no room";
    }
}

TEST_F(TaskPad, OpenTasksGoUnderTheirGroupsOverdueUnderTodayAndCompletedNotAtAll)
{
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // One task for each rule. With Monday first and today the 15th, the 13th is overdue, the 30th
    // is past next week and so in this month, 30 April is the last day the pad takes and 1 May the
    // first it leaves out. "Done" is due today, so only its completion can keep it away.
    Save(u"Someday", none);
    Save(u"Late", Day(2026, 3, 13));
    Save(u"Done", Day(2026, 3, 15), true);
    Save(u"Call the bank", Day(2026, 3, 16));
    Save(u"buy stamps", Day(2026, 3, 18));
    Save(u"Alpha", Day(2026, 3, 18));
    Save(u"Tax return", Day(2026, 3, 30));
    Save(u"Dentist", Day(2026, 4, 30));
    Save(u"Too far", Day(2026, 5, 1));
    Reload();
    // "Alpha" and "buy stamps" share a group and a due date and were saved in the opposite order,
    // so the expected order shows that the pad sorts them by itself.
    const std::vector<PadRow> expected = {
        {taskpadgroup::kNone, u"Someday", false},    {taskpadgroup::kToday, u"Late", true},
        {taskpadgroup::kTomorrow, u"Call the bank", false}, {taskpadgroup::kNextWeek, u"Alpha", false},
        {taskpadgroup::kNextWeek, u"buy stamps", false}, {taskpadgroup::kThisMonth, u"Tax return", false},
        {taskpadgroup::kNextMonth, u"Dentist", false}};
    EXPECT_EQ(Rows(), expected);
    // Group rows come before their tasks.
    for (int i = 1; i < m_pad.GetVisualItemCount(); ++i)
        EXPECT_LE(m_pad.GetVisualItem(i - 1)->m_spareIndex, m_pad.GetVisualItem(i)->m_spareIndex);
}

TEST_F(TaskPad, TheCheckBoxIsTheCompleteColumnAndATickTakesTheTaskAway)
{
    // The check box answers for x from 3 to 17, both included, which is 15 pixels. Positions on
    // either side belong to no column.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(m_pad.HitTestColumn(x), x >= 3 && x <= 17 ? int(fieldid::kComplete) : -1) << x;
    CTaskObj& rent = Save(u"Pay rent", Day(2026, 3, 16));
    Save(u"Water the plants", Day(2026, 3, 17));
    Reload();
    const int row = RowOf(u"Pay rent");
    ASSERT_GE(row, 0);
    RECT rect{};
    m_pad.GetVisualItemRect(m_pad.GetVisualItem(row), rect);
    ASSERT_FALSE(::IsRectEmpty(&rect));
    // x = 10 is the middle of the check box and y the middle of the row. Both messages are sent,
    // not posted, so the tick has been handled in full when the checks below run.
    const LPARAM at = MAKELPARAM(10, (rect.top + rect.bottom) / 2);
    ::SendMessageW(m_pad.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(m_pad.m_hWnd, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(m_padHost.broadcasts, 1);
    EXPECT_EQ(RowOf(u"Pay rent"), -1) << "the completed task left the pad";
    EXPECT_GE(RowOf(u"Water the plants"), 0);
    // The task is loaded again from the session, because its leaving the pad does not prove that
    // the completion was stored. The test's own object was saved open, so the completed state has
    // to come from the load.
    CNewObjContainer holder(rent);
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    ASSERT_EQ(m_session.item.GetItemForEdit(holder, load), 0);
    EXPECT_TRUE(holder.GetObj()->AsTask()->IsCompleted());

    // A click on the title selects the row and completes nothing.
    const int other = RowOf(u"Water the plants");
    // The row is looked up again after the tick, since the removal may have moved it. x = 60 lies
    // to the right of the check box.
    m_pad.GetVisualItemRect(m_pad.GetVisualItem(other), rect);
    const LPARAM title = MAKELPARAM(60, (rect.top + rect.bottom) / 2);
    ::SendMessageW(m_pad.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, title);
    ::SendMessageW(m_pad.m_hWnd, WM_LBUTTONUP, 0, title);
    // Still the one broadcast of the tick: the click on the title sent none.
    EXPECT_EQ(m_padHost.broadcasts, 1);
    EXPECT_GE(RowOf(u"Water the plants"), 0);
}

TEST_F(TaskPad, AnnouncedTasksComeAndGoByTheSameRules)
{
    // The pad is read before the tasks are saved, so rows can appear only through the
    // announcement.
    Reload();
    CUpdateObjectsParams changes(updateop::kSaved, 0, 0);
    CTaskObj& soon = Save(u"Soon", Day(2026, 3, 20));
    CTaskObj& far = Save(u"Far", Day(2026, 6, 1));
    // Copies are announced, so the objects in the fixture's list stay as they were saved. 20 March
    // is in next week and gets a row; 1 June is past the pad's end of 1 May and gets none.
    changes.m_items.Add(new CTaskObj(soon));
    changes.m_items.Add(new CTaskObj(far));
    m_pad.OnItemsChanged(changes);
    EXPECT_EQ(Rows(), (std::vector<PadRow>{{taskpadgroup::kNextWeek, u"Soon", false}}));
    // The operation is again kSaved, so the completed state of the item alone takes the row away.
    // This copy is not saved: the database still has the task open, and the pad has to go by what
    // was announced.
    CUpdateObjectsParams done(updateop::kSaved, 0, 0);
    auto* completed = new CTaskObj(soon);
    completed->MarkCompleted(GetCurrentDate());
    done.m_items.Add(completed);
    m_pad.OnItemsChanged(done);
    EXPECT_TRUE(Rows().empty());
}

// Pictures for the eye in build/look/tasks: the pad with every group, an overdue task, a long title
// and a Greek one, and the empty pad; goldens of the full pad in white and dark at 96 DPI.
TEST_F(TaskPad, PicturesInEveryThemeAndDpi)
{
    RegisterUiImageResources();
    InitDateTimeFormats();
    PV_DATA resources; // the program's module globals hold one; the glyphs and icons are drawn from it
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // Spread over the groups for a Sunday with Monday first: no date, two under Today (one of them
    // overdue), then tomorrow, next week, this month and next month. This week stays empty,
    // because it ends today.
    Save(u"Sort the photo albums", none);
    Save(u"Renew the passport", Day(2026, 3, 12));
    Save(u"Pay rent", Day(2026, 3, 15), false, u"Bank");
    Save(u"Call the plumber about the dripping kitchen tap and the boiler service", Day(2026, 3, 16));
    Save(u"Αγορά δώρου για τη Μαρία", Day(2026, 3, 19), false, u"Αθήνα");
    Save(u"Book the summer holiday", Day(2026, 3, 27));
    Save(u"Tax return", Day(2026, 4, 20));
    struct Theme {
        const char* name;
        COLORREF base;
    };
    for (const Theme& theme : {Theme{"white", 0xFFFFFF}, Theme{"dark", 0}, Theme{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            // The DPI and the stored base colour come first, since the visual manager, the
            // resources and the colours made or loaded below are to match them.
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            CMFCVisualManager::GetInstance();
            LoadUiResources();
            LoadSettingsColors();
            for (const bool empty : {false, true}) {
                // Each picture gets a host and pad of its own, sized for the DPI; the fixture's
                // pad was created before this DPI was set. The host is declared first, so it
                // outlives the pad.
                tabletest::CTableHost host{0, 0, MulDiv(260, dpi, 96), MulDiv(400, dpi, 96)};
                CTaskPadTable pad;
                ASSERT_TRUE(pad.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                         RECT{0, 0, MulDiv(260, dpi, 96), MulDiv(400, dpi, 96)}, host.Wnd(), 727));
                pad.RefreshFonts();
                // The tasks are in the database in both passes. The empty picture comes from
                // building the groups and laying them out without reading anything.
                if (empty)
                    pad.BuildGroups(), pad.Relayout(TRUE);
                else
                    ASSERT_EQ(pad.Reload(m_session.item.GetDbManager(), u"DBA", &m_session.item.GetCategoryMan(),
                                         &m_session.item.GetFolderTreeStorage()),
                              0);
                const std::string name = std::string("tasks/taskpad-") + (empty ? "empty-" : "") + theme.name + "-" +
                                         std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath(name))) << name;
                // Only the full pad at 96 DPI in white and dark has a golden; the third theme is
                // told apart by its base colour. The comparison reads back the PNG just written,
                // and a result of up to 200 passes.
                if (!empty && dpi == 96 && theme.base != RGB(96, 80, 220)) {
                    const std::string path = testsupport::LookPath(name);
                    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                    EXPECT_LE(testsupport::CompareWithGolden(picture, std::string("taskpad-") + theme.name + "-96.png", 8),
                              200)
                        << name;
                    cairo_surface_destroy(picture);
                }
                pad.DestroyWindow();
            }
            // Drops the manager of this theme and DPI, so the next pass starts with a new one.
            CMFCVisualManager::DestroyInstance();
        }
    // The DPI is shared by the whole process, so it is set back for the tests that follow.
    SetScreenDpi(96, 96);
}

// The bar hosts the table filling it, reads the open tasks when the database opens (not for the main
// window's close, replace and restore reasons), empties when it closes, and a tick on a row's check box
// completes the task and takes it away through the broadcast.
TEST_F(TaskPad, TheSupportPaneBarLoadsItsTasksByTheReasonsAndATickTakesOneAway)
{
    Save(u"Pay rent", Day(2026, 3, 16));
    std::unique_ptr<CTaskPadBar> bar = MakeBar(m_session.item, m_host.Hwnd(), 260, 420);
    ASSERT_TRUE(bar);
    CTaskPadTable& table = bar->GetTable();
    RECT client{};
    ::GetClientRect(table.m_hWnd, &client);
    // The table has the bar's full width of 260, and its height may fall short of the bar's 420 by
    // at most 20 pixels.
    EXPECT_EQ(client.right, 260);
    EXPECT_GE(client.bottom, 400) << "the table fills the bar";
    EXPECT_EQ(bar->GetMinHeight(), 90);
    EXPECT_EQ(table.GetVisualItemCount(), taskpadgroup::kCount) << "the empty groups before the first load";

    // Reads the bar's own table. The fixture's Rows and RowOf look at m_pad, which takes no part
    // in this test.
    const auto titles = [&] {
        std::vector<std::u16string> found;
        for (int i = 0; i < table.GetVisualItemCount(); ++i)
            if (!table.GetVisualItem(i)->IsGroupItem()) {
                const CString title = table.GetVisualItem(i)->GetFieldText(fieldid::kTitle);
                found.emplace_back(title.GetString(), size_t(title.GetLength()));
            }
        return found;
    };
    CDbManager& db = m_session.item.GetDbManager();
    bar->Reload(TRUE, &db, 0);
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Pay rent"}));
    // Saved without an announcement, so the pad can learn of this task only by reading the
    // database. One title after a reload means that nothing was read, two that it was.
    Save(u"Water the plants", Day(2026, 3, 17));
    for (int reason : {3, 9, 10, 11}) {
        bar->Reload(TRUE, &db, reason);
        EXPECT_EQ(titles().size(), 1u) << "reason " << reason << " reads nothing";
    }
    bar->Reload(TRUE, &db, 6);
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Pay rent", u"Water the plants"}));
    // Reason 3 leaves the rows alone while a database is open, but with FALSE the bar empties all
    // the same: the closed state counts before the reason.
    bar->Reload(FALSE, nullptr, 3);
    EXPECT_TRUE(titles().empty()) << "a closed database leaves the empty groups";
    bar->ReloadItems();
    EXPECT_TRUE(titles().empty()) << "nothing is read without a session";
    // Brings both tasks back, so that the tick below has a row to take away and one to leave.
    bar->Reload(TRUE, &db, 0);
    ASSERT_EQ(titles().size(), 2u);

    // The tick: the item command runs against the session, the broadcast reaches the pad.
    int row = -1;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        if (table.GetVisualItem(i)->GetFieldText(fieldid::kTitle) == u"Pay rent")
            row = i;
    ASSERT_GE(row, 0);
    RECT rect{};
    table.GetVisualItemRect(table.GetVisualItem(row), rect);
    // x = 10 is inside the check box, which covers 3 to 17. PadHost is not involved here, as it is
    // set on m_pad only.
    const LPARAM at = MAKELPARAM(10, (rect.top + rect.bottom) / 2);
    ::SendMessageW(table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(table.m_hWnd, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Water the plants"}));
    // A fresh read would bring the task back if the tick had only removed its row.
    bar->Reload(TRUE, &db, 6);
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Water the plants"})) << "stored completed";
}

// The overdue red reads on every theme's pad: the most contrasting pixel of the overdue row's text has
// at least 4.5:1 against the pad, and is red. Pictures of the bar in build/look/tasks.
TEST_F(TaskPad, TheOverdueRedReadsOnEveryTheme)
{
    RegisterUiImageResources();
    InitDateTimeFormats();
    PV_DATA resources;
    Save(u"Renew the passport", Day(2026, 3, 12));
    Save(u"Pay rent", Day(2026, 3, 16), false, u"Bank");
    struct Theme {
        const char* name;
        COLORREF base;
    };
    for (const Theme& theme : {Theme{"white", 0xFFFFFF}, Theme{"dark", 0}, Theme{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            SCOPED_TRACE(std::string(theme.name) + " " + std::to_string(dpi));
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            CMFCVisualManager::GetInstance();
            LoadUiResources();
            LoadSettingsColors();
            {
                // The inner scope ends before DestroyInstance below, so the bar and its host
                // window are gone before the visual manager is.
                tabletest::CTableHost host{0, 0, MulDiv(240, dpi, 96), MulDiv(200, dpi, 96)};
                std::unique_ptr<CTaskPadBar> bar = MakeBar(m_session.item, host.Hwnd(), MulDiv(240, dpi, 96), MulDiv(200, dpi, 96));
                ASSERT_TRUE(bar);
                // The minimum height grows with the DPI: 90 at 96 DPI, 135 at 144.
                EXPECT_EQ(bar->GetMinHeight(), MulDiv(90, dpi, 96));
                bar->Reload(TRUE, &m_session.item.GetDbManager(), 0);
                CTaskPadTable& table = bar->GetTable();
                const std::string name = std::string("tasks/taskpad-bar-") + theme.name + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath(name))) << name;
                int row = -1;
                // Of the two tasks only the passport, due on the 12th, is before today, so one row
                // carries the flag.
                for (int i = 0; i < table.GetVisualItemCount(); ++i)
                    if (table.GetVisualItem(i)->HasFlags(rowflag::kTaskOverdue))
                        row = i;
                ASSERT_GE(row, 0);
                RECT rect{};
                table.GetVisualItemRect(table.GetVisualItem(row), rect);
                // Steps past the check box so that its pixels do not count as text: 21 pixels at
                // 96 DPI, 32 at 144 after rounding.
                rect.left += MulDiv(21, dpi, 96);
                const std::vector<COLORREF> pixels = testsupport::WindowPixels(table.m_hWnd, rect);
                ASSERT_FALSE(pixels.empty());
                // The first pixel, in the top left corner of the area, stands for the pad's
                // colour.
                const COLORREF back = pixels.front();
                // Smoothed letter edges blend ink and background, so the pixel furthest in
                // contrast is taken as the ink. Starting from the background gives 1:1, and a row
                // without text would fail the check.
                COLORREF ink = back;
                for (COLORREF c : pixels)
                    if (ColorContrastRatio(c, back) > ColorContrastRatio(ink, back))
                        ink = c;
                EXPECT_GE(ColorContrastRatio(ink, back), 4.5);
                // Contrast alone would also accept black or white text, so red has to exceed both
                // green and blue by more than 40.
                EXPECT_GT(int(GetRValue(ink)), int(GetGValue(ink)) + 40) << "still red";
                EXPECT_GT(int(GetRValue(ink)), int(GetBValue(ink)) + 40) << "still red";
            }
            CMFCVisualManager::DestroyInstance();
        }
    SetScreenDpi(96, 96);
}

// A colour theme chosen while the pad is shown reaches it: the empty pad made in the white theme is
// dark behind "No tasks available." once the support pane passes the change on. Picture in
// build/look/tasks.
TEST_F(TaskPad, AThemeChosenWhileThePadIsShownRecoloursIt)
{
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
    CMFCVisualManager::GetInstance();
    LoadSettingsColors();
    {
        tabletest::CTableHost host{0, 0, 240, 200};
        std::unique_ptr<CTaskPadBar> bar = MakeBar(m_session.item, host.Hwnd(), 240, 200);
        ASSERT_TRUE(bar);
        CTaskPadTable& table = bar->GetTable();
        // An area in the lower part of the pad, away from the text, so its first pixel shows the
        // background.
        const RECT below{10, 150, 230, 190};
        // The sum of the three channels, from 0 for black to 765 for white, read anew from the
        // window at each call.
        const auto lightness = [&] {
            const std::vector<COLORREF> pixels = testsupport::WindowPixels(table.m_hWnd, below);
            return pixels.empty() ? -1 : int(GetRValue(pixels.front()) + GetGValue(pixels.front()) + GetBValue(pixels.front()));
        };
        EXPECT_GT(lightness(), 600) << "white at first";
        // The new base colour is stored before the visual manager and the settings colours are
        // refreshed, and the bar is told last, when both are ready for it. The bar and table stay
        // the same objects, so the change has to reach a pad that already exists.
        WriteProfileInt(u"Colors", u"B", 0);
        CMFCVisualManager::GetInstance()->OnUpdateSystemColors();
        LoadSettingsColors();
        bar->ReloadSettings();
        EXPECT_LT(lightness(), 200) << "dark behind the text";
        EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath("tasks/taskpad-rethemed-dark.png")));
    }
    CMFCVisualManager::DestroyInstance();
}
