/*
 * Lets the user pick a text and a background colour and shows the pair on a sample control.
 * m_clrText and m_clrBackground hold the current choice; 0xFFFFFFFF in either means none yet, and
 * OnInitDialog replaces it with the system's window colour. Clicks reach ChooseColor through
 * OnCommand, the buttons' custom drawing goes through OnNotify, and WindowProc colours the sample
 * from the two fields and m_sampleBrush, which has to follow m_clrBackground.
 */
#include "ui/controls/CEditFolderCustomColorsDlg.h"

#include "core/text/CStringTable.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FontSettings.h"

IMPLEMENT_DYNAMIC(CEditFolderCustomColorsDlg, CDialogSpecial)

namespace {
// One chooser for all instances of the dialog; while it is null, ChooseColor uses PickColor.
CEditFolderCustomColorsDlg::ColorChooser g_chooser = nullptr;
} // namespace

void CEditFolderCustomColorsDlg::SetColorChooser(ColorChooser chooser) { g_chooser = chooser; }

CEditFolderCustomColorsDlg::CEditFolderCustomColorsDlg(CWnd* parent)
    : CDialogSpecial(IDD_FOLDER_CUSTOM_COLORS, parent)
{
}

BOOL CEditFolderCustomColorsDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_heading.SubclassDlgItem(IDC_CUSTOM_COLORS_HEADING, this);
    LOGFONTW face{};
    // The heading gets a bold copy of the dialog's own font. WM_SETFONT does not take ownership,
    // so the font is a member and lives on after this call. If the font cannot be read, the
    // heading stays as it is.
    if (::GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof(face), &face)) {
        face.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&face);
        m_heading.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.GetSafeHandle()), TRUE);
    }
    if (m_clrText == 0xFFFFFFFF)
        m_clrText = GetSysColor(COLOR_WINDOWTEXT);
    if (m_clrBackground == 0xFFFFFFFF)
        m_clrBackground = GetSysColor(COLOR_WINDOW);
    m_btnText.SubclassDlgItem(IDC_CUSTOM_COLORS_TEXT, this);
    m_btnBackground.SubclassDlgItem(IDC_CUSTOM_COLORS_BACKGROUND, this);
    m_btnText.SetColor(m_clrText);
    m_btnBackground.SetColor(m_clrBackground);
    // Made only after the unset value has been replaced, as the brush needs a real colour.
    m_sampleBrush.CreateSolidBrush(m_clrBackground);
    return TRUE;
}

void CEditFolderCustomColorsDlg::ChooseColor(CColorPickerButton& button, COLORREF& color)
{
    // The chooser works on a copy, so a cancelled choice leaves the field untouched.
    COLORREF chosen = color;
    const int picked = g_chooser ? g_chooser(chosen, m_hWnd) : PickColor(chosen, m_hWnd);
    if (!picked)
        return;
    const bool changed = chosen != color;
    // color refers to one of the two fields, so for the background button this also updates
    // m_clrBackground, from which the brush below is made.
    color = chosen;
    if (&button == &m_btnBackground) {
        // The old brush has to go before the object can take a new one.
        m_sampleBrush.DeleteObject();
        m_sampleBrush.CreateSolidBrush(m_clrBackground);
    }
    if (HWND sample = ::GetDlgItem(m_hWnd, IDC_CUSTOM_COLORS_SAMPLE))
        ::InvalidateRect(sample, nullptr, TRUE);
    if (changed)
        button.SetColor(color);
}

BOOL CEditFolderCustomColorsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_CUSTOM_COLORS_TEXT) {
            ChooseColor(m_btnText, m_clrText);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_CUSTOM_COLORS_BACKGROUND) {
            ChooseColor(m_btnBackground, m_clrBackground);
            return TRUE;
        }
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}

BOOL CEditFolderCustomColorsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == NM_CUSTOMDRAW) {
        if (header->idFrom == IDC_CUSTOM_COLORS_TEXT)
            return m_btnText.OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam), result);
        if (header->idFrom == IDC_CUSTOM_COLORS_BACKGROUND)
            return m_btnBackground.OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam), result);
    }
    return CDialogSpecial::OnNotify(wParam, lParam, result);
}

LRESULT CEditFolderCustomColorsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // SetBkColor covers only the area behind the text and the returned brush fills the rest, so
    // both must have the same colour. The brush stays the dialog's property.
    if (message == WM_CTLCOLORSTATIC && ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == int(IDC_CUSTOM_COLORS_SAMPLE)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, m_clrText);
        SetBkColor(dc, m_clrBackground);
        return reinterpret_cast<LRESULT>(m_sampleBrush.GetSafeHandle());
    }
    return CDialogSpecial::WindowProc(message, wParam, lParam);
}

void CEditFolderCustomColorsDlg::OnOK()
{
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK))
        ::SetFocus(ok);
    // Text in the colour of its background could not be read, so the dialog stays open with both
    // choices kept.
    if (m_clrText == m_clrBackground) {
        WarningMessageBox(LoadResourceString(IDS_CUSTOM_COLORS_EQUAL), m_hWnd);
        return;
    }
    CDialogSpecial::OnOK();
}
