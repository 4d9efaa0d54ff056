/*
 * Checks the lookup of resource texts by number. LoadResourceString gives the text of a known id;
 * for an unknown one it builds a fallback text that names the id and writes an error to the log.
 * stringtable::Find is the bare lookup, which answers an unknown id with null.
 */
#include "core/text/CStringTable.h"
#include "core/log/ProductInfo.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(LoadResourceString, GivesTheEntryOfTheId)
{
    EXPECT_EQ(LoadResourceString(59128),
              CString(u"You need to grant access to your Google calendar.\n\nOpen Options | Synchronization and click Grant Access."));
    // The placeholders come back unfilled, so the text still has to go through a format call.
    EXPECT_EQ(LoadResourceString(58033),
              CString(u"An unexpected error has occurred, error code %#010x.\nPlease attach log files and send a copy of "
                      u"this information to %s"));
}

TEST(LoadResourceString, UnknownIdGivesTheFallbackWithTheIdInDecimal)
{
    // Zero, the number right after an existing entry, and the largest 32-bit value, which a signed
    // format would print as -1.
    for (UINT id : {0u, 58034u, 4294967295u}) {
        CString expected;
        expected.Format(u"Unknown resource %u.\n\nPlease contact support at %s.", id, product::SupportEmail());
        EXPECT_EQ(LoadResourceString(id), expected);
    }
    EXPECT_NE(LoadResourceString(58034).Find(u"Unknown resource 58034."), -1);
}

TEST(LoadResourceString, EveryEntryHasText)
{
    // The table's neighbours: a lookup must not spill into the next entry.
    for (UINT id : {59100u, 59101u, 59107u, 59108u, 59118u, 59119u, 59120u, 59121u, 59123u, 61557u}) {
        ASSERT_NE(stringtable::Find(id), nullptr) << id;
        EXPECT_FALSE(CString(stringtable::Find(id)).IsEmpty()) << id;
    }
    // 59122 is a gap between two entries that exist, so it must not give the text of either.
    EXPECT_EQ(stringtable::Find(59122), nullptr);
}

TEST(LoadResourceString, UnknownIdIsLoggedAsAnErrorWithItsId)
{
    // The capture has to stand before the lookup to receive its line. 12345 is 0x3039, logged with
    // eight digits.
    testsupport::CapturedAppLog log;
    LoadResourceString(12345);

    const std::string written = log.Text();
    EXPECT_NE(written.find(" * 0x00003039"), std::string::npos) << written; // the id as a code, level 3
    EXPECT_NE(written.find("[SupportStrings:"), std::string::npos) << written;
}
