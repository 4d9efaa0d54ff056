// The conflict line of the event editor on real databases: the searches of CThreadConflictInfo on their
// own connections, what they count (overlaps, touches, series occurrences, Free, deleted and the edited
// event's own rows left out), the cached result and its key, and a destruction during a search that
// waits on a lock.
#include "itemman/CThreadConflictInfo.h"

#include "core/dates/RecurrenceFlags.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageCore.h"
#include "support/MessageRecorder.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace itemmantest;
using namespace sessiontest;
using eventtest::Hours;
using eventtest::Minutes;

namespace {

constexpr HRESULT kCancelled = static_cast<HRESULT>(0x80040502);

COleDateTime At(int month, int day, int hour, int minute = 0) { return COleDateTime(2030, month, day, hour, minute, 0); }

CEventObj MakeEvent(CItemObjMan& manager, const COleDateTime& start, const COleDateTime& end)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(u"Meeting");
    event.SetShowTimeAs(2);
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
    return event;
}

void MakeWeeklyOnMondays(CEventObj& event)
{
    event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, event.GetStart(),
                        COleDateTime());
}

int Store(CItemObjMan& manager, CEventObj& event)
{
    EXPECT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    return event.GetUid();
}

// The editor's window: a window of the test's thread that receives the searches' messages.
class EditorWindow {
public:
    EditorWindow() : m_recorder({}), m_window(m_recorder.Create(0)) {}
    HWND Get() const { return m_window; }
    // Waits for the next finished search, releases it and returns its result code.
    HRESULT WaitForSearch(CThreadConflictInfo& finder)
    {
        MSG msg{};
        EXPECT_GT(GetMessageW(&msg, m_window, kConflictSearchDoneMessage, kConflictSearchDoneMessage), 0);
        EXPECT_TRUE(finder.ReleaseRequest(DWORD(msg.lParam)));
        return HRESULT(DWORD(msg.wParam));
    }

private:
    testsupport::CMessageRecorder m_recorder;
    HWND m_window;
};

// Runs the search for the event to its end and gives the line the editor then shows.
CString ConflictLine(CThreadConflictInfo& finder, EditorWindow& window, const CEventObj& event)
{
    EXPECT_EQ(finder.Check(event), 1);
    EXPECT_EQ(window.WaitForSearch(finder), 0);
    EXPECT_EQ(finder.ComposeText(event), 1);
    return finder.GetText();
}

struct ConflictSession {
    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0};
    SessionEnvironment env;
    ItemManSession session{env};
    CItemObjMan& manager = session.item;
    EditorWindow window;
};

} // namespace

