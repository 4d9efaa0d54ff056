// The running copy's listener in this process: bad packets are logged and refused, and the listener
// goes on serving; a send is answered with the window's own result after it ran on its thread.
#include "app/CInstanceListener.h"
#include "app/InstanceRequest.h"
#include "core/log/CLogMan.h"
#include "platform/base/SystemInfo.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageCore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char16_t* kClass = u"qrvn_listener_test";
DWORD g_windowThread = 0;
std::string g_received;
DWORD g_ranOn = 0;

LRESULT ListenerTestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_received.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        g_ranOn = GetCurrentThreadId();
        return LRESULT(copy->dwData + 1);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One raw packet to the listener: the reply's error, or -1 when no reply came.
long long RawRequest(const std::vector<uint8_t>& packet)
{
    std::string path;
    if (CInstanceListener::SocketPath(kClass, path))
        return -2;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -3;
    }
    ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    uint8_t reply[32];
    const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
    ::close(fd);
    int64_t result = 0;
    DWORD error = 0;
    if (got <= 0 || !DecodeInstanceReply(reply, size_t(got), result, error))
        return -1;
    return error;
}

// A message-only window of the class, as the running copy's window that the listener hands requests to.
HWND CreateListenerWindow(const char16_t* className)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ListenerTestProc;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    return CreateWindowExW(0, className, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Runs the client on a thread of its own while this thread pumps the window's messages.
void WhilePumping(const std::function<void()>& client)
{
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        client();
        SetEvent(done);
    });
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    worker.join();
    CloseHandle(done);
}

// A second start's copy request of the text, sent while this thread pumps the window's messages: the
// hand-over's result, and the window's answer in result.
DWORD SendCopyWhilePumping(const char16_t* className, ULONG_PTR tag, const std::string& text, int64_t& result)
{
    CInstanceRequest copy;
    copy.message = WM_COPYDATA;
    copy.dwData = tag;
    copy.data.assign(text.begin(), text.end());
    DWORD delivered = 99;
    WhilePumping([&] { delivered = SendToRunningCopy(className, copy, result); });
    return delivered;
}

} // namespace

