// The agenda table over a real database, loaded as the calendar views load their tables (the items of
// the shown days through the calendar enumeration): its settings, rows by day with their day groups,
// the split of items over several days, overdue tasks under today, the order, the row metrics and the
// title.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/base/LocaleData.h"
#include "support/ScopedCoreOptions.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CAgendaTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Saves events and tasks through a real session, loads them into an agenda table by the calendar
// enumeration and compares the rows with expected days, subjects and times. Load sets the start
// date, asks the table for its period, enumerates that period inside a read transaction and lays
// the table out at the end, which also sorts it. Some tests add rows by hand instead, and they
// must call Relayout themselves before they look at the order. The clock stands at 10 February
// 2027, 12:00 UTC, so day 0 is that day when a load starts there.
COleDateTime TableAt(int day, int hour, int minute = 0)
{
    return COleDateTime(2027, 2, day, hour, minute, 0);
}

// Copies by the stored length, so the result is independent of the CString, which is often a
// temporary here.
std::u16string TableText(const CString& text)
{
    return std::u16string(text.GetString(), size_t(text.GetLength()));
}

// A row: its day index, subject and time column.
struct TableRow {
    // Counted from the start date of the load, not from today.
    int day;
    std::u16string subject;
    std::u16string time;
    bool operator==(const TableRow&) const = default;
};

void PrintTo(const TableRow& r, std::ostream* out)
{
    *out << "{" << r.day << " " << std::string(r.subject.begin(), r.subject.end()) << " | "
         << std::string(r.time.begin(), r.time.end()) << "}";
}

class AgendaTableProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        ASSERT_TRUE(m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400},
                                     m_host.Wnd(), 1));
        m_table.RefreshFonts();
    }
    void TearDown() override
    {
        // If SetUp stopped before the window was made there is nothing to destroy.
        if (m_table.m_hWnd)
            m_table.DestroyWindow();
    }

    // Gives 0 when the storage has no default folder of that type; a save or an enumeration would
    // then run with folder 0, so look here first when rows are missing.
    int Folder(int folderType)
    {
        const CDbTreeFolderElem* folder = m_session.item.GetFolderTreeStorage().GetDefaultFolder(folderType, false);
        return folder ? folder->m_uid : 0;
    }

    CEventObj Save(const char16_t* name, const COleDateTime& start, const COleDateTime& end, BOOL allDay = FALSE)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(Folder(foldertype::kEvents));
        event.SetName(name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        // Fatal checks need a function that returns void. This one returns the event, so a failed
        // save is reported and the test continues.
        EXPECT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        EXPECT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
        return event;
    }

    // The view's load: the range from the start date, then every item of the shown days.
    void Load(const COleDateTime& start)
    {
        CReloadItemsParamsNEW request;
        request.m_focusDate = start;
        // The start date has to be set before GetShownPeriod below, or the enumeration would cover
        // the range of the load before.
        m_table.OnOptionsChanged(&request);
        m_table.SetItemSources(&m_session.item.GetCategoryMan(), &m_session.item.GetFolderTreeStorage());
        CDbManager& db = m_session.item.GetDbManager();
        CDbTransaction tr;
        const TransactionBlock block = GetTransactionBlock(TransactionMode::ReadNoWait);
        ASSERT_EQ(db.StartTransaction(tr, block.length, block.bytes), 0);
        // The range, the user and the folders bound the query. Categories are resolved through the
        // session's manager, which the table was also given above.
        CDbEnumItemsParams enumeration;
        enumeration.m_user = u"DBA";
        m_table.GetShownPeriod(enumeration.m_rangeStart, enumeration.m_rangeEnd);
        enumeration.m_privateMode = 1;
        enumeration.m_wantOccurrences = 1;
        enumeration.m_wantCategories = 1;
        enumeration.m_categories = &m_session.item.GetCategoryMan();
        // The calendar reads tasks through its tasks entry, as the navigation pane hands it over.
        for (int type : {foldertype::kEvents, foldertype::kCalendarTasks}) {
            CFolderInfoEx folder;
            folder.m_uid = Folder(type);
            folder.m_kind = type == foldertype::kEvents ? folderkind::kFolder : folderkind::kSpecialFolder;
            folder.m_folderType = type;
            enumeration.m_folders.Add(folder);
        }
        CAgendaTable* table = &m_table;
        // Runs once for each item found, inside EnumItemsForCalendar. The table splits an item
        // over several days itself, so one call can add more than one row.
        enumeration.m_callback = [table](CDbEnumItemResultData* row) {
            CAddLoadedItemRecord record;
            record.table = table;
            record.item = row->m_item;
            CBaseTableCalendar::AddLoadedItemToTable(record);
            return 0;
        };
        try {
            db.EnumItemsForCalendar(tr, enumeration);
        } catch (CDbStatus* status) {
            ADD_FAILURE() << "the enumeration failed: " << std::hex << status->GetCode() << " " << m_env.Log();
            // The status is thrown as a pointer, so whoever catches it must delete it. The load
            // then goes on with the rows read so far.
            delete status;
        }
        tr.Commit();
        // Rows are appended in the order they arrive; this call sorts them and places them under
        // their days.
        m_table.Relayout(TRUE);
    }

    std::vector<TableRow> Rows()
    {
        std::vector<TableRow> rows;
        for (int i = 0; i < m_table.GetVisualItemCount(); ++i) {
            // The cast holds because this table keeps its day groups in a list of their own. The
            // visual items are calendar rows only, so index 0 is the first event and not a header.
            const auto* row = static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(i));
            rows.push_back({row->m_firstCell, TableText(row->m_caption), TableText(CAgendaTable::TimeText(*row))});
        }
        return rows;
    }

    // Expected times are made with the program's own formatter, so the tests hold for 12-hour and
    // 24-hour formats alike. The date itself does not matter.
    std::u16string Time(int hour, int minute = 0) { return TableText(GetTimeText(COleDateTime(2027, 2, 10, hour, minute, 0))); }

    // The clock and the zone come before the session, so the session and the table are already
    // built under the fixed time.
    eventtest::ScopedClock m_clock{2027, 2, 10, 12};
    eventtest::ScopedZone m_utc{"UTC"};
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    tabletest::CTableHost m_host{0, 0, 640, 440};
    CAgendaTable m_table;
};

