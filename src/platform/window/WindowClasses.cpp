// Window classes: a name (compared without regard to case), a window procedure and the size of each
// window's extra memory. The class "Static" is made with the core's state.
#include "platform/window/MessageCore.h"

#include "platform/window/MessageCoreInternal.h"

#include <memory>
#include <mutex>
#include <string>

using namespace msgcore;

// Stores a copy of the caller's structure under the case-folded name, so "Edit" and "EDIT" are one
// class and the second registration fails with ERROR_CLASS_ALREADY_EXISTS.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    std::u16string key = FoldCase(windowClass->lpszClassName);
    if (Core().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = windowClass->lpszClassName;
    cls->info = *windowClass;
    cls->info.lpszClassName = nullptr; // the name is kept in the object
    // This pointer leads to the caller's memory, which may be gone after the call, so it is
    // dropped and GetClassInfoExW reports null for it.
    cls->info.lpszMenuName = nullptr;
    Core().classes.emplace(key, cls);
    return static_cast<ATOM>(0xC000 + Core().classes.size());
}

// The instance is ignored: a class is found by its name alone.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto it = Core().classes.find(NameKey(className));
    if (it == Core().classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The entry stays while windows of the class exist, so its name cannot be registered anew with
    // another procedure under them.
    if (it->second->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Core().classes.erase(it);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* windowClass)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto it = Core().classes.find(NameKey(className));
    if (it == Core().classes.end() || !windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = it->second->info;
    // The pointer leads into the stored class object, so a caller that needs the name after the
    // class is unregistered must copy it.
    windowClass->lpszClassName = it->second->name.c_str();
    return TRUE;
}
