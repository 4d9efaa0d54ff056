/*
 * Checks the header of a compressed RTF body, expands its contents and escapes the result for
 * storage. DecompressRtf validates sizes, type and CRC in that order before Expand runs the tokens
 * against a ring dictionary. Every refusal goes through Refuse, which logs the reason and empties
 * the output, so a partly expanded text does not reach the caller. EscapeRtfBytes is a separate
 * step on the finished bytes.
 */
#include "exchange/pst/CompressedRtf.h"

#include "core/crypto/Crc32.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

#include <algorithm>
#include <cstring>

namespace pst {

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kDictionarySize = 4096;
// The dictionary's first bytes, in every compressed body.
constexpr char kDictionaryPrefix[] =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern \\fscript "
    "\\fdecor MS Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0\\blue0\r\n\\par "
    "\\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
// The subtraction leaves out the literal's terminating zero, which is not part of the dictionary.
constexpr size_t kDictionaryPrefixSize = sizeof kDictionaryPrefix - 1;   // 207
static_assert(kDictionaryPrefixSize == 207);

// Needs four readable bytes at p. Each byte is widened first, since shifting an int by 24 could
// overflow into its sign.
uint32_t ReadLittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

HRESULT Refuse(const char16_t* why, std::string& rtf)
{
    rtf.clear();
    QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"compressed RTF: ") + why);
    return QRVN_E_INVALID_DATA;
}

// Runs the tokens of contents into out; false when the data ends before the end marker.
bool Expand(const uint8_t* contents, size_t size, size_t rawSize, std::string& out)
{
    uint8_t dictionary[kDictionarySize] = {};
    std::memcpy(dictionary, kDictionaryPrefix, kDictionaryPrefixSize);
    // Writing begins right after the prefix, so the first output byte lands at 207.
    size_t write = kDictionaryPrefixSize;
    size_t in = 0;
    while (in < size) {
        const uint8_t control = contents[in++];
        // Tokens are taken from the lowest bit up; a set bit is a reference, a clear one a
        // literal.
        for (int bit = 0; bit < 8; ++bit) {
            if (in >= size)
                return false;
            if ((control & (1u << bit)) == 0) {
                const uint8_t literal = contents[in++];
                dictionary[write] = literal;
                write = (write + 1) % kDictionarySize;
                // Output stops at the raw size, but the dictionary is still fed, because later
                // references and the end marker depend on the write position.
                if (out.size() < rawSize)
                    out.push_back(char(literal));
                continue;
            }
            if (in + 2 > size)
                return false;
            const unsigned reference = unsigned(contents[in]) << 8 | contents[in + 1];
            in += 2;
            // The upper 12 bits are the offset, the lower 4 the length less 2, so lengths run from
            // 2 to 17. Bytes 00 22 give offset 2 and length 4, which copies "rtf1" from the
            // untouched prefix.
            size_t offset = reference >> 4;
            const size_t length = (reference & 0xF) + 2;
            // Tested before copying. As the very first token, 0C F0 means offset 207, the starting
            // write position, and so an empty text.
            if (offset == write)
                return true;
            // Byte by byte: a reference may overlap the bytes it is writing.
            for (size_t i = 0; i < length; ++i) {
                const uint8_t byte = dictionary[offset];
                offset = (offset + 1) % kDictionarySize;
                dictionary[write] = byte;
                write = (write + 1) % kDictionarySize;
                if (out.size() < rawSize)
                    out.push_back(char(byte));
            }
        }
    }
    return false;
}

} // namespace

HRESULT DecompressRtf(const uint8_t* data, size_t size, std::string& rtf)
{
    rtf.clear();
    if (data == nullptr || size < kHeaderSize)
        return Refuse(u"shorter than its header", rtf);
    const uint32_t compressedSize = ReadLittleEndian32(data);
    const uint32_t rawSize = ReadLittleEndian32(data + 4);
    const uint32_t type = ReadLittleEndian32(data + 8);
    const uint32_t crc = ReadLittleEndian32(data + 12);
    // The stored size also counts the 12 header bytes after its own field. For 30 bytes of data,
    // 26 means 14 bytes of contents and fits, while 27 is refused. The first test keeps the
    // subtraction from wrapping below zero.
    if (compressedSize < kHeaderSize - 4 || compressedSize - (kHeaderSize - 4) > size - kHeaderSize)
        return Refuse(u"size beyond the data", rtf);
    const uint8_t* contents = data + kHeaderSize;
    const size_t contentsSize = compressedSize - (kHeaderSize - 4);
    // Stored text is copied up to the smaller of both sizes, and its CRC is not compared.
    if (type == kRtfUncompressed) {
        rtf.assign(reinterpret_cast<const char*>(contents), std::min<size_t>(contentsSize, rawSize));
        return S_OK;
    }
    if (type != kRtfCompressed)
        return Refuse(u"unknown type", rtf);
    if (CalcCrc32(contents, contentsSize, false) != crc)
        return Refuse(u"CRC mismatch", rtf);
    // Each control byte and its tokens give at most eight times their size.
    rtf.reserve(std::min<size_t>(rawSize, contentsSize * 8));
    if (!Expand(contents, contentsSize, rawSize, rtf))
        return Refuse(u"no end marker", rtf);
    return S_OK;
}

std::string EscapeRtfBytes(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // A plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // pass the test below as ASCII.
        const uint8_t byte = uint8_t(c);
        if (byte == 0)
            continue;
        if (byte < 0x80) {
            text.push_back(char(byte));
            continue;
        }
        // One byte becomes four characters: 0xE9 gives \'e9.
        text += "\\'";
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

} // namespace pst
