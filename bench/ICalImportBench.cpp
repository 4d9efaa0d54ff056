// Importing an iCalendar file of 10,000 events (a fifth of them weekly series of a quarter year with a
// deleted occurrence, in the zones of New York, Berlin and Tokyo) into a database made by the program's
// creation code, against libical's bare parse of the same file in the same run: the import reads the
// file through the same parser and then reads, stores and commits every event, so the ratio is what the
// program adds to the parse. The engine's floor writes the rows the import stored into the same tables through
// one prepared INSERT per table in one transaction, with no procedure: the import should take at most 1.5 times
// that (kFloorAim), what it costs beyond the rows themselves. The export of the same events into a document
// is measured too (events per second).
//
// The whole import runs the import worker as a dropped file runs it (its thread, one transaction,
// V_OPTIMIZE, commit); each iteration imports into a fresh copy of the created database.
#include "core/dates/CTimeZoneInfoStorage.h"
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
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/FolderTreeHost.h"
#include "support/ical/ImportBenchCalendar.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>
#include <ibase.h>
#include <libical/ical.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEvents = 10000;
using importbench::kSeriesEvery;
constexpr double kFloorAim = 1.5; // the whole import against the engine's floor, in real time

QRVN_BENCH_AIM("ICalImport/WholeImport", "ratio ICalImport/EngineFloor <= " + std::to_string(kFloorAim));
QRVN_BENCH_REFERENCE("ICalImport/WholeImport", "ICalImport/BareParse");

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

// The process's user and system processor time spent inside the timed parts, summed over iterations:
// the import's work runs on the worker's thread and the embedded engine's, so the whole process is read.
class ProcessCpuSplit {
public:
    void Start() { m_started = Now(); }
    void Stop()
    {
        const Sample now = Now();
        m_userSeconds += now.user - m_started.user;
        m_systemSeconds += now.system - m_started.system;
    }
    // Milliseconds per iteration, as the benchmark's "user_ms" and "sys_ms" counters.
    void Report(benchmark::State& state) const
    {
        state.counters["user_ms"] = benchmark::Counter(m_userSeconds * 1e3, benchmark::Counter::kAvgIterations);
        state.counters["sys_ms"] = benchmark::Counter(m_systemSeconds * 1e3, benchmark::Counter::kAvgIterations);
    }
    double UserSeconds() const { return m_userSeconds; }
    double SystemSeconds() const { return m_systemSeconds; }

private:
    struct Sample {
        double user = 0;
        double system = 0;
    };
    static double Seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; }
    static Sample Now()
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return {Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
    }

    Sample m_started;
    double m_userSeconds = 0;
    double m_systemSeconds = 0;
};

const std::vector<std::unique_ptr<CEventObj>>& Events()
{
    static const std::vector<std::unique_ptr<CEventObj>> events = importbench::MakeEvents(*Setting().zones, kEvents);
    return events;
}

// The export: the document of every event with the zones they use. False when an event was refused.
bool WriteDocument(std::string& text)
{
    return importbench::WriteDocument(Events(), text);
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
int ParseFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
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
    return components;
}

