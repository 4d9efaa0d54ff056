/*
 * Keeps the check boxes and the active folder of a tree of folder groups in step, with groups at
 * the root and folders below them. Clicks and box presses lead to CheckOnly, ToggleFolderCheck or
 * ToggleGroupCheck, which change folder checks, recount the group boxes, move m_activeItem off a
 * folder that lost its check and post a request instead of refreshing the view themselves. Without
 * check boxes the active folder alone is the choice. The last part adds, removes and moves items;
 * a move inserts a new item, hands the data over and then deletes the old one.
 */
#include "ui/navigation/CNavigationGroupTreeCtrl.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <memory>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CNavigationGroupTreeCtrl, CNavigationTreeCtrl)

BEGIN_MESSAGE_MAP(CNavigationGroupTreeCtrl, CNavigationTreeCtrl)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
// The states given to SetCheck. The partial state belongs to group boxes, whose value
// UpdateGroupCheck derives from the folders below; folders are either clear or checked.
constexpr int kClear = 0, kChecked = 1, kPartly = 2;
}

BOOL CNavigationGroupTreeCtrl::CreateTree(int section, int defaultFolderType, COLORREF backColor, CWnd* parent,
                                          UINT id)
{
    // The mode starts as off so that the first ReadOptions that wants check boxes sees a
    // difference and sets the window style.
    m_checkMode = FALSE;
    return CNavigationTreeCtrl::CreateTree(section, defaultFolderType, backColor, parent, id);
}

BOOL CNavigationGroupTreeCtrl::ReadOptions()
{
    CNavigationTreeCtrl::ReadOptions();
    if (m_section == foldertype::kEvents)
        SetColourFolders(GetProfileInt(u"Nav", u"NBD", 1) != 0);
    // The calendar section has check boxes whatever the profile says; the other sections have them
    // only when the option is set, and it is off by default.
    const BOOL checkMode = m_section == foldertype::kEvents ? TRUE : GetProfileInt(u"Common", u"NBC", 0) != 0;
    // TRUE is returned only when the check box mode flips, so a change of the folder colours alone
    // is not reported by the result.
    if (checkMode == m_checkMode)
        return FALSE;
    m_checkMode = checkMode;
    if (m_checkMode)
        QLOG_LINE(u"The navigation tree shows check boxes", 4);
    ModifyStyle(m_checkMode ? 0 : TVS_CHECKBOXES, m_checkMode ? TVS_CHECKBOXES : 0);
    return TRUE;
}

bool CNavigationGroupTreeCtrl::IsDisabled(HTREEITEM item) const
{
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    return data && (data->m_stateFlags & treeitemstate::kDisabled);
}

// Being a folder is judged by depth alone: whatever has a parent counts, including contact
// categories below a contacts folder.
bool CNavigationGroupTreeCtrl::IsFolderItem(HTREEITEM item) const
{
    return item && GetParentItem(item) != nullptr;
}

// Climbs one level only. A folder directly below a group gives that group, a root item gives
// itself, and null stays null.
HTREEITEM CNavigationGroupTreeCtrl::GroupOf(HTREEITEM item) const
{
    HTREEITEM parent = item ? GetParentItem(item) : nullptr;
    return parent ? parent : item;
}

UINT CNavigationGroupTreeCtrl::ActiveStateOf(HTREEITEM item) const
{
    // Without check boxes the active row is bold and selected. With them a checked active folder
    // is marked by bold alone, an unchecked one by the selection alone.
    if (!HasCheckBoxes())
        return TVIS_BOLD | TVIS_SELECTED;
    return IsChecked(item) ? TVIS_BOLD : TVIS_SELECTED;
}

