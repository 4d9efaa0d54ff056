// Importing an iCalendar file of 10,000 events (a fifth of them weekly series of a quarter year with a
// deleted occurrence, in the zones of New York, Berlin and Tokyo) into a database made by the program's
// creation code, against libical's bare parse of the same file in the same run: the import reads the
// file through the same parser and then reads, stores and commits every event, so the ratio is what the
// program adds to the parse (the aim is at most three times the parse). The export of the same events
// into a document is measured too (events per second).
//
// The whole import runs the import worker as a dropped file runs it (its thread, one transaction,
// V_OPTIMIZE, commit); each iteration imports into a fresh copy of the created database.
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/CThreadBase.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/CThreadImportICAL.h"
#include "exchange/ICalCalendarReader.h"
#include "exchange/IImportItemStore.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalItemWriter.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/FolderTreeHost.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEvents = 10000;
constexpr int kSeriesEvery = 5;   // a fifth are weekly series
constexpr int kSeriesWeeks = 13;  // of a quarter year
const char16_t* const kZones[] = {u"Eastern Standard Time", u"W. Europe Standard Time", u"Tokyo Standard Time"};

// A temporary home (profile, logs) for the whole run, and the computer's zone.
struct BenchSetting {
    testsupport::TempHome home;
    testsupport::TempDir dir;
    std::shared_ptr<CTimeZoneInfoStorage> zones = std::make_shared<CTimeZoneInfoStorage>();

    BenchSetting()
    {
        ::setenv("TZ", "Europe/Berlin", 1);
        zones->Load();
        ChangeCoreOptions([&](CCoreOptions& options) { options.timeZones = zones; });
        EnsureFirebirdRoot();
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
    }
};

BenchSetting& Setting()
{
    static BenchSetting setting;
    return setting;
}

std::vector<std::unique_ptr<CEventObj>> MakeEvents()
{
    std::vector<std::unique_ptr<CEventObj>> events;
    const CTimeZoneInfoStorage& zones = *Setting().zones;
    for (int i = 0; i < kEvents; ++i) {
        const TIME_ZONE_INFORMATION& zone = zones.FindByName(kZones[i % 3])->m_tzi;
        auto event = std::make_unique<CEventObj>();
        CString text;
        text.Format(u"bench-%d@example.org", i);
        event->SetGuid(text);
        text.Format(u"Event %d", i);
        event->SetName(text);
        event->SetLocation(u"Room 4");
        COleDateTime start = COleDateTime(2026, 1, 5, 8, 0, 0) + COleDateTimeSpan(i % 365, (i / 365) % 10, 0, 0);
        COleDateTime end = start + COleDateTimeSpan(0, 1, 0, 0);
        ZoneTimeToLocalTime(&zone, &start);
        ZoneTimeToLocalTime(&zone, &end);
        event->SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"", u"");
        if (i % kSeriesEvery == 0) {
            COleDateTime first = COleDateTime(2026, 1, 5, 8, 0, 0) + COleDateTimeSpan(i % 365, (i / 365) % 10, 0, 0);
            const COleDateTime day(first.GetYear(), first.GetMonth(), first.GetDay(), 0, 0, 0);
            event->SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kHasEnd |
                                     recur::WeekdayBit(first.GetDayOfWeek()),
                                 1, 1, 0, 0, first, day + COleDateTimeSpan(7.0 * (kSeriesWeeks - 1) + 0.999));
            event->DeleteOccurrence(first + COleDateTimeSpan(14.0));
        }
        events.push_back(std::move(event));
    }
    return events;
}

const std::vector<std::unique_ptr<CEventObj>>& Events()
{
    static const std::vector<std::unique_ptr<CEventObj>> events = MakeEvents();
    return events;
}

// The export: the document of every event with the zones they use. False when an event was refused.
bool WriteDocument(std::string& text)
{
    CICalContext context;
    text = BuildCalendarHeader().GetString();
    std::string components;
    for (const auto& event : Events()) {
        CStringA zones;
        WriteEventTimeZones(context, *event, nullptr, zones);
        text += zones.GetString();
        icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        const HRESULT hr = FillEventComponent(context, nullptr, vevent, *event, nullptr);
        if (hr == S_OK)
            components += icalcomponent_as_ical_string(vevent);
        icalcomponent_free(vevent);
        if (hr != S_OK)
            return false;
    }
    text += components;
    text += BuildCalendarFooter().GetString();
    return true;
}

const std::string& DocumentPath()
{
    static const std::string path = [] {
        std::string text;
        if (!WriteDocument(text))
            return std::string();
        const std::string file = Setting().dir.File("bench.ics");
        testsupport::WriteFileBytes(file, text);
        return file;
    }();
    return path;
}

