// CContactGeneralDialogScroll: the field groups of the contact page (template 30930), a scrolling child
// dialog over the page's placeholder: phone numbers, e-mail addresses, web addresses, instant
// messaging and postal addresses, each a heading with its "Add ..." button and a list of rows. A row
// is a type button (the field's name; its menu changes the field, "Custom..." names a new one) and a
// value field; an address row also has an "Edit..." button that opens "Check Address", and its type
// menu offers "Delete Address". The other rows remove themselves by the cross inside their field.
// Each group has its own range of control ids, as long as its maximum (phones 50, e-mail, web and
// messengers 20, addresses 10), so a command is routed to its group by the id alone.
// The rows hold the values while the contact is open; StoreToItem writes them back (empty rows
// dropped; "Primary Email", "Email 2", "Email 3" and the numbered phones of a kind renumbered in
// their order). Entries that get no row are handed back to the page, which keeps them.
#pragma once

#include "items/CNamedTextField.h"
#include "items/CNamedTextFieldContainer.h"
#include "items/CPostalAddress.h"
#include "items/CPostalAddressContainer.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/controls/CCustomButton.h"
#include "ui/controls/CDialogScroll.h"
#include "ui/controls/CFieldSelectorButton.h"
#include "ui/controls/CTextLine.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/richedit/CRichEditWithButtonCtrl.h"

#include <functional>
#include <memory>
#include <vector>

class CContactGeneralDialogBar;
class CContactObj;
class CCustomColumnMan;
class ICustomFieldStore;

class QRVN_UICONTACTS_EXPORT CContactGeneralDialogScroll : public CDialogScroll {
public:
    static constexpr UINT kTemplateId = 30930;
    enum Group { kPhones = 0, kEmails = 1, kWeb = 2, kMessengers = 3, kAddresses = 4, kGroupCount = 5 };
    static constexpr int kRowLimits[kGroupCount] = {50, 20, 20, 20, 10};
    static constexpr int kHeadingIds[kGroupCount] = {1483, 1487, 1490, 1494, 1492};
    static constexpr int kAddButtonIds[kGroupCount] = {1539, 1540, 1542, 1541, 1543};
    // Control ids: value fields from 2000, type buttons 200 further, each group in its own range;
    // the address rows' "Edit..." buttons and their "Delete Address" commands.
    static constexpr int kFirstValueId = 2000, kTypeOffset = 200, kFirstEditId = 2400, kFirstDeleteId = 2450;
    // Value lengths the database holds.
    static constexpr int kValueLimits[kGroupCount] = {127, 127, 255, 127, 639};

    static int ValueId(int group, int slot);
    static int TypeId(int group, int slot) { return ValueId(group, slot) + kTypeOffset; }
    // The group and slot of a value field's or type button's id; false for any other id.
    static bool GroupOfId(int id, int& group, int& slot);
    // The key a new row of the group starts with.
    static UINT DefaultField(int group);
    // The display name of a field: the custom-field registry's, else the program's column name.
    CString FieldName(UINT fieldId) const;
    // The registry the menus and names read and the store "Custom..." writes new names to (the item
    // manager's); without them the menus offer only "Custom..." and names are the predefined ones.
    void SetCustomFields(CCustomColumnMan* columns, ICustomFieldStore* store);
    // Fails the creation of the rows from the given index on (-1: none fail), for tests of the
    // entries that get no row.
    static void SetRowFailureForTesting(int group, int fromIndex);
    // The answer "Custom..." gets (the dialog by default): a field id, 0 when cancelled.
    using CustomFieldPrompt = std::function<UINT(HWND owner, int group)>;
    static void SetCustomFieldPrompt(CustomFieldPrompt prompt);

    explicit CContactGeneralDialogScroll(CContactGeneralDialogBar& page);
    ~CContactGeneralDialogScroll() override;

    // Creates the dialog over the page's area (client coordinates of the page).
    BOOL CreateOver(const RECT& area);
    // Takes the contact's entries into rows (a new contact without entries gets one row per group);
    // entries that get no row are moved to the lists given, in their order. FALSE for no contact.
    BOOL LoadFromItem(CContactObj* contact, CNamedTextFieldContainer* leftOver, CPostalAddressContainer& leftOverAddresses);
    // Replaces the contact's five lists by the rows' values (empty rows skipped, numbers renumbered).
    void StoreToItem(CContactObj& contact);
    // A new contact: work and home phone, personal e-mail and work page rows while there is room.
    void FillFreeSpace();
    void ApplyReadOnly(BOOL readOnly);
    void SetBackgroundBrush(HBRUSH brush);

    // Adds an empty row with the key; false when the group is full (or the row could not be made).
    bool AddRow(int group, UINT fieldId);
    // Removes the row; byUser moves the focus on (next row, else previous, else the control before).
    void RemoveRow(int group, int index, bool byUser);
    int GetRowCount(int group) const;
    UINT GetRowField(int group, int index) const;
    CString GetRowCaption(int group, int index) const;
    CRichEdit20Ctrl* GetRowEdit(int group, int index);
    CFieldSelectorButton* GetTypeButton(int group, int index);
    CCustomButton* GetEditButton(int index);
    CWnd* GetAddButton(int group) { return GetDlgItem(kAddButtonIds[group]); }
    const CPostalAddress* GetRowAddress(int index) const;
    // The last control in tab order (Tab goes on from it to the notes).
    int GetLastControlId() const;
    bool IsScrollBarShown() const { return m_barShown; }

    // The Add button's menu: a chosen key adds a row with it.
    void ShowAddMenu(int group);
    // The type button's menu: a chosen key changes the row's key; "Delete Address" removes it.
    void OnTypeButton(int group, int index);
    // "Check Address" on the row's address; OK shows the new full text, read-only.
    void EditAddress(int index);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Row {
        int group = 0;
        int slot = 0;
        CFieldSelectorButton type;
        std::unique_ptr<CRichEdit20Ctrl> value;
        CCustomButton edit; // addresses only
        std::unique_ptr<CNamedTextField> field;
        std::unique_ptr<CPostalAddress> address;
    };
    Row* FindRow(int group, int index) const;
    int IndexOf(const Row* row) const;
    Row* RowOfControl(int id, int* group = nullptr) const;
    bool MakeRow(int group, UINT fieldId);
    void ShowRow(Row& row);
    void CommitRow(Row& row);
    void ParseAddressRow(Row& row);
    UINT ChooseField(HWND button, int group, bool withDelete, int deleteCommand);
    void LayOut();
    int DialogUnitsX(int units) const;
    int DialogUnitsY(int units) const;
    void ApplyRowColors(Row& row);
    void ClearRows();

    CContactGeneralDialogBar& m_page;
    std::vector<std::unique_ptr<Row>> m_rows; // in group order, rows of a group in their order
    CTextLine m_headings[kGroupCount];
    CCustomButton m_addButtons[kGroupCount];
    CContactObj* m_contact = nullptr;
    CCustomColumnMan* m_columns = nullptr;
    ICustomFieldStore* m_store = nullptr;
    HBRUSH m_brush = nullptr;
    BOOL m_readOnly = FALSE;
    int m_changedId = 0;
    int m_contentHeight = 0;
    bool m_barShown = false;
    bool m_layingOut = false;
};
