/*
 * Pins the table that gives each column id its SQL name, including the ids at both ends, and
 * checks that a container builds its lists from these names.
 */
#include "db/CSQLDataSetter.h"
#include "db/ColumnIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ColumnIds, NamesOfIdsAndEdges)
{
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {1, "ALLDAY"}, {251, "UID"}, {264, "VAL"}, {366, "RDB$DEBUG_INFO"}, {387, "MON$CRYPT_PAGE"},
        {388, "MON$PAGES"}, {389, "RDB$USER_NAME"}, {397, "RDB$PASSWD"}, {143, "HRESULT"}, {20, "CURRENT_TIMESTAMP"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetColumnIdName(c.id), c.name) << c.id;
    // Valid ids run from 1 to 397; the nearest ones outside give null, so callers have to test the
    // result.
    EXPECT_EQ(GetColumnIdName(0), nullptr);
    EXPECT_EQ(GetColumnIdName(398), nullptr);
    EXPECT_EQ(GetColumnIdName(-1), nullptr);
    EXPECT_EQ(COLID_UID, 251);
    EXPECT_EQ(COLID_RDB_PASSWD, 397);
}

TEST(ColumnIds, EveryIdHasItsOwnUpperCaseName)
{
    std::set<std::string> seen;
    for (int id = kFirstColumnId; id <= kLastColumnId; ++id) {
        const char* name = GetColumnIdName(id);
        ASSERT_NE(name, nullptr) << id;
        // insert reports false for a name already seen, which exposes two ids sharing one.
        EXPECT_TRUE(seen.insert(name).second) << name;
        for (const char* p = name; *p; ++p)
            EXPECT_FALSE(*p >= 'a' && *p <= 'z') << name;
    }
    // Adding an id means changing this count and the 398 above.
    EXPECT_EQ(seen.size(), 397u);
}

TEST(ColumnIds, ContainerWritesSetListFromIds)
{
    CSQLDataSetter setter;
    setter.AddLong(101, 1);
    setter.AddLong(102, 2);
    setter.AddLong(264, 3);
    EXPECT_STREQ(setter.GetColumnName(264), "VAL");
    EXPECT_EQ(setter.FormatParameterList(TRUE, TRUE, ","), CStringA("FGROUP=?,FID=?,VAL=?"));
}
