// Converting an older data file with 100,000 events into the current format (items per second), with
// the conversion library loaded as the import loads it. The source (format 7.0) is made once.
#include "legacy/SharedFiles/CFileKey.h"
#include "support/legacy/OldDataFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using DoConvertFn = HRESULT (*)(HWND, const char16_t*, DWORD, DWORD, int, int, const char16_t*, const char16_t*,
                                const pvra::PvraKeyCopy*, const char16_t*);
constexpr int kEvents = 100000;

// The first call makes a fresh temporary folder and points HOME and XDG_STATE_HOME into it.
// Source() and the benchmark both take their paths from here, so the environment is changed before
// the conversion library is loaded.
std::string Folder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/pvbenchXXXXXX";
        std::string made = ::mkdtemp(pattern);
        ::setenv("HOME", made.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (made + "/state").c_str(), 1);
        return made;
    }();
    return folder;
}

const std::string& Source()
{
    // The static initializer writes the file on the first call only, so making 100,000 events
    // stays outside the timed loop.
    static std::string path = [] {
        std::string file = Folder() + "/source.pv";
        pvra::testing::OldFileContent content;
        content.version = 0x70000;
        // The second argument runs from 1 to 28 and starts over: i = 27 gives 28, i = 28 gives 1.
        for (int i = 0; i < kEvents; ++i)
            content.events.push_back(pvra::testing::SampleEvent(u"Event", 1 + i % 28));
        pvra::testing::WriteOldDataFile(CString(file.c_str()), content);
        return file;
    }();
    return path;
}

void BM_ConvertEvents(benchmark::State& state)
{
    const std::string& source = Source();
    // RTLD_NOW resolves the library's symbols here, so an unresolved function fails the load
    // instead of surfacing within a timed conversion.
    void* module = ::dlopen(QRVN_CONVPVRA_PATH, RTLD_NOW | RTLD_LOCAL);
    auto convert = module ? reinterpret_cast<DoConvertFn>(::dlsym(module, "DoConvert")) : nullptr;
    if (!convert) {
        state.SkipWithError("libConvPVRA.so cannot be loaded");
        return;
    }
    const std::string out = Folder() + "/out.pv";
    for (auto _ : state) {
        // Each pass starts without an output file. On the first pass there is nothing to remove,
        // which is no error for this call.
        std::filesystem::remove(out);
        HRESULT hr = convert(nullptr, u"qvmn", 0, 0xB0000, 0, 1, CString(source.c_str()), CString(out.c_str()), nullptr, u"");
        // The expected result has the top bit set, so SUCCEEDED() or a comparison with 0 would
        // take a finished conversion for a failure.
        if (hr != HRESULT(0x8004052F))
            state.SkipWithError("conversion failed");
    }
    // Three iterations count as 300,000 items, which the library divides by the time to give
    // events per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
    ::dlclose(module);
}
BENCHMARK(BM_ConvertEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
