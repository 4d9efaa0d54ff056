// The program's start: from the start of a qrvn process to the end of its start-up (it writes its
// ready file), display-less, on an account whose database holds 100,000 events (EventDatabase100k.h);
// then the program is asked to quit. Real time is the wait of a person; the CPU counter is what the
// process used from its start to its end (start-up and quit), read from the kernel when it is reaped.
// The aim is a start within a second of one core.
#include "core/paths/Profile.h"
#include "db/FirebirdRoot.h"
#include "support/TestSupport.h"

#include "bench/BenchAims.h"
#include "bench/EventDatabase100k.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

QRVN_BENCH_AIM("BM_StartUp", "real_time < 1000");

namespace fs = std::filesystem;

pid_t Start(std::vector<std::string> args)
{
    args.insert(args.begin(), QRVN_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, QRVN_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

bool WaitForFile(const std::string& path)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Account {
    Account()
    {
        EnsureFirebirdRoot();
        const std::string cached = eventdb::CachedEventDatabase();
        path = dir.File("start.fdb");
        dbtest::CopyCachedDatabase(cached, path);
        WriteProfileString(u"Database", u"R3", CString(path.c_str()).GetString());
        WriteProfileInt(u"Common", u"MSS", 0);
        // The automatic backup would make its missed daily copy of the 100,000 items while the program
        // runs, which the process's CPU time would then count.
        WriteProfileInt(u"Backup", u"BA", 0);
        ::setenv("QRVN_DISPLAY", "none", 1);
    }
    testsupport::TempHome home;
    testsupport::TempDir dir;
    std::string path;
};

void BM_StartUp(benchmark::State& state)
{
    static Account account;
    const std::string ready = account.dir.File("ready");
    ::setenv("QRVN_READY_FILE", ready.c_str(), 1);
    double cpuSeconds = 0;
    for (auto _ : state) {
        fs::remove(ready);
        const auto began = std::chrono::steady_clock::now();
        const pid_t program = Start({});
        if (program < 0 || !WaitForFile(ready)) {
            state.SkipWithError("the program did not start");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        const pid_t quit = Start({"-quit"});
        ::waitpid(quit, nullptr, 0);
        rusage usage{};
        int status = 0;
        ::wait4(program, &status, 0, &usage);
        cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}
// Seven starts, one each, so that the median of the starts is reported beside their mean.
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

} // namespace

BENCHMARK_MAIN();