// Single events against the calendar: each case's day holds the other events named, and the edited
// event (not stored) lies on that day from 10:00 to 11:00 unless said otherwise.
TEST(ThreadConflictInfo, CountsTheEventsASingleEventMeets)
{
    ConflictSession s;
    CItemObjMan& manager = s.manager;
    auto other = [&](const COleDateTime& start, const COleDateTime& end, BYTE showTimeAs = 2) {
        CEventObj event = MakeEvent(manager, start, end);
        event.SetShowTimeAs(showTimeAs);
        Store(manager, event);
        return event;
    };
    other(At(3, 5, 10, 30), At(3, 5, 11, 30));
    other(At(3, 6, 9, 30), At(3, 6, 10, 30));
    other(At(3, 6, 10, 45), At(3, 6, 12));
    other(At(3, 7, 11), At(3, 7, 12));
    other(At(3, 8, 10), At(3, 8, 11), 1); // Free
    CEventObj deleted = other(At(3, 9, 10), At(3, 9, 11));
    ASSERT_EQ(manager.DeleteEvent(deleted, COleDateTime(), FALSE, FALSE, FALSE), 0);
    // A daily series 09:30 to 09:45 whose occurrence of 13 March was deleted.
    CEventObj series = MakeEvent(manager, At(3, 10, 9, 30), At(3, 10, 9, 45));
    eventtest::SetDaily(series, At(3, 10, 9, 30), 1, recur::kHasEnd, At(3, 14, 23, 59));
    Store(manager, series);
    ASSERT_EQ(manager.DeleteEvent(series, At(3, 13, 9, 30), TRUE, FALSE, FALSE), 0);
    other(At(3, 15, 10), At(3, 15, 11));

    CThreadConflictInfo finder;
    ASSERT_EQ(finder.Init(s.window.Get(), manager), 1);
    const struct {
        COleDateTime start;
        COleDateTime end;
        const char16_t* line;
    } cases[] = {
        {At(3, 5, 10), At(3, 5, 11), u"This event conflicts with another event on the calendar."},
        {At(3, 6, 10), At(3, 6, 11), u"This event conflicts with other events on the calendar."},
        {At(3, 7, 10), At(3, 7, 11), u"This event is adjacent to another event on the calendar."},
        {At(3, 8, 10), At(3, 8, 11), u""}, // only a Free event
        {At(3, 9, 10), At(3, 9, 11), u""}, // only a deleted event
        {At(3, 12, 9), At(3, 12, 10), u"This event conflicts with another event on the calendar."},
        {At(3, 13, 9), At(3, 13, 10), u""}, // the series' occurrence of that day is deleted
        {At(3, 15, 9), At(3, 15, 10), u"This event is adjacent to another event on the calendar."},
        {At(3, 15, 9), At(3, 15, 10, 1), u"This event conflicts with another event on the calendar."},
    };
    for (const auto& c : cases) {
        const CEventObj edited = MakeEvent(manager, c.start, c.end);
        EXPECT_EQ(ConflictLine(finder, s.window, edited), CString(c.line)) << eventtest::Text(c.start);
    }
}

// A weekly event on Mondays 14:00 to 15:00, stored and edited again: its own rows do not count; of its
// occurrences in the next six months three overlap other events and one only touches one; an overlap
// after the six months does not count.
TEST(ThreadConflictInfo, CountsTheOccurrencesOfARecurringEventThatMeetOthers)
{
    ConflictSession s;
    CItemObjMan& manager = s.manager;
    for (const auto& [start, end] : {std::pair{At(3, 11, 14, 30), At(3, 11, 15, 30)},
                                     std::pair{At(3, 18, 13), At(3, 18, 14, 30)},
                                     std::pair{At(4, 1, 14), At(4, 1, 14, 15)},
                                     std::pair{At(4, 8, 15), At(4, 8, 16)},
                                     std::pair{At(12, 2, 14), At(12, 2, 15)}}) {
        CEventObj event = MakeEvent(manager, start, end);
        Store(manager, event);
    }
    CEventObj weekly = MakeEvent(manager, At(3, 4, 14), At(3, 4, 15));
    MakeWeeklyOnMondays(weekly);
    Store(manager, weekly);

    CThreadConflictInfo finder;
    finder.Init(s.window.Get(), manager);
    EXPECT_EQ(ConflictLine(finder, s.window, weekly),
              CString(u"3 instances of this recurring event conflict with other events on the calendar in the next 6 "
                      u"months."));

    // Moved to Tuesdays it meets nothing.
    CEventObj tuesdays = MakeEvent(manager, At(3, 5, 14), At(3, 5, 15));
    tuesdays.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kTuesday, 1, 1, 0, 0, tuesdays.GetStart(),
                           COleDateTime());
    EXPECT_EQ(ConflictLine(finder, s.window, tuesdays), CString());
}

