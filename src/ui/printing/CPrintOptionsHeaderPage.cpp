/*
 * Edits a print style's header and footer: six text boxes backed by the database's print settings,
 * and two fonts backed by the style's settings section. OnInitDialog attaches the captions and
 * calls LoadPage, which fills the boxes and draws the font samples. OnCommand then marks the page
 * modified on edits, remembers which box last had the focus and routes the font and insert
 * buttons. SavePage writes when the modified flag is set, and it stores the fonts even where the
 * texts cannot be stored because the database is absent or read-only.
 */
#include "ui/printing/CPrintOptionsHeaderPage.h"

#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "draw/FontDialog.h"
#include "ui/common/FontSettings.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/controls/FontSample.h"

#include <algorithm>
#include <cstdlib>

namespace {
// These four commands must match the cases of FieldCodeOf: this list decides which buttons are
// enabled, FieldCodeOf which commands insert something.
constexpr UINT kInsertCommands[] = {CPrintOptionsHeaderPage::kInsertFolder, CPrintOptionsHeaderPage::kInsertDate,
                                    CPrintOptionsHeaderPage::kInsertTime, CPrintOptionsHeaderPage::kInsertPage};

CString WindowText(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    CString text;
    if (length > 0) {
        // The extra element holds the terminating null that GetWindowTextW writes. The reported
        // length can exceed the text actually copied, so the result is taken up to the first null
        // and not by length.
        std::u16string buffer(size_t(length) + 1, u'\0');
        ::GetWindowTextW(window, buffer.data(), length + 1);
        text = buffer.c_str();
    }
    return text;
}

bool IsTextBox(int id)
{
    return std::find(CPrintOptionsHeaderPage::kTextBoxes.begin(), CPrintOptionsHeaderPage::kTextBoxes.end(), id) !=
           CPrintOptionsHeaderPage::kTextBoxes.end();
}
} // namespace

CPrintOptionsHeaderPage::CPrintOptionsHeaderPage(CDbManager* db) : CPropertyPageBase(kTemplateId), m_db(db) {}

// An empty result also serves as the test for "not an insert command" in OnCommand and
// InsertFieldCode, so a new field code needs a non-empty text here.
CString CPrintOptionsHeaderPage::FieldCodeOf(UINT command)
{
    switch (command) {
    case kInsertFolder: return u"[Current Folder]";
    case kInsertDate: return u"[Current Date]";
    case kInsertTime: return u"[Current Time]";
    case kInsertPage: return u"[Page #]";
    default: return CString();
    }
}

BOOL CPrintOptionsHeaderPage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    const int captionIds[] = {kHeaderCaption, kFooterCaption};
    for (size_t i = 0; i < m_captions.size(); ++i) {
        // The flag is set before the control is attached, and the caption font is sent afterwards
        // because WM_SETFONT needs the window.
        m_captions[i].m_bOnTabPage = FALSE;
        m_captions[i].SubclassDlgItem(UINT(captionIds[i]), this);
        if (m_captionFont)
            m_captions[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_captionFont), TRUE);
    }
    // Until a text box has had the focus there is no place to insert a code, so the buttons start
    // disabled; EN_SETFOCUS in OnCommand enables them.
    EnableInsertButtons(FALSE);
    LoadPage();
    return TRUE;
}

BOOL CPrintOptionsHeaderPage::LoadPage()
{
    // Setting the box texts below can raise EN_CHANGE, which OnCommand would take for an edit by
    // the user. The flag holds that back, so loading alone does not make SavePage write.
    m_bLoading = TRUE;
    if (m_db)
        m_settings.Load(*m_db);
    LOGFONTW own{};
    const HGDIOBJ dialogFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    // The samples are drawn at the height of the dialog's own font, whatever size is chosen; a
    // height computed from 8 points stands in when the dialog has no usable font.
    m_nDisplayHeight = dialogFont && ::GetObjectW(dialogFont, sizeof(own), &own) && own.lfHeight != 0
                           ? own.lfHeight
                           : FontPointsToHeight(nullptr, 8, 8);
    const CString section = GetPrintStyleProfileKey(m_nStyle);
    LoadLogFontSetting(m_headerFont, section, u"FontH", 8, FW_NORMAL);
    // The loaded height counts points and may carry a sign, so its absolute value is converted to
    // a screen height before the font is used.
    m_headerFont.lfHeight = FontPointsToHeight(nullptr, std::abs(m_headerFont.lfHeight), 6);
    LoadLogFontSetting(m_footerFont, section, u"FontF", 8, FW_NORMAL);
    m_footerFont.lfHeight = FontPointsToHeight(nullptr, std::abs(m_footerFont.lfHeight), 6);
    ShowSample(kHeaderSample, m_headerSampleFont, m_headerFont);
    ShowSample(kFooterSample, m_footerSampleFont, m_footerFont);
    const bool readOnly = !m_db || m_db->IsReadOnly();
    const CPrintStyleInfo* info = m_settings.GetStyleInfo(m_nStyle);
    for (size_t i = 0; i < kTextBoxes.size(); ++i) {
        HWND box = ::GetDlgItem(m_hWnd, kTextBoxes[i]);
        ::SetWindowTextW(box, info ? info->m_texts[i].GetString() : u"");
        if (readOnly)
            ::EnableWindow(box, FALSE);
    }
    m_bLoading = FALSE;
    return TRUE;
}

