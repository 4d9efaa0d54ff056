#include "backend/gtk/CGtkBackend.h"
#include "backend/gtk/GtkStartTheme.h"

#include "backend/gtk/CGtkClipboard.h"
#include "backend/gtk/CGtkColorChooser.h"
#include "backend/gtk/CGtkDragSource.h"
#include "backend/gtk/CGtkDropTarget.h"
#include "backend/gtk/CGtkFileDialogs.h"
#include "backend/gtk/CGtkFontChooser.h"
#include "backend/gtk/CGtkNotifyIcons.h"
#include "backend/gtk/CGtkScreenWatch.h"
#include "backend/gtk/CGtkSystemEvents.h"
#include "backend/gtk/GtkHotKeys.h"
#include "backend/gtk/GtkKeyMap.h"
#include "backend/gtk/GtkScreen.h"
#include "core/log/CLogMan.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/BlankImageSurface.h"
#include "framework/ControlMessages.h"
#include "platform/base/CStringT.h"
#include "platform/window/Cursors.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/WindowRegion.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
using TopLevel = CGtkBackend::TopLevel;

bool IsTopLevel(HWND window)
{
    return IsWindow(window) && !(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD);
}

// A window the person may size: a main window or an editor, not a menu or a fixed dialog.
bool IsSizable(HWND window)
{
    return (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) != 0;
}

// Menus, drop-down lists and tooltips: pop-ups without a caption, placed by the program itself. A
// border alone (half of WS_CAPTION's bits, as a dropped list has) is no caption. A pop-up that belongs
// to another window (the ribbon's application menu, a dropped list) is one too: the window manager
// would place it, and keep it unmapped, its grab refused, while it decides.
bool IsPopUp(HWND window)
{
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION &&
           ((exStyle & WS_EX_TOOLWINDOW) || (exStyle & WS_EX_TOPMOST) || GetWindow(window, GW_OWNER));
}

