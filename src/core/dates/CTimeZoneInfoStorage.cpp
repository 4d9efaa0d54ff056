/*
 * Keeps the system's time zones as a list sorted from west to east and finds entries by name,
 * display name or rules. Load only marks the list as pending; the first lookup goes through List,
 * which fills it under m_listLock, while LoadEntries fills it at once from given entries. The
 * storage owns the items, so a pointer from a Find method is good only until the next Load or
 * LoadEntries. It also remembers the current zone, for CheckZoneChanged, and the path of tzi.ini,
 * under a lock of its own.
 */
#include "core/dates/CTimeZoneInfoStorage.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "platform/files/DesktopAssociations.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "platform/files/PrivateProfile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr size_t kTziSize = 44;

CString NameOf(const WCHAR (&name)[32])
{
    return CString(platform::ZoneRecordName(name));
}

// Cuts the name to 31 units and fills the rest with zeros, so the record stays terminated and
// keeps nothing of an older name: of 40 units the last 9 are lost.
void SetName(WCHAR (&target)[32], const CString& name)
{
    int n = std::min(name.GetLength(), 31);
    std::copy_n(name.GetString(), n, target);
    std::fill(target + n, target + 32, WCHAR(0));
}

// One zone of the platform's list as an item; null (logged) when its rules are unusable.
std::unique_ptr<CTimeZoneInfoItem> MakeItem(const platform::SystemTimeZone& entry)
{
    CString keyName(entry.keyName.c_str());
    if (entry.tzi.empty()) {
        QLOG_LINE(CString(u"Time zone without rules: ") + keyName, 2);
        return nullptr;
    }
    if (entry.tzi.size() != kTziSize) {
        CString text;
        text.Format(u"Time zone %s: rules of %u bytes", keyName.GetString(), unsigned(entry.tzi.size()));
        QLOG_LINE(text, 3);
        return nullptr;
    }
    auto item = std::make_unique<CTimeZoneInfoItem>();
    platform::ParseTziBytes(entry.tzi, item->m_tzi);

    CString name(entry.standardName.c_str());
    if (name.IsEmpty()) {
        QLOG_LINE(CString(u"Time zone without standard name: ") + keyName, 2);
        name = keyName;
    }
    // An empty m_strKeyName means that the key name equals the standard name, apart from case;
    // FindByName tests for this.
    if (name.CompareNoCase(keyName) != 0)
        item->m_strKeyName = keyName;
    SetName(item->m_tzi.StandardName, name);
    SetName(item->m_tzi.DaylightName, CString());
    // Read back from the record, so that both copies have the same cut to 31 units.
    item->m_strStandardName = NameOf(item->m_tzi.StandardName);

    item->m_strDisplayName = CString(entry.displayName.c_str());
    if (item->m_strDisplayName.IsEmpty()) {
        QLOG_LINE(CString(u"Time zone without display name: ") + keyName, 2);
        item->m_strDisplayName = keyName;
    }
    return item;
}

} // namespace

CTimeZoneInfoStorage::~CTimeZoneInfoStorage()
{
    RemoveAll();
}

void CTimeZoneInfoStorage::RememberCurrentZone(TIME_ZONE_INFORMATION& tzi, DWORD state)
{
    m_currentState = int(state);
    m_currentStandardName = NameOf(tzi.StandardName);
}

void CTimeZoneInfoStorage::Load()
{
    // Called for its effect: it settles the path and logs a missing file now.
    GetTziIniPath();
    ReadCurrentZone();
    // The platform's list (every zone of the system's time-zone data, read and turned into rules) is
    // read at the first look into it: most starts never look, and the program and its synchronization
    // library each load their options at the start.
    std::lock_guard lock(m_listLock);
    RemoveAll();
    // Must follow RemoveAll, which clears the flag; the other way round the list would stay empty.
    m_listPending = true;
}

void CTimeZoneInfoStorage::LoadEntries(const std::vector<platform::SystemTimeZone>& entries)
{
    ReadCurrentZone();
    std::lock_guard lock(m_listLock);
    m_listPending = false;
    FillList(entries);
}

