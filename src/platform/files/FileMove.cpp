/*
 * Maps file moves and deletion onto POSIX rename and unlink. A move tries a plain rename first;
 * only when the target is on another file system, and the caller allows it, does it copy. The copy
 * is built under a temporary name in the target's folder, then renamed over the target, and the
 * source is unlinked last. The copy helper reports failure through errno, which MoveFileExW turns
 * into the thread's last error.
 */
#include "platform/files/FileMove.h"

#include "platform/base/CStringT.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string NativePath(LPCWSTR path)
{
    return std::string(CStringA(CStringW(path)).GetString());
}

BOOL FailWithErrno()
{
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
}

// Copies the bytes and the permission bits into a new file; false with errno set.
bool CopyFileContents(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info;
    if (::fstat(in, &info) != 0) {
        // close may overwrite errno, so the cause of the fstat failure is kept and put back for
        // the caller.
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    // The mask drops the file type from st_mode: 0100644 becomes 0644. O_EXCL refuses a name that
    // already exists instead of writing into it.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // write may take fewer bytes than offered: if 40000 of 65536 go out, the next round starts
        // at offset 40000 with 25536 left.
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(out, buffer + done, size_t(count - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += written;
        }
        if (!ok)
            break;
    }
    // The data should reach the disk before the caller renames the copy into place and removes the
    // source.
    if (ok && ::fsync(out) != 0)
        ok = false;
    const int error = errno;
    ::close(in);
    if (::close(out) != 0 && ok)
        ok = false;
    if (!ok) {
        ::unlink(to.c_str());
        errno = error;
    }
    return ok;
}

} // namespace

BOOL MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags)
{
    if (existingPath == nullptr || newPath == nullptr || !*existingPath || !*newPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = NativePath(existingPath), to = NativePath(newPath);
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0)
        return FailWithErrno();
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::lstat(to.c_str(), &info) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (errno != EXDEV)
        return FailWithErrno();
    if (!(flags & MOVEFILE_COPY_ALLOWED)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Lying in the target's folder keeps the second rename within one file system. A leftover of
    // this name must go first, because CopyFileContents creates with O_EXCL and would fail on it.
    const std::string beside = to + ".moving";
    ::unlink(beside.c_str());
    if (!CopyFileContents(from, beside))
        return FailWithErrno();
    if (::rename(beside.c_str(), to.c_str()) != 0) {
        const int error = errno;
        ::unlink(beside.c_str());
        errno = error;
        return FailWithErrno();
    }
    ::unlink(from.c_str());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (path == nullptr || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (::unlink(NativePath(path).c_str()) != 0)
        return FailWithErrno();
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
