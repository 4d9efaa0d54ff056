// CCategoriesExDlg: "Categories": the categories of a selection of items, or a free choice of
// categories, in a check list.
//
// Items mode (items filled): the list shows the categories that fit the items' kinds (Google labels,
// marked " (Google label)", only for contacts of the Google contacts folder); a category all items
// have is checked, one some of them have is partial. OK writes the new lists into the items and marks
// those that changed (load flag kCarriesChange) for the caller to save; deleted items and items of
// read-only folders count for the marks but never change.
// Choice mode (no items): every normal category; OK leaves the checked uids in m_checked.
#pragma once

#include "items/CCategoryContainer.h"
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/LibraryExport.h"

#include <vector>

class CBaseObj;
class CCategoryMan;
class CCategoryObj;
class CItemObjMan;

constexpr UINT IDD_CATEGORIES = 399;
constexpr UINT IDC_CATEGORIES_LIST = 1126;
constexpr UINT IDC_CATEGORIES_CLEAR_ALL = 1053;

class QRVN_UICONTROLS_EXPORT CCategoriesExDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CCategoriesExDlg)
public:
    // items: finds the Google contacts folder (may be null: no item counts as a Google contact).
    CCategoriesExDlg(CItemObjMan* items, CCategoryMan* categories, BOOL itemsMode, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The text an entry shows for the category (Google labels carry their suffix).
    static CString EntryText(const CCategoryObj& category);

    CCheckListBoxEx& GetList() { return m_list; }

    // Choice mode: filled by the caller, on OK the checked uids. Both modes: on OK the uids left partial.
    CCategoryContainer m_checked;
    CCategoryContainer m_partial;
    // Items mode: the items (not owned).
    std::vector<CBaseObj*> m_items;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Whether the item takes part in the change: not deleted, not in a read-only folder.
    static bool IsChangeable(const CBaseObj& item);
    bool IsGoogleContact(const CBaseObj& item) const;
    void FillList();
    // The entry of the uid, added (whatever the kinds) when the list lacks it; -1 when no such category.
    int FindOrAddEntry(UINT uid);
    int AddEntry(const CCategoryObj& category);
    void CombineItemCategories();
    void ClearAll();
    void CollectStates();
    void ApplyToItems();

    CItemObjMan* m_itemManager;
    CCategoryMan* m_categories;
    BOOL m_itemsMode;
    int m_googleFolderUid = 0;
    CCheckListBoxEx m_list;
};
