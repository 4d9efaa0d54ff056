// CFolderPropertiesBasePage: what every page of the folder properties sheet shares: the copy of the
// folder element it edits (taken when the page is made, with the parent pointer for the location text,
// never the children), the caption lines and the colour combo, the name cleaning, the default-folder
// request, and the save itself: one write transaction on the program's connection that renames
// (U_FOLDER), stores the user's settings (IU_FOLDERU) and makes the folder a default (IU_FOLDERDEFAULT),
// each only when needed, and commits only when something ran. After a stored change the page's element
// holds the new values and IsChanged() is TRUE, for the caller to take into the folder tree.
#pragma once

#include "items/CDbTreeFolderElem.h"
#include "ui/controls/CColorPickerComboBox.h"
#include "ui/controls/CPropertyPageBase.h"
#include "ui/controls/CTextLine.h"
#include "ui/navigation/LibraryExport.h"

#include <array>

class CItemObjMan;

// The controls the pages share.
namespace folderpage {
constexpr int kCaptionFolder = 1022, kCaptionOptions = 1023, kCaptionDefaults = 1024, kCaptionInternet = 1025;
constexpr int kName = 1120, kType = 1376, kLocation = 1828, kColor = 1007, kDefault = 1826;
// "The duration you entered is not valid." with the help on the date shortcuts.
constexpr UINT kDurationNotValid = 59251;
constexpr DWORD kShortcutsHelp = DWORD(-8);
// Spans and dates closer than this are the same.
constexpr double kHalfSecond = 5.787037037037037e-6;
} // namespace folderpage

class QRVN_UINAVIGATION_EXPORT CFolderPropertiesBasePage : public CPropertyPageBase {
    DECLARE_DYNAMIC(CFolderPropertiesBasePage)
public:
    CFolderPropertiesBasePage(UINT templateId, const CDbTreeFolderElem& folder, CItemObjMan& items);

    // OK of the sheet: SaveFolder, its failures shown (the duplicate name with the focus in the name).
    // TRUE when the page is saved or had nothing to save.
    virtual BOOL ApplyPage();
    // 0 or a result code (0x8004055A: the user has been told).
    virtual HRESULT SaveFolder() = 0;

    // The names of the folder's ancestors below the storage root, outermost first, joined by "/".
    CString GetLocationPath() const;
    BOOL IsChanged() const { return m_changed; }
    const CDbTreeFolderElem& GetFolder() const { return m_folder; }
    CDbTreeFolderElem& GetFolder() { return m_folder; }
    void SetHeaderFont(HFONT font) { m_headerFont = font; }
    CColorPickerComboBox& ColorCombo() { return m_color; }

protected:
    BOOL OnInitDialog() override;

    bool IsSystemFolder() const { return (m_folder.m_flags & folderflag::kSystem) != 0; }
    bool IsReadOnlyFolder() const { return (m_folder.m_flags & folderflag::kReadOnly) != 0; }
    // The caption lines the template holds (missing ones are skipped), in the header font.
    void SetUpCaptions();
    // Name, type and location fields; the name read-only for a system folder.
    void ShowNameFields(const CString& typeText, bool nameReadOnly);
    // "Mark folder as &default": disabled for a deleted or read-only folder, else checked when the
    // folder is its type's default.
    void ShowDefaultCheck();
    // The cleaned name into work (tabs to blanks, trimmed, written back); an empty one is refused with
    // the focus in the name: 0x8004055A. System folders keep their name.
    HRESULT TakeName(CDbTreeFolderElem& work);
    // Checked, and the folder is not already its type's default.
    bool WantsNewDefault() const;
    // The colour combo's pair into work, with the derived colours.
    void TakeColors(CDbTreeFolderElem& work) const;
    bool IsChecked(int id) const;
    void Check(int id, bool checked);

    // What one save runs, in this order, in one write transaction; nothing runs without a request.
    struct SaveRequest {
        bool rename = false;
        bool settings = false;
        int defaultType = 0;   // IU_FOLDERDEFAULT with the folder (0: none)
        int labelDefault = 0;  // IU_FOLDERDEFAULT of type 7 with this entry (0: none)
        bool Any() const { return rename || settings || defaultType || labelDefault; }
    };
    // Runs the request for work; on success the page's element takes work, changed becomes TRUE and
    // the new defaults are recorded in the program's folder tree. 0 or the failure's code (logged).
    HRESULT StoreFolder(CDbTreeFolderElem& work, const SaveRequest& request);

    CItemObjMan& m_items;
    CDbTreeFolderElem m_folder;
    CColorPickerComboBox m_color;
    std::array<CTextLine, 4> m_captions;
    HFONT m_headerFont = nullptr;
    BOOL m_changed = FALSE;
};
