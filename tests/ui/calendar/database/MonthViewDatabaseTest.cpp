// The month view as the program shows it: the canvas given the calendar library's maker over a real
// item manager session. The calendar opens in the month view on today's month with the stored
// events, bars are cut at the rows and at hidden weekdays, paging reads the next month, and the week
// and weekday commands are stored and shown again by the next start.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "db/StatementHook.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CCalendarVisualItem.h"
#include "framework/OleDragDrop.h"
#include "platform/window/DataObject.h"
#include "ui/tables/CDragInfo.h"
#include "support/ScopedCoreOptions.h"
#include "support/db/FaultLoop.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CCalendarViewMaker.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/calendar/CalendarFolderChecks.h"
#include "support/mainframe/CRecordingMainFrame.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <ostream>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

constexpr DWORD kEarlier = rowflag::kContinuesEarlier;
constexpr DWORD kLater = rowflag::kContinuesLater;

// One drawn piece: its first and last cell and its continuation flags.
struct Piece {
    int first = 0, last = 0;
    DWORD continuation = 0;
    bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* out)
{
    *out << "{" << p.first << ".." << p.last << " 0x" << std::hex << p.continuation << "}";
}

std::vector<Piece> Pieces(CMonthTable& table)
{
    std::vector<Piece> pieces;
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        if (item->HasFlags(rowflag::kAllDay))
            pieces.push_back({item->m_firstCell, item->m_lastCell, item->m_flags & (kEarlier | kLater)});
    }
    return pieces;
}

COleDateTime Day(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0);
}

class MonthViewProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        ASSERT_TRUE(Start(m_canvas));
    }
    void TearDown() override { m_canvas.OnConnectionChanged(FALSE, 9); }

    bool Start(CCanvasWnd& canvas)
    {
        if (!canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId))
            return false;
        ::MoveWindow(canvas.m_hWnd, 0, 0, 900, 600, TRUE);
        return canvas.ActivateSectionManager(section::kCalendar, nullptr) == 0;
    }
    static CMonthViewWnd* MonthOf(CCanvasWnd& canvas)
    {
        CBaseSectionManager* manager = canvas.GetSectionManager();
        return manager ? dynamic_cast<CMonthViewWnd*>(manager->GetActiveView()) : nullptr;
    }
    void Save(const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    }
    void ShowChosen(CMonthViewWnd& month, const COleDateTime& date)
    {
        month.ShowDate(showdatereason::kChosenDate, date, date);
    }
    void SaveTask(const char16_t* name, const COleDateTime& due)
    {
        const CDbTreeFolderElem* folder =
            m_session.item.GetFolderTreeStorage().GetDefaultFolder(foldertype::kTasks, false);
        ASSERT_TRUE(folder);
        CTaskObj task;
        task.SetCurrentUser(u"DBA");
        task.SetUserOwner(u"DBA");
        task.AddUser(u"DBA");
        task.SetName(name);
        task.SetFolderUid(folder->m_uid);
        task.SetDueDate(due);
        ASSERT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
    }
    // The calendar's folder of the type as the navigation pane hands it over.
    CFolderInfo FolderEntry(int type)
    {
        CFolderInfo folder;
        const CDbTreeFolderElem* found = m_session.item.GetFolderTreeStorage().GetDefaultFolder(type, false);
        folder.m_uid = found ? found->m_uid : 0;
        folder.m_kind = type == foldertype::kEvents ? folderkind::kFolder : folderkind::kSpecialFolder;
        folder.m_folderType = type;
        return folder;
    }
    // Reloads the month with the events' folder (and the calendar's tasks) around the focus date.
    HRESULT ShowFolders(CMonthViewWnd& month, bool withTasks, int source, const COleDateTime& focus)
    {
        CReloadItemsParamsNEW request;
        request.m_section = section::kCalendar;
        request.m_folderSource = source;
        request.m_focusDate = focus;
        request.m_folders.Add(FolderEntry(foldertype::kEvents));
        if (withTasks)
            request.m_folders.Add(FolderEntry(foldertype::kCalendarTasks));
        return month.ReloadItems(request);
    }

    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0; // Monday
        o.workDays = 0x3E;    // Monday to Friday
    }};
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 900, 600};
    CCalendarViewMaker m_maker;
    CCanvasWnd m_canvas{&m_session.item, &m_maker};
};

} // namespace

