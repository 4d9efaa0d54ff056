/*
 * Provides the shared core of the customization pages: the font with its sample, the optional
 * item-detail boxes, and small helpers for controls. Initialization attaches the caption and then
 * calls the virtual LoadSettings, so a derived page must prepare whatever its override uses before
 * calling the base OnInitDialog. User actions change only members and controls, and SaveSettings
 * later writes them to the section of the view kind. Sorting is different, as it acts on the
 * view's table directly. The caption font and the view are borrowed and must be set by the owner.
 */
#include "ui/options/CCustomizeViewBasePage.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FontDialog.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/ControlItemHeights.h"
#include "ui/controls/FontSample.h"
#include "ui/common/FixedNameTable.h"
#include "ui/common/FontSettings.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CFieldSortOrderDlg.h"
#include "ui/views/CBaseViewWnd.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CCustomizeViewBasePage, CPropertyPageBase)

namespace {
// The item details of the day, week and month views: box, key and default, in the order they are saved.
struct DetailBox {
    int id;
    const char16_t* key;
    // Serves both as the value shown for a missing key and as the one StoreBox compares with, so
    // an untouched box does not count as a change.
    int defaultValue;
};
constexpr DetailBox kDetailBoxes[] = {
    {CCustomizeViewBasePage::kShowStart, u"ST", 0},        {CCustomizeViewBasePage::kShowEnd, u"ET", 0},
    {CCustomizeViewBasePage::kShowLocation, u"SL", 1},     {CCustomizeViewBasePage::kShowAvailability, u"SA", 0},
    {CCustomizeViewBasePage::kShowNotes, u"SN", 0},
};
} // namespace

CCustomizeViewBasePage::CCustomizeViewBasePage(UINT templateId, int viewKind)
    : CPropertyPageBase(templateId), m_nViewKind(viewKind)
{
}

CCustomizeViewBasePage::~CCustomizeViewBasePage() = default;

CString CCustomizeViewBasePage::GetSection() const
{
    // The kind's fixed name doubles as the section name, so pages with the same kind share their
    // stored values.
    return CString(GetFixedName(m_nViewKind));
}

int CCustomizeViewBasePage::DefaultFontPoints(int viewKind)
{
    return viewKind == 68 ? 10 : viewKind == 55 ? 9 : 8;
}

bool CCustomizeViewBasePage::HasDetailBoxes(int viewKind)
{
    // Loading and saving both ask this, so for other kinds the detail keys are neither read nor
    // written.
    return viewKind == 68 || viewKind == 69 || viewKind == 70 || viewKind == 73;
}

BOOL CCustomizeViewBasePage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    AttachCaptionLine(m_captionLine, kCaption);
    m_bInitialized = TRUE;
    // Comes last because overrides rely on the window and its caption being ready.
    LoadSettings();
    return TRUE;
}

void CCustomizeViewBasePage::AttachCaptionLine(CTextLine& line, int id)
{
    // A template may lack the control, and a line that already has a window must not be subclassed
    // twice.
    if (!::GetDlgItem(m_hWnd, id) || line.GetSafeHwnd())
        return;
    line.m_bOnTabPage = FALSE;
    line.SubclassDlgItem(UINT(id), this);
    // The control only uses the font; the sheet keeps ownership, so the font must outlive the
    // line.
    if (m_pCaptionFont)
        line.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pCaptionFont), TRUE);
}

LRESULT CCustomizeViewBasePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Colour messages get their answer here first; the rest take the normal route.
    if (AnswerWithDialogColors(m_hWnd, message, wParam, lParam, result))
        return result;
    return CPropertyPageBase::WindowProc(message, wParam, lParam);
}

