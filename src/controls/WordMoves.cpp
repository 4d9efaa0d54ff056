/*
 * Finds word starts with two scans over UTF-16 units, after clamping the position into the text.
 */
#include "controls/WordMoves.h"

#include <unicode/uchar.h>

#include <algorithm>

bool IsWordUnit(char16_t c) { return u_isalnum(c) || c == u'_' || (c >= 0xD800 && c <= 0xDFFF); }

int WordStartBefore(std::u16string_view text, int position)
{
    int p = std::clamp(position, 0, int(text.size()));
    // Separators go first, then the word: from 4 in "ab, cd" this stops at 2, and the next loop
    // reaches 0.
    while (p > 0 && !IsWordUnit(text[size_t(p - 1)]))
        --p;
    while (p > 0 && IsWordUnit(text[size_t(p - 1)]))
        --p;
    return p;
}

int NextWordStart(std::u16string_view text, int position)
{
    const int n = int(text.size());
    int p = std::clamp(position, 0, n);
    while (p < n && IsWordUnit(text[size_t(p)]))
        ++p;
    while (p < n && !IsWordUnit(text[size_t(p)]))
        ++p;
    return p;
}
