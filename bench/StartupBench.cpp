// The program's start, each in a qrvn process of its own, on accounts whose database holds 100,000 events
// (EventDatabase100k.h) or nothing (a fresh account after its first start):
//   BM_StartUp                     display-less, the tray only, to the end of its start-up (the ready file);
//   BM_StartToFirstPaint           display-less, to the main window painted and the program idle;
//   BM_StartToFirstPaintOnScreen   on the GTK backend under a private Xvfb, to the main window's first
//                                  paint on the screen;
//   BM_FirstStart                  a new account (the database made from the template, the defaults
//                                  written) to the main window painted, display-less;
//   BM_Quit                        `-quit` asked of a running program, to the end of that program.
// And the floors the starts stand on, measured the same way:
//   BM_LibrariesLoadedOnly         a program linked with the program's libraries that does nothing: the
//                                  dynamic loader and the libraries' initialisers, to its end;
//   BM_BareGtkWindowFirstPaint     a bare GTK 3 window of the main window's size under the private Xvfb,
//                                  to its first draw.
// Real time is the wait of a person. process_cpu_ms is what the process used from its start to its end
// (start-up and quit), read from the kernel when it is reaped; paint_cpu_ms what it used up to its first
// paint, read from /proc when the paint is reported. The automatic backups are off: they wait for the
// first paint and would only add their copy of the database to the process's CPU time.
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "db/FirebirdRoot.h"
#include "support/TestSupport.h"

#include "bench/BenchAims.h"
#include "bench/EventDatabase100k.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

