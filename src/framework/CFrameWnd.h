// CFrameWnd: the frame of a main or editor window. A frame translates its accelerator
// table before a key reaches the focused window, and routes each command (and command update) first
// to the focused child, then to the active view, then through its own message map, and last to the
// application object; the first that handles it ends the routing. The feature pack's CFrameWndEx adds the docking.
// A frame deletes itself when its window is destroyed; the application's main frame also ends the
// message loop then.
#pragma once

#include "framework/Accelerators.h"
#include "framework/CWnd.h"
#include "framework/LibraryExport.h"

class QRVN_FRAMEWORK_EXPORT CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    BOOL m_bAutoDelete = TRUE;
    HACCEL m_hAccelTable = nullptr;

    // Creates the frame as a top-level window (the framework's frame class for a null class name).
    using CWnd::Create;
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = kDefaultRect,
                CWnd* parent = nullptr, LPCWSTR menuName = nullptr, DWORD exStyle = 0);
    // Creates the frame and loads the accelerator table and menu of the resource id (either may be
    // missing).
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);
    BOOL LoadAccelTable(UINT resourceId);

    CWnd* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CWnd* view) { m_pViewActive = view; }
    HMENU GetMenu() const { return m_hMenu; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    static const RECT kDefaultRect;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PostNcDestroy() override;
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);

    CWnd* m_pViewActive = nullptr;
    HMENU m_hMenu = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Updates the items of a menu about to open through the target's command routing (their update
// handlers run; items without a handler and without a command handler are disabled).
QRVN_FRAMEWORK_EXPORT void UpdateMenuCommandStates(HMENU menu, CCmdTarget* target, BOOL disableIfNoHandler);
