#include "platform/window/Icons.h"

#include <mutex>
#include <set>
#include <unordered_map>

namespace {

struct IconTable {
    std::mutex lock;
    std::set<UINT> resources;
    std::unordered_map<uintptr_t, SIZE> icons;
    uintptr_t next = uintptr_t(4) << 32;
};

IconTable& Table()
{
    static IconTable* table = new IconTable;
    return *table;
}

} // namespace

void RegisterIconResource(UINT id)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    Table().resources.insert(id);
}

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT)
{
    auto id = reinterpret_cast<uintptr_t>(name);
    if (type != IMAGE_ICON || id == 0 || id > 0xFFFF || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(Table().lock);
        if (!Table().resources.count(static_cast<UINT>(id))) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
    }
    if (cx == 0)
        cx = 32; // the default icon size, with or without LR_DEFAULTSIZE
    if (cy == 0)
        cy = cx;
    return CreateIconOfSize(cx, cy);
}

HICON CreateIconOfSize(int cx, int cy)
{
    if (cx <= 0 || cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(Table().lock);
    uintptr_t value = Table().next;
    Table().next += 8;
    Table().icons.emplace(value, SIZE{cx, cy});
    return reinterpret_cast<HICON>(value);
}

BOOL DestroyIcon(HICON icon)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    if (Table().icons.erase(reinterpret_cast<uintptr_t>(icon)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetIconSize(HICON icon, SIZE* size)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    auto it = Table().icons.find(reinterpret_cast<uintptr_t>(icon));
    if (it == Table().icons.end() || !size)
        return FALSE;
    *size = it->second;
    return TRUE;
}