TEST(InstanceListener, BadPacketsAreLoggedAndRefusedAndTheListenerGoesOn)
{
    testsupport::TempHome home;
    const std::string logPath = home.Dir().File("listener.log");
    ASSERT_EQ(GetAppLog()->OpenLogFile(CString(logPath.c_str()), 'T', FALSE, 0), S_OK);
    HWND window = CreateListenerWindow(kClass);
    g_windowThread = GetCurrentThreadId();
    CInstanceListener listener;
    ASSERT_EQ(listener.Start(kClass), ERROR_SUCCESS);
    CInstanceListener second;
    EXPECT_EQ(second.Start(kClass), ERROR_ALREADY_EXISTS); // a live copy's socket is never taken over

    CInstanceRequest copy;
    copy.message = WM_COPYDATA;
    copy.dwData = 41;
    copy.data = {'h', 'i'};
    std::vector<uint8_t> valid = EncodeInstanceRequest(copy);
    std::vector<uint8_t> foreign = valid;
    foreign[0] ^= 0xFF;
    std::vector<uint8_t> oversized = valid;
    oversized.resize(instance::kMaxRequestSize + 100);
    CInstanceRequest pointer; // WM_SETTEXT would make the window read from the number in lParam
    pointer.message = WM_SETTEXT;
    pointer.lParam = 0x1234;
    CInstanceRequest posted = copy; // WM_COPYDATA data lives only as long as a send
    posted.kind = InstanceRequestKind::Post;

    std::vector<long long> errors;
    int64_t result = 0;
    DWORD delivered = 99;
    WhilePumping([&] {
        errors.push_back(RawRequest({1, 2, 3}));
        errors.push_back(RawRequest(foreign));
        errors.push_back(RawRequest(oversized));
        errors.push_back(RawRequest(EncodeInstanceRequest(pointer)));
        errors.push_back(RawRequest(EncodeInstanceRequest(posted)));
        delivered = SendToRunningCopy(kClass, copy, result);
    });
    EXPECT_EQ(errors, (std::vector<long long>{ERROR_INVALID_DATA, ERROR_INVALID_DATA, ERROR_BUFFER_OVERFLOW,
                                              ERROR_NOT_SUPPORTED, ERROR_NOT_SUPPORTED}));
    EXPECT_EQ(delivered, ERROR_SUCCESS);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(g_received, "hi");
    EXPECT_EQ(g_ranOn, g_windowThread);

    listener.Stop();
    DestroyWindow(window);
    EXPECT_EQ(SendToRunningCopy(kClass, copy, result), ERROR_FILE_NOT_FOUND);
    GetAppLog()->Close();
    const std::string log = testsupport::ReadFileBytes(logPath);
    size_t refusals = 0;
    for (size_t at = log.find("Instance request refused"); at != std::string::npos;
         at = log.find("Instance request refused", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 5u) << log;
}

// A connection that sends nothing holds up the listener only for its time-out: a start that comes after it
// is still served.
TEST(InstanceListener, AConnectionThatSendsNothingIsDroppedAndTheNextStartIsServed)
{
    testsupport::TempHome home;
    constexpr const char16_t* kSilentClass = u"qrvn_listener_silent_test";
    HWND window = CreateListenerWindow(kSilentClass);
    CInstanceListener listener;
    ASSERT_EQ(listener.Start(kSilentClass), ERROR_SUCCESS);
    std::string path;
    ASSERT_EQ(CInstanceListener::SocketPath(kSilentClass, path), ERROR_SUCCESS);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int silent = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    int64_t result = 0;
    EXPECT_EQ(SendCopyWhilePumping(kSilentClass, 6, "ok", result), ERROR_SUCCESS);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(g_received, "ok");
    ::close(silent);
    listener.Stop();
    DestroyWindow(window);
}

// A runtime folder so deep that the socket's path is longer than a socket address holds (a home inside
// other temporary folders): the running copy listens and a second start reaches it, and its socket is
// the file in that folder.
TEST(InstanceListener, ASocketPathLongerThanAnAddressHoldsIsServed)
{
    testsupport::TempHome home;
    const std::string deep = home.Dir().File(std::string(60, 'd') + "/" + std::string(60, 'e'));
    std::filesystem::create_directories(deep);
    ::chmod(deep.c_str(), 0700);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", deep);
    constexpr const char16_t* kDeepClass = u"qrvn_listener_deep_test";
    std::string path;
    ASSERT_EQ(CInstanceListener::SocketPath(kDeepClass, path), ERROR_SUCCESS);
    ASSERT_GT(path.size(), sizeof(sockaddr_un::sun_path));
    HWND window = CreateListenerWindow(kDeepClass);
    CInstanceListener listener;
    ASSERT_EQ(listener.Start(kDeepClass), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_socket(path)) << path;
    CInstanceListener second;
    EXPECT_EQ(second.Start(kDeepClass), ERROR_ALREADY_EXISTS);

    int64_t result = 0;
    EXPECT_EQ(SendCopyWhilePumping(kDeepClass, 8, "far", result), ERROR_SUCCESS);
    EXPECT_EQ(result, 9);
    EXPECT_EQ(g_received, "far");
    listener.Stop();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(SendCopyWhilePumping(kDeepClass, 8, "far", result), ERROR_FILE_NOT_FOUND);
    DestroyWindow(window);
}

// A running copy that takes the connection and never answers: the start gives up after the time-out.
TEST(InstanceListener, AStartWhoseAnswerDoesNotComeGivesUp)
{
    testsupport::TempHome home;
    constexpr const char16_t* kMuteClass = u"qrvn_listener_mute_test";
    std::string path;
    ASSERT_EQ(CInstanceListener::SocketPath(kMuteClass, path), ERROR_SUCCESS);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int mute = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(mute, 4), 0);
    CInstanceRequest find;
    find.kind = InstanceRequestKind::FindWindow;
    find.name = u"anything";
    int64_t result = 0;
    EXPECT_EQ(SendToRunningCopy(kMuteClass, find, result), ERROR_TIMEOUT);
    ::close(mute);
    ::unlink(path.c_str());
}
