// The view filter of a notes view over 20,000 notes whose text is RTF as the note editor writes it: a
// search text that only one note in fifty holds, looked up in title and text, so that nearly every note's
// text is converted and searched. One core; the aim is the whole pass.
#include "bench/BenchAims.h"
#include "items/CNoteObj.h"
#include "items/views/CViewFilter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QRVN_BENCH_AIM("BM_NotesTextFilter20000", "real_time < 200");

std::vector<std::unique_ptr<CNoteObj>> MakeNotes(int count)
{
    std::vector<std::unique_ptr<CNoteObj>> notes;
    notes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto note = std::make_unique<CNoteObj>();
        CString title;
        title.Format(u"Meeting notes %d", i);
        note->SetName(title);
        CStringA rtf;
        rtf.Format("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}"
                   "{\\colortbl ;\\red31\\green73\\blue125;}\\viewkind4\\uc1\\pard\\f0\\fs20 Agenda for week %d:\\par "
                   "\\b Status\\b0  of the release, open questions from QA and the \\cf1 roadmap\\cf0  review.\\par "
                   "Decisions: keep the schedule; %s follow up with the suppliers.\\par }",
                   i, i % 50 == 0 ? "Kowalczyk will" : "someone will");
        note->SetNotesRtf(rtf);
        notes.push_back(std::move(note));
    }
    return notes;
}

void BM_NotesTextFilter20000(benchmark::State& state)
{
    const auto notes = MakeNotes(20000);
    CViewFilter filter;
    filter.m_enabled = 1;
    filter.m_criteria.m_searchText = u"kowalczyk";
    filter.m_criteria.m_fieldMask = 0x5;
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& note : notes)
            found += filter.MatchesItem(*note, nullptr) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_NotesTextFilter20000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
