/*
 * Splits one backslash sequence off RTF text in a single forward scan: letters, an optional signed
 * number, then one optional space. The index it returns is where a caller reads on, and the count
 * of \bin data starts at that same index.
 */
#include "richtext/RtfControlWord.h"

#include <climits>
#include <cstdint>

namespace richtext {

namespace {

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

RtfControlWord ParseRtfControlWord(std::string_view rtf, size_t at)
{
    RtfControlWord result;
    size_t i = at + 1;
    if (i >= rtf.size()) {
        result.next = rtf.size();
        return result;
    }
    if (!IsLetter(rtf[i])) {
        result.symbol = rtf[i];
        result.next = i + 1;
        return result;
    }
    const size_t first = i;
    while (i < rtf.size() && IsLetter(rtf[i]))
        ++i;
    result.word = rtf.substr(first, i - first < kMaxControlWordLength ? i - first : kMaxControlWordLength);
    bool negative = false;
    // A minus belongs to the parameter only when a digit follows it: "\li-3" gives -3, while in
    // "\b-x" the minus stays in the text.
    if (i + 1 < rtf.size() && rtf[i] == '-' && IsDigit(rtf[i + 1])) {
        negative = true;
        ++i;
    }
    if (i < rtf.size() && IsDigit(rtf[i])) {
        int64_t value = 0;
        while (i < rtf.size() && IsDigit(rtf[i])) {
            // Past INT_MAX the digits are still consumed but no longer change value, so it stays
            // below 21474836480 and cannot overflow int64_t.
            if (value <= INT_MAX)
                value = value * 10 + (rtf[i] - '0');
            ++i;
        }
        if (negative)
            value = -value;
        result.hasParam = true;
        result.param = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
    }
    if (i < rtf.size() && rtf[i] == ' ')
        ++i;
    result.next = i;
    return result;
}

size_t SkipRtfBinary(std::string_view rtf, const RtfControlWord& word)
{
    const size_t count = word.param > 0 ? size_t(word.param) : 0;
    if (count > rtf.size() - word.next)
        return std::string_view::npos;
    return word.next + count;
}

} // namespace richtext
