/*
 * Runs the print dialog from the program's shared print request to the choice written back into
 * it. The constructor takes the range of days from the request, and OnInitDialog fills the
 * printers and the styles of the view kind and selects the last style. After that, each change of
 * style goes through OnStyleChanged, which shows the controls that style uses. OnOK checks the
 * input, writes style, flags and dates to the request and keeps the printer side in members. Much
 * of the logic tests list positions rather than styles, so it depends on the order
 * StylesOfViewKind gives.
 */
#include "ui/printing/CPrintDialogVL.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "controls/EditControl.h"
#include "controls/StaticControl.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/DialogManager.h"
#include "platform/printing/PrintDestinations.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CPrintingSettings.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Kinds 1 to 4 share one list of styles, so the position tests made under this check hold for all
// four.
bool CalendarKind(int kind)
{
    return kind >= 1 && kind <= 4;
}

// The suffix marks the styles that take a range of days in kinds 11 and 15; it has to agree with
// IsDateStyle. The calendar kinds show plain names although their styles take dates too.
CString StyleListName(int viewKind, int style)
{
    CString name = GetPrintStyleName(style);
    if ((viewKind == 11 && (style == 5 || style == 6)) || (viewKind == 15 && style == 6))
        name += u" (date range)";
    return name;
}
} // namespace

CPrintDialogVL::CPrintDialogVL(DWORD flags, int viewKind, CWnd* parent)
    : CDialog(kTemplateId, parent), m_nViewKind(viewKind), m_dwFlags(flags)
{
    // The dialog template can be created only once the window classes of its controls are
    // registered, so this comes before any attempt to show the dialog.
    RegisterButtonClass();
    RegisterComboBoxClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterDateTimeClass();
    const PrintRequest& request = GetPrintRequest();
    m_dtStart = request.First;
    m_dtEnd = request.Last;
}

// The order is a contract: InitialPosition, IsDateStyle, OnStyleChanged and OnOK use fixed
// positions in these lists. Moving or inserting a style means changing them as well.
std::vector<int> CPrintDialogVL::StylesOfViewKind(int viewKind)
{
    switch (viewKind) {
    case 1: case 2: case 3: case 4: return {1, 3, 2, 4, 6, 8};
    case 5: return {9, 8};
    case 7: case 10: case 13: case 14: return {7, 8};
    case 11: return {7, 5, 6, 8};
    case 15: return {6, 8};
    default: return {8};
    }
}

// The inverse of StylesOfViewKind, written out by hand. For kind 2 and last style 3 it answers 1,
// and the list {1, 3, 2, 4, 6, 8} has 3 at position 1. A last style the kind does not offer falls
// to a default position: 4 for the calendar kinds, otherwise 0.
int CPrintDialogVL::InitialPosition(int viewKind, int lastStyle)
{
    switch (viewKind) {
    case 1: case 2: case 3: case 4:
        switch (lastStyle) {
        case 1: return 0;
        case 3: return 1;
        case 2: return 2;
        case 4: return 3;
        case 8: return 5;
        default: return 4;
        }
    case 5: case 7: case 10: case 13: case 14: case 15: return lastStyle == 8 ? 1 : 0;
    case 11: return lastStyle == 5 ? 1 : lastStyle == 6 ? 2 : lastStyle == 8 ? 3 : 0;
    default: return 0;
    }
}

int CPrintDialogVL::GetSelectedStyle() const
{
    const int position = int(SendDlgItemMessageW(m_hWnd, kStyleList, CB_GETCURSEL, 0, 0));
    // With nothing selected CB_GETCURSEL gives -1, which ends as style 0; callers take 0 as "no
    // style".
    return position >= 0 && size_t(position) < m_styles.size() ? m_styles[size_t(position)] : 0;
}

