// SessionServices: what a desktop session gives the program, made privately for the smoke test: a
// session bus of its own (dbus-daemon, whose address the test waits for), a notification server on it
// that records every notification it is sent, and a tray host (trayer) on the test's X display.
// GLib only, apart from the platform's headers.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gtksmoke {

// A child process ended (and waited for) when the object goes.
class CChild {
public:
    CChild() = default;
    ~CChild();
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    // Starts the program; with announceFd >= 0 "{fd}" in the arguments becomes a pipe's descriptor
    // whose first line, the child's announcement, is waited for and returned in firstLine. False when
    // it did not start or announced nothing.
    bool Start(const std::vector<std::string>& argv, int announceFd, std::string* firstLine);

private:
    int m_pid = -1;
};

// A service on a bus, served from a thread of its own with its own GLib context, so the program under
// test may call it synchronously from the UI thread. Start returns once the service's name is owned.
class CFakeBusService {
public:
    virtual ~CFakeBusService() = default;
    bool Ready() const { return m_ready; }

    // The service's answer to a method call (invocation: a GDBusMethodInvocation to return through).
    virtual void Call(const std::string& method, void* parameters, void* invocation) = 0;

protected:
    void Start(const std::string& busAddress, const char* introspection, const char* path, const char* name);
    void Stop(); // called by the derived class's destructor, before its members go
    // Runs the function on the service's thread, with the service's connection (a GDBusConnection).
    void Invoke(std::function<void(void* bus)> function);

private:
    void Serve(std::string address, std::string introspection, std::string path, std::string name);

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_ready = false;
    void* m_loop = nullptr;    // GMainLoop
    void* m_context = nullptr; // GMainContext
    void* m_bus = nullptr;     // GDBusConnection
    std::thread m_thread;
};

struct RecordedNotification {
    std::string summary;
    std::string body;
    int timeout = 0;
    std::vector<std::string> actions; // the keys of its actions ("default": a click on its body)
};

// org.freedesktop.Notifications recording every notification; onNotify is called (on the service's
// thread) after each.
class CFakeNotificationServer : public CFakeBusService {
public:
    CFakeNotificationServer(const std::string& busAddress, std::function<void()> onNotify);
    ~CFakeNotificationServer() override { Stop(); }
    std::vector<RecordedNotification> Notifications();
    // The user clicks the body of the notification of the id (its position in Notifications(), from 1).
    void Click(unsigned id);
    void Call(const std::string& method, void* parameters, void* invocation) override;

private:
    std::function<void()> m_onNotify;
    std::mutex m_notesLock;
    std::vector<RecordedNotification> m_notes;
};

// logind's manager as far as the program uses it: delay inhibitors (the far end of each is kept, so the
// fake sees when the program lets go), the PrepareForSleep and PrepareForShutdown signals, and one
// session (every process's) whose Active property the test switches.
class CFakeLogin1 : public CFakeBusService {
public:
    explicit CFakeLogin1(const std::string& busAddress);
    ~CFakeLogin1() override;
    void Emit(const char* signal, bool starting);
    // Announces the session's Active property (and its State with it), as logind does on a switch.
    void SetSessionActive(bool active);
    int InhibitorsTaken();
    // Whether a program still holds an inhibitor it was given.
    bool InhibitorHeld();
    void Call(const std::string& method, void* parameters, void* invocation) override;

private:
    std::mutex m_inhibitorsLock;
    int m_taken = 0;
    std::vector<int> m_farEnds;
};

} // namespace gtksmoke