void CNavigationGroupTreeCtrl::SetActiveState(HTREEITEM item)
{
    // The marks of the previous item are removed while m_activeItem still names it, so that handle
    // must be alive or null when this is called.
    if (m_activeItem && m_activeItem != item)
        SetItemState(m_activeItem, 0, TVIS_BOLD | TVIS_SELECTED);
    m_activeItem = item;
    SetItemState(item, TVIS_BOLD | TVIS_SELECTED, TVIS_BOLD | TVIS_SELECTED);
    // A selection made by code does not arrive in OnSelChanged as a mouse action, so this changes
    // no checks and posts no request.
    SelectItem(item);
}

void CNavigationGroupTreeCtrl::DrawCheckBox(HDC dc, const RECT& box, HTREEITEM item, const CCtrlTreeFolderElem& data,
                                            bool hot, bool disabled)
{
    if (disabled)
        return;
    const int check = GetCheck(item);
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // A colour of -1 means that part is left out. With a frame the fill shrinks by one pixel on
    // each side, so it does not paint over the frame.
    auto drawBox = [&](COLORREF fill, COLORREF frame) {
        RECT inside = box;
        if (frame != COLORREF(-1)) {
            FrameSolid(dc, box, frame);
            InflateRect(&inside, -1, -1);
        }
        if (fill != COLORREF(-1))
            FillSolid(dc, inside, fill);
    };
    // A calendar without a colour of its own has the plain box, so its check stays visible.
    if (m_section == foldertype::kEvents && data.m_itemKind == treeitemkind::kFolder && IsFolderColor(data.m_folderColor)) {
        // The colour tells the state: checked fills the box and frames it, hot but unchecked fills
        // it without a frame, and unchecked draws the frame alone in the calendar's colour.
        const COLORREF colour = data.m_folderColor;
        if (hot)
            drawBox(colour, check == 1 ? data.m_frameColor : COLORREF(-1));
        else if (check == 1)
            drawBox(colour, data.m_frameColor);
        else
            drawBox(COLORREF(-1), colour);
        // The mark takes the calendar's own text colour, or the pane's text colour where the
        // calendar has none.
        if (check == 1 && manager)
            manager->DrawCheckMark(dc, box, colour, data.m_textColor == COLORREF(-1) ? ItemText(0) : data.m_textColor);
        return;
    }
    // The pane's light line for the box and the partial square, the text colour for the mark: a box
    // framed and filled in the text colour looks heavy beside the names, at 144 DPI most of all.
    const COLORREF frame = manager ? manager->m_clrListBorder : ItemText(0);
    const COLORREF fill = hot && manager ? manager->GetItemBackgroundColor(TRUE, CDIS_HOT) : PaneBackground();
    // A clear box that is not hot gets no fill, so the row's background shows through it.
    drawBox(check == 0 && !hot ? COLORREF(-1) : fill, frame);
    if (check == 1 && manager) {
        manager->DrawCheckMark(dc, box, fill, ItemText(0));
    } else if (check == 2) {
        RECT square = box;
        // A quarter of the size is taken off each side: a box of 16 pixels loses 4 left and right
        // and leaves a square of 8 in the middle.
        InflateRect(&square, -(box.right - box.left) / 4, -(box.bottom - box.top) / 4);
        FillSolid(dc, square, frame);
    }
}

void CNavigationGroupTreeCtrl::GetActiveFolders(CArray<CFolderInfo>& folders) const
{
    if (!HasCheckBoxes()) {
        CNavigationTreeCtrl::GetActiveFolders(folders);
        return;
    }
    // Whatever the caller had in the array is dropped. The result holds checked folders in tree
    // order, looking only at direct children of groups; a disabled folder is left out although its
    // check remains.
    folders.RemoveAll();
    for (HTREEITEM group = GetRootItem(); group; group = GetNextSiblingItem(group)) {
        if (!GetFolderData(group))
            continue;
        for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child)) {
            const CCtrlTreeFolderElem* data = GetFolderData(child);
            if (data && !IsDisabled(child) && IsChecked(child)) {
                CFolderInfo folder;
                folder.CopyFolderInfo(*data);
                folders.Add(folder);
            }
        }
    }
}

