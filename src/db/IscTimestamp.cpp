#include "db/IscTimestamp.h"

#include "platform/dates/SystemTimeCalls.h"

#include <cstdint>
#include <ctime>

namespace {

// The engine counts days from 1858-11-17, the date type from 1899-12-30: both on the proleptic
// Gregorian calendar, so a day number converts by this shift alone.
constexpr ISC_DATE kEngineDayOf18991230 = 15018;
constexpr ISC_TIME kUnitsPerSecond = 10000;
constexpr ISC_TIME kUnitsPerDay = 86400 * kUnitsPerSecond;
// The engine days of 1601-01-01 and 9999-12-31: between them (and with a time of day below 24 hours)
// a timestamp is a valid date value and a FILETIME, and converts by arithmetic alone.
const ISC_DATE kEngineDayOf16010101 = ISC_DATE(platform::DaysFromCivil(1601, 1, 1)) + kEngineDayOf18991230;
const ISC_DATE kEngineDayOf99991231 = ISC_DATE(platform::DaysFromCivil(9999, 12, 31)) + kEngineDayOf18991230;

bool IsZero(const ISC_TIMESTAMP* timestamp)
{
    return timestamp == nullptr || (timestamp->timestamp_date == 0 && timestamp->timestamp_time == 0);
}

COleDateTime DateTimeFromFields(const std::tm& fields)
{
    COleDateTime value;
    value.SetDateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                      fields.tm_sec);
    return value;
}

ISC_TIMESTAMP EncodeSystemTime(const SYSTEMTIME& st)
{
    std::tm fields{};
    fields.tm_year = st.wYear - 1900;
    fields.tm_mon = st.wMonth - 1;
    fields.tm_mday = st.wDay;
    fields.tm_hour = st.wHour;
    fields.tm_min = st.wMinute;
    fields.tm_sec = st.wSecond;
    fields.tm_wday = st.wDayOfWeek;
    fields.tm_yday = 0;
    fields.tm_isdst = 0;
    ISC_TIMESTAMP timestamp{};
    isc_encode_timestamp(&fields, &timestamp);
    return timestamp;
}

} // namespace

COleDateTime IscTimestampToDateTime(const ISC_TIMESTAMP* timestamp)
{
    if (IsZero(timestamp))
        return COleDateTime(0.0);
    std::tm fields{};
    isc_decode_timestamp(timestamp, &fields);
    return DateTimeFromFields(fields);
}

ISC_TIMESTAMP DateTimeToIscTimestamp(const COleDateTime& value)
{
    // Every date parameter of every write: the value's day number is the engine's, shifted, and its time
    // the second of that day the value's own parts are taken from. No calendar parts are made.
    int64_t days = 0, secondOfDay = 0;
    if (!value.SplitDays(days, secondOfDay))
        return ISC_TIMESTAMP{0, 0};
    return ISC_TIMESTAMP{ISC_DATE(days) + kEngineDayOf18991230, ISC_TIME(secondOfDay) * kUnitsPerSecond};
}

FILETIME IscTimestampToFileTime(const ISC_TIMESTAMP* timestamp)
{
    if (IsZero(timestamp))
        return FILETIME{0, 0};
    // The stamps every write returns lie in the FILETIME's range: days and milliseconds since 1601,
    // counted directly. The zero date value (1899-12-30 00:00:00, to the second) stays the empty date.
    const ISC_DATE day = timestamp->timestamp_date;
    const ISC_TIME time = timestamp->timestamp_time;
    if (day >= kEngineDayOf16010101 && day <= kEngineDayOf99991231 && time < kUnitsPerDay) {
        if (day == kEngineDayOf18991230 && time < kUnitsPerSecond)
            return FILETIME{0, 0};
        const int64_t days = int64_t(day) - kEngineDayOf16010101;
        const int64_t milliseconds = int64_t(time / 10);
        return platform::TicksToFileTime(days * 86400000 * platform::kTicksPerMs + milliseconds * platform::kTicksPerMs);
    }
    std::tm fields{};
    isc_decode_timestamp(timestamp, &fields);
    const COleDateTime value = DateTimeFromFields(fields);
    if (value.m_dt == 0.0)
        return FILETIME{0, 0};
    SYSTEMTIME st{};
    st.wYear = WORD(fields.tm_year + 1900);
    st.wMonth = WORD(fields.tm_mon + 1);
    st.wDayOfWeek = WORD(fields.tm_wday);
    st.wDay = WORD(fields.tm_mday);
    st.wHour = WORD(fields.tm_hour);
    st.wMinute = WORD(fields.tm_min);
    st.wSecond = WORD(fields.tm_sec);
    st.wMilliseconds = WORD((timestamp->timestamp_time % 10000) / 10);
    FILETIME fileTime{};
    if (!SystemTimeToFileTime(&st, &fileTime))
        return FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
    return fileTime;
}

ISC_TIMESTAMP FileTimeToIscTimestamp(const FILETIME& fileTime)
{
    SYSTEMTIME st{};
    if (!FileTimeToSystemTime(&fileTime, &st))
        return ISC_TIMESTAMP{0, 0};
    ISC_TIMESTAMP timestamp = EncodeSystemTime(st);
    timestamp.timestamp_time += ISC_TIME(st.wMilliseconds) * 10;
    return timestamp;
}
