/*
 * Calls the Google Tasks storage's own steps directly, without ApplyChanges, against a fake Tasks
 * server. A test sets the sync time, which CheckForChanges and LoadTasks turn into the updatedMin
 * parameter; loaded tasks land in the host's records and the server's time in nextTimeMark.
 * InsertTask, UpdateTask and DeleteTask are tried on single records, and LoadRecords on records
 * the local side already knows. The sync time is a local file time while the server works in UTC,
 * so several tests run in more than one time zone. Marks come from the real clock, and the fake
 * server's clock is set to match.
 */
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "online/HttpDates.h"
#include "items/CTaskObj.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleTasks.h"
#include "sync/CWorkerSyncDllApp.h"
#include "platform/kernel/KernelObjects.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/FakeTasksV1.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/GoogleSyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

using testsupport::FakeGoogleServer;
using testsupport::FakeTasksV1;

namespace {

// The id contains "+", "/" and "=" on purpose. A request reaches this list only if they are sent
// as %2B, %2F and %3D, as in the path below; a bare "/" would split the id into two path segments.
constexpr char kListId[] = "MDk+/list=";
constexpr char kTasksPath[] = "/tasks/v1/lists/MDk%2B%2Flist%3D/tasks";

// Whole seconds only, so the result is a multiple of 1000 and formats with ".000" as its fraction.
int64_t RealNowMs()
{
    return int64_t(std::time(nullptr)) * 1000;
}

// Moves the zero point from 1970 to 1601, where file times start, and scales milliseconds to units
// of 100 ns. For example, 0 becomes 116444736000000000, which is then split into its low and high
// 32 bits.
FILETIME FromMs(int64_t msUtc)
{
    const unsigned long long value = (unsigned long long)(msUtc + 11644473600000LL) * 10000;
    return FILETIME{DWORD(value), DWORD(value >> 32)};
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Yesterday at hh:00:00 local time, as a local file time and as its date parts.
struct LocalMark {
    FILETIME time{};
    std::tm parts{};
};

// Using yesterday keeps the mark in the past at any time of day and well inside the twenty-day
// limit for incremental loads.
LocalMark YesterdayAt(int hour)
{
    LocalMark mark;
    const time_t yesterday = std::time(nullptr) - 86400;
    localtime_r(&yesterday, &mark.parts);
    mark.parts.tm_hour = hour;
    mark.parts.tm_min = mark.parts.tm_sec = 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    mark.time = DateTimeToFileTime(COleDateTime(mark.parts.tm_year + 1900, mark.parts.tm_mon + 1, mark.parts.tm_mday,
                                                hour, 0, 0));
    return mark;
}

// Gives the local time of day that many days back, to the second; DaysAgo(0) is the current local
// time.
FILETIME DaysAgo(int days)
{
    const time_t then = std::time(nullptr) - time_t(days) * 86400;
    std::tm parts{};
    localtime_r(&then, &parts);
    return DateTimeToFileTime(COleDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                           parts.tm_min, parts.tm_sec));
}

// Both arguments go into the JSON unescaped. A title must not contain quotes or backslashes, and
// extra must start with a comma, as in ",\"due\":\"...\"".
std::string Task(const std::string& title, const std::string& extra = std::string())
{
    return "{\"title\":\"" + title + "\",\"status\":\"needsAction\"" + extra + "}";
}

// The storage is declared last and so destroyed first, while the service and the host it points to
// still exist.
struct Session {
    testsupport::TempHome home;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    FakeTasksV1 tasks{server};
    synctest::TestGoogleService service;
    synctest::TestSessionHost host;
    std::unique_ptr<CSyncStorageGoogleTasks> storage;

