/*
 * Looks up time zones in both directions between Google's names and the zone list, with the ini
 * file as the translation table. A name that the table lacks is tried as it stands before the
 * lookup gives up. The fallback differs by direction: towards the program the computer's zone is
 * filled in, towards Google the output stays untouched.
 */
#include "sync/GoogleZoneNames.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CLogMan.h"
#include "platform/files/PrivateProfile.h"

namespace {

CString ReadTziDefault(const CTimeZoneInfoStorage& zones, const CString& key)
{
    const CString path = zones.GetTziIniPath();
    WCHAR buffer[256] = {0};
    if (path.IsEmpty())
        return CString();
    // A missing key gives the empty default, which the caller takes as "no Google name".
    GetPrivateProfileStringW(u"TZDefault", key, u"", buffer, 256, path);
    return CString(buffer);
}

void ComputerZone(TIME_ZONE_INFORMATION& zone)
{
    zone = TIME_ZONE_INFORMATION{};
    GetTimeZoneInformation(&zone);
}

} // namespace

bool ZoneNameToTimeZone(const CTimeZoneInfoStorage& zones, const CString& googleName, TIME_ZONE_INFORMATION& zone)
{
    if (googleName.IsEmpty()) {
        QLOG_ERROR(HRESULT(1), CString());
        ComputerZone(zone);
        return false;
    }
    CString zoneName = zones.ReadTziName(googleName);
    if (zoneName.IsEmpty())
        zoneName = googleName;
    // The display name is tried only after the first lookup fails, so a standard or key name wins
    // over an equal display name.
    const CTimeZoneInfoItem* item = zones.FindByName(zoneName);
    if (!item)
        item = zones.FindByDisplayName(zoneName);
    if (item) {
        zone = item->m_tzi;
        return true;
    }
    QLOG_LINE(CString(u"TZ-W-") + googleName, 2);
    ComputerZone(zone);
    return false;
}

bool TimeZoneToZoneName(const CTimeZoneInfoStorage& zones, const CString& zoneName, CString& googleName)
{
    CString key = zoneName;
    if (const CTimeZoneInfoItem* item = zones.FindByName(zoneName)) {
        // "TZDefault" is read by key name; a zone without one is looked up by its standard name,
        // and an unlisted zone by the name given.
        key = item->m_strKeyName.IsEmpty() ? item->m_strStandardName : item->m_strKeyName;
    } else {
        QLOG_LINE(zoneName, 3);
    }
    const CString value = ReadTziDefault(zones, key);
    if (value.IsEmpty()) {
        QLOG_LINE(key, 3);
        return false;
    }
    googleName = value;
    return true;
}

CString ZoneOffsetName(LONG bias)
{
    // The sign is split off first, since dividing -330 directly would give negative hours and
    // minutes.
    const LONG minutes = bias < 0 ? -bias : bias;
    CString text;
    text.Format(u"GMT%c%02d:%02d", bias > 0 ? u'-' : u'+', int(minutes / 60), int(minutes % 60));
    return text;
}
