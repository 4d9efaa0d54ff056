// ScreenDesktop: a person's desktop for the program on a screen: a private X server of the given size,
// a window manager (openbox) and, when asked, a tray host (trayer) and a session bus, the program
// started on a fresh account (a temporary home) on the GTK backend, and the person's eyes and hands:
// what the window manager shows of the program's windows (their place, state and size hints, read
// as any other client reads them), the screen's pixels, and the mouse and keys through XTest. Kept apart
// from the platform's headers, whose names Xlib's macros would clash with.
#pragma once

#include "backend/gtk/smoke/XSession.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace screenjourney {

using XWindow = unsigned long;

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const ScreenRect&) const = default;
};

// Runs the check every 50 ms until it holds; false when the limit passed first.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

struct DesktopOptions {
    int width = 1600;
    int height = 1000;
    bool tray = false; // trayer at the bottom right, and a session bus
    bool bus = false; // a session bus without a tray host (a desktop of indicators)
    int fontDpi = 0; // the X resources' Xft.dpi, as a desktop without a settings daemon sets it; 0: none
    int scale = 1; // GDK's window scale for the program (GDK_SCALE), as a desktop at 200 % sets it
    std::string startupId; // the launch's startup notification id (DESKTOP_STARTUP_ID), as a launcher sets it
};

class CScreenDesktop {
public:
    explicit CScreenDesktop(const DesktopOptions& options = DesktopOptions());
    ~CScreenDesktop();
    CScreenDesktop(const CScreenDesktop&) = delete;
    CScreenDesktop& operator=(const CScreenDesktop&) = delete;

    // Empty when the desktop is up; else why not.
    const std::string& Error() const { return m_error; }
    gtksmoke::CXSession& X() { return m_x; }
    // The session bus's address; empty without one.
    const std::string& BusAddress() const { return m_busAddress; }
    const testsupport::TempHome& Home() const { return m_home; }

    // Starts qrvn with the arguments; true once it said its start-up is over. One program at a time.
    bool StartProgram(const std::vector<std::string>& arguments = {});
    // Runs a second start (qrvn with the arguments) to its end; said, when given, gets what it wrote
    // once its start-up was over ("handed over", "not handed over" ...).
    bool RunSecondStart(const std::vector<std::string>& arguments, std::string* said = nullptr);
    // Whether the started program has ended (by itself).
    bool ProgramEnded();
    bool WaitForProgramEnd(std::chrono::seconds limit = std::chrono::seconds(120));
    // Sends the started program the signal (SIGTERM ...); false when it is not running.
    bool SignalProgram(int signal);

    // The program's top-level window the window manager manages whose title starts with the text (the
    // largest when several do); 0 when none is mapped.
    XWindow ManagedWindow(const std::string& titleStart = "Quorvane", bool wholeTitle = false);
    // A person answers the program's question of the title: a click into it (the window manager gives
    // it the keyboard) and the key. False when no such window came within the limit.
    bool AnswerWindow(const std::string& title, unsigned long keysym, std::chrono::seconds limit = std::chrono::seconds(60));
    // The window's place on the screen (its own pixels; the program draws its frame itself).
    ScreenRect RectOf(XWindow window);
    // The window manager's state atoms of the window (_NET_WM_STATE), by name.
    std::vector<std::string> StateOf(XWindow window);
    bool IsMaximized(XWindow window);
    // Iconified: WM_STATE says IconicState.
    bool IsIconic(XWindow window);
    // The smallest size the window asks the window manager for (WM_NORMAL_HINTS), 0 x 0 without one.
    ScreenRect MinimumSizeOf(XWindow window);
    // The work area the window manager gives windows (_NET_WORKAREA).
    ScreenRect WorkArea();
    // An override-redirect window of the program mapped now (a menu, a pop-up), the largest; 0 if none.
    XWindow ProgramPopUp();
    // The program's icon docked in the tray host; its place, empty when not docked.
    ScreenRect TrayIcon();
    // Whether some client holds the pointer grabbed (this client's own grab then fails).
    bool PointerGrabbed();

    // The hands.
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // Presses at from, moves in steps to to and lets go, with the modifier keys (keysyms) held.
    void Drag(int fromX, int fromY, int toX, int toY, int button = 1, const std::vector<unsigned long>& modifiers = {});
    void Key(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
    // The mouse wheel turned over the point by notches: down (towards the person) when positive.
    void Wheel(int x, int y, int notches);

    // The screen, or the window's part of it, kept as build/look/program/<name>.png.
    gtksmoke::RootImage Screenshot();
    bool KeepScreenshot(const std::string& name, const ScreenRect* part = nullptr);

    // The desktop's launch feedback as a launcher hears it: from this call on, the startup notification
    // messages (_NET_STARTUP_INFO) sent to the root window; StartupMessages gives those complete so far.
    void ListenForStartupMessages();
    std::vector<std::string> StartupMessages();

    // Everything the program logged so far (all its log files, concatenated).
    std::string Log() const;

private:
    std::vector<std::pair<std::string, std::string>> Environment() const;
    std::vector<XWindow> ProgramWindows(bool overrideRedirect);

    DesktopOptions m_options;
    gtksmoke::CXSession m_x;
    testsupport::TempHome m_home;
    std::string m_error;
    _XDisplay* m_display = nullptr; // the eyes' own connection
    _XDisplay* m_launcher = nullptr; // the launcher's connection, hearing the startup messages
    std::vector<std::string> m_startupMessages;
    std::string m_startupPart;
    gtksmoke::CChild m_windowManager;
    gtksmoke::CChild m_bus;
    gtksmoke::CChild m_tray;
    std::string m_busAddress;
    std::unique_ptr<testsupport::ChildProcess> m_program;
    int m_starts = 0;
};

} // namespace screenjourney
