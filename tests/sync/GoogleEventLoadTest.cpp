/*
 * Tests how the Google events storage reads a calendar: the one-item check for changes, the paged
 * load, the comparison with local records and the reload of a single event. A time mark steers it:
 * the storage asks for what was updated since the mark, takes a new mark from the server's reply,
 * and reads the whole calendar when the mark is missing, too old or refused. Each test sets the
 * mark and the fake calendar's clock, calls the storage, then looks at the request targets, the
 * host's records and the mark left behind. Times are handled as UTC milliseconds and converted to
 * FILETIME at the border.
 */
#include "core/dates/CTimeZoneInfoStorage.h"
#include "items/CEventObj.h"
#include "online/CServiceGCal.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/GoogleTimeMarks.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/online/FakeCalendarV3.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/GoogleSyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using testsupport::FakeCalendarV3;
using testsupport::FakeGoogleServer;

namespace {

// Holds # and @ on purpose: both must be escaped in the request path, as %23 and %40 in the next
// constant.
constexpr char kCalendarId[] = "cal#1@group";
constexpr char kEventsPath[] = "/calendar/v3/calendars/cal%231%40group/events";
constexpr int64_t kMinute = 60 * 1000;

// FILETIME counts 100-nanosecond steps from 1601, Unix time milliseconds from 1970. The offset is
// the distance between the two in milliseconds, and 10000 steps make one millisecond, so 0 becomes
// 116444736000000000.
FILETIME FromMs(int64_t msUtc)
{
    const unsigned long long value = (unsigned long long)(msUtc + 11644473600000LL) * 10000;
    return FILETIME{DWORD(value), DWORD(value >> 32)};
}

// The reverse of FromMs; the division drops anything below a millisecond.
int64_t ToMs(const FILETIME& ft)
{
    const unsigned long long value = (unsigned long long)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
    return (long long)(value / 10000) - 11644473600000LL;
}

// Marks are built from the real clock because the storage judges their age without asking the
// server.
int64_t RealNowMs()
{
    return ToMs(NowUtcFileTime());
}

std::string TimedEvent(int i)
{
    return "{\"summary\":\"Event " + std::to_string(i) +
           "\",\"start\":{\"dateTime\":\"2030-01-01T10:00:00Z\"},\"end\":{\"dateTime\":\"2030-01-01T11:00:00Z\"}}";
}

// The order of the members matters: endpoints and calendar take the server by reference and so
// come after it, and the storage comes last, so it is destroyed before the service, zones and host
// it points to.
struct Session {
    testsupport::TempHome home;
    testsupport::TempDir dir;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    FakeCalendarV3 calendar{server};
    synctest::TestGoogleService service;
    CTimeZoneInfoStorage zones;
    synctest::TestSessionHost host;
    std::unique_ptr<CSyncStorageGoogleEvents> storage;

    Session()
    {
        zones.Load();
        const CString path = dir.WFile("tzi.ini");
        EXPECT_TRUE(CTimeZoneInfoStorage::WriteTziIni(path));
        // The zone data is written to a temporary folder and set before the storage exists, so
        // time zones such as Europe/Berlin resolve from the test's own file.
        zones.SetTziIniPath(path);
        calendar.SetNow(RealNowMs());
        calendar.AddCalendar(kCalendarId, "Work", "Europe/Berlin");
        storage = std::make_unique<CSyncStorageGoogleEvents>(CGoogleAccountInfo(), &service, &zones);
        storage->host = &host;
        // The id is given unescaped; building the escaped path is left to the storage.
        storage->collectionId = kCalendarId;
        storage->collectionName = u"Work";
        EXPECT_EQ(storage->LoadSettings(), 0);
    }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const auto& request : server.Requests())
            targets.push_back(request.target);
        return targets;
    }
};

} // namespace

