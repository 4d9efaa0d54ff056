/*
 * Converts dates and file times between the computer's zone, UTC and given zones. The four
 * current-zone functions share two ConvertCurrentZone overloads and differ only in the platform
 * calls they pass in; a value that cannot be converted comes back unchanged or, in one case, as
 * the invalid file time. The explicit-zone functions follow a fixed path: SplitForZone checks the
 * arguments and gives the calendar parts, Step runs each platform call, and StoreConverted writes
 * the result back. The date is written only at the end of that path, so an earlier failure leaves
 * it as it was. A conversion between two zones goes through UTC.
 */
#include "core/dates/SupportTimeZone.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/paths/RegistryHelpers.h"
#include "platform/dates/SystemTimeCalls.h"

#include <vector>

namespace {

const COleDateTime kPlatformEpoch(1601, 1, 1, 0, 0, 0);
const FILETIME kInvalidFileTime{0xFFFFFFFF, 0xFFFFFFFF};

// Days since 1601-01-01 for the log text, with 864000000000 units of 100 ns to a day: noon on
// 1601-01-02 gives 1.5. This is not the day count of COleDateTime, which starts at 1899-12-30.
double FileTimeDays(const FILETIME& ft)
{
    return double(platform::FileTimeToTicks(ft)) / 864000000000.0;
}

void LogPlatformError(const char16_t* what, double dayValue, int line)
{
    // Read before anything else, because formatting and logging may themselves change the thread's
    // last error.
    DWORD error = GetLastError();
    CString details;
    details.Format(u"%s %f", what, dayValue);
    GetAppLog()->LogError(HRESULT(error), details, CString(), 3, __FILE__, line);
}

using Conversion = BOOL (*)(const TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);

// A failure gives zero. As the limit kLastStoredTicks, zero would merely send every file time
// through the calendar parts instead of the direct shift.
FILETIME SystemTimeToFileTimeOrZero(const SYSTEMTIME& st)
{
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft))
        return FILETIME{0, 0};
    return ft;
}

// The current-zone conversion of a date, both ways by the platform's active zone (no record): the
// platform converts by the computer's zone itself, the zone whose record GetTimeZoneInformation gives,
// so fetching that record to hand it back (a copy and a comparison of the record on every
// conversion, a few for every imported event) changes nothing.
COleDateTime ConvertCurrentZone(const COleDateTime& date, Conversion convert, const char16_t* name)
{
    // The platform's conversions start in 1601; the zero date stands for "no date" and must stay so.
    if (date < kPlatformEpoch || date == kPlatformEpoch || (date.GetStatus() == COleDateTime::valid && date.m_dt == 0))
        return date;
    // A null or invalid date has no calendar parts to convert; its status and raw value are logged
    // and it goes back as it came.
    if (date.GetStatus() != COleDateTime::valid) {
        CString text;
        text.Format(u"%d %f", int(date.GetStatus()), date.m_dt);
        GetAppLog()->WriteLine(text, 3, __FILE__, __LINE__);
        return date;
    }
    SYSTEMTIME in, out;
    if (!date.GetAsSystemTime(in))
        return date;
    // The null zone selects the computer's active zone. This is why the explicit-zone functions
    // must refuse a null zone of their caller instead of passing it on.
    if (!convert(nullptr, &in, &out)) {
        LogPlatformError(name, date.m_dt, __LINE__);
        return date;
    }
    return COleDateTime(out);
}

using FileTimeConversion = BOOL (*)(const FILETIME*, FILETIME*);

// The last FILETIME of year 9999: the dates this program stores end there.
const int64_t kLastStoredTicks = platform::FileTimeToTicks(SystemTimeToFileTimeOrZero(SYSTEMTIME{9999, 12, 5, 31, 23, 59, 59, 999}));

