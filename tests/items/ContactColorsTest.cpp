/*
 * Draws contact colours in a row and checks that each is in the palette and that close picks
 * differ.
 */
#include "items/CContactObj.h"
#include "items/ContactColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

TEST(ContactColors, ElevenPicksInARowNeverRepeatWithinTenAndAllComeFromThePalette)
{
    std::set<DWORD> palette;
    for (int index = 0; index < kContactColorCount; ++index) {
        EXPECT_NE(GetContactColor(index), kNoPictureColor);
        palette.insert(GetContactColor(index));
    }
    EXPECT_EQ(palette.size(), size_t(kContactColorCount));
    std::vector<DWORD> picked;
    for (int i = 0; i < 40; ++i)
        picked.push_back(PickContactColor());
    for (size_t i = 0; i < picked.size(); ++i) {
        EXPECT_EQ(palette.count(picked[i]), 1u);
        // Compares each pick with the ten after it: pick 0 with 1 to 10. The minimum stops the
        // window at the last pick.
        for (size_t j = i + 1; j < std::min(picked.size(), i + 11); ++j)
            EXPECT_NE(picked[i], picked[j]) << i << " " << j;
    }
}
