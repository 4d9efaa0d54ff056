// The content test of the event manager on event pairs built in memory: which differences count
// (names and locations trimmed, show-time-as only towards free, reminders capped at 28 days and
// forgiven for an event Google holds without one once it is over), how a Google reminder of 28
// days keeps the local reminders that Google cannot hold, which take-over of Google's version marks
// the stored occurrences for removal, and the merge of the exception dates of two equal series.
#include "sync/GoogleSyncTestSupport.h"

#include "items/CEventObj.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "sync/CSyncManGoogleEvents.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Every timed event of these tests gets the same zone, so the two sides of a pair differ in their
// times but not in their zone.
void Timed(CEventObj& event, const COleDateTime& start, const COleDateTime& end)
{
    eventtest::SetTimed(event, start, end, eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"));
}

// Both records start with equal events, and each test then changes just what it is about. The date
// in 2030 matters too: the reminder cases need an event that is still to come.
struct Pair {
    Pair()
        : manager(nullptr, new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, nullptr, nullptr),
                  new CSyncStorageGoogleEvents(CGoogleAccountInfo(), &service), nullptr)
    {
        for (CSyncObj* record : {&local, &google}) {
            auto* event = new CEventObj();
            event->SetName(u"Dentist");
            event->SetLocation(u"Main Street 5");
            Timed(*event, COleDateTime(2030, 3, 2, 9, 0, 0), COleDateTime(2030, 3, 2, 10, 0, 0));
            record->item = event;
            record->kind = 3;
        }
    }
    CEventObj& Local() { return *local.item->AsEvent(); }
    CEventObj& Google() { return *google.item->AsEvent(); }

    // The service is declared before the manager because the manager's Google storage is
    // constructed with its address.
    synctest::TestGoogleService service;
    CSyncManGoogleEvents manager;
    CSyncObj local;
    CSyncObj google;
};

// The order of the minutes is kept, and an empty list gives an empty array, which is how a table
// row says that no reminder remains.
CReminderSpanArray Spans(std::initializer_list<int> minutes)
{
    CReminderSpanArray spans;
    for (int m : minutes)
        spans.Add(eventtest::Minutes(m));
    return spans;
}

} // namespace

TEST(SyncManGoogleEvents, TheContentTestCountsOnlyTheDifferencesGoogleCanHold)
{
    const COleDateTime past(2020, 3, 2, 9, 0, 0);
    const struct {
        const char* what;
        std::function<void(CEventObj& local, CEventObj& google)> change;
        // In this table 7 stands for no difference that counts, 5 for a difference in the
        // reminders alone, and 0 for one in name, place, time, show-time-as or recurrence.
        int expected;
    } cases[] = {
        {"equal", [](CEventObj&, CEventObj&) {}, 7},
        {"name with blanks, tabs and line ends around it",
         [](CEventObj&, CEventObj& g) { g.SetName(u" \tDentist\r\n"); }, 7},
        {"location with blanks", [](CEventObj& l, CEventObj&) { l.SetLocation(u"Main Street 5 "); }, 7},
        {"another name", [](CEventObj&, CEventObj& g) { g.SetName(u"dentist"); }, 0},
        {"start a minute later",
         [](CEventObj&, CEventObj& g) {
             // The end stays at 10:00, so the start alone, moved from 9:00 to 9:01, is enough for
             // 0.
             Timed(g, COleDateTime(2030, 3, 2, 9, 1, 0), COleDateTime(2030, 3, 2, 10, 0, 0));
         },
         0},
        {"tentative here, busy there",
         [](CEventObj& l, CEventObj&) { l.SetShowTimeAs(showtimeas::kTentative); }, 7},
        {"free here, busy there", [](CEventObj& l, CEventObj&) { l.SetShowTimeAs(showtimeas::kFree); }, 0},
        {"busy here, free there", [](CEventObj&, CEventObj& g) { g.SetShowTimeAs(showtimeas::kFree); }, 0},
        {"reminders of 29 and 30 days count as 28",
         [](CEventObj& l, CEventObj& g) {
             // These are 41760 and 43200 minutes. Both lie above the cap of 28 days, 40320
             // minutes, and so compare as equal.
             const CReminderSpanArray mine = Spans({29 * 1440}), theirs = Spans({30 * 1440});
             l.SetReminder(TRUE, &mine);
             g.SetReminder(TRUE, &theirs);
         },
         7},
        {"reminders of 10 and 15 minutes",
         [](CEventObj& l, CEventObj& g) {
             // Both values lie below the cap and are compared as they are, so they differ.
             const CReminderSpanArray mine = Spans({10}), theirs = Spans({15});
             l.SetReminder(TRUE, &mine);
             g.SetReminder(TRUE, &theirs);
         },
         5},
        {"a reminder here only, the event still to come",
         [](CEventObj& l, CEventObj&) {
             // The event keeps its date in 2030, so the missing reminder on Google still counts.
             const CReminderSpanArray mine = Spans({15});
             l.SetReminder(TRUE, &mine);
         },
         5},
        {"a reminder here only, the event over",
         [past](CEventObj& l, CEventObj& g) {
             // Both sides are moved to the same hour in 2020. Moving one alone would make the
             // times differ and give 0, which would hide the rule for past events.
             const CReminderSpanArray mine = Spans({15});
             l.SetReminder(TRUE, &mine);
             Timed(l, past, past + eventtest::Hours(1));
             Timed(g, past, past + eventtest::Hours(1));
         },
         7},
        {"a reminder on Google only",
         [](CEventObj&, CEventObj& g) {
             // The reminder is on the other side this time, and the difference counts just the
             // same for an event still to come.
             const CReminderSpanArray theirs = Spans({15});
             g.SetReminder(TRUE, &theirs);
         },
         5},
        {"a series here, a single event there",
         [](CEventObj& l, CEventObj&) { eventtest::SetDaily(l, COleDateTime(2030, 3, 2, 0, 0, 0)); }, 0},
    };
    for (const auto& c : cases) {
        // The changes alter the events in place, so each case needs a new pair.
        Pair pair;
        c.change(pair.Local(), pair.Google());
        EXPECT_EQ(pair.manager.CompareItems(pair.local, pair.google), c.expected) << c.what;
    }
}