// Whether the active window is a shown pop-up the window owns (directly or through another pop-up).
bool IsOwnPopUpShown(HWND window)
{
    HWND active = GetForegroundWindow();
    if (!active || !IsPopUp(active) || !IsWindowVisible(active))
        return false;
    for (HWND owner = GetWindow(active, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        if (owner == window)
            return true;
    return false;
}

POINT DevicePoint(const TopLevel& top, double xRoot, double yRoot)
{
    int scale = top.backend->Scale();
    return POINT{LONG(std::lround(xRoot * scale)), LONG(std::lround(yRoot * scale))};
}

WPARAM ModifierKeysOf(guint state)
{
    return ((state & GDK_SHIFT_MASK) ? MK_SHIFT : 0) | ((state & GDK_CONTROL_MASK) ? MK_CONTROL : 0);
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    // GTK draws when the server asks (a resize, an expose), which may come before the program painted
    // what a larger size uncovered: painted now, the screen never shows those pixels unpainted (the
    // black flashes of a window being resized).
    RedrawWindow(top->window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    cairo_surface_t* surface = GetWindowSurface(top->window);
    if (!surface)
        return TRUE;
    int scale = gtk_widget_get_scale_factor(widget);
    cairo_save(cr);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // A translucent window's pixels carry its opacity, which the compositor blends with what is beneath.
    if (top->translucent)
        cairo_paint_with_alpha(cr, GetLayeredWindowAlpha(top->window) / 255.0);
    else
        cairo_paint(cr);
    cairo_restore(cr);
    ++top->draws;
    top->changed = false;
    top->backend->Drawn(top->window);
    return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer data)
{
    // The core makes its own double clicks from the presses' times and places.
    if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS)
        return TRUE;
    auto* top = static_cast<TopLevel*>(data);
    int button = event->button == 1 ? 0 : event->button == 3 ? 1 : event->button == 2 ? 2 : -1;
    if (button < 0)
        return TRUE;
    if (event->type == GDK_BUTTON_PRESS)
        top->backend->NotePress(event->time);
    else if (button == 0)
        top->backend->SizeMoveEnded();
    PointerEvent e;
    e.kind = event->type == GDK_BUTTON_PRESS ? PointerEvent::Press : PointerEvent::Release;
    e.button = button;
    e.screen = DevicePoint(*top, event->x_root, event->y_root);
    e.time = event->time;
    e.keys = ModifierKeysOf(event->state);
    RouteInputEvent(e);
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    if (!(event->state & GDK_BUTTON1_MASK))
        top->backend->SizeMoveEnded();
    PointerEvent e;
    e.kind = PointerEvent::Move;
    e.screen = DevicePoint(*top, event->x_root, event->y_root);
    e.time = event->time;
    e.keys = ModifierKeysOf(event->state);
    RouteInputEvent(e);
    return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    int vertical = 0, horizontal = 0;
    switch (event->direction) {
    case GDK_SCROLL_UP: vertical = top->vertical.AddStep(false); break;
    case GDK_SCROLL_DOWN: vertical = top->vertical.AddStep(true); break;
    case GDK_SCROLL_LEFT: horizontal = -top->horizontal.AddStep(false); break;
    case GDK_SCROLL_RIGHT: horizontal = -top->horizontal.AddStep(true); break;
    case GDK_SCROLL_SMOOTH:
        vertical = top->vertical.AddSmooth(event->delta_y);
        // The platform's horizontal wheel is positive to the right, as GDK's delta is.
        horizontal = -top->horizontal.AddSmooth(event->delta_x);
        break;
    }
    PointerEvent e;
    e.screen = DevicePoint(*top, event->x_root, event->y_root);
    e.time = event->time;
    e.keys = ModifierKeysOf(event->state);
    if (vertical) {
        e.kind = PointerEvent::Wheel;
        e.wheelDelta = vertical * WHEEL_DELTA;
        RouteInputEvent(e);
    }
    if (horizontal) {
        e.kind = PointerEvent::HorizontalWheel;
        e.wheelDelta = horizontal * WHEEL_DELTA;
        RouteInputEvent(e);
    }
    return TRUE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    KeyEvent e;
    e.kind = event->type == GDK_KEY_PRESS ? KeyEvent::Down : KeyEvent::Up;
    e.vk = VirtualKeyOf(event->keyval, event->hardware_keycode);
    e.time = event->time;
    e.scanCode = ScanCodeOf(event->hardware_keycode);
    e.extended = IsExtendedKey(event->keyval);
    // Alt and a key: its own character makes the WM_SYSCHAR; the input method, which would make no
    // text of it, does not see it.
    const bool command = IsCommandKey(event->keyval, event->state, e.character);
    e.textByInputMethod = !command;
    // The key first, then its text: WM_KEYDOWN comes before the WM_CHAR of the same press.
    if (e.vk)
        RouteKeyEvent(e);
    if (!command)
        gtk_im_context_filter_keypress(top->im, event);
    return TRUE;
}

// The committed text of the input method, one WM_CHAR per UTF-16 unit, to the focus window.
void OnCommit(GtkIMContext*, const gchar* text, gpointer)
{
    HWND focus = GetFocus();
    if (!focus || !text)
        return;
    std::u16string units = platform::Utf8ToUtf16(text);
    for (char16_t unit : units)
        QueueInputMessage(MSG{focus, WM_CHAR, WPARAM(unit), 1, GetTickCount(), POINT{0, 0}}, QS_KEY);
}

// The input method's text being composed (a compose sequence, a syllable, a reading before its
// conversion) is shown by the focus window at its caret; an empty string ends it.
void SendPreedit(const std::u16string& text)
{
    if (HWND focus = GetFocus())
        SendMessageW(focus, EM_SETPREEDIT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void OnPreeditChanged(GtkIMContext* im, gpointer)
{
    gchar* text = nullptr;
    gtk_im_context_get_preedit_string(im, &text, nullptr, nullptr);
    SendPreedit(platform::Utf8ToUtf16(text ? text : ""));
    g_free(text);
}

void OnPreeditEnd(GtkIMContext*, gpointer)
{
    SendPreedit(std::u16string());
}

gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    gtk_im_context_focus_in(top->im);
    // A pop-up (a dropped list, a menu) leaves the activation where it is: where the keyboard follows
    // the pointer (an X server without a window manager), the pointer's arrival over a dropped list
    // would otherwise activate it and close it under the click that was to pick.
    // Nor does the window's own return to the keyboard take the activation from a pop-up it owns: a
    // colour pop-up opened from a context menu is active when the menu's grab ends and the window
    // hears its focus again, and would close at once.
    if (GetForegroundWindow() != top->window && IsWindowEnabled(top->window) && !IsPopUp(top->window) &&
        !IsOwnPopUpShown(top->window))
        SetForegroundWindow(top->window);
    return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    gtk_im_context_focus_out(top->im);
    // Keys released while another program had the keyboard never reach us.
    ResetKeyboardState();
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    PostMessageW(top->window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE; // the window goes when the program destroys it
}

// The window manager iconified the window (its minimize button, a key of the desktop) or gave it back:
// the window hears the system command it would have had from its own caption, so that it may go to
// the notification area instead, and the core's minimized state follows the screen. A minimize the
// program made itself is the core's state already and sends nothing.
// A maximize or restore of the window manager's own (a key of the desktop, a tiling) reaches the
// window the same way.
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    const bool maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    WPARAM command = 0;
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && iconified != (IsIconic(top->window) != FALSE))
        command = iconified ? SC_MINIMIZE : maximized ? SC_MAXIMIZE : SC_RESTORE;
    else if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) && !iconified &&
             maximized != (IsZoomed(top->window) != FALSE))
        command = maximized ? SC_MAXIMIZE : SC_RESTORE;
    if (command)
        PostMessageW(top->window, WM_SYSCOMMAND, command, 0);
    return FALSE;
}

