// The Options dialog in the real program started in this process (display-less, its own start-up on a
// temporary account whose database holds 10,000 items of every kind, ItemDatabase10k.h), opened from its
// main window by the Options command, so that the dialog's host and main frame are the program's own:
//   BM_OptionsShownAt144Dpi  the command at 144 DPI to the dialog made, shown and painted (General);
//   BM_OptionsOkEveryPage    OK after every page was shown and changed so that each saves and every
//                            reaction runs for real: the availability colours (the busy colour), the
//                            view settings reloaded (the calendar page, a category moved, dimmed past
//                            items), the navigation pane's update (the first day of the week, overdue
//                            tasks), the reminders' settings, the colour theme (chosen, not previewed)
//                            and the hot keys registered again; timed from OK to the program's queue
//                            drained, its windows repainted. Each run changes the values back and forth.
// The synchronization's start after OK (SyncNow) needs a Google account whose new folder was chosen; the
// account has none, so that reaction is not part of the figure. CPU time of the benchmark's thread: the
// real time of the first also holds the answering hand's 20 ms wait for the dialog, which the modal loop
// shows only once its queue is empty.
#include "bench/BenchAims.h"
#include "bench/BenchProgram.h"
#include "bench/ItemDatabase10k.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/WindowPaint.h"
#include "support/framework/DialogAnswerer.h"
#include "ui/extensions/MainCommands.h"
#include "ui/options/COptionsMainDlg.h"

#include <benchmark/benchmark.h>


QRVN_BENCH_AIM("BM_OptionsShownAt144Dpi", "cpu_time < 60");
QRVN_BENCH_AIM("BM_OptionsOkEveryPage", "cpu_time < 150");

namespace {

// One program for every benchmark of the run, on its own temporary account with the filled database.
struct Program : BenchProgram {
    Program() : BenchProgram(itemdb::CachedItemDatabase()) {}
};

Program& TheProgram()
{
    static Program* program = new Program; // ends with the process
    return *program;
}

bool Ready(benchmark::State& state, Program& p)
{
    if (p.Started())
        return true;
    state.SkipWithError("the program did not start");
    return false;
}

COptionsMainDlg* OptionsOf(HWND dialog)
{
    return dynamic_cast<COptionsMainDlg*>(CWnd::FromHandlePermanent(dialog));
}

// The Options command on the main window, with the step that answers the dialog from its own loop;
// returns once the dialog has ended and the program's queue is drained.
void RunOptions(Program& p, CDialogAnswerer& answerer, CDialogAnswerer::Step step)
{
    ::PostMessageW(p.window->GetSafeHwnd(), WM_COMMAND, cmd::kOptions, 0);
    answerer.Answer(std::move(step));
    p.program->Pump();
}

void SetCheck(HWND page, int control, bool checked)
{
    ::SendMessageW(::GetDlgItem(page, control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The page shown, and its fields set as a person sets them (the combos' selection as the keyboard leaves
// it, without the theme's preview), so that the next run sets them back: odd runs one way, even the other.
void ChangePage(COptionsMainDlg& dialog, COptionsPage* page, bool odd)
{
    const HWND hwnd = page->GetSafeHwnd();
    if (page == &dialog.m_generalPage) {
        const HWND picker = ::GetDlgItem(hwnd, COptionsGeneralPage::kTheme);
        const int row = int(::SendMessageW(picker, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(odd ? u"Dark" : u"White")));
        ::SendMessageW(picker, CB_SETCURSEL, WPARAM(row), 0);
    } else if (page == &dialog.m_calendarPage) {
        ::SendMessageW(::GetDlgItem(hwnd, COptionsCalendarPage::kFirstDay), CB_SETCURSEL, odd ? 6 : 0, 0);
        dialog.m_calendarPage.m_values.busyColor = odd ? RGB(30, 90, 200) : RGB(12, 26, 240);
    } else if (page == &dialog.m_categoriesPage) {
        CDragListCtrl& list = dialog.m_categoriesPage.GetList();
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        dialog.m_categoriesPage.OnMove(true); // the first two categories change places
    } else if (page == &dialog.m_advancedPage) {
        SetCheck(hwnd, COptionsAdvancedPage::kDimPast, odd);
        SetCheck(hwnd, COptionsAdvancedPage::kOverdueToday, odd);
    }
}

void ShowAndChangeEveryPage(COptionsMainDlg& dialog, bool odd)
{
    for (int index = COptionsMainDlg::kPageCount - 1; index >= 0; --index) {
        dialog.ShowPage(index);
        if (COptionsPage* page = dialog.GetActivePage())
            ChangePage(dialog, page, odd);
    }
}

void BM_OptionsShownAt144Dpi(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!Ready(state, p))
        return;
    SetScreenDpi(144, 144);
    CDialogAnswerer answerer;
    for (auto _ : state) {
        bool shown = false;
        RunOptions(p, answerer, [&](HWND dialog) {
            ::UpdateWindow(dialog);
            state.PauseTiming();
            shown = OptionsOf(dialog) != nullptr;
            ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        if (!shown) {
            state.SkipWithError("the Options dialog did not come");
            break;
        }
        state.ResumeTiming();
    }
    SetScreenDpi(96, 96);
}

void BM_OptionsOkEveryPage(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!Ready(state, p))
        return;
    CDialogAnswerer answerer;
    size_t steps = 0, run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool odd = ++run % 2 == 1;
        bool pressed = false;
        RunOptions(p, answerer, [&](HWND hwnd) {
            COptionsMainDlg* dialog = OptionsOf(hwnd);
            if (!dialog)
                return;
            ShowAndChangeEveryPage(*dialog, odd);
            pressed = true;
            state.ResumeTiming();
            ::SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
            steps = dialog->GetOkSteps().size();
        });
        if (!pressed) {
            state.SkipWithError("the Options dialog did not come");
            state.ResumeTiming();
            break;
        }
        if (steps < 12) {
            state.SkipWithError("OK stopped before every reaction ran");
            break;
        }
    }
    state.counters["ok_steps"] = double(steps);
}

} // namespace

BENCHMARK(BM_OptionsShownAt144Dpi)->Unit(benchmark::kMillisecond);
// Whole pairs of runs: the changes go one way, then back.
BENCHMARK(BM_OptionsOkEveryPage)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