TEST(SyncManGoogleEvents, AGooglePartialRecordIsNeverEqual)
{
    Pair pair;
    // The pair is otherwise equal and would give 7 as in the first case of the table above, so the
    // flag alone must bring the result to 0.
    pair.google.stateFlags |= syncstate::kStandAloneOccurrence;
    EXPECT_EQ(pair.manager.CompareItems(pair.local, pair.google), 0);
}

// In the second row Google's 5 stays and the local 40320 and 50000 follow it, while the local 15
// and Google's 90 fall away. In the third row Google's 40320 finds no local reminder that long,
// and nothing remains.
TEST(SyncManGoogleEvents, AGoogleReminderOf28DaysKeepsTheLocalRemindersGoogleCannotHold)
{
    const struct {
        const char* what;
        std::initializer_list<int> local, google, expected;
    } cases[] = {
        {"Google's spans taken", {30}, {10, 60}, {10, 60}},
        {"28 days on Google keeps the long local ones", {15, 40320, 50000}, {5, 40320, 90}, {5, 40320, 50000}},
        {"28 days on Google, none that long here", {15}, {40320}, {}},
    };
    for (const auto& c : cases) {
        Pair pair;
        const CReminderSpanArray mine = Spans(c.local), theirs = Spans(c.google);
        pair.Local().SetReminder(TRUE, &mine);
        pair.Google().SetReminder(TRUE, &theirs);
        // The new name gives the update a difference outside the reminders; the last check of the
        // loop shows that it was taken over as well.
        pair.Google().SetName(u"Dentist (moved)");
        ASSERT_EQ(pair.manager.UpdateLocalEvent(pair.local, pair.google, false), 1) << c.what;
        const CReminderSpanArray& got = pair.Local().GetReminderSpans();
        const CReminderSpanArray wanted = Spans(c.expected);
        ASSERT_EQ(got.GetSize(), wanted.GetSize()) << c.what;
        // Comparing by index checks the order too. The spans are compared as floating point
        // values, hence the small tolerance.
        for (int i = 0; i < got.GetSize(); ++i)
            EXPECT_NEAR(double(got[i]), double(wanted[i]), 1e-9) << c.what << " " << i;
        // When no span remains, as in the third row, the reminder must be switched off rather than
        // left on with an empty list.
        EXPECT_EQ(bool(pair.Local().IsReminderOn()), wanted.GetSize() > 0) << c.what;
        EXPECT_EQ(pair.Local().GetStoredName(), CString(u"Dentist (moved)")) << c.what;
    }
}