    Session()
    {
        // The fake stamps tasks with its own clock. Setting it to real time makes those stamps
        // comparable with marks taken from std::time.
        tasks.SetNow(RealNowMs());
        tasks.AddList(kListId, "Errands");
        storage = std::make_unique<CSyncStorageGoogleTasks>(2, CGoogleAccountInfo(), &service, nullptr);
        storage->host = &host;
        storage->collectionId = kListId;
        storage->collectionName = u"Errands";
        EXPECT_EQ(storage->LoadSettings(), 0);
    }
    // Returns path and query of the requests in the order they were sent.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const auto& request : server.Requests())
            targets.push_back(request.target);
        return targets;
    }
    // Queues a record the host will delete. The action describes what is pending; the tests call
    // the matching storage method themselves.
    CSyncObj* Pending(BYTE action, const std::string& id, const CString& title)
    {
        auto* task = new CTaskObj;
        task->SetName(title);
        auto* record = new CSyncObj(6, int(host.records.size()) + 1, CString(id.c_str()), task);
        record->remoteAction = action;
        host.records.push_back(record);
        return record;
    }
};

} // namespace

TEST(GoogleTasksStorage, UpdatedMinIsTheMarkItselfInUtcInEveryZone)
{
    const struct { const char* zone; int utcHour; } cases[] = {{"UTC", 10}, {"Europe/Berlin", 9}};
    for (const auto& c : cases) {
        testsupport::ScopedTimeZone tz(c.zone);
        Session session;
        const LocalMark mark = YesterdayAt(10);
        session.storage->SetSyncTime(mark.time);
        session.tasks.Insert(kListId, Task("Changed since"));
        int changed = 0;
        // The check and the load must send the same lower bound: targets[0] below belongs to this
        // call and targets[1] to the load.
        ASSERT_EQ(session.storage->CheckForChanges(6, changed), 0) << c.zone;
        ASSERT_EQ(session.storage->LoadTasks(), 0) << c.zone;
        char expected[80];
        // The closing "&" is part of the comparison, so nothing may follow the "Z" within the
        // value.
        std::snprintf(expected, sizeof expected, "updatedMin=%04d-%02d-%02dT%02d:00:00.000Z&",
                      mark.parts.tm_year + 1900, mark.parts.tm_mon + 1, mark.parts.tm_mday, c.utcHour);
        const auto targets = session.Targets();
        ASSERT_EQ(targets.size(), 2u) << c.zone;
        EXPECT_NE(targets[0].find(expected), std::string::npos) << targets[0];
        EXPECT_NE(targets[1].find(expected), std::string::npos) << targets[1];
        EXPECT_EQ(changed, 1) << c.zone;
    }
}

// Rounding the mark up would lose this task: with a mark of 12:00:00 and a change at 12:00:00.400,
// a lower bound of 12:00:01 skips it for good.
TEST(GoogleTasksStorage, ATaskChangedInTheMarksOwnSecondIsStillListed)
{
    testsupport::ScopedTimeZone tz("Europe/Berlin");
    Session session;
    // The mark holds whole seconds (the Date header); a change 400 ms into that second came after it.
    const int64_t second = RealNowMs() - 3600 * 1000;
    // The clock is moved back only for the insert, so the task's update time falls 400 ms after
    // the mark. It is then restored for the requests that follow.
    session.tasks.SetNow(second + 400);
    session.tasks.Insert(kListId, Task("Same second"));
    session.tasks.SetNow(RealNowMs());
    // The sync time is kept as local time, so the UTC second has to be converted before it is set.
    session.storage->SetSyncTime(UtcToLocalFileTime(FromMs(second)));
    int changed = 0;
    ASSERT_EQ(session.storage->CheckForChanges(6, changed), 0);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(session.storage->LoadTasks(), 0);
    EXPECT_EQ(session.host.records.size(), 1u);
}

