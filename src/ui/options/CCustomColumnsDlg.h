// CCustomColumnsDlg: "Custom Fields" (814): the user-defined contact fields of one kind (phone numbers,
// e-mail, web and messaging addresses, postal addresses), added, renamed in place (F2) and deleted
// through the item manager's custom field manager, each change stored at once. A rename gives a field a
// new id; Close carries every rename of the run (chains folded to their final id) into the column
// layouts the contact lists stored ("Contacts\List" and "Contacts\Phone", "Sizes") and the active
// report table's columns.
#pragma once

#include "controls/CComboBox.h"
#include "controls/CListCtrl.h"
#include "framework/CDialog.h"
#include "platform/base/CStringT.h"
#include "ui/options/LibraryExport.h"

#include <memory>
#include <utility>
#include <vector>

class CDbCustomFieldStore;
class CItemObjMan;

class QRVN_UIOPTIONS_EXPORT CCustomColumnsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 814;
    static constexpr int kKind = 1841, kFields = 1162, kAdd = 1248, kRename = 1539, kDelete = 1128;

    CCustomColumnsDlg(CItemObjMan& items, CWnd* parent);
    ~CCustomColumnsDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    void FillList(int kind);
    // The rename of the row to the typed text, as the end of its label editing does; TRUE when the
    // row takes the new text.
    BOOL RenameRow(int row, const CString& typed);
    void OnDelete();
    // Carries the renames into the stored column layouts of one profile section.
    void CarryRenamesInto(LPCWSTR section) const;

    const std::vector<std::pair<UINT, UINT>>& GetRenames() const { return m_renames; }
    BOOL IsChanged() const { return m_changed; }
    CListCtrl& GetList() { return m_fields; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int SelectedRow() const;
    void SelectFirst();
    void OnAdd();
    void StartRename();
    void NoteRename(UINT oldId, UINT newId);

    CItemObjMan& m_items;
    std::unique_ptr<CDbCustomFieldStore> m_store;
    CComboBox m_kind;
    CListCtrl m_fields;
    BOOL m_changed = FALSE;
    CString m_labelBefore;
    std::vector<std::pair<UINT, UINT>> m_renames; // (first id, final id)
};
