/*
 * Keeps a registry of dialog, menu and accelerator resources by id and builds real menus from the
 * flat menu lists. Registering and finding share one lock, and the maps hold only pointers, so a
 * registered resource must stay alive as long as it can be looked up. LoadMenuW finds its list
 * here and turns entry depths into nested menus.
 */
#include "framework/Resources.h"

#include "framework/MenuHandles.h"

#include <map>
#include <mutex>
#include <vector>

namespace resources {

namespace {
struct Registry {
    std::mutex lock;
    std::map<UINT, const DialogResource*> dialogs;
    std::map<UINT, const MenuResource*> menus;
    std::map<UINT, const AcceleratorResource*> accelerators;
};

Registry& Resources()
{
    static Registry* registry = new Registry; // never destroyed: libraries register while loading
    return *registry;
}

template <typename T>
const T* FindIn(std::map<UINT, const T*>& map, UINT id)
{
    std::lock_guard<std::mutex> guard(Resources().lock);
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}
} // namespace

void Register(const DialogResource* resource)
{
    std::lock_guard<std::mutex> guard(Resources().lock);
    // A second resource with the same id replaces the first.
    Resources().dialogs[resource->id] = resource;
}

void Register(const MenuResource* resource)
{
    std::lock_guard<std::mutex> guard(Resources().lock);
    Resources().menus[resource->id] = resource;
}

void Register(const AcceleratorResource* resource)
{
    std::lock_guard<std::mutex> guard(Resources().lock);
    Resources().accelerators[resource->id] = resource;
}

const DialogResource* FindDialog(UINT id) { return FindIn(Resources().dialogs, id); }
const MenuResource* FindMenu(UINT id) { return FindIn(Resources().menus, id); }
const AcceleratorResource* FindAccelerators(UINT id) { return FindIn(Resources().accelerators, id); }

} // namespace resources

HMENU LoadMenuW(HINSTANCE, UINT id)
{
    const resources::MenuResource* resource = resources::FindMenu(id);
    if (!resource)
        return nullptr;
    HMENU top = CreateMenu();
    std::vector<HMENU> open{top}; // the menu of each depth being filled
    for (size_t i = 0; i < resource->count; ++i) {
        const resources::MenuEntry& entry = resource->entries[i];
        // Cuts the list back to this entry's depth, closing deeper sub-menus. For depths 0
        // (popup), 1, 0 it goes from {top} to {top, sub}, fills sub, then returns to {top}. An
        // entry may lie only one level below an open popup, since a skipped level would be filled
        // with a null handle.
        open.resize(size_t(entry.depth) + 1);
        HMENU into = open[size_t(entry.depth)];
        if (entry.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            AppendMenuW(into, entry.flags, reinterpret_cast<UINT_PTR>(sub), entry.text);
            open.push_back(sub);
        } else {
            AppendMenuW(into, entry.flags, entry.id, entry.text);
        }
    }
    return top;
}
