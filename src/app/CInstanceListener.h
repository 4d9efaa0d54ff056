// CInstanceListener: the running copy's ear for later starts of the program. It serves a Unix socket
// in the user's private runtime folder, named after the class of the window it serves, and hands
// each request (InstanceRequest.h) to that window on the window's own thread: a send is answered
// when the window's handler has returned (the handlers answer before any dialog of theirs runs). A
// connection that sends nothing within instance::kRequestTimeoutMs is dropped (logged), and a start whose
// answer does not come within instance::kHandOverTimeoutMs gives up with ERROR_TIMEOUT. Only processes
// of the same user are heard (SO_PEERCRED); a short, oversized or foreign packet is logged and refused,
// and the listener goes on.
// A socket left behind by a copy that died is replaced; a live one is never taken over.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <string>
#include <thread>

struct CInstanceRequest;

class QRVN_APP_EXPORT CInstanceListener {
public:
    CInstanceListener() = default;
    ~CInstanceListener(); // Stop
    CInstanceListener(const CInstanceListener&) = delete;
    CInstanceListener& operator=(const CInstanceListener&) = delete;

    // Binds the socket of the class and starts the listener thread: 0, ERROR_ALREADY_EXISTS when a
    // live copy serves it, or the system error.
    DWORD Start(const std::u16string& className);
    // Ends the listener and removes its socket. On the thread of the served window: messages sent
    // to it meanwhile are run, so a request under way is finished, not deadlocked.
    void Stop();

    // <runtime>/quorvane/<class>.sock: 0 with the path, or the error of the runtime folder;
    // ERROR_FILENAME_EXCED_RANGE when the class's name does not fit a socket address.
    static DWORD SocketPath(const std::u16string& className, std::string& path);

private:
    void Run();
    void Serve(int connection);
    // Hands the request to the window: its result, with error 0, or the refusal's error.
    int64_t Deliver(const CInstanceRequest& request, DWORD& error);

    std::u16string m_class;
    std::string m_path;
    int m_socket = -1;
    int m_stop[2] = {-1, -1}; // written to end the thread's waits
    HANDLE m_ended = nullptr;
    std::thread m_thread;
};

// A start's request to the running copy that serves the class: 0 with the handler's result;
// ERROR_FILE_NOT_FOUND when no copy serves it (or it is gone); the refusal's error; or the system
// error; ERROR_TIMEOUT when no answer came within instance::kHandOverTimeoutMs.
QRVN_APP_EXPORT DWORD SendToRunningCopy(const std::u16string& className, const CInstanceRequest& request, int64_t& result);
