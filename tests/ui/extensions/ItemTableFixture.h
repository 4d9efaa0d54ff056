// CItemTable: a small drawn table of the item tooltip's tests: one row of 30 pixels per visual item,
// 200 pixels wide, showing item tooltips.
#pragma once

#include "framework/CWnd.h"
#include "items/views/CBaseVisualItem.h"
#include "ui/extensions/IItemTooltipTable.h"

#include <memory>
#include <vector>

namespace tooltiptest {

class CItemTable : public CWnd, public IItemTooltipTable {
public:
    std::vector<std::unique_ptr<CBaseVisualItem>> items;
    bool ShowsItemTooltips() const override { return true; }
    int HitTestItem(POINT client, int& index) const override
    {
        index = client.y / 30;
        return client.x < 200 && index < int(items.size()) ? kTableHitItem : 0;
    }
    const CBaseVisualItem* GetVisualItem(int index) const override
    {
        return index >= 0 && index < int(items.size()) ? items[size_t(index)].get() : nullptr;
    }
    RECT GetVisualItemRect(int index) const override { return RECT{0, index * 30, 200, index * 30 + 30}; }
    bool ColorsByFolder(const CBaseVisualItem&) const override { return false; }
    bool GetFolderColors(int, COLORREF&, COLORREF&) const override { return false; }
};

} // namespace tooltiptest
