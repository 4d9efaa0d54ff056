#include "app/CInstanceListener.h"

#include "app/InstanceRequest.h"
#include "core/log/CLogMan.h"
#include "platform/base/CStringT.h"
#include "platform/base/SystemInfo.h" // ERROR_BUFFER_OVERFLOW
#include "platform/files/KnownFolders.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageCore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The address of the socket at a path. An address holds at most 107 bytes of path: a longer one (a
// runtime folder deep inside another's) is reached through a descriptor of its folder, as
// /proc/self/fd/<n>/<name>, which names the same file and checks the same folder permissions.
class SocketAddress {
public:
    explicit SocketAddress(const std::string& path)
    {
        m_address.sun_family = AF_UNIX;
        if (Fits(path)) {
            std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
            m_valid = true;
            return;
        }
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return;
        m_folder = ::open(path.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const std::string shortPath = "/proc/self/fd/" + std::to_string(m_folder) + path.substr(slash);
        if (m_folder < 0 || !Fits(shortPath))
            return;
        std::memcpy(m_address.sun_path, shortPath.c_str(), shortPath.size() + 1);
        m_valid = true;
    }
    ~SocketAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    // Whether a socket file's name fits an address through its folder's descriptor.
    static bool NameFits(const std::string& name) { return Fits("/proc/self/fd/2147483647/" + name); }

    bool Valid() const { return m_valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof m_address; }

private:
    static bool Fits(const std::string& path) { return path.size() < sizeof(sockaddr_un::sun_path); }

    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_valid = false;
};

int MakeSocket()
{
    return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
}

// Whether a process listens at the path (a socket whose owner died refuses connections).
bool SomeoneListens(const SocketAddress& address)
{
    const int probe = MakeSocket();
    if (probe < 0)
        return false;
    const bool live = ::connect(probe, address.Get(), address.Size()) == 0;
    ::close(probe);
    return live;
}

// Waits until the descriptor is readable; false when the stop pipe was written first or, with a time-out
// (milliseconds, -1 none), when it passed first.
bool WaitReadable(int fd, int stopFd, int timeoutMs = -1)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (ready == 0 || fds[1].revents)
            return false;
        if (fds[0].revents)
            return true;
    }
}

// Sends and receives on the socket give up after the hand-over's time-out.
void SetSocketTimeouts(int fd)
{
    timeval limit{};
    limit.tv_sec = instance::kHandOverTimeoutMs / 1000;
    limit.tv_usec = (instance::kHandOverTimeoutMs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

void LogRefusal(DWORD error, const char16_t* what)
{
    QLOG_ERROR(HRESULT_FROM_WIN32(error), CString(u"Instance request refused: ") + what);
}

} // namespace

DWORD CInstanceListener::SocketPath(const std::u16string& className, std::string& path)
{
    path.clear();
    std::string folder;
    if (DWORD error = platform::PrepareProgramRuntimeFolder(folder))
        return error;
    const std::string name = platform::Utf16ToUtf8(className) + ".sock";
    if (className.empty() || className.find(u'/') != std::u16string::npos || !SocketAddress::NameFits(name))
        return ERROR_FILENAME_EXCED_RANGE;
    path = folder + "/" + name;
    return ERROR_SUCCESS;
}

CInstanceListener::~CInstanceListener()
{
    Stop();
}

DWORD CInstanceListener::Start(const std::u16string& className)
{
    if (m_socket >= 0)
        return ERROR_ALREADY_EXISTS;
    std::string path;
    if (DWORD error = SocketPath(className, path))
        return error;
    const SocketAddress address(path);
    if (!address.Valid())
        return Win32ErrorFromErrno(errno);
    const int fd = MakeSocket();
    if (fd < 0)
        return Win32ErrorFromErrno(errno);
    int result = ::bind(fd, address.Get(), address.Size());
    if (result != 0 && errno == EADDRINUSE) {
        if (SomeoneListens(address)) {
            ::close(fd);
            return ERROR_ALREADY_EXISTS;
        }
        // Left by a copy that died: nobody can be using it.
        ::unlink(path.c_str());
        result = ::bind(fd, address.Get(), address.Size());
    }
    if (result != 0 || ::listen(fd, 8) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) {
        const DWORD error = Win32ErrorFromErrno(errno);
        ::close(fd);
        return error;
    }
    m_class = className;
    m_path = path;
    m_socket = fd;
    m_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this] { Run(); });
    return ERROR_SUCCESS;
}

