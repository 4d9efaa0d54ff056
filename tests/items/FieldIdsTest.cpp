/*
 * Pins down which numbers count as contact field identifiers, which group they fall into and which
 * database column belongs to which identifier. The tests probe both sides of each group's borders
 * and then count the members over whole ranges, so a stray or lost identifier shows up even if no
 * list names it. The last test covers the comparison of dates by month and day.
 */
#include "items/FieldIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The database column ids of the contact columns that carry named texts, in the order of the field
// table (EMAIL_1 ... PHONE_PAGER, then the three full addresses).
struct ColumnCase {
    int columnId;
    // 0 where the column has no identifier.
    UINT fieldId;
};

} // namespace

TEST(FieldIds, PredefinedIdentifiersIncludeTheUncaptionedOnes)
{
    // Mostly first and last members of the groups, with their neighbours in the second list: 19 is
    // in and 20 is out, 256 is in and 255 is out.
    for (UINT id : {1u, 8u, 19u, 256u, 261u, 512u, 520u, 768u, 1024u, 1029u, 1280u, 1281u, 1536u, 1540u, 0x4220E77Fu,
                    0x0CB7742Eu, 0xF58F0E65u, 0xF0000000u, 0xF0000004u, 0xF0000007u, 0xF0000012u, 0xF0000015u,
                    0xF0000022u})
        EXPECT_TRUE(IsPredefinedFieldId(id)) << std::hex << id;
    for (UINT id : {0u, 20u, 255u, 262u, 511u, 521u, 767u, 769u, 1023u, 1030u, 1282u, 1535u, 1541u, 0xF0000005u,
                    0xF0000006u, 0xF000000Cu, 0xF0000013u, 0xF0000014u, 0xF0000023u, 0xF0000100u, 0xFFFFFFFFu,
                    0x12345678u})
        EXPECT_FALSE(IsPredefinedFieldId(id)) << std::hex << id;
}

TEST(FieldIds, CountsOfTheGroups)
{
    std::vector<UINT> candidates;
    for (UINT id = 0; id < 2000; ++id)
        candidates.push_back(id);
    for (UINT id = 0xF0000000; id < 0xF0000040; ++id)
        candidates.push_back(id);
    int small = 0, details = 0;
    for (UINT id : candidates) {
        if (IsPredefinedFieldId(id))
            (id >= 0xF0000000 ? details : small)++;
    }
    // The sizes of the groups 1-19, 256-261, 512-520, 768, 1024-1029, 1280-1281 and 1536-1540, 48
    // in all.
    EXPECT_EQ(small, 19 + 6 + 9 + 1 + 6 + 2 + 5);
    EXPECT_EQ(details, 29);
}

TEST(FieldIds, HashedAndReservedNamedTexts)
{
    EXPECT_TRUE(IsPredefinedHashedFieldId(fieldid::kPrimaryEmail));
    EXPECT_TRUE(IsPredefinedHashedFieldId(fieldid::kOtherAddress));
    EXPECT_FALSE(IsPredefinedHashedFieldId(fieldid::kTelex));
    EXPECT_FALSE(IsPredefinedHashedFieldId(fieldid::kLastName));
    EXPECT_TRUE(IsReservedFieldId(fieldid::kTtyTdd));
    EXPECT_TRUE(IsReservedFieldId(0xE65A41EA));
    EXPECT_FALSE(IsReservedFieldId(fieldid::kPager));
    EXPECT_FALSE(IsReservedFieldId(0));
}

TEST(FieldIds, ContactTextFields)
{
    for (UINT id : {512u, 517u, 520u, fieldid::kMobilePhone, fieldid::kCar, fieldid::kWorkAddressCountry,
                    fieldid::kOtherAddressStreet, fieldid::kDepartment, fieldid::kHobbies})
        EXPECT_TRUE(IsContactTextFieldId(id)) << std::hex << id;
    // Dates and the gender are predefined fields too, but they do not hold text.
    for (UINT id : {511u, 521u, 14u, fieldid::kBirthday, fieldid::kAnniversary, fieldid::kGender, 0xF0000005u,
                    0x12345678u})
        EXPECT_FALSE(IsContactTextFieldId(id)) << std::hex << id;
}

TEST(FieldIds, GetFieldIdOfColumn)
{
    const ColumnCase cases[] = {
        {275, 0x4220E77F}, {276, 0xDFE589BE}, {279, 0xAE51BF0E}, {280, 0x13D9F48A}, {287, 0x2D374FC8},
        {288, 0x09C82EEF}, {293, 0x0690B596}, {294, 0x48578B25}, {302, 0x603A1931}, {303, 0x2289096F},
        {306, 0x4FD401BE}, {312, 0x91FF7B5E}, {318, 0x88F5C627}, {324, 0x0CB7742E},
        // Not named texts: the address parts, the name columns, nothing.
        {311, 0}, {307, 0}, {266, 0}, {274, 0}, {325, 0}, {0, 0}, {-1, 0}, {398, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFieldIdOfColumn(c.columnId), c.fieldId) << c.columnId;

    // Every hashed identifier has exactly one column, and every column one identifier.
    int mapped = 0;
    // Walks the whole column range, so a mapping that the table above does not list is still
    // counted.
    for (int column = 1; column <= 397; ++column) {
        UINT id = GetFieldIdOfColumn(column);
        if (id) {
            ++mapped;
            EXPECT_TRUE(IsPredefinedHashedFieldId(id)) << column;
        }
    }
    // Has to change together with the mapping whenever a column gains or loses its identifier.
    EXPECT_EQ(mapped, 35);
}

TEST(FieldIds, CompareDatesByMonthDay)
{
    // The year and the time of day are ignored. 31 December 1999 comes after 1 January 2001, 29
    // February after 28 February, and 23:00 equals 1:00 on the same day.
    const struct {
        COleDateTime first;
        COleDateTime second;
        int result;
    } cases[] = {
        {COleDateTime(1999, 12, 31, 0, 0, 0), COleDateTime(2001, 1, 1, 0, 0, 0), 1},
        {COleDateTime(1980, 2, 29, 0, 0, 0), COleDateTime(2021, 2, 28, 0, 0, 0), 1},
        {COleDateTime(2021, 2, 28, 0, 0, 0), COleDateTime(1980, 2, 29, 0, 0, 0), -1},
        {COleDateTime(1950, 7, 4, 23, 0, 0), COleDateTime(2020, 7, 4, 1, 0, 0), 0},
        {COleDateTime(2020, 1, 1, 0, 0, 0), COleDateTime(1800, 3, 1, 0, 0, 0), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareDatesByMonthDay(c.first, c.second), c.result);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    // A null date compares as equal to any date here, so a caller that must tell them apart has to
    // check the status first.
    EXPECT_EQ(CompareDatesByMonthDay(null, COleDateTime(2020, 1, 1, 0, 0, 0)), 0);
}
