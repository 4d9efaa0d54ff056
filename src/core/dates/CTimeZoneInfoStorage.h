// CTimeZoneInfoStorage: the program's list of the time zones the computer knows, read from the
// platform's zone list. Events with a zone of their own, the zone combo box and the calendar
// importers look zones up in it by name, display name or rules; it also supplies a zone's display
// name "(UTC+hh:mm) name". The global options own the one instance and load it; the time-change
// notification asks CheckZoneChanged. Text look-ups compare whole texts exactly.
//
// "tzi.ini" in the install folder maps other zone names (the tzdata names that calendar files use)
// to the platform's zone names, in section "TZName".
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/dates/TimeZones.h"

#include <mutex>
#include <vector>

class QRVN_CORE_EXPORT CTimeZoneInfoItem {
public:
    TIME_ZONE_INFORMATION m_tzi{}; // the rules; StandardName as below, DaylightName empty
    CString m_strStandardName;      // the same text as m_tzi.StandardName
    CString m_strDisplayName;
    CString m_strKeyName;           // the zone's key name when it differs (ignoring case) from its standard name
};

class QRVN_CORE_EXPORT CTimeZoneInfoStorage {
public:
    CTimeZoneInfoStorage() = default;
    virtual ~CTimeZoneInfoStorage();
    CTimeZoneInfoStorage(const CTimeZoneInfoStorage&) = delete;
    CTimeZoneInfoStorage& operator=(const CTimeZoneInfoStorage&) = delete;

    // Rebuilds the list from the platform's zones, sorted west to east, then by display name, at the
    // first look into it (any of the look-ups below, on any thread).
    void Load();
    // The same from given entries (how Load reads the platform's list; tests give their own).
    void LoadEntries(const std::vector<platform::SystemTimeZone>& entries);
    void RemoveAll();
    // True when the computer's zone or its standard/daylight state changed since the last call or Load.
    bool CheckZoneChanged();

    // The tzi.ini path in the install folder, worked out (and its problems logged) once. The list is
    // shared read-only by the threads that read the options, so the two look-ups may run on any of
    // them at once.
    CString GetTziIniPath() const;
    // The value of a key in section "TZName" of tzi.ini (at most 255 characters); empty when absent.
    CString ReadTziName(const CString& name) const;
    // Writes a tzi.ini that maps every tzdata zone name to its platform zone name. False on failure.
    static bool WriteTziIni(const CString& path);

    const CTimeZoneInfoItem* FindByStandardName(const CString& text) const;
    // By StandardName, or by key name where the item has one.
    const CTimeZoneInfoItem* FindByName(const CString& text) const;
    const CTimeZoneInfoItem* FindByDisplayName(const CString& text) const;
    // Equal biases and transition dates; names are not compared.
    const CTimeZoneInfoItem* FindByRules(const TIME_ZONE_INFORMATION& tzi) const;
    // The listed zone's display name, else "(UTC+hh:mm) " and the standard name with "Standard Time"
    // replaced by "Time".
    CString GetDisplayName(const TIME_ZONE_INFORMATION& tzi) const;
    // The name of a zone that is not listed: "(UTC+hh:mm) " and the standard name with "Standard
    // Time" replaced by "Time" (logged).
    static CString FormatUnlistedZoneName(const TIME_ZONE_INFORMATION& tzi);

    int GetCount() const { return int(List().size()); }
    const CTimeZoneInfoItem* GetAt(int index) const { return List().at(size_t(index)); }
    bool IsLoaded() const { return !List().empty() && m_loaded != 0; }
    // Tests point the name file elsewhere.
    void SetTziIniPath(const CString& path);

private:
    void RememberCurrentZone(TIME_ZONE_INFORMATION& tzi, DWORD state);
    void ReadCurrentZone();
    // The list, read from the platform first when Load left it to read.
    const std::vector<CTimeZoneInfoItem*>& List() const;
    void FillList(const std::vector<platform::SystemTimeZone>& entries);
    mutable std::mutex m_listLock;
    mutable bool m_listPending = false;

    int m_loaded = 0;
    int m_currentState = 0;
    CString m_currentStandardName;
    // The name file's path, worked out on the first look-up.
    mutable std::mutex m_tziPathLock;
    mutable int m_tziPathKnown = 0;
    mutable CString m_tziIniPath;
    std::vector<CTimeZoneInfoItem*> m_zones; // owned
};
