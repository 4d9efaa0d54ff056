// Section switching, opening folders, reloading from the navigation pane, following the database's
// opening and closing, and the ribbon categories of the active section.
#include "ui/mainframe/CMainWnd.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/mainframe/MainFrameSettings.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {

// The Home category of a section (0: the folders section has none of its own).
int HomeCategoryOf(int section)
{
    // Folders falls to the default 0, a value ActivateSectionManager never hands to
    // ShowRibbonCategories, because for that section it calls UpdateRibbonForFolder instead.
    switch (section) {
    case section::kCalendar:
        return 1;
    case section::kContacts:
        return 2;
    case section::kNotes:
        return 3;
    case section::kTasks:
        return 4;
    default:
        return 0;
    }
}

// Whether a folder of that section fits a view of that kind (the folders section's reload keeps the
// view then).
bool FolderFitsViewKind(int folderSection, int kind)
{
    switch (kind) {
    case viewkind::kContactCards:
    case viewkind::kContactSimple:
    case viewkind::kContactPhone:
    case viewkind::kContactList:
        return folderSection == section::kContacts;
    case viewkind::kNoteSnippets:
    case viewkind::kNoteSimpleList:
    case viewkind::kNoteDetailedList:
        return folderSection == section::kNotes;
    case viewkind::kTasks:
        return folderSection == section::kTasks;
    case viewkind::kDeletedItems:
        // No folder fits the deleted items view, so OpenFolder ends the search there with TRUE as
        // its first argument, whatever the folder's type.
        return false;
    default:
        // Every kind not listed above counts as a calendar view. That holds only for real kinds,
        // so OpenFolder checks the range 1 to 15 before it asks.
        return folderSection == section::kCalendar;
    }
}

} // namespace

ICanvasView* CMainWnd::GetActiveView()
{
    return m_canvas ? m_canvas->GetActiveView() : nullptr;
}

// 0 means that there is no canvas or that the canvas reports no section. The reload methods below
// turn that 0 into section::kNone before they fill in their parameters.
int CMainWnd::GetActiveSection()
{
    return m_canvas ? m_canvas->GetActiveSection() : 0;
}

const CFolderInfo* CMainWnd::GetSelectedFolder()
{
    return m_navigation ? m_navigation->GetSelectedFolder() : nullptr;
}

void CMainWnd::GetActiveFolders(CArray<CFolderInfo>& folders)
{
    // Cleared first, so that without a navigation pane the caller gets an empty list and not its
    // old contents; UpdateRibbonForFolder then falls back to category 7.
    folders.RemoveAll();
    if (m_navigation)
        m_navigation->GetActiveFolders(folders);
}

int CMainWnd::SectionFromCommand(UINT command)
{
    if (m_sectionsBar) {
        // The command's distance from kFoldersSection is a position in the sections bar, and the
        // bar says which section sits there: kFoldersSection itself gives position 0. The casts
        // keep the subtraction signed.
        const int index = int(command) - int(cmd::kFoldersSection);
        if (index > int(cmd::kTasksSection - cmd::kFoldersSection))
            return section::kCalendar;
        return m_sectionsBar->GetSectionAt(index);
    }
    return m_navigation ? m_navigation->SectionFromCommand(command) : section::kCalendar;
}

// Moves the navigation tab first, then the sections bar, then the canvas through SwitchSection. A
// section without a tab, or a tab that refuses to become active, stops the switch before the bar
// or the canvas has changed.
void CMainWnd::ActivateSection(int section, BOOL force, CChangeActiveSectionParams* request)
{
    if (!m_navigation)
        return;
    const int tab = m_navigation->TabIndexOfSection(section);
    if (tab == -1)
        return;
    // Without force, choosing the tab that is already active does nothing. UpdateNavigationPane
    // passes TRUE after a database is opened, since the start section must be loaded even when its
    // tab is already the active one.
    if (!force && tab == m_navigation->GetActiveTab())
        return;
    if (!m_navigation->SetActiveTab(tab))
        return;
    if (m_sectionsBar)
        m_sectionsBar->SetActiveSection(section);
    SwitchSection(section, request);
    m_navigation->SyncScrollBars();
}