// The window manager's (or GDK's) grab for a move or size ended: the pointer comes back to a window.
gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data)
{
    // Our own grabs end too (the capture's, given up for the move): only one with the button up counts.
    if (event->mode == GDK_CROSSING_UNGRAB && !(event->state & GDK_BUTTON1_MASK))
        static_cast<TopLevel*>(data)->backend->SizeMoveEnded();
    return FALSE;
}

// A move or size that ends outside the program's windows sends them no event: while one runs, the
// button is looked at now and then.
gboolean WatchSizeMoveButton(gpointer data)
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    GdkModifierType mask = GdkModifierType(0);
    if (pointer)
        gdk_device_get_state(pointer, gdk_get_default_root_window(), nullptr, &mask);
    if (!(mask & GDK_BUTTON1_MASK))
        static_cast<CGtkBackend*>(data)->SizeMoveEnded();
    return G_SOURCE_CONTINUE;
}

GdkWindowEdge GdkEdgeOfSizeEdge(WPARAM sizeEdge)
{
    switch (sizeEdge) {
    case WMSZ_LEFT: return GDK_WINDOW_EDGE_WEST;
    case WMSZ_RIGHT: return GDK_WINDOW_EDGE_EAST;
    case WMSZ_TOP: return GDK_WINDOW_EDGE_NORTH;
    case WMSZ_TOPLEFT: return GDK_WINDOW_EDGE_NORTH_WEST;
    case WMSZ_TOPRIGHT: return GDK_WINDOW_EDGE_NORTH_EAST;
    case WMSZ_BOTTOM: return GDK_WINDOW_EDGE_SOUTH;
    case WMSZ_BOTTOMLEFT: return GDK_WINDOW_EDGE_SOUTH_WEST;
    default: return GDK_WINDOW_EDGE_SOUTH_EAST;
    }
}

gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer data)
{
    // GTK's own grabs inside the program (implicit ones of a press) do not take the capture away.
    if (!event->keyboard && !event->implicit)
        static_cast<TopLevel*>(data)->backend->GrabBroken(static_cast<TopLevel*>(data)->window);
    return FALSE;
}

// The window manager placed, moved or sized the window (its placement at the map, a maximize, a
// tiling, a drag of its own): the core follows. The place is asked of the X server when the event is
// handled, not taken from the event: a reparenting window manager reports the window inside a frame
// it has not placed yet, and when it then puts the frame where the program asked, it tells the window
// nothing (the place is the one asked for). The frame's own moves are heard for that (WatchFrame).
void FollowServerPlace(TopLevel& top, int width, int height)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(top.widget);
    if (!gdkWindow || (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_WITHDRAWN))
        return;
    const int scale = gtk_widget_get_scale_factor(top.widget);
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    const RECT now{x * scale, y * scale, (x + width) * scale, (y + height) * scale};
    if (EqualRect(&now, &top.placed))
        return;
    RECT current;
    GetWindowRect(top.window, &current);
    if (!EqualRect(&now, &current)) {
        top.placed = now;
        SetWindowPos(top.window, nullptr, now.left, now.top, RectWidth(now), RectHeight(now),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    FollowServerPlace(*static_cast<TopLevel*>(data), event->width, event->height);
    return FALSE;
}

void FollowServerPlace(TopLevel& top)
{
    if (GdkWindow* gdkWindow = gtk_widget_get_window(top.widget))
        FollowServerPlace(top, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
}

gboolean OnMap(GtkWidget*, GdkEventAny*, gpointer data)
{
    FollowServerPlace(*static_cast<TopLevel*>(data));
    return FALSE;
}

gboolean FollowAfterFrameMoved(gpointer data)
{
    auto* top = static_cast<TopLevel*>(data);
    top->followSource = 0;
    FollowServerPlace(*top);
    return G_SOURCE_REMOVE;
}

GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
    static_cast<CGtkBackend*>(data)->FilterXEvent(xevent);
    return GDK_FILTER_CONTINUE;
}

const char* CursorName(UINT id)
{
    switch (id) {
    case 32513: return "text";
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32516: return "default";
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32646: return "move";
    case 32648: return "not-allowed";
    case 32649: return "pointer";
    case 32650: return "progress";
    case 32651: return "help";
    default: return "default";
    }
}
} // namespace

