// CNavigationTreeCtrl: a folder tree of the navigation pane (the Notes and Folders pages; the group
// trees of the other sections derive from it). It fills itself from the program's folder tree, keeps
// exactly one active folder (the one whose items the views show), and tells the main window when the
// user chooses another. Each item carries a CCtrlTreeFolderElem that the tree owns and deletes when
// the item goes.
#pragma once

#include "controls/CTreeCtrl.h"
#include "controls/CustomDraw.h"
#include "framework/MessageMap.h"
#include "items/CCtrlTreeFolderElem.h"
#include "platform/base/Containers.h"
#include "ui/controls/CEditTreeItem.h"
#include "ui/extensions/CVLMFCToolTipCtrl.h"
#include "ui/navigation/CNavigationDropTarget.h"
#include "ui/navigation/LibraryExport.h"
#include "ui/navigation/NavigationTreeMetrics.h"

class CDbTreeFolderElem;
class CDbTreeFolderStorage;
class CNavigationBar;

class QRVN_UINAVIGATION_EXPORT CNavigationTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CNavigationTreeCtrl)
public:
    // The sections a tree serves (2 Folders, 3 .. 6 the item kinds, 255 any).
    static constexpr int kFoldersSection = 2;
    static constexpr int kAnySection = 255;
    // The request posted to the main window (WM_APP) when the user chooses a folder: 17 for a
    // choice in the pane, 16 for Enter and for a choice while the pane is widened over the canvas.
    static constexpr WPARAM kOpenFolder = 16;
    static constexpr WPARAM kOpenFolderFocus = 17;

    CNavigationTreeCtrl() = default;
    ~CNavigationTreeCtrl() override = default;

    // Creates the control for the section (its fallback folder type: 3 .. 6, 254 for Folders).
    virtual BOOL CreateTree(int section, int defaultFolderType, COLORREF backColor, CWnd* parent, UINT id);
    virtual BOOL IsGroupTree() const { return FALSE; }
    virtual BOOL HasCheckBoxes() const { return FALSE; }
    // Whether the item is a folder the section's views can show: a folder (not a root or group) of
    // the section's type; the Folders tree takes every folder.
    virtual BOOL IsSectionFolder(const CCtrlTreeFolderElem* data) const;
    // The folders the views show: the active one.
    virtual void GetActiveFolders(CArray<CFolderInfo>& folders) const;
    // The tree's answer to its own TVN_SELCHANGED (the owner does not see it); TRUE when a mouse
    // choice was taken up.
    virtual BOOL OnSelChanged(const NMTREEVIEW* change);
    // Enter or Space on an item: makes it the active folder and tells the main window.
    virtual BOOL ActivateItem(HTREEITEM item);
    virtual BOOL ToggleCheck(HTREEITEM item) { return ActivateItem(item); }
    // The tree's options read again from the profile after the user changed them (the active folder's
    // own colour); TRUE when the tree must be filled again (its check boxes came or went).
    virtual BOOL ReadOptions();
    // A folder was added to or removed from the program's folder tree.
    virtual BOOL AddFolder(CDbTreeFolderElem* element);
    virtual BOOL RemoveFolder(CDbTreeFolderElem* element);

    // The program's folder tree the items come from (not owned).
    void SetFolderStorage(CDbTreeFolderStorage* storage) { m_storage = storage; }
    CDbTreeFolderStorage* GetFolderStorage() const { return m_storage; }
    // Where the folder requests go; null: the program's main window.
    void SetRequestWindow(HWND window) { m_requestWindow = window; }
    void SetShowDeletedFolders(BOOL show) { m_showDeletedFolders = show; }
    // The navigation bar says when it is widened over the canvas: a choice then opens the folder
    // with the focus in the view.
    void SetInExtendedPane(BOOL extended) { m_inExtendedPane = extended; }
    int GetSection() const { return m_section; }
    int GetDefaultFolderType() const { return m_defaultFolderType; }

    // The items again from the folder tree: collapsed items stay collapsed, the active folder stays
    // active (else the last one the profile remembers, else the first system folder of the fallback
    // type). FALSE for a section without a tree, a failed insertion or no folder to activate.
    BOOL Rebuild();
    // The same without painting the tree in between.
    BOOL RebuildLocked();
    // Inserts the element and the children that pass the filter (1: every folder type) below parent.
    BOOL AddFolderSubtree(const CDbTreeFolderStorage& storage, HTREEITEM parent, const CDbTreeFolderElem& element,
                          int typeFilter, BOOL expand);
    // Inserts an item for the data, which it then owns; 0 (the caller keeps the data) on failure.
    HTREEITEM InsertFolderItem(HTREEITEM parent, CCtrlTreeFolderElem* data, HTREEITEM insertAfter);
    // The Folders tree follows a folder moved below another; the active folder stays active when it
    // still exists, else the system contacts folder takes over and the main window is told.
    BOOL ReinsertMovedFolder(const CDbTreeFolderElem& element, const CDbTreeFolderElem& newParent);

    // Refused for a disabled item and the active one.
    BOOL SetActiveItem(HTREEITEM item);
    void EnsureActiveItem();
    HTREEITEM GetActiveItem() const { return m_activeItem; }
    // The owner forgets the active item when it is deleted.
    void ClearActiveItem() { m_activeItem = nullptr; }
    CCtrlTreeFolderElem* GetActiveItemData() const { return GetFolderData(m_activeItem); }
    CCtrlTreeFolderElem* GetFolderData(HTREEITEM item) const;
    // The uid of the folder active when a drag began (kept active across a move).
    void SetDragActiveUid(int uid) { m_dragActiveUid = uid; }

    // Check states: 0 clear, 1 checked, 2 partly checked (groups); always 0 without check boxes.
    int GetCheck(HTREEITEM item) const;
    void SetCheck(HTREEITEM item, int check);
    BOOL IsChecked(HTREEITEM item) const { return GetCheck(item) == 1; }

    // Finding items (0 when none): by uid (groups included when asked) or, with uid 0, the system
    // folder of the type, in the item and then its subtree.
    HTREEITEM FindInSubtree(HTREEITEM item, int uid, int folderType, BOOL includeGroups) const;
    HTREEITEM FindFolderItem(int uid, BOOL includeGroups) const;
    HTREEITEM FindFolderItemByUid(int uid) const;
    HTREEITEM FindSystemFolderItem(int folderType) const;
    HTREEITEM FindSystemGroupItem(int folderType) const;
    // The children of the item in name order, case ignored.
    void SortChildrenByName(HTREEITEM item);
    // Where the keys the owner handles go (TVN_KEYDOWN); null: the parent.
    void SetKeyWindow(HWND window) { m_keyWindow = window; }
    // The folder to select after the item goes: a sibling item folder, else the nearest ancestor
    // that is one (the default calendar below the internet calendars).
    HTREEITEM FindNeighbourFolder(HTREEITEM item) const;
    void GetChildFolderUids(HTREEITEM item, CArray<int, int>& uids) const;
    BOOL IsAncestor(HTREEITEM ancestor, HTREEITEM item) const;

    // The tree's font and the active folder's bold font (not owned); the row geometry follows them
    // and the screen's DPI.
    void SetFonts(HFONT font, HFONT boldFont);
    const NavigationTreeMetrics& GetMetrics() const { return m_metrics; }
    // The text whose occurrences are highlighted in the names (other names dimmed); empty for none.
    void SetFilterText(const CString& text, BOOL redraw);
    const CString& GetFilterText() const { return m_filterText; }
    // Whether the active folder's row is filled with the folder's own colour.
    void SetColourFolders(BOOL colour) { m_colourFolders = colour; }
    BOOL GetColourFolders() const { return m_colourFolders; }
    BOOL GetShowColourBoxes() const { return m_showColourBoxes; }

    // The largest right edge of an item's text (every level, collapsed ones included) plus 3: how
    // wide the pane must be to show every name.
    int GetContentRight() const;
    // The tooltip of a name the row clips: its first 79 characters and where the tip goes (client
    // coordinates, over the name). FALSE when the name fits.
    BOOL GetClippedNameTip(HTREEITEM item, CString& text, RECT& tip);

    // Posts a folder request with the active folder's uid.
    void PostFolderRequest(WPARAM request) const;
    // Posts a request to the main window.
    void PostRequest(WPARAM request, LPARAM value) const;

    // The navigation bar that stores renames and moves (null: names and folders cannot be changed here).
    void SetNavigationBar(CNavigationBar* bar) { m_bar = bar; }
    CNavigationBar* GetNavigationBar() const { return m_bar; }

    // Renaming in place: an editor over the item's name (a system folder or a root beeps; an item
    // scrolled partly out of view, or too narrow, is not edited). Enter saves, Escape, a press
    // elsewhere or the loss of the focus end it without saving. TRUE when the editor opened.
    BOOL EditItemLabel(HTREEITEM item);
    // Ends a visible edit: saves the name when commit is set; the tree takes the focus when refocus is.
    void EndEditItemLabel(BOOL commit, BOOL refocus);
    BOOL IsEditingLabel() const { return m_labelEditor.GetSafeHwnd() && m_labelEditor.IsWindowVisible(); }
    CEditTreeItem& GetLabelEditor() { return m_labelEditor; }
    HTREEITEM GetEditedItem() const { return m_editedItem; }

    // Folders dragged in the Folders tree: the folder being dragged (0: none) and the effect a drop on
    // the target item would take with the keys (DROPEFFECT_NONE where a folder may not go).
    HTREEITEM GetDragSourceItem() const { return m_dragSourceItem; }
    int GetDragMode() const { return m_dragMode; }
    // Marks the item as the one dragged (what the drag start does); FALSE for an item that cannot be.
    BOOL BeginFolderDrag(HTREEITEM item);
    void EndFolderDrag();
    DWORD GetFolderDropEffect(HTREEITEM target, DWORD keyState) const;
    // The Deleted Items folder itself (the system folder that takes every kind).
    static bool IsDeletedItemsFolder(const CFolderInfo& folder);
    // Deleted: inside the Deleted Items folder, or that folder itself.
    static bool IsDeletedPlace(const CFolderInfo& folder) { return folder.IsDeleted() || IsDeletedItemsFolder(folder); }

    // Tab, Enter (not with Ctrl), Escape, Space, Delete and F2 go to the owner as TVN_KEYDOWN; a right
    // press never starts the control's own handling and ends an open label edit without saving.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The look after a theme change: the pane's gradient behind the rows (one bitmap shared by the
    // navigation trees, as large as the pane's area; none when the theme's two pane colours are
    // equal), the tooltip's colours from the visual manager, and the drawn scroll bars installed or
    // removed as the manager asks and filled from the control's own scroll information.
    void CreateBackgroundBitmap();
    static bool HasBackgroundBitmap();
    void ApplyToolTipColors();
    void AttachCustomScrollBars();
    void SyncScrollBars();
    // The pane's background over the rectangle (client coordinates): the shared gradient where there
    // is one, else the first pane colour.
    void FillBackground(HDC dc, const RECT& rect) const;
    // Where the in-place tip of the item last asked for goes (screen coordinates).
    const RECT& GetTipRect() const { return m_tipRect; }

