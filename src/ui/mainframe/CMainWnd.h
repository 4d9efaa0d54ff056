// CMainWnd: the program's visible main window. It carries the ribbon, the status bar, the sections
// bar, the navigation pane, the support pane, the preview pane and the view canvas, receives every
// command of the user and offers it to the print preview, the active view and the focused child
// before its own handlers. The hidden application frame makes it on Restore Window and it goes when
// the user closes it (the program stays in the notification area unless "MCT" is off). Its children
// come from the program's IMainWindowParts; without one it makes its own plain forms.
#pragma once

#include "core/windowing/WindowHelpers.h"
#include "featurepack/CFrameWndEx.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/mainframe/CMainRibbonStatusBar.h"
#include "ui/mainframe/LibraryExport.h"
#include "ui/mainframe/MainWindowPlacement.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class CCtrlTreeFolderElem;
class CMFCRibbonCategory;
class CPPToolTip;
class CSearchItemsParams;
class CVLMFCRibbonApplicationButton;
class CVLMFCRibbonBar;
class IMainWndHost;
struct ImportWizardChoices;
struct ExportWizardChoices;
struct PaneSheetAnswer;
struct SectionsSheetAnswer;

namespace mainwnd {
// State flags.
constexpr DWORD kRestoringPlacement = 0x01;
constexpr DWORD kInSize = 0x02;
constexpr DWORD kDatabaseShown = 0x04;
constexpr DWORD kSwitchingSection = 0x08;
constexpr DWORD kLayoutSuspended = 0x10;
constexpr DWORD kClosingToTray = 0x20;
// Set by the opener for the window's creation: the start section's view is made without its items,
// which the session's first refresh reads once the window stands placed (read at both, the month of a
// large calendar was read twice before the window was first painted).
constexpr DWORD kItemsAfterPlacement = 0x40;

constexpr int kMinTrackWidth = 659;
constexpr int kMinTrackHeight = 553;
// The least size of the view canvas beside the panes, in pixels at 96 DPI; the layout uses them at the
// screen's DPI (MinCanvasWidth, MinCanvasHeight).
constexpr int kMinCanvasWidth = 299;
constexpr int kMinCanvasHeight = 341;
inline int MinCanvasWidth() { return ScaleWidthToScreen(kMinCanvasWidth); }
inline int MinCanvasHeight() { return ScaleHeightToScreen(kMinCanvasHeight); }
constexpr UINT_PTR kFocusTimer = 1;
constexpr UINT kFocusTimerDelay = 100;
constexpr UINT kFrameResource = 201;
constexpr UINT kSyncProgressMessage = WM_USER + 111;

// Requests posted to the main window as WM_APP (wParam).
constexpr int kRequestOpenFolder = 16;
constexpr int kRequestOpenFolderFocus = 17;
constexpr int kRequestReload = 18;
constexpr int kRequestReloadMode1 = 19;
constexpr int kRequestSearch = 20;
constexpr int kRequestCloseSearch = 21;
constexpr int kRequestFocusCanvas = 22;

// The commands the active view gets before anyone else (time scale, today, past items, working hours
// ...), after a print preview.
QRVN_UIMAINFRAME_EXPORT bool IsActiveViewCommand(UINT id);
} // namespace mainwnd

class QRVN_UIMAINFRAME_EXPORT CMainWnd : public CFrameWndEx, public IMainFrame {
    DECLARE_DYNAMIC(CMainWnd)
public:
    explicit CMainWnd(IMainWndHost& host);
    ~CMainWnd() override;

    // Creates the window from frame resource 201 (hidden; RestoreWindow shows it).
    BOOL CreateMainWindow();

