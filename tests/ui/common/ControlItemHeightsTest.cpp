// Item heights applied to combo boxes and trees: what SetComboItemHeight sends at 96 and 120 DPI, and
// the tree height AdjustTreeItemHeight gives with and without state images at 96 and 144 DPI. A probe
// window answers the few messages the helpers send, as the real controls do, and records the heights
// set.
#include "ui/common/ControlItemHeights.h"

#include "controls/ControlStyles.h"
#include "controls/Themes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Probe {
    int itemHeight = 0;
    std::vector<int> heightsSet;
    HIMAGELIST normal = nullptr, state = nullptr;
    HFONT font = nullptr;
};

LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* p = reinterpret_cast<Probe*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case CB_GETITEMHEIGHT: return p->itemHeight;
    case CB_SETITEMHEIGHT:
        EXPECT_EQ(int(wParam), -1);
        p->heightsSet.push_back(int(lParam));
        return 0;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? p->state : p->normal);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(p->font);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND MakeProbe(Probe* probe, int height)
{
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = u"HeightProbe";
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    HWND w = CreateWindowExW(0, u"HeightProbe", u"", WS_POPUP, 0, 0, 120, height, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(probe));
    return w;
}
} // namespace

TEST(SetComboItemHeight, At96DpiAddsTheDifferenceElsewhereSetsTheHeight)
{
    const struct { int dpi, windowHeight, itemHeight, wanted; std::vector<int> sent; } cases[] = {
        {96, 24, 18, 28, {22}}, {96, 24, 18, 20, {14}}, {96, 24, 18, 24, {}}, {120, 24, 18, 28, {28}}, {144, 30, 24, 30, {30}},
    };
    for (const auto& c : cases) {
        SetScreenDpi(c.dpi, c.dpi);
        Probe probe;
        probe.itemHeight = c.itemHeight;
        HWND combo = MakeProbe(&probe, c.windowHeight);
        SetComboItemHeight(combo, c.wanted);
        EXPECT_EQ(probe.heightsSet, c.sent) << c.dpi << " " << c.wanted;
        DestroyWindow(combo);
    }
    SetScreenDpi(96, 96);
}

TEST(AdjustTreeItemHeight, FitsIconsStateImagesAndTheCheckBox)
{
    // A small font, so the images and the check box decide; the check box is 13 at 96 DPI and 20 at
    // 144 DPI on this system.
    const struct { int dpi, iconSize, stateSize; BOOL themed; int expected; } cases[] = {
        {96, 16, 0, TRUE, 19},  // 16 + 2 = 18, made odd above the 13-pixel box
        {96, 16, 20, TRUE, 23}, // state images 20 + 2 = 22 -> 23
        {96, 0, 0, TRUE, 19},   // no image lists: 16 pixels all the same
        {96, 12, 0, FALSE, 19}, // without themes the box needs 16, still under 18
        {144, 24, 0, TRUE, 28}, // 24 + 3 = 27 -> 28 above the 20-pixel box
        {144, 24, 32, TRUE, 36},
    };
    for (const auto& c : cases) {
        SetScreenDpi(c.dpi, c.dpi);
        SetThemeActive(c.themed);
        Probe probe;
        probe.font = CreateFontW(-6, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
        if (c.iconSize)
            probe.normal = ImageList_Create(c.iconSize, c.iconSize, ILC_COLOR32, 1, 1);
        if (c.stateSize)
            probe.state = ImageList_Create(c.stateSize, c.stateSize, ILC_COLOR32, 1, 1);
        HWND tree = MakeProbe(&probe, 100);
        EXPECT_EQ(AdjustTreeItemHeight(tree), c.expected) << c.dpi << " " << c.iconSize << " " << c.stateSize;
        DestroyWindow(tree);
        if (probe.normal)
            ImageList_Destroy(probe.normal);
        if (probe.state)
            ImageList_Destroy(probe.state);
        DeleteObject(probe.font);
    }
    SetThemeActive(TRUE);
    SetScreenDpi(96, 96);
}

TEST(AdjustTreeItemHeight, ALargeFontDecides)
{
    Probe probe;
    probe.font = CreateFontW(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, probe.font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    HWND tree = MakeProbe(&probe, 100);
    int height = AdjustTreeItemHeight(tree);
    EXPECT_GE(height, tm.tmHeight + 4);
    EXPECT_LE(height, tm.tmHeight + 5);
    EXPECT_EQ((height - GetCheckBoxSize().cy) % 2, 0);
    DestroyWindow(tree);
    DeleteObject(probe.font);
}
