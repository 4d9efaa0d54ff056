/*
 * Hosts one customization page in a modal dialog and carries its result to the caller. A
 * constructor picks the page by view kind or by table and adds it to the inner property sheet;
 * OnInitDialog then prepares the bold font, the title and the support pane button. On OK the
 * active page must first agree to be left, then SavePages stores the values and copies the changed
 * flag, and only then does the dialog close. Sheets that embed their own page leave m_page null
 * and override the virtual steps.
 */
#include "ui/options/CCustomizeViewSheet.h"

#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/MainCommands.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/options/CCustomizeViewAgendaPage.h"
#include "ui/options/CCustomizeViewContactCardsPage.h"
#include "ui/options/CCustomizeViewDayPage.h"
#include "ui/options/CCustomizeViewMonthPage.h"
#include "ui/options/CCustomizeViewRemindersPage.h"
#include "ui/options/CCustomizeViewTablePage.h"
#include "ui/reminders/CRemindersTable.h"
#include "ui/tables/CBaseTable.h"

IMPLEMENT_DYNAMIC(CCustomizeViewSheet, CSheetBaseDlg)

namespace {
std::unique_ptr<CCustomizeViewBasePage> CalendarPage(int viewKind)
{
    switch (viewKind) {
    case 68:
    case 69:
    case 70: return std::make_unique<CCustomizeViewDayPage>(viewKind);
    case 73: return std::make_unique<CCustomizeViewMonthPage>();
    case 74: return std::make_unique<CCustomizeViewAgendaPage>();
    default: return nullptr;
    }
}

// The order of the tests matters: the reminder table is recognised by its type first, then a card
// table, and everything else, including a null table, gets the plain table page. The cards page
// receives the pointer returned by AsBusinessCardTable.
std::unique_ptr<CCustomizeViewBasePage> TablePage(int viewKind, CBaseTable* table)
{
    if (table && dynamic_cast<CRemindersTable*>(table))
        return std::make_unique<CCustomizeViewRemindersPage>(viewKind, table);
    if (CBaseTable* cards = table ? table->AsBusinessCardTable() : nullptr)
        return std::make_unique<CCustomizeViewContactCardsPage>(viewKind, cards);
    return std::make_unique<CCustomizeViewTablePage>(viewKind, table);
}
} // namespace

// The base receives the address of m_sheet before that member is constructed, so its constructor
// must not use the object yet.
CCustomizeViewSheet::CCustomizeViewSheet(int viewKind, CWnd* parent)
    : CSheetBaseDlg(kTemplateId, &m_sheet, parent), m_nViewKind(viewKind)
{
}

CCustomizeViewSheet::CCustomizeViewSheet(CBaseViewWnd* view, int viewKind, CWnd* parent)
    : CCustomizeViewSheet(viewKind, parent)
{
    m_page = CalendarPage(viewKind);
    // Kinds such as 71 and 72 have no page here; the rest of the class therefore checks m_page
    // before using it.
    if (m_page) {
        m_page->m_pView = view;
        AddPage(m_page.get());
    }
}

CCustomizeViewSheet::CCustomizeViewSheet(CBaseViewWnd* view, int viewKind, CBaseTable* table, CWnd* parent)
    : CCustomizeViewSheet(viewKind, parent)
{
    m_page = TablePage(viewKind, table);
    m_page->m_pView = view;
    AddPage(m_page.get());
}

// Defined here because the header only forward-declares the page class, and unique_ptr needs the
// complete type to delete it.
CCustomizeViewSheet::~CCustomizeViewSheet() = default;

void CCustomizeViewSheet::AddPage(CCustomizeViewBasePage* page)
{
    // The property sheet gets a plain pointer; the page stays owned by m_page or by the derived
    // sheet.
    m_sheet.AddPage(page);
}

