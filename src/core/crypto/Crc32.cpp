/*
 * Computes CRC-32 one byte at a time through a 256-entry table built at compile time. CalcCrc32
 * and CalcCrc32W feed their bytes to UpdateCrc, and CalcCrc32A measures its text and hands it to
 * CalcCrc32.
 */
#include "core/crypto/Crc32.h"

#include <array>
#include <string>

namespace {

constexpr std::array<DWORD, 256> MakeCrcTable()
{
    std::array<DWORD, 256> table{};
    for (DWORD n = 0; n < 256; ++n) {
        DWORD c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<DWORD, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x77073096 && kCrcTable[2] == 0xEE0E612C && kCrcTable[255] == 0x2D02EF8D);

// The reflected form shifts towards the low end, so the low byte of the register picks the table
// entry.
DWORD UpdateCrc(DWORD crc, BYTE b)
{
    return kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

} // namespace

DWORD CalcCrc32(const void* bytes, size_t length, bool standard)
{
    DWORD crc = standard ? 0xFFFFFFFFu : 0;
    const auto* p = static_cast<const BYTE*>(bytes);
    // A null pointer counts as empty input, which gives 0 in both forms.
    for (size_t i = 0; p && i < length; ++i)
        crc = UpdateCrc(crc, p[i]);
    return standard ? ~crc : crc;
}

DWORD CalcCrc32W(const char16_t* text, bool standard)
{
    DWORD crc = standard ? 0xFFFFFFFFu : 0;
    for (const char16_t* p = text; p && *p; ++p) {
        // Little-endian whatever the machine: the values are stored.
        crc = UpdateCrc(crc, BYTE(*p & 0xFF));
        crc = UpdateCrc(crc, BYTE(*p >> 8));
    }
    return standard ? ~crc : crc;
}

DWORD CalcCrc32A(const char* text, bool standard)
{
    return CalcCrc32(text, text ? std::char_traits<char>::length(text) : 0, standard);
}
