// ImportConstants: the few values the import runs (Outlook data files, the older product's files,
// iCalendar, CSV) share, defined once so their sources can be compiled together.
#pragma once

#include "platform/base/PlatformTypes.h"

namespace importvalue {
// The calendar section of the folder lists, whose checked folders the calendar shows.
inline constexpr int kCalendarSection = 3;
// A folder made to hold other folders only (the kind of an import's top folder).
inline constexpr int kFolderTakesNoItems = 1;
// The log level of an import's warnings.
inline constexpr int kWarningLevel = 2;
// What a caught memory exception is logged and answered with.
inline constexpr HRESULT kOutOfMemory = ERROR_OUTOFMEMORY;
// Set on a task while an import stores it.
inline constexpr DWORD kImportingTask = 0x10000;
// Half a second in days: dates that differ by less are the same moment.
inline constexpr double kHalfSecond = 0.5 / 86400.0;
} // namespace importvalue
