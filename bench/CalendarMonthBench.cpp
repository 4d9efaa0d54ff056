// A month of the calendar through the database manager, as a month view loads it: the calendar enumeration
// (CDbManager::EnumItemsForCalendar) in a read transaction, every row turned into drawn calendar items the
// way a view's callback builds them (a recurring event expanded over the month, one item per occurrence).
// Two databases made by the program's creation code hold events at the same density (about 27 a day, a
// fifth of them weekly series of a quarter year with a moved and a deleted occurrence): 100,000 events over
// ten years and 10,000 events over the one year around the month. The month's items are the same in both,
// so the two times should be about equal: the range read follows the month, not the size of the database.
//
// The databases are written once, through the event writers in one transaction, and kept in the build tree's
// database cache under the template's key and the digest of the code that writes it (DatabaseCache.h); reruns only
// copy them.
#include "bench/BenchAims.h"

#include "core/dates/RecurrenceFlags.h"
#include "core/log/CoreOptions.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "platform/dates/TimeZones.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DatabaseCache.h"
#include "support/db/DbQueries.h"
#include "support/db/StoredEventRows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

// A month of the large calendar in a twentieth of a second of one core.
QRVN_BENCH_AIM("BM_MonthOfCalendar/100000", "cpu_time < 50");

namespace {

// Event i starts kSpacing days after the first; the 10,000-event database holds the events 50,000 to
// 59,999 of the large one, so both hold the same events around the month.
constexpr double kSpacing = 3652.5 / 100000.0;
const COleDateTime kFirstStart(2020, 6, 1, 7, 0, 0);
constexpr int kSmallOffset = 50000;
const COleDateTime kMonthStart(2026, 1, 1, 0, 0, 0);
const COleDateTime kMonthEnd(2026, 2, 1, 0, 0, 0);
constexpr int kSeriesEvery = 5;  // a fifth of the events are weekly series
constexpr int kSeriesWeeks = 13; // of a quarter year

TIME_ZONE_INFORMATION BerlinZone()
{
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Europe/Berlin", u"W. Europe Standard Time", u"W. Europe Standard Time", zone);
    return zone;
}

// The event of the global index, as the editor would make it (times in Berlin, local to the computer).
void MakeEvent(CEventObj& event, int index, int folder, const TIME_ZONE_INFORMATION& zone)
{
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(folder);
    CString text;
    text.Format(u"bench-%d", index);
    event.SetGuid(text);
    text.Format(u"Event %d", index);
    event.SetName(text);
    event.SetLocation(u"Room 4");
    // Whole minutes, so that every run makes the same times.
    const double minutes = double(int(index * kSpacing * 1440.0));
    const COleDateTime start = kFirstStart + COleDateTimeSpan(minutes / 1440.0);
    const COleDateTime end = start + COleDateTimeSpan(0, 1, 0, 0);
    event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"W. Europe Standard Time", u"W. Europe Standard Time");
    if (index % kSeriesEvery != 0)
        return;
    const COleDateTime day(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
    event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kHasEnd | recur::WeekdayBit(start.GetDayOfWeek()),
                        1, 1, 0, 0, day, day + COleDateTimeSpan(7.0 * (kSeriesWeeks - 1)));
    // The third occurrence moved by a day, the fifth deleted.
    const COleDateTime moved = start + COleDateTimeSpan(14.0);
    if (CEventInstance* exception = event.GetException(moved, TRUE))
        exception->SetStartEnd(FALSE, moved + COleDateTimeSpan(1.0), moved + COleDateTimeSpan(1.0) + COleDateTimeSpan(0, 1, 0, 0));
    event.DeleteOccurrence(start + COleDateTimeSpan(28.0));
}

HRESULT Connect(CDbManager& manager, const std::string& path)
{
    HRESULT last = 0;
    return manager.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                           FALSE);
}

int CalendarFolder(CDbManager& manager)
{
    return int(dbtest::QueryInt(manager.GetConnection(), "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
}

std::string MakeDatabase(const std::string& path, int events, int firstIndex)
{
    dbtest::CopyCreatedDatabase(path);
    CDbManager manager;
    if (Connect(manager, path) != 0)
        return "cannot connect to " + path;
    const int folder = CalendarFolder(manager);
    const TIME_ZONE_INFORMATION zone = BerlinZone();
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            for (int i = 0; i < events; ++i) {
                CEventObj event;
                MakeEvent(event, firstIndex + i, folder, zone);
                dbtest::WriteNewEventRows(manager.GetConnection(), tr, event);
            }
        },
        __FILE__, __LINE__);
    manager.Disconnect(FALSE);
    return hr == 0 ? std::string() : "writing the events failed: " + std::to_string(hr);
}

// One single event from 2015 to 2029: a long event that overlaps every month around it.
std::string AddLongEvent(CDbManager& manager, int folder)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(folder);
    event.SetGuid(u"bench-long");
    event.SetName(u"Fourteen years");
    const TIME_ZONE_INFORMATION zone = BerlinZone();
    event.SetTimes(FALSE, COleDateTime(2015, 1, 1, 9, 0, 0), COleDateTime(2029, 1, 1, 9, 0, 0), &zone, &zone, u"", u"",
                   u"W. Europe Standard Time", u"W. Europe Standard Time");
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { dbtest::WriteNewEventRows(manager.GetConnection(), tr, event); }, __FILE__, __LINE__);
    return hr == 0 ? std::string() : "writing the long event failed: " + std::to_string(hr);
}

