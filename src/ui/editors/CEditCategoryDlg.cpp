/*
 * Edits one category: its name, colours, item kinds, navigator flag and sound. OnInitDialog fills
 * the controls from the category, and OnOK checks the input, writes it back, saves a copy through
 * the item manager and then takes the saved copy over. An opened uid of 0 means a new category,
 * which starts with a proposed palette colour. The proposal is a shared index that moves on once a
 * category has been saved with that colour.
 */
#include "ui/editors/CEditCategoryDlg.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/text/CStringTable.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/FolderColorPalette.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/WindowMessages.h"
#include "ui/editors/EventPageColors.h"
#include "ui/editors/IEditorHost.h"

namespace {

// Stands for "no colour". Its high byte is set, so it cannot be mistaken for white, which is
// 0x00FFFFFF.
constexpr COLORREF kNone = 0xFFFFFFFF;
// The edit control applies this limit to what the user types, not to a name set by the program.
constexpr int kNameLimit = 63;
constexpr const char16_t* kNoKindText = u"Please make the category available for at least one item type.";

// Both the filling of the boxes and their reading in OnOK run over this table, so a kind listed
// here is handled in both directions.
constexpr struct {
    int control;
    DWORD flag;
} kKindBoxes[] = {{CEditCategoryDlg::kContacts, categoryflag::kForContacts},
                  {CEditCategoryDlg::kEvents, categoryflag::kForEvents},
                  {CEditCategoryDlg::kNotes, categoryflag::kForNotes},
                  {CEditCategoryDlg::kTasks, categoryflag::kForTasks}};

// One runner serves all instances of the dialog; while it is null the sound button is disabled.
CEditCategoryDlg::SoundDialogRunner g_soundRunner = nullptr;

// OnSound copies the same four fields back, so a field added here has to be added there too.
CSoundSettings SoundOf(const CCategoryObj& category)
{
    CSoundSettings sound;
    sound.m_flags = category.m_soundFlags;
    sound.m_repeatMinutes = category.m_soundPauseMinutes;
    sound.m_repeatSeconds = category.m_soundPauseSeconds;
    sound.m_file = category.m_soundFile;
    return sound;
}

void SetFlag(DWORD& flags, DWORD bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// The background of the palette entry "FCI" names; 0 when the palette has no such entry.
COLORREF ProposedBackground()
{
    COLORREF background = 0, text = 0;
    // Black is also what ShowColors falls back to, so an untouched proposal still matches in OnOK
    // when the palette entry is missing.
    if (!GetColorPaletteEntry(GetFolderColorIndex(), background, text))
        background = 0;
    return background;
}

} // namespace

void CEditCategoryDlg::SetSoundDialogRunner(SoundDialogRunner runner) { g_soundRunner = runner; }

CEditCategoryDlg::CEditCategoryDlg(CCategoryObj& category, UINT openedUid, CFont* headingFont, CWnd* parent)
    : CDialogSpecial(kTemplateId, parent), m_category(category), m_openedUid(openedUid), m_headingFont(headingFont)
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
}

CString CEditCategoryDlg::CleanName(const CString& typed)
{
    // Separators become spaces and only the outer spaces are trimmed: " Work,Home; " gives "Work
    // Home". Inner runs of spaces stay, and a name made only of separators ends up empty.
    CString name = typed;
    for (const char16_t separator : {u'\t', u',', u';'})
        name.Replace(separator, u' ');
    name.Trim(u' ');
    return name;
}

CString CEditCategoryDlg::DescribeSound(const CCategoryObj& category)
{
    return SoundOf(category).DescribeWithFileCheck(TRUE);
}

