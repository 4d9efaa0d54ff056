/*
 * Shows deleted items in a single table that lives as long as the view's window. WM_CREATE builds
 * the table and registers it with the base class, LoadItems fills its rows, and WM_DESTROY takes
 * it down. Between those two messages m_table owns the object, while m_tables must not keep a
 * pointer to it after it is freed.
 */
#include "ui/search/CDeletedItemsViewWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbTransaction.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/ItemFlags.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/views/ListTableLoad.h"

namespace {
constexpr int kAnySection = 255;
} // namespace

CDeletedItemsViewWnd::CDeletedItemsViewWnd()
{
    SetKind(kViewKind, CDeletedItemsTable::kSettingsKind);
}

CDeletedItemsViewWnd::~CDeletedItemsViewWnd()
{
    m_tables.clear();
}

int CDeletedItemsViewWnd::GetItemCount()
{
    // There is no table before WM_CREATE or after WM_DESTROY, and the count is then 0.
    return m_table ? m_table->GetVisualItemCount() : 0;
}

// The tests in this order: not a foreign load, deleted, a listed folder, the list's own user (the
// names compared exactly).
BOOL CDeletedItemsViewWnd::AcceptsArrivingItem(const CBaseObj& item)
{
    return !item.HasLoadFlags(kForeignLoad) && item.HasStateFlags(itemstate::kDeleted) && IsItemShown(item) &&
           item.GetCurrentUser() == GetUserName();
}

void CDeletedItemsViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    // An edit in progress is ended before the load touches the rows it belongs to.
    EndInPlaceEdit(TRUE);
    if (!m_table) {
        QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, CString(u"The deleted-items list has no table to load."));
        throw new CDbStatus(QRVN_E_OUT_OF_RESOURCES);
    }
    ListTableEnumeration how;
    how.byFolderGroups = true;
    LoadListTable(*this, tr, request, *m_table, m_table->Rows(), kAnySection, how);
}

LRESULT CDeletedItemsViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        auto table = std::make_unique<CDeletedItemsTable>();
        // On failure the result -1 makes Windows abandon the creation of the view. A table window
        // that exists by then is destroyed before its object is freed.
        if (!table->CreateEx(0, CBaseWnd::BaseClassName(), u"", CListReportTable::kStyle, RECT{0, 0, 0, 0}, this,
                             CListReportTable::kControlId)) {
            QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The deleted-items table could not be created."));
            if (table->m_hWnd)
                table->DestroyWindow();
            return -1;
        }
        if (CItemObjMan* items = GetItemManager())
            table->SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
        m_table = std::move(table);
        m_tables.clear();
        AddTable(m_table.get());
        return result;
    }
    if (message == WM_DESTROY) {
        // The registered pointer goes first, then the window, then the object. Windows would
        // destroy the child window only after this message, when its object is already gone.
        m_tables.clear();
        if (m_table && m_table->m_hWnd)
            m_table->DestroyWindow();
        m_table.reset();
    }
    return CBaseViewWnd::WindowProc(message, wParam, lParam);
}