// The reference is a warm parse: the file in the page cache and libical's memory in use once before timing.
void BM_BareParse(benchmark::State& state)
{
    const std::string& path = DocumentPath();
    ParseFile(path);
    for (auto _ : state) {
        if (ParseFile(path) != kEvents) {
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

// Imports the file into a fresh copy of the created database at `database` as a dropped file is imported;
// with a state, only the worker's run is timed (and its processor time added to `cpu`). False (the state
// told) when the import failed.
// The document imported (the 10,000 events unless told) and the items it stores.
struct ImportedDocument {
    std::string path;
    int items = 0;
};

ImportedDocument TenThousandEvents()
{
    // Every event, and the deleted occurrence of every series.
    return {DocumentPath(), kEvents + kEvents / kSeriesEvery};
}

bool ImportInto(const std::string& database, benchmark::State* state, bool keep, ProcessCpuSplit* cpu = nullptr,
                const ImportedDocument& document = TenThousandEvents())
{
    const std::string& path = document.path;
    dbtest::CopyCreatedDatabase(database);
    CDbTreeFolderStorage tree;
    dbtest::FolderTreeHost host;
    host.tree = &tree;
    CDbManager manager(&host);
    HRESULT lastError = 0;
    if (manager.Connect(CString(), CString(database.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1,
                        &lastError, FALSE) != 0 ||
        manager.LoadFolderTree(tree) != 0) {
        if (state)
            state->SkipWithError("no database");
        return false;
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
    if (state)
        state->ResumeTiming();
    if (cpu)
        cpu->Start();

    const HRESULT hr = RunImportWorker(worker, nullptr, ImportRunKind::TableOrFile);

    if (cpu)
        cpu->Stop();
    if (state)
        state->PauseTiming();
    if (hr != S_OK || worker.GetResults().storedItemCount != document.items) {
        if (state)
            state->SkipWithError("the import failed");
        return false;
    }
    manager.Disconnect(FALSE);
    if (!keep)
        std::filesystem::remove(database);
    return true;
}

// One import before the timed ones, as the floor has one (it reads the rows of an import) and the bare parse
// a parse: a process's first import pays what later ones find done (the parser's first components grow the
// heap, the engine's plugins, function library and zone data are loaded), which is no cost of importing a
// file. Its processor time is printed, so that what a first import costs stays in sight.
void WarmImport()
{
    static const bool warm = [] {
        ProcessCpuSplit cpu;
        if (!ImportInto(Setting().dir.File("import-warm.fdb"), nullptr, false, &cpu))
            return false;
        std::fprintf(stderr, "first import of the process (untimed): user %.0f ms, system %.0f ms\n",
                     cpu.UserSeconds() * 1e3, cpu.SystemSeconds() * 1e3);
        return true;
    }();
    (void)warm;
}

void BM_WholeImport(benchmark::State& state)
{
    DocumentPath();
    WarmImport();
    int run = 0;
    ProcessCpuSplit cpu;
    for (auto _ : state) {
        state.PauseTiming();
        if (!ImportInto(Setting().dir.File("import-" + std::to_string(++run) + ".fdb"), &state, false, &cpu))
            return;
        state.ResumeTiming();
    }
    cpu.Report(state);
    state.counters["events"] = benchmark::Counter(double(kEvents) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// The peak memory of importing one event whose description is 100 MB (folded as the format folds), beside
// a small one: the description is left out of its event by the readers' bound of a value. The process's
// peak resident size is read before and after (run it alone: the peak is the process's highest so far).
void BM_HundredMegabyteDescription(benchmark::State& state)
{
    // Written piece by piece, so that the file's text never stands in this process's memory.
    const std::string file = Setting().dir.File("large-description.ics");
    {
        std::ofstream out(file, std::ios::binary);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:large\r\n"
               "DTSTAMP:20300101T000000Z\r\nDTSTART:20300303T090000Z\r\nSUMMARY:Large\r\nDESCRIPTION:";
        const std::string piece = std::string(73, 'd') + "\r\n ";
        for (size_t written = 0; written < (size_t(100) << 20); written += piece.size())
            out << piece;
        out << "end\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:small\r\nDTSTAMP:20300101T000000Z\r\n"
               "DTSTART:20300304T090000Z\r\nSUMMARY:Small\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    const auto peakMegabytes = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_maxrss) / 1024.0;
    };
    const double before = peakMegabytes();
    int run = 0;
    for (auto _ : state) {
        if (!ImportInto(Setting().dir.File("large-" + std::to_string(++run) + ".fdb"), nullptr, false, nullptr,
                        {file, 2})) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    state.counters["peak_before_mb"] = before;
    state.counters["peak_mb"] = peakMegabytes();
    std::filesystem::remove(file);
}

// ---- The engine's floor ----
//
// The rows the import stored, written again into a fresh copy of the created database through the engine
// alone: one INSERT prepared per table, every row of the table executed with it, one transaction, one commit,
// no procedure and no reading back. The same tables, indices, triggers and constraints take the same rows, so
// the import's time over this one is what its own logic per row costs.

// One column's value as fetched: its bytes (a blob's content) and whether it is NULL.
struct CellValue {
    bool null = false;
    std::string bytes;
};

struct TableRows {
    std::string table;
    std::vector<std::string> columns;
    std::vector<short> types;      // the fetched sqltype without the NULL bit
    std::vector<short> subtypes;   // blob sub type, else the described one
    std::vector<short> scales;
    std::vector<short> lengths;
    std::vector<std::vector<CellValue>> rows;
};

std::string CellKey(const std::vector<CellValue>& row)
{
    std::string key;
    for (const CellValue& cell : row) {
        key += cell.null ? 'N' : 'V';
        key += std::to_string(cell.bytes.size());
        key += ':';
        key += cell.bytes;
    }
    return key;
}

bool FirebirdOk(const ISC_STATUS* status, const char* what)
{
    if (status[0] == 1 && status[1] != 0) {
        char text[512];
        const ISC_STATUS* vector = status;
        std::string message;
        while (fb_interpret(text, sizeof text, &vector) != 0) {
            message += text;
            message += "; ";
        }
        std::fprintf(stderr, "%s: %s\n", what, message.c_str());
        return false;
    }
    return true;
}

std::string ReadBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id)
{
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    std::string bytes;
    if (isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr) != 0)
        return bytes;
    char buffer[8192];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob, &got, sizeof buffer, buffer);
        if (result != 0 && result != isc_segment)
            break;
        bytes.append(buffer, got);
    }
    isc_close_blob(status, &blob);
    return bytes;
}

using XsqldaPtr = std::unique_ptr<XSQLDA, void (*)(void*)>;

XsqldaPtr NewXsqlda(int columns)
{
    auto* descriptor = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(columns)));
    descriptor->version = SQLDA_VERSION1;
    descriptor->sqln = short(columns);
    return XsqldaPtr(descriptor, &std::free);
}

// Every row of a table, blobs read in full.
bool ReadTable(isc_db_handle* db, isc_tr_handle* tr, const std::string& table, TableRows& out)
{
    ISC_STATUS_ARRAY status{};
    isc_stmt_handle statement = 0;
    if (isc_dsql_allocate_statement(status, db, &statement) != 0)
        return FirebirdOk(status, "allocate");
    XsqldaPtr output = NewXsqlda(1);
    const std::string sql = "SELECT * FROM " + table;
    if (isc_dsql_prepare(status, tr, &statement, 0, sql.c_str(), 1, output.get()) != 0)
        return FirebirdOk(status, sql.c_str());
    if (output->sqld > output->sqln) {
        output = NewXsqlda(output->sqld);
        isc_dsql_describe(status, &statement, 1, output.get());
    }
    const int columns = output->sqld;
    out.table = table;
    std::vector<std::vector<char>> buffers(columns);
    std::vector<short> indicators(columns);
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& var = output->sqlvar[i];
        out.columns.emplace_back(var.sqlname, var.sqlname_length);
        out.types.push_back(short(var.sqltype & ~1));
        out.subtypes.push_back(var.sqlsubtype);
        out.scales.push_back(var.sqlscale);
        out.lengths.push_back(var.sqllen);
        buffers[i].resize(size_t(var.sqllen) + 2);
        var.sqldata = buffers[i].data();
        var.sqlind = &indicators[i];
    }
    if (isc_dsql_execute(status, tr, &statement, 1, nullptr) != 0)
        return FirebirdOk(status, sql.c_str());
    while (isc_dsql_fetch(status, &statement, 1, output.get()) == 0) {
        std::vector<CellValue> row(columns);
        for (int i = 0; i < columns; ++i) {
            const XSQLVAR& var = output->sqlvar[i];
            row[i].null = (var.sqltype & 1) && indicators[i] < 0;
            if (row[i].null)
                continue;
            if (out.types[i] == SQL_BLOB)
                row[i].bytes = ReadBlob(db, tr, *reinterpret_cast<ISC_QUAD*>(var.sqldata));
            else if (out.types[i] == SQL_VARYING)
                row[i].bytes.assign(var.sqldata, size_t(2 + *reinterpret_cast<unsigned short*>(var.sqldata)));
            else
                row[i].bytes.assign(var.sqldata, size_t(var.sqllen));
        }
        out.rows.push_back(std::move(row));
    }
    isc_dsql_free_statement(status, &statement, DSQL_drop);
    return true;
}

// The user tables of a database.
std::vector<std::string> UserTables(isc_db_handle* db, isc_tr_handle* tr)
{
    TableRows relations;
    std::vector<std::string> tables;
    if (!ReadTable(db, tr,
                   "(SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                   "AND RDB$VIEW_BLR IS NULL) R",
                   relations))
        return tables;
    for (const auto& row : relations.rows) {
        const std::string& bytes = row[0].bytes; // a VARCHAR: two bytes of length first
        tables.push_back(bytes.substr(2));
    }
    return tables;
}

