// What a window holds besides its place: class name, text, long values and properties.
#include "platform/window/MessageCore.h"

#include "platform/kernel/Sync.h"
#include "platform/window/MessageCoreInternal.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>
#include <string>

using namespace msgcore;

namespace {
// Copies at most maxCount - 1 characters and then a terminator, and returns the count without the
// terminator. "Hello" with maxCount 4 gives "Hel" and 3; with maxCount 1 only the terminator is
// written and the result is 0.
int CopyText(const std::u16string& text, LPWSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(maxCount - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}
} // namespace

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !w->windowClass) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CopyText(w->windowClass->name, buffer, maxCount);
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    // Emptied first, so that the caller finds an empty string, not old contents, when the window
    // does not exist.
    if (buffer && maxCount > 0)
        buffer[0] = 0;
    // The core's lock is not held here or during SendMessageW: the window procedure may call
    // functions of this file, which take the same non-recursive mutex.
    DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
    if (!threadId)
        return 0;
    // The own thread asks the window; another thread's window gives its kept text without
    // waiting for that thread.
    if (threadId == GetCurrentThreadId())
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::max(0, maxCount)),
                                             reinterpret_cast<LPARAM>(buffer)));
    std::lock_guard<std::mutex> lock(CoreLock());
    // Looked up afresh under the lock, since the window may have been destroyed after its thread
    // was asked for.
    Window* w = FindWindow(hwnd);
    return w ? CopyText(w->text, buffer, maxCount) : 0;
}

// Takes the same two routes as GetWindowTextW. The length leaves out the terminator, so a buffer
// for the whole text needs one character more.
int GetWindowTextLengthW(HWND hwnd)
{
    DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
    if (!threadId)
        return 0;
    if (threadId == GetCurrentThreadId())
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w ? static_cast<int>(w->text.size()) : 0;
}

// Unlike the two getters, this sends the message to a window of another thread as well. The result
// is what the window's procedure answers to WM_SETTEXT.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        // One index serves two relations: a child window gives its parent, any other window its
        // owner.
        return reinterpret_cast<LONG_PTR>(IsChildWindow(w) ? w->parent->handle : w->owner);
    case GWLP_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
        // The step through LONG keeps the sign: a style with the top bit set, such as WS_POPUP,
        // comes back as a negative value.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        // The index is a byte offset and the whole value must fit: with 16 extra bytes and 8-byte
        // values, 0 to 8 are valid and 9 is not. The sign is tested first because a negative index
        // would wrap as size_t: -4 plus 8 gives 4 and would pass. The offset need not be aligned,
        // hence memcpy.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            LONG_PTR value;
            std::memcpy(&value, w->extra.data() + index, sizeof value);
            return value;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Swaps one value under the lock and returns the one before. The root window is refused here,
// though GetWindowLongPtrW does not exclude it.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindNonRootWindowOrFail(hwnd);
    if (!w)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        // A window must keep a procedure to receive its messages, so null is refused and the
        // present one stays.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(w->procedure);
        w->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // Changes the owner of a top-level window (a child keeps its parent).
        previous = reinterpret_cast<LONG_PTR>(IsChildWindow(w) ? w->parent->handle : w->owner);
        if (!IsChildWindow(w))
            w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        previous = static_cast<LONG_PTR>(w->id);
        w->id = static_cast<UINT_PTR>(value);
        break;
    case GWL_STYLE:
        previous = static_cast<LONG>(w->style);
        // Only the stored bits change: no message is sent and nothing is drawn. SetWindowPos with
        // SWP_FRAMECHANGED makes the client area follow the new style.
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        previous = w->userData;
        w->userData = value;
        break;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            std::memcpy(&previous, w->extra.data() + index, sizeof previous);
            std::memcpy(w->extra.data() + index, &value, sizeof value);
            break;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The value before may itself be 0, so the cleared error lets a caller tell that from a
    // failure.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !name) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::u16string key = NameKey(name);
    // Setting a property again replaces its value.
    w->properties[key] = data;
    // Values below 0x10000 are atoms, not pointers to text, so they must not be read as a string.
    // For real names the caller's spelling is kept for EnumPropsW; emplace leaves the first
    // spelling in place when the property is set again.
    if (reinterpret_cast<uintptr_t>(name) >= 0x10000)
        w->propertyNames.emplace(key, name);
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !name)
        return nullptr;
    // A missing property and one stored as null give the same result.
    auto it = w->properties.find(NameKey(name));
    return it == w->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->properties.find(NameKey(name));
    if (it == w->properties.end())
        return nullptr;
    HANDLE data = it->second;
    // The name goes first, because the key used to find it lives in the entry that the next line
    // erases.
    w->propertyNames.erase(it->first);
    w->properties.erase(it);
    return data;
}

int EnumPropsW(HWND hwnd, PROPENUMPROCW procedure)
{
    if (!procedure)
        return -1;
    // The procedure runs on a copy, so it may remove the property it is given.
    std::vector<std::pair<std::u16string, HANDLE>> named;
    std::vector<std::pair<uintptr_t, HANDLE>> atoms;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w || w->properties.empty())
            return -1;
        for (const auto& [key, data] : w->properties) {
            auto name = w->propertyNames.find(key);
            // A key without a kept spelling stands for an atom: its first character is skipped and
            // the rest is read as a decimal number.
            if (name != w->propertyNames.end())
                named.emplace_back(name->second, data);
            else
                atoms.emplace_back(std::stoul(std::string(key.begin() + 1, key.end())), data);
        }
    }
    // Named properties come first, then atoms. A procedure that returns 0 ends the walk with 0;
    // otherwise the last answer is the result. A property removed during the walk is still
    // reported if it was in the copy.
    int result = -1;
    for (const auto& [name, data] : named)
        if (!(result = procedure(hwnd, name.c_str(), data)))
            return result;
    for (const auto& [atom, data] : atoms)
        if (!(result = procedure(hwnd, reinterpret_cast<LPCWSTR>(atom), data)))
            return result;
    return result;
}
