// The agenda view as the program shows it: the canvas given the calendar library's maker over a real
// item manager session. The calendar opens in the agenda with the stored events; the day-count
// commands start the agenda on the focused row's day and are stored for the next start; the agenda
// moves a day at a time and never past the calendar's ends.
#include "ui/tables/TableTestHost.h"

#include "ui/calendar/CalendarFolderChecks.h"
#include "support/mainframe/CRecordingMainFrame.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "db/StatementHook.h"
#include "dbman/CDbManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/ScopedCoreOptions.h"
#include "support/db/DbQueries.h"
#include "support/db/FaultLoop.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CAgendaViewWnd.h"
#include "ui/calendar/CCalendarViewMaker.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ICustomizeViewSheet.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Midnight of the day. The agenda's first shown date is compared with this value by plain
// equality, so a time of day here would make those checks fail.
COleDateTime ViewDay(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0);
}

// The members are built in the order they are declared and torn down in reverse. The canvas holds
// pointers to the session's item manager and to the maker, so both must stay declared above it,
// and the time zone comes first so that it is in force while the session is set up.
class AgendaViewProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        // Must be written before Start, which activates the calendar section. The tests rely on
        // that section coming up with a CAgendaViewWnd as its active view, and AgendaOf returns
        // null for any other view.
        WriteProfileInt(u"Calendar", u"SView", 15);
        ASSERT_TRUE(Start(m_canvas));
    }
    // Disconnects the canvas while the session, the host window and the maker still exist, since
    // the members are destroyed after TearDown. A test that has already disconnected m_canvas
    // itself gets this call a second time.
    void TearDown() override { m_canvas.OnConnectionChanged(FALSE, 9); }

    // Takes the canvas as a parameter so that a test can start a second one over the same session
    // and host. False means that either the window could not be created or the section manager
    // reported a nonzero result.
    bool Start(CCanvasWnd& canvas)
    {
        if (!canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId))
            return false;
        ::MoveWindow(canvas.m_hWnd, 0, 0, 900, 600, TRUE);
        return canvas.ActivateSectionManager(section::kCalendar, nullptr) == 0;
    }
    // Gives null both when no section manager is active and when the active view is of another
    // class, so the callers assert on the result before they use it.
    static CAgendaViewWnd* AgendaOf(CCanvasWnd& canvas)
    {
        CBaseSectionManager* manager = canvas.GetSectionManager();
        return manager ? dynamic_cast<CAgendaViewWnd*>(manager->GetActiveView()) : nullptr;
    }
    // Stores an event owned by the session's user in the default events folder. A failed assertion
    // here leaves this helper alone: the test is marked as failed but its body goes on, so the row
    // counts checked later may fail as well.
    void Save(const char16_t* name, const COleDateTime& start, const COleDateTime& end, bool daily = false)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        // Both ends are given in UTC, the same zone m_utc sets for the program, so an event saved
        // for 9:00 on 10 January is expected on that day without any shift.
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        // The recurrence is added after the times are set and starts from the same start, so the
        // first occurrence falls on the event's own day.
        if (daily)
            eventtest::SetDaily(event, start);
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }

    eventtest::ScopedZone m_utc{"UTC"};
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 900, 600};
    CCalendarViewMaker m_maker;
    CCanvasWnd m_canvas{&m_session.item, &m_maker};
};

TEST(AgendaDayCountCommands, GiveTheirDays)
{
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 14, 30, 60, 90, 180};
    // The command's distance from kAgendaOneDay is the index into the table, so the ids must be
    // consecutive and as many as its twelve entries. For example, the id seven above kAgendaOneDay
    // has to give expected[7], which is 14.
    for (UINT id = cmd::kAgendaOneDay; id <= cmd::kAgenda180Days; ++id)
        EXPECT_EQ(CAgendaViewWnd::DaysOfCommand(id), expected[id - cmd::kAgendaOneDay]) << id;
    // An id that is not a day-count command gives 0, which cannot be mistaken for a real number of
    // days.
    EXPECT_EQ(CAgendaViewWnd::DaysOfCommand(35383), 0);
    EXPECT_EQ(CAgendaViewWnd::DaysOfCommand(35396), 0);
}

