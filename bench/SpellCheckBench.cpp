// Spell checking as the as-you-type checker does it: CSpellChecker::IsCorrect (the user's word list,
// the script test, the conversion to the dictionary's encoding, Hunspell) over 100,000 English words,
// against bare Hunspell::spell on the same words in their UTF-8 form, in the same run; and
// suggestions per second for misspelled words. The dictionary is Debian's en_US. The run ends with
// the two look-up rates and their ratio. Suggestions are measured both ways too.
#include "spelling/CSpellChecker.h"

#include "core/text/StringConversions.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>
#include <hunspell.hxx>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The checker against bare Hunspell on the same words, in the same run.
QRVN_BENCH_REFERENCE("BM_IsCorrect", "BM_HunspellSpell");
QRVN_BENCH_REFERENCE("BM_Suggest", "BM_HunspellSuggest");

constexpr const char* kAff = "/usr/share/hunspell/en_US.aff";
constexpr const char* kDic = "/usr/share/hunspell/en_US.dic";
constexpr size_t kWordCount = 100000;

// The dictionary's own stems, and after them each stem with two letters swapped (mostly misspelled),
// until there are 100,000: a mix of hits and misses like typed text.
const std::vector<std::string>& Words()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> stems;
        std::ifstream in(kDic);
        std::string line;
        std::getline(in, line);  // the count
        while (std::getline(in, line)) {
            std::string word = line.substr(0, line.find('/'));
            if (word.size() >= 2 && word.find_first_of("0123456789") == std::string::npos)
                stems.push_back(word);
        }
        std::vector<std::string> all;
        for (size_t i = 0; all.size() < kWordCount && !stems.empty(); ++i) {
            std::string word = stems[i % stems.size()];
            if (i >= stems.size() && word.size() >= 3)
                std::swap(word[1], word[2]);
            all.push_back(word);
        }
        return all;
    }();
    return words;
}

const std::vector<CString>& WideWords()
{
    static const std::vector<CString> words = [] {
        std::vector<CString> wide;
        for (const std::string& word : Words())
            wide.push_back(Utf8ToWide(word.c_str()));
        return wide;
    }();
    return words;
}

CSpellChecker& Checker()
{
    static std::unique_ptr<CSpellChecker> checker = [] {
        auto made = std::make_unique<CSpellChecker>();
        made->AddDictionary(CString(kDic), 1);
        return made;
    }();
    return *checker;
}

void BM_IsCorrect(benchmark::State& state)
{
    CSpellChecker& checker = Checker();
    const auto& words = WideWords();
    int64_t looked = 0, correct = 0;
    for (auto _ : state) {
        for (const CString& word : words)
            correct += checker.IsCorrect(word.GetView());
        looked += int64_t(words.size());
    }
    benchmark::DoNotOptimize(correct);
    state.counters["words"] = benchmark::Counter(double(looked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IsCorrect)->Unit(benchmark::kMillisecond);

void BM_HunspellSpell(benchmark::State& state)
{
    static Hunspell hunspell(kAff, kDic);
    const auto& words = Words();
    int64_t looked = 0, correct = 0;
    for (auto _ : state) {
        for (const std::string& word : words)
            correct += hunspell.spell(word) ? 1 : 0;
        looked += int64_t(words.size());
    }
    benchmark::DoNotOptimize(correct);
    state.counters["words"] = benchmark::Counter(double(looked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HunspellSpell)->Unit(benchmark::kMillisecond);

// Fifty misspelled words of the list (Hunspell takes tens of milliseconds a word).
const std::vector<CString>& Misspelled()
{
    static const std::vector<CString> misspelled = [] {
        std::vector<CString> found;
        const auto& words = WideWords();
        for (size_t i = words.size() / 2; i < words.size() && found.size() < 50; i += 97)
            if (!Checker().IsCorrect(words[i].GetView()))
                found.push_back(words[i]);
        return found;
    }();
    return misspelled;
}

void BM_Suggest(benchmark::State& state)
{
    CSpellChecker& checker = Checker();
    const auto& misspelled = Misspelled();
    int64_t asked = 0;
    for (auto _ : state) {
        for (const CString& word : misspelled) {
            CStringArray list;
            benchmark::DoNotOptimize(checker.Suggest(list, word));
        }
        asked += int64_t(misspelled.size());
    }
    state.counters["suggestions"] = benchmark::Counter(double(asked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Suggest)->Unit(benchmark::kMillisecond);

void BM_HunspellSuggest(benchmark::State& state)
{
    static Hunspell hunspell(kAff, kDic);
    std::vector<std::string> misspelled;
    for (const CString& word : Misspelled())
        misspelled.push_back(WideToUtf8(word).GetString());
    int64_t asked = 0;
    for (auto _ : state) {
        for (const std::string& word : misspelled)
            benchmark::DoNotOptimize(hunspell.suggest(word));
        asked += int64_t(misspelled.size());
    }
    state.counters["suggestions"] = benchmark::Counter(double(asked), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HunspellSuggest)->Unit(benchmark::kMillisecond);

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto counter = run.counters.find("words");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && counter != run.counters.end())
                m_rates[run.benchmark_name()] = counter->second.value;
        }
    }
    void PrintComparison() const
    {
        auto ours = m_rates.find("BM_IsCorrect"), bare = m_rates.find("BM_HunspellSpell");
        if (ours == m_rates.end() || bare == m_rates.end() || ours->second <= 0)
            return;
        std::printf("\nIsCorrect %.0f words/s, Hunspell::spell %.0f words/s: IsCorrect takes %.2fx the time\n",
                    ours->second, bare->second, bare->second / ours->second);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Checker().IsDictionaryLoaded()) {
        std::fprintf(stderr, "en_US is not installed (hunspell-en-us)\n");
        return 1;
    }
    std::printf("%zu words\n", Words().size());
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintComparison();
    benchmark::Shutdown();
    return 0;
}
