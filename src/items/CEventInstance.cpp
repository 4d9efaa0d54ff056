/*
 * Holds one occurrence's differences from its series and turns them into bytes for a checksum. The
 * value setters store what they get, some after cutting or clamping it, and set or clear the
 * matching override bit, which WriteToStream later consults to decide what to write. Times take a
 * stricter path: SetTimes checks everything first and only then stores through SetStartEnd and
 * StoreZones. Copy and SetStartEnd also notify COccurrenceStartIndex, so that the index hears of a
 * changed start.
 */
#include "items/CEventInstance.h"

#include "items/COccurrenceStartIndex.h"

#include "core/text/CByteStream.h"
#include "core/log/CLogMan.h"
#include "core/crypto/Crc32.h"
#include "platform/base/MemoryBoundary.h"

namespace {

constexpr int kExceptionStreamFormat = 104;
constexpr int kMaxExceptionNameLength = 255;
// What a change-detection record of an exception usually needs; the stream grows when it needs more.
constexpr size_t kInstanceStreamSize = 256;

} // namespace

// Out of range means the default, not the nearest bound: 0 and 9 both give 3.
BYTE ClampPriority(int priority)
{
    return priority >= 1 && priority <= 5 ? BYTE(priority) : kDefaultPriority;
}

BYTE ClampEventStatus(int status)
{
    return status >= 0 && status <= 3 ? BYTE(status) : 0;
}

CEventInstance::CEventInstance() = default;

CEventInstance::CEventInstance(const CEventInstance& other) = default;

CEventInstance::~CEventInstance() = default;

void CEventInstance::Copy(const CEventInstance& other)
{
    if (&other != this)
        *this = other;
    COccurrenceStartIndex::NoteChange();
}

DWORD CEventInstance::ComputeCrc(int format) const
{
    DWORD crc = 0; // stays 0 when memory runs out
    // The sum is assigned only after the whole stream is written, so running out of memory halfway
    // cannot leave the checksum of a part.
    RunUnlessOutOfMemory([&] {
        CByteStream stream;
        WriteToStream(stream, format);
        crc = CalcCrc32(stream.GetData(), stream.GetWrittenLength(), false);
    });
    return crc;
}

// The order and width of these fields decide the checksum, so altering either changes the result
// even for an exception that stayed the same. Change flags and the modification time are left out
// and do not affect it.
void CEventInstance::WriteToStream(CByteStream& stream, int format) const
{
    if (format != kExceptionStreamFormat)
        return;
    stream.Reserve(kInstanceStreamSize, true);
    stream.WriteInt(int32_t(m_stateFlags));
    stream.WriteDouble(m_instanceDate.m_dt);
    if (IsDeleted())
        return;
    stream.WriteByte(m_times.allDay ? 1 : 0);
    if (!m_times.allDay)
        m_times.WriteZoneNames(stream);
    // The override bits go in before the optional texts, so an overridden empty name and a name
    // that is not overridden give different bytes.
    stream.WriteInt(int32_t(m_overrideFlags));
    stream.WriteDouble(m_times.start.m_dt);
    stream.WriteDouble(m_times.duration.m_span);
    // One word for the three small values; a value the occurrence does not override counts as 0.
    DWORD packed = 0;
    // Show-time-as takes the top byte, status the second lowest and priority the lowest: 2, 1 and
    // 5, all overridden, give 0x02000105. The cast comes before the shift because a BYTE would be
    // promoted to a signed int.
    if (Overrides(occurrenceoverride::kShowTimeAs))
        packed |= DWORD(m_showTimeAs) << 24;
    if (Overrides(occurrenceoverride::kStatus))
        packed |= DWORD(m_status) << 8;
    if (Overrides(occurrenceoverride::kPriority))
        packed |= DWORD(m_priority);
    stream.WriteInt(int32_t(packed));
    if (Overrides(occurrenceoverride::kName))
        stream.WriteStringW(m_name.GetString());
    if (Overrides(occurrenceoverride::kLocation))
        stream.WriteStringW(m_location.GetString());
    if (Overrides(occurrenceoverride::kNotes))
        stream.WriteStringA(m_notesRtf.GetString());
}