TEST_F(AgendaTableProgram, StoredSettingsAreKeptWithinTheirBounds)
{
    const struct {
        int stored;
        int days;
    } cases[] = {{0, 1}, {1, 1}, {30, 30}, {366, 366}, {500, 366}};
    // Both limits and a value beyond each: 0 rises to 1, 500 falls to 366, while 1, 30 and 366
    // stay as stored.
    for (const auto& c : cases) {
        WriteProfileInt(u"Calendar\\Agenda", u"MDN", c.stored);
        m_table.LoadSettings(0);
        EXPECT_EQ(m_table.GetDayCount(), c.days) << c.stored;
    }
    WriteProfileInt(u"Calendar\\Agenda", u"CFQ", 9);
    // This setting is read when the fonts are made, not by LoadSettings; the stored 9 is cut to 6.
    m_table.RefreshFonts();
    EXPECT_EQ(m_table.GetFontQuality(), 6);

    // An empty list does not mean unsorted: the table puts in its two standard columns, 15 and
    // then 16, with the same direction.
    m_table.SetSortingColumns({}, FALSE, FALSE);
    const std::vector<CSortingColumnInfo>& sorting = m_table.GetSortingColumns();
    ASSERT_EQ(sorting.size(), 2u);
    EXPECT_EQ(sorting[0].m_nColumn, 15);
    EXPECT_EQ(sorting[0].m_nDirection, 1024);
    EXPECT_EQ(sorting[1].m_nColumn, 16);
    EXPECT_EQ(sorting[1].m_nDirection, 1024);
}