    // IMainFrame.
    CFrameWndEx* GetFrameWnd() override { return this; }
    ICanvasWnd* GetCanvas() override { return m_canvas.get(); }
    INavigationBar* GetNavigationBar() override { return m_navigation.get(); }
    ISectionsBar* GetSectionsBar() override { return m_sectionsBar.get(); }
    ISupportBarManager* GetSupportBarManager() override { return m_support.get(); }
    IDetailsBar* GetDetailsBar() override { return m_preview.get(); }
    ICanvasView* GetActiveView() override;
    int GetActiveSection() override;
    void ActivateSection(int section, BOOL force, CChangeActiveSectionParams* request) override;
    BOOL OpenFolder(int folderUid, BOOL focusView, CChangeActiveSectionParams* request) override;
    void ReloadFromNavigation(int mode, CChangeActiveSectionParams* request) override;
    void ReloadAfterFolderChange(int reason) override;
    void UpdateNavigationPane(BOOL connected, int reason) override;
    const CFolderInfo* GetSelectedFolder() override;
    void GetActiveFolders(CArray<CFolderInfo>& folders) override;
    CString GetSectionProfileKey(int section) override;
    BOOL CanShowPreview(int section) override;
    void ApplySectionPanePlacement(int section) override;
    void RestartFocusTimer() override;
    void ShowRibbonCategories(int homeIndex) override;
    void UpdateRibbonForFolder() override;
    void ShowSearchContextCategory(int context) override;
    void SetStatusItemCount(int count) override;
    void SaveWindowState() override;
    BOOL LayoutPanesAfterDrag(const CWnd* divider) override;
    void UpdateTitle() override;
    void OnItemsChanged(CUpdateObjectsParams& notice) override;
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override;
    // The calendar shows the date: the active calendar view moves to it, another section gives way to
    // the calendar at that date (as a date chosen in the date navigator).
    void ShowDateInCalendar(const COleDateTime& date);
    void NewItem(int kind, int folderUid, const NewItemPreparer& prepare = {}) override;

    // Starts or changes the text search of the active view (the search box confirmed, a recent search
    // picked); nothing for an empty text or the text searched already (ignoring case).
    void SearchText(const CString& text);

    // Imports an iCalendar (kind 2) or vCard (3) file handed over by the command line or a second
    // start, behind the progress dialog and inside the program's modal state; one imported item opens
    // in its editor. Other kinds, a closed database and a missing file import nothing (logged).
    void ImportFile(int kind, const CString& path);
    // What the import command does after the wizard's Finish: empties the undo lists, runs the import
    // of the chosen source with the window disabled, reads the folders, categories, custom fields and
    // reminders again and tells a failure.
    void ImportChosenSource(const ImportWizardChoices& choices);
    // What the export command does after the wizard's Finish: empties the undo lists, runs the export
    // of the chosen format with the window disabled, then tells a failure or shows the exported file
    // in the file manager.
    void ExportChosenFormat(const ExportWizardChoices& choices);
    // The sections customization sheet (command 35173, also the sections bar's); on OK the answer is
    // applied.
    void CustomizeSections();
    // Whether the window was made with its sections pane (the "Sho&w Sections Pane" choice it started with).
    BOOL IsSectionsBarOn() const { return m_sectionsBarOn; }
    // After the options dialog's OK: the view and the support pane take the new options.
    void ApplyOptions();
    // A changed order rebuilds the sections bar's buttons (or the navigation pane's tabs), keeping the
    // current section; a change for the next start is told once.
    void ApplySectionsAnswer(const SectionsSheetAnswer& answer);
    // What OK on a pane's customization sheet changes: the navigation pane's pages, the preview of the
    // current selection, the support pane's bars.
    void ApplyPaneSheetAnswer(UINT command, const PaneSheetAnswer& answer);
    // Closes the session quietly and opens the database the profile names; a failed open is told, and
    // a missing secondary connection for change notifications gets the firewall warning.
    void OpenDatabase();

    // Shows the window from its saved placement (the hidden frame's Restore Window).
    void RestoreWindow();
    // The program ends: the window's state is saved and the window goes, without the exit notice.
    void TakeDownForExit();
    int SectionFromCommand(UINT command);
    void SwitchSection(int section, CChangeActiveSectionParams* request);

    // Pane layout.
    BOOL LayoutPanes(int width, int height, const CWnd* divider);
    void GetPreviewRoom(int& width, int& height);
    void GetSupportRoom(int& width, int& height);
    int WidthBesideNavigationAndCanvas(const CRect& client);
    BOOL GetViewAreaRect(CRect& rect);
    void RecalcLayout() override;
    void AdjustDockingArea(CRect& area) override;