BOOL CEditCategoryDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    m_color.SubclassDlgItem(kColor, this);
    // Framed and filled in the theme's control colours where the theme colours the dialogs.
    m_color.SetColors(eventpagecolors::DialogControlColors());
    // The loop relies on four entries in both kHeadings and m_headingLines.
    for (int i = 0; i < 4; ++i)
        m_headingLines[i].SubclassDlgItem(UINT(kHeadings[i]), this);
    // Away from 96 dpi the colour box is as tall as the name field beside it.
    if (GetScreenDpiY() != 96) {
        RECT name{};
        ::GetWindowRect(::GetDlgItem(m_hWnd, kName), &name);
        // The index -1 addresses the selection field rather than the list entries. A name field 31
        // pixels tall gives a height of 25.
        m_color.SendMessage(CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(name.bottom - name.top - 6));
    }
    ApplyRtlLayout(m_hWnd);
    // WM_SETFONT does not pass on ownership, so the heading font has to outlive these controls.
    if (m_headingFont && m_headingFont->GetSafeHandle())
        for (CTextLine& heading : m_headingLines)
            heading.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_headingFont->GetSafeHandle()), TRUE);

    ::SendDlgItemMessageW(m_hWnd, kName, EM_LIMITTEXT, kNameLimit, 0);
    ::SetDlgItemTextW(m_hWnd, kName, m_category.m_name.GetString());
    ::CheckDlgButton(m_hWnd, kShowInNavigator, (m_category.m_flags & categoryflag::kShowDefault) ? BST_CHECKED : 0);
    ShowColors();
    for (const auto& box : kKindBoxes)
        ::CheckDlgButton(m_hWnd, box.control, (m_category.m_flags & box.flag) ? BST_CHECKED : 0);
    ::SetDlgItemTextW(m_hWnd, kSoundText, DescribeSound(m_category).GetString());
    ::EnableWindow(::GetDlgItem(m_hWnd, kSoundButton), g_soundRunner != nullptr);
    return TRUE;
}

void CEditCategoryDlg::ShowColors()
{
    // An existing category shows its stored colours, or none when its colour flag is off.
    // Returning here keeps the proposal from replacing them.
    if (m_openedUid != 0) {
        if (m_category.m_flags & categoryflag::kColor)
            m_color.SetFolderColors(m_category.m_background, m_category.m_text);
        else
            m_color.SetFolderColors(kNone, kNone);
        return;
    }
    COLORREF background = 0, text = 0;
    if (!GetColorPaletteEntry(GetFolderColorIndex(), background, text)) {
        background = 0;
        text = 0xFFFFFF;
    }
    m_color.SetFolderColors(background, text);
}

void CEditCategoryDlg::OnSound()
{
    if (!g_soundRunner)
        return;
    // The runner works on a copy, so cancelling the sound dialog leaves the category as it was.
    CSoundSettings sound = SoundOf(m_category);
    if (g_soundRunner(sound, m_hWnd) != IDOK)
        return;
    m_category.m_soundFlags = sound.m_flags;
    m_category.m_soundPauseMinutes = sound.m_repeatMinutes;
    m_category.m_soundPauseSeconds = sound.m_repeatSeconds;
    m_category.m_soundFile = sound.m_file;
    ::SetDlgItemTextW(m_hWnd, kSoundText, DescribeSound(m_category).GetString());
}

void CEditCategoryDlg::AdvanceProposedColor()
{
    // The palette is walked in a circle: index 4 moves to 5, or back to 0 if there is no entry 5.
    // The colours fetched here are not used; the call only tests whether the entry exists.
    int index = GetFolderColorIndex() + 1;
    COLORREF background = 0, text = 0;
    if (!GetColorPaletteEntry(index, background, text))
        index = 0;
    SetFolderColorIndex(index);
    WriteFolderColorIndex(index);
}