TEST_F(AgendaTableProgram, ItemsShowUnderEachDayTheyTouch)
{
    // Three rows on days 1, 2 and 3: the first shows only the start time, the middle one counts as
    // a whole day, and the last shows only the end time.
    Save(u"Trade fair", TableAt(11, 22), TableAt(13, 9));  // 22:00 D to 09:00 D + 2
    Save(u"Late call", TableAt(15, 23), TableAt(16, 1));   // past midnight, shorter than a day
    Save(u"Lunch", TableAt(12, 12), TableAt(12, 13));
    // The end of an all-day event is exclusive: midnight of the 15th leaves it on the 14th alone,
    // day 4.
    Save(u"Holiday", TableAt(14, 0), TableAt(15, 0), TRUE);
    Load(TableAt(10, 0));
    EXPECT_EQ(Rows(), (std::vector<TableRow>{{1, u"Trade fair", Time(22)},
                                         {2, u"Trade fair", u"All day"},
                                         {2, u"Lunch", Time(12) + u" - " + Time(13)},
                                         {3, u"Trade fair", Time(9)},
                                         {4, u"Holiday", u"All day"},
                                         {5, u"Late call", Time(23) + u" - " + Time(1)}}));
    const auto* first = static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(0));
    const auto* last = static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(3));
    EXPECT_TRUE(first->HasFlags(rowflag::kContinuesLater) && !first->HasFlags(rowflag::kContinuesEarlier));
    EXPECT_TRUE(last->HasFlags(rowflag::kContinuesEarlier) && !last->HasFlags(rowflag::kContinuesLater));
    const auto* late = static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(5));
    // Two hours over midnight stay one row on the 15th. A row for the 16th would show the same
    // call twice.
    EXPECT_TRUE(late->HasFlags(rowflag::kCrossesMidnight)) << "one row over midnight, marked as crossing it";
    EXPECT_FALSE(late->HasFlags(rowflag::kContinuesEarlier | rowflag::kContinuesLater));

    // One day group a shown day, keyed by its date.
    ASSERT_EQ(m_table.GetDayGroups().size(), 5u);
    const CGroupVisualItem* group = m_table.GetDayGroups().front();
    // The key packs year, month and day: 2027 * 65536 + 2 * 256 + 11 = 132841995. Later dates
    // always give larger keys.
    EXPECT_EQ(group->m_spareIndex, 2027 * 65536 + 2 * 256 + 11);
    // The negated key keeps group uids below zero, apart from the positive uids of the rows.
    EXPECT_EQ(group->m_uid, -group->m_spareIndex);
    EXPECT_EQ(TableText(group->m_caption), u"Thursday");
    EXPECT_EQ(m_table.GetDayDate(2), TableAt(12, 0));

    // The last row of a day takes its day header with it.
    m_table.RemoveVisualItem(4);
    EXPECT_EQ(m_table.GetDayGroups().size(), 4u);
    EXPECT_EQ(m_table.GetVisualItemCount(), 5);
}

// The sort reorders the rows the table owns: each row stays the same object, the focus stays on its row.
TEST_F(AgendaTableProgram, SortingMovesTheRowsThemselvesAndTheFocusFollows)
{
    // Nothing is saved, so this load only sets the range and leaves the table empty for the rows
    // added by hand.
    Load(TableAt(10, 0));
    const struct {
        const char16_t* name;
        int hour;
    } added[] = {{u"Evening", 19}, {u"Noon", 12}, {u"Morning", 8}};
    // Added from the latest to the earliest, so the sort has to turn the order around completely.
    for (const auto& a : added) {
        auto* row = new CCalendarVisualItem;
        row->m_kind = itemkind::kEvent;
        row->m_uid = 100 + a.hour;
        row->m_caption = a.name;
        row->m_begin = TableAt(11, a.hour);
        row->m_end = TableAt(11, a.hour + 1);
        ASSERT_TRUE(m_table.AddVisualItem(row));
    }
    // Before the layout the index is still the order of adding. The pointers are kept to recognise
    // the same objects after the sort.
    const CBaseVisualItem* evening = m_table.GetVisualItem(0);
    const CBaseVisualItem* noon = m_table.GetVisualItem(1);
    m_table.SetFocusIndex(0);
    m_table.SetAnchorIndex(1);
    m_table.Relayout(TRUE);
    EXPECT_EQ(Rows(), (std::vector<TableRow>{{1, u"Morning", Time(8) + u" - " + Time(9)},
                                         {1, u"Noon", Time(12) + u" - " + Time(13)},
                                         {1, u"Evening", Time(19) + u" - " + Time(20)}}));
    EXPECT_EQ(m_table.GetVisualItem(2), evening);
    EXPECT_EQ(m_table.m_nFocusIndex, 2);
    // Noon stays at index 1 by chance of its time, so the anchor is compared by object and not by
    // number.
    EXPECT_EQ(m_table.GetVisualItem(m_table.m_nAnchorIndex), noon);
    // GetDayDate takes a row index: row 2 lies on the 11th, while day 2 would be the 12th.
    EXPECT_EQ(m_table.GetDayDate(m_table.m_nFocusIndex), TableAt(11, 0));
}