protected:
    // Sends the owner the key as the control's TVN_KEYDOWN; FALSE without a parent.
    BOOL NotifyKeyDown(WORD key);
    // A press: on an item's button it opens or closes the item and nothing else; a check box is the
    // group tree's (OnCheckBoxPress); a disabled item beeps; the selected item is reselected, so a
    // click on it is a new choice.
    void OnLButtonDown(UINT flags, CPoint point);
    // A press on an item's check box; true when taken.
    virtual bool OnCheckBoxPress(HTREEITEM) { return false; }
    BOOL OnDeleteItem(NMHDR* header, LRESULT* result);
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    LRESULT OnDestroyMessage(WPARAM, LPARAM);
    // Below the last row the pane's background (the rows paint their own).
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM);
    // The part of the client area below the last row shown (all of it without rows).
    RECT EmptyArea() const;
    // The check box of a row (the group tree's); nothing in the plain tree.
    virtual void DrawCheckBox(HDC, const RECT&, HTREEITEM, const CCtrlTreeFolderElem&, bool /*hot*/, bool /*disabled*/) {}
    // The pane's colours: background, and text for the custom-draw state bits.
    COLORREF PaneBackground() const;
    COLORREF ItemText(UINT state) const;
    BOOL OnSelChangedReflect(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // The state bits of the active item: bold and selected, or with check boxes bold only when checked.
    virtual UINT ActiveStateOf(HTREEITEM item) const;
    // The tree's own tooltip window answers to the pointer over the item under it; the scroll bars,
    // the gradient and the tooltip follow the control's messages.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnCreateMessage(WPARAM, LPARAM);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnScrollChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnItemExpanded(NMHDR* header, LRESULT* result);
    // The control's drag start: a folder of the Folders tree is dragged to another folder.
    BOOL OnBeginDrag(NMHDR* header, LRESULT* result);
    // The whole tree again, when the gradient lies behind the rows (it does not move with them).
    void RepaintOverBackground();

    int m_section = kAnySection;
    int m_defaultFolderType = 255;
    BOOL m_showDeletedFolders = TRUE;
    HTREEITEM m_activeItem = nullptr;
    int m_dragActiveUid = 0;
    BOOL m_inExtendedPane = FALSE;
    BOOL m_showColourBoxes = TRUE;
    BOOL m_colourFolders = TRUE;
    NavigationTreeMetrics m_metrics;

private:
    // A root or an entry that holds no items cannot be opened: beeps.
    bool RefusesActivation(HTREEITEM item) const;
    void CollectCollapsedUids(HTREEITEM item, CArray<int, int>& uids) const;
    HTREEITEM FindOverRoots(int uid, int folderType) const;
    // Any item with the uid, roots included.
    HTREEITEM FindAnyItem(HTREEITEM item, int uid) const;
    static int CALLBACK CompareItemNames(LPARAM first, LPARAM second, LPARAM);

    void ComputeButtonMetrics();
    void PaintRow(HDC dc, const NMTVCUSTOMDRAW& draw, const CCtrlTreeFolderElem& data);
    void PaintName(HDC dc, RECT text, const CCtrlTreeFolderElem& data, COLORREF color, bool bold);
    // The name's shift from the control's text rectangle (the names of roots and groups move left
    // over the empty box column).
    int TextOffset(const CCtrlTreeFolderElem& data) const;
    void ReleaseImages();

    CDbTreeFolderStorage* m_storage = nullptr;
    HFONT m_boldFont = nullptr;
    int m_buttonAreaWidth = -1;
    CString m_filterText;
    HIMAGELIST m_normalImages = nullptr; // blank: reserve the colour-box column
    HIMAGELIST m_stateImages = nullptr;  // blank: reserve the check-box column
    HWND m_requestWindow = nullptr;
    HWND m_keyWindow = nullptr;
    // Table items dropped on a folder node go to the active view.
    CNavigationDropTarget m_dropTarget{*this};
    BOOL m_flatStyle = TRUE;
    BOOL m_noBackgroundBitmap = FALSE;
    // The tree's own tooltip window, subclassed: it follows the item under the pointer.
    CVLMFCToolTipCtrl m_toolTip;
    HTREEITEM m_tipItem = nullptr;
    RECT m_tipRect{};
    CString m_tipText;

    // Handles the tooltip's questions; TRUE when answered.
    BOOL OnToolTipNotify(NMHDR* header, LRESULT* result);
    // The tooltip follows the row under the pointer (a new row is a new tool).
    void FollowPointerForTip(const POINT* pointer);
    // Ends a visible label edit without saving (the tree keeps the focus).
    void CloseLabelEditor();
    // Stores the edited name after the checks (unchanged, system folder, a sibling's name).
    void CommitItemLabel();
    // The label editor's keys and loss of focus; TRUE when it was the editor's.
    BOOL OnLabelEditorNotify(const NMHDR* header, LRESULT* result);

    CNavigationBar* m_bar = nullptr;
    CEditTreeItem m_labelEditor;
    HTREEITEM m_editedItem = nullptr;
    BOOL m_endingEdit = FALSE;
    HTREEITEM m_dragSourceItem = nullptr;
    int m_dragMode = 0;
};

// The profile section that remembers a section's last active folder ("LF"); null for no tree.
QRVN_UINAVIGATION_EXPORT LPCWSTR NavigationTreeProfileSection(int section);
