// The date navigator over a real item manager session: which days its events mark (all-day ends,
// nights, month ends that run into the next block), when it reads the database (once per change of
// the visible days, never with marking or events off), a saved event marked without a read, and a
// lost connection that leaves it without marks and without a message.
#include "ui/calendar/DatePickerTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "db/StatementHook.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/ScopedCoreOptions.h"
#include "support/db/FaultLoop.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace itemmantest;
using namespace pickertest;
using namespace sessiontest;

namespace {

class DateNavigatorProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        SetMessageBoxPresenter(&m_boxes);
        ASSERT_TRUE(m_sink.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 600}, nullptr, 0));
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        m_sink.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
    }
    // A navigator of one month column and two rows showing the date's month, ready and marking.
    CDatePickerManEx& Open(const COleDateTime& focus, int rows = 2)
    {
        CDatePickerManEx& engine = m_host.engine;
        engine.SetFocusDate(focus);
        engine.SetDataSource(&m_session.item.GetDbManager(), u"Local", &m_session.item.GetCategoryMan(),
                             &m_session.item.GetFolderTreeStorage());
        engine.SetReady(TRUE);
        EXPECT_TRUE(m_host.Make(&m_sink, RECT{0, 0, 10, 10}));
        const SIZE block = engine.GetMonthSize();
        ::MoveWindow(m_host.m_hWnd, 0, 0, block.cx + 2, rows * block.cy + (rows - 1) * 2 + 2, TRUE);
        return engine;
    }
    std::unique_ptr<CEventObj> Event(const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end)
    {
        auto event = std::make_unique<CEventObj>();
        event->SetCurrentUser(u"DBA");
        event->SetUserOwner(u"DBA");
        event->AddUser(u"DBA");
        event->SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event->SetName(name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        EXPECT_TRUE(event->SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        return event;
    }
    void Save(CEventObj& event) { ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log(); }
    void Save(const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end)
    {
        Save(*Event(name, allDay, start, end));
    }
    // The marked dates, in cell order (a date once per cell that shows it).
    std::vector<COleDateTime> Marked()
    {
        std::vector<COleDateTime> dates;
        CDatePickerManEx& engine = m_host.engine;
        for (int cell = 0; cell < engine.GetMonthCount() * kDatePickerCells; ++cell)
            if (engine.GetDay(cell).m_items.GetSize() > 0)
                dates.push_back(engine.GetCellDate(cell));
        return dates;
    }

    testsupport::ScopedEnv m_zone{"TZ", "UTC"};
    ScopedCoreOptions m_options{[](CCoreOptions& o) { o.firstDayOfWeek = 0; }};
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    CScriptedMessageBoxPresenter m_boxes;
    CNotifySink m_sink;
    CNavigatorHost m_host;
};

} // namespace

