// The event saves of the database manager on databases made by the program's creation code: events
// saved through the manager are read back through the editing load and compared field by field, and
// occurrence saves, restores, reminder states and the item writer are checked on what the database
// holds afterwards.
#include "dbman/CDbManager.h"

#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"
#include "dbman/ItemSession.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace sessiontest;
using eventtest::Minutes;
using eventtest::Text;

namespace {

// The value has to equal the UID in the first INSERT of EventSession's constructor, which spells
// it out again inside the SQL text. The same holds for the second category.
constexpr int kCategoryWork = 7001;
constexpr int kCategoryHome = 7002;
// Load flag set on an event before a save that is to carry its exceptions along. The test of the
// default words at the end of this series of saves shows that it does not by itself keep a changed
// occurrence.
constexpr DWORD kLoadWithExceptions = 0x10000;
// The event defaults without change flag 0x2, which drops the changed exceptions.
constexpr DWORD kKeepExceptions = 0xF79;

// The item session with two categories of DBA's and the events the tests save.
struct EventSession : ItemSession {
    // The categories go in by plain SQL, past the manager, so that events can refer to them from
    // the first save on. A second session on the same environment would insert the same UIDs
    // again, so the tests make one session for each environment.
    explicit EventSession(SessionEnvironment& env) : ItemSession(env)
    {
        Exec(manager.GetConnection(), {"INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY) VALUES (7001, 'DBA', 'Planning board')",
                            "INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY) VALUES (7002, 'DBA', 'Garden club')"});
    }

    // A timed event of DBA in his calendar, in UTC.
    std::unique_ptr<CEventObj> Event(const COleDateTime& start, const COleDateTime& end, BOOL allDay = FALSE)
    {
        // The event exists in memory only and has UID 0 until a save inserts it. The tests rely on
        // this to tell a refused insert from one that was carried out.
        auto event = std::make_unique<CEventObj>();
        // Needed before any save: SaveEvent answers an empty current user with
        // QRVN_E_MISSING_ARGUMENT.
        event->SetCurrentUser(u"DBA");
        event->SetFolderUid(tree.GetDefaultFolderUid(itemkind::kEvent));
        event->SetName(u"Meeting");
        // Both ends use UTC, so the clock times given here are the ones expected back, with no
        // shift for a zone or for summer time.
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        // EXPECT_ and not ASSERT_, because a fatal assertion returns without a value and does not
        // compile in a function that returns one. After a failure the event is still handed back,
        // and the test goes on with it.
        EXPECT_TRUE(event->SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"UTC", u"UTC"));
        return event;
    }

    // A daily one-hour meeting at 10:00 from 2030-03-10 to 2030-03-20, stored.
    std::unique_ptr<CEventObj> StoredSeries(bool withReminder = false)
    {
        auto event = Event(COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0));
        // The end lies at 23:59 of the last day, after that day's 10:00 start, so 20 March still
        // counts: eleven occurrences, 10 to 20 March.
        eventtest::SetDaily(*event, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                            COleDateTime(2030, 3, 20, 23, 59, 0));
        if (withReminder) {
            // Fifteen minutes before a 10:00 start is 09:45, the time the reminder tests pass on
            // when they set a snoozed state.
            CReminderSpanArray spans;
            spans.Add(Minutes(15));
            event->SetReminder(TRUE, &spans);
        }
        // An empty date with FALSE names no occurrence, so the series is saved as a whole. Zero
        // for both words asks for the default ones, 0x7F0 and 0xF7B.
        EXPECT_EQ(manager.SaveEvent(*event, COleDateTime(), FALSE, 0, 0), 0);
        return event;
    }

    // The event as the editor loads it, with every stored occurrence.
    std::unique_ptr<CEventObj> Load(int uid)
    {
        // A new object that knows only its UID is filled, so whatever the tests compare comes from
        // the database and not from the object that was saved.
        auto event = std::make_unique<CEventObj>(uid);
        event->SetCurrentUser(u"DBA");
        CLoadItemParams request(0.0, event.get(), 0);
        EXPECT_EQ(RunDbTransaction(
                      manager.GetConnection(), TransactionMode::ReadSnapshot,
                      [&](CDbTransaction& tr) { DbLoadEventForEdit(&manager.GetConnection(), &tr, *event, &request); },
                      __FILE__, __LINE__),
                  0);
        return event;
    }

    // The argument is pasted behind FROM as it stands, so it can be a bare table name, which
    // counts the whole table, or a table with a WHERE clause.
    long long Count(const std::string& tableAndCondition)
    {
        return QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM " + tableAndCondition);
    }
    // Meant for queries that give one value. The tests use it with a UID condition, so that one
    // row answers.
    std::string Value(const std::string& sql) { return QueryText(manager.GetConnection(), sql); }
};

// Useful only after a successful save. For an event not yet inserted it gives "0", and a count
// with that condition would say nothing about the event.
std::string UidText(const CBaseObj& item) { return std::to_string(item.GetUid()); }

// FILETIME is a struct of two halves without a comparison operator. As one 64-bit number, two
// stamps can be compared exactly and printed when they differ.
uint64_t FileTicks(const FILETIME& time) { return platform::FileTimeToTicks(time); }

// Compares one stored occurrence with the one in memory. The caller has to have paired them by
// instance date, because the date itself is not compared here.
void ExpectSameException(const CEventInstance& loaded, const CEventInstance& saved)
{
    SCOPED_TRACE(Text(saved.GetInstanceDate()));
    EXPECT_EQ(loaded.IsDeleted(), saved.IsDeleted());
    // For a deleted occurrence the flag is all that is compared; times, name and place are left
    // out.
    if (saved.IsDeleted())
        return;
    EXPECT_EQ(loaded.IsAllDay(), saved.IsAllDay());
    // Dates are compared as text to the second. COleDateTime holds a floating-point number of
    // days, and a trip through the database may change its last digits without changing the time
    // it stands for.
    EXPECT_EQ(Text(loaded.GetStart()), Text(saved.GetStart()));
    EXPECT_EQ(Text(loaded.GetEndTime()), Text(saved.GetEndTime()));
    // The flags say which fields the occurrence has of its own. Comparing them catches a field
    // that shows the right value but has turned from an own value into one of the series, or the
    // other way round.
    EXPECT_EQ(loaded.GetOverrideFlags(), saved.GetOverrideFlags());
    EXPECT_EQ(loaded.GetName(), saved.GetName());
    EXPECT_EQ(loaded.GetLocation(), saved.GetLocation());
    // Without an own priority there is nothing stored for the occurrence to compare, so the check
    // is limited to those that override it.
    if (saved.Overrides(occurrenceoverride::kPriority)) {
        EXPECT_EQ(loaded.GetPriority(), saved.GetPriority());
    }
}

