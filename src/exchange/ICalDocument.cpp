/*
 * Makes the text that opens and closes a calendar document, the content of its VTIMEZONEs and the
 * names of extension properties. BuildVTimeZone fills a component the caller made, using
 * AddTzObservance for the daylight and the standard half of the rules; a result of 0 can leave
 * that component partly filled. WriteEventTimeZones picks the zones an event uses and offers them
 * to the CICalContext, whose text it appends. Both name functions share one suffix table, which
 * keeps names and codes in step.
 */
#include "exchange/ICalDocument.h"

#include <cstring>

#include "core/dates/RecurrenceDates.h"
#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/text/StringConversions.h"
#include "exchange/CICalContext.h"
#include "exchange/LibicalSupport.h"
#include "items/CEventObj.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// The daylight name, else the standard name with "Standard Time" replaced by "Daylight Time" when
// the words occur exactly once.
CString DaylightNameOf(const TIME_ZONE_INFORMATION& rules)
{
    const std::u16string daylight(platform::ZoneRecordName(rules.DaylightName));
    if (!daylight.empty())
        return CString(daylight.c_str());
    std::u16string standard(platform::ZoneRecordName(rules.StandardName));
    const std::u16string words = u"Standard Time";
    const size_t at = standard.find(words);
    if (at == std::u16string::npos || standard.find(words, at + 1) != std::u16string::npos)
        return CString();
    // "Pacific Standard Time" becomes "Pacific Daylight Time". When the name comes back empty,
    // AddTzName writes no TZNAME.
    standard.replace(at, words.size(), u"Daylight Time");
    return CString(standard.c_str());
}

void AddTzName(icalcomponent* observance, const CString& name)
{
    if (!name.IsEmpty())
        icalcomponent_add_property(observance, icalproperty_new_tzname(WideToUtf8(name)));
}

// The observance's DTSTART: the transition's day in 1970 at its time of day, or 1970-01-01 00:00.
icaltimetype ObservanceStart(const SYSTEMTIME& transition)
{
    icaltimetype start = icaltime_null_time();
    start.year = 1970;
    start.month = 1;
    start.day = 1;
    if (transition.wMonth == 0)
        return start;
    COleDateTime day(1970, transition.wMonth, 1, 0, 0, 0);
    // In a yearly transition wDay is the week, 1 to 5 with 5 for the last, and wDayOfWeek counts
    // from 0 for Sunday. Month 3, wDay 2, Sunday gives 1970-03-08. AddTzObservance checks these
    // ranges before the call, so the shift stays within 0 to 3.
    const DWORD ordinal = transition.wDay >= 5 ? recur::kLast : (recur::kFirst << (transition.wDay - 1));
    MoveToOrdinalWeekdayOfMonth(day, ordinal | recur::WeekdayBit(transition.wDayOfWeek + 1), 1);
    start.month = day.GetMonth();
    start.day = day.GetDay();
    start.hour = transition.wHour;
    start.minute = transition.wMinute;
    start.second = transition.wSecond;
    return start;
}

} // namespace

CStringA BuildCalendarHeader()
{
    CStringA header;
    header += "BEGIN:VCALENDAR";
    header += kCrLf;
    header += "PRODID:-//Velmoor Software//";
    header += WideToUtf8(CString(product::kName) + u" " + product::kVersionText);
    header += "//EN";
    header += kCrLf;
    header += "VERSION:2.0";
    header += kCrLf;
    header += "METHOD:PUBLISH";
    header += kCrLf;
    return header;
}

CStringA BuildCalendarFooter()
{
    return CStringA("END:VCALENDAR\r\n");
}

namespace {

// Indexed by the codes of icalx, so the order must follow them. IMPORTANCE stands twice, as 4 and
// 9, told apart by the prefix.
const char* const kXPropertySuffixes[] = {"ITEMTYPE", "TAGS",  "LOCKED", "SHOWTIMEAS", "IMPORTANCE",
                                          "CALCAGE",  "STATUS", "R-DSO", "BUSYSTATUS", "IMPORTANCE"};

const char* XPropertyPrefix(int code)
{
    // FindXPropertyCode relies on this border too: the codes of one prefix must stay adjacent.
    return code >= icalx::kBusyStatus ? "X-MICROSOFT-CDO-" : "X-VELMOORSOFT-";
}

} // namespace

CStringA GetXPropertyName(int code)
{
    if (code < 0 || code > icalx::kCdoImportance)
        return CStringA();
    CStringA name(XPropertyPrefix(code));
    name += kXPropertySuffixes[code];
    return name;
}

int FindXPropertyCode(const char* name)
{
    if (!name)
        return -1;
    // The two prefixes are told apart once; then only the suffixes of that prefix are compared.
    for (const int first : {0, int(icalx::kBusyStatus)}) {
        const char* prefix = XPropertyPrefix(first);
        const size_t length = std::strlen(prefix);
        if (std::strncmp(name, prefix, length) != 0)
            continue;
        const int last = first == 0 ? icalx::kBusyStatus - 1 : icalx::kCdoImportance;
        for (int code = first; code <= last; ++code)
            if (std::strcmp(name + length, kXPropertySuffixes[code]) == 0)
                return code;
        return -1;
    }
    return -1;
}