void CNavigationGroupTreeCtrl::UpdateGroupCheck(HTREEITEM group)
{
    if (!HasCheckBoxes() || !group)
        return;
    int checked = 0, folders = 0;
    for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child), ++folders)
        checked += IsChecked(child) ? 1 : 0;
    // The test for zero comes first so that a group without folders ends clear, as 0 of 0 would
    // otherwise count as fully checked. With 3 folders, 2 checked gives the partial state and 3
    // the full one.
    SetCheck(group, checked == 0 ? kClear : checked == folders ? kChecked : kPartly);
}

bool CNavigationGroupTreeCtrl::AnyFolderChecked() const
{
    for (HTREEITEM group = GetRootItem(); group; group = GetNextSiblingItem(group))
        for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child))
            if (IsChecked(child))
                return true;
    return false;
}

// Makes one folder the whole choice. Without check boxes this comes down to activating it, and the
// request then carries 1 instead of 0.
void CNavigationGroupTreeCtrl::CheckOnly(HTREEITEM item, BOOL fromMouse)
{
    if (HasCheckBoxes()) {
        for (HTREEITEM group = GetRootItem(); group; group = GetNextSiblingItem(group)) {
            // All group boxes are cleared here, and only the group of the chosen folder is
            // recounted below; the others have no checked folder left, so clear is right for them.
            SetCheck(group, kClear);
            for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child))
                if (IsChecked(child))
                    SetCheck(child, kClear);
        }
        SetCheck(item, kChecked);
    }
    SetActiveItem(item);
    EnsureActiveChecked();
    UpdateGroupCheck(GroupOf(item));
    PostRequest(fromMouse ? kChecksChangedByMouse : kChecksChanged, HasCheckBoxes() ? 0 : 1);
}

void CNavigationGroupTreeCtrl::EnsureActiveChecked()
{
    // Without check boxes it is enough that some folder is active; the system folder of the
    // default type steps in when none is.
    if (!HasCheckBoxes()) {
        if (!m_activeItem)
            if (HTREEITEM fallback = FindSystemFolderItem(m_defaultFolderType))
                SetActiveState(fallback);
        return;
    }
    // With check boxes at least one folder should be checked. If none is, the default system
    // folder is checked and activated; if the tree lacks that folder, nothing changes.
    if (!AnyFolderChecked()) {
        if (HTREEITEM fallback = FindSystemFolderItem(m_defaultFolderType)) {
            SetCheck(fallback, kChecked);
            SetActiveState(fallback);
            UpdateGroupCheck(GroupOf(fallback));
        }
        return;
    }
    MoveActiveToChecked();
}

void CNavigationGroupTreeCtrl::MoveActiveToChecked()
{
    if (!m_activeItem) {
        if (HTREEITEM first = FindNextCheckedItem(nullptr))
            SetActiveItem(first);
    } else if (!IsChecked(m_activeItem)) {
        // If no folder is checked the search gives null and the active folder stays as it was.
        if (HTREEITEM next = FindNextCheckedItem(m_activeItem))
            SetActiveItem(next);
    }
}

HTREEITEM CNavigationGroupTreeCtrl::FindNextCheckedItem(HTREEITEM item) const
{
    // The nearest checked sibling below wins, then the nearest above, then the first in the whole
    // tree. With A and D checked among A, B, C, D, leaving B gives D, though A is closer. A null
    // item goes straight to the whole tree.
    if (item) {
        for (HTREEITEM sibling = GetNextSiblingItem(item); sibling; sibling = GetNextSiblingItem(sibling))
            if (IsChecked(sibling))
                return sibling;
        for (HTREEITEM sibling = GetPrevSiblingItem(item); sibling; sibling = GetPrevSiblingItem(sibling))
            if (IsChecked(sibling))
                return sibling;
    }
    for (HTREEITEM group = GetRootItem(); group; group = GetNextSiblingItem(group))
        for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child))
            if (IsChecked(child))
                return child;
    return nullptr;
}

