#include "core/text/StringConversions.h"

#include "core/crypto/CryptoHelpers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/IsTextUnicode.h"
#include "platform/base/LegacyCodePage.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

CStringW AnsiToWide(const char* text)
{
    return Utf8ToWideN(text, -1);
}

CStringW AnsiToWideString(const char* text)
{
    return AnsiToWide(text);
}

std::u16string AnsiToWideStd(const std::string& text)
{
    return AnsiToWide(text.c_str()).Std();
}

CStringA WideToAnsi(const char16_t* text)
{
    return WideToUtf8(text);
}

CStringA WideToAnsiString(const char16_t* text)
{
    return WideToAnsi(text);
}

CStringA WideToUtf8(const char16_t* text)
{
    if (!text)
        return CStringA();
    return CStringA(platform::Utf16ToUtf8(std::u16string_view(text)));
}

CStringA WideToUtf8String(const char16_t* text)
{
    return WideToUtf8(text);
}

CStringW Utf8ToWideN(const char* text, int maxChars)
{
    if (!text)
        return CStringW();
    std::u16string wide = platform::Utf8ToUtf16(std::string_view(text));
    if (maxChars >= 0 && size_t(maxChars) < wide.size()) {
        size_t keep = size_t(maxChars);
        // Half a character would reach the database as a replacement character.
        if (keep > 0 && U16_IS_LEAD(wide[keep - 1]) && U16_IS_TRAIL(wide[keep]))
            --keep;
        wide.resize(keep);
    }
    return CStringW(std::move(wide));
}

CStringW Utf8ToWide(const char* text)
{
    return Utf8ToWideN(text, -1);
}

namespace {

// Maps each code point with a one-to-one case mapping; a mapping that would change the number of
// UTF-16 units (none in current Unicode data, but possible in principle) leaves the character as it is.
template <typename Map>
void MapSimpleCase(std::u16string& text, Map map)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        UChar32 mapped = map(c);
        if (mapped == c || U16_LENGTH(mapped) != int(i - start))
            continue;
        size_t at = start;
        U16_APPEND_UNSAFE(text.data(), at, mapped);
    }
}

} // namespace

void MakeUpperLocale(CStringW& text)
{
    MapSimpleCase(text.Std(), u_toupper);
}

void MakeLowerLocale(CStringW& text)
{
    MapSimpleCase(text.Std(), u_tolower);
}

namespace {

// Number of trailing bytes announced by a lead byte (0 also for continuation bytes, which are
// refused as lead bytes later).
int TrailingByteCount(BYTE lead)
{
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

bool SecondByteFits(BYTE lead, BYTE second)
{
    switch (lead) {
    case 0xE0: return second >= 0xA0; // overlong three-byte forms
    case 0xED: return second < 0xA0;  // surrogates
    case 0xF0: return second >= 0x90; // overlong four-byte forms
    case 0xF4: return second < 0x90;  // above U+10FFFF
    default: return second >= 0x80;
    }
}

bool TrailingBytesFit(const BYTE* sequence, int trailing)
{
    for (int k = trailing; k >= 1; --k)
        if (sequence[k] < 0x80 || sequence[k] > 0xBF)
            return false;
    return trailing == 0 || SecondByteFits(sequence[0], sequence[1]);
}

} // namespace

int ValidateUtf8(const BYTE* first, const BYTE* end)
{
    if (!first || !end)
        return kUtf8WellFormed;
    for (const BYTE* p = first; p < end;) {
        const BYTE lead = *p;
        const int trailing = TrailingByteCount(lead);
        // Before the lead byte is judged, so an invalid lead byte close to the end counts as cut off.
        if (trailing >= end - p)
            return kUtf8Truncated;
        if (trailing >= 4)
            return kUtf8IllFormed;
        if (!TrailingBytesFit(p, trailing))
            return kUtf8IllFormed;
        if ((lead >= 0x80 && lead <= 0xC1) || lead > 0xF4)
            return kUtf8IllFormed;
        p += trailing + 1;
    }
    return kUtf8WellFormed;
}

int ValidateUtf8Text(const char* text)
{
    if (!text)
        return kUtf8WellFormed;
    const auto* bytes = reinterpret_cast<const BYTE*>(text);
    return ValidateUtf8(bytes, bytes + platform::StrLen(text));
}

namespace {
constexpr size_t kMaxHexBytes = 0x40000000;
constexpr char kHexDigits[] = "0123456789ABCDEF";
} // namespace

CStringA BytesToHex(const void* bytes, size_t count)
{
    CStringA hex;
    BytesToHexAppend(bytes, count, hex);
    return hex;
}

void BytesToHexAppend(const void* bytes, size_t count, CStringA& target)
{
    if (count >= kMaxHexBytes)
        AfxThrowInvalidArgException();
    std::string& out = target.Std();
    out.clear();
    if (!bytes)
        return;
    out.reserve(count * 2);
    const auto* p = static_cast<const BYTE*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(kHexDigits[p[i] >> 4]);
        out.push_back(kHexDigits[p[i] & 0x0F]);
    }
}

CStringA CalcSha256Hex(const char* text)
{
    BYTE digest[kSha256Size] = {};
    CalcSha256(digest, text, platform::StrLen(text));
    return BytesToHex(digest, sizeof digest);
}

namespace {

// The bytes as UTF-16LE up to the first zero unit; an odd last byte counts as a unit of its own.
std::u16string BytesAsUtf16(const std::string& bytes)
{
    std::u16string text;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const BYTE low = BYTE(bytes[i]);
        const BYTE high = i + 1 < bytes.size() ? BYTE(bytes[i + 1]) : 0;
        const char16_t unit = char16_t(high << 8 | low);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

bool HasNonAsciiByte(const std::string& bytes)
{
    for (char b : bytes)
        if (BYTE(b) >= 0x80)
            return true;
    return false;
}

} // namespace

std::u16string RecodeWideText(const std::u16string& text)
{
    if (text.empty())
        return std::u16string();
    // A text that the 8-bit page cannot hold was never decoded from 8-bit bytes: nothing to repair,
    // and its '?'-substituted bytes would only corrupt it.
    std::string bytes;
    if (!platform::WideToLegacyBytes(text, bytes) || bytes.empty())
        return text;
    int tests = IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_STATISTICS |
                IS_TEXT_UNICODE_REVERSE_STATISTICS;
    if (bytes.size() <= 0x7FFFFFFF && IsTextUnicode(bytes.data(), int(bytes.size()), &tests))
        return BytesAsUtf16(bytes);
    // UTF-8 read as 8-bit text ("GrÃ¼ÃŸe"): its bytes form well-formed multi-byte sequences, which
    // ordinary 8-bit text practically never does.
    const auto* first = reinterpret_cast<const BYTE*>(bytes.data());
    if (HasNonAsciiByte(bytes) && ValidateUtf8(first, first + bytes.size()) == kUtf8WellFormed)
        return platform::Utf8ToUtf16(bytes);
    return text;
}

std::string WideToUtf8Std(const char16_t* text)
{
    const CStringA bytes = WideToUtf8(text);
    return std::string(bytes.GetString(), size_t(bytes.GetLength()));
}