TEST_F(MonthViewProgram, TheCalendarOpensInTheMonthOfTodayWithTheStoredEvents)
{
    CMonthViewWnd* month = MonthOf(m_canvas);
    ASSERT_TRUE(month) << "the maker's month view, not a plain one";
    EXPECT_EQ(month->GetViewKind(), viewkind::kMonth);
    const COleDateTime today = GetCurrentDate();
    EXPECT_EQ(month->Table().GetDisplayedMonth(), Day(today.GetYear(), today.GetMonth(), 1));
    EXPECT_EQ(month->Table().GetVisualItemCount(), 0);

    Save(u"Planning", FALSE, today + COleDateTimeSpan(0, 9, 0, 0), today + COleDateTimeSpan(0, 10, 0, 0));
    // 3 to 18 February 2027 (the end is the day after): three pieces of the rows it crosses.
    Save(u"Trip", TRUE, Day(2027, 2, 3), Day(2027, 2, 19));
    ASSERT_EQ(month->ReloadShownFolders(FALSE), 0) << m_env.Log();
    EXPECT_EQ(month->Table().GetVisualItemCount(), 1) << "today's event";

    ShowChosen(*month, Day(2027, 2, 10));
    EXPECT_EQ(month->Table().GetWeekRows(), 4);
    EXPECT_EQ(Pieces(month->Table()), (std::vector<Piece>{{2, 6, kLater}, {7, 13, kEarlier | kLater}, {14, 17, kEarlier}}));

    // Page Down reads the next month: the bar is gone, March's event shows.
    Save(u"March", FALSE, COleDateTime(2027, 3, 2, 9, 0, 0), COleDateTime(2027, 3, 2, 10, 0, 0));
    month->ShowNextPeriod(FALSE);
    EXPECT_EQ(month->Table().GetDisplayedMonth(), Day(2027, 3, 1));
    EXPECT_EQ(month->Table().GetVisualItemCount(), 1) << m_env.Log();
    EXPECT_TRUE(Pieces(month->Table()).empty());
}

TEST_F(MonthViewProgram, WeekAndWeekdayCommandsAreStoredAndTheNextStartShowsThem)
{
    ASSERT_TRUE(MonthOf(m_canvas));
    // Friday 5 to Monday 8 February 2027 under work days only: Friday (0x100) and Monday (0x80).
    Save(u"Long weekend", TRUE, Day(2027, 2, 5), Day(2027, 2, 9));
    ASSERT_EQ(m_canvas.SetMonthShownDays(TRUE, FALSE), 0);
    CMonthViewWnd* month = MonthOf(m_canvas);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->Table().GetColumnCount(), 5);
    EXPECT_TRUE(month->IsCommandChecked(cmd::kWeekdaysOnly));
    ShowChosen(*month, Day(2027, 2, 10));
    EXPECT_EQ(Pieces(month->Table()), (std::vector<Piece>{{4, 4, kLater}, {5, 5, kEarlier}})) << m_env.Log();
    ASSERT_EQ(m_canvas.SetMonthShownDays(TRUE, TRUE), 0);
    EXPECT_EQ(month->Table().GetColumnCount(), 7);
    EXPECT_EQ(Pieces(month->Table()), (std::vector<Piece>{{4, 6, kLater}, {7, 7, kEarlier}}))
        << "the week of 8 February starts a new row";

    ASSERT_EQ(m_canvas.SetMonthWeeks(TRUE, 2), 0);
    EXPECT_TRUE(month->Table().IsWeekMode());
    EXPECT_EQ(month->Table().GetWeekRows(), 2);
    EXPECT_TRUE(month->IsCommandChecked(cmd::kOneWeek + 1));
    EXPECT_FALSE(month->IsCommandChecked(cmd::kFullMonth));
    EXPECT_EQ(month->Table().GetFirstShownDate(), Day(2027, 2, 8)) << "the focused day's week";
    EXPECT_EQ(GetProfileInt(u"Calendar\\Month", u"SW", 0), 2u);

    m_canvas.OnConnectionChanged(FALSE, 9);
    CCanvasWnd again{&m_session.item, &m_maker};
    ASSERT_TRUE(Start(again));
    CMonthViewWnd* restarted = MonthOf(again);
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(restarted->Table().IsWeekMode());
    EXPECT_EQ(restarted->Table().GetWeekRows(), 2) << "two rows show after a new start";
    again.OnConnectionChanged(FALSE, 9);

    // Without the maker the section keeps its plain month.
    CCanvasWnd plain{&m_session.item};
    ASSERT_TRUE(Start(plain));
    EXPECT_FALSE(MonthOf(plain));
    EXPECT_EQ(plain.GetSectionManager()->GetActiveView()->GetViewKind(), viewkind::kMonth);
    plain.OnConnectionChanged(FALSE, 9);
}