void CInstanceListener::Stop()
{
    if (m_socket < 0)
        return;
    const char one = 1;
    (void)::write(m_stop[1], &one, 1);
    // The listener may be waiting for this thread to answer a request.
    while (MsgWaitForMultipleObjects(1, &m_ended, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_thread.join();
    CloseHandle(m_ended);
    m_ended = nullptr;
    ::unlink(m_path.c_str());
    ::close(m_socket);
    ::close(m_stop[0]);
    ::close(m_stop[1]);
    m_socket = -1;
    m_stop[0] = m_stop[1] = -1;
}

void CInstanceListener::Run()
{
    while (WaitReadable(m_socket, m_stop[0])) {
        const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Serve(connection);
        ::close(connection);
    }
    SetEvent(m_ended);
}

void CInstanceListener::Serve(int connection)
{
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ::geteuid()) {
        LogRefusal(ERROR_ACCESS_DENIED, u"another user");
        return;
    }
    // A connection that sends nothing within the time-out is dropped: the next start is heard.
    if (!WaitReadable(connection, m_stop[0], instance::kRequestTimeoutMs)) {
        LogRefusal(ERROR_TIMEOUT, u"nothing sent");
        return;
    }
    SetSocketTimeouts(connection);
    std::vector<uint8_t> packet(instance::kMaxRequestSize + 1);
    const ssize_t size = ::recv(connection, packet.data(), packet.size(), MSG_TRUNC);
    // Nothing at all: a starting copy only looked whether someone listens here.
    if (size <= 0)
        return;
    CInstanceRequest request;
    DWORD error = size > ssize_t(instance::kMaxRequestSize)
                      ? ERROR_BUFFER_OVERFLOW
                      : DecodeInstanceRequest(packet.data(), size_t(size), request);
    int64_t result = 0;
    if (error)
        LogRefusal(error, u"malformed");
    else
        result = Deliver(request, error);
    const std::vector<uint8_t> reply = EncodeInstanceReply(result, error);
    (void)::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
}

int64_t CInstanceListener::Deliver(const CInstanceRequest& request, DWORD& error)
{
    error = ERROR_SUCCESS;
    if (request.kind == InstanceRequestKind::FindWindow)
        return FindWindowW(request.name.c_str(), nullptr) != nullptr;
    HWND window = FindWindowW(m_class.c_str(), nullptr);
    if (!window) {
        error = ERROR_INVALID_WINDOW_HANDLE;
        LogRefusal(error, u"no window");
        return 0;
    }
    const UINT message = request.message ? request.message : RegisterWindowMessageW(request.name.c_str());
    const WPARAM wParam = WPARAM(request.wParam);
    if (request.kind == InstanceRequestKind::Post) {
        if (!PostMessageW(window, message, wParam, LPARAM(request.lParam)))
            error = GetLastError();
        return 0;
    }
    if (message != WM_COPYDATA)
        return SendMessageW(window, message, wParam, LPARAM(request.lParam));
    std::vector<uint8_t> data = request.data; // the handler may keep reading it until it returns
    COPYDATASTRUCT copy{ULONG_PTR(request.dwData), DWORD(data.size()), data.empty() ? nullptr : data.data()};
    return SendMessageW(window, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&copy));
}

DWORD SendToRunningCopy(const std::u16string& className, const CInstanceRequest& request, int64_t& result)
{
    result = 0;
    std::string path;
    if (DWORD error = CInstanceListener::SocketPath(className, path))
        return error;
    const SocketAddress address(path);
    if (!address.Valid())
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno);
    const int fd = MakeSocket();
    if (fd < 0)
        return Win32ErrorFromErrno(errno);
    SetSocketTimeouts(fd);
    if (::connect(fd, address.Get(), address.Size()) != 0) {
        const int e = errno;
        ::close(fd);
        return e == ENOENT || e == ECONNREFUSED ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(e);
    }
    const std::vector<uint8_t> packet = EncodeInstanceRequest(request);
    uint8_t reply[instance::kReplySize + 1];
    DWORD error = ERROR_SUCCESS;
    ssize_t got = -1;
    if (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != ssize_t(packet.size()))
        error = Win32ErrorFromErrno(errno);
    else {
        do
            got = ::recv(fd, reply, sizeof reply, 0);
        while (got < 0 && errno == EINTR);
        // A running copy that does not answer in time (stuck, or its handler waits for a dialog) is left.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            error = ERROR_TIMEOUT;
    }
    ::close(fd);
    if (error)
        return error;
    // A copy that ended while handling the request closes without a reply.
    DWORD refusal = 0;
    if (got <= 0 || !DecodeInstanceReply(reply, size_t(got), result, refusal))
        return ERROR_FILE_NOT_FOUND;
    return refusal;
}
