/*
 * Carries out folder, attribute and temporary-file calls with POSIX functions. Paths are converted
 * to UTF-8 for the system, and errno values are translated into the platform's error numbers.
 * Creating a chain of folders is left to CreateFolderChain. The temporary folder is reported with
 * its trailing slash, so it can be passed on directly as the folder in which a temporary file is
 * named.
 */
#include "platform/files/FileSystem.h"

#include "platform/dates/Clock.h"
#include "platform/files/KnownFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null path becomes an empty string, so callers need only one check for both.
std::string Native(LPCWSTR path) { return platform::Utf16ToUtf8(path ? std::u16string_view(path) : std::u16string_view()); }

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

} // namespace

BOOL CreateDirectoryW(LPCWSTR path, void*)
{
    std::string native = Native(path);
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::mkdir(native.c_str(), 0777) != 0) {
        // A missing parent is "path not found" on the original, not "file not found".
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

int SHCreateDirectoryExW(HWND, LPCWSTR path, void*)
{
    std::string native = Native(path);
    if (native.empty() || native[0] != '/')
        return int(ERROR_BAD_PATHNAME);
    struct stat st {};
    // stat follows links, so a link to a folder counts as an existing folder.
    if (::stat(native.c_str(), &st) == 0)
        return int(S_ISDIR(st.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);
    DWORD error = platform::CreateFolderChain(native, 0777);
    SetLastError(error);
    return int(error);
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    std::string native = Native(path);
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0) {
        SetLastError(native.empty() ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (::access(native.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // A path ending in a slash is fine here: the index then equals the string's length, where
    // std::string yields a null character, which is not a dot.
    size_t slash = native.find_last_of('/');
    if (native[slash == std::string::npos ? 0 : slash + 1] == '.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // NORMAL stands only for the absence of other bits. A writable folder with a dot name gives
    // 0x10 | 0x02 = 0x12.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    const char* env = std::getenv("TMPDIR");
    std::string folder = env && env[0] == '/' ? env : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    std::u16string wide = platform::Utf8ToUtf16(folder);
    // For "/tmp/" a buffer of 5 is too small and the result is 6; a buffer of 6 is filled and the
    // result is 5.
    if (!buffer || wide.size() + 1 > bufferLength)
        return DWORD(wide.size() + 1);
    std::char_traits<char16_t>::copy(buffer, wide.c_str(), wide.size() + 1);
    return DWORD(wide.size());
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name)
{
    if (!folder || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string base(folder);
    if (!base.empty() && !IsSeparator(base.back()))
        base += u'/';
    base.append(prefix ? std::u16string_view(prefix).substr(0, 3) : std::u16string_view());

    // Folder "/tmp", prefix "report" and number 0x1A2B give "/tmp/rep1A2B.tmp".
    auto buildName = [&](UINT number) {
        CString text;
        text.Format(u"%s%X.tmp", base.c_str(), number);
        return text;
    };
    if (unique != 0) {
        CString text = buildName(unique & 0xFFFF);
        // At most 259 characters pass, which leaves room for the terminator in a buffer of
        // MAX_PATH.
        if (text.GetLength() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        std::char_traits<char16_t>::copy(name, text.GetString(), size_t(text.GetLength()) + 1);
        return unique & 0xFFFF;
    }
    // Numbers in 1..0xFFFF, starting somewhere that differs between processes and calls.
    UINT start = UINT((GetTickCount64() ^ (uint64_t(::getpid()) << 7)) % 0xFFFF) + 1;
    for (UINT i = 0; i < 0xFFFF; ++i) {
        // Wraps within 1..0xFFFF without producing 0, the failure result: from start 65535 the
        // next number is 1. The loop tries each number once.
        UINT number = (start + i - 1) % 0xFFFF + 1;
        CString text = buildName(number);
        if (text.GetLength() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        // O_EXCL tests and creates in one step, so two processes cannot both claim the same name.
        int fd = ::open(CStringA(text).GetString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            std::char_traits<char16_t>::copy(name, text.GetString(), size_t(text.GetLength()) + 1);
            return number;
        }
        // Only a taken name is worth another number; an error such as a missing folder would come
        // back for the next one too.
        if (errno != EEXIST) {
            SetLastError(Win32ErrorFromErrno(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
