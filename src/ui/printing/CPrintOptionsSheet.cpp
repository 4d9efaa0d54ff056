/*
 * Assembles the options dialog for one print style from a page that depends on the style and the
 * shared header and footer page. The constructor creates and adds the pages, OnInitDialog hands
 * them a bold caption font, and OnOK checks the active page and saves both. Afterwards the sheet
 * holds two results for its caller: whether the layout changed and whether the page setup was
 * changed.
 */
#include "ui/printing/CPrintOptionsSheet.h"

#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"
#include "ui/printing/CPrintOptionsContactCardPage.h"
#include "ui/printing/CPrintOptionsDayPage.h"
#include "ui/printing/CPrintOptionsDetailsPage.h"
#include "ui/printing/CPrintOptionsMemoPage.h"
#include "ui/printing/CPrintOptionsMonthPage.h"
#include "ui/printing/CPrintOptionsTablePage.h"
#include "ui/printing/CPrintOptionsWeekAgendaPage.h"
#include "ui/printing/CPrintOptionsWeekCalendarPage.h"
#include "ui/views/CPrintingSettings.h"

CPrintOptionsSheet::CPrintOptionsSheet(int style, int sourceKind, CDbManager* db, CWnd* parent)
    : CSheetBaseDlg(kTemplateId, &m_sheet, parent), m_nStyle(style), m_stylePage(CreateStylePage(style, sourceKind)),
      m_headerPage(db)
{
    // The sheet gets a bare pointer while m_stylePage keeps ownership, so the page must live as
    // long as the sheet uses it. An unknown style has no such page and shows the header page
    // alone.
    if (m_stylePage)
        m_sheet.AddPage(m_stylePage.get());
    m_headerPage.SetStyle(style);
    m_headerPage.SetSourceKind(sourceKind);
    m_sheet.AddPage(&m_headerPage);
}

CPrintOptionsSheet::~CPrintOptionsSheet() = default;

// Styles 5 and 7 share the table page, which tells them apart by the style passed in. Any other
// number gives null, so users of the result must test for it.
std::unique_ptr<CPrintOptionsBasePage> CPrintOptionsSheet::CreateStylePage(int style, int sourceKind)
{
    switch (style) {
    case 1: return std::make_unique<CPrintOptionsDayPage>(style, sourceKind);
    case 2: return std::make_unique<CPrintOptionsWeekCalendarPage>(style, sourceKind);
    case 3: return std::make_unique<CPrintOptionsWeekAgendaPage>(style, sourceKind);
    case 4: return std::make_unique<CPrintOptionsMonthPage>(style, sourceKind);
    case 5:
    case 7: return std::make_unique<CPrintOptionsTablePage>(style, sourceKind);
    case 6: return std::make_unique<CPrintOptionsDetailsPage>(style, sourceKind);
    case 8: return std::make_unique<CPrintOptionsMemoPage>(style, sourceKind);
    case 9: return std::make_unique<CPrintOptionsContactCardPage>(style, sourceKind);
    default: return nullptr;
    }
}

BOOL CPrintOptionsSheet::OnInitDialog()
{
    LOGFONTW face{};
    // The bold font is the dialog's own font with a heavier weight. It is handed over before the
    // base OnInitDialog runs, because the header page applies it to its captions during its own
    // initialisation; if the font cannot be made, the captions keep their normal one.
    if (::GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof(face), &face)) {
        face.lfWeight = FW_BOLD;
        if (m_boldFont.CreateFontIndirect(&face)) {
            const HFONT bold = static_cast<HFONT>(m_boldFont.GetSafeHandle());
            if (m_stylePage)
                m_stylePage->SetCaptionFont(bold);
            m_headerPage.SetCaptionFont(bold);
        }
    }
    CSheetBaseDlg::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    SetWindowText(CString(u"Print Setup: ") + GetPrintStyleName(m_nStyle));
    ::ShowWindow(::GetDlgItem(m_hWnd, kPreview), SW_HIDE);
    // Without a page setup callback the button would do nothing, so it is hidden.
    if (!m_runPageSetup)
        ::ShowWindow(::GetDlgItem(m_hWnd, kPageSetup), SW_HIDE);
    return TRUE;
}

void CPrintOptionsSheet::ArrangeButtons()
{
    ArrangeButtonsRight({IDCANCEL, IDOK});
    ArrangeButtonsLeft({kPageSetup, kPreview});
}

BOOL CPrintOptionsSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kPageSetup && HIWORD(wParam) == BN_CLICKED) {
        // The flag is set when the callback reports a change, and a later call that reports none
        // does not clear it.
        if (m_runPageSetup && m_runPageSetup(m_nStyle, m_hWnd))
            m_bPageSetupChanged = TRUE;
        return TRUE;
    }
    return CSheetBaseDlg::OnCommand(wParam, lParam);
}

void CPrintOptionsSheet::OnOK()
{
    CWaitCursor wait;
    // Cleared on every attempt, so a press of OK that is refused below leaves no result from an
    // earlier one.
    m_bSettingsChanged = FALSE;
    // Moving the focus to OK makes the control being edited lose it, so its focus-loss handling
    // runs before the page is checked.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDOK)), TRUE);
    auto* active = dynamic_cast<CPropertyPageBase*>(m_sheet.GetActivePage());
    // A page that refuses to be left keeps the sheet open, with nothing saved yet.
    if (active && !active->OnKillActive())
        return;
    if (m_stylePage) {
        // A page whose window was never created has no controls to read, so it is skipped and its
        // settings stay as they are.
        if (m_stylePage->GetSafeHwnd() && !m_stylePage->SavePage())
            return;
        // Read after SavePage, since the pages set their layout flag while saving; the day page,
        // for one, sets it on each save.
        m_bSettingsChanged = m_stylePage->IsLayoutChanged();
    }
    if (m_headerPage.GetSafeHwnd() && !m_headerPage.SavePage())
        return;
    CSheetBaseDlg::OnOK();
}
