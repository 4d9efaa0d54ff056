// INavigationBar: the navigation pane (control id 700): one folder tree per section in its tabs, the
// folder commands on the selected folder, and its saved state ("Window" "NB", "NBS", "NBE").
#pragma once

#include "items/CCtrlTreeFolderElem.h"
#include "items/CFolderInfo.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/window/WindowTypes.h"
#include "ui/extensions/LibraryExport.h"

#include <vector>

class CDbFolderGroupObj;
class CDbManager;
class CDockablePane;
class CFrameWndEx;
class CWnd;

class QRVN_UIEXTENSIONS_EXPORT INavigationBar {
public:
    static constexpr UINT kControlId = 700;
    // The trees of the five pages: calendar, contacts, notes, tasks, and the Folders section's tree of
    // the whole folder hierarchy.
    static constexpr UINT kCalendarTreeId = 701;
    static constexpr UINT kFoldersTreeId = 705;

    virtual ~INavigationBar() = default;
    virtual BOOL Create(CFrameWndEx* frame, const RECT& rect, UINT id) = 0;
    virtual CDockablePane* GetPane() = 0;

    // Tabs: the index of a section's tab (-1 without one), the active tab, the section of a tab.
    virtual int TabIndexOfSection(int section) const = 0;
    virtual int GetActiveTab() const = 0;
    // FALSE when the tab cannot become active.
    virtual BOOL SetActiveTab(int tab) = 0;
    virtual int SectionOfTab(int tab) const = 0;
    // Command 35110..35114 → the section of the tab at that index; 3 otherwise.
    virtual int SectionFromCommand(UINT command) const = 0;
    // The tab control whose tab changes the main window follows.
    virtual CWnd* GetTabControl() = 0;

    // The active tree's chosen folders (checked, or the selected one), appended.
    virtual void GetActiveFolders(CArray<CFolderInfo>& folders) const = 0;
    // The folder of the active tree's selected node; null without one.
    virtual const CFolderInfo* GetSelectedFolder() const = 0;
    // The control id of the active page's tree; 0 without one.
    virtual UINT GetActiveTreeId() const { return 0; }
    // The record of the active tree's selected node (its item kind among it); null without one.
    virtual const CCtrlTreeFolderElem* GetSelectedNode() const { return nullptr; }
    virtual BOOL SelectFolder(int folderUid) = 0;
    virtual BOOL SelectSectionFolder(int section, int folderUid) = 0;
    // The active tree's drawn scroll bars follow the tree.
    virtual void SyncScrollBars() = 0;
    // Rebuilds the folder trees (database manager null when closed; reason 4 after an import).
    virtual void ReloadFolders(BOOL connected, CDbManager* db, int reason) = 0;
    // Stores the navigation tree's state in the database (the main window closes to the tray).
    virtual void StoreTreeState() = 0;

    // The folder commands of the pane on the active tree's selected node: a new folder below it,
    // moving it, deleting it (the pane asks first), its properties sheet. Each runs the pane's own
    // dialog and tells the main window what changed.
    virtual void NewFolder() {}
    virtual void MoveFolder() {}
    virtual void DeleteFolder() {}
    virtual void ShowFolderProperties() {}
    // Subscribes to an internet calendar at the address (null: the pane asks for it); adds a holiday
    // calendar of the user's choice.
    virtual void SubscribeToInternetCalendar(const CString* address) {}
    virtual void AddHolidays() {}
    // The tabs follow the stored order of sections again, the current section staying active.
    virtual void RestoreTabOrder() {}
    // The pages, their fonts and trees made again after the pane's customization.
    virtual void ReloadPages() {}
    // Ctrl+F with the focus in the pane: the search box of its current page takes the focus. FALSE
    // without one.
    virtual BOOL FocusSearchBox() { return FALSE; }
    // A new folder group (the main window's command): the names of the active tree's root groups in
    // tree order, answering the tree's section; once the group dialog has made the group, its node
    // joins the end of the active tree.
    virtual int GetGroupNames(std::vector<CString>& names) const { return 255; }
    virtual void AddGroupNode(const CDbFolderGroupObj& group) {}

    // Extended width (the navigation pane widened over the canvas).
    virtual BOOL IsExtended() const = 0;
    virtual void SetExtendedWidth(BOOL extend) = 0;

    virtual void SaveState() = 0;
    virtual void LoadState(const RECT& freeClient) = 0;
    // "NB" as read by LoadState: whether the pane is to be shown when the database opens.
    virtual BOOL GetShownOnLoad() const = 0;
    virtual void OnSysColorChange() = 0;
};
