#include "items/views/CCalendarVisualItem.h"

CCalendarVisualItem::CCalendarVisualItem()
{
    m_instanceDate.SetStatus(COleDateTime::null);
    m_reminderTime.SetStatus(COleDateTime::null);
}

CCalendarVisualItem::~CCalendarVisualItem() = default;

void CCalendarVisualItem::SetNotesText(const CString& text)
{
    m_notesText = text;
    UpdateNotesFlag(!text.IsEmpty());
}

void CCalendarVisualItem::SetNotesRtf(const CStringA& rtf)
{
    m_notesRtf = rtf;
    UpdateNotesFlag(!rtf.IsEmpty());
}

void CCalendarVisualItem::SetReminderTime(BOOL snoozed, const COleDateTime& time)
{
    m_reminderSnoozed = snoozed;
    m_reminderTime = time;
}

void CCalendarVisualItem::UpdateNotesFlag(bool hasNotes)
{
    if (hasNotes)
        m_flags |= rowflag::kHasNotes;
    else
        m_flags &= ~rowflag::kHasNotes;
}
