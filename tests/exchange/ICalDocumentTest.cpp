/*
 * Checks the text written for a calendar: the header and footer around it, the names of the
 * extension properties and the VTIMEZONE components that describe Windows time zones. Most zone
 * tests fill a TIME_ZONE_INFORMATION, have BuildVTimeZone turn it into a component and look for
 * expected lines in the serialized text. The last two go through a CICalContext, which remembers
 * the zones it has written, so the order of calls on one context decides what comes out.
 */
#include "exchange/ICalTestSupport.h"
#include "exchange/ICalDocument.h"
#include "exchange/LibicalSupport.h"
#include "support/CapturedAppLog.h"

#include <cstring>

namespace {

using testsupport::Date;

// True when every line occurs in the text as a whole line, in this order.
::testing::AssertionResult HasLinesInOrder(const std::string& text, std::initializer_list<const char*> lines)
{
    size_t at = 0;
    for (const char* line : lines) {
        const std::string whole = std::string("\r\n") + line + "\r\n";
        const size_t found = ("\r\n" + text).find(whole, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing or out of order: " << line << "\nin:\n" << text;
        // Steps back over the closing line break, since it also opens the next line. In A CRLF B
        // CRLF with a break put in front, A is found at 0 with length 5, and the search for B goes
        // on at 3.
        at = found + whole.size() - 2;
    }
    return ::testing::AssertionSuccess();
}

// Fills the yearly form of a transition: wYear stays 0, wDay is the week of the month with 5 for
// the last one, and wDayOfWeek counts from Sunday as 0.
SYSTEMTIME Transition(int month, int week, int dayOfWeek, int hour)
{
    SYSTEMTIME t{};
    t.wMonth = WORD(month);
    t.wDay = WORD(week);
    t.wDayOfWeek = WORD(dayOfWeek);
    t.wHour = WORD(hour);
    return t;
}

// Clears the field first so that the name ends in a zero. Names must stay below 32 units, and the
// byte copy needs WCHAR to be as wide as char16_t.
void SetName(WCHAR (&field)[32], const char16_t* name)
{
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, name, std::char_traits<char16_t>::length(name) * sizeof(WCHAR));
}

// Bias is what has to be added to local time to get UTC, so -60 means +0100, and a DaylightBias of
// another -60 makes +0200. DaylightName is left empty, so a daylight name in the output has to be
// derived.
TIME_ZONE_INFORMATION BerlinLike(const char16_t* standardName = u"Test Standard Time")
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = -60;
    zone.DaylightBias = -60;
    zone.DaylightDate = Transition(3, 5, 0, 2);
    zone.StandardDate = Transition(10, 5, 0, 3);
    SetName(zone.StandardName, standardName);
    return zone;
}

std::string VTimeZone(const TIME_ZONE_INFORMATION& zone, int* result = nullptr)
{
    icalcomponent* component = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    const int built = BuildVTimeZone(component, zone, "Test");
    if (result)
        *result = built;
    // libical owns the returned buffer and reuses it later, so the text is copied at once.
    std::string text = icalcomponent_as_ical_string(component);
    icalcomponent_free(component);
    return text;
}

TEST(ICalDocument, HeaderAndFooterFrameTheDocument)
{
    EXPECT_STREQ(BuildCalendarHeader().GetString(), "BEGIN:VCALENDAR\r\nPRODID:-//Velmoor Software//Quorvane 4.1.0.0r//EN\r\n"
                                                    "VERSION:2.0\r\nMETHOD:PUBLISH\r\n");
    EXPECT_STREQ(BuildCalendarFooter().GetString(), "END:VCALENDAR\r\n");
    const std::string empty = std::string(BuildCalendarHeader().GetString()) + BuildCalendarFooter().GetString();
    EXPECT_EQ(icaltest::CountParserErrors(empty), 0);
    EXPECT_EQ(icaltest::ReadWithPythonICalendar(empty), "ok VCALENDAR");
}

