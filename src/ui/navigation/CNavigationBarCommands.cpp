// The folder commands of the navigation pane: the folder context menu of its trees (menu 364, one
// sub-menu per kind of item under the pointer, fitted to the item), a new folder and a new group through
// their dialogs, moving a folder through the folder selection, deleting a folder (into Deleted Items,
// or for good) and emptying Deleted Items. The main window's Folder commands reach the same operations
// with no tree: the active tree and its selected folder. Each change goes to the database through the
// item manager first; the program's folder tree follows, and the trees are made again from it.
#include "ui/navigation/CNavigationBar.h"

#include "core/log/CLogMan.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/Cursors.h"
#include "platform/window/KeyboardInput.h"
#include "ui/common/FolderChangeNotice.h"
#include "ui/controls/CFolderNewDlg.h"
#include "ui/controls/FolderColorPick.h"
#include "ui/controls/CMoveCopyFolderToFolderDlg.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/MainCommands.h"
#include "ui/navigation/NavigationCommandNames.h"

namespace {

// The sub-menus stand in the order of the foldermenu:: numbers, because ShowFolderContextMenu
// passes the index straight to GetSubMenu as a position. Reordering either side alone would open
// the wrong menu for an item.
constexpr UINT kFolderMenu = 364;
// This type marks the Deleted Items folder only together with IsSystem(); both places that look
// for that folder test the two.
constexpr int kBinFolderType = foldertype::kAnyItem;

// The item kinds of the trees' records.
bool IsFolderKind(int kind) { return kind == treeitemkind::kFolder || kind == treeitemkind::kContactGroup; }

// Null while there is no main frame or it has no window; the caller that sends a message to it
// tests for that first.
HWND MainWindow()
{
    IMainFrame* main = GetMainFrame();
    CFrameWndEx* frame = main ? main->GetFrameWnd() : nullptr;
    return frame ? frame->GetSafeHwnd() : nullptr;
}

// An id that is not in the menu makes the call fail without effect, so FitFolderMenu can name
// commands that only some sub-menus hold, and can remove one twice.
void RemoveCommand(HMENU menu, UINT id) { ::DeleteMenu(menu, id, MF_BYCOMMAND); }
void Disable(HMENU menu, UINT id) { ::EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED); }
void EnableIf(HMENU menu, UINT id, BOOL enable)
{
    ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// No separator first, last or twice in a row once commands were taken out.
void TidySeparators(HMENU menu)
{
    // Starting as if a separator came before the first item makes a leading one count as a repeat.
    // For example, separator, New, separator, separator, Rename, separator becomes New, separator,
    // Rename: the loop drops the first and the fourth, the step after it the last.
    bool previousSeparator = true;
    for (int i = 0; i < ::GetMenuItemCount(menu);) {
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a sub-menu.
        const bool separator = ::GetMenuItemID(menu, i) == 0 && !::GetSubMenu(menu, i);
        if (separator && previousSeparator) {
            ::DeleteMenu(menu, UINT(i), MF_BYPOSITION);
            // The next item has moved to position i, so i stays; the count is read again on each
            // pass for the same reason.
            continue;
        }
        previousSeparator = separator;
        ++i;
    }
    const int count = ::GetMenuItemCount(menu);
    if (count > 0 && previousSeparator)
        ::DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
}

// The new-item command of a folder type; 0 for other types.
UINT NewItemCommandOf(int folderType)
{
    switch (folderType) {
    case foldertype::kEvents: return cmd::kNewEvent;
    case foldertype::kContacts: return cmd::kNewContact;
    case foldertype::kNotes: return cmd::kNewNote;
    case foldertype::kTasks: return cmd::kNewTask;
    default: return 0;
    }
}

} // namespace

// ---- Context menu -----------------------------------------------------------------------------------

