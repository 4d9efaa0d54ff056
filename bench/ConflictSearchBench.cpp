// The event editor's conflict search (SearchEventConflicts): a weekly event over the next twelve months
// against a database of 100,000 events, a fifth of them recurring, in one calendar folder. The search
// should take well under a tenth of a second, so the editor's conflict line follows the typing.
//
// Events lie about 50 minutes apart over ten years from June 2020 (about 27 a day, 10,000 in the year
// searched); every fifth is a weekly series of a quarter year. The database is written once, through the
// event writers in one transaction, and kept in the build tree's database cache (DatabaseCache.h).
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CoreOptions.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "itemman/CConflictResolutionInfo.h"
#include "itemman/ConflictSearch.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CEventObj.h"
#include "procs/DbCalendarEvents.h"
#include "db/CDbStatus.h"
#include "platform/dates/TimeZones.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DatabaseCache.h"
#include "support/db/DbQueries.h"
#include "support/db/StoredEventRows.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// The count is part of the cached database's name in SearchSession, so another count gets a
// database of its own. The spacing, first start and series constants are not part of that name.
constexpr int kEvents = 100000;
// 3652.5 / 100000 is 0.036525 days, or 52.596 minutes. The events last an hour, so each one
// overlaps the start of the next by some seven minutes.
constexpr double kSpacing = 3652.5 / kEvents; // days between two events
const COleDateTime kFirstStart(2020, 6, 1, 7, 0, 0);
constexpr int kSeriesEvery = 5;
constexpr int kSeriesWeeks = 13;
// A fixed date keeps the searched year at the same place in the data whatever the clock says. It
// lies 2,044 days after the first start, at about event 55,960, so there are events on both sides
// of it.
const COleDateTime kToday(2026, 1, 5, 0, 0, 0); // a Monday

// The limit is in milliseconds, the unit the benchmark is registered with, and applies to wall
// time.
QRVN_BENCH_AIM("BM_WeeklyEventOverTwelveMonths", "real_time < 100");
QRVN_BENCH_REFERENCE("BM_ConflictSearchReads/0", "BM_ConflictSearchReads/1");

// The same zone record serves the stored events and the edited one, so 10:00 means the same local
// time in both.
TIME_ZONE_INFORMATION BerlinZone()
{
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Europe/Berlin", u"W. Europe Standard Time", u"W. Europe Standard Time", zone);
    return zone;
}

// Used for the stored events and for the edited one. The user matches the one in Connect,
// CalendarFolder and the search scope; an event with another owner or folder would fall outside
// what the benchmarks ask for.
void SetOwner(CEventObj& event, int folder)
{
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(folder);
}

// Everything about an event follows from its index, so a rebuilt database holds the same events
// again.
void MakeEvent(CEventObj& event, int index, int folder, const TIME_ZONE_INFORMATION& zone)
{
    SetOwner(event, folder);
    CString text;
    text.Format(u"Event %d", index);
    event.SetName(text);
    // The cast cuts the offset down to a whole minute: index 1 gives 52.596, so 52 and a start at
    // 07:52; index 2 gives 105.192, so 105 and a start at 08:45. The largest offset, about 5.26
    // million minutes, fits an int.
    const double minutes = double(int(index * kSpacing * 1440.0));
    const COleDateTime start = kFirstStart + COleDateTimeSpan(minutes / 1440.0);
    event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"W. Europe Standard Time",
                   u"W. Europe Standard Time");
    // Indexes 0, 5, 10 and so on go on to become series, which makes 20,000 of the 100,000.
    if (index % kSeriesEvery != 0)
        return;
    // The recurrence range is given in whole days, so the time of day is dropped here; SetTimes
    // already holds it.
    const COleDateTime day(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
    // The weekday bit comes from the start itself, so the first occurrence falls on the event's
    // own day. The last one lies 7 * (13 - 1) = 84 days later: event 0 runs from 1 June to 24
    // August 2020.
    event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kHasEnd | recur::WeekdayBit(start.GetDayOfWeek()),
                        1, 1, 0, 0, day, day + COleDateTimeSpan(7.0 * (kSeriesWeeks - 1)));
}