TEST(ICalDocument, ExtensionPropertyNames)
{
    // The position in this list is the code, for both directions of the lookup.
    const char* names[] = {"X-VELMOORSOFT-ITEMTYPE",   "X-VELMOORSOFT-TAGS",        "X-VELMOORSOFT-LOCKED",
                           "X-VELMOORSOFT-SHOWTIMEAS", "X-VELMOORSOFT-IMPORTANCE",  "X-VELMOORSOFT-CALCAGE",
                           "X-VELMOORSOFT-STATUS",     "X-VELMOORSOFT-R-DSO",       "X-MICROSOFT-CDO-BUSYSTATUS",
                           "X-MICROSOFT-CDO-IMPORTANCE"};
    for (int code = 0; code < 10; ++code)
        EXPECT_STREQ(GetXPropertyName(code).GetString(), names[code]);
    EXPECT_TRUE(GetXPropertyName(10).IsEmpty());
    EXPECT_TRUE(GetXPropertyName(-1).IsEmpty());
    // And back: each name to its code (the two IMPORTANCE names by their prefixes), nothing else.
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(FindXPropertyCode(names[code]), code) << names[code];
    // Near misses: a suffix under the other prefix, a prefix alone, one letter too many and the
    // wrong case.
    for (const char* other : {"X-VELMOORSOFT-BUSYSTATUS", "X-MICROSOFT-CDO-ITEMTYPE", "X-VELMOORSOFT-",
                              "X-VELMOORSOFT-ITEMTYPES", "x-velmoorsoft-itemtype", "X-WR-CALNAME", ""})
        EXPECT_EQ(FindXPropertyCode(other), -1) << other;
    EXPECT_EQ(FindXPropertyCode(nullptr), -1);
}

TEST(ICalDocument, YearlyRulesBecomeDaylightThenStandardObservances)
{
    int result = 0;
    const std::string text = VTimeZone(BerlinLike(), &result);
    EXPECT_EQ(result, 1);
    // Week 5 becomes BYDAY=-1SU, and DTSTART is that rule's first day in 1970, at the wall time
    // before the change. The offsets swap between the two observances.
    EXPECT_TRUE(HasLinesInOrder(text, {"BEGIN:VTIMEZONE", "TZID:Test", "BEGIN:DAYLIGHT", "TZNAME:Test Daylight Time",
                                       "DTSTART:19700329T020000", "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3;WKST=SU",
                                       "TZOFFSETFROM:+0100", "TZOFFSETTO:+0200", "END:DAYLIGHT", "BEGIN:STANDARD",
                                       "TZNAME:Test Standard Time", "DTSTART:19701025T030000",
                                       "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10;WKST=SU", "TZOFFSETFROM:+0200",
                                       "TZOFFSETTO:+0100", "END:STANDARD", "END:VTIMEZONE"}));
}

TEST(ICalDocument, AZoneWithoutDaylightTimeHasOneFixedObservance)
{
    TIME_ZONE_INFORMATION zone{};
    // With no transition months set there is a single offset: a bias of -540 minutes is +0900 on
    // both sides.
    zone.Bias = -540;
    SetName(zone.StandardName, u"Tokyo Standard Time");
    const std::string text = VTimeZone(zone);
    EXPECT_TRUE(HasLinesInOrder(text, {"BEGIN:STANDARD", "TZNAME:Tokyo Standard Time", "DTSTART:19700101T000000",
                                       "TZOFFSETFROM:+0900", "TZOFFSETTO:+0900", "END:STANDARD"}));
    EXPECT_EQ(text.find("DAYLIGHT"), std::string::npos);
    EXPECT_EQ(text.find("RRULE"), std::string::npos);
}

