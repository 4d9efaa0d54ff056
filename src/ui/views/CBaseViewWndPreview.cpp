// The view's side of the preview pane: which drawn item the pane shows, loaded as the editors load it.
#include "ui/views/CBaseViewWnd.h"

#include "core/log/CLogMan.h"
#include "items/CBaseObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "itemman/CItemObjMan.h"
#include "featurepack/CDockablePane.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/TableRowMarks.h"

namespace {

// True when the focus is on the window itself or on a descendant at any depth, since a pane's
// focus usually sits in a child control. A null handle on either side gives false.
bool IsFocusInside(HWND window, HWND focus)
{
    return window && focus && (window == focus || ::IsChild(window, focus));
}

IDetailsBar* VisiblePreviewPane(IDetailsBar* preview)
{
    CDockablePane* pane = preview ? preview->GetPane() : nullptr;
    // Tests the pane's own WS_VISIBLE bit, which says nothing about whether its parents are
    // visible.
    if (!pane || !pane->GetSafeHwnd() || !(pane->GetStyle() & WS_VISIBLE))
        return nullptr;
    return preview;
}

} // namespace

IDetailsBar* CBaseViewWnd::GetPreviewBar()
{
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetDetailsBar() : nullptr;
}

void CBaseViewWnd::UpdatePreview()
{
    IMainFrame* frame = GetMainFrame();
    IDetailsBar* preview = GetPreviewBar();
    if (!preview)
        return;
    // A hidden pane is emptied rather than skipped, so it does not keep an item that is no longer
    // selected.
    if (!VisiblePreviewPane(preview)) {
        ShowInPreview(nullptr, FALSE);
        return;
    }
    // While the focus is in either pane no table has it, and GetActiveTable falls back to the
    // first table. Going on would replace the shown item just because the user clicked into the
    // pane.
    const HWND focus = ::GetFocus();
    INavigationBar* navigation = frame ? frame->GetNavigationBar() : nullptr;
    if ((navigation && navigation->GetPane() && IsFocusInside(navigation->GetPane()->GetSafeHwnd(), focus)) ||
        IsFocusInside(preview->GetPane()->GetSafeHwnd(), focus))
        return;
    CBaseTable* table = GetActiveTable();
    const CBaseVisualItem* row = nullptr;
    if (table && table->IsSingleItemSelected()) {
        row = table->GetVisualItem(table->GetFirstSelectedIndex());
        if (row && row->IsGroupItem())
            row = nullptr;
    }
    ShowInPreview(row, FALSE);
}

void CBaseViewWnd::ShowInPreview(const CBaseVisualItem* row, BOOL force)
{
    IDetailsBar* preview = VisiblePreviewPane(GetPreviewBar());
    if (!preview || !row || !m_pItems || !m_pItems->IsConnected()) {
        // The bar is fetched again because preview is null when the pane is hidden, and that pane
        // has to be emptied too.
        if (IDetailsBar* bar = GetPreviewBar())
            bar->ShowItemDetails(nullptr);
        return;
    }
    // Without a valid, non-zero start the row stands for the item itself, and the load below gets
    // the date 0.0 instead of an occurrence date.
    const BOOL occurrence = row->m_kind == itemkind::kEvent && row->HasFlags(rowflag::kRecurring) &&
                            row->m_start.GetStatus() == COleDateTime::valid && row->m_start.m_dt != 0.0;
    CNewObjContainer holder(row->m_kind);
    CBaseObj* item = holder.GetObj();
    if (!item) {
        preview->ShowItemDetails(nullptr);
        return;
    }
    // The version test and the load both work from this identity, so it has to be filled in before
    // either of them.
    tablerow::IdentifyRowItem(*item, *row, GetUserName());
    // The row knows its item's last change: a pane that shows that version needs no load.
    item->SetModified(row->m_modified);
    if (!force && preview->IsShowingItem(*item, row->m_start, occurrence))
        return;
    CLoadItemParams load(occurrence ? row->m_start.m_dt : 0.0, item, occurrence);
    // Every non-zero code counts as a failure, even a positive one, and empties the pane.
    if (m_pItems->GetItemForEdit(holder, load) != 0) {
        preview->ShowItemDetails(nullptr);
        return;
    }
    preview->ShowItemOccurrence(item, row->m_start, occurrence);
}
