#include "platform/kernel/CNamedObjectLock.h"

#include "platform/base/CStringT.h"
#include "platform/files/KnownFolders.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxNameUnits = 260; // the platform's limit of object names, MAX_PATH
constexpr const char* kLockSuffix = ".lock";

// One byte at the start of the file is what the processes lock.
bool LockFirstByte(int fd, short type, bool wait)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

std::string CNamedObjectLock::FileName(const std::u16string& name)
{
    if (name.empty() || name.size() > kMaxNameUnits)
        return std::string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string file;
    for (unsigned char c : platform::Utf16ToUtf8(name)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (plain) {
            file += char(c);
        } else {
            file += '%';
            file += kHex[c >> 4];
            file += kHex[c & 0xF];
        }
    }
    file += kLockSuffix;
    return file.size() <= NAME_MAX ? file : std::string();
}

DWORD CNamedObjectLock::Join(const std::u16string& name, std::unique_ptr<CNamedObjectLock>& lock,
                             bool& heldElsewhere)
{
    lock.reset();
    heldElsewhere = false;
    if (name.empty())
        return ERROR_INVALID_NAME;
    const std::string file = FileName(name);
    if (file.empty())
        return ERROR_FILENAME_EXCED_RANGE;
    std::string folder;
    if (DWORD error = platform::PrepareProgramRuntimeFolder(folder))
        return error;
    // Close-on-exec: a program the process starts must not keep its names alive.
    const int fd = ::open((folder + "/" + file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Win32ErrorFromErrno(errno);
    std::unique_ptr<CNamedObjectLock> joined(new CNamedObjectLock(fd));
    if (LockFirstByte(fd, F_WRLCK, false)) {
        // Nobody else has the name. Turning the lock into a shared one is atomic, so no other process
        // can take it exclusively in between.
        if (!LockFirstByte(fd, F_RDLCK, false))
            return Win32ErrorFromErrno(errno);
    } else if (errno == EAGAIN || errno == EACCES) {
        // Another process has the name; it may be in the middle of its own first step, which the
        // wait lasts at most.
        heldElsewhere = true;
        if (!LockFirstByte(fd, F_RDLCK, true))
            return Win32ErrorFromErrno(errno);
    } else {
        return Win32ErrorFromErrno(errno);
    }
    lock = std::move(joined);
    return ERROR_SUCCESS;
}

CNamedObjectLock::~CNamedObjectLock()
{
    ::close(m_fd);
}