TEST(ICalDocument, DaylightNameComesFromTheStandardNameOnlyWhenItSaysStandardTimeOnce)
{
    const struct {
        const char16_t* standard;
        const char* daylightLine;
    } cases[] = {
        {u"Test Standard Time", "TZNAME:Test Daylight Time"},
        {u"Test Zone", nullptr},
        {u"Standard Time Standard Time", nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = VTimeZone(BerlinLike(c.standard));
        // The daylight part comes first, so cutting at its end keeps the TZNAME of the standard
        // part out of the search.
        const std::string daylight = text.substr(0, text.find("END:DAYLIGHT"));
        if (c.daylightLine)
            EXPECT_NE(daylight.find(c.daylightLine), std::string::npos) << text;
        else
            EXPECT_EQ(daylight.find("TZNAME"), std::string::npos) << text;
    }
}

TEST(ICalDocument, RulesAVTimeZoneCannotHoldAreRefused)
{
    testsupport::CapturedAppLog log;
    TIME_ZONE_INFORMATION twoBiases = BerlinLike();
    // Daylight and standard time now both have a bias of their own, which is refused and logged.
    twoBiases.StandardBias = -30;
    int result = -1;
    VTimeZone(twoBiases, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(log.Contains("0x20000000")) << log.Text();

    TIME_ZONE_INFORMATION fixedYear = BerlinLike();
    // A year turns the transition into a single date, which a yearly rule cannot express; this
    // refusal leaves no line in the log.
    fixedYear.DaylightDate.wYear = 2024;
    VTimeZone(fixedYear, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log.Lines(), 1); // only the two biases are logged
}

TEST(ICalDocument, AZoneIsWrittenOnceAndTakesItsSystemName)
{
    icaltest::ScopedZones zones;
    CICalContext context;
    const TIME_ZONE_INFORMATION berlin = zones.Record(u"W. Europe Standard Time");
    CStringA text;
    EXPECT_EQ(context.AddTimeZone(berlin, text), 1);
    EXPECT_NE(std::string(text.GetString()).find("TZID:W. Europe Standard Time\r\n"), std::string::npos);
    EXPECT_EQ(icaltest::CountParserErrors("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + std::string(text.GetString()) +
                                          "END:VCALENDAR\r\n"),
              0);
    // The second call still reports success but must empty the text, which holds the VTIMEZONE
    // from the first.
    EXPECT_EQ(context.AddTimeZone(berlin, text), 1);
    EXPECT_TRUE(text.IsEmpty());
    ASSERT_TRUE(context.FindTzid(berlin).has_value());
    EXPECT_STREQ(context.FindTzid(berlin)->GetString(), "W. Europe Standard Time");

    TIME_ZONE_INFORMATION nameless{};
    // A zone without a name is not added; likewise a zone that was not added has no TZID to find.
    EXPECT_EQ(context.AddTimeZone(nameless, text), 0);
    EXPECT_FALSE(context.FindTzid(zones.Record(u"Tokyo Standard Time")).has_value());
}

TEST(ICalDocument, AnEventWithExceptionsInOneZoneNeedsOneVTimeZone)
{
    icaltest::ScopedZones zones;
    const TIME_ZONE_INFORMATION newYork = zones.Record(u"Eastern Standard Time");
    CEventObj event;
    eventtest::SetTimed(event, Date(2025, 3, 3, 15), Date(2025, 3, 3, 16), newYork);
    eventtest::SetDaily(event, Date(2025, 3, 3, 9));
    for (int day : {4, 5, 6})
        ASSERT_NE(event.GetException(Date(2025, 3, day, 9), TRUE), nullptr);
    CICalContext context;
    CStringA out;
    WriteEventTimeZones(context, event, nullptr, out);
    const std::string text = out.GetString();
    EXPECT_NE(text.find("BEGIN:VTIMEZONE"), std::string::npos);
    // First and last position are the same, so three exceptions in the event's zone brought no
    // second VTIMEZONE.
    EXPECT_EQ(text.find("BEGIN:VTIMEZONE"), text.rfind("BEGIN:VTIMEZONE"));
    CStringA again;
    // This context has already written the zone, so asking again for one exception adds nothing.
    WriteEventTimeZones(context, event, event.GetExceptionAt(0), again);
    EXPECT_TRUE(again.IsEmpty());
}

} // namespace
