// Save As iCalendar or vCard of the selected rows, and Quick Print of the table.

#include "ui/tables/CBaseTable.h"

#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "exchange/ExportData.h"
#include "featurepack/CFrameWndEx.h"
#include "itemman/CItemObjMan.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/tables/ITableCommandHost.h"

#include <vector>

namespace {

// The file dialog's filter and default extension of each format.
constexpr int kICalendarFilter = 59277;
constexpr int kICalendarExtension = 59236;
constexpr int kVCardFilter = 59278;
constexpr int kVCardExtension = 59275;

// The items the export found deleted or changed meanwhile reach the windows through the host.
class HostUpdateTarget : public IItemUpdateTarget {
public:
    explicit HostUpdateTarget(ITableCommandHost& host) : m_host(host) {}
    void UpdateObjects(int operation, CItemRefreshList& items) override
    {
        CUpdateObjectsParams notice(operation, 1, 1);
        while (!items.IsEmpty())
            notice.m_items.Add(items.DetachAt(0));
        if (notice.IsWorthBroadcasting())
            m_host.UpdateObjects(notice);
    }

private:
    ITableCommandHost& m_host;
};

} // namespace

CString CBaseTable::ProposedFileName(const CVisualItemList& rows)
{
    // The row's text is the item's subject: outside input, which must never name another folder.
    return rows.GetSize() == 1 ? MakeValidFileName(rows.GetAt(0)->GetDisplayText()) : CString();
}

void CBaseTable::OnSaveAs(BOOL vcard)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return;
    ReleaseRefreshLock hold(items);
    CVisualItemList rows(true);
    if (GetSelectedObjects(rows, vcard ? itemkind::kContact : kAnyItemKind, TRUE) == 0)
        return;
    // The prompt runs inside the program's modal state.
    CString path;
    PromptSaveAsFileName(path, m_hWnd, vcard ? kVCardFilter : kICalendarFilter,
                         vcard ? kVCardExtension : kICalendarExtension, ProposedFileName(rows));
    if (path.IsEmpty())
        return;
    std::vector<CSelectedRow> selected;
    for (const CBaseVisualItem* row : rows)
        if (vcard || row->m_kind == itemkind::kEvent || row->m_kind == itemkind::kTask)
            selected.push_back(CSelectedRow::FromVisualItem(*row));
    HostUpdateTarget target(*m_pCommandHost);
    SelectionExportSession session;
    session.dbManager = &items->GetDbManager();
    session.userName = GetUserName();
    session.parent = m_hWnd;
    session.updateTarget = &target;
    if (vcard)
        ExportSelectedContactsToVCard(std::move(selected), path, session);
    else
        ExportSelectedItemsToICalendar(path, std::move(selected), IsCalendarTable(), session);
}

void CBaseTable::OnQuickPrint()
{
    HWND main = nullptr;
    if (IMainFrame* frame = GetMainFrame())
        if (CFrameWndEx* wnd = frame->GetFrameWnd())
            main = wnd->m_hWnd;
    if (main == nullptr && m_hWnd != nullptr)
        main = ::GetAncestor(m_hWnd, GA_ROOT);
    if (main != nullptr)
        ::SendMessageW(main, WM_COMMAND, tablecommand::kQuickPrint, reinterpret_cast<LPARAM>(m_hWnd));
}
