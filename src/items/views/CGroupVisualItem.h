// CGroupVisualItem: the group row of the pad tables and the day header of the agenda: a drawn
// calendar item whose caption sits in field 15 and whose key (the spare index) ties it to the item
// rows of its group. The item count is the number of item rows the layout found under it (pads) or
// of drawn items of its day (agenda); the state bit 0x40 marks a collapsed group.
#pragma once

#include "items/views/CCalendarVisualItem.h"
#include "items/views/LibraryExport.h"

class QRVN_ITEMVIEWS_EXPORT CGroupVisualItem : public CCalendarVisualItem {
public:
    CGroupVisualItem() = default;
    CGroupVisualItem(const CGroupVisualItem&) = default;
    ~CGroupVisualItem() override = default;

    CBaseVisualItem* Clone() const override { return new CGroupVisualItem(*this); }
    BOOL IsGroupItem() const override { return TRUE; }
    BOOL IsAgendaItem() const override { return FALSE; }

    int m_itemCount = 0; // the group value the owning table keeps: its item count; 0 when made
};