// Compares a loaded event with the object that was saved. The ASSERT_ lines end this function
// only, not the test that called it, so a test goes on after a failure in here.
void ExpectSameEvent(const CEventObj& loaded, const CEventObj& saved)
{
    EXPECT_EQ(loaded.GetFolderUid(), saved.GetFolderUid());
    EXPECT_EQ(loaded.GetGuid(), saved.GetGuid());
    EXPECT_EQ(loaded.GetUserOwner(), saved.GetUserOwner());
    EXPECT_EQ(loaded.GetStoredName(), saved.GetStoredName());
    EXPECT_EQ(loaded.GetLocation(), saved.GetLocation());
    EXPECT_EQ(loaded.GetPriority(), saved.GetPriority());
    EXPECT_EQ(loaded.GetStatus(), saved.GetStatus());
    EXPECT_EQ(loaded.GetShowTimeAs(), saved.GetShowTimeAs());
    EXPECT_EQ(loaded.GetNotesRtf(), saved.GetNotesRtf());
    // Compared to the tick: the save has to leave in the object the very stamp it wrote to the
    // database, not one taken a moment earlier or later.
    EXPECT_EQ(FileTicks(loaded.GetModified()), FileTicks(saved.GetModified()));
    EXPECT_EQ(loaded.IsAllDay(), saved.IsAllDay());
    EXPECT_EQ(Text(loaded.GetStart()), Text(saved.GetStart()));
    EXPECT_EQ(Text(loaded.GetEndTime()), Text(saved.GetEndTime()));
    // The comparison covers all bytes of the structure, including the characters behind the end of
    // the zone names. Two zones with equal names but different leftovers in those arrays would
    // count as different.
    EXPECT_EQ(std::memcmp(&loaded.GetStartZone(), &saved.GetStartZone(), sizeof(TIME_ZONE_INFORMATION)), 0);
    EXPECT_EQ(std::memcmp(&loaded.GetEndZone(), &saved.GetEndZone(), sizeof(TIME_ZONE_INFORMATION)), 0);
    EXPECT_EQ(loaded.IsRecurring(), saved.IsRecurring());
    // Pattern fields are compared for a series only; for a single event they carry no meaning the
    // tests rely on.
    if (saved.IsRecurring()) {
        EXPECT_EQ(loaded.GetRecurrenceFlags(), saved.GetRecurrenceFlags());
        EXPECT_EQ(loaded.GetInterval(), saved.GetInterval());
        EXPECT_EQ(Text(loaded.GetStartDate()), Text(saved.GetStartDate()));
        EXPECT_EQ(Text(loaded.GetEndDate()), Text(saved.GetEndDate()));
    }
    // The sizes must agree before the loop, which runs to the saved size but also indexes the
    // loaded array. The elements are compared by position, so the order of the categories has to
    // survive as well.
    ASSERT_EQ(loaded.GetCategories().GetSize(), saved.GetCategories().GetSize());
    for (int i = 0; i < saved.GetCategories().GetSize(); ++i)
        EXPECT_EQ(loaded.GetCategories()[i], saved.GetCategories()[i]);
    EXPECT_EQ(loaded.IsReminderOn(), saved.IsReminderOn());
    EXPECT_EQ(loaded.IsSnoozed(), saved.IsSnoozed());
    // An event saved without a reminder and without lead times is read with its calendar's default lead
    // times, the reminder off.
    if (saved.IsReminderOn() || saved.GetReminderSpans().GetSize() > 0) {
        // Fatal for the same reason as with the categories: the loop below indexes both arrays
        // with one bound.
        ASSERT_EQ(loaded.GetReminderSpans().GetSize(), saved.GetReminderSpans().GetSize());
        // Lead times are compared as floating-point numbers with a tiny tolerance, as they may
        // lose their last digits on the way through the database.
        for (int i = 0; i < saved.GetReminderSpans().GetSize(); ++i)
            EXPECT_NEAR(double(loaded.GetReminderSpans()[i]), double(saved.GetReminderSpans()[i]), 1e-9);
    }
    EXPECT_EQ(Text(loaded.GetRealReminderTime()), Text(saved.GetRealReminderTime()));
    EXPECT_EQ(Text(loaded.GetReminderInstanceDate()), Text(saved.GetReminderInstanceDate()));
    // With equal counts, and each saved exception found by its date in the loop, the loaded event
    // can hold no further one. The order of the exceptions may differ between the two objects.
    ASSERT_EQ(loaded.GetExceptionCount(), saved.GetExceptionCount());
    for (int i = 0; i < saved.GetExceptionCount(); ++i) {
        // The lookup goes by the date the series gives the occurrence, which stays the same when
        // the occurrence is moved to another time.
        const CEventInstance* stored = loaded.FindException(saved.GetExceptionAt(i)->GetInstanceDate());
        ASSERT_NE(stored, nullptr) << Text(saved.GetExceptionAt(i)->GetInstanceDate());
        ExpectSameException(*stored, *saved.GetExceptionAt(i));
    }
}

// An occurrence is named by the start the series gives it, time included. This is the third one of
// the series from 10 March, and it is still found under 10:00 after a test has moved it to 14:00.
const COleDateTime kMovedDay(2030, 3, 12, 10, 0, 0);
// The occurrence right after kMovedDay, so that a test can hold a changed and a deleted exception
// side by side.
const COleDateTime kDeletedDay(2030, 3, 13, 10, 0, 0);

} // namespace

