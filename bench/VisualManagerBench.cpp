// The flat visual manager's hot paths on one core: recomputing the palette (every theme switch and
// system colour change), a 1920 x 1080 buffered paint through CVLMemDC, and repainting a drawn
// vertical scroll bar during a thumb drag (both arrows, the two channel parts and the thumb).
#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLMemDC.h"
#include "ui/extensions/CustomScrollBarDraw.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The profile lives under a temporary home so that the benchmark reads the default colours.
struct BenchHome {
    // Redirects both variables because XDG_CONFIG_HOME, when set, takes precedence over the
    // .config directory under HOME. It has to run before the first profile access of a benchmark,
    // hence its place as the first local.
    BenchHome()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-vm-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

// The base colour goes into the profile before the manager is constructed, so that the manager
// finds it there from the start. Reading m_clrBorder through DoNotOptimize makes the compiler keep
// the computed palette value.
void UpdateSystemColors(benchmark::State& state, COLORREF base)
{
    BenchHome home;
    WriteProfileInt(u"Colors", u"B", int(base));
    CVLMFCVisualManagerFlat manager;
    for (auto _ : state) {
        manager.OnUpdateSystemColors();
        benchmark::DoNotOptimize(manager.m_clrBorder);
    }
}
void BM_OnUpdateSystemColorsWhite(benchmark::State& state) { UpdateSystemColors(state, 0xFFFFFF); }
// A COLORREF holds blue in the high byte and red in the low one, so this is red 78, green 71, blue
// 193.
void BM_OnUpdateSystemColorsCustom(benchmark::State& state) { UpdateSystemColors(state, 0x00C1474E); }
BENCHMARK(BM_OnUpdateSystemColorsWhite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnUpdateSystemColorsCustom)->Unit(benchmark::kMicrosecond);

void BM_MemDcPaint1920x1080(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
    HDC screen = CreateDcForSurface(surface, 96, 96);
    CDC target;
    target.Attach(screen);
    HBRUSH brush = CreateSolidBrush(RGB(250, 250, 250));
    const RECT all{0, 0, 1920, 1080};
    for (auto _ : state) {
        // Constructed and destroyed within each iteration, so setting up the buffer and finishing
        // it are timed along with the fill.
        CVLMemDC mem(&target, 0, 0, 1920, 1080);
        FillRect(mem.GetDrawDC()->GetSafeHdc(), &all, brush);
    }
    DeleteObject(brush);
    // In MFC a CDC deletes the handle it still holds when it is destroyed. Detaching leaves the DC
    // to the explicit DeleteDC below, so it is not deleted twice.
    target.Detach();
    DeleteDC(screen);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_MemDcPaint1920x1080)->Unit(benchmark::kMicrosecond);

// Draws a bar 17 pixels wide and 1080 high, one part at a time, with the thumb in a new place in
// each iteration.
void BM_DrawnBarRepaintDuringDrag(benchmark::State& state)
{
    BenchHome home;
    WriteProfileInt(u"Colors", u"B", 0);
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 17, 1080);
    HDC dc = CreateDcForSurface(surface, 96, 96);
    int thumbTop = 17;
    for (auto _ : state) {
        // Starts at 24 and moves down by 7 to 906, the first value not below 900, then returns to
        // 17. At 906 the 120-pixel thumb ends at 1026, still above the lower arrow at 1063.
        thumbTop = thumbTop >= 900 ? 17 : thumbTop + 7; // the thumb follows the mouse
        // The five rectangles meet without gaps from 0 to 1080. With the thumb at 17 the part
        // before it is empty, 17 to 17, and is still sent to the manager. Only the thumb is marked
        // as pressed.
        const struct { UINT part; RECT rc; UINT state; } parts[] = {
            {kScrollPartArrowBefore, {0, 0, 17, 17}, 0},
            {kScrollPartPageBefore, {0, 17, 17, thumbTop}, 0},
            {kScrollPartThumb, {0, thumbTop, 17, thumbTop + 120}, CDIS_SELECTED},
            {kScrollPartPageAfter, {0, thumbTop + 120, 17, 1063}, 0},
            {kScrollPartArrowAfter, {0, 1063, 17, 1080}, 0},
        };
        for (const auto& p : parts) {
            // Zeroed anew for each part, so that no field carries over from the one before.
            NMCUSTOMDRAW record{};
            record.dwDrawStage = CDDS_ITEMPREPAINT;
            record.hdc = dc;
            record.rc = p.rc;
            record.dwItemSpec = p.part;
            record.uItemState = p.state;
            record.lItemlParam = 1;
            benchmark::DoNotOptimize(manager.DrawScrollBarPart(&record));
        }
    }
    DeleteDC(dc);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawnBarRepaintDuringDrag)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
