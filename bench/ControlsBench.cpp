// The standard controls with many items: 10,000 tree items inserted, expanded and painted; 10,000
// strings added to a sorted list box and painted; a 10,000-row report list view filled and painted.
// Each run starts from an empty control in a shown window of the display-less backend.
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/ListViewStyles.h"
#include "controls/TreeViewStyles.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
constexpr int kItems = 10000;

// Makes the same strings in every run, as the seed is fixed. An entry is two of the twelve parts
// and a letter, such as "report zebra k"; some begin with letters outside ASCII, so sorting meets
// those too.
std::vector<std::u16string> Words(int count)
{
    const std::u16string parts[] = {u"Meeting", u"Übergabe", u"report", u"Åsa", u"design", u"call", u"review", u"zebra",
                                    u"apple", u"Kalender", u"notes", u"ёлка"};
    std::vector<std::u16string> out;
    unsigned seed = 11;
    // A linear congruential generator; the unsigned product wraps at 32 bits, which is well
    // defined. Bits 8 to 23 are used because the lowest bits of such a generator repeat after a
    // few steps.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int i = 0; i < count; ++i)
        out.push_back(parts[next() % std::size(parts)] + u" " + parts[next() % std::size(parts)] + u" " + std::u16string(1, char16_t(u'a' + next() % 26)));
    return out;
}

// The shown parent window for the controls of one benchmark. Its destructor destroys the parent,
// and with it any child still there.
class CBenchWindow {
public:
    CBenchWindow()
    {
        // The control classes have to be registered before Make can create windows of them.
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        RegisterWindowClassOnce(u"ControlsBenchParent", DefWindowProcW, GetSysColorBrush(COLOR_BTNFACE));
        m_parent = CreateWindowExW(0, u"ControlsBenchParent", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 700,
                                   nullptr, nullptr, nullptr, nullptr);
    }
    ~CBenchWindow() { DestroyWindow(m_parent); }
    // The caller destroys the control at the end of its pass, so the next pass starts with a new
    // one.
    HWND Make(LPCWSTR cls, DWORD style) const
    {
        return CreateWindowExW(0, cls, u"", style | WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 600, 600, m_parent, nullptr,
                               nullptr, nullptr);
    }

private:
    HWND m_parent;
};

void TreeInsertExpandPaint(benchmark::State& state)
{
    CBenchWindow window;
    auto words = Words(kItems);
    for (auto _ : state) {
        HWND tree = window.Make(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
        std::vector<HTREEITEM> parents;
        TVINSERTSTRUCTW ins{};
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        for (int i = 0; i < kItems; ++i) {
            // Every hundredth item is a root: item 0, then 1 to 99 below it, then 100 as the next
            // root. That gives 100 roots with 99 children each. Item 0 is a root, so parents is
            // not empty when back() is first called.
            bool parent = i % 100 == 0;
            ins.hParent = parent ? TVI_ROOT : parents.back();
            ins.item.pszText = words[size_t(i)].data();
            auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
            if (parent)
                parents.push_back(item);
        }
        // Expanded after all the items are in, as an item without children has nothing to expand.
        for (HTREEITEM p : parents)
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(p));
        // Has the pending paint done now, inside the timed part.
        UpdateWindow(tree);
        // Destroying 10,000 items is kept out of the time.
        state.PauseTiming();
        DestroyWindow(tree);
        state.ResumeTiming();
    }
}
BENCHMARK(TreeInsertExpandPaint)->Unit(benchmark::kMillisecond);

void SortedListBoxStrings(benchmark::State& state)
{
    CBenchWindow window;
    auto words = Words(kItems);
    for (auto _ : state) {
        // With LBS_SORT each added string is put at its sorted place, so the time covers 10,000
        // searches and insertions, not plain appending.
        HWND list = window.Make(WC_LISTBOXW, LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
        for (const auto& w : words)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
        UpdateWindow(list);
        state.PauseTiming();
        DestroyWindow(list);
        state.ResumeTiming();
    }
}
BENCHMARK(SortedListBoxStrings)->Unit(benchmark::kMillisecond);

void ReportListViewInsertPaint(benchmark::State& state)
{
    CBenchWindow window;
    auto words = Words(kItems);
    std::vector<std::u16string> numbers;
    // The digit is computed as an int and turned back into a character, so that + joins text: row
    // 27 gets "7 KB".
    for (int i = 0; i < kItems; ++i)
        numbers.push_back(std::u16string(u"") + char16_t(u'0' + i % 10) + u" KB");
    for (auto _ : state) {
        HWND list = window.Make(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS);
        // A mask of 0 in wParam means that all the extended styles are set from lParam.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
        const char16_t* titles[] = {u"Subject", u"Size", u"Folder"};
        // The columns come first, since the texts of sub-items 1 and 2 below belong to columns
        // that must exist.
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<LPWSTR>(titles[c]);
            col.cx = 180;
            SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
        }
        for (int i = 0; i < kItems; ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            // The index equals the number of rows so far, so the row is appended and i is also its
            // index in the two messages that follow.
            item.iItem = i;
            item.pszText = words[size_t(i)].data();
            item.lParam = i;
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            LVITEMW sub{};
            sub.iSubItem = 1;
            sub.pszText = numbers[size_t(i)].data();
            SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&sub));
            sub.iSubItem = 2;
            // The third column takes the words from the other end: row 0 shows word 9999. The same
            // structure is used again with another sub-item and text, so a row costs three
            // messages.
            sub.pszText = words[size_t(kItems - 1 - i)].data();
            SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&sub));
        }
        UpdateWindow(list);
        state.PauseTiming();
        DestroyWindow(list);
        state.ResumeTiming();
    }
}
BENCHMARK(ReportListViewInsertPaint)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
