// Fuzzes the reader of the program's item clipboard block, which another program (or another copy of
// this one) may have put on the clipboard. A block the reader accepts writes back to the same bytes up
// to its last entry; a refused block leaves nothing read.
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
    // The flags come back with bit 0x1 set; everything else as it was.
    FUZZ_CHECK(std::memcmp(written.data(), data, 4) == 0);
    FUZZ_CHECK(std::memcmp(written.data() + 8, data + 8, written.size() - 8) == 0);
    CItemClipboardData again;
    FUZZ_CHECK(ReadItemClipboardData(written.data(), written.size(), again) == 0);
    FUZZ_CHECK(again.entries.size() == read.entries.size());
    return 0;
}
