// The message core's state and the lookups that all its parts share (MessageCoreInternal.h lists the
// parts), and the attachment of a display backend.
#include "platform/window/MessageCore.h"

#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"

#include <memory>
#include <string>

using namespace msgcore;

namespace msgcore {
// Folds only A to Z; other characters keep their case. Null gives an empty string.
std::u16string FoldCase(const char16_t* text)
{
    std::u16string folded;
    for (; text && *text; ++text)
        folded.push_back(*text >= u'A' && *text <= u'Z' ? char16_t(*text - u'A' + u'a') : *text);
    return folded;
}

std::u16string NameKey(LPCWSTR name)
{
    auto value = reinterpret_cast<uintptr_t>(name);
    // A value below 0x10000 is an integer atom, not a pointer, and must not be dereferenced: 5
    // gives the key "#5", the same as the text "#5". Null falls here too and gives "#0".
    if (value < 0x10000) {
        std::string number = "#" + std::to_string(value);
        return std::u16string(number.begin(), number.end());
    }
    return FoldCase(name);
}

CoreState& Core()
{
    // Built once, on first use, and never deleted, so code that runs during static destruction can
    // still reach it.
    static CoreState* state = [] {
        auto* s = new CoreState;
        s->desktop.handle = reinterpret_cast<HWND>(uintptr_t(1) << 32 | 0x10);
        s->desktop.style = WS_VISIBLE | WS_CLIPCHILDREN;
        s->messageRoot.handle = nullptr;
        auto cls = std::make_shared<WindowClass>();
        cls->name = u"Static";
        cls->info.cbSize = sizeof(WNDCLASSEXW);
        cls->info.lpfnWndProc = DefWindowProcW;
        s->classes.emplace(FoldCase(u"Static"), cls);
        return s;
    }();
    return *state;
}

Window* FindWindow(HWND hwnd)
{
    CoreState& core = Core();
    // The desktop is a member of the core state, so it is compared before the table is searched.
    if (hwnd == core.desktop.handle && hwnd)
        return &core.desktop;
    auto it = core.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == core.windows.end() ? nullptr : it->second.get();
}

bool IsRoot(const Window* w)
{
    return w == &Core().desktop || w == &Core().messageRoot;
}

bool IsTopLevel(const Window* w)
{
    // Windows under the message root count as well as those under the desktop.
    return w->parent && IsRoot(w->parent);
}

bool IsChildWindow(const Window* w)
{
    // The style alone is not enough: a WS_CHILD window placed directly under a root is not a child
    // here.
    return (w->style & WS_CHILD) && w->parent && !IsRoot(w->parent);
}

Window* RootOf(Window* w)
{
    // Stops just below the desktop or message root, so the result is the top-level ancestor, or
    // the window itself when it has no parent.
    while (w->parent && !IsRoot(w->parent))
        w = w->parent;
    return w;
}

Window* FindWindowOrFail(HWND hwnd)
{
    Window* w = FindWindow(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

Window* FindNonRootWindowOrFail(HWND hwnd)
{
    Window* w = FindWindow(hwnd);
    // The desktop handle is refused with the same error as an unknown one.
    if (!w || IsRoot(w)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w;
}

WNDPROC ProcedureOf(HWND hwnd)
{
    Window* w = FindWindow(hwnd);
    return w ? w->procedure : nullptr;
}

IWindowBackend* Backend()
{
    return Core().backend.load();
}

} // namespace msgcore

// ---- backend --------------------------------------------------------------------------------

IWindowBackend* SetWindowBackend(IWindowBackend* backend)
{
    // Swapping in one atomic step gives each caller exactly the backend it replaced, even when two
    // threads attach at once.
    return Core().backend.exchange(backend);
}

IWindowBackend* GetWindowBackend()
{
    return Core().backend.load();
}
