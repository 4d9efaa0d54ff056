// The ribbon on one core at 144 DPI: 21 categories holding 150 elements in all (large and small
// buttons, split buttons, combo boxes, check boxes), a tab switched, laid out and painted in full;
// the font list and the font-name box of 500 faces; a scroll step of a drop list of 500 rows.
#include "bench/BenchAims.h"
#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "framework/CFrameWnd.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FontList.h"
#include "ui/extensions/CVLMFCDropDownListBox.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonCheckBox.h"
#include "ui/extensions/CVLMFCRibbonFontNameComboBox.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <string>

QRVN_BENCH_AIM("BM_RibbonSwitchLayOutAndPaint144", "cpu_time < 8");
QRVN_BENCH_AIM("BM_FontNameBoxRebuild", "cpu_time < 20");
QRVN_BENCH_AIM("BM_FontListFill500", "cpu_time < 20");
QRVN_BENCH_AIM("BM_DropListScrollStep", "cpu_time < 2");

namespace {

struct BenchHome {
    BenchHome()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-ribbon-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

class CBenchFrame : public CFrameWndEx {
public:
    CBenchFrame() { m_bAutoDelete = FALSE; }
};

// 21 categories, 150 elements: seven or eight a category in three panels.
void Fill(CVLMFCRibbonBar& ribbon)
{
    UINT id = 50000;
    int elements = 0;
    for (int c = 0; c < 21; ++c) {
        CString name;
        name.Format(u"Category %d", c + 1);
        auto* category = static_cast<CVLMFCRibbonCategory*>(ribbon.AddCategory(
            name.GetString(), 0, 0, SIZE{16, 16}, SIZE{32, 32}, -1, RUNTIME_CLASS(CVLMFCRibbonCategory)));
        const int count = c < 3 ? 8 : 7;
        CMFCRibbonPanel* panels[3] = {category->AddPanel(u"Create"), category->AddPanel(u"Arrange"),
                                      category->AddPanel(u"Find and Filter")};
        for (int i = 0; i < count; ++i, ++elements) {
            CMFCRibbonPanel* panel = panels[i % 3];
            switch (i % 5) {
            case 0: panel->Add(new CVLMFCRibbonButton(id++, u"New Item", 0, 0, TRUE)); break;
            case 1: {
                auto* split = new CVLMFCRibbonButton(id++, u"Reply All", 1, 1, TRUE);
                split->AddSubItem(new CVLMFCRibbonButtonMenuItem(id++, u"Forward"));
                panel->Add(split);
                break;
            }
            case 2: panel->Add(new CVLMFCRibbonButton(id++, u"Categorize", 2, -1, TRUE)); break;
            case 3: {
                auto* size = new CVLMFCRibbonFontSizeComboBox(id++, TRUE, 40, u"Size");
                size->FillSizes();
                panel->Add(size);
                break;
            }
            default: panel->Add(new CVLMFCRibbonCheckBox(id++, u"Show Preview")); break;
            }
        }
    }
    benchmark::DoNotOptimize(elements);
}

void BM_RibbonSwitchLayOutAndPaint144(benchmark::State& state)
{
    BenchHome home;
    SetSystemDpi(144);
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    CBenchFrame frame;
    frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1800, 900));
    CVLMFCRibbonBar ribbon(0, 0);
    ribbon.Create(&frame);
    Fill(ribbon);
    const CSize size = ribbon.CalcFixedLayout(FALSE, TRUE);
    MoveWindow(ribbon.GetSafeHwnd(), 0, 0, 1800, size.cy, FALSE);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1800, size.cy);
    HDC dc = CreateDcForSurface(surface, 144, 144);
    int next = 0;
    for (auto _ : state) {
        ribbon.SetActiveCategory(ribbon.GetCategory(next));
        next = (next + 1) % 21;
        ribbon.DoPaint(dc);
    }
    DeleteDC(dc);
    cairo_surface_destroy(surface);
    ribbon.DestroyWindow();
    frame.DestroyWindow();
    SetSystemDpi(0);
}
BENCHMARK(BM_RibbonSwitchLayOutAndPaint144)->Unit(benchmark::kMillisecond);

// 500 faces: the machine's own, then more under made-up names (of a machine's kinds) until there are
// 500, listed in place of the screen's.
void FillFiveHundredFaces()
{
    std::vector<ScreenFontFamily> faces = ListScreenFontFamilies();
    const size_t own = faces.size();
    for (size_t i = 0; faces.size() < 500; ++i) {
        ScreenFontFamily made = own ? faces[i % own] : ScreenFontFamily{u"Face", false, false};
        const std::string suffix = " " + std::to_string(i);
        made.face += std::u16string(suffix.begin(), suffix.end());
        faces.push_back(made);
    }
    ResetFontList();
    FillFontList(faces);
}

// The font-name box filled again from the program-wide font list of 500 faces (the count is reported).
void BM_FontNameBoxRebuild(benchmark::State& state)
{
    FillFiveHundredFaces();
    CVLMFCRibbonFontNameComboBox box(60000);
    BYTE charSet = 1;
    for (auto _ : state) {
        charSet = charSet == 1 ? 0 : 1; // changed arguments fill it again
        box.RebuildFonts(7, charSet, 0);
    }
    state.counters["faces"] = double(box.GetCount());
}
BENCHMARK(BM_FontNameBoxRebuild)->Unit(benchmark::kMillisecond);

// The program-wide list made for 500 faces (a font record each).
void BM_FontListFill500(benchmark::State& state)
{
    for (auto _ : state)
        FillFiveHundredFaces();
    state.counters["faces"] = double(GetFontList().size());
}
BENCHMARK(BM_FontListFill500)->Unit(benchmark::kMillisecond);

// One scroll step of the program's drop list of 500 rows at 144 DPI, the list painted again.
void BM_DropListScrollStep(benchmark::State& state)
{
    BenchHome home;
    SetSystemDpi(144);
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    manager.m_bODS = TRUE;
    CBenchFrame frame;
    frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 900));
    CVLMFCDropDownListBox list;
    for (int i = 0; i < 500; ++i) {
        CString text;
        text.Format(u"Row %d", i);
        list.AddString(text.GetString());
    }
    list.SetMaxHeight(MulDiv(315, 144, 96));
    list.EnableVerticalResize(MulDiv(12, 144, 96));
    list.Track(CPoint(10, 10), &frame);
    HWND bar = list.GetScrollBarCtrl().GetSafeHwnd();
    int step = 0;
    for (auto _ : state) {
        // Down the list and back up, a row a step.
        const WPARAM code = (step++ / 400) % 2 ? SB_LINEUP : SB_LINEDOWN;
        ::SendMessageW(list.GetSafeHwnd(), WM_VSCROLL, code, LPARAM(bar));
        ::UpdateWindow(list.GetSafeHwnd());
    }
    state.counters["rows"] = double(list.GetCount());
    list.Close(-1);
    list.DestroyWindow();
    frame.DestroyWindow();
    SetSystemDpi(0);
}
BENCHMARK(BM_DropListScrollStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
