/*
 * Loads, shows and saves the settings that the print styles' option pages have in common.
 * OnInitDialog attaches the controls the template has and then calls LoadPage, which reads the
 * profile into them; SavePage writes them back. The style number decides which settings a page
 * has, and both directions must use the same keys and defaults. Options are addressed by
 * identifier through m_optionIds, which runs parallel to the rows of the check list. The wrap box
 * governs the notes option through ApplyWrapRule.
 */
#include "ui/printing/CPrintOptionsBasePage.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FontDialog.h"
#include "ui/common/FontSettings.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/controls/FontSample.h"
#include "ui/views/CPrintingSettings.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Must have an entry for each element of m_captions, in the same order, since OnInitDialog walks
// both with one index.
constexpr int kCaptionIds[] = {CPrintOptionsBasePage::kHeadingCaption, CPrintOptionsBasePage::kTextCaption,
                               CPrintOptionsBasePage::kOptionsCaption};
} // namespace

CPrintOptionsBasePage::CPrintOptionsBasePage(int style, int sourceKind, UINT templateId)
    : CPropertyPageBase(templateId), m_nStyle(style), m_nSourceKind(sourceKind)
{
}

CString CPrintOptionsBasePage::GetSettingsSection(int style)
{
    return GetPrintStyleProfileKey(style);
}

// Style 7 takes its fonts straight from GetPrintStyleProfileKey, not through GetSettingsSection,
// so its fonts and its other settings are looked up separately.
CString CPrintOptionsBasePage::FontSection()
{
    return m_nStyle == 7 ? GetPrintStyleProfileKey(7) : GetSettingsSection(m_nStyle);
}

BOOL CPrintOptionsBasePage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    for (size_t i = 0; i < m_captions.size(); ++i) {
        // Templates differ between styles, so a caption missing from this one is skipped.
        if (!::GetDlgItem(m_hWnd, kCaptionIds[i]))
            continue;
        m_captions[i].m_bOnTabPage = FALSE;
        m_captions[i].SubclassDlgItem(UINT(kCaptionIds[i]), this);
        if (m_captionFont)
            m_captions[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_captionFont), TRUE);
    }
    if (::GetDlgItem(m_hWnd, kOptionList)) {
        m_options.SubclassDlgItem(kOptionList, this);
        m_options.SetCheckStyle(BS_AUTOCHECKBOX);
    }
    // Comes last because LoadPage fills the option list, which must be attached by then.
    LoadPage();
    return TRUE;
}

