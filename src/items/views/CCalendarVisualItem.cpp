#include "items/views/CCalendarVisualItem.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "core/text/CStringTable.h"

namespace {
constexpr UINT IDS_CAPTION_LOCATION = 61307; // "; %s"
} // namespace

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

CString CCalendarVisualItem::BuildCaption(BOOL showTimes, BOOL showEndTime, BOOL showLocation, BOOL startContinues,
                                          BOOL endContinues) const
{
    CString caption;
    if (!IsAllDay() && showTimes) {
        if (!startContinues)
            caption += FormatTimeCompact(m_begin);
        const bool intoAnotherDay = HasFlags(rowflag::kSpansDays | rowflag::kCrossesMidnight);
        if (!endContinues && showEndTime && !intoAnotherDay && m_begin != m_end) {
            caption += u"-";
            caption += FormatTimeCompact(m_end);
        }
        if (!caption.IsEmpty())
            caption += u" ";
    }
    caption += m_caption;
    caption.Replace(u'\t', u' ');
    if (m_age >= 0)
        caption += FormatAgeSuffix(m_age);
    if (showLocation && !m_location.IsEmpty()) {
        CString location;
        location.Format(LoadResourceString(IDS_CAPTION_LOCATION), static_cast<const char16_t*>(m_location));
        caption += location;
    }
    return caption;
}