// At 20 days the check asks the server and the load sends updatedMin, which makes two requests. At
// 21 days the check reports a change without asking, and the single request is a load without
// updatedMin.
TEST(GoogleTasksStorage, AMarkMoreThanTwentyDaysOldMakesTheLoadAFullOne)
{
    const struct { int days; bool incremental; } cases[] = {{20, true}, {21, false}};
    for (const auto& c : cases) {
        Session session;
        session.storage->SetSyncTime(DaysAgo(c.days));
        int changed = 0;
        ASSERT_EQ(session.storage->CheckForChanges(6, changed), 0);
        ASSERT_EQ(session.storage->LoadTasks(), 0);
        const auto targets = session.Targets();
        // A change check is sent only for a usable mark; the old mark is reported as a change.
        ASSERT_EQ(targets.size(), c.incremental ? 2u : 1u) << c.days;
        EXPECT_EQ(changed, c.incremental ? 0 : 1) << c.days;
        EXPECT_EQ(targets.back().find("updatedMin") != std::string::npos, c.incremental) << targets.back();
        // rfind with position 0 can match only at the start, so this tests that the target begins
        // with the path.
        EXPECT_EQ(targets.back().rfind(kTasksPath, 0), 0u);
    }
}

TEST(GoogleTasksStorage, AnUnchangedListMovesBothMarksToTheServersTime)
{
    Session session;
    session.storage->SetSyncTime(DaysAgo(2));
    // Starts at 1 so that the 0 expected below must have been written by the check.
    int changed = 1;
    ASSERT_EQ(session.storage->CheckForChanges(6, changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(SameTime(session.storage->nextTimeMark, session.storage->GetSyncTime()));
    // Subtracting two date-times gives days, so multiplying by 86400 turns the difference into
    // seconds. The five seconds allow for the time the test itself takes.
    const double secondsOff = double(FileTimeToDateTime(session.storage->GetSyncTime()) - FileTimeToDateTime(DaysAgo(0)));
    EXPECT_LT(std::abs(secondsOff) * 86400, 5.0);
}

// With 100 tasks a page, 250 tasks take three requests, for 100, 100 and 50 tasks.
TEST(GoogleTasksStorage, ALoadReadsEveryPageWithEncodedTokensAndNoDuplicates)
{
    Session session;
    for (int i = 0; i < 250; ++i)
        session.tasks.Insert(kListId, Task("Task " + std::to_string(i)));
    // A deleted task must still arrive as a record marked deleted, so the expected total stays 250
    // and not 249.
    session.tasks.Delete(kListId, session.tasks.TaskIds(kListId)[0]);
    WriteProfileInt(u"Sync", u"GSMR", 100);
    // The Session constructor has already loaded the settings, so they are read again for the new
    // page size to take effect.
    ASSERT_EQ(session.storage->LoadSettings(), 0);
    ASSERT_EQ(session.storage->LoadTasks(), 0);
    const auto targets = session.Targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], std::string(kTasksPath) + "?maxResults=100&showDeleted=true&showHidden=true");
    // The later request repeats the first one's parameters and adds the page token, whose "+", "/"
    // and "=" must be encoded as well.
    EXPECT_EQ(targets[2], targets[0] + "&pageToken=Tk%2B%2F200%3D%3D");
    ASSERT_EQ(session.host.records.size(), 250u);
    // Records keep the order of the listing: the deleted task was the first one inserted, and the
    // last record is "Task 249".
    EXPECT_EQ(session.host.records[0]->remoteState, syncstate::kDeleted);
    EXPECT_EQ(session.host.records[1]->remoteState, syncstate::kUnknown);
    EXPECT_EQ(session.host.records[249]->item->GetStoredName(), CString(u"Task 249"));
    EXPECT_FALSE(IsZeroFileTime(session.storage->nextTimeMark));
}

// A task left out quietly would look as if it had been removed from Google. So one bad item fails
// the whole load, even when a good one precedes it: an item without an update time, an unreadable
// due day, or a number in place of an object.
TEST(GoogleTasksStorage, ATaskThatCannotBeReadFailsTheLoadInsteadOfLookingDeleted)
{
    const char* pages[] = {
        R"({"items":[{"id":"a","updated":"2024-03-01T10:00:00.000Z"},{"id":"b"}]})",
        R"({"items":[{"id":"a","updated":"2024-03-01T10:00:00.000Z","due":"soon"}]})",
        R"({"items":[{"id":"a","updated":"2024-03-01T10:00:00.000Z"},7]})",
    };
    for (const char* page : pages) {
        Session session;
        FakeGoogleServer::Fault fault;
        // The reply looks successful, so the failure must come from reading the items and not from
        // the HTTP status.
        fault.status = 200;
        fault.body = page;
        session.server.PushFault(fault);
        EXPECT_NE(session.storage->LoadTasks(), 0) << page;
        // The mark stays zero after a failed load, so no later run can take this point as already
        // synchronized.
        EXPECT_TRUE(IsZeroFileTime(session.storage->nextTimeMark)) << page;
    }
}