TEST_F(AgendaViewProgram, FourteenDaysStartOnTheFocusedRowsDayAndAreKept)
{
    Save(u"First", COleDateTime(2025, 1, 10, 9, 0, 0), COleDateTime(2025, 1, 10, 10, 0, 0));
    Save(u"Second", COleDateTime(2025, 1, 11, 9, 0, 0), COleDateTime(2025, 1, 11, 10, 0, 0));
    Save(u"Third", COleDateTime(2025, 1, 12, 9, 0, 0), COleDateTime(2025, 1, 12, 10, 0, 0));
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    // Starts on the first event's day. Three rows can only appear if the day count in force before
    // the command covers at least 10 to 12 January.
    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
    ASSERT_EQ(agenda->Table().GetVisualItemCount(), 3);
    // The rows run in day order, one event a day, so index 2 is the event of 12 January. The focus
    // is what the command takes its new start from, not the first shown day, which is still the
    // 10th.
    agenda->Table().SetFocusIndex(2);
    agenda->RunDayCountCommand(cmd::kAgendaFourteenDays);
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 12));
    EXPECT_EQ(agenda->Table().GetDayCount(), 14);
    EXPECT_EQ(GetProfileInt(u"Calendar\\Agenda", u"MDN", 0), 14u);
    // Fourteen days from 12 January leave out the events of the 10th and the 11th, so one of the
    // three rows remains. This shows that the items were loaded for the new range and not just the
    // start date changed.
    EXPECT_EQ(agenda->Table().GetVisualItemCount(), 1);

    // The first canvas lets go of the session before a second one starts over it, as at a restart
    // of the program.
    m_canvas.OnConnectionChanged(FALSE, 9);
    CCanvasWnd again{&m_session.item, &m_maker};
    ASSERT_TRUE(Start(again));
    CAgendaViewWnd* next = AgendaOf(again);
    ASSERT_TRUE(next);
    // The second canvas was given no day count, so the 14 can only have come from the stored
    // setting.
    EXPECT_EQ(next->Table().GetDayCount(), 14);
    // TearDown knows only m_canvas. This local canvas has to be disconnected here, before it goes
    // out of scope.
    again.OnConnectionChanged(FALSE, 9);
}

TEST_F(AgendaViewProgram, MovesADayAtATimeWithinTheCalendar)
{
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    // A count well above one makes the step visible: moving by a whole period would go from 10
    // January to 9 February, while the expected move is to the 11th.
    agenda->ApplyDayCount(30);
    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
    agenda->ShowNextPeriod(TRUE);
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 11));
    agenda->ShowPreviousPeriod(TRUE);
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 10));

    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(1601, 1, 1), ViewDay(1601, 1, 1));
    {
        // Serves as a counter of the statements run within this block. The scope ends before the
        // next ShowDate, whose load must not be counted.
        StatementFault counting(1000, faultloop::kInjectedFault);
        agenda->ShowPreviousPeriod(TRUE);
        EXPECT_EQ(counting.Count(), 0) << "nothing before 1601-01-01: no reload";
    }
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(1601, 1, 1));

    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(4000, 12, 20), ViewDay(4000, 12, 20));
    // The last day of the range may not pass 4000-12-31, so the start is pulled back instead of
    // the range being shortened. Thirty days ending on 31 December begin on 31 - 29 = 2 December,
    // although the 20th was asked for.
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(4000, 12, 2));
}

// A print of the agenda covers its days in the details style.
TEST_F(AgendaViewProgram, SelectedRangeIsTheAgendasDays)
{
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    // The last day is inclusive, so it is the first day plus the count less one. Thirty days from
    // 10 January take 22 days up to the 31st and 8 more, ending on 8 February; one day ends where
    // it starts.
    const struct {
        int days;
        COleDateTime last;
    } cases[] = {{30, ViewDay(2025, 2, 8)}, {1, ViewDay(2025, 1, 10)}};
    for (const auto& c : cases) {
        agenda->ApplyDayCount(c.days);
        // On the second pass the agenda already stands on 10 January. Going by way of the 9th
        // makes the following call a real change of date on both passes.
        agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 9), ViewDay(2025, 1, 9));
        agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
        int style = 0;
        COleDateTime first, last;
        agenda->GetSelectedRange(style, first, last);
        EXPECT_EQ(style, 6);
        EXPECT_EQ(first, ViewDay(2025, 1, 10));
        EXPECT_EQ(last, c.last) << c.days;
    }
}