// The session of one database size: a copy of the cached file, connected; with `longEvent` the copy also
// holds the event of fourteen years.
struct MonthSession {
    MonthSession(int events, bool longEvent)
    {
        const int firstIndex = events >= 100000 ? 0 : kSmallOffset;
        const std::string cached = dbtest::CachedDatabase(
            "calendar-month-" + std::to_string(events), dbtest::TemplateKey(),
            [&](const std::string& path) { return MakeDatabase(path, events, firstIndex); });
        const std::string path = dir.File("month.fdb");
        dbtest::CopyCachedDatabase(cached, path);
        if (Connect(manager, path) != 0)
            std::fprintf(stderr, "cannot connect to %s\n", path.c_str());
        folder = CalendarFolder(manager);
        if (longEvent) {
            const std::string failed = AddLongEvent(manager, folder);
            if (!failed.empty())
                std::fprintf(stderr, "%s\n", failed.c_str());
        }
    }
    testsupport::TempDir dir;
    CDbManager manager;
    int folder = 0;
};

MonthSession& SessionOf(int events, bool longEvent)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<MonthSession>> sessions;
    std::unique_ptr<MonthSession>& session = sessions[{events, longEvent}];
    if (!session)
        session = std::make_unique<MonthSession>(events, longEvent);
    return *session;
}

// The pages the engine has fetched for the session's connection so far.
long long PageFetches(MonthSession& session)
{
    return dbtest::QueryInt(session.manager.GetConnection(),
                            "SELECT S.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS S "
                            "ON S.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
}

// What a month view's callback does with a row: a series becomes one drawn item per occurrence in the
// month (its stored exceptions come as rows of their own and are drawn as they come), any other row one item.
int BuildItems(CDbEnumItemResultData* row, std::vector<std::unique_ptr<CBaseVisualItem>>& items)
{
    CVisualItemRequest request;
    CEventObj* event = row->m_item->AsEvent();
    if (event != nullptr && event->IsRecurring() && row->m_item->AsEventInstance() == nullptr) {
        CEnumVInstancesInfo cursor(nullptr, event);
        cursor.SetRange(TRUE, kMonthStart, kMonthEnd);
        while (event->MatchesFilter(cursor)) {
            request.instanceDate = cursor.m_currentDate;
            request.exception = cursor.m_currentException;
            CBaseVisualItem* item = nullptr;
            if (CreateVisualItem(*event, &item, request))
                items.emplace_back(item);
        }
        return 0;
    }
    CBaseVisualItem* item = nullptr;
    if (CreateVisualItem(*row->m_item, &item, request))
        items.emplace_back(item);
    return 0;
}

// The request of a month view over the session's calendar, its rows built into items.
void MakeRequest(const MonthSession& session, std::vector<std::unique_ptr<CBaseVisualItem>>& items,
                 CDbEnumItemsParams& request)
{
    request.m_user = u"DBA";
    request.m_rangeStart = kMonthStart;
    request.m_rangeEnd = kMonthEnd;
    request.m_privateMode = 1;
    request.m_wantReminders = 1;
    request.m_wantCategories = 1;
    request.m_wantOccurrences = 1;
    request.m_notesMode = 1;
    CFolderInfoEx calendar;
    calendar.m_uid = session.folder;
    calendar.m_kind = folderkind::kFolder;
    calendar.m_folderType = foldertype::kEvents;
    request.m_folders.Add(calendar);
    request.m_callback = [&items](CDbEnumItemResultData* row) { return BuildItems(row, items); };
}

// One month read as the view reads it, in a read transaction of its own; false when it failed.
bool ReadMonth(MonthSession& session, CDbEnumItemsParams& request)
{
    const TransactionBlock block = GetTransactionBlock(TransactionMode::ReadNoWait);
    CDbTransaction tr;
    if (session.manager.StartTransaction(tr, block.length, block.bytes) != 0)
        return false;
    try {
        session.manager.EnumItemsForCalendar(tr, request);
    } catch (CDbStatus* status) {
        delete status;
        return false;
    }
    return tr.Commit() == 0;
}

void BM_MonthOfCalendar(benchmark::State& state)
{
    MonthSession& session = SessionOf(int(state.range(0)), state.range(1) != 0);
    std::vector<std::unique_ptr<CBaseVisualItem>> items;
    CDbEnumItemsParams request;
    MakeRequest(session, items, request);
    // A view reads its months again and again: the first read of a process and of a database (the
    // engine compiling the procedures, the pages coming into its cache) is not what is measured, so
    // whichever size runs first is not the slower for it.
    if (!ReadMonth(session, request)) {
        state.SkipWithError("the enumeration failed");
        return;
    }
    // The pages one read fetches (and the few of the question itself): the work that an event of many years
    // would add to every read if it widened the range of the single events.
    const long long before = PageFetches(session);
    ReadMonth(session, request);
    state.counters["fetches"] = double(PageFetches(session) - before);
    size_t built = 0;
    for (auto _ : state) {
        items.clear();
        if (!ReadMonth(session, request)) {
            state.SkipWithError("the enumeration failed");
            break;
        }
        built = items.size();
    }
    state.counters["items"] = double(built);
}
// Arguments: the events, and 1 when the event of fourteen years is added.
BENCHMARK(BM_MonthOfCalendar)
    ->Args({100000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The computer's zone is Berlin's, as the events'; a home of the run's own for the profile and registry.
    setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    platform::RefreshLocalTimeZone();
    const testsupport::TempHome home;
    EnsureFirebirdRoot();
    ChangeCoreOptions([](CCoreOptions& options) { options.dbConnectionProtocol = 4; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