// Writes the rows with one prepared INSERT: the blobs are bound as byte texts, which the engine turns into
// blobs itself (as the import binds its zone records), the other columns as they were fetched.
bool InsertRows(isc_db_handle* db, isc_tr_handle* tr, const TableRows& table)
{
    ISC_STATUS_ARRAY status{};
    isc_stmt_handle statement = 0;
    if (isc_dsql_allocate_statement(status, db, &statement) != 0)
        return FirebirdOk(status, "allocate");
    std::string sql = "INSERT INTO " + table.table + " (";
    std::string marks;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        sql += (i ? ", " : "") + table.columns[i];
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    if (isc_dsql_prepare(status, tr, &statement, 0, sql.c_str(), 1, nullptr) != 0)
        return FirebirdOk(status, sql.c_str());
    const int columns = int(table.columns.size());
    XsqldaPtr input = NewXsqlda(columns);
    input->sqld = short(columns);
    std::vector<short> lengths(columns);
    for (int i = 0; i < columns; ++i) {
        lengths[i] = table.lengths[i];
        if (table.types[i] == SQL_BLOB) {
            size_t longest = 1;
            for (const auto& row : table.rows)
                longest = std::max(longest, row[i].bytes.size());
            lengths[i] = short(std::min<size_t>(longest, 32000));
        }
    }
    std::vector<std::vector<char>> buffers(columns);
    std::vector<short> indicators(columns);
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& var = input->sqlvar[i];
        const bool blob = table.types[i] == SQL_BLOB;
        var.sqltype = short((blob ? SQL_VARYING : table.types[i]) | 1);
        var.sqlsubtype = blob ? short(table.subtypes[i] == 1 ? 4 : 1) : table.subtypes[i]; // UTF8 text or bytes
        var.sqlscale = blob ? 0 : table.scales[i];
        var.sqllen = lengths[i];
        buffers[i].resize(size_t(lengths[i]) + 2);
        var.sqldata = buffers[i].data();
        var.sqlind = &indicators[i];
    }
    bool ok = true;
    for (const auto& row : table.rows) {
        for (int i = 0; i < columns; ++i) {
            indicators[i] = row[i].null ? -1 : 0;
            if (row[i].null)
                continue;
            if (table.types[i] == SQL_BLOB) {
                const unsigned short size = static_cast<unsigned short>(std::min<size_t>(row[i].bytes.size(), 32000));
                std::memcpy(buffers[i].data(), &size, 2);
                std::memcpy(buffers[i].data() + 2, row[i].bytes.data(), size);
            } else {
                std::memcpy(buffers[i].data(), row[i].bytes.data(), row[i].bytes.size());
            }
        }
        if (isc_dsql_execute(status, tr, &statement, 1, input.get()) != 0) {
            ok = FirebirdOk(status, sql.c_str());
            break;
        }
    }
    isc_dsql_free_statement(status, &statement, DSQL_drop);
    return ok;
}