QRVN_BENCH_AIM("BM_StartUp", "real_time < 1000");
QRVN_BENCH_AIM("BM_StartToFirstPaint", "real_time < 300 and paint_cpu_ms < 200");
QRVN_BENCH_AIM("BM_StartToFirstPaintOnScreen", "real_time < 300 and paint_cpu_ms < 200");
QRVN_BENCH_AIM("BM_FirstStart", "real_time < 2000");
QRVN_BENCH_AIM("BM_Quit", "real_time < 500");
QRVN_BENCH_REFERENCE("BM_StartToFirstPaint/0", "BM_LibrariesLoadedOnly");
QRVN_BENCH_REFERENCE("BM_StartToFirstPaintOnScreen/0", "BM_BareGtkWindowFirstPaint");

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t StartProgram(const char* program, std::vector<std::string> args)
{
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

pid_t Start(std::vector<std::string> args) { return StartProgram(QRVN_PROGRAM, std::move(args)); }

bool WaitForFile(const std::string& path)
{
    const auto end = Clock::now() + std::chrono::minutes(3);
    while (!fs::exists(path)) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// CPU milliseconds the running process used so far (user and system, /proc/<pid>/stat fields 14 and 15).
double ProcessCpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    unsigned long long utime = 0, stime = 0;
    const char* p = text.c_str() + close + 1;
    for (int field = 3; field < 14 && p; ++field)
        p = std::strchr(p + 1, ' ');
    if (!p || std::sscanf(p, " %llu %llu", &utime, &stime) != 2)
        return 0;
    return double(utime + stime) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

double ReapCpuMs(pid_t program)
{
    rusage usage{};
    int status = 0;
    ::wait4(program, &status, 0, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// A private X server (Xvfb, display number chosen by the server) for the runs on the GTK backend.
class PrivateX {
public:
    PrivateX()
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1600x1000x24",
                                      "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&m_server, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
            m_server = -1;
            ::close(pipe[0]);
            ::close(pipe[1]);
            return;
        }
        ::close(pipe[1]);
        char number[32] = {};
        ssize_t got = 0, n;
        while (got < ssize_t(sizeof number - 1) && (n = ::read(pipe[0], number + got, sizeof number - 1 - got)) > 0) {
            got += n;
            if (number[got - 1] == '\n')
                break;
        }
        ::close(pipe[0]);
        if (got > 0)
            display = ":" + std::string(number, number + got - (number[got - 1] == '\n'));
    }
    ~PrivateX()
    {
        if (m_server > 0) {
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
        }
    }
    std::string display;

private:
    pid_t m_server = -1;
};

struct Account {
    explicit Account(bool withEvents, bool showWindow)
    {
        EnsureFirebirdRoot();
        path = dir.File("start.fdb");
        if (withEvents) {
            dbtest::CopyCachedDatabase(eventdb::CachedEventDatabase(), path);
            WriteProfileString(u"Database", u"R3", CString(path.c_str()).GetString());
        }
        WriteProfileInt(u"Common", u"MSS", showWindow ? 1 : 0);
        WriteProfileInt(u"Backup", u"BA", 0);
    }
    // Several accounts live at once: the one a program starts on is made the environment's again (the
    // folders TempHome chose for it).
    void Use() const
    {
        const testsupport::TempDir& root = home.Dir();
        ::setenv("HOME", root.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", root.File(".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", root.File(".local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", root.File(".cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", root.File(".local/state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", root.File("run").c_str(), 1);
        ::setenv("QRVN_MACHINE_CONFIG_DIR", root.File("machine/etc").c_str(), 1);
        ::setenv("QRVN_MACHINE_DATA_DIR", root.File("machine/var").c_str(), 1);
    }
    bool HasDatabase() const
    {
        Use();
        return fs::exists(path) || fs::exists(platform::Utf16ToUtf8(GetDefaultDatabasePath(GetDefaultDataFolder()).GetString()));
    }
    testsupport::TempHome home;
    testsupport::TempDir dir;
    std::string path;
};

// The environment of one run: display-less or on the private X server, the ready and painted files.
struct RunFiles {
    RunFiles(const Account& account, const std::string& display)
        : ready(account.dir.File("ready")), painted(account.dir.File("painted"))
    {
        account.Use();
        ::setenv("QRVN_READY_FILE", ready.c_str(), 1);
        ::setenv("QRVN_PAINTED_FILE", painted.c_str(), 1);
        if (display.empty()) {
            ::setenv("QRVN_DISPLAY", "none", 1);
        } else {
            ::unsetenv("QRVN_DISPLAY");
            ::setenv("DISPLAY", display.c_str(), 1);
            // GTK's settings stay in memory, as in the on-screen tests.
            ::setenv("GSETTINGS_BACKEND", "memory", 1);
        }
    }
    void Clear() const
    {
        fs::remove(ready);
        fs::remove(painted);
    }
    std::string ready, painted;
};

void Quit(pid_t program)
{
    const pid_t quit = Start({"-quit"});
    ::waitpid(quit, nullptr, 0);
}

void BM_StartUp(benchmark::State& state)
{
    static Account account(true, false);
    const RunFiles files(account, "");
    double cpuMs = 0;
    for (auto _ : state) {
        files.Clear();
        const auto began = Clock::now();
        const pid_t program = Start({});
        if (program < 0 || !WaitForFile(files.ready)) {
            state.SkipWithError("the program did not start");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
        Quit(program);
        cpuMs += ReapCpuMs(program);
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}
// Seven starts, one each, so that the median of the starts is reported beside their mean.
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

// One start to the main window's first paint: state.range(0) 1 for the 100,000 events, 0 for a fresh
// account; onScreen on the GTK backend under the private X server.
void StartToFirstPaint(benchmark::State& state, bool onScreen)
{
    static Account withEvents(true, true);
    static Account fresh(false, true);
    // Made at the first run on screen; its destructor, at the process's end, stops the server (left
    // running, it kept the benchmark's output open after the benchmark ended).
    static std::unique_ptr<PrivateX> x;
    if (onScreen && !x)
        x = std::make_unique<PrivateX>();
    if (onScreen && x->display.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    Account& account = state.range(0) ? withEvents : fresh;
    const RunFiles files(account, onScreen ? x->display : std::string());
    if (!account.HasDatabase()) {
        // The fresh account's first start makes its database; the runs measure the warm starts after it.
        files.Clear();
        const pid_t first = Start({});
        if (first < 0 || !WaitForFile(files.painted)) {
            state.SkipWithError("the first start did not paint");
            return;
        }
        Quit(first);
        ReapCpuMs(first);
    }
    double cpuMs = 0, paintCpuMs = 0;
    for (auto _ : state) {
        files.Clear();
        const auto began = Clock::now();
        const pid_t program = Start({});
        if (program < 0 || !WaitForFile(files.painted)) {
            state.SkipWithError("the program did not paint its window");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
        paintCpuMs += ProcessCpuMs(program);
        Quit(program);
        cpuMs += ReapCpuMs(program);
    }
    state.counters["paint_cpu_ms"] = benchmark::Counter(paintCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["process_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

void BM_StartToFirstPaint(benchmark::State& state) { StartToFirstPaint(state, false); }
BENCHMARK(BM_StartToFirstPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

void BM_StartToFirstPaintOnScreen(benchmark::State& state) { StartToFirstPaint(state, true); }
BENCHMARK(BM_StartToFirstPaintOnScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

// A new account each time: no profile, no database; the start makes the database from the template.
void BM_FirstStart(benchmark::State& state)
{
    double paintCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto account = std::make_unique<Account>(false, true);
        const RunFiles files(*account, "");
        files.Clear();
        state.ResumeTiming();
        const auto began = Clock::now();
        const pid_t program = Start({});
        if (program < 0 || !WaitForFile(files.painted)) {
            state.SkipWithError("the first start did not paint");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
        paintCpuMs += ProcessCpuMs(program);
        Quit(program);
        ReapCpuMs(program);
    }
    state.counters["paint_cpu_ms"] = benchmark::Counter(paintCpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// `-quit` of a program that shows its window over the 100,000 events: from the request to the end of the
// running program (the second process hands the request over and ends first).
void BM_Quit(benchmark::State& state)
{
    static Account account(true, true);
    const RunFiles files(account, "");
    for (auto _ : state) {
        files.Clear();
        const pid_t program = Start({});
        if (program < 0 || !WaitForFile(files.painted)) {
            state.SkipWithError("the program did not paint its window");
            break;
        }
        const auto began = Clock::now();
        Quit(program);
        ReapCpuMs(program);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
    }
}
BENCHMARK(BM_Quit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

// The floor of every start: the program's libraries loaded and initialised, in a process that does nothing.
void BM_LibrariesLoadedOnly(benchmark::State& state)
{
    double cpuMs = 0;
    for (auto _ : state) {
        const auto began = Clock::now();
        const pid_t program = StartProgram(QRVN_FLOOR_LIBRARIES, {});
        if (program < 0) {
            state.SkipWithError("the floor program did not start");
            break;
        }
        cpuMs += ReapCpuMs(program);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LibrariesLoadedOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

// The floor of the start on screen: a bare GTK 3 window to its first draw, on the same private X server.
void BM_BareGtkWindowFirstPaint(benchmark::State& state)
{
    static PrivateX x;
    if (x.display.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    static Account account(false, true);
    const RunFiles files(account, x.display);
    double paintCpuMs = 0;
    for (auto _ : state) {
        files.Clear();
        const auto began = Clock::now();
        const pid_t program = StartProgram(QRVN_FLOOR_GTK_WINDOW, {});
        if (program < 0 || !WaitForFile(files.painted)) {
            state.SkipWithError("the bare window did not paint");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
        paintCpuMs += ProcessCpuMs(program);
        ::kill(program, SIGTERM);
        ReapCpuMs(program);
    }
    state.counters["paint_cpu_ms"] = benchmark::Counter(paintCpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareGtkWindowFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

} // namespace

BENCHMARK_MAIN();