// Both sides are daily series from 2 March. The local one has an exception on 5 March, Google's
// has deletions on 3 and 6 March, and a merge must leave the local series with 3, 5 and 6 March in
// that order.
TEST(SyncManGoogleEvents, TheExceptionDatesOfAnEqualSeriesAreAddedFromTheLocalSeriesOwnValues)
{
    const COleDateTime first(2030, 3, 2, 9, 0, 0);
    const COleDateTime second(2030, 3, 3, 9, 0, 0), fourth(2030, 3, 5, 9, 0, 0), fifth(2030, 3, 6, 9, 0, 0);
    const struct {
        const char* what;
        std::function<void(CEventObj& local, CEventObj& google)> change;
        // 1 says that dates were added, 0 that the local series was left as it was.
        HRESULT expected;
        std::vector<COleDateTime> dates; // the local exception dates afterwards
    } cases[] = {
        {"dates added in order, the local one kept", [](CEventObj&, CEventObj&) {}, 1, {second, fourth, fifth}},
        {"nothing missing", [&](CEventObj& l, CEventObj&) { l.GetException(second, TRUE); l.GetException(fifth, TRUE); },
         0, {second, fourth, fifth}},
        {"another interval", [&](CEventObj&, CEventObj& g) { eventtest::SetDaily(g, first, 2); }, 0, {fourth}},
        {"all-day on one side",
         [&](CEventObj&, CEventObj& g) {
             // The daily pattern is set again from midnight, so the start of the series fits the
             // all-day event.
             eventtest::SetAllDay(g, COleDateTime(2030, 3, 2, 0, 0, 0), COleDateTime(2030, 3, 3, 0, 0, 0),
                                  eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"));
             eventtest::SetDaily(g, COleDateTime(2030, 3, 2, 0, 0, 0));
         },
         0, {fourth}},
        {"Google's event is single", [](CEventObj&, CEventObj& g) {
             // Pattern and flag are both cleared, so that no trace of a series is left on Google's
             // event although its exceptions were added before.
             g.ClearRecurrence();
             g.ClearStateFlags(itemstate::kRecurring);
         }, 0, {fourth}},
    };
    for (const auto& c : cases) {
        Pair pair;
        CSyncStorageGoogleEvents storage(CGoogleAccountInfo(), &pair.service);
        eventtest::SetDaily(pair.Local(), first);
        eventtest::SetDaily(pair.Google(), first);
        ASSERT_NE(pair.Local().GetException(fourth, TRUE), nullptr);
        // With TRUE the exception is created, with FALSE an existing one is looked up. Its own
        // name serves as a mark that would be lost if the merge overwrote the local exception.
        pair.Local().GetException(fourth, FALSE)->SetName(TRUE, u"Dentist at noon");
        for (const COleDateTime& date : {second, fifth}) {
            CEventInstance* deleted = pair.Google().GetException(date, TRUE);
            ASSERT_NE(deleted, nullptr);
            deleted->SetStateFlags(exceptionstate::kDeleted);
        }
        // The change runs after the exceptions are in place, so a case can alter a complete
        // series; the second one adds the two missing dates to the local side in advance.
        c.change(pair.Local(), pair.Google());
        EXPECT_EQ(storage.MergeExceptionDates(*pair.local.item, *pair.google.item), c.expected) << c.what;
        CEventObj& local = pair.Local();
        ASSERT_EQ(local.GetExceptionCount(), int(c.dates.size())) << c.what;
        for (int i = 0; i < local.GetExceptionCount(); ++i) {
            const CEventInstance& exception = *local.GetExceptionAt(i);
            EXPECT_EQ(exception.GetInstanceDate(), c.dates[size_t(i)]) << c.what << " " << i;
            // An added date holds the local series' own occurrence, never Google's deletion.
            EXPECT_FALSE(exception.IsDeleted()) << c.what << " " << i;
        }
        EXPECT_EQ(local.GetException(fourth, FALSE)->GetName(), CString(u"Dentist at noon")) << c.what;
    }
}

// The mark depends on more than recurrence: the first two rows have the same two series, and just
// the exceptionsOnly argument decides whether the pattern counts as replaced.
TEST(SyncManGoogleEvents, OnlyAPatternTakenWholeFromGoogleMarksTheStoredOccurrencesForRemoval)
{
    const COleDateTime first(2030, 3, 2, 9, 0, 0);
    const struct {
        const char* what;
        bool localRecurs, googleRecurs, exceptionsOnly, marked;
    } cases[] = {
        {"the same pattern, exceptions merged", true, true, true, false},
        {"Google's pattern taken", true, true, false, true},
        {"a series turned single", true, false, false, true},
        {"a single event turned series", false, true, false, true},
    };
    for (const auto& c : cases) {
        Pair pair;
        // A new pair holds single events, so a false in the table needs no step of its own.
        if (c.localRecurs)
            eventtest::SetDaily(pair.Local(), first);
        if (c.googleRecurs)
            eventtest::SetDaily(pair.Google(), first);
        ASSERT_NE(pair.manager.UpdateLocalEvent(pair.local, pair.google, c.exceptionsOnly), 0) << c.what;
        EXPECT_EQ(pair.Local().HasLoadFlags(itemload::kPatternReplaced), c.marked) << c.what;
        // In all four rows the local event ends up recurring exactly when Google's does, so a
        // series turned single must have lost its recurrence.
        EXPECT_EQ(bool(pair.Local().IsRecurring()), c.googleRecurs) << c.what;
    }
}
