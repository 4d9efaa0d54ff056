/*
 * Lists time zones in a combo box and keeps at most one extra entry for an unlisted zone. Each
 * entry's item data points to its zone: into the storage for listed zones, to m_customZone for the
 * extra one. The storage and this object must therefore outlive the entries. m_customIndex stays
 * right only while nobody else inserts or removes entries before it.
 */
#include "ui/controls/CTimeZoneComboList.h"

#include "controls/CComboBox.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>

void CTimeZoneComboList::Fill(CComboBox& combo, const CTimeZoneInfoStorage* storage)
{
    m_storage = storage;
    HDC dc = GetDC(combo.m_hWnd);
    // The widths are right only when measured in the combo box's own font.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(combo.SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int widest = 0;
    for (int i = 0; storage && i < storage->GetCount(); ++i) {
        const CTimeZoneInfoItem* item = storage->GetAt(i);
        if (!item)
            continue;
        // The data is set at the index AddString returns, since a sorted box may put the string
        // anywhere.
        combo.SetItemData(combo.AddString(item->m_strDisplayName), reinterpret_cast<uintptr_t>(item));
        SIZE extent{};
        GetTextExtentPoint32W(dc, item->m_strDisplayName, item->m_strDisplayName.GetLength(), &extent);
        widest = std::max(widest, int(extent.cx + metrics.tmAveCharWidth));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(combo.m_hWnd, dc);
    // With a widest name of 300, edges of 2 and a scroll bar of 17, the list becomes 321 pixels
    // wide.
    combo.SetDroppedWidth(UINT(widest + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL)));
}

int CTimeZoneComboList::SelectZone(CComboBox& combo, LPCWSTR displayName, const TIME_ZONE_INFORMATION& zone)
{
    const CString standardName(zone.StandardName);
    for (int i = 0; i < combo.GetCount(); ++i) {
        const auto* item = reinterpret_cast<const CTimeZoneInfoItem*>(combo.GetItemData(i));
        // The custom entry is compared too, so asking again for the same unlisted zone selects it
        // as it stands.
        if (item && item->m_strStandardName == standardName)
            return combo.SetCurSel(i);
    }
    // The old entry goes before m_customZone is overwritten, because its item data points there,
    // and before the new position is counted.
    if (m_customIndex >= 0)
        combo.DeleteString(UINT(m_customIndex));
    m_customIndex = -1;
    m_customZone.m_strDisplayName =
        displayName && *displayName ? CString(displayName) : CTimeZoneInfoStorage::FormatUnlistedZoneName(zone);
    m_customZone.m_tzi = zone;
    m_customZone.m_strStandardName = standardName;
    // West to east: before the first listed zone further east.
    int position = combo.GetCount();
    for (int i = 0; i < combo.GetCount(); ++i) {
        const auto* item = reinterpret_cast<const CTimeZoneInfoItem*>(combo.GetItemData(i));
        // Bias is UTC minus local time, so it falls towards the east: a zone with -60 goes after 0
        // and before -120. Zones of equal bias stay ahead of it.
        if (item && item->m_tzi.Bias < zone.Bias) {
            position = i;
            break;
        }
    }
    const int index = combo.InsertString(position, m_customZone.m_strDisplayName);
    if (index < 0)
        return -1;
    combo.SetItemData(index, reinterpret_cast<uintptr_t>(&m_customZone));
    m_customIndex = index;
    return combo.SetCurSel(index);
}

// The custom zone's contents behind this pointer change when SelectZone builds another custom
// entry.
const CTimeZoneInfoItem* CTimeZoneComboList::GetSelectedZone(const CComboBox& combo) const
{
    const int selection = combo.GetCurSel();
    if (selection < 0 || selection >= combo.GetCount())
        return nullptr;
    return reinterpret_cast<const CTimeZoneInfoItem*>(combo.GetItemData(selection));
}