// The other events reach the edited weekly event (Mondays 14:00 to 15:00) in the ways the search reads
// them apart: a series begun a year before the look-ahead (its occurrences of two Mondays), an all-day
// event on a Monday, and a single event of eleven days over two Mondays (read again for each).
TEST(ThreadConflictInfo, SeriesBegunLongBeforeAllDayAndLongEventsAreCounted)
{
    ConflictSession s;
    CItemObjMan& manager = s.manager;
    CEventObj old = MakeEvent(manager, COleDateTime(2029, 1, 1, 14, 30, 0), COleDateTime(2029, 1, 1, 15, 0, 0));
    eventtest::SetDaily(old, COleDateTime(2029, 1, 1, 14, 30, 0), 1, recur::kHasEnd, At(3, 12, 23, 59));
    Store(manager, old);
    CEventObj allDay = MakeEvent(manager, At(3, 25, 0), At(3, 26, 0));
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    ASSERT_TRUE(allDay.SetTimes(TRUE, At(3, 25, 0), At(3, 26, 0), &zone, &zone, u"", u"", u"UTC", u"UTC"));
    Store(manager, allDay);
    CEventObj longOne = MakeEvent(manager, At(5, 3, 9), At(5, 14, 9));
    Store(manager, longOne);

    CEventObj weekly = MakeEvent(manager, At(3, 4, 14), At(3, 4, 15));
    MakeWeeklyOnMondays(weekly);
    CThreadConflictInfo finder;
    finder.Init(s.window.Get(), manager);
    EXPECT_EQ(ConflictLine(finder, s.window, weekly),
              CString(u"5 instances of this recurring event conflict with other events on the calendar in the next 6 "
                      u"months."));
}

// The kept result serves while the key is unchanged: a new name starts no search, new times do (a moved
// event meets other events), and a Free event gets no search and no line.
TEST(ThreadConflictInfo, TheLastResultServesTheSameKeyOnly)
{
    ConflictSession s;
    CItemObjMan& manager = s.manager;
    CEventObj busy = MakeEvent(manager, At(3, 5, 10), At(3, 5, 11));
    Store(manager, busy);
    CThreadConflictInfo finder;
    finder.Init(s.window.Get(), manager);

    CEventObj edited = MakeEvent(manager, At(3, 5, 10, 30), At(3, 5, 11, 30));
    EXPECT_EQ(ConflictLine(finder, s.window, edited), CString(u"This event conflicts with another event on the calendar."));

    edited.SetName(u"Renamed");
    EXPECT_EQ(finder.Check(edited), 1);
    EXPECT_EQ(finder.GetText(), CString(u"This event conflicts with another event on the calendar."));
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, s.window.Get(), kConflictSearchDoneMessage, kConflictSearchDoneMessage, PM_REMOVE))
        << "a search was started for a new name";

    CEventObj moved = MakeEvent(manager, At(3, 5, 11), At(3, 5, 12));
    EXPECT_FALSE(finder.LastResultServes(moved));
    EXPECT_EQ(ConflictLine(finder, s.window, moved), CString(u"This event is adjacent to another event on the calendar."));

    CEventObj free = MakeEvent(manager, At(3, 5, 10), At(3, 5, 11));
    free.SetShowTimeAs(1);
    EXPECT_EQ(finder.Check(free), 1);
    EXPECT_EQ(finder.GetText(), CString());
    EXPECT_FALSE(PeekMessageW(&msg, s.window.Get(), kConflictSearchDoneMessage, kConflictSearchDoneMessage, PM_REMOVE));

    // A message for a search already released finds nothing.
    EXPECT_FALSE(finder.ReleaseRequest(GetCurrentThreadId()));
}