std::unique_ptr<CGtkBackend> CGtkBackend::Open(std::string& error)
{
    gdk_set_allowed_backends("x11");
    // The windows are image surfaces copied to the screen by cairo: no OpenGL. Without this GDK asks the
    // X server for GLX as the display opens, which loads the system's OpenGL driver (Mesa's software
    // renderer, LLVM with it): about 200 ms of CPU and some thousands of page faults at every start. A
    // value the user set stays.
    ::setenv("GDK_GL", "disable", 0);
    gtk_window_set_auto_startup_notification(FALSE);
    gtkstart::ChooseStartTheme();
    const bool opened = gtk_init_check(nullptr, nullptr);
    gtkstart::EndStartTheme(opened);
    if (!opened) {
        const char* display = g_getenv("DISPLAY");
        error = std::string("Cannot open the X display ") + (display ? display : "(DISPLAY is not set)") +
                "; the program needs an X11 desktop (or XWayland).";
        return nullptr;
    }
    std::unique_ptr<CGtkBackend> backend(new CGtkBackend);
    backend->ReadScreen();
    backend->m_clipboard = std::make_unique<CGtkClipboard>();
    backend->m_hotKeys = std::make_unique<CGtkHotKeys>();
    backend->m_notifyIcons = std::make_unique<CGtkNotifyIcons>(backend->m_scale);
    backend->m_systemEvents = std::make_unique<CGtkSystemEvents>();
    auto parentOf = [raw = backend.get()](HWND window) -> GtkWindow* {
        GtkWidget* widget = raw->WidgetOf(window);
        return widget ? GTK_WINDOW(widget) : nullptr;
    };
    backend->m_fileDialogs = std::make_unique<CGtkFileDialogs>(parentOf);
    backend->m_colorChooser = std::make_unique<CGtkColorChooser>(parentOf);
    backend->m_fontChooser = std::make_unique<CGtkFontChooser>(parentOf);
    backend->m_dropTarget = std::make_unique<CGtkDropTarget>(backend->m_scale);
    backend->m_dragSource = std::make_unique<CGtkDragSource>();
    backend->m_screenWatch = std::make_unique<CGtkScreenWatch>([raw = backend.get()] { raw->ReadScreen(); });
    gdk_window_add_filter(nullptr, OnXEvent, backend.get());
    backend->m_previousFactory = SetWindowSurfaceFactory(backend.get());
    backend->m_previousBackend = SetWindowBackend(backend.get());
    return backend;
}

CGtkBackend::CGtkBackend() : m_thread(GetCurrentThreadId()), m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CGtkBackend::~CGtkBackend()
{
    SetWindowBackend(m_previousBackend);
    SetWindowSurfaceFactory(m_previousFactory);
    gdk_window_remove_filter(nullptr, OnXEvent, this);
    m_clipboard.reset();
    m_hotKeys.reset();
    m_notifyIcons.reset();
    m_systemEvents.reset();
    m_fileDialogs.reset();
    m_colorChooser.reset();
    m_fontChooser.reset();
    m_screenWatch.reset();
    for (auto& entry : m_topLevels) {
        if (entry.second->followSource)
            g_source_remove(entry.second->followSource);
        g_object_unref(entry.second->im);
        gtk_widget_destroy(entry.second->widget);
    }
    m_topLevels.clear();
    m_dropTarget.reset(); // after the windows whose signals it hears
    m_dragSource.reset();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void CGtkBackend::ReadScreen()
{
    GtkScreenInfo info = ReadGtkScreen();
    m_scale = info.scale;
    m_dpi = info.dpi;
    SetScreenDpi(m_dpi, m_dpi);
    SetDisplayMonitors(info.monitors);
    if (m_dropTarget)
        m_dropTarget->SetScale(m_scale);
}

CGtkBackend::TopLevel* CGtkBackend::Find(HWND window) const
{
    auto it = m_topLevels.find(window);
    return it == m_topLevels.end() ? nullptr : it->second.get();
}

GtkWidget* CGtkBackend::WidgetOf(HWND window) const
{
    TopLevel* top = Find(window);
    return top ? top->widget : nullptr;
}

long CGtkBackend::Draws(HWND window) const
{
    TopLevel* top = Find(window);
    return top ? top->draws : 0;
}

bool CGtkBackend::IsUpToDate(HWND window) const
{
    TopLevel* top = Find(window);
    return top && top->draws > 0 && !top->changed;
}

void CGtkBackend::WindowCreated(HWND window)
{
    if (GetCurrentThreadId() != m_thread || !IsTopLevel(window) || Find(window))
        return;
    auto top = std::make_unique<TopLevel>();
    top->window = window;
    top->backend = this;
    GtkWidget* widget = gtk_window_new(IsPopUp(window) ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    top->widget = widget;
    gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
    gtk_widget_set_app_paintable(widget, TRUE);
    gtk_widget_set_can_focus(widget, TRUE);
    gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                      GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK |
                                      GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // A layered pop-up (a fading tip, a drag image) is see-through only where a compositor blends
    // windows; elsewhere it is opaque. The visual is chosen once, before the window is realized.
    GdkScreen* screen = gtk_widget_get_screen(widget);
    if ((exStyle & WS_EX_LAYERED) && IsPopUp(window) && gdk_screen_is_composited(screen))
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) {
            gtk_widget_set_visual(widget, rgba);
            top->translucent = true;
        }
    if (exStyle & WS_EX_TOPMOST)
        gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
    if (exStyle & WS_EX_TOOLWINDOW)
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(widget), TRUE);
    if (HWND owner = GetWindow(window, GW_OWNER))
        if (TopLevel* ownerTop = Find(owner))
            gtk_window_set_transient_for(GTK_WINDOW(widget), GTK_WINDOW(ownerTop->widget));

    TopLevel* raw = top.get();
    g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), raw);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButton), raw);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButton), raw);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), raw);
    g_signal_connect(widget, "scroll-event", G_CALLBACK(OnScroll), raw);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKey), raw);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(OnKey), raw);
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), raw);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusOut), raw);
    g_signal_connect(widget, "delete-event", G_CALLBACK(OnDelete), raw);
    g_signal_connect(widget, "configure-event", G_CALLBACK(OnConfigure), raw);
    g_signal_connect(widget, "map-event", G_CALLBACK(OnMap), raw);
    g_signal_connect(widget, "window-state-event", G_CALLBACK(OnWindowState), raw);
    g_signal_connect(widget, "grab-broken-event", G_CALLBACK(OnGrabBroken), raw);
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(OnCrossing), raw);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(OnCrossing), raw);
    if (!IsPopUp(window))
        m_dropTarget->Attach(widget);

    top->im = gtk_im_multicontext_new();
    g_signal_connect(top->im, "commit", G_CALLBACK(OnCommit), raw);
    g_signal_connect(top->im, "preedit-changed", G_CALLBACK(OnPreeditChanged), raw);
    g_signal_connect(top->im, "preedit-end", G_CALLBACK(OnPreeditEnd), raw);
    m_topLevels.emplace(window, std::move(top));

    RECT rect;
    GetWindowRect(window, &rect);
    Place(*raw, rect);
    WindowTextChanged(window);
    ApplyShape(*raw);
    gtk_widget_realize(widget);
    gtk_im_context_set_client_window(raw->im, gtk_widget_get_window(widget));
    if (IsWindowVisible(window))
        WindowShown(window, true);
}

