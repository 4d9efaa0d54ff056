/*
 * Acts on a private Xvfb server as a second client beside the program under test. CXSession keeps
 * one connection, m_x, for input, key mapping, root window properties and screenshots; the methods
 * that use it need a constructor that succeeded. The functions that read the clipboard, answer
 * dialogs or drop data open a connection of their own and close it before they return, so they can
 * block on another thread without touching the session. Input methods queue XTest events and flush
 * them without waiting, while methods ending in XSync return once the server has handled the
 * requests.
 */
#include "backend/gtk/smoke/XSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <poll.h>

#include <cstring>

namespace gtksmoke {

// On failure m_error is set, m_display is left empty and m_x stays null, so the caller checks
// Error() first. For 1200 by 900 the screen argument is 1200x900x24, 24 being the colour depth.
CXSession::CXSession(int width, int height, int dpi)
{
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string number;
    // Xvfb writes the display number once it accepts connections.
    if (!m_server.Start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", screen, "-dpi", std::to_string(dpi), "-nolisten",
                         "tcp", "-noreset", "+extension", "XTEST"},
                        0, &number)) {
        m_error = "Xvfb did not start (scripts/setup installs it)";
        return;
    }
    m_display = ":" + number;
    m_x = XOpenDisplay(m_display.c_str());
    if (!m_x) {
        m_error = "cannot connect to " + m_display;
        m_display.clear();
    }
}

CXSession::~CXSession()
{
    if (m_x)
        XCloseDisplay(m_x);
}

void CXSession::SetFontDpi(int dpi)
{
    std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    // PropModeReplace discards the resource string the root window had, so Xft.dpi is the one
    // entry left. The 8 is the item size in bits, which makes the length a byte count.
    XChangeProperty(m_x, DefaultRootWindow(m_x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
    XSync(m_x, False);
}

// Walks down from the highest key code and gives each character without a key the next empty one.
// Characters the layout already has are left where they are.
void CXSession::MapCharacters(const std::u32string& characters)
{
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(m_x, &minCode, &maxCode);
    int perCode = 0;
    // The table is flat, perCode key values for each key code from minCode on: with minCode 8 and
    // perCode 7, key code 255 starts at entry (255 - 8) * 7 = 1729.
    KeySym* map = XGetKeyboardMapping(m_x, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    int code = maxCode;
    for (char32_t ch : characters) {
        // Key values of Latin-1 characters equal their code points; others have 0x01000000 set as
        // well, so U+20AC becomes 0x010020AC.
        KeySym sym = ch < 0x100 ? KeySym(ch) : KeySym(0x01000000 | ch);
        bool shifted;
        if (KeyCodeOf(sym, shifted))
            continue;
        // The highest key codes without a key value are free.
        while (code > minCode) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                if (map[(code - minCode) * perCode + i] != NoSymbol)
                    empty = false;
            if (empty)
                break;
            --code;
        }
        // Both levels carry the same key value, so the character comes out with or without Shift.
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(m_x, code, 2, syms, 1);
        map[(code - minCode) * perCode] = sym;
        --code;
    }
    XFree(map);
    XSync(m_x, False);
}

// Returns 0 when no key has the key value. shifted becomes true only when the plain level gives
// something else and the Shift level gives the value: on a US layout 'A' sits above 'a' and needs
// Shift, 'a' does not.
int CXSession::KeyCodeOf(unsigned long keysym, bool& shifted)
{
    shifted = false;
    KeyCode code = XKeysymToKeycode(m_x, keysym);
    if (!code)
        return 0;
    shifted = XkbKeycodeToKeysym(m_x, code, 0, 0) != keysym && XkbKeycodeToKeysym(m_x, code, 0, 1) == keysym;
    return code;
}

// Stops with false at the first character that has no key; the keys of the characters before it
// are queued by then. Characters the layout lacks need MapCharacters first.
bool CXSession::TypeText(const std::u32string& text)
{
    KeyCode shift = XKeysymToKeycode(m_x, XK_Shift_L);
    for (char32_t ch : text) {
        KeySym sym = ch < 0x100 ? KeySym(ch) : KeySym(0x01000000 | ch);
        bool shifted;
        int code = KeyCodeOf(sym, shifted);
        if (!code)
            return false;
        if (shifted)
            XTestFakeKeyEvent(m_x, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_x, unsigned(code), True, CurrentTime);
        XTestFakeKeyEvent(m_x, unsigned(code), False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_x, shift, False, CurrentTime);
    }
    XFlush(m_x);
    return true;
}

// Modifiers go down in the given order and come up in reverse: Control and Shift give Control
// down, Shift down, key down, key up, Shift up, Control up.
void CXSession::PressKey(unsigned long keysym, const std::vector<unsigned long>& modifiers)
{
    for (unsigned long modifier : modifiers)
        XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, modifier), True, CurrentTime);
    KeyCode code = XKeysymToKeycode(m_x, keysym);
    XTestFakeKeyEvent(m_x, code, True, CurrentTime);
    XTestFakeKeyEvent(m_x, code, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, *it), False, CurrentTime);
    XFlush(m_x);
}