void CEditCategoryDlg::OnOK()
{
    HWND nameField = ::GetDlgItem(m_hWnd, kName);
    // The field being edited loses the focus before any value is read.
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK))
        ::SetFocus(ok);
    const CString typed = GetDlgItem(kName)->GetWindowText();
    const CString name = CleanName(typed);
    // The cleaned, empty text is put back so that the user sees why the name was refused, and the
    // dialog stays open.
    if (name.IsEmpty()) {
        ::SetWindowTextW(nameField, name.GetString());
        ::SetFocus(nameField);
        WarningMessageBoxRes(kEnterNameText, m_hWnd);
        return;
    }
    m_category.m_name = name;
    // Collects the checked kinds only to find out whether there is at least one; the flags
    // themselves are set one by one in the loop.
    DWORD kinds = 0;
    for (const auto& box : kKindBoxes) {
        const bool checked = ::IsDlgButtonChecked(m_hWnd, box.control) == BST_CHECKED;
        SetFlag(m_category.m_flags, box.flag, checked);
        if (checked)
            kinds |= box.flag;
    }
    if (kinds == 0) {
        WarningMessageBox(kNoKindText, m_hWnd);
        return;
    }
    SetFlag(m_category.m_flags, categoryflag::kShowDefault, ::IsDlgButtonChecked(m_hWnd, kShowInNavigator) == BST_CHECKED);
    m_category.m_background = m_color.GetBackgroundColor();
    m_category.m_text = m_color.GetTextColor();
    // The colour flag needs both colours; if either is kNone, the category counts as uncoloured.
    SetFlag(m_category.m_flags, categoryflag::kColor, m_category.m_background != kNone && m_category.m_text != kNone);
    m_category.m_darkBackground = GetDarkShade(m_category.m_background);
    GetColorShades(m_category.m_background, m_category.m_lightShade, m_category.m_darkShade);

    IEditorHost* host = GetEditorHost();
    CItemObjMan* manager = host ? host->GetItemManager() : nullptr;
    // Without an editor host or item manager nothing can be saved. The code shown is E_UNEXPECTED,
    // and the dialog stays open.
    if (!manager) {
        ShowErrorCodeMessage(HRESULT(0x8000FFFF), m_hWnd);
        return;
    }
    CCategoryMan changed;
    changed.Add(new CCategoryObj(m_category));
    const HRESULT hr = manager->SaveCategories(changed, int(m_openedUid));
    // Any result other than 0 counts as a failure, including positive success codes. The dialog
    // stays open for another try.
    if (hr != 0) {
        if (m_openedUid == 0)
            m_category.m_uid = 0;
        // A taken name puts the user back in the name field; other errors are shown by their code.
        if (hr == QRVN_E_NAME_EXISTS) {
            ::SetFocus(nameField);
            WarningMessageBoxRes(kNameTakenText, m_hWnd);
        } else {
            ShowErrorCodeMessage(hr, m_hWnd);
        }
        return;
    }
    // Values that the save set in the copy reach the category only here, after success.
    m_category.Copy(*changed.GetAt(0));

    // The sound file is also written to the profile, in a section per user with the category name
    // as the key.
    const CString section = u"Sound\\" + manager->GetDbManager().GetUserName();
    WriteProfileString(section.GetString(), m_category.m_name.GetString(), m_category.m_soundFile.GetString());
    // This holds for existing categories too: saving with the currently proposed background uses
    // it up. Any other colour leaves the proposal for the next new category.
    if (m_category.m_background == ProposedBackground())
        AdvanceProposedColor();
    CDialogSpecial::OnOK();
}

BOOL CEditCategoryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kSoundButton && HIWORD(wParam) == BN_CLICKED) {
        OnSound();
        return TRUE;
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}

LRESULT CEditCategoryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For WM_NCACTIVATE, TRUE lets the activation change go ahead, while skipping the base class
    // leaves the caption undrawn in its inactive look.
    switch (message) {
    case WM_NCACTIVATE:
        // The colour pop-up takes the activation; the dialog's caption keeps its active look meanwhile.
        if (!wParam && m_color.IsDropped())
            return TRUE;
        break;
    default:
        break;
    }
    return CDialogSpecial::WindowProc(message, wParam, lParam);
}
