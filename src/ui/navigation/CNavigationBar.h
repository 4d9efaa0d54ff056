// CNavigationBar: the navigation pane at the left of the main window (control id 700): a page per
// section, each holding one folder tree (Calendar, Contacts, Notes, Tasks and the Folders section's
// tree of the whole hierarchy), with the information strip and its folder search box above them. The
// bar fills the four group trees from the user's folder groups and the plain trees from the program's
// folder tree, keeps them in step after folder changes, can widen itself over the view for a moment
// ("extend") and keeps its size in the profile ("Window" "NB", "NBS", "NBE").
#pragma once

#include "dbman/INavigationPane.h"
#include "draw/CGdiObject.h"
#include "ui/extensions/CVLMFCSectionBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"
#include "ui/navigation/CNavigationTreeState.h"
#include "ui/navigation/LibraryExport.h"

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CCategoryMan;
class CFolderColorMenuButton;
class CFolderColorPopupMenu;
class CDbFolderGroupObj;
class CDbFolderObj;
class CDbFolderGroupObjStorage;
class CDbTreeFolderElem;
class CDbTreeFolderStorage;
class CItemObjMan;
class CNavigationBarInfoPane;

// The sub-menus of the folder context menu (menu 364), by the item under the pointer.
namespace foldermenu {
constexpr int kNone = 0;
constexpr int kGroup = 1;
constexpr int kFolderTree = 2;
constexpr int kFolder = 3;
constexpr int kCalendar = 4;
constexpr int kDeletedItems = 5;
constexpr int kGoogleGroup = 6;
constexpr int kFolderDummy = 7;
} // namespace foldermenu

class QRVN_UINAVIGATION_EXPORT CNavigationBar : public CVLMFCSectionBar, public INavigationBar, public INavigationPane {
    DECLARE_DYNAMIC(CNavigationBar)
public:
    // Control ids of the five trees, in the order of the tabs.
    static constexpr UINT kTreeIds[5] = {701, 702, 703, 704, 705};
    // The timer that ends a widening once the focus has been out of the pane for the timeout, measured
    // on the controls' clock (tests let that time pass without waiting); the timer only looks again.
    static constexpr UINT_PTR kExtendTimer = 60448;
    static constexpr UINT kExtendTimeout = 700;
    // The pane's least size in pixels at 96 DPI; it keeps it at the screen's DPI.
    static constexpr int kMinWidth = 120;
    static constexpr int kMinHeight = 341;

    // What ends the program after the trees could not be made to match the folders (the fatal
    // procedure); null: logged only.
    using FatalHandler = std::function<void(HRESULT)>;

    // The folder tree of the program (not owned) and its categories (the hidden default's name heads a
    // synchronized contacts folder's groups; may be null).
    CNavigationBar(CDbTreeFolderStorage* storage, const CCategoryMan* categories, FatalHandler fatal);
    ~CNavigationBar() override;

    using CVLMFCSectionBar::Create;
    // ---- INavigationBar ----
    BOOL Create(CFrameWndEx* frame, const RECT& rect, UINT id) override;
    CDockablePane* GetPane() override { return this; }
    int TabIndexOfSection(int section) const override { return FindTabBySection(section); }
    int GetActiveTab() const override;
    BOOL SetActiveTab(int tab) override;
    int SectionOfTab(int tab) const override;
    int SectionFromCommand(UINT command) const override { return GetSectionForCommand(command); }
    CWnd* GetTabControl() override;
    void GetActiveFolders(CArray<CFolderInfo>& folders) const override;
    const CFolderInfo* GetSelectedFolder() const override { return GetSelectedFolderInfo(); }
    UINT GetActiveTreeId() const override;
    const CCtrlTreeFolderElem* GetSelectedNode() const override;
    BOOL SelectFolder(int folderUid) override;
    BOOL SelectSectionFolder(int section, int folderUid) override { return SelectFolderInSection(section, folderUid); }
    void SyncScrollBars() override;
    void ReloadFolders(BOOL connected, CDbManager* db, int reason) override;
    void StoreTreeState() override;
    void RestoreTabOrder() override;
    void ReloadPages() override;
    BOOL IsExtended() const override { return m_extended; }
    void SetExtendedWidth(BOOL extend) override { ExtendPane(extend); }
    using CVLMFCSectionBar::SaveState;
    void SaveState() override;
    using CVLMFCSectionBar::LoadState;
    void LoadState(const RECT& freeClient) override;
    BOOL GetShownOnLoad() const override { return m_visible; }
    void OnSysColorChange() override { ApplyVisualStyle(); }

