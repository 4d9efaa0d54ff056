// The themed controls on one core: a closed themed combo box repainted (its field, frame, selection
// text and arrow through the buffered paint), beside the plain combo box for reference.
#include "BenchAims.h"

#include "controls/CommonControls.h"
#include "core/paths/Profile.h"
#include "framework/CWnd.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

QRVN_BENCH_AIM("BM_ClosedThemedComboPaint", "cpu_time < 300");
QRVN_BENCH_REFERENCE("BM_ClosedThemedComboPaint", "BM_ClosedPlainComboPaint");

namespace {

// The profile lives under a temporary home so that the benchmark reads the theme it writes.
struct BenchHome {
    BenchHome()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-cc-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

void PaintClosedCombo(benchmark::State& state, bool themed)
{
    BenchHome home;
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    WriteProfileInt(u"Colors", u"B", 0);
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    CWnd parent;
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100}, nullptr, 0);
    CCustomComboBox combo;
    combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 210, 200}, &parent, 100);
    for (const char16_t* text : {u"Free", u"Tentative", u"Busy", u"Out of Office"})
        combo.AddString(text);
    combo.SetCurSel(2);
    combo.SetColors(themed ? &manager.m_controlColors : nullptr);
    for (auto _ : state)
        RedrawWindow(combo.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    combo.DestroyWindow();
    parent.DestroyWindow();
}

void BM_ClosedThemedComboPaint(benchmark::State& state) { PaintClosedCombo(state, true); }
void BM_ClosedPlainComboPaint(benchmark::State& state) { PaintClosedCombo(state, false); }
BENCHMARK(BM_ClosedThemedComboPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosedPlainComboPaint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
