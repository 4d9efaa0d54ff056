// IMainFrame: what the libraries below the main window (views, panes, search, reminders) call back on
// it: the section switch, opening folders, the section's profile key and preview rule, the ribbon's
// categories and the status bar. The main window implements it; GetMainFrame is null while the main
// window does not exist.
#pragma once

#include "items/CFolderInfo.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/window/WindowTypes.h"
#include "ui/extensions/LibraryExport.h"

#include <functional>

class CBaseObj;
class CChangeActiveSectionParams;
class COleDateTime;
class CFrameWndEx;
class CWnd;
class CUpdateObjectsParams;
class ICanvasView;
class ICanvasWnd;
class IDetailsBar;
class INavigationBar;
class ISectionsBar;
class ISupportBarManager;

// Fills a new item in before its editor opens.
using NewItemPreparer = std::function<void(CBaseObj&)>;

namespace section {
constexpr int kFolders = 2;
constexpr int kCalendar = 3;
constexpr int kContacts = 4;
constexpr int kNotes = 5;
constexpr int kTasks = 6;
constexpr int kNone = 255;
} // namespace section

class QRVN_UIEXTENSIONS_EXPORT IMainFrame {
public:
    virtual ~IMainFrame() = default;

    virtual CFrameWndEx* GetFrameWnd() = 0;
    virtual ICanvasWnd* GetCanvas() = 0;
    virtual INavigationBar* GetNavigationBar() = 0;
    virtual ISectionsBar* GetSectionsBar() = 0;
    virtual ISupportBarManager* GetSupportBarManager() = 0;
    virtual IDetailsBar* GetDetailsBar() = 0;
    // The active view of the whole program; null without an active section.
    virtual ICanvasView* GetActiveView() = 0;
    // The active section (2..6); 0 when none.
    virtual int GetActiveSection() = 0;

    // Sections and folders.
    virtual void ActivateSection(int section, BOOL force, CChangeActiveSectionParams* request) = 0;
    // 0 when the folder does not exist.
    virtual BOOL OpenFolder(int folderUid, BOOL focusView, CChangeActiveSectionParams* request) = 0;
    virtual void ReloadFromNavigation(int mode, CChangeActiveSectionParams* request) = 0;
    virtual void ReloadAfterFolderChange(int reason) = 0;
    virtual void UpdateNavigationPane(BOOL connected, int reason) = 0;
    virtual const CFolderInfo* GetSelectedFolder() = 0;
    virtual void GetActiveFolders(CArray<CFolderInfo>& folders) = 0;

    // "Window\Calendar", "Window\Folders\Contacts" ...
    virtual CString GetSectionProfileKey(int section) = 0;
    virtual BOOL CanShowPreview(int section) = 0;
    virtual void ApplySectionPanePlacement(int section) = 0;
    // Restarts the one-shot focus timer that shows the selected item in the preview pane.
    virtual void RestartFocusTimer() = 0;

    // Ribbon and status bar.
    virtual void ShowRibbonCategories(int homeIndex) = 0;
    virtual void UpdateRibbonForFolder() = 0;
    virtual void ShowSearchContextCategory(int context) = 0;
    // "%d items" into pane 35274 (negative: empty).
    virtual void SetStatusItemCount(int count) = 0;

    virtual void SaveWindowState() = 0;
    // After the user dragged a divider beside the view: the panes share the room out again by the
    // main window's rules; TRUE when the layout changed. Nothing here.
    virtual BOOL LayoutPanesAfterDrag(const CWnd* divider) { return FALSE; }
    virtual void UpdateTitle() = 0;

    // The program's item-change broadcast: the views and panes show the changed items as they are now.
    virtual void OnItemsChanged(CUpdateObjectsParams& notice) {}
    // Opens the loaded item in its editor through the program (the item is given up to it): the
    // occurrence of the instance date when occurrence is set, read-only when asked. Here: nothing opens.
    virtual void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly);
    // A new item of the kind in the folder (0: the kind's default folder), opened in its editor by the
    // program; prepare, when given, fills it in first (a view's chosen day and time). Here: nothing is made.
    virtual void NewItem(int kind, int folderUid, const NewItemPreparer& prepare = {}) {}

    // After the options dialog's OK: the ribbon's tooltips follow the stored choice ("RBT"); the views
    // and panes take their settings up again; the active view reads its folders again (the categories
    // changed). Nothing here.
    virtual void ApplyRibbonTooltipSetting() {}
    virtual void ReloadViewSettings() {}
    virtual void ReloadActiveView() {}
};

// The child window that last reported getting the focus (NM_SETFOCUS); the main window gives it the
// focus back when it is activated. Null after the main window closes.
QRVN_UIEXTENSIONS_EXPORT HWND GetFocusedChild();
QRVN_UIEXTENSIONS_EXPORT void SetFocusedChild(HWND child);

// The program's main window; null while it does not exist.
QRVN_UIEXTENSIONS_EXPORT IMainFrame* GetMainFrame();
QRVN_UIEXTENSIONS_EXPORT void SetMainFrame(IMainFrame* frame);
// The visible main window's handle; null while it does not exist. (The framework's main window is the
// program's hidden frame, which is never active and knows none of the main window's requests.)
QRVN_UIEXTENSIONS_EXPORT HWND GetMainFrameHwnd();
