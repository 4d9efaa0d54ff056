// CNoteGeneralDialogBar: the note editor's general page: the note's title, its date, its categories and
// its folder; the note's text is edited by the frame's notes editor, which the page loads, colours and
// places over its "Notes" placeholder. The page keeps a snapshot of the note as loaded to tell the save
// what changed.
#pragma once

#include "items/CCategoryContainer.h"
#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/notes/LibraryExport.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

class CCategoryMan;
class IDbUserDirectory;
class CNoteObj;
class CRichEditContainer;

// The two change words of a save (what the item manager writes).
struct QRVN_UINOTES_EXPORT NoteChangeFlags {
    DWORD first = 0;
    DWORD second = 0;
};

class QRVN_UINOTES_EXPORT CNoteGeneralDialogBar : public CBaseEditDialogBar {
    DECLARE_DYNAMIC(CNoteGeneralDialogBar)
public:
    static constexpr UINT kTemplateId = 30885;
    static constexpr int kTitleId = 1040, kDateId = 1045, kCategoriesId = 1515, kFolderId = 1516,
                         kNotesPlaceholderId = 1042;
    static constexpr int kMaxTitle = 255;
    // How StoreToItem is used: the save checks the folder, the export too, the print does not.
    enum StoreMode { kStoreSave = 0, kStoreExport = 1, kStorePrint = 2 };

    CNoteGeneralDialogBar() = default;
    ~CNoteGeneralDialogBar() override = default;

    // The frame's notes editor, which the page loads and places; the categories of the session.
    void SetNotesContainer(CRichEditContainer* notes) { m_notes = notes; }
    void SetCategoryMan(const CCategoryMan* categories) { m_categoryMan = categories; }
    // Who the session's user is (what they may change); none: everything may be changed.
    void SetUserDirectory(const IDbUserDirectory* users) { m_users = users; }

    BOOL CreatePage() override;
    BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                      const COleDateTime& occurrenceDate) override;
    int GetFirstControlId() override { return kTitleId; }
    int GetDefaultControlId() override { return kTitleId; }
    BOOL IsKeyForControl(HWND control) override;
    CRichEdit20Ctrl* GetNotesEditor() override { return &m_title; }
    BOOL PreTranslateMessage(MSG* msg) override;
    // The page's brush, and with it the theme's colours for the date, category and folder boxes.
    void SetEditWnd(HBRUSH brush) override;

    // Writes the page's values into the note; FALSE (after telling the user) for no valid folder (save
    // and export) or an invalid date.
    BOOL StoreToItem(CNoteObj& note, StoreMode mode);
    NoteChangeFlags GetChangeFlags(const CNoteObj& note) const;
    BOOL IsPrivate() const { return m_private; }
    void SetPrivate(BOOL on) { m_private = on; }
    BOOL IsPrivateAllowed() const { return m_privateAllowed; }
    BOOL IsLocked() const { return m_contentLocked; }

    CRichEdit20Ctrl& GetTitleField() { return m_title; }
    CCustomDateTimeCtrl& GetDateField() { return m_date; }
    CCustomComboBoxCategoriesCtrl& GetCategoriesField() { return m_categories; }
    CCustomComboBoxFoldersCtrl& GetFolderField() { return m_folder; }
    CCustomComboBoxFoldersCtrl* GetFolderCombo() override { return &m_folder; }
    // The title field lost the focus: a "Wor: text" title takes the category the prefix begins.
    void CommitTitle();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT DialogRect(int x, int y, int cx, int cy);
    void TakeSnapshot(const CNoteObj& note);
    void ApplyReadOnlyState();
    void LayOut(int cx, int cy);
    void Warn(const char16_t* text, CWnd* field);

    CRichEdit20Ctrl m_title;
    CCustomDateTimeCtrl m_date;
    CCustomComboBoxCategoriesCtrl m_categories;
    CCustomComboBoxFoldersCtrl m_folder;
    CRichEditContainer* m_notes = nullptr; // the frame's
    const CCategoryMan* m_categoryMan = nullptr;
    const IDbUserDirectory* m_users = nullptr;
    CNoteObj* m_note = nullptr;              // the editor's copy
    BOOL m_permissionsCleared = FALSE;
    BOOL m_privateAllowed = FALSE;
    BOOL m_private = FALSE;
    int m_pendingControl = 0;
    int m_minWidth = 0, m_minHeight = 0;
    RECT m_titleRect{}, m_placeholderRect{};

    struct Snapshot {
        int folder = 0;
        UINT primaryCategory = 0;
        CCategoryContainer categories;
        DWORD state = 0;
        COleDateTime date;
        CString title;
        BYTE access = 0, sharing = 0;
        CString owner;
    } m_snapshot;
};
