// The agenda view as the program shows it: the canvas given the calendar library's maker over a real
// item manager session. The calendar opens in the agenda with the stored events; the day-count
// commands start the agenda on the focused row's day and are stored for the next start; the agenda
// moves a day at a time and never past the calendar's ends.
#include "ui/tables/TableTestHost.h"

#include "core/paths/Profile.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CAgendaViewWnd.h"
#include "ui/calendar/CCalendarViewMaker.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/CCanvasWnd.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

COleDateTime ViewDay(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0);
}

class AgendaViewProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        WriteProfileInt(u"Calendar", u"SView", 15);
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
    static CAgendaViewWnd* AgendaOf(CCanvasWnd& canvas)
    {
        CBaseSectionManager* manager = canvas.GetSectionManager();
        return manager ? dynamic_cast<CAgendaViewWnd*>(manager->GetActiveView()) : nullptr;
    }
    void Save(const char16_t* name, const COleDateTime& start, const COleDateTime& end)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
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
    for (UINT id = 35384; id <= 35395; ++id)
        EXPECT_EQ(CAgendaViewWnd::DaysOfCommand(id), expected[id - 35384]) << id;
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
    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
    ASSERT_EQ(agenda->Table().GetVisualItemCount(), 3);
    agenda->Table().SetFocusIndex(2);
    agenda->RunDayCountCommand(35391);
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 12));
    EXPECT_EQ(agenda->Table().GetDayCount(), 14);
    EXPECT_EQ(GetProfileInt(u"Calendar\\Agenda", u"MDN", 0), 14u);
    EXPECT_EQ(agenda->Table().GetVisualItemCount(), 1);

    m_canvas.OnConnectionChanged(FALSE, 9);
    CCanvasWnd again{&m_session.item, &m_maker};
    ASSERT_TRUE(Start(again));
    CAgendaViewWnd* next = AgendaOf(again);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Table().GetDayCount(), 14);
    again.OnConnectionChanged(FALSE, 9);
}

TEST_F(AgendaViewProgram, MovesADayAtATimeWithinTheCalendar)
{
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    agenda->ApplyDayCount(30);
    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(2025, 1, 10), ViewDay(2025, 1, 10));
    agenda->ShowNextPeriod(TRUE);
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 11));
    agenda->ShowPreviousPeriod(TRUE);
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(2025, 1, 10));

    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(1601, 1, 1), ViewDay(1601, 1, 1));
    agenda->ShowPreviousPeriod(TRUE);
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(1601, 1, 1));

    agenda->ShowDate(showdatereason::kChosenDate, ViewDay(4000, 12, 20), ViewDay(4000, 12, 20));
    EXPECT_EQ(agenda->GetFirstShownDate(), ViewDay(4000, 12, 2));
}

// A print of the agenda covers its days in the details style.
TEST_F(AgendaViewProgram, SelectedRangeIsTheAgendasDays)
{
    CAgendaViewWnd* agenda = AgendaOf(m_canvas);
    ASSERT_TRUE(agenda);
    const struct {
        int days;
        COleDateTime last;
    } cases[] = {{30, ViewDay(2025, 2, 8)}, {1, ViewDay(2025, 1, 10)}};
    for (const auto& c : cases) {
        agenda->ApplyDayCount(c.days);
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

} // namespace