// An event dragged in from another window (a day or week table, a list) onto a day of the month moves
// by whole days: it keeps its own time of day and length, as it does when dragged within the month.
TEST_F(MonthViewProgram, AnEventFromAnotherWindowKeepsItsTimeOfDay)
{
    Save(u"Dentist", FALSE, COleDateTime(2027, 2, 2, 10, 15, 0), COleDateTime(2027, 2, 2, 11, 0, 0));
    CMonthViewWnd* month = MonthOf(m_canvas);
    ASSERT_TRUE(month);
    ShowChosen(*month, Day(2027, 2, 10));
    CMonthTable& table = month->Table();
    ASSERT_EQ(table.GetDayDate(0), Day(2027, 2, 1));
    const auto find = [&](const COleDateTime& day, int* index) -> const CCalendarVisualItem* {
        for (int i = 0; i < table.GetVisualItemCount(); ++i) {
            const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
            if (item->m_caption == CString(u"Dentist") && GetDatePart(item->m_begin) == day) {
                *index = i;
                return item;
            }
        }
        return nullptr;
    };
    int index = -1;
    ASSERT_TRUE(find(Day(2027, 2, 2), &index)) << m_env.Log();
    table.GetVisualItem(index)->m_state |= visualstate::kSelected;
    ASSERT_TRUE(table.StartDrag(dragkind::kMouse));
    CDragInfo::GetCurrent()->m_hSourceWnd = m_host.Wnd()->m_hWnd; // as from another window
    std::unique_ptr<COleDataSource> source(table.CreateDataSource(TRUE, 0));
    ASSERT_TRUE(source);
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    RECT thursday;
    table.GetCellRect(3, thursday, 0);
    const CPoint point((thursday.left + thursday.right) / 2, (thursday.top + thursday.bottom) / 2);
    ASSERT_EQ(table.GetDayDate(table.HitTestCell(point, nullptr)), Day(2027, 2, 4));
    EXPECT_EQ(table.OnDragEnter(&data, MK_CONTROL, point), DROPEFFECT_COPY);
    EXPECT_TRUE(table.OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, point)) << m_env.Log();
    CDragInfo::End();
    ASSERT_EQ(month->ReloadShownFolders(FALSE), 0) << m_env.Log();
    const CCalendarVisualItem* copy = find(Day(2027, 2, 4), &index);
    ASSERT_TRUE(copy) << m_env.Log();
    EXPECT_EQ(copy->m_begin, COleDateTime(2027, 2, 4, 10, 15, 0)) << "not at midnight";
    EXPECT_EQ(copy->m_end, COleDateTime(2027, 2, 4, 11, 0, 0));
    EXPECT_TRUE(find(Day(2027, 2, 2), &index)) << "a copy leaves the event in place";
}

// Every load shows the month's title in the header bar and hands the shown weeks to the date navigator
// in the load's transaction (a month at a time, or a week at a time in week mode), without asking it to
// read its marks.
class MonthViewInMainWindow : public MonthViewProgram {
protected:
    testsupport::CRecordingMainFrame m_frame;
};

TEST_F(MonthViewInMainWindow, ALoadCaptionsTheHeaderAndMovesTheNavigator)
{
    CMonthViewWnd* month = MonthOf(m_canvas);
    ASSERT_TRUE(month);
    const struct {
        UINT command;
        int periodDays;
    } cases[] = {{cmd::kFullMonth, 31}, {cmd::kOneWeek + 1, 7}};
    for (const auto& c : cases) {
        month->RunLayoutCommand(c.command);
        ShowChosen(*month, Day(2027, 2, 10));
        CString title;
        month->Table().GetTitle(title);
        EXPECT_FALSE(title.IsEmpty());
        EXPECT_EQ(m_canvas.InfoPane().GetCaption(), title);
        ASSERT_FALSE(m_frame.support.requests.empty());
        const testsupport::NavigatorRequest& told = m_frame.support.requests.back();
        COleDateTime start;
        month->Table().GetStartDate(start);
        EXPECT_EQ(told.date, start);
        EXPECT_EQ(told.periodDays, c.periodDays);
        EXPECT_EQ(told.dayCount, month->Table().GetDayCount());
        EXPECT_EQ(told.reloadDayData, 0);
        EXPECT_TRUE(told.inTransaction);
    }
}

