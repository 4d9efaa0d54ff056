/*
 * Turns calendar drawn items into agenda entries, picking up a completed task's completion date.
 */
#include "items/views/CAgendaViewVisualItem.h"

#include "items/FieldIds.h"
#include "items/ItemFlags.h"

CAgendaViewVisualItem::CAgendaViewVisualItem(const CCalendarVisualItem& item) : CCalendarVisualItem(item)
{
    if (item.m_kind == itemkind::kTask && item.HasFlags(rowflag::kTaskCompleted)) {
        // A missing date cell yields this zero date, which the check below rejects, so m_completed
        // stays zero.
        const COleDateTime none(0.0);
        const COleDateTime completed = item.GetFieldDateTime(fieldid::kDateCompleted, none);
        if (completed.GetStatus() == COleDateTime::valid && completed.m_dt != 0.0)
            m_completed = completed;
    }
}

BYTE CAgendaViewVisualItem::GetShowTimeAs() const
{
    return m_kind == itemkind::kEvent ? m_showTimeAs : 0;
}
