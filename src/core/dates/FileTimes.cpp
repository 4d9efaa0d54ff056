/*
 * Converts between file times and dates, writes file times as log text and reads the status of a
 * file on disk. The conversions go through SYSTEMTIME, and a failed split or join is answered with
 * a marker value or text instead of an error. GetFileStatusEx resolves the full path first, then
 * reads the attributes, and passes each time through LocalTimeOrZero so that an unusable one
 * becomes 0.
 */
#include "core/dates/FileTimes.h"

#include "core/log/CLogMan.h"
#include "platform/files/FileAttributeData.h"
#include "platform/files/FileSystem.h"
#include "core/dates/SupportTimeZone.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/dates/TimeZones.h"

namespace {

// A UTC file time of the platform as a local file time, if it converts and splits; else 0.
FILETIME LocalTimeOrZero(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME st;
    // The split into st serves only as a test; its result is not used.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st))
        return FILETIME{0, 0};
    return local;
}

} // namespace

COleDateTime FileTimeToDateTime(const FILETIME& ft)
{
    SYSTEMTIME st;
    // Zero has to be caught before the split, which would succeed and give 1 January 1601.
    if (IsZeroFileTime(ft) || !FileTimeToSystemTime(&ft, &st))
        return COleDateTime(0.0);
    return COleDateTime(st);
}

FILETIME DateTimeToFileTime(const COleDateTime& date)
{
    // This value cannot be split, so FileTimeToDateTime turns it back into the zero date.
    const FILETIME invalid{0xFFFFFFFF, 0xFFFFFFFF};
    SYSTEMTIME st;
    // The zero date stands for "no date": it has no file time either.
    if (date.GetStatus() != COleDateTime::valid || date.m_dt == 0 || !date.GetAsSystemTime(st))
        return invalid;
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return invalid;
    return ft;
}

bool GetFileTimeAsSystemTime(const FILETIME& ft, SYSTEMTIME& st)
{
    return FileTimeToSystemTime(&ft, &st) != FALSE;
}

CString FileTimeToIsoText(const FILETIME& ft)
{
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st))
        return CString(u"inv 0000-00-00T00:00:00.000Z");
    // Zero splits without error, so it needs its own test to be marked in the text.
    if (IsZeroFileTime(ft))
        return CString(u"zero 1601-01-01T00:00:00.000Z");
    COleDateTime utc = LocalToUtcDateTime(COleDateTime(st));
    if (utc.GetStatus() != COleDateTime::valid)
        return CString(u"<unk>");
    CString text = utc.Format(u"%Y-%m-%dT%H:%M:%S.");
    // The date value holds whole seconds, so the milliseconds come from the original split.
    text.AppendFormat(u"%03dZ", int(st.wMilliseconds));
    return text;
}

bool GetFileStatusEx(const char16_t* path, CFileStatusEx& status)
{
    if (!path || !*path)
        return false;
    size_t length = std::char_traits<char16_t>::length(path);
    if (length >= kFileStatusPathLength) {
        CString text;
        text.Format(u"GetFileStatusEx: path of %u characters is too long", unsigned(length));
        QLOG_LINE(text, 3);
        return false;
    }
    DWORD fullLength = GetFullPathNameW(path, kFileStatusPathLength, status.m_szFullName, nullptr);
    // A short relative path can still expand beyond the buffer; the call then returns the size it
    // needs, which is not below the limit.
    if (fullLength == 0 || fullLength >= kFileStatusPathLength) {
        QLOG_LINE(CString(u"GetFileStatusEx: cannot resolve the full path of ") + path, 3);
        status.m_szFullName[0] = 0;
        return false;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        // Saved before logging, which may change the last error, and put back for the caller. The
        // full name is already filled at this point.
        DWORD error = GetLastError();
        GetAppLog()->LogError(HRESULT(error), CString(u"GetFileStatusEx: ") + path, CString(), 3, __FILE__, __LINE__);
        SetLastError(error);
        return false;
    }
    status.m_attribute = data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL;
    // The high half is widened before the shift: high 1 and low 5 give 4294967301 bytes.
    status.m_size = (ULONGLONG(data.nFileSizeHigh) << 32) + data.nFileSizeLow;
    if (data.nFileSizeHigh != 0) {
        CString text;
        text.Format(u"GetFileStatusEx: large file, size %u:%u", data.nFileSizeHigh, data.nFileSizeLow);
        QLOG_LINE(text, 3);
    }
    // The last write comes first because the other two times fall back on it.
    status.m_mtime = LocalTimeOrZero(data.ftLastWriteTime);
    status.m_ctime = LocalTimeOrZero(data.ftCreationTime);
    status.m_atime = LocalTimeOrZero(data.ftLastAccessTime);
    // Both forms are tested because the zone shift can turn a raw zero into a time that is not
    // zero.
    if (IsZeroFileTime(data.ftCreationTime) || IsZeroFileTime(status.m_ctime))
        status.m_ctime = status.m_mtime;
    if (IsZeroFileTime(data.ftLastAccessTime) || IsZeroFileTime(status.m_atime))
        status.m_atime = status.m_mtime;
    return true;
}