// The agenda under a main window that records what the agenda asks of it.
class AgendaViewInMainWindow : public AgendaViewProgram {
protected:
    // Gives 0 when the storage has no default folder of the type, so a missing folder shows up as
    // uid 0 in whatever the caller builds from it.
    int DefaultFolder(int type)
    {
        const CDbTreeFolderElem* folder = m_session.item.GetFolderTreeStorage().GetDefaultFolder(type, false);
        return folder ? folder->m_uid : 0;
    }
    // The item as the session's user's own, in the default folder of the type.
    void Own(CBaseObj& item, int folderType)
    {
        item.SetCurrentUser(u"DBA");
        item.SetUserOwner(u"DBA");
        item.AddUser(u"DBA");
        item.SetFolderUid(DefaultFolder(folderType));
    }
    // The calendar's entry of a folder type: the events folder, or the notes' or tasks' pseudo-folder.
    CFolderInfo Entry(int type)
    {
        CFolderInfo entry;
        entry.m_uid = DefaultFolder(type);
        // Only the events have a real folder in this list. Every other type is marked as a special
        // folder, and m_folderType tells them apart.
        entry.m_kind = type == foldertype::kEvents ? folderkind::kFolder : folderkind::kSpecialFolder;
        entry.m_folderType = type;
        return entry;
    }
    // Asks the agenda for a reload as a change in the folder list would. The types are the
    // complete list wanted afterwards, for an incremental request too: the agenda finds what was
    // added or lost by comparing it with the folders it already has.
    HRESULT Show(CAgendaViewWnd& agenda, std::initializer_list<int> types, int source, const COleDateTime& start)
    {
        CReloadItemsParamsNEW request;
        request.m_folderSource = source;
        // An incremental request carries no date, so the start argument is ignored for it and the
        // agenda is expected to stay on the day it shows.
        if (source != reloadfolders::kIncremental)
            request.m_focusDate = start;
        for (int type : types)
            request.m_folders.Add(Entry(type));
        return agenda.ReloadItems(request);
    }
    // Sorted, so the comparison does not depend on the order of the rows. Duplicates are kept: two
    // rows of one kind give two entries, and an unexpected extra row is noticed.
    std::vector<int> Kinds(CAgendaViewWnd& agenda)
    {
        std::vector<int> kinds;
        for (int i = 0; i < agenda.Table().GetVisualItemCount(); ++i)
            kinds.push_back(agenda.Table().GetVisualItem(i)->m_kind);
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }
    // The first row of the kind, or null when there is none. The pointer belongs to the table, and
    // tests compare it across reloads to tell a kept row from one that was read again.
    const CBaseVisualItem* RowOfKind(CAgendaViewWnd& agenda, int kind)
    {
        for (int i = 0; i < agenda.Table().GetVisualItemCount(); ++i)
            if (agenda.Table().GetVisualItem(i)->m_kind == kind)
                return agenda.Table().GetVisualItem(i);
        return nullptr;
    }
    // Whether the calendar's folder groups of the user show the folder checked.
    long long CheckedInCalendar(int folderUid)
    {
        // A count and not a flag: a folder that is checked in several groups is counted once for
        // each, so callers test for more than 0 or for exactly 0.
        return dbtest::QueryInt(m_session.item.GetDbManager().GetConnection(),
                                "SELECT COUNT(*) FROM FOLDERGROUPCONTENT C JOIN FOLDERGROUPS G ON G.UID = C.PARENT "
                                "WHERE G.STYPE = 3 AND C.F_SELECT = 1 AND C.UID = " + std::to_string(folderUid));
    }
    static POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
    static LPARAM Lp(POINT point) { return MAKELPARAM(point.x, point.y); }
    // The messages are sent, not posted, so their effects can be checked as soon as this returns.
    // A press is completed with its release; a double-click message goes alone, without a
    // button-up after it.
    void Click(CAgendaTable& table, POINT point, UINT message = WM_LBUTTONDOWN)
    {
        table.SendMessage(message, MK_LBUTTON, Lp(point));
        if (message == WM_LBUTTONDOWN)
            table.SendMessage(WM_LBUTTONUP, 0, Lp(point));
    }
    // Asks the table for the row's rectangle at the moment of the call, so the point has to be
    // taken again after a load or a scroll has moved the rows.
    POINT RowPoint(CAgendaTable& table, int row)
    {
        RECT rect{};
        table.GetVisualItemRect(table.GetVisualItem(row), rect);
        return Centre(rect);
    }

