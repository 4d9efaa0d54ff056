/*
 * Derives what a calendar block draws from its occurrence: the span flags from start and end, and
 * the caption from times, subject, age and location. The span flags also steer the caption, since
 * an all-day item shows no times and one reaching into another day no end time. Both notes setters
 * write the same kHasNotes bit, so the later call decides it.
 */
#include "items/views/CCalendarVisualItem.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "core/text/CStringTable.h"
#include "items/ItemFlags.h"

#include <cmath>

namespace {
constexpr UINT IDS_CAPTION_LOCATION = 61307; // "; %s"
} // namespace

CCalendarVisualItem::CCalendarVisualItem()
{
    m_instanceDate.SetStatus(COleDateTime::null);
    m_reminderTime.SetStatus(COleDateTime::null);
}

CCalendarVisualItem::CCalendarVisualItem(const COleDateTime& start, const COleDateTimeSpan& duration)
    : CCalendarVisualItem()
{
    m_kind = itemkind::kEvent;
    m_priority = 3;
    m_showTimeAs = 3;
    m_begin = m_start = start;
    m_end = start + duration;
    m_flags |= SpanFlagsOf(m_begin, m_end);
}

CCalendarVisualItem::~CCalendarVisualItem() = default;

DWORD CCalendarVisualItem::SpanFlagsOf(const COleDateTime& start, const COleDateTime& end)
{
    const auto atMidnight = [](const COleDateTime& date) {
        return date.GetHour() == 0 && date.GetMinute() == 0 && date.GetSecond() == 0;
    };
    const auto day = [](const COleDateTime& date) { return std::floor(date.m_dt); };
    const double length = end.m_dt - start.m_dt;
    DWORD flags = 0;
    if (atMidnight(start) && atMidnight(end) && length >= 1.0)
        flags |= rowflag::kAllDay;
    // A zero-length piece at midnight must leave here, or stepping its end back below would put it
    // on the day before and flag it as crossing midnight.
    if (day(start) == day(end) && !(atMidnight(end) && length > 0.0))
        return flags;
    // One minute back moves a midnight end into the day before: 10:00 to 24:00 gets no flag, while
    // 22:00 to 01:00 is 0.125 days long and gets kCrossesMidnight.
    const double lastDay = atMidnight(end) ? day(end - COleDateTimeSpan(0, 0, 1, 0)) : day(end);
    if (lastDay != day(start))
        flags |= length < 1.0 ? rowflag::kCrossesMidnight : rowflag::kSpansDays;
    return flags;
}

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
        // Empty when both times were left out, and then no blank may lead the caption.
        if (!caption.IsEmpty())
            caption += u" ";
    }
    caption += m_caption;
    caption.Replace(u'\t', u' ');
    // Age 0 is shown; only negative values mean none.
    if (m_age >= 0)
        caption += FormatAgeSuffix(m_age);
    if (showLocation && !m_location.IsEmpty()) {
        CString location;
        // Format is variadic, so the string goes in as a plain character pointer.
        location.Format(LoadResourceString(IDS_CAPTION_LOCATION), static_cast<const char16_t*>(m_location));
        caption += location;
    }
    return caption;
}
