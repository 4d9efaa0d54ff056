// The database the procedure-layer tests start from: the schema source's, made once and copied for
// each test.
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

TEST(SchemaSourceDatabase, HoldsTheSchemasProceduresWithTheirBodies)
{
    dbtest::SchemaSourceDatabase database;
    // Firebird's own procedures carry a nonzero system flag, so only the schema's are counted; the
    // lower bound leaves room for procedures to be added or dropped.
    EXPECT_GT(database.QueryInt("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0"), 100);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM USERS"), 2);
}

TEST(SchemaSourceDatabase, EachIsACopyOfItsOwnWithTheOwnerAndUsersAsked)
{
    dbtest::SchemaSourceDatabase first;
    dbtest::SchemaSourceDatabase second;
    dbtest::SchemaSourceDatabase owned(dbtest::kDba, {});
    EXPECT_NE(first.Path(), second.Path());
    // The insert takes the first database from 2 users to 3; the second staying at 2 shows that
    // they share no file.
    first.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')"});
    EXPECT_EQ(first.QueryInt("SELECT COUNT(*) FROM USERS"), 3);
    EXPECT_EQ(second.QueryInt("SELECT COUNT(*) FROM USERS"), 2);

    // An empty user list leaves USERS without even the two default rows.
    EXPECT_EQ(owned.QueryInt("SELECT COUNT(*) FROM USERS"), 0);
    // System tables pad names with blanks, hence the TRIM before the comparison.
    EXPECT_EQ(dbtest::QueryText(owned.Db(), "SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE "
                                            "RDB$RELATION_NAME = 'USERS'"),
              "DBA");
    EXPECT_EQ(dbtest::QueryText(first.Db(), "SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE "
                                            "RDB$RELATION_NAME = 'USERS'"),
              "SYSDBA");
}
