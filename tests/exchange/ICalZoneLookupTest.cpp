#include "exchange/ICalZoneLookup.h"

#include "exchange/ICalConversions.h"
#include "exchange/ICalTestSupport.h"

#include <string>
#include <vector>

namespace {

using icaltest::Calendar;
using icaltest::Lines;

// VTIMEZONEs of yearly rules: northern and southern daylight time, a half-hour shift, none at all.
std::string Zones()
{
    return Lines({"BEGIN:VTIMEZONE", "TZID:Eastern Standard Time",
                  "BEGIN:DAYLIGHT", "DTSTART:19700308T020000", "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3",
                  "TZOFFSETFROM:-0500", "TZOFFSETTO:-0400", "END:DAYLIGHT",
                  "BEGIN:STANDARD", "DTSTART:19701101T020000", "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11",
                  "TZOFFSETFROM:-0400", "TZOFFSETTO:-0500", "END:STANDARD", "END:VTIMEZONE",
                  "BEGIN:VTIMEZONE", "TZID:Central Europe",
                  "BEGIN:DAYLIGHT", "DTSTART:19700329T020000", "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3",
                  "TZOFFSETFROM:+0100", "TZOFFSETTO:+0200", "END:DAYLIGHT",
                  "BEGIN:STANDARD", "DTSTART:19701025T030000", "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10",
                  "TZOFFSETFROM:+0200", "TZOFFSETTO:+0100", "END:STANDARD", "END:VTIMEZONE",
                  "BEGIN:VTIMEZONE", "TZID:Sydney",
                  "BEGIN:DAYLIGHT", "DTSTART:19701004T020000", "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=10",
                  "TZOFFSETFROM:+1000", "TZOFFSETTO:+1100", "END:DAYLIGHT",
                  "BEGIN:STANDARD", "DTSTART:19700405T030000", "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=4",
                  "TZOFFSETFROM:+1100", "TZOFFSETTO:+1000", "END:STANDARD", "END:VTIMEZONE",
                  "BEGIN:VTIMEZONE", "TZID:Lord Howe",
                  "BEGIN:DAYLIGHT", "DTSTART:19701004T020000", "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=10",
                  "TZOFFSETFROM:+1030", "TZOFFSETTO:+1100", "END:DAYLIGHT",
                  "BEGIN:STANDARD", "DTSTART:19700405T020000", "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=4",
                  "TZOFFSETFROM:+1100", "TZOFFSETTO:+1030", "END:STANDARD", "END:VTIMEZONE",
                  "BEGIN:VTIMEZONE", "TZID:Tokyo",
                  "BEGIN:STANDARD", "DTSTART:19700101T000000", "TZOFFSETFROM:+0900", "TZOFFSETTO:+0900",
                  "END:STANDARD", "END:VTIMEZONE"});
}

class ICalZoneLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_calendar = icalparser_parse_string(
            Calendar(Zones() + Lines({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20250101T000000Z",
                                      "DTSTART;TZID=Central Europe:20250303T100000", "END:VEVENT"}))
                .c_str());
        ASSERT_NE(m_calendar, nullptr);
        m_event = icalcomponent_get_first_component(m_calendar, ICAL_VEVENT_COMPONENT);
        m_context.SetReadingCalendar(true);
        for (icalcomponent* c = icalcomponent_get_first_component(m_calendar, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(m_calendar, ICAL_VTIMEZONE_COMPONENT))
            ASSERT_EQ(ImportICalTimeZone(m_context, c), 1);
    }
    void TearDown() override
    {
        if (m_calendar)
            icalcomponent_free(m_calendar);
    }

    // An EXDATE of the event with the TZID, as the parser gives it.
    icalproperty* Exdate(const char* tzid, int year, int month, int day, int hour, int minute)
    {
        icaltimetype time = icaltime_null_time();
        time.year = year;
        time.month = month;
        time.day = day;
        time.hour = hour;
        time.minute = minute;
        icalproperty* p = icalproperty_new_exdate(time);
        icalproperty_add_parameter(p, icalparameter_new_tzid(tzid));
        icalcomponent_add_property(m_event, p);
        return p;
    }

    icaltest::ScopedZones m_zones{"Europe/Berlin"};
    CImportInfoICAL m_context;
    icalcomponent* m_calendar = nullptr;
    icalcomponent* m_event = nullptr;
};

std::string Text(const icaltimetype& t)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d%s", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, icaltime_is_utc(t) ? "Z" : "");
    return text;
}

// The run's record gives the library's instant wherever it is taken, and it is taken for every wall time
// but the ones a change of daylight time skips or gives twice: every half hour of every Sunday (the
// changes' days) and of some weekdays in two years, in five zones.
TEST_F(ICalZoneLookup, TheRunsRecordGivesWhatTheLibraryGivesThroughTheVTimezone)
{
    int taken = 0, declined = 0;
    for (const char* tzid : {"Eastern Standard Time", "Central Europe", "Sydney", "Lord Howe", "Tokyo"}) {
        for (const int year : {2025, 2031}) {
            for (int day = 0; day < 365; ++day) {
                COleDateTime date = COleDateTime(year, 1, 1, 0, 0, 0) + COleDateTimeSpan(double(day));
                if (date.GetDayOfWeek() != 1 && day % 11 != 0)
                    continue;
                for (int halfHour = 0; halfHour < 48; ++halfHour) {
                    icalproperty* p = Exdate(tzid, date.GetYear(), date.GetMonth(), date.GetDay(), halfHour / 2,
                                             halfHour % 2 * 30);
                    icaltimetype byRecord = icalproperty_get_exdate(p), byLibrary = byRecord;
                    const std::string wall = std::string(tzid) + " " + Text(byRecord);
                    ASSERT_TRUE(ResolvePropertyTimeToUtc(p, byLibrary)) << wall;
                    if (ResolveTimeByRunZone(m_context, p, byRecord)) {
                        ++taken;
                        EXPECT_EQ(Text(byRecord), Text(byLibrary)) << wall;
                    } else {
                        ++declined;
                        EXPECT_EQ(Text(byRecord), Text(icalproperty_get_exdate(p))) << wall; // untouched
                    }
                    icalcomponent_remove_property(m_event, p);
                    icalproperty_free(p);
                }
            }
        }
    }
    // Four zones change twice a year: one hour skipped and one given twice, each two half hours (Lord Howe's
    // half-hour shift, one each).
    EXPECT_EQ(declined, 2 * (3 * 4 + 2));
    EXPECT_GT(taken, 10000);
}

// Outside the calendar the records were read in, before the year from which the VTIMEZONE holds its rules
// alone, and for a TZID the run has no VTIMEZONE of: the library's conversion is left to do it.
TEST_F(ICalZoneLookup, TheRunsRecordIsTakenOnlyForItsOwnCalendarsRules)
{
    auto taken = [&](const char* tzid, int year) {
        icalproperty* p = Exdate(tzid, year, 6, 10, 12, 0);
        icaltimetype time = icalproperty_get_exdate(p);
        const bool byRecord = ResolveTimeByRunZone(m_context, p, time);
        icalcomponent_remove_property(m_event, p);
        icalproperty_free(p);
        return byRecord;
    };
    EXPECT_TRUE(taken("Central Europe", 2025));
    EXPECT_FALSE(taken("Central Europe", 1970));
    EXPECT_TRUE(taken("Central Europe", 1971));
    EXPECT_FALSE(taken("Europe/Berlin", 2025));
    m_context.SetReadingCalendar(false);
    EXPECT_FALSE(taken("Central Europe", 2025));
}

} // namespace
