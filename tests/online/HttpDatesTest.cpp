/*
 * Checks two converters between text dates and local time: HTTP header dates, and timestamps with
 * a fraction and zone that become a FILETIME. Both tests pin the zone to Berlin first, so the
 * expected hours hold on a machine in another zone. Refused texts are fed in with a preset output
 * value, which must come back as it was.
 */
#include "online/HttpDates.h"
#include "core/dates/FileTimes.h"
#include "support/CapturedAppLog.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

TEST(HttpDates, HeaderDatesReadOnlyInThePreferredFormAndWriteInEnglish)
{
    eventtest::ScopedZone zone("Europe/Berlin");
    COleDateTime date;
    ASSERT_TRUE(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT", date));
    EXPECT_EQ(date, COleDateTime(1994, 11, 6, 9, 49, 37));   // local time, one hour east
    for (const char* refused : std::initializer_list<const char*>{"Sunday, 06-Nov-94 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC",
                                "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Foo 1994 08:49:37 GMT", "", nullptr}) {
        COleDateTime unchanged(2000, 1, 1, 0, 0, 0);
        EXPECT_FALSE(ParseHttpDate(refused, unchanged)) << (refused ? refused : "null");
        EXPECT_EQ(unchanged, COleDateTime(2000, 1, 1, 0, 0, 0));
    }
    // The environment now asks for German, while the header needs English names whatever the
    // user's language. November is one hour east of GMT, so 09:12:31 is written as 08:12:31.
    testsupport::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(FormatHttpDate(COleDateTime(1994, 11, 15, 9, 12, 31)), u"Tue, 15 Nov 1994 08:12:31 GMT");
}

TEST(HttpDates, GoogleTimestampsTakeTheirFractionAndZone)
{
    eventtest::ScopedZone zone("Europe/Berlin");
    const struct {
        const char16_t* text;
        bool read;
        int hour;
        int milliseconds;
    } cases[] = {
        {u"2013-05-06T12:34:56.789Z", true, 14, 789},      // summer time: two hours east
        {u"2013-05-06T12:34:56Z", true, 14, 0},
        {u"2013-05-06T12:34:56.5Z", true, 14, 500},
        {u"2013-05-06T12:34:56.123456Z", true, 14, 123},
        {u"2013-05-06T14:34:56.000+02:00", true, 14, 0},
        {u"2013-05-06 12:34:56Z", false, 0, 0},
        {u"2013-05-06T12:34:56.Z", false, 0, 0},
        {u"2013-05-06T12:34:56", false, 0, 0},
        {u"", false, 0, 0},
    };
    for (const auto& c : cases) {
        FILETIME time{1, 1};
        EXPECT_EQ(ParseUtcTimestampToFileTime(c.text, time), c.read) << CStringA(c.text).GetString();
        if (!c.read) {
            EXPECT_EQ(time.dwLowDateTime, 1u);
            continue;
        }
        const COleDateTime local = FileTimeToDateTime(time);
        EXPECT_EQ(local.GetHour(), c.hour) << CStringA(c.text).GetString();
        // A FILETIME counts 100 ns units, 10000 to the millisecond. Dividing gives milliseconds
        // and % 1000 keeps those within the second, so .123456 yields 123.
        const uint64_t units = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
        EXPECT_EQ(units / 10000 % 1000, uint64_t(c.milliseconds)) << CStringA(c.text).GetString();
    }
}
