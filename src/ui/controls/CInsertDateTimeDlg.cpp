/*
 * Shows the current moment in a list, written in several formats, and turns the chosen line into
 * text. OnInitDialog builds m_formats and adds one line for each entry in the same order, so a
 * list index is also an index into m_formats, and OnOK depends on that. StoreDefault keeps the
 * selected index in the profile, and the next OnInitDialog selects that line again.
 */
#include "ui/controls/CInsertDateTimeDlg.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "platform/base/LocaleData.h"
#include "platform/window/MessageBoxPresenter.h"

IMPLEMENT_DYNAMIC(CInsertDateTimeDlg, CDialogSpecial)

namespace {

constexpr const char16_t* kProfileSection = u"Common";
constexpr const char16_t* kDefaultEntry = u"IDT";
constexpr int kSeparatorLength = 3;

} // namespace

CInsertDateTimeDlg::CInsertDateTimeDlg(CWnd* parent) : CDialogSpecial(IDD_INSERT_DATE_TIME, parent) {}

std::vector<CString> CInsertDateTimeDlg::AvailableFormats(bool twelveHourClock, const CString& separator)
{
    std::vector<CString> formats{u"%x", u"%#x", u"%c", u"%#c", GetTimePicture(), u"%X"};
    if (twelveHourClock) {
        formats.push_back(u"%H" + separator + u"%M");
        formats.push_back(u"%H" + separator + u"%M" + separator + u"%S");
    }
    return formats;
}

CString CInsertDateTimeDlg::LocaleTimeSeparator()
{
    const auto locale = platform::GetUserLocaleData();
    if (!locale || locale->timeSeparator.empty())
        return u":";
    return CString(locale->timeSeparator.substr(0, kSeparatorLength));
}

// Every line shows one and the same moment, taken once.
BOOL CInsertDateTimeDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // The list must be attached to its control before AddString and SetCurSel below can reach it.
    m_formatList.SubclassDlgItem(IDC_DATE_TIME_FORMATS, this);
    m_separator = LocaleTimeSeparator();
    m_formats = AvailableFormats(IsTwelveHourClock(), m_separator);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    for (const CString& format : m_formats)
        m_formatList.AddString(now.Format(format));
    const int count = int(m_formats.size());
    const int stored = int(GetProfileInt(kProfileSection, kDefaultEntry, 0));
    // The number of lines varies with the clock setting, so the stored index is brought into
    // range: 7, saved while eight lines were shown, becomes 5 in a list of six, and a negative one
    // becomes 0.
    m_formatList.SetCurSel(stored < 0 ? 0 : stored >= count ? count - 1 : stored);
    return TRUE;
}

void CInsertDateTimeDlg::StoreDefault()
{
    const int selected = m_formatList.GetCurSel();
    // With no line selected the index is negative; the stored default then stays as it was.
    if (selected < 0) {
        MessageBeep(UINT(-1));
        return;
    }
    WriteProfileInt(kProfileSection, kDefaultEntry, selected);
}

// The text is formatted anew: a dialog left open across midnight inserts the new day.
void CInsertDateTimeDlg::OnOK()
{
    const int selected = m_formatList.GetCurSel();
    if (selected < 0 || selected >= int(m_formats.size())) {
        MessageBeep(UINT(-1));
        return;
    }
    m_result = COleDateTime::GetCurrentTime().Format(m_formats[size_t(selected)]) + u" ";
    CDialogSpecial::OnOK();
}

BOOL CInsertDateTimeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_DATE_TIME_SET_DEFAULT && HIWORD(wParam) == BN_CLICKED) {
        StoreDefault();
        return TRUE;
    }
    // The first click of the pair has already selected the line, so OnOK finds it through
    // GetCurSel.
    if (LOWORD(wParam) == IDC_DATE_TIME_FORMATS && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}