int CNavigationBar::ContextMenuIndexOf(const CNavigationTreeCtrl& tree, HTREEITEM item) const
{
    // The tests go from general to special and their order matters: no record, then group, then
    // anything that is not a folder, and only then the kind of tree. Empty space and unknown kinds
    // both get kNone, which is position 0 of the menu and so still opens a sub-menu.
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    if (!data)
        return foldermenu::kNone;
    if (data->m_itemKind == treeitemkind::kFolderGroup)
        return foldermenu::kGroup;
    if (!IsFolderKind(data->m_itemKind))
        return foldermenu::kNone;
    if (!tree.IsGroupTree()) {
        // The plain trees can hold folders that do not belong to their section; those get the
        // dummy menu before the Deleted Items test is reached.
        if (!tree.IsSectionFolder(data))
            return foldermenu::kFolderDummy;
        if (data->IsSystem() && data->m_folderType == kBinFolderType)
            return foldermenu::kDeletedItems;
        return foldermenu::kFolderTree;
    }
    // The Calendar section is decided before the item kind, so a contact group record can lead to
    // the Google menu only in the other group trees.
    if (tree.GetSection() == section::kCalendar)
        return foldermenu::kCalendar;
    return data->m_itemKind == treeitemkind::kContactGroup ? foldermenu::kGoogleGroup : foldermenu::kFolder;
}

// Works by subtraction: the loaded sub-menu holds every command it may ever offer, and each block
// takes out or greys what the item, the tree or the connection rules out. Greying is used for
// commands that exist but do not apply now, removal for those that have no meaning here. With no
// item, data is null and only the blocks that depend on the tree and the connection act.
void CNavigationBar::FitFolderMenu(HMENU menu, int index, CNavigationTreeCtrl& tree, HTREEITEM item) const
{
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    auto* groups = dynamic_cast<CNavigationGroupTreeCtrl*>(&tree);
    if (index == foldermenu::kGroup && data) {
        if (data->IsSystem()) {
            Disable(menu, cmd::kRenameGroup);
            Disable(menu, cmd::kDeleteGroup);
        }
        // A group whose check is 1 has nothing left to show, and one at 0 has nothing to hide; at
        // 0 without children, showing would do nothing either, so both go. Any other value keeps
        // both commands.
        const int check = tree.GetCheck(item);
        if (check == 1)
            RemoveCommand(menu, cmd::kShowGroup);
        else if (check == 0) {
            RemoveCommand(menu, cmd::kHideGroup);
            if (!tree.GetChildItem(item))
                RemoveCommand(menu, cmd::kShowGroup);
        }
        EnableIf(menu, cmd::kTreeMoveUp, groups && groups->CanMoveItem(item, TRUE));
        EnableIf(menu, cmd::kTreeMoveDown, groups && groups->CanMoveItem(item, FALSE));
    }
    if (index >= foldermenu::kFolderTree && data) {
        // One chain, first match wins. System, Google and contact group items can be neither
        // renamed, moved nor deleted; an internet calendar keeps Unsubscribe in place of Delete; a
        // deleted folder can still be moved or deleted but not renamed. Unsubscribe therefore
        // survives only in the internet calendar branch.
        if (data->IsSystem() || data->m_itemKind == treeitemkind::kContactGroup ||
            data->m_rootType == folderroot::kGoogle) {
            Disable(menu, cmd::kRenameFolder);
            Disable(menu, cmd::kTreeMoveFolder);
            Disable(menu, cmd::kDeleteTreeFolder);
            RemoveCommand(menu, cmd::kUnsubscribeInternetCalendar);
        } else if (data->m_rootType == folderroot::kInternetCalendars) {
            Disable(menu, cmd::kTreeMoveFolder);
            RemoveCommand(menu, cmd::kDeleteTreeFolder);
        } else if (data->IsDeleted()) {
            Disable(menu, cmd::kRenameFolder);
            RemoveCommand(menu, cmd::kUnsubscribeInternetCalendar);
        } else {
            RemoveCommand(menu, cmd::kUnsubscribeInternetCalendar);
        }
        if (index == foldermenu::kFolderTree || index == foldermenu::kFolder) {
            // Only the command that makes an item of the folder's own type stays: a notes folder
            // keeps New Note and loses the other three. For a type with no such command the result
            // is 0, which matches none of them, so all four go.
            const UINT keep = NewItemCommandOf(data->m_folderType);
            for (UINT id : {cmd::kNewContact, cmd::kNewEvent, cmd::kNewNote, cmd::kNewTask})
                if (id != keep)
                    RemoveCommand(menu, id);
        }
        if (index == foldermenu::kFolder || index == foldermenu::kCalendar) {
            // With check boxes only the command that would change the present state remains: a
            // checked folder loses Show, an unchecked one loses Hide.
            RemoveCommand(menu, tree.HasCheckBoxes() && tree.IsChecked(item) ? cmd::kShowFolder : cmd::kHideFolder);
            EnableIf(menu, cmd::kTreeMoveUp, groups && groups->CanMoveItem(item, TRUE));
            EnableIf(menu, cmd::kTreeMoveDown, groups && groups->CanMoveItem(item, FALSE));
            if (!tree.HasCheckBoxes()) {
                RemoveCommand(menu, cmd::kHideFolder);
                RemoveCommand(menu, cmd::kShowFolderOnly);
            }
        }
    }
    // These two commands create calendars, so they are taken out for trees of other sections,
    // whatever item was hit and even when none was.
    if (tree.GetSection() != section::kCalendar) {
        RemoveCommand(menu, cmd::kTreeAddHolidays);
        RemoveCommand(menu, cmd::kTreeSubscribeInternetCalendar);
    }
    // The plain trees have no groups to add to. Among them only the Folders tree keeps Move, as it
    // shows the whole hierarchy.
    if (!tree.IsGroupTree()) {
        RemoveCommand(menu, cmd::kNewFolderGroup);
        if (tree.GetSection() != CNavigationTreeCtrl::kFoldersSection)
            RemoveCommand(menu, cmd::kTreeMoveFolder);
    }
    if (data) {
        if (data->m_itemKind == treeitemkind::kFolder && data->m_folderType != 1) {
            if (data->IsItemFolder()) {
                // A deleted or read-only folder cannot become the default of its type. The check
                // mark shows the folder that already is, which needs the program's folder tree, so
                // without it no mark is set.
                if (data->IsDeleted() || data->IsReadOnly())
                    Disable(menu, cmd::kMarkFolderAsDefault);
                else if (m_storage && m_storage->IsDefaultFolder(data->m_folderType, data->m_uid))
                    ::CheckMenuItem(menu, cmd::kMarkFolderAsDefault, MF_BYCOMMAND | MF_CHECKED);
            }
        } else {
            if (data->m_itemKind != treeitemkind::kContactGroup)
                Disable(menu, cmd::kShowFolder);
            Disable(menu, cmd::kShowFolderOnly);
            Disable(menu, cmd::kHideFolder);
            Disable(menu, cmd::kTreeFolderProperties);
            RemoveCommand(menu, cmd::kMarkFolderAsDefault);
        }
    }
    // Whatever this program does not carry out yet is offered disabled rather than doing nothing.
    for (UINT id : {cmd::kTreeFolderProperties, cmd::kMarkFolderAsDefault, cmd::kTreeAddHolidays})
        if (!m_folderSettingsCommands)
            Disable(menu, id);
    // Comes after the rules per item, so that on a read-only connection none of them can leave a
    // changing command enabled. RunFolderMenuCommand does not rely on this alone: renaming, for
    // one, tests the connection again.
    if (IsDatabaseReadOnly())
        for (UINT id : {cmd::kTreeNewFolder, cmd::kNewFolderGroup, cmd::kRenameFolder, cmd::kRenameGroup,
                        cmd::kDeleteTreeFolder, cmd::kDeleteGroup, cmd::kTreeMoveFolder, cmd::kEmptyDeletedItems,
                        cmd::kUnsubscribeInternetCalendar})
            Disable(menu, id);
    // Must be last, since each removal above can leave separators at the ends or next to each
    // other.
    TidySeparators(menu);
}

