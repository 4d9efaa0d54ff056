// CTimeZoneComboList: what the two time-zone combo boxes share: the zones of a CTimeZoneInfoStorage
// by their display names, and one custom entry for a zone the list does not hold (the zone of an item
// from another computer), placed among the listed zones by its offset from UTC.
#pragma once

#include "core/dates/CTimeZoneInfoStorage.h"
#include "ui/controls/LibraryExport.h"

class CComboBox;

class QRVN_UICONTROLS_EXPORT CTimeZoneComboList {
public:
    CTimeZoneComboList() = default;
    CTimeZoneComboList(const CTimeZoneComboList&) = delete;
    CTimeZoneComboList& operator=(const CTimeZoneComboList&) = delete;

    // Adds the storage's zones (item data: the zone item) and sizes the drop-down to the widest name.
    void Fill(CComboBox& combo, const CTimeZoneInfoStorage* storage);
    // Selects the listed zone of the same standard name, else the custom entry (made anew, named by the
    // display name or, without one, by its offset and standard name). The selection's index, or -1
    // when the custom entry cannot be inserted.
    int SelectZone(CComboBox& combo, LPCWSTR displayName, const TIME_ZONE_INFORMATION& zone);
    // The selected entry's zone, or null.
    const CTimeZoneInfoItem* GetSelectedZone(const CComboBox& combo) const;

    int GetCustomIndex() const { return m_customIndex; }

private:
    int m_customIndex = -1;
    const CTimeZoneInfoStorage* m_storage = nullptr;
    CTimeZoneInfoItem m_customZone;
};
