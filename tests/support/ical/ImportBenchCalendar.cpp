/*
 * Builds the benchmark's events and turns them into one iCalendar text. MakeEvents derives each
 * event from its index alone, so a smaller count gives the first events of a larger run.
 * WriteDocument takes such a list, passes one CICalContext through all of its events and puts the
 * zones before the events.
 */
#include "support/ical/ImportBenchCalendar.h"

#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "exchange/CICalContext.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalItemWriter.h"

#include <libical/ical.h>

namespace importbench {

namespace {

const char16_t* const kZones[] = {u"Eastern Standard Time", u"W. Europe Standard Time", u"Tokyo Standard Time"};

} // namespace

std::vector<std::unique_ptr<CEventObj>> MakeEvents(const CTimeZoneInfoStorage& zones, int count)
{
    std::vector<std::unique_ptr<CEventObj>> events;
    for (int i = 0; i < count; ++i) {
        // The lookup result is used at once, so the zone list must hold all three names.
        const TIME_ZONE_INFORMATION& zone = zones.FindByName(kZones[i % 3])->m_tzi;
        auto event = std::make_unique<CEventObj>();
        CString text;
        text.Format(u"bench-%d@example.org", i);
        event->SetGuid(text);
        text.Format(u"Event %d", i);
        event->SetName(text);
        event->SetLocation(u"Room 4");
        // Index 400, for example, gives day 35 and hour 1: 9 February 2026, 9:00 in the zone.
        COleDateTime start = COleDateTime(2026, 1, 5, 8, 0, 0) + COleDateTimeSpan(i % 365, (i / 365) % 10, 0, 0);
        COleDateTime end = start + COleDateTimeSpan(0, 1, 0, 0);
        ZoneTimeToLocalTime(&zone, &start);
        ZoneTimeToLocalTime(&zone, &end);
        event->SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"", u"");
        if (i % kSeriesEvery == 0) {
            // The series start stays in zone time, while start above was converted to local time.
            COleDateTime first = COleDateTime(2026, 1, 5, 8, 0, 0) + COleDateTimeSpan(i % 365, (i / 365) % 10, 0, 0);
            // Midnight plus 84.999 days ends the series late on the day of its thirteenth
            // occurrence, which is therefore still included.
            const COleDateTime day(first.GetYear(), first.GetMonth(), first.GetDay(), 0, 0, 0);
            event->SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kHasEnd |
                                     recur::WeekdayBit(first.GetDayOfWeek()),
                                 1, 1, 0, 0, first, day + COleDateTimeSpan(7.0 * (kSeriesWeeks - 1) + 0.999));
            event->DeleteOccurrence(first + COleDateTimeSpan(14.0));
        }
        events.push_back(std::move(event));
    }
    return events;
}

bool WriteDocument(const std::vector<std::unique_ptr<CEventObj>>& events, std::string& text)
{
    CICalContext context;
    text = BuildCalendarHeader().GetString();
    // Collected apart, because zones and events come up in turn but the zones go first in the
    // text.
    std::string components;
    for (const auto& event : events) {
        CStringA zones;
        WriteEventTimeZones(context, *event, nullptr, zones);
        text += zones.GetString();
        icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        const HRESULT hr = FillEventComponent(context, nullptr, vevent, *event, nullptr);
        if (hr == S_OK)
            components += icalcomponent_as_ical_string(vevent);
        icalcomponent_free(vevent);
        if (hr != S_OK)
            return false;
    }
    text += components;
    text += BuildCalendarFooter().GetString();
    return true;
}

} // namespace importbench