void CXSession::GrabControlAltKey(unsigned long keysym)
{
    // The grab matches Control and Mod1 exactly, Mod1 being where Alt usually sits; with Shift or
    // Num Lock also on, the key is not caught. The asynchronous modes keep other input flowing
    // while the grab is active.
    XGrabKey(m_x, XKeysymToKeycode(m_x, keysym), ControlMask | Mod1Mask, DefaultRootWindow(m_x), False, GrabModeAsync,
             GrabModeAsync);
    XSync(m_x, False);
}

// The pointer moves first because a fake button event carries no position and acts where the
// pointer is. Screen -1 means the one the pointer is on.
void CXSession::Click(int x, int y, int button)
{
    XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_x, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(m_x, unsigned(button), False, CurrentTime);
    XFlush(m_x);
}

void CXSession::Press(int x, int y, int button)
{
    XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_x, unsigned(button), True, CurrentTime);
    XFlush(m_x);
}

void CXSession::Release(int button)
{
    XTestFakeButtonEvent(m_x, unsigned(button), False, CurrentTime);
    XFlush(m_x);
}

void CXSession::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
    XFlush(m_x);
}

void CXSession::Flush()
{
    // A full round trip, unlike the XFlush in the input methods: when it returns, the server has
    // processed all requests sent before it on this connection.
    XSync(m_x, False);
}

void CXSession::ClaimCompositorSelection()
{
    ::Window owner = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 0, 0, 1, 1, 0, 0, 0);
    // The selection belongs to the window, and the window lasts as long as m_x, so ownership ends
    // when the session closes its connection. S0 stands for screen 0, the one Xvfb was started
    // with.
    XSetSelectionOwner(m_x, XInternAtom(m_x, "_NET_WM_CM_S0", False), owner, CurrentTime);
    XSync(m_x, False);
}

RootImage CXSession::Screenshot()
{
    RootImage out;
    XWindowAttributes attributes;
    XGetWindowAttributes(m_x, DefaultRootWindow(m_x), &attributes);
    XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    out.width = attributes.width;
    out.height = attributes.height;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // XGetPixel takes care of the image's byte order and row padding; the mask keeps the 24 colour
    // bits.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return out;
}

// Asks the clipboard's owner for the text and waits, without a time limit, for the SelectionNotify
// that answers. With no owner the server sends that event itself with property None, and the
// result is empty.
std::string ReadClipboardText(const std::string& display)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return {};
    ::Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom property = XInternAtom(x, "QRVN_SMOKE_PASTE", False);
    XConvertSelection(x, clipboard, utf8, property, window, CurrentTime);
    std::string text;
    for (;;) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != SelectionNotify)
            continue;
        if (event.xselection.property != None) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(x, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                                   &after, &data) == Success && data) {
                text.assign(reinterpret_cast<const char*>(data), count);
                XFree(data);
            }
        }
        break;
    }
    XDestroyWindow(x, window);
    XCloseDisplay(x);
    return text;
}