int BuildVTimeZone(icalcomponent* vtimezone, const TIME_ZONE_INFORMATION& rules, const CStringA& tzid)
{
    icalcomponent_add_property(vtimezone, icalproperty_new_tzid(tzid));
    if (rules.DaylightDate.wMonth != 0) {
        icalcomponent* daylight = icalcomponent_new(ICAL_XDAYLIGHT_COMPONENT);
        // Attached before it is filled, so the parent owns it and frees it with itself even when
        // the rules are refused.
        icalcomponent_add_component(vtimezone, daylight);
        AddTzName(daylight, DaylightNameOf(rules));
        if (!AddTzObservance(daylight, rules.Bias, rules.StandardBias, rules.DaylightBias, rules.DaylightDate))
            return 0;
    }
    icalcomponent* standard = icalcomponent_new(ICAL_XSTANDARD_COMPONENT);
    icalcomponent_add_component(vtimezone, standard);
    AddTzName(standard, CString(std::u16string(platform::ZoneRecordName(rules.StandardName)).c_str()));
    // The biases swap places against the DAYLIGHT call: this change leaves daylight time and
    // enters standard time.
    return AddTzObservance(standard, rules.Bias, rules.DaylightBias, rules.StandardBias, rules.StandardDate);
}

int AddTzObservance(icalcomponent* observance, LONG bias, LONG biasFrom, LONG biasTo, const SYSTEMTIME& transition)
{
    if (biasFrom != 0 && biasTo != 0 && transition.wMonth != 0) {
        QLOG_ERROR(ical::kTwoBiases, CString());
        return 0;
    }
    const bool changes = transition.wMonth != 0;
    // A Windows bias is the minutes added to local time to get UTC, while these offsets are
    // seconds east of UTC, hence the factor -60. Bias 300, biasFrom 0 and biasTo -60 give -18000
    // and -14400, that is UTC-5 to UTC-4.
    const int offsetFrom = changes ? -60 * (bias + biasFrom) : -60 * bias;
    const int offsetTo = changes ? -60 * (bias + biasTo) : -60 * bias;
    // A year in the transition means one fixed date, which a yearly RRULE cannot express. The
    // refusals come before this function adds its first property.
    if (changes && transition.wYear != 0)
        return 0;
    if (changes && (transition.wMonth > 12 || transition.wDay < 1 || transition.wDay > 5 || transition.wDayOfWeek > 6))
        return 0; // not a yearly rule a VTIMEZONE can hold
    icalcomponent_add_property(observance, icalproperty_new_dtstart(ObservanceStart(transition)));
    if (changes) {
        icalrecurrencetype rule;
        icalrecurrencetype_clear(&rule);
        rule.freq = ICAL_YEARLY_RECURRENCE;
        rule.interval = 1;
        rule.week_start = ICAL_SUNDAY_WEEKDAY;
        rule.by_month[0] = short(transition.wMonth);
        const int weekday = transition.wDayOfWeek + 1; // libical: 1 Sunday
        // libical packs week and weekday into one number, 8 * week + weekday, negative when
        // counted from the month's end: the second Sunday is 17, the last Sunday -9.
        rule.by_day[0] = short(transition.wDay >= 5 ? -(8 + weekday) : transition.wDay * 8 + weekday);
        icalcomponent_add_property(observance, icalproperty_new_rrule(rule));
    }
    icalcomponent_add_property(observance, icalproperty_new_tzoffsetfrom(offsetFrom));
    icalcomponent_add_property(observance, icalproperty_new_tzoffsetto(offsetTo));
    return 1;
}

namespace {

// A zone for which AddTimeZone fails is left out, and the caller is not told.
void OfferZones(CICalContext& context, const EventTimes& times, CStringA& out)
{
    CStringA text;
    if (context.AddTimeZone(times.startZone.record, text) && !text.IsEmpty())
        out += text;
    if (context.AddTimeZone(times.endZone.record, text) && !text.IsEmpty())
        out += text;
}

} // namespace

void WriteEventTimeZones(CICalContext& context, const CEventObj& event, const CEventInstance* occurrence,
                         CStringA& out)
{
    if (occurrence) {
        if (!occurrence->IsAllDay())
            OfferZones(context, occurrence->GetTimes(), out);
        return;
    }
    if (!event.IsAllDay())
        OfferZones(context, event.GetTimes(), out);
    if (!event.IsRecurring())
        return;
    // This loop also runs for an all-day series, because one of its exceptions may have a time of
    // day and then needs its zones.
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        const CEventInstance* exception = event.GetExceptionAt(i);
        if (!exception || exception->IsDeleted() || exception->IsAllDay())
            continue;
        OfferZones(context, exception->GetTimes(), out);
    }
}
