// CSearchViewWnd: the results of the advanced search window: one table (CSearchTable) of the kind
// searched, filled from every folder of that kind with the window's criteria. Pastes and drops are
// refused (the table's), and a double click or Enter opens the item through the program as anywhere.
#pragma once

#include "ui/search/CListReportTable.h"
#include "ui/views/CBaseViewWnd.h"

#include <functional>
#include <memory>

// The results table: the columns of the searched kind, "Search\<kind>" in the profile.
class QRVN_UISEARCH_EXPORT CSearchTable : public CListReportTable {
public:
    static constexpr int kSettingsKind = 78;
    // kind: the search kind (searchkind::kEvents ... kTasks).
    explicit CSearchTable(int kind);
    int GetSearchKind() const { return m_kind; }
    // Each kind keeps its own columns and widths: "Search\Events" ... "Search\Tasks".
    CString& GetKindName(CString& name) override;
    // A selection change restarts the search window's preview timer.
    void ScheduleDetailsUpdate() override;
    std::function<void()> m_onSelectionChanged;

private:
    int m_kind;
};

class QRVN_UISEARCH_EXPORT CSearchViewWnd : public CBaseViewWnd {
public:
    static constexpr UINT kControlId = 718;
    CSearchViewWnd();
    ~CSearchViewWnd() override;

    // The criteria of the next load (their kind chooses the table); the view shows results from now on.
    void SetSearchParams(const CSearchItemsParams& criteria);
    CSearchTable* GetSearchTable() { return m_table.get(); }
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;
    int GetItemCount() override;
    // The window's caption counts the results: the main window's status bar keeps its own view's count.
    void UpdateStatusBarCount() override {}
    // Every folder of the searched kind.
    void GetFolderSelection(CArray<CFolderInfo>& folders) override;
    // The search window's own preview pane.
    void SetPreviewBar(IDetailsBar* preview) { m_preview = preview; }
    IDetailsBar* GetPreviewBar() override { return m_preview; }
    // What a selection change in the results does (the window restarts its preview timer).
    std::function<void()> m_onSelectionChanged;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL MakeTable(int kind);
    std::unique_ptr<CSearchTable> m_table;
    IDetailsBar* m_preview = nullptr;
};
