// The main window on one core at 144 DPI: made with its ribbon and panes and shown; one step of a live
// resize (the panes fitted and the whole 1920 x 1080 window repainted); one section switch.
#include "bench/BenchAims.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/IMainWndHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

QRVN_BENCH_AIM("BM_MainWindowCreate144", "cpu_time < 80");
QRVN_BENCH_AIM("BM_MainWindowResizeStep", "cpu_time < 16");
QRVN_BENCH_AIM("BM_MainWindowSectionSwitch", "cpu_time < 10");

namespace {

// Gives the benchmark its own home and configuration folder, so that settings of the account
// running it neither change the result nor get overwritten.
struct BenchHome {
    BenchHome()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-mainwindow-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so after a successful call dir
        // holds the real name.
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

// An open database without folders; nothing else of the program.
class CBenchHost : public IMainWndHost {
public:
    BOOL IsDatabaseOpen() override { return TRUE; }
    CDbManager* GetDbManager() override { return nullptr; }
    CString GetTitleText() override { return u"Quorvane"; }
    void GetSyncStatus(CString& text, HRESULT& lastResult) override
    {
        text = u"Synchronized 1/2/2025 10:00";
        lastResult = S_OK;
    }
    BOOL CanSynchronize() override { return TRUE; }
    HWND GetHiddenFrame() override { return nullptr; }
    BOOL CloseEditors() override { return TRUE; }
    BOOL IsStartingUp() override { return FALSE; }
    int GetSessionState() override { return 0; }
    int TakeNavigationHint() override { return 255; }
    void ShowExitNotice() override {}
    void CloseSessionOnError(HRESULT) override {}
    BOOL FindFolder(int, CFolderInfo&) override { return FALSE; }
    int GetDefaultFolder(int) override { return 0; }
    BOOL IsModalStateActive() override { return FALSE; }
};

struct BenchSetup {
    BenchSetup()
    {
        // The screen DPI is set before a window exists, so everything made afterwards is sized for
        // 144. It applies beyond this object, which is why the destructor puts 96 back.
        SetScreenDpi(144, 144);
        // The colour is stored before the visual manager is told to update, so that the update
        // comes after the change.
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        manager.OnUpdateSystemColors();
    }
    ~BenchSetup() { SetScreenDpi(96, 96); }
    // This member must stay first: it redirects the home folder before the visual manager is
    // constructed and before the constructor's body writes to the profile.
    BenchHome home;
    CVLMFCVisualManagerFlat manager;
    CBenchHost host;
};

// Brings a window to the state in which the benchmarks use it. The caller owns the result and must
// call DestroyWindow and then delete it, while the host is still alive.
CMainWnd* OpenWindow(CBenchHost& host, int width, int height)
{
    auto* window = new CMainWnd(host);
    // The callers delete the window themselves, so it must not also free itself when it is
    // destroyed.
    window->m_bAutoDelete = FALSE;
    window->CreateMainWindow();
    // Layout is released before the window gets its size, so the sizing that follows is not met by
    // a suspended layout.
    window->SetStateFlag(mainwnd::kLayoutSuspended, false);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    window->RestoreWindow();
    window->UpdateNavigationPane(TRUE, 2);
    return window;
}

void BM_MainWindowCreate144(benchmark::State& state)
{
    BenchSetup setup;
    for (auto _ : state) {
        CMainWnd* window = OpenWindow(setup.host, 1280, 800);
        // Taking the window down is left out of the time; the measured part is the whole of
        // OpenWindow, including the sizing and the navigation pane.
        state.PauseTiming();
        window->DestroyWindow();
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowCreate144)->Unit(benchmark::kMillisecond);

void BM_MainWindowResizeStep(benchmark::State& state)
{
    BenchSetup setup;
    CMainWnd* window = OpenWindow(setup.host, 1920, 1080);
    window->SendMessage(WM_COMMAND, 35111); // contacts: the preview pane at the right
    int width = 1920;
    for (auto _ : state) {
        // The width alternates between 1904 and 1920, starting with 1904. Setting the same size
        // again would be no resize, and the panes would have nothing to fit.
        width = width == 1920 ? 1904 : 1920;
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, width, 1080, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        ::RedrawWindow(window->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // RDW_UPDATENOW makes the repaint happen before RedrawWindow returns, so the painting
        // belongs to the timed step and is finished when the surface is fetched here.
        benchmark::DoNotOptimize(GetWindowSurface(window->GetSafeHwnd()));
    }
    window->DestroyWindow();
    delete window;
}
BENCHMARK(BM_MainWindowResizeStep)->Unit(benchmark::kMillisecond);

void BM_MainWindowSectionSwitch(benchmark::State& state)
{
    BenchSetup setup;
    CMainWnd* window = OpenWindow(setup.host, 1280, 800);
    UINT next = 35110;
    for (auto _ : state) {
        // The commands run 35111, 35112, 35113, 35114, 35110 and round again, so no pass selects
        // the section that is already shown.
        next = next == 35114 ? 35110 : next + 1;
        // SendMessage returns after the command has been handled, so that work is timed. The loop
        // pumps no messages, so anything the handler posts for later is not part of the figure.
        window->SendMessage(WM_COMMAND, next);
    }
    window->DestroyWindow();
    delete window;
}
// No iteration count is fixed, so the library may call the function several times while it looks
// for one. Each call builds its own setup and window, and nothing carries over.
BENCHMARK(BM_MainWindowSectionSwitch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
