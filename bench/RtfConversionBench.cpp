// Converting notes between RTF and plain text: what the database writers, the view filter and the
// importers do for every note. The note is 1 MB of RTF as the control writes it: paragraphs of mixed
// formatting, hyperlink fields, tables and one picture of 200 KB. Both directions report MB/s of
// their input (RTF bytes one way, UTF-8 bytes of the text the other).
#include "richtext/RichTextConversion.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// Times both conversion directions on one generated note, kept in a function-local static together
// with the plain text made from it. That text comes from the RTF converter itself, so a change
// there also changes the input of the opposite direction. The entry point touches both values
// before any benchmark starts.
std::string PictureGroup(size_t hexBytes)
{
    // The standard fixes this generator's sequence, so a given seed yields the same digits with
    // every library.
    std::mt19937 random(7);
    static const char kHex[] = "0123456789abcdef";
    std::string group = "{\\pict\\pngblip\\picw640\\pich480\\picwgoal9600\\pichgoal7200 ";
    for (size_t i = 0; i < hexBytes; ++i) {
        // Masking with 15 keeps the index within the sixteen digits.
        group += kHex[random() & 15];
        if (i % 128 == 127)
            group += "\r\n";
    }
    return group + "}";
}

std::string MakeNote()
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}"
                      "{\\f1\\fswiss\\fcharset204 Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue255;\\red192\\green0\\blue0;}\r\n"
                      "\\viewkind4\\uc1 \r\n\\pard\\sa200\\f0\\fs20 ";
    rtf += PictureGroup(200 * 1024);
    rtf += "\\par\r\n";
    // Stopping 2,048 bytes short of 1 MiB leaves room for the last item, a possible table and the
    // closing brace, which together need less than that.
    for (int i = 0; rtf.size() < 1024 * 1024 - 2048; ++i) {
        rtf += "Meeting notes for the quarterly review, item " + std::to_string(i) + ": the {\\b budget} was "
               "{\\i discussed} and {\\cf2 approved}, see ";
        rtf += "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/review/" + std::to_string(i) +
               "\" }}{\\fldrslt{\\ul\\cf1 the minutes}}}\\f0\\fs20  and the caf\\'e9 \\u8364? figures; "
               "\\f1 \\u1087?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090?\\f0 .\\par\r\n";
        // A table follows items 19, 39, 59 and so on. Its closing \pard leaves table mode, or the
        // next item would still count as cell text.
        if (i % 20 == 19) {
            rtf += "\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6000\\cellx9000\r\n\\pard\\intbl Name\\cell Phone\\cell "
                   "Mail\\cell\\row\r\n\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6000\\cellx9000\r\n"
                   "\\pard\\intbl Anna\\cell 555-0100\\cell anna@example.org\\cell\\row\r\n\\pard\\sa200 ";
        }
    }
    return rtf + "}\r\n";
}

const std::string& Note()
{
    static const std::string note = MakeNote();
    return note;
}

const CStringW& NoteText()
{
    static const CStringW text = [] {
        CStringA plain;
        RtfToPlainText(Note().c_str(), plain, false);
        return CStringW(plain);
    }();
    return text;
}

void RtfToPlain(benchmark::State& state, bool normalise)
{
    const std::string& note = Note();
    CStringA text;
    for (auto _ : state) {
        RtfToPlainText(note.c_str(), text, normalise);
        benchmark::DoNotOptimize(text.GetString());
    }
    // The product needs 64 bits: 3,000 iterations over this note already exceed three billion
    // bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(note.size()));
}

void BM_RtfToPlainText(benchmark::State& state)
{
    RtfToPlain(state, true);
}
BENCHMARK(BM_RtfToPlainText)->Unit(benchmark::kMillisecond);

void BM_RtfToPlainTextStored(benchmark::State& state)
{
    RtfToPlain(state, false);
}
BENCHMARK(BM_RtfToPlainTextStored)->Unit(benchmark::kMillisecond);

void BM_PlainTextToRtf(benchmark::State& state)
{
    const CStringW& text = NoteText();
    // Counts encoded bytes, not characters: the euro sign is one UTF-16 unit but three bytes in
    // UTF-8.
    const size_t utf8Bytes = size_t(CStringA(text).GetLength());
    CStringA rtf;
    for (auto _ : state) {
        PlainTextToRtf(text, rtf);
        benchmark::DoNotOptimize(rtf.GetString());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8Bytes));
}
BENCHMARK(BM_PlainTextToRtf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Runs first so that the library can take its own flags out of the arguments.
    benchmark::Initialize(&argc, argv);
    std::printf("note: %zu bytes of RTF, %d characters of text\n", Note().size(), NoteText().GetLength());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
