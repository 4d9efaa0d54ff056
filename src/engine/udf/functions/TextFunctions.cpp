/*
 * Turns the engine's by-pointer SQL arguments into C++ values and back, with a null pointer
 * counting as a missing argument. Texts pass through BoundedText before they are parsed or hashed,
 * and results go into the caller's buffer, which is emptied first so that an early return leaves
 * an empty text.
 */
#include "engine/udf/functions/TextFunctions.h"

#include "core/crypto/Crc32.h"
#include "core/text/StringConversions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace udf {

namespace {

// The engine's CSTRING buffers end with a zero; a text is never read past its buffer regardless.
std::string BoundedText(const char* text, size_t bufferSize)
{
    if (text == nullptr)
        return std::string();
    return std::string(text, strnlen(text, bufferSize));
}

} // namespace

char* Int2Hex(const int* value, char* buffer)
{
    if (buffer == nullptr)
        return buffer;
    buffer[0] = 0;
    // The unsigned cast makes -1 come out as FFFFFFFF, and 255 gives 000000FF.
    if (value != nullptr && std::snprintf(buffer, kInt2HexBuffer, "%08X", unsigned(*value)) != 8)
        buffer[0] = 0;
    return buffer;
}

char* HexToDecimalText(const char* text, const int* requestedSize, char* result)
{
    if (result == nullptr)
        return result;
    result[0] = 0;
    const std::string hex = BoundedText(text, kHexInputBuffer);
    const char* begin = hex.c_str();
    while (*begin != 0 && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    char* stop = nullptr;
    const unsigned long long number = std::strtoull(begin, &stop, 16);
    // strtoull also returns this maximum on overflow, so 17 significant digits and sixteen F's
    // both end here.
    if (stop == begin || number == UINT64_MAX)
        return result;

    // The size comes from SQL; the buffer the engine gave is what really bounds the write.
    const int requested = requestedSize ? *requestedSize : 0;
    // With FF as input, a requested size of 4 holds 255 and its terminator, while 3 leaves the
    // result empty.
    const size_t capacity = requested <= 0 ? 0 : std::min(size_t(requested), kHexTextBuffer);
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%llu", number);
    if (length > 0 && size_t(length) + 1 <= capacity)
        std::memcpy(result, digits, size_t(length) + 1);
    return result;
}

int TextCrc32(const char* text, const int* mode)
{
    const CStringW wide = Utf8ToWide(BoundedText(text, kCrcTextBuffer).c_str());
    const bool standard = mode != nullptr && *mode != 0;
    return int(CalcCrc32W(wide.GetString(), standard));
}

double MinutesToDays(const int* minutes)
{
    return minutes ? *minutes / 1440.0 : 0.0;
}

} // namespace udf
