/*
 * Performs binary file input and output on a POSIX descriptor and reports failures as
 * CFileException with a Win32 code made from errno. Open or Attach supplies the descriptor, the
 * read, write and position calls work at its kernel file offset, and Close or Abort gives it up.
 * m_fd and m_hFile change together, so both say closed at the same time. The lock that emulates
 * sharing is taken in Open and goes when the descriptor is closed.
 */
#include "platform/files/CFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void ThrowFromErrno(int err, const CString& path)
{
    DWORD os = Win32ErrorFromErrno(err);
    AfxThrowFileException(CFileException::OsErrorToException(LONG(os)), LONG(os), path);
}
} // namespace

CFile::CFile(const CString& path, UINT flags)
{
    CFileException error;
    if (!Open(path, flags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, path);
}

CFile::~CFile()
{
    // A virtual call in a destructor runs this class's Abort, not a derived override. Abort
    // ignores a failing close, so nothing is thrown from here.
    Abort();
}

BOOL CFile::Open(const CString& path, UINT flags, CFileException* error)
{
    // The file held before is dropped first, even when the new open then fails.
    Abort();
    int access = (flags & modeReadWrite) ? O_RDWR : ((flags & modeWrite) ? O_WRONLY : O_RDONLY);
    int oflags = access | O_CLOEXEC;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    CStringA native = PathToNative(path);
    // Truncation waits until the sharing lock is held, so an exclusive holder's content survives.
    int fd = ::open(native, oflags & ~O_TRUNC, 0644);
    if (fd < 0) {
        int err = errno;
        if (error) {
            DWORD os = Win32ErrorFromErrno(err);
            *error = CFileException(CFileException::OsErrorToException(LONG(os)), LONG(os), path);
        }
        SetLastError(Win32ErrorFromErrno(err));
        return FALSE;
    }
    struct stat st {};
    // open accepts a directory for reading, so it has to be turned down here.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = CFileException(CFileException::accessDenied, LONG(ERROR_ACCESS_DENIED), path);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The share mode is one value in bits 4 to 6, not a set of flags: flags of 0x1010 give 0x10,
    // shareExclusive.
    UINT share = flags & 0x70;
    int lockOp = share == shareExclusive ? LOCK_EX : LOCK_SH;
    // flock ties the lock to this one opening of the file, so two CFile objects in the same
    // process conflict just as two processes do. LOCK_NB makes a conflict fail at once instead of
    // waiting.
    if (flock(fd, lockOp | LOCK_NB) != 0) {
        ::close(fd);
        if (error)
            *error = CFileException(CFileException::sharingViolation, LONG(ERROR_SHARING_VIOLATION), path);
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if ((oflags & O_TRUNC) && ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        if (error) {
            DWORD os = Win32ErrorFromErrno(err);
            *error = CFileException(CFileException::OsErrorToException(LONG(os)), LONG(os), path);
        }
        return FALSE;
    }
    m_fd = fd;
    m_hFile = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
    m_path = path;
    return TRUE;
}

void CFile::Attach(int fd, const CString& path)
{
    Abort();
    m_fd = fd;
    m_hFile = fd >= 0 ? reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)) : INVALID_HANDLE_VALUE;
    m_path = path;
}

void CFile::ThrowErrno(int err) const
{
    ThrowFromErrno(err, m_path);
}

void CFile::Close()
{
    if (m_fd >= 0) {
        int fd = m_fd;
        // Cleared before the close, so that a Close that throws still leaves the object closed and
        // the destructor does not close the same number again.
        m_fd = -1;
        m_hFile = INVALID_HANDLE_VALUE;
        if (::close(fd) != 0)
            ThrowErrno(errno);
    }
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_hFile = INVALID_HANDLE_VALUE;
}

void CFile::Flush()
{
    // EINVAL and EROFS mean that the descriptor cannot be synchronised, as with a pipe, and do not
    // count as failures.
    if (m_fd >= 0 && fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, LONG(ERROR_INVALID_HANDLE), m_path);
    size_t done = 0;
    // One read may give less than asked, so the loop runs until count is reached or read returns
    // 0. A short result therefore means the end of the file.
    while (done < count) {
        ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    return UINT(done);
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, LONG(ERROR_INVALID_HANDLE), m_path);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        done += size_t(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    // A value other than begin and current counts from the end.
    int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    off_t r = ::lseek(m_fd, offset, whence);
    if (r < 0)
        AfxThrowFileException(CFileException::badSeek, LONG(Win32ErrorFromErrno(errno)), m_path);
    return ULONGLONG(r);
}

ULONGLONG CFile::GetPosition() const
{
    off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0)
        ThrowErrno(errno);
    return ULONGLONG(r);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st {};
    if (fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG length)
{
    // The file offset stays where it is, and a part added by a longer length reads as zeros.
    if (ftruncate(m_fd, off_t(length)) != 0)
        ThrowErrno(errno);
}

void CFile::Remove(const CString& path)
{
    if (::unlink(PathToNative(path)) != 0)
        ThrowFromErrno(errno, path);
}

void CFile::Rename(const CString& oldPath, const CString& newPath)
{
    // The original refuses to replace an existing file.
    if (::access(PathToNative(newPath), F_OK) == 0)
        AfxThrowFileException(CFileException::accessDenied, LONG(ERROR_ALREADY_EXISTS), oldPath);
    if (::rename(PathToNative(oldPath), PathToNative(newPath)) != 0)
        ThrowFromErrno(errno, oldPath);
}