// Returns 0 on success. The second status, written to last, is dropped, as the callers look at the
// result alone.
HRESULT Connect(CDbManager& manager, const std::string& path)
{
    HRESULT last = 0;
    return manager.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                           FALSE);
}

// MIN makes the query yield one folder even if several match. The writer and the sessions run it
// on copies of the same database, so they arrive at the same folder.
int CalendarFolder(CDbManager& manager)
{
    return int(dbtest::QueryInt(manager.GetConnection(), "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
}

// Handed to the database cache as the builder: an empty string means the file is ready, any other
// text is the error message.
std::string MakeDatabase(const std::string& path)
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
            for (int i = 0; i < kEvents; ++i) {
                // A new object per pass, so the recurrence set for one event cannot carry over to
                // the four single events after it.
                CEventObj event;
                MakeEvent(event, i, folder, zone);
                dbtest::WriteNewEventRows(manager.GetConnection(), tr, event);
            }
        },
        __FILE__, __LINE__);
    // The connection is closed after success and failure alike, before the file is left to the
    // cache and copied from there.
    manager.Disconnect(FALSE);
    return hr == 0 ? std::string() : "writing the events failed: " + std::to_string(hr);
}

// One open connection to a private copy of the cached database. The members are destroyed in
// reverse order, so the manager goes before the directory that holds its file.
struct SearchSession {
    SearchSession()
    {
        const std::string cached = dbtest::CachedDatabase("conflict-search-" + std::to_string(kEvents),
                                                          dbtest::TemplateKey(), &MakeDatabase);
        // The benchmarks work on this copy, so the cached file stays as MakeDatabase left it.
        const std::string path = dir.File("conflicts.fdb");
        dbtest::CopyCachedDatabase(cached, path);
        if (Connect(manager, path) != 0)
            std::fprintf(stderr, "cannot connect to %s\n", path.c_str());
        folder = CalendarFolder(manager);
    }
    testsupport::TempDir dir;
    CDbManager manager;
    int folder = 0;
};