// Each case starts from the same set of fields, is given its own shape and goes through one
// insert. The object that was saved then serves as the expected value for the one read back.
TEST(DbManagerEvents, NewEventsLoadBackFieldByField)
{
    // The shape function runs after the common fields are set and before the save, so it can add
    // to them or replace them.
    const struct {
        const char* what;
        std::function<void(EventSession&, CEventObj&)> shape;
        BOOL allDay;
    } cases[] = {
        {"single", [](EventSession&, CEventObj&) {}, FALSE},
        {"all-day", [](EventSession&, CEventObj&) {}, TRUE},
        {"recurring with exceptions",
         [](EventSession&, CEventObj& event) {
             // The pattern of StoredSeries, but on an event not yet saved, so that the series and
             // its exceptions go into the database with a single insert.
             eventtest::SetDaily(event, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                                 COleDateTime(2030, 3, 20, 23, 59, 0));
             CEventInstance* moved = event.GetException(kMovedDay, TRUE);
             // Inside a lambda a failed ASSERT_ leaves the lambda only. The test body would go on
             // and save the event as far as it was shaped.
             ASSERT_NE(moved, nullptr);
             // Moves the occurrence from 10:00-11:00 to 14:00-15:30, so both its start and its
             // length differ from the series and neither can be mistaken for an inherited value.
             ASSERT_TRUE(moved->SetTimes(FALSE, COleDateTime(2030, 3, 12, 14, 0, 0),
                                         COleDateTime(2030, 3, 12, 15, 30, 0), &event.GetStartZone(),
                                         &event.GetEndZone(), u"", u"", u"UTC", u"UTC"));
             moved->SetName(TRUE, u"Moved");
             moved->SetLocation(TRUE, u"Room 2");
             // Changes the object only; the deletion reaches the database with the save further
             // down.
             ASSERT_EQ(event.DeleteOccurrence(kDeletedDay), 1);
             event.SetLoadFlags(kLoadWithExceptions);
         },
         FALSE},
    };
    // A fixed zone and a fixed time of 1 March 2030, 08:00, before the first occurrence, make the
    // reminder times independent of the machine and the day the test runs on. Both objects have to
    // live as long as the loop.
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 1, 8, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new environment for each case lets the checks count whole tables such as LOCKS without
        // rows from the case before. The session is declared after the environment it uses and so
        // is destroyed before it.
        SessionEnvironment env;
        EventSession session(env);
        std::unique_ptr<CEventObj> event =
            c.allDay ? session.Event(COleDateTime(2030, 3, 10, 0, 0, 0), COleDateTime(2030, 3, 12, 0, 0, 0), TRUE)
                     : session.Event(COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0));
        // The accented letter makes the check cover characters outside ASCII on the way to the
        // database and back.
        event->SetLocation(u"Room 1 \u00e9");
        event->SetPriority(2);
        event->SetStatus(1);
        event->SetShowTimeAs(showtimeas::kTentative);
        event->SetNotesRtf("{\\rtf1\\ansi Agenda\\par}");
        event->GetCategories().Add(kCategoryWork);
        event->GetCategories().Add(kCategoryHome);
        // Thirty minutes, unlike the fifteen of StoredSeries. The expected reminder times at the
        // end of the loop are derived from this value.
        CReminderSpanArray spans;
        spans.Add(Minutes(30));
        event->SetReminder(TRUE, &spans);
        c.shape(session, *event);

        ASSERT_EQ(session.manager.SaveEvent(*event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
        ASSERT_NE(event->GetUid(), 0);
        // No row may stay behind in LOCKS. A lock left over would outlast the save that took it,
        // which is why most tests here end with this check.
        EXPECT_EQ(session.Count("LOCKS"), 0);
        // An insert is logged with action 'I', exactly once, whatever number of exceptions came
        // along with the event.
        EXPECT_EQ(session.Count("LOG WHERE SZ_ACTION = 'I' AND UID = " + UidText(*event)), 1);
        std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
        ExpectSameEvent(*loaded, *event);
        // Start minus thirty minutes. The all-day event starts at midnight on 10 March, which
        // gives 23:30 on the 9th; the others start at 10:00 and give 09:30. For the series it is
        // the first occurrence that counts.
        EXPECT_EQ(Text(loaded->GetRealReminderTime()), c.allDay ? "2030-03-09 23:30:00" : "2030-03-10 09:30:00");
    }
}

// Both cases make the same two changes in memory, a new name and a category, and differ only in
// field-mask bit 0x1. What reaches the database shows what the bit holds back.
TEST(DbManagerEvents, AnUpdateRewritesTheSeriesUnlessTheMaskKeepsIt)
{
    const struct {
        DWORD fieldMask;
        DWORD changeFlags;
        const char* storedName;
    } cases[] = {
        {0x7F0, 0xF7B, "Planning"},
        {0x7F1, 0xF7B, "Meeting"}, // series row kept; categories still rewritten
    };
    for (const auto& c : cases) {
        // The trace prints the mask in decimal: 2032 stands for 0x7F0 and 2033 for 0x7F1.
        SCOPED_TRACE(c.fieldMask);
        SessionEnvironment env;
        EventSession session(env);
        std::unique_ptr<CEventObj> event = session.StoredSeries();
        event->SetName(u"Planning");
        // StoredSeries adds no category, so the one row counted below can come only from this
        // update.
        event->GetCategories().Add(kCategoryHome);
        ASSERT_EQ(session.manager.SaveEvent(*event, COleDateTime(), FALSE, c.fieldMask, c.changeFlags), 0)
            << env.Log();
        EXPECT_EQ(session.Value("SELECT SZ_NAME FROM EVENTS WHERE UID = " + UidText(*event)), c.storedName);
        EXPECT_EQ(session.Count("CATEGORIES WHERE UID = " + UidText(*event)), 1);
        EXPECT_EQ(session.Count("LOG WHERE SZ_ACTION = 'U' AND UID = " + UidText(*event)), 1);
        EXPECT_EQ(session.Count("LOCKS"), 0);
        std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
        // The stamp in the object and the stored one have to agree also in the case where the
        // series row is kept.
        EXPECT_EQ(FileTicks(loaded->GetModified()), FileTicks(event->GetModified()));
    }
}

