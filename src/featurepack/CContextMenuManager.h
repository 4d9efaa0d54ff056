// CContextMenuManager: shows the context menus of the framework's bars and answers the command
// chosen. Bars offer no context menu while the application has none (the program makes one at
// start-up); constructing one makes it the application's, destroying it leaves none.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/MenuHandles.h"

class CWnd;

class QRVN_FEATUREPACK_EXPORT CContextMenuManager {
public:
    CContextMenuManager();
    ~CContextMenuManager();
    CContextMenuManager(const CContextMenuManager&) = delete;
    CContextMenuManager& operator=(const CContextMenuManager&) = delete;

    static CContextMenuManager* GetInstance();
    // Tracks the menu at the screen point, owned by the window; the chosen command, 0 for none.
    virtual UINT TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner, BOOL rightAlign = FALSE);
};