// Finds the item, picks and fits its sub-menu, lets the user choose and hands the command to
// RunFolderMenuCommand. The menu returns the chosen id instead of sending WM_COMMAND, so that the
// command still knows the tree and the item it was opened for.
void CNavigationBar::ShowFolderContextMenu(CNavigationTreeCtrl& tree, CPoint screen)
{
    HTREEITEM item = nullptr;
    // Windows sends (-1, -1) when the menu is asked for from the keyboard. It then opens under the
    // selected item's name rather than at the pointer.
    if (screen.x == -1 && screen.y == -1) {
        item = tree.GetSelectedItem();
        RECT text{};
        if (item && tree.GetItemRect(item, &text, TRUE)) {
            POINT corner{text.left, text.bottom};
            ::ClientToScreen(tree.m_hWnd, &corner);
            screen = CPoint(corner.x, corner.y);
        } else {
            // A selection without a visible rectangle counts as none: the menu opens at the tree's
            // corner and is the one for empty space, so no command acts on an item the user cannot
            // see.
            item = nullptr;
            CRect window;
            tree.GetWindowRect(&window);
            screen = window.TopLeft();
        }
    } else {
        CPoint client = screen;
        tree.ScreenToClient(&client);
        UINT flags = 0;
        item = tree.HitTest(client, &flags);
        // The hit test can also name an item when the pointer is in its row but beside it. Only
        // the icon, the name and the state image count; the rest of the row is treated as empty
        // space.
        if (!(flags & TVHT_ONITEM))
            item = nullptr;
    }
    const int index = ContextMenuIndexOf(tree, item);
    HMENU resource = ::LoadMenuW(nullptr, kFolderMenu);
    HMENU menu = resource ? ::GetSubMenu(resource, index) : nullptr;
    if (!menu) {
        // The sub-menu belongs to the loaded menu, so destroying the resource frees both; this
        // early return must do it as well.
        if (resource)
            ::DestroyMenu(resource);
        return;
    }
    FitFolderMenu(menu, index, tree, item);
    m_lastMenuIndex = index;
    // The drop highlight marks the item the menu is for without changing the selection, so a right
    // click does not open another folder. It is taken away again once the menu closes.
    if (item)
        tree.SelectDropTarget(item);
    // Kept as a plain handle because the menu runs its own message loop, during which the tree's
    // window can be destroyed; every use of the tree after the menu tests this handle first.
    const HWND treeWindow = tree.m_hWnd;
    const UINT chosen =
        UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(resource);
    if (::IsWindow(treeWindow))
        tree.SelectDropTarget(nullptr);
    if (!chosen) {
        // While the menu was open it took the mouse messages, so the tree is told where the
        // pointer is now, in its own client coordinates, as if it had just moved there.
        if (::IsWindow(treeWindow)) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            ::ScreenToClient(treeWindow, &cursor);
            ::SendMessageW(treeWindow, WM_MOUSEMOVE, 0, MAKELPARAM(WORD(cursor.x), WORD(cursor.y)));
        }
        return;
    }
    if (!GetSafeHwnd() || !::IsWindow(treeWindow))
        return;
    RunFolderMenuCommand(chosen, tree, item);
}

