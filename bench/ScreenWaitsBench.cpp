// What a person waits for on screen, in the real program started in this process (display-less, its
// own start-up on a temporary account, the database as the first start makes it), driven through the
// program's own routing as the journeys drive it:
//   BM_EventEditorOpens       Ctrl+N in the calendar to the event editor painted;
//   BM_EventSaveAndClose      Save & Close of a new event with its title typed, to the editor gone;
//   BM_NoteSaveAndClose       the same for a new note (Ctrl+Shift+N);
//   BM_FirstVisitOfSection    the main window opened again, then Contacts, Notes and Tasks each shown
//                             and painted for the first time in that window.
// Real time is the wait; each figure is an iteration's mean.
#include "app/CMainFrame.h"
#include "bench/BenchAims.h"
#include "bench/BenchProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "journeys/JourneyProgram.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/EditorCommands.h"
#include "ui/mainframe/CMainWnd.h"

#include <benchmark/benchmark.h>

#include <memory>

QRVN_BENCH_AIM("BM_EventEditorOpens", "real_time < 100");
QRVN_BENCH_AIM("BM_EventSaveAndClose", "real_time < 100");
QRVN_BENCH_AIM("BM_NoteSaveAndClose", "real_time < 100");
QRVN_BENCH_AIM("BM_FirstVisitOfSection", "real_time < 100");

namespace {

using journey::JourneyProgram;

// One program for every benchmark of the run, on its own temporary account.
using Program = BenchProgram;

Program& TheProgram()
{
    static Program* program = new Program; // ends with the process
    return *program;
}

CBaseEditWnd* NewestEditor()
{
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    return editors.empty() ? nullptr : editors.back();
}

// The keys of a new item from the main window: Ctrl+N (the section's kind) or Ctrl+Shift+N (a note).
CBaseEditWnd* OpenNew(Program& p, bool note)
{
    ::SetForegroundWindow(p.window->GetSafeHwnd());
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_CONTROL});
    if (note)
        p.program->Chord(VK_SHIFT, 'N');
    else
        p.program->Chord(0, 'N');
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_CONTROL});
    p.program->Pump();
    CBaseEditWnd* editor = NewestEditor();
    if (editor)
        ::UpdateWindow(editor->GetSafeHwnd());
    return editor;
}

void CloseUntouched(Program& p, CBaseEditWnd* editor)
{
    if (editor && ::IsWindow(editor->GetSafeHwnd()))
        editor->SendMessage(WM_CLOSE);
    p.program->Pump();
}

void BM_EventEditorOpens(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!p.program->started || !p.window) {
        state.SkipWithError("the program did not start");
        return;
    }
    p.window->SendMessage(WM_COMMAND, 35110); // the calendar
    p.program->Pump();
    for (auto _ : state) {
        CBaseEditWnd* editor = OpenNew(p, false);
        state.PauseTiming();
        if (!editor) {
            state.SkipWithError("Ctrl+N opened no editor");
            break;
        }
        CloseUntouched(p, editor);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EventEditorOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void SaveAndClose(benchmark::State& state, bool note)
{
    Program& p = TheProgram();
    if (!p.program->started || !p.window) {
        state.SkipWithError("the program did not start");
        return;
    }
    p.window->SendMessage(WM_COMMAND, 35110);
    p.program->Pump();
    for (auto _ : state) {
        state.PauseTiming();
        CBaseEditWnd* editor = OpenNew(p, note);
        if (!editor) {
            state.SkipWithError("no editor opened");
            break;
        }
        p.program->Type(u"Quarterly review");
        p.program->Pump();
        const HWND hwnd = editor->GetSafeHwnd();
        state.ResumeTiming();
        editor->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
        p.program->Pump();
        state.PauseTiming();
        if (::IsWindow(hwnd)) {
            state.SkipWithError("Save & Close left the editor open");
            CloseUntouched(p, editor);
            break;
        }
        state.ResumeTiming();
    }
}

void BM_EventSaveAndClose(benchmark::State& state) { SaveAndClose(state, false); }
BENCHMARK(BM_EventSaveAndClose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_NoteSaveAndClose(benchmark::State& state) { SaveAndClose(state, true); }
BENCHMARK(BM_NoteSaveAndClose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Contacts, Notes and Tasks in a main window opened again: each section's first visit in that window.
void BM_FirstVisitOfSection(benchmark::State& state)
{
    Program& p = TheProgram();
    if (!p.program->started || !p.window) {
        state.SkipWithError("the program did not start");
        return;
    }
    const UINT sections[] = {35111, 35112, 35113};
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (next % 3 == 0) {
            p.window->SendMessage(WM_COMMAND, 35110);
            p.window->SendMessage(WM_CLOSE);
            p.program->Pump();
            p.window = p.program->OpenFromTray();
            if (!p.window) {
                state.SkipWithError("the main window did not open again");
                break;
            }
            p.program->Pump();
        }
        const UINT section = sections[next++ % 3];
        state.ResumeTiming();
        p.window->SendMessage(WM_COMMAND, section);
        p.program->Pump();
        ::UpdateWindow(p.window->GetSafeHwnd());
    }
}
BENCHMARK(BM_FirstVisitOfSection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

} // namespace

BENCHMARK_MAIN();
