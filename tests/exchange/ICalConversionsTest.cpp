/*
 * Checks how libical components, times and durations become the values the program works with:
 * components without parser errors, local date-times, spans, percentages, categories and alarm
 * lead times. A test builds a component by hand or parses it from iCalendar text, runs the
 * conversion and compares the result with what is expected. Tests that handle components hold a
 * CICalContext from their first line on. They also free the outermost component themselves, which
 * releases the parts below it.
 */
#include "exchange/ICalTestSupport.h"
#include "exchange/ICalConversions.h"

namespace {

using testsupport::Date;

// Makes an error property; type 0 leaves out the error type parameter, a case StripParserErrors
// must handle as well. The caller has to add the result to a component, which then owns it.
icalproperty* Error(int type)
{
    icalproperty* error = icalproperty_new_xlicerror("problem");
    if (type != 0)
        icalproperty_add_parameter(error, icalparameter_new_xlicerrortype(icalparameter_xlicerrortype(type)));
    return error;
}

TEST(StripParserErrors, RemovesTheToleratedKindsInEveryComponent)
{
    CICalContext context;
    const struct {
        int type; // 0: no type
        bool stays;
    } cases[] = {
        {0, false},
        {ICAL_XLICERRORTYPE_PROPERTYPARSEERROR, false},
        {ICAL_XLICERRORTYPE_VALUEPARSEERROR, false},
        {ICAL_XLICERRORTYPE_INVALIDITIP, false},
        {ICAL_XLICERRORTYPE_COMPONENTPARSEERROR, true},
        {ICAL_XLICERRORTYPE_PARAMETERNAMEPARSEERROR, true},
        {ICAL_XLICERRORTYPE_PARAMETERVALUEPARSEERROR, true},
    };
    for (const auto& c : cases) {
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        // The event owns the alarm from here on. StripParserErrors gets the event alone, so the
        // alarm's count shows whether it descends.
        icalcomponent_add_component(event, alarm);
        icalcomponent_add_property(event, Error(c.type));
        // A property can belong to one parent, so the alarm gets an error object of its own.
        icalcomponent_add_property(alarm, Error(c.type));
        StripParserErrors(event);
        EXPECT_EQ(icalcomponent_count_properties(event, ICAL_XLICERROR_PROPERTY), c.stays ? 1 : 0) << c.type;
        EXPECT_EQ(icalcomponent_count_properties(alarm, ICAL_XLICERROR_PROPERTY), c.stays ? 1 : 0) << c.type;
        icalcomponent_free(event);
    }
}

TEST(StripParserErrors, ValuesTheParserCouldNotReadAreTolerated)
{
    CICalContext context;
    icalcomponent* calendar = icalparser_parse_string(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTEND:garbage\r\nRRULE:FREQ=FOO\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    // DTEND:garbage and FREQ=FOO leave one error apiece; without this check a parser that recorded
    // nothing would let the test pass.
    EXPECT_EQ(icalcomponent_count_errors(event), 2);
    StripParserErrors(calendar);
    EXPECT_EQ(icalcomponent_count_errors(event), 0);
    icalcomponent_free(calendar);
}

TEST(ICalConversions, TimesToLocalDateTimes)
{
    // The UTC row needs a known local zone: 10:00Z in March is 11:00 in Berlin, while the floating
    // 10:00 stays as it is.
    icaltest::ScopedZones zones("Europe/Berlin");
    const struct {
        const char* time;
        bool ok;
        COleDateTime expected;
    } cases[] = {
        {"20250303T100000Z", true, Date(2025, 3, 3, 11)},
        {"20250303T100000", true, Date(2025, 3, 3, 10)},
        {"20250303", true, Date(2025, 3, 3)},
        {"16000101T000000", true, COleDateTime(0.0)}, // up to 1601: the zero date
        {"40010101T120000", true, Date(4001, 1, 1, 12)},
        {"40010102T000000", false, COleDateTime(0.0)},
        // Days before 1899-12-30 count their time away from it: the day is still the date's own.
        {"16020101T120000", true, Date(1602, 1, 1, 12)},
        {"18991229T180000", true, Date(1899, 12, 29, 18)},
        {"18991230T060000", true, Date(1899, 12, 30, 6)},
        {"40001231T235959", true, Date(4000, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        COleDateTime date;
        EXPECT_EQ(ICalTimeToDateTime(icaltime_from_string(c.time), date), c.ok) << c.time;
        // 18991229T180000 is stored as -1.75: day -1, with the 0.75 counted away from it. The
        // plain sum -0.25 would read as 06:00 on the 30th.
        EXPECT_EQ(eventtest::Text(date), eventtest::Text(c.expected)) << c.time;
    }
    COleDateTime date;
    EXPECT_FALSE(ICalTimeToDateTime(icaltime_null_time(), date));
}

TEST(ICalConversions, DurationsIgnoreTheirSign)
{
    const struct {
        const char* duration;
        bool ok;
        double minutes;
    } cases[] = {
        {"PT15M", true, 15}, {"-PT15M", true, 15}, {"P1W2DT3H", true, 9 * 1440 + 180}, {"P3615898D", false, 0},
    };
    for (const auto& c : cases) {
        COleDateTimeSpan span;
        EXPECT_EQ(ICalDurationToSpan(icaldurationtype_from_string(c.duration), span), c.ok) << c.duration;
        // Spans count days in a double, so minutes are compared with a tolerance. P1W2DT3H is 9
        // days and 3 hours, 13140 minutes; the refused duration must leave the span at zero.
        EXPECT_NEAR(span.GetTotalMinutes(), c.minutes, 1e-6) << c.duration;
    }
}

TEST(ICalConversions, TypedAccessors)
{
    CICalContext context;
    const struct {
        const char* lines;
        int percent;
        bool isPrivate;
        const char* categories;
    } cases[] = {
        {"PERCENT-COMPLETE:150\r\nCLASS:PRIVATE\r\nCATEGORIES:A,B\r\nCATEGORIES:C\r\n", 100, true, "A,B,C"},
        {"PERCENT-COMPLETE:-5\r\nCLASS:CONFIDENTIAL\r\n", 0, false, ""},
        {"PERCENT-COMPLETE:40\r\n", 40, false, ""},
    };
    for (const auto& c : cases) {
        // The percentage is held to 0 to 100, so 150 gives 100 and -5 gives 0. CONFIDENTIAL does
        // not count as private, and several CATEGORIES lines join into one comma-separated text.
        const std::string text = std::string("BEGIN:VTODO\r\nUID:a\r\n") + c.lines + "END:VTODO\r\n";
        icalcomponent* todo = icalparser_parse_string(text.c_str());
        EXPECT_EQ(GetICalPercentComplete(todo), c.percent) << c.lines;
        EXPECT_EQ(IsICalPrivate(todo), c.isPrivate) << c.lines;
        EXPECT_STREQ(GetICalCategories(todo).GetString(), c.categories) << c.lines;
        icalcomponent_free(todo);
    }
    EXPECT_EQ(GetICalPercentComplete(nullptr), 0);
    // icalerrno keeps the last error, so it is read straight after the call with null.
    EXPECT_EQ(icalerrno, ICAL_BADARG_ERROR);
}

TEST(ICalConversions, AlarmLeadTimesAreSortedWithoutDuplicates)
{
    CICalContext context;
    const char* alarms = "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
                         "BEGIN:VALARM\r\nTRIGGER:-PT1H\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
                         "BEGIN:VALARM\r\nTRIGGER:PT15M\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
                         "BEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:20250303T080000Z\r\nACTION:DISPLAY\r\nEND:VALARM\r\n";
    const std::string text = std::string("BEGIN:VEVENT\r\nUID:a\r\n") + alarms + "END:VEVENT\r\n";
    icalcomponent* event = icalparser_parse_string(text.c_str());
    CReminderSpanArray spans;
    ASSERT_TRUE(GetAlarmLeadTimes(event, spans));
    // Four alarms give three spans: -PT15M and PT15M both count as 15 minutes because the sign is
    // ignored.
    ASSERT_EQ(spans.GetSize(), 3);
    EXPECT_NEAR(spans[0].GetTotalMinutes(), 0, 1e-6); // the absolute trigger
    EXPECT_NEAR(spans[1].GetTotalMinutes(), 15, 1e-6);
    EXPECT_NEAR(spans[2].GetTotalMinutes(), 60, 1e-6);
    COleDateTime date;
    EXPECT_FALSE(context.GetAlarmTime(event, date)); // the first alarm's trigger is a duration
    icalcomponent_free(event);

    icalcomponent* none = icalparser_parse_string("BEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n");
    // Having no alarms is reported as false, not as success with an empty array.
    EXPECT_FALSE(GetAlarmLeadTimes(none, spans));
    icalcomponent_free(none);
}

} // namespace