    // The hidden frame's clock (CMainWndRefresh.cpp): a new day moves the active view and the support
    // pane on to it; a new hour redraws the view's current-time markers; a new minute reaches the
    // agenda while the support pane shows it.
    void RefreshToday();
    void UpdateNowMarker();
    void OnAgendaMinute();
    // Items changed behind the views' back (other users, a synchronization run): the active view reads
    // its folders again keeping its selection, then the support pane reloads.
    void ReloadActiveView() override;
    void ApplyRibbonTooltipSetting() override { ApplyTooltipSetting(); }
    void ReloadViewSettings() override { ApplyOptions(); }

    // Status bar and synchronization.
    CMainRibbonStatusBar& GetStatusBar() { return m_statusBar; }
    void UpdateSyncStatusText();
    CVLMFCRibbonBar* GetRibbon() const { return m_ribbon.get(); }
    // The command routing (print preview, active view for its commands, focused child, own map).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    DWORD GetStateFlags() const { return m_stateFlags; }
    void SetStateFlag(DWORD flag, bool on) { m_stateFlags = on ? (m_stateFlags | flag) : (m_stateFlags & ~flag); }
    // The print preview that covers the client area (set by printing); null otherwise.
    void SetPrintPreview(CWnd* preview) { m_printPreview = preview; }
    CWnd* GetPrintPreview() const { return m_printPreview; }
    int GetSectionsBarWidth() const { return m_sectionsBarWidth; }
    // The category shown alone by the last ShowRibbonCategories (for callers that check the ribbon).
    const std::vector<int>& GetShownCategories() const { return m_shownCategories; }
    // The ribbon category of the index (1..20 as the section switch names them); null when missing.
    CMFCRibbonCategory* GetRibbonCategory(int index) const;
    // "RBT": 0 tooltips with descriptions, 1 without descriptions, 2 no tooltips.
    BOOL AreRibbonToolTipsOn() const { return m_ribbonToolTips; }
    BOOL AreRibbonDescriptionsOn() const { return m_ribbonDescriptions; }
    // Tells the user a room shortfall (not while the program starts).
    void TellNotEnoughRoom(const CString& what);

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

    int OnCreate(CREATESTRUCTW* cs);
    void OnClose();
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnTimer(UINT_PTR id);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnAppRequest(WPARAM code, LPARAM value);
    LRESULT OnSyncProgress(WPARAM what, LPARAM value);
    // The desktop's colours changed: the program's colours are made again and every pane follows.
    LRESULT OnSysColorChangeMessage(WPARAM, LPARAM);
    LRESULT OnChangeActiveTab(WPARAM tab, LPARAM sender);

    // Commands.
    void OnCloseWindow();
    void OnExit();
    void OnUpdateCloseWindow(CCmdUI* ui);
    void OnNewItem(UINT id);
    void OnUpdateNewItem(CCmdUI* ui);
    // Whether the hidden frame, to which some commands are handed on, runs the command.
    BOOL HiddenFrameRuns(UINT id) const;
    void OnAdvancedSearch();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnUpdateAdvancedSearch(CCmdUI* ui);
    // Options: the hidden frame runs the dialog, as it does from the tray menu.
    void OnOptions();
    void OnUpdateOptions(CCmdUI* ui);
    void OnUpdateRecentSearches(CCmdUI* ui);
    void OnNextPane();
    void OnPreviousPane();
    void OnUpdateDatabaseOpen(CCmdUI* ui);
    void OnSection(UINT id);
    void OnUpdateSection(CCmdUI* ui);
    void OnNavigationPane();
    void OnUpdateNavigationPane(CCmdUI* ui);
    void OnSupportPane();
    void OnUpdateSupportPane(CCmdUI* ui);
    void OnSupportPart(UINT id);
    void OnUpdateSupportPart(CCmdUI* ui);
    void OnPreviewPane();
    void OnUpdatePreviewPane(CCmdUI* ui);
    void OnPreviewRight();
    void OnPreviewBottom();
    void OnPreviewOff();
    void OnUpdatePreviewSide(CCmdUI* ui);
    void OnBack();
    void OnForward();
    void OnUpdateBack(CCmdUI* ui);
    void OnUpdateForward(CCmdUI* ui);
    void OnSyncNow();
    void OnUpdateSyncNow(CCmdUI* ui);