// The CFont passed in is a member, so the sample's font outlives this call while the control shows
// it.
void CPrintOptionsHeaderPage::ShowSample(int sampleId, CFont& font, const LOGFONTW& chosen)
{
    ShowFontSample(m_hWnd, sampleId, font, chosen, m_nDisplayHeight);
}

void CPrintOptionsHeaderPage::ChooseHeaderFont(const LOGFONTW& font)
{
    // The choice is kept at its real height for saving, and the sample is redrawn from it at the
    // display height.
    m_headerFont = font;
    ShowSample(kHeaderSample, m_headerSampleFont, m_headerFont);
    m_bModified = TRUE;
}

void CPrintOptionsHeaderPage::ChooseFooterFont(const LOGFONTW& font)
{
    m_footerFont = font;
    ShowSample(kFooterSample, m_footerSampleFont, m_footerFont);
    m_bModified = TRUE;
}

void CPrintOptionsHeaderPage::OnFontButton(bool header)
{
    // The dialog works on a copy, so a refused or cancelled choice leaves the page's font and its
    // modified flag untouched.
    LOGFONTW font = header ? m_headerFont : m_footerFont;
    if (!ChooseScalableFont(m_hWnd, font))
        return;
    if (header)
        ChooseHeaderFont(font);
    else
        ChooseFooterFont(font);
}

void CPrintOptionsHeaderPage::EnableInsertButtons(BOOL enable)
{
    for (UINT command : kInsertCommands)
        if (HWND button = ::GetDlgItem(m_hWnd, int(command)))
            ::EnableWindow(button, enable);
}

// The buttons take the focus when clicked, so the code goes into the box edited last, over the
// selection it kept, and the focus goes back there.
void CPrintOptionsHeaderPage::InsertFieldCode(UINT command)
{
    const CString code = FieldCodeOf(command);
    // Nothing happens for an unknown command, before any box has had the focus, or when the box is
    // disabled because the database is read-only. Otherwise the code replaces the selection, or
    // goes in at the caret when nothing is selected, as an undoable edit; the resulting EN_CHANGE
    // marks the page modified.
    if (code.IsEmpty() || !m_lastBox || !::IsWindowEnabled(m_lastBox))
        return;
    ::SendMessageW(m_lastBox, EM_REPLACESEL, TRUE, LPARAM(code.GetString()));
    ::SetFocus(m_lastBox);
}

BOOL CPrintOptionsHeaderPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (IsTextBox(id)) {
        if (code == EN_CHANGE && !m_bLoading)
            m_bModified = TRUE;
        if (code == EN_SETFOCUS) {
            // The handle is kept when the focus moves on, since clicking an insert button takes
            // the focus away from the box before the command arrives.
            m_lastBox = ::GetDlgItem(m_hWnd, id);
            EnableInsertButtons(TRUE);
        }
        return CPropertyPageBase::OnCommand(wParam, lParam);
    }
    // BN_CLICKED is 0, the same code a menu command carries, so a menu item with one of these
    // identifiers is handled here too.
    if (code == BN_CLICKED) {
        if (id == kHeaderFontButton || id == kFooterFontButton) {
            OnFontButton(id == kHeaderFontButton);
            return TRUE;
        }
        if (!FieldCodeOf(UINT(id)).IsEmpty()) {
            InsertFieldCode(UINT(id));
            return TRUE;
        }
    }
    return CPropertyPageBase::OnCommand(wParam, lParam);
}

BOOL CPrintOptionsHeaderPage::SavePage()
{
    if (!m_bModified)
        return TRUE;
    const CString section = GetPrintStyleProfileKey(m_nStyle);
    SaveLogFontSetting(m_headerFont, section, u"FontH");
    SaveLogFontSetting(m_footerFont, section, u"FontF");
    // The fonts are already stored at this point; the texts need a database that can be written.
    if (!m_db || m_db->IsReadOnly())
        return TRUE;
    CPrintStyleInfo info;
    for (size_t i = 0; i < kTextBoxes.size(); ++i)
        info.m_texts[i] = WindowText(::GetDlgItem(m_hWnd, kTextBoxes[i]));
    m_settings.SetStyleInfo(m_nStyle, info);
    // A failed write is logged by the database layer; the sheet closes all the same.
    m_settings.Save(*m_db);
    return TRUE;
}

LRESULT CPrintOptionsHeaderPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Colour messages are answered first; the rest go on to the base class.
    if (AnswerWithDialogColors(m_hWnd, message, wParam, lParam, result))
        return result;
    return CPropertyPageBase::WindowProc(message, wParam, lParam);
}