// The program reloads the month view with exactly the folders checked in the navigation pane; what the
// user unchecks is stored as not shown and what he checks again as shown, so the pane reads the check
// marks as he left them at the next start.
TEST_F(MonthViewProgram, TheCheckMarksAreStoredAsTheUserLeavesThem)
{
    CMonthViewWnd* month = MonthOf(m_canvas);
    ASSERT_TRUE(month);
    CDbTreeFolderStorage& tree = m_session.item.GetFolderTreeStorage();
    const auto uidOf = [&tree](int type) {
        const CDbTreeFolderElem* folder = tree.GetDefaultFolder(type, false);
        return folder ? folder->m_uid : 0;
    };
    const int events = uidOf(foldertype::kEvents);
    const int tasks = uidOf(foldertype::kCalendarTasks);
    ASSERT_NE(tasks, 0);
    const auto entry = [](int uid, int type) {
        CFolderInfo folder;
        folder.m_uid = uid;
        folder.m_kind = type == foldertype::kEvents ? folderkind::kFolder : folderkind::kSpecialFolder;
        folder.m_folderType = type;
        return folder;
    };
    const struct {
        const char* what;
        bool withTasks;
        int tasksChecked;
    } steps[] = {{"both shown", true, 1}, {"the tasks unchecked", false, 0}, {"the tasks checked again", true, 1}};
    for (const auto& step : steps) {
        CReloadItemsParamsNEW request;
        request.m_section = section::kCalendar;
        request.m_folderSource = reloadfolders::kExactly;
        request.m_focusDate = Day(2027, 2, 10);
        request.m_folders.Add(entry(events, foldertype::kEvents));
        if (step.withTasks)
            request.m_folders.Add(entry(tasks, foldertype::kCalendarTasks));
        ASSERT_EQ(month->ReloadItems(request), 0) << step.what << m_env.Log();
        EXPECT_EQ(calendartest::CalendarCheckOf(m_session.item.GetDbManager(), tree, tasks), step.tasksChecked) << step.what;
        EXPECT_EQ(calendartest::CalendarCheckOf(m_session.item.GetDbManager(), tree, events), 1) << step.what;
        EXPECT_EQ(month->Table().m_folders.GetSize(), step.withTasks ? 2 : 1);
    }
}

// A change of the checked folders that the panes hand over one folder at a time takes out only the
// items of the folder lost and reads only the folder added: the other items stay as they are, none
// twice.
TEST_F(MonthViewProgram, AnIncrementalChangeReadsOnlyTheFolderItAdds)
{
    ScopedCoreOptions overdueOnToday([](CCoreOptions& o) { o.overdueTasksOnToday = true; });
    const COleDateTime today = GetCurrentDate();
    Save(u"Dentist", FALSE, today + COleDateTimeSpan(0, 10, 0, 0), today + COleDateTimeSpan(0, 11, 0, 0));
    SaveTask(u"Send the invoices", today - COleDateTimeSpan(2.0));
    CMonthViewWnd* month = MonthOf(m_canvas);
    ASSERT_TRUE(month);
    const auto show = [&](bool withTasks, int source) { return ShowFolders(*month, withTasks, source, today); };
    const auto count = [month](int kind) {
        int rows = 0;
        for (int i = 0; i < month->Table().GetVisualItemCount(); ++i)
            rows += month->Table().GetVisualItem(i)->m_kind == kind ? 1 : 0;
        return rows;
    };
    ASSERT_EQ(show(true, reloadfolders::kExactly), 0) << m_env.Log();
    const int events = count(itemkind::kEvent);
    ASSERT_GT(events, 0);
    ASSERT_GT(count(itemkind::kTask), 0) << m_env.Log();
    const CBaseVisualItem* dentist = nullptr;
    for (int i = 0; i < month->Table().GetVisualItemCount() && !dentist; ++i)
        if (month->Table().GetVisualItem(i)->m_kind == itemkind::kEvent)
            dentist = month->Table().GetVisualItem(i);

    ASSERT_EQ(show(false, reloadfolders::kIncremental), 0) << m_env.Log();
    EXPECT_EQ(count(itemkind::kTask), 0);
    EXPECT_EQ(count(itemkind::kEvent), events);
    EXPECT_EQ(month->Table().m_folders.GetSize(), 1);

    ASSERT_EQ(show(true, reloadfolders::kIncremental), 0) << m_env.Log();
    EXPECT_GT(count(itemkind::kTask), 0);
    EXPECT_EQ(count(itemkind::kEvent), events) << "the events are not read twice";
    EXPECT_EQ(month->Table().m_folders.GetSize(), 2);
    bool kept = false;
    for (int i = 0; i < month->Table().GetVisualItemCount(); ++i)
        kept |= month->Table().GetVisualItem(i) == dentist;
    EXPECT_TRUE(kept) << "the event's drawn item is the same one, not read again";
}