BOOL CPrintOptionsBasePage::IsChecked(int id) const
{
    return ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CPrintOptionsBasePage::SetChecked(int id, BOOL checked)
{
    ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Writes the value in any case and tells whether it differs from what was in effect. With nothing
// stored and a default of 1, writing 1 gives FALSE and writing 0 gives TRUE, so the default must
// be the one LoadPage uses.
BOOL CPrintOptionsBasePage::StoreChanged(const CString& section, LPCWSTR key, int value, int defaultValue)
{
    const int before = int(GetProfileInt(section, key, defaultValue));
    WriteProfileInt(section, key, value);
    return before != value;
}

BOOL CPrintOptionsBasePage::LoadPage()
{
    const CString section = GetSettingsSection(m_nStyle);
    const CString fonts = FontSection();
    LOGFONTW own{};
    const HGDIOBJ dialogFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    // The samples are shown at the height of the dialog's own font, or at 8 points if that cannot
    // be found.
    m_nDisplayHeight = dialogFont && ::GetObjectW(dialogFont, sizeof(own), &own) && own.lfHeight != 0
                           ? own.lfHeight
                           : FontPointsToHeight(nullptr, 8, 8);

    LoadLogFontSetting(m_headingFont, fonts, m_nStyle == 7 ? u"FontD" : u"FontB", m_nStyle == 7 ? 8 : 20, FW_NORMAL);
    // The setting holds a size in points; from here on the member holds a height. The sign is
    // dropped first, as a stored size may be negative.
    m_headingFont.lfHeight = FontPointsToHeight(nullptr, std::abs(m_headingFont.lfHeight), 6);
    LoadLogFontSetting(m_textFont, fonts, u"Font", 8, FW_NORMAL);
    m_textFont.lfHeight = FontPointsToHeight(nullptr, std::abs(m_textFont.lfHeight), 6);
    ShowSample(kHeadingSample, m_headingSampleFont, m_headingFont);
    ShowSample(kTextSample, m_textSampleFont, m_textFont);

    if (IsCalendarStyle())
        SetChecked(kPrintCalendars, GetProfileInt(section, u"PC", 1) != 0);
    if (HasColorMode()) {
        HWND colors = ::GetDlgItem(m_hWnd, kColorMode);
        ::SendMessageW(colors, CB_RESETCONTENT, 0, 0);
        for (const char16_t* entry : {u"Print in color", u"Print in grayscale", u"Print in black & white"})
            ::SendMessageW(colors, CB_ADDSTRING, 0, LPARAM(entry));
        ::SendMessageW(colors, CB_SETCURSEL, WPARAM(std::clamp(int(GetProfileInt(section, u"C", 0)), 0, 2)), 0);
    }
    // Styles 1 and 2 always wrap, so the box is ticked and greyed and SavePage stores no "WT" for
    // them. Styles 3 and 4 let the user choose, with defaults of 0 and 1.
    if (m_nStyle == 1 || m_nStyle == 2) {
        SetChecked(kWrapText, TRUE);
        ::EnableWindow(::GetDlgItem(m_hWnd, kWrapText), FALSE);
    } else if (m_nStyle == 3 || m_nStyle == 4) {
        SetChecked(kWrapText, GetProfileInt(section, u"WT", m_nStyle == 4 ? 1 : 0) != 0);
    }
    if (IsCalendarStyle())
        SetChecked(kOverflowItems, GetProfileInt(section, u"POI", 1) != 0);
    if (m_options.GetSafeHwnd()) {
        // List and identifiers are cleared together, or a second load would leave identifiers
        // pointing at the wrong rows.
        m_options.ResetContent();
        m_optionIds.clear();
        if (IsCalendarStyle()) {
            AddOption(u"Print start time", kStartTimeEntry, GetProfileInt(section, u"PT", 1) != 0);
            AddOption(u"Print end time", kEndTimeEntry, GetProfileInt(section, u"PE", 0) != 0);
            AddOption(u"Print location", kLocationEntry, GetProfileInt(section, u"SL", 0) != 0);
        }
        if (m_nStyle != 6)
            AddOption(u"Print categories", kCategoriesEntry, GetProfileInt(section, u"CG", 0) != 0);
        AddOption(u"Print notes", kNotesEntry, GetProfileInt(section, u"SN", 0) != 0);
    }
    // Runs after both the wrap box and the options are set, since it reads one and changes the
    // other. A style 3 page with "WT" 0 and "SN" 1 therefore opens with notes cleared, and saving
    // it stores "SN" 0.
    if (IsCalendarStyle())
        ApplyWrapRule();
    return TRUE;
}

void CPrintOptionsBasePage::AddOption(const char16_t* text, int identifier, BOOL checked)
{
    const int index = m_options.AddString(text);
    if (index < 0)
        return;
    // The identifier is stored at the row the list reports, not simply appended, so that the two
    // stay parallel. Rows skipped by the resize hold 0.
    if (size_t(index) >= m_optionIds.size())
        m_optionIds.resize(size_t(index) + 1, 0);
    m_optionIds[size_t(index)] = identifier;
    m_options.SetCheck(index, checked ? BST_CHECKED : BST_UNCHECKED);
}

// An option the page does not offer counts as not checked, so callers need not know which options
// a style has.
BOOL CPrintOptionsBasePage::IsOptionChecked(int identifier) const
{
    const auto found = std::find(m_optionIds.begin(), m_optionIds.end(), identifier);
    return found != m_optionIds.end() && m_options.GetCheck(int(found - m_optionIds.begin())) == BST_CHECKED;
}

void CPrintOptionsBasePage::SetOptionChecked(int identifier, BOOL checked)
{
    const auto found = std::find(m_optionIds.begin(), m_optionIds.end(), identifier);
    if (found != m_optionIds.end())
        m_options.SetCheck(int(found - m_optionIds.begin()), checked ? BST_CHECKED : BST_UNCHECKED);
}

// Notes print only inside wrapped text: without "Wrap text" the notes entry is cleared and greyed.
void CPrintOptionsBasePage::ApplyWrapRule()
{
    const auto found = std::find(m_optionIds.begin(), m_optionIds.end(), int(kNotesEntry));
    if (found == m_optionIds.end())
        return;
    // The row is looked up because the notes entry's position depends on which options were added
    // before it.
    const int index = int(found - m_optionIds.begin());
    const BOOL wrap = IsChecked(kWrapText);
    // Ticking the wrap box again only enables the entry; the tick cleared here does not come back.
    if (!wrap)
        m_options.SetCheck(index, BST_UNCHECKED);
    m_options.Enable(index, wrap);
    m_options.Invalidate();
}

void CPrintOptionsBasePage::ShowSample(int sampleId, CFont& font, const LOGFONTW& chosen)
{
    ShowFontSample(m_hWnd, sampleId, font, chosen, m_nDisplayHeight);
}

int CPrintOptionsBasePage::GetHeadingPoints() const
{
    return FontSamplePoints(m_headingFont);
}

int CPrintOptionsBasePage::GetTextPoints() const
{
    return FontSamplePoints(m_textFont);
}

// Changes the page's copy and its sample; the profile is not touched until SavePage.
void CPrintOptionsBasePage::ChooseHeadingFont(const LOGFONTW& font)
{
    m_headingFont = font;
    ShowSample(kHeadingSample, m_headingSampleFont, m_headingFont);
}

void CPrintOptionsBasePage::ChooseTextFont(const LOGFONTW& font)
{
    m_textFont = font;
    ShowSample(kTextSample, m_textSampleFont, m_textFont);
}

void CPrintOptionsBasePage::OnFontButton(bool heading)
{
    // The font dialog works on a copy, so cancelling leaves the page's font as it was.
    LOGFONTW font = heading ? m_headingFont : m_textFont;
    if (!ChooseScalableFont(m_hWnd, font))
        return;
    if (heading)
        ChooseHeadingFont(font);
    else
        ChooseTextFont(font);
}

BOOL CPrintOptionsBasePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == kHeadingFontButton || id == kTextFontButton) {
            OnFontButton(id == kHeadingFontButton);
            return TRUE;
        }
        // The notes entry has to follow the wrap box at once, not just when the page is loaded.
        if (id == kWrapText && IsCalendarStyle()) {
            ApplyWrapRule();
            return TRUE;
        }
    }
    return CPropertyPageBase::OnCommand(wParam, lParam);
}