BOOL CNavigationGroupTreeCtrl::HasCheckedFolderOutside(HTREEITEM group) const
{
    for (HTREEITEM other = GetRootItem(); other; other = GetNextSiblingItem(other)) {
        // The given group is passed over, so the answer tells whether clearing it would leave
        // other folders checked.
        if (other == group)
            continue;
        for (HTREEITEM child = GetChildItem(other); child; child = GetNextSiblingItem(child))
            if (IsChecked(child))
                return TRUE;
    }
    return FALSE;
}

void CNavigationGroupTreeCtrl::AfterChecksCleared(bool cleared)
{
    // After a clearing that left nothing checked, the default folder takes over. This has to come
    // before the active folder is moved, which needs a checked folder to go to.
    if (cleared && !AnyFolderChecked())
        if (HTREEITEM fallback = FindSystemFolderItem(m_defaultFolderType))
            CheckOnly(fallback, FALSE);
    if (m_activeItem && !IsChecked(m_activeItem))
        if (HTREEITEM next = FindNextCheckedItem(m_activeItem))
            SetActiveItem(next);
    if (IsWindowVisible())
        PostRequest(kChecksChanged, 0);
}

BOOL CNavigationGroupTreeCtrl::ToggleGroupCheck(HTREEITEM group)
{
    if (!HasCheckBoxes() || !group || GetParentItem(group))
        return FALSE;
    const int current = GetCheck(group);
    // A partly checked group is cleared if another group still has checked folders, otherwise it
    // is filled up. With 1 of 3 folders checked and nothing checked elsewhere, all 3 become
    // checked, so the view does not fall back to the default folder.
    const int value = current == kClear     ? kChecked
                      : current == kChecked ? kClear
                      : HasCheckedFolderOutside(group) ? kClear
                                                       : kChecked;
    bool changed = false;
    HTREEITEM child = GetChildItem(group);
    for (; child; child = GetNextSiblingItem(child))
        if (GetCheck(child) != value) {
            SetCheck(child, value);
            changed = true;
        }
    // A group without folders cannot be recounted into a change by the loop above, so a mark left
    // on it is removed here and counts as one.
    if (!GetChildItem(group) && current != kClear) {
        SetCheck(group, kClear);
        changed = true;
    }
    // The group box is set from the folders rather than from value, which keeps an empty group
    // clear even when checking was asked for.
    UpdateGroupCheck(group);
    if (!changed)
        return FALSE;
    AfterChecksCleared(value == kClear);
    return TRUE;
}

BOOL CNavigationGroupTreeCtrl::SetGroupCheck(HTREEITEM group, BOOL check, BOOL exclusive)
{
    // Unlike ToggleGroupCheck this takes a wanted state, and it refuses a group without folders.
    if (!HasCheckBoxes() || !group || GetParentItem(group) || !GetChildItem(group))
        return FALSE;
    // The other groups are emptied first. If the given group is to be cleared as well, nothing
    // remains checked and AfterChecksCleared brings in the default folder.
    if (exclusive)
        for (HTREEITEM other = GetRootItem(); other; other = GetNextSiblingItem(other)) {
            if (other == group)
                continue;
            SetCheck(other, kClear);
            for (HTREEITEM child = GetChildItem(other); child; child = GetNextSiblingItem(child))
                if (IsChecked(child))
                    SetCheck(child, kClear);
        }
    const int value = check ? kChecked : kClear;
    SetCheck(group, value);
    for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child))
        if (GetCheck(child) != value)
            SetCheck(child, value);
    UpdateGroupCheck(group);
    // An exclusive check may have cleared the active folder in another group, so the active place
    // moves to a checked folder before the request is posted.
    if (check)
        MoveActiveToChecked();
    AfterChecksCleared(!check);
    return TRUE;
}

