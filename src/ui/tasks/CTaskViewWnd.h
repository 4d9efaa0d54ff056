// CTaskViewWnd: the view of the tasks section (view kind 13): one CTaskTable (control id 724) with the
// tasks of the chosen folders under one of six filters (TaskViewFilter.h). The filter is read from
// "Tasks"/"FltC" when the view is made (a stored value outside 0..5 is 0) and changed by the main
// window's filter commands through the canvas. A load reads every task of the folders and the table
// keeps those the filter lets through; an announced change is judged by the same test. The header
// caption is "Tasks" ("Google Tasks" for one folder of a Google account), with the folder's name by
// the caption style "IPM", then " | " and the filter's caption for filters 1..5.
#pragma once

#include "ui/tasks/CTaskTable.h"
#include "ui/tasks/LibraryExport.h"
#include "ui/views/CBaseViewWnd.h"

#include <memory>

class QRVN_UITASKS_EXPORT CTaskViewWnd : public CBaseViewWnd {
public:
    static constexpr UINT kTableId = 724;

    CTaskViewWnd();
    ~CTaskViewWnd() override;

    CTaskTable* GetTaskTable() { return m_table.get(); }
    int GetTaskFilter() const override { return m_nFilter; }
    // Takes the filter for the next load (a value outside 0..5 is 0).
    void TakeTaskFilter(int filter) override;
    // Reads the view's settings; with load, the filter from "FltC".
    void LoadViewSettings(BOOL load);

    BOOL AcceptsItem(const CBaseObj& item) override;
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;
    int GetItemCount() override;
    CString GetHeaderCaption() override { return m_caption; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The caption for the folders the load reads.
    CString ComposeCaption(const CArray<CFolderInfo>& folders) const;

    std::unique_ptr<CTaskTable> m_table;
    int m_nFilter = 0;
    CString m_caption;
};