void CGtkBackend::WindowDestroyed(HWND window)
{
    auto it = m_topLevels.find(window);
    if (it == m_topLevels.end())
        return;
    if (m_grab == window)
        Ungrab();
    std::unique_ptr<TopLevel> top = std::move(it->second);
    m_topLevels.erase(it);
    if (top->followSource)
        g_source_remove(top->followSource);
    gtk_im_context_set_client_window(top->im, nullptr);
    g_object_unref(top->im);
    gtk_widget_destroy(top->widget);
}

void CGtkBackend::WindowShown(HWND window, bool visible)
{
    TopLevel* top = Find(window);
    if (!top)
        return;
    if (visible && IsSizable(window))
        ApplyMinimumSize(*top);
    if (visible) {
        ApplyWindowState(*top); // before the map: the window manager maps it maximized at once
        gtk_widget_show(top->widget);
    } else {
        gtk_widget_hide(top->widget);
    }
}

void CGtkBackend::WindowStateChanged(HWND window)
{
    if (TopLevel* top = Find(window))
        ApplyWindowState(*top);
}

// The window manager is asked for the core's minimized and maximized state where the screen differs.
void CGtkBackend::ApplyWindowState(TopLevel& top)
{
    if (IsPopUp(top.window))
        return;
    GtkWindow* window = GTK_WINDOW(top.widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(top.widget);
    const GdkWindowState shown = gdkWindow ? gdk_window_get_state(gdkWindow) : GdkWindowState(0);
    const bool zoomed = IsZoomed(top.window) != FALSE;
    const bool iconic = IsIconic(top.window) != FALSE;
    if (zoomed != ((shown & GDK_WINDOW_STATE_MAXIMIZED) != 0)) {
        if (zoomed)
            gtk_window_maximize(window);
        else
            gtk_window_unmaximize(window);
    }
    if (iconic != ((shown & GDK_WINDOW_STATE_ICONIFIED) != 0)) {
        if (iconic)
            gtk_window_iconify(window);
        else
            gtk_window_deiconify(window);
    }
}

// The smallest size the window takes (WM_GETMINMAXINFO) reaches the window manager, so a drag of the
// desktop's own frame stops there too. GTK gives the window manager the larger of the size hint and
// the widget's size request as the smallest size: the request of a window the person may size is that
// same smallest size, never the size it has (it could then never be made smaller than it opened).
void CGtkBackend::ApplyMinimumSize(TopLevel& top)
{
    MINMAXINFO info{};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    SendMessageW(top.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    top.minimumDpi = m_dpi;
    top.minimum = SIZE{std::max<LONG>(1, (info.ptMinTrackSize.x + m_scale - 1) / m_scale),
                       std::max<LONG>(1, (info.ptMinTrackSize.y + m_scale - 1) / m_scale)};
    GdkGeometry hints{};
    hints.min_width = int(top.minimum.cx);
    hints.min_height = int(top.minimum.cy);
    gtk_window_set_geometry_hints(GTK_WINDOW(top.widget), nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_widget_set_size_request(top.widget, hints.min_width, hints.min_height);
}

void CGtkBackend::Place(TopLevel& top, const RECT& rect)
{
    top.placed = rect;
    int width = std::max<int>(1, (RectWidth(rect) + m_scale - 1) / m_scale);
    int height = std::max<int>(1, (RectHeight(rect) + m_scale - 1) / m_scale);
    gtk_window_move(GTK_WINDOW(top.widget), rect.left / m_scale, rect.top / m_scale);
    gtk_window_resize(GTK_WINDOW(top.widget), width, height);
    // A window not yet given its smallest size (or one the person cannot size) asks for the size it has.
    // The smallest size follows a change of the DPI (the window hears of it first and takes its new size).
    if (top.minimum.cx > 0 && IsSizable(top.window) && top.minimumDpi != m_dpi)
        ApplyMinimumSize(top);
    if (top.minimum.cx > 0 && IsSizable(top.window))
        gtk_widget_set_size_request(top.widget, int(top.minimum.cx), int(top.minimum.cy));
    else
        gtk_widget_set_size_request(top.widget, width, height);
}

void CGtkBackend::WindowMoved(HWND window, const RECT& screenRect)
{
    TopLevel* top = Find(window);
    if (top && !EqualRect(&screenRect, &top->placed))
        Place(*top, screenRect);
}

void CGtkBackend::WindowTextChanged(HWND window)
{
    TopLevel* top = Find(window);
    if (!top)
        return;
    int length = GetWindowTextLengthW(window);
    std::u16string text(size_t(length) + 1, u'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(size_t(length));
    gtk_window_set_title(GTK_WINDOW(top->widget), platform::Utf16ToUtf8(text).c_str());
}

void CGtkBackend::WindowRegionChanged(HWND window)
{
    if (TopLevel* top = Find(window))
        ApplyShape(*top);
}

// The window's shape on screen: it shows and takes the pointer only there. In logical pixels, a pixel
// partly inside the shape is inside.
void CGtkBackend::ApplyShape(TopLevel& top)
{
    RegionBands shape;
    if (!GetWindowRegion(top.window, shape)) {
        gtk_widget_shape_combine_region(top.widget, nullptr);
        gtk_widget_input_shape_combine_region(top.widget, nullptr);
        return;
    }
    auto down = [this](LONG v) { return int(v >= 0 ? v / m_scale : -((-v + m_scale - 1) / m_scale)); };
    auto up = [this](LONG v) { return int(v >= 0 ? (v + m_scale - 1) / m_scale : -(-v / m_scale)); };
    cairo_region_t* region = cairo_region_create();
    for (const RECT& r : shape.Rects()) {
        cairo_rectangle_int_t rect{down(r.left), down(r.top), 0, 0};
        rect.width = up(r.right) - rect.x;
        rect.height = up(r.bottom) - rect.y;
        cairo_region_union_rectangle(region, &rect);
    }
    gtk_widget_shape_combine_region(top.widget, region);
    gtk_widget_input_shape_combine_region(top.widget, region);
    cairo_region_destroy(region);
}

void CGtkBackend::WindowAlphaChanged(HWND window)
{
    TopLevel* top = Find(window);
    if (top && top->translucent)
        gtk_widget_queue_draw(top->widget);
}

bool CGtkBackend::IsTranslucent(HWND window) const
{
    TopLevel* top = Find(window);
    return top && top->translucent;
}

void CGtkBackend::WindowActivated(HWND window)
{
    TopLevel* top = Find(window);
    if (top && gtk_widget_get_visible(top->widget) && !IsPopUp(window))
        gtk_window_present_with_time(GTK_WINDOW(top->widget), GDK_CURRENT_TIME);
}

// Only X11 lets a program move the pointer; on Wayland it stays where the user has it.
void CGtkBackend::PointerWarped(POINT screen)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    for (auto& entry : m_topLevels) {
        RECT outer;
        GetWindowRect(entry.first, &outer);
        GdkWindow* w = gtk_widget_get_window(entry.second->widget);
        if (!w || !PtInRect(&outer, screen))
            continue;
        int originX = 0, originY = 0;
        gdk_window_get_origin(w, &originX, &originY);
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        gdk_device_warp(pointer, gdk_window_get_screen(w), originX + (screen.x - outer.left) / m_scale,
                        originY + (screen.y - outer.top) / m_scale);
        return;
    }
}

void CGtkBackend::CursorChanged(HCURSOR cursor)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* shape = cursor ? gdk_cursor_new_from_name(display, CursorName(StandardCursorId(cursor)))
                              : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    for (auto& entry : m_topLevels)
        if (GdkWindow* w = gtk_widget_get_window(entry.second->widget))
            gdk_window_set_cursor(w, shape);
    if (shape)
        g_object_unref(shape);
}

// ---- the input method's caret -------------------------------------------------------------

void CGtkBackend::InputMethodCaretMoved(HWND window, const RECT& screenCaret)
{
    HWND root = GetAncestor(window, GA_ROOT);
    TopLevel* top = Find(root);
    if (!top)
        return;
    RECT outer;
    GetWindowRect(root, &outer);
    RECT caret{(screenCaret.left - outer.left) / m_scale, (screenCaret.top - outer.top) / m_scale, 0, 0};
    caret.right = caret.left + std::max<LONG>(1, RectWidth(screenCaret) / m_scale);
    caret.bottom = caret.top + std::max<LONG>(1, RectHeight(screenCaret) / m_scale);
    if (EqualRect(&caret, &top->imCaret))
        return;
    top->imCaret = caret;
    GdkRectangle area{int(caret.left), int(caret.top), int(RectWidth(caret)), int(RectHeight(caret))};
    gtk_im_context_set_cursor_location(top->im, &area);
}

RECT CGtkBackend::InputMethodCaret(HWND window) const
{
    TopLevel* top = Find(window);
    return top ? top->imCaret : RECT{0, 0, 0, 0};
}

// ---- the capture ----------------------------------------------------------------------------

// The capture gets the pointer's events wherever the pointer goes, so a drag or a menu loop hears of a
// release or a click outside the program's windows. Events over the program's own windows still go
// to them (owner events), which the core routes to the capture anyway.
void CGtkBackend::CaptureChanged(HWND window)
{
    if (GetCurrentThreadId() != m_thread)
        return;
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (root == m_grab)
        return;
    Ungrab();
    TopLevel* top = root ? Find(root) : nullptr;
    GdkWindow* gdkWindow = top ? gtk_widget_get_window(top->widget) : nullptr;
    if (!gdkWindow || !gdk_window_is_viewable(gdkWindow))
        return;
    // A pop-up (a menu) takes the keyboard too, as a desktop's menus do: Escape and the arrows reach it
    // even when none of the program's windows had the keyboard (the tray icon's menu).
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    const GdkSeatCapabilities devices = IsPopUp(root) ? GDK_SEAT_CAPABILITY_ALL : GDK_SEAT_CAPABILITY_ALL_POINTING;
    if (gdk_seat_grab(seat, gdkWindow, devices, TRUE, nullptr, nullptr, nullptr, nullptr) ==
        GDK_GRAB_SUCCESS)
        m_grab = root;
}

void CGtkBackend::Ungrab()
{
    if (!m_grab)
        return;
    m_grab = nullptr;
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
}

void CGtkBackend::GrabBroken(HWND window)
{
    if (window != m_grab)
        return;
    m_grab = nullptr;
    HWND capture = GetCapture();
    if (capture && GetAncestor(capture, GA_ROOT) == window)
        ReleaseCapture();
}

// ---- the window manager's frames ------------------------------------------------------------

// A reparenting window manager puts each managed window into a frame of its own and moves the frame,
// not the window: a move that leaves the window where the program asked for it (its first placement)
// reaches the window as no event at all. So the frame's moves are heard, and after each the window's
// place is asked of the server once the events of the moment are handled.
void CGtkBackend::FilterXEvent(const void* native)
{
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type == ReparentNotify) {
        for (auto& entry : m_topLevels)
            if (GdkWindow* w = gtk_widget_get_window(entry.second->widget);
                w && GDK_WINDOW_XID(w) == event->xreparent.window)
                WatchFrame(*entry.second);
        return;
    }
    if (event->type != ConfigureNotify)
        return;
    for (auto& entry : m_topLevels) {
        TopLevel& top = *entry.second;
        if (top.frame && top.frame == event->xconfigure.window && !top.followSource)
            top.followSource = g_idle_add(FollowAfterFrameMoved, &top);
    }
}

// The window's outermost ancestor below the root: the frame the window manager moves.
void CGtkBackend::WatchFrame(TopLevel& top)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(top.widget);
    if (!gdkWindow)
        return;
    Display* x = GDK_WINDOW_XDISPLAY(gdkWindow);
    Window outermost = GDK_WINDOW_XID(gdkWindow);
    gdk_x11_display_error_trap_push(gdk_window_get_display(gdkWindow));
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, outermost, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (!parent || parent == root)
            break;
        outermost = parent;
    }
    const Window frame = outermost == GDK_WINDOW_XID(gdkWindow) ? 0 : outermost;
    // Only this program's interest in the frame is set; the window manager's own stays.
    if (frame && frame != top.frame)
        XSelectInput(x, frame, StructureNotifyMask);
    gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(gdkWindow));
    top.frame = frame;
}