    // View modes (CMainWndViewModes.cpp).
    void OnCalendarView(UINT id);
    void OnUpdateCalendarView(CCmdUI* ui);
    BOOL OnContactView(UINT id);
    void OnUpdateContactView(CCmdUI* ui);
    BOOL OnNoteView(UINT id);
    void OnUpdateNoteView(CCmdUI* ui);
    void OnTaskFilter(UINT id);
    void OnUpdateTaskFilter(CCmdUI* ui);
    void OnUpdateDeletedItemsList(CCmdUI* ui);
    void OnUpdateCalendarAddition(CCmdUI* ui);
    // Calendar ranges, refresh, customize, open item and the shared enable rules (CMainWndRanges.cpp).
    void OnDayCount(UINT id);
    void OnWeekCount(UINT id);
    void OnShowAllDays();
    void OnShowWeekdays();
    void OnShowWeekends();
    void OnAgendaDays(UINT id);
    void OnUpdateCalendarRange(CCmdUI* ui);
    void OnPreviousPeriod();
    void OnNextPeriod();
    void OnUpdatePeriod(CCmdUI* ui);
    void OnRefresh();
    void OnCustomizeView();
    void OnUpdateCustomizeView(CCmdUI* ui);
    void OnOpenItem();
    void OnUpdateWritableNoPreview(CCmdUI* ui);
    void OnUpdateWritable(CCmdUI* ui);
    LRESULT OnSysCommandMessage(WPARAM command, LPARAM point);
    // Undo and redo, the logs (CMainWndData.cpp).
    void OnUndo();
    void OnRedo();
    void OnUpdateUndo(CCmdUI* ui);
    void OnUpdateRedo(CCmdUI* ui);
    void OnViewLog();
    void OnSyncLog();
    void OnOpenDatabase();
    void OnCloseDatabase();
    // Folder commands, the sections sheet, internet calendars and holidays (CMainWndFolders.cpp).
    void OnNewFolder();
    void OnMoveFolder();
    void OnDeleteFolder();
    void OnNewFolderGroup();
    void OnFolderProperties();
    void OnUpdateMoveFolder(CCmdUI* ui);
    void OnUpdateDeleteFolder(CCmdUI* ui);
    void OnUpdateFolderProperties(CCmdUI* ui);
    void OnInternetCalendar();
    void OnAddHolidays();
    void OnCustomizePane(UINT command);
    void OnUpdateCustomizePreview(CCmdUI* ui);
    void OnToggleRibbon();
    void OnExtendPanel();
    void OnRestorePanel();
    // The import and export wizards, backup options and restore (CMainWndImport.cpp).
    void OnImport();
    void OnExport();
    void OnBackupOptions();
    void OnRestoreData();
    void OnUpdateRestoreData(CCmdUI* ui);
    // Search and recent searches (CMainWndSearch.cpp).
    void OnToggleSearchField(UINT id);
    void OnUpdateSearchField(CCmdUI* ui);
    void OnSearchScope(UINT id);
    void OnUpdateSearchScope(CCmdUI* ui);
    void OnRecentSearch(UINT id);
    void OnCloseSearch();
    // Ctrl+F: the focus in the navigation pane goes to its page's search box, else to the view
    // header's.
    void OnFocusSearchBox();
    LRESULT OnBeforeShowRibbonItemMenu(WPARAM, LPARAM element);
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateStatusBar();
    int BuildRibbon();
    BOOL CreatePanes();
    int ReadStartSection();
    void ActivateSectionManager(int section, int category, CChangeActiveSectionParams* request);
    void FinishSwitch(BOOL focus, CChangeActiveSectionParams* request);
    void ShowMainPanes(BOOL show);
    // The panes as their saved states and the section's settings say (a window restored in place).
    void RestorePaneVisibility();
    void LoadPaneStates();
    void CyclePane(bool forward);
    void MoveBackOrForward(bool back);
    void RememberCanvasSize();
    void DockPreview(int side);
    void HidePreview();
    void FocusViewIfInside(CWnd* pane);
    bool IsPaneVisible(CWnd* pane) const;
    int PaneWidth(CWnd* pane) const;
    int PaneHeight(CWnd* pane) const;
    void MovePaneDivider(CWnd* pane, int offset);
    void ApplyTooltipSetting();
    // A canvas operation's failure ends the session as a database failure does (reason 11).
    void EndSessionOnCanvasFailure(HRESULT code, const char* sourceFile, int line);
    void MovePeriod(BOOL forward);
    // Runs the newest step of the undo (or redo) list and tells the windows what it changed.
    void RunUndoStep(BOOL undo);
    // The view's running search changed this way is applied (in search mode); else its preset is
    // changed and the search box's prompt follows.
    void ChangeSearchCriteria(const std::function<bool(CSearchItemsParams&)>& change);
    // After an import: the folder tree, the categories and the reminders read again as the counts ask;
    // FALSE when one failed (the program's windows were closed).
    BOOL ReloadAfterImport(BOOL folders, BOOL categories, BOOL customFields);
    // After an import: in the folders section the selected folder is opened again (its view shows
    // what came in); elsewhere, when asked, the windows are refreshed.
    void ShowImportResult(BOOL refresh);
    // The database's changes that other users made and that wait to be processed (not while the
    // item manager holds its notifications).
    void ProcessPendingChanges();
    // The selected node of the navigation pane's active tree when the session may change folders.
    const CCtrlTreeFolderElem* WritableSelectedNode();
    void OpenImportedItem(int kind, int uid, const CString& user);
    void UpdateDayButtonLabel();
    void TrackNormalRect();
    // Without a stored placement: a size that fits the primary monitor's work area, centred on it,
    // unless the window was given a place since its creation.
    void PlaceForFirstStart();
    CRect FirstStartRect() const;
    int FirstNavigationWidth(int clientWidth) const;
    // The smallest size the window takes, in pixels at the screen's DPI now.
    CSize SmallestSize() const;

