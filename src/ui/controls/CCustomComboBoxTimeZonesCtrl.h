// CCustomComboBoxTimeZonesCtrl: the themed combo box of the time zones (CTimeZoneComboList), drawn as
// the themed combo base draws its items.
#pragma once

#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CTimeZoneComboList.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CCustomComboBoxTimeZonesCtrl : public CCustomComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxTimeZonesCtrl)
public:
    CCustomComboBoxTimeZonesCtrl() = default;

    void Fill(const CTimeZoneInfoStorage* storage) { m_zones.Fill(*this, storage); }
    int SelectZone(LPCWSTR displayName, const TIME_ZONE_INFORMATION& zone) { return m_zones.SelectZone(*this, displayName, zone); }
    const CTimeZoneInfoItem* GetSelectedZone() const { return m_zones.GetSelectedZone(*this); }
    int GetCustomIndex() const { return m_zones.GetCustomIndex(); }

private:
    CTimeZoneComboList m_zones;
};
