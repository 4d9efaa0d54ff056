// The view's side of the preview pane: which item it shows and when it is asked again.
#include "ui/views/CBaseViewWnd.h"

#include "itemman/CItemObjMan.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "featurepack/CDockablePane.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/TableRowMarks.h"

#include <memory>

void CBaseViewWnd::UpdatePreview()
{
    IMainFrame* frame = GetMainFrame();
    IDetailsBar* details = frame ? frame->GetDetailsBar() : nullptr;
    CDockablePane* pane = details ? details->GetPane() : nullptr;
    if (!pane || !pane->GetSafeHwnd() || !pane->IsWindowVisible() || !m_hWnd || !IsWindowVisible())
        return;
    CBaseTable* table = GetActiveTable();
    CItemObjMan* items = GetItemManager();
    if (!table || !items || table->GetSelectedCount() != 1) {
        details->ShowItemDetails(nullptr);
        return;
    }
    const CBaseVisualItem* row = table->GetVisualItem(table->GetFirstSelectedIndex());
    if (!row || row->IsGroupItem()) {
        details->ShowItemDetails(nullptr);
        return;
    }
    CNewObjContainer holder(row->m_kind);
    CBaseObj* item = holder.GetObj();
    if (!item) {
        details->ShowItemDetails(nullptr);
        return;
    }
    tablerow::IdentifyRowItem(*item, *row, GetUserName());
    CLoadItemParams load(0.0, item, 0);
    // A row the database no longer holds shows nothing rather than an old copy.
    details->ShowItemDetails(items->GetItemForEdit(holder, load) == 0 ? item : nullptr);
}

BOOL CBaseViewWnd::PreTranslateMessage(MSG* msg)
{
    if ((msg->message == WM_LBUTTONUP || msg->message == WM_KEYUP) && m_hWnd && msg->hwnd != m_hWnd &&
        ::IsChild(m_hWnd, msg->hwnd))
        PostMessage(kUpdatePreviewMessage);
    return CBaseWnd::PreTranslateMessage(msg);
}