namespace {
// Waits for a window of the title to be mapped (or finds it mapped already) and gives it the keyboard.
::Window FocusDialogWhenMapped(::Display* x, const std::string& title)
{
    // Listening starts before the tree is searched, so a window mapped in between still arrives as
    // an event. In the opposite order it could be missed and the loop below would go on waiting.
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    ::Window dialog = 0;
    // It may be up already, mapped before this connection listened.
    ::Window rootReturn, parentReturn;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &rootReturn, &parentReturn, &children, &count)) {
        for (unsigned i = 0; i < count && !dialog; ++i) {
            XWindowAttributes attributes;
            char* name = nullptr;
            // Only a viewable window will do, because giving the focus to an unmapped one is an X
            // error.
            if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
                XFetchName(x, children[i], &name) && name) {
                if (title == name)
                    dialog = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
    }
    while (!dialog) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != MapNotify)
            continue;
        char* name = nullptr;
        if (XFetchName(x, event.xmap.window, &name) && name) {
            if (title == name)
                dialog = event.xmap.window;
            XFree(name);
        }
    }
    XSetInputFocus(x, dialog, RevertToParent, CurrentTime);
    return dialog;
}

// A modifier of 0 means none, and only the key itself goes down and up. Fake keys go to whichever
// window has the focus, which is why callers run FocusDialogWhenMapped first.
void PressWith(::Display* x, KeySym key, KeySym modifier)
{
    KeyCode held = modifier ? XKeysymToKeycode(x, modifier) : 0;
    KeyCode code = XKeysymToKeycode(x, key);
    if (held)
        XTestFakeKeyEvent(x, held, True, CurrentTime);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    if (held)
        XTestFakeKeyEvent(x, held, False, CurrentTime);
}
} // namespace

bool AnswerDialogWhenMapped(const std::string& display, const std::string& title, const std::u32string& text, bool accept)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    FocusDialogWhenMapped(x, title);
    for (char32_t ch : text)
        PressWith(x, KeySym(ch), 0);
    PressWith(x, accept ? XK_Return : XK_Escape, 0);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

bool PressMnemonicWhenMapped(const std::string& display, const std::string& title, char letter)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    FocusDialogWhenMapped(x, title);
    PressWith(x, KeySym(letter), XK_Alt_L);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

namespace {
// The top-level window under the root point that takes drags (has XdndAware), or 0.
::Window XdndTargetAt(::Display* x, int rootX, int rootY)
{
    Atom aware = XInternAtom(x, "XdndAware", False);
    ::Window root = DefaultRootWindow(x), from = root, child = 0;
    int wx, wy;
    // Each step finds the child of from that holds the point and goes one level down, so a window
    // inside a window manager's frame is reached too. The first window with XdndAware ends the
    // search; running out of children gives 0.
    while (XTranslateCoordinates(x, root, from, rootX, rootY, &wx, &wy, &child) && child) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, child, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
                Success && data) {
            XFree(data);
            return child;
        }
        from = child;
    }
    return 0;
}

void SendXdnd(::Display* x, ::Window target, const char* message, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(x, message, False);
    event.xclient.format = 32;
    long values[] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = values[i];
    // With an empty event mask the message goes to the client that created the target window,
    // whatever events it selected.
    XSendEvent(x, target, False, NoEventMask, &event);
    XFlush(x);
}

