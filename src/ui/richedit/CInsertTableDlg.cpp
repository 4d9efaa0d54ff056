/*
 * Collects the size of a new table and leaves it in public members for use once the dialog has
 * ended with IDOK. OnInitDialog loads the spin controls from those members and starts in
 * fit-to-window mode. OnOK checks columns, then rows, then the width, since the widest allowed
 * column depends on the column count. A field that fails goes through Refuse, which leaves the
 * dialog open.
 */
#include "ui/richedit/CInsertTableDlg.h"

#include "controls/UpDownControl.h"
#include "core/windowing/MessageBoxes.h"
#include "ui/richedit/DialogHeadings.h"
#include "framework/DialogManager.h"

#include <cmath>
#include <cstdio>
#include <string>

BEGIN_MESSAGE_MAP(CInsertTableDlg, CDialog)
    ON_BN_CLICKED(kFixedWidth, OnFixedWidth)
    ON_BN_CLICKED(kFitToWindow, OnFitToWindow)
END_MESSAGE_MAP()

namespace {
constexpr int kMinWidthSpin = 5, kMaxSpin = 32767;

// Rounds to the nearest hundredth: 558.7 / 63 is about 8.868 and becomes 8.87.
double ToHundredths(double value) { return std::floor(value * 100 + 0.5) / 100; }

// A number as "%g" writes it.
CString Shortest(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return CString(text);
}

// The whole number typed, or false when the text is something else.
bool ReadInteger(const CString& typed, int& value)
{
    const std::u16string s(typed.GetString());
    // Nine digits at most keep the sum below within an int (999999999); an empty field is refused
    // here, a sign or blank in the loop.
    if (s.empty() || s.size() > 9)
        return false;
    value = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}
} // namespace

CInsertTableDlg::CInsertTableDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CInsertTableDlg::~CInsertTableDlg() = default;

BOOL CInsertTableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_heading.SubclassDlgItem(kHeading, this);
    m_widthHeading.SubclassDlgItem(kWidthHeading, this);
    BoldenHeadings(*this, m_boldFont, {&m_heading, &m_widthHeading});
    CString heading = m_widthHeading.GetWindowText();
    heading.Replace(u"%s", u"millimeters");
    m_widthHeading.SetWindowText(heading);
    const struct {
        UINT spin;
        int low, position;
    } spins[] = {{kColumnsSpin, 1, m_columns}, {kRowsSpin, 1, m_rows}, {kWidthSpin, kMinWidthSpin, m_columnWidth}};
    // The range goes in before the position because an up-down control forces a position into its
    // current range.
    for (const auto& s : spins) {
        ::SendDlgItemMessageW(m_hWnd, int(s.spin), UDM_SETRANGE32, WPARAM(s.low), LPARAM(s.spin == kColumnsSpin ? kMaxColumns : kMaxSpin));
        ::SendDlgItemMessageW(m_hWnd, int(s.spin), UDM_SETPOS32, 0, LPARAM(s.position));
    }
    OnFitToWindow();
    return TRUE;
}

void CInsertTableDlg::OnFixedWidth()
{
    ::CheckRadioButton(m_hWnd, kFixedWidth, kFitToWindow, kFixedWidth);
    ::EnableWindow(::GetDlgItem(m_hWnd, kWidthEdit), TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kWidthSpin), TRUE);
}

void CInsertTableDlg::OnFitToWindow()
{
    ::CheckRadioButton(m_hWnd, kFixedWidth, kFitToWindow, kFitToWindow);
    ::EnableWindow(::GetDlgItem(m_hWnd, kWidthEdit), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kWidthSpin), FALSE);
}

double CInsertTableDlg::MaxColumnWidthMm(int columns) { return ToHundredths(kAllColumnsMm / std::max(1, columns)); }

int CInsertTableDlg::ColumnWidthTwips(const CString& typed, int columns, CString& warning)
{
    const double most = MaxColumnWidthMm(columns);
    const std::string text = CStringA(typed).GetString();
    double value = 0;
    char rest = 0;
    // The blank before %c skips trailing spaces, and a character after them makes the count 2: "12
    // " is read, "12 mm" is not.
    const bool read = std::sscanf(text.c_str(), "%lf %c", &value, &rest) == 1;
    if (read && value >= kMinWidthMm && value <= most) {
        // Hundredths of a millimetre in single precision, as the width has always been counted (4.2 is 419).
        const float rounded = float(ToHundredths(value));
        const int hundredths = int(rounded * 100.0f);
        // 25400 hundredths of a millimetre are ten inches, or 14400 twips; MulDiv rounds, so 419
        // gives 238 and 2000 gives 1134.
        return MulDiv(hundredths, 14400, 25400);
    }
    warning = CString(u"The number must be between ") + Shortest(kMinWidthMm) + u" mm and " + Shortest(most) + u" mm.";
    return 0;
}

void CInsertTableDlg::Refuse(const CString& warning, UINT field)
{
    WarningMessageBox(warning, m_hWnd);
    GotoDlgCtrl(GetDlgItem(int(field)));
}

void CInsertTableDlg::OnOK()
{
    int columns = 0, rows = 0;
    if (!ReadInteger(GetDlgItem(kColumnsEdit)->GetWindowText(), columns) || columns < 1 || columns > kMaxColumns)
        return Refuse(u"The number must be between 1 and 63.", kColumnsEdit);
    if (!ReadInteger(GetDlgItem(kRowsEdit)->GetWindowText(), rows) || rows < 1 || rows > kMaxRows)
        return Refuse(u"The number must be between 1 and 32767.", kRowsEdit);
    // Both counts are stored before the width is checked, so they keep the new values even when
    // the width is refused.
    m_columns = columns;
    m_rows = rows;
    if (::IsDlgButtonChecked(m_hWnd, kFitToWindow)) {
        m_fixedWidth = 0;
        EndDialog(IDOK);
        return;
    }
    const CString typed = GetDlgItem(kWidthEdit)->GetWindowText();
    if (typed.IsEmpty()) {
        m_fixedWidth = 0;
        m_columnWidth = 0;
        return Refuse(u"Please enter a column width.", kWidthEdit);
    }
    CString warning;
    const int twips = ColumnWidthTwips(typed, columns, warning);
    // The least accepted width already gives 238 twips, so 0 can only mean a refusal with the
    // warning filled in.
    if (twips <= 0)
        return Refuse(warning, kWidthEdit);
    m_columnWidth = twips;
    m_fixedWidth = 1;
    EndDialog(IDOK);
}
