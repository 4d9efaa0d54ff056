// The text a calendar table draws for an item: times by the display settings and the continuation of
// the piece, the subject, the age and the location.
#include "support/items/EventTestSupport.h"

#include "core/dates/DurationTexts.h"
#include "items/views/CCalendarVisualItem.h"

#include <gtest/gtest.h>

namespace {

// The end is at half past its hour, so Timed(9, 10) runs from 9:00 to 10:30. The tab in the
// subject is deliberate: captions are expected to show it as a space.
CCalendarVisualItem Timed(int startHour, int endHour, DWORD flags = 0)
{
    CCalendarVisualItem item;
    item.m_begin = COleDateTime(2024, 3, 4, startHour, 0, 0);
    item.m_end = COleDateTime(2024, 3, 4, endHour, 30, 0);
    item.m_caption = u"Review\twith Ζωή";
    item.m_location = u"Room 4";
    item.m_flags = flags;
    return item;
}

TEST(CalendarCaption, TimesFollowTheSettingsAndTheContinuation)
{
    eventtest::ScopedUsEnglish english;
    const CCalendarVisualItem item = Timed(9, 10);
    // The expected times come from the same formatter the caption should match, so the cases check
    // the composition and not the time format.
    const CString start = FormatTimeCompact(item.m_begin);
    const CString end = FormatTimeCompact(item.m_end);
    struct Case {
        BOOL times, endTime, location, startContinues, endContinues;
        CString want;
    };
    // The end time appears only together with times. A piece continued from before drops its start
    // but keeps the hyphen, giving "-" and the end; one that continues further drops the end, and
    // with both no time is left.
    const Case cases[] = {
        {TRUE, TRUE, TRUE, FALSE, FALSE, start + u"-" + end + u" Review with Ζωή; Room 4"},
        {TRUE, FALSE, FALSE, FALSE, FALSE, start + u" Review with Ζωή"},
        {FALSE, TRUE, FALSE, FALSE, FALSE, CString(u"Review with Ζωή")},
        {TRUE, TRUE, FALSE, TRUE, FALSE, u"-" + end + u" Review with Ζωή"},
        {TRUE, TRUE, FALSE, FALSE, TRUE, start + u" Review with Ζωή"},
        {TRUE, TRUE, FALSE, TRUE, TRUE, CString(u"Review with Ζωή")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(item.BuildCaption(c.times, c.endTime, c.location, c.startContinues, c.endContinues), c.want);
}

TEST(CalendarCaption, AllDayEqualTimesAndItemsIntoAnotherDay)
{
    eventtest::ScopedUsEnglish english;
    // Begin and end differ here, 0:00 and 0:30, so it is the flag that suppresses the times.
    CCalendarVisualItem allDay = Timed(0, 0, rowflag::kAllDay);
    EXPECT_EQ(allDay.BuildCaption(TRUE, TRUE, FALSE, FALSE, FALSE), CString(u"Review with Ζωή"));

    CCalendarVisualItem point = Timed(9, 9);
    point.m_end = point.m_begin;
    EXPECT_EQ(point.BuildCaption(TRUE, TRUE, FALSE, FALSE, FALSE), FormatTimeCompact(point.m_begin) + u" Review with Ζωή");

    CCalendarVisualItem overnight = Timed(23, 0, rowflag::kCrossesMidnight);
    // Timed() puts both times on 4 March, which would end this item before it starts, so the end
    // is moved to the next day.
    overnight.m_end = COleDateTime(2024, 3, 5, 1, 0, 0);
    EXPECT_EQ(overnight.BuildCaption(TRUE, TRUE, FALSE, FALSE, FALSE),
              FormatTimeCompact(overnight.m_begin) + u" Review with Ζωή");

    CCalendarVisualItem birthday = Timed(0, 0, rowflag::kAllDay);
    birthday.m_age = 40;
    // The age directly follows the subject and comes before the location, even with times switched
    // off.
    EXPECT_EQ(birthday.BuildCaption(FALSE, FALSE, TRUE, FALSE, FALSE),
              u"Review with Ζωή" + FormatAgeSuffix(40) + u"; Room 4");
}

} // namespace
