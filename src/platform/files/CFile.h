// CFile: a binary file with the framework's open modes and sharing rules. Sharing is emulated with
// advisory locks: shareExclusive takes an exclusive lock and fails with a sharing violation while any
// other CFile (in this or another process) has the file open; the other share modes take a shared
// lock. Failures throw CFileException by pointer, or are reported through the optional exception
// argument of Open.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Exceptions.h"
#include "platform/base/PlatformTypes.h"

class QRVN_PLATFORM_EXPORT CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020, shareDenyRead = 0x0030,
        shareDenyNone = 0x0040, modeNoInherit = 0x0080, modeCreate = 0x1000, modeNoTruncate = 0x2000,
        typeText = 0x4000, typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CString& path, UINT flags); // throws CFileException*
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; on failure fills *error (when given) and returns FALSE.
    virtual BOOL Open(const CString& path, UINT flags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    virtual void Flush();
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    const CString& GetFilePath() const { return m_path; }
    bool IsOpen() const { return m_fd >= 0; }
    // The operating-system descriptor, -1 while closed.
    int GetDescriptor() const { return m_fd; }
    // Takes over a descriptor opened elsewhere; the file closes it.
    void Attach(int fd, const CString& path = CString());

    static void Remove(const CString& path);                       // throws CFileException*
    static void Rename(const CString& oldPath, const CString& newPath); // throws CFileException*

    // The "handle" of the original: the descriptor as a pointer-sized value, INVALID_HANDLE_VALUE when closed.
    HANDLE m_hFile = INVALID_HANDLE_VALUE;

private:
    [[noreturn]] void ThrowErrno(int err) const;
    int m_fd = -1;
    CString m_path;
};

// Converts a path of the program (UTF-16) to the operating system's form (UTF-8).
inline CStringA PathToNative(const CString& path) { return CStringA(path); }