// Stored items take only the days they cover: an end at midnight leaves the next day free, a zero
// length at midnight keeps its day, an overdue task shows on today alone, a Sunday-only event is left
// out under work days only; and Go to Today inside the shown month runs no statement.
TEST_F(MonthViewProgram, StoredItemsTakeOnlyTheirOwnDays)
{
    eventtest::ScopedZone zone("UTC");
    eventtest::ScopedClock now(2027, 2, 17, 12, 0); // a Wednesday of February 2027, which starts on a Monday
    ScopedCoreOptions overdueOnToday([](CCoreOptions& o) { o.overdueTasksOnToday = true; });
    Save(u"Late call", FALSE, COleDateTime(2027, 2, 3, 22, 0, 0), Day(2027, 2, 4));
    Save(u"At midnight", FALSE, Day(2027, 2, 4), Day(2027, 2, 4));
    Save(u"Sunday fair", TRUE, Day(2027, 2, 7), Day(2027, 2, 8));
    SaveTask(u"Send the invoices", Day(2027, 2, 8));
    CMonthViewWnd* month = MonthOf(m_canvas);
    ASSERT_TRUE(month);
    const auto cells = [month](const char16_t* caption) {
        std::vector<std::pair<int, int>> found;
        for (int i = 0; i < month->Table().GetVisualItemCount(); ++i) {
            const auto* item = static_cast<const CCalendarVisualItem*>(month->Table().GetVisualItem(i));
            if (item->m_caption.Find(caption) >= 0)
                found.emplace_back(item->m_firstCell, item->m_lastCell);
        }
        return found;
    };
    using Cells = std::vector<std::pair<int, int>>;
    const struct {
        bool workDaysOnly;
        const char16_t* caption;
        Cells cells;
    } cases[] = {
        {false, u"Late call", {{2, 2}}},          // Wednesday 3 February only
        {false, u"At midnight", {{3, 3}}},        // Thursday 4 February
        {false, u"Sunday fair", {{6, 6}}},
        {false, u"Send the invoices", {{16, 16}}}, // due on the 8th: today only
        {true, u"Late call", {{2, 2}}},
        {true, u"At midnight", {{3, 3}}},
        {true, u"Sunday fair", {}},               // no column, not added
        {true, u"Send the invoices", {{12, 12}}}, // today in five columns
    };
    ASSERT_EQ(ShowFolders(*month, true, reloadfolders::kExactly, Day(2027, 2, 10)), 0) << m_env.Log();
    ASSERT_EQ(month->Table().GetDisplayedMonth(), Day(2027, 2, 1));
    for (const auto& c : cases) {
        if (c.workDaysOnly && month->Table().GetColumnCount() == 7) {
            ASSERT_EQ(m_canvas.SetMonthShownDays(TRUE, FALSE), 0) << m_env.Log();
            ASSERT_EQ(month->Table().GetColumnCount(), 5);
        }
        EXPECT_EQ(cells(c.caption), c.cells) << "case " << (&c - cases);
    }

    // Today lies in the shown month: Go to Today moves the focus and reads nothing.
    month->Table().MoveFocusTo(0);
    const COleDateTime first = month->Table().GetFirstShownDate();
    {
        StatementFault counting(1000, faultloop::kInjectedFault);
        month->ShowDate(showdatereason::kToday, GetCurrentDate(), GetCurrentDate());
        EXPECT_EQ(counting.Count(), 0) << "no statement";
    }
    EXPECT_EQ(month->Table().GetFirstShownDate(), first);
    EXPECT_EQ(month->Table().GetDayDate(month->Table().GetFocusCell()), Day(2027, 2, 17));
}
