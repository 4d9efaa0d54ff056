// CNamedObjectLock: shows a named kernel object to the user's other processes. Every process that
// has the object holds a shared lock on a file named after it in <runtime folder>/quorvane; a
// process that creates the object tries the lock exclusively first, and gets it only when no other
// process has the object. The locks are the system's (open file description locks), so a process
// that ends, however it ends, lets go of its names. Lock files are never removed: removing one
// would race with a process that is opening it.
// Names are per user ("Local\" and "Global\" alike): the runtime folder is the user's own.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <memory>
#include <string>

class QRVN_PLATFORM_EXPORT CNamedObjectLock {
public:
    ~CNamedObjectLock(); // the process lets go of the name
    CNamedObjectLock(const CNamedObjectLock&) = delete;
    CNamedObjectLock& operator=(const CNamedObjectLock&) = delete;

    // Takes the process's share of the name. 0 with the lock, and heldElsewhere telling whether
    // another process has the name already; ERROR_INVALID_NAME for an empty name;
    // ERROR_FILENAME_EXCED_RANGE for a name too long for a file name; ERROR_ACCESS_DENIED when the
    // runtime folder is not the user's private folder; else the system error.
    static DWORD Join(const std::u16string& name, std::unique_ptr<CNamedObjectLock>& lock, bool& heldElsewhere);

    // The lock file of a name: the name's UTF-8 bytes, letters, digits, '_' and '-' as they are and
    // every other byte as %XX, then ".lock". Empty when the name is empty or too long.
    static std::string FileName(const std::u16string& name);

private:
    explicit CNamedObjectLock(int fd) : m_fd(fd) {}

    int m_fd;
};
