/*
 * Finds a module's version record by scanning the file's bytes for a 16-byte marker, without
 * loading the module. ReadModuleVersionRecord maps the file read-only, tests marker hits with
 * IsValidRecord and copies out the first record that passes. On failure it returns false with the
 * reason in error and leaves record untouched.
 */
#include "platform/kernel/ModuleVersionRecord.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Looks no further than the field itself, so a text that fills its array without a zero is
// refused.
bool IsTerminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// A candidate that carries the marker is a record only when its size, checksum and texts agree, so a
// stray copy of the marker (in code that searches for it, say) is passed over.
bool IsValidRecord(const ModuleVersionRecord& r)
{
    return r.recordSize == sizeof(ModuleVersionRecord) && r.checksum == RecordChecksum(r) &&
           IsTerminated(r.specialBuild, sizeof r.specialBuild) && IsTerminated(r.companyName, sizeof r.companyName) &&
           IsTerminated(r.fileDescription, sizeof r.fileDescription) && IsTerminated(r.productName, sizeof r.productName);
}

} // namespace

bool ReadModuleVersionRecord(const std::string& path, ModuleVersionRecord& record, DWORD& error)
{
    error = ERROR_SUCCESS;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Win32ErrorFromErrno(errno);
        return false;
    }
    // Zeroed so that S_ISDIR is false after a failed fstat and the errno is reported.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno);
        ::close(fd);
        return false;
    }
    size_t size = size_t(st.st_size);
    // Also keeps an empty file from mmap, which refuses a length of zero.
    if (size < sizeof(ModuleVersionRecord)) {
        ::close(fd);
        error = ERROR_RESOURCE_TYPE_NOT_FOUND;
        return false;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        error = Win32ErrorFromErrno(errno);
        return false;
    }
    char marker[16];
    std::memcpy(marker, kVersionMarkerHead, 8);
    std::memcpy(marker + 8, kVersionMarkerTail, 8);
    const char* begin = static_cast<const char*>(mapped);
    const char* end = begin + size;
    bool found = false;
    for (const char* p = begin; !found && size_t(end - p) >= sizeof(ModuleVersionRecord);) {
        const void* hit = ::memmem(p, size_t(end - p), marker, sizeof marker);
        // A hit too close to the end cannot hold a whole record, and later hits would be closer
        // still.
        if (!hit || size_t(end - static_cast<const char*>(hit)) < sizeof(ModuleVersionRecord))
            break;
        ModuleVersionRecord candidate;
        // Copied because a hit can lie at any byte offset, aligned or not.
        std::memcpy(&candidate, hit, sizeof candidate);
        if (IsValidRecord(candidate)) {
            record = candidate;
            found = true;
        }
        // Moves on by one byte, so a record that begins inside a rejected candidate is still
        // found.
        p = static_cast<const char*>(hit) + 1;
    }
    ::munmap(mapped, size);
    if (!found)
        error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    return found;
}

} // namespace platform