// The item may be null when the menu was opened over empty space, and then data is null too; each
// case that needs one of them tests it or passes it to a method that does.
void CNavigationBar::RunFolderMenuCommand(UINT command, CNavigationTreeCtrl& tree, HTREEITEM item)
{
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    auto* groups = dynamic_cast<CNavigationGroupTreeCtrl*>(&tree);
    IMainFrame* main = GetMainFrame();
    switch (command) {
    case cmd::kRenameFolder:
    case cmd::kRenameGroup:
        if (item && !IsDatabaseReadOnly())
            tree.EditItemLabel(item);
        break;
    case cmd::kDeleteTreeFolder:
    case cmd::kUnsubscribeInternetCalendar:
        // Unsubscribe and Delete share one path: DeleteFolderOf sees from the root type that an
        // internet calendar is deleted for good.
        DeleteFolderOf(&tree, item);
        break;
    case cmd::kTreeNewFolder:
        NewFolderIn(&tree, data);
        break;
    case cmd::kDeleteGroup:
        DeleteTreeItem(tree, item, FALSE);
        break;
    case cmd::kShowFolderOnly:
        if (groups && item)
            groups->CheckOnly(item, FALSE);
        break;
    case cmd::kShowFolder:
    case cmd::kHideFolder:
        // Both commands flip the check. That gives the right result because FitFolderMenu leaves
        // only the command opposite to the present state where there are check boxes.
        if (groups && item)
            groups->ToggleFolderCheck(item);
        break;
    case cmd::kNewContact:
    case cmd::kNewEvent:
    case cmd::kNewNote:
    case cmd::kNewTask:
        if (main && data)
            main->NewItem(int(command == cmd::kNewContact ? itemkind::kContact
                              : command == cmd::kNewEvent ? itemkind::kEvent
                              : command == cmd::kNewNote  ? itemkind::kNote
                                                          : itemkind::kTask),
                          data->GetTargetFolderId());
        break;
    case cmd::kTreeMoveFolder:
        MoveFolderOf(&tree, item);
        break;
    case cmd::kEmptyDeletedItems:
        EmptyDeletedItems(tree, item);
        break;
    case cmd::kTreeMoveUp:
    case cmd::kTreeMoveDown:
        MoveTreeItem(tree, item, command == cmd::kTreeMoveUp);
        break;
    case cmd::kShowGroup:
    case cmd::kHideGroup:
    case cmd::kShowGroupOnly:
        if (groups && item)
            groups->SetGroupCheck(item, command != cmd::kHideGroup, command == cmd::kShowGroupOnly);
        break;
    case cmd::kTreeSubscribeInternetCalendar:
        SubscribeToInternetCalendar(nullptr);
        break;
    case cmd::kTreeFolderProperties:
        ShowFolderPropertiesOf(data);
        break;
    case cmd::kMarkFolderAsDefault:
        MarkFolderAsDefault(data);
        break;
    case cmd::kTreeAddHolidays:
        AddHolidays();
        break;
    case ID_CHANGE_FOLDER_COLORS:
        if (item) {
            // The pop-up opens under the item's name, where its menu was.
            RECT text{};
            tree.GetItemRect(item, &text, TRUE);
            POINT corner{text.left, text.bottom};
            ::ClientToScreen(tree.m_hWnd, &corner);
            OpenFolderColorMenu(tree, item, CPoint(corner.x, corner.y));
        }
        break;
    // Needs its own case, or the default below would send it on to the main window.
    case cmd::kTreeNothing:
        break;
    default:
        // Commands without a case here, such as the new folder group, belong to the main window
        // and go there as if chosen from its own menu.
        if (HWND window = MainWindow())
            ::SendMessageW(window, WM_COMMAND, command, 0);
        break;
    }
}

