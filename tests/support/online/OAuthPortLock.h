// OAuthPortLock: the authorization dialog's listener takes the first free port of 8888..8998, which
// are the machine's: the tests that use them, in any test program, take turns through this lock.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

class OAuthPortLock {
public:
    OAuthPortLock() : m_fd(::open("/tmp/qrvn-oauth-listener-ports.lock", O_CREAT | O_RDWR, 0666))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~OAuthPortLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OAuthPortLock(const OAuthPortLock&) = delete;
    OAuthPortLock& operator=(const OAuthPortLock&) = delete;

private:
    int m_fd;
};

} // namespace testsupport
