// CEditCategoryDlg: "Edit Category": the name, colour and item kinds of one category, whether calendar
// items of the category are marked in the date navigator, and its reminder sound. OK cleans and checks
// the name and kinds and stores the category through the item manager before the dialog closes; the
// caller's record then holds what was stored (a new category's uid included). A refused store keeps
// the dialog open with the user's entries.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/common/CSoundSettings.h"
#include "ui/controls/CColorPickerComboBox.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/CTextLine.h"
#include "ui/editors/LibraryExport.h"

class CCategoryObj;

class QRVN_UIEDITORS_EXPORT CEditCategoryDlg : public CDialogSpecial {
public:
    static constexpr UINT kTemplateId = 30765;
    static constexpr int kName = 1120, kColor = 1007, kContacts = 1270, kEvents = 1271, kNotes = 1272,
                         kTasks = 1273, kShowInNavigator = 1215, kSoundText = 1141, kSoundButton = 1285;
    static constexpr int kHeadings[4] = {1022, 1024, 1023, 1025};
    static constexpr UINT kEnterNameText = 58042;
    static constexpr UINT kNameTakenText = 58030;

    // The record is the caller's; openedUid is its uid when the dialog opens (0: a new category).
    // headingFont, when given, is put on the four section headings.
    CEditCategoryDlg(CCategoryObj& category, UINT openedUid, CFont* headingFont, CWnd* parent);

    // How the category's own reminder sound is chosen: edits the record, IDOK when it was changed.
    // Without one the "Sound..." button is disabled.
    using SoundDialogRunner = INT_PTR (*)(CSoundSettings& sound, HWND owner);
    static void SetSoundDialogRunner(SoundDialogRunner runner);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name as it is stored: tabs, commas and semicolons become spaces, outer spaces go.
    static CString CleanName(const CString& typed);
    // The description field's text for the category's sound record.
    static CString DescribeSound(const CCategoryObj& category);

    CColorPickerComboBox& ColorBox() { return m_color; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowColors();
    void OnSound();
    // The proposed palette entry was used: the proposal moves on and is written to the profile.
    void AdvanceProposedColor();

    CCategoryObj& m_category;
    UINT m_openedUid;
    CFont* m_headingFont;
    CColorPickerComboBox m_color;
    CTextLine m_headingLines[4];
};