TEST(GoogleEventLoad, TheChangeCheckAsksFromTheMarkPlusOneMillisecond)
{
    Session session;
    // A mark at hh:mm:59.999 one day back: the request asks from the next minute.
    const int64_t minute = RealNowMs() / kMinute * kMinute - 24 * 60 * kMinute;
    // One millisecond before a full minute, so adding one must carry over into the next minute:
    // 59.999 seconds become 00.000.
    session.storage->SetSyncTime(FromMs(minute - 1));
    int changed = 1;
    ASSERT_EQ(session.storage->CheckForChanges(3, changed), 0);
    const std::vector<std::string> targets = session.Targets();
    ASSERT_EQ(targets.size(), 1u);
    // One item with just its id is enough, since the check only needs to know whether anything
    // changed. Deleted events are asked for too, as a deletion is also a change.
    EXPECT_EQ(targets[0], std::string(kEventsPath) + "?maxResults=1&updatedMin=" +
                              UpdatedMinText(FromMs(minute - 1)).GetString() +
                              "&showDeleted=true&fields=updated,items(id)");
    // The first 16 characters are the date, the T, hours and minutes; what follows must be zero
    // seconds and milliseconds.
    EXPECT_EQ(std::string(UpdatedMinText(FromMs(minute - 1)).GetString()).substr(16), ":00.000Z");
    EXPECT_EQ(changed, 0);
}

TEST(GoogleEventLoad, TheNewMarkFollowsTheServersClockOrUpdated)
{
    // One case on each side of the limit: 45 minutes behind takes the server's clock, 20 minutes
    // keeps the calendar's own update time.
    const struct { int64_t behind; bool fromServer; } cases[] = {{45 * kMinute, true}, {20 * kMinute, false}};
    for (const auto& c : cases) {
        Session session;
        // The calendar changed a while ago; the server's clock is now.
        const int64_t now = RealNowMs();
        const int64_t updated = now - c.behind;
        // The insert takes its time from the fake's clock, so the clock is set back for it and
        // then forward again for the reply.
        session.calendar.SetNow(updated);
        session.calendar.Insert(kCalendarId, TimedEvent(1));
        session.calendar.SetNow(now);
        // One second after the last update, so the event itself does not count as a change.
        session.storage->SetSyncTime(FromMs(updated + 1000));
        int changed = 1;
        ASSERT_EQ(session.storage->CheckForChanges(3, changed), 0);
        EXPECT_EQ(changed, 0);
        // The HTTP Date header has whole seconds, so the milliseconds of the server's time are cut
        // off before the 10 minutes are taken away.
        const int64_t expected = c.fromServer ? now / 1000 * 1000 - 10 * kMinute : updated;
        EXPECT_EQ(ToMs(session.storage->GetSyncTime()), expected) << c.behind;
    }
    Session session;
    session.storage->SetSyncTime(FromMs(RealNowMs() - 60 * kMinute));
    FakeGoogleServer::Fault noDate;
    // Without a Date header there is no server time to derive a mark from, so the call fails
    // instead of guessing one.
    noDate.noDate = true;
    session.server.PushFault(noDate);
    int changed = 1;
    EXPECT_EQ(session.storage->CheckForChanges(3, changed), HRESULT(0x80040552));
    // A fault serves one request, so the load needs its own.
    session.server.PushFault(noDate);
    EXPECT_EQ(session.storage->LoadEvents(), HRESULT(0x80040552));
}

// At the edges: "updated" stays the mark while it is at most 30 whole minutes behind the server
// (30 minutes 59.999 seconds still are), from 31 minutes on the mark is the server's time less 10.
TEST(GoogleEventLoad, TheMarkSwitchesToTheServersClockAtThirtyOneMinutes)
{
    const int64_t server = 1767225600000;   // 2026-01-01 00:00:00 UTC
    const struct {
        int64_t behind;
        int64_t mark;
    } cases[] = {
        {0, server},
        {30 * kMinute, server - 30 * kMinute},
        {31 * kMinute - 1, server - (31 * kMinute - 1)},
        {31 * kMinute, server - 10 * kMinute},
        {24 * 60 * kMinute, server - 10 * kMinute},
    };
    // With the server at 00:00, a calendar 30 minutes 59.999 seconds behind gives 23:29:00.001,
    // and one millisecond more gives 23:50:00.
    for (const auto& c : cases)
        EXPECT_EQ(ToMs(NextTimeMark(FromMs(server), FromMs(server - c.behind))), c.mark) << c.behind;
}

