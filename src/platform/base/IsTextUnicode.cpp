#include "platform/base/IsTextUnicode.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <bitset>
#include <vector>

namespace {

bool IsTextControl(char32_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

bool IsPrintableAscii(char32_t c) { return (c >= 0x20 && c <= 0x7E) || IsTextControl(c); }

bool AllZeroExtendedAscii(const std::vector<char16_t>& units)
{
    for (char16_t u : units)
        if (!IsPrintableAscii(u))
            return false;
    return true;
}

// Well-formed UTF-16 of printable characters only.
bool AllPrintable(const std::vector<char16_t>& units)
{
    size_t i = 0;
    while (i < units.size()) {
        UChar32 c;
        U16_NEXT(units.data(), i, units.size(), c);
        if (U_IS_SURROGATE(c))
            return false; // an unpaired half
        if (!u_isprint(c) && !IsTextControl(char32_t(c)))
            return false;
    }
    return true;
}

bool HighBytesVaryLess(const std::vector<char16_t>& units)
{
    std::bitset<256> high, low;
    for (char16_t u : units) {
        high.set(u >> 8);
        low.set(u & 0xFF);
    }
    return high.count() < low.count();
}

bool AllBytesPrintableAscii(const BYTE* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (!IsPrintableAscii(bytes[i]))
            return false;
    return true;
}

// The units of the buffer in one byte order, without the zero units at the end; empty when a zero
// unit is followed by text (no text holds an embedded terminator).
std::vector<char16_t> ReadUnits(const BYTE* bytes, size_t size, bool reversed)
{
    std::vector<char16_t> units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(reversed ? char16_t(bytes[i] << 8 | bytes[i + 1]) : char16_t(bytes[i + 1] << 8 | bytes[i]));
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    for (char16_t u : units)
        if (u == 0)
            return {};
    return units;
}

// The ASCII16 and STATISTICS results for one byte order, as the flags of the forward tests.
int RunTests(const BYTE* bytes, size_t size, bool reversed)
{
    std::vector<char16_t> units = ReadUnits(bytes, size, reversed);
    if (units.empty())
        return 0;
    int passed = 0;
    if (AllZeroExtendedAscii(units))
        passed |= IS_TEXT_UNICODE_ASCII16;
    if (units.size() >= 2 && AllPrintable(units) && HighBytesVaryLess(units) && !AllBytesPrintableAscii(bytes, size))
        passed |= IS_TEXT_UNICODE_STATISTICS;
    return passed;
}

} // namespace

BOOL IsTextUnicode(const void* buffer, int size, int* tests)
{
    const int all = IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_REVERSE_ASCII16 |
                    IS_TEXT_UNICODE_REVERSE_STATISTICS;
    const int asked = tests ? (*tests & all) : all;
    int passed = 0;
    if (buffer && size >= 2 && size % 2 == 0) {
        const auto* bytes = static_cast<const BYTE*>(buffer);
        passed |= RunTests(bytes, size_t(size), false);
        passed |= RunTests(bytes, size_t(size), true) << 4; // the REVERSE flags are the forward ones << 4
        passed &= asked;
    }
    if (tests)
        *tests = passed;
    const bool forward = passed & (IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS);
    const bool reverse = passed & (IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_REVERSE_STATISTICS);
    return forward && !reverse ? TRUE : FALSE;
}
