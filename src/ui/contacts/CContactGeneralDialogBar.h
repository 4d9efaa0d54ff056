// CContactGeneralDialogBar: the "Contact" page of the contact editor: the full name (split into its
// parts when the box is left), company and file-as boxes, the categories and folder boxes, the
// picture, one row per phone number, e-mail, web and messenger address and postal address, and the
// frame's notes editor over the "Notes" placeholder. The file-as name follows name and company until
// the user types one of their own. The page shows at most 50 phones, 20 e-mail, web and messenger
// addresses and 10 postal addresses; the entries beyond are kept aside and stored again with every
// store, after the shown ones, so nothing is lost. Each list has its own range of control ids, sized
// to its maximum.
#pragma once

#include "controls/CEdit.h"
#include "controls/CStatic.h"
#include "draw/CGdiObject.h"
#include "items/CCategoryContainer.h"
#include "items/CNamedTextFieldContainer.h"
#include "items/CPostalAddressContainer.h"
#include "ui/contacts/CContactGeneralDialogScroll.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/controls/CButtonPicture.h"
#include "ui/controls/CCustomButton.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

#include <memory>
#include <vector>

class CCategoryMan;
class CContactObj;
class CRichEditContainer;

// The two change words of a contact's save.
struct QRVN_UICONTACTS_EXPORT ContactChangeFlags {
    DWORD first = 0;
    DWORD second = 0;
};

// The size a picture of width x height takes in a button of bw x bh: a stored picture that fits is
// shown as it is; otherwise (and always for a newly added one) its shorter side takes the button's
// side across the longer one, else the other side (the button shows the middle of a wide picture).
QRVN_UICONTACTS_EXPORT SIZE FitContactPicture(int width, int height, int buttonWidth, int buttonHeight, bool stored);

class QRVN_UICONTACTS_EXPORT CContactGeneralDialogBar : public CBaseEditDialogBar {
    DECLARE_DYNAMIC(CContactGeneralDialogBar)
public:
    static constexpr UINT kTemplateId = 338;
    static constexpr int kNameId = 1478, kCompanyId = 1479, kFileAsId = 1481, kCategoriesId = 1515, kFolderId = 1516,
                         kPictureId = 1518, kRowsPlaceholderId = 1802, kNotesPlaceholderId = 1042,
                         kCheckNameId = 1032;
    enum StoreMode { kStoreSave = 0, kStoreExport = 1, kStorePrint = 2 };
    // The lists of the rows and their display limits (the field groups').
    enum RowList { kPhones = 0, kEmails = 1, kWeb = 2, kMessengers = 3, kAddresses = 4, kListCount = 5 };
    static constexpr const int* kRowLimits = CContactGeneralDialogScroll::kRowLimits;

    CContactGeneralDialogBar();
    ~CContactGeneralDialogBar() override;

    void SetNotesContainer(CRichEditContainer* notes) { m_notes = notes; }
    void SetCategoryMan(const CCategoryMan* categories) { m_categoryMan = categories; }

    BOOL CreatePage() override;
    BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                      const COleDateTime& occurrenceDate) override;
    int GetFirstControlId() override { return kNameId; }
    int GetDefaultControlId() override { return kNameId; }
    BOOL IsKeyForControl(HWND control) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void SetEditWnd(HBRUSH brush) override;
    CCustomComboBoxFoldersCtrl* GetFolderCombo() override { return &m_folder; }

    // Writes the page into the contact (the edited one or a copy); FALSE (the user told) for no valid
    // folder, except when printing.
    BOOL StoreToItem(CContactObj& contact, StoreMode mode);
    ContactChangeFlags GetChangeFlags(const CContactObj& contact) const;
    // A picture file chosen by the user (the open dialog when the path is empty); TRUE when taken.
    BOOL AddPicture(const CString& path = CString());
    BOOL RemovePicture();
    // Before a new contact is first shown: the focus in the name box.
    void PrepareNewContact();
    // The name box was left after a change: its text split into the name parts.
    void ParseFullName();
    // "...": the name's parts in "Check Full Name"; on OK the name box and a following file-as name
    // show them.
    void ShowCheckFullNameDialog();
    // The company box was left after a change.
    void CommitCompany();
    void CommitFileAs();

    BOOL IsPrivate() const { return m_private; }
    void SetPrivate(BOOL on) { m_private = on; }
    BOOL IsEditable() const { return !m_readOnly; }
    BOOL IsPictureChanged() const { return m_pictureChanged; }
    void ClearPictureChanged() { m_pictureChanged = FALSE; }

    CRichEdit20Ctrl& GetNameField() { return m_name; }
    CRichEdit20Ctrl& GetCompanyField() { return m_company; }
    CRichEdit20Ctrl& GetFileAsField() { return m_fileAs; }
    CCustomComboBoxCategoriesCtrl& GetCategoriesField() { return m_categories; }
    CCustomComboBoxFoldersCtrl& GetFolderField() { return m_folder; }
    CButtonPicture& GetPictureButton() { return m_picture; }
    CCustomButton& GetCheckNameButton() { return m_checkName; }
    // The rows shown: their count in a list, a row's caption and value box.
    int GetRowCount(int list) const { return m_groups.GetRowCount(list); }
    CString GetRowCaption(int list, int index) const { return m_groups.GetRowCaption(list, index); }
    CRichEdit20Ctrl* GetRowEdit(int list, int index) { return m_groups.GetRowEdit(list, index); }
    // Adds an empty row of the field to its list; false when the list is full.
    bool AddRow(int list, UINT fieldId) { return m_groups.AddRow(list, fieldId); }
    CContactGeneralDialogScroll& GetFieldGroups() { return m_groups; }
    // The theme's control colours while the page is themed, else null.
    const ControlColorSet* GetThemedColors() const { return ThemedControlColors(); }
    // The editor's notes editor (Tab goes on there from the last field).
    HWND GetNotesWindow() const;
    // The entries kept aside (beyond the display limits) of a list.
    int GetOverflowCount(int list) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT DialogRect(int x, int y, int cx, int cy);
    void LoadRows(CContactObj& contact);
    void StoreRows(CContactObj& contact);
    void ShowPicture(bool stored);
    void ApplyReadOnlyState();
    void SetFileAs(CContactObj& contact, const CString& text);
    CNamedTextFieldContainer& ListOf(CContactObj& contact, int list);
    void SetOverflowAside(CContactObj& contact);

    CRichEdit20Ctrl m_name;
    CCustomButton m_checkName;
    CRichEdit20Ctrl m_company;
    CRichEdit20Ctrl m_fileAs;
    CCustomComboBoxCategoriesCtrl m_categories;
    CCustomComboBoxFoldersCtrl m_folder;
    CButtonPicture m_picture;
    CContactGeneralDialogScroll m_groups{*this};
    CNamedTextFieldContainer m_overflow[kAddresses];
    CPostalAddressContainer m_overflowAddresses;
    CRichEditContainer* m_notes = nullptr;
    const CCategoryMan* m_categoryMan = nullptr;
    CContactObj* m_contact = nullptr;
    BOOL m_private = FALSE;
    BOOL m_pictureChanged = FALSE;
    int m_pendingControl = 0;
    int m_minWidth = 0, m_minHeight = 0;
    RECT m_rowsRect{}, m_notesRect{};
    int m_loadedFolder = 0;
    UINT m_loadedPrimaryCategory = 0;
    CCategoryContainer m_loadedCategories;
};