    // Built with the fixture, before SetUp starts the canvas, and destroyed after TearDown has
    // disconnected it. It therefore also holds the requests of the first load, which is why tests
    // look at the last entry or clear the list first.
    testsupport::CRecordingMainFrame m_frame;
};

TEST_F(AgendaViewInMainWindow, AFolderChangeTakesOutOnlyTheRowsOfTheFolderItLost)
{
    // An overdue task shows under today, beside today's event.
    ScopedCoreOptions overdueOnToday([](CCoreOptions& o) { o.overdueTasksOnToday = true; });
    const COleDateTime today = GetCurrentDate();
    Save(u"Dentist", today + COleDateTimeSpan(0, 23, 0, 0), today + COleDateTimeSpan(0, 23, 30, 0));
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetName(u"Send the invoices");
    task.SetFolderUid(DefaultFolder(foldertype::kTasks));
    // Two days overdue lies outside the seven days that start today, so without the option set
    // above the task would have no row at all.
    task.SetDueDate(today - COleDateTimeSpan(2.0));
    ASSERT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    agenda->ApplyDayCount(7);
    ASSERT_EQ(Show(*agenda, {foldertype::kEvents, foldertype::kCalendarTasks}, reloadfolders::kExactly, today), 0);
    ASSERT_EQ(Kinds(*agenda), (std::vector<int>{itemkind::kEvent, itemkind::kTask})) << m_env.Log();
    // Kept to be compared by address later. The same address after a reload means that the event's
    // row was left in place.
    const CBaseVisualItem* dentist = RowOfKind(*agenda, itemkind::kEvent);
    // The folder the calendar lists for tasks, which is looked up by another type than the folder
    // the task itself was saved in.
    const int tasks = DefaultFolder(foldertype::kCalendarTasks);
    // Checks the folder directly in the database, so that the 0 expected after the incremental
    // change must come from the agenda storing it, and not from a folder that was unchecked to
    // begin with.
    dbtest::Exec(m_session.item.GetDbManager().GetConnection(),
                 {"UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE UID = " + std::to_string(tasks)});
    ASSERT_GT(CheckedInCalendar(tasks), 0);

    // The tasks unchecked: their rows go, the event's row is the same one, the folder is stored unchecked.
    ASSERT_EQ(Show(*agenda, {foldertype::kEvents}, reloadfolders::kIncremental, COleDateTime()), 0);
    EXPECT_EQ(Kinds(*agenda), std::vector<int>{itemkind::kEvent});
    EXPECT_EQ(RowOfKind(*agenda, itemkind::kEvent), dentist) << "the other rows are not read again";
    EXPECT_EQ(agenda->Table().m_folders.GetSize(), 1);
    EXPECT_EQ(CheckedInCalendar(tasks), 0);
    // The incremental request had no focus date, and the agenda kept its day instead of moving to
    // an empty one.
    EXPECT_EQ(agenda->GetFirstShownDate(), today);

    // Checked again: only the tasks are read.
    ASSERT_EQ(Show(*agenda, {foldertype::kEvents, foldertype::kCalendarTasks}, reloadfolders::kIncremental, COleDateTime()), 0);
    EXPECT_EQ(Kinds(*agenda), (std::vector<int>{itemkind::kEvent, itemkind::kTask}));
    // Adding the tasks back must not replace the event's row either, so the row has now survived
    // both a removal and an addition beside it.
    EXPECT_EQ(RowOfKind(*agenda, itemkind::kEvent), dentist);
    EXPECT_EQ(agenda->Table().m_folders.GetSize(), 2);
}

