/*
 * Runs the program on a private X server beside a real window manager and, when asked, a session
 * bus and a tray, then drives it as a person would. The constructor brings these up in order and
 * leaves a reason in m_error at the first failure. Windows are looked up through m_display,
 * pointer and key input goes mostly through m_x, and start-up messages arrive on m_launcher, a
 * connection of their own. Programs are started with the settings from Environment(), so a second
 * start or a quit request meets the same home, screen and bus. Nearly every wait goes through
 * WaitFor.
 */
#include "journeys/screen/ScreenDesktop.h"

#include "support/draw/DrawTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace screenjourney {

// Polls every 50 ms and asks once more after the limit, so a condition met during the last sleep
// still counts and a limit of zero still gives one check. A slow done() is not interrupted, so the
// wait can run past the limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

namespace {

// The property's 32-bit items (longs, as Xlib hands them), empty when it is missing.
std::vector<long> LongsOf(Display* x, XWindow window, const char* name, Atom type)
{
    // The 1024 is counted in 32-bit units, so at most 4096 bytes are read. A property of another
    // type than asked for gives no items, which callers see as an empty list.
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1024, False, type, &actual, &format, &count,
                           &after, &data) == Success && data) {
        // Only format 32 is handed over as an array of long, 8 bytes each on 64-bit Linux; reading
        // format 8 or 16 data that way would run past its end.
        if (format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return out;
}

bool IsProgramWindow(Display* x, XWindow window)
{
    // XGetClassHint allocates both strings and leaves them to the caller, so each is freed even
    // when the name does not match.
    XClassHint hint{};
    if (!XGetClassHint(x, window, &hint))
        return false;
    const bool ours = hint.res_name && std::string(hint.res_name) == "qrvn";
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return ours;
}

bool IsTooltip(Display* x, XWindow window)
{
    // The window type property is a list in order of preference, so every entry is compared, not
    // just the first.
    const Atom tooltip = XInternAtom(x, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    for (long type : LongsOf(x, window, "_NET_WM_WINDOW_TYPE", XA_ATOM))
        if (Atom(type) == tooltip)
            return true;
    return false;
}

std::string TitleOf(Display* x, XWindow window)
{
    std::string title;
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Reads only the UTF-8 title. A window without _NET_WM_NAME gets an empty title, with no
    // fallback to the older WM_NAME.
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(x, "UTF8_STRING", False), &actual, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// Xlib's default handler ends the process on an error such as BadWindow. With this one the failing
// call returns its failure status instead, which is why the callers check those results.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window that went between the look and the question
}

} // namespace

// Each step needs the one before: the server, then the connection used to see the window manager
// and tray take over, then the optional bus and tray. A failure returns early with m_error set,
// and the destructor copes with whatever was not reached.
CScreenDesktop::CScreenDesktop(const DesktopOptions& options) : m_options(options), m_x(options.width, options.height, 96)
{
    if (m_x.Display().empty()) {
        m_error = m_x.Error();
        return;
    }
    // The session's programs (the window manager, the tray, the program) find the server here.
    setenv("DISPLAY", m_x.Display().c_str(), 1);
    // Keeps GTK from connecting to the accessibility bus.
    setenv("NO_AT_BRIDGE", "1", 1);
    m_display = XOpenDisplay(m_x.Display().c_str());
    if (!m_display) {
        m_error = "cannot connect to " + m_x.Display();
        return;
    }
    // The handler holds for the whole process, so it covers m_launcher's connection as well as
    // this one.
    XSetErrorHandler(IgnoreErrors);
    if (options.fontDpi > 0)
        m_x.SetFontDpi(options.fontDpi);
    if (!m_windowManager.Start({"openbox", "--sm-disable"}, -1, nullptr)) {
        m_error = "openbox did not start (scripts/setup installs it)";
        return;
    }
    // The window manager is there once it names its check window on the root.
    if (!WaitFor([&] { return !LongsOf(m_display, DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); },
                 30s)) {
        m_error = "openbox did not take the screen";
        return;
    }
    // A tray brings the bus with it, even when options.bus is off. The daemon prints its address,
    // and m_busAddress then goes into Environment().
    if (options.tray || options.bus) {
        if (!m_bus.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, 0,
                         &m_busAddress)) {
            m_error = "dbus-daemon did not start";
            return;
        }
    }
    if (options.tray) {
        if (!m_tray.Start({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32"},
                          -1, nullptr)) {
            m_error = "trayer did not start (scripts/setup installs it)";
            return;
        }
        // The tray host owns the screen's system-tray selection once it is ready.
        Atom selection = XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False);
        if (!WaitFor([&] { return XGetSelectionOwner(m_display, selection) != None; }, 30s)) {
            m_error = "trayer did not take the tray";
            return;
        }
    }
}

