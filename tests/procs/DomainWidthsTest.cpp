// The widths the statement functions bind, generated from the domains file, against the widths a
// database made from the schema keeps for its domains.
#include "procs/DomainWidths.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(DomainWidths, AreTheCharacterLengthsOfTheDatabasesDomains)
{
    const struct {
        const char* domain;
        int width;
    } cases[] = {
        {"SYSNAME31", kSysName31}, {"USERNAME96", kUserName96}, {"NAME63", kName63},
        {"NAME255", kName255},     {"FNAME260", kFName260},     {"TEXT1023", kText1023},
        {"TEXTMAX", kTextMax},
    };
    dbtest::SchemaSourceDatabase database;
    for (const auto& c : cases) {
        const std::string sql =
            std::string("SELECT RDB$CHARACTER_LENGTH FROM RDB$FIELDS WHERE RDB$FIELD_NAME = '") + c.domain + "'";
        EXPECT_EQ(database.QueryInt(sql), c.width) << c.domain;
    }
}