// A connection to a database file and a write transaction on it.
struct FloorConnection {
    explicit FloorConnection(const std::string& database)
    {
        HRESULT lastError = 0;
        ok = manager.Connect(CString(), CString(database.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1,
                             &lastError, FALSE) == 0;
        const TransactionBlock block = GetTransactionBlock(TransactionMode::WriteWait);
        ok = ok && manager.StartTransaction(tr, block.length, block.bytes) == 0;
    }
    isc_db_handle* Db() { return manager.GetConnection().GetHandlePtr(); }
    isc_tr_handle* Tr() { return tr.GetHandlePtr(); }

    CDbManager manager;
    CDbTransaction tr;
    bool ok = false;
};

// Tables whose rows the triggers of other tables write (the folded search text of each item).
const std::vector<std::string> kKeptByTriggers = {"SEARCH_TEXTS"};

// The rows an import of the file adds to the created database, table by table, parents before children.
const std::vector<TableRows>& ImportedRows()
{
    static const std::vector<TableRows> tables = [] {
        std::vector<TableRows> added;
        const std::string imported = Setting().dir.File("floor-source.fdb");
        const std::string created = Setting().dir.File("floor-created.fdb");
        if (!ImportInto(imported, nullptr, true))
            return added;
        dbtest::CopyCreatedDatabase(created);
        FloorConnection before(created);
        FloorConnection after(imported);
        if (!before.ok || !after.ok)
            return added;
        std::vector<std::string> names = UserTables(after.Db(), after.Tr());
        const std::vector<std::string> first = {"BASE", "FOLDERCONTENT", "EVENTS", "EVENTSX"};
        std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
            const auto rank = [&](const std::string& name) {
                return std::find(first.begin(), first.end(), name) - first.begin();
            };
            return rank(a) < rank(b);
        });
        size_t rows = 0;
        for (const std::string& name : names) {
            // The item triggers keep these: the rows of the tables before them write theirs again.
            if (std::find(kKeptByTriggers.begin(), kKeptByTriggers.end(), name) != kKeptByTriggers.end())
                continue;
            TableRows old;
            TableRows now;
            if (!ReadTable(before.Db(), before.Tr(), name, old) || !ReadTable(after.Db(), after.Tr(), name, now))
                return std::vector<TableRows>();
            std::set<std::string> kept;
            for (const auto& row : old.rows)
                kept.insert(CellKey(row));
            std::vector<std::vector<CellValue>> fresh;
            for (auto& row : now.rows)
                if (kept.count(CellKey(row)) == 0)
                    fresh.push_back(std::move(row));
            if (fresh.empty())
                continue;
            std::fprintf(stderr, "engine floor: %zu rows of %s\n", fresh.size(), name.c_str());
            rows += fresh.size();
            now.rows = std::move(fresh);
            added.push_back(std::move(now));
        }
        before.tr.Commit();
        after.tr.Commit();
        before.manager.Disconnect(FALSE);
        after.manager.Disconnect(FALSE);
        std::fprintf(stderr, "engine floor: %zu rows in %zu tables\n", rows, added.size());
        return added;
    }();
    return tables;
}

