/*
 * Maps command ids to pictures and draws them. Register fills one process-wide table; Draw looks
 * the id up there, passes a named entry on to CSymbolicIcons and draws any other from a scaled
 * icon kept per resource and side. One mutex guards both maps and is released before the drawing.
 */
#include "ui/common/CCommandIcons.h"

#include "draw/ImageLists.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/common/ImageListHelpers.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    std::map<UINT, CommandIcon> entries;
    std::map<std::pair<UINT, int>, HICON> art; // resource and side -> scaled icon, kept for the process
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The program's art is drawn on a 32-pixel grid.
constexpr int kArtGrid = 32;

// The caller holds registry.lock. A null from a failed load is kept too, so that resource and side
// are not tried again.
HICON ArtIcon(Registry& registry, UINT art, int side)
{
    const auto known = registry.art.find({art, side});
    if (known != registry.art.end())
        return known->second;
    HICON icon = LoadIconScaled(art, kArtGrid, kArtGrid, side, side);
    registry.art[{art, side}] = icon;
    return icon;
}

} // namespace

void CCommandIcons::Register(std::span<const CommandIcon> table)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    for (const CommandIcon& entry : table)
        registry.entries[entry.id] = entry;
}

const CommandIcon* CCommandIcons::Find(UINT id)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto found = registry.entries.find(id);
    // Map nodes do not move and no entry is erased, so the pointer outlives the lock; registering
    // the id again overwrites the entry it points to.
    return found == registry.entries.end() ? nullptr : &found->second;
}

HRESULT CCommandIcons::Draw(HDC dc, UINT id, const RECT& rect, int side, COLORREF color, bool rightToLeft)
{
    const CommandIcon* entry = Find(id);
    if (!entry)
        return S_FALSE;
    if (entry->name)
        return CSymbolicIcons::Instance().Draw(dc, entry->name, rect, side, color, rightToLeft);
    HICON icon = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        icon = ArtIcon(registry, entry->art, side);
    }
    if (!icon)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // With left 10, right 40 and side 16, x is 10 + (30 - 16) / 2 = 17.
    const int x = rect.left + (rect.right - rect.left - side) / 2;
    const int y = rect.top + (rect.bottom - rect.top - side) / 2;
    return DrawIconEx(dc, x, y, icon, side, side, 0, nullptr, DI_NORMAL) ? S_OK : E_FAIL;
}
