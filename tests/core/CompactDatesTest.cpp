/*
 * Checks that compact texts such as 20260314T123045Z are parsed into local dates and that a local
 * date is formatted back into UTC text. The time zone is fixed first, so the one-hour winter
 * offset is known.
 */
#include "core/dates/CompactDates.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(CompactDates, ATimeNeedsBothLettersAndIsReadAsUtc)
{
    testsupport::ScopedTimeZone zone("Europe/Berlin");
    testsupport::CapturedAppLog log;
    const struct {
        const char16_t* text;
        BOOL read;
        int wholeDay;
        COleDateTime date;
    } cases[] = {
        {u"20260314", TRUE, 1, COleDateTime(2026, 3, 14, 0, 0, 0)},
        {u"20260314T123045Z", TRUE, 0, COleDateTime(2026, 3, 14, 13, 30, 0)},
        {u"20260314T1230Z", FALSE, 0, {}},
        {u"20260314T123045X", FALSE, 0, {}},
        {u"20260231", FALSE, 1, {}},
        {u"20260314T123045ZZ", FALSE, 0, {}},   // 17 characters
    };
    // Refused rows compare just the return value, so the wholeDay of 1 in the 31 February row is
    // not checked. 12:30:45 UTC must come back as 13:30:00 in Berlin.
    for (const auto& c : cases) {
        COleDateTime date;
        int wholeDay = -1;
        EXPECT_EQ(ParseCompactDateTime(c.text, date, wholeDay), c.read) << CStringA(c.text).GetString();
        if (c.read) {
            EXPECT_EQ(date, c.date) << CStringA(c.text).GetString();
            EXPECT_EQ(wholeDay, c.wholeDay) << CStringA(c.text).GetString();
        }
    }
    EXPECT_EQ(FormatCompactUtcDateTime(COleDateTime(2026, 1, 14, 13, 30, 45)), u"20260114T123045Z");
}