// The check marks the user leaves in the navigation pane are what the pane reads at the next start:
// the program reloads the agenda with exactly the checked folders, an incremental change adds or takes
// out one, and a calendar shown in the Folders section leaves the calendar's check marks alone.
TEST_F(AgendaViewInMainWindow, TheCheckMarksAreStoredAsTheUserLeavesThem)
{
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    // This order is shared by the steps and the three checks below: index 0 goes with the events
    // column, 1 with the tasks and 2 with the notes.
    const int types[3] = {foldertype::kEvents, foldertype::kCalendarTasks, foldertype::kCalendarNotes};
    // All three start checked, so a 0 in the steps below is a mark that the agenda cleared.
    dbtest::Exec(m_session.item.GetDbManager().GetConnection(),
                 {"UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE UID IN (" + std::to_string(DefaultFolder(types[0])) +
                  ", " + std::to_string(DefaultFolder(types[1])) + ", " + std::to_string(DefaultFolder(types[2])) + ")"});
    struct Step {
        const char* what;
        // The numbers behind each list live as long as the steps array, because it is initialised
        // in place. A Step copied to somewhere that outlives the array would be left with a
        // dangling list.
        std::initializer_list<int> shown;
        int source;
        int section;
        int events, tasks, notes; // the stored check marks afterwards
    };
    // The steps build on one another, since each starts from the marks and folders the one before
    // it left. The order matters most for the Folders section: all three marks are set before it,
    // so a load that shows just the events would visibly clear two of them if it wrote to the
    // calendar's groups.
    const Step steps[] = {
        {"all three shown", {types[0], types[1], types[2]}, reloadfolders::kExactly, section::kCalendar, 1, 1, 1},
        {"the tasks unchecked", {types[0], types[2]}, reloadfolders::kExactly, section::kCalendar, 1, 0, 1},
        {"the tasks checked again", {types[0], types[2], types[1]}, reloadfolders::kExactly, section::kCalendar, 1, 1, 1},
        {"the notes taken out", {types[0], types[1]}, reloadfolders::kIncremental, section::kCalendar, 1, 1, 0},
        {"the notes added", {types[0], types[1], types[2]}, reloadfolders::kIncremental, section::kCalendar, 1, 1, 1},
        {"only the events, as a folder of the Folders section", {types[0]}, reloadfolders::kExactly, section::kFolders, 1, 1, 1},
        {"the events unchecked back in the calendar", {types[1], types[2]}, reloadfolders::kExactly, section::kCalendar, 0, 1, 1},
    };
    CDbManager& db = m_session.item.GetDbManager();
    for (const Step& step : steps) {
        // Set before the reload, because the section in force during the load decides whether the
        // check marks are stored.
        agenda->SetSection(step.section);
        ASSERT_EQ(Show(*agenda, step.shown, step.source, GetCurrentDate()), 0) << step.what << m_env.Log();
        EXPECT_EQ(calendartest::CalendarCheckOf(db, m_session.item.GetFolderTreeStorage(), DefaultFolder(types[0])),
                  step.events) << step.what;
        EXPECT_EQ(calendartest::CalendarCheckOf(db, m_session.item.GetFolderTreeStorage(), DefaultFolder(types[1])),
                  step.tasks) << step.what;
        EXPECT_EQ(calendartest::CalendarCheckOf(db, m_session.item.GetFolderTreeStorage(), DefaultFolder(types[2])),
                  step.notes) << step.what;
    }
    agenda->SetSection(section::kCalendar);
}

// Every load shows the agenda's days in the header bar and hands them to the date navigator, one day at
// a time and in the load's transaction, without asking it to read its marks.
TEST_F(AgendaViewInMainWindow, ALoadCaptionsTheHeaderAndMovesTheNavigator)
{
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    agenda->ApplyDayCount(14);
    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
    CString title;
    agenda->Table().GetTitle(title);
    EXPECT_FALSE(title.IsEmpty());
    // The header bar must carry the very text the table makes for its days. The check above for an
    // empty title keeps two empty strings from passing as a match.
    EXPECT_EQ(m_canvas.InfoPane().GetCaption(), title);
    ASSERT_FALSE(m_frame.support.requests.empty());
    // A reference into the recorder's list, good only until another request is added. The move to
    // the next day below adds one, so the last entry is fetched afresh there.
    const testsupport::NavigatorRequest& told = m_frame.support.requests.back();
    EXPECT_EQ(told.date, ViewDay(2025, 1, 10));
    // The navigator gets two different lengths: the period it moves by is a single day, while the
    // agenda covers 14.
    EXPECT_EQ(told.periodDays, 1);
    EXPECT_EQ(told.dayCount, 14);
    EXPECT_EQ(told.reloadDayData, 0);
    EXPECT_TRUE(told.inTransaction);
    agenda->ShowNextPeriod(TRUE);
    EXPECT_EQ(m_frame.support.requests.back().date, ViewDay(2025, 1, 11));
}