TEST(GoogleEventLoad, NoMarkOrAnOldOneAsksNothingAndLoadsTheWholeCalendar)
{
    Session session;
    int changed = 0;
    // The session starts without a mark, so there is nothing to compare with and a change is
    // reported unasked.
    ASSERT_EQ(session.storage->CheckForChanges(3, changed), 0);
    EXPECT_EQ(changed, 1);
    // Three weeks is past the age up to which the storage still asks for changes, so it is treated
    // like no mark.
    session.storage->SetSyncTime(FromMs(RealNowMs() - 21LL * 24 * 60 * kMinute));
    ASSERT_EQ(session.storage->CheckForChanges(3, changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(session.server.RequestCount(), 0u);
    ASSERT_EQ(session.storage->LoadEvents(), 0);
    // The single request is the load's own; both checks before it sent none.
    ASSERT_EQ(session.server.RequestCount(), 1u);
    EXPECT_EQ(session.Targets()[0].find("updatedMin"), std::string::npos);
}

TEST(GoogleEventLoad, SixtyEventsComeInThreePagesWithEncodedTokens)
{
    Session session;
    for (int i = 0; i < 60; ++i)
        session.calendar.Insert(kCalendarId, TimedEvent(i));
    // Set after the constructor has loaded the settings, which could otherwise replace it. 60
    // events then come as 25, 25 and 10.
    session.storage->itemsPerRequest = 25;
    ASSERT_EQ(session.storage->LoadEvents(), 0);
    EXPECT_EQ(session.host.records.size(), 60u);
    const std::vector<std::string> targets = session.Targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].find(std::string(kEventsPath) + "?maxResults=25&showDeleted=true&fields=nextPageToken,"), 0u);
    // Every page repeats the first query and adds the token. The fake's "Ck+/25==" holds
    // characters with a meaning in a query, so they arrive as %2B, %2F and %3D.
    EXPECT_EQ(targets[1], targets[0] + "&pageToken=Ck%2B%2F25%3D%3D");
    EXPECT_EQ(targets[2], targets[0] + "&pageToken=Ck%2B%2F50%3D%3D");
    EXPECT_EQ(session.storage->accessRole, CString(u"owner"));
    EXPECT_EQ(session.storage->calendarTimeZone, CString(u"Europe/Berlin"));
    // Bias is the number of minutes to add to local time to reach UTC, so a zone one hour ahead of
    // UTC has -60.
    EXPECT_EQ(session.storage->calendarZone.Bias, -60);
}

TEST(GoogleEventLoad, UpdatedMinTooLongAgoReadsEverythingOnceAndASecondRefusalFails)
{
    testsupport::CapturedAppLog log;
    Session session;
    session.calendar.Insert(kCalendarId, TimedEvent(1));
    // The fake remembers one hour of changes while the mark lies two hours back, so the first
    // request is refused.
    session.calendar.SetHistory(60 * kMinute);
    session.storage->SetSyncTime(FromMs(RealNowMs() - 2 * 60 * kMinute));
    ASSERT_EQ(session.storage->LoadEvents(), 0);
    // The host has to learn that the records are now the whole calendar and not just the changes.
    EXPECT_EQ(session.host.fullSyncRequired, 1);
    EXPECT_TRUE(log.Contains("syncall"));
    std::vector<std::string> targets = session.Targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(targets[0].find("&updatedMin="), std::string::npos);
    // The second try leaves updatedMin out, so it cannot be refused for the same reason.
    EXPECT_EQ(targets[1].find("&updatedMin="), std::string::npos);
    EXPECT_EQ(session.host.records.size(), 1u);

    Session again;
    again.storage->SetSyncTime(FromMs(RealNowMs() - 2 * 60 * kMinute));
    // Two refusals in a row: the first uses up the one retry, the second must come back as an
    // error and not start a loop.
    again.server.PushGoogleError(410, "updatedMinTooLongAgo", "too old");
    again.server.PushGoogleError(410, "updatedMinTooLongAgo", "too old");
    EXPECT_EQ(again.storage->LoadEvents(), HRESULT(0x8004071D));
}

