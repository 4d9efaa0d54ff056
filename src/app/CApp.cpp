#include "app/CApp.h"

#include "core/log/ResultCodesDatabase.h"
#include "framework/CCmdUI.h"
#include "ui/extensions/MainCommands.h"
#include "ui/printing/PrintCommands.h"
#include "ui/common/FontSettings.h"
#include "ui/controls/CMFCColorDialog.h"

#include "core/log/ResultCodesProgram.h"
#include "core/paths/OwnerOnlyModes.h"
#include "app/ItemEditors.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "items/CNewObjContainer.h"
#include "ui/details/CAttachmentControl.h"
#include "ui/details/CLinkedItemsControl.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEditCategoryDlg.h"
#include "ui/reminders/CSoundCategoryDlg.h"
#include "app/MainWindowOpener.h"

#include "app/ActivationWait.h"
#include "app/AppImageResources.h"
#include "app/CCrashHandler.h"
#include "app/CMainFrame.h"
#include "app/CToastLibrary.h"
#include "app/ColorThemeLogLine.h"
#include "db/EngineIcuProbes.h"
#include "app/FirstRunDefaults.h"
#include "app/Shutdown.h"
#include "app/SystemInformation.h"
#include "app/ProgramSettings.h"
#include "core/dates/DateTimeTexts.h"
#include "core/log/CEventLogHelper.h"
#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/log/ProgramLogPath.h"
#include "core/log/ResultCodes.h"
#include "core/log/WindowsVersion.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "db/FirebirdRoot.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/CThreadSync.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "online/UpdateCheck.h"
#include "platform/files/KnownFolders.h"
#include "platform/kernel/ModuleLoader.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/DataObject.h"
#include "platform/window/SystemMetrics.h"
#include "spelling/CThreadLoadDictionaries.h"
#include "spelling/SpellingStartup.h"
#include "online/CServiceHttpGet.h"
#include "ui/richedit/CAddDictionariesDlg.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/common/InterfaceResources.h"
#include "ui/tables/ITableQuestions.h"
#include "ui/common/UiImageResources.h"
#include "ui/controls/CProgressDlgPresenter.h"
#include "ui/options/CCustomizeViewRunner.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/views/ViewSession.h"
#include "ui/extensions/MainCommands.h"


namespace {

CApp* g_app = nullptr;

// The reason of a close the user asked for ("Close Database"): the views' reaction rebuilds the
// navigation pane itself then.
constexpr int kSessionClosedByUser = 3;

// How long the work held back during the start waits for the main window's first paint at most.
constexpr UINT kStartWorkLimitMs = 10000;

// The clipboard formats of the program's drags and copies, registered in this order.
constexpr const char16_t* kClipboardFormats[] = {u"QRVN_DD_NavTree", u"QRVN_DD_Table", u"QRVN_CB_Format"};

CString QuotedCommandLine(const std::vector<std::string>& args)
{
    std::string line = platform::GetProgramFilePath();
    for (const std::string& arg : args)
        line += " " + arg;
    return CString(u"START CMD \"") + CString(platform::Utf8ToUtf16(line).c_str()) + u"\"";
}

} // namespace

CApp* GetApp()
{
    return g_app;
}

CApp::CApp() : CWinAppEx(product::kName), m_itemManager(this)
{
    g_app = this;
    m_itemBroadcast.SetReminderReceiver(&m_reminders);
    m_itemBroadcast.SetSyncWake([this] {
        if (m_itemManager.HasGoogleSyncFolders() && m_options.m_syncAfterChanges != 0)
            m_itemManager.GetSyncThread().NotifyLocalChange();
    });
}

HRESULT CApp::UpdateObjects(CUpdateObjectsParams& notice)
{
    m_itemBroadcast.Broadcast(notice);
    m_searchManager.OnItemsUpdated(notice);
    return 0;
}

CApp::~CApp()
{
    EndProfileWriteHold();
    if (g_app == this)
        g_app = nullptr;
    if (GetEditorHost() == &m_editorHost)
        SetEditorHost(nullptr);
    if (CRichEdit20Ctrl::GetSpellChecker() == &m_spellChecker)
        CRichEdit20Ctrl::SetSpellChecker(nullptr);
}

void CApp::Step(int number)
{
    m_trace.Step(number);
}

