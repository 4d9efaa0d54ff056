/*
 * Creates a tooltip window and maintains its tools by messages. AddTool, DelTool, UpdateTipText
 * and SetToolRect share ToolInfo, which turns a window and an id into the hwnd and uId pair that
 * identifies a tool to the control. Later calls must therefore give the same window and id that
 * the tool was added with.
 */
#include "controls/CToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    RegisterToolTipClass();
    HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                                owner, nullptr, nullptr, nullptr);
    return hwnd && Attach(hwnd);
}

TOOLINFOW CToolTipCtrl::ToolInfo(CWnd* window, UINT_PTR toolId) const
{
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (toolId == 0) {
        // The whole window is the tool; its parent hears the notifications.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = hwnd && ::GetParent(hwnd) ? ::GetParent(hwnd) : hwnd;
        info.uId = reinterpret_cast<UINT_PTR>(hwnd);
    } else {
        // Without TTF_SUBCLASS the control does not watch the window by itself: the mouse messages
        // for such a tool must come through RelayEvent.
        info.hwnd = hwnd;
        info.uId = toolId;
    }
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCWSTR text, const RECT* toolRect, UINT_PTR toolId)
{
    // Without a rectangle the id given is replaced by 0, so later calls must name the tool with id
    // 0. A rectangle needs an id other than 0, which ToolInfo takes for the whole window.
    TOOLINFOW info = ToolInfo(window, toolRect ? toolId : 0);
    if (toolRect)
        info.rect = *toolRect;
    info.lpszText = const_cast<LPWSTR>(text);
    return BOOL(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR toolId)
{
    TOOLINFOW info = ToolInfo(window, toolId);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* window, UINT_PTR toolId)
{
    TOOLINFOW info = ToolInfo(window, toolId);
    info.lpszText = const_cast<LPWSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR toolId, const RECT* rect)
{
    TOOLINFOW info = ToolInfo(window, toolId);
    if (rect)
        info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}
