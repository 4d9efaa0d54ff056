/*
 * Answers file queries through UTF-8 Linux calls and hands the results back in the caller's UTF-16
 * and file-time forms. The attribute query takes times and size from statx and the attribute bits
 * from GetFileAttributesW, while the path query works on the text through std::filesystem.
 * Failures are reported through the thread's last error.
 */
#include "platform/files/FileAttributeData.h"

#include "platform/base/CStringT.h"
#include "platform/files/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

FILETIME FromTimestamp(int64_t seconds, int64_t nanoseconds)
{
    // A zero timestamp stays file time 0, the mark for an unknown time, rather than becoming the
    // 1970 epoch. Otherwise the unit is 100 ns: 1 s and 500 ns add 10000005 ticks to the epoch.
    if (seconds == 0 && nanoseconds == 0)
        return FILETIME{0, 0};
    return platform::TicksToFileTime(platform::kFileTimeUnixEpoch + seconds * 10000000 + nanoseconds / 100);
}

} // namespace

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, WIN32_FILE_ATTRIBUTE_DATA* data)
{
    if (!path || !*path || !data || level != GetFileExInfoStandard) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string utf8 = platform::Utf16ToUtf8(path);
    struct statx sx;
    if (::statx(AT_FDCWD, utf8.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return FALSE;
    }
    // Both queries must succeed before the caller's structure is touched, so a failure leaves it
    // as it was.
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE; // the last error is set
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = attributes;
    // Without this bit the creation time keeps the 0 set by the memset.
    if (sx.stx_mask & STATX_BTIME)
        data->ftCreationTime = FromTimestamp(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    data->ftLastAccessTime = FromTimestamp(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    data->ftLastWriteTime = FromTimestamp(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    uint64_t size = S_ISDIR(sx.stx_mode) ? 0 : sx.stx_size;
    // A size of 5368709120 bytes splits into high 1 and low 1073741824.
    data->nFileSizeHigh = DWORD(size >> 32);
    data->nFileSizeLow = DWORD(size & 0xFFFFFFFF);
    return TRUE;
}

DWORD GetFullPathNameW(LPCWSTR path, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(platform::Utf16ToUtf8(path)), ec);
    if (ec) {
        SetLastError(Win32ErrorFromErrno(ec.value()));
        return 0;
    }
    std::u16string full = platform::Utf8ToUtf16(absolute.lexically_normal().string());
    // For "/tmp/a.txt" this returns 11, terminator included, while a successful copy returns 10.
    if (!buffer || bufferLength < full.size() + 1)
        return DWORD(full.size() + 1);
    std::memcpy(buffer, full.c_str(), (full.size() + 1) * sizeof(char16_t));
    if (filePart) {
        size_t slash = full.rfind(u'/');
        *filePart = slash == std::u16string::npos || slash + 1 == full.size() ? nullptr : buffer + slash + 1;
    }
    return DWORD(full.size());
}