BOOL CApp::EndStartup(const char* outcome)
{
    ReleaseStartWork();
    if (m_startupDone)
        m_startupDone(outcome);
    return FALSE;
}

// What a person did not ask for waits until the window is on screen: the profile's writes of the start
// stay in memory and go to the file once, and the automatic backups (a missed daily one would copy the
// whole database beside the start) are held.
void CApp::HoldStartWork()
{
    if (m_startWorkHeld || m_startWorkReleased)
        return;
    platform::RegistryStore::HoldWrites();
    m_itemManager.HoldPendingReminders();
    m_startWorkHeld = true;
}

void CApp::ReleaseStartWork()
{
    if (m_startWorkReleased)
        return;
    m_startWorkReleased = true;
    m_waitingForFirstPaint = false;
    if (m_releaseTimer) {
        KillTimer(nullptr, m_releaseTimer);
        m_releaseTimer = 0;
    }
    if (m_trace.Steps().size() > 1)
        QLOG_LINE(m_trace.Describe(), 1);
    EndProfileWriteHold();
    if (m_startupFinished) {
        StartDictionaries();
        LogDatabaseServiceState();
    }
    if (m_itemManager.GetBackupThread().IsInitialized())
        m_itemManager.GetBackupThread().ReleaseRuns();
    m_itemManager.ReleasePendingReminders();
    // The first editor's icons are rendered at the idle moments that follow, not while it paints.
    if (m_startupFinished)
        m_editorIcons = std::make_unique<CEditorIconWarmUp>(int(GetDpiForSystem()));
    if (m_firstPaintDone && m_startupFinished)
        m_firstPaintDone();
    // Last: the block starts a helper program and waits for it.
    if (m_systemInformationDue) {
        m_systemInformationDue = false;
        WriteSystemInformationBlock(true);
    }
}

void CApp::CheckpointProfileWrites()
{
    if (!m_startWorkHeld)
        return;
    EndProfileWriteHold();
    platform::RegistryStore::HoldWrites();
    m_startWorkHeld = true;
}

void CApp::EndProfileWriteHold()
{
    if (!m_startWorkHeld)
        return;
    m_startWorkHeld = false;
    if (const LONG error = platform::RegistryStore::FlushHeldWrites())
        QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(error)), CString(u"The profile's changes of the start"));
}

// Should the window never be drawn (an unmapped window, a screen that stopped answering), the held work
// goes anyway after a while.
void CApp::ReleaseStartWorkLate(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_app)
        g_app->ReleaseStartWork();
}

void CApp::NoteWindowDrawn(HWND window)
{
    if (!m_waitingForFirstPaint || !window || window != GetCoreWindows().mainWindow)
        return;
    m_waitingForFirstPaint = false;
    m_trace.Mark(u"first paint on screen");
}

BOOL CApp::OnIdle(LONG count)
{
    if (count == 0 && m_startupFinished && !m_startWorkReleased && !m_waitingForFirstPaint) {
        if (!m_trace.HasMark(u"first paint on screen"))
            m_trace.Mark(u"first idle moment");
        ReleaseStartWork();
    }
    const BOOL more = CWinAppEx::OnIdle(count);
    // One editor icon a pass while nothing else waits: the pass returns to the message loop at once.
    if (m_editorIcons && !m_editorIcons->PrepareNext())
        m_editorIcons.reset();
    // The past-due reminders a slice left fire at the idle moments (their timer only between them).
    const bool moreReminders = m_reminders.FireNextSlice();
    return more || m_editorIcons != nullptr || moreReminders;
}