// ---- New folder and group ---------------------------------------------------------------------------

void CNavigationBar::NewFolder()
{
    NewFolderIn(GetActiveTreeCtrl(), nullptr);
}

// The dialog stores the folder; this method only works out the suggested parent and type, and then
// has the trees show the result. The read-only test also covers a missing item manager, as its
// declaration says, which is what allows *m_items below.
void CNavigationBar::NewFolderIn(CNavigationTreeCtrl* tree, const CCtrlTreeFolderElem* data)
{
    if (IsDatabaseReadOnly() || !tree)
        return;
    const CCtrlTreeFolderElem* active = tree->GetSelectedItem() ? tree->GetFolderData(tree->GetSelectedItem())
                                                                : tree->GetActiveItemData();
    int parentUid = 0;
    int type = foldertype::kNone;
    if (data) {
        parentUid = data->m_uid;
        // A record that is not a plain folder, such as a group, has no type to pass on, so the
        // type of the tree's selected or active folder is used, and kNone when there is neither.
        type = data->m_itemKind == treeitemkind::kFolder ? data->m_folderType : active ? active->m_folderType : type;
    } else if (active) {
        parentUid = active->m_uid;
        type = active->m_folderType;
    }
    // These two types stand below a calendar, and a folder made from one of them is to be an
    // events folder.
    if (type == foldertype::kCalendarNotes || type == foldertype::kCalendarTasks)
        type = foldertype::kEvents;
    INT_PTR result = IDCANCEL;
    CFolderNewDlg dialog(*m_items, TRUE, parentUid, type, this);
    {
        // The block ends the modal state before the result is handled, so rebuilding the trees or
        // opening the properties sheet does not happen inside it.
        EnterModalState modal(MainWindow());
        result = dialog.DoModal();
    }
    // IDABORT is the dialog's report that the folders no longer match; the trees are repaired and
    // the method then leaves, as for Cancel.
    if (result == IDABORT)
        RebuildAfterMismatch();
    if (result != IDOK)
        return;
    AddNewFolderNode(dialog.GetNewFolder().m_uid, TRUE);
}

