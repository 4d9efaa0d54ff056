// CSearchManager: the program's one advanced search window: opened (or brought to the front) by
// "Advanced Search...", closed with the session or the program, and told of changed items.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/WindowTypes.h"
#include "ui/search/LibraryExport.h"

#include <memory>

class CItemObjMan;
class CSearchPaneWnd;
class CUpdateObjectsParams;

class QRVN_UISEARCH_EXPORT CSearchManager {
public:
    CSearchManager();
    ~CSearchManager();
    CSearchManager(const CSearchManager&) = delete;
    CSearchManager& operator=(const CSearchManager&) = delete;

    void SetItemManager(CItemObjMan* items) { m_items = items; }
    // Opens the window, or restores and fronts the one open. False when it could not be made.
    BOOL OpenWindow();
    void CloseWindow();
    void OnItemsUpdated(const CUpdateObjectsParams& changes);
    CSearchPaneWnd* GetWindow() { return m_window.get(); }
    // The first size of the window for a work area: its width up to 925 (685 without one), 558 high.
    static SIZE InitialSize(const RECT* workArea);

private:
    CItemObjMan* m_items = nullptr;
    std::unique_ptr<CSearchPaneWnd> m_window;
};