// A new event saved while its search still runs: the search, reading the calendar after the save, meets the
// stored event itself (the unstored event has no uid to leave out). Its result serves the unstored event
// only; the stored one is searched anew and conflicts with nothing, so Save & Close asks nothing.
TEST(ThreadConflictInfo, AResultForTheUnstoredEventDoesNotServeItOnceStored)
{
    ConflictSession s;
    CItemObjMan& manager = s.manager;
    CThreadConflictInfo finder;
    finder.Init(s.window.Get(), manager);
    CEventObj edited = MakeEvent(manager, At(3, 5, 10), At(3, 5, 11));
    CEventObj saved;
    saved.Copy(edited);
    const int uid = Store(manager, saved);
    ASSERT_NE(uid, 0);

    EXPECT_EQ(ConflictLine(finder, s.window, edited), CString(u"This event conflicts with another event on the calendar."))
        << "the late search met the stored event";
    edited.SetUid(uid);
    ASSERT_FALSE(finder.LastResultServes(edited)) << "the result made before the save serves the stored event";
    EXPECT_EQ(ConflictLine(finder, s.window, edited), CString());
}

// An event without a current user is reported with 0x80040501 and stores nothing.
TEST(ThreadConflictInfo, AnEventWithoutItsCurrentUserIsRefused)
{
    ConflictSession s;
    CThreadConflictInfo finder;
    finder.Init(s.window.Get(), s.manager);
    CEventObj edited = MakeEvent(s.manager, At(3, 5, 10), At(3, 5, 11));
    edited.SetCurrentUser(u"");
    EXPECT_EQ(finder.Check(edited), 1);
    EXPECT_EQ(s.window.WaitForSearch(finder), HRESULT(0x80040501));
    EXPECT_EQ(finder.ComposeText(edited), 0);
}

namespace {

// A search that waits for a row lock another connection holds: it ends only when it is cancelled. With
// startLate, its statement begins only after the stop has been signalled and the first cancel raised.
class LockWaitingFinder : public CThreadConflictInfo {
public:
    LockWaitingFinder(int uid, bool startLate)
        : m_uid(uid), m_startLate(startLate), m_waiting(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~LockWaitingFinder() override { CloseHandle(m_waiting); }
    HANDLE Waiting() const { return m_waiting; }

protected:
    HRESULT Search(CDbDataBase& connection, CEventObj&, CConflictResolutionInfo&, HANDLE cancelEvent) override
    {
        CDbTransaction tr;
        if (tr.Start(connection.GetHandlePtr(), TransactionMode::WriteWait) != 0)
            return tr.m_code;
        SetEvent(m_waiting);
        if (m_startLate) {
            WaitForSingleObject(cancelEvent, INFINITE);
            Sleep(300);
        }
        const std::string sql = "UPDATE EVENTS SET SZ_NAME = 'other' WHERE UID = " + std::to_string(m_uid);
        return connection.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str());
    }

private:
    int m_uid;
    bool m_startLate;
    HANDLE m_waiting;
};

} // namespace

// Destroying the finder while its search waits on a lock returns: the search's statement is cancelled
// and its thread joined, and the search reports that it was cancelled; also when the statement only
// begins after the stop was signalled (a cancel reaches only the statement running when it is raised).
TEST(ThreadConflictInfo, DestroyingTheFinderDuringASearchCancelsIt)
{
    ConflictSession s;
    CEventObj busy = MakeEvent(s.manager, At(3, 5, 10), At(3, 5, 11));
    const int uid = Store(s.manager, busy);

    CDbDataBase holder;
    ASSERT_EQ(dbtest::AttachLocal(holder, s.session.path, u"DBA", u"STANDARD"), 0) << dbtest::EngineError(holder);
    CDbTransaction locked;
    ASSERT_EQ(locked.Start(holder.GetHandlePtr(), TransactionMode::WriteWait), 0);
    const std::string sql = "UPDATE EVENTS SET SZ_NAME = 'mine' WHERE UID = " + std::to_string(uid);
    ASSERT_EQ(holder.ExecuteImmediate(locked.GetHandlePtr(), sql.c_str()), 0) << dbtest::EngineError(holder);

    for (const bool startLate : {false, true}) {
        SCOPED_TRACE(startLate ? "statement begun after the stop" : "statement waiting on the lock");
        {
            auto finder = std::make_unique<LockWaitingFinder>(uid, startLate);
            finder->Init(s.window.Get(), s.manager);
            EXPECT_EQ(finder->Check(busy), 1);
            ASSERT_EQ(WaitForSingleObject(finder->Waiting(), INFINITE), WAIT_OBJECT_0);
            finder.reset();
        }
        // The search may be cut before its statement reached the lock (the waiting mark comes just before
        // the statement): then it ends without a report. A report it gives says it was cancelled.
        MSG msg{};
        while (PeekMessageW(&msg, s.window.Get(), kConflictSearchDoneMessage, kConflictSearchDoneMessage, PM_REMOVE))
            EXPECT_EQ(HRESULT(DWORD(msg.wParam)), kCancelled);
    }
    // Neither stop had to wait past its report limit for a statement nobody cancelled.
    EXPECT_EQ(s.env.Log().find("has not ended yet"), std::string::npos) << s.env.Log();
    locked.Rollback();
    holder.Detach();
}

