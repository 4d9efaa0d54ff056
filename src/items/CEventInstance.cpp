#include "items/CEventInstance.h"

#include "core/text/CByteStream.h"
#include "core/log/CLogMan.h"
#include "core/crypto/Crc32.h"
#include "core/dates/DateTimeUtils.h"
#include "platform/base/MemoryBoundary.h"

namespace {

constexpr int kExceptionStreamFormat = 104;
constexpr int kMaxExceptionNameLength = 255;
// What a change-detection record of an exception usually needs; the stream grows when it needs more.
constexpr size_t kInstanceStreamSize = 256;

void WriteZoneNames(CByteStream& stream, const TIME_ZONE_INFORMATION& startZone, const TIME_ZONE_INFORMATION& endZone)
{
    stream.WriteStringW(GetZoneStandardName(startZone).GetString());
    stream.WriteStringW(GetZoneStandardName(endZone).GetString());
}

} // namespace

BYTE ClampPriority(int priority)
{
    return priority >= 1 && priority <= 5 ? BYTE(priority) : kDefaultPriority;
}

BYTE ClampEventStatus(int status)
{
    return status >= 0 && status <= 3 ? BYTE(status) : 0;
}

CString GetZoneStandardName(const TIME_ZONE_INFORMATION& zone)
{
    constexpr int kNameUnits = int(sizeof(zone.StandardName) / sizeof(zone.StandardName[0]));
    int length = 0;
    while (length < kNameUnits && zone.StandardName[length] != 0)
        ++length;
    CString name;
    name.SetString(zone.StandardName, length);
    return name;
}

bool HasZoneStandardName(const TIME_ZONE_INFORMATION* zone) { return zone && zone->StandardName[0] != 0; }

EventTimesFault CheckEventTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end)
{
    if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid || end < start)
        return EventTimesFault::NotValid;
    if (allDay && !(IsMidnight(start) && IsMidnight(end) && IsWholeDaysSpan(end - start)))
        return EventTimesFault::NotWholeDays;
    return EventTimesFault::None;
}

CEventInstance::CEventInstance() = default;

CEventInstance::CEventInstance(const CEventInstance& other) { Copy(other); }

CEventInstance::~CEventInstance() = default;

void CEventInstance::Copy(const CEventInstance& other)
{
    if (&other == this)
        return;
    m_stateFlags = other.m_stateFlags;
    m_changeFlags = other.m_changeFlags;
    m_overrideFlags = other.m_overrideFlags;
    m_instanceDate = other.m_instanceDate;
    m_allDay = other.m_allDay;
    m_start = other.m_start;
    m_duration = other.m_duration;
    m_startZone = other.m_startZone;
    m_endZone = other.m_endZone;
    m_startZoneId = other.m_startZoneId;
    m_endZoneId = other.m_endZoneId;
    m_startZoneName = other.m_startZoneName;
    m_endZoneName = other.m_endZoneName;
    m_modified = other.m_modified;
    m_priority = other.m_priority;
    m_status = other.m_status;
    m_showTimeAs = other.m_showTimeAs;
    m_name = other.m_name;
    m_location = other.m_location;
    m_notesRtf = other.m_notesRtf;
    m_notesText = other.m_notesText;
    m_attachments.Copy(other.m_attachments);
    m_linkedItems.Copy(other.m_linkedItems);
    m_extension.reset(other.m_extension ? other.m_extension->Clone() : nullptr);
}

DWORD CEventInstance::ComputeCrc(int format) const
{
    DWORD crc = 0; // stays 0 when memory runs out
    RunUnlessOutOfMemory([&] {
        CByteStream stream;
        WriteToStream(stream, format);
        crc = CalcCrc32(stream.GetData(), stream.GetWrittenLength(), false);
    });
    return crc;
}

void CEventInstance::WriteToStream(CByteStream& stream, int format) const
{
    if (format != kExceptionStreamFormat)
        return;
    stream.Reserve(kInstanceStreamSize, true);
    stream.WriteInt(int32_t(m_stateFlags));
    stream.WriteDouble(m_instanceDate.m_dt);
    if (IsDeleted())
        return;
    stream.WriteByte(m_allDay ? 1 : 0);
    if (!m_allDay)
        WriteZoneNames(stream, m_startZone, m_endZone);
    stream.WriteInt(int32_t(m_overrideFlags));
    stream.WriteDouble(m_start.m_dt);
    stream.WriteDouble(m_duration.m_span);
    // One word for the three small values; a value the occurrence does not override counts as 0.
    DWORD packed = 0;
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
    m_startZone = startZone ? *startZone : TIME_ZONE_INFORMATION{};
    m_endZone = endZone ? *endZone : TIME_ZONE_INFORMATION{};
    m_startZoneId = startZoneId;
    m_endZoneId = endZoneId;
    m_startZoneName = startZoneName;
    m_endZoneName = endZoneName;
}

void CEventInstance::MarkDeleted(const COleDateTime& instanceDate)
{
    m_stateFlags |= exceptionstate::kDeleted;
    m_instanceDate = instanceDate;
}

void CEventInstance::SetStartEnd(BOOL allDay, const COleDateTime& start, const COleDateTime& end)
{
    m_allDay = allDay;
    m_start = start;
    m_duration = end - start;
}

bool CEventInstance::SetTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                              const TIME_ZONE_INFORMATION* startZone, const TIME_ZONE_INFORMATION* endZone,
                              const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                              const CString& endZoneName)
{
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

void CEventInstance::SetNotesText(const CString& text) { m_notesText = text.Left(kMaxOccurrenceNotesLength); }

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
