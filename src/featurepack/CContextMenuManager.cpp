/*
 * Keeps one current manager in a file-wide pointer that the constructor sets and GetInstance hands
 * out, and runs popup menus synchronously for it.
 */
#include "featurepack/CContextMenuManager.h"

#include "framework/CWnd.h"
#include "framework/MenuTracking.h"

namespace {
CContextMenuManager* g_manager = nullptr;
} // namespace

CContextMenuManager::CContextMenuManager()
{
    g_manager = this;
}

CContextMenuManager::~CContextMenuManager()
{
    // A later manager may have taken over the pointer, so only the current one clears it.
    if (g_manager == this)
        g_manager = nullptr;
}

CContextMenuManager* CContextMenuManager::GetInstance()
{
    return g_manager;
}

UINT CContextMenuManager::TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner, BOOL rightAlign)
{
    if (!menu || !owner || !owner->GetSafeHwnd())
        return 0;
    // TPM_RETURNCMD makes the call return the chosen id.
    const UINT flags = TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_NONOTIFY | (rightAlign ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    return UINT(TrackPopupMenuEx(menu, flags, x, y, owner->GetSafeHwnd(), nullptr));
}
