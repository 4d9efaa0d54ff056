/*
 * Turns an engine timestamp into a date value by way of a C tm structure, then reads the fields
 * back to confirm them.
 */
#include "engine/udf/functions/EngineTimestamp.h"

#include <ctime>

COleDateTime DecodeEngineTimestamp(const ISC_TIMESTAMP* timestamp)
{
    COleDateTime date;
    if (timestamp == nullptr) {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    struct tm fields = {};
    isc_decode_timestamp(timestamp, &fields);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and January.
    const int year = fields.tm_year + 1900, month = fields.tm_mon + 1;
    date = COleDateTime(year, month, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    if (date.GetStatus() != COleDateTime::valid || date.GetYear() != year || date.GetMonth() != month ||
        date.GetDay() != fields.tm_mday || date.GetHour() != fields.tm_hour || date.GetMinute() != fields.tm_min ||
        date.GetSecond() != fields.tm_sec)
        date.SetStatus(COleDateTime::invalid);
    return date;
}
