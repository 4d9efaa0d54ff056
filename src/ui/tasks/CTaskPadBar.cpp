#include "ui/tasks/CTaskPadBar.h"

#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/MainCommands.h"
#include "ui/tables/ITableQuestions.h"

#include <algorithm>

namespace {
// The main window's reload reasons after which the pad keeps what it shows (the database closing,
// being replaced or restored).
bool ReasonSkipsReload(int reason)
{
    return reason == 3 || reason == 9 || reason == 10 || reason == 11;
}
} // namespace

CTaskPadBarWnd::~CTaskPadBarWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CTaskPadBarWnd::Create(CWnd* parent, UINT id)
{
    if (!CreateEx(0, BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  RECT{0, 0, 200, 200}, parent, id))
        return FALSE;
    m_table.SetCommandHost(this);
    if (!m_table.CreateEx(0, BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP,
                          RECT{0, 0, 200, 200}, this, kTableId))
        return FALSE;
    m_table.RefreshFonts();
    // Until the first load the pad shows its empty groups.
    m_table.BuildGroups();
    m_table.Relayout(TRUE);
    return TRUE;
}

HRESULT CTaskPadBarWnd::ReloadItems()
{
    if (!m_pItems || !m_pItems->IsConnected() || !m_table.GetSafeHwnd())
        return 0;
    CDbManager& db = m_pItems->GetDbManager();
    return m_table.Reload(db, db.GetSessionUserName(), &m_pItems->GetCategoryMan(), &m_pItems->GetFolderTreeStorage());
}

CItemObjMan* CTaskPadBarWnd::GetItemManager()
{
    return m_pItems && m_pItems->IsConnected() ? m_pItems : nullptr;
}

void CTaskPadBarWnd::UpdateObjects(CUpdateObjectsParams& params)
{
    if (!params.IsWorthBroadcasting())
        return;
    if (IMainFrame* frame = GetMainFrame())
        frame->OnItemsChanged(params);
    else
        m_table.OnItemsChanged(params);
}

int CTaskPadBarWnd::AskRecurringAction(int mode, int kind, const CString& text, BOOL offerApplyToAll,
                                       BOOL& applyToAll)
{
    applyToAll = FALSE;
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->AskRecurringAction(m_hWnd, mode, kind, text, offerApplyToAll, applyToAll);
    return recurringanswer::kCancel;
}

int CTaskPadBarWnd::AskDeleteRecurringSimple(const CString& text, BOOL offerApplyToAll, BOOL& applyToAll)
{
    applyToAll = FALSE;
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->AskDeleteRecurringSimple(m_hWnd, text, offerApplyToAll, applyToAll);
    return IDCANCEL;
}

int CTaskPadBarWnd::EditCategories(std::vector<CBaseObj*>& items)
{
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->EditCategories(m_hWnd, items);
    return IDCANCEL;
}

void CTaskPadBarWnd::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    if (IMainFrame* frame = GetMainFrame())
        frame->OpenItem(item, instanceDate, occurrence, readOnly);
    else
        delete item;
}

BOOL CTaskPadBarWnd::OnBarCommand(UINT id)
{
    if (id == cmd::kNewTask) {
        if (IMainFrame* frame = GetMainFrame())
            frame->NewItem(itemkind::kTask, 0);
        return TRUE;
    }
    return m_table.GetSafeHwnd() && m_table.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

LRESULT CTaskPadBarWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        if (width > 0 && height > 0 && m_table.GetSafeHwnd())
            ::SetWindowPos(m_table.GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return result;
    }
    case WM_SETFOCUS:
        if (m_table.GetSafeHwnd()) {
            ::SetFocus(m_table.GetSafeHwnd());
            return 0;
        }
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && OnBarCommand(LOWORD(wParam)))
            return 1;
        break;
    default: break;
    }
    return CBaseWnd::WindowProc(message, wParam, lParam);
}

int CTaskPadBar::GetMinHeight() const
{
    return MulDiv(90, GetScreenDpiX(), 96);
}

void CTaskPadBar::Reload(BOOL connected, CDbManager* db, int reason)
{
    m_connected = connected && db != nullptr;
    if (!m_connected) {
        CTaskPadTable& table = GetTable();
        table.DeleteAllVisualItems();
        table.BuildGroups();
        table.Relayout(TRUE);
        table.InvalidateAll();
        return;
    }
    if (!ReasonSkipsReload(reason))
        m_wnd.ReloadItems();
}

void CTaskPadBar::ReloadSettings()
{
    if (GetTable().GetSafeHwnd())
        GetTable().ReloadSettings();
}

void CTaskPadBar::OnItemsChanged(CUpdateObjectsParams& notice)
{
    if (m_connected)
        GetTable().OnItemsChanged(notice);
}

void CTaskPadBar::RefreshToday()
{
    if (m_connected)
        m_wnd.ReloadItems();
}

void CTaskPadBar::ReloadItems()
{
    if (m_connected)
        m_wnd.ReloadItems();
}

void InstallTaskPadBar(CItemObjMan* items)
{
    SetSupportPadMaker(supportpart::kTaskPad, [items] { return std::make_unique<CTaskPadBar>(items); });
}
