#include "app/MainWindowOpener.h"

#include "app/ItemEditors.h"

#include "app/CApp.h"
#include "app/CAppMainWindowParts.h"
#include "app/CMainFrame.h"
#include "app/CMessageExitDlg.h"
#include "app/Shutdown.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/ResultCodeBasics.h"
#include "core/log/ResultCodes.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/MessageBoxes.h"
#include "itemman/CItemObjMan.h"
#include "core/log/CLogMan.h"
#include "items/CBaseObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNewObjContainer.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/IMainWindowParts.h"
#include "ui/navigation/CNavigationBarDividerVert.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/MainCommands.h"
#include "ui/options/CCustomizePaneSheets.h"
#include "ui/wizards/CBackupOptionsDlg.h"
#include "ui/wizards/CDatabasePasswordGet.h"
#include "ui/wizards/CExportSheet.h"
#include "ui/wizards/CRestoreDlgEmbed.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/controls/CFolderGroupNewDlg.h"

#include <memory>

namespace {

class CAppMainWndHost : public IMainWndHost {
public:
    CAppMainWndHost(CApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

    BOOL IsDatabaseOpen() override { return m_app.GetItemManager().IsConnected(); }
    CDbManager* GetDbManager() override { return IsDatabaseOpen() ? &m_app.GetItemManager().GetDbManager() : nullptr; }
    CString GetTitleText() override { return m_app.GetItemManager().GetMainWindowTitle(); }
    void GetSyncStatus(CString& text, HRESULT& lastResult) override
    {
        text = m_app.GetItemManager().GetSyncStatusText();
        lastResult = text.Find(u"failed") >= 0 ? E_FAIL : S_OK;
    }
    BOOL CanSynchronize() override { return IsDatabaseOpen(); }
    HWND GetHiddenFrame() override { return m_frame.GetSafeHwnd(); }
    // No item editor window exists in the program yet; none can refuse.
    BOOL CloseEditors() override { return TRUE; }
    BOOL IsStartingUp() override { return m_app.IsStartingUp(); }
    int GetSessionState() override { return m_app.GetOptions().m_sessionState; }
    int TakeNavigationHint() override
    {
        const int hint = m_app.GetOptions().m_navigationState;
        m_app.GetOptions().m_navigationState = 0xFF;
        return hint;
    }
    void ShowExitNotice() override { ShowExitNoticeIfWanted(&m_frame); }
    // A failure of the views ends the session, not the program: the window stays, empty, and tells why.
    void CloseSessionOnError(HRESULT code) override
    {
        m_app.GetItemManager().Host().CloseSessionOnError(code, closereason::kSessionError);
    }
    BOOL FindFolder(int uid, CFolderInfo& folder) override
    {
        const CDbTreeFolderElem* found = m_app.GetItemManager().GetFolderTreeStorage().FindByUid(uid);
        if (!found)
            return FALSE;
        folder = *found;
        return TRUE;
    }
    int GetDefaultFolder(int folderType) override
    {
        return IsDatabaseOpen() ? m_app.GetItemManager().GetFolderTreeStorage().GetDefaultFolderUid(folderType) : 0;
    }
    BOOL IsModalStateActive() override { return m_app.GetWindowManager().GetModalCount() > 0; }
    BOOL IsDatabaseWritable() override
    {
        return IsDatabaseOpen() && !m_app.GetItemManager().GetDbManager().IsReadOnly();
    }
    CItemObjMan* GetItemManager() override { return &m_app.GetItemManager(); }
    void UpdateObjects(CUpdateObjectsParams& notice) override { m_app.UpdateObjects(notice); }
    void OpenItem(CNewObjContainer& holder) override { m_app.OpenItem(holder); }
    void NewItem(int kind, int folderUid, const NewItemPreparer& prepare) override
    {
        m_frame.OnNewItem(kind, folderUid, prepare);
    }
    BOOL HasItemEditor(int kind) override { return ::HasItemEditor(kind) ? TRUE : FALSE; }
    void OpenLoadedItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override
    {
        m_app.OpenLoadedItem(item, instanceDate, occurrence, readOnly);
    }
    void SetImportRunning(BOOL running) override
    {
        if (running)
            m_app.SetFlags(appflag::kLongOperation);
        else
            m_app.ClearFlags(appflag::kLongOperation);
    }
    void CloseAllWindows(HRESULT code) override { ::CloseAllWindows(code, TRUE); }
    INT_PTR RunImportWizard(ImportWizardChoices& choices) override
    {
        CImportSheet sheet(m_app.GetItemManager().GetFolderTreeStorage(), MainWindowObject());
        sheet.m_pItems = &m_app.GetItemManager();
        const INT_PTR answer = sheet.DoModal();
        if (answer == ID_WIZFINISH)
            choices = sheet.m_choices;
        return answer;
    }
    INT_PTR RunExportWizard(ExportWizardChoices& choices) override
    {
        int selectedFolder = 0;
        if (CMainWnd* window = GetOpenMainWindow())
            if (const CFolderInfo* selected = window->GetSelectedFolder())
                selectedFolder = selected->m_uid;
        CExportSheet sheet(m_app.GetItemManager().GetFolderTreeStorage(), selectedFolder, MainWindowObject());
        sheet.m_pItems = &m_app.GetItemManager();
        const INT_PTR answer = sheet.DoModal();
        if (answer == ID_WIZFINISH) {
            choices.format = sheet.m_format;
            choices.run = sheet.m_run;
        }
        return answer;
    }
    INT_PTR RunBackupOptions(CDbManager&) override
    {
        CBackupOptionsDlg dialog(m_app.GetItemManager(), MainWindowObject());
        return dialog.DoModal();
    }
    INT_PTR RunRestore(CDbManager&) override
    {
        CRestoreDlgEmbed dialog(m_app.GetItemManager(), MainWindowObject());
        return dialog.DoModal();
    }
    INT_PTR RunSectionsSheet(SectionsSheetAnswer& answer) override
    {
        CMainWnd* window = GetOpenMainWindow();
        CCustomizeSectionsPaneSheet sheet(window ? window->IsSectionsBarOn() : uisettings::SectionButtonsApart(),
                                          MainWindowObject());
        const INT_PTR result = sheet.DoModal();
        if (result == IDOK) {
            answer.orderChanged = sheet.IsChanged();
            answer.restartNeeded = sheet.m_bVisibilityChanged;
        }
        return result;
    }
    INT_PTR RunPaneSheet(UINT command, PaneSheetAnswer& answer) override
    {
        if (command == cmd::kCustomizeNavigationPane) {
            CCustomizeNavigationPaneSheet sheet(MainWindowObject());
            const INT_PTR result = sheet.DoModal();
            answer.changed = sheet.m_bFontChanged;
            return result;
        }
        if (command == cmd::kCustomizePreviewPane) {
            CCustomizePreviewPaneSheet sheet(MainWindowObject());
            const INT_PTR result = sheet.DoModal();
            answer.changed = sheet.m_bFontChanged;
            return result;
        }
        if (command != cmd::kCustomizeSupportPane)
            return IDCANCEL;
        CCustomizeToDoPaneSheet sheet(m_app.GetItemManager().IsConnected() ? &m_app.GetItemManager() : nullptr,
                                      MainWindowObject());
        // The calendars the date navigator marks are taken up at once, whatever the sheet's end.
        sheet.GetPanePage().m_onCalendarsChanged = [] {
            if (IMainFrame* frame = GetMainFrame())
                if (ISupportBarManager* support = frame->GetSupportBarManager()) {
                    support->ReloadBars(TRUE, 0, 0);
                    support->RedrawBars();
                }
        };
        const INT_PTR result = sheet.DoModal();
        answer.changed = sheet.IsChanged();
        answer.moreChanged = sheet.m_bDateNavigatorChanged;
        answer.result = sheet.m_bPadFontChanged;
        return result;
    }
    INT_PTR RunNewGroupDialog(const std::vector<CString>& takenNames, CDbFolderGroupObj& group) override
    {
        CFolderGroupNewDlg dialog(m_app.GetItemManager(), CWnd::FromHandle(GetMainFrameHwnd()));
        dialog.m_takenNames = takenNames;
        dialog.m_group.m_sectionType = group.m_sectionType;
        dialog.m_group.m_folderType = group.m_folderType;
        const INT_PTR result = dialog.DoModal();
        if (result == IDOK)
            group = dialog.m_group;
        return result;
    }

private:
    // The main window, which owns the dialogs of its commands.
    static CWnd* MainWindowObject()
    {
        const HWND main = GetCoreWindows().mainWindow;
        return main && ::IsWindow(main) ? CWnd::FromHandle(main) : nullptr;
    }

    CApp& m_app;
    CMainFrame& m_frame;
};

void OpenMainWindow(CAppMainWndHost& host, CApp& app)
{
    CCoreWindows& windows = GetCoreWindows();
    if (windows.mainWindow && ::IsWindow(windows.mainWindow)) {
        if (CMainWnd* existing = GetOpenMainWindow())
            existing->RestoreWindow();
        return;
    }
    auto* window = new CMainWnd(host);
    // The session's refresh below reads the start section's items once, at the window's placed size.
    window->SetStateFlag(mainwnd::kItemsAfterPlacement, true);
    if (!window->CreateMainWindow()) {
        if (!window->GetSafeHwnd())
            delete window; // a window that was never made does not delete itself
        return;
    }
    windows.mainWindow = window->GetSafeHwnd();
    window->SetStateFlag(mainwnd::kItemsAfterPlacement, false);
    window->SetStateFlag(mainwnd::kLayoutSuspended, false);
    window->RestoreWindow();
    window->UpdateNavigationPane(app.GetItemManager().IsConnected(), 1);
    // A start-up error that waited for the main window is told now, over it; a database of an older
    // version is opened again instead, now that a window can carry the upgrade's progress (the silent
    // open at start-up leaves the upgrade to an open a person sees).
    if (const HRESULT pending = app.GetPendingStartupError()) {
        app.ClearPendingStartupError();
        if (pending == QRVN_E_DB_VERSION_OLDER)
            window->OpenDatabase();
        else
            ShowErrorCodeMessage(pending, window->GetSafeHwnd());
    }
}

} // namespace

namespace {
// The program's host and parts of the main window, from its start to its end.
std::unique_ptr<CAppMainWndHost> g_host;
std::unique_ptr<CAppMainWindowParts> g_parts;
} // namespace

void InstallMainWindowOpener(CApp& app, CMainFrame& frame)
{
    // An earlier program of this process that did not end through its exit leaves its parts: they go
    // before the new ones install their pads, so their end cannot take the new pads away.
    RemoveMainWindowOpener();
    g_host = std::make_unique<CAppMainWndHost>(app, frame);
    // The main window's canvas is the view library's, its section buttons and navigation pane the
    // navigation library's; its other panes stay plain until theirs land.
    g_parts = std::make_unique<CAppMainWindowParts>(
        app.GetItemManager(), [](int uid, CFolderInfo& folder) { return g_host->FindFolder(uid, folder) != FALSE; },
        [](int folderType) { return g_host->GetDefaultFolder(folderType); });
    g_parts->SetFatalHandler([](HRESULT code) {
        g_host->CloseEditors();
        CloseAllWindows(code, FALSE);
    });
    SetMainWindowParts(g_parts.get());
    // The session asks for the password of an encrypted database with the program's prompt (unless one
    // was installed before the program started).
    static CDatabasePasswordPrompt passwordPrompt;
    if (IDatabasePasswordPrompt* earlier = SetDatabasePasswordPrompt(&passwordPrompt))
        SetDatabasePasswordPrompt(earlier);
    CPaneDivider::SetFactory(&CNavigationBarDividerVert::CreatePaneDivider);
    frame.SetMainWindowOpener([&app] {
        if (g_host)
            OpenMainWindow(*g_host, app);
    });
}

void RemoveMainWindowOpener()
{
    // The parts give back the pads and the prompt they installed; a program started after this one
    // in the same process finds them as a fresh process would. A main window still open goes first,
    // as it asks its host to the end.
    TakeDownMainWindow();
    if (GetMainWindowParts() == g_parts.get())
        SetMainWindowParts(nullptr);
    g_parts.reset();
    g_host.reset();
}

CMainWnd* GetOpenMainWindow()
{
    const HWND open = GetCoreWindows().mainWindow;
    if (!open || !::IsWindow(open))
        return nullptr;
    return dynamic_cast<CMainWnd*>(CWnd::FromHandlePermanent(open));
}

void TakeDownMainWindow()
{
    const HWND open = GetCoreWindows().mainWindow;
    if (!open || !::IsWindow(open))
        return;
    if (CMainWnd* window = GetOpenMainWindow())
        window->TakeDownForExit();
    else
        ::SendMessageW(open, WM_CLOSE, 0, 0);
}