// A double-click on a day header opens a new event on that day at the start of the working day, in the
// folder chosen in the navigation pane, through the main window.
TEST_F(AgendaViewInMainWindow, ADayHeadersDoubleClickOpensANewEventOnThatDay)
{
    // The working day's start is stored with the hour in the high word and the minutes in the low
    // word. Here that is 9:30, a time no saved event has, so the start expected at the end can
    // only come from this setting.
    WriteProfileInt(u"Common", u"WTS", (9u << 16) | 30u);
    Save(u"Dentist", COleDateTime(2025, 1, 10, 9, 0, 0), COleDateTime(2025, 1, 10, 10, 0, 0));
    Save(u"Standup", COleDateTime(2025, 1, 10, 8, 0, 0), COleDateTime(2025, 1, 10, 8, 15, 0), true);
    Save(u"Lunch", COleDateTime(2025, 1, 11, 12, 0, 0), COleDateTime(2025, 1, 11, 13, 0, 0));
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    agenda->ApplyDayCount(2);
    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
    CAgendaTable& table = agenda->Table();
    ASSERT_EQ(table.GetVisualItemCount(), 4) << m_env.Log(); // the standup on both days, the dentist, lunch
    // The second day's header.
    m_frame.folder = Entry(foldertype::kEvents);
    // Cleared just before the double-click, so the single entry expected afterwards belongs to it.
    m_frame.opened.clear();
    ASSERT_EQ(table.GetDayGroups().size(), 2u);
    const CGroupVisualItem& second = *table.GetDayGroups()[1];
    // The group's rectangle is in layout coordinates, while a mouse message takes client
    // coordinates. Taking away the top of the first visible row converts one into the other: a
    // header centred at 100 with the top row at 40 would be clicked at 60.
    const int layoutTop = table.GetVisualItem(table.GetTopRow())->top;
    const POINT header{second.left + 2, (second.top + second.bottom) / 2 - layoutTop};
    Click(table, header, WM_LBUTTONDBLCLK);
    ASSERT_EQ(m_frame.opened.size(), 1u);
    EXPECT_EQ(m_frame.opened[0].kind, itemkind::kEvent);
    EXPECT_EQ(m_frame.opened[0].uid, 0) << "a new event";
    EXPECT_EQ(m_frame.opened[0].folderUid, m_frame.folder.m_uid);
    // The day comes from the header that was clicked, the second of the two, and the time from the
    // stored start of the working day.
    EXPECT_EQ(m_frame.opened[0].eventStart, COleDateTime(2025, 1, 11, 9, 30, 0));
}