BOOL CApp::InitInstance()
{
    if (m_programPath.empty())
        m_programPath = platform::GetProgramFilePath();

    HoldStartWork();
    Step(1);
    if (GetWindowsVersionClass() < 4) {
        MessageBeep(MB_ICONERROR);
        return EndStartup();
    }
    Step(2);
    CWinAppEx::InitInstance();
    m_flags |= appflag::kStartingUp;
    // Step 3: the profile's key ("Velmoor Software") is fixed in the registry paths of the core.
    Step(3);

    Step(4);
    {
        CString folder, name;
        SplitFilePath(CString(platform::Utf8ToUtf16(m_programPath).c_str()), folder, name);
        InstallCrashHandler(platform::Utf16ToUtf8(folder.GetString()) + "qrvn-crashreport");
    }

    Step(5);
    std::vector<CString> args;
    for (const std::string& arg : m_args)
        args.push_back(CString(platform::Utf8ToUtf16(arg).c_str()));
    m_commandLine = ParseCommandLine(args);
    if (m_singleInstance.Decide(m_commandLine) == InstanceOutcome::EndStart)
        return EndStartup(m_singleInstance.IsFirst()                    ? "ended"
                          : m_singleInstance.GetHandOverError() != 0 ? "not handed over"
                                                                     : "handed over");

    // The folder pickers of every window read the item manager's folder tree.
    SetFolderTreeSource(&m_itemManager.GetFolderTreeStorage(), &m_itemManager.GetFolderTreeStamp());
    // The views' item commands ask with the editors' dialogs.
    SetTableQuestions(&m_tableQuestions);
    if (!StartUpThroughOptions() || !StartUpThroughFrame() || !StartUpThroughSession())
        return EndStartup();

    Step(38);
    m_flags &= ~appflag::kStartingUp;
    if (!m_showMainWindow)
        TrimWorkingSet();
    QLOG_LINE(CString(u"Start-up done"), 0);
    m_startupFinished = true;
    m_waitingForFirstPaint = m_screenReportsDraws && GetCoreWindows().mainWindow != nullptr;
    m_releaseTimer = SetTimer(nullptr, 0, kStartWorkLimitMs, &CApp::ReleaseStartWorkLate);
    if (m_startupDone)
        m_startupDone("running");
    return TRUE;
}

// Steps 6 to 28: options, log, libraries, install folder, settings.
BOOL CApp::StartUpThroughOptions()
{
    Step(6);
    m_options.Load();
    // The icons drawn by the last run need no rendering in this one (nor librsvg loaded).
    CSymbolicIcons::Instance().UseCoverageFile(platform::GetUserCacheHome() + "/quorvane/icon-coverage.bin");
    SetEditorHost(&m_editorHost);
    InstallDetailsPageLists();
    CEditCategoryDlg::SetSoundDialogRunner(&CSoundCategoryDlg::Run);
    CRichEdit20Ctrl::SetSpellChecker(&m_spellChecker);
    CAddDictionariesDlg::SetHttpServiceFactory([] { return std::make_unique<CServiceHttpGet>(); });

    Step(7);
    if (m_options.m_logging) {
        GetAppLog()->OpenOrRotate(GetProgramLogPath(), m_options.m_logCopies);
        GetAppLog()->m_flushEachLine = programsettings::LogFlushEachLine();
        GetAppLog()->m_includeItemTexts = programsettings::LogItemTexts();
    }

    Step(8);
    QLOG_LINE(QuotedCommandLine(m_args), 0);
    CString uptime;
    uptime.Format(u"%lluh", static_cast<unsigned long long>(GetTickCount64() / 3600000));
    QLOG_LINE(uptime, 0);

    // Step 9: there is no apartment to enter on this platform.
    Step(9);
    Step(10);
    BindNotifications();

    if (m_commandLine.activation) {
        Step(11);
        const DWORD waited = WaitForActivation([this](MSG& msg) { return PreTranslateMessage(&msg) != FALSE; });
        if (waited != kActivationArrived)
            QLOG_ERROR(HRESULT(waited), CString(u"Activation"));
        QLOG_ERROR(0, CString(u"EXIT"));
        return FALSE;
    }

    Step(12);
    if (!FindAndRecordInstallFolder()) {
        ShowErrorCodeMessage(QLOG_ERROR(QRVN_E_MODULE_MISSING, CString(u"The install folder")));
        return FALSE;
    }
    // Step 13: no object linking to initialise; step 14: the rich-text engine is the program's own.
    Step(13);
    Step(14);

    Step(15);
    InitDateTimeFormats();
    Step(16);
    // The block about the system waits for the first paint (it starts helper programs); the priority
    // is set now.
    SetStartPriorityToNormal();
    m_systemInformationDue = true;
    Step(17);
    ApplyFirstRunDefaults();
    Step(18);

    // Step 19: the screen always has true colours here, and the interface style is the ribbon; the
    // flat visual manager reads the stored colour scheme (Colors\T) itself.
    Step(19);
    Step(20);
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
    LogColorTheme();
    Step(21);
    RegisterUiImageResources();
    RegisterAppImageResources();
    LoadUiResources();
    LoadSettingsColors();
    // Long runs of this thread (backup, restore, import ...) show the progress dialog.
    SetProgressPresenter(&GetProgressDlgPresenter());
    // "Customize View..." of the views, the reminder list, the linked items and the search window.
    SetCustomizeViewSheet(&GetCustomizeViewRunner());
    // Colours are chosen in the program's own dialog unless "SCD" asks for the system's.
    SetProgramColorDialog(CMFCColorDialog::Run);
    CLinkedItemsControl::SetCustomizeRunner(&CCustomizeViewRunner::RunLinkedItems);
    Step(22);
    for (const char16_t* format : kClipboardFormats)
        RegisterClipboardFormatW(format);
    Step(23);
    m_settings = LoadAppSettings(ReadLocaleWeekFacts());
    PublishWorkWeek(m_settings);
    m_reminders.LoadSettings();
    Step(24);
    QLOG_LINE(CString(programsettings::InternetProxyQuery() ? u"1" : u"0"), 0);
    // Step 25: the desktop's proxy settings reach the HTTP library through its own environment.
    Step(25);
    Step(26);
    // Step 27 set up the HTTP library: it is opened and set up at its first use instead (the update
    // check, a synchronization, an internet calendar), which spares every start its load.
    Step(27);
    Step(28);
    if (programsettings::SystemEventsLogged())
        CEventLogHelper().LogSystemEvents();
    else
        QLOG_LINE(CString(u"EVR"), 2);
    return TRUE;
}