// The file time counterpart. convert and shift must go in the same direction, since the value
// alone decides which of them is used.
FILETIME ConvertCurrentZone(const FILETIME& ft, Conversion convert, FileTimeConversion shift, const char16_t* name)
{
    // Zero must stay zero: shifted by the zone's offset, it would turn into an ordinary-looking
    // time.
    if (IsZeroFileTime(ft))
        return ft;
    // A whole millisecond (every stamp the database returns) is shifted by the zone's offset directly;
    // the way through the calendar parts below gives the same, and still takes the finer values.
    const int64_t ticks = platform::FileTimeToTicks(ft);
    FILETIME shifted;
    // The sign test keeps out values with the top bit set, such as kInvalidFileTime, which is -1
    // as a signed number. A failed shift is not an error yet: the value then takes the longer way
    // below, which logs its own failures.
    if (ticks >= 0 && ticks <= kLastStoredTicks && ticks % platform::kTicksPerMs == 0 && shift(&ft, &shifted))
        return shifted;
    // SYSTEMTIME holds whole milliseconds, so a finer value loses the rest here: 1234567 units
    // (123.4567 ms) come back as 123 ms plus the zone's shift.
    SYSTEMTIME in, out;
    if (!FileTimeToSystemTime(&ft, &in)) {
        LogPlatformError(name, FileTimeDays(ft), __LINE__);
        return ft;
    }
    if (!convert(nullptr, &in, &out)) {
        LogPlatformError(name, FileTimeDays(ft), __LINE__);
        return ft;
    }
    FILETIME result;
    // The parts are already converted here, so the result is marked as invalid instead of
    // returning the input, which would pass for a converted time.
    if (!SystemTimeToFileTime(&out, &result))
        return kInvalidFileTime;
    return result;
}

// The line is handed down from the public function, so the log entry points to the conversion that
// failed and not to this helper.
void LogZoneFailure(const char16_t* text, int line)
{
    GetAppLog()->LogError(1, CString(text), CString(), 3, __FILE__, line);
}

// Checks the arguments of an explicit-zone conversion and splits the date.
bool SplitForZone(const TIME_ZONE_INFORMATION* zone, const COleDateTime* date, SYSTEMTIME& st, const char16_t* name,
                  int line)
{
    // The order matters: both pointers are tested before the date is used, and the status before
    // the date is split into st.
    if (!zone || !date || date->GetStatus() != COleDateTime::valid || !date->GetAsSystemTime(st)) {
        CString text;
        text.Format(u"%s: no zone or no valid date", name);
        LogZoneFailure(text, line);
        return false;
    }
    return true;
}

// Assigns first and checks afterwards, because only the assignment shows whether the parts make a
// valid date. On false the target therefore already holds the invalid date.
bool StoreConverted(COleDateTime* date, const SYSTEMTIME& st, const char16_t* name, int line)
{
    *date = st;
    if (date->GetStatus() != COleDateTime::valid) {
        CString text;
        text.Format(u"%s: the converted time is no valid date", name);
        LogZoneFailure(text, line);
        return false;
    }
    return true;
}

// Passes the outcome of a platform call through as a bool and logs a failure, so that callers can
// simply return on false.
bool Step(BOOL ok, const char16_t* name, int line)
{
    if (!ok) {
        CString text;
        text.Format(u"%s: conversion failed, system error %u", name, GetLastError());
        LogZoneFailure(text, line);
    }
    return ok != FALSE;
}

} // namespace

COleDateTime LocalToUtcDateTime(const COleDateTime& local)
{
    return ConvertCurrentZone(local, TzSpecificLocalTimeToSystemTime, u"LocalToUtcDateTime");
}

COleDateTime UtcToLocalDateTime(const COleDateTime& utc)
{
    return ConvertCurrentZone(utc, SystemTimeToTzSpecificLocalTime, u"UtcToLocalDateTime");
}

// Both platform calls lead from local time to UTC; mixing directions would shift whole-millisecond
// stamps one way and finer ones the other.
FILETIME LocalToUtcFileTime(const FILETIME& local)
{
    return ConvertCurrentZone(local, TzSpecificLocalTimeToSystemTime, LocalFileTimeToFileTime, u"LocalToUtcFileTime");
}

FILETIME UtcToLocalFileTime(const FILETIME& utc)
{
    return ConvertCurrentZone(utc, SystemTimeToTzSpecificLocalTime, FileTimeToLocalFileTime, u"UtcToLocalFileTime");
}

bool UtcToZoneTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date)
{
    SYSTEMTIME utc, local;
    if (!SplitForZone(zone, date, utc, u"UtcToZoneTime", __LINE__))
        return false;
    if (!Step(SystemTimeToTzSpecificLocalTime(zone, &utc, &local), u"UtcToZoneTime", __LINE__))
        return false;
    return StoreConverted(date, local, u"UtcToZoneTime", __LINE__);
}

bool ZoneTimeToUtc(const TIME_ZONE_INFORMATION* zone, COleDateTime* date)
{
    SYSTEMTIME local, utc;
    if (!SplitForZone(zone, date, local, u"ZoneTimeToUtc", __LINE__))
        return false;
    if (!Step(TzSpecificLocalTimeToSystemTime(zone, &local, &utc), u"ZoneTimeToUtc", __LINE__))
        return false;
    return StoreConverted(date, utc, u"ZoneTimeToUtc", __LINE__);
}

