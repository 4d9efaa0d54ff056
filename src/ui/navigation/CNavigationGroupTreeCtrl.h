// CNavigationGroupTreeCtrl: the navigation tree of the Calendar, Contacts and Tasks pages: folder
// groups at the top, the folders filed in each below, and a check box per row so that several
// folders show at once. The views show the checked folders; the active folder is one of them. The
// Calendar tree always has check boxes; the others when the user asks for them ("Common" "NBC").
#pragma once

#include "ui/navigation/CNavigationTreeCtrl.h"

class QRVN_UINAVIGATION_EXPORT CNavigationGroupTreeCtrl : public CNavigationTreeCtrl {
    DECLARE_DYNAMIC(CNavigationGroupTreeCtrl)
public:
    // Requests posted to the main window (WM_APP): the checked folders changed (lParam 1 without
    // check boxes), the same from a choice by the mouse, the focus to the view.
    static constexpr WPARAM kChecksChanged = 18;
    static constexpr WPARAM kChecksChangedByMouse = 19;
    static constexpr WPARAM kFocusView = 22;

    BOOL CreateTree(int section, int defaultFolderType, COLORREF backColor, CWnd* parent, UINT id) override;
    BOOL IsGroupTree() const override { return TRUE; }
    BOOL HasCheckBoxes() const override { return m_checkMode; }
    // The calendar tree's own colours ("Nav" "NBD"); the check boxes of the other trees ("Common"
    // "NBC"): TRUE when they came or went.
    BOOL ReadOptions() override;
    // The checked folders that are not disabled, group by group (without check boxes the active one).
    void GetActiveFolders(CArray<CFolderInfo>& folders) const override;
    BOOL OnSelChanged(const NMTREEVIEW* change) override;
    // Space: a group's or a folder's check flips.
    BOOL ToggleCheck(HTREEITEM item) override;
    // Enter: a group's check flips; an unchecked folder is shown alone; a checked one becomes active.
    BOOL ActivateItem(HTREEITEM item) override;
    // A new folder of the section joins the system group; a removed one leaves its group.
    BOOL AddFolder(CDbTreeFolderElem* element) override;
    BOOL RemoveFolder(CDbTreeFolderElem* element) override;

    // Clears every check, checks the item and makes it active; tells the main window.
    void CheckOnly(HTREEITEM item, BOOL fromMouse);
    // A group's check from its folders: clear, checked, or partly checked.
    void UpdateGroupCheck(HTREEITEM group);
    // Checks or clears a group with its folders (the other groups cleared when exclusive).
    BOOL SetGroupCheck(HTREEITEM group, BOOL check, BOOL exclusive);
    BOOL ToggleGroupCheck(HTREEITEM group);
    BOOL ToggleFolderCheck(HTREEITEM item);
    // The active folder is a checked one (the default system folder checked when none is).
    void EnsureActiveChecked();
    HTREEITEM FindNextCheckedItem(HTREEITEM item) const;
    BOOL HasCheckedFolderOutside(HTREEITEM group) const;
    // The active folder after the tree was filled: the uid, else the section's remembered one, else
    // the system folder of the fallback type.
    void RestoreActiveFolder(int uid, LPCWSTR profileSection, int fallbackType);
    // Disables (or enables again) every folder not holding events; an active one among them hands
    // over to a later checked calendar. TRUE when a flag changed.
    BOOL SetForeignFoldersDisabled(BOOL disable, BOOL update);
    BOOL GetForeignFoldersDisabled() const { return m_foreignDisabled; }
    // The root group of a root type (the internet calendars' for the navigation bar).
    HTREEITEM FindGroupItemOfRootType(int rootType) const;

    // Moving after the item manager moved them: the items keep their data, checks, expansion and the
    // active folder.
    BOOL CanMoveItem(HTREEITEM item, BOOL up) const;
    BOOL MoveGroupItem(HTREEITEM group, HTREEITEM insertAfter);
    BOOL MoveFolderItem(HTREEITEM item, HTREEITEM newGroup, HTREEITEM insertAfter);

    // A group or folder dragged between the rows: the line where it would go, drawn (MOVE) or taken
    // away (NONE; a folder beeps at a place among another kind's groups); what it would go after
    // (TVI_FIRST: the very top; null: nowhere).
    DROPEFFECT InsertionDragOver(CPoint point);
    HTREEITEM GetDropInsertAfter() const { return m_dropInsertAfter; }
    const RECT* GetInsertionLine() const { return m_lineShown ? &m_insertionLine : nullptr; }
    // Paints the line over with what lies below it and forgets it.
    void HideInsertionLine();
    // A scroll line during the drag (the line goes first: the rows move under it).
    void ScrollDuringDrag(int code);
    // Dropped at the line: the item manager stores the new place, then the tree moves the item.
    BOOL InsertionDrop();

protected:
    UINT ActiveStateOf(HTREEITEM item) const override;
    // A calendar's box in its own colour; any other box in the pane's colours.
    void DrawCheckBox(HDC dc, const RECT& box, HTREEITEM item, const CCtrlTreeFolderElem& data, bool hot,
                      bool disabled) override;
    bool OnCheckBoxPress(HTREEITEM item) override;
    // A double click neither opens nor closes a group.
    void OnLButtonDblClk(UINT, CPoint) {}
    DECLARE_MESSAGE_MAP()

private:
    bool IsDisabled(HTREEITEM item) const;
    bool IsFolderItem(HTREEITEM item) const;
    HTREEITEM GroupOf(HTREEITEM item) const;
    bool AnyFolderChecked() const;
    // After checks were cleared: the default system folder when nothing stays checked, the active
    // folder moved to a checked one; the main window told while visible.
    void AfterChecksCleared(bool cleared);
    void MoveActiveToChecked();
    void SetActiveState(HTREEITEM item);
    void MoveChildItems(HTREEITEM oldParent, HTREEITEM active, HTREEITEM newParent, HTREEITEM& newActive);
    // Moves the item's data to a new item (the old one then goes without freeing it).
    HTREEITEM ReinsertWithData(HTREEITEM item, HTREEITEM parent, HTREEITEM insertAfter);
    HTREEITEM LastFolderOf(HTREEITEM group) const;
    bool FindInsertionPlace(CPoint point, RECT& line, HTREEITEM& after) const;
    BOOL DropGroup(CNavigationBar& bar, HTREEITEM group, HTREEITEM after);
    BOOL DropFolder(CNavigationBar& bar, HTREEITEM folder, HTREEITEM after);

    BOOL m_checkMode = FALSE;
    BOOL m_foreignDisabled = FALSE;
    HTREEITEM m_dropInsertAfter = nullptr;
    RECT m_insertionLine{};
    bool m_lineShown = false;
};
