/*
 * Turns dates and file times into log text through one helper, which checks the status before
 * formatting.
 */
#include "core/log/LogDateFormatters.h"

#include "core/dates/FileTimes.h"

namespace {
std::u16string FormatOrUnknown(const COleDateTime& date, const char16_t* format)
{
    if (date.GetStatus() != COleDateTime::valid)
        return u"<unk>";
    return date.Format(format).Std();
}
} // namespace

std::u16string FormatLogDate(const COleDateTime& date)
{
    return FormatOrUnknown(date, u"%m/%d/%Y");
}

std::u16string FormatLogDateTime(const COleDateTime& date)
{
    return FormatOrUnknown(date, u"%m/%d/%Y %H:%M:%S");
}

std::u16string FormatLogFileTime(const FILETIME& ft)
{
    // Tested before the conversion, because a zero FILETIME is itself a date, 1 January 1601, and
    // could be printed as one.
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
        return u"<unk>";
    return FormatOrUnknown(FileTimeToDateTime(ft), u"%m/%d/%Y %H:%M:%S");
}
