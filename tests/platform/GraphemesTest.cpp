// Grapheme boundaries asked for at every position of a text with an accented letter, an emoji's
// surrogate pair and a joined family: a position inside one snaps to its edges.
#include "platform/base/Graphemes.h"

#include <gtest/gtest.h>

#include <string>

TEST(Graphemes, EveryPositionSnapsToTheEdgesOfItsCharacter)
{
    // "a", e + combining acute (1-2), "b", a grinning face (4-5), man ZWJ woman (7-11), "c".
    const std::u16string text = u"ae\u0301b\U0001F600\U0001F468\u200D\U0001F469c";
    ASSERT_EQ(text.size(), 12u);
    //                                 0  1  2  3  4  5  6  7  8  9 10 11 12
    const size_t atOrBefore[] = {0, 1, 1, 3, 4, 4, 6, 6, 6, 6, 6, 11, 12};
    const size_t after[] = {1, 3, 3, 4, 6, 6, 11, 11, 11, 11, 11, 12, 12};
    for (size_t position = 0; position <= text.size(); ++position) {
        EXPECT_EQ(GraphemeBoundaryAtOrBefore(text, position), atOrBefore[position]) << position;
        EXPECT_EQ(GraphemeBoundaryAfter(text, position), after[position]) << position;
    }
}
