// The on-screen backend under a private X server, session bus and tray host: the contact sheet of the
// controls shown through GTK, typed into and clicked through XTest, copied from by a second X client,
// looked at from it and compared with the display-less rendering of the same sheet; the idle thread's
// sleep, a hot key, a tray icon's click, a balloon at a recording notification server and the "Save As"
// chooser answered by the second client. Each case starts its own Xvfb and opens GTK once, so each
// runs in a process of its own (as ctest runs them). Waits pump the message loop until the awaited
// event has happened; the limits only end a run that went wrong.
#include "backend/gtk/smoke/BareDesktop.h"
#include "control-gallery/ControlSheet.h"
#include "backend/gtk/smoke/SessionServices.h"
#include "backend/gtk/smoke/XSession.h"

#include "backend/gtk/CGtkBackend.h"
#include "backend/gtk/CGtkNotifyIcons.h"
#include "controls/ControlStyles.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "platform/base/CStringT.h"
#include "platform/window/DataObject.h"
#include "platform/files/FileDialogs.h"
#include "platform/window/HotKeys.h"
#include "platform/window/InputRouting.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

using namespace gtksmoke;

// The tray icon is a GtkStatusIcon, deprecated only for Wayland, which the backend does not run on.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {
// X key values (keysyms) the test presses.
constexpr unsigned long kKeyC = 'c';
constexpr unsigned long kKeyJ = 'j';
constexpr unsigned long kKeyK = 'k';
constexpr unsigned long kKeyControl = 0xFFE3; // Control_L
constexpr unsigned long kKeyAlt = 0xFFE9;     // Alt_L
constexpr unsigned long kKeyShift = 0xFFE1;   // Shift_L
constexpr unsigned long kKeyU = 'u';
constexpr unsigned long kKeySpace = ' ';
constexpr int kScreenWidth = 1800;
constexpr int kScreenHeight = 1100;

// Marks the steps on stderr when QRVN_SMOKE_TRACE is set, to see where a run on a slow machine went.
void Trace(const char* what)
{
    static const auto start = std::chrono::steady_clock::now();
    if (getenv("QRVN_SMOKE_TRACE"))
        fprintf(stderr, "%6lld ms %s\n", (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(), what);
}

std::u16string TextOf(HWND window)
{
    int length = GetWindowTextLengthW(window);
    std::u16string text(size_t(length) + 1, u'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(size_t(length));
    return text;
}

// The pixels of a child as its top-level's surface holds them (painted, whether or not shown yet).
std::vector<uint32_t> PixelsOf(HWND topLevel, HWND child)
{
    RECT outer, inner;
    GetWindowRect(topLevel, &outer);
    GetWindowRect(child, &inner);
    cairo_surface_t* surface = GetWindowSurface(topLevel);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> pixels;
    for (LONG y = inner.top - outer.top; y < inner.bottom - outer.top; ++y)
        for (LONG x = inner.left - outer.left; x < inner.right - outer.left; ++x)
            pixels.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] & 0xFFFFFF);
    return pixels;
}

// The display-less rendering of the sheet: its window's surface, painted with no backend.
RootImage ReferenceRendering(int dpi, POINT origin, RECT& rect)
{
    IWindowBackend* backend = SetWindowBackend(nullptr);
    IWindowSurfaceFactory* factory = SetWindowSurfaceFactory(nullptr);
    RootImage image;
    {
        Trace("reference");
    CControlSheet sheet(dpi, origin);
        RedrawWindow(sheet.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GetWindowRect(sheet.Hwnd(), &rect);
        cairo_surface_t* surface = GetWindowSurface(sheet.Hwnd());
        cairo_surface_flush(surface);
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.pixels.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] & 0xFFFFFF);
    }
    DispatchAll();
    SetWindowSurfaceFactory(factory);
    SetWindowBackend(backend);
    return image;
}

// The share of the reference's pixels that the screen shows within 24 levels in every channel.
double Agreement(const RootImage& screen, const RootImage& reference, POINT at)
{
    size_t close = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            int sx = at.x + x, sy = at.y + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            uint32_t a = screen.pixels[size_t(sy) * size_t(screen.width) + size_t(sx)];
            uint32_t b = reference.pixels[size_t(y) * size_t(reference.width) + size_t(x)];
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= 24;
            close += near;
        }
    return double(close) / double(size_t(reference.width) * size_t(reference.height));
}

struct Configuration {
    const char* name;
    int fontDpi;  // the X resources' Xft.dpi (0: none, GTK's default of 96)
    int gdkScale; // GDK_SCALE (1: unset)
    int dpi;      // what the program must draw at
};

