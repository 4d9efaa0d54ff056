/*
 * Turns Windows character set numbers into code pages and converts bytes between those code pages
 * and UTF-16. Decoding windows-1252 uses the small table here, and other code pages go through the
 * platform's legacy converter with this table as the fallback. EncodeCp1252 searches the same
 * table backwards, so the two directions agree.
 */
#include "richtext/RtfCodePages.h"

#include "platform/base/LegacyCodePage.h"

#include <cstdio>

namespace richtext {

namespace {

// windows-1252 from 0x80 to 0x9F; the five unassigned bytes stay the C1 controls of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t DecodeCp1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
}

// Returns 0 for the default character set and for unknown ones, which AppendDecoded reads as
// windows-1252.
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 1: return 0;
    case 2: return 1252; // symbol fonts: their bytes are kept as they are
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

bool IsDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

// Tells whether the byte opens a two-byte character, so that a caller can keep it together with
// the next one; the second byte is not checked here.
bool IsLeadByte(int codePage, unsigned char byte)
{
    switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    case 1361: return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xF9);
    default: return false;
    }
}

void AppendDecoded(int codePage, std::string_view bytes, std::u16string& text)
{
    if (codePage == 1252 || codePage <= 0) {
        for (char byte : bytes)
            text += DecodeCp1252(static_cast<unsigned char>(byte));
        return;
    }
    char name[32];
    if (codePage == 10000)
        std::snprintf(name, sizeof name, "macintosh");
    else
        std::snprintf(name, sizeof name, "windows-%d", codePage);
    std::u16string decoded = platform::LegacyBytesToWide(bytes, name);
    // An empty result for non-empty input is taken as a failed conversion. The bytes are then read
    // as windows-1252, so the text is kept with one character per byte instead of being dropped.
    if (decoded.empty() && !bytes.empty()) {
        for (char byte : bytes)
            text += DecodeCp1252(static_cast<unsigned char>(byte));
        return;
    }
    text += decoded;
}

// Returns the byte, or -1 when windows-1252 has none. U+20AC gives 0x80, while U+0080 gives -1
// because that place is taken by the euro sign; U+0081 is in the table and gives 0x81.
int EncodeCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace richtext
