// CTimeZonesComboBox: the plain combo box of the time zones (CTimeZoneComboList).
#pragma once

#include "controls/CComboBox.h"
#include "ui/controls/CTimeZoneComboList.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CTimeZonesComboBox : public CComboBox {
    DECLARE_DYNAMIC(CTimeZonesComboBox)
public:
    CTimeZonesComboBox() = default;

    // m_zones does not keep the box, so each call hands it over again.
    void Fill(const CTimeZoneInfoStorage* storage) { m_zones.Fill(*this, storage); }
    int SelectZone(LPCWSTR displayName, const TIME_ZONE_INFORMATION& zone) { return m_zones.SelectZone(*this, displayName, zone); }
    const CTimeZoneInfoItem* GetSelectedZone() const { return m_zones.GetSelectedZone(*this); }

private:
    // One list per box: it remembers the index of this box's custom entry and holds the zone which
    // that entry's item data points to.
    CTimeZoneComboList m_zones;
};
