#include "exchange/CImportInfoICAL.h"

#include <algorithm>
#include <iterator>

#include "core/dates/CTimeZoneInfoStorage.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/ICalZoneLookup.h"

TIME_ZONE_INFO_EX& TIME_ZONE_INFO_EX::operator=(const CTimeZoneInfoItem& zone)
{
    tzi = zone.m_tzi;
    id = zone.m_strKeyName.IsEmpty() ? zone.m_strStandardName : zone.m_strKeyName;
    displayName = zone.m_strDisplayName;
    keyName = zone.m_strKeyName;
    byName = false;
    rulesAloneFromYear = 0;
    byDefinition = false;
    std::fill(std::begin(definedFrom), std::end(definedFrom), 0);
    return *this;
}

void CImportInfoICAL::NoteSkippedItem(const CString& reason)
{
    ++m_skippedItemCount;
    if (m_skipReasons.GetSize() < kMaxSkipReasons)
        m_skipReasons.Add(reason);
}

const TIME_ZONE_INFO_EX* CImportInfoICAL::FindTimeZone(const CString& tzid) const
{
    const auto found = m_timeZoneIndex.find(std::u16string(tzid.GetString()));
    return found == m_timeZoneIndex.end() ? nullptr : &m_timeZones[found->second];
}

void CImportInfoICAL::SetReadingCalendar(bool reading)
{
    m_readingCalendar = reading;
    for (StampMemo& memo : m_stampMemos)
        memo = StampMemo();
    m_zoneSources.clear();
}

void CImportInfoICAL::NoteZoneSource(const CString& tzid, const void* vtimezone)
{
    if (m_readingCalendar)
        m_zoneSources[std::u16string(tzid.GetString())] = vtimezone;
}

const void* CImportInfoICAL::ZoneSourceOf(const CString& tzid) const
{
    const auto found = m_zoneSources.find(std::u16string(tzid.GetString()));
    return found == m_zoneSources.end() ? nullptr : found->second;
}

void CImportInfoICAL::AddTimeZone(const TIME_ZONE_INFO_EX& zone)
{
    if (FindTimeZone(zone.id))
        return;
    m_timeZoneIndex.emplace(std::u16string(zone.id.GetString()), m_timeZones.size());
    m_timeZones.push_back(zone);
    m_zonesOfTzidTexts.clear();
}

const TIME_ZONE_INFO_EX* CImportInfoICAL::ZoneOfTzidText(const char* tzid)
{
    const std::string_view text(tzid ? tzid : "");
    if (const auto found = m_zonesOfTzidTexts.find(text); found != m_zonesOfTzidTexts.end())
        return found->second.get();
    const CString decoded = DecodeICalText(tzid);
    std::unique_ptr<TIME_ZONE_INFO_EX> zone;
    if (const TIME_ZONE_INFO_EX* known = FindTimeZone(decoded)) {
        zone = std::make_unique<TIME_ZONE_INFO_EX>(*known);
    } else {
        zone = std::make_unique<TIME_ZONE_INFO_EX>();
        if (!FindZoneForTzid(decoded, *zone))
            zone.reset();
    }
    return m_zonesOfTzidTexts.emplace(std::string(text), std::move(zone)).first->second.get();
}
