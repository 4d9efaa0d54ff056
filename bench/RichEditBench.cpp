// The rich-text control with a note of about 1 MB of formatted text (bold, italic, colours, links,
// indents, a bullet list) and a PNG picture of about 200 KB of RTF near its top: streamed in, laid out
// and painted from an empty control; then one character typed into it, relaid and repainted. Tables
// are not laid out as such yet, so the note holds none.
#include "bench/BenchAims.h"

#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/RichEditControl.h"
#include "core/text/StringConversions.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

// Builds one large RTF note in memory and feeds it to a rich-text control through the stream-in
// callback, which reads from a string and an offset. The first benchmark times a new control from
// creation to paint in every iteration. The second loads the note once, untimed, and then times
// single keystrokes, so its text grows by one character an iteration.
QRVN_BENCH_AIM("NoteStreamedLaidOutAndPainted", "cpu_time < 60");
QRVN_BENCH_AIM("CharacterTypedIntoTheNote", "cpu_time < 4");

namespace {
// A picture of noise (which PNG hardly compresses) as an RTF picture group of about 200 KB.
std::string PictureGroup()
{
    CRasterImage image;
    image.Create(180, 180);
    // The fixed seed gives the same picture on every run, and unsigned overflow simply wraps.
    unsigned seed = 7;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 180; ++x) {
            seed = seed * 1103515245 + 12345;
            // The lowest eight bits stay unused because they repeat after short periods in a
            // generator of this kind. The first step turns 7 into 3429651764, which gives the
            // bytes 108, 85 and 204.
            image.SetPixel(x, y, RgbaPixel{BYTE(seed >> 16), BYTE(seed >> 8), BYTE(seed >> 24), 255});
        }
    // Three noisy channels of 180 by 180 pixels are 97,200 bytes, and two hex digits a byte make
    // 194,400 characters of RTF.
    std::vector<BYTE> png;
    image.Encode(imageformat::kPng, png);
    // The goal size is in twips: 2700 is 180 times 15, the picture's natural size at 96 DPI.
    return "{\\pict\\picwgoal2700\\pichgoal2700\\pngblip\\picw180\\pich180 " + std::string(BytesToHex(png.data(), png.size()).GetString())
        + "}";
}

std::string NoteRtf(size_t bytes)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}}{\\colortbl;\\red192\\green0\\blue0;}\\f0\\fs20 ";
    rtf += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li360 First point\\par ";
    // The second point needs no list definition of its own, since paragraph properties carry over
    // until \pard resets them.
    rtf += "{\\pntext\\'b7\\tab}Second point\\par\\pard A photo: " + PictureGroup() + "\\par ";
    const char* sentences[] = {
        "The quarterly review moves to \\b Thursday\\b0 ; bring the figures for the \\i northern\\i0  office. ",
        "Call {\\field{\\*\\fldinst HYPERLINK \"mailto:anna@example.com\"}{\\fldrslt anna@example.com}} about the \\cf1 contract\\cf0 . ",
        "\\li360 Notes from the meeting: budget agreed, two open points left for next week, minutes to follow.\\li0 ",
    };
    // The length already includes the picture, so sentences fill only the rest. The loop may
    // overshoot the requested size by at most one sentence with its paragraph end.
    for (int i = 0; rtf.size() < bytes; ++i) {
        rtf += sentences[i % 3];
        if (i % 3 == 2)
            rtf += "\\par ";
    }
    return rtf + "}";
}

// Hands out the next piece of the note and moves the offset on; a count of zero tells the control
// that the stream has ended. With 10,000 bytes and a buffer of 4,096, the calls deliver 4,096,
// 4,096, 1,808 and then 0.
DWORD Read(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    auto* source = reinterpret_cast<std::pair<const std::string*, size_t>*>(cookie);
    size_t n = std::min(source->first->size() - source->second, size_t(cb));
    std::copy_n(source->first->data() + source->second, n, buffer);
    source->second += n;
    *pcb = LONG(n);
    return 0;
}

class CBenchWindow {
public:
    CBenchWindow()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        RegisterWindowClassOnce(u"RichEditBenchParent", DefWindowProcW, GetSysColorBrush(COLOR_BTNFACE));
        m_parent = CreateWindowExW(0, u"RichEditBenchParent", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 700,
                                   nullptr, nullptr, nullptr, nullptr);
    }
    ~CBenchWindow() { DestroyWindow(m_parent); }
    HWND MakeWithNote(const std::string& rtf) const
    {
        HWND edit = CreateWindowExW(0, MSFTEDIT_CLASS, u"", ES_MULTILINE | WS_CHILD | WS_VISIBLE, 10, 10, 600, 600, m_parent,
                                    nullptr, nullptr, nullptr);
        // This can live on the stack because SendMessageW returns only after the control has read
        // the whole stream.
        std::pair<const std::string*, size_t> source{&rtf, 0};
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, Read};
        SendMessageW(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        UpdateWindow(edit);
        return edit;
    }

private:
    HWND m_parent;
};

void NoteStreamedLaidOutAndPainted(benchmark::State& state)
{
    CBenchWindow window;
    const std::string rtf = NoteRtf(1 << 20);
    for (auto _ : state) {
        HWND edit = window.MakeWithNote(rtf);
        // Destroying the control is left out of the time, but it must happen in each iteration or
        // controls would pile up in the parent.
        state.PauseTiming();
        DestroyWindow(edit);
        state.ResumeTiming();
    }
}
BENCHMARK(NoteStreamedLaidOutAndPainted)->Unit(benchmark::kMillisecond);

void CharacterTypedIntoTheNote(benchmark::State& state)
{
    CBenchWindow window;
    HWND edit = window.MakeWithNote(NoteRtf(1 << 20));
    SetFocus(edit);
    // Equal start and end set a caret without a selection. Position 100 lies just after the
    // picture, so nearly all of the note follows the typed character.
    SendMessageW(edit, EM_SETSEL, 100, 100);
    for (auto _ : state) {
        SendMessageW(edit, WM_CHAR, WPARAM(u'x'), 0);
        UpdateWindow(edit);
    }
    DestroyWindow(edit);
}
BENCHMARK(CharacterTypedIntoTheNote)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