// ---- the window manager's moves and sizes ---------------------------------------------------

bool CGtkBackend::RunWindowManagerSizeMove(HWND window, WPARAM command, POINT start)
{
    if (GetCurrentThreadId() != m_thread || m_sizeMoving)
        return false;
    TopLevel* top = Find(window);
    GdkWindow* gdkWindow = top ? gtk_widget_get_window(top->widget) : nullptr;
    if (!gdkWindow || !gdk_window_is_viewable(gdkWindow))
        return false;
    // A click that is over already moves nothing; the core's loop sees its release in the queue.
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkModifierType mask = GdkModifierType(0);
    gdk_device_get_state(gdk_seat_get_pointer(seat), gdk_get_default_root_window(), nullptr, &mask);
    if (!(mask & GDK_BUTTON1_MASK))
        return false;
    // The window manager takes the pointer: a capture of ours would keep it from doing so.
    if (GetCapture())
        ReleaseCapture();
    Ungrab();
    m_sizeMoving = window;
    const int x = start.x / m_scale, y = start.y / m_scale;
    const bool move = (command & 0xFFF0) == SC_MOVE;
    if (move) {
        gtk_window_begin_move_drag(GTK_WINDOW(top->widget), 1, x, y, m_pressTime);
    } else {
        gtk_window_begin_resize_drag(GTK_WINDOW(top->widget), GdkEdgeOfSizeEdge(command & 0x000F), 1, x, y, m_pressTime);
    }
    const guint watch = g_timeout_add(100, WatchSizeMoveButton, this);
    MSG msg;
    while (m_sizeMoving) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam)); // for the outer loop
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    g_source_remove(watch);
    m_sizeMoving = nullptr;
    if (!move && Find(window)) {
        RECT now;
        GetWindowRect(window, &now);
        Place(*top, now);
    }
    return true;
}