// Takes one occurrence there and back: first it is saved as an exception beside an untouched
// series, then the exception is removed again, each time checked in the tables and through a new
// load.
TEST(DbManagerEvents, AnOccurrenceIsStoredAsItsExceptionAndRestoredToTheSeries)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    // TRUE has the exception made where the series has none for that day yet, as here. The object
    // belongs to the event, so the event has to outlive the pointer.
    CEventInstance* exception = event->GetException(kMovedDay, TRUE);
    ASSERT_NE(exception, nullptr);
    exception->SetName(TRUE, u"Only this one");
    ASSERT_EQ(session.manager.SaveEvent(*event, kMovedDay, TRUE, 0x7F0, 0xF7B), 0) << env.Log();

    EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + UidText(*event)), 1);
    EXPECT_EQ(session.Value("SELECT SZ_NAME FROM EVENTS WHERE UID = " + UidText(*event)), "Meeting");
    // A filled DT_INSTANCE marks a log row that is about one occurrence; an update of the whole
    // series leaves it NULL.
    EXPECT_EQ(session.Count("LOG WHERE SZ_ACTION = 'U' AND DT_INSTANCE IS NOT NULL AND UID = " + UidText(*event)), 1);
    EXPECT_EQ(session.Count("LOCKS"), 0);
    std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
    ASSERT_EQ(loaded->GetExceptionCount(), 1);
    ExpectSameException(*loaded->GetExceptionAt(0), *exception);
    EXPECT_EQ(FileTicks(loaded->GetModified()), FileTicks(event->GetModified()));

    // The occurrence flag with field-mask bit 0x4 returns the occurrence to the series.
    ASSERT_EQ(session.manager.SaveEvent(*loaded, kMovedDay, TRUE, 0x4, 0), 0) << env.Log();
    // The restore has to take the exception out of the object too, not just out of the table, or
    // the object would no longer match what is stored.
    EXPECT_EQ(loaded->GetExceptionCount(), 0);
    EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + UidText(*event)), 0);
    // A restore has its own log action, 'R', and is not counted among the updates.
    EXPECT_EQ(session.Count("LOG WHERE SZ_ACTION = 'R' AND UID = " + UidText(*event)), 1);
    EXPECT_EQ(session.Count("LOCKS"), 0);
    EXPECT_EQ(session.Load(event->GetUid())->GetExceptionCount(), 0);
}

// Two copies of one event compete: the older one asks for a restore after the newer one has been
// saved.
TEST(DbManagerEvents, ARestoreFromAStaleCopyIsRefused)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    event->GetException(kMovedDay, TRUE)->SetName(TRUE, u"Only this one");
    ASSERT_EQ(session.manager.SaveEvent(*event, kMovedDay, TRUE, 0x7F0, 0xF7B), 0);
    // Loaded before the next save, so this copy knows the exception but not the change that
    // follows. The order of the two steps is what makes it stale.
    std::unique_ptr<CEventObj> stale = session.Load(event->GetUid());
    event->SetName(u"Changed meanwhile");
    // Saved with kKeepExceptions because the default words would drop the changed occurrence. Then
    // no row would be left to restore, and the count below could not show that the refusal kept
    // it.
    ASSERT_EQ(session.manager.SaveEvent(*event, COleDateTime(), FALSE, 0x7F0, kKeepExceptions), 0);

    EXPECT_EQ(session.manager.SaveEvent(*stale, kMovedDay, TRUE, 0x4, 0), QRVN_E_ITEM_CHANGED_ELSEWHERE);
    EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + UidText(*event)), 1);
    EXPECT_EQ(session.Count("LOCKS"), 0);
}

// A snooze belongs to one occurrence. Saving 14 March must leave the snooze for 12 March alone,
// while saving 12 March itself ends it.
TEST(DbManagerEvents, AnOccurrenceSaveKeepsAReminderSnoozedForAnotherOccurrence)
{
    const COleDateTime snoozedDay(2030, 3, 12, 10, 0, 0);
    const struct {
        COleDateTime savedOccurrence;
        bool staysSnoozed;
    } cases[] = {
        {COleDateTime(2030, 3, 14, 10, 0, 0), true},
        {snoozedDay, false},
    };
    eventtest::ScopedZone zone("Etc/UTC");
    // The clock stands at 09:50, between the reminder at 09:45 and the time it is snoozed to,
    // 09:55, so the snooze is still running when the occurrence is saved.
    eventtest::ScopedClock clock(2030, 3, 12, 9, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.savedOccurrence));
        SessionEnvironment env;
        EventSession session(env);
        std::unique_ptr<CEventObj> event = session.StoredSeries(true);
        // The occurrence starts at 10:00, its reminder with a lead of fifteen minutes is due at
        // 09:45, and it is put off to 09:55. That last time is the one read back further down.
        event->SetReminderState(COleDateTime(2030, 3, 12, 9, 55, 0), snoozedDay, Minutes(5),
                                COleDateTime(2030, 3, 12, 9, 45, 0), TRUE);
        // The state is stored by a call of its own and checked through a load, so that a lost
        // snooze later on can only be the work of the occurrence save.
        ASSERT_EQ(session.manager.SaveReminderState(*event), 0) << env.Log();
        ASSERT_TRUE(session.Load(event->GetUid())->IsSnoozed());

        CEventInstance* exception = event->GetException(c.savedOccurrence, TRUE);
        ASSERT_NE(exception, nullptr);
        exception->SetLocation(TRUE, u"Elsewhere");
        ASSERT_EQ(session.manager.SaveEvent(*event, c.savedOccurrence, TRUE, 0xC2, 0x48), 0) << env.Log();

        std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
        // In both cases the reminder itself stays on; what an occurrence save can end is the
        // snooze.
        EXPECT_TRUE(loaded->IsReminderOn());
        // The cast turns any nonzero result into true, so the comparison does not depend on the
        // value being exactly 1.
        EXPECT_EQ(bool(loaded->IsSnoozed()), c.staysSnoozed);
        if (c.staysSnoozed) {
            EXPECT_EQ(Text(loaded->GetReminderInstanceDate()), Text(snoozedDay));
            EXPECT_EQ(Text(loaded->GetRealReminderTime()), "2030-03-12 09:55:00");
        }
    }
}

