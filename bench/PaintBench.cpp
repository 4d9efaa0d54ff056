// A 1920 x 1080 window drawn like a seven-day week view (grid, ruler, headers, 200 item boxes with
// fill, frame, colour bar and word-broken, ellipsized text) into an image surface, against the same
// scene with plain pango layouts, and the DT_CALCRECT pass alone.
#include "draw/Gdi.h"
#include "draw/GdiText.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

namespace {

// The drawing layer against plain pango layouts of the same scene.
QRVN_BENCH_REFERENCE("BM_WeekViewDrawText", "BM_WeekViewPangoReference");
// All sizes are in pixels. A day column is (1920 - 50) / 7 = 267 wide and half an hour is 44 / 2 =
// 22 high. kHour has to stay even: the grid steps by the halved value while the boxes halve a
// product, so an odd one would make the two drift apart.
constexpr int kWidth = 1920, kHeight = 1080, kDays = 7, kRuler = 50, kHeader = 30, kHour = 44;

struct Item {
    RECT box;
    COLORREF bar, fill;
    std::u16string text;
};

// The seed is fixed, so each call returns the same 200 items and the benchmarks draw one and the
// same scene. Adding or reordering draws from next() changes the items that follow.
std::vector<Item> MakeItems()
{
    const std::u16string words[] = {u"Meeting", u"with", u"the", u"design", u"team", u"about", u"quarterly",
                                    u"figures", u"and", u"open", u"questions", u"Übergabe", u"Åsa", u"call"};
    std::vector<Item> items;
    unsigned seed = 7;
    // The unsigned product wraps round, as the generator needs. The low eight bits are dropped
    // because their pattern repeats after at most 256 draws.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    int dayWidth = (kWidth - kRuler) / kDays;
    for (int i = 0; i < 200; ++i) {
        int day = i % kDays, slot = int(next() % 22), lanes = 4, lane = int(next() % lanes);
        int laneWidth = dayWidth / lanes;
        // A lane is 267 / 4 = 66 wide, so a box is 66 - 3 = 63 wide, and it is 42, 64 or 86 high
        // for two, three or four half hours. The lowest possible bottom is 30 + 25 * 22 - 1 = 579,
        // inside the surface. Boxes of one lane may overlap.
        RECT box{kRuler + day * dayWidth + lane * laneWidth + 1, kHeader + slot * kHour / 2 + 1,
                 kRuler + day * dayWidth + (lane + 1) * laneWidth - 2, kHeader + (slot + 2 + int(next() % 3)) * kHour / 2 - 1};
        std::u16string text;
        // Gives 20 to 120 characters. The surplus is cut off below, possibly inside a word, but
        // the words hold no surrogate pairs that the cut could split.
        size_t length = 20 + next() % 101;
        while (text.size() < length)
            text += words[next() % std::size(words)] + u" ";
        text.resize(length);
        items.push_back({box, RGB(0, 120, 215), RGB(222, 236, 249), text});
    }
    return items;
}

// The white fill wipes the previous frame, so iterations do not pile text on text.
void Grid(HDC dc, HPEN grid)
{
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ old = SelectObject(dc, grid);
    int dayWidth = (kWidth - kRuler) / kDays;
    // Seven days need eight lines; the last one stands at 50 + 7 * 267 = 1919, the surface's last
    // column.
    for (int d = 0; d <= kDays; ++d) {
        MoveToEx(dc, kRuler + d * dayWidth, 0, nullptr);
        LineTo(dc, kRuler + d * dayWidth, kHeight);
    }
    for (int y = kHeader; y < kHeight; y += kHour / 2) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, kWidth, y);
    }
    SelectObject(dc, old);
}