TEST(GoogleEventLoad, CalendarPropertiesAccessRolesAndDefaultReminders)
{
    // The first four roles can be loaded and get the codes 1 to 4; "none" fails the load and
    // leaves the code at 0.
    const struct { const char* role; HRESULT result; int code; } roles[] = {
        {"owner", 0, 1}, {"writer", 0, 2}, {"reader", 0, 3}, {"freeBusyReader", 0, 4},
        {"none", HRESULT(0x80040717), 0},
    };
    for (const auto& r : roles) {
        Session session;
        session.calendar.SetAccessRole(kCalendarId, r.role);
        EXPECT_EQ(session.storage->LoadEvents(), r.result) << r.role;
        EXPECT_EQ(session.storage->accessCode, r.code) << r.role;
    }
    // Covers a repeated time, a method that can be switched off and a negative value. The two
    // entries for 10 minutes merge into one, and -5 becomes 0.
    const std::string reminders = "[{\"method\":\"popup\",\"minutes\":10},{\"method\":\"email\",\"minutes\":10},"
                                  "{\"method\":\"sms\",\"minutes\":30},{\"method\":\"popup\",\"minutes\":-5}]";
    // With 0x111 the sms reminder at 30 counts; with 0x001 it is left out, and the popup entries
    // alone give 0 and 10.
    const struct { int mask; std::vector<int> minutes; } cases[] = {{0x111, {0, 10, 30}}, {0x001, {0, 10}}};
    for (const auto& c : cases) {
        Session session;
        session.calendar.SetDefaultReminders(kCalendarId, reminders);
        session.storage->remindersRead = c.mask;
        ASSERT_EQ(session.storage->LoadEvents(), 0);
        std::vector<int> minutes;
        // Reminders are stored as fractions of a day, so 1440 turns them into minutes; rounding
        // removes the floating-point remainder.
        for (int i = 0; i < session.storage->GetDefaultReminders().GetSize(); ++i)
            minutes.push_back(int(std::lround(double(session.storage->GetDefaultReminders()[i]) * 1440)));
        EXPECT_EQ(minutes, c.minutes) << c.mask;
    }
}

TEST(GoogleEventLoad, AnEventThatCannotBeReadKeepsARecordSoItsLocalCopyStays)
{
    Session session;
    const std::string good = session.calendar.Insert(kCalendarId, TimedEvent(1));
    // The end lies before the start, so the event cannot be turned into an item.
    const std::string bad = session.calendar.Insert(
        kCalendarId, "{\"summary\":\"Backwards\",\"start\":{\"dateTime\":\"2030-01-01T11:00:00Z\"},"
                     "\"end\":{\"dateTime\":\"2030-01-01T10:00:00Z\"}}");
    // One unreadable event does not fail the load.
    ASSERT_EQ(session.storage->LoadEvents(), 0);
    ASSERT_EQ(session.host.records.size(), 2u);
    const CSyncObj* unreadable = session.host.FindGoogleRecord(CString(bad.c_str()));
    ASSERT_NE(unreadable, nullptr);
    // No item, but the id and a flag remain. Without the record the event would look as if it were
    // gone from Google.
    EXPECT_EQ(unreadable->item, nullptr);
    EXPECT_NE(unreadable->stateFlags & googleevents::kUnreadable, 0);
    const CSyncObj* read = session.host.FindGoogleRecord(CString(good.c_str()));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->item, nullptr);
    EXPECT_EQ(read->item->GetStoredName(), CString(u"Event 1"));
}

