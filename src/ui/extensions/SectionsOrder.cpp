/*
 * Unpacks the stored section order, with a fallback for values that fail the check, and maps kinds
 * to section numbers.
 */
#include "ui/extensions/SectionsOrder.h"

#include "core/paths/Profile.h"

#include <algorithm>

std::array<int, 5> DecodeSectionsOrder(UINT stored)
{
    std::array<int, 5> kinds{};
    int sum = 0;
    for (size_t i = 0; i < 4; ++i) {
        kinds[i] = int((stored >> (8 * i)) & 0xFF);
        sum += kinds[i];
    }
    // 0x05030201 gives 1, 2, 3, 5 with sum 11, which leaves 4 here.
    kinds[4] = int(BYTE(15 - sum));
    std::array<int, 5> sorted = kinds;
    std::sort(sorted.begin(), sorted.end());
    // Sums of 10 to 14 leave 5 to 1 for the last place; sorting brings equal kinds together.
    if (sum < 10 || sum > 14 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return {1, 2, 3, 4, 5};
    return kinds;
}

std::array<int, 5> ReadSectionsOrder()
{
    return DecodeSectionsOrder(GetProfileInt(u"Sections", u"Order", int(kDefaultSectionsOrder)));
}

int SectionOfKind(int kind)
{
    constexpr int kSections[] = {0, 3, 4, 5, 6, 2};
    return kind >= 1 && kind <= 5 ? kSections[kind] : 0;
}