CScreenDesktop::~CScreenDesktop()
{
    // The body runs before the members are destroyed, so the server, window manager and bus are
    // still there while the program shuts down.
    if (m_program && !m_program->Ended()) {
        // As the person leaves: the program is asked to end; killed only when it would not.
        testsupport::ChildProcess quit({QRVN_PROGRAM, "-quit"}, Environment());
        // The quit process stays in scope during this wait, so the request has up to 60 seconds to
        // take effect.
        WaitForProgramEnd(60s);
    }
    m_program.reset();
    if (m_launcher)
        XCloseDisplay(m_launcher);
    if (m_display)
        XCloseDisplay(m_display);
}

// Used for the program, a second start and the quit request alike. They have to agree on the
// display, bus and engine lock directory to work as one user's session.
std::vector<std::pair<std::string, std::string>> CScreenDesktop::Environment() const
{
    std::vector<std::pair<std::string, std::string>> environment{
        {"DISPLAY", m_x.Display()},
        {"GSETTINGS_BACKEND", "memory"},
        {"GTK_IM_MODULE", "gtk-im-context-simple"},
        {"FIREBIRD_LOCK", m_home.Dir().Path() + "/engine-locks"}};
    if (m_options.scale > 1)
        environment.emplace_back("GDK_SCALE", std::to_string(m_options.scale));
    if (!m_options.startupId.empty())
        environment.emplace_back("DESKTOP_STARTUP_ID", m_options.startupId);
    if (!m_busAddress.empty()) {
        environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
        environment.emplace_back("DBUS_SYSTEM_BUS_ADDRESS", m_busAddress); // no logind there
    } else {
        // Without an address, D-Bus clients look for a session bus on their own and could reach
        // that of the person running the tests. A path inside the temporary home prevents that.
        environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_home.Dir().Path() + "/no-bus");
    }
    return environment;
}

