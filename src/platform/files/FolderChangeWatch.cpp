/*
 * Watches one folder through two descriptors: an inotify instance that reports file changes and an
 * eventfd that carries the stop request. Open creates both, Wait polls them together, and Stop
 * makes the second readable from another thread. Close releases them and must not run while a
 * thread waits. Separately, CreatePrivateFolder makes or tightens a folder for the current user
 * alone.
 */
#include "platform/files/FolderChangeWatch.h"

#include "platform/base/CStringT.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr DWORD kAccessDenied = 5;

// The platform's error number of the errno value.
void SetErrorFromErrno()
{
    SetLastError(errno == EACCES || errno == EPERM ? kAccessDenied : DWORD(errno == ENOENT ? 3 : 1117));
}

std::string Native(const CString& path) { return platform::Utf16ToUtf8(std::u16string_view(path.GetString(), size_t(path.GetLength()))); }

} // namespace

CFolderChangeWatch::~CFolderChangeWatch()
{
    Close();
}

BOOL CFolderChangeWatch::Open(const CString& folder)
{
    Close();
    // Non-blocking mode is what lets the draining loop in Wait end once the queue is empty.
    m_watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_watch < 0 || m_stop < 0 ||
        inotify_add_watch(m_watch, Native(folder).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
        // The error is recorded before Close, whose close calls could change errno.
        SetErrorFromErrno();
        Close();
        return FALSE;
    }
    return TRUE;
}

CFolderChangeWatch::Wake CFolderChangeWatch::Wait()
{
    // Open must have succeeded: poll skips negative descriptors and has no timeout here, so
    // otherwise nothing would wake it.
    pollfd fds[2] = {{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            SetErrorFromErrno();
            return Wake::Failed;
        }
        // Stop wins when both are ready. The eventfd is never read, so it stays readable and later
        // waits also return Stopped until the watch is reopened.
        if (fds[1].revents & POLLIN)
            return Wake::Stopped;
        if (fds[0].revents & POLLIN) {
            alignas(inotify_event) char buffer[4096];
            // The events are discarded unread, so the caller learns that something changed but not
            // which file. One arriving after this loop wakes the next Wait.
            while (read(m_watch, buffer, sizeof(buffer)) > 0) {
            }
            return Wake::Changed;
        }
        if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLHUP | POLLNVAL)) {
            SetLastError(6);
            return Wake::Failed;
        }
    }
}

void CFolderChangeWatch::Stop()
{
    if (m_stop >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof(one));
    }
}

void CFolderChangeWatch::Close()
{
    if (m_watch >= 0)
        close(m_watch);
    if (m_stop >= 0)
        close(m_stop);
    // Resetting to -1 makes a second Close, or the destructor after it, do nothing instead of
    // closing a reused descriptor number.
    m_watch = -1;
    m_stop = -1;
}

BOOL CreatePrivateFolder(const CString& folder)
{
    const std::string path = Native(folder);
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        SetErrorFromErrno();
        return FALSE;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        SetErrorFromErrno();
        return FALSE;
    }
    // Another user could have made the folder first, or a link to a folder he can read.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        SetLastError(kAccessDenied);
        return FALSE;
    }
    // An existing folder with mode 0755 has 0755 & 077 = 055 and is tightened;
    // PreparePrivateFolder refuses such a folder instead.
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
        SetErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