TEST(GoogleTasksStorage, ACutListingFailsTheLoad)
{
    Session session;
    // Forty tasks with 200 characters of notes give the reply a body long enough to be cut in the
    // middle.
    for (int i = 0; i < 40; ++i)
        session.tasks.Insert(kListId, Task("Task " + std::to_string(i), ",\"notes\":\"" + std::string(200, 'n') + "\""));
    FakeGoogleServer::Fault fault;
    fault.cutMidBody = true;
    session.server.PushFault(fault);
    EXPECT_NE(session.storage->LoadTasks(), 0);
    EXPECT_TRUE(IsZeroFileTime(session.storage->nextTimeMark));
}

// The same rule as for the JSON conversion, here over a full load and update. Midnight UTC on 5
// March is 19:00 on 4 March in New York, so a conversion to local time would move the day.
TEST(GoogleTasksStorage, TheDueDayComesAndGoesBackUnchangedInEveryZone)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        testsupport::ScopedTimeZone tz(zone);
        Session session;
        const std::string id = session.tasks.Insert(kListId, Task("Pay", ",\"due\":\"2024-03-05T00:00:00.000Z\""));
        ASSERT_EQ(session.storage->LoadTasks(), 0) << zone;
        ASSERT_EQ(session.host.records.size(), 1u);
        CSyncObj& record = *session.host.records[0];
        const CTaskObj* task = record.item->AsTask();
        ASSERT_TRUE(task->HasDueDate());
        EXPECT_EQ(task->GetDueDate(), testsupport::Date(2024, 3, 5)) << zone;
        ASSERT_EQ(session.storage->UpdateTask(record, nullptr), 0) << zone;
        // Looks at what the server now stores, not at the request, to see that the update left the
        // due day as it was.
        EXPECT_NE(session.tasks.TaskJson(kListId, id).find("\"due\":\"2024-03-05T00:00:00.000Z\""), std::string::npos)
            << zone;
    }
}

TEST(GoogleTasksStorage, InsertBindsTheNewIdAndUpdateTime)
{
    Session session;
    CSyncObj* record = session.Pending(syncstate::kAdd, "", u"New");
    // Any nonzero value serves: the insert must reset it to 0.
    record->stamp = 5;
    ASSERT_EQ(session.storage->InsertTask(*record, nullptr), 0);
    ASSERT_EQ(session.tasks.TaskIds(kListId).size(), 1u);
    EXPECT_EQ(record->id, CString(session.tasks.TaskIds(kListId)[0].c_str()));
    EXPECT_EQ(record->stamp, 0);
    EXPECT_EQ(record->syncDataAction, syncstate::kAdd);
    EXPECT_FALSE(IsZeroFileTime(record->remoteChangeTime));
}

// The task does not exist on the server, so the delete finds nothing. That counts as done if the
// deletion was pending or a full sync is required; with a pending update and no full sync,
// DeleteTask returns an error and does not record a deletion.
TEST(GoogleTasksStorage, ADeleteOfAGoneTaskCountsOnlyWhenTheDeletionWasPending)
{
    const struct { BYTE pending; int full; bool settled; } cases[] = {
        {syncstate::kDelete, 0, true}, {syncstate::kUpdate, 0, false}, {syncstate::kUpdate, 1, true}};
    for (const auto& c : cases) {
        Session session;
        session.host.fullSyncRequired = c.full;
        CSyncObj* record = session.Pending(c.pending, "gone/one", u"Gone");
        const HRESULT hr = session.storage->DeleteTask(*record, nullptr);
        EXPECT_EQ(hr == 0, c.settled) << int(c.pending) << c.full;
        EXPECT_EQ(record->syncDataAction == syncstate::kDelete, c.settled);
        // The id went out as one encoded path segment.
        EXPECT_EQ(session.Targets().back(), std::string(kTasksPath) + "/gone%2Fone");
    }
}

