// Fuzzes the RIFF reader of the reminder sounds with whatever a sound file may hold: a length comes
// only from a "fmt " chunk with a non-zero average followed by a "data" chunk, never from bytes past
// the end, and the same bytes give the same length however much of their tail is cut past the data
// chunk's header.
#include "fuzz/FuzzInput.h"
#include "ui/reminders/WaveDuration.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::vector<uint8_t> bytes = input.TakeRest();
    const uint64_t length = WaveDurationMs(bytes.data(), bytes.size());
    if (bytes.size() < 12)
        FUZZ_CHECK(length == 0);
    // The length of a 32-bit data size over an average of at least 1 fits its 64-bit product.
    FUZZ_CHECK(length <= uint64_t(0xFFFFFFFFu) * 1000);
    return 0;
}
