// BareDesktop: the on-screen tests' plainest session: a private X server, no session or system bus
// (no notifications, tray or logind), the backend open on it, and the message loop pumped until an
// awaited event. Each test opens GTK once, so each runs in a process of its own.
#pragma once

#include "backend/gtk/smoke/XSession.h"

#include "backend/gtk/CGtkBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace gtksmoke {

// Dispatches every message the thread has.
void DispatchAll();
// Runs the message loop until done() holds; false when the limit passed first (a run gone wrong).
bool PumpUntil(const std::function<bool()>& done);
// Whether the window is on the screen with what it painted drawn.
bool IsShownOnScreen(const CGtkBackend& backend, HWND window);
// A top-level window of its own class (named after the procedure's test) at the screen rectangle.
HWND CreateTestWindow(const char16_t* className, WNDPROC procedure, DWORD style, const RECT& rect);

class CBareDesktop {
public:
    // With compositor, a stand-in compositor owns the compositing selection before GTK opens.
    CBareDesktop(int width, int height, bool compositor = false);
    // Empty when all is ready; else why not.
    const std::string& Error() const { return m_error; }
    CXSession& X() { return m_x; }
    CGtkBackend& Backend() { return *m_backend; }
    // Posts the UI thread a message, so a pumping loop looks again (from any thread).
    void LookAgain() const;

private:
    CXSession m_x;
    std::string m_error;
    DWORD m_uiThread;
    std::unique_ptr<CGtkBackend> m_backend;
};

} // namespace gtksmoke