void CMainWnd::SwitchSection(int section, CChangeActiveSectionParams* request)
{
    // Drawing stays off for the whole switch, so every way out of this method has to turn it on
    // again, including the early return for a section outside the range.
    SendMessage(WM_SETREDRAW, FALSE);
    if (m_navigation && m_navigation->IsExtended())
        m_navigation->SetExtendedWidth(FALSE);
    if (ICanvasView* view = GetActiveView()) {
        // Search results don't stand for the folders the user chose, so only a normal view has its
        // selection remembered. This must happen before EndSearch and before the section changes.
        if (!view->IsSearchResults())
            view->RememberFolderSelection();
        // A missing request counts as one that records history here. OpenFolder and
        // ReloadFromNavigation do the opposite and publish nothing without a request.
        if (!request || request->m_recordHistory != 0)
            view->PublishFolderSelection(TRUE, TRUE);
    }
    m_canvas->EndSearch(FALSE, FALSE);
    if (section < section::kFolders || section > section::kTasks) {
        SendMessage(WM_SETREDRAW, TRUE);
        return;
    }
    if (section >= section::kContacts)
        request = nullptr; // only the folders and calendar sections take a request
    ActivateSectionManager(section, HomeCategoryOf(section), request);
    SendMessage(WM_SETREDRAW, TRUE);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CMainWnd::ActivateSectionManager(int section, int category, CChangeActiveSectionParams* request)
{
    // A view made without its items (m_openFlag 0) whose switch is finished without the request: the
    // items are read later by the caller's own refresh.
    const bool itemsLater = (m_stateFlags & mainwnd::kItemsAfterPlacement) != 0;
    // Lives until the end of the method because request may point to it below. The caller's own
    // request is copied, not changed, when its items are to be read later.
    CChangeActiveSectionParams withoutItems;
    if (itemsLater) {
        if (request)
            withoutItems = *request;
        withoutItems.m_openFlag = 0;
        request = &withoutItems;
    }
    SetStateFlag(mainwnd::kSwitchingSection, true);
    const HRESULT hr = m_canvas->ActivateSectionManager(section, request);
    // Cleared before the result is tested, so that a failed activation doesn't leave the window
    // marked as switching.
    SetStateFlag(mainwnd::kSwitchingSection, false);
    if (FAILED(hr)) {
        QLOG_ERROR(hr, CString(u"The section could not be activated"));
        m_host.CloseSessionOnError(hr);
        return;
    }
    // While UpdateNavigationPane loads a database this flag is clear, so the start section
    // activated there skips the stored pane settings; that method shows the panes itself
    // afterwards.
    if (m_stateFlags & mainwnd::kDatabaseShown) {
        const CString key = GetSectionProfileKey(section);
        const int kind = GetActiveView() ? GetActiveView()->GetViewKind() : 0;
        const int shown = int(GetProfileInt(key.GetString(), u"DB", DefaultPreviewShown(section, kind)));
        const int right = int(GetProfileInt(key.GetString(), u"DBL", 1));
        if (m_preview && IsPaneVisible(m_preview->GetPane())) {
            const bool atRight = m_preview->GetDockSide() == previewside::kRight;
            // Hides a preview docked on the wrong side before it is placed anew. With DB 1 and DBL
            // 0, a pane at the right gives true != false and is hidden, and
            // ApplySectionPanePlacement then docks it at the bottom. An unwanted pane at the
            // bottom is left for that method to hide.
            if ((shown == 1 && atRight != (right == 1)) || (shown == 0 && atRight))
                HidePreview();
        }
        const BOOL supportWanted = GetProfileInt(key.GetString(), u"SB", 1) != 0;
        // The support pane is settled before the preview is placed, because
        // ApplySectionPanePlacement takes the width of a visible support pane off the area it
        // divides.
        if (m_support && supportWanted != m_support->IsPaneVisible())
            m_support->RecalcLayout(supportWanted, FALSE, FALSE);
        ApplySectionPanePlacement(section);
    }
    // Read only now, after the activation, so that it is the new section's view whose table is
    // kept from redrawing while the ribbon changes.
    ICanvasView* view = GetActiveView();
    if (view)
        view->SetTableRedraw(FALSE);
    if (section == section::kFolders)
        UpdateRibbonForFolder();
    else
        ShowRibbonCategories(category);
    if (view)
        view->SetTableRedraw(TRUE);
    FinishSwitch(TRUE, itemsLater ? nullptr : request);
}

// Last step of both a section switch and OpenFolder. A failure is only logged: the caption, the
// preview and the redraw still follow for whatever view is active.
void CMainWnd::FinishSwitch(BOOL focus, CChangeActiveSectionParams* request)
{
    const HRESULT hr = m_canvas->FinishSectionSwitch(focus, request);
    if (FAILED(hr))
        QLOG_ERROR(hr, CString(u"The section switch could not be finished"));
    if (ICanvasView* view = GetActiveView()) {
        view->UpdateFolderCaption();
        view->UpdatePreview();
        if (CWnd* wnd = view->GetViewWnd(); wnd && wnd->GetSafeHwnd())
            ::RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

// Returns FALSE only when the host doesn't know the folder, and then nothing has changed. A reload
// that fails is logged, the remaining steps still run and the result is TRUE.
BOOL CMainWnd::OpenFolder(int folderUid, BOOL focusView, CChangeActiveSectionParams* request)
{
    CFolderInfo folder;
    if (!m_host.FindFolder(folderUid, folder))
        return FALSE;
    ICanvasView* view = GetActiveView();
    const int kindBefore = view ? view->GetViewKind() : 0;
    if (view) {
        const int folderSection = folder.m_folderType;
        // True only in the folders section, for a folder that isn't deleted and whose type suits
        // the current view. For example, a contacts folder opened over kContactList fits, while a
        // notes folder doesn't.
        const bool fits = GetActiveSection() == section::kFolders && !folder.IsDeleted() && kindBefore >= 1 &&
                          kindBefore <= 15 && FolderFitsViewKind(folderSection, kindBefore);
        if (!view->IsSearchResults())
            view->RememberFolderSelection();
        if (request && request->m_recordHistory != 0)
            view->PublishFolderSelection(TRUE, TRUE);
        m_canvas->EndSearch(fits ? FALSE : TRUE, FALSE);
    }
    CReloadItemsParamsNEW reload;
    reload.m_callerValue = 0;
    reload.m_section = GetActiveSection() ? GetActiveSection() : section::kNone;
    reload.m_folders.Add(folder);
    // The view shows the opened folder from now on, not the folders it showed before.
    reload.m_folderSource = reloadfolders::kExactly;
    // Without a request the folder opens with 1. A request brings its own flag, where 0 stands for
    // a view made without its items.
    reload.m_sessionOpened = request ? request->m_openFlag : 1;
    if (const HRESULT hr = m_canvas->ReloadSection(reload, request); FAILED(hr))
        QLOG_ERROR(hr, CString(u"The folder could not be opened"));
    if (request && m_navigation)
        m_navigation->SelectFolder(folderUid);
    // The reload may have put another view in place, so the old pointer is not used again. The
    // kind saved before the reload shows whether the panes and the ribbon need changing.
    view = GetActiveView();
    if (view && view->GetViewKind() != kindBefore) {
        if (m_navigation && m_navigation->IsExtended())
            m_navigation->SetExtendedWidth(FALSE);
        // In the folders section the profile key depends on the view's kind, so it has to be built
        // after the reload to find the new view's settings.
        const CString key = GetSectionProfileKey(section::kFolders);
        const BOOL supportWanted = GetProfileInt(key.GetString(), u"SB", 1) != 0;
        // An unwanted support pane goes before the preview is placed, so its width is not taken
        // off the preview's area. A wanted one that is still hidden is shown only after the
        // placement.
        if ((m_stateFlags & mainwnd::kDatabaseShown) && !supportWanted && m_support && m_support->IsPaneVisible())
            m_support->RecalcLayout(FALSE, FALSE, FALSE);
        ApplySectionPanePlacement(section::kFolders);
        if (supportWanted && m_support && !m_support->IsPaneVisible())
            m_support->RecalcLayout(TRUE, FALSE, FALSE);
        UpdateRibbonForFolder();
    }
    if (view)
        view->UpdatePreview();
    FinishSwitch(focusView, request);
    return TRUE;
}

// Reloads the active section with the folders now chosen in the navigation pane, and passes mode
// through to the canvas. The selection is remembered and the search ended first, as in OpenFolder,
// but the panes and the ribbon stay as they are.
void CMainWnd::ReloadFromNavigation(int mode, CChangeActiveSectionParams* request)
{
    ICanvasView* view = GetActiveView();
    if (view) {
        if (!view->IsSearchResults())
            view->RememberFolderSelection();
        if (request && request->m_recordHistory != 0)
            view->PublishFolderSelection(TRUE, TRUE);
    }
    m_canvas->EndSearch(FALSE, FALSE);
    CReloadItemsParamsNEW reload;
    reload.m_callerValue = mode;
    reload.m_section = GetActiveSection() ? GetActiveSection() : section::kNone;
    GetActiveFolders(reload.m_folders);
    reload.m_folderSource = reloadfolders::kExactly;
    if (const HRESULT hr = m_canvas->ReloadSection(reload, request); FAILED(hr))
        QLOG_ERROR(hr, CString(u"The view could not be reloaded"));
    if (ICanvasView* after = GetActiveView())
        after->UpdatePreview();
}

void CMainWnd::ReloadAfterFolderChange(int reason)
{
    // The navigation pane is reloaded first because GetActiveFolders below reads the folder list
    // from it.
    if (reason == 8 && m_navigation)
        m_navigation->ReloadFolders(m_host.IsDatabaseOpen(), m_host.GetDbManager(), reason);
    ICanvasView* view = GetActiveView();
    if (!view)
        return;
    // A running search is kept and only refreshed; reloading the section would replace the results
    // with the folders' contents.
    if (view->IsSearchResults()) {
        view->Refresh();
        return;
    }
    CReloadItemsParamsNEW reload;
    reload.m_callerValue = 0;
    reload.m_section = GetActiveSection() ? GetActiveSection() : section::kNone;
    GetActiveFolders(reload.m_folders);
    reload.m_folderSource = reloadfolders::kExactly;
    if (const HRESULT hr = m_canvas->ReloadSection(reload, nullptr); FAILED(hr))
        QLOG_ERROR(hr, CString(u"The view could not be reloaded"));
}

// Brings the whole window in line with a database that was opened, closed or changed: first the
// navigation pane, then the section, the canvas and the support pane, and last the panes and
// ribbon that the reason calls for.
void CMainWnd::UpdateNavigationPane(BOOL connected, int reason)
{
    // Saved before anything is reloaded, because the folders section's key comes from the kind of
    // the view that is still active.
    if ((reason == 3 || reason == 9) && GetActiveSection() == section::kFolders && m_preview)
        m_preview->SaveState(GetSectionProfileKey(section::kFolders));
    // Keeps the section switch and the pane placement from applying stored settings during the
    // reload. Both early returns below leave it clear.
    SetStateFlag(mainwnd::kDatabaseShown, false);
    if ((reason == 3 || !connected) && m_printPreview && m_printPreview->GetSafeHwnd()) {
        m_printPreview->SendMessage(WM_CLOSE);
        m_printPreview = nullptr;
    }
    // Reason 3 is handled as having no database even when connected is still TRUE: the pane gets a
    // false state and a null manager.
    if (m_navigation)
        m_navigation->ReloadFolders(connected && reason != 3, connected && reason != 3 ? m_host.GetDbManager() : nullptr,
                                    reason);
    if (connected && !m_host.IsDatabaseOpen())
        return;
    if (reason == 2 && connected)
        ActivateSection(ReadStartSection(), TRUE, nullptr);
    if (!connected && m_ribbon) {
        // Only categories with a context ID are hidden; the permanent ones stay. The layout is
        // recalculated once, after the loop.
        for (int i = 0; i < m_ribbon->GetCategoryCount(); ++i)
            if (CMFCRibbonCategory* category = m_ribbon->GetCategory(i); category->GetContextID() != 0)
                category->SetVisible(FALSE);
        m_ribbon->RecalcLayout();
    }
    m_canvas->OnConnectionChanged(connected, reason);
    // Tested a second time because a section activation that fails above asks the host to close
    // the session.
    if (connected && !m_host.IsDatabaseOpen())
        return;
    if (m_support)
        m_support->Reload(connected, connected && reason != 3 ? m_host.GetDbManager() : nullptr, reason);
    switch (reason) {
    case 1:
        // With a section active, only the folders section needs its ribbon chosen again. Without a
        // connection or a section, the main panes go and category 14 is shown.
        if (connected && GetActiveSection()) {
            if (GetActiveSection() == section::kFolders)
                UpdateRibbonForFolder();
        } else {
            ShowMainPanes(FALSE);
            ShowRibbonCategories(14);
        }
        break;
    case 2:
        if (!connected)
            break;
        if (m_sectionsBar)
            ShowPane(m_sectionsBar->GetPane(), TRUE, TRUE, FALSE);
        if (m_navigation)
            ShowPane(m_navigation->GetPane(), m_navigation->GetShownOnLoad(), TRUE, FALSE);
        // The preview returns only if it was stored as shown and the section can have one; in the
        // folders section that depends on the selected folder's type.
        if (m_preview && m_preview->GetShownOnLoad() && CanShowPreview(GetActiveSection()))
            ShowPane(m_preview->GetPane(), TRUE, TRUE, FALSE);
        if (m_support) {
            const CString key = GetSectionProfileKey(GetActiveSection());
            m_support->RecalcLayout(GetProfileInt(key.GetString(), u"SB", 1) != 0, FALSE, FALSE);
        }
        SetStateFlag(mainwnd::kDatabaseShown, true);
        if (!(m_stateFlags & mainwnd::kLayoutSuspended)) {
            CRect client;
            GetClientRect(&client);
            LayoutPanes(client.Width(), client.Height(), nullptr);
        }
        RecalcLayout();
        m_statusBar.SetSyncPaneVisible(1);
        break;
    case 3:
    case 11:
        ShowMainPanes(FALSE);
        ShowRibbonCategories(14);
        break;
    default:
        break;
    }
    SetStateFlag(mainwnd::kDatabaseShown, connected != FALSE);
    // Has to follow the line that sets kDatabaseShown, since ApplySectionPanePlacement returns at
    // once while that flag is clear.
    if (reason == 1 && connected && GetActiveSection() == section::kFolders)
        ApplySectionPanePlacement(section::kFolders);
}

// The folders section has no fixed category, so the first active folder decides: notes followed by
// contacts gives 3. A deleted items view gives 5 whatever the type, and an empty list or an
// unknown type gives 7. Values 1 to 4 match those of HomeCategoryOf.
void CMainWnd::UpdateRibbonForFolder()
{
    CArray<CFolderInfo> folders;
    GetActiveFolders(folders);
    int index = 7;
    if (folders.GetSize() > 0) {
        ICanvasView* view = GetActiveView();
        if (view && view->GetViewKind() == viewkind::kDeletedItems) {
            index = 5;
        } else {
            switch (folders[0].m_folderType) {
            case foldertype::kAnyItem:
                index = 5;
                break;
            case foldertype::kEvents:
                index = 1;
                break;
            case foldertype::kContacts:
                index = 2;
                break;
            case foldertype::kNotes:
                index = 3;
                break;
            case foldertype::kTasks:
                index = 4;
                break;
            default:
                index = 7;
                break;
            }
        }
    }
    ShowRibbonCategories(index);
}
