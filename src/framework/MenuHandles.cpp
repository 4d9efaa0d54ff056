/*
 * Keeps the process's menus in one table keyed by handle value and carries out the menu calls on
 * them. A call first turns its handle into a Menu with Find, or goes straight to an item with
 * Locate, and then reads or changes the item list in place. The table's lock is held only for the
 * lookup or the change of the table, not while items are used. A Menu pointer therefore lasts
 * until Forget drops that menu, and a MenuItem pointer until its list next grows or shrinks.
 */
#include "framework/MenuHandles.h"

#include "framework/MenuData.h"
#include "platform/base/HandleValues.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace menudata {

namespace {
// The menus are held by unique_ptr, so a Menu keeps its address when the map rehashes; Find relies
// on this to hand out raw pointers.
struct MenuTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
};

MenuTable& Table()
{
    static MenuTable* table = new MenuTable; // never destroyed: menus may outlive static objects
    return *table;
}
} // namespace

Menu* Find(HMENU menu)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    auto it = Table().menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == Table().menus.end() ? nullptr : it->second.get();
}

// The handle is a fresh number and not the Menu's address, so an unknown handle misses in the
// table instead of being dereferenced.
HMENU Make(bool popup)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    HMENU handle = reinterpret_cast<HMENU>(platform::NewHandleValue());
    Table().menus.emplace(reinterpret_cast<uintptr_t>(handle), std::move(menu));
    return handle;
}

void Forget(HMENU menu)
{
    // The entry leaves the table before its sub-menus are visited, so a menu reached again through
    // its own items is no longer found and the recursion ends.
    std::unique_ptr<Menu> gone;
    {
        // This scope releases the lock before the recursion below; std::mutex is not recursive,
        // and the nested Forget locks it again.
        std::lock_guard<std::mutex> guard(Table().lock);
        auto it = Table().menus.find(reinterpret_cast<uintptr_t>(menu));
        if (it == Table().menus.end())
            return;
        gone = std::move(it->second);
        Table().menus.erase(it);
    }
    for (const MenuItem& item : gone->items)
        if (item.subMenu)
            Forget(item.subMenu);
}

// The position of an item by command (searching sub-menus, which may hold it) or by position.
MenuItem* Locate(HMENU menu, UINT item, UINT flags, Menu** owner)
{
    Menu* m = Find(menu);
    if (!m)
        return nullptr;
    // A negative position cast to UINT becomes a huge number and fails the range check. The owner
    // is written only on success.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = m;
        return &m->items[item];
    }
    // The menu's own items come first, so an id here wins over the same id in a sub-menu, even one
    // placed earlier. Separators and sub-menu items are never matched by id.
    for (MenuItem& it : m->items) {
        if (!it.subMenu && !(it.type & MFT_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = m;
            return &it;
        }
    }
    for (MenuItem& it : m->items)
        if (it.subMenu)
            if (MenuItem* found = Locate(it.subMenu, item, flags, owner))
                return found;
    return nullptr;
}

} // namespace menudata

using namespace menudata;

namespace {
// The meaning of newItem and text depends on the flags: with MF_POPUP newItem is a handle and the
// id stays 0, and with MF_OWNERDRAW the text pointer is stored as item data and not read as a
// string.
MenuItem ItemFromFlags(UINT flags, UINT_PTR newItem, LPCWSTR text)
{
    MenuItem item;
    item.type = flags & (MF_SEPARATOR | MF_OWNERDRAW | MFT_RADIOCHECK);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
    if (flags & MF_POPUP)
        item.subMenu = reinterpret_cast<HMENU>(newItem);
    else
        item.id = UINT(newItem);
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<uintptr_t>(text);
    else if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    return item;
}
} // namespace

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