// Steps 29 to 35: the hidden frame, the workers and the icon.
BOOL CApp::StartUpThroughFrame()
{
    Step(29);
    auto* frame = new CMainFrame(*this);
    if (!frame->CreateHidden()) {
        delete frame;
        return FALSE;
    }
    m_hiddenFrame = frame;
    m_pMainWnd = frame;
    InstallMainWindowOpener(*this, *frame);
    CCoreWindows& windows = GetCoreWindows();
    windows.windowManager = &m_windowManager;
    windows.hiddenFrame = frame->GetSafeHwnd();
    windows.frameworkMainWnd = frame->GetSafeHwnd();
    if (const DWORD error = m_instanceListener.Start(instance::kTrayClass))
        QLOG_ERROR(HRESULT_FROM_WIN32(error), CString(u"The listener for a second start"));

    // Step 30: the dictionaries load on their thread once the window is painted (ReleaseStartWork): the
    // spelling of an editor is the first to need them.
    Step(30);
    Step(31);
    if (m_itemManager.GetBackupThread().Init()) {
        if (!m_startWorkReleased)
            m_itemManager.GetBackupThread().HoldRuns();
        m_itemManager.GetBackupThread().Start();
    }
    Step(32);
    m_itemManager.PrepareUpdateCheck(RequestLatestVersion);
    Step(33);
    if (const HRESULT hr = m_itemManager.LoadSyncModule(); hr != 0) {
        ShowErrorCodeMessage(QLOG_ERROR(hr, CString(u"The synchronization library")));
        return FALSE;
    }
    Step(34);
    m_showMainWindow = m_commandLine.mode != cmdline::kNoItem || programsettings::MainWindowAtStart() != 0;
    Step(35);
    frame->UpdateTrayIcon(false);
    return TRUE;
}

// Steps 36 and 37: the database session and the command line's item.
BOOL CApp::StartUpThroughSession()
{
    Step(36);
    // The database engine's functions read the profile's files themselves (the template's path the
    // install folder's record wrote): what the start changed so far reaches the files first.
    CheckpointProfileWrites();
    OpenDatabaseSession();
    if (const long refused = GetRefusedIcuProbes()) {
        CString line;
        line.Format(u"The engine's search for ICU: %ld names of other versions answered at once", refused);
        QLOG_LINE(line, 0);
    }
    Step(37);
    if (m_commandLine.mode != cmdline::kNoItem)
        OpenCommandLineItem(m_commandLine.mode, m_commandLine.path);
    return TRUE;
}

bool CApp::FindAndRecordInstallFolder()
{
    if (!FindInstallLayout(m_programPath, m_layout))
        return false;
    if (RecordInstallLayout(m_layout) != 0)
        return false;
    ConfigureFirebirdRoot(CString(platform::Utf8ToUtf16(m_layout.engineRoot).c_str()));
    return true;
}

