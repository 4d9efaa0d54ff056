#include "db/IscTimestamp.h"

#include "platform/dates/SystemTimeCalls.h"

#include <ctime>

namespace {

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
    SYSTEMTIME st{};
    if (value.GetStatus() != COleDateTime::valid || !value.GetAsSystemTime(st))
        return ISC_TIMESTAMP{0, 0};
    return EncodeSystemTime(st);
}

FILETIME IscTimestampToFileTime(const ISC_TIMESTAMP* timestamp)
{
    if (IsZero(timestamp))
        return FILETIME{0, 0};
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
