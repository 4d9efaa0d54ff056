// Fuzzes the reader of the program's item clipboard block, which another program (or another copy of
// this one) may have put on the clipboard. A block the reader accepts writes back no longer than it was,
// with the same version, user name and entry count, and reads back to the same bytes again; a refused
// block leaves nothing read.
#include "fuzz/FuzzInput.h"
#include "items/ItemClipboardData.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CItemClipboardData read;
    read.userName = u"left over";
    if (ReadItemClipboardData(data, size, read) != 0) {
        FUZZ_CHECK(read.entries.empty() && read.userName.IsEmpty());
        return 0;
    }
    const std::vector<BYTE> written = WriteItemClipboardData(read);
    FUZZ_CHECK(written.size() <= size);
    // The flags come back with bit 0x1 set, an occurrence flag as 0 or 1; the header else as it was.
    const size_t header = 12 + 2 * size_t(read.userName.GetLength()) + 4;
    FUZZ_CHECK(written.size() >= header);
    FUZZ_CHECK(std::memcmp(written.data(), data, 4) == 0);
    FUZZ_CHECK(std::memcmp(written.data() + 8, data + 8, header - 8) == 0);
    CItemClipboardData again;
    FUZZ_CHECK(ReadItemClipboardData(written.data(), written.size(), again) == 0);
    FUZZ_CHECK(again.entries.size() == read.entries.size());
    FUZZ_CHECK(WriteItemClipboardData(again) == written);
    return 0;
}
