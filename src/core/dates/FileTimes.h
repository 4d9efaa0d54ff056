// FileTimes: conversions between the platform's file time and the date value, the ISO-8601 text of a
// file time for the logs, and the status of a file on disk (times, size, attributes, full path).
//
// A file time of 0 means "no time"; one with both halves 0xFFFFFFFF is invalid. The conversions here
// change no zone: a local file time gives a local date and back.
#pragma once

#include "core/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

constexpr DWORD kFileStatusPathLength = 260;

// What GetFileStatusEx reports of a file. Times are local file times (0 when unknown).
struct QRVN_CORE_EXPORT CFileStatusEx {
    FILETIME m_ctime{};         // creation (the last write when the file system keeps none)
    FILETIME m_mtime{};         // last write
    FILETIME m_atime{};         // last access (the last write when unknown)
    ULONGLONG m_size = 0;       // bytes
    DWORD m_attribute = 0;      // platform attribute bits without FILE_ATTRIBUTE_NORMAL
    WCHAR m_szFullName[kFileStatusPathLength] = {0};
};

// The file time 0, which means "no time".
inline bool IsZeroFileTime(const FILETIME& ft) { return ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0; }

// Whole seconds. A zero file time, or one that cannot be split, gives 1899-12-30 00:00 (value 0,
// valid); a split time that makes no valid date (after 9999) gives status invalid.
QRVN_CORE_EXPORT COleDateTime FileTimeToDateTime(const FILETIME& ft);
// A date that is not valid, the zero date ("no date") or one the platform cannot convert (before 1601)
// gives the invalid file time.
QRVN_CORE_EXPORT FILETIME DateTimeToFileTime(const COleDateTime& date);
// The platform's split of a file time; false for one at or above 2^63.
QRVN_CORE_EXPORT bool GetFileTimeAsSystemTime(const FILETIME& ft, SYSTEMTIME& st);
// A local file time as UTC text "2024-03-05T13:07:09.250Z"; "zero 1601-01-01T00:00:00.000Z" for 0,
// "inv 0000-00-00T00:00:00.000Z" when it cannot be split, "<unk>" when it cannot be converted.
QRVN_CORE_EXPORT CString FileTimeToIsoText(const FILETIME& ft);
// Fills the record for a path (shorter than 260 characters); false, logged, on failure, with the last
// error set where the platform failed.
QRVN_CORE_EXPORT bool GetFileStatusEx(const char16_t* path, CFileStatusEx& status);
