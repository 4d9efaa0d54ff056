// The check list on one core: a list of 1,000 entries (checked, unchecked and indeterminate ones,
// some with their own colours) filling a tall window, painted whole; the contact picture button, 96
// pixels wide, showing a 512 x 512 photo: repainted, and the photo given and painted; the pop-up menus'
// images (normal and disabled) loaded at 144 DPI.
#include "bench/BenchAims.h"

#include "controls/CommonControls.h"
#include "core/paths/Profile.h"
#include "framework/CWnd.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/CButtonPicture.h"
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/controls/CPopupMenuImageManager.h"
#include "ui/common/UiImageResources.h"
#include "core/windowing/WindowHelpers.h"
#include "ui/controls/CCheckListBoxItemData.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

QRVN_BENCH_AIM("BM_CheckListPaint", "cpu_time < 8000");
QRVN_BENCH_AIM("BM_PictureCirclePaint", "cpu_time < 3000");
QRVN_BENCH_AIM("BM_MenuImagesLoad144", "cpu_time < 15000");

namespace {

// The profile lives under a temporary home so that the benchmark reads the theme it writes.
struct BenchHome {
    BenchHome()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-sc-bench-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

void BM_CheckListPaint(benchmark::State& state)
{
    BenchHome home;
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    WriteProfileInt(u"Colors", u"B", 0);
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    CWnd parent;
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 1000}, nullptr, 0);
    CCheckListBoxEx list;
    list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS, RECT{0, 0, 380, 1000}, &parent, 100);
    list.SetCheckStyle(BS_AUTO3STATE);
    for (int i = 0; i < 1000; ++i) {
        const std::u16string text = u"Category " + std::u16string(1, char16_t(u'A' + i % 26)) + u" " +
                                    std::u16string(1, char16_t(u'0' + i % 10));
        list.AddString(text.c_str());
        list.SetCheck(i, i % 3);
        if (i % 7 == 0)
            list.SetItemData(i, reinterpret_cast<uintptr_t>(new CCheckListBoxItemData(i, 0x202020, 0x80D0FF, i)));
    }
    for (auto _ : state)
        RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    list.DestroyWindow();
    parent.DestroyWindow();
}
BENCHMARK(BM_CheckListPaint)->Unit(benchmark::kMicrosecond);

CRasterImage Photo512()
{
    CRasterImage photo;
    photo.Create(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            photo.SetPixel(x, y, RgbaPixel{BYTE(x / 2), BYTE(y / 2), BYTE((x + y) / 4), 255});
    return photo;
}

// The button with the photo in a window of its own; firstPaint gives it the photo again each time.
void PaintPictureCircle(benchmark::State& state, bool firstPaint)
{
    BenchHome home;
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    CVLMFCVisualManagerFlat manager;
    manager.OnUpdateSystemColors();
    CWnd parent;
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
    CButtonPicture button;
    button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 106, 106}, &parent, 100);
    button.SetBackground(TRUE, RGB(240, 240, 240));
    const CRasterImage photo = Photo512();
    button.SetPicture(photo);
    for (auto _ : state) {
        if (firstPaint)
            button.SetPicture(photo); // a copy of the photo taken and painted at once
        else
            RedrawWindow(button.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    button.DestroyWindow();
    parent.DestroyWindow();
}

void BM_PictureCirclePaint(benchmark::State& state)
{
    PaintPictureCircle(state, false);
}
BENCHMARK(BM_PictureCirclePaint)->Unit(benchmark::kMicrosecond);

void BM_PictureCircleFirstPaint(benchmark::State& state)
{
    PaintPictureCircle(state, true);
}
BENCHMARK(BM_PictureCircleFirstPaint)->Unit(benchmark::kMicrosecond);

void BM_MenuImagesLoad144(benchmark::State& state)
{
    BenchHome home;
    RegisterUiImageResources();
    SetScreenDpi(144, 144);
    CPopupMenuImageManager images;
    for (auto _ : state)
        images.Load(TRUE);
    SetScreenDpi(96, 96);
}
BENCHMARK(BM_MenuImagesLoad144)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