void CTimeZoneInfoStorage::ReadCurrentZone()
{
    TIME_ZONE_INFORMATION current{};
    DWORD state = GetTimeZoneInformation(&current);
    RememberCurrentZone(current, state);
    CString text;
    text.Format(u"Current time zone: state %d, %s", m_currentState, m_currentStandardName.GetString());
    QLOG_LINE(text, 0);
}

// Fills the list on first use, though const. The flag is cleared first, so a platform list that
// comes back empty is not asked for again until the next Load. The lock covers the filling, not
// the caller's walk through the returned reference, so the list must not be reloaded meanwhile.
const std::vector<CTimeZoneInfoItem*>& CTimeZoneInfoStorage::List() const
{
    std::lock_guard lock(m_listLock);
    if (m_listPending) {
        m_listPending = false;
        const_cast<CTimeZoneInfoStorage*>(this)->FillList(platform::EnumSystemTimeZones());
    }
    return m_zones;
}

// Call with m_listLock held. With no entries the old list is gone all the same and m_loaded stays
// 0; an unusable entry is left out and the rest are kept.
void CTimeZoneInfoStorage::FillList(const std::vector<platform::SystemTimeZone>& entries)
{
    CString text;
    RemoveAll();
    if (entries.empty()) {
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), CString(u"The system's time-zone list is not available"));
        return;
    }
    text.Format(u"Time zones: %u", unsigned(entries.size()));
    QLOG_LINE(text, 0);
    for (const auto& entry : entries)
        if (auto item = MakeItem(entry))
            m_zones.push_back(item.release());

    // Bias is the minutes to add to local time to get UTC, so larger means further west: 300
    // (UTC-5) comes before -60 (UTC+1). Equal bias goes by display name.
    std::stable_sort(m_zones.begin(), m_zones.end(), [](const CTimeZoneInfoItem* a, const CTimeZoneInfoItem* b) {
        if (a->m_tzi.Bias != b->m_tzi.Bias)
            return a->m_tzi.Bias > b->m_tzi.Bias; // west before east
        return a->m_strDisplayName.Std() < b->m_strDisplayName.Std();
    });
    m_loaded = 1;
}

// Takes no lock of its own, because Load and the callers of FillList already hold m_listLock.
void CTimeZoneInfoStorage::RemoveAll()
{
    for (CTimeZoneInfoItem* item : m_zones)
        delete item;
    m_zones.clear();
    m_loaded = 0;
    m_listPending = false;
}

bool CTimeZoneInfoStorage::CheckZoneChanged()
{
    platform::RefreshLocalTimeZone(); // the system's zone file may have changed under us
    TIME_ZONE_INFORMATION current{};
    DWORD state = GetTimeZoneInformation(&current);
    // The state counts as well as the name: going from standard time (1) to daylight time (2) in
    // the same zone is a change. The new values then become the baseline, so a change is reported
    // once.
    if (int(state) == m_currentState && NameOf(current.StandardName) == m_currentStandardName)
        return false;
    RememberCurrentZone(current, state);
    CString text;
    text.Format(u"Time zone changed: state %d, %s", m_currentState, m_currentStandardName.GetString());
    QLOG_LINE(text, 2);
    return true;
}

void CTimeZoneInfoStorage::SetTziIniPath(const CString& path)
{
    std::lock_guard<std::mutex> lock(m_tziPathLock);
    m_tziIniPath = path;
    m_tziPathKnown = 1;
}

CString CTimeZoneInfoStorage::GetTziIniPath() const
{
    std::lock_guard<std::mutex> lock(m_tziPathLock);
    // The flag, not the text, tells that the path is settled: an empty path is remembered too, so
    // the install setting is not read again.
    if (m_tziPathKnown)
        return m_tziIniPath;
    m_tziPathKnown = 1;
    CString folder = ReadInstallSetting(u"Path");
    if (folder.IsEmpty()) {
        // No install folder: no name file either (a bare "tzi.ini" would be read from wherever the
        // program happens to run).
        QLOG_ERROR(QRVN_E_MODULE_MISSING, CString(u"The install folder is not known"));
        m_tziIniPath.Empty();
        return m_tziIniPath;
    }
    m_tziIniPath = folder;
    AppendPath(m_tziIniPath, CString(u"tzi.ini"));
    // A missing file is only logged; the path stays, so a file put there later is found.
    if (!FileExists(m_tziIniPath))
        QLOG_ERROR(HRESULT(ERROR_FILE_NOT_FOUND), m_tziIniPath);
    return m_tziIniPath;
}

