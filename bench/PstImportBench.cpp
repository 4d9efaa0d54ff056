// Importing an Outlook store of 10,000 appointments held in memory (every fifth a weekly series with a
// moved occurrence, each with a body) into a database made by the program's creation code, as the
// Outlook import worker runs it (its thread, one transaction, V_OPTIMIZE, commit): appointments per
// second, and the process's resident memory after each run, which must stay flat from run to run (the
// import keeps nothing per message once it is stored).
#include "core/windowing/CThreadBase.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "exchange/CImportDataFromPST.h"
#include "exchange/CThreadImportPST.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/FolderTreeHost.h"
#include "support/pst/OutlookStoreBuilder.h"
#include "support/pst/RecurrenceBlobWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The benchmark fills one in-memory store once and imports it on every run into a newly copied
// database. Setting() holds the store and the temporary folders for all runs, while each run makes
// its own folder tree, manager, categories and source list and passes them to DoImportPST by
// pointer. Copying, connecting and deleting the database happen with the timer paused. The folder
// id 0x8102 links the two halves: Fill creates that folder and the source asks for it.
constexpr int kAppointments = 10000;
constexpr int kSeriesEvery = 5;

struct BenchSetting {
    testsupport::TempHome home;
    testsupport::TempDir dir;
    // Path of a small file on disk that serves as the source's path; the messages themselves come
    // from store, through the opener set in BM_WholeImport.
    std::string standIn;
    psttest::OutlookStore store;

    BenchSetting()
    {
        ::setenv("TZ", "Etc/UTC", 1);
        EnsureFirebirdRoot();
        // A start delay or a completion pause of the worker would fall inside the timed call and
        // count as import time.
        CThreadBase::SetDefaultStartDelay(0);
        SetWorkerCompletionPause(0);
        standIn = dir.File("Mine.pst");
        std::ofstream(standIn) << "stand-in";
        Fill();
    }

    // Weekly on the start's weekday from a Monday; the second occurrence moved two hours later.
    std::vector<uint8_t> SeriesBlob(const COleDateTime& start)
    {
        psttest::Pattern p;
        p.type = 1;
        p.period = 1;
        p.specific = 0x02;
        // The pattern's start is the midnight of the first day; the hour is written separately
        // below, as minutes into that day.
        p.startDate = psttest::MinutesOf(COleDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0));
        const COleDateTime second = start + COleDateTimeSpan(7, 0, 0, 0);
        const COleDateTime secondDay(second.GetYear(), second.GetMonth(), second.GetDay(), 0, 0, 0);
        // The moved day stands in both lists. Moving by two hours keeps it on the same date, so
        // both hold the same value.
        p.deleted = {psttest::MinutesOf(secondDay)};
        p.modified = {psttest::MinutesOf(secondDay)};
        psttest::BlobWriter w;
        psttest::WritePattern(w, p);
        // Starts lie on the full hour, so the hour alone is enough: 8:00 gives 480, and the end is
        // 540.
        const uint32_t offset = uint32_t(start.GetHour() * 60);
        w.U32(0x3006).U32(0x3008).U32(offset).U32(offset + 60).U16(1);
        // New start, new end and original start of the moved occurrence. For a series from 6
        // January 8:00 these are 13 January 10:00, 11:00 and 8:00.
        w.U32(psttest::MinutesOf(second) + 120).U32(psttest::MinutesOf(second) + 180).U32(psttest::MinutesOf(second));
        w.U16(0x0001).Text("Moved");
        // The same three times and the subject are written a second time, the subject now as wide
        // text; the two copies must stay equal.
        w.U32(0).U32(0).U32(psttest::MinutesOf(second) + 120).U32(psttest::MinutesOf(second) + 180);
        w.U32(psttest::MinutesOf(second)).Wide(u"Moved").U32(0).U32(0);
        return w.bytes;
    }

    void Fill()
    {
        psttest::MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
        const uint16_t body = 0x1000;
        // The week repeats every 52 items and the hour every 10: item 57 falls in week 5 at hour
        // 7, which is 10 February 2025, 15:00.
        for (int i = 0; i < kAppointments; ++i) {
            // Mondays from 6 January 2025, 8:00 to 17:00.
            const COleDateTime start = COleDateTime(2025, 1, 6, 8, 0, 0) + COleDateTimeSpan(7 * (i % 52), i % 10, 0, 0);
            std::u16string name = u"Appointment ";
            for (char c : std::to_string(i))
                name += char16_t(c);
            // A step of 32 gives each message its own id and leaves the low five bits the same in
            // all of them.
            psttest::MemoryMessage message = psttest::Appointment(store, uint32_t(0x200024 + 32 * i), name.c_str(),
                                                                  start, start + COleDateTimeSpan(0, 1, 0, 0));
            message.properties.SetUnicode(body, u"Agenda:\r\n1. the figures\r\n2. the plan");
            message.properties.SetLong(store.Named(0x8205), 2);
            // Item 0 is a series too, which makes 2,000 series and 8,000 single appointments.
            if (i % kSeriesEvery == 0) {
                message.properties.SetLong(store.Named(0x8223), 1);
                message.properties.SetLong(store.Named(0x0005), 1);
                message.properties.Set(store.Named(0x8233), pst::kTypeBinary, std::vector<uint8_t>(48, 0));
                message.properties.Set(store.Named(0x8216), pst::kTypeBinary, SeriesBlob(start));
            }
            calendar.messages.push_back(std::move(message));
        }
    }
};