// The folder must already be in the program's folder tree, because the trees are made from that.
// If it is missing, the folder tree is read again from the database and the result is FALSE. A
// folder that is there but has no item in the Folders tree still gives TRUE; it is merely not
// scrolled to.
BOOL CNavigationBar::AddNewFolderNode(int folderUid, BOOL openProperties)
{
    if (!m_storage || !m_storage->FindByUid(folderUid)) {
        QLOG_ERROR(E_FAIL, CString(u"A new folder is missing from the folder tree"));
        RebuildAfterMismatch();
        return FALSE;
    }
    RebuildAfterFolderChange();
    if (CNavigationTreeCtrl* folders = GetTreeOfSection(CNavigationTreeCtrl::kFoldersSection))
        if (HTREEITEM item = folders->FindFolderItemByUid(folderUid)) {
            folders->EnsureVisible(item);
            folders->SyncScrollBars();
        }
    // Looked up again after the rebuild instead of keeping the element found before it.
    const CDbTreeFolderElem* folder = m_storage->FindByUid(folderUid);
    // The new folder's own properties, whichever folder the tree has selected.
    if (openProperties && folder && folder->m_folderType != foldertype::kContacts && m_folderSettingsCommands)
        ShowFolderPropertiesOfUid(folderUid);
    return TRUE;
}

// Gives two results: the names of the active tree's groups, added to the list without clearing it,
// and that tree's section, or 255 when there is no tree with a window. Groups are found among the
// root items only.
int CNavigationBar::GetGroupNames(std::vector<CString>& names) const
{
    const CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    if (!tree || !tree->GetSafeHwnd())
        return 255;
    for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root))
        if (const CCtrlTreeFolderElem* data = tree->GetFolderData(root);
            data && data->m_itemKind == treeitemkind::kFolderGroup)
            names.push_back(data->m_name);
    return tree->GetSection();
}

// The rebuild makes new items, so the group is found afterwards by its uid. The kind is compared
// as well, because a root item need not be a group. Not finding it is logged and changes nothing
// more.
void CNavigationBar::AddGroupNode(const CDbFolderGroupObj& group)
{
    RebuildAfterFolderChange();
    CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    if (!tree)
        return;
    for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root))
        if (const CCtrlTreeFolderElem* data = tree->GetFolderData(root);
            data && data->m_itemKind == treeitemkind::kFolderGroup && data->m_uid == group.m_uid) {
            tree->EnsureVisible(root);
            tree->SyncScrollBars();
            return;
        }
    QLOG_ERROR(E_FAIL, CString(u"A new folder group is missing from its tree"));
}

// ---- Move, delete, empty ----------------------------------------------------------------------------

void CNavigationBar::MoveFolder()
{
    CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    // With nothing selected the active item stands in, so the main window's command still has a
    // folder to work on.
    MoveFolderOf(tree, tree ? (tree->GetSelectedItem() ? tree->GetSelectedItem() : tree->GetActiveItem()) : nullptr);
}

// The dialog only chooses the target; the move itself runs in the Folders tree through
// MoveFolderTo. The folder's data are copied before the dialog opens, because a folder created
// inside it rebuilds the trees at once and the caller's item and record may then be gone. After
// the dialog the items are found again by uid.
void CNavigationBar::MoveFolderOf(CNavigationTreeCtrl* tree, HTREEITEM item)
{
    if (IsDatabaseReadOnly() || !tree || !item)
        return;
    const CCtrlTreeFolderElem* data = tree->GetFolderData(item);
    if (!data)
        return;
    CFolderInfo moved;
    moved.CopyFolderInfo(*data);
    CMoveCopyFolderToFolderDlg dialog(*m_items, moved, FALSE, this);
    dialog.m_onFolderCreated = [this](const CDbTreeFolderElem& folder) { AddNewFolderNode(folder.m_uid, FALSE); };
    INT_PTR result = IDCANCEL;
    {
        EnterModalState modal(MainWindow());
        result = dialog.DoModal();
    }
    if (result == IDABORT)
        RebuildAfterMismatch();
    if (result != IDOK)
        return;
    // The Folders tree does the move: the folder may have been reached from a group tree.
    CNavigationTreeCtrl* folders = GetTreeOfSection(CNavigationTreeCtrl::kFoldersSection);
    if (!folders)
        return;
    HTREEITEM movedItem = folders->FindFolderItemByUid(moved.m_uid);
    // A uid of 0 means the top of the hierarchy, which is the first root item. Other targets are
    // searched as folders first and, if that finds nothing, among the root items by the loop
    // below.
    HTREEITEM target = dialog.m_selectedFolder.m_uid ? folders->FindFolderItem(dialog.m_selectedFolder.m_uid, FALSE)
                                                     : folders->GetRootItem();
    if (!target) {
        for (HTREEITEM root = folders->GetRootItem(); root && !target; root = folders->GetNextSiblingItem(root))
            if (const CCtrlTreeFolderElem* rootData = folders->GetFolderData(root);
                rootData && rootData->m_uid == dialog.m_selectedFolder.m_uid)
                target = root;
    }
    if (!movedItem || !target || target == movedItem)
        return;
    // Already directly below the target: there is nothing to store, so the user only hears a beep.
    if (folders->GetParentItem(movedItem) == target) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    const CCtrlTreeFolderElem* active = folders->GetActiveItemData();
    // Settled before the move, since the active record may not outlive the trees being made again.
    const bool wasActive = active && active->m_uid == moved.m_uid;
    if (wasActive)
        folders->SetDragActiveUid(moved.m_uid);
    MoveFolderTo(*folders, movedItem, target);
    // Cleared whether or not the move succeeded, so that the uid does not linger into a later one.
    if (wasActive)
        folders->SetDragActiveUid(0);
}

