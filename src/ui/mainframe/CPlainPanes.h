// The main window's plain children while the libraries that build the real ones are not installed:
// a sections bar of five buttons, a navigation pane with a tab per section, a support pane of three
// parts and a preview pane that keeps its side and canvas sizes. Each has the real pane's control id,
// minimum size and side, so the layout, the pane commands and the section switching run on them.
#pragma once

#include "items/views/CReloadDatePickerParams.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/CPlainPane.h"

#include <array>
#include <functional>
#include <vector>

// Looks a folder up in the application's folder tree; false when it does not exist.
using FolderFinder = std::function<bool(int uid, CFolderInfo& folder)>;
// The default folder of a folder type; 0 when none.
using DefaultFolderFinder = std::function<int(int folderType)>;

// The sections bar's pane: a button per section, one under the other; a click switches the main
// window to that section.
class QRVN_UIMAINFRAME_EXPORT CPlainSectionsPane : public CPlainPane {
public:
    const std::array<int, 5>* m_order = nullptr;
    const int* m_active = nullptr;
    // The height of one button at the screen's DPI.
    static int ButtonHeight();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class QRVN_UIMAINFRAME_EXPORT CPlainSectionsBar : public ISectionsBar {
public:
    BOOL Create(CFrameWndEx* frame, int width, BOOL visible) override;
    CDockablePane* GetPane() override { return &m_pane; }
    BOOL SetActiveSection(int section) override;
    int GetButtonCount() const override { return int(m_order.size()); }
    int GetSectionAt(int index) const override;
    void OnSysColorChange() override {}
    void RebuildButtons(int activeSection) override;
    int GetActiveSection() const { return m_active; }

private:
    CPlainSectionsPane m_pane;
    std::array<int, 5> m_order{3, 4, 5, 6, 2};
    int m_active = 0;
};

class QRVN_UIMAINFRAME_EXPORT CPlainNavigationBar : public INavigationBar {
public:
    CPlainNavigationBar(FolderFinder finder, DefaultFolderFinder defaults)
        : m_finder(std::move(finder)), m_defaults(std::move(defaults))
    {
    }
    static constexpr int kMinWidth = 150;

    BOOL Create(CFrameWndEx* frame, const RECT& rect, UINT id) override;
    CDockablePane* GetPane() override { return &m_pane; }
    int TabIndexOfSection(int section) const override;
    int GetActiveTab() const override { return m_activeTab; }
    BOOL SetActiveTab(int tab) override;
    int SectionOfTab(int tab) const override;
    int SectionFromCommand(UINT command) const override;
    CWnd* GetTabControl() override { return nullptr; }
    void GetActiveFolders(CArray<CFolderInfo>& folders) const override;
    const CFolderInfo* GetSelectedFolder() const override;
    UINT GetActiveTreeId() const override;
    const CCtrlTreeFolderElem* GetSelectedNode() const override;
    BOOL SelectFolder(int folderUid) override;
    BOOL SelectSectionFolder(int section, int folderUid) override;
    void SyncScrollBars() override {}
    // Each section's tree selects the default folder of its kind (the folders section the calendar's).
    void ReloadFolders(BOOL connected, CDbManager*, int) override;
    void StoreTreeState() override {}
    // Counts the requests: the plain pane has no search box.
    BOOL FocusSearchBox() override
    {
        ++m_searchBoxFocused;
        return TRUE;
    }
    int m_searchBoxFocused = 0;
    BOOL IsExtended() const override { return m_extended; }
    void SetExtendedWidth(BOOL extend) override { m_extended = extend; }
    void SaveState() override;
    void LoadState(const RECT& freeClient) override;
    BOOL GetShownOnLoad() const override { return m_shownOnLoad; }
    void OnSysColorChange() override {}
    // The folder commands have no dialogs here: each is recorded ("NewFolder", "MoveFolder 12" with
    // the selected node's uid ...) for whoever checks what the main window asked.
    void NewFolder() override;
    void MoveFolder() override;
    void DeleteFolder() override;
    void ShowFolderProperties() override;
    void SubscribeToInternetCalendar(const CString* address) override;
    void AddHolidays() override;
    void RestoreTabOrder() override;
    void ReloadPages() override { m_calls.push_back(u"ReloadPages"); }
    // The plain trees hold no groups: no names taken, the active section; the new node is recorded
    // ("AddGroupNode Family 77").
    int GetGroupNames(std::vector<CString>& names) const override;
    void AddGroupNode(const CDbFolderGroupObj& group) override;
    // Makes the node the selected one of the section's tree (a folder group or a root has no folder
    // of the application's tree to look up).
    void SelectNode(int section, const CCtrlTreeFolderElem& node);
    std::vector<CString> m_calls;
    // Why the trees were last rebuilt (-1: never).
    int GetLastReloadReason() const { return m_lastReloadReason; }

private:
    void Record(const char16_t* operation);

