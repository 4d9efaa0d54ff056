// The event editor's conflict line with the real search on a real database: the timer at load and
// after a change, the finder's message bringing the text into the strip, a Free event without one, the
// save question of the states that ask and its answers, a dismissed notice.
#include "ui/editors/CEventConflictNotice.h"

#include "core/dates/RecurrenceFlags.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "support/MessageRecorder.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// The year is the one of the fixture's fixed clock, 4 March 2030, a Monday. The weekdays the tests
// count on depend on it.
COleDateTime At(int month, int day, int hour, int minute = 0) { return COleDateTime(2030, month, day, hour, minute, 0); }

// Builds a busy event in the user's default calendar folder and does not store it. A test that
// wants the search to find it has to save it first.
CEventObj MakeEvent(CItemObjMan& manager, const COleDateTime& start, const COleDateTime& end)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(u"Meeting");
    // 3 is busy and takes part in conflicts; 1 is free and does not.
    event.SetShowTimeAs(3);
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
    return event;
}

// The page: its timer and its strip, recorded.
class CRecordingPage : public IConflictNoticeHost {
public:
    // Starts and stops go into one list so that their order is kept: a start as its delay in
    // milliseconds, a stop as -1.
    void StartConflictTimer(UINT elapseMs) override { timers.push_back(int(elapseMs)); }
    void StopConflictTimer() override { timers.push_back(-1); }
    void ShowConflictNotice(const CString& text) override { notices.push_back(text); }
    std::vector<int> timers;
    std::vector<CString> notices;
};

// The recorder is declared before the window handle, so it is ready when the handle is initialised
// from it.
struct ConflictNoticeSession : ::testing::Test {
    ConflictNoticeSession() : m_recorder({}), m_window(m_recorder.Create(0)) {}

    // Timer 3 runs, the search ends and its message reaches the notice.
    void RunSearch(CEventConflictNotice& notice, const CEventObj& event)
    {
        // The timer call starts the search, and GetMessageW then blocks until the finder's message
        // arrives. The message is handed over directly and not dispatched. Only a result above 0
        // is a message, since 0 is WM_QUIT and -1 an error.
        notice.OnTimer(event);
        MSG msg{};
        ASSERT_GT(GetMessageW(&msg, m_window, CEventConflictNotice::kSearchDoneMessage,
                              CEventConflictNotice::kSearchDoneMessage),
                  0);
        notice.OnSearchDone(msg.wParam, msg.lParam, event);
    }

    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0};
    SessionEnvironment env;
    ItemManSession session{env};
    CItemObjMan& manager = session.item;
    testsupport::CMessageRecorder m_recorder;
    HWND m_window;
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_scoped{m_boxes};
};

// The same sentence is expected in the strip and at the head of the save question.
const char16_t* const kTwoInstances =
    u"2 instances of this recurring event conflict with other events on the calendar in the next 6 months.";

} // namespace

