/*
 * Copies a visual item into a flat record, so that the tooltip's questions are answered from the
 * record's own kind and flags. TakeVisualItem sets those two first, because HasReminder, which it
 * calls further down, reads them and not the item.
 */
#include "ui/extensions/ItemTooltipRecord.h"

#include "core/dates/DurationTexts.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"

bool ItemTooltipRecord::HasReminder() const { return (flags & rowflag::kReminder) != 0; }
// Only a task can lack a start: for the other kinds the flag is not looked at.
bool ItemTooltipRecord::HasStart() const { return kind != itemkind::kTask || (flags & rowflag::kTaskStart); }
bool ItemTooltipRecord::HasDue() const { return kind != itemkind::kTask || (flags & rowflag::kTaskDue); }

void ItemTooltipRecord::TakeVisualItem(const CBaseVisualItem& item)
{
    kind = item.m_kind == itemkind::kEventInstance ? itemkind::kEvent : item.m_kind;
    flags = item.m_flags;
    itemId = item.m_uid;
    folderId = item.m_folderUid;
    categoryId = item.m_categoryUid;
    categoryColor = item.m_categoryColor;
    allDay = item.HasFlags(rowflag::kAllDay);
    recurring = item.HasFlags(rowflag::kRecurring);
    overdue = item.HasFlags(rowflag::kTaskOverdue);
    if (const auto* drawn = dynamic_cast<const CCalendarVisualItem*>(&item)) {
        start = drawn->m_begin;
        end = drawn->m_end;
        title = drawn->m_caption;
        // An age of 0 still gets its suffix; a negative one means there is none to show.
        if (drawn->m_age >= 0)
            title += FormatAgeSuffix(drawn->m_age);
        location = drawn->m_location;
        categories = drawn->m_categoryNames;
        notes = drawn->GetNotesText();
        status = drawn->m_status;
        reminderTime = drawn->GetReminderTime();
        reminderOffsets.clear();
        if (HasReminder() && kind == itemkind::kEvent) {
            for (int i = 0; i < drawn->m_reminderSpans.GetSize(); ++i)
                reminderOffsets.push_back(drawn->m_reminderSpans.GetAt(i));
            // An event flagged with a reminder but holding no spans gets one default span, so the
            // list is never empty for such an event.
            if (reminderOffsets.empty())
                reminderOffsets.push_back(COleDateTimeSpan());
        }
    } else {
        title = item.m_name;
        start = end = item.m_date;
    }
    if (title.IsEmpty())
        title = u" ";
}
