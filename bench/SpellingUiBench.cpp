// As-you-type spelling in the program's text control with Debian's en_US dictionary, on one core: a text
// of 16384 characters checked whole, a word typed and finished in a 1 MB note (large-text mode: only
// what is seen is checked), the newly visible part after a page down, and the context menu's spelling
// items (the suggestions of one dictionary) for a misspelled word.
#include "bench/BenchAims.h"

#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/RichEditTextModel.h"
#include "framework/CFrameWnd.h"
#include "framework/MenuHandles.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/RichEditTypes.h"
#include "spelling/CSpellChecker.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

#include <benchmark/benchmark.h>

#include <string>

QRVN_BENCH_AIM("WholeTextOf16384Characters", "cpu_time < 40");
QRVN_BENCH_AIM("KeystrokeInALargeNote", "cpu_time < 2");
QRVN_BENCH_AIM("NewlyVisibleAfterAPageDown", "cpu_time < 10");
QRVN_BENCH_AIM("ContextMenuSuggestions", "cpu_time < 100");

namespace {

std::u16string Text(size_t length)
{
    const std::u16string line = u"The quarterly review moves to Thursday; bring the figures for the nothern office.\r";
    std::u16string text;
    while (text.size() < length)
        text += line;
    text.resize(length);
    return text;
}

// One world for the run, never torn down: the dictionary stays loaded as in the program, which keeps
// it until the end.
struct SpellingWorld {
    SpellingWorld()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        checker.AddDictionary(CString(u"/usr/share/hunspell/en_US.dic"), 1);
        CRichEdit20Ctrl::SetSpellChecker(&checker);
        frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 700});
        control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, RECT{10, 10, 610, 610}, &frame, 100);
        control.SetSpellingState(TRUE, TRUE);
    }
    ~SpellingWorld()
    {
        control.DestroyWindow();
        frame.DestroyWindow();
        CRichEdit20Ctrl::SetSpellChecker(nullptr);
    }
    CSpellChecker checker;
    CFrameWnd frame;
    CRichEdit20Ctrl control;
};

SpellingWorld& World()
{
    static SpellingWorld* world = new SpellingWorld;
    return *world;
}

void WholeTextOf16384Characters(benchmark::State& state)
{
    SpellingWorld& world = World();
    const CString text(Text(CRichEdit20Ctrl::kLargeTextLength).c_str());
    world.control.SetPlainText(text);
    for (auto _ : state)
        world.control.RecheckSpelling();
    state.counters["marks"] = double(world.control.GetSpellingMarks().size());
}
BENCHMARK(WholeTextOf16384Characters)->Unit(benchmark::kMillisecond);

void KeystrokeInALargeNote(benchmark::State& state)
{
    SpellingWorld& world = World();
    world.control.SetPlainText(u"Start");
    world.control.SetPlainText(CString(Text(1 << 20).c_str())); // large-text mode from here
    world.control.SendMessage(EM_SETSEL, 100, 100);
    // Each iteration one key: a letter, then the space that finishes the word.
    bool space = false;
    for (auto _ : state) {
        world.control.SendMessage(WM_CHAR, WPARAM(space ? u' ' : u'x'), 0);
        space = !space;
    }
    state.counters["large"] = world.control.IsLargeTextMode() ? 1 : 0;
}
BENCHMARK(KeystrokeInALargeNote)->Unit(benchmark::kMillisecond);

void NewlyVisibleAfterAPageDown(benchmark::State& state)
{
    SpellingWorld& world = World();
    world.control.SetPlainText(u"Start");
    world.control.SetPlainText(CString(Text(1 << 20).c_str()));
    world.control.SendMessage(EM_SETSEL, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        world.control.RememberVisibleRange();
        world.control.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
        state.ResumeTiming();
        world.control.CheckNewlyVisibleText(TRUE);
    }
    state.counters["marks"] = double(world.control.GetSpellingMarks().size());
}
BENCHMARK(NewlyVisibleAfterAPageDown)->Unit(benchmark::kMillisecond);

void ContextMenuSuggestions(benchmark::State& state)
{
    SpellingWorld& world = World();
    world.control.SetPlainText(u"Bring the figures for the nothern office.");
    for (auto _ : state) {
        HMENU menu = CreatePopupMenu();
        world.control.AddSpellingSuggestions(menu, 28, 28);
        benchmark::DoNotOptimize(GetMenuItemCount(menu));
        DestroyMenu(menu);
    }
}
BENCHMARK(ContextMenuSuggestions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