    // ---- INavigationPane (the expanded state the database keeps) ----
    INavigationTree& GetFolderTree() override { return m_folderState; }
    INavigationTree& GetGroupTree(int index) override { return m_groupStates[size_t(index)]; }

    // ---- Folder changes made in the trees ----
    // The item manager that stores them (not owned; null: the trees change nothing).
    void SetItemManager(CItemObjMan* items) { m_items = items; }
    // No item manager, or a connection the user may only read.
    bool IsDatabaseReadOnly() const;
    // Stores a folder's or group's new name (the tree checked it) and shows it in every tree.
    BOOL RenameTreeItem(const CCtrlTreeFolderElem& renamed);
    // The folder's or group's items in all trees take the new name (the Folders tree sorts again).
    void UpdateFolderNameInTrees(const CCtrlTreeFolderElem& renamed);
    // Moves a folder of the Folders tree below the target folder (not into its own subtree, not next
    // to a folder of the same name); into the Deleted Items folder it is deleted, out of it restored.
    BOOL MoveFolderTo(CNavigationTreeCtrl& tree, HTREEITEM item, HTREEITEM target);
    // The warning of a move onto a folder that already holds one of the same name.
    static void WarnSameNameInDestination(HWND owner);
    // Store a group's new place (after the group of afterUid, 0: first) and a folder's new place in a
    // group (after the folder of afterUid, 0: first) out of the group fromGroupUid; an error is shown and
    // gives FALSE.
    BOOL StoreGroupMove(int groupUid, int afterUid);
    BOOL StoreFolderGroupMove(int folderUid, int afterUid, int groupUid, int fromGroupUid);
    // The fatal procedure: the trees do not match the folders even after they were made again.
    virtual void OnFatalMismatch();
    // Deletes a folder: into the Deleted Items folder, or for good when permanent, after the question.
    BOOL DeleteTreeItem(CNavigationTreeCtrl& tree, HTREEITEM item, BOOL permanent);
    // Removes a folder group of a group tree after the question.
    BOOL RemoveGroup(CNavigationTreeCtrl& tree, HTREEITEM item);

    // The tree of the active tab; null without one.
    CNavigationTreeCtrl* GetActiveTreeCtrl() const;
    // The tree serving a section (2 .. 6); null for any other.
    CNavigationTreeCtrl* GetTreeOfSection(int section) const;
    CNavigationTreeCtrl* GetTreeOfTab(int tab) const;
    const CFolderInfo* GetSelectedFolderInfo() const;
    // Commands 35110 .. 35114: the section of the tab at that place of the tab order; 3 otherwise.
    int GetSectionForCommand(UINT command) const;
    int FindTabBySection(int section) const;
    BOOL SelectFolderInSection(int section, int folderUid);

    // Widens the pane over the view to show every name (or restores its width). Nothing when it is
    // already so.
    void ExtendPane(BOOL extend);
    // Ends a widening and gives the window the focus (none: the focus stays).
    void EndExtendAndFocus(CWnd* focus);
    // The width the pane takes when widened (0 until first computed).
    int GetExtendedWidth() const { return m_extendedWidth; }
    // The text of the folder search box for the tree (null: the active one); the same text twice
    // changes nothing.
    void SetFolderSearchText(const CString& text, CNavigationTreeCtrl* tree);
    BOOL FocusSearchBox() override;

