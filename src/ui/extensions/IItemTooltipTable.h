// IItemTooltipTable: what the item tooltip asks of a drawn table (the calendar grids, the agenda, the
// lists): whether it shows item tooltips, what lies under a point, the visual item at an index with
// its rectangle, and how the table colours it. The tables implement it.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/extensions/LibraryExport.h"

class CBaseVisualItem;

// The hit code of a point on an item.
constexpr int kTableHitItem = 5;

class QRVN_UIEXTENSIONS_EXPORT IItemTooltipTable {
public:
    virtual ~IItemTooltipTable() = default;
    virtual bool ShowsItemTooltips() const = 0;
    // The hit code of a point in client coordinates and the index of the visual item there.
    virtual int HitTestItem(POINT client, int& index) const = 0;
    // The visual item at the index; null outside the items or for a group row.
    virtual const CBaseVisualItem* GetVisualItem(int index) const = 0;
    // The item's rectangle in client coordinates.
    virtual RECT GetVisualItemRect(int index) const = 0;
    // Whether the table colours the item by its folder (tables that colour all items, or events only).
    virtual bool ColorsByFolder(const CBaseVisualItem& item) const = 0;
    // The folder's fill and text colours; false for a folder without colours.
    virtual bool GetFolderColors(int folder, COLORREF& fill, COLORREF& text) const = 0;
};
