#include "platform/base/Graphemes.h"

#include <unicode/ubrk.h>

#include <memory>

namespace {

struct BreakCloser {
    void operator()(UBreakIterator* breaks) const { ubrk_close(breaks); }
};

std::unique_ptr<UBreakIterator, BreakCloser> CharacterBreaks(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks =
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    if (U_FAILURE(status)) {
        if (breaks)
            ubrk_close(breaks);
        return nullptr;
    }
    return std::unique_ptr<UBreakIterator, BreakCloser>(breaks);
}

// Without ICU's iterator: at least never inside a surrogate pair.
size_t OutsideSurrogatePair(const std::u16string& text, size_t position)
{
    if (position > 0 && position < text.size() && text[position] >= 0xDC00 && text[position] < 0xE000)
        return position - 1;
    return position;
}

} // namespace

size_t GraphemeBoundaryAtOrBefore(const std::u16string& text, size_t position)
{
    if (position >= text.size())
        return text.size();
    const auto breaks = CharacterBreaks(text);
    if (!breaks)
        return OutsideSurrogatePair(text, position);
    if (ubrk_isBoundary(breaks.get(), int32_t(position)))
        return position;
    // ICU moves an offset on a low surrogate back to its code point before looking for the boundary
    // preceding it, which skips the boundary right before the pair: walk forward from there.
    int32_t before = ubrk_preceding(breaks.get(), int32_t(position));
    if (before == UBRK_DONE)
        before = 0;
    for (int32_t next = ubrk_following(breaks.get(), before); next != UBRK_DONE && next <= int32_t(position);
         next = ubrk_following(breaks.get(), next))
        before = next;
    return size_t(before);
}

size_t GraphemeBoundaryAfter(const std::u16string& text, size_t position)
{
    if (position >= text.size())
        return text.size();
    const auto breaks = CharacterBreaks(text);
    if (!breaks)
        return OutsideSurrogatePair(text, position + 1) == position ? position + 2 : position + 1;
    const int32_t after = ubrk_following(breaks.get(), int32_t(position));
    return after == UBRK_DONE ? text.size() : size_t(after);
}
