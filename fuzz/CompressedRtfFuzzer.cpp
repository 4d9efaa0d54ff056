// Fuzzes the reader of compressed RTF bodies (Outlook's "LZFu"): whatever the bytes, it ends with 0 or
// its error code, never writes more than the raw size the header gives, leaves nothing behind on an
// error, and the escaped body text holds no byte outside 7-bit ASCII and no zero.
#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/CompressedRtf.h"
#include "fuzz/FuzzInput.h"


#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string rtf;
    const HRESULT result = pst::DecompressRtf(data, size, rtf);
    FUZZ_CHECK(result == S_OK || result == QRVN_E_INVALID_DATA);
    if (result != S_OK) {
        FUZZ_CHECK(rtf.empty());
        return 0;
    }
    const uint32_t rawSize = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 | uint32_t(data[7]) << 24;
    FUZZ_CHECK(rtf.size() <= rawSize);
    for (const char c : pst::EscapeRtfBytes(rtf))
        FUZZ_CHECK(c != 0 && uint8_t(c) < 0x80);
    return 0;
}
