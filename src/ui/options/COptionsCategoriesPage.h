// COptionsCategoriesPage: the user's categories per item kind (30960): tabs Contacts, Events, Notes and
// Tasks, a list whose rows show each category in its colours and can be dragged to a new place, and
// Add, Edit, Delete, Move Up, Move Down, Sort and Restore. Every change is stored in the database at
// once (the category editor or the item manager); the page keeps its own copy of the categories and
// records what changed, which the dialog takes up on OK and on Cancel alike. Without a connection the
// list stays empty, on a read-only database it is shown but nothing can be changed.
#pragma once

#include "items/CCategoryObj.h"
#include "platform/base/COwningPtrArray.h"
#include "ui/controls/CDragListCtrl.h"
#include "ui/options/COptionsPage.h"

class QRVN_UIOPTIONS_EXPORT COptionsCategoriesPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 30960;
    static constexpr int kTabs = 1844, kList = 1126, kAdd = 1127, kEdit = 1129, kDelete = 1128;
    static constexpr int kMoveUp = 1256, kMoveDown = 1257, kSort = 1258, kRestore = 1531;

    explicit COptionsCategoriesPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    // The item kind of the shown tab (4 contacts, 3 events, 5 notes, 6 tasks).
    int GetKind() const;
    void SelectTab(int tab);
    void FillList(BOOL focus);
    // The categories of the rows, top to bottom.
    std::vector<const CCategoryObj*> GetRows() const;
    int GetSelectedRow() const;
    void SelectRow(int row);

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnMove(bool up);
    void OnSort();
    void OnRestore();
    // The list's drop: the row now at newIndex was dragged there.
    void OnRowDropped(int newIndex);
    CDragListCtrl& GetList() { return m_list; }

    BOOL m_bFolderTreeChanged = FALSE;
    BOOL m_bCategoriesChanged = FALSE;
    BOOL m_bOrderChanged = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool IsWritable() const;
    void EnableRowButtons(BOOL enable);
    void AddRow(CCategoryObj* category);
    void RemoveRowOf(UINT uid);
    void SortRows();
    int RowOf(UINT uid) const;
    CCategoryObj* CategoryOfRow(int row) const;
    CCategoryObj* FindOwn(UINT uid) const;
    LRESULT DrawRow(NMLVCUSTOMDRAW* draw);
    void SetRowHeight();
    CString StoredSoundFile(const CString& name) const;

    COwningPtrArray<CCategoryObj> m_categories;
    CDragListCtrl m_list;
    int m_tab = 0;
};