BOOL DestroyMenu(HMENU menu)
{
    // Forget is silent about an unknown handle, so the failure result has to come from this check.
    if (!Find(menu))
        return FALSE;
    Forget(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr; }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR newItem, LPCWSTR text)
{
    Menu* m = Find(menu);
    if (!m)
        return FALSE;
    m->items.push_back(ItemFromFlags(flags, newItem, text));
    return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCWSTR text)
{
    Menu* m = Find(menu);
    if (!m)
        return FALSE;
    size_t at = m->items.size();
    // A position past the end appends: with 3 items, both 3 and UINT(-1) give 3.
    if (flags & MF_BYPOSITION) {
        at = std::min<size_t>(position, m->items.size());
    } else {
        Menu* owner = nullptr;
        MenuItem* before = Locate(menu, position, MF_BYCOMMAND, &owner);
        // Locate also searches sub-menus, but the index below is a pointer difference that only
        // makes sense within this menu's own list.
        if (!before || owner != m)
            return FALSE;
        at = size_t(before - m->items.data());
    }
    m->items.insert(m->items.begin() + std::ptrdiff_t(at), ItemFromFlags(flags & ~MF_BYPOSITION, newItem, text));
    return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    if (!info)
        return FALSE;
    UINT flags = (byPosition ? MF_BYPOSITION : 0) | (info->fType & (MF_SEPARATOR | MF_OWNERDRAW | MFT_RADIOCHECK)) |
                 ((info->fMask & MIIM_STATE) ? info->fState : 0) | (info->hSubMenu ? MF_POPUP : 0);
    UINT_PTR newItem = info->hSubMenu ? reinterpret_cast<UINT_PTR>(info->hSubMenu) : info->wID;
    if (!InsertMenuW(menu, item, flags, newItem, (info->fType & MF_OWNERDRAW) ? nullptr : info->dwTypeData))
        return FALSE;
    if (info->fMask & MIIM_DATA) {
        // The insert clamps its position, so the new item is looked up at the clamped place: item
        // 10 in a menu of 3 goes to 3, the count becomes 4, and min(10, 3) finds it.
        UINT pos = byPosition ? std::min<UINT>(item, UINT(GetMenuItemCount(menu) - 1)) : info->wID;
        if (MenuItem* it = Locate(menu, pos, byPosition ? MF_BYPOSITION : 0, nullptr))
            it->data = info->dwItemData;
    }
    return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info)
{
    MenuItem* it = Locate(menu, item, byPosition ? MF_BYPOSITION : 0, nullptr);
    if (!it || !info)
        return FALSE;
    if (info->fMask & MIIM_FTYPE)
        info->fType = it->type;
    if (info->fMask & MIIM_STATE)
        info->fState = it->state;
    if (info->fMask & MIIM_ID)
        info->wID = it->id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = it->subMenu;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it->data;
    if (info->fMask & MIIM_STRING) {
        // The copy is cut to leave room for the terminator, while cch reports the full length. For
        // "&Open" with cch 4 the buffer gets "&Op" and cch becomes 5; a null buffer just asks for
        // the length.
        if (info->dwTypeData && info->cch > 0) {
            int n = std::min<int>(it->text.GetLength(), int(info->cch) - 1);
            std::copy(it->text.GetString(), it->text.GetString() + n, info->dwTypeData);
            info->dwTypeData[n] = 0;
        }
        info->cch = UINT(it->text.GetLength());
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    MenuItem* it = Locate(menu, item, byPosition ? MF_BYPOSITION : 0, nullptr);
    if (!it || !info)
        return FALSE;
    if (info->fMask & MIIM_FTYPE)
        it->type = info->fType;
    if (info->fMask & MIIM_STATE)
        it->state = info->fState;
    if (info->fMask & MIIM_ID)
        it->id = info->wID;
    if (info->fMask & MIIM_SUBMENU)
        it->subMenu = info->hSubMenu;
    if (info->fMask & MIIM_DATA)
        it->data = info->dwItemData;
    if ((info->fMask & MIIM_STRING) && info->dwTypeData)
        it->text = info->dwTypeData;
    return TRUE;
}

static BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySub)
{
    // By command the item may sit in a nested sub-menu, so it has to be erased from the list
    // Locate found it in.
    Menu* owner = nullptr;
    MenuItem* it = Locate(menu, position, flags, &owner);
    if (!it)
        return FALSE;
    // The handle is read from the item, so this must come before the erase.
    if (destroySub && it->subMenu)
        Forget(it->subMenu);
    owner->items.erase(owner->items.begin() + (it - owner->items.data()));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }
