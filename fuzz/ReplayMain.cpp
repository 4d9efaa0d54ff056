// The main of the fuzz targets in the ordinary build: runs the target once over every file of the
// folders (or the files) named on the command line, so that ctest keeps each target's corpus (its
// seeds and the inputs of mended faults) passing without a fuzzer. A finding ends the process as it
// does under the fuzzer: an abort, a crash or a sanitizer's report. Each input runs in a child process
// of its own with a bound on what it may cost (kCpuSeconds of processor time, kMemoryBytes more than
// the program held before it): an input that passes either fails the replay, so a resource fault that
// comes back fails the suite.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

#ifndef __has_feature
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || __has_feature(address_sanitizer) ||     __has_feature(thread_sanitizer)
// A sanitizer's run costs several times the time and memory, and reserves address space of its own.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int kCostFactor = kSanitized ? 4 : 1;
constexpr rlim_t kCpuSeconds = 1 * kCostFactor;
constexpr long kMemoryBytes = (256L << 20) * kCostFactor;
// Past this much address space more than before, the child stops before the machine runs short.
constexpr rlim_t kAddressSpaceMargin = rlim_t(1) << 30;

// The program's resident set now, in bytes (0 when it cannot be read).
long ResidentBytes()
{
    std::ifstream status("/proc/self/statm");
    long pages = 0, resident = 0;
    status >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long AddressSpaceBytes()
{
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    status >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// Runs the target over the bytes in a child process. True when it ended normally within the bounds;
// otherwise what went wrong is printed.
bool RunBounded(const std::vector<uint8_t>& bytes)
{
    const long residentBefore = ResidentBytes();
    const long spaceBefore = AddressSpaceBytes();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("replay: fork");
        return false;
    }
    if (child == 0) {
        const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!kSanitized) {
            const rlimit space{rlim_t(spaceBefore) + kAddressSpaceMargin, rlim_t(spaceBefore) + kAddressSpaceMargin};
            setrlimit(RLIMIT_AS, &space);
        }
        // A buffer of exactly the input's size, so a read past its end is a read past an allocation.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
        if (!bytes.empty())
            std::memcpy(exact.get(), bytes.data(), bytes.size());
        LLVMFuzzerTestOneInput(exact.get(), bytes.size());
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("replay: wait");
        return false;
    }
    const long peak = usage.ru_maxrss * 1024L - residentBefore;
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::fprintf(stderr, "replay: the input ended by signal %d%s (%.2f s of processor time)\n", signal,
                     signal == SIGXCPU || signal == SIGKILL ? ", past its time" : "", cpu);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "replay: the input ended with status %d\n", WEXITSTATUS(status));
        return false;
    }
    if (peak > kMemoryBytes) {
        std::fprintf(stderr, "replay: the input took %ld MiB more memory, more than the %ld MiB allowed\n",
                     peak >> 20, kMemoryBytes >> 20);
        return false;
    }
    return true;
}

// The files to run: those named, and the regular files of the folders named, in name order.
bool CollectInputs(int argc, char** argv, std::vector<fs::path>& inputs)
{
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const auto& entry : fs::directory_iterator(path, error))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(path, error)) {
            inputs.push_back(path);
        }
        if (error) {
            std::fprintf(stderr, "replay: cannot read %s: %s\n", argv[i], error.message().c_str());
            return false;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return true;
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    if (!CollectInputs(argc, argv, inputs))
        return 2;
    // A corpus that went missing must not pass as an empty one.
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs (usage: %s folder-or-file...)\n", argv[0]);
        return 2;
    }
    for (const fs::path& path : inputs) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(path, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 2;
        }
        std::printf("replay: %s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        std::fflush(stdout);
        if (!RunBounded(bytes))
            return 1;
    }
    std::printf("replay: %zu inputs ran\n", inputs.size());
    return 0;
}
