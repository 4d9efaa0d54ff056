/*
 * Reads the framing and the basic values of binary import records. A record starts with a marker,
 * its length and flags, repeats the length behind a middle marker and closes with an end marker.
 * Readers go through ReadRecordHead, ExpectMiddle and ExpectEnd in that order, since the stream
 * moves only forward. Any mismatch is logged and thrown as an archive exception, which abandons
 * the record.
 */
#include "exchange/PvraRecordReading.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/text/CByteStream.h"
#include "items/CBaseObj.h"
#include "items/ItemFlags.h"
#include "legacy/ImportInterface.h"
#include "platform/base/Exceptions.h"
#include "platform/dates/TimeZones.h"
#include "richtext/RichTextConversion.h"
#include "exchange/ImportConstants.h"

#include <cmath>

namespace pvrarecord {

using namespace importvalue;

namespace {

constexpr size_t kMarkerBytes = 4;

[[noreturn]] void Refuse(int cause, const char* sourceFile, int sourceLine)
{
    GetAppLog()->WriteLine(CString(u"An import record is damaged"), 3, sourceFile, sourceLine, TRUE, TRUE);
    AfxThrowArchiveException(cause);
}

} // namespace

// The stream's written length serves as the read position; record starts and skips are all counted
// with it.
size_t Position(const CByteStream& in)
{
    return in.GetWrittenLength();
}

void ExpectMarker(CByteStream& in, DWORD marker, const char* sourceFile, int sourceLine)
{
    if (ReadDword(in) != marker)
        Refuse(CArchiveException::badClass, sourceFile, sourceLine);
}

DWORD ReadRecordLength(CByteStream& in, size_t recordStart, size_t limit)
{
    const DWORD length = ReadDword(in);
    const size_t available = in.GetBufferSize() - recordStart;
    // The length counts from the record's first marker. With 100 bytes in the buffer and a start
    // at 40, 60 is accepted and 61 refused. The minimum of 12, two markers and the length itself,
    // also keeps the subtraction in ExpectEnd from wrapping.
    if (length > available || length > limit || length < 2 * kMarkerBytes + 4)
        Refuse(CArchiveException::genericException, __FILE__, __LINE__);
    return length;
}

RecordHead ReadRecordHead(CByteStream& in, DWORD marker, CBaseObj& item)
{
    RecordHead head;
    // Taken before the marker is read, because all offsets count from the marker's first byte.
    head.start = Position(in);
    ExpectMarker(in, marker, __FILE__, __LINE__);
    head.length = ReadRecordLength(in, head.start, in.GetBufferSize() - head.start);
    SkipTo(in, head.start, importrecord::kFlagsOffset);
    head.flags = ReadDword(in);
    // The locked state goes straight onto the item, while hidden is only reported in the head for
    // the caller to act on.
    if (head.flags & importrecord::kFlagLocked)
        item.SetStateFlags(itemstate::kLocked);
    head.hidden = (head.flags & importrecord::kFlagHidden) != 0;
    return head;
}

void ExpectMiddle(CByteStream& in, const RecordHead& head, DWORD marker)
{
    SkipTo(in, head.start, importrecord::kMiddleMarkerOffset);
    ExpectMarker(in, marker, __FILE__, __LINE__);
    if (ReadDword(in) != head.length)
        Refuse(CArchiveException::genericException, __FILE__, __LINE__);
}

void ExpectEnd(CByteStream& in, const RecordHead& head, DWORD marker)
{
    // The end marker fills the last four bytes: a record at 40 with length 60 has it at 96.
    SkipTo(in, head.start, head.length - 4);
    ExpectMarker(in, marker, __FILE__, __LINE__);
}

void SkipTo(CByteStream& in, size_t recordStart, size_t offset)
{
    const size_t target = recordStart + offset;
    // A target already passed means the fields before it took more room than the record allows.
    // The check must come first, as the unsigned difference below would otherwise wrap to a huge
    // skip.
    if (target < Position(in))
        Refuse(CArchiveException::genericException, __FILE__, __LINE__);
    in.Skip(target - Position(in));
}

DWORD ReadDword(CByteStream& in)
{
    uint32_t value = 0;
    in.ReadInt(value);
    return value;
}

uint16_t ReadWord(CByteStream& in)
{
    uint16_t value = 0;
    in.ReadWord(value);
    return value;
}

double ReadDouble(CByteStream& in)
{
    double value = 0;
    in.ReadDouble(value);
    return value;
}

CString ReadText(CByteStream& in)
{
    CString text;
    in.ReadString(text);
    return text;
}

void SkipText(CByteStream& in)
{
    ReadText(in);
}

COleDateTime WholeSeconds(double date)
{
    const COleDateTime read(date);
    if (read.GetStatus() != COleDateTime::valid)
        return read;
    // Rebuilding the date from its parts drops the fraction of a second; an invalid date was
    // returned as it is above.
    return COleDateTime(read.GetYear(), read.GetMonth(), read.GetDay(), read.GetHour(), read.GetMinute(),
                        read.GetSecond());
}

COleDateTimeSpan ReadDuration(CByteStream& in)
{
    const double days = ReadDouble(in);
    // Half a second is added away from zero before cutting to whole minutes, so -59.6 seconds
    // counts as -1 minute and is logged, while -30 seconds gives 0 and passes on to the last
    // return. The minutes serve only this test: a positive duration is returned unrounded.
    const double minutes = std::trunc((days + std::copysign(kHalfSecond, days)) * 1440.0);
    if (minutes < 0) {
        CString text;
        // The limit keeps a huge negative value within the range of int before the cast.
        text.Format(u"A negative duration of %d minutes becomes 0", int(std::max(minutes, -2147483647.0)));
        QLOG_LINE(text, 2);
        return COleDateTimeSpan(0.0);
    }
    // Less than a minute before the start: no event may end before it starts.
    return COleDateTimeSpan(days < 0 ? 0.0 : days);
}

bool IsAllDay(const COleDateTime& start, const COleDateTimeSpan& duration)
{
    return IsWholeDaysSpan(duration) && IsMidnight(start);
}

EventTimes ComputerZoneTimes(bool allDay, const COleDateTime& start, const COleDateTime& end)
{
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    const auto options = GetCoreOptions();
    const CTimeZoneInfoStorage* zones = options ? options->timeZones.get() : nullptr;
    // The name stays empty when the options or their zone table are not there; the zone records
    // are set regardless.
    const CString name = zones ? zones->GetDisplayName(zone) : CString();
    EventTimes times;
    times.SetStartEnd(allDay ? TRUE : FALSE, start, end);
    times.SetZoneRecords(&zone, &zone);
    times.SetZoneTexts(CString(), CString(), name, name);
    return times;
}

int RecordPriority(DWORD packed)
{
    // Only the low byte counts: 0x0204 gives 4, while 0 or 6 fall back to the middle priority 3.
    const int priority = int(packed & 0xFF);
    return priority >= 1 && priority <= 5 ? priority : 3;
}

bool NotesToRtf(const CString& text, CStringA& rtf)
{
    // Empty text answers false without touching rtf, so callers can't tell it from a failed
    // conversion.
    return !text.IsEmpty() && PlainTextToRtf(text, rtf);
}

} // namespace pvrarecord