void CGtkBackend::SizeMoveEnded()
{
    if (!m_sizeMoving)
        return;
    m_sizeMoving = nullptr;
    PostThreadMessageW(m_thread, WM_NULL, 0, 0); // the loop looks again
}

// ---- drags to other programs -----------------------------------------------------------------

bool CGtkBackend::ContinueDragOutside(IDataObject* data, DWORD allowedEffects, DWORD& effect)
{
    if (GetCurrentThreadId() != m_thread)
        return false;
    Ungrab(); // the desktop's drag takes the pointer
    return m_dragSource->Run(data, allowedEffects, effect);
}

// ---- the one wait ---------------------------------------------------------------------------

bool CGtkBackend::SleepsThread()
{
    return GetCurrentThreadId() == m_thread;
}

void CGtkBackend::PumpPendingEvents()
{
    if (!SleepsThread())
        return;
    // Everything that is ready now, but not a stream that never ends.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

void CGtkBackend::Sleep(DWORD milliseconds)
{
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context))
        return;
    gint maxPriority = 0;
    gboolean ready = g_main_context_prepare(context, &maxPriority);
    gint timeout = -1;
    if (m_pollFds.size() < 8)
        m_pollFds.resize(8);
    gint count;
    while ((count = g_main_context_query(context, maxPriority, &timeout, m_pollFds.data(), gint(m_pollFds.size()))) >
           gint(m_pollFds.size()))
        m_pollFds.resize(size_t(count));
    std::vector<GPollFD> fds(m_pollFds.begin(), m_pollFds.begin() + count);
    fds.push_back(GPollFD{m_wakeFd, G_IO_IN, 0});

    gint wait = timeout;
    if (milliseconds != INFINITE && (wait < 0 || DWORD(wait) > milliseconds))
        wait = gint(std::min<DWORD>(milliseconds, G_MAXINT));
    if (ready)
        wait = 0;
    g_poll(fds.data(), guint(fds.size()), wait);
    ++m_wakeUps;
    if (fds.back().revents & G_IO_IN) {
        uint64_t value;
        while (read(m_wakeFd, &value, sizeof(value)) > 0) {
        }
    }
    if (g_main_context_check(context, maxPriority, fds.data(), count))
        g_main_context_dispatch(context);
    g_main_context_release(context);
}