// The connection belongs to DBA in both cases; only the user named in the object changes. A state
// set for somebody else is passed over.
TEST(DbManagerEvents, TheReminderStateIsStoredOnlyForTheConnectionsUser)
{
    const struct {
        const char16_t* currentUser;
        bool stored;
    } cases[] = {
        {u"DBA", true},
        {u"ANNA", false},
    };
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 12, 9, 50);
    for (const auto& c : cases) {
        SessionEnvironment env;
        EventSession session(env);
        std::unique_ptr<CEventObj> event = session.StoredSeries(true);
        // Changed after the series was stored as DBA, so the event itself is valid and only the
        // reminder state is affected.
        event->SetCurrentUser(c.currentUser);
        event->SetReminderState(COleDateTime(2030, 3, 12, 9, 55, 0), COleDateTime(2030, 3, 12, 10, 0, 0),
                                Minutes(5), COleDateTime(2030, 3, 12, 9, 45, 0), TRUE);
        // The result is 0 also when nothing is stored, so a caller cannot tell the cases apart by
        // it. The load in the next step, made as DBA, is the real check.
        EXPECT_EQ(session.manager.SaveReminderState(*event), 0);
        EXPECT_EQ(bool(session.Load(event->GetUid())->IsSnoozed()), c.stored) << CStringA(c.currentUser).GetString();
    }
}

// The call reports success for an item that is not an event, and the refusal shows only in the
// log. A caller that needs to know has to check the kind itself.
TEST(DbManagerEvents, TheReminderStateOfAnotherKindIsRefusedQuietly)
{
    SessionEnvironment env;
    EventSession session(env);
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    EXPECT_EQ(session.manager.SaveReminderState(contact), 0);
    EXPECT_TRUE(Contains(env.Log(), "SaveReminderState"));
}

// Three refusals in a row against one stored series: no current user, no current user in the
// second event, and no users at all. The tables are checked once at the end, which covers all
// three.
TEST(DbManagerEvents, AnEventWithoutUserOrUsersIsRefusedBeforeAnythingIsWritten)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> stored = session.StoredSeries();
    // Counted after the series was stored, so its own insert is part of the base and any further
    // row would come from the refused saves.
    const long long logRows = session.Count("LOG");

    std::unique_ptr<CEventObj> withoutUser = session.Event(COleDateTime(2030, 3, 10, 10, 0, 0),
                                                           COleDateTime(2030, 3, 10, 11, 0, 0));
    withoutUser->SetCurrentUser(u"");
    EXPECT_EQ(session.manager.SaveEvent(*withoutUser, COleDateTime(), FALSE, 0, 0), QRVN_E_MISSING_ARGUMENT);
    EXPECT_EQ(withoutUser->GetUid(), 0);

    std::unique_ptr<CEventObj> second = session.Event(COleDateTime(2030, 3, 11, 10, 0, 0),
                                                      COleDateTime(2030, 3, 11, 11, 0, 0));
    second->SetCurrentUser(u"");
    // This event is valid, and only the second one is not. If the first were written before the
    // second is checked, the name "Split" would show up in EVENTS below.
    stored->SetName(u"Split");
    EXPECT_EQ(session.manager.SaveEvent(*stored, COleDateTime(), FALSE, 0, 0, second.get()), QRVN_E_MISSING_ARGUMENT);

    // A new copy, because the object above carries the name that was never stored. It has a
    // current user but no users, which is refused with a code of its own.
    std::unique_ptr<CEventObj> withoutUsers = session.Load(stored->GetUid());
    withoutUsers->RemoveAllUsers();
    // The constant does not fit into a signed 32-bit number and is therefore unsigned; the cast
    // gives it the type of the result it is compared with.
    EXPECT_EQ(session.manager.SaveEvent(*withoutUsers, COleDateTime(), FALSE, 0, 0), static_cast<HRESULT>(0x800405C3));

    EXPECT_EQ(session.Count("LOG"), logRows);
    EXPECT_EQ(session.Value("SELECT SZ_NAME FROM EVENTS WHERE UID = " + UidText(*stored)), "Meeting");
    EXPECT_EQ(session.Count("EVENTS"), 1);
    EXPECT_EQ(session.Count("LOCKS"), 0);
}

// One call saves a stored series and inserts a new event, as when a series is split in two. The
// second object has to come back with a UID and with all its fields stored.
TEST(DbManagerEvents, ASecondEventIsInsertedBesideTheSavedOne)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    std::unique_ptr<CEventObj> second = session.Event(COleDateTime(2030, 3, 15, 10, 0, 0),
                                                      COleDateTime(2030, 3, 15, 11, 0, 0));
    second->SetName(u"From the 15th on");
    ASSERT_EQ(session.manager.SaveEvent(*event, COleDateTime(), FALSE, 0, 0, second.get()), 0) << env.Log();
    ASSERT_NE(second->GetUid(), 0);
    // The loaded event is a temporary that lives until the end of this statement, long enough for
    // the comparison.
    ExpectSameEvent(*session.Load(second->GetUid()), *second);
    EXPECT_EQ(session.Count("EVENTS"), 2);
}

// UpdateEvent works inside a transaction the caller opens, unlike SaveEvent. Given an occurrence
// of a stored series, it writes that exception and leaves the series as it is.
TEST(DbManagerEvents, TheItemWriterStoresTheNamedExceptionOnly)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    const std::string uid = UidText(*event);
    const long long logRows = session.Count("LOG");
    // Kept as text, since the check below only asks whether the stamp is unchanged.
    const std::string modified = session.Value("SELECT DT_MODIFIED FROM BASE WHERE UID = " + uid);
    // The series gets a new name in memory as well. Because the writer is asked for the occurrence
    // alone, this name must not reach EVENTS, which still has to say "Meeting" at the end.
    event->SetName(u"Renamed by the import");
    event->GetException(kMovedDay, TRUE)->SetName(TRUE, u"Imported change");
    auto write = [&](const COleDateTime* occurrence) {
        return RunDbTransaction(
            session.manager.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) {
                // Whenever the call returns, it has to return 0. A refusal does not come back as
                // this value but ends the transaction, and its code is what RunDbTransaction hands
                // to the caller.
                const HRESULT hr = session.manager.UpdateEvent(&tr, event.get(), occurrence);
                EXPECT_EQ(hr, 0);
            },
            __FILE__, __LINE__);
    };

    // No exception of that occurrence in the event: refused, nothing written.
    const COleDateTime missing(2030, 3, 14, 10, 0, 0);
    EXPECT_EQ(write(&missing), QRVN_E_INVALID_DATA);
    // For an event that is already stored, an occurrence has to be named; the next test passes
    // null for a new one.
    EXPECT_EQ(write(nullptr), QRVN_E_INVALID_DATA);
    EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + uid), 0);
    EXPECT_EQ(session.Count("LOG"), logRows);
    // An unchanged stamp shows that a refused write does not even mark the event as modified.
    EXPECT_EQ(session.Value("SELECT DT_MODIFIED FROM BASE WHERE UID = " + uid), modified);

    ASSERT_EQ(write(&kMovedDay), 0) << env.Log();
    EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + uid), 1);
    EXPECT_EQ(session.Value("SELECT SZ_NAME FROM EVENTS WHERE UID = " + uid), "Meeting");
    EXPECT_EQ(session.Count("LOG WHERE SZ_ACTION = 'U' AND DT_INSTANCE IS NOT NULL AND UID = " + uid), 1);
}