void CApp::StartDictionaries()
{
    if (m_dictionaryLoader)
        return;
    try {
        m_dictionaryLoader = StartSpelling(m_spellChecker);
    } catch (const std::bad_alloc&) {
        QLOG_ERROR(E_OUTOFMEMORY, CString(u"The dictionary loader"));
    }
}

void CApp::OpenDatabaseSession()
{
    const HRESULT hr = m_itemManager.ConnectAtStartUp();
    // The database (made just now or long ago), the data and the log folders are the user's alone.
    CheckPrivateFileModes(m_itemManager.GetDbManager().GetDatabasePath(),
                          m_options.m_logging ? GetProgramLogPath() : CString());
    m_trace.Mark(u"the database session opened");
    if (hr == 0) {
        m_hiddenFrame->UpdateTrayIcon(true);
        if (m_showMainWindow) {
            m_hiddenFrame->SendMessage(WM_COMMAND, cmd::kRestoreWindow);
            m_trace.Mark(u"the main window made");
        }
        return;
    }
    QLOG_ERROR(hr, CString(u"The database at start-up"));
    if (m_pendingStartupError == 0 && hr != QRVN_S_NOTHING_DONE && !IsQuietProgramCode(hr) && hr != QRVN_E_MESSAGE_SHOWN)
        m_pendingStartupError = hr;
    m_itemManager.Disconnect();
    m_hiddenFrame->SendMessage(WM_COMMAND, cmd::kRestoreWindow);
}

// The desktop's notification service, when the session has one; without it the balloons serve.
void CApp::BindNotifications()
{
    CToastLibrary& toasts = GetToastLibrary();
    if (m_notificationsBound || !toasts.Bind("Quorvane"))
        return;
    m_notificationsBound = true;
    const HRESULT hr = toasts.InitializeWinRT(product::kName, kToastAppId);
    if (hr != S_OK)
        QLOG_ERROR(hr, CString(u"The notification service"));
}

int CApp::ExitInstance()
{
    // Backups still held for the start end with the thread's stop below, without a run.
    EndProfileWriteHold();
    m_searchManager.CloseWindow();
    if (m_releaseTimer) {
        KillTimer(nullptr, m_releaseTimer);
        m_releaseTimer = 0;
    }
    if (m_dictionaryLoader)
        ExitSpelling(m_spellChecker);
    CSymbolicIcons::Instance().SaveCoverageFile();
    // The frame's close ended the session; a start-up that ended early may have left one open.
    if (m_itemManager.IsConnected())
        m_itemManager.Disconnect();
    m_itemManager.GetBackupThread().Stop();
    SetFolderTreeSource(nullptr, nullptr);
    if (GetTableQuestions() == &m_tableQuestions)
        SetTableQuestions(nullptr);
    CExitInstanceParts parts;
    parts.mailThread = &m_mailThread;
    parts.instanceListener = &m_instanceListener;
    parts.singleInstance = &m_singleInstance;
    const int code = ExitInstanceSteps(parts, [this] { return CWinAppEx::ExitInstance(); });
    if (m_notificationsBound) {
        m_notificationsBound = false;
        GetToastLibrary().Release();
    }
    RemoveMainWindowOpener();
    GetCoreWindows() = CCoreWindows();
    SetProgressPresenter(nullptr);
    SetCustomizeViewSheet(nullptr);
    CLinkedItemsControl::SetCustomizeRunner(nullptr);
    return code;
}

void CApp::OpenCommandLineItem(int mode, const CString& path)
{
    ::OpenCommandLineItem(*this, mode, path);
}

bool CApp::MainWindowExists()
{
    return GetCoreWindows().mainWindow != nullptr;
}

bool CApp::HasWritableSession()
{
    return m_itemManager.IsConnected() && !m_itemManager.GetDbManager().IsReadOnly();
}

void CApp::BringUpMainWindow()
{
    if (m_hiddenFrame)
        m_hiddenFrame->SendMessage(WM_COMMAND, cmd::kRestoreWindow);
}

