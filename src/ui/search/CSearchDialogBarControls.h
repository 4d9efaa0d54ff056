// CSearchDialogBarControls: the criteria at the top of the advanced search window (template 30790):
// the kind of items, the folder (with or without its sub-folders), a text and the fields it must
// appear in, categories, and a date condition. BuildSearchParams turns them into the search request.
// The bar keeps the last 15 texts and category choices ("RecentSearch\AF"), the kind ("Search"/"SO")
// and the field chosen per kind ("SI" of the kind's "Search\<kind>"). Empty texts never enter the
// lists, and saving skips empty entries instead of ending the list there.
#pragma once

#include "framework/CDialogBar.h"
#include "items/CCategoryContainer.h"
#include "items/CSearchItemsParams.h"
#include "ui/controls/CCustomButton.h"
#include "ui/controls/CCustomCheckBox.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/search/LibraryExport.h"

#include <functional>
#include <vector>

class CItemObjMan;

namespace searchbar {
constexpr UINT kTemplateId = 30790;
constexpr UINT kKind = 1541;
constexpr UINT kFolder = 1516;
constexpr UINT kSubfolders = 1540;
constexpr UINT kText = 1006;
constexpr UINT kFields = 1007;
constexpr UINT kCategoriesButton = 1032;
constexpr UINT kCategories = 1515;
constexpr UINT kTimeLabel = 1437;
constexpr UINT kDateField = 1008;
constexpr UINT kPeriod = 1543;
constexpr UINT kFromDate = 1400;
constexpr UINT kAnd = 1542;
constexpr UINT kToDate = 1242;
constexpr UINT kSearch = 32910;
constexpr UINT kCustomize = 1539;
constexpr int kRecentCount = 15;
constexpr int kRecentTextLength = 64;
} // namespace searchbar

class QRVN_UISEARCH_EXPORT CSearchDialogBarControls : public CDialogBar {
    DECLARE_DYNAMIC(CSearchDialogBarControls)
public:
    explicit CSearchDialogBarControls(CItemObjMan* items = nullptr) : m_items(items) {}
    void SetItemManager(CItemObjMan* items) { m_items = items; }

    // First set-up after the bar's window exists: the starting kind ("Search"/"L4"), the lists, the
    // recent texts and category choices, the colours; the focus on the search text.
    void InitControls();
    // Fills the request from the controls; false (told or logged) when the search must not run.
    bool BuildSearchParams(CSearchItemsParams& request);
    // Switches to a kind (1, 3, 4, 5, 6; others do nothing).
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    void ApplyVisualStyle();
    // Writes the kind, the kind's field and the recent lists.
    void SaveState();

    // The starting kind by "L4": 1 the last used ("SO"), 2 the kind of the folder type given (0: none,
    // -1: no main window), else all kinds.
    static int StartingKind(int rule, int lastKind, int currentFolderType);
    // Adds a text or a category choice as the newest recent entry (cut to 64 characters; empty: nothing).
    void AddRecentText(const CString& text);
    void AddRecentCategories(const CString& names);
    const std::vector<CString>& GetRecentTexts() const { return m_recentTexts; }
    const std::vector<CString>& GetRecentCategories() const { return m_recentCategories; }
    // The category choice the next search uses.
    void SetCategoryIds(const CCategoryContainer& ids) { m_categoryIds.Copy(ids); }
    const CCategoryContainer& GetCategoryIds() const { return m_categoryIds; }
    BOOL IsSubfoldersForced() const { return m_subfoldersForced; }
    // Applies the folder rule to the folder combo's selection (after the user or a test chose one).
    void OnFolderChanged();
    void OnDateFieldChanged();
    void OnPeriodChanged();
    // Opens the category choice (the categories dialog over the application's categories).
    void ChooseCategories();
    // Called when a kind was chosen in the kind combo.
    std::function<void(int kind)> m_onKindChanged;

    CCustomComboBox& KindCombo() { return m_kindCombo; }
    CCustomComboBoxFoldersCtrl& FolderCombo() { return m_folderCombo; }
    CCustomComboBox& TextCombo() { return m_textCombo; }
    CCustomComboBox& FieldCombo() { return m_fieldCombo; }
    CCustomComboBox& DateFieldCombo() { return m_dateFieldCombo; }
    CCustomComboBox& PeriodCombo() { return m_periodCombo; }
    CCustomComboBox& CategoryCombo() { return m_categoryCombo; }
    CCustomDateTimeCtrl& FromDate() { return m_fromDate; }
    CCustomDateTimeCtrl& ToDate() { return m_toDate; }
    CCustomCheckBox& SubfoldersCheck() { return m_subfolders; }

    void OnUpdateCmdUI(CCmdTarget*, BOOL) override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Tab, Shift+Tab and the labels' mnemonics walk the criteria, as in a dialog: the bar is no window
    // of a dialog's own loop, so nothing else does.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnKindChosen();
    void OnCategoryTextChosen();
    void FillFieldLists();
    void ForceSubfolders(bool force);
    void LoadRecentLists();
    // Adds s to the list (and the combo) as described for the recent lists.
    static void AddRecent(std::vector<CString>& list, CComboBox& combo, const CString& text);
    // The names of the category ids, joined with ", "; the ids of visible categories among the names.
    CString CategoryNames(const CCategoryContainer& ids) const;
    CCategoryContainer CategoryIdsOfNames(const CString& text) const;
    void Warn(const CString& text, UINT focusId);

    CItemObjMan* m_items;
    CCategoryContainer m_categoryIds;
    HWND m_lastFocused = nullptr;
    BOOL m_subfoldersForced = FALSE;
    int m_rememberedCheck = 0;
    int m_kind = searchkind::kAll;
    std::vector<CString> m_recentTexts;      // oldest first
    std::vector<CString> m_recentCategories; // oldest first
    CCustomComboBox m_kindCombo, m_textCombo, m_fieldCombo, m_categoryCombo, m_dateFieldCombo, m_periodCombo;
    CCustomComboBoxFoldersCtrl m_folderCombo;
    CCustomCheckBox m_subfolders;
    CCustomButton m_categoriesButton, m_searchButton, m_customizeButton;
    CCustomDateTimeCtrl m_fromDate, m_toDate;
    CBrush m_background;
};
