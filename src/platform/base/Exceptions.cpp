/*
 * Translates system error numbers into file exception causes and throws the framework's
 * exceptions, each allocated with new so that it outlives the throwing function until the catcher
 * frees it.
 */
#include "platform/base/Exceptions.h"

// Several errors share one cause, so the number cannot be recovered from the result:
// ERROR_FILE_EXISTS and ERROR_ACCESS_DENIED both give accessDenied. Unlisted numbers give
// genericException.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_READ_FAULT: case ERROR_WRITE_FAULT: return hardIO;
    default: return genericException;
    }
}

// The framework throws its exceptions by pointer; callers catch CException* and call Delete().
void AfxThrowMemoryException() { throw new CMemoryException(); }
void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AfxThrowResourceException() { throw new CResourceException(); }
// The cause is stored as given, not derived from osError; a caller that has only the system error
// gets the cause from OsErrorToException first.
void AfxThrowFileException(int cause, LONG osError, const CString& fileName) { throw new CFileException(cause, osError, fileName); }
void AfxThrowArchiveException(int cause, const CString& fileName) { throw new CArchiveException(cause, fileName); }