BOOL CNavigationGroupTreeCtrl::ToggleFolderCheck(HTREEITEM item)
{
    // With no box to toggle, the folder is simply switched to, and the result tells whether the
    // tree is visible.
    if (!HasCheckBoxes()) {
        CheckOnly(item, FALSE);
        return IsWindowVisible();
    }
    if (!IsFolderItem(item))
        return FALSE;
    // TRUE means the input was dealt with, although a disabled folder keeps its check as it is.
    if (IsDisabled(item)) {
        MessageBeep(MB_ICONWARNING);
        return TRUE;
    }
    const bool wasChecked = IsChecked(item);
    SetCheck(item, wasChecked ? kClear : kChecked);
    UpdateGroupCheck(GroupOf(item));
    // Clearing the last check must not leave the view without a folder. If another folder was the
    // last one, the default folder is checked in its place; the default folder itself cannot be
    // cleared this way.
    if (wasChecked && !AnyFolderChecked()) {
        HTREEITEM fallback = FindSystemFolderItem(m_defaultFolderType);
        if (fallback == item) {
            // The last checked default folder stays checked.
            SetCheck(item, kChecked);
            UpdateGroupCheck(GroupOf(item));
            MessageBeep(MB_ICONWARNING);
            return TRUE;
        }
        if (fallback)
            CheckOnly(fallback, FALSE);
    }
    if (m_activeItem && !IsChecked(m_activeItem))
        if (HTREEITEM next = FindNextCheckedItem(m_activeItem))
            SetActiveItem(next);
    if (IsWindowVisible())
        PostRequest(kChecksChanged, 0);
    return TRUE;
}

BOOL CNavigationGroupTreeCtrl::OnSelChanged(const NMTREEVIEW* change)
{
    SyncScrollBars();
    // Changes made by code or keyboard stop here, so selecting an item from this class does not
    // alter the checks.
    if (!change || change->action != TVC_BYMOUSE)
        return FALSE;
    HTREEITEM item = change->itemNew.hItem;
    if (!IsFolderItem(item) || item == m_activeItem)
        return FALSE;
    // Clicks in the extended pane are treated as if not made by mouse: they post the plain request
    // and do not ask for the focus.
    const BOOL fromMouse = !m_inExtendedPane;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // A click on an unchecked folder, or with Ctrl on any folder, makes it the only choice. A
    // plain click on a checked folder keeps the set and only changes which one is active.
    if (!HasCheckBoxes() || !IsChecked(item) || ctrl) {
        CheckOnly(item, fromMouse);
        return TRUE;
    }
    SetActiveItem(item);
    if (fromMouse)
        PostRequest(kFocusView, 0);
    return TRUE;
}

BOOL CNavigationGroupTreeCtrl::ToggleCheck(HTREEITEM item)
{
    if (!item)
        return FALSE;
    return IsFolderItem(item) ? ToggleFolderCheck(item) : ToggleGroupCheck(item);
}

BOOL CNavigationGroupTreeCtrl::ActivateItem(HTREEITEM item)
{
    if (!item)
        return FALSE;
    if (!IsFolderItem(item))
        return ToggleGroupCheck(item);
    // Activating differs from toggling: a folder already checked keeps its check and just becomes
    // active, while a group is toggled as by its box.
    if (IsDisabled(item)) {
        MessageBeep(MB_ICONWARNING);
        return TRUE;
    }
    if (!HasCheckBoxes() || !IsChecked(item))
        CheckOnly(item, FALSE);
    else if (item != m_activeItem)
        SetActiveItem(item);
    return TRUE;
}

// The result says whether check boxes exist, not whether a check changed; what the toggles return
// is dropped.
bool CNavigationGroupTreeCtrl::OnCheckBoxPress(HTREEITEM item)
{
    if (!HasCheckBoxes())
        return false;
    if (IsFolderItem(item))
        ToggleFolderCheck(item);
    else
        ToggleGroupCheck(item);
    return true;
}