// The main window runs the import (BringUpMainWindow made it).
HRESULT CApp::ImportFile(int kind, const CString& path)
{
    const HWND shown = GetCoreWindows().mainWindow;
    auto* window = shown && ::IsWindow(shown) ? dynamic_cast<CMainWnd*>(CWnd::FromHandlePermanent(shown)) : nullptr;
    if (!window) {
        QLOG_LINE(CString(u"No main window to import into: ") + path, 3);
        return E_FAIL;
    }
    window->ImportFile(kind, path);
    return 0;
}

HRESULT CApp::EnumICalFolders(CInternetCalendarFoldersStorage& subscriptions)
{
    return m_itemManager.GetDbManager().EnumICalFolders(subscriptions);
}

// A link handed to the program: the navigation pane downloads it and opens the new subscription's
// properties, whatever view is active.
void CApp::SubscribeToInternetCalendar(const CString& url)
{
    CMainWnd* window = GetOpenMainWindow();
    INavigationBar* navigation = window ? window->GetNavigationBar() : nullptr;
    if (!navigation) {
        QLOG_LINE(CString(u"Subscription without a main window: ") + url, 2);
        return;
    }
    navigation->SubscribeToInternetCalendar(&url);
}

HWND CApp::GetHiddenFrame()
{
    return m_hiddenFrame ? m_hiddenFrame->GetSafeHwnd() : nullptr;
}

HWND CApp::GetMainWindow()
{
    return GetCoreWindows().mainWindow;
}

void CApp::AttachmentSavedBack(const CAttachmentInfoOpenFile& record)
{
    const BOOL occurrence = (record.m_itemOccurrenceFlags & 1) != 0;
    if (CBaseEditWnd* editor = CBaseEditWnd::FindOpenItemWindow(record.m_itemUid, occurrence, record.m_instanceDate))
        editor->OnAttachmentSavedBack(record);
}

void CApp::UpdateTrayIcon(bool connected)
{
    if (m_hiddenFrame)
        m_hiddenFrame->UpdateTrayIcon(connected);
}

// The views' program-wide reaction: the session closes, the main window (when there is one) empties its
// views and status bar, and the code's message is shown unless it is a silent one. The views of the
// closed session go with their sections, so that a session opened again builds them anew.
void CApp::CloseSessionOnError(HRESULT code, int reason)
{
    ::CloseSessionOnError(&m_itemManager, code, reason, TRUE);
    if (CMainWnd* window = GetOpenMainWindow(); window && reason != kSessionClosedByUser) {
        window->UpdateNavigationPane(FALSE, reason);
        window->UpdateTitle();
    }
}

void CApp::CloseAllWindows(HRESULT code)
{
    ::CloseAllWindows(code, FALSE);
}

void CApp::SetPendingStartupError(HRESULT code)
{
    m_pendingStartupError = code;
}

void CApp::OpenItem(CNewObjContainer& holder)
{
    CEditItemRequest request;
    request.holder = &holder;
    OpenItem(request);
}

void CApp::OpenLoadedItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    // The editor takes its item out of a holder: a copy of the loaded item.
    std::unique_ptr<CBaseObj> loaded(item);
    CNewObjContainer holder(loaded ? loaded->GetKind() : 0);
    if (!loaded || !holder.GetObj() || !holder.GetObj()->CopyFrom(*loaded)) {
        QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"The item could not be handed to its editor");
        return;
    }
    CEditItemRequest request;
    request.holder = &holder;
    request.occurrenceDate = instanceDate;
    request.isOccurrence = occurrence;
    request.readOnly = readOnly;
    OpenItem(request);
}

HRESULT CApp::OpenItem(CEditItemRequest& request)
{
    const CBaseObj* item = request.holder ? request.holder->GetObj() : nullptr;
    if (!item)
        return QRVN_E_INVALID_DATA;
    if (CBaseEditWnd* open = CBaseEditWnd::FindOpenItemWindow(item->GetUid(), request.isOccurrence, request.occurrenceDate)) {
        open->BringToFront();
        return S_OK;
    }
    const int kind = item->GetKind();
    std::unique_ptr<CBaseEditWnd> editor = MakeItemEditor(kind);
    if (!editor) {
        CString line;
        line.Format(u"No editor opens items of kind %d yet (folder %d)", kind, item->GetFolderUid());
        QLOG_LINE(line, 2);
        return QRVN_E_NOT_IMPLEMENTED;
    }
    if (!GetEditorHost())
        SetEditorHost(&m_editorHost);
    // The frame deletes itself with its window once it stands; until then the opener owns it.
    editor->m_bAutoDelete = FALSE;
    if (!editor->CreateForItem(request)) {
        // The item's own error when its data could not fill the editor; the program goes on either way.
        const HRESULT code = FAILED(editor->GetItemLoadError()) ? editor->GetItemLoadError() : QRVN_E_OUT_OF_RESOURCES;
        QLOG_ERROR(code, u"The item's editor could not be created");
        if (editor->GetSafeHwnd())
            editor->DestroyWindow();
        ShowErrorCodeMessage(code, GetCoreWindows().mainWindow);
        return code;
    }
    CBaseEditWnd* window = editor.release();
    window->m_bAutoDelete = TRUE;
    window->RestoreWindowState();
    if (::IsIconic(window->GetSafeHwnd()))
        window->ShowWindow(SW_RESTORE);
    window->SetDefaultFocus();
    return S_OK;
}

