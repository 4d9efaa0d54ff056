// CFrameWndEx: the feature pack's frame: a frame with the docking of its panes (CDockingManager).
#pragma once

#include "featurepack/CDockingManager.h"
#include "featurepack/LibraryExport.h"
#include "framework/CFrameWnd.h"

#include <memory>

class QRVN_FEATUREPACK_EXPORT CFrameWndEx : public CFrameWnd {
    DECLARE_DYNCREATE(CFrameWndEx)
public:
    CFrameWndEx();
    ~CFrameWndEx() override;

    BOOL EnableDocking(DWORD alignment);
    BOOL AddPane(CBasePane* pane);
    BOOL DockPane(CDockablePane* pane, DWORD alignment);
    void ShowPane(CBasePane* pane, BOOL show, BOOL delay, BOOL activate);
    virtual void RecalcLayout();
    CDockingManager* GetDockingManager() { return &m_dockManager; }
    // The manager of a new strip; frames whose strips insert panes next to each other give their own.
    virtual std::unique_ptr<CPaneContainerManager> CreatePaneContainerManager();
    // The part of the client area the docking lays panes out in; frames with bars of their own at the
    // top or bottom (a ribbon, a status bar) take them off.
    virtual void AdjustDockingArea(CRect& area) {}

protected:
    void OnSize(UINT type, int cx, int cy);
    // A scale change: the visual manager's fonts and metrics are made again at the new DPI, every
    // window below hears WM_DPICHANGED_AFTERPARENT, the frame takes the rectangle it was offered, lays
    // its panes out again and repaints everything.
    LRESULT OnDpiChanged(WPARAM dpi, LPARAM suggested);
    DECLARE_MESSAGE_MAP()

private:
    CDockingManager m_dockManager;
};