class GtkSmoke : public ::testing::Test {
protected:
    void Run(const Configuration& config);
    void ExpectIdleSleep(CGtkBackend& backend, DWORD uiThread);
};

void GtkSmoke::Run(const Configuration& config)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CXSession x(kScreenWidth, kScreenHeight, 96);
    ASSERT_FALSE(x.Display().empty()) << x.Error();
    setenv("DISPLAY", x.Display().c_str(), 1);
    if (config.gdkScale > 1)
        setenv("GDK_SCALE", std::to_string(config.gdkScale).c_str(), 1);
    if (config.fontDpi)
        x.SetFontDpi(config.fontDpi);
    x.MapCharacters(U"Hello, Grüße");
    const DWORD uiThread = GetCurrentThreadId();
    auto lookAgain = [uiThread] { PostThreadMessageW(uiThread, WM_NULL, 0, 0); };

    // A session of its own: a bus with a notification server that records what it is sent, and a tray.
    CChild bus;
    std::string busAddress;
    ASSERT_TRUE(bus.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, 0, &busAddress))
        << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str(), 1); // no logind there: no system events
    setenv("NO_AT_BRIDGE", "1", 1); // no accessibility bus to wait for
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1); // GTK's own input method, whatever is installed
    CFakeNotificationServer notifications(busAddress, lookAgain);
    ASSERT_TRUE(notifications.Ready());
    CChild tray;
    ASSERT_TRUE(tray.Start({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32"}, -1,
                           nullptr));

    Trace("xvfb");
    std::string error;
    auto backend = CGtkBackend::Open(error);
    ASSERT_TRUE(backend) << error;
    Trace("open");
    EXPECT_EQ(backend->Dpi(), config.dpi);
    EXPECT_EQ(backend->Scale(), config.gdkScale);
    const int dpi = backend->Dpi();
    const POINT origin{MulDiv(20, dpi, 96), MulDiv(20, dpi, 96)};

    RECT referenceRect;
    RootImage reference = ReferenceRendering(dpi, origin, referenceRect);

    CControlSheet sheet(dpi, origin);
    // GTK draws between our messages; each draw posts one, so the loop looks again.
    backend->SetDrawObserver([lookAgain](HWND) { lookAgain(); });
    // Shown when the window and its controls have painted, GTK has drawn the result and the server
    // has done what GTK asked.
    ASSERT_TRUE(PumpUntil([&] {
        GtkWidget* widget = backend->WidgetOf(sheet.Hwnd());
        GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
        return window && gdk_window_is_viewable(window) && !HIWORD(GetQueueStatus(QS_PAINT)) &&
               backend->IsUpToDate(sheet.Hwnd());
    }));
    gdk_display_sync(gdk_display_get_default());

    Trace("shown");
    RootImage screen = x.Screenshot();
    std::string suffix = config.dpi == 96 ? "" : std::string("-") + config.name;
    EXPECT_TRUE(WritePng(screen, testsupport::LookPath("gtk-smoke" + suffix + ".png")));
    EXPECT_TRUE(WritePng(reference, testsupport::LookPath("gtk-smoke-reference" + suffix + ".png")));
    RECT onScreen;
    GetWindowRect(sheet.Hwnd(), &onScreen);
    EXPECT_TRUE(EqualRect(&onScreen, &referenceRect));
    const double agreement = Agreement(screen, reference, POINT{onScreen.left, onScreen.top});
    std::printf("screen and display-less rendering agree on %.2f %% of the pixels at %s\n", agreement * 100, config.name);
    EXPECT_GE(agreement, 0.98);

    // Typing: the text arrives through the input method, characters outside ASCII included.
    RECT edit;
    GetWindowRect(sheet.TypingEdit(), &edit);
    x.Click((edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == sheet.TypingEdit(); }));
    ASSERT_TRUE(x.TypeText(U"Hello, Grüße"));
    EXPECT_TRUE(PumpUntil([&] { return TextOf(sheet.TypingEdit()) == u"Hello, Grüße"; }))
        << platform::Utf16ToUtf8(TextOf(sheet.TypingEdit()));

    Trace("typed");
    // The input method is told where the caret is: after the text typed, and at the start when the
    // caret goes there, inside the edit both times (GDK's coordinates of the sheet's window).
    const int gdkScale = backend->Scale();
    RECT sheetRect;
    GetWindowRect(sheet.Hwnd(), &sheetRect);
    const LONG editLeft = (edit.left - sheetRect.left) / gdkScale, editRight = (edit.right - sheetRect.left) / gdkScale;
    const LONG editTop = (edit.top - sheetRect.top) / gdkScale, editBottom = (edit.bottom - sheetRect.top) / gdkScale;
    RECT afterText = backend->InputMethodCaret(sheet.Hwnd());
    EXPECT_GT(afterText.left, editLeft + MulDiv(40, dpi, 96) / gdkScale);
    EXPECT_LT(afterText.right, editRight);
    EXPECT_GE(afterText.top, editTop);
    EXPECT_LE(afterText.bottom, editBottom);
    SendMessageW(sheet.TypingEdit(), EM_SETSEL, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return backend->InputMethodCaret(sheet.Hwnd()).left < editLeft + MulDiv(8, dpi, 96) / gdkScale; }));
    SendMessageW(sheet.TypingEdit(), EM_SETSEL, 12, 12);
    ASSERT_TRUE(PumpUntil([&] {
        RECT now = backend->InputMethodCaret(sheet.Hwnd());
        return EqualRect(&afterText, &now) != FALSE;
    }));
    // A compose sequence of GTK's own input method (Ctrl+Shift+U, the code, space): its pre-edit is
    // shown in the edit while it is composed, then the character arrives as text.
    const std::vector<uint32_t> before = PixelsOf(sheet.Hwnd(), sheet.TypingEdit());
    x.PressKey(kKeyU, {kKeyControl, kKeyShift});
    ASSERT_TRUE(x.TypeText(U"e9"));
    EXPECT_TRUE(PumpUntil([&] { return PixelsOf(sheet.Hwnd(), sheet.TypingEdit()) != before; }))
        << "no pre-edit shown";
    EXPECT_EQ(TextOf(sheet.TypingEdit()), u"Hello, Grüße"); // nothing committed yet
    x.PressKey(kKeySpace, {});
    EXPECT_TRUE(PumpUntil([&] { return TextOf(sheet.TypingEdit()) == u"Hello, Grüßeé"; }))
        << platform::Utf16ToUtf8(TextOf(sheet.TypingEdit()));
    SendMessageW(sheet.TypingEdit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Hello, Grüße"));
    // A click on the button reaches the sheet as BN_CLICKED.
    RECT button;
    GetWindowRect(sheet.ClickButton(), &button);
    x.Click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    const int buttonId = GetDlgCtrlID(sheet.ClickButton());
    EXPECT_TRUE(PumpUntil([&] {
        for (const auto& note : sheet.Notifications())
            if (note.first == buttonId && note.second == BN_CLICKED)
                return true;
        return false;
    }));

    Trace("clicked");
    // Ctrl+C in the edit puts the text on the desktop's clipboard, where another program reads it.
    x.Click((edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == sheet.TypingEdit(); }));
    SendMessageW(sheet.TypingEdit(), EM_SETSEL, 0, -1);
    x.PressKey(kKeyC, {kKeyControl});
    ASSERT_TRUE(PumpUntil([&] {
        std::string bytes;
        return ReadClipboardBytes(CF_UNICODETEXT, bytes);
    }));
    Trace("copied");
    std::atomic<bool> read{false};
    std::string pasted;
    std::thread other([&] {
        pasted = ReadClipboardText(x.Display());
        read = true;
        lookAgain();
    });
    bool answered = PumpUntil([&] { return read.load(); });
    other.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(pasted, "Hello, Grüße");
    Trace("pasted");
    if (config.dpi == 96) {
        x.MovePointer(kScreenWidth / 2, kScreenHeight / 2); // over nothing: no tooltip on its way
        ExpectIdleSleep(*backend, uiThread);
    }

    // A registered hot key reaches the sheet wherever the focus is; one another program holds is refused.
    ASSERT_TRUE(RegisterHotKey(sheet.Hwnd(), 7, MOD_CONTROL | MOD_ALT, 'K'));
    x.PressKey(kKeyK, {kKeyControl, kKeyAlt});
    EXPECT_TRUE(PumpUntil([&] {
        for (const auto& note : sheet.Notifications())
            if (note.first == 7 && note.second == int(WM_HOTKEY))
                return true;
        return false;
    }));
    x.GrabControlAltKey(kKeyJ);
    EXPECT_FALSE(RegisterHotKey(sheet.Hwnd(), 8, MOD_CONTROL | MOD_ALT, 'J'));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
    EXPECT_TRUE(UnregisterHotKey(sheet.Hwnd(), 7));
    Trace("hot keys");

    // The tray icon: docked in the tray host, its click comes back as the callback message; its
    // balloon reaches the notification server with its text and timeout, and its click comes back.
    constexpr UINT WM_TRAY = WM_APP + 1;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = sheet.Hwnd();
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_TIP;
    icon.uCallbackMessage = WM_TRAY;
    std::u16string tip = u"Quorvane";
    std::copy(tip.begin(), tip.end(), icon.szTip);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &icon));
    GtkStatusIcon* status = backend->NotifyIcons().StatusIconOf(sheet.Hwnd(), 1);
    ASSERT_TRUE(status);
    // Docked once the tray has given the icon its size (trayer maps it then).
    struct Docking {
        std::function<void()> lookAgain;
        bool sized = false;
    } docking{lookAgain};
    g_signal_connect(status, "size-changed", G_CALLBACK(+[](GtkStatusIcon*, gint size, gpointer data) {
                         auto* d = static_cast<Docking*>(data);
                         d->sized = size > 1;
                         d->lookAgain();
                         return FALSE;
                     }),
                     &docking);
    GdkRectangle area{};
    ASSERT_TRUE(PumpUntil([&] {
        return gtk_status_icon_is_embedded(status) && docking.sized &&
               gtk_status_icon_get_geometry(status, nullptr, &area, nullptr) && area.width > 1;
    })) << "not docked in trayer";
    gdk_display_sync(gdk_display_get_default());
    x.Flush();
    const int scale = backend->Scale();
    x.Click((area.x + area.width / 2) * scale, (area.y + area.height / 2) * scale);
    EXPECT_TRUE(PumpUntil([&] {
        for (const auto& note : sheet.Notifications())
            if (note.first == WM_LBUTTONUP && note.second == int(WM_TRAY))
                return true;
        return false;
    }));
    Trace("tray");

    icon.uFlags = NIF_INFO;
    std::u16string title = u"Reminder", text = u"Dentist at 10:00 — Grüße";
    std::copy(title.begin(), title.end(), icon.szInfoTitle);
    std::copy(text.begin(), text.end(), icon.szInfo);
    icon.uTimeout = 8000;
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon));
    ASSERT_TRUE(PumpUntil([&] { return !notifications.Notifications().empty(); }));
    RecordedNotification note = notifications.Notifications().front();
    EXPECT_EQ(note.summary, "Reminder");
    EXPECT_EQ(note.body, "Dentist at 10:00 — Grüße");
    EXPECT_EQ(note.timeout, 8000);
    // A click on the balloon's body comes back to the icon's window.
    EXPECT_EQ(note.actions, std::vector<std::string>{"default"});
    notifications.Click(1);
    EXPECT_TRUE(PumpUntil([&] {
        for (const auto& sent : sheet.Notifications())
            if (sent.first == int(NIN_BALLOONUSERCLICK) && sent.second == int(WM_TRAY))
                return true;
        return false;
    }));
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));
    Trace("balloon");

    // "Save As" is the desktop's chooser: its title, proposed name and filter carry over, the user's
    // name comes back with the default extension, and the sheet takes no input meanwhile.
    gchar* folder = g_dir_make_tmp("qrvn-smoke-XXXXXX", nullptr);
    ASSERT_TRUE(folder);
    std::thread user([&] { AnswerDialogWhenMapped(x.Display(), "Export contacts", U"cards"); });
    std::u16string folder16 = platform::Utf8ToUtf16(folder);
    WCHAR file[260] = u"contacts";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = sheet.Hwnd();
    ofn.lpstrFilter = u"vCard File (*.vcf)\0*.vcf\0All files\0*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 260;
    ofn.lpstrInitialDir = folder16.c_str();
    ofn.lpstrTitle = u"Export contacts";
    ofn.lpstrDefExt = u"vcf";
    const BOOL saved = GetSaveFileNameW(&ofn);
    user.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(platform::Utf16ToUtf8(file), std::string(folder) + "/cards.vcf");
    EXPECT_TRUE(IsWindowEnabled(sheet.Hwnd()));
    g_rmdir(folder);
    g_free(folder);
    Trace("save as");

}