void CApp::ReloadActiveView()
{
    if (CMainWnd* window = GetOpenMainWindow())
        window->ReloadActiveView();
}

// After items changed behind the windows' back: rows are marked, the list read again and fired.
void CApp::RefreshReminders(int)
{
    m_reminders.Refresh(1);
}

// The session's first read fires what is due at once (fromTimer 0); the start timer's call (1) lets
// the reminders run and polls.
HRESULT CApp::CheckDueReminders(int fromTimer)
{
    if (fromTimer == 0) {
        const HRESULT hr = m_reminders.FireDue();
        m_reminders.ApplyWindowChanges(0);
        return hr == QRVN_E_DB_ERROR_SHOWN ? 0 : hr;
    }
    m_reminders.Poll();
    return 0;
}

bool CApp::RunReminderCommand(UINT id, bool run, CCmdUI* update)
{
    const bool session = m_itemManager.IsConnected();
    if (id == cmd::kViewRemindersWindow) {
        if (update)
            update->Enable(session && m_reminders.GetWindow() != nullptr);
        if (run)
            m_reminders.PopUpWindow();
        return true;
    }
    if (id == cmd::kPlaySound) {
        if (update) {
            update->Enable(TRUE);
            update->SetCheck(m_reminders.IsSoundEnabled() ? 1 : 0);
        }
        if (run)
            m_reminders.ToggleSound();
        return true;
    }
    if (id == cmd::kShowReminders) {
        if (update) {
            update->Enable(session);
            update->SetCheck(m_reminders.IsEnabled() ? 1 : 0);
        }
        if (run && session) {
            // Switched on, the reminders are read again and polled at once.
            if (m_reminders.ToggleEnabled() && m_reminders.IsActive())
                m_reminders.Poll();
            if (m_hiddenFrame)
                m_hiddenFrame->UpdateTrayIcon(session);
        }
        return true;
    }
    if (id == cmd::kMinimizeReminders) {
        if (run)
            m_reminders.MinimizeWindow();
        return true;
    }
    if (id == cmd::kShowReminderWindow) {
        if (run)
            m_reminders.RestoreWindow();
        return true;
    }
    return false;
}

BOOL CApp::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
        if (RunReminderCommand(id, false, static_cast<CCmdUI*>(extra)))
            return TRUE;
    } else if (code == CN_COMMAND && RunReminderCommand(id, false, nullptr)) {
        if (info == nullptr)
            RunReminderCommand(id, true, nullptr);
        return TRUE;
    }
    if (id == cmd::kPageSetup) {
        const bool allowed = m_itemManager.IsConnected() && !m_windowManager.IsInModalState();
        if (code == CN_UPDATE_COMMAND_UI && extra != nullptr)
            static_cast<CCmdUI*>(extra)->Enable(allowed);
        else if (code == CN_COMMAND && info == nullptr && allowed)
            DoPageSetup();
        return TRUE;
    }
    return CWinAppEx::OnCmdMsg(id, code, extra, info);
}

void CApp::SetCalendarSettings(const CAppSettings& settings)
{
    m_settings = settings;
    PublishWorkWeek(m_settings);
}

void CApp::HiddenFrameDestroyed()
{
    // The framework's main window stays set: its end is what ends the message loop.
    m_hiddenFrame = nullptr;
    CCoreWindows& windows = GetCoreWindows();
    windows.hiddenFrame = nullptr;
    windows.frameworkMainWnd = nullptr;
}