void CNavigationBar::DeleteFolder()
{
    CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    DeleteFolderOf(tree, tree ? (tree->GetSelectedItem() ? tree->GetSelectedItem() : tree->GetActiveItem()) : nullptr);
}

void CNavigationBar::DeleteFolderOf(CNavigationTreeCtrl* tree, HTREEITEM item)
{
    if (IsDatabaseReadOnly() || !tree || !item)
        return;
    const CCtrlTreeFolderElem* data = tree->GetFolderData(item);
    if (!data)
        return;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Any one of three conditions deletes for good. An internet calendar never goes into Deleted
    // Items, a folder already there has nowhere further to go, and Shift is the user's own wish.
    // The high bit of GetKeyState means the key is down.
    const BOOL permanent = data->m_rootType == folderroot::kInternetCalendars || data->IsDeleted() || shift;
    DeleteTreeItem(*tree, item, permanent);
}

// The order is question, database, program's folder tree, trees. A failure in the database returns
// before anything in memory has changed, so the trees go on showing what is stored. FALSE also
// stands for a wrong item or any answer but Yes.
BOOL CNavigationBar::EmptyDeletedItems(CNavigationTreeCtrl& tree, HTREEITEM item)
{
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    if (!data || !data->IsSystem() || data->m_folderType != kBinFolderType || !m_items || !m_storage)
        return FALSE;
    // The uid is kept so that the element can be found in the folder tree after the question and
    // the database work.
    const int binUid = data->m_uid;
    int answer = IDNO;
    {
        EnterModalState modal(MainWindow());
        answer = ::MessageBoxW(m_hWnd,
                               u"Are you sure you want to permanently delete all items and subfolders in the "
                               u"'Deleted Items' folder?",
                               u"Quorvane", MB_YESNOCANCEL | MB_ICONWARNING);
    }
    if (answer != IDYES)
        return FALSE;
    if (const CLogMan* log = GetAppLog(); log->IsOpen() && log->m_flushEachLine != 0)
        GetAppLog()->WriteLine(data->m_name, 1, __FILE__, __LINE__);
    if (const HRESULT hr = m_items->EmptyDeletedItems(); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    CDbTreeFolderElem* bin = m_storage->FindByUid(binUid);
    if (!bin) {
        RebuildAfterMismatch();
        return FALSE;
    }
    // Runs from the last child to the first, because each deletion shortens the list: with three
    // children it takes 2, 1, 0, and no index is skipped. A child that cannot be removed is logged
    // and the rest still go.
    for (int i = bin->GetChildCount() - 1; i >= 0; --i)
        if (!bin->DeleteChild(bin->GetChildAt(i)->m_uid))
            QLOG_ERROR(E_FAIL, CString(u"A deleted folder could not leave the folder tree"));
    RebuildAfterFolderChange();
    NotifyFoldersChanged();
    if (CNavigationTreeCtrl* active = GetActiveTreeCtrl())
        active->PostFolderRequest(CNavigationTreeCtrl::kOpenFolderFocus);
    return TRUE;
}

void CNavigationBar::RebuildAfterMismatch()
{
    // The program's folder tree is read again and the trees made from it: what the database holds wins.
    if (m_items && m_items->ReloadFolderTree() != 0) {
        // Without a folder tree read from the database there is nothing to make the trees from, so
        // they are not rebuilt. Without an item manager the reading is skipped and the trees are
        // made from the folder tree as it stands.
        OnFatalMismatch();
        return;
    }
    RebuildAfterFolderChange();
}

// ---- Moving up and down in a group tree -------------------------------------------------------------

void CNavigationBar::MoveTreeItem(CNavigationTreeCtrl& tree, HTREEITEM item, BOOL up)
{
    // A move is stored first and shown second. If storing fails the tree is untouched; if the tree
    // then cannot follow, it is made again from the database. In both branches a place is given by
    // the item to stand after, and none means first, passed as uid 0 to the database and as
    // TVI_FIRST to the tree.
    auto* groups = dynamic_cast<CNavigationGroupTreeCtrl*>(&tree);
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    if (!groups || !data || IsDatabaseReadOnly() || !groups->CanMoveItem(item, up))
        return;
    if (data->m_itemKind == treeitemkind::kFolderGroup) {
        HTREEITEM neighbour = up ? tree.GetPrevSiblingItem(item) : tree.GetNextSiblingItem(item);
        if (!neighbour)
            return;
        // With groups A, B, C, moving C up finds neighbour B and places C after A; moving B up
        // finds nothing before A, so B becomes first; moving A down places it after B.
        HTREEITEM after = up ? tree.GetPrevSiblingItem(neighbour) : neighbour;
        const CCtrlTreeFolderElem* afterData = after ? tree.GetFolderData(after) : nullptr;
        if (after && !afterData) {
            QLOG_ERROR(E_FAIL, CString(u"A group item without its record"));
            return;
        }
        if (!StoreGroupMove(data->m_uid, afterData ? afterData->m_uid : 0))
            return;
        if (!groups->MoveGroupItem(item, after ? after : TVI_FIRST))
            RebuildAfterMismatch();
        return;
    }
    HTREEITEM group = tree.GetParentItem(item);
    HTREEITEM previous = tree.GetPrevSiblingItem(item);
    HTREEITEM next = tree.GetNextSiblingItem(item);
    HTREEITEM newGroup = group;
    HTREEITEM after = nullptr;
    if (up && previous) {
        // One place up means standing after the item before the previous one: in X, Y, Z, moving Z
        // up puts it after X, and moving Y up leaves no such item, so Y becomes first.
        after = tree.GetPrevSiblingItem(previous);
    } else if (!up && next) {
        after = next;
    } else {
        // The folder is at the edge of its group and moves on to the nearest group in that
        // direction with the same root type, skipping groups of other types. If there is none,
        // nothing happens.
        const CCtrlTreeFolderElem* groupData = tree.GetFolderData(group);
        newGroup = nullptr;
        for (HTREEITEM other = up ? tree.GetPrevSiblingItem(group) : tree.GetNextSiblingItem(group); other;
             other = up ? tree.GetPrevSiblingItem(other) : tree.GetNextSiblingItem(other))
            if (const CCtrlTreeFolderElem* otherData = tree.GetFolderData(other);
                otherData && groupData && otherData->m_rootType == groupData->m_rootType) {
                newGroup = other;
                break;
            }
        if (!newGroup)
            return;
        // Going up, the folder enters the other group at its end, so the last child is sought.
        // Going down, after stays null and the folder becomes the first there. Either way it moves
        // by just one place on the screen.
        if (up)
            for (HTREEITEM child = tree.GetChildItem(newGroup); child; child = tree.GetNextSiblingItem(child))
                after = child;
    }
    const CCtrlTreeFolderElem* afterData = after ? tree.GetFolderData(after) : nullptr;
    const CCtrlTreeFolderElem* newGroupData = tree.GetFolderData(newGroup);
    const CCtrlTreeFolderElem* oldGroupData = tree.GetFolderData(group);
    if (!newGroupData || !oldGroupData)
        return;
    if (!StoreFolderGroupMove(data->m_uid, afterData ? afterData->m_uid : 0, newGroupData->m_uid, oldGroupData->m_uid))
        return;
    if (!groups->MoveFolderItem(item, newGroup, after ? after : TVI_FIRST)) {
        RebuildAfterMismatch();
        return;
    }
    // Only a change of group can alter the groups' check states. Both the one entered and the one
    // left are worked out again, after the active folder's own check has been seen to.
    if (newGroup != group) {
        groups->EnsureActiveChecked();
        groups->UpdateGroupCheck(newGroup);
        groups->UpdateGroupCheck(group);
    }
}
