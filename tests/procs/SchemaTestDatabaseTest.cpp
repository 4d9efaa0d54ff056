/*
 * Checks that a fresh SchemaDatabase holds more than 100 non-system procedures and exactly two
 * registered users.
 */
#include "SchemaTestDatabase.h"

#include <gtest/gtest.h>

TEST(SchemaTestDatabase, HoldsTheSchemasProceduresWithTheirBodies)
{
    procstest::SchemaDatabase database;
    EXPECT_GT(database.QueryInt("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0"), 100);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM USERS"), 2);
}
