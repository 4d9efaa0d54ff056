// The note editor opened on one core, as a person opens a note: the frame with its ribbon at 144 DPI,
// the general page and a note of about 50 KB of formatted text, shown and painted to its first picture.
// The first editor of the process pays for what every editor shares (window classes, the ribbon's
// images and the program's fonts); the next ones do not. Then the font-name box's list: the document
// faces of the desktop (fontconfig's scalable faces) asked for and listed, as the first font-name box
// does when its list first drops down.
#include "bench/BenchAims.h"

#include "controls/CommonControls.h"
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FontList.h"
#include "items/CFolderInfo.h" // the folder box's records, which the editor's page holds
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/notes/CNoteEditWnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

QRVN_BENCH_AIM("BM_FirstNoteEditorToFirstPaint", "real_time < 100");
QRVN_BENCH_AIM("BM_NextNoteEditorToFirstPaint", "cpu_time < 60");
QRVN_BENCH_AIM("BM_ScreenFacesListed", "cpu_time < 20");

namespace {

// The profile under a temporary home, the white theme, a monitor, 144 DPI, boxes that answer unseen.
struct EditorOpenEnvironment {
    EditorOpenEnvironment()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-editor-open-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        InitDateTimeFormats();
        SetScreenDpi(144, 144);
        SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 2880, 1620}, RECT{0, 0, 2880, 1580}, true}});
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        manager.OnUpdateSystemColors();
        SetMessageBoxPresenter(&boxes);
    }
    ~EditorOpenEnvironment()
    {
        SetMessageBoxPresenter(nullptr);
        std::filesystem::remove_all(home);
    }
    std::string home;
    CVLMFCVisualManagerFlat manager;
    CScriptedMessageBoxPresenter boxes;
};

EditorOpenEnvironment& Environment()
{
    static EditorOpenEnvironment environment;
    return environment;
}

// About 50 KB of RTF: paragraphs with bold, italic and coloured words, a bullet list now and then.
std::string NoteRtf(size_t bytes)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}}{\\colortbl;\\red192\\green0\\blue0;}\\f0\\fs20 ";
    const char* paragraphs[] = {
        "The quarterly review moves to \\b Thursday\\b0 ; bring the figures for the \\i northern\\i0  office.\\par ",
        "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li360 Budget agreed, two points left\\par\\pard ",
        "Call Anna about the \\cf1 contract\\cf0  and the minutes of the meeting, which follow next week.\\par ",
    };
    for (int i = 0; rtf.size() < bytes; ++i)
        rtf += paragraphs[i % 3];
    return rtf + "}";
}

// Opens the note's editor, shows it and runs its messages until its first picture is painted; closes it
// outside the timing.
void OpenAndPaint(benchmark::State& state, const std::string& rtf)
{
    CNewObjContainer holder(itemkind::kNote);
    CNoteObj& note = *holder.GetObj()->AsNote();
    note.SetName(u"Quarterly review");
    note.SetNotesRtf(rtf.c_str());
    note.SetNoteDate(COleDateTime(2031, 6, 14, 0, 0, 0));
    CEditItemRequest request;
    request.holder = &holder;
    auto* editor = new CNoteEditWnd;
    if (!editor->CreateForItem(request)) {
        state.SkipWithError("the editor did not open");
        return;
    }
    editor->RestoreWindowState();
    ::UpdateWindow(editor->GetSafeHwnd());
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    state.PauseTiming();
    editor->DestroyWindow();
    state.ResumeTiming();
}

void BM_FirstNoteEditorToFirstPaint(benchmark::State& state)
{
    Environment();
    const std::string rtf = NoteRtf(50 * 1024);
    for (auto _ : state)
        OpenAndPaint(state, rtf);
}
// Once: only the first open of a process is the first.
BENCHMARK(BM_FirstNoteEditorToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NextNoteEditorToFirstPaint(benchmark::State& state)
{
    Environment();
    const std::string rtf = NoteRtf(50 * 1024);
    for (auto _ : state)
        OpenAndPaint(state, rtf);
}
BENCHMARK(BM_NextNoteEditorToFirstPaint)->Unit(benchmark::kMillisecond);

// The desktop's faces asked for again and the program-wide list made from them (a font record each).
void BM_ScreenFacesListed(benchmark::State& state)
{
    Environment();
    for (auto _ : state) {
        ResetFontList();
        EnsureFontList();
    }
    state.counters["faces"] = double(GetFontList().size());
}
BENCHMARK(BM_ScreenFacesListed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