    // ---- Folder commands (CNavigationBarCommands.cpp) ----
    // The main window's New Folder, Move Folder and Delete Folder: the active tree's selected folder.
    void NewFolder() override;
    void MoveFolder() override;
    void DeleteFolder() override;
    int GetGroupNames(std::vector<CString>& names) const override;
    // The group the group dialog made joins the active tree (the trees are made again from the database).
    void AddGroupNode(const CDbFolderGroupObj& group) override;
    // The context menu of the tree's item under the screen point ((-1, -1): the selected item, from
    // the keyboard), and the command chosen carried out.
    void ShowFolderContextMenu(CNavigationTreeCtrl& tree, CPoint screen);
    // The sub-menu of menu 364 for the item (null: none under the pointer); foldermenu::.
    int ContextMenuIndexOf(const CNavigationTreeCtrl& tree, HTREEITEM item) const;
    // Takes out and disables the sub-menu's commands as the item and the tree allow.
    void FitFolderMenu(HMENU menu, int index, CNavigationTreeCtrl& tree, HTREEITEM item) const;
    void RunFolderMenuCommand(UINT command, CNavigationTreeCtrl& tree, HTREEITEM item);
    // The sub-menu shown last (-1: none yet).
    int GetLastMenuIndex() const { return m_lastMenuIndex; }
    // The new-folder dialog below the item's folder (null data: the tree's selected one); on OK the
    // trees show the new folder.
    void NewFolderIn(CNavigationTreeCtrl* tree, const CCtrlTreeFolderElem* data);
    // The trees show a folder a dialog has made (already in the program's folder tree).
    BOOL AddNewFolderNode(int folderUid, BOOL openProperties);
    // The move dialog for the item's folder; on OK the folder moves below the chosen one (onto its
    // own parent: a beep).
    void MoveFolderOf(CNavigationTreeCtrl* tree, HTREEITEM item);
    // Deletes the item's folder: for good for an internet calendar, a folder already deleted or with
    // Shift held down, else into Deleted Items; after the question.
    void DeleteFolderOf(CNavigationTreeCtrl* tree, HTREEITEM item);
    // Empties the Deleted Items folder (the item must be it) after the question.
    BOOL EmptyDeletedItems(CNavigationTreeCtrl& tree, HTREEITEM item);
    // Moves a group, or a folder within and across the groups of its root type, one place up or down.
    void MoveTreeItem(CNavigationTreeCtrl& tree, HTREEITEM item, BOOL up);
    // The trees and the program's folder tree disagree: the folder tree is read again and the trees
    // made from it; only when that fails the fatal procedure runs.
    void RebuildAfterMismatch();
    // Whether the folder-settings commands (properties, default folder, holidays) have a window here.
    void SetFolderSettingsCommands(BOOL offered) { m_folderSettingsCommands = offered; }

    // ---- Folder settings (CNavigationBarProperties.cpp) ----
    // The properties sheet of the item's folder (null: the active tree's selected one); after a stored
    // change the folder tree, the trees and the windows that show folder data follow.
    void ShowFolderProperties() override;
    void ShowFolderPropertiesOf(const CCtrlTreeFolderElem* itemData);
    void ShowFolderPropertiesOfUid(int folderUid);
    // The program's folder element takes the sheet's values; what changed is refreshed.
    void ApplyFolderProperties(CDbTreeFolderElem& element, const CDbTreeFolderElem& edited);
    // The item's folder (null: the selected one) becomes the default of its type (3 to 6).
    void MarkFolderAsDefault(const CCtrlTreeFolderElem* itemData);
    // The address given (a link handed to the program) or asked for with the subscription dialog is
    // downloaded, and the properties sheet of the new subscription creates it.
    void SubscribeToInternetCalendar(const CString* address) override;
    // The holidays dialog over the list of holiday calendars; the chosen ones are subscribed.
    void AddHolidays() override;
    // The folder colour pop-up for the item's folder at the screen point, showing its present pair; the
    // pair chosen there (or through "Custom Colors...") is stored by OnFolderColorPicked.
    void OpenFolderColorMenu(CNavigationTreeCtrl& tree, HTREEITEM item, CPoint screen);
    // The open colour pop-up (null: none).
    CFolderColorPopupMenu* GetFolderColorMenu() const;
    // Stores the folder's three colours for the user (0xFF000000: none) and shows them in the trees,
    // the active view and the support pane; a failure is shown and changes nothing.
    HRESULT SetFolderColors(int folderUid, COLORREF text, COLORREF background, COLORREF frame);
    const CString& GetFolderSearchText() const { return m_searchText; }
    CNavigationBarInfoPane* GetInfoPane() const { return m_infoPane.get(); }
    // The trees' background, tooltips and scroll bars again after a theme or colour change.
    void ApplyVisualStyle();
    // The trees' normal and bold fonts from the window's font and the "Nav" "Font" setting.
    void CreateTreeFonts();
    HFONT GetTreeFont() const { return m_treeFont; }

