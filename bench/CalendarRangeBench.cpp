// Loading a month of the calendar: the calendar views' range read (E_EVENTS_CALENDAR_GROUP and its
// reader) over a database of 10,000 events of two years, a fifth of them recurring weekly, in one
// folder. The database is made from the schema source with the program's function library, as the
// database tests make theirs; the run ends with the rows per second the views receive.
#include "core/dates/RecurrenceFlags.h"
#include "db/CDbTransaction.h"
#include "items/CEventObj.h"
#include "platform/dates/TimeZones.h"
#include "procs/DbCalendarEvents.h"
#include "support/db/DbTestSupport.h"
#include "support/db/ItemRows.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

// A month of the calendar group's read over 10,000 events, like the month view's own reader.
QRVN_BENCH_AIM("BM_CalendarMonth", "cpu_time < 50");

namespace {

constexpr int kEvents = 10000;
constexpr int kRecurringEvery = 5; // a fifth of the events recur

struct BenchDatabase {
    dbtest::SchemaSourceDatabase schema;
    CDbDataBase user;
    int folder = 0;
};

BenchDatabase& Database()
{
    static std::unique_ptr<BenchDatabase> database = [] {
        auto made = std::make_unique<BenchDatabase>();
        made->schema.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('DBA')", "GRANT STANDARD TO DBA",
                           "EXECUTE PROCEDURE GENERATE_DATA(0)"});
        made->folder = int(made->schema.QueryInt(
            "SELECT UID FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND SZ_NAME = 'Calendar' AND FTYPE = 3"));
        TIME_ZONE_INFORMATION zone{};
        platform::MakeZoneRecord("Europe/Berlin", u"W. Europe Standard Time", u"W. Europe Standard Time", zone);
        const std::string blob = dbtest::BlobLiteral(dbtest::BytesOf(zone));
        const std::string recurring = std::to_string(int(recur::kDaily | recur::kIntervalForm));
        // Events every 105 minutes from 2026-01-01 on (two years); every fifth one repeats weekly.
        made->schema.Exec({"EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE S TIMESTAMP; DECLARE R INTEGER; BEGIN "
                           "WHILE (I < " + std::to_string(kEvents) + ") DO BEGIN "
                           "S = DATEADD(I * 105 MINUTE TO TIMESTAMP '2026-01-01 08:00:00'); "
                           "R = IIF(MOD(I, " + std::to_string(kRecurringEvery) + ") = 0, 1, 0); "
                           "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES ("
                           "1000000 + :I, 3, 0, 0, 'DBA', 'bench-' || :I); "
                           "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(made->folder) +
                           ", 1000000 + :I); "
                           "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, PRIORITY, RECUR_FLAGS, "
                           "RECUR_SPAN, RECUR_START, SZ_TZS, BIN_TZS, BIN_TZE, NOTES_TB) VALUES (1000000 + :I, 0, :S, "
                           "DATEADD(1 HOUR TO :S), 'Event ' || :I, 3, IIF(:R = 1, " + recurring + ", 0), "
                           "IIF(:R = 1, 7, 0), IIF(:R = 1, DATEADD(1 HOUR TO :S), NULL), 'Zone', " + blob + ", " +
                           blob + ", 'Notes of the event'); "
                           "I = I + 1; END END"});
        if (made->schema.AttachAs(made->user, dbtest::kDba, u"STANDARD") != 0)
            std::fprintf(stderr, "cannot attach as DBA: %s\n", dbtest::EngineError(made->user).c_str());
        return made;
    }();
    return *database;
}

void BM_CalendarMonth(benchmark::State& state)
{
    BenchDatabase& database = Database();
    CDbEnumItemsParams request;
    request.m_user = u"DBA";
    request.m_rangeStart = COleDateTime(2026, 12, 1, 0, 0, 0);
    request.m_rangeEnd = COleDateTime(2027, 1, 1, 0, 0, 0);
    request.m_privateMode = 2;
    request.m_wantReminders = 1;
    request.m_wantOccurrences = 1;
    request.m_notesMode = 1;
    int64_t rows = 0;
    request.m_callback = [&rows](CDbEnumItemResultData*) {
        ++rows;
        return 0;
    };
    const CString group = CString(std::to_string(database.folder).c_str()) + u",";
    for (auto _ : state) {
        CDbTransaction tr;
        tr.Start(database.user.GetHandlePtr(), TransactionMode::ReadNoWait);
        try {
            DbExec_E_EVENTS_CALENDAR_GROUP(&database.user, &tr, &request, group);
        } catch (CDbStatus* status) {
            state.SkipWithError("the enumeration failed");
            delete status;
            break;
        }
        tr.Commit();
    }
    state.counters["rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
    state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalendarMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