void CNavigationGroupTreeCtrl::RestoreActiveFolder(int uid, LPCWSTR profileSection, int fallbackType)
{
    if (uid == 0 && profileSection)
        uid = int(GetProfileInt(profileSection, u"LF", 0));
    HTREEITEM item = uid != 0 ? FindFolderItem(uid, FALSE) : nullptr;
    if (!item)
        item = FindSystemFolderItem(fallbackType);
    // With check boxes an unchecked folder is not made active here; EnsureActiveChecked then
    // settles on one that is checked.
    if (item && (!HasCheckBoxes() || IsChecked(item)))
        SetActiveState(item);
    EnsureActiveChecked();
    // Selecting an item can scroll the tree to it, so the view is brought back to the top and the
    // left edge last.
    if (HTREEITEM first = GetRootItem())
        EnsureVisible(first);
    SendMessage(WM_HSCROLL, SB_LEFT);
}

BOOL CNavigationGroupTreeCtrl::SetForeignFoldersDisabled(BOOL disable, BOOL update)
{
    m_foreignDisabled = disable;
    bool changed = false, activeDropped = false;
    HTREEITEM droppedActive = nullptr;
    for (HTREEITEM group = GetRootItem(); group; group = GetNextSiblingItem(group))
        for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child)) {
            CCtrlTreeFolderElem* data = GetFolderData(child);
            if (!data || data->m_folderType == foldertype::kEvents)
                continue;
            // Only the disabled bit changes and the check stays, so folders enabled again return
            // with the choice they had. GetActiveFolders leaves them out in the meantime.
            const int flags = disable ? data->m_stateFlags | treeitemstate::kDisabled
                                      : data->m_stateFlags & ~treeitemstate::kDisabled;
            if (flags == data->m_stateFlags)
                continue;
            data->m_stateFlags = flags;
            changed = true;
            RECT row{};
            if (GetItemRect(child, &row, FALSE))
                ::InvalidateRect(m_hWnd, &row, TRUE);
            if (child == m_activeItem && disable) {
                SetItemState(child, 0, TVIS_BOLD);
                droppedActive = child;
                activeDropped = true;
            }
        }
    if (activeDropped) {
        // The first checked calendar after the old active folder in tree order.
        bool after = false;
        for (HTREEITEM group = GetRootItem(); group; group = GetNextSiblingItem(group))
            for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child)) {
                if (child == droppedActive) {
                    after = true;
                    continue;
                }
                const CCtrlTreeFolderElem* data = GetFolderData(child);
                if (after && data && data->m_folderType == foldertype::kEvents && IsChecked(child)) {
                    m_activeItem = nullptr;
                    SetActiveItem(child);
                    // The break leaves only the loop over this group's folders; resetting the flag
                    // keeps later groups from activating another calendar.
                    after = false;
                    break;
                }
            }
    }
    // The changed rows were only invalidated above; this paints them at once when the caller wants
    // it.
    if (changed && update)
        UpdateWindow();
    return changed;
}

HTREEITEM CNavigationGroupTreeCtrl::FindGroupItemOfRootType(int rootType) const
{
    for (HTREEITEM group = GetRootItem(); group; group = GetNextSiblingItem(group)) {
        const CCtrlTreeFolderElem* data = GetFolderData(group);
        if (data && data->m_itemKind == treeitemkind::kFolderGroup && data->m_rootType == rootType)
            return group;
    }
    return nullptr;
}

