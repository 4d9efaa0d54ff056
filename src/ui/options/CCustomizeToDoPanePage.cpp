/*
 * Edits the date navigator's look and the font of the pads. The base page handles the navigator's
 * own font, while this class keeps a parallel set of members for the pad font. Choices stay in the
 * controls and members until SaveSettings compares them with the profile, writes them and raises
 * separate flags, so that the owner can refresh just what is affected. The calendars dialog is the
 * exception: its callback runs as soon as that dialog ends with OK.
 */
#include "ui/options/CCustomizeToDoPanePage.h"

#include "controls/CustomDraw.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/FontSettings.h"
#include "ui/options/CDateNavigatorCalendarsDlg.h"

#include <algorithm>
#include <cstdlib>

CCustomizeToDoPanePage::CCustomizeToDoPanePage(CItemObjMan* items)
    : CCustomizeViewBasePage(kTemplateId, 84), m_items(items)
{
}

BOOL CCustomizeToDoPanePage::OnInitDialog()
{
    // The colour button must be attached before the base call, because that call runs
    // LoadSettings, which sets the button's colour.
    if (::GetDlgItem(m_hWnd, kColor))
        m_color.SubclassDlgItem(kColor, this);
    CCustomizeViewBasePage::OnInitDialog();
    AttachCaptionLine(m_padCaption, kPadCaption);
    EnableControl(kCalendars, m_items != nullptr);
    return TRUE;
}

BOOL CCustomizeToDoPanePage::LoadSettings()
{
    CCustomizeViewBasePage::LoadSettings();
    SetChecked(kWeekNumbers, GetProfileInt(u"DN", u"SWN", 1) != 0);
    // The value is a pair of bits, 1 for bold and 2 for category colours. The default 2 therefore
    // clears the first box and checks the second; a stored 7 is clamped to 3 and checks both.
    const int marks = std::clamp(int(GetProfileInt(u"DN", u"BD", 2)), 0, 3);
    SetChecked(kBold, (marks & 1) != 0);
    SetChecked(kCategoryColors, (marks & 2) != 0);
    m_color.SetColor(COLORREF(GetProfileInt(u"DN", u"CA", 255)));
    ApplyCategoryColorsRule();
    // Measured before the first sample is shown, so the height comes from the control's original
    // font.
    m_nPadSampleHeight = SampleHeightOf(kPadSample);
    LoadLogFontSetting(m_padFont, u"Support", u"Font", 8, FW_NORMAL);
    // The loaded height is taken as a point size and converted to screen units, which both members
    // hold from here on.
    m_nPadFontHeight = FontPointsToHeight(nullptr, std::abs(m_padFont.lfHeight), 6);
    m_padFont.lfHeight = m_nPadFontHeight;
    ShowFontSample(kPadSample, m_padSampleFont, m_padFont, m_nPadSampleHeight);
    return TRUE;
}

void CCustomizeToDoPanePage::ApplyCategoryColorsRule()
{
    EnableControl(kColor, IsChecked(kCategoryColors));
}

void CCustomizeToDoPanePage::ChoosePadFont(const LOGFONTW& font)
{
    m_bPadFontChosen = TRUE;
    m_padFont = font;
    // The font dialog already returns screen units, so no conversion from points takes place here.
    m_nPadFontHeight = font.lfHeight;
    ShowFontSample(kPadSample, m_padSampleFont, m_padFont, m_nPadSampleHeight);
}

int CCustomizeToDoPanePage::GetPadFontPoints() const
{
    // The absolute value is needed because a LOGFONT height may be negative; the result is at
    // least 1 point.
    return std::max(1, MulDiv(std::abs(m_nPadFontHeight), 72, GetScreenDpiY()));
}

BOOL CCustomizeToDoPanePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kCategoryColors: ApplyCategoryColorsRule(); return TRUE;
        case kColor: {
            COLORREF color = m_color.GetColor();
            // Cancelling, or picking the same colour again, leaves the button alone. A new colour
            // lives only in the button until SaveSettings reads it.
            if (PickColor(color, m_hWnd) && color != m_color.GetColor()) {
                m_color.SetColor(color);
                m_color.Invalidate();
            }
            return TRUE;
        }
        case kPadFontButton: {
            // The dialog works on a copy, so cancelling leaves the page's font untouched.
            LOGFONTW font = m_padFont;
            font.lfHeight = m_nPadFontHeight;
            if (RunFontDialog(font, 6))
                ChoosePadFont(font);
            return TRUE;
        }
        case kCalendars: {
            if (!m_items)
                return TRUE;
            // Taken up at once, whether or not the sheet is confirmed.
            EnterModalState modal(m_hWnd);
            CDateNavigatorCalendarsDlg dialog(*m_items, this);
            if (dialog.DoModal() == IDOK && m_onCalendarsChanged)
                m_onCalendarsChanged();
            return TRUE;
        }
        default: break;
        }
    }
    return CCustomizeViewBasePage::OnCommand(wParam, lParam);
}

BOOL CCustomizeToDoPanePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The button draws itself through its parent's notifications, so they must be routed to it
    // here; those from other controls go to the base page.
    if (header && header->idFrom == UINT_PTR(kColor) && header->code == NM_CUSTOMDRAW && m_color.GetSafeHwnd())
        return m_color.OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam), result);
    return CCustomizeViewBasePage::OnNotify(wParam, lParam, result);
}

BOOL CCustomizeToDoPanePage::SaveSettings()
{
    if (!CCustomizeViewBasePage::SaveSettings())
        return FALSE;
    // Having confirmed the font dialog is enough: the font is not compared with the stored one.
    if (m_bFontChosen)
        m_bDateNavigatorChanged = TRUE;
    const BOOL weekNumbers = IsChecked(kWeekNumbers);
    // Each stored value must be read before it is overwritten below, or no difference could be
    // found. Both sides are reduced to true or false, so a stored 5 equals a checked box.
    if ((GetProfileInt(u"DN", u"SWN", 1) != 0) != (weekNumbers != FALSE))
        m_bDateNavigatorChanged = TRUE;
    WriteProfileInt(u"DN", u"SWN", weekNumbers ? 1 : 0);
    const int marks = (IsChecked(kBold) ? 1 : 0) | (IsChecked(kCategoryColors) ? 2 : 0);
    // The marks raise the general changed flag, unlike the week numbers and the colour, which
    // raise the navigator's flag.
    if (marks != int(GetProfileInt(u"DN", u"BD", 2)))
        m_bChanged = TRUE;
    WriteProfileInt(u"DN", u"BD", marks);
    if (COLORREF(GetProfileInt(u"DN", u"CA", 255)) != m_color.GetColor())
        m_bDateNavigatorChanged = TRUE;
    WriteProfileInt(u"DN", u"CA", int(m_color.GetColor()));
    // Without a newly chosen pad font the stored one is left as it is.
    if (!m_bPadFontChosen)
        return TRUE;
    m_bPadFontChanged = TRUE;
    LOGFONTW font = m_padFont;
    font.lfHeight = m_nPadFontHeight;
    if (!SaveLogFontSetting(font, u"Support", u"Font")) {
        HRESULT code = HRESULT(GetLastError());
        QLOG_ERROR(code, CString(u"The pads' font could not be written"));
        // Access denied (5) and a missing error code (0) are both shown as a read-only registry,
        // after the original code has been logged.
        if (code == 5 || code == 0)
            code = QRVN_E_REGISTRY_READ_ONLY;
        ShowWarningCodeMessage(code, ::GetAncestor(m_hWnd, GA_ROOT));
        return FALSE;
    }
    return TRUE;
}