int CCustomizeViewBasePage::SampleHeightOf(int sampleId)
{
    LOGFONTW own{};
    HWND sample = ::GetDlgItem(m_hWnd, sampleId);
    // Without a sample control the page's own font is asked for instead.
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(sample ? sample : m_hWnd, WM_GETFONT, 0, 0));
    if (font && ::GetObjectW(font, sizeof(own), &own) && own.lfHeight != 0)
        return own.lfHeight;
    // Reached when no font was set or its height is 0; 8 points is then the sample size.
    return FontPointsToHeight(nullptr, 8, 6);
}

int CCustomizeViewBasePage::GetFontPoints() const
{
    // Inverts the conversion from points: at 96 DPI a height of -13 gives 13 * 72 / 96 = 9.75,
    // rounded to 10 points.
    return std::max(1, MulDiv(std::abs(m_nFontHeight), 72, GetScreenDpiY()));
}

void CCustomizeViewBasePage::ShowFontSample(int sampleId, CFont& sampleFont, const LOGFONTW& font, int sampleHeight)
{
    ::ShowFontSample(m_hWnd, sampleId, sampleFont, font, sampleHeight);
}

BOOL CCustomizeViewBasePage::LoadSettings()
{
    const CString section = GetSection();
    // Must precede ShowFontSample, so that the control's original font is measured.
    m_nSampleHeight = SampleHeightOf(kFontSample);
    LoadLogFontSetting(m_font, section, u"Font", DefaultFontPoints(m_nViewKind), FW_NORMAL);
    // The loaded height is read as points and replaced by screen units. Doing this twice on the
    // same font would scale it twice.
    m_nFontHeight = FontPointsToHeight(nullptr, std::abs(m_font.lfHeight), 6);
    m_font.lfHeight = m_nFontHeight;
    ShowFontSample(kFontSample, m_sampleFont, m_font, m_nSampleHeight);
    if (HasDetailBoxes(m_nViewKind)) {
        for (const DetailBox& box : kDetailBoxes)
            SetChecked(box.id, GetProfileInt(section, box.key, box.defaultValue) != 0);
        // Runs after the loop, when both time boxes have their stored states.
        ApplyStartTimeRule();
    }
    return TRUE;
}

void CCustomizeViewBasePage::ApplyStartTimeRule()
{
    const BOOL start = IsChecked(kShowStart);
    // An end time is shown only together with a start time. Stored values of 0 for "ST" and 1 for
    // "ET" therefore load with both boxes clear.
    if (!start)
        SetChecked(kShowEnd, FALSE);
    EnableControl(kShowEnd, start);
}

bool CCustomizeViewBasePage::RunFontDialog(LOGFONTW& font, int smallest)
{
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = m_hWnd;
    choose.lpLogFont = &font;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from the given font, and CF_LIMITSIZE is what
    // makes the two size limits below count.
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    choose.nSizeMin = smallest;
    choose.nSizeMax = 72;
    // The result is written into the caller's structure, so callers pass a copy. Cancelling
    // returns false.
    return ChooseFontW(&choose) != FALSE;
}

void CCustomizeViewBasePage::ChooseFont(const LOGFONTW& font)
{
    m_bFontChosen = TRUE;
    m_font = font;
    // The height arrives in screen units and is kept as it is. The changed flag stays untouched;
    // IsFontChosen reports this choice.
    m_nFontHeight = font.lfHeight;
    ShowFontSample(kFontSample, m_sampleFont, m_font, m_nSampleHeight);
}

BOOL CCustomizeViewBasePage::SaveSettings()
{
    const CString section = GetSection();
    LOGFONTW font = m_font;
    font.lfHeight = m_nFontHeight;
    // Written whether or not a font was chosen. On failure the function returns before any detail
    // box is stored.
    if (!SaveLogFontSetting(font, section, u"Font")) {
        HRESULT code = HRESULT(GetLastError());
        QLOG_ERROR(code, CString(u"The view's font could not be written to \"") + section + u"\"");
        // Access denied (5) and no error code at all (0) are replaced by a code that tells the
        // user the registry is read-only; the log has the original.
        if (code == 5 || code == 0)
            code = QRVN_E_REGISTRY_READ_ONLY;
        // Inside a sheet the message belongs to the top-level window, otherwise to the page
        // itself.
        ShowWarningCodeMessage(code, ::GetParent(m_hWnd) ? ::GetAncestor(m_hWnd, GA_ROOT) : m_hWnd);
        return FALSE;
    }
    if (HasDetailBoxes(m_nViewKind))
        for (const DetailBox& box : kDetailBoxes)
            if (StoreBox(box.key, box.id, box.defaultValue))
                m_bChanged = TRUE;
    return TRUE;
}