// Members are initialized in the order declared, so surface has to stay above dc, which is created
// on it.
struct Scene {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    HDC dc = CreateDcForSurface(surface, 96, 96);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    HPEN grid = CreatePen(PS_SOLID, 1, RGB(225, 225, 225));
    HPEN frame = CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
    HBRUSH fill = CreateSolidBrush(RGB(222, 236, 249));
    HBRUSH bar = CreateSolidBrush(RGB(0, 120, 215));
    std::vector<Item> items = MakeItems();
    Scene() { SelectObject(dc, font); SetBkMode(dc, TRANSPARENT); }
    // The context goes first because the font is still selected in it, and an object should not be
    // deleted while selected.
    ~Scene()
    {
        DeleteDC(dc);
        for (HGDIOBJ o : {HGDIOBJ(font), HGDIOBJ(grid), HGDIOBJ(frame), HGDIOBJ(fill), HGDIOBJ(bar)})
            DeleteObject(o);
        cairo_surface_destroy(surface);
    }
    // The boxes are all drawn before the caller draws any text, so where boxes overlap, the text
    // of a covered one still lies on top, in both renderings alike.
    void Boxes()
    {
        HGDIOBJ oldPen = SelectObject(dc, frame), oldBrush = SelectObject(dc, fill);
        for (const Item& it : items) {
            Rectangle(dc, it.box.left, it.box.top, it.box.right, it.box.bottom);
            RECT b{it.box.left, it.box.top, it.box.left + 4, it.box.bottom};
            FillRect(dc, &b, bar);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
};

void BM_WeekViewDrawText(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        Grid(s.dc, s.grid);
        s.Boxes();
        for (const Item& it : s.items) {
            // The text area is 63 - 7 - 3 = 53 wide. The pango reference reaches the same width
            // with its - 10 and the same height with its - 4.
            RECT r{it.box.left + 7, it.box.top + 2, it.box.right - 3, it.box.bottom - 2};
            DrawTextW(s.dc, it.text.c_str(), int(it.text.size()), &r, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        cairo_surface_flush(s.surface);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WeekViewDrawText)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same scene with the text laid out by pango itself (width, word wrap, end ellipsis
// on the last line), a new layout per box as a plain program would make it.
void BM_WeekViewPangoReference(benchmark::State& state)
{
    Scene s;
    cairo_t* cr = cairo_create(s.surface);
    PangoFontDescription* desc = pango_font_description_from_string("Open Sans 9");
    // Replaces the 9 points of the description with 12 device units, to match the font height of
    // -12 in Scene.
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    std::vector<std::string> texts;
    for (const Item& it : s.items) {
        std::string u8;
        for (char16_t c : it.text) {
            // Two bytes are enough because the item texts stay below U+0800: U+00DC becomes C3 9C.
            // The conversion is done before the timed loop and so stays out of the figure.
            if (c < 0x80) u8 += char(c);
            else { u8 += char(0xC0 | (c >> 6)); u8 += char(0x80 | (c & 0x3F)); }
        }
        texts.push_back(u8);
    }
    for (auto _ : state) {
        Grid(s.dc, s.grid);
        s.Boxes();
        // cr is a second cairo context on the same surface, so what went through dc is finished
        // before cr draws over it.
        cairo_surface_flush(s.surface);
        for (size_t i = 0; i < s.items.size(); ++i) {
            const RECT& b = s.items[i].box;
            PangoLayout* layout = pango_cairo_create_layout(cr);
            pango_layout_set_font_description(layout, desc);
            pango_layout_set_width(layout, (b.right - b.left - 10) * PANGO_SCALE);
            pango_layout_set_height(layout, (b.bottom - b.top - 4) * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            pango_layout_set_text(layout, texts[i].c_str(), -1);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            cairo_move_to(cr, b.left + 7, b.top + 2);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        cairo_surface_flush(s.surface);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    pango_font_description_free(desc);
    cairo_destroy(cr);
}
BENCHMARK(BM_WeekViewPangoReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WeekViewCalcRectOnly(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        for (const Item& it : s.items) {
            // DT_CALCRECT writes the measured size into r and draws nothing, so each call needs a
            // fresh rectangle.
            RECT r{it.box.left + 7, it.box.top + 2, it.box.right - 3, it.box.bottom - 2};
            DrawTextW(s.dc, it.text.c_str(), int(it.text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
            benchmark::DoNotOptimize(r);
        }
    }
}
BENCHMARK(BM_WeekViewCalcRectOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
