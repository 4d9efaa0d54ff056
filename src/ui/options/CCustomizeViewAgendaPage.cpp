/*
 * Offers five fixed day counts for the agenda and stores the chosen one next to the view's font.
 * Loading either selects the matching entry or, for another count, adds it as an extra entry and
 * disables the box. Saving recognizes that case by the disabled box and leaves the stored count
 * alone.
 */
#include "ui/options/CCustomizeViewAgendaPage.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <iterator>

namespace {
// The order must match the texts filled into the combo box, since an entry's index is used to look
// up its count here.
constexpr int kDayCounts[] = {7, 14, 30, 60, 90};
} // namespace

CCustomizeViewAgendaPage::CCustomizeViewAgendaPage() : CCustomizeViewBasePage(kTemplateId, 74) {}

BOOL CCustomizeViewAgendaPage::OnInitDialog()
{
    CCustomizeViewBasePage::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, kCaption, u"Agenda");
    return TRUE;
}

BOOL CCustomizeViewAgendaPage::LoadSettings()
{
    CCustomizeViewBasePage::LoadSettings();
    FillCombo(kShowAs, {u"7 days", u"14 days", u"30 days", u"60 days", u"90 days"});
    // The limits apply to what is shown: a stored 0 appears as "1 day".
    const int days = std::clamp(int(GetProfileInt(GetSection(), u"MDN", 30)), 1, 366);
    const auto known = std::find(std::begin(kDayCounts), std::end(kDayCounts), days);
    if (known != std::end(kDayCounts)) {
        // A stored 14 is found at position 1, which selects "14 days".
        SelectCombo(kShowAs, int(known - std::begin(kDayCounts)));
        return TRUE;
    }
    // A count set elsewhere stays as it is: shown, not offered.
    CString number;
    number.Format(u"%d", days);
    QLOG_LINE(number, 2);
    CString text;
    text.Format(days == 1 ? u"%d day" : u"%d days", days);
    HWND combo = ::GetDlgItem(m_hWnd, kShowAs);
    ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text.GetString()));
    // The five standard texts take indexes 0 to 4, so the added one, for example "45 days", is at
    // 5.
    SelectCombo(kShowAs, 5);
    EnableControl(kShowAs, FALSE);
    return TRUE;
}

BOOL CCustomizeViewAgendaPage::Validate()
{
    // A combo box without a selection reports -1; the focus then goes to it and the page stays
    // open.
    if (ComboSelection(kShowAs) >= 0)
        return TRUE;
    ::SetFocus(::GetDlgItem(m_hWnd, kShowAs));
    return FALSE;
}

BOOL CCustomizeViewAgendaPage::SaveSettings()
{
    if (!CCustomizeViewBasePage::SaveSettings())
        return FALSE;
    const int entry = ComboSelection(kShowAs);
    // The range test also keeps the extra entry, index 5, from reading past the end of the table.
    if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, kShowAs)) || entry < 0 || entry >= int(std::size(kDayCounts)))
        return TRUE;
    const CString section = GetSection();
    // Writing only on a real difference keeps the changed flag clear when the same count is
    // confirmed.
    if (kDayCounts[entry] != int(GetProfileInt(section, u"MDN", 30))) {
        WriteProfileInt(section, u"MDN", kDayCounts[entry]);
        m_bChanged = TRUE;
    }
    return TRUE;
}
