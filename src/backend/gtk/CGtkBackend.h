// CGtkBackend: the window core's windows on an X11 desktop through GTK 3. Every top-level window is
// one undecorated GtkWindow (our non-client area is the frame; pop-ups such as menus, drop-downs and
// tooltips are override-redirect pop-up windows) whose pixels are the window's backing surface, shown
// one to one in device pixels. Pointer and key events become the core's raw input, text comes only
// through an input method per top-level, and the thread that opened the backend waits for messages
// and GLib's descriptors in one poll (no polling interval, no idle wake-ups).
// Device pixels throughout: the screen's DPI is the font DPI times GDK's window scale (192 at scale 2),
// and monitor rectangles reach the core in device pixels.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "backend/gtk/WheelAccumulator.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowBackend.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkIMContext GtkIMContext;
typedef struct _GPollFD GPollFD;

class CGtkClipboard;
class CGtkHotKeys;
class CGtkNotifyIcons;
class CGtkSystemEvents;
class CGtkFileDialogs;
class CGtkColorChooser;
class CGtkFontChooser;
class CGtkScreenWatch;
class CGtkDropTarget;
class CGtkDragSource;

class QRVN_GTK_EXPORT CGtkBackend : public IWindowBackend, public IWindowSurfaceFactory {
public:
    // Opens the X11 display (GTK on Wayland goes through XWayland: the program places pop-ups in
    // screen coordinates, warps the pointer and grabs global keys, which Wayland forbids), sets the
    // screen's DPI and monitors, and installs the backend for the calling thread. Null, with the
    // reason in error, when there is no X display.
    static std::unique_ptr<CGtkBackend> Open(std::string& error);
    ~CGtkBackend() override;
    CGtkBackend(const CGtkBackend&) = delete;
    CGtkBackend& operator=(const CGtkBackend&) = delete;

    // IWindowBackend
    void WindowCreated(HWND window) override;
    void WindowDestroyed(HWND window) override;
    void WindowShown(HWND window, bool visible) override;
    void WindowMoved(HWND window, const RECT& screenRect) override;
    void WindowStateChanged(HWND window) override;
    void WindowTextChanged(HWND window) override;
    void WindowRegionChanged(HWND window) override;
    void WindowAlphaChanged(HWND window) override;
    void WindowActivated(HWND window) override;
    void CursorChanged(HCURSOR cursor) override;
    void PointerWarped(POINT screen) override;
    void CaptureChanged(HWND window) override;
    void InputMethodCaretMoved(HWND window, const RECT& screenCaret) override;
    bool RunWindowManagerSizeMove(HWND window, WPARAM command, POINT start) override;
    bool ContinueDragOutside(IDataObject* data, DWORD allowedEffects, DWORD& effect) override;
    void PumpPendingEvents() override;
    bool SleepsThread() override;
    void Sleep(DWORD milliseconds) override;
    void WakeSleeper() override;

    // IWindowSurfaceFactory
    cairo_surface_t* CreateSurface(HWND window, int width, int height) override;
    void SurfaceChanged(HWND window, const RECT& area) override;

    // The tray icons and notifications.
    CGtkNotifyIcons& NotifyIcons() { return *m_notifyIcons; }
    // The top-level window whose GtkWindow holds the pointer grab for the capture, or null.
    HWND GrabbingWindow() const { return m_grab; }
    // GDK's window scale (device pixels per logical pixel) and the DPI given to the core.
    int Scale() const { return m_scale; }
    int Dpi() const { return m_dpi; }
    // How often the thread's sleep has ended, for the test that an idle program sleeps.
    long WakeUps() const { return m_wakeUps.load(); }
    // The GtkWindow of a top-level window, or null.
    GtkWidget* WidgetOf(HWND window) const;
    // Where the top-level's input method was last told the caret is, in GDK's coordinates of the
    // window (logical pixels from its top-left corner); empty when never told.
    RECT InputMethodCaret(HWND window) const;
    // Whether the layered pop-up is shown see-through (a compositor ran when it was made).
    bool IsTranslucent(HWND window) const;
    // How often GTK has drawn the window (0: not yet on screen).
    long Draws(HWND window) const;
    // Whether the screen shows everything painted into the window so far (drawn since the last change).
    bool IsUpToDate(HWND window) const;
    // Called after GTK drew a window: GTK draws between our messages, so a loop waiting for the
    // screen (a test, a screenshot tool) posts itself a message from here to look again.
    void SetDrawObserver(std::function<void(HWND)> observer) { m_drawObserver = std::move(observer); }
    void Drawn(HWND window);
    // Another client took the pointer (or the window went): the capture is lost, as on the platform.
    void GrabBroken(HWND window);
    // The X time of the last button press, which a window manager's move must name.
    void NotePress(uint32_t time) { m_pressTime = time; }
    // The pointer is back with the program (a grab ended, the button is up): a window manager's
    // move or size is over.
    void SizeMoveEnded();
    // The top-level window the window manager is moving or sizing, or null.
    HWND SizeMoving() const { return m_sizeMoving; }
    // An X event before GDK reads it: the window manager's frames around the top-level windows are
    // heard here, for their moves.
    void FilterXEvent(const void* xevent);