TEST(GoogleEventLoad, OccurrencesJoinTheirSeriesOrStandAlone)
{
    Session session;
    const std::string series = session.calendar.Insert(
        kCalendarId, "{\"summary\":\"Daily\",\"start\":{\"dateTime\":\"2030-01-01T10:00:00Z\"},"
                     "\"end\":{\"dateTime\":\"2030-01-01T11:00:00Z\"},\"recurrence\":[\"RRULE:FREQ=DAILY;COUNT=5\"]}");
    session.calendar.Insert(kCalendarId, "{\"summary\":\"Moved\",\"recurringEventId\":\"" + series +
                                             "\",\"originalStartTime\":{\"dateTime\":\"2030-01-02T10:00:00Z\"},"
                                             "\"start\":{\"dateTime\":\"2030-01-02T12:00:00Z\"},"
                                             "\"end\":{\"dateTime\":\"2030-01-02T13:00:00Z\"}}");
    session.calendar.Insert(kCalendarId, "{\"summary\":\"Orphan\",\"recurringEventId\":\"elsewhere\","
                                         "\"originalStartTime\":{\"dateTime\":\"2030-02-02T10:00:00Z\"},"
                                         "\"start\":{\"dateTime\":\"2030-02-02T12:00:00Z\"},"
                                         "\"end\":{\"dateTime\":\"2030-02-02T13:00:00Z\"}}");
    ASSERT_EQ(session.storage->LoadEvents(), 0);
    // Three events give two records, because the moved occurrence becomes an exception inside its
    // series.
    ASSERT_EQ(session.host.records.size(), 2u);
    CSyncObj* record = session.host.FindGoogleRecord(CString(series.c_str()));
    ASSERT_NE(record, nullptr);
    CEventObj* event = record->item->AsEvent();
    ASSERT_TRUE(event->IsRecurring());
    ASSERT_EQ(event->GetExceptionCount(), 1);
    EXPECT_EQ(event->GetExceptionAt(0)->GetName(), CString(u"Moved"));
    // The series of this occurrence is not in the calendar. Its record is found under the series'
    // id and flagged as standing alone.
    const CSyncObj* orphan = session.host.FindGoogleRecord(u"elsewhere");
    ASSERT_NE(orphan, nullptr);
    EXPECT_NE(orphan->stateFlags & syncstate::kStandAloneOccurrence, 0);
}

TEST(GoogleEventLoad, TheIncrementalCheckComparesWithTheLocalRecords)
{
    Session session;
    const int64_t start = RealNowMs() - 60 * kMinute;
    // The event is written an hour back, so its change time lies clearly before the marks set
    // later.
    session.calendar.SetNow(start);
    const std::string known = session.calendar.Insert(kCalendarId, TimedEvent(1));
    session.calendar.SetNow(start + kMinute);
    // The local side knows the event as Google last wrote it.
    ASSERT_EQ(session.storage->LoadEvents(), 0);
    ASSERT_EQ(session.host.records.size(), 1u);
    // The local record needs no item: the id and the change time are what the comparison uses.
    auto* local = new CSyncObj(3, 1, CString(known.c_str()), nullptr);
    local->remoteChangeTime = session.host.records[0]->remoteChangeTime;
    session.host.localRecords.push_back(local);
    // One second before the event, so the server does list it; that no full load is needed then
    // comes from the matching change times.
    session.storage->SetSyncTime(FromMs(start - 1000));

    int full = 1;
    ASSERT_EQ(session.storage->LoadRecords(3, full), 0);
    EXPECT_EQ(full, 0);
    EXPECT_GT(ToMs(session.storage->GetSyncTime()), start - 1000);

    // A change on Google the local side has not seen, on a calendar now shared free/busy only.
    session.calendar.Patch(kCalendarId, known, "{\"location\":\"Elsewhere\"}");
    session.calendar.SetAccessRole(kCalendarId, "freeBusyReader");
    // The previous call moved the mark forward, so it is set back for the patched event to be
    // compared again.
    session.storage->SetSyncTime(FromMs(start - 1000));
    ASSERT_EQ(session.storage->LoadRecords(3, full), 0);
    EXPECT_EQ(full, 1);
    // The role is read in this check as well, not just in a full load.
    EXPECT_EQ(session.storage->accessCode, 4);

    FakeGoogleServer::Fault notJson;
    // Status 200 alone is not enough: a body that is not JSON must end in an error, not in "no
    // changes".
    notJson.status = 200;
    notJson.body = "<html>";
    session.server.PushFault(notJson);
    EXPECT_EQ(session.storage->LoadRecords(3, full), HRESULT(0x8004070F));
}