// With a window shown and no timers, the thread sleeps: over five seconds its sleep does not end
// once. Counted from a second after the last input, when GTK's own one-shot timeouts of that input
// are over; on a loaded machine those may come later, so up to three windows of five seconds are
// watched and one must pass without a wake-up. The clock runs on another thread, the UI thread only
// sleeps.
void GtkSmoke::ExpectIdleSleep(CGtkBackend& backend, DWORD uiThread)
{
    DispatchAll();
    std::atomic<bool> over{false};
    long wakeUps = -1;
    std::thread clock([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (int window = 0; window < 3 && wakeUps != 0; ++window) {
            const long start = backend.WakeUps();
            std::this_thread::sleep_for(std::chrono::seconds(5));
            wakeUps = backend.WakeUps() - start;
        }
        over = true;
        PostThreadMessageW(uiThread, WM_NULL, 0, 0);
    });
    bool ended = PumpUntil([&] { return over.load(); });
    clock.join();
    EXPECT_TRUE(ended);
    RecordProperty("IdleWakeUpsIn5s", int(wakeUps));
    std::printf("wake-ups of the idle UI thread in 5 s: %ld\n", wakeUps);
    EXPECT_EQ(wakeUps, 0);
    Trace("idle");
}
} // namespace

namespace {
std::vector<MSG> g_captured;

LRESULT CaptureRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        g_captured.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

// The capture hears a click far outside the program's windows (a menu loop closes on it, a drag ends
// on its release): the backend grabs the pointer while a window has the capture, and lets go after.
TEST(GtkCapture, TheCaptureHearsClicksOutsideTheProgram)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1000, 700);
    ASSERT_EQ(desktop.Error(), "");
    HWND window = CreateTestWindow(u"QrvnCaptureTest", CaptureRecordingProc, WS_POPUP | WS_BORDER | WS_VISIBLE,
                                   RECT{100, 100, 300, 200});
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window); }));

    SetCapture(window);
    EXPECT_EQ(desktop.Backend().GrabbingWindow(), window);
    desktop.X().Click(700, 500);
    ASSERT_TRUE(PumpUntil([&] { return g_captured.size() == 2; }));
    EXPECT_EQ(g_captured[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(g_captured[1].message, WM_LBUTTONUP);
    POINT client{700, 500};
    ScreenToClient(window, &client);
    EXPECT_EQ(g_captured[0].lParam, LPARAM(MAKELONG(WORD(client.x), WORD(client.y))));

    ReleaseCapture();
    EXPECT_EQ(desktop.Backend().GrabbingWindow(), nullptr);
    DestroyWindow(window);
}

namespace {
std::vector<LPARAM> g_trayEvents;

LRESULT TrayRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 1)
        g_trayEvents.push_back(lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

// Without an XEmbed tray host the icon is an indicator whose menu stands for the clicks: "Open" for a
// left click, "More" for a right click, after which the program shows its own menu.
TEST(GtkTray, WithoutATrayHostTheIconIsAnIndicatorWithAMenu)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(800, 600);
    ASSERT_EQ(desktop.Error(), "");
    HWND window = CreateTestWindow(u"QrvnTrayTest", TrayRecordingProc, WS_POPUP, RECT{0, 0, 10, 10});
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_TIP;
    icon.uCallbackMessage = WM_APP + 1;
    std::u16string tip = u"Quorvane";
    std::copy(tip.begin(), tip.end(), icon.szTip);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &icon));
    EXPECT_FALSE(desktop.Backend().NotifyIcons().StatusIconOf(window, 1));
    GtkWidget* menu = desktop.Backend().NotifyIcons().IndicatorMenuOf(window, 1);
    ASSERT_TRUE(menu);
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    ASSERT_EQ(g_list_length(items), 2u);
    EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(items->data)), "Open Quorvane");
    gtk_menu_item_activate(GTK_MENU_ITEM(items->data));
    gtk_menu_item_activate(GTK_MENU_ITEM(items->next->data));
    g_list_free(items);
    ASSERT_TRUE(PumpUntil([&] { return g_trayEvents.size() == 4; }));
    const LPARAM expected[] = {WM_LBUTTONUP, NIN_SELECT, WM_RBUTTONUP, WM_CONTEXTMENU};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(g_trayEvents[i], expected[i]) << i;
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));
    EXPECT_FALSE(desktop.Backend().NotifyIcons().IndicatorMenuOf(window, 1));
    DestroyWindow(window);
}

TEST_F(GtkSmoke, SheetAt96Dpi) { Run({"96", 0, 1, 96}); }
TEST_F(GtkSmoke, SheetAt144Dpi) { Run({"144", 144, 1, 144}); }
TEST_F(GtkSmoke, SheetAtScale2) { Run({"scale2", 0, 2, 192}); }

G_GNUC_END_IGNORE_DEPRECATIONS