void BM_Export(benchmark::State& state)
{
    Events();
    for (auto _ : state) {
        std::string text;
        if (!WriteDocument(text)) {
            state.SkipWithError("an event was refused");
            return;
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["events"] = benchmark::Counter(double(kEvents) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// libical alone: the file read line by line into its calendar, as the import reads it.
void BM_BareParse(benchmark::State& state)
{
    const std::string& path = DocumentPath();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "r");
        icalparser* parser = icalparser_new();
        icalparser_set_gen_data(parser, file);
        int components = 0;
        for (;;) {
            char* line = icalparser_get_line(parser, [](char* s, size_t n, void* d) -> char* {
                return std::fgets(s, int(n), static_cast<FILE*>(d));
            });
            icalcomponent* calendar = icalparser_add_line(parser, line);
            if (line)
                icalmemory_free_buffer(line);
            if (calendar) {
                components += icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT);
                icalcomponent_free(calendar);
            }
            if (!line)
                break;
        }
        icalparser_free(parser);
        std::fclose(file);
        if (components != kEvents) {
            state.SkipWithError("the parse lost events");
            return;
        }
    }
    state.counters["events"] = benchmark::Counter(double(kEvents) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// The import's readers over the same parse, with a store that only counts: what the import adds to
// the parse before the database is reached.
class CountingStore : public IImportItemStore {
public:
    HRESULT WriteCategory(CCategoryObj&) override { return S_OK; }
    void SaveImportedItem(CBaseObj&, const COleDateTime&, int, DWORD) override { ++items; }
    int items = 0;
};

void BM_ReadWithoutDatabase(benchmark::State& state)
{
    const std::string& path = DocumentPath();
    CICalContext icalContext;
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "r");
        CountingStore store;
        CImportInfoICAL context;
        context.m_store = &store;
        icalparser* parser = icalparser_new();
        icalparser_set_gen_data(parser, file);
        const HRESULT hr = ImportICalFromParser(context, icalContext, parser);
        icalparser_free(parser);
        std::fclose(file);
        if (hr != S_OK || store.items != kEvents) {
            state.SkipWithError("the readers lost events");
            return;
        }
    }
    state.counters["events"] = benchmark::Counter(double(kEvents) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_WholeImport(benchmark::State& state)
{
    const std::string& path = DocumentPath();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string database = Setting().dir.File("import-" + std::to_string(++run) + ".fdb");
        dbtest::CopyCreatedDatabase(database);
        CDbTreeFolderStorage tree;
        dbtest::FolderTreeHost host;
        host.tree = &tree;
        CDbManager manager(&host);
        HRESULT lastError = 0;
        if (manager.Connect(CString(), CString(database.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1,
                            &lastError, FALSE) != 0 ||
            manager.LoadFolderTree(tree) != 0) {
            state.SkipWithError("no database");
            return;
        }
        CCategoryMan categories;
        manager.LoadCategories(categories, u"DBA");
        CStringArray paths;
        paths.Add(CString(path.c_str()));
        CThreadImportBase::CInputParams block;
        block.folderStorage = &tree;
        block.dbManager = &manager;
        block.categories = &categories;
        block.rootFolder = &tree;
        block.userName = u"DBA";
        block.sourcePaths = &paths;
        CThreadImportICAL worker;
        worker.Start(block);
        state.ResumeTiming();

        const HRESULT hr = RunImportWorker(worker, nullptr, ImportRunKind::TableOrFile);

        state.PauseTiming();
        // Every event, and the deleted occurrence of every series.
        const int expected = kEvents + kEvents / kSeriesEvery;
        if (hr != S_OK || worker.GetResults().storedItemCount != expected) {
            state.SkipWithError("the import failed");
            return;
        }
        manager.Disconnect(FALSE);
        std::filesystem::remove(database);
        state.ResumeTiming();
    }
    state.counters["events"] = benchmark::Counter(double(kEvents) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// Prints the usual table, then the whole import against the bare parse, in real time and in the
// process's processor time (the import's work runs on the worker's thread and the embedded engine's).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) // every run is in ms
                m_times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }
    void PrintComparison() const
    {
        // The names carry the run's options after the benchmark's own name.
        const auto parse = m_times.lower_bound("ICalImport/BareParse");
        const auto whole = m_times.lower_bound("ICalImport/WholeImport");
        if (parse == m_times.end() || whole == m_times.end() || parse->first.rfind("ICalImport/BareParse", 0) != 0 ||
            whole->first.rfind("ICalImport/WholeImport", 0) != 0 || parse->second.first <= 0 || parse->second.second <= 0)
            return;
        std::printf("\nwhole import / bare parse of %d events: %.2fx in real time, %.2fx in processor time "
                    "(aim: at most 3x)\n",
                    kEvents, whole->second.first / parse->second.first, whole->second.second / parse->second.second);
    }

private:
    std::map<std::string, std::pair<double, double>> m_times; // real, processor
};

} // namespace

int main(int argc, char** argv)
{
    Setting();
    if (DocumentPath().empty()) {
        std::fprintf(stderr, "The events could not be written; no timing.\n");
        return 1;
    }
    benchmark::RegisterBenchmark("ICalImport/Export", BM_Export)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ICalImport/BareParse", BM_BareParse)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("ICalImport/ReadWithoutDatabase", BM_ReadWithoutDatabase)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("ICalImport/WholeImport", BM_WholeImport)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintComparison();
    benchmark::Shutdown();
    return 0;
}