// True only when the ready file says "running\n"; other text ends the wait early with false. The
// file may exist before its text is written, so an empty one keeps the wait going.
bool CScreenDesktop::StartProgram(const std::vector<std::string>& arguments)
{
    // The counter is shared with RunSecondStart, so a file left by an earlier start is never taken
    // for this one: a first start uses qrvn-1.ready, and a second start after it
    // qrvn-second-2.ready.
    const std::string ready = m_home.Dir().Path() + "/qrvn-" + std::to_string(++m_starts) + ".ready";
    auto environment = Environment();
    environment.emplace_back("QRVN_READY_FILE", ready);
    std::vector<std::string> argv{QRVN_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The new process is created before the assignment drops the previous ChildProcess.
    m_program = std::make_unique<testsupport::ChildProcess>(argv, environment);
    // The first start makes its database, which takes seconds on a busy machine.
    return WaitFor([&] { return fs::exists(ready) && !testsupport::ReadFileBytes(ready).empty(); }, 180s) &&
           testsupport::ReadFileBytes(ready) == "running\n";
}

// Waits for the new process to end, not to become ready, and leaves m_program alone. The result
// tells only whether it ended within 120 seconds; what it wrote goes to said, empty when there is
// no file.
bool CScreenDesktop::RunSecondStart(const std::vector<std::string>& arguments, std::string* said)
{
    const std::string ready = m_home.Dir().Path() + "/qrvn-second-" + std::to_string(++m_starts) + ".ready";
    auto environment = Environment();
    environment.emplace_back("QRVN_READY_FILE", ready);
    std::vector<std::string> argv{QRVN_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testsupport::ChildProcess second(argv, environment);
    const bool ended = WaitFor([&] { return second.Ended(); }, 120s);
    if (said)
        *said = fs::exists(ready) ? testsupport::ReadFileBytes(ready) : std::string();
    return ended;
}

bool CScreenDesktop::ProgramEnded()
{
    // True also when no program was started, so WaitForProgramEnd then returns at once.
    return !m_program || m_program->Ended();
}

bool CScreenDesktop::WaitForProgramEnd(std::chrono::seconds limit)
{
    return WaitFor([&] { return ProgramEnded(); }, limit);
}

bool CScreenDesktop::SignalProgram(int signal)
{
    return m_program && m_program->Signal(signal);
}

// Managed windows come from the window manager's client list, which includes minimized ones.
// Override-redirect windows bypass the window manager and are missing there, so they are picked
// from the root's direct children and must be viewable.
std::vector<XWindow> CScreenDesktop::ProgramWindows(bool overrideRedirect)
{
    std::vector<XWindow> out;
    if (!overrideRedirect) {
        for (long window : LongsOf(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST", XA_WINDOW))
            if (IsProgramWindow(m_display, XWindow(window)))
                out.push_back(XWindow(window));
        return out;
    }
    ::Window root, parent;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // GTK's own tooltips (the tray icon's) are not the program's pop-ups.
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable && IsProgramWindow(m_display, children[i]) &&
            !IsTooltip(m_display, children[i]))
            out.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return out;
}

// Gives the largest viewable window whose title matches, or 0 when none does. With an 800 by 600
// and a 400 by 300 match, areas 480000 and 120000, the first wins; on a tie the earlier in the
// list stays.
XWindow CScreenDesktop::ManagedWindow(const std::string& titleStart, bool wholeTitle)
{
    XWindow best = 0;
    long bestArea = -1;
    for (XWindow window : ProgramWindows(false)) {
        const std::string title = TitleOf(m_display, window);
        // rfind with position 0 can match only at the start, so it is a prefix test.
        if (wholeTitle ? title != titleStart : title.rfind(titleStart, 0) != 0)
            continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        const long area = long(attributes.width) * attributes.height;
        if (area > bestArea) {
            best = window;
            bestArea = area;
        }
    }
    return best;
}

// True means the window appeared and the key was sent, not that the window closed. The click comes
// first to give the window the keyboard focus, and the pauses let it settle before each input.
bool CScreenDesktop::AnswerWindow(const std::string& title, unsigned long keysym, std::chrono::seconds limit)
{
    XWindow window = 0;
    if (!WaitFor([&] { return (window = ManagedWindow(title, true)) != 0; }, limit))
        return false;
    std::this_thread::sleep_for(300ms);
    const ScreenRect r = RectOf(window);
    // Its lower left part: text, not a button.
    Click(r.x + 12, r.Bottom() - 12);
    std::this_thread::sleep_for(200ms);
    Key(keysym);
    return true;
}

// A managed window's own x and y are relative to the window manager's frame, so its corner is
// translated to root coordinates. The size leaves the frame out. A window of 0, or one already
// gone, gives an empty rectangle.
ScreenRect CScreenDesktop::RectOf(XWindow window)
{
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(m_display, window, &attributes))
        return ScreenRect();
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return ScreenRect{x, y, attributes.width, attributes.height};
}

std::vector<std::string> CScreenDesktop::StateOf(XWindow window)
{
    std::vector<std::string> names;
    for (long atom : LongsOf(m_display, window, "_NET_WM_STATE", XA_ATOM)) {
        if (char* name = XGetAtomName(m_display, Atom(atom))) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

bool CScreenDesktop::IsMaximized(XWindow window)
{
    const auto state = StateOf(window);
    // Both states are needed: a window can be maximized in one direction only.
    return std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT") &&
           std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool CScreenDesktop::IsIconic(XWindow window)
{
    // WM_STATE is both the property's name and its type. Its first item is the state; a window
    // without the property counts as not iconic.
    Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    const auto state = LongsOf(m_display, window, "WM_STATE", wmState);
    return !state.empty() && state[0] == IconicState;
}

ScreenRect CScreenDesktop::MinimumSizeOf(XWindow window)
{
    XSizeHints hints{};
    long supplied = 0;
    // The minimum fields mean something only when PMinSize is set; otherwise the result is an
    // empty rectangle.
    if (!XGetWMNormalHints(m_display, window, &hints, &supplied) || !(hints.flags & PMinSize))
        return ScreenRect();
    return ScreenRect{0, 0, hints.min_width, hints.min_height};
}

ScreenRect CScreenDesktop::WorkArea()
{
    // The property holds four numbers for each desktop, so the first four belong to the first
    // desktop. Without them the whole screen is returned.
    const auto area = LongsOf(m_display, DefaultRootWindow(m_display), "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() < 4)
        return ScreenRect{0, 0, m_options.width, m_options.height};
    return ScreenRect{int(area[0]), int(area[1]), int(area[2]), int(area[3])};
}

XWindow CScreenDesktop::ProgramPopUp()
{
    XWindow best = 0;
    long bestArea = 0;
    for (XWindow window : ProgramWindows(true)) {
        const ScreenRect r = RectOf(window);
        // bestArea starts at 0, so a pop-up that vanished since the listing, with an empty
        // rectangle, is never chosen.
        if (long(r.width) * r.height > bestArea) {
            best = window;
            bestArea = long(r.width) * r.height;
        }
    }
    return best;
}

ScreenRect CScreenDesktop::TrayIcon()
{
    // The docked icon is a window of the program's inside the tray host's window: mapped, small, not
    // managed by the window manager.
    Atom embedInfo = XInternAtom(m_display, "_XEMBED_INFO", False);
    // Searches depth first, and a std::function lets the lambda call itself. A width of 0 means
    // not found, which keeps the loop going through the siblings.
    std::function<ScreenRect(::Window)> search = [&](::Window under) -> ScreenRect {
        ::Window root, parent;
        ::Window* children = nullptr;
        unsigned count = 0;
        ScreenRect found;
        if (!XQueryTree(m_display, under, &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count && found.width == 0; ++i) {
            XWindowAttributes attributes;
            // An unviewable window is skipped with everything below it.
            if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            // Only the presence of the property matters, so any type is accepted; a missing one
            // also returns Success but leaves data null.
            const bool embedded = XGetWindowProperty(m_display, children[i], embedInfo, 0, 2, False, AnyPropertyType,
                                                     &type, &format, &items, &after, &data) == Success && data;
            if (data)
                XFree(data);
            if (embedded && IsProgramWindow(m_display, children[i]) && attributes.width > 1)
                found = RectOf(children[i]);
            else
                found = search(children[i]);
        }
        if (children)
            XFree(children);
        return found;
    };
    return search(DefaultRootWindow(m_display));
}

// Tests by trying to grab the pointer itself: success means no other client held it. Any other
// result counts as grabbed.
bool CScreenDesktop::PointerGrabbed()
{
    const int result = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabPointer(m_display, CurrentTime);
        // Waits until the server has handled the release, so the test grab cannot swallow input
        // sent next.
        XSync(m_display, False);
        return false;
    }
    return true;
}

// A person's click holds the button a moment.
void CScreenDesktop::Click(int x, int y, int button)
{
    m_x.MovePointer(x, y);
    std::this_thread::sleep_for(30ms);
    m_x.Press(x, y, button);
    std::this_thread::sleep_for(60ms);
    m_x.Release(button);
}

void CScreenDesktop::DoubleClick(int x, int y)
{
    Click(x, y);
    // The second press follows the first by about 170 ms: 60 held, 80 here and 30 after the move.
    // That must stay below the toolkit's double-click time.
    std::this_thread::sleep_for(80ms);
    Click(x, y);
}

void CScreenDesktop::Drag(int fromX, int fromY, int toX, int toY, int button,
                          const std::vector<unsigned long>& modifiers)
{
    for (unsigned long modifier : modifiers)
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), True, CurrentTime);
    // The key events wait in m_display's buffer until flushed; without this the button could go
    // down before the modifiers.
    XFlush(m_display);
    m_x.MovePointer(fromX, fromY);
    std::this_thread::sleep_for(50ms);
    m_x.Press(fromX, fromY, button);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        std::this_thread::sleep_for(40ms);
        // Multiplying before dividing keeps the path even and ends exactly on the target: from 0
        // to 100, step 1 gives 8, step 6 gives 50 and step 12 gives 100.
        m_x.MovePointer(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    }
    std::this_thread::sleep_for(150ms);
    m_x.Release(button);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, *it), False, CurrentTime);
    XFlush(m_display);
}

// X gives each notch of the wheel as a click of button 4 (up) or 5 (down).
void CScreenDesktop::Wheel(int x, int y, int notches)
{
    m_x.MovePointer(x, y);
    // Positive notches scroll down and negative ones up: -3 gives three clicks of button 4.
    for (int i = 0; i < std::abs(notches); ++i) {
        std::this_thread::sleep_for(60ms);
        m_x.Click(x, y, notches > 0 ? 5 : 4);
    }
}

void CScreenDesktop::Key(unsigned long keysym, const std::vector<unsigned long>& modifiers)
{
    m_x.PressKey(keysym, modifiers);
}

gtksmoke::RootImage CScreenDesktop::Screenshot()
{
    return m_x.Screenshot();
}

bool CScreenDesktop::KeepScreenshot(const std::string& name, const ScreenRect* part)
{
    gtksmoke::RootImage screen = m_x.Screenshot();
    if (part && part->width > 0 && part->height > 0) {
        gtksmoke::RootImage cut;
        const int left = std::max(0, part->x), top = std::max(0, part->y);
        // The part is clipped to the screen: x -10 with width 50 gives left 0 and width 40. A part
        // wholly outside leaves no size, and the full screen is written instead.
        cut.width = std::min(screen.width, part->Right()) - left;
        cut.height = std::min(screen.height, part->Bottom()) - top;
        if (cut.width > 0 && cut.height > 0) {
            cut.pixels.reserve(size_t(cut.width) * size_t(cut.height));
            for (int y = top; y < top + cut.height; ++y)
                for (int x = left; x < left + cut.width; ++x)
                    cut.pixels.push_back(screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)]);
            screen = std::move(cut);
        }
    }
    return gtksmoke::WritePng(screen, testsupport::LookPath("program/" + name + ".png"));
}