bool CPrintDialogVL::IsDateStyle(int position) const
{
    // Positions 0 to 4 are the calendar styles 1, 3, 2, 4 and 6; position 5 is Memo, which takes
    // no dates.
    if (CalendarKind(m_nViewKind))
        return position >= 0 && position <= 4;
    // Positions 1 and 2 are styles 5 and 6 in the list {7, 5, 6, 8}.
    if (m_nViewKind == 11)
        return position == 1 || position == 2;
    if (m_nViewKind == 15)
        return position == 0;
    return false;
}

void CPrintDialogVL::ShowControl(UINT id, bool show)
{
    HWND control = ::GetDlgItem(m_hWnd, int(id));
    if (!control)
        return;
    ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    ::EnableWindow(control, show);
}

void CPrintDialogVL::FillPrinters()
{
    SendDlgItemMessageW(m_hWnd, kPrinterList, CB_RESETCONTENT, 0, 0);
    // The list must keep the order of EnumPrinters, because ShowPrinterState and OnOK use the list
    // position as an index into a new enumeration.
    for (const platform::printing::PrinterInfo& printer : platform::printing::EnumPrinters())
        SendDlgItemMessageW(m_hWnd, kPrinterList, CB_ADDSTRING, 0, LPARAM(printer.name.GetString()));
    SendDlgItemMessageW(m_hWnd, kPrinterList, CB_SETCURSEL, 0, 0);
    ShowPrinterState();
}

void CPrintDialogVL::ShowPrinterState()
{
    const int index = int(SendDlgItemMessageW(m_hWnd, kPrinterList, CB_GETCURSEL, 0, 0));
    // Without a valid position this stays as constructed, and its empty fields clear the lines
    // left by the printer shown before.
    platform::printing::PrinterInfo info;
    bool found = false;
    if (index >= 0) {
        const std::vector<platform::printing::PrinterInfo> printers = platform::printing::EnumPrinters();
        if (size_t(index) < printers.size()) {
            info = printers[size_t(index)];
            found = true;
        }
    }
    SetDlgItemTextW(m_hWnd, kStatusText, found ? platform::printing::PrinterStateText(info) : CString(u"No printer"));
    SetDlgItemTextW(m_hWnd, kTypeText, info.makeModel);
    // A queue without a location shows its device URI instead.
    SetDlgItemTextW(m_hWnd, kWhereText, info.location.IsEmpty() ? info.deviceUri : info.location);
    SetDlgItemTextW(m_hWnd, kCommentText, info.info);
    ::EnableWindow(::GetDlgItem(m_hWnd, kProperties), FALSE);
}

BOOL CPrintDialogVL::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_startDate.SubclassDlgItem(kStartDate, this);
    m_endDate.SubclassDlgItem(kEndDate, this);
    m_startDate.InitFormat(FALSE);
    m_endDate.InitFormat(FALSE);
    // In a dark or custom theme the date fields paint themselves in the dialog's colours.
    m_startDate.SetColors(DialogControlColors());
    m_endDate.SetColors(DialogControlColors());
    // An invalid date in the request leaves the field with its own initial value.
    if (m_dtStart.GetStatus() == COleDateTime::valid)
        m_startDate.SetDateTime(GetDatePart(m_dtStart));
    if (m_dtEnd.GetStatus() == COleDateTime::valid)
        m_endDate.SetDateTime(GetDatePart(m_dtEnd));
    FillPrinters();
    SetDlgItemTextW(m_hWnd, kCopies, u"1");

    const PrintRequest& request = GetPrintRequest();
    m_styles = StylesOfViewKind(m_nViewKind);
    for (int style : m_styles) {
        const CString name = StyleListName(m_nViewKind, style);
        SendDlgItemMessageW(m_hWnd, kStyleList, CB_ADDSTRING, 0, LPARAM(name.GetString()));
    }
    // Here request.Style is still the style used last; the request gets the new one from OnOK or
    // the Set-up button.
    const int position = InitialPosition(m_nViewKind, request.Style);
    SendDlgItemMessageW(m_hWnd, kStyleList, CB_SETCURSEL, WPARAM(position), 0);
    const bool selected = (request.Flags & printflags::kSelectedOnly) != 0;
    CheckRadioButton(m_hWnd, kRangeAll, kRangeSelected, selected ? kRangeSelected : kRangeAll);
    CheckRadioButton(m_hWnd, kListAll, kListSelected, selected && request.Style == 7 ? kListSelected : kListAll);
    if (request.Style == 8 && m_nViewKind == 0)
        ::EnableWindow(::GetDlgItem(m_hWnd, kPreview), FALSE);
    // The box is restored for positions 0 to 3, the same range in which OnStyleChanged shows it
    // and OnOK reads it.
    if (CalendarKind(m_nViewKind) && position <= 3)
        CheckDlgButton(m_hWnd, kBlankCalendar, (request.Flags & printflags::kBlankCalendar) ? BST_CHECKED : BST_UNCHECKED);
    // Needs the styles filled and one selected, since it reads both to decide which controls to
    // show.
    OnStyleChanged();
    ::SetFocus(::GetDlgItem(m_hWnd, kStyleList));
    // FALSE tells the dialog manager that the focus has been set here, so it does not move it to
    // the first control.
    return FALSE;
}