    IMainWndHost& m_host;
    HICON m_hIconLarge = nullptr;
    HICON m_hIconSmall = nullptr;
    BOOL m_ownLayout = FALSE;
    BOOL m_inRecalcLayout = FALSE;
    // The client width of the last layout (what the panes and the canvas were placed in).
    int m_lastLayoutWidth = 0;
    // The width the give-way took from the navigation pane while the window was too narrow for it: given
    // back when the window widens again, forgotten when the user drags the pane's divider or a width
    // is set for it.
    int m_navigationGiven = 0;
    CMainRibbonStatusBar m_statusBar;
    BOOL m_sectionsBarOn = TRUE;
    int m_sectionsBarWidth = 0;
    std::unique_ptr<CVLMFCRibbonBar> m_ribbon;
    std::unique_ptr<CVLMFCRibbonApplicationButton> m_appButton;
    std::unique_ptr<ISectionsBar> m_sectionsBar;
    std::unique_ptr<INavigationBar> m_navigation;
    std::unique_ptr<IDetailsBar> m_preview;
    std::unique_ptr<ISupportBarManager> m_support;
    std::unique_ptr<ICanvasWnd> m_canvas;
    std::unique_ptr<CPPToolTip> m_tooltip;
    DWORD m_stateFlags = 0;
    int m_minWidth = mainwnd::kMinTrackWidth; // at 96 DPI
    int m_minHeight = mainwnd::kMinTrackHeight;
    CWnd* m_printPreview = nullptr;
    // The window's rectangle while neither minimized nor maximized (the placement's normal position).
    CRect m_normalRect;
    CRect m_createdRect; // where the window stood when it was created
    BOOL m_restoreMaximized = FALSE;
    std::vector<int> m_shownCategories;
    std::array<CMFCRibbonCategory*, 21> m_categories{};
    BOOL m_ribbonToolTips = TRUE;
    BOOL m_ribbonDescriptions = TRUE;
};