// The text font is written first and its result decides whether to go on: if it fails, the user is
// warned and no other setting is written. The writes after it are not checked.
BOOL CPrintOptionsBasePage::SavePage()
{
    const CString section = GetSettingsSection(m_nStyle);
    const CString fonts = FontSection();
    if (!SaveLogFontSetting(m_textFont, fonts, u"Font")) {
        HRESULT code = HRESULT(GetLastError());
        QLOG_ERROR(code, CString(u"The print style's text font could not be written"));
        // Error 5 is Windows' "access denied". It and a missing error code are reported as a
        // read-only registry, which tells the user more.
        if (code == 5 || code == 0)
            code = QRVN_E_REGISTRY_READ_ONLY;
        ShowWarningCodeMessage(code, ::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : m_hWnd);
        return FALSE;
    }
    SaveLogFontSetting(m_headingFont, fonts, m_nStyle == 7 ? u"FontD" : u"FontB");
    if (IsCalendarStyle())
        WriteProfileInt(section, u"PC", IsChecked(kPrintCalendars) ? 1 : 0);
    // With nothing selected CB_GETCURSEL gives -1, which is stored as 0, the first entry.
    if (HasColorMode())
        WriteProfileInt(section, u"C",
                        std::max(0, int(::SendMessageW(::GetDlgItem(m_hWnd, kColorMode), CB_GETCURSEL, 0, 0))));
    // Wrapping and overflow are the settings here that raise m_bLayoutChanged. It is set on a
    // change and not cleared here, so an earlier change stays noted.
    if ((m_nStyle == 3 || m_nStyle == 4) &&
        StoreChanged(section, u"WT", IsChecked(kWrapText) ? 1 : 0, m_nStyle == 4 ? 1 : 0))
        m_bLayoutChanged = TRUE;
    if (IsCalendarStyle() && StoreChanged(section, u"POI", IsChecked(kOverflowItems) ? 1 : 0, 1))
        m_bLayoutChanged = TRUE;
    if (IsCalendarStyle()) {
        const BOOL start = IsOptionChecked(kStartTimeEntry);
        WriteProfileInt(section, u"PT", start ? 1 : 0);
        // The end time is stored only together with the start time: with start cleared and end
        // ticked, "PE" becomes 0.
        WriteProfileInt(section, u"PE", start && IsOptionChecked(kEndTimeEntry) ? 1 : 0);
        WriteProfileInt(section, u"SL", IsOptionChecked(kLocationEntry) ? 1 : 0);
        WriteProfileInt(section, u"CG", IsOptionChecked(kCategoriesEntry) ? 1 : 0);
    }
    if (IsCalendarStyle() || m_nStyle == 6)
        WriteProfileInt(section, u"SN", IsOptionChecked(kNotesEntry) ? 1 : 0);
    return TRUE;
}

LRESULT CPrintOptionsBasePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The dialog colours get the first look at each message; what they do not answer goes to the
    // base class.
    if (AnswerWithDialogColors(m_hWnd, message, wParam, lParam, result))
        return result;
    return CPropertyPageBase::WindowProc(message, wParam, lParam);
}
