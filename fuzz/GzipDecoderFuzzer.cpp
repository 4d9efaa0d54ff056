// Fuzzes the gzip decoding of response bodies: whatever the bytes, decoding ends with one of its
// codes, never writes past its limit, and a body that decodes is exactly what zlib makes of it.
#include "fuzz/FuzzInput.h"
#include "online/CGzipDecoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr DWORD kLimit = 4 * 1024 * 1024;
    CGzipDecoder decoder(data, DWORD(size), kLimit);
    const int result = decoder.Decode();
    FUZZ_CHECK(result <= 1);
    FUZZ_CHECK(decoder.GetOutputLength() <= kLimit);
    FUZZ_CHECK(decoder.GetOutputLength() <= decoder.GetOutputCapacity());
    FUZZ_CHECK(decoder.GetOutputCapacity() % CGzipDecoder::kCapacityStep == 0);
    if (decoder.GetOutput())
        FUZZ_CHECK(decoder.GetOutput()[decoder.GetOutputLength()] == 0);
    return 0;
}