// Works out each group of controls from the selected position. For kind 11, position 1 shows the
// dates and the all/selected pair beside them, position 0 shows the list's own pair, and position
// 3 (Memo) shows neither.
void CPrintDialogVL::OnStyleChanged()
{
    const int position = int(SendDlgItemMessageW(m_hWnd, kStyleList, CB_GETCURSEL, 0, 0));
    const int style = GetSelectedStyle();
    const bool dates = IsDateStyle(position) && style != 8;
    for (UINT id : {kStartLabel, kStartDate, kEndLabel, kEndDate})
        ShowControl(id, dates);
    const bool rangeChoice = (m_nViewKind == 11 && (position == 1 || position == 2)) || (m_nViewKind == 15 && position == 0);
    ShowControl(kRangeAll, rangeChoice);
    ShowControl(kRangeSelected, rangeChoice);
    const bool listChoice = !dates && style != 8;
    ShowControl(kListAll, listChoice);
    ShowControl(kListSelected, listChoice);
    // Position 4 (style 6) takes dates but has no blank form, so the box is hidden there.
    ShowControl(kBlankCalendar, CalendarKind(m_nViewKind) && position >= 0 && position <= 3);
    SetDlgItemTextW(m_hWnd, kRangeGroup, dates ? u"Print range" : u"Print options");
}

