// Exceptions: the framework's exception objects. The program throws them by pointer (as the original
// framework does) in a few places and by value in others; each carries a cause code.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_PLATFORM_EXPORT CException {
public:
    virtual ~CException() = default;
    // Frees a heap-allocated exception after it was caught by pointer.
    void Delete() { delete this; }
};

class QRVN_PLATFORM_EXPORT CMemoryException : public CException {};
class QRVN_PLATFORM_EXPORT CNotSupportedException : public CException {};
// A resource (bitmap, icon, string) could not be loaded or has a form the code cannot use.
class QRVN_PLATFORM_EXPORT CResourceException : public CException {};

// Thrown for invalid arguments to the string and container classes (result E_INVALIDARG).
class QRVN_PLATFORM_EXPORT CInvalidArgException : public CException {
public:
    HRESULT m_hr = E_INVALIDARG;
};

class QRVN_PLATFORM_EXPORT CFileException : public CException {
public:
    enum Cause {
        none = 0, genericException = 1, fileNotFound = 2, badPath = 3, tooManyOpenFiles = 4,
        accessDenied = 5, invalidFile = 6, removeCurrentDir = 7, directoryFull = 8, badSeek = 9,
        hardIO = 10, sharingViolation = 11, lockViolation = 12, diskFull = 13, endOfFile = 14,
    };
    CFileException(int cause = none, LONG osError = -1, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    // The cause that belongs to a system error number.
    static int OsErrorToException(LONG osError);

    int m_cause;
    LONG m_lOsError; // system error number (-1 when there is none)
    CString m_strFileName;
};

class QRVN_PLATFORM_EXPORT CArchiveException : public CException {
public:
    enum Cause { none = 0, genericException = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5,
                 badClass = 6, badSchema = 7 };
    explicit CArchiveException(int cause = none, const CString& fileName = CString()) : m_cause(cause), m_strFileName(fileName) {}
    int m_cause;
    CString m_strFileName;
};

[[noreturn]] QRVN_PLATFORM_EXPORT void AfxThrowMemoryException();
[[noreturn]] QRVN_PLATFORM_EXPORT void AfxThrowInvalidArgException();
[[noreturn]] QRVN_PLATFORM_EXPORT void AfxThrowResourceException();
[[noreturn]] QRVN_PLATFORM_EXPORT void AfxThrowFileException(int cause, LONG osError = -1, const CString& fileName = CString());
[[noreturn]] QRVN_PLATFORM_EXPORT void AfxThrowArchiveException(int cause, const CString& fileName = CString());