    void GetMinSize(CSize& size) const override;
    CWnd* CreateInfoBox(CWnd* parent) override;
    // How many times the bar was repainted after a reload, and the reason of the last reload asked
    // for (-1: none yet).
    int GetRepaintCount() const { return m_repaints; }
    int GetLastReloadReason() const { return m_lastReloadReason; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tree reported a key for the pane (Tab, Enter, Escape, Space).
    BOOL OnTreeKeyDown(CNavigationTreeCtrl& tree, WORD key);
    // The Delete key on a tree's selected item (a system folder, a root, a Google folder or an internet
    // calendar beep); Shift, or a folder already deleted, deletes for good.
    void DeleteSelectedFolder(CNavigationTreeCtrl& tree);

private:
    int OnCreateBar(CREATESTRUCTW* cs);
    void OnExtendTimer();
    // The trees learn whether the pane is widened (a choice then sends the focus to the view).
    void SetInExtendedState();
    // Fills the four section trees from the folder groups; false on a mismatch with the folder tree
    // or a failed insertion (logged).
    bool FillGroupTrees(const CDbFolderGroupObjStorage& groups);
    // One group and its entries (in list order); the program's folders by uid.
    bool FillGroup(CNavigationGroupTreeCtrl& tree, const CDbFolderGroupObj& group,
                   const std::vector<const CDbFolderObj*>& groupEntries,
                   const std::unordered_map<int, const CDbTreeFolderElem*>& folders);
    // One pass of the reload after the trees were emptied; false when the trees and the folders do
    // not match.
    bool RebuildTrees(CDbManager& db, const CFolderInfo* selectedBefore, int calendarActive,
                      const std::array<int, 7>& activeBefore);
    void ClearSectionTrees();
    // The program's folder tree follows a move in the database: the element goes below its new
    // parent, deleted with it or restored with it; the trees are made again from it.
    bool ReparentFolder(CDbTreeFolderElem& element, CDbTreeFolderElem& newParent);
    void RebuildAfterFolderChange();
    void Repaint();
    CNavigationGroupTreeCtrl* GroupTreeOfSection(int section) const;
    // After new internet calendars: the folder tree read again, their group expanded, the trees made
    // again, the first new folder shown; the synchronization schedule follows.
    void FinishSubscriptions(CNavigationTreeCtrl* tree, int firstFolderUid);
    // The colour pop-up's command: the pair picked, or the custom colours dialog, for its folder.
    void OnFolderColorPicked();
    LRESULT OnFolderColorMenuClosed();
    // The windows that show folder colours follow a change of them (inDateNavigator: the folder's days
    // are marked in the navigator).
    void ReloadSupportPane();

    CDbTreeFolderStorage* m_storage;
    const CCategoryMan* m_categories;
    FatalHandler m_fatal;
    CDbManager* m_db = nullptr;
    CItemObjMan* m_items = nullptr;

    CNavigationGroupTreeCtrl m_calendarTree;
    CNavigationGroupTreeCtrl m_contactsTree;
    CNavigationTreeCtrl m_notesTree;
    CNavigationGroupTreeCtrl m_tasksTree;
    CNavigationTreeCtrl m_foldersTree;
    CNavigationTreeState m_folderState{m_foldersTree};
    std::array<CNavigationTreeState, 4> m_groupStates{CNavigationTreeState(m_calendarTree),
                                                      CNavigationTreeState(m_contactsTree),
                                                      CNavigationTreeState(m_notesTree),
                                                      CNavigationTreeState(m_tasksTree)};
    std::unique_ptr<CNavigationBarInfoPane> m_infoPane;

    HFONT m_treeFont = nullptr;
    HFONT m_treeBoldFont = nullptr;
    HFONT m_captionFont = nullptr;
    BOOL m_visible = TRUE;
    int m_extendedWidth = 0;
    BOOL m_extended = FALSE;
    CRect m_restoredRect;
    UINT_PTR m_extendTimer = 0;
    DWORD m_focusSeenInside = 0; // the controls' clock when the widened pane last held the focus
    CString m_searchText;
    int m_repaints = 0;
    int m_lastReloadReason = -1;
    int m_lastMenuIndex = -1;
    BOOL m_folderSettingsCommands = TRUE;
    // The colour pop-up of the context menu, its palette and the folder it is for.
    std::unique_ptr<CFolderColorMenuButton> m_colorButton;
    CPalette m_colorPalette;
    int m_colorFolderUid = 0;
};
