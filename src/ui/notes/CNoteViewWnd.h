// CNoteViewWnd: the view of the notes section: one CNoteTable at a time in the look of the view type
// (8 snippets, 9 simple list, 12 detailed list; any other type counts as 8). Changing the type saves
// the old table's settings and makes a new table; the same type again changes nothing. The header
// caption is "Notes", or with one folder shown its name by the caption style "IPM".
#pragma once

#include "ui/notes/CNoteTable.h"
#include "ui/notes/LibraryExport.h"
#include "ui/views/CBaseViewWnd.h"

#include <memory>

class QRVN_UINOTES_EXPORT CNoteViewWnd : public CBaseViewWnd {
public:
    CNoteViewWnd();
    ~CNoteViewWnd() override;

    // Switches to the look of the view type; true when the view has its table (at once for the
    // current type). Before the window exists only the type is taken.
    BOOL SetViewType(int viewType);
    int GetViewType() const { return m_nViewType; }
    // The view type a stored "LView" value stands for.
    static int NormalizeViewType(int viewType);
    CNoteTable* GetNoteTable() { return m_table.get(); }

    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;
    int GetItemCount() override;
    void GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last) override;
    CString GetHeaderCaption() override { return m_caption; }
    // The table's display mode, which the ribbon's view buttons check (-1 before the table is made).
    int GetNoteDisplayMode() const override { return m_table ? m_table->GetDisplayMode() : -1; }
    // 2 in the snippet view, else 1: how changed notes are added to the table.
    int GetAddItemMode() const { return m_nViewType == 8 ? 2 : 1; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL MakeTable(int viewType);

    int m_nViewType = 0;
    std::unique_ptr<CNoteTable> m_table;
    CString m_caption;
};
