/*
 * Compares lengths, then upper-cased characters; the unsigned cast keeps bytes above 0x7F valid
 * arguments for toupper.
 */
#include "core/text/AsciiText.h"

#include <algorithm>
#include <cctype>

bool EqualsNoCaseAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}