    // Per top-level window; public for the signal handlers of the implementation.
    struct TopLevel {
        HWND window = nullptr;
        GtkWidget* widget = nullptr;
        GtkIMContext* im = nullptr;
        CGtkBackend* backend = nullptr;
        CWheelAccumulator vertical;
        CWheelAccumulator horizontal;
        RECT placed{0, 0, 0, 0}; // the rectangle last given to GTK, device pixels
        RECT imCaret{0, 0, 0, 0}; // the caret last given to the input method, logical pixels
        bool translucent = false; // on an RGBA visual, blended by the compositor at its opacity
        long draws = 0;
        bool changed = false; // painted since GTK last drew it
        SIZE minimum{0, 0}; // the smallest size given to the window manager, logical pixels; 0 before
        int minimumDpi = 0; // the DPI that smallest size was given at
        unsigned long frame = 0; // the window manager's frame around the window (an X window), or 0
        unsigned followSource = 0; // the pending look at the window's place after its frame moved
    };

private:
    CGtkBackend();
    void ReadScreen();
    TopLevel* Find(HWND window) const;
    void Place(TopLevel& top, const RECT& rect);
    void ApplyWindowState(TopLevel& top);
    void ApplyMinimumSize(TopLevel& top);
    void ApplyShape(TopLevel& top);
    void Ungrab();
    void WatchFrame(TopLevel& top);

    DWORD m_thread = 0;
    int m_wakeFd = -1;
    int m_scale = 1;
    int m_dpi = 96;
    std::atomic<long> m_wakeUps{0};
    std::vector<GPollFD> m_pollFds;
    std::map<HWND, std::unique_ptr<TopLevel>> m_topLevels;
    std::unique_ptr<CGtkClipboard> m_clipboard;
    std::unique_ptr<CGtkHotKeys> m_hotKeys;
    std::unique_ptr<CGtkNotifyIcons> m_notifyIcons;
    std::unique_ptr<CGtkSystemEvents> m_systemEvents;
    std::unique_ptr<CGtkFileDialogs> m_fileDialogs;
    std::unique_ptr<CGtkColorChooser> m_colorChooser;
    std::unique_ptr<CGtkFontChooser> m_fontChooser;
    std::unique_ptr<CGtkScreenWatch> m_screenWatch;
    std::unique_ptr<CGtkDropTarget> m_dropTarget;
    std::unique_ptr<CGtkDragSource> m_dragSource;
    std::function<void(HWND)> m_drawObserver;
    // The desktop's launch feedback (the busy pointer a launcher shows) ends when the program's first
    // window of its own is drawn on screen (the main window, or a question asked before it). GTK's own
    // ending at the first mapped GtkWindow is off: that can be the tray icon, docked before the database
    // is opened, and a window is mapped before the window manager has taken it.
    void NotifyStartupComplete();
    bool m_startupCompleted = false;
    HWND m_grab = nullptr;
    HWND m_sizeMoving = nullptr;
    uint32_t m_pressTime = 0;
    IWindowBackend* m_previousBackend = nullptr;
    IWindowSurfaceFactory* m_previousFactory = nullptr;
};