// The agenda scrolls by whole rows; its bar ranges over the rows and the keys move the focus and the
// top row together.
TEST_F(AgendaTableProgram, ScrollsByWholeRows)
{
    Load(TableAt(10, 0));
    for (int i = 0; i < 40; ++i) {
        auto* row = new CCalendarVisualItem;
        row->m_kind = itemkind::kEvent;
        row->m_uid = 200 + i;
        row->m_caption = u"Slot";
        // Each row starts a minute after the one before, 08:00 to 08:39, so the sort keeps the
        // order of adding and row i stays at index i.
        row->m_begin = TableAt(11, 8, i);
        row->m_end = TableAt(11, 9, i);
        ASSERT_TRUE(m_table.AddVisualItem(row));
    }
    const AgendaRowMetrics& m = m_table.GetMetrics();
    // One step is the gap and the row together. Half a step more than three makes the fourth row
    // visible but not whole.
    const int h = m.rowGap + m.rowHeight;
    ::MoveWindow(m_table.m_hWnd, 0, 0, 600, 3 * h + h / 2, TRUE); // between three and four rows high
    m_table.Relayout(TRUE);
    RECT client;
    m_table.GetClientRect(&client);
    ASSERT_EQ(client.bottom, 3 * h + h / 2);
    EXPECT_EQ(m_table.GetWholeRowsFromTop(), 3);

    auto top = [this] { return m_table.GetTopRow(); };
    auto bar = [this] {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        CustomScrollBar_GetInfo(m_table.m_hWnd, SB_VERT, &info, SIF_ALL);
        return std::vector<int>{info.nMin, info.nMax, int(info.nPage), info.nPos};
    };
    // The last top row: the earliest from which the rows to the end fit.
    int lastTop = 39;
    // Moves up from the last row while one more row would still fit. It measures real rectangles,
    // so it allows for whatever the layout puts between rows.
    while (lastTop > 0 && m_table.GetVisualItem(39)->bottom - m_table.GetVisualItem(lastTop - 1)->top <= client.bottom)
        --lastTop;
    // A scroll bar's last position is nMax - nPage + 1. With lastTop + 2 and a page of 3 this is
    // exactly lastTop.
    EXPECT_EQ(bar(), (std::vector<int>{0, lastTop + 2, 3, 0}));

    for (int i = 0; i < 20; ++i)
        m_table.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(top(), 20);
    m_table.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(top(), 14) << "three rows and the one that did not fit, then the page that ends there";
    m_table.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    // From row 14 the rows 14, 15 and 16 are whole and 17 is cut, so 17 becomes the top and no row
    // is skipped.
    EXPECT_EQ(top(), 17) << "the first row that did not fit";
    EXPECT_EQ(bar()[3], 17);
    m_table.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(top(), lastTop);
    m_table.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(top(), lastTop) << "nothing below the last row";
    m_table.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(top(), 0);
    // The high byte is the vertical code, here 1 for a line down, and 0xFF in the low byte means
    // no sideways scroll. With the bytes swapped below, only a sideways move is asked for, and the
    // agenda answers 0.
    EXPECT_EQ(m_table.OnScroll(0x1FF, 0), 1) << "the wheel and the drag scroll a row";
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(m_table.OnScroll(0xFF01, 0), 0);

    auto key = [this](UINT k) { m_table.SendMessage(WM_KEYDOWN, WPARAM(k), 1); };
    key(VK_HOME);
    EXPECT_EQ(m_table.m_nFocusIndex, 0);
    EXPECT_EQ(top(), 0);
    key(VK_NEXT);
    // The focus moves by the three whole rows of a page, and the top row moves with it.
    EXPECT_EQ(m_table.m_nFocusIndex, 3);
    EXPECT_EQ(top(), 3);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(m_table.m_nFocusIndex, 6);
    // With 3 on top, rows 3 to 5 are whole. The focus on 6 needs one step more, which shows 4 to
    // 6.
    EXPECT_EQ(top(), 4) << "the focus row is kept in view";
    key(VK_END);
    EXPECT_EQ(m_table.m_nFocusIndex, 39);
    EXPECT_EQ(top(), lastTop);
    key(VK_PRIOR);
    // A page back from the last row is 39 - 3 = 36, and the selection goes with the focus.
    EXPECT_EQ(m_table.m_nFocusIndex, 36);
    EXPECT_TRUE(m_table.GetVisualItem(36)->HasState(visualstate::kSelected));

    // Everything fits: the top row goes back to the first and the bar goes.
    ::MoveWindow(m_table.m_hWnd, 0, 0, 600, 50 * h, TRUE);
    // Forty rows fit into a height of fifty steps. The resize alone has to correct the top row, as
    // no Relayout is called here.
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(bar(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(AgendaTableProgram, AnOverdueTaskShowsUnderToday)
{
    // The option must be set before the load, because the day of a row is decided when the item is
    // added.
    ScopedCoreOptions overdueOnToday([](CCoreOptions& o) { o.overdueTasksOnToday = true; });
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetName(u"Send the invoices");
    task.SetFolderUid(Folder(foldertype::kTasks));
    // Due on the 8th, two days before the shown range. It appears under day 0 only because today,
    // the 10th, is in that range.
    task.SetDueDate(TableAt(8, 0));
    ASSERT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
    Load(TableAt(10, 0));
    EXPECT_EQ(Rows(), (std::vector<TableRow>{{0, u"Send the invoices", u"Overdue"}}));
}

TEST_F(AgendaTableProgram, AClickWithWholeOccurrencesSelectsEveryDayOfIt)
{
    WriteProfileInt(u"Calendar\\Agenda", u"PMIS", 1);
    m_table.LoadSettings(0);
    Save(u"Conference", TableAt(11, 9), TableAt(13, 17));
    Save(u"Dentist", TableAt(12, 8), TableAt(12, 9));
    Load(TableAt(10, 0));
    // Conference gives three rows, one for each day from the 11th to the 13th, and Dentist one.
    ASSERT_EQ(m_table.GetVisualItemCount(), 4);
    RECT second;
    m_table.GetVisualItemRect(m_table.GetVisualItem(1), second);
    // The click lands in the middle of the conference's second day, a little in from the left
    // edge.
    m_table.OnItemButtonDown(0, second.left + 20, (second.top + second.bottom) / 2);
    std::vector<std::u16string> selected;
    for (int i = 0; i < m_table.GetVisualItemCount(); ++i)
        if (m_table.GetVisualItem(i)->HasState(visualstate::kSelected))
            selected.push_back(TableText(static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(i))->m_caption));
    // Dentist stands between the conference rows and must stay unselected, so the selection goes
    // by the item and is not a range of rows.
    EXPECT_EQ(selected, (std::vector<std::u16string>{u"Conference", u"Conference", u"Conference"}));
}

TEST_F(AgendaTableProgram, RowsWithEqualTimesOrderBySubjectThenSingleBeforeRecurring)
{
    CCalendarVisualItem a, b;
    a.m_firstCell = b.m_firstCell = 0;
    a.m_begin = b.m_begin = TableAt(10, 9);
    a.m_end = b.m_end = TableAt(10, 10);
    a.m_caption = u"alpha";
    b.m_caption = u"Beta";
    // By character code the capital B would come before the small a; the comparison ignores case,
    // so alpha is first.
    EXPECT_LT(CAgendaTable::CompareRows(a, b), 0);
    b.m_caption = u"ALPHA";
    b.m_flags = rowflag::kRecurring;
    // Ignoring case the subjects are now equal, and the recurring flag decides: the single row
    // comes first.
    EXPECT_LT(CAgendaTable::CompareRows(a, b), 0);
    b.m_flags = 0;
    EXPECT_EQ(CAgendaTable::CompareRows(a, b), 0) << "alike rows are equal";
    // A sort needs this: a row that came out before itself would break the ordering.
    EXPECT_EQ(CAgendaTable::CompareRows(a, a), 0);
}

// Thirty days as people keep them, painted in the three colour themes at 96 and 144 DPI, in both
// selection styles and with large day numbers.
TEST_F(AgendaTableProgram, PicturesOfThirtyDays)
{
    ScopedCoreOptions overdueOnToday([](CCoreOptions& o) { o.overdueTasksOnToday = true; });
    Save(u"Quarterly planning with the regional sales managers and the finance team", TableAt(10, 9), TableAt(10, 10));
    Save(u"Συνάντηση με τον Νίκο", TableAt(10, 15), TableAt(10, 16));
    Save(u"Trade fair", TableAt(11, 22), TableAt(13, 9));
    Save(u"Lunch with Ελένη", TableAt(12, 12), TableAt(12, 13));
    Save(u"Holiday", TableAt(14, 0), TableAt(15, 0), TRUE);
    Save(u"Late call", TableAt(15, 23), TableAt(16, 1));
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetName(u"Send the invoices");
    task.SetFolderUid(Folder(foldertype::kTasks));
    task.SetDueDate(TableAt(8, 0));
    ASSERT_EQ(m_session.item.SaveTask(task, 0, 0), 0) << m_env.Log();
    RegisterUiImageResources();
    InitDateTimeFormats();
    // A note and a birthday as the calendar's other readers hand them over.
    auto addOthers = [this] {
        auto* note = new CCalendarVisualItem;
        note->m_kind = itemkind::kNote;
        note->m_uid = 9001;
        note->m_folderUid = Folder(foldertype::kNotes);
        note->m_caption = u"Ideas for the spring catalogue";
        // A note has no length, so begin and end are the same moment.
        note->m_begin = note->m_end = TableAt(17, 10);
        m_table.AddVisualItem(note);
        auto* birthday = new CCalendarVisualItem;
        birthday->m_kind = itemkind::kEvent;
        birthday->m_uid = 9002;
        // An event that lives in the contacts folder and carries an age, unlike an ordinary
        // all-day event.
        birthday->m_folderUid = Folder(foldertype::kContacts);
        birthday->m_caption = u"Maria Papadopoulou";
        birthday->m_age = 40;
        birthday->m_flags = rowflag::kAllDay;
        birthday->m_begin = TableAt(20, 0);
        birthday->m_end = TableAt(21, 0);
        m_table.AddVisualItem(birthday);
        m_table.Relayout(TRUE);
    };
    const struct {
        const char* name;
        DWORD base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(0x60, 0x50, 0xDC)}};
    struct Look {
        const char* suffix;
        int fullRow, large;
    };
    for (const auto& theme : themes) {
        WriteProfileInt(u"Colors", u"B", theme.base);
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        CMFCVisualManager::GetInstance();
        LoadUiResources();
        LoadSettingsColors();
        for (int dpi : {96, 144}) {
            const bool first = std::string(theme.name) == "white" && dpi == 96;
            std::vector<Look> looks{{"", 0, 0}};
            // The two extra looks are drawn for white at 96 DPI only, which makes 3 * 2 + 2 = 8
            // pictures in all.
            if (first)
                looks.insert(looks.end(), {Look{"-fullrow", 1, 0}, Look{"-mc", 0, 1}});
            for (const Look& look : looks) {
                WriteProfileInt(u"Calendar\\Agenda", u"LSM", look.fullRow);
                WriteProfileInt(u"Calendar\\Agenda", u"MC", look.large);
                // The settings just written take effect only when they are loaded.
                m_table.LoadSettings(0);
                SetScreenDpi(dpi, dpi);
                ::MoveWindow(m_host.Wnd()->m_hWnd, 0, 0, MulDiv(640, dpi, 96), MulDiv(420, dpi, 96), TRUE);
                ::MoveWindow(m_table.m_hWnd, 0, 0, MulDiv(640, dpi, 96), MulDiv(420, dpi, 96), TRUE);
                // Comes after LoadSettings, which sets the day count from the profile and would
                // replace the 30.
                m_table.SetDayCount(30);
                m_table.RefreshFonts();
                m_table.UpdateColors();
                m_table.UpdateScrollBarStyle();
                Load(TableAt(10, 0));
                addOthers();
                RECT row;
                // Row 2 is clicked so that each picture shows a selected row, which is where the
                // two selection styles differ.
                m_table.GetVisualItemRect(m_table.GetVisualItem(2), row);
                m_table.OnItemButtonDown(0, row.left + 20, (row.top + row.bottom) / 2);
                const std::string path = testsupport::LookPath("calendar/agenda-" + std::string(theme.name) + look.suffix + "-" +
                                                               std::to_string(dpi) + ".png");
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                EXPECT_TRUE(testsupport::RenderWindowToPng(m_table.m_hWnd, path));
                // The suffix is compared as a string, because two character pointers would compare
                // by address.
                if (first && look.suffix == std::string()) {
                    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                    EXPECT_LE(testsupport::CompareWithGolden(picture, "agenda-white-96.png", 8), 200);
                    cairo_surface_destroy(picture);
                }
            }
        }
    }
    WriteProfileInt(u"Calendar\\Agenda", u"LSM", 0);
    WriteProfileInt(u"Calendar\\Agenda", u"MC", 0);
    SetScreenDpi(96, 96);
    CMFCVisualManager::DestroyInstance();
}

// Checks plain arithmetic, so it needs no database or window. In all the cases W = L + m1 + m2,
// and the row height is W - V - (V + 1). For the first, 20 + 9 + 9 = 38 and 38 - 4 - 5 = 29.
TEST(AgendaRowMetrics, FollowFromLineAndHeaderHeights)
{
    const struct {
        int L, H;
        int q, R, m1, m2, W, V, gap, row, arrow;
    } cases[] = {
        {20, 38, 5, 4, 9, 9, 38, 4, 2, 29, 5},  // 96 DPI
        {29, 56, 7, 6, 13, 14, 56, 6, 3, 43, 9}, // 144 DPI: an odd remainder goes to m2
        {20, 21, 5, 0, 5, 4, 29, 2, 2, 24, 5},   // a header lower than a row: R is 0, m2 takes the signed rest
        {18, 80, 5, 26, 31, 31, 80, 9, 4, 61, 5}, // V at most 9
    };
    for (const auto& c : cases) {
        const AgendaRowMetrics m = AgendaRowMetrics::From(c.L, c.H);
        EXPECT_EQ((std::vector<int>{m.q, m.R, m.m1, m.m2, m.W, m.V, m.rowGap, m.rowHeight, m.arrowSize}),
                  (std::vector<int>{c.q, c.R, c.m1, c.m2, c.W, c.V, c.gap, c.row, c.arrow}))
            << "L " << c.L << " H " << c.H;
        EXPECT_EQ(m.groupTopMargin, m.V);
        // The bottom margin is one larger than the top one. Together with the row they fill W: 4 +
        // 29 + 5 = 38 in the first case.
        EXPECT_EQ(m.groupBottomMargin, m.V + 1);
    }
}

TEST_F(AgendaTableProgram, TitlesInTheUsersDateOrder)
{
    // A single day shows no year, a longer range shows it at both ends. The last day is included:
    // 28 December and 29 days more is 26 January.
    const struct {
        const char* locale;
        int days;
        COleDateTime start;
        std::u16string title;
    } cases[] = {
        {"en-US", 1, COleDateTime(2027, 1, 10, 0, 0, 0), u"January 10"},
        {"en-GB", 1, COleDateTime(2027, 1, 10, 0, 0, 0), u"10 January"},
        {"en-US", 30, COleDateTime(2026, 12, 28, 0, 0, 0), u"December 28, 2026 - January 26, 2027 (30 days)"},
    };
    for (const auto& c : cases) {
        platform::SetUserLocaleOverride(c.locale);
        // The formats are taken from the locale when this runs, so it must follow each change of
        // locale and come before the title is asked for.
        InitDateTimeFormats();
        m_table.SetDayCount(c.days);
        CReloadItemsParamsNEW request;
        request.m_focusDate = c.start;
        m_table.OnOptionsChanged(&request);
        CString title;
        m_table.GetTitle(title);
        EXPECT_EQ(TableText(title), c.title) << c.locale;
    }
    platform::SetUserLocaleOverride("");
    // The formats are shared by the whole process and are read again, or later tests would keep
    // those of the last case.
    InitDateTimeFormats();
}

} // namespace