// Null for the occurrence is right here because the event is new: the series and both its
// exceptions go in together.
TEST(DbManagerEvents, TheItemWriterInsertsANewSeriesWithItsExceptions)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.Event(COleDateTime(2030, 3, 10, 10, 0, 0),
                                                     COleDateTime(2030, 3, 10, 11, 0, 0));
    eventtest::SetDaily(*event, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                        COleDateTime(2030, 3, 20, 23, 59, 0));
    event->GetException(kMovedDay, TRUE)->SetName(TRUE, u"Imported change");
    ASSERT_EQ(event->DeleteOccurrence(kDeletedDay), 1);
    auto write = [&] {
        return RunDbTransaction(
            session.manager.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) { session.manager.UpdateEvent(&tr, event.get(), nullptr); }, __FILE__, __LINE__);
    };
    // What an import hands over names its users.
    EXPECT_EQ(write(), QRVN_E_INVALID_DATA);
    // The UID has to stay 0 after the refusal. Otherwise the second attempt below would be taken
    // for an update of an event that does not exist.
    EXPECT_EQ(event->GetUid(), 0);
    EXPECT_EQ(session.Count("EVENTS"), 0);
    event->AddUser(u"DBA");
    ASSERT_EQ(write(), 0) << env.Log();
    ASSERT_NE(event->GetUid(), 0);
    // Two rows, one for the renamed occurrence and one for the deleted one; the next check tells
    // them apart by FLAG_DELETED.
    EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + UidText(*event)), 2);
    EXPECT_EQ(session.Count("EVENTSX WHERE FLAG_DELETED = 1 AND UID = " + UidText(*event)), 1);
    EXPECT_EQ(session.Count("LOCKS"), 0);
}

// Each case starts with two stored exceptions, the changed 12 March and the deleted 13 March, and
// saves the whole series with other words. The rows left show which exceptions the words drop.
TEST(DbManagerEvents, AnUpdateDropsTheExceptionsTheWordsName)
{
    // Field-mask bit 0x4 removes the marked ones, change flag 0x2 the changed ones and 0x4 all.
    // Added to 0xF79 the flags give 0xF7B, 0xF7D and, both together, 0xF7F; the last case shows
    // that the two do not get in each other's way.
    const struct {
        const char* what;
        DWORD fieldMask;
        DWORD changeFlags;
        long long rowsLeft;
    } cases[] = {
        {"none", 0x7F0, kKeepExceptions, 2},
        {"marked ones", 0x7F4, kKeepExceptions, 1}, // the moved one was marked for removal
        {"changed ones", 0x7F0, kKeepExceptions | 0x2, 1}, // the deleted occurrence stays
        {"all", 0x7F0, kKeepExceptions | 0x4, 0},
        {"all, once", 0x7F0, kKeepExceptions | 0x2 | 0x4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionEnvironment env;
        EventSession session(env);
        std::unique_ptr<CEventObj> event = session.StoredSeries();
        event->GetException(kMovedDay, TRUE)->SetName(TRUE, u"Moved");
        ASSERT_EQ(session.manager.SaveEvent(*event, kMovedDay, TRUE, 0x7F0, 0xF7B), 0);
        ASSERT_EQ(event->DeleteOccurrence(kDeletedDay), 1);
        // Field mask 3 with the occurrence flag stores the deletion that so far exists only in the
        // object.
        ASSERT_EQ(session.manager.SaveEvent(*event, kDeletedDay, TRUE, 3, 0), 0);
        ASSERT_EQ(session.Count("EVENTSX WHERE UID = " + UidText(*event)), 2);

        // The mark is set in all cases, also where the mask lacks bit 0x4, so the case "none"
        // shows that a mark alone removes nothing.
        event->FindException(kMovedDay)->SetChangeFlags(exceptionchange::kMarkedForRemoval);
        ASSERT_EQ(session.manager.SaveEvent(*event, COleDateTime(), FALSE, c.fieldMask, c.changeFlags), 0)
            << env.Log();
        EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + UidText(*event)), c.rowsLeft);
        EXPECT_EQ(session.Count("LOCKS"), 0);
    }
}