// The platform converts only between a zone and UTC, so two steps are needed: 12:00 in a zone at
// UTC+1 becomes 11:00 UTC and then 06:00 in a zone at UTC-5.
bool ZoneTimeToZoneTime(const TIME_ZONE_INFORMATION* source, const TIME_ZONE_INFORMATION* target, COleDateTime* date)
{
    SYSTEMTIME in, utc, out;
    // A missing target skips the split and is logged here; a bad source or date was already logged
    // by SplitForZone. Either way there is one log entry.
    if (!target || !SplitForZone(source, date, in, u"ZoneTimeToZoneTime", __LINE__)) {
        if (!target)
            LogZoneFailure(u"ZoneTimeToZoneTime: no target zone", __LINE__);
        return false;
    }
    if (!Step(TzSpecificLocalTimeToSystemTime(source, &in, &utc), u"ZoneTimeToZoneTime", __LINE__))
        return false;
    if (!Step(SystemTimeToTzSpecificLocalTime(target, &utc, &out), u"ZoneTimeToZoneTime", __LINE__))
        return false;
    return StoreConverted(date, out, u"ZoneTimeToZoneTime", __LINE__);
}

bool ZoneTimeToLocalTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date)
{
    SYSTEMTIME in, utc, out;
    if (!SplitForZone(zone, date, in, u"ZoneTimeToLocalTime", __LINE__))
        return false;
    if (!Step(TzSpecificLocalTimeToSystemTime(zone, &in, &utc), u"ZoneTimeToLocalTime", __LINE__))
        return false;
    // The computer's zone as the platform holds it (see ConvertCurrentZone).
    if (!Step(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &out), u"ZoneTimeToLocalTime", __LINE__))
        return false;
    return StoreConverted(date, out, u"ZoneTimeToLocalTime", __LINE__);
}

// The UTC value is stored before the step to local time. When that later step fails, utc is
// already filled although the function returns false and date is unchanged.
bool ZoneTimeToUtcAndLocalTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date, COleDateTime* utc)
{
    SYSTEMTIME in, utcTime, out;
    if (!utc || !SplitForZone(zone, date, in, u"ZoneTimeToUtcAndLocalTime", __LINE__))
        return false;
    if (!Step(TzSpecificLocalTimeToSystemTime(zone, &in, &utcTime), u"ZoneTimeToUtcAndLocalTime", __LINE__) ||
        !StoreConverted(utc, utcTime, u"ZoneTimeToUtcAndLocalTime", __LINE__))
        return false;
    if (!Step(SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &out), u"ZoneTimeToUtcAndLocalTime", __LINE__))
        return false;
    return StoreConverted(date, out, u"ZoneTimeToUtcAndLocalTime", __LINE__);
}

// The mirror of ZoneTimeToLocalTime: here the null zone stands in the first step, as the source.
bool LocalTimeToZoneTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date)
{
    SYSTEMTIME in, utc, out;
    if (!SplitForZone(zone, date, in, u"LocalTimeToZoneTime", __LINE__))
        return false;
    if (!Step(TzSpecificLocalTimeToSystemTime(nullptr, &in, &utc), u"LocalTimeToZoneTime", __LINE__))
        return false;
    if (!Step(SystemTimeToTzSpecificLocalTime(zone, &utc, &out), u"LocalTimeToZoneTime", __LINE__))
        return false;
    return StoreConverted(date, out, u"LocalTimeToZoneTime", __LINE__);
}

bool IsSameTimeZoneInfo(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b)
{
    return platform::SameZoneRecord(a, b);
}

bool ReadTimeZoneInfo(const CString& zoneKeyName, TIME_ZONE_INFORMATION& zone)
{
    const CString key = CString(u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\") + zoneKeyName;
    std::vector<BYTE> tzi;
    if (!RegReadBinary(HKEY_LOCAL_MACHINE, key, u"TZI", tzi)) {
        GetAppLog()->LogError(HRESULT(1), key, CString(), 3, "SupportTimeZone", __LINE__);
        return false;
    }
    // Parsed into a zeroed local record, so the names stay empty and the caller's zone is touched
    // only after success.
    TIME_ZONE_INFORMATION read{};
    if (!platform::ParseTziBytes(tzi, read)) {
        CString text;
        text.Format(u"The \"TZI\" value of %s is %d bytes long", zoneKeyName.GetString(), int(tzi.size()));
        // The length found also serves as the logged error code.
        GetAppLog()->LogError(HRESULT(int(tzi.size())), text, CString(), 3, "SupportTimeZone", __LINE__);
        return false;
    }
    zone = read;
    return true;
}
