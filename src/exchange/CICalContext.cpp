/*
 * Keeps the state of one iCalendar job and converts times and zones for it. The constructor loads
 * libical and the destructor releases it, so libical calls belong within the object's life.
 * Reading uses ResolveTimeToUtc, which depends on the reference year; writing offers each zone to
 * AddTimeZone and later asks FindTzid for the identifier, both working on the map keyed by the
 * zone's standard name.
 */
#include "exchange/CICalContext.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "core/log/ProductInfo.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/text/StringConversions.h"
#include "exchange/ICalDocument.h"
#include "exchange/LibicalSupport.h"
#include "platform/registry/Registry.h"

namespace {

// The zone of the TZID parameter of the component's first property of the kind, from the component's
// own VTIMEZONEs or its parent's.
icaltimezone* FindPropertyZone(icalcomponent* component, icalproperty_kind kind)
{
    // For a VCALENDAR this gives the component inside it; any other component comes back itself.
    icalcomponent* inner = icalcomponent_get_inner(component);
    icalproperty* property = inner ? icalcomponent_get_first_property(inner, kind) : nullptr;
    icalparameter* parameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (!tzid || !*tzid)
        return nullptr;
    icaltimezone* zone = icalcomponent_get_timezone(component, tzid);
    if (!zone && icalcomponent_get_parent(component))
        zone = icalcomponent_get_timezone(icalcomponent_get_parent(component), tzid);
    return zone;
}

} // namespace

CICalContext::CICalContext()
{
    LoadICalLibrary();
    LoadOptions();
}

CICalContext::~CICalContext()
{
    ReleaseICalLibrary();
}

void CICalContext::LoadOptions()
{
    m_ic01 = int(GetProfileInt(u"IE\\Export", u"IC01", 0));
    m_icru = int(GetProfileInt(u"IE\\Export", u"ICRU", 1));
    const CString syncKey = GetProgramRegistryPath(nullptr, u"Sync");
    m_p70 = int(RegReadDword(HKEY_CURRENT_USER, syncKey, u"P70", 1));
    m_referenceYear = 0;
}

int CICalContext::ResolveTimeToUtc(icalcomponent* component, icalproperty_kind kind, icaltimetype& time) const
{
    if (icaltime_is_null_time(time))
        return 0;
    if (icaltime_is_utc(time))
        return 1;
    if (!time.zone) {
        // Without a component there is nowhere to look for a TZID, so a time without zone fails.
        icaltimezone* zone = component ? FindPropertyZone(component, kind) : nullptr;
        if (!zone)
            return 0;
        time.zone = zone;
    }
    int shift = 0;
    if (m_p70 != 0 && m_referenceYear > 0 && time.year < m_referenceYear) {
        // The Gregorian calendar repeats its weekdays every 28 years between skipped leap years,
        // so rules such as "last Sunday" fall on the same dates. With reference year 2007, the
        // year 2000 gives (7 + 29) / 28 = 1 cycle and becomes 2028; 1980 gives (27 + 29) / 28 = 2
        // cycles and becomes 2036. The result lies at least two years past the reference year.
        shift = 28 * ((m_referenceYear - time.year + 29) / 28);
        time.year += shift;
    }
    time = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
    // Taking off the same shift also holds when the conversion crossed New Year.
    time.year -= shift;
    return 1;
}

int CICalContext::AddTimeZone(const TIME_ZONE_INFORMATION& zone, CStringA& text)
{
    text.Empty();
    const std::u16string standardName(platform::ZoneRecordName(zone.StandardName));
    if (standardName.empty())
        return 0;
    if (m_timeZones.count(standardName))
        return 1;

    TIME_ZONE_INFORMATION rules = zone;
    CString name(standardName.c_str());
    const auto options = GetCoreOptions();
    // A zone found in the options replaces both the rules and the name, so the TZID is then the
    // key name, or the standard name if there is no key name.
    const CTimeZoneInfoItem* known = options->timeZones ? options->timeZones->FindByName(name) : nullptr;
    if (known) {
        rules = known->m_tzi;
        name = known->m_strKeyName.IsEmpty() ? known->m_strStandardName : known->m_strKeyName;
    }
    icalcomponent* vtimezone = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    if (!vtimezone)
        return 0;
    const CStringA tzid = WideToUtf8(name);
    if (BuildVTimeZone(vtimezone, rules, tzid)) {
        // The returned string belongs to libical; the assignment copies it.
        text = icalcomponent_as_ical_string(vtimezone);
        m_timeZones[std::u16string(platform::ZoneRecordName(rules.StandardName))] = tzid;
        // The writers look the zone up by the name the event carries.
        m_timeZones[standardName] = tzid;
    }
    icalcomponent_free(vtimezone);
    // An empty text here means that BuildVTimeZone refused the zone, and nothing was added to the
    // map.
    return text.IsEmpty() ? 0 : 1;
}

std::optional<CStringA> CICalContext::FindTzid(const TIME_ZONE_INFORMATION& zone) const
{
    const auto found = m_timeZones.find(std::u16string(platform::ZoneRecordName(zone.StandardName)));
    if (found == m_timeZones.end())
        return std::nullopt;
    return found->second;
}
