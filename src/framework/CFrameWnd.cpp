/*
 * Makes a frame window, gives it the menu and accelerators of one resource id, and settles who
 * gets to answer a command. LoadFrame creates the window before it loads either handle, and the
 * destructor releases both. Menus about to open go through UpdateMenuCommandStates, which asks the
 * same OnCmdMsg route that later carries out the command, so an item's state and its effect come
 * from the same handlers.
 */
#include "framework/CFrameWnd.h"

#include "draw/WindowSurfaces.h"
#include "framework/CCmdUI.h"
#include "framework/CWinApp.h"
#include "framework/MenuHandles.h"
#include "framework/Resources.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/SystemColors.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::kDefaultRect = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd()
{
    if (m_hAccelTable)
        DestroyAcceleratorTable(m_hAccelTable);
    if (m_hMenu)
        DestroyMenu(m_hMenu);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    // Filled in before the base call, whose own default applies only while the class is still
    // null.
    if (!cs.lpszClass)
        cs.lpszClass = RegisterWindowClassOnce(u"QrvnFrameWnd", ::DefWindowProcW, GetSysColorBrush(COLOR_WINDOW), 0,
                                               CS_DBLCLKS);
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCWSTR,
                       DWORD exStyle)
{
    RECT r = rect;
    // CreateEx takes a size as unspecified only when both corners are CW_USEDEFAULT. kDefaultRect
    // holds 0 at right and bottom, so all four are set here.
    if (r.left == CW_USEDEFAULT)
        r = RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    return CreateEx(exStyle, className, title, style, r, parent, 0, nullptr);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent)
{
    if (!Create(nullptr, u"", style, kDefaultRect, parent))
        return FALSE;
    // A missing menu or accelerator table leaves a null handle and LoadFrame still succeeds; only
    // a failed window creation returns FALSE.
    m_hMenu = LoadMenuW(nullptr, resourceId);
    LoadAccelTable(resourceId);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(UINT resourceId)
{
    // The first table stays for the frame's life; a second call changes nothing and returns FALSE.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = LoadAcceleratorsW(nullptr, resourceId);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The focused child first (an edit field or a table handles Copy and Delete itself) ...
    HWND focus = ::GetFocus();
    CWnd* focused = focus && focus != m_hWnd && ::IsChild(m_hWnd, focus) ? FromHandlePermanent(focus) : nullptr;
    // The active view is skipped here because the next step asks it; it would otherwise be asked
    // twice.
    if (focused && focused != m_pViewActive && focused->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // ... then the active view, the frame itself, and the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (m_hAccelTable && msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR &&
        TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

void CFrameWnd::OnInitMenuPopup(HMENU popup, UINT, BOOL sysMenu)
{
    if (!sysMenu)
        UpdateMenuCommandStates(popup, this, TRUE);
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    // The application's pointer is cleared before the frame deletes itself, so AfxGetMainWnd does
    // not return a dead object.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Must stay the last step: no member may be touched afterwards. A frame not made with new
    // needs m_bAutoDelete cleared.
    if (m_bAutoDelete)
        delete this;
}

void UpdateMenuCommandStates(HMENU menu, CCmdTarget* target, BOOL disableIfNoHandler)
{
    CCmdUI state;
    state.m_pMenu = menu;
    int count = GetMenuItemCount(menu);
    // GetMenuItemCount gives -1 on failure; the maximum becomes 0 and the loop does not run.
    state.m_nIndexMax = UINT(count < 0 ? 0 : count);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1))
            continue; // separators and sub-menus
        state.m_nIndex = UINT(i);
        state.m_nID = id;
        state.DoUpdate(target, disableIfNoHandler);
    }
}