// The default words (0x7F0, 0xF7B) save the event as a whole, its pattern perhaps changed: change flag 0x2 drops
// the changed occurrences and keeps the deleted ones, also those the event writes itself, unless the event asks
// with load flag 0x800 to write its changed occurrences again after that.
TEST(DbManagerEvents, TheDefaultWordsKeepChangedOccurrencesOnlyWhenTheEventWritesThemAgain)
{
    // The last two cases differ only in the exceptions' flag and both keep the row, so 0x800 is
    // enough on its own to have the changed occurrence written again.
    const struct {
        const char* what;
        DWORD loadFlags;
        long long changedLeft;
    } cases[] = {
        {"the event as it is", 0, 0},
        {"with its exceptions", kLoadWithExceptions, 0},
        {"written again", kLoadWithExceptions | 0x800, 1},
        {"written again without the exceptions' flag", 0x800, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionEnvironment env;
        EventSession session(env);
        std::unique_ptr<CEventObj> event = session.StoredSeries();
        event->GetException(kMovedDay, TRUE)->SetName(TRUE, u"Moved");
        ASSERT_EQ(session.manager.SaveEvent(*event, kMovedDay, TRUE, 0x7F0, 0xF7B), 0);
        ASSERT_EQ(event->DeleteOccurrence(kDeletedDay), 1);
        ASSERT_EQ(session.manager.SaveEvent(*event, kDeletedDay, TRUE, 3, 0), 0);

        // Looked up again after the two saves, not kept from before them, so the test does not
        // depend on the object surviving a save.
        CEventInstance* moved = event->FindException(kMovedDay);
        ASSERT_NE(moved, nullptr);
        // A name that differs from the stored "Moved" tells a row written again from one that was
        // simply left in place.
        moved->SetName(TRUE, u"Moved again");
        moved->SetChangeFlags(exceptionchange::kChanged);
        event->SetLoadFlags(c.loadFlags);
        // Zero for both words stands for the defaults, which include change flag 0x2.
        ASSERT_EQ(session.manager.SaveEvent(*event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
        const std::string uid = UidText(*event);
        // The deleted occurrence has to survive in all four cases, whatever happens to the changed
        // one.
        EXPECT_EQ(session.Count("EVENTSX WHERE FLAG_DELETED = 1 AND UID = " + uid), 1);
        EXPECT_EQ(session.Count("EVENTSX WHERE FLAG_DELETED = 0 AND UID = " + uid), c.changedLeft);
        if (c.changedLeft != 0) {
            EXPECT_EQ(session.Value("SELECT SZ_NAME FROM EVENTSX WHERE FLAG_DELETED = 0 AND UID = " + uid),
                      "Moved again");
            std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
            ASSERT_EQ(loaded->GetExceptionCount(), 2);
            // The saved object has to hold the exception still, although its row was dropped and
            // written again during the save.
            ASSERT_NE(event->FindException(kMovedDay), nullptr);
            ExpectSameException(*loaded->FindException(kMovedDay), *event->FindException(kMovedDay));
        }
        EXPECT_EQ(session.Count("LOCKS"), 0);
    }
}

// These are the arguments that return an occurrence of a stored series to it. An event without a
// UID has nothing to restore, so it is inserted as a whole and logged as an insert.
TEST(DbManagerEvents, ANewEventIgnoresTheOccurrenceArguments)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.Event(COleDateTime(2030, 3, 10, 10, 0, 0),
                                                     COleDateTime(2030, 3, 10, 11, 0, 0));
    eventtest::SetDaily(*event, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                        COleDateTime(2030, 3, 20, 23, 59, 0));
    ASSERT_EQ(session.manager.SaveEvent(*event, kMovedDay, TRUE, 0x4, 0), 0) << env.Log();
    ASSERT_NE(event->GetUid(), 0);
    EXPECT_EQ(session.Count("EVENTS WHERE UID = " + UidText(*event)), 1);
    EXPECT_EQ(session.Count("EVENTSX"), 0);
    EXPECT_EQ(session.Count("LOG WHERE SZ_ACTION = 'I' AND UID = " + UidText(*event)), 1);
}

TEST(DbManagerEvents, DeletingAnOccurrenceStoresItAsDeleted)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    // The three flags ask for one occurrence, for all from this one on, and for removal for good.
    // With only the first set, the event stays and gets a deleted exception.
    ASSERT_EQ(session.manager.DeleteEvent(*event, kDeletedDay, TRUE, FALSE, FALSE), 0) << env.Log();
    EXPECT_EQ(session.Count("EVENTSX WHERE FLAG_DELETED = 1 AND UID = " + UidText(*event)), 1);
    // Only the occurrence is gone: the object must not count as deleted, and the event stays in
    // its calendar folder.
    EXPECT_FALSE(event->HasStateFlags(itemstate::kDeleted));
    EXPECT_EQ(session.StoredFolder(event->GetUid()), session.tree.GetDefaultFolderUid(itemkind::kEvent));
    std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
    ASSERT_EQ(loaded->GetExceptionCount(), 1);
    EXPECT_TRUE(loaded->GetExceptionAt(0)->IsDeleted());
    EXPECT_EQ(session.Count("LOCKS"), 0);
}

// Two ways to leave a series empty: deleting its last remaining occurrence, and cutting it off at
// its first. Both have to end like the deletion of the whole event, not with a stored series that
// has no occurrence.
TEST(DbManagerEvents, DeletingWhatWouldLeaveNoOccurrenceMovesTheWholeEvent)
{
    const struct {
        const char* what;
        BOOL oneOccurrence;
        BOOL fromThisOn;
    } cases[] = {
        {"the last occurrence left", TRUE, FALSE},
        {"from the first occurrence on", FALSE, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionEnvironment env;
        EventSession session(env);
        // Two occurrences; the first is deleted already when the last one goes.
        auto event = session.Event(COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0));
        // The end at 23:59 on 11 March gives exactly two starts, the 10th and the 11th at 10:00.
        eventtest::SetDaily(*event, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                            COleDateTime(2030, 3, 11, 23, 59, 0));
        ASSERT_EQ(session.manager.SaveEvent(*event, COleDateTime(), FALSE, 0, 0), 0);
        const COleDateTime first(2030, 3, 10, 10, 0, 0);
        const COleDateTime last(2030, 3, 11, 10, 0, 0);
        // Needed only when single occurrences are deleted. The cut from the first one on empties
        // the series without any preparation.
        if (c.oneOccurrence) {
            ASSERT_EQ(session.manager.DeleteEvent(*event, first, TRUE, FALSE, FALSE), 0) << env.Log();
        }
        const COleDateTime target = c.oneOccurrence ? last : first;

        ASSERT_EQ(session.manager.DeleteEvent(*event, target, c.oneOccurrence, c.fromThisOn, FALSE), 0) << env.Log();
        EXPECT_TRUE(event->HasStateFlags(itemstate::kDeleted));
        EXPECT_EQ(session.StoredFolder(event->GetUid()), session.DeletedItemsFolder());
        // The folder in the object has to follow the stored one, or later calls with this object
        // would work with the old folder.
        EXPECT_EQ(event->GetFolderUid(), session.DeletedItemsFolder());
        // The event has been moved, not removed, so its row is still there.
        EXPECT_EQ(session.Count("EVENTS WHERE UID = " + UidText(*event)), 1);
        EXPECT_EQ(session.Count("LOCKS"), 0);
    }
}

TEST(DbManagerEvents, DeletingFromAnOccurrenceOnEndsTheSeriesBeforeIt)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    // The exception lies on the day of the cut itself, which belongs to the part that is taken
    // away.
    event->GetException(kMovedDay, TRUE)->SetName(TRUE, u"Cut off");
    ASSERT_EQ(session.manager.SaveEvent(*event, kMovedDay, TRUE, 0x7F0, 0xF7B), 0);

    ASSERT_EQ(session.manager.DeleteEvent(*event, kMovedDay, FALSE, TRUE, FALSE), 0) << env.Log();
    std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
    // The new end is one day before the cut: 12 March 10:00 minus one day is 11 March 10:00, which
    // leaves the occurrences of the 10th and 11th.
    EXPECT_EQ(Text(loaded->GetEndDate()), Text(kMovedDay - COleDateTimeSpan(1.0)));
    EXPECT_EQ(loaded->GetExceptionCount(), 0);
    EXPECT_EQ(session.Count("EVENTSX WHERE UID = " + UidText(*event)), 0);
    EXPECT_FALSE(loaded->HasStateFlags(itemstate::kDeleted));
    EXPECT_EQ(session.StoredFolder(event->GetUid()), session.tree.GetDefaultFolderUid(itemkind::kEvent));
    // The exception saved earlier was logged with its DT_INSTANCE and is not counted here, so the
    // one row is that of the cut.
    EXPECT_EQ(session.Count("LOG WHERE SZ_ACTION = 'U' AND DT_INSTANCE IS NULL AND UID = " + UidText(*event)), 1);
    EXPECT_EQ(session.Count("LOCKS"), 0);
}