// The next event, or false when none came within the limit (a run gone wrong).
bool NextEventWithin(::Display* x, XEvent& event, int limitMs)
{
    // XPending flushes the queued requests and reports events Xlib has already read. Those no
    // longer make the socket readable, so the poll is used only when there are none.
    if (!XPending(x)) {
        pollfd p{ConnectionNumber(x), POLLIN, 0};
        if (poll(&p, 1, limitMs) <= 0)
            return false;
    }
    XNextEvent(x, &event);
    return true;
}
} // namespace

// Plays the source's side of the drag, then answers the target's messages until XdndFinished, the
// last allowed refusal or 30 seconds without an event. The result tells how far the exchange got:
// finished stays false on the two early ends.
XdndResult DropWithXdnd(const std::string& display, int rootX, int rootY, const std::string& mimeType,
                        const std::string& bytes)
{
    XdndResult result;
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return result;
    ::Window source = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    Atom selection = XInternAtom(x, "XdndSelection", False);
    Atom type = XInternAtom(x, mimeType.c_str(), False);
    Atom copy = XInternAtom(x, "XdndActionCopy", False);
    Atom status = XInternAtom(x, "XdndStatus", False);
    Atom finished = XInternAtom(x, "XdndFinished", False);
    // Ownership comes before the first message, because the target may ask for the data as soon as
    // it hears of the drag.
    XSetSelectionOwner(x, selection, source, CurrentTime);
    ::Window target = XdndTargetAt(x, rootX, rootY);
    if (!target) {
        XDestroyWindow(x, source);
        XCloseDisplay(x);
        return result;
    }
    result.found = true;
    // The 5 in the top byte is the protocol version. The clear low bit says that the offered types
    // stand in the message itself: one here, with the other two places 0.
    SendXdnd(x, target, "XdndEnter", long(source), 5L << 24, long(type), 0, 0);
    // Both root coordinates share one value, x in the upper 16 bits: (300, 200) gives 0x012C00C8.
    SendXdnd(x, target, "XdndPosition", long(source), 0, (long(rootX) << 16) | rootY, CurrentTime, long(copy));
    bool dropped = false;
    int refusals = 0;
    constexpr int kLimitMs = 30000;
    constexpr int kMostRefusals = 200; // a target that will not take the offer
    XEvent event;
    while (NextEventWithin(x, event, kLimitMs)) {
        if (event.type == SelectionRequest) {
            // The target reads the offer: the bytes go to the property it named.
            XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;
            if (request.target == type) {
                // The property is written before the SelectionNotify goes out, since the target
                // reads it on that event.
                XChangeProperty(x, request.requestor, request.property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
                reply.xselection.property = request.property;
                ++result.reads;
            }
            XSendEvent(x, request.requestor, False, NoEventMask, &reply);
            XFlush(x);
        } else if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            // Bit 0 is the target's consent. After the drop later status messages are passed over,
            // so XdndDrop is sent once.
            if (event.xclient.data.l[1] & 1) {
                result.accepted = true;
                dropped = true;
                SendXdnd(x, target, "XdndDrop", long(source), 0, CurrentTime, 0, 0);
            } else if (++refusals == kMostRefusals) {
                SendXdnd(x, target, "XdndLeave", long(source), 0, 0, 0, 0);
                break;
            } else {
                // Not yet: the target answers again once it has read the offer.
                SendXdnd(x, target, "XdndPosition", long(source), 0, (long(rootX) << 16) | rootY, CurrentTime,
                         long(copy));
            }
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            result.finished = true;
            result.succeeded = event.xclient.data.l[1] & 1;
            break;
        }
    }
    XDestroyWindow(x, source);
    XCloseDisplay(x);
    return result;
}

bool WritePng(const RootImage& image, const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // cairo chooses the row length, so rows are placed by its stride. The pixels need no
    // conversion: RGB24 also uses 32 bits each, with the top byte unused.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(data + size_t(y) * size_t(stride), &image.pixels[size_t(y) * size_t(image.width)],
                    size_t(image.width) * 4);
    cairo_surface_mark_dirty(surface);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace gtksmoke