BOOL CCustomizeViewSheet::OnInitDialog()
{
    LOGFONTW face{};
    // The caption font is the dialog's own font made bold. If the dialog reports no font, the
    // page's font pointer is left untouched. The page only borrows the handle, which m_captionFont
    // owns.
    if (::GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof(face), &face)) {
        face.lfWeight = FW_BOLD;
        if (m_captionFont.CreateFontIndirect(&face) && m_page)
            m_page->m_pCaptionFont = static_cast<HFONT>(m_captionFont.GetSafeHandle());
    }
    AttachCaptionFont();
    CSheetBaseDlg::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    InitSheetCaption();
    // FALSE tells the dialog manager not to set the default focus itself.
    return FALSE;
}

void CCustomizeViewSheet::ArrangeButtons()
{
    ArrangeButtonsRight({IDCANCEL, IDOK});
    ArrangeButtonsLeft({kSupportPane});
}

CString CCustomizeViewSheet::CaptionOf(int viewKind)
{
    switch (viewKind) {
    case 59: return u"Contacts | List";
    case 60: return u"Contacts | Phone";
    case 61: return u"Contacts | Card";
    case 62: return u"Contacts | Simple";
    case 63: return u"Calendar";
    case 64: return u"Notes | Snippet View";
    case 65: return u"Notes | Simple List";
    case 66: return u"Notes | Detailed list";
    case 67: return u"Tasks";
    case 68:
    case 69:
    case 70:
    case 73: return u"Calendar";
    case 74: return u"Calendar | Agenda";
    case 75: return u"Deleted Items";
    case 78: return u"Advanced Search";
    case 79: return u"Reminders";
    default: return CString();
    }
}

bool CCustomizeViewSheet::OffersSupportPane(int viewKind)
{
    return viewKind == 68 || viewKind == 69 || viewKind == 70 || viewKind == 73;
}

void CCustomizeViewSheet::InitSheetCaption()
{
    HWND support = ::GetDlgItem(m_hWnd, kSupportPane);
    const bool offered = m_page && OffersSupportPane(m_nViewKind);
    if (support) {
        ::ShowWindow(support, offered ? SW_SHOW : SW_HIDE);
        ::EnableWindow(support, offered);
    }
    if (!m_page)
        return;
    // Kind 99 replaces the whole title, while the other kinds add to the one already there.
    if (m_nViewKind == 99) {
        ::SetWindowTextW(m_hWnd, u"Linked Items Settings");
        return;
    }
    // Because the text is appended to the current title, this must run only once per dialog; a
    // second call would add the kind's name again.
    CString caption;
    GetWindowText(caption);
    ::SetWindowTextW(m_hWnd, (caption + CaptionOf(m_nViewKind)).GetString());
}

BOOL CCustomizeViewSheet::SavePages()
{
    // Without a page there is nothing to save and the result is TRUE, so OK can still close the
    // dialog; a page that fails to save gives FALSE.
    if (!m_page || !m_page->SaveSettings())
        return m_page == nullptr;
    m_bChanged = m_page->IsChanged();
    return TRUE;
}

void CCustomizeViewSheet::OnOK()
{
    CWaitCursor wait;
    m_bChanged = FALSE;
    // Moving the focus to the OK button makes the control being edited lose it, so its pending
    // input is handled before the page is checked and saved.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDOK)), TRUE);
    if (CPropertyPage* active = m_sheet.GetSafeHwnd() ? m_sheet.GetActivePage() : nullptr)
        if (!active->OnKillActive())
            return;
    if (!SavePages())
        return;
    CSheetBaseDlg::OnOK();
}

BOOL CCustomizeViewSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kSupportPane && HIWORD(wParam) == BN_CLICKED) {
        // The support pane is the main window's; the view's sheet stays open and keeps its result.
        if (HWND frame = GetMainFrameHwnd())
            ::SendMessageW(frame, WM_COMMAND, cmd::kCustomizeSupportPane, 0);
        return TRUE;
    }
    return CSheetBaseDlg::OnCommand(wParam, lParam);
}
