// The byte-stream forms of an event. The synchronization stores CRC-32 values of formats 101 to 104
// to tell which part of an event changed, and the calendar import compares format-105 checksums, so
// these layouts never change. Dates and spans are written as their 8-byte values without status.
#include "items/CEventObj.h"

#include "core/text/CByteStream.h"
#include "core/dates/SupportTimeZone.h"

namespace {

// What an event usually needs; the stream grows when it needs more.
constexpr size_t kEventStreamSize = 512;

void WriteShort(CByteStream& stream, WORD value)
{
    const BYTE bytes[2] = {BYTE(value & 0xFF), BYTE(value >> 8)};
    stream.Write(bytes, sizeof(bytes));
}

} // namespace

void CEventObj::WriteToStream(CByteStream& stream, int format) const
{
    const bool general = format == eventstream::kGeneral;
    const bool timeAndRecurrence = format == eventstream::kTimeAndRecurrence;
    const bool whole = format == eventstream::kWholeEvent;
    if (!general && !timeAndRecurrence && !whole && format != eventstream::kReminder)
        return;
    stream.Reserve(kEventStreamSize, true);

    if (format == eventstream::kReminder) {
        const bool on = IsReminderOn() != 0;
        stream.WriteByte(on ? 1 : 0);
        if (on) {
            stream.WriteInt(m_reminderSpans.GetSize());
            for (const COleDateTimeSpan& span : m_reminderSpans)
                stream.WriteDouble(span.m_span);
        } else {
            stream.WriteDouble(0.0);
        }
        if (on && IsRecurring() && (m_reminderFlags & reminderflag::kDontShowIfOver))
            stream.WriteByte(1);
        return;
    }

    stream.WriteByte(m_times.allDay ? 1 : 0);
    if (whole) {
        // In UTC, so that the same event compares equal wherever the computer is.
        stream.WriteDouble((m_times.allDay ? m_times.start : LocalToUtcDateTime(m_times.start)).m_dt);
        stream.WriteDouble(m_times.duration.m_span);
    } else if (!m_times.allDay) {
        m_times.WriteZoneNames(stream);
    }

    // The pattern; its end twice, as the stored checksums were made.
    stream.WriteDouble(GetStartDate().m_dt);
    stream.WriteDouble(GetEndDate().m_dt);
    stream.WriteInt(int32_t(GetRecurrenceFlags()));
    if (GetFirstDayOfWeek() != 0)
        stream.WriteByte(GetFirstDayOfWeek());
    WriteShort(stream, GetInterval());
    stream.WriteByte(GetDayOfMonth());
    WriteShort(stream, GetOccurrenceCount());
    stream.WriteDouble(GetEndDate().m_dt);
    if (timeAndRecurrence)
        return;

    if (general && HasStateFlags(itemstate::kLocked))
        stream.WriteByte(1);
    stream.WriteStringW(m_name.GetString());
    stream.WriteStringW(m_values.location.GetString());
    if (general)
        stream.WriteStringA(m_notesRtf.GetString());
    else
        stream.WriteStringW(m_notesText.GetString());
}
