/*
 * Provides global hot keys by grabbing keys on the X root window. While a CGtkHotKeys exists it is
 * the registered grabber, and its filter on the root window turns key presses back into a virtual
 * key and modifiers for DeliverHotKey. Grab and Release go from virtual key to key value to X key
 * code, and both cover every lock combination.
 */
#include "backend/gtk/GtkHotKeys.h"

#include "backend/gtk/GtkKeyMap.h"
#include "platform/window/KeyboardInput.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <X11/XKBlib.h>
#include <gtk/gtk.h>

namespace {
// Num Lock (Mod2) and Caps Lock change the state X reports but not the hot key.
constexpr unsigned kLockCombinations[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

unsigned XModifiersOf(UINT modifiers)
{
    return ((modifiers & MOD_SHIFT) ? ShiftMask : 0) | ((modifiers & MOD_CONTROL) ? ControlMask : 0) |
           ((modifiers & MOD_ALT) ? Mod1Mask : 0) | ((modifiers & MOD_WIN) ? Mod4Mask : 0);
}

// Lock bits are dropped, so Control with Num Lock on gives plain MOD_CONTROL and matches the hot
// key as registered.
UINT ModifiersOfX(unsigned state)
{
    return ((state & ShiftMask) ? MOD_SHIFT : 0) | ((state & ControlMask) ? MOD_CONTROL : 0) |
           ((state & Mod1Mask) ? MOD_ALT : 0) | ((state & Mod4Mask) ? MOD_WIN : 0);
}

Display* XDisplay()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Gives 0 when the key has no key value or the keyboard has no key for it.
int KeyCodeOf(UINT vk)
{
    uint32_t keyval = KeyvalOfVirtualKey(vk);
    return keyval ? XKeysymToKeycode(XDisplay(), keyval) : 0;
}

GdkFilterReturn OnRootEvent(GdkXEvent* native, GdkEvent*, gpointer)
{
    auto* event = static_cast<XEvent*>(native);
    if (event->type != KeyPress)
        return GDK_FILTER_CONTINUE;
    // Group 0, level 0 is the unshifted symbol, so Shift does not change which virtual key is
    // found.
    KeySym sym = XkbKeycodeToKeysym(event->xkey.display, KeyCode(event->xkey.keycode), 0, 0);
    WORD vk = VirtualKeyOf(uint32_t(sym), uint16_t(event->xkey.keycode));
    // The event is swallowed only when a hot key took it; otherwise GDK goes on with it.
    return vk && DeliverHotKey(ModifiersOfX(event->xkey.state), vk) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}
} // namespace

// Letters map to the lower-case key values: 'C' is two past 'A' and gives GDK_KEY_a + 2. Digits
// have the same number in both sets.
uint32_t KeyvalOfVirtualKey(UINT vk)
{
    if ((vk >= 'A' && vk <= 'Z'))
        return GDK_KEY_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return vk;
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return GDK_KEY_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return GDK_KEY_KP_0 + (vk - VK_NUMPAD0);
    // The named keys: the first key value the table maps to the code.
    static constexpr uint32_t kCandidates[] = {
        GDK_KEY_BackSpace, GDK_KEY_Tab, GDK_KEY_Return, GDK_KEY_Pause, GDK_KEY_Escape, GDK_KEY_space,
        GDK_KEY_Page_Up, GDK_KEY_Page_Down, GDK_KEY_End, GDK_KEY_Home, GDK_KEY_Left, GDK_KEY_Up, GDK_KEY_Right,
        GDK_KEY_Down, GDK_KEY_Insert, GDK_KEY_Delete, GDK_KEY_KP_Multiply, GDK_KEY_KP_Add, GDK_KEY_KP_Subtract,
        GDK_KEY_KP_Decimal, GDK_KEY_KP_Divide, GDK_KEY_semicolon, GDK_KEY_equal, GDK_KEY_comma, GDK_KEY_minus,
        GDK_KEY_period, GDK_KEY_slash, GDK_KEY_grave, GDK_KEY_bracketleft, GDK_KEY_backslash, GDK_KEY_bracketright,
        GDK_KEY_apostrophe,
    };
    // The table is searched through VirtualKeyOf, so the two directions agree for these keys.
    for (uint32_t keyval : kCandidates)
        if (VirtualKeyOf(keyval, 0) == vk)
            return keyval;
    return 0;
}

// The earlier grabber is kept and put back by the destructor, so nested objects must end in
// reverse order.
CGtkHotKeys::CGtkHotKeys() : m_previous(SetHotKeyGrabber(this))
{
    gdk_window_add_filter(gdk_get_default_root_window(), OnRootEvent, this);
}

CGtkHotKeys::~CGtkHotKeys()
{
    gdk_window_remove_filter(gdk_get_default_root_window(), OnRootEvent, this);
    SetHotKeyGrabber(m_previous);
}

bool CGtkHotKeys::Grab(UINT modifiers, UINT vk)
{
    int code = KeyCodeOf(vk);
    if (!code)
        return false;
    GdkDisplay* display = gdk_display_get_default();
    Window root = DefaultRootWindow(XDisplay());
    // Reported to the root even while one of our windows has the focus, as the platform's hot keys
    // are. Another program's grab shows as BadAccess, which comes back only after a round trip.
    gdk_x11_display_error_trap_push(display);
    // X matches a grab's modifiers exactly, so one hot key takes four grabs.
    for (unsigned locks : kLockCombinations)
        XGrabKey(XDisplay(), code, XModifiersOf(modifiers) | locks, root, False, GrabModeAsync, GrabModeAsync);
    XSync(XDisplay(), False);
    if (gdk_x11_display_error_trap_pop(display) == 0)
        return true;
    // All or nothing: a hot key that works only in some lock states is not kept.
    Release(modifiers, vk); // the combinations that did succeed
    return false;
}

void CGtkHotKeys::Release(UINT modifiers, UINT vk)
{
    int code = KeyCodeOf(vk);
    if (!code)
        return;
    GdkDisplay* display = gdk_display_get_default();
    // Errors are ignored here, as Grab also calls this after a partial failure.
    gdk_x11_display_error_trap_push(display);
    for (unsigned locks : kLockCombinations)
        XUngrabKey(XDisplay(), code, XModifiersOf(modifiers) | locks, DefaultRootWindow(XDisplay()));
    gdk_x11_display_error_trap_pop_ignored(display);
}
