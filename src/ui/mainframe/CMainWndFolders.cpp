// The Folder category's commands on the navigation pane's selected folder (new, move, delete,
// properties) with their enable rules, the customization of the sections and the panes, collapsing
// the ribbon, widening the navigation pane, and the calendar additions that subscribe to an internet
// calendar or add holidays. The panes and sheets do the work; these decide when and what follows.
#include "ui/mainframe/CMainWnd.h"

#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "featurepack/CDockablePane.h"
#include "framework/CCmdUI.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CCtrlTreeFolderElem.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/mainframe/MainWindowCommands.h"
#include "ui/extensions/MainCommands.h"

namespace {

// A node the folder commands may change: not a system folder and not a contact group below a
// contacts folder (those follow their Google account).
bool IsChangeableNode(const CCtrlTreeFolderElem& node)
{
    return !node.IsSystem() && node.m_itemKind != treeitemkind::kContactGroup;
}


} // namespace

const CCtrlTreeFolderElem* CMainWnd::WritableSelectedNode()
{
    if (!m_navigation || !m_host.IsDatabaseOpen() || !m_host.IsDatabaseWritable())
        return nullptr;
    return m_navigation->GetSelectedNode();
}

void CMainWnd::OnNewFolder()
{
    if (m_navigation)
        m_navigation->NewFolder();
}

void CMainWnd::OnMoveFolder()
{
    if (m_navigation)
        m_navigation->MoveFolder();
}

void CMainWnd::OnDeleteFolder()
{
    if (m_navigation)
        m_navigation->DeleteFolder();
}

// The group is made for the active tree's section; the item-kind sections give it their kind.
void CMainWnd::OnNewFolderGroup()
{
    if (!m_navigation)
        return;
    std::vector<CString> taken;
    CDbFolderGroupObj group;
    group.m_sectionType = m_navigation->GetGroupNames(taken);
    const bool itemSection = group.m_sectionType >= section::kCalendar && group.m_sectionType <= section::kTasks;
    group.m_folderType = itemSection ? group.m_sectionType : foldertype::kNone;
    INT_PTR result = IDCANCEL;
    {
        EnterModalState modal(m_hWnd);
        result = m_host.RunNewGroupDialog(taken, group);
    }
    if (result == IDOK)
        m_navigation->AddGroupNode(group);
}

void CMainWnd::OnFolderProperties()
{
    if (m_navigation)
        m_navigation->ShowFolderProperties();
}

// Only the Folders section's tree moves folders, and only those of the program's own folders.
void CMainWnd::OnUpdateMoveFolder(CCmdUI* ui)
{
    const CCtrlTreeFolderElem* node = WritableSelectedNode();
    ui->Enable(node && m_navigation->GetActiveTreeId() == INavigationBar::kFoldersTreeId &&
               node->m_rootType == folderroot::kAllFolders && IsChangeableNode(*node));
}

// The program's own folders, and internet calendars (deleting one ends its subscription).
void CMainWnd::OnUpdateDeleteFolder(CCmdUI* ui)
{
    const CCtrlTreeFolderElem* node = WritableSelectedNode();
    ui->Enable(node &&
               (node->m_rootType == folderroot::kAllFolders || node->m_rootType == folderroot::kInternetCalendars) &&
               IsChangeableNode(*node));
}

// Deleted Items and the calendar's notes and tasks have no properties sheet.
void CMainWnd::OnUpdateFolderProperties(CCmdUI* ui)
{
    const CCtrlTreeFolderElem* node = WritableSelectedNode();
    ui->Enable(node && node->m_itemKind == treeitemkind::kFolder && node->m_folderType != foldertype::kAnyItem &&
               node->m_folderType != foldertype::kCalendarNotes && node->m_folderType != foldertype::kCalendarTasks);
}

void CMainWnd::CustomizeSections()
{
    SectionsSheetAnswer answer;
    INT_PTR result = IDCANCEL;
    {
        EnterModalState modal(m_hWnd);
        result = m_host.RunSectionsSheet(answer);
    }
    if (result == IDOK)
        ApplySectionsAnswer(answer);
}

void CMainWnd::ApplySectionsAnswer(const SectionsSheetAnswer& answer)
{
    if (answer.orderChanged) {
        const int current = GetActiveSection();
        if (m_sectionsBarOn && m_sectionsBar)
            m_sectionsBar->RebuildButtons(current);
        else if (m_navigation)
            m_navigation->RestoreTabOrder();
    }
    // The sections bar is made (or not) when the window is made: it stays as it is until then.
    if (answer.restartNeeded)
        InfoMessageBox(u"Please restart the program to apply new settings.", m_hWnd);
}

void CMainWnd::OnCustomizePane(UINT command)
{
    PaneSheetAnswer answer;
    INT_PTR result = IDCANCEL;
    {
        EnterModalState modal(m_hWnd);
        result = m_host.RunPaneSheet(command, answer);
    }
    if (result == IDOK)
        ApplyPaneSheetAnswer(command, answer);
}

void CMainWnd::ApplyPaneSheetAnswer(UINT command, const PaneSheetAnswer& answer)
{
    switch (command) {
    case cmd::kCustomizeNavigationPane:
        if (answer.changed && m_navigation)
            m_navigation->ReloadPages();
        break;
    case cmd::kCustomizePreviewPane:
        // The preview shows the current selection again in its new form.
        if (answer.changed && m_preview && IsPaneVisible(m_preview->GetPane()) && m_preview->IsShowing()) {
            m_preview->ShowItemDetails(nullptr);
            if (ICanvasView* view = GetActiveView())
                view->UpdatePreview();
        }
        break;
    case cmd::kCustomizeSupportPane:
        if (m_support)
            m_support->ReloadBars(answer.changed || answer.moreChanged, answer.result, answer.result);
        break;
    default:
        break;
    }
}

void CMainWnd::OnUpdateCustomizePreview(CCmdUI* ui)
{
    const int section = GetActiveSection();
    ui->Enable(m_host.IsDatabaseOpen() && section != 0 && CanShowPreview(section));
}

// Expanded again, the ribbon gives the panes less room: they are laid out for the client area anew.
void CMainWnd::OnToggleRibbon()
{
    if (!m_ribbon || !m_ribbon->GetSafeHwnd())
        return;
    const BOOL wasMinimized = m_ribbon->IsMinimized();
    m_ribbon->SetMinimized(!wasMinimized);
    if (wasMinimized && !(m_stateFlags & mainwnd::kLayoutSuspended)) {
        CRect client;
        GetClientRect(&client);
        LayoutPanes(client.Width(), client.Height(), nullptr);
    }
    RecalcLayout();
}

void CMainWnd::OnExtendPanel()
{
    if (m_navigation)
        m_navigation->SetExtendedWidth(TRUE);
}

void CMainWnd::OnRestorePanel()
{
    if (m_navigation)
        m_navigation->SetExtendedWidth(FALSE);
}

// Both buttons ask the navigation pane for a subscription; it asks the address.
void CMainWnd::OnInternetCalendar()
{
    const ICanvasView* view = GetActiveView();
    if (m_navigation && view && mainwnd::IsCalendarViewKind(view->GetViewKind()))
        m_navigation->SubscribeToInternetCalendar(nullptr);
}

void CMainWnd::OnAddHolidays()
{
    const ICanvasView* view = GetActiveView();
    if (m_navigation && view && mainwnd::IsCalendarViewKind(view->GetViewKind()))
        m_navigation->AddHolidays();
}