void CGtkBackend::WakeSleeper()
{
    uint64_t one = 1;
    ssize_t written = write(m_wakeFd, &one, sizeof(one));
    (void)written; // a full counter is as good as a wake
}

// ---- surfaces -------------------------------------------------------------------------------

cairo_surface_t* CGtkBackend::CreateSurface(HWND, int width, int height)
{
    // Scale 1: the program draws in device pixels; the draw handler undoes GDK's scale. GDK on X11
    // makes a plain image surface for a window too (it has no shared memory of its own to offer), so
    // the surface is the blank one that costs no clearing.
    return CreateBlankImageSurface(CAIRO_FORMAT_RGB24, width, height);
}

void CGtkBackend::SurfaceChanged(HWND window, const RECT& area)
{
    TopLevel* top = Find(window);
    if (!top)
        return;
    top->changed = true;
    int left = area.left / m_scale, topEdge = area.top / m_scale;
    int right = (area.right + m_scale - 1) / m_scale, bottom = (area.bottom + m_scale - 1) / m_scale;
    gtk_widget_queue_draw_area(top->widget, left, topEdge, right - left, bottom - topEdge);
}

void CGtkBackend::Drawn(HWND window)
{
    if (!m_startupCompleted && !IsPopUp(window))
        NotifyStartupComplete();
    if (m_drawObserver)
        m_drawObserver(window);
}

void CGtkBackend::NotifyStartupComplete()
{
    if (m_startupCompleted)
        return;
    m_startupCompleted = true;
    gdk_notify_startup_complete();
}