// Adds the element and everything below it. An element of another type, or one already in the
// tree, is not inserted, but its children are still visited. On failure the folders added so far
// stay.
BOOL CNavigationGroupTreeCtrl::AddFolder(CDbTreeFolderElem* element)
{
    if (!element)
        return TRUE;
    if (m_section >= foldertype::kEvents && m_section <= foldertype::kTasks && element->m_folderType == m_section &&
        !FindFolderItem(element->m_uid, FALSE)) {
        HTREEITEM group = FindSystemGroupItem(m_defaultFolderType);
        if (!group) {
            CString text;
            text.Format(u"The navigation tree has no system group for the new folder %d", element->m_uid);
            QLOG_ERROR(E_FAIL, text);
            return FALSE;
        }
        auto data = std::make_unique<CCtrlTreeFolderElem>(
            treeitemkind::kFolder, element->m_uid, element->m_secondId, element->m_categoryUid, 0, 0,
            element->m_rootType, element->m_kind, element->m_folderType, element->GetName(), element->m_textColor,
            element->m_backgroundColor, element->m_darkBackground);
        if (!InsertFolderItem(group, data.get(), TVI_SORT))
            return FALSE;
        // The tree holds the data once the insertion worked. Releasing it earlier would leak it on
        // failure, since the unique_ptr frees it on the return above.
        data.release();
        if ((GetItemState(group, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
            Expand(group, TVE_EXPAND);
        // The new folder comes in unchecked, so a group that was fully checked becomes partly
        // checked.
        UpdateGroupCheck(group);
    }
    for (int i = 0; i < element->GetChildCount(); ++i)
        if (!AddFolder(element->GetChildAt(i)))
            return FALSE;
    SyncScrollBars();
    return TRUE;
}

BOOL CNavigationGroupTreeCtrl::RemoveFolder(CDbTreeFolderElem* element)
{
    if (!element)
        return TRUE;
    // The children go first, each looked up by its uid, since this tree need not nest them below
    // their parent.
    for (int i = 0; i < element->GetChildCount(); ++i)
        if (!RemoveFolder(element->GetChildAt(i)))
            return FALSE;
    if (HTREEITEM item = FindFolderItem(element->m_uid, FALSE)) {
        // The group has to be found while the item exists; its handle is no use after the
        // deletion.
        HTREEITEM group = GroupOf(item);
        DeleteItem(item);
        if (group != item)
            UpdateGroupCheck(group);
    }
    return TRUE;
}

// ---- Moving ------------------------------------------------------------------------------------------

BOOL CNavigationGroupTreeCtrl::CanMoveItem(HTREEITEM item, BOOL up) const
{
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    if (!data)
        return FALSE;
    auto neighbour = [&](HTREEITEM of) { return up ? GetPrevSiblingItem(of) : GetNextSiblingItem(of); };
    if (data->m_itemKind == treeitemkind::kFolderGroup)
        return neighbour(item) != nullptr;
    if (data->m_itemKind != treeitemkind::kFolder)
        return FALSE;
    if (neighbour(item))
        return TRUE;
    // At the end of its group a folder may still move into another one, but only of the same root
    // type. Groups of other types in between are skipped, so the group taken need not be the next
    // one.
    for (HTREEITEM group = neighbour(GroupOf(item)); group; group = neighbour(group)) {
        const CCtrlTreeFolderElem* groupData = GetFolderData(group);
        if (groupData && groupData->m_rootType == data->m_rootType)
            return TRUE;
    }
    return FALSE;
}

HTREEITEM CNavigationGroupTreeCtrl::ReinsertWithData(HTREEITEM item, HTREEITEM parent, HTREEITEM insertAfter)
{
    auto* data = GetFolderData(item);
    // If the insertion fails, the old item keeps its data and nothing is lost. Only the data is
    // carried over here; checks, expansion and children are left to the callers.
    HTREEITEM moved = InsertFolderItem(parent, data, insertAfter);
    if (moved)
        SetItemData(item, 0); // the data now belongs to the new item
    return moved;
}

void CNavigationGroupTreeCtrl::MoveChildItems(HTREEITEM oldParent, HTREEITEM active, HTREEITEM newParent,
                                              HTREEITEM& newActive)
{
    // Old and new items are remembered in pairs because the old ones stay in the tree until the
    // caller deletes their parent, and their checks are read at the end.
    std::vector<std::pair<HTREEITEM, HTREEITEM>> moved;
    for (HTREEITEM child = GetChildItem(oldParent); child; child = GetNextSiblingItem(child)) {
        HTREEITEM copy = ReinsertWithData(child, newParent, TVI_LAST);
        if (!copy)
            continue;
        if (child == active)
            newActive = copy;
        // The children are moved before the copy is expanded, as an item without children cannot
        // be expanded.
        MoveChildItems(child, active, copy, newActive);
        if (GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED)
            Expand(copy, TVE_EXPAND);
        moved.emplace_back(child, copy);
    }
    SyncScrollBars();
    if (HasCheckBoxes())
        for (auto [old, copy] : moved)
            if (IsChecked(old))
                SetCheck(copy, kChecked);
}

BOOL CNavigationGroupTreeCtrl::MoveGroupItem(HTREEITEM group, HTREEITEM insertAfter)
{
    const CCtrlTreeFolderElem* data = GetFolderData(group);
    // TVI_FIRST is a marker and not an item, so no data may be looked up for it.
    const CCtrlTreeFolderElem* afterData = insertAfter == TVI_FIRST ? nullptr : GetFolderData(insertAfter);
    if (!data || data->m_itemKind != treeitemkind::kFolderGroup ||
        (insertAfter != TVI_FIRST && (!afterData || afterData->m_itemKind != treeitemkind::kFolderGroup)))
        return FALSE;
    HTREEITEM active = m_activeItem;
    // The selection is taken off before anything is deleted, because a tree control that loses its
    // selected item selects another by itself. The old active handle is kept to find its copy.
    const bool activeInside = active && IsAncestor(group, active);
    if (activeInside)
        SelectItem(nullptr);
    const bool wasExpanded = (GetItemState(group, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    const int groupCheck = GetCheck(group);
    HTREEITEM copy = ReinsertWithData(group, TVI_ROOT, insertAfter);
    if (!copy)
        return FALSE;
    HTREEITEM newActive = nullptr;
    MoveChildItems(group, active, copy, newActive);
    if (HasCheckBoxes())
        SetCheck(copy, groupCheck);
    // Deleted only after the children were copied, since this takes everything still below the old
    // group with it.
    DeleteItem(group);
    if (wasExpanded)
        Expand(copy, TVE_EXPAND);
    SyncScrollBars();
    if (newActive) {
        // The old handle went with the deleted group; without this SetActiveState would try to
        // clear the marks of an item that no longer exists.
        m_activeItem = nullptr;
        SetActiveState(newActive);
    }
    UpdateGroupCheck(copy);
    return TRUE;
}

BOOL CNavigationGroupTreeCtrl::MoveFolderItem(HTREEITEM item, HTREEITEM newGroup, HTREEITEM insertAfter)
{
    if (!GetFolderData(item))
        return FALSE;
    const bool wasActive = item == m_activeItem;
    if (m_activeItem && (wasActive || IsAncestor(item, m_activeItem)))
        SelectItem(nullptr);
    // Check and group are read from the old item before it is deleted, because its handle is
    // invalid afterwards.
    const bool wasChecked = IsChecked(item);
    HTREEITEM oldGroup = GroupOf(item);
    HTREEITEM copy = ReinsertWithData(item, newGroup, insertAfter);
    if (!copy)
        return FALSE;
    DeleteItem(item);
    SyncScrollBars();
    if (wasChecked)
        SetCheck(copy, kChecked);
    if (wasActive) {
        // Set directly instead of through SetActiveState, which would first touch the deleted item
        // still named by m_activeItem.
        m_activeItem = copy;
        SetItemState(copy, wasChecked ? TVIS_BOLD | TVIS_SELECTED : TVIS_SELECTED, TVIS_BOLD | TVIS_SELECTED);
        SelectItem(copy);
    }
    // Both groups are recounted: taking away the one checked folder clears the old group's box,
    // and an unchecked arrival turns a full box into a partial one.
    UpdateGroupCheck(oldGroup);
    UpdateGroupCheck(newGroup);
    return TRUE;
}