TEST_F(DateNavigatorProgram, AllDayEndsNightsAndMonthEndsMarkTheirDays)
{
    Save(u"Workshop", TRUE, DateOf(2027, 3, 8), DateOf(2027, 3, 9)); // Monday 00:00 to Tuesday 00:00
    Save(u"Night train", FALSE, COleDateTime(2027, 3, 17, 22, 0, 0), COleDateTime(2027, 3, 18, 2, 0, 0));
    Save(u"Fair", TRUE, DateOf(2027, 3, 30), DateOf(2027, 4, 3)); // into April's block
    Save(u"Zero", FALSE, DateOf(2027, 3, 24), DateOf(2027, 3, 24));
    CDatePickerManEx& engine = Open(DateOf(2027, 3, 10));
    ASSERT_EQ(engine.GetMonthCount(), 2);
    EXPECT_EQ(engine.GetReadCount(), 1);
    EXPECT_EQ(engine.GetLoadedSource(), CString(u"Local"));
    const std::vector<COleDateTime> expected{DateOf(2027, 3, 8),  DateOf(2027, 3, 17), DateOf(2027, 3, 18), DateOf(2027, 3, 24),
                                             DateOf(2027, 3, 30), DateOf(2027, 3, 31), DateOf(2027, 4, 1),  DateOf(2027, 4, 2)};
    EXPECT_EQ(Marked(), expected) << m_env.Log();
    const int the8th = int((DateOf(2027, 3, 8) - engine.GetFirstVisibleDay()).GetDays());
    const tagVItemInfo& mark = engine.GetDay(the8th).m_items[0];
    EXPECT_NE(mark.m_itemUid, 0);
    EXPECT_EQ(mark.m_folderUid, m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    // One folder, no category: the day takes the folder's colours.
    const CDbTreeFolderElem* folder = m_session.item.GetFolderTreeStorage().FindByUid(mark.m_folderUid);
    ASSERT_TRUE(folder);
    EXPECT_EQ(engine.GetDay(the8th).m_backgroundColor, int(folder->m_backgroundColor));
}

TEST_F(DateNavigatorProgram, PagingReadsOnceAndTheSameRangeNeverAgain)
{
    Save(u"April", FALSE, COleDateTime(2027, 5, 12, 9, 0, 0), COleDateTime(2027, 5, 12, 10, 0, 0));
    CDatePickerManEx& engine = Open(DateOf(2027, 3, 10));
    EXPECT_EQ(engine.GetReadCount(), 1);
    EXPECT_TRUE(Marked().empty());
    engine.ShowNextMonth();
    EXPECT_EQ(engine.GetReadCount(), 2) << "one read a page";
    EXPECT_EQ(Marked(), std::vector<COleDateTime>{DateOf(2027, 5, 12)});
    engine.LoadDayData(nullptr);
    CReloadDatePickerParams same;
    same.m_date = engine.GetFocusDate();
    same.m_reloadDayData = 1;
    engine.Reload(same);
    EXPECT_EQ(engine.GetReadCount(), 2) << "the same visible days are not read again";

    // A saved event is marked from the change notice, without a read.
    std::unique_ptr<CEventObj> saved = Event(u"Later", FALSE, COleDateTime(2027, 4, 20, 9, 0, 0), COleDateTime(2027, 4, 20, 9, 30, 0));
    Save(*saved);
    // The folder has no settings row of the user (its navigator switch reads 0), as the read ignores.
    const CDbTreeFolderElem* folder = m_session.item.GetFolderTreeStorage().FindByUid(saved->GetFolderUid());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->m_settings.sdn, 0);
    CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
    notice.m_items.Add(saved.release());
    EXPECT_TRUE(engine.OnItemsChanged(notice));
    EXPECT_EQ(Marked(), (std::vector<COleDateTime>{DateOf(2027, 4, 20), DateOf(2027, 5, 12)}));
    EXPECT_EQ(engine.GetReadCount(), 2);
    // Moved to another day: the old mark goes.
    CEventObj* moved = notice.m_items[0]->AsEvent();
    ASSERT_TRUE(moved);
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    ASSERT_TRUE(moved->SetTimes(FALSE, COleDateTime(2027, 4, 22, 9, 0, 0), COleDateTime(2027, 4, 22, 9, 30, 0), &zone,
                                &zone, u"", u"", u"UTC", u"UTC"));
    EXPECT_TRUE(engine.OnItemsChanged(notice));
    EXPECT_EQ(Marked(), (std::vector<COleDateTime>{DateOf(2027, 4, 22), DateOf(2027, 5, 12)}));
}

TEST_F(DateNavigatorProgram, MarkingOrEventsOffReadNothing)
{
    Save(u"Workshop", TRUE, DateOf(2027, 3, 8), DateOf(2027, 3, 9));
    for (const auto& [entry, value] : {std::pair{u"BD", 0}, std::pair{u"SE", 0}}) {
        testsupport::TempHome home;
        WriteProfileInt(u"DN", entry, value);
        WriteProfileInt(u"DN", u"ST", 1);
        CNavigatorHost host;
        host.engine.SetFocusDate(DateOf(2027, 3, 10));
        host.engine.SetDataSource(&m_session.item.GetDbManager(), u"Local", nullptr, nullptr);
        host.engine.SetReady(TRUE);
        {
            StatementFault counting(1000, faultloop::kInjectedFault);
            ASSERT_TRUE(host.Make(&m_sink, RECT{0, 0, 300, 300}));
            host.engine.LoadDayData(nullptr);
            EXPECT_EQ(counting.Count(), 0) << "no statement runs";
        }
        EXPECT_EQ(host.engine.GetReadCount(), 0) << int(entry == CString(u"BD"));
        EXPECT_FALSE(host.engine.m_bBoldMarked && entry == CString(u"BD"));
        host.DestroyWindow();
    }
}