BOOL CCustomizeViewBasePage::StoreBox(LPCWSTR key, int id, int defaultValue)
{
    const CString section = GetSection();
    // Has to be read before the write below, which would make both states equal. Any nonzero
    // stored number counts as checked.
    const BOOL before = GetProfileInt(section, key, defaultValue) != 0;
    const BOOL now = IsChecked(id);
    WriteProfileInt(section, key, now ? 1 : 0);
    return before != now;
}

void CCustomizeViewBasePage::EditSortOrder()
{
    // Pages for a pane or for a table alone have no view, and then nothing happens.
    CBaseTable* table = m_pView ? m_pView->GetActiveTable() : nullptr;
    if (!table)
        return;
    CFieldSortOrderDlg dialog(table, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The table is fetched again because the active one may have changed while the modal dialog
    // ran. The new order applies at once, without waiting for the sheet's OK.
    if (CBaseTable* still = m_pView->GetActiveTable())
        still->SetSortingColumns(dialog.m_sortingColumns, TRUE, TRUE);
}

BOOL CCustomizeViewBasePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kFontButton: {
            // Works on a copy, so that cancelling keeps the current font.
            LOGFONTW font = m_font;
            font.lfHeight = m_nFontHeight;
            // The navigation pane (55) allows no font below 8 points, the others go down to 6.
            if (RunFontDialog(font, m_nViewKind == 55 ? 8 : 6))
                ChooseFont(font);
            return TRUE;
        }
        case kShowStart:
            ApplyStartTimeRule();
            return TRUE;
        case kSortOrder:
            EditSortOrder();
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPageBase::OnCommand(wParam, lParam);
}

BOOL CCustomizeViewBasePage::IsChecked(int id) const
{
    // An indeterminate box counts as not checked.
    return ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CCustomizeViewBasePage::SetChecked(int id, BOOL checked)
{
    ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CCustomizeViewBasePage::EnableControl(int id, BOOL enable)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(control, enable);
}

void CCustomizeViewBasePage::ShowControl(int id, BOOL show)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id)) {
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
        // A hidden control could still be reached by its access key, so it is disabled too.
        // Showing it again does not enable it; that takes a call to EnableControl.
        if (!show)
            ::EnableWindow(control, FALSE);
    }
}

void CCustomizeViewBasePage::FillCombo(int id, std::initializer_list<const char16_t*> texts)
{
    HWND combo = ::GetDlgItem(m_hWnd, id);
    if (!combo)
        return;
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const char16_t* text : texts)
        ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text));
    // At 96 DPI the default item height is kept. Otherwise 11 vertical dialog units are converted
    // to pixels with the page's own font metrics.
    if (GetScreenDpiY() != 96) {
        RECT units{0, 0, 0, 11};
        ::MapDialogRect(m_hWnd, &units);
        SetComboItemHeight(combo, units.bottom);
    }
}

int CCustomizeViewBasePage::ComboSelection(int id) const
{
    // Gives -1 when nothing is selected, so callers must check before using it as an index.
    return int(::SendMessageW(::GetDlgItem(m_hWnd, id), CB_GETCURSEL, 0, 0));
}

void CCustomizeViewBasePage::SelectCombo(int id, int index)
{
    ::SendMessageW(::GetDlgItem(m_hWnd, id), CB_SETCURSEL, WPARAM(index), 0);
}
