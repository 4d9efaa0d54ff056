// The navigation tree's changes by the user: renaming a folder or group in place, and dragging a folder
// of the Folders tree onto another folder (the navigation bar stores both).
#include "ui/navigation/CNavigationTreeCtrl.h"

#include "core/log/CLogMan.h"
#include "core/windowing/MessageBoxes.h"
#include "draw/CDC.h"
#include "framework/OleDragDrop.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/FixedNameTable.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/navigation/CNavigationBar.h"

#include <algorithm>

namespace {

// The narrowest name an editor still opens over.
constexpr int kMinEditWidth = 15;

bool IsFolderOrGroup(const CCtrlTreeFolderElem& data)
{
    return data.m_itemKind == treeitemkind::kFolder || data.m_itemKind == treeitemkind::kFolderGroup;
}

} // namespace

// ---- Renaming in place --------------------------------------------------------------------------------

BOOL CNavigationTreeCtrl::EditItemLabel(HTREEITEM item)
{
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    if (!data || data->IsSystem() || data->m_itemKind == treeitemkind::kRoot || !IsFolderOrGroup(*data)) {
        MessageBeep(MB_ICONWARNING);
        return FALSE;
    }
    EndEditItemLabel(FALSE, FALSE);
    CRect text;
    if (!GetItemRect(item, &text, TRUE))
        return FALSE;
    text.left += TextOffset(*data);
    CRect client;
    GetClientRect(&client);
    CRect shown;
    ::IntersectRect(&shown, &text, &client);
    // A row scrolled partly out of view, or too narrow a name column, is not edited.
    const int rowHeight = text.Height();
    if (shown.Height() != rowHeight || shown.Width() <= kMinEditWidth)
        return FALSE;
    if (!m_labelEditor.Create(WS_CHILD | WS_GROUP | ES_AUTOHSCROLL, shown, this, CEditTreeItem::kControlId)) {
        QLOG_ERROR(E_FAIL, CString(u"The editor of the folder name could not be made"));
        return FALSE;
    }
    // The theme's field colours where it has its own: the dark and custom themes fill the control set
    // (in force or not); the white theme leaves it empty and keeps the plain field.
    if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        manager && manager->m_controlColors.editBackground != manager->m_controlColors.editText)
        m_labelEditor.SetColors(&manager->m_controlColors);
    const bool bold = (GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0;
    HFONT font = bold && m_boldFont ? m_boldFont : HFONT(SendMessage(WM_GETFONT));
    m_labelEditor.SendMessage(WM_SETFONT, WPARAM(font), FALSE);
    m_editedItem = item;
    m_labelEditor.SetTreeItem(item);

    // The editor sits on the name: as high as the text plus 4, centred on the row, to the right edge.
    CClientDC dc(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
    CRect measured(0, 0, 0, 0);
    ::DrawTextW(dc.GetSafeHdc(), data->m_name.GetString(), data->m_name.GetLength(), &measured,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc.GetSafeHdc(), old);
    const int height = measured.Height() + 4;
    const int top = text.top + (rowHeight - measured.Height() - 4) / 2 + 2;
    ::SetWindowPos(m_labelEditor.m_hWnd, nullptr, text.left - 1, top, client.right - (text.left - 1), height,
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER);
    m_labelEditor.SetWindowText(data->m_name);
    m_labelEditor.SetModify(FALSE);
    m_labelEditor.SetSel(0, -1);
    m_labelEditor.SetFocus();
    return TRUE;
}

void CNavigationTreeCtrl::EndEditItemLabel(BOOL commit, BOOL refocus)
{
    if (m_endingEdit || !IsEditingLabel())
        return;
    // Hiding and destroying the editor takes its focus away, which would end the edit a second time.
    m_endingEdit = TRUE;
    m_labelEditor.ShowWindow(SW_HIDE);
    if (commit)
        CommitItemLabel();
    if (::GetCapture() == m_labelEditor.m_hWnd)
        ::ReleaseCapture();
    m_labelEditor.DestroyWindow();
    m_editedItem = nullptr;
    m_endingEdit = FALSE;
    if (refocus && GetSafeHwnd())
        SetFocus();
}

void CNavigationTreeCtrl::CloseLabelEditor()
{
    if (GetEditControl())
        EndEditLabelNow(TRUE);
    EndEditItemLabel(FALSE, TRUE);
}

void CNavigationTreeCtrl::CommitItemLabel()
{
    if (!m_labelEditor.GetModify() || !m_bar || m_bar->IsDatabaseReadOnly())
        return;
    CString name;
    m_labelEditor.GetWindowText(name);
    name.Replace(u'\t', u' ');
    name.Trim();
    const HTREEITEM item = m_editedItem;
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    if (!data || data->IsSystem() || name == data->m_name)
        return;
    // A blank name would leave a row nobody can read or pick: refused as the database would.
    if (name.IsEmpty()) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // Detail logging (the log flushed line by line) keeps the old and the new name.
    if (const CLogMan* log = GetAppLog(); log->IsOpen() && log->m_flushEachLine != 0)
        GetAppLog()->WriteLine(data->m_name + u" " + name, 1, __FILE__, __LINE__);

    // Names are compared as they are shown, case counting; the item itself is skipped.
    const bool group = data->m_itemKind == treeitemkind::kFolderGroup;
    const HTREEITEM parent = group ? nullptr : GetParentItem(item);
    for (HTREEITEM other = parent ? GetChildItem(parent) : GetRootItem(); other; other = GetNextSiblingItem(other)) {
        const CCtrlTreeFolderElem* sibling = GetFolderData(other);
        if (other == item || !sibling || sibling->m_name != name)
            continue;
        WarningMessageBox(group ? CString(u"A folder group with this name already exists. Use another name.")
                                : CString(u"A folder with this name already exists. Use another name."),
                          m_hWnd);
        return;
    }
    CCtrlTreeFolderElem renamed(*data);
    renamed.m_name = name;
    m_bar->RenameTreeItem(renamed);
}

BOOL CNavigationTreeCtrl::OnLabelEditorNotify(const NMHDR* header, LRESULT* result)
{
    if (!header || header->idFrom != CEditTreeItem::kControlId || header->hwndFrom != m_labelEditor.GetSafeHwnd())
        return FALSE;
    if (header->code == NM_KEYDOWN) {
        const UINT key = reinterpret_cast<const NMKEY*>(header)->nVKey;
        if (key == VK_RETURN)
            EndEditItemLabel(TRUE, TRUE);
        else if (key == VK_ESCAPE)
            EndEditItemLabel(FALSE, TRUE);
        *result = 1;
        return TRUE;
    }
    if (header->code == NM_KILLFOCUS) {
        EndEditItemLabel(FALSE, FALSE);
        *result = 0;
        return TRUE;
    }
    return FALSE;
}

// ---- Dragging a folder onto another ------------------------------------------------------------------

BOOL CNavigationTreeCtrl::BeginFolderDrag(HTREEITEM item)
{
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    // Folders move onto folders in the Folders tree; in the group trees groups and folders move between
    // the rows. A Google contacts folder stays where the account keeps it.
    const bool group = data && data->m_itemKind == treeitemkind::kFolderGroup;
    if (!data || (data->m_itemKind != treeitemkind::kFolder && !(group && IsGroupTree())) ||
        (m_section != kFoldersSection && !IsGroupTree()) ||
        (data->m_rootType == folderroot::kGoogle && data->m_folderType == foldertype::kContacts))
        return FALSE;
    m_dragSourceItem = item;
    m_dragMode = data->m_itemKind;
    const CCtrlTreeFolderElem* active = GetActiveItemData();
    m_dragActiveUid = active && !group ? active->m_uid : 0;
    if (m_section == kFoldersSection)
        SetItemState(item, TVIS_CUT, TVIS_CUT);
    return TRUE;
}

void CNavigationTreeCtrl::EndFolderDrag()
{
    if (m_dragSourceItem && GetSafeHwnd())
        SetItemState(m_dragSourceItem, 0, TVIS_CUT);
    m_dragSourceItem = nullptr;
    m_dragMode = 0;
    m_dragActiveUid = 0;
}

bool CNavigationTreeCtrl::IsDeletedItemsFolder(const CFolderInfo& folder)
{
    return folder.IsSystem() && folder.m_folderType == foldertype::kAnyItem;
}

DWORD CNavigationTreeCtrl::GetFolderDropEffect(HTREEITEM target, DWORD keyState) const
{
    const CCtrlTreeFolderElem* dragged = GetFolderData(m_dragSourceItem);
    const CCtrlTreeFolderElem* onto = GetFolderData(target);
    if (!dragged || !onto || target == m_dragSourceItem || target == GetParentItem(m_dragSourceItem) ||
        GetParentItem(target) == m_dragSourceItem)
        return DROPEFFECT_NONE;
    // A folder of this database onto another folder of it; a live folder may go into the Deleted Items
    // folder itself, not into a folder inside it; a deleted one comes back out onto a live one.
    if (dragged->IsSystem() || dragged->m_rootType != folderroot::kAllFolders ||
        onto->m_rootType != folderroot::kAllFolders || onto->m_itemKind != treeitemkind::kFolder ||
        (dragged->IsDeleted() && IsDeletedPlace(*onto)) || (!dragged->IsDeleted() && onto->IsDeleted()))
        return DROPEFFECT_NONE;
    if (IsAncestor(m_dragSourceItem, target))
        return DROPEFFECT_NONE;
    const bool ctrl = (keyState & MK_CONTROL) != 0, shift = (keyState & MK_SHIFT) != 0;
    return ctrl ? (shift ? DROPEFFECT_NONE : DROPEFFECT_COPY) : DROPEFFECT_MOVE;
}

BOOL CNavigationTreeCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* drag = reinterpret_cast<const NMTREEVIEW*>(header);
    if (!BeginFolderDrag(drag->itemNew.hItem))
        return TRUE;
    COleDataSource source;
    // The format says "a folder of a navigation tree"; which one only this tree knows.
    source.CacheData(CLIPFORMAT(RegisterClipboardFormatW(GetFixedName(kFixedNameNavTreeFormat))), "", 0);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const int dx = std::max(3, GetSystemMetrics(SM_CXDRAG)), dy = std::max(3, GetSystemMetrics(SM_CYDRAG));
    const RECT start{cursor.x - dx, cursor.y - dy, cursor.x + dx, cursor.y + dy};
    UpdateWindow();
    source.DoDragDrop(DROPEFFECT_MOVE, &start);
    EndFolderDrag();
    return TRUE;
}
