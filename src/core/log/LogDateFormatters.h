// LogDateFormatters: the date texts of log lines. They never depend on the locale: month/day/year
// with four-digit years and 24-hour times, "<unk>" for a value that has none.
#pragma once

#include "core/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

#include <string>

// "%m/%d/%Y"; "<unk>" when the status is not valid.
QRVN_CORE_EXPORT std::u16string FormatLogDate(const COleDateTime& date);
// "%m/%d/%Y %H:%M:%S"; "<unk>" when the status is not valid.
QRVN_CORE_EXPORT std::u16string FormatLogDateTime(const COleDateTime& date);
// The file time as a date (no zone change), "%m/%d/%Y %H:%M:%S"; "<unk>" for a zero file time.
QRVN_CORE_EXPORT std::u16string FormatLogFileTime(const FILETIME& ft);