TEST_F(DateNavigatorProgram, ALostConnectionLeavesNoMarksAndNoMessage)
{
    Save(u"Workshop", TRUE, DateOf(2027, 3, 8), DateOf(2027, 3, 9));
    CDatePickerManEx& engine = Open(DateOf(2027, 3, 10));
    ASSERT_FALSE(Marked().empty());
    // The attachment goes while the session still counts as connected.
    CDbManager& db = m_session.item.GetDbManager();
    db.Disconnect(FALSE);
    db.SetConnected(1);
    engine.ShowNextMonth();
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(engine.GetLoadedSource().IsEmpty());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    db.SetConnected(0);
}

// Laid out again, the navigator's pane takes the height of the whole rows of months that fit in it, so
// no half month shows at its bottom; a pane lower than one month keeps its height.
TEST_F(DateNavigatorProgram, ThePaneFitsWholeRowsOfMonths)
{
    for (int height : {300, 520, 40}) {
        CNavigatorHost host;
        host.engine.SetFocusDate(DateOf(2027, 3, 10));
        ASSERT_TRUE(host.Make(&m_sink, RECT{0, 0, 300, height}));
        const int fit = host.engine.FitHeight(height);
        EXPECT_EQ(host.engine.RecalcLayout(), fit) << height;
        RECT client{};
        ::GetClientRect(host.m_hWnd, &client);
        if (fit == 0) {
            EXPECT_EQ(client.bottom, height) << "not one month fits";
        } else {
            EXPECT_LT(fit, height);
            EXPECT_EQ(client.bottom, fit) << height;
            const RECT last = host.engine.GetMonth(host.engine.GetMonthCount() - 1).m_rect;
            EXPECT_EQ(last.bottom + host.engine.GetMargins().bottom, fit) << "the last row of months ends the pane";
        }
        host.DestroyWindow();
    }
}

// After the options changed the navigator lays itself out again: Sunday first and no week numbers give
// narrower months whose weeks start on Sunday, the focus stays and the marks are read again; with
// marking switched off the marks go and nothing is read.
TEST_F(DateNavigatorProgram, OptionChangesRebuildTheMonthsAndTheirMarks)
{
    testsupport::TempHome home;
    WriteProfileInt(u"DN", u"SWN", 1);
    Save(u"Workshop", TRUE, DateOf(2027, 3, 8), DateOf(2027, 3, 9));
    CDatePickerManEx& engine = Open(DateOf(2027, 3, 10));
    ASSERT_EQ(engine.GetReadCount(), 1);
    const int weekColumn = engine.GetWeekNumberWidth();
    ASSERT_GT(weekColumn, 0);
    const RECT before = engine.GetMonth(0).m_rect;
    ASSERT_EQ(engine.GetFirstVisibleDay().GetDayOfWeek(), 2) << "Monday first";

    ScopedCoreOptions sundayFirst([](CCoreOptions& o) { o.firstDayOfWeek = 6; });
    WriteProfileInt(u"DN", u"SWN", 0);
    RECT client{};
    ::GetClientRect(m_host.m_hWnd, &client);
    EXPECT_EQ(engine.RecalcLayout(), engine.FitHeight(client.bottom));
    EXPECT_EQ(engine.GetWeekNumberWidth(), 0);
    const RECT after = engine.GetMonth(0).m_rect;
    EXPECT_EQ(after.right - after.left, before.right - before.left - weekColumn);
    EXPECT_EQ(engine.GetFirstVisibleDay(), DateOf(2027, 2, 28)) << "a Sunday";
    EXPECT_EQ(engine.GetFocusDate(), DateOf(2027, 3, 10));
    EXPECT_EQ(engine.GetCellDate(engine.GetFocusCell()), DateOf(2027, 3, 10));
    EXPECT_EQ(engine.GetReadCount(), 2);
    EXPECT_EQ(Marked(), std::vector<COleDateTime>{DateOf(2027, 3, 8)});

    WriteProfileInt(u"DN", u"BD", 0);
    engine.RecalcLayout();
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(engine.GetReadCount(), 2);
    EXPECT_FALSE(engine.m_bBoldMarked || engine.m_bMarkColors);
}