// Empty when the path is unknown or the name has no entry; the buffer cuts a value to 255 units.
CString CTimeZoneInfoStorage::ReadTziName(const CString& name) const
{
    CString path = GetTziIniPath();
    WCHAR buffer[256] = {0};
    if (path.IsEmpty())
        return CString();
    GetPrivateProfileStringW(u"TZName", name, u"", buffer, 256, path);
    return CString(buffer);
}

bool CTimeZoneInfoStorage::WriteTziIni(const CString& path)
{
    // ReadTziName looks in the section written first, [TZName], with the calendar file's name as
    // the key.
    std::string text = "; Zone names of calendar files and the system's zone names they stand for.\r\n[TZName]\r\n";
    for (const auto& [ianaId, zoneName] : platform::EnumZoneNameMapping())
        text += ianaId + "=" + platform::Utf16ToUtf8(zoneName) + "\r\n";
    // The way back: the tzdata name the mapping data gives a system zone for the world at large.
    text += "; The tzdata name of each system zone.\r\n[TZDefault]\r\n";
    for (const platform::SystemTimeZone& zone : platform::EnumSystemTimeZones())
        text += platform::Utf16ToUtf8(zone.keyName) + "=" + zone.ianaId + "\r\n";
    // Readers see the old file or the new one, never a part, and a stray file named like a temporary
    // one is neither followed nor overwritten.
    return platform::WriteFileAtomically(platform::Utf16ToUtf8(path.GetString()), text, 0644) == ERROR_SUCCESS;
}

const CTimeZoneInfoItem* CTimeZoneInfoStorage::FindByStandardName(const CString& text) const
{
    for (const CTimeZoneInfoItem* item : List())
        if (item->m_strStandardName == text)
            return item;
    return nullptr;
}

const CTimeZoneInfoItem* CTimeZoneInfoStorage::FindByName(const CString& text) const
{
    // The key name is compared only when set, so an empty text does not match the items without
    // one.
    for (const CTimeZoneInfoItem* item : List())
        if (NameOf(item->m_tzi.StandardName) == text || (!item->m_strKeyName.IsEmpty() && item->m_strKeyName == text))
            return item;
    return nullptr;
}

const CTimeZoneInfoItem* CTimeZoneInfoStorage::FindByDisplayName(const CString& text) const
{
    for (const CTimeZoneInfoItem* item : List())
        if (item->m_strDisplayName == text)
            return item;
    return nullptr;
}

// Several zones may share the same rules; the first in list order is returned.
const CTimeZoneInfoItem* CTimeZoneInfoStorage::FindByRules(const TIME_ZONE_INFORMATION& tzi) const
{
    for (const CTimeZoneInfoItem* item : List())
        if (platform::SameZoneRules(item->m_tzi, tzi))
            return item;
    return nullptr;
}

// Looks up by name alone: for a listed zone the rules in tzi play no part.
CString CTimeZoneInfoStorage::GetDisplayName(const TIME_ZONE_INFORMATION& tzi) const
{
    if (const CTimeZoneInfoItem* item = FindByName(NameOf(tzi.StandardName)))
        return item->m_strDisplayName;
    return FormatUnlistedZoneName(tzi);
}

CString CTimeZoneInfoStorage::FormatUnlistedZoneName(const TIME_ZONE_INFORMATION& tzi)
{
    CString standardName = NameOf(tzi.StandardName);
    LONG bias = tzi.Bias < 0 ? -tzi.Bias : tzi.Bias;
    CString text;
    // The sign is turned round because Bias leads from local time to UTC: -330 gives 330 / 60 = 5
    // and 330 % 60 = 30, so "(UTC+05:30) ". 300 with "Eastern Standard Time" ends as "(UTC-05:00)
    // Eastern Time".
    text.Format(u"(UTC%c%02d:%02d) ", tzi.Bias <= 0 ? u'+' : u'-', int(bias / 60), int(bias % 60));
    standardName.Replace(u"Standard Time", u"Time");
    text += standardName;
    QLOG_LINE(text, 2);
    return text;
}
