// Fuzzes the reading of password-protected container files (protected backups). The input is the
// file, opened with the password "fuzz"; the seeds are real containers made with it, so the fuzzer
// gets past the header's authentication code and works on the data blocks and the trailer. A
// container that opens gives exactly the data its blocks and size byte describe.
#include "core/crypto/EncryptedContainer.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char16_t kPassword[] = u"fuzz";
constexpr size_t kHeaderSize = 103; // magic, IV1, enciphered session key, its code
constexpr size_t kTrailerSize = 33; // size byte, data code

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0; // fmemopen wants a buffer
    FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    char* plain = nullptr;
    size_t plainSize = 0;
    FILE* output = open_memstream(&plain, &plainSize);
    if (!input || !output)
        fuzzinput::Fail("memory streams", __FILE__, __LINE__);
    const HRESULT hr = ReadEncryptedContainer(input, output, kPassword, int(std::char_traits<char16_t>::length(kPassword)));
    std::fclose(input);
    std::fclose(output);
    if (hr == S_OK) {
        FUZZ_CHECK(size >= kHeaderSize + kTrailerSize && (size - kHeaderSize - kTrailerSize) % 16 == 0);
        const size_t blocks = (size - kHeaderSize - kTrailerSize) / 16;
        const BYTE sizeByte = data[size - kTrailerSize];
        FUZZ_CHECK(sizeByte < 16);
        FUZZ_CHECK(plainSize == (blocks == 0 ? 0 : (blocks - 1) * 16 + (sizeByte ? sizeByte : 16)));
    }
    std::free(plain);
    return 0;
}
