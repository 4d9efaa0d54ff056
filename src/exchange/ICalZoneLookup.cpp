/*
 * Finds a zone record for a TZID and turns zoned property times into UTC. FindZoneForTzid tries
 * the configured zone list, then the Windows name of a tzdata zone, then the tzdata rules
 * themselves, and marks its result byName. ResolveTimeByZoneName converts through that lookup,
 * while ResolveTimeByRunZone uses the run's own record and refuses one marked byName. Both write
 * the time only on success, so false leaves it as it was.
 */
#include "exchange/ICalZoneLookup.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "core/dates/SupportTimeZone.h"
#include "core/text/StringConversions.h"
#include "exchange/ICalConversions.h"
#include "exchange/ICalReaderSupport.h"
#include "platform/dates/TimeZones.h"

#include "core/libraries/LibicalLibrary.h"

#include <string>

namespace {

const CTimeZoneInfoStorage* ListedZones()
{
    return GetCoreOptions()->timeZones.get();
}

const CTimeZoneInfoItem* ListedZoneOfName(const CTimeZoneInfoStorage& zones, const CString& name)
{
    // A text that fits several zones gets the one with that display name first, then the one with
    // that name; tzi.ini is asked only when both fail.
    if (const CTimeZoneInfoItem* zone = zones.FindByDisplayName(name))
        return zone;
    if (const CTimeZoneInfoItem* zone = zones.FindByName(name))
        return zone;
    const CString mapped = zones.ReadTziName(name);
    return mapped.IsEmpty() ? nullptr : zones.FindByName(mapped);
}

// The tzdata zone of a TZID: the library knows plain tzdata names and the prefixed forms other
// programs write ("/mozilla.org/20050126_1/Europe/Berlin").
std::string TzdataZoneOf(const std::string& tzid)
{
    icaltimezone* builtin = icaltimezone_get_builtin_timezone_from_tzid(tzid.c_str());
    if (!builtin)
        builtin = icaltimezone_get_builtin_timezone(tzid.c_str());
    const char* location = builtin ? icaltimezone_get_location(builtin) : nullptr;
    return location ? std::string(location) : std::string();
}

} // namespace

bool FindZoneForTzid(const CString& tzid, TIME_ZONE_INFO_EX& zone)
{
    if (tzid.IsEmpty())
        return false;
    const CTimeZoneInfoStorage* zones = ListedZones();
    if (zones) {
        if (const CTimeZoneInfoItem* listed = ListedZoneOfName(*zones, tzid)) {
            zone = *listed;
            zone.byName = true;
            return true;
        }
    }
    const std::string utf8 = WideToUtf8Std(tzid);
    std::string tzdata = utf8;
    // The text is first taken as a tzdata name as it stands; TzdataZoneOf is needed only when that
    // gives no Windows name.
    std::u16string windowsName = platform::ZoneNameForIanaId(tzdata);
    if (windowsName.empty()) {
        tzdata = TzdataZoneOf(utf8);
        if (tzdata.empty())
            return false;
        windowsName = platform::ZoneNameForIanaId(tzdata);
    }
    if (zones && !windowsName.empty()) {
        if (const CTimeZoneInfoItem* listed = zones->FindByName(CString(windowsName.c_str()))) {
            zone = *listed;
            zone.byName = true;
            return true;
        }
    }
    // A tzdata zone without a Windows zone ("Etc/GMT+5"): its current rules under the TZID.
    TIME_ZONE_INFO_EX record;
    // Also reached when the Windows zone is not in the list or there is no list. The rules go into
    // a local record, so a failure leaves the caller's zone untouched.
    if (!platform::MakeZoneRecord(tzdata, std::u16string(tzid.GetString()), std::u16string(tzid.GetString()),
                                  record.tzi))
        return false;
    record.id = tzid;
    record.displayName = tzid;
    record.byName = true;
    zone = record;
    return true;
}

bool ResolveTimeByZoneName(icalproperty* property, icaltimetype& time)
{
    icalparameter* parameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    TIME_ZONE_INFO_EX zone;
    // A DATE has no time of day to shift, so it is refused before the lookup.
    if (!tzid || time.is_date || !FindZoneForTzid(DecodeICalText(tzid), zone))
        return false;
    COleDateTime date;
    if (!ICalFieldsToDateTime(time.year, time.month, time.day, time.hour, time.minute, time.second, date) ||
        !ZoneTimeToUtc(&zone.tzi, &date))
        return false;
    // Starting from the null time drops the old zone and flags; 14:00 in Berlin in January leaves
    // here as 13:00 with the UTC zone set.
    time = icaltime_null_time();
    time.year = date.GetYear();
    time.month = date.GetMonth();
    time.day = date.GetDay();
    time.hour = date.GetHour();
    time.minute = date.GetMinute();
    time.second = date.GetSecond();
    time.zone = icaltimezone_get_utc_timezone();
    return true;
}

bool FindUtcZone(TIME_ZONE_INFO_EX& zone)
{
    const CTimeZoneInfoStorage* zones = ListedZones();
    const CTimeZoneInfoItem* utc = zones ? zones->FindByName(u"UTC") : nullptr;
    if (!utc)
        return false;
    zone = *utc;
    return true;
}

bool ResolveTimeByRunZone(CImportInfoICAL& context, icalproperty* property, icaltimetype& time)
{
    if (time.is_date || icaltime_is_utc(time) || !property)
        return false;
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (!tzid || !*tzid)
        return false;
    const TIME_ZONE_INFO_EX* zone = context.ZoneOfTzidText(tzid);
    // With rulesAloneFromYear 2007 a time in 2006 is refused and one in 2007 goes on; a value of 0
    // or less refuses every year.
    if (!zone || zone->byName || zone->rulesAloneFromYear <= 0 || time.year < zone->rulesAloneFromYear)
        return false;
    // The same TZID can stand for different VTIMEZONEs, so the library's zone must come from the
    // very component the record was made of, compared by address.
    const void* source = context.ZoneSourceOf(zone->id);
    icaltimezone* library = source ? LibraryZoneOfPropertyTime(property, time) : nullptr;
    if (!library || icaltimezone_get_component(library) != source)
        return false;
    const SYSTEMTIME local{WORD(time.year),  WORD(time.month),  0, WORD(time.day),
                           WORD(time.hour), WORD(time.minute), WORD(time.second), 0};
    SYSTEMTIME utc;
    // The range tests stand before the conversion because local was filled by casts to WORD, where
    // an hour of -1 becomes 65535; the || keeps such a time from being converted.
    if (time.year < 1601 || time.month < 1 || time.day < 1 || time.hour < 0 || time.minute < 0 || time.second < 0 ||
        !platform::RecordWallTimeToUtcOnce(zone->tzi, local, utc))
        return false;
    icaltimetype converted = icaltime_null_time();
    converted.year = utc.wYear;
    converted.month = utc.wMonth;
    converted.day = utc.wDay;
    converted.hour = utc.wHour;
    converted.minute = utc.wMinute;
    converted.second = utc.wSecond;
    converted.zone = icaltimezone_get_utc_timezone();
    time = converted;
    return true;
}