// The removed sub-menu stays in the table with its handle valid, and the caller is left to destroy
// it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu)
{
    Menu* m = Find(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos)
{
    Menu* m = Find(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size() || m->items[size_t(pos)].subMenu)
        return UINT(-1);
    return m->items[size_t(pos)].id;
}

HMENU GetSubMenu(HMENU menu, int pos)
{
    Menu* m = Find(menu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size())
        return nullptr;
    return m->items[size_t(pos)].subMenu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = Locate(menu, item, flags, nullptr);
    if (!it)
        return UINT(-1);
    UINT state = it->type | it->state;
    // A sub-menu's item count goes above the low byte: with 3 plain items the result is 0x0010 |
    // 0x0300 = 0x0310.
    if (it->subMenu)
        state |= MF_POPUP | (UINT(GetMenuItemCount(it->subMenu)) << 8);
    return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags)
{
    MenuItem* it = Locate(menu, item, flags, nullptr);
    if (!it)
        return 0;
    // Without a usable buffer the full length is returned; otherwise the result is the number of
    // characters copied, which may be cut short.
    if (!buffer || maxCount <= 0)
        return it->text.GetLength();
    int n = std::min(it->text.GetLength(), maxCount - 1);
    std::copy(it->text.GetString(), it->text.GetString() + n, buffer);
    buffer[n] = 0;
    return n;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCWSTR text)
{
    MenuItem* it = Locate(menu, position, flags, nullptr);
    if (!it)
        return FALSE;
    // ItemFromFlags builds a whole new item with data 0, so the old data is carried over, except
    // for owner-drawn items, whose new data comes in through text.
    uintptr_t data = it->data;
    *it = ItemFromFlags(flags & ~MF_BYPOSITION, newItem, text);
    if (!(flags & MF_OWNERDRAW))
        it->data = data;
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    MenuItem* it = Locate(menu, item, check, nullptr);
    if (!it)
        return DWORD(-1);
    DWORD previous = it->state & MF_CHECKED;
    it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    MenuItem* it = Locate(menu, item, enable, nullptr);
    if (!it)
        return -1;
    BOOL previous = BOOL(it->state & (MF_GRAYED | MF_DISABLED));
    // MF_ENABLED is 0, so enabling is simply both bits cleared and neither set again.
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    Menu* m = Find(menu);
    if (!m)
        return FALSE;
    bool found = false;
    for (size_t pos = 0; pos < m->items.size(); ++pos) {
        MenuItem& it = m->items[pos];
        UINT key = (flags & MF_BYPOSITION) ? UINT(pos) : it.id;
        // Items outside the range keep their type and mark. With first 10, last 12 and check 11,
        // item 11 is marked and 10 and 12 are cleared.
        if (it.subMenu || key < first || key > last)
            continue;
        it.type |= MFT_RADIOCHECK;
        if (key == check) {
            it.state |= MF_CHECKED;
            found = true;
        } else {
            it.state &= ~MF_CHECKED;
        }
    }
    return found;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    Menu* m = Find(menu);
    if (!m)
        return FALSE;
    // Old defaults are cleared before the lookup, so they are gone even when the new item is not
    // found.
    for (MenuItem& it : m->items)
        it.state &= ~MF_DEFAULT;
    if (item == UINT(-1))
        return TRUE;
    MenuItem* it = Locate(menu, item, byPosition ? MF_BYPOSITION : 0, nullptr);
    if (!it)
        return FALSE;
    it->state |= MF_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT)
{
    Menu* m = Find(menu);
    if (!m)
        return UINT(-1);
    for (size_t pos = 0; pos < m->items.size(); ++pos)
        if (m->items[pos].state & MF_DEFAULT)
            return byPosition ? UINT(pos) : m->items[pos].id;
    return UINT(-1);
}

CString GetMenuItemText(HMENU menu, int pos)
{
    MenuItem* it = Locate(menu, UINT(pos), MF_BYPOSITION, nullptr);
    return it ? it->text : CString();
}
