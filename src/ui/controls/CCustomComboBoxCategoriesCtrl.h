// CCustomComboBoxCategoriesCtrl: assigns several categories (or Google labels) to an item in one
// drop-down. The list holds every category of the item kind with a check box, sorted by name, then
// "Apply" while something was toggled in the open list, then the entry that clears them all. The
// closed field shows the checked categories as colour squares and their names joined in display
// order. CCustomListBoxCategories drives the open list: a click in an entry's check cell toggles it
// and keeps the list open, a click on its name toggles it and closes the list.
#pragma once

#include "platform/base/Containers.h"
#include "platform/dates/Clock.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/LibraryExport.h"

#include <memory>
#include <vector>

class CCategoryMan;
class CCustomComboBoxCategoriesCtrl;

// One entry of the list: a category, or a special entry (uid -1, never checked).
struct QRVN_UICONTROLS_EXPORT CategoryListEntry {
    BOOL checked = FALSE;
    int uid = -1;
    int order = -1;          // the category's display order for the control's item kind
    BOOL ownColors = FALSE;  // the category has colours of its own
    COLORREF background = 0;
    COLORREF text = 0;
    CString name;
};

constexpr UINT IDS_CATEGORIES_CLEAR_ALL = 61950;
constexpr UINT IDS_CATEGORIES_CLEAR_ALL_LABELS = 61951;
constexpr UINT IDS_CATEGORIES_APPLY = 61952;
constexpr UINT IDS_CATEGORIES_NONE = 61953;
constexpr UINT IDS_CATEGORIES_NO_LABELS = 61954;

class QRVN_UICONTROLS_EXPORT CCustomListBoxCategories : public CCustomComboListBox {
    DECLARE_DYNAMIC(CCustomListBoxCategories)
public:
    CCustomListBoxCategories() = default;

    void SetOwnerCategories(CCustomComboBoxCategoriesCtrl* owner) { m_pOwner = owner; }
    BOOL IsApplyPresent() const { return m_bApplyPresent; }
    void SetApplyPresent(BOOL present) { m_bApplyPresent = present; }
    // Clicks get the list's own handling until the pointer has once left the combo box after the
    // list opened, so that the press that opened it cannot toggle an entry under it.
    BOOL IsArmed() const { return m_bArmed; }
    void SetArmed(BOOL armed) { m_bArmed = armed; }
    // Forgets a click of the last opening that never saw its release.
    void ResetClicks() { m_bPressed = m_bSwallowRelease = FALSE; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    int EntryAt(LPARAM lParam) const;

    CCustomComboBoxCategoriesCtrl* m_pOwner = nullptr;
    BOOL m_bApplyPresent = FALSE;
    BOOL m_bArmed = FALSE;
    BOOL m_bPressed = FALSE;       // a press on a name waits for its release
    BOOL m_bSwallowRelease = FALSE; // the press toggled a check cell: its release must not close the list
};

class QRVN_UICONTROLS_EXPORT CCustomComboBoxCategoriesCtrl : public CCustomComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxCategoriesCtrl)
public:
    CCustomComboBoxCategoriesCtrl() = default;
    ~CCustomComboBoxCategoriesCtrl() override;

    using CCustomComboBox::Create;
    // Creates the combo box (a drop-down list, owner-drawn, without strings) and sets it up as
    // subclassing does.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The categories of the kind (3 events, 4 contacts, 5 notes, 6 tasks), or its Google labels,
    // unchecked, and the entry that clears them.
    void FillCategories(const CCategoryMan& categories, int kind, BOOL labels);
    // Checks exactly the listed uids; a uid the list lacks but the manager knows is added checked.
    void SetCheckedCategories(const CCategoryMan& categories, void* unused, const CUIntArray& uids);
    // The checked uids in display order (order for the kind, then name); primary is the first or 0.
    void GetCheckedCategories(int& primary, CUIntArray& uids, void* unused) const;
    // The entry of the category (only category entries are searched); index -1 when absent.
    CategoryListEntry* FindItemByUid(int uid, int* index) const;
    void SetColors(const ControlColorSet* colors) override;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The closed field's text: the checked names in display order, or "No Category".
    CString GetFieldText() const;
    // Of the entry at the index: the check action (the clear entry unchecks all; "Apply" nothing).
    void ToggleEntry(int index, BOOL notify);
    void UncheckAll();
    // The list's Enter and space actions while it is open.
    BOOL ToggleSelectedByKey();
    void OnListEnter();
    void OnListSpace();
    // "Apply" joins the list after the first toggle in an open list.
    void EnsureApply();
    int GetCheckColumn() const { return m_nCheckColumn; }
    CCustomListBoxCategories& GetCategoryList() { return m_categoryList; }
    const FILETIME& GetListHeader() const { return m_listHeader; }
    // Orders two entries: special entries after categories (a new special entry before an existing
    // one), categories by name.
    static int CompareItem(const CategoryListEntry& first, const CategoryListEntry& second);

protected:
    void PreSubclassWindow() override;
    void OnDropDown();
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    // Inserts the entry at its sorted place; the list keeps a pointer, the control owns the record.
    int InsertEntry(std::unique_ptr<CategoryListEntry> entry);
    CategoryListEntry* EntryAt(int index) const;
    std::vector<const CategoryListEntry*> CheckedInDisplayOrder() const;
    void DrawField(const DRAWITEMSTRUCT& drawItem);
    void DrawListEntry(const DRAWITEMSTRUCT& drawItem);
    void SyncListScrollBars();
    int Dpi() const;

    int m_nKind = 0;
    BOOL m_bColorOne = TRUE;
    BOOL m_bLabels = FALSE;
    FILETIME m_listHeader{};
    int m_nCheckColumn = 0;
    int m_nCheckMargin = 0;
    CCustomListBoxCategories m_categoryList;
    std::vector<std::unique_ptr<CategoryListEntry>> m_records;
    bool m_trackingLeave = false;
};
