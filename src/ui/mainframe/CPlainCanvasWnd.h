// CPlainCanvasWnd: the canvas the main window makes while the view library's is not installed. It
// keeps a plain view per section (its kind, search mode and folders) and records every request it
// is handed, so the main window's section switching, history and layout run without real views.
#pragma once

#include "framework/CWnd.h"
#include "items/CFolderInfo.h"
#include "platform/base/Containers.h"
#include "ui/extensions/ICanvasView.h"
#include "items/CSearchItemsParams.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/mainframe/LibraryExport.h"

#include <array>
#include <vector>

class IMainFrame;

class QRVN_UIMAINFRAME_EXPORT CPlainCanvasWnd : public CWnd, public ICanvasWnd, public ICanvasView {
public:
    explicit CPlainCanvasWnd(IMainFrame& frame) : m_frame(frame) {}

    // What the canvas was asked, in order ("activate 3", "finish", "reload 2 [12]", "end search" ...).
    std::vector<CString> m_calls;
    int m_viewReloads = 0;
    // The view's commands it carried out, in order (a plain view handles every one it is given).
    std::vector<UINT> m_viewCommands;

    using CWnd::Create;
    // ICanvasWnd.
    BOOL Create(CWnd* parent, UINT id) override;
    CWnd* GetWnd() override { return this; }
    int GetActiveSection() const override { return m_section; }
    ICanvasView* GetActiveView() override { return m_section ? this : nullptr; }
    IInfoPane* GetInfoPane() override { return nullptr; }
    HRESULT ActivateSectionManager(int section, CChangeActiveSectionParams* request) override;
    HRESULT FinishSectionSwitch(BOOL focus, CChangeActiveSectionParams* request) override;
    HRESULT ReloadSection(const CReloadItemsParamsNEW& reload, CChangeActiveSectionParams* request) override;
    void OnConnectionChanged(BOOL connected, int reason) override;
    void LayoutToClient() override {}
    void LoadState(const RECT&) override {}
    void OnSysColorChange() override {}
    void GetSearchText(CString& text) override { text = m_searchText; }
    void EndSearch(BOOL keepFilter, BOOL flag) override;
    HRESULT ApplySearch(const CSearchItemsParams& criteria) override;
    BOOL FocusSearchBox() override
    {
        m_calls.push_back(u"focus search box");
        return TRUE;
    }
    HRESULT ShowDayView(int days) override;
    HRESULT ShowWorkWeekView() override { return SetCalendarKind(viewkind::kWorkWeek); }
    HRESULT ShowFullWeekView() override { return SetCalendarKind(viewkind::kFullWeek); }
    HRESULT ShowMonthView() override { return SetCalendarKind(viewkind::kMonth); }
    HRESULT ShowAgendaView() override { return SetCalendarKind(viewkind::kAgenda); }
    HRESULT ShowEventListView() override { return SetCalendarKind(viewkind::kEventList); }
    HRESULT SetMonthWeeks(BOOL weeksMode, int weeks) override;
    HRESULT SetMonthShownDays(BOOL weekdays, BOOL weekends) override;
    HRESULT SetAgendaPeriod(int days) override;
    HRESULT SetContactViewKind(int kind) override { return SetSectionKind(4, kind); }
    HRESULT SetNoteViewKind(int kind) override { return SetSectionKind(5, kind); }
    HRESULT SetTaskFilter(int filter) override;

    // ICanvasView (the active section's plain view).
    CWnd* GetViewWnd() override { return this; }
    int GetViewKind() const override { return m_section ? m_kinds[size_t(m_section)] : 0; }
    BOOL IsCalendarView() const override;
    BOOL IsSearchResults() const override { return m_searching; }
    void RememberFolderSelection() override { m_calls.push_back(u"remember"); }
    void PublishFolderSelection(BOOL back, BOOL clearForward) override;
    void GetFolderSelection(CArray<CFolderInfo>& folders) override { folders.Copy(m_folders[size_t(m_section)]); }
    void UpdateFolderCaption() override {}
    void UpdatePreview() override {}
    void EndInPlaceEdit(BOOL) override {}
    void SetTableRedraw(BOOL) override {}
    void ShowDate(int code, const COleDateTime& date) override;
    BOOL DropItems(const COleDateTime&, int) override { return TRUE; }
    void Refresh() override { m_calls.push_back(u"refresh"); }
    void ReloadSettings() override { m_calls.push_back(u"reload settings"); }
    void UpdateStatusBarCount() override;
    void OnItemsChanged(const CUpdateObjectsParams&) override { m_calls.push_back(u"items changed"); }
    HRESULT MovePeriod(BOOL forward, BOOL alternate) override;
    BOOL CustomizeView() override;
    int GetNoteDisplayMode() const override;
    int GetTaskFilter() const override { return GetViewKind() == viewkind::kTasks ? m_taskFilter : -1; }
    CSearchItemsParams* GetPresetSearch() override { return m_section ? &m_preset : nullptr; }
    CSearchItemsParams* GetRunningSearch() override { return m_section ? &m_running : nullptr; }

    // The code every canvas and view operation answers with (a failing canvas); 0 carries them out.
    HRESULT m_failWith = 0;
    int m_taskFilter = 0;
    CSearchItemsParams m_preset;
    CSearchItemsParams m_running;

    CString m_searchText;
    BOOL m_searching = FALSE;
    COleDateTime m_shownDate;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HRESULT SetCalendarKind(int kind);
    HRESULT SetSectionKind(int section, int kind);

    IMainFrame& m_frame;
    int m_section = 0;
    // By section type (0..6): the plain view's kind and folders.
    std::array<int, 7> m_kinds{0, 0, viewkind::kFullWeek, viewkind::kFullWeek, viewkind::kContactCards,
                               viewkind::kNoteSnippets, viewkind::kTasks};
    std::array<CArray<CFolderInfo>, 7> m_folders;
};