BenchSetting& Setting()
{
    // Built on the first call and kept until the process ends, so filling the store is done before
    // the first timed run and not repeated.
    static BenchSetting setting;
    return setting;
}

// The process's resident set in kilobytes.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    // Reached when the status file cannot be read or has no such line; the counters then show 0.
    return 0;
}

void BM_WholeImport(benchmark::State& state)
{
    BenchSetting& setting = Setting();
    int run = 0;
    long firstResident = 0, lastResident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string database = setting.dir.File("import-" + std::to_string(++run) + ".fdb");
        dbtest::CopyCreatedDatabase(database);
        // The host points at the tree and the manager at the host, so they are declared in this
        // order and destroyed in the reverse one.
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
        CArray<CImportInfoPST> sources;
        CImportInfoPST source;
        source.m_path = CString(setting.standIn.c_str());
        source.m_folderIds.Add(0x8102);
        sources.Add(source);
        const CDbTreeFolderElem* root = tree.FindChildByRootType(folderroot::kAllFolders);
        const int top = root ? root->m_uid : 0;
        OutlookImportRunParams params;
        params.dbManager = &manager;
        params.categories = &categories;
        params.sources = &sources;
        // The importer works on the manager, categories and transaction handed in by its caller.
        // The opener ignores the path and wraps the shared store's file, so setting must outlive
        // the import.
        params.makeImporter = [&](CDbManager& m, CCategoryMan& c, CDbTransaction& tr) {
            auto import = std::make_unique<CImportDataFromPST>(m, c, tr, top);
            import->SetFileOpener(
                [&](const CString&) { return std::make_unique<psttest::BorrowedFile>(setting.store.file); });
            return import;
        };
        state.ResumeTiming();

        const HRESULT hr = DoImportPST(params, nullptr);

        state.PauseTiming();
        if (hr != S_OK) {
            state.SkipWithError("the import failed");
            return;
        }
        // The connection is closed before its database file is removed and before memory is
        // measured.
        manager.Disconnect(FALSE);
        std::filesystem::remove(database);
        lastResident = ResidentKilobytes();
        if (firstResident == 0)
            firstResident = lastResident;
        state.ResumeTiming();
    }
    // Three runs make 30,000 appointments; if they took 6 seconds of wall time together, the rate
    // would be 5,000 per second.
    state.counters["items"] = benchmark::Counter(double(kAppointments) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    state.counters["rss_first_kB"] = double(firstResident);
    state.counters["rss_last_kB"] = double(lastResident);
}
// The import runs on the worker's thread and the embedded engine's: the processor time is the whole process's.
BENCHMARK(BM_WholeImport)
    ->Name("PstImport/WholeImport")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
