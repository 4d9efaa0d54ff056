// The calendar section's manager: the view it opens from the profile and the request, the day
// count within 1..14, the last days of the calendar, and what leaving the section stores.
#include "ui/tables/TableTestHost.h"

#include "core/paths/Profile.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/mainframe/CRecordingMainFrame.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/views/CSectionManagers.h"

#include <gtest/gtest.h>

using tabletest::CTableHost;

namespace {

// Managers open their views straight on the host window, without a canvas or a session. Within a
// test the profile outlives each manager, so what one stores or a test writes decides what the
// next one opens. The message box presenter records beeps instead of sounding them.
class SectionManager : public ::testing::Test {
protected:
    void SetUp() override { SetMessageBoxPresenter(&m_boxes); }
    // The presenter is installed globally but belongs to the fixture, so it is taken out before
    // m_boxes is destroyed.
    void TearDown() override { SetMessageBoxPresenter(nullptr); }

    testsupport::TempHome m_home;
    CScriptedMessageBoxPresenter m_boxes;
    CTableHost m_canvas{0, 0, 800, 500};
};

TEST_F(SectionManager, TheViewToOpenComesFromTheRequestElseTheProfile)
{
    {
        CCalendarSectionManager manager;
        ASSERT_TRUE(manager.ActivateView(m_canvas.Wnd(), nullptr, 0));
        EXPECT_EQ(manager.GetActiveView()->GetViewKind(), 4) << "no \"SView\", no \"LView\": the month";
        EXPECT_EQ(manager.GetActiveView()->GetDlgCtrlID(), 716);
    }
    // From here the profile names the multi-day view, and the cases vary the stored day count
    // alone: 20 is cut to 14, 0 raised to 1, 5 kept.
    WriteProfileInt(u"Calendar", u"SView", 1);
    struct Case {
        int stored;
        int days;
    };
    for (const Case& c : {Case{20, 14}, Case{0, 1}, Case{5, 5}}) {
        WriteProfileInt(u"Calendar\\Day", u"MDN", c.stored);
        CCalendarSectionManager manager;
        ASSERT_TRUE(manager.ActivateView(m_canvas.Wnd(), nullptr, 0));
        EXPECT_EQ(manager.GetActiveView(), &manager.MultiDayView());
        EXPECT_EQ(manager.MultiDayView().Table().GetDayCount(), c.days) << c.stored;
    }
    // The profile still holds 5 days from the last case, so the single day can come only from the
    // request.
    CCalendarSectionManager requested;
    CChangeActiveSectionParams request;
    ASSERT_TRUE(requested.ActivateView(m_canvas.Wnd(), &request, 1));
    EXPECT_EQ(requested.MultiDayView().Table().GetDayCount(), 1) << "a request for the day view shows one day";
}

TEST_F(SectionManager, FourteenDaysAtTheEndOfTheCalendarStartEarlierWithABeep)
{
    CCalendarSectionManager manager;
    ASSERT_TRUE(manager.ActivateView(m_canvas.Wnd(), nullptr, 0));
    const COleDateTime late(4000, 12, 25, 0, 0, 0);
    // Fourteen days from 25 December would run to 7 January 4001. Starting six days earlier, on
    // the 19th, makes 1 January 4001 the last day shown.
    ASSERT_TRUE(manager.ShowMultiDayView(m_canvas.Wnd(), 14, 1, &late));
    EXPECT_EQ(manager.GetActiveView(), &manager.MultiDayView());
    EXPECT_EQ(manager.MultiDayView().Table().GetFirstShownDate(), COleDateTime(4000, 12, 19, 0, 0, 0));
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
    EXPECT_FALSE(::IsWindowVisible(manager.MonthView().m_hWnd));

    // A date before the calendar moves up to its first day, 1 January 1601, and this correction is
    // silent: the beep count stays at 1.
    const COleDateTime early(1600, 5, 1, 0, 0, 0);
    ASSERT_TRUE(manager.ShowMultiDayView(m_canvas.Wnd(), 3, 1, &early));
    EXPECT_EQ(manager.MultiDayView().Table().GetFirstShownDate(), COleDateTime(1601, 1, 1, 0, 0, 0));
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
}

TEST_F(SectionManager, LeavingStoresFolderViewAndSectionButNotASearchView)
{
    testsupport::CRecordingMainFrame frame;
    // The main frame supplies the folder; its uid 42 is what Deactivate stores as "LF".
    frame.folder.m_uid = 42;
    {
        CCalendarSectionManager manager;
        ASSERT_TRUE(manager.ActivateView(m_canvas.Wnd(), nullptr, 15));
        manager.Deactivate();
        EXPECT_EQ(GetProfileInt(u"Calendar", u"LView", 0), 15u);
        EXPECT_EQ(GetProfileInt(u"Calendar", u"LF", 0), 42u);
        EXPECT_EQ(GetProfileInt(u"Common", u"LSect", 0), 3u);
        EXPECT_EQ(manager.GetActiveView(), nullptr);
        EXPECT_EQ(manager.AgendaView().m_hWnd, nullptr);
    }
    {
        CCalendarSectionManager manager;
        ASSERT_TRUE(manager.ActivateView(m_canvas.Wnd(), nullptr, 11));
        manager.EventListView().SetSearchResults(TRUE);
        manager.Deactivate();
        // The 15 is left from the block above. Had the search view been stored, the value would
        // now be 11.
        EXPECT_EQ(GetProfileInt(u"Calendar", u"LView", 0), 15u) << "search results are not remembered";
    }
}

} // namespace
