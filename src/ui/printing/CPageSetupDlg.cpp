/*
 * Moves a print style's page settings between its profile section and the dialog's controls:
 * OnInitDialog fills the controls, and OnOK checks them and writes them back. Margins are held in
 * thousandths of an inch everywhere but in the edit boxes; FormatMargin and ParseMargin convert at
 * that border, in the unit the constructor picks from the locale. The static helpers need no open
 * dialog, since they work on a section name or a text alone.
 */
#include "ui/printing/CPageSetupDlg.h"

#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "controls/ControlStyles.h"
#include "framework/ControlMessages.h"
#include "platform/printing/PaperSizes.h"
#include "ui/views/CPrintingSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// The order is that of the margin array and of the stored bytes: index i means the same margin in
// all three.
constexpr int kMarginIds[] = {CPageSetupDlg::kLeft, CPageSetupDlg::kTop, CPageSetupDlg::kRight, CPageSetupDlg::kBottom};

CString ItemText(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    const int length = ::GetWindowTextLengthW(item);
    std::u16string buffer(size_t(length) + 1, u'\0');
    ::GetWindowTextW(item, buffer.data(), length + 1);
    return CString(buffer.c_str());
}
} // namespace

CPageSetupDlg::CPageSetupDlg(int style, CWnd* parent)
    : CDialog(kTemplateId, parent), m_nStyle(style), m_bMetric(platform::printing::IsMetricLocale())
{
}

std::array<int, 4> CPageSetupDlg::StoredMargins(const CString& section, bool metric)
{
    std::vector<BYTE> data;
    if (GetProfileBinary(section, u"Margins", data) && data.size() == 16) {
        std::array<int, 4> margins{};
        // Each margin is put together from four bytes, lowest first, so E8 03 00 00 reads as 1000.
        for (size_t i = 0; i < 4; ++i)
            margins[i] = int(uint32_t(data[i * 4]) | uint32_t(data[i * 4 + 1]) << 8 | uint32_t(data[i * 4 + 2]) << 16 |
                             uint32_t(data[i * 4 + 3]) << 24);
        return margins;
    }
    // 25 mm is 984 thousandths of an inch.
    const int value = metric ? 984 : 1000;
    return {value, value, value, value};
}

void CPageSetupDlg::StoreMargins(const CString& section, const std::array<int, 4>& margins)
{
    BYTE data[16];
    for (size_t i = 0; i < 4; ++i)
        for (size_t b = 0; b < 4; ++b)
            data[i * 4 + b] = BYTE(uint32_t(margins[i]) >> (8 * b));
    WriteProfileBinary(section, u"Margins", data, 16);
}

// In metric, 984 gives 249.936, which is rounded to 250 and shown as 25; in inches, 750 gives
// 0.75.
CString CPageSetupDlg::FormatMargin(int thousandths, bool metric)
{
    // Millimetres to a tenth, inches to a hundredth; trailing zeros dropped.
    const double value = metric ? std::round(thousandths * 0.254) / 10.0 : std::round(thousandths / 10.0) / 100.0;
    CString text;
    text.Format(u"%g", value);
    return text;
}

bool CPageSetupDlg::ParseMargin(const CString& text, bool metric, int& thousandths)
{
    const std::string narrow(CStringA(text).GetString());
    if (narrow.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(narrow.c_str(), &end);
    while (end && *end == ' ')
        ++end;
    // The whole text must be used up, so "25 mm" fails, and the negated comparison also turns away
    // NaN. The upper limits are 200 mm and 8 inches. On failure thousandths keeps its value.
    if (!end || *end != 0 || !(value >= 0) || value > (metric ? 200.0 : 8.0))
        return false;
    // 25 mm gives 984.25, stored as 984, which FormatMargin shows as 25 again.
    thousandths = int(std::lround(metric ? value * 1000.0 / 25.4 : value * 1000.0));
    return true;
}

BOOL CPageSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    const CString section = GetPrintStyleProfileKey(m_nStyle);
    int count = 0;
    const platform::printing::PaperSize* papers = platform::printing::GetPaperSizes(count);
    const int paper = int(GetProfileInt(section, u"Paper", platform::printing::GetLocalePaper()));
    HWND list = ::GetDlgItem(m_hWnd, kPaper);
    for (int i = 0; i < count; ++i) {
        // The index comes from the list itself, since a sorted combo box need not append. The
        // paper number travels as item data, which OnOK reads back.
        const LRESULT index = ::SendMessageW(list, CB_ADDSTRING, 0, LPARAM(papers[i].name));
        ::SendMessageW(list, CB_SETITEMDATA, WPARAM(index), LPARAM(papers[i].paper));
        if (papers[i].paper == paper)
            ::SendMessageW(list, CB_SETCURSEL, WPARAM(index), 0);
    }
    // A stored paper that the list does not hold falls back to the first entry.
    if (::SendMessageW(list, CB_GETCURSEL, 0, 0) < 0)
        ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    // Only a stored 2 means landscape; a missing value (-1) shows portrait.
    const bool landscape = GetProfileInt(section, u"Orient", -1) == 2;
    ::SendMessageW(::GetDlgItem(m_hWnd, kPortrait), BM_SETCHECK, landscape ? BST_UNCHECKED : BST_CHECKED, 0);
    ::SendMessageW(::GetDlgItem(m_hWnd, kLandscape), BM_SETCHECK, landscape ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SetWindowTextW(::GetDlgItem(m_hWnd, kMarginsGroup), m_bMetric ? u"Margins (millimeters)" : u"Margins (inches)");
    const std::array<int, 4> margins = StoredMargins(section, m_bMetric);
    for (size_t i = 0; i < 4; ++i)
        SetDlgItemText(kMarginIds[i], FormatMargin(margins[i], m_bMetric));
    return TRUE;
}

void CPageSetupDlg::OnOK()
{
    std::array<int, 4> margins{};
    // All four texts are parsed before anything is written, so one bad margin leaves the settings
    // as they were and the dialog open.
    for (size_t i = 0; i < 4; ++i)
        if (!ParseMargin(ItemText(m_hWnd, kMarginIds[i]), m_bMetric, margins[i])) {
            HWND box = ::GetDlgItem(m_hWnd, kMarginIds[i]);
            ::SetFocus(box);
            ::SendMessageW(box, EM_SETSEL, 0, -1);
            WarningMessageBox(CString(u"Please enter a valid margin."), m_hWnd);
            return;
        }
    const CString section = GetPrintStyleProfileKey(m_nStyle);
    StoreMargins(section, margins);
    HWND list = ::GetDlgItem(m_hWnd, kPaper);
    const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index >= 0)
        WriteProfileInt(section, u"Paper", int(::SendMessageW(list, CB_GETITEMDATA, WPARAM(index), 0)));
    const bool landscape = ::SendMessageW(::GetDlgItem(m_hWnd, kLandscape), BM_GETCHECK, 0, 0) == BST_CHECKED;
    WriteProfileInt(section, u"Orient", landscape ? 2 : 1);
    CDialog::OnOK();
}