// The cut stores the series as a whole again: occurrences changed before it (and after it) lose their
// changes and are the series' again, occurrences deleted stay deleted, before the cut as after it (a
// series lengthened later does not bring back what the user deleted).
TEST(DbManagerEvents, DeletingFromAnOccurrenceOnDropsTheChangedOccurrencesAndKeepsTheDeletedOnes)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    // The days lie on both sides of the cut: changed on the 11th, deleted on the 13th, cut on the
    // 15th, changed on the 16th, deleted on the 18th.
    const COleDateTime changedBefore(2030, 3, 11, 10, 0, 0), deletedBefore(2030, 3, 13, 10, 0, 0);
    const COleDateTime cut(2030, 3, 15, 10, 0, 0);
    const COleDateTime changedAfter(2030, 3, 16, 10, 0, 0), deletedAfter(2030, 3, 18, 10, 0, 0);
    for (const COleDateTime& day : {changedBefore, changedAfter}) {
        event->GetException(day, TRUE)->SetName(TRUE, u"Changed");
        ASSERT_EQ(session.manager.SaveEvent(*event, day, TRUE, 0x7F0, 0xF7B), 0) << env.Log();
    }
    for (const COleDateTime& day : {deletedBefore, deletedAfter})
        ASSERT_EQ(session.manager.DeleteEvent(*event, day, TRUE, FALSE, FALSE), 0) << env.Log();
    const std::string uid = UidText(*event);
    // Makes sure all four exceptions are stored before the cut, so that the counts after it show
    // what the cut did.
    ASSERT_EQ(session.Count("EVENTSX WHERE UID = " + uid), 4);

    ASSERT_EQ(session.manager.DeleteEvent(*event, cut, FALSE, TRUE, FALSE), 0) << env.Log();
    EXPECT_EQ(session.Count("EVENTSX WHERE FLAG_DELETED = 0 AND UID = " + uid), 0);
    EXPECT_EQ(session.Count("EVENTSX WHERE FLAG_DELETED = 1 AND UID = " + uid), 2);
    std::unique_ptr<CEventObj> loaded = session.Load(event->GetUid());
    // The cut on the 15th moves the end to 14 March, 10:00.
    EXPECT_EQ(Text(loaded->GetEndDate()), Text(cut - COleDateTimeSpan(1.0)));
    EXPECT_EQ(loaded->FindException(changedBefore), nullptr) << "the changed occurrence is the series' again";
    EXPECT_EQ(loaded->FindException(changedAfter), nullptr);
    for (const COleDateTime& day : {deletedBefore, deletedAfter}) {
        const CEventInstance* deleted = loaded->FindException(day);
        ASSERT_NE(deleted, nullptr) << Text(day);
        EXPECT_TRUE(deleted->IsDeleted()) << Text(day);
    }
    // Both changed days have lost their exception, but only the 11th lies before the new end and
    // is an occurrence of the series again. The 16th is past it.
    EXPECT_TRUE(loaded->IsOccurrenceDate(changedBefore));
    EXPECT_FALSE(loaded->IsOccurrenceDate(changedAfter));
    EXPECT_EQ(session.Count("LOCKS"), 0);
}

// The first deletion moves the event to the deleted items. The second, with the last flag set,
// takes it out of the database from there.
TEST(DbManagerEvents, AnEventIsRemovedForGoodAlsoFromTheDeletedItems)
{
    SessionEnvironment env;
    EventSession session(env);
    std::unique_ptr<CEventObj> event = session.StoredSeries();
    ASSERT_EQ(session.manager.DeleteEvent(*event, COleDateTime(), FALSE, FALSE, FALSE), 0) << env.Log();
    ASSERT_EQ(session.StoredFolder(event->GetUid()), session.DeletedItemsFolder());
    ASSERT_EQ(session.manager.DeleteEvent(*event, COleDateTime(), FALSE, FALSE, TRUE), 0) << env.Log();
    EXPECT_TRUE(event->HasStateFlags(itemstate::kDeleted));
    // After a removal for good the object carries this load flag besides the deleted state, though
    // the row it came from no longer exists.
    EXPECT_TRUE(event->HasLoadFlags(0x8000));
    // An event has rows in both BASE and EVENTS, and both have to go.
    EXPECT_EQ(session.Count("BASE WHERE UID = " + UidText(*event)), 0);
    EXPECT_EQ(session.Count("EVENTS WHERE UID = " + UidText(*event)), 0);
    EXPECT_EQ(session.Count("LOCKS"), 0);
}
