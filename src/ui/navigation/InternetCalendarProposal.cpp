/*
 * Turns the X- properties of a parsed iCalendar component into a proposal for a subscription.
 * ReadInternetCalendarProposal walks the properties once, takes each raw value and hands it to the
 * text, duration or colour reader. A value that cannot be used leaves its field at the default or
 * at what an earlier property gave, so a bad property never stops the rest from being read.
 */
#include "ui/navigation/InternetCalendarProposal.h"

#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"

#include "core/libraries/LibicalLibrary.h"

#include <cstdio>
#include <cstring>

namespace {

// Texts of the calendar: UTF-8 when they are, else the legacy 8-bit page.
CString TextOf(const char* value)
{
    if (!value)
        return CString();
    if (ValidateUtf8Text(value) == kUtf8WellFormed)
        return Utf8ToWide(value);
    return AnsiToWideString(value);
}

// The value of an X- property as text: its X value or its text value; null for other kinds.
const char* RawValueOf(icalproperty* property)
{
    // The returned pointer belongs to the libical value, so it must be used while the calendar
    // still exists.
    icalvalue* value = icalproperty_get_value(property);
    if (!value)
        return nullptr;
    switch (icalvalue_isa(value)) {
    case ICAL_X_VALUE: return icalvalue_get_x(value);
    case ICAL_TEXT_VALUE: return icalvalue_get_text(value);
    default: return nullptr;
    }
}

} // namespace

COleDateTimeSpan ParsePublishedTtl(const char* value)
{
    if (!value || !*value || std::strpbrk(value, "\r\n"))
        return COleDateTimeSpan();
    // libical reports a malformed duration through its error state, which can be set to abort the
    // program. It is made nonfatal for this one call, then put back, and the error number is
    // cleared so that later code does not see it.
    const icalerrorstate state = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    const icaldurationtype duration = icaldurationtype_from_string(value);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, state);
    icalerror_clear_errno();
    if (icaldurationtype_is_bad_duration(duration))
        return COleDateTimeSpan();
    // The parts are added up as days: "P1DT12H" gives 1 + 12 / 24 = 1.5. The duration's sign flag
    // is not read, so "-P1W" gives 7.
    const double days = double(duration.days) + 7.0 * duration.weeks + duration.hours / 24.0 +
                        duration.minutes / 1440.0 + duration.seconds / 86400.0;
    COleDateTimeSpan span(days);
    return span.GetStatus() == COleDateTimeSpan::valid ? span : COleDateTimeSpan();
}

bool ParseCalendarColor(const char* value, COLORREF& color)
{
    unsigned red = 0, green = 0, blue = 0;
    char rest = 0;
    // The trailing %c catches leftovers after a short last number: "#12345g" reads 12, 34 and 5,
    // then g, which makes four fields instead of three. "#ff8000" gives 255, 128 and 0. On failure
    // color is left untouched.
    if (!value || std::strlen(value) != 7 || std::sscanf(value, "#%2x%2x%2x%c", &red, &green, &blue, &rest) != 3)
        return false;
    color = RGB(red, green, blue);
    return true;
}

InternetCalendarProposal ReadInternetCalendarProposal(icalcomponent_impl* calendar)
{
    InternetCalendarProposal proposal;
    if (!calendar)
        return proposal;
    for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        const char* xname = icalproperty_get_x_name(p);
        if (!xname)
            continue;
        const char* raw = RawValueOf(p);
        // Names are compared without case. If a name or description occurs twice, the last one
        // that is not empty wins.
        if (strcasecmp(xname, "X-WR-CALNAME") == 0) {
            if (raw && *raw)
                proposal.name = TextOf(raw);
        } else if (strcasecmp(xname, "X-WR-CALDESC") == 0) {
            if (raw && *raw)
                proposal.description = TextOf(raw);
        } else if (strcasecmp(xname, "X-PUBLISHED-TTL") == 0) {
            if (!raw) {
                QLOG_LINE(CString(u"X-PUBLISHED-TTL of another value kind"), 1);
                continue;
            }
            const COleDateTimeSpan ttl = ParsePublishedTtl(raw);
            // A zero span stands for both a refused value and a true zero duration; either way a
            // TTL found earlier is kept.
            if (ttl.m_span == 0)
                QLOG_LINE(u"X-PUBLISHED-TTL ignored: " + TextOf(raw), 1);
            else
                proposal.ttl = ttl;
        } else if (!proposal.hasColor && (strcasecmp(xname, "X-OUTLOOK-COLOR") == 0 ||
                                          strcasecmp(xname, "X-FUNAMBOL-COLOR") == 0 ||
                                          strcasecmp(xname, "X-APPLE-CALENDAR-COLOR") == 0)) {
            // A colour that cannot be read leaves hasColor false, so the next colour property gets
            // its turn; after the first success the rest are passed over.
            proposal.hasColor = raw && ParseCalendarColor(raw, proposal.color);
        }
    }
    return proposal;
}
