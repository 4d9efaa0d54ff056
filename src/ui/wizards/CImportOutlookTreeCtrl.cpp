#include "ui/wizards/CImportOutlookTreeCtrl.h"

#include "ui/common/ControlItemHeights.h"
#include "ui/common/InterfaceResources.h"
#include "ui/wizards/COutlookTreeFolderInfo.h"

COutlookTreeFolderInfo* CImportOutlookTreeCtrl::RowInfo(HTREEITEM item) const
{
    return item ? reinterpret_cast<COutlookTreeFolderInfo*>(GetItemData(item)) : nullptr;
}

void CImportOutlookTreeCtrl::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    // The check-box style set again, so the boxes exist for rows inserted from now on.
    ModifyStyle(TVS_CHECKBOXES, 0);
    ModifyStyle(0, TVS_CHECKBOXES | TVS_NOHSCROLL);
    if (const PV_DATA* resources = GetUiResources(); resources && resources->m_imageLists[0])
        SetImageList(resources->m_imageLists[0], TVSIL_NORMAL);
    AdjustTreeItemHeight(m_hWnd);
}

void CImportOutlookTreeCtrl::SetChildrenCheck(HTREEITEM item, BOOL check)
{
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        SetCheck(child, check);
        SetChildrenCheck(child, check);
    }
}

void CImportOutlookTreeCtrl::ToggleCheck(HTREEITEM item)
{
    if (!item || !GetParentItem(item))
        return;
    const BOOL check = !GetCheck(item);
    SetCheck(item, check);
    if (!IsExpanded(item))
        SetChildrenCheck(item, check);
}

bool CImportOutlookTreeCtrl::OnLButtonDown(POINT point)
{
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (item && (flags & TVHT_ONITEMSTATEICON)) {
        ToggleCheck(item); // a data-file row's box does not react
        return true;
    }
    // A click on the selected row starts from no selection, so the row is chosen again.
    if (item && item == GetSelectedItem())
        SelectItem(nullptr);
    return false;
}

bool CImportOutlookTreeCtrl::OnSpace()
{
    HTREEITEM item = GetSelectedItem();
    if (!item)
        return false;
    if (!GetParentItem(item))
        return true;
    // The control toggles the row itself after this.
    if (!IsExpanded(item))
        SetChildrenCheck(item, !GetCheck(item));
    return false;
}

LRESULT CImportOutlookTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        if (OnLButtonDown(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))})) {
            SetFocus();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && OnSpace())
            return 0;
        break;
    case kSetCheckMessage:
        SetCheck(reinterpret_cast<HTREEITEM>(wParam), BOOL(lParam));
        return 0;
    default: break;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}
