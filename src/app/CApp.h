// CApp: the program's application object. It owns the long-lived managers (the item manager with its
// database session and workers, the window manager, the options, the spell checker, the support-mail
// thread), runs the start-up (InitInstance: its steps in their fixed order, each recorded in the
// start-up trace) and the end (ExitInstance). After a start-up that returned TRUE the framework's
// message loop runs with the hidden application frame as the main window; the visible main window comes
// and goes.
#pragma once

#include "app/AppReminderHost.h"
#include "ui/search/CSearchManager.h"
#include "app/AppSettings.h"
#include "app/CItemBroadcast.h"
#include "app/CModuleGlobals.h"
#include "app/CTableQuestions.h"
#include "app/CInstanceListener.h"
#include "app/CommandLine.h"
#include "app/CommandLineItem.h"
#include "app/InstallLayout.h"
#include "app/ItemEditors.h"
#include "app/LibraryExport.h"
#include "app/SingleInstance.h"
#include "app/StartTrace.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CThreadSendEmail.h"
#include "core/windowing/CWindowManager.h"
#include "framework/CWinApp.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "platform/kernel/KernelObjects.h"
#include "spelling/CSpellChecker.h"
#include "ui/editors/CEditorIconWarmUp.h"
#include "ui/reminders/CReminderManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CNewObjContainer;
struct CEditItemRequest;
class CThreadLoadDictionaries;
class CUpdateObjectsParams;

namespace appflag {
constexpr DWORD kStartingUp = 0x01;
constexpr DWORD kLongOperation = 0x04; // a long operation runs (an import, a restore ...)
constexpr DWORD kLongOperation2 = 0x08;
constexpr DWORD kSuspended = 0x10;
constexpr DWORD kBackupRunning = 0x200;
constexpr DWORD kSyncRunning = 0x400;
} // namespace appflag

class QRVN_APP_EXPORT CApp : public CWinAppEx, private ICommandLineItemHost, private IItemManagerHost {
public:
    CApp();
    ~CApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Before InitInstance: the arguments after the program's name, and the program's own path (the
    // process's executable unless a test names another).
    void SetCommandLine(std::vector<std::string> args) { m_args = std::move(args); }
    void SetProgramPath(std::string path) { m_programPath = std::move(path); }
    // Called once when the start-up is over, with what became of it: "running" (the message loop
    // follows), "handed over" (a copy runs already and got the request), "not handed over" (the copy
    // gave no answer in time) or "ended".
    void SetStartupDoneHandler(std::function<void(const char*)> handler) { m_startupDone = std::move(handler); }

    // The step numbers the start-up ran, in order.
    const std::vector<int>& GetStartupTrace() const { return m_trace.Steps(); }
    // Before InitInstance: the screen reports when a window is drawn (NoteWindowDrawn), so the work
    // held back during the start waits for the main window's first paint on screen; without it (no
    // display) the first idle moment after the start-up follows the window's paints.
    void SetScreenReportsDraws(bool reports) { m_screenReportsDraws = reports; }
    void NoteWindowDrawn(HWND window);
    // Called once, after a start-up that ran on, at the first idle moment after the main window's first
    // paint (without a main window: after the start-up), when the work the start held back is let go.
    void SetFirstPaintHandler(std::function<void()> handler) { m_firstPaintDone = std::move(handler); }
    // Whether the work held back during the start (the profile's writes, the automatic backups) was let go.
    bool IsStartWorkReleased() const { return m_startWorkReleased; }
    BOOL OnIdle(LONG count) override;
    HRESULT GetPendingStartupError() const { return m_pendingStartupError; }
    void ClearPendingStartupError() { m_pendingStartupError = 0; }
    bool IsMainWindowToBeShown() const { return m_showMainWindow; }
    const CAppSettings& GetSettings() const { return m_settings; }
    // The options dialog's new calendar settings: kept, and the work week published to the views.
    void SetCalendarSettings(const CAppSettings& settings);
    CSpellChecker& GetSpellChecker() { return m_spellChecker; }
    const std::string& GetProgramPath() const { return m_programPath; }
    const CInstallLayout& GetInstallLayout() const { return m_layout; }
    CItemObjMan& GetItemManager() { return m_itemManager; }
    CGlobalOptionsData& GetOptions() { return m_options; }
    CWindowManager& GetWindowManager() { return m_windowManager; }
    CSearchManager& GetSearchManager() { return m_searchManager; }
    CMainFrame* GetAppFrame() const { return m_hiddenFrame; }
    // The reminder manager's switch: whether due reminders are shown.
    bool AreRemindersShown() { return AreRemindersEnabled(); }
    CReminderManager& GetReminderManager() { return m_reminders; }
    // The reminder commands (window, sound, switch) wherever they come from: the main window's route
    // and the hidden frame's end here.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    // Page Setup (57606): the paper, orientation and margins of the program's current print style; the
    // print previews and the style sheets ask for the style they show. TRUE when the user confirmed.
    BOOL DoPageSetup(HWND owner = nullptr);
    BOOL DoPageSetup(int style, HWND owner);
    // The frame's window is gone (the frame object deletes itself next).
    void HiddenFrameDestroyed();
    DWORD GetFlags() const { return m_flags.load(); }
    void SetFlags(DWORD flags) { m_flags |= flags; }
    void ClearFlags(DWORD flags) { m_flags &= ~flags; }
    bool IsStartingUp() const { return (m_flags.load() & appflag::kStartingUp) != 0; }

    // Passes a change of items to every window and service that shows items (CItemBroadcast); the
    // windows and services that come and go register with GetItemBroadcast. Always 0: callers ignore it.
    HRESULT UpdateObjects(CUpdateObjectsParams& notice);
    CItemBroadcast& GetItemBroadcast() { return m_itemBroadcast; }

    // A command line item handed over at start or by a second start (import a file, subscribe).
    void OpenCommandLineItem(int mode, const CString& path);
    // Opens the item in its editor, which takes it over; an open editor of the item comes to the front
    // instead. A kind without an editor yet opens nothing and answers QRVN_E_NOT_IMPLEMENTED (logged);
    // an editor that cannot be made is told as QRVN_E_OUT_OF_RESOURCES.
    void OpenItem(CNewObjContainer& holder);
    HRESULT OpenItem(CEditItemRequest& request);
    // Opens in its editor a copy of an item a view or the reminders loaded; takes the item over.
    void OpenLoadedItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly);

private:
    void Step(int number);
    BOOL EndStartup(const char* outcome = "ended");
    void BindNotifications();
    BOOL StartUpThroughOptions();
    BOOL StartUpThroughFrame();
    BOOL StartUpThroughSession();
    bool FindAndRecordInstallFolder();
    void StartDictionaries();
    void OpenDatabaseSession();
    void HoldStartWork();
    void ReleaseStartWork();
    void EndProfileWriteHold();
    void CheckpointProfileWrites();
    static void ReleaseStartWorkLate(HWND, UINT, UINT_PTR, DWORD);