void CEventInstance::SetInstanceZones(const COleDateTime& instanceDate, const TIME_ZONE_INFORMATION* startZone,
                                      const TIME_ZONE_INFORMATION* endZone, const CString& startZoneId,
                                      const CString& endZoneId, const CString& startZoneName,
                                      const CString& endZoneName)
{
    m_stateFlags |= exceptionstate::kDeleted;
    m_instanceDate = instanceDate;
    StoreZones(startZone, endZone, startZoneId, endZoneId, startZoneName, endZoneName);
}

void CEventInstance::StoreZones(const TIME_ZONE_INFORMATION* startZone, const TIME_ZONE_INFORMATION* endZone,
                                const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                                const CString& endZoneName)
{
    m_times.SetZoneRecords(startZone, endZone);
    m_times.SetZoneTexts(startZoneId, endZoneId, startZoneName, endZoneName);
}

void CEventInstance::MarkDeleted(const COleDateTime& instanceDate)
{
    m_stateFlags |= exceptionstate::kDeleted;
    m_instanceDate = instanceDate;
}

void CEventInstance::SetStartEnd(BOOL allDay, const COleDateTime& start, const COleDateTime& end)
{
    m_times.SetStartEnd(allDay, start, end);
    COccurrenceStartIndex::NoteChange();
}

bool CEventInstance::SetTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                              const TIME_ZONE_INFORMATION* startZone, const TIME_ZONE_INFORMATION* endZone,
                              const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                              const CString& endZoneName)
{
    // Times are checked before zones, so when both are wrong only the fault of the times is
    // reported, or nothing at all if the dates are not valid.
    const EventTimesFault fault = CheckEventTimes(allDay, start, end);
    if (fault == EventTimesFault::NotValid)
        return false;
    if (fault == EventTimesFault::NotWholeDays) {
        QLOG_ERROR(1, CString(u"An all-day occurrence must cover whole days."));
        return false;
    }
    if (!HasZoneStandardName(startZone) || !HasZoneStandardName(endZone)) {
        QLOG_ERROR(1, CString(u"An occurrence needs a start zone and an end zone."));
        return false;
    }
    SetStartEnd(allDay, start, end);
    StoreZones(startZone, endZone, startZoneId, endZoneId, startZoneName, endZoneName);
    return true;
}

bool CEventInstance::SetTimes(const EventTimes& times)
{
    // The end is rebuilt from start and duration, and SetStartEnd turns it back into a duration:
    // 10:00 plus one hour gives 11:00, stored again as one hour.
    return SetTimes(times.allDay, times.start, times.GetEnd(), &times.startZone.record, &times.endZone.record,
                    times.startZone.id, times.endZone.id, times.startZone.name, times.endZone.name);
}

namespace {
void SetOverride(DWORD& flags, DWORD flag, BOOL override)
{
    if (override)
        flags |= flag;
    else
        flags &= ~flag;
}
} // namespace

void CEventInstance::SetName(BOOL override, const CString& name)
{
    m_name = name.Left(kMaxExceptionNameLength);
    SetOverride(m_overrideFlags, occurrenceoverride::kName, override);
}

void CEventInstance::SetLocation(BOOL override, const CString& location)
{
    m_location = location.Left(kMaxLocationLength);
    SetOverride(m_overrideFlags, occurrenceoverride::kLocation, override);
}

void CEventInstance::SetNotesRtf(BOOL override, const CStringA& rtf)
{
    m_notesRtf = rtf;
    SetOverride(m_overrideFlags, occurrenceoverride::kNotes, override);
}

// Touches no override bit: the plain notes share the one that SetNotesRtf sets or clears, so a
// caller sets both forms together.
void CEventInstance::SetNotesText(const CString& text) { m_notesText = text.Left(kMaxOccurrenceNotesLength); }

// A priority out of range still overrides: TRUE with 9 stores 3 and sets the bit, so the series'
// priority does not show through.
void CEventInstance::SetPriority(BOOL override, int priority)
{
    m_priority = ClampPriority(priority);
    SetOverride(m_overrideFlags, occurrenceoverride::kPriority, override);
}

void CEventInstance::SetStatus(BOOL override, int status)
{
    m_status = ClampEventStatus(status);
    SetOverride(m_overrideFlags, occurrenceoverride::kStatus, override);
}

void CEventInstance::SetShowTimeAs(BOOL override, BYTE showTimeAs)
{
    m_showTimeAs = showTimeAs;
    SetOverride(m_overrideFlags, occurrenceoverride::kShowTimeAs, override);
}