BOOL CPrintDialogVL::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kStyleList && code == CBN_SELCHANGE) {
        OnStyleChanged();
        return TRUE;
    }
    if (id == kPrinterList && code == CBN_SELCHANGE) {
        ShowPrinterState();
        return TRUE;
    }
    if (id == kPreview && code == BN_CLICKED) {
        // Set before OnOK so that the caller finds it when the dialog closes; OnOK clears it on
        // each refusal, or a later plain OK would count as a preview.
        m_bPreviewRequested = TRUE;
        OnOK();
        return TRUE;
    }
    if (id == kSetup && code == BN_CLICKED) {
        const int style = GetSelectedStyle();
        if (style) {
            // The request gets the style before the set-up sheet runs, and keeps it even if the
            // dialog is cancelled afterwards.
            GetPrintRequest().Style = style;
            if (m_runSetup)
                m_runSetup(style, m_nViewKind, m_hWnd);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Each failed check warns, clears the preview request and returns with the dialog still open.
// Style and flags reach the request only after all checks have passed.
void CPrintDialogVL::OnOK()
{
    PrintRequest& request = GetPrintRequest();
    const int position = int(SendDlgItemMessageW(m_hWnd, kStyleList, CB_GETCURSEL, 0, 0));
    const int style = GetSelectedStyle();
    if (!style) {
        m_bPreviewRequested = FALSE;
        return;
    }
    int flags = 0;
    if (CalendarKind(m_nViewKind) && position <= 3 && IsDlgButtonChecked(m_hWnd, kBlankCalendar) == BST_CHECKED)
        flags |= printflags::kBlankCalendar;
    if (IsDateStyle(position) && style != 8) {
        COleDateTime start, end;
        const bool startValid = m_startDate.GetTime(start) && start.GetStatus() == COleDateTime::valid;
        const bool endValid = m_endDate.GetTime(end) && end.GetStatus() == COleDateTime::valid;
        if (!startValid || !endValid) {
            ::SetFocus((startValid ? m_endDate : m_startDate).m_hWnd);
            WarningMessageBox(CString(u"Please specify a valid date."), m_hWnd);
            m_bPreviewRequested = FALSE;
            return;
        }
        // Only the days are compared, so a range that starts and ends on the same day is accepted
        // whatever the times.
        if (GetDatePart(start) > GetDatePart(end)) {
            ::SetFocus(m_endDate.m_hWnd);
            WarningMessageBox(CString(u"The end date you entered occurs before the start date."), m_hWnd);
            m_bPreviewRequested = FALSE;
            return;
        }
        request.First = GetDatePart(start);
        request.Last = GetDatePart(end);
    }
    bool onlySelected = false;
    // The two pairs of radio buttons are separate, so the one read must be the one OnStyleChanged
    // shows for this position.
    if ((m_nViewKind == 11 && (position == 1 || position == 2)) || (m_nViewKind == 15 && position == 0))
        onlySelected = IsDlgButtonChecked(m_hWnd, kRangeSelected) == BST_CHECKED;
    else if (style == 7 || style == 9)
        onlySelected = IsDlgButtonChecked(m_hWnd, kListSelected) == BST_CHECKED;
    // Without an active table the count is 0, so a choice of selected items is refused below.
    const int selectedCount = m_pActiveTable ? m_pActiveTable->GetSelectedCount() : 0;
    if (onlySelected) {
        if (selectedCount == 0) {
            WarningMessageBox(CString(u"There are no selected items in the current view."), m_hWnd);
            m_bPreviewRequested = FALSE;
            return;
        }
        flags |= printflags::kSelectedOnly;
    }
    // Memo prints the selected items of a view and so needs a selection. Kind 0 has no such
    // condition.
    if (style == 8 && m_nViewKind != 0) {
        if (selectedCount == 0) {
            WarningMessageBox(CString(u"There are no selected items in the current view to print using the Memo style."),
                              m_hWnd);
            m_bPreviewRequested = FALSE;
            return;
        }
        flags |= printflags::kSelectedOnly;
    }
    request.Style = style;
    request.Flags = flags;
    // Styles 2 and 3 share one remembered value, kept in the section of style 3 whichever of them
    // was chosen.
    if (style == 2 || style == 3)
        WriteProfileInt(GetPrintStyleProfileKey(3), u"PS", style);

    // The printer side.
    const int printer = int(SendDlgItemMessageW(m_hWnd, kPrinterList, CB_GETCURSEL, 0, 0));
    const std::vector<platform::printing::PrinterInfo> printers = platform::printing::EnumPrinters();
    m_strPrinter = printer >= 0 && size_t(printer) < printers.size() ? printers[size_t(printer)].name : CString();
    char16_t copies[16] = {};
    ::GetWindowTextW(::GetDlgItem(m_hWnd, kCopies), copies, 15);
    // Text that is not a number reads as 0 and becomes 1 copy; 5000 becomes 999.
    m_nCopies = std::max(1, std::min(999, std::atoi(CStringA(copies).GetString())));
    m_bCollate = IsDlgButtonChecked(m_hWnd, kCollate) == BST_CHECKED;
    m_bPrintToFile = IsDlgButtonChecked(m_hWnd, kPrintToFile) == BST_CHECKED;
    EndDialog(IDOK);
}