// LoadRecords compares the tasks changed since nextTimeMark with the host's local records. A live
// task with the same change time and a deleted task that is also deleted locally are no
// difference; a task with no local record is one.
TEST(GoogleTasksStorage, TheUpdatedRecordsCheckStopsAtTheFirstDifference)
{
    Session session;
    const std::string kept = session.tasks.Insert(kListId, Task("Kept"));
    const std::string removed = session.tasks.Insert(kListId, Task("Removed"));
    session.tasks.Delete(kListId, removed);
    // Adds a local record that carries the update time the server holds for the task. The host
    // owns it, and it is found by id, so the shared number 1 does no harm.
    auto bound = [&session](const std::string& id, BYTE localState) {
        auto* record = new CSyncObj(6, 1, CString(id.c_str()), new CTaskObj);
        record->localState = localState;
        FILETIME updated{};
        const std::string json = session.tasks.TaskJson(kListId, id);
        // Skips the 11 characters of "updated":" to reach the value. The timestamp itself, such as
        // 2024-03-01T10:00:00.000Z, is 24 characters long.
        const size_t at = json.find("\"updated\":\"") + 11;
        EXPECT_TRUE(ParseUtcTimestampToFileTime(CString(json.substr(at, 24).c_str()), updated));
        record->remoteChangeTime = updated;
        session.host.localRecords.push_back(record);
        return record;
    };
    bound(kept, syncstate::kUnchanged);
    CSyncObj* gone = bound(removed, syncstate::kDeleted);
    // The time now differs from the server's, yet no change is expected: when both sides have the
    // task deleted, the times do not matter.
    gone->remoteChangeTime = FILETIME{1, 0};
    session.storage->nextTimeMark = DaysAgo(1);
    int changed = 1;
    ASSERT_EQ(session.storage->LoadRecords(6, changed), 0);
    EXPECT_EQ(changed, 0);
    // A task the local side does not know is a difference at once.
    session.tasks.Insert(kListId, Task("Unknown"));
    // Set again so the second comparison starts from the same point, whatever the first call left
    // in the mark.
    session.storage->nextTimeMark = DaysAgo(1);
    ASSERT_EQ(session.storage->LoadRecords(6, changed), 0);
    EXPECT_EQ(changed, 1);
}

TEST(GoogleTasksStorage, AStoppedRunSendsNoInsertOrUpdate)
{
    Session session;
    CWorkerSyncDllApp module;
    // InsertTask and UpdateTask get no stop signal as an argument; they learn of it through the
    // module registered here.
    SetSyncModule(&module);
    ASSERT_TRUE(module.InitInstance());
    ASSERT_TRUE(SetEvent(module.GetStopEvent()));
    CSyncObj* added = session.Pending(syncstate::kAdd, "", u"New");
    CSyncObj* changed = session.Pending(syncstate::kUpdate, "t1", u"Changed");
    EXPECT_EQ(session.storage->InsertTask(*added, nullptr), QRVN_E_SYNC_STOPPED);
    EXPECT_EQ(session.storage->UpdateTask(*changed, nullptr), QRVN_E_SYNC_STOPPED);
    // The stop must be noticed before anything is sent, so that a stopped run leaves nothing half
    // done on Google.
    EXPECT_EQ(session.server.RequestCount(), 0u);
    ResetEvent(module.GetStopEvent());
    module.ExitInstance();
    // The module is a local variable, so it has to be unregistered before it goes out of scope, or
    // later tests would reach a destroyed object.
    SetSyncModule(nullptr);
}
