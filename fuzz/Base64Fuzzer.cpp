// Fuzzes Base64 with the texts of vCard pictures and stored credentials: a text that decodes gives
// at most three bytes per four characters, the same bytes through both decoders, and bytes that
// encode into a text decoding to them again; and any bytes survive encoding and decoding.
#include "core/text/Base64.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void CheckRoundTrip(const std::vector<BYTE>& bytes)
{
    const std::string text = Base64EncodeToString(bytes.data(), bytes.size());
    FUZZ_CHECK(text.size() == Base64EncodedLength(bytes.size()));
    std::vector<BYTE> decoded;
    FUZZ_CHECK(Base64DecodeToBytes(text, decoded) == S_OK);
    FUZZ_CHECK(decoded == bytes);

    std::vector<char> output(Base64EncodedLength(bytes.size()) + 1, 'x');
    FUZZ_CHECK(Base64Encode(bytes.data(), output.data(), int(bytes.size())) == int(text.size()));
    FUZZ_CHECK(std::string(output.data()) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::vector<uint8_t> raw = input.TakeRest();
    const std::string text(raw.begin(), raw.end());

    std::vector<BYTE> bytes;
    const HRESULT hr = Base64DecodeToBytes(text, bytes);
    std::vector<BYTE> output(text.size() / 4 * 3 + 1);
    const int count = Base64Decode(text.data(), output.data(), int(text.size()));
    if (hr == S_OK) {
        FUZZ_CHECK(bytes.size() <= text.size() / 4 * 3);
        FUZZ_CHECK(count == int(bytes.size()));
        FUZZ_CHECK(std::vector<BYTE>(output.begin(), output.begin() + count) == bytes);
        CheckRoundTrip(bytes);
    } else {
        FUZZ_CHECK(bytes.empty());
        FUZZ_CHECK(count == kBase64Invalid);
    }
    CheckRoundTrip(std::vector<BYTE>(raw.begin(), raw.end()));
    return 0;
}
