/*
 * Holds the main window and the last focused child as unowned globals, which the setters replace
 * without checks.
 */
#include "ui/extensions/IMainFrame.h"

#include "featurepack/CFrameWndEx.h"
#include "items/CBaseObj.h"

namespace {
IMainFrame* g_mainFrame = nullptr;
HWND g_focusedChild = nullptr;
} // namespace

IMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

void SetMainFrame(IMainFrame* frame)
{
    g_mainFrame = frame;
}

HWND GetMainFrameHwnd()
{
    CFrameWndEx* wnd = g_mainFrame ? g_mainFrame->GetFrameWnd() : nullptr;
    return wnd ? wnd->GetSafeHwnd() : nullptr;
}

HWND GetFocusedChild()
{
    return g_focusedChild;
}

void SetFocusedChild(HWND child)
{
    g_focusedChild = child;
}

void IMainFrame::OpenItem(CBaseObj* item, const COleDateTime&, BOOL, BOOL)
{
    // Ownership came with the call, so this default, which opens nothing, must still free the
    // item.
    delete item;
}