// Enter and a double-click on a row open its item through the main window: a single event as itself,
// an occurrence of a series as that occurrence (Shift: the whole series), a note and a task as
// themselves, none of them read-only.
TEST_F(AgendaViewInMainWindow, EnterAndDoubleClicksOpenEveryKindOfRow)
{
    // With the option off, the task of January 2025 stays under its own day. With it on, an
    // overdue task would show under today, outside the two days loaded here.
    ScopedCoreOptions ownDates([](CCoreOptions& o) { o.overdueTasksOnToday = false; });
    Save(u"Dentist", COleDateTime(2025, 1, 10, 9, 0, 0), COleDateTime(2025, 1, 10, 10, 0, 0));
    Save(u"Standup", COleDateTime(2025, 1, 10, 8, 0, 0), COleDateTime(2025, 1, 10, 8, 15, 0), true);
    CNoteObj note;
    Own(note, foldertype::kNotes);
    note.SetName(u"Idea");
    note.SetNoteDate(COleDateTime(2025, 1, 11, 0, 0, 0));
    ASSERT_EQ(m_session.item.SaveNote(note, 0, 0), 0) << m_env.Log();
    CTaskObj task;
    Own(task, foldertype::kTasks);
    task.SetName(u"Report");
    task.SetStartDate(COleDateTime(2025, 1, 11, 0, 0, 0));
    task.SetDueDate(COleDateTime(2025, 1, 11, 0, 0, 0));
    ASSERT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    agenda->ApplyDayCount(2);
    ASSERT_EQ(Show(*agenda, {foldertype::kEvents, foldertype::kCalendarNotes, foldertype::kCalendarTasks},
                   reloadfolders::kExactly, ViewDay(2025, 1, 10)),
              0);
    CAgendaTable& table = agenda->Table();
    // The day is part of the search because the daily event has a row on both days and its name
    // alone would find the first one. The text is matched at its start, so anything the table puts
    // after the name does not matter.
    auto rowOf = [&](const char16_t* name, const COleDateTime& day) {
        for (int i = 0; i < table.GetVisualItemCount(); ++i)
            if (table.GetVisualItem(i)->GetDisplayText().Find(name) == 0 && table.GetDayDate(i) == day)
                return i;
        return -1;
    };
    // For an event, instance is the start of the row that was opened, for a single event as well
    // as for an occurrence. With Shift the same row gives occurrence FALSE: the series is opened,
    // yet the date of the row still goes with it.
    struct Case {
        const char16_t* name;
        COleDateTime day;
        int kind;
        bool byEnter, shift;
        BOOL occurrence;
        COleDateTime instance;
    } cases[] = {
        {u"Dentist", ViewDay(2025, 1, 10), itemkind::kEvent, true, false, FALSE, COleDateTime(2025, 1, 10, 9, 0, 0)},
        {u"Dentist", ViewDay(2025, 1, 10), itemkind::kEvent, false, false, FALSE, COleDateTime(2025, 1, 10, 9, 0, 0)},
        {u"Standup", ViewDay(2025, 1, 11), itemkind::kEvent, true, false, TRUE, COleDateTime(2025, 1, 11, 8, 0, 0)},
        {u"Standup", ViewDay(2025, 1, 11), itemkind::kEvent, false, false, TRUE, COleDateTime(2025, 1, 11, 8, 0, 0)},
        {u"Standup", ViewDay(2025, 1, 11), itemkind::kEvent, true, true, FALSE, COleDateTime(2025, 1, 11, 8, 0, 0)},
        {u"Idea", ViewDay(2025, 1, 11), itemkind::kNote, true, false, FALSE, COleDateTime()},
        {u"Report", ViewDay(2025, 1, 11), itemkind::kTask, false, false, FALSE, COleDateTime()},
    };
    for (const Case& c : cases) {
        // Copied character by character into a narrow string for the trace, which works because
        // the names here are plain ASCII.
        const std::u16string name(c.name);
        SCOPED_TRACE(std::string(name.begin(), name.end()) + (c.byEnter ? " by Enter" : " by a double-click") +
                     (c.shift ? " with Shift" : ""));
        const int row = rowOf(c.name, c.day);
        ASSERT_GE(row, 0) << m_env.Log();
        m_frame.opened.clear();
        // Puts the focus on the row, which Enter acts on. The list was cleared before this click,
        // so a single click that opened the item would be counted and fail the test.
        Click(table, RowPoint(table, row));
        // The high bit of a key's entry marks it as held. The state is set after the focusing
        // click, so that click is not taken as one made with Shift.
        BYTE keys[256] = {};
        if (c.shift)
            keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        if (c.byEnter)
            table.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        else
            Click(table, RowPoint(table, row), WM_LBUTTONDBLCLK);
        // Released before the assertions, because one that fails leaves the test at once and would
        // otherwise leave Shift held for the tests that follow.
        const BYTE none[256] = {};
        SetKeyboardState(none);
        ASSERT_EQ(m_frame.opened.size(), 1u) << m_env.Log();
        const testsupport::OpenRequest& open = m_frame.opened[0];
        EXPECT_EQ(open.kind, c.kind);
        EXPECT_EQ(open.uid, table.GetVisualItem(row)->m_uid);
        EXPECT_EQ(open.occurrence, c.occurrence);
        // Notes and tasks have no instance date to expect; their entries in the table just fill
        // the field.
        if (c.kind == itemkind::kEvent)
            EXPECT_EQ(open.instanceDate, c.instance);
        EXPECT_FALSE(open.readOnly);
    }
}