// Call it before the start to be watched, since the server does not deliver earlier messages
// later. Start-up messages are sent to the root for clients that select PropertyChangeMask; the
// XSync makes sure the selection is in force on return.
void CScreenDesktop::ListenForStartupMessages()
{
    if (m_launcher)
        return;
    m_launcher = XOpenDisplay(m_x.Display().c_str());
    if (m_launcher)
        XSelectInput(m_launcher, DefaultRootWindow(m_launcher), PropertyChangeMask);
    if (m_launcher)
        XSync(m_launcher, False);
}

// A message comes in pieces of 20 bytes, the first of type _NET_STARTUP_INFO_BEGIN, and ends with a nul.
std::vector<std::string> CScreenDesktop::StartupMessages()
{
    // The list grows over calls and is returned whole each time. An unfinished message stays in
    // m_startupPart for the next call.
    if (!m_launcher)
        return m_startupMessages;
    const Atom begin = XInternAtom(m_launcher, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(m_launcher, "_NET_STARTUP_INFO", False);
    // XPending keeps this from blocking, as XNextEvent would on an empty queue.
    while (XPending(m_launcher)) {
        XEvent event;
        XNextEvent(m_launcher, &event);
        if (event.type != ClientMessage || event.xclient.format != 8)
            continue;
        if (event.xclient.message_type == begin)
            m_startupPart.clear();
        else if (event.xclient.message_type != more)
            continue;
        // A message of 45 characters takes three pieces; in the third the nul is at index 5, and
        // the bytes after it are ignored.
        for (int i = 0; i < 20; ++i) {
            const char c = event.xclient.data.b[i];
            if (c == '\0') {
                m_startupMessages.push_back(m_startupPart);
                m_startupPart.clear();
                break;
            }
            m_startupPart += c;
        }
    }
    return m_startupMessages;
}

std::string CScreenDesktop::Log() const
{
    std::string text;
    std::error_code error;
    // The error_code forms end the walk on a failure instead of throwing. Files are joined in
    // directory order, which need not be the order of writing.
    for (fs::recursive_directory_iterator it(m_home.Dir().Path(), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename().string().rfind("qrvn_log_", 0) == 0)
            text += testsupport::ReadFileBytes(it->path().string());
    return text;
}

} // namespace screenjourney
