// The user's order of the sections: the stored bytes, the fifth place, and the standard order for a
// broken value.
#include "ui/extensions/SectionsOrder.h"

#include "core/paths/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SectionsOrder, StoredKindsOrTheStandardOrder)
{
    using Kinds = std::array<int, 5>;
    const Kinds standard{1, 2, 3, 4, 5};
    const struct {
        UINT stored;
        Kinds kinds;
    } cases[] = {
        {0x04030201, standard},
        {0x01020304, Kinds{4, 3, 2, 1, 5}}, // Tasks, Notes, Contacts, Calendar, Folders
        {0x03020105, Kinds{5, 1, 2, 3, 4}}, // Folders first: the fifth place takes what is left
        {0x01010203, standard},             // a kind twice
        {0x05050505, standard},             // a sum of 20
        {0x00000000, standard},             // a sum of 0
        {0x09030201, standard},             // a sum of 15
        {0x07020100, Kinds{0, 1, 2, 7, 5}}, // sum 10, no repeats: kinds that show no button stay in place
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSectionsOrder(c.stored), c.kinds) << std::hex << c.stored;
}

TEST(SectionsOrder, ReadFromTheProfileAndMappedToSections)
{
    testsupport::TempHome home;
    EXPECT_EQ(ReadSectionsOrder(), (std::array<int, 5>{1, 2, 3, 4, 5}));
    WriteProfileInt(u"Sections", u"Order", 0x01020304);
    EXPECT_EQ(ReadSectionsOrder(), (std::array<int, 5>{4, 3, 2, 1, 5}));
    const int sections[] = {0, 3, 4, 5, 6, 2, 0};
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(SectionOfKind(kind), sections[kind]) << kind;
}