// Series that end at a Monday midnight, in a zone an hour from UTC: the end is the last moment an occurrence
// may fall, so the occurrence of that Monday afternoon is past it and every earlier one counts. The other
// series (Mondays 14:30 to 15:30 from 11 March, ending 1 April 00:00) meets the edited Mondays 14:00 to
// 15:00 of 11, 18 and 25 March; a single event meets the edited series on 6 May.
TEST(ThreadConflictInfo, SeriesEndingAtAMondayMidnightCountTheirEarlierOccurrences)
{
    eventtest::ScopedZone zone{"Europe/Berlin"};
    eventtest::ScopedClock clock{2030, 3, 4, 8, 0};
    SessionEnvironment env;
    ItemManSession session{env};
    CItemObjMan& manager = session.item;
    EditorWindow window;
    const TIME_ZONE_INFORMATION berlin = eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time");
    auto make = [&](const COleDateTime& start, const COleDateTime& end) {
        CEventObj event = MakeEvent(manager, start, end);
        EXPECT_TRUE(event.SetTimes(FALSE, start, end, &berlin, &berlin, u"", u"", u"W. Europe Standard Time",
                                   u"W. Europe Standard Time"));
        return event;
    };
    auto weeklyUntil = [](CEventObj& event, const COleDateTime& end) {
        event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday | (end.m_dt != 0 ? recur::kHasEnd : 0),
                            1, 1, 0, 0, event.GetStart(), end);
    };
    CEventObj other = make(At(3, 11, 14, 30), At(3, 11, 15, 30));
    weeklyUntil(other, At(4, 1, 0));
    Store(manager, other);
    CEventObj single = make(At(5, 6, 14, 30), At(5, 6, 15, 30));
    Store(manager, single);
    CThreadConflictInfo finder;
    finder.Init(window.Get(), manager);

    const CString conflictsWithOne(u"This event conflicts with another event on the calendar.");
    for (const auto& [start, line] : {std::pair{At(3, 25, 14), conflictsWithOne}, std::pair{At(4, 1, 14), CString()}}) {
        const CEventObj edited = make(start, start + Hours(1));
        EXPECT_EQ(ConflictLine(finder, window, edited), line) << eventtest::Text(start);
    }
    const struct {
        COleDateTime end;
        int conflicts;
    } cases[] = {
        {COleDateTime(), 4}, {At(4, 1, 0), 3}, {At(4, 29, 0), 3}, {At(5, 6, 0), 3}, {At(5, 6, 23, 59), 4},
        {At(5, 7, 0), 4},    {At(9, 2, 0), 4},
    };
    for (const auto& c : cases) {
        CEventObj weekly = make(At(3, 4, 14), At(3, 4, 15));
        weeklyUntil(weekly, c.end);
        CString line;
        line.Format(u"%d instances of this recurring event conflict with other events on the calendar in the next 6 "
                    u"months.", c.conflicts);
        EXPECT_EQ(ConflictLine(finder, window, weekly), line) << eventtest::Text(c.end);
    }
}