    FolderFinder m_finder;
    DefaultFolderFinder m_defaults;
    CPlainPane m_pane;
    std::array<int, 5> m_tabs{3, 4, 5, 6, 2};
    int m_activeTab = -1;
    // The selected folder of each section's tree (uid 0: none).
    std::array<CCtrlTreeFolderElem, 7> m_selected{};
    BOOL m_extended = FALSE;
    BOOL m_loaded = FALSE;
    BOOL m_shownOnLoad = TRUE;
    int m_lastReloadReason = -1;
};

class QRVN_UIMAINFRAME_EXPORT CPlainSupportBarManager : public ISupportBarManager {
public:
    static constexpr int kMinWidth = 120;
    static constexpr std::array<int, supportpart::kCount> kPartMinHeights{150, 80, 80};

    BOOL Create(CFrameWndEx* frame) override;
    BOOL Exists() const override { return m_pane.GetSafeHwnd() != nullptr; }
    BOOL IsPaneVisible() const override;
    int GetPaneWidth() const override;
    void GetMinSize(CSize& size) const override { m_pane.GetMinSize(size); }
    void GetPaneRect(CRect& rect) const override;
    void RecalcLayout(BOOL show, BOOL flag, BOOL userRequest) override;
    void ShrinkBy(int width) override;
    void OnMainWndSize() override {}
    void SetDefaultLayout() override { m_parts = {TRUE, TRUE, TRUE}; }
    void SaveState() override;
    void LoadState(const RECT& freeClient) override;
    void Reload(BOOL, CDbManager*, int) override { ++m_reloads; }
    void RedrawBars() override;
    void OnSysColorChange() override {}
    // The plain pane has no date navigator or agenda to move on: it counts what the clock asked.
    void RefreshToday() override { ++m_todayRefreshes; }
    void OnAgendaMinute() override { ++m_agendaMinutes; }
    int GetReloadCount() const { return m_reloads; }
    int GetTodayRefreshCount() const { return m_todayRefreshes; }
    int GetAgendaMinuteCount() const { return m_agendaMinutes; }
    BOOL IsPartShown(int part) const override;
    void ShowPart(int part, BOOL show) override;
    int GetPartMinHeight(int part) const override;
    CWnd* GetPartWnd(int part) override;
    // Recorded as "ReloadBars 1 7 7" for whoever checks what the main window asked.
    void ReloadBars(BOOL changed, int navigatorResult, int padsResult) override;
    void RecalcNavigatorLayout() override { m_calls.push_back(u"RecalcNavigatorLayout"); }
    void ReloadPadSettings() override { m_calls.push_back(u"ReloadPadSettings"); }
    void ReloadPadItems(int part) override
    {
        m_calls.push_back(part == supportpart::kAgenda ? u"ReloadPadItems agenda" : u"ReloadPadItems tasks");
    }
    std::vector<CString> m_calls;
    // Until the navigator bar exists, the requests of the views are kept (the last one and how many).
    void ReloadDatePicker(const CReloadDatePickerParams& request) override;
    const CReloadDatePickerParams& GetLastDatePickerRequest() const { return m_datePickerRequest; }
    int GetDatePickerRequestCount() const { return m_datePickerRequests; }

private:
    CFrameWndEx* m_frame = nullptr;
    CPlainPane m_pane;
    CReloadDatePickerParams m_datePickerRequest;
    int m_datePickerRequests = 0;
    std::array<BOOL, supportpart::kCount> m_parts{TRUE, TRUE, TRUE};
    int m_reloads = 0;
    int m_todayRefreshes = 0;
    int m_agendaMinutes = 0;
};

class QRVN_UIMAINFRAME_EXPORT CPlainDetailsBar : public IDetailsBar {
public:
    static constexpr int kMinWidth = 200;
    static constexpr int kMinHeight = 120;

    BOOL Create(CFrameWndEx* frame, const RECT& rect, UINT id) override;
    CDockablePane* GetPane() override { return &m_pane; }
    int GetDockSide() const override { return m_side; }
    void SetDockSide(int side) override { m_side = side; }
    int GetCanvasWidth() const override { return m_canvasWidth; }
    void SetCanvasWidth(int width) override { m_canvasWidth = width; }
    int GetCanvasHeight() const override { return m_canvasHeight; }
    void SetCanvasHeight(int height) override { m_canvasHeight = height; }
    void ShowItemDetails(const CBaseObj* item) override { m_item = item; }
    BOOL IsShowing() const override { return m_item != nullptr; }
    void SaveState(const CString& profileKey) override;
    void LoadState(const CString& profileKey) override;
    BOOL GetShownOnLoad() const override { return m_shownOnLoad; }

private:
    CPlainPane m_pane;
    int m_side = previewside::kRight;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    const CBaseObj* m_item = nullptr;
    BOOL m_shownOnLoad = FALSE;
};