TEST_F(ConflictNoticeSession, TwoConflictsInSixMonthsReachTheStripAndTheSaveAsks)
{
    // Against Mondays from 14:00 to 15:00, 11 March overlaps from 14:30 to 15:00 and 8 April from
    // 14:00 to 14:15. 9 April has the same hours on the wrong day, so the count is 2 and not 3.
    for (const auto& [start, end] : {std::pair{At(3, 11, 14, 30), At(3, 11, 15, 30)},
                                     std::pair{At(4, 8, 13), At(4, 8, 14, 15)},
                                     std::pair{At(4, 9, 14), At(4, 9, 15)}}) { // a Tuesday: not met
        CEventObj other = MakeEvent(manager, start, end);
        ASSERT_EQ(manager.SaveEvent(other, COleDateTime(), FALSE, 0, 0), 0);
    }
    // The edited event, not stored: Mondays 14:00 to 15:00.
    CEventObj weekly = MakeEvent(manager, At(3, 4, 14), At(3, 4, 15));
    // The series starts at the event's own start and has no end, so the six months in the text are
    // what limits the search.
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());

    CThreadConflictInfo finder;
    finder.Init(m_window, manager);
    CRecordingPage page;
    CEventConflictNotice notice(page, finder, ConflictWarningState(true, true, true));
    notice.OnLoaded();
    notice.OnChanged();
    // Loading asks for the search after 1 ms, a change only after 500 ms.
    EXPECT_EQ(page.timers, (std::vector<int>{1, 500}));
    RunSearch(notice, weekly);
    ASSERT_FALSE(page.notices.empty());
    EXPECT_EQ(page.notices.back(), CString(kTwoInstances));

    // One reply is queued before each question, so the two answers cannot change places.
    m_boxes.QueueReply(IDNO);
    EXPECT_FALSE(notice.ConfirmSave(m_window, weekly)) << "No continues editing";
    m_boxes.QueueReply(IDYES);
    EXPECT_TRUE(notice.ConfirmSave(m_window, weekly));
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, CString(u"Scheduling Conflict"));
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              CString(kTwoInstances) +
                  u"\n\nDo you want to save the event?\n\nClick Yes to save changes, click No to continue editing.");
    // The low four bits hold the kind of buttons; the mask drops the icon and default button bits.
    EXPECT_EQ(m_boxes.Boxes()[0].type & 0xF, UINT(MB_YESNOCANCEL));

    // The notice only (state 1) never asks; a dismissed notice hides and asks no more.
    CEventConflictNotice noticeOnly(page, finder, ConflictWarningState(true, false, true));
    EXPECT_TRUE(noticeOnly.ConfirmSave(m_window, weekly));
    // An empty text is what hides the strip. The number of boxes, still 2 below, proves that
    // neither of the last two saves asked.
    notice.Dismiss();
    EXPECT_TRUE(page.notices.back().IsEmpty());
    EXPECT_TRUE(notice.ConfirmSave(m_window, weekly));
    EXPECT_EQ(m_boxes.Boxes().size(), 2u);
    // Ends the searches before the finder, and after it the fixture's window, is destroyed.
    finder.StopAll();
}

TEST_F(ConflictNoticeSession, AFreeEventShowsNoneAndSavesUnasked)
{
    CEventObj other = MakeEvent(manager, At(3, 11, 14, 30), At(3, 11, 15, 30));
    ASSERT_EQ(manager.SaveEvent(other, COleDateTime(), FALSE, 0, 0), 0);
    // It overlaps the stored event from 14:30 to 15:00, so the silence comes from its being free
    // and not from a lack of conflicts.
    CEventObj edited = MakeEvent(manager, At(3, 11, 14), At(3, 11, 15));
    edited.SetShowTimeAs(1); // Free

    CThreadConflictInfo finder;
    finder.Init(m_window, manager);
    CRecordingPage page;
    CEventConflictNotice notice(page, finder, ConflictWarningState(true, true, true));
    // RunSearch is not used here, because it would wait for a message. The empty text has to come
    // straight from the timer call.
    notice.OnTimer(edited);
    ASSERT_FALSE(page.notices.empty());
    EXPECT_TRUE(page.notices.back().IsEmpty()) << "a Free event gets no line";
    EXPECT_TRUE(notice.ConfirmSave(m_window, edited));
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // Busy again, the single event meets the other one.
    edited.SetShowTimeAs(3);
    // The same notice object is used again, which shows that the free state is read from the event
    // at each timer.
    RunSearch(notice, edited);
    EXPECT_EQ(page.notices.back(), CString(u"This event conflicts with another event on the calendar."));
    finder.StopAll();
}

// On an editable page the first option adds 1 and the second adds 2, so both give 3. A page that
// cannot be edited gives 0 whatever the options are.
TEST(ConflictWarningState, FollowsTheTwoOptionsOnEditablePagesOnly)
{
    EXPECT_EQ(ConflictWarningState(true, true, true), 3);
    EXPECT_EQ(ConflictWarningState(true, false, true), 1);
    EXPECT_EQ(ConflictWarningState(false, true, true), 2);
    EXPECT_EQ(ConflictWarningState(false, false, true), 0);
    EXPECT_EQ(ConflictWarningState(true, true, false), 0);
}