TEST(GoogleEventLoad, AReloadReadsTheEventAndItsOccurrencesByICalUID)
{
    Session session;
    const std::string series = session.calendar.Insert(
        kCalendarId, "{\"summary\":\"Daily\",\"start\":{\"dateTime\":\"2030-01-01T10:00:00Z\"},"
                     "\"end\":{\"dateTime\":\"2030-01-01T11:00:00Z\"},\"recurrence\":[\"RRULE:FREQ=DAILY;COUNT=3\"]}");
    session.calendar.Insert(kCalendarId, "{\"summary\":\"Moved\",\"recurringEventId\":\"" + series +
                                             "\",\"originalStartTime\":{\"dateTime\":\"2030-01-02T10:00:00Z\"},"
                                             "\"start\":{\"dateTime\":\"2030-01-02T12:00:00Z\"},"
                                             "\"end\":{\"dateTime\":\"2030-01-02T13:00:00Z\"}}");
    CSyncObj record(3, 0, CString(series.c_str()), new CEventObj);
    // Starts at a value that neither case returns, so 0 and 404 below are known to have been
    // written.
    int status = -1;
    ASSERT_EQ(session.storage->ReloadRecord(record, 1, status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(record.item->AsEvent()->GetExceptionCount(), 1);
    const auto targets = session.Targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], std::string(kEventsPath) + "/" + series);
    // The event by its id does not include its changed occurrences. They are found through the
    // iCalUID, which is the id followed by @google.com, with the @ escaped.
    EXPECT_EQ(targets[1], std::string(kEventsPath) + "?iCalUID=" + series + "%40google.com&showDeleted=true");

    CSyncObj missing(3, 0, CString(u"nothere"), new CEventObj);
    EXPECT_EQ(session.storage->ReloadRecord(missing, 0, status), HRESULT(0x80040719));
    // The HTTP status is handed out next to the result code, so the caller can tell a missing
    // event from other failures.
    EXPECT_EQ(status, 404);
}

TEST(GoogleEventLoad, ASeriesWhoseEveryOccurrenceIsDeletedCountsAsDeleted)
{
    Session session;
    // Two occurrences and two excluded dates, January 1 and 2, leave nothing of the series.
    const std::string series = session.calendar.Insert(
        kCalendarId, "{\"summary\":\"Twice\",\"start\":{\"dateTime\":\"2030-01-01T10:00:00Z\"},"
                     "\"end\":{\"dateTime\":\"2030-01-01T11:00:00Z\"},\"recurrence\":[\"RRULE:FREQ=DAILY;COUNT=2\","
                     "\"EXDATE:20300101T100000Z,20300102T100000Z\"]}");
    // The counter-example: three occurrences less one excluded leave January 2 and 3, so this
    // series must stay.
    const std::string alive = session.calendar.Insert(
        kCalendarId, "{\"summary\":\"Thrice\",\"start\":{\"dateTime\":\"2030-01-01T10:00:00Z\"},"
                     "\"end\":{\"dateTime\":\"2030-01-01T11:00:00Z\"},\"recurrence\":[\"RRULE:FREQ=DAILY;COUNT=3\","
                     "\"EXDATE:20300101T100000Z\"]}");
    ASSERT_EQ(session.storage->ReadModifiedRecords(3), 0);
    const CSyncObj* gone = session.host.FindGoogleRecord(CString(series.c_str()));
    ASSERT_NE(gone, nullptr);
    // Google still lists the series; the storage itself works out that no occurrence is left and
    // marks the record as deleted.
    EXPECT_EQ(gone->remoteState, syncstate::kDeleted);
    const CSyncObj* kept = session.host.FindGoogleRecord(CString(alive.c_str()));
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->remoteState, syncstate::kDeleted);
}