void BM_WeeklyEventOverTwelveMonths(benchmark::State& state)
{
    // The library may call this function several times with growing pass counts. The static keeps
    // the copying and connecting to the first call, outside the timed loop.
    static SearchSession session;
    const TIME_ZONE_INFORMATION zone = BerlinZone();
    CEventObj edited;
    SetOwner(edited, session.folder);
    edited.SetName(u"Weekly review");
    const COleDateTime start = kToday + COleDateTimeSpan(0, 10, 0, 0);
    edited.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"",
                    u"W. Europe Standard Time", u"W. Europe Standard Time");
    // There is no kHasEnd flag and the end date is empty, so the series is open and scope.months
    // sets how far the search goes. kMonday fits kToday, which makes the first occurrence fall on
    // that day.
    edited.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, kToday, COleDateTime());
    ConflictSearchScope scope;
    // The folder group is a list with a comma after the number: folder 12 gives "12,".
    scope.folderGroup.Format(u"%d,", session.folder);
    scope.user = u"DBA";
    scope.months = 12;
    scope.today = kToday;
    const TransactionBlock block = GetTransactionBlock(TransactionMode::ReadNoWait);
    int conflicts = 0;
    int adjacent = 0;
    for (auto _ : state) {
        // A new result per pass keeps the counts from adding up; the counters below show those of
        // the last pass.
        CConflictResolutionInfo result;
        CDbTransaction tr;
        if (session.manager.StartTransaction(tr, block.length, block.bytes) != 0) {
            state.SkipWithError("the transaction did not start");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        try {
            SearchEventConflicts(session.manager.GetConnection(), tr, edited, scope, result);
        } catch (CDbStatus* status) {
            state.SkipWithError("the search failed");
            // The status is thrown as a pointer, so the handler that catches it has to delete it.
            // The transaction then goes out of scope without a commit.
            delete status;
            break;
        }
        // The commit is inside the timed loop, so a pass covers starting the transaction,
        // searching and ending it.
        tr.Commit();
        conflicts = result.GetConflictCount();
        adjacent = result.GetAdjacentCount();
    }
    state.counters["conflicting"] = double(conflicts);
    state.counters["adjacent"] = double(adjacent);
}
// Wall time also counts waiting for the disk or for other threads, which the CPU time of this
// thread would leave out.
BENCHMARK(BM_WeeklyEventOverTwelveMonths)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search's reads alone, the rows counted: the series of the twelve months with their stored occurrences in one
// read, the single events around each of the 53 weekly spans with one statement run again; through the busy-time
// read the search uses (0) and through the calendar view's read it used before (1), which hands on names, notes,
// categories and flags of every row.
void BM_ConflictSearchReads(benchmark::State& state)
{
    static SearchSession session;
    const bool busyTimes = state.range(0) == 0;
    CString group;
    group.Format(u"%d,", session.folder);
    const TransactionBlock block = GetTransactionBlock(TransactionMode::ReadNoWait);
    const COleDateTime firstStart = kToday + COleDateTimeSpan(0, 10, 0, 0);
    // The first occurrence is on 5 January 2026 and the 53rd is 52 weeks later, on 4 January 2027,
    // the last Monday within twelve months.
    constexpr int kWeeks = 53;
    // One minute on both sides: the first span read is 09:59 to 11:01, so events that just touch
    // the hour are within its reach.
    const COleDateTimeSpan margin(0, 0, 1, 0);
    int rows = 0;
    for (auto _ : state) {
        CDbTransaction tr;
        if (session.manager.StartTransaction(tr, block.length, block.bytes) != 0) {
            state.SkipWithError("the transaction did not start");
            break;
        }
        CDbEnumItemsParams request;
        request.m_user = u"DBA";
        request.m_privateMode = 2;
        request.m_wantOccurrences = 1;
        // Reset in every pass, so the counter shows the rows of one pass and can be compared
        // between the two variants.
        rows = 0;
        request.m_callback = [&](CDbEnumItemResultData*) {
            ++rows;
            return 0;
        };
        request.m_filterKind = enumfilter::kSeriesOnly;
        const COleDateTime from = kToday - COleDateTimeSpan(1, 0, 0, 0);
        // From is midnight of 4 January 2026, a day before the first occurrence's date. To is 364
        // days plus a day and an hour after the first start, 5 January 2027 at 11:00, a day after
        // the last occurrence ends.
        const COleDateTime to = firstStart + COleDateTimeSpan(7.0 * (kWeeks - 1) + 1.0 + 1.0 / 24);
        try {
            if (busyTimes) {
                CDbEventRangeReader(&session.manager.GetConnection(), &tr, &request, group, true).Read(from, to);
            } else {
                // The calendar view's read takes its range from the request, while the reader
                // above gets it as arguments of Read.
                request.m_rangeStart = from;
                request.m_rangeEnd = to;
                DbExec_E_EVENTS_CALENDAR_VIEW(&session.manager.GetConnection(), &tr, &request, group);
            }
            // The same request goes on to the second read, so the filter has to change before the
            // singles reader is made from it.
            request.m_filterKind = enumfilter::kSinglesOnly;
            CDbEventRangeReader singles(&session.manager.GetConnection(), &tr, &request, group, busyTimes);
            for (int week = 0; week < kWeeks; ++week) {
                const COleDateTime start = firstStart + COleDateTimeSpan(7.0 * week);
                singles.Read(start - margin, start + COleDateTimeSpan(0, 1, 0, 0) + margin);
            }
        } catch (CDbStatus* status) {
            state.SkipWithError("the reads failed");
            delete status;
            break;
        }
        tr.Commit();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ConflictSearchReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// A main of its own, as the time zone, the home directory, the Firebird root and the options must
// be in place before the first benchmark opens a database.
int main(int argc, char** argv)
{
    // TZ is set first, then tzset and RefreshLocalTimeZone take it over, so the local zone is
    // Berlin on every machine.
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
