/*
 * Runs pairs of a contact column and its expected field id through GetFieldIdOfColumn. Both sides
 * are written by name, so renumbering either table without the other shows up as a failing pair,
 * reported with the column's name. The loop uses EXPECT, so one run lists all the pairs that
 * disagree.
 */
#include "db/ColumnIds.h"
#include "items/FieldIds.h"

#include <gtest/gtest.h>

// The items library names contact columns by number so as not to depend on the database layer; this
// keeps the two tables from drifting apart.
TEST(FieldIdsOfColumns, AgreeWithTheColumnTable)
{
    // Only the pairs written here are compared. A contact column added to both tables needs its
    // own entry, otherwise a disagreement between its numbers goes unnoticed.
    const struct {
        int column;
        UINT field;
    } cases[] = {
        {COLID_EMAIL_1, fieldid::kPrimaryEmail},
        {COLID_EMAIL_2, fieldid::kEmail2},
        {COLID_EMAIL_3, fieldid::kEmail3},
        {COLID_EMAIL_HOME, fieldid::kPersonalEmail},
        {COLID_EMAIL_WORK, fieldid::kWorkEmail},
        {COLID_WEB_1, fieldid::kWebPage},
        {COLID_WEB_BLOG, fieldid::kBlog},
        {COLID_WEB_HOME, fieldid::kHomePage},
        {COLID_WEB_PROFILE, fieldid::kProfile},
        {COLID_WEB_WORK, fieldid::kWorkPage},
        {COLID_WEB_FACEBOOK, fieldid::kFacebook},
        {COLID_WEB_LINKEDIN, fieldid::kLinkedIn},
        {COLID_WEB_TWITTER, fieldid::kTwitter},
        {COLID_IM_GTALK, fieldid::kGoogleTalk},
        {COLID_IM_ICQ, fieldid::kIcq},
        {COLID_IM_JABBER, fieldid::kJabber},
        {COLID_IM_QQ, fieldid::kQq},
        {COLID_IM_SKYPE, fieldid::kSkype},
        {COLID_IM_YAHOO, fieldid::kYahoo},
        {COLID_PHONE_WORK_1, fieldid::kWorkPhone},
        {COLID_PHONE_WORK_2, fieldid::kWorkPhone2},
        {COLID_PHONE_WORK_FAX, fieldid::kWorkFax},
        {COLID_PHONE_HOME_1, fieldid::kHomePhone},
        {COLID_PHONE_HOME_2, fieldid::kHomePhone2},
        {COLID_PHONE_HOME_FAX, fieldid::kHomeFax},
        {COLID_PHONE_OTHER_1, fieldid::kOtherPhone},
        {COLID_PHONE_OTHER_2, fieldid::kOtherPhone2},
        {COLID_PHONE_OTHER_FAX, fieldid::kOtherFax},
        {COLID_PHONE_MAIN, fieldid::kPrimaryPhone},
        {COLID_PHONE_COMPANY, fieldid::kCompanyPhone},
        {COLID_PHONE_MOBILE, fieldid::kMobilePhone},
        {COLID_PHONE_PAGER, fieldid::kPager},
        {COLID_ADDR_WORK_FULL, fieldid::kWorkAddress},
        {COLID_ADDR_HOME_FULL, fieldid::kHomeAddress},
        {COLID_ADDR_OTHER_FULL, fieldid::kOtherAddress},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFieldIdOfColumn(c.column), c.field) << GetColumnIdName(c.column);
    // The uid is a column without a field id of its own, and the answer for it is 0. Callers can
    // therefore tell such a column from a mapped one.
    EXPECT_EQ(GetFieldIdOfColumn(COLID_UID), 0u);
}