void BM_EngineFloor(benchmark::State& state)
{
    const std::vector<TableRows>& tables = ImportedRows();
    if (tables.empty()) {
        state.SkipWithError("no rows to write");
        return;
    }
    int run = 0;
    ProcessCpuSplit cpu;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string database = Setting().dir.File("floor-" + std::to_string(++run) + ".fdb");
        dbtest::CopyCreatedDatabase(database);
        {
            FloorConnection target(database);
            if (!target.ok) {
                state.SkipWithError("no database");
                return;
            }
            state.ResumeTiming();
            cpu.Start();
            for (const TableRows& table : tables) {
                if (!InsertRows(target.Db(), target.Tr(), table)) {
                    state.SkipWithError("a row was refused");
                    return;
                }
            }
            target.tr.Commit();
            cpu.Stop();
            state.PauseTiming();
            target.manager.Disconnect(FALSE);
        }
        std::filesystem::remove(database);
        state.ResumeTiming();
    }
    cpu.Report(state);
    state.counters["events"] = benchmark::Counter(double(kEvents) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// Prints the usual table, then the whole import against the bare parse, in real time and in the
// process's processor time (the import's work runs on the worker's thread and the embedded engine's);
// against the engine's floor also in user and in system time, where the two benchmarks count them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) // every run is in ms
                continue;
            m_times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            const auto user = run.counters.find("user_ms");
            const auto system = run.counters.find("sys_ms");
            if (user != run.counters.end() && system != run.counters.end())
                m_split[run.benchmark_name()] = {user->second.value, system->second.value};
        }
    }
    void PrintComparison() const
    {
        const auto* whole = Find("ICalImport/WholeImport");
        if (!whole)
            return;
        if (const auto* floor = Find("ICalImport/EngineFloor"))
            std::printf("\nwhole import / engine floor of %d events: %.2fx in real time, %.2fx in processor time "
                        "(aim: at most %.1fx)\n",
                        kEvents, whole->first / floor->first, whole->second / floor->second, kFloorAim);
        PrintSplit("ICalImport/WholeImport", "ICalImport/EngineFloor");
        if (const auto* parse = Find("ICalImport/BareParse"))
            std::printf("whole import / warm bare parse of %d events: %.2fx in real time, %.2fx in processor time\n",
                        kEvents, whole->first / parse->first, whole->second / parse->second);
    }

private:
    // User and system milliseconds per iteration of both, and their ratios (a zero share prints none).
    void PrintSplit(const std::string& name, const std::string& against) const
    {
        const auto* a = FindIn(m_split, name);
        const auto* b = FindIn(m_split, against);
        if (!a || !b)
            return;
        std::printf("  user time %.0f ms against %.0f ms: ", a->first, b->first);
        PrintRatio(a->first, b->first);
        std::printf("; system time %.0f ms against %.0f ms: ", a->second, b->second);
        PrintRatio(a->second, b->second);
        std::printf("\n");
    }
    static void PrintRatio(double a, double b)
    {
        if (b > 0)
            std::printf("%.2fx", a / b);
        else
            std::printf("-");
    }

    using Times = std::map<std::string, std::pair<double, double>>;
    static const std::pair<double, double>* FindIn(const Times& times, const std::string& name)
    {
        const auto it = times.lower_bound(name);
        if (it == times.end() || it->first.rfind(name, 0) != 0)
            return nullptr;
        return &it->second;
    }

    // The times of a benchmark (the names carry the run's options after the benchmark's own name).
    const std::pair<double, double>* Find(const std::string& name) const
    {
        const auto* times = FindIn(m_times, name);
        return times && times->first > 0 && times->second > 0 ? times : nullptr;
    }

    Times m_times; // real, processor
    Times m_split; // user, system milliseconds per iteration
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
    benchmark::RegisterBenchmark("ICalImport/HundredMegabyteDescription", BM_HundredMegabyteDescription)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ICalImport/EngineFloor", BM_EngineFloor)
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
