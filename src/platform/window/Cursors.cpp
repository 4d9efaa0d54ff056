/*
 * Keeps the current cursor and a lazily filled cache of standard cursors in one mutex-guarded
 * state. LoadCursorW fills the cache and its reverse index, which StandardCursorId reads to turn a
 * handle back into an id. Changes of shape and position are recorded first and then passed to the
 * display backend, if there is one.
 */
#include "platform/window/Cursors.h"

#include "platform/kernel/Sync.h"
#include "platform/window/Icons.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/SystemMetrics.h"

#include <map>
#include <mutex>

using namespace msgcore;

namespace {
constexpr UINT kStandardIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                 32644, 32645, 32646, 32648, 32649, 32650, 32651};

struct CursorState {
    std::mutex lock;
    std::map<UINT, HCURSOR> standard;
    std::map<HCURSOR, UINT> ids;
    HCURSOR current = nullptr;
};

CursorState& Cursors()
{
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static CursorState* s = new CursorState;
    return *s;
}

bool IsStandardId(UINT id)
{
    for (UINT s : kStandardIds)
        if (s == id)
            return true;
    return false;
}
} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    // The whole name is range-checked because the cast to UINT drops high bits: a pointer
    // 0x100007F00 would otherwise pass as 32512.
    if (instance || reinterpret_cast<uintptr_t>(name) > 0xFFFF || !IsStandardId(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Held through creation, so two threads asking first for the same id get one handle.
    std::lock_guard<std::mutex> lock(Cursors().lock);
    HCURSOR& cursor = Cursors().standard[id];
    if (!cursor) {
        cursor = CreateIconOfSize(GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
        Cursors().ids[cursor] = id;
    }
    return cursor;
}

UINT StandardCursorId(HCURSOR cursor)
{
    std::lock_guard<std::mutex> lock(Cursors().lock);
    auto it = Cursors().ids.find(cursor);
    return it == Cursors().ids.end() ? 0 : it->second;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous;
    {
        std::lock_guard<std::mutex> lock(Cursors().lock);
        previous = Cursors().current;
        Cursors().current = cursor;
    }
    // Runs with the lock released, so the backend can call GetCursor or StandardCursorId without
    // deadlock.
    if (previous != cursor)
        if (auto* backend = Backend())
            backend->CursorChanged(cursor);
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::mutex> lock(Cursors().lock);
    return Cursors().current;
}

BOOL SetCursorPos(int x, int y)
{
    const POINT point{x, y};
    SetLastPointerPosition(point);
    if (auto* backend = Backend())
        backend->PointerWarped(point);
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = LastPointerPosition();
    return TRUE;
}
