#include "exchange/CImportInfoICAL.h"

#include "core/dates/CTimeZoneInfoStorage.h"

TIME_ZONE_INFO_EX& TIME_ZONE_INFO_EX::operator=(const CTimeZoneInfoItem& zone)
{
    tzi = zone.m_tzi;
    id = zone.m_strKeyName.IsEmpty() ? zone.m_strStandardName : zone.m_strKeyName;
    displayName = zone.m_strDisplayName;
    keyName = zone.m_strKeyName;
    byName = false;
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

void CImportInfoICAL::AddTimeZone(const TIME_ZONE_INFO_EX& zone)
{
    if (FindTimeZone(zone.id))
        return;
    m_timeZoneIndex.emplace(std::u16string(zone.id.GetString()), m_timeZones.size());
    m_timeZones.push_back(zone);
}