// Left and Right on a row ask the main window for the previous and the next period (the commands it
// moves the active view with); with Shift or Alt held they only beep.
TEST_F(AgendaViewInMainWindow, LeftAndRightAskTheMainWindowForAnotherPeriod)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    Save(u"Dentist", COleDateTime(2025, 1, 10, 9, 0, 0), COleDateTime(2025, 1, 10, 10, 0, 0));
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
    CAgendaTable& table = agenda->Table();
    ASSERT_EQ(table.GetVisualItemCount(), 1);
    // The key messages below act on the focused row, so the only row is clicked first.
    Click(table, RowPoint(table, 0));
    const struct {
        UINT key, held;
        std::vector<UINT> commands;
        size_t beeps;
    } cases[] = {{VK_LEFT, 0, {cmd::kPreviousPeriod}, 0}, {VK_RIGHT, 0, {cmd::kNextPeriod}, 0}, {VK_RIGHT, VK_SHIFT, {}, 1}, {VK_LEFT, VK_MENU, {}, 1}};
    for (const auto& c : cases) {
        // The list is static and shared by the tests, so what earlier cases or tests sent has to
        // be dropped first.
        tabletest::CTableHost::Commands().clear();
        // The presenter keeps counting across the cases, so each case checks the difference from
        // this number.
        const size_t beepsBefore = boxes.Beeps().size();
        BYTE keys[256] = {};
        if (c.held)
            keys[c.held] = 0x80;
        SetKeyboardState(keys);
        table.SendMessage(WM_KEYDOWN, c.key, 0);
        const BYTE none[256] = {};
        SetKeyboardState(none);
        // Keeps the two period commands and passes over other commands the table may have sent to
        // its parent, which this test does not judge.
        std::vector<UINT> periods;
        for (UINT id : tabletest::CTableHost::Commands())
            if (id == cmd::kPreviousPeriod || id == cmd::kNextPeriod)
                periods.push_back(id);
        EXPECT_EQ(periods, c.commands) << c.key << " " << c.held;
        EXPECT_EQ(boxes.Beeps().size() - beepsBefore, c.beeps) << c.key << " " << c.held;
    }
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 10)) << "the main window moves the view, not the table";
}

// Customize Current View: after OK the agenda reads its settings again, and its items when the sheet
// asks, from the day it shows; Cancel leaves it as it was.
struct AnsweringSheet : ICustomizeViewSheet {
    bool ok = true;
    bool reload = true;
    int runs = 0;
    // Stands in for the dialog: it changes the stored day count to 2 whatever it answers. After a
    // Cancel the agenda must therefore still show its old count, although the setting beneath it
    // has changed.
    bool Run(CBaseViewWnd&, int, CBaseTable&, bool& wantsReload) override
    {
        ++runs;
        WriteProfileInt(u"Calendar\\Agenda", u"MDN", 2);
        wantsReload = reload;
        return ok;
    }
};

TEST_F(AgendaViewInMainWindow, CustomizingReadsTheSettingsAndTheItemsAgain)
{
    Save(u"First", COleDateTime(2025, 1, 10, 9, 0, 0), COleDateTime(2025, 1, 10, 10, 0, 0));
    Save(u"Third", COleDateTime(2025, 1, 12, 9, 0, 0), COleDateTime(2025, 1, 12, 10, 0, 0));
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    struct Case {
        bool ok, reload;
        // With Cancel nothing is read, so 7 days and both rows stay. With OK but no reload the
        // count becomes 2 while the old rows remain. With both, the 10th and 11th are loaded and
        // the event of the 12th drops out, leaving one row.
        int days, rows;
    } cases[] = {{false, true, 7, 2}, {true, false, 2, 2}, {true, true, 2, 1}};
    for (const Case& c : cases) {
        // The sheet of the previous pass left 2 in the profile. Each pass starts again from 7,
        // which covers both events.
        WriteProfileInt(u"Calendar\\Agenda", u"MDN", 7);
        agenda->ReloadSettings();
        // The detour by the 9th makes the next call a change of date on the later passes too, so
        // the rows there are loaded anew for seven days.
        agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 9), ViewDay(2025, 1, 9));
        agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
        ASSERT_EQ(agenda->Table().GetVisualItemCount(), 2);
        AnsweringSheet sheet;
        sheet.ok = c.ok;
        sheet.reload = c.reload;
        ICustomizeViewSheet* before = SetCustomizeViewSheet(&sheet);
        EXPECT_EQ(agenda->CustomizeView(), c.ok ? TRUE : FALSE);
        // The sheet is a local of this pass, so the earlier one is put back before any assertion
        // could end the test and leave a pointer to a destroyed object.
        SetCustomizeViewSheet(before);
        EXPECT_EQ(sheet.runs, 1);
        EXPECT_EQ(agenda->Table().GetDayCount(), c.days) << c.ok << c.reload;
        EXPECT_EQ(agenda->Table().GetVisualItemCount(), c.rows) << c.ok << c.reload;
        EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 10));
    }
}

} // namespace