    // ICommandLineItemHost
    bool MainWindowExists() override;
    bool HasWritableSession() override;
    void BringUpMainWindow() override;
    HRESULT ImportFile(int kind, const CString& path) override;
    HRESULT EnumICalFolders(CInternetCalendarFoldersStorage& subscriptions) override;
    void SubscribeToInternetCalendar(const CString& url) override;

    // IItemManagerHost: what the item manager needs of the windows while only the frame exists.
    HWND GetHiddenFrame() override;
    HWND GetMainWindow() override;
    void UpdateTrayIcon(bool connected) override;
    void CloseSessionOnError(HRESULT code, int reason) override;
    void CloseAllWindows(HRESULT code) override;
    void SetPendingStartupError(HRESULT code) override;
    void ReloadActiveView() override;
    void RefreshReminders(int flags) override;
    void AttachmentSavedBack(const CAttachmentInfoOpenFile& record) override;
    IPendingReminderTarget* GetReminderList() override { return &m_reminders; }
    COleDateTime GetReminderLoadLimit() override { return m_reminders.PrepareSessionLoad(); }
    void OpenReminders() override { m_reminders.CreateReminderWindow(); }
    bool AreRemindersEnabled() override { return m_reminders.IsEnabled(); }
    HRESULT CheckDueReminders(int fromTimer) override;
    void ClearPendingReminders() override { m_reminders.ClearPending(); }
    void CloseReminderWindow() override { m_reminders.CloseWindow(); }
    void SetRemindersRunning(bool running) override { m_reminders.SetActive(running); }
    void OnReminderTimer() override { m_reminders.Poll(); }
    void ReminderItemChanged(CBaseObj& item, const COleDateTime& instanceDate, BOOL occurrence) override
    {
        m_reminders.OnItemSaved(item, instanceDate, occurrence);
    }
    bool RunReminderCommand(UINT id, bool run, CCmdUI* update);

    // Members in the order of construction. The module globals come first: the interface resources
    // they hold (list glyphs, item icons, cursors) must exist before the start-up loads them and before
    // any window draws, and must outlive every window the members below own.
    CModuleGlobals m_moduleGlobals;
    CCriticalSection m_lock;
    // Before the item manager: its end still reaches the reminders through the host.
    CAppReminderHost m_reminderHost{*this};
    CReminderManager m_reminders{m_reminderHost};
    CItemObjMan m_itemManager;
    CWindowManager m_windowManager;
    CGlobalOptionsData m_options;
    CSpellChecker m_spellChecker;
    CThreadSendEmail m_mailThread;
    CItemBroadcast m_itemBroadcast;
    CAppEditorHost m_editorHost{*this};
    CTableQuestions m_tableQuestions;
    CSearchManager m_searchManager;

    std::vector<std::string> m_args;
    std::string m_programPath;
    CCommandLineInfo m_commandLine;
    CSingleInstance m_singleInstance;
    CInstanceListener m_instanceListener;
    CInstallLayout m_layout;
    CAppSettings m_settings;
    CMainFrame* m_hiddenFrame = nullptr; // deletes itself with its window
    std::unique_ptr<CThreadLoadDictionaries> m_dictionaryLoader;
    std::atomic<DWORD> m_flags{0};
    HRESULT m_pendingStartupError = 0;
    bool m_showMainWindow = false;
    bool m_notificationsBound = false;
    CStartTrace m_trace;
    std::function<void(const char*)> m_startupDone;
    std::function<void()> m_firstPaintDone;
    std::unique_ptr<CEditorIconWarmUp> m_editorIcons; // while the editors' icons are being prepared
    bool m_screenReportsDraws = false;
    bool m_startWorkHeld = false;
    bool m_startWorkReleased = false;
    bool m_waitingForFirstPaint = false;
    bool m_startupFinished = false;
    bool m_systemInformationDue = false; // the start's system block, written once the window is painted
    UINT_PTR m_releaseTimer = 0;
};

// The running application object, or null.
QRVN_APP_EXPORT CApp* GetApp();
