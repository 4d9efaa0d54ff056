/*
 * Hosts a pad's table in a child window and carries the table's requests to the rest of the
 * program. Create makes the bar, then the table inside it, then lets the deriving pad prepare its
 * content. From then on WindowProc passes size, focus and commands down to the table, while the
 * table calls back through the host methods, which forward to the main window or the installed
 * questions.
 */
#include "ui/tables/CPadBarWnd.h"

#include "itemman/CItemObjMan.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/ITableQuestions.h"

CPadBarWnd::~CPadBarWnd()
{
    // The deriving pad's members, its table among them, are already destroyed here, so this path
    // must not use m_padTable.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CPadBarWnd::Create(CWnd* parent, UINT id)
{
    if (!CreateEx(0, BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  RECT{0, 0, 200, 200}, parent, id))
        return FALSE;
    // The host is set before the table's window exists, so the table has it from its first message
    // on.
    m_padTable.SetCommandHost(this);
    if (!m_padTable.CreateEx(0, BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP,
                             RECT{0, 0, 200, 200}, this, m_tableId))
        return FALSE;
    m_padTable.RefreshFonts();
    OnTableCreated();
    return TRUE;
}

CItemObjMan* CPadBarWnd::GetConnectedItems() const
{
    return m_pItems && m_pItems->IsConnected() ? m_pItems : nullptr;
}

void CPadBarWnd::UpdateObjects(CUpdateObjectsParams& params)
{
    if (!params.IsWorthBroadcasting())
        return;
    if (IMainFrame* frame = GetMainFrame())
        frame->OnItemsChanged(params);
    else
        OnChangeUnannounced(params);
}

int CPadBarWnd::AskRecurringAction(int mode, int kind, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll)
{
    applyToAll = FALSE;
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->AskRecurringAction(m_hWnd, mode, kind, text, offerApplyToAll, applyToAll);
    // Cancel is -1 here, because 0 is kOccurrence and would act on one occurrence without asking.
    return recurringanswer::kCancel;
}

int CPadBarWnd::AskDeleteRecurringSimple(const CString& text, BOOL offerApplyToAll, BOOL& applyToAll)
{
    applyToAll = FALSE;
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->AskDeleteRecurringSimple(m_hWnd, text, offerApplyToAll, applyToAll);
    return IDCANCEL;
}

int CPadBarWnd::EditCategories(std::vector<CBaseObj*>& items)
{
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->EditCategories(m_hWnd, items);
    return IDCANCEL;
}

void CPadBarWnd::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    // The item is owned from this call on: it passes to the main window, or is deleted when there
    // is none.
    if (IMainFrame* frame = GetMainFrame())
        frame->OpenItem(item, instanceDate, occurrence, readOnly);
    else
        delete item;
}

BOOL CPadBarWnd::OnBarCommand(UINT id)
{
    if (OnPadCommand(id))
        return TRUE;
    return m_padTable.GetSafeHwnd() && m_padTable.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

LRESULT CPadBarWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // A size message can come before the table exists, and a minimized window reports 0 by 0;
        // the table then keeps its size.
        if (width > 0 && height > 0 && m_padTable.GetSafeHwnd())
            ::SetWindowPos(m_padTable.GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return result;
    }
    case WM_SETFOCUS:
        if (m_padTable.GetSafeHwnd()) {
            ::SetFocus(m_padTable.GetSafeHwnd());
            return 0;
        }
        break;
    case WM_COMMAND:
        // A high word of 0 is a menu choice or button click; accelerators (1) and other control
        // notifications go to the base class.
        if (HIWORD(wParam) == 0 && OnBarCommand(LOWORD(wParam)))
            return 1;
        break;
    default: break;
    }
    return CBaseWnd::WindowProc(message, wParam, lParam);
}
