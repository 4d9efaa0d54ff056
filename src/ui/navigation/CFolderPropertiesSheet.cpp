/*
 * Picks the one page that fits a folder's type and runs it in a modal frame. The page is made
 * while the sheet is constructed, and the methods here accept a null page: DoModal then answers
 * IDCANCEL before a window exists. OK goes through the page's OnKillActive and then its ApplyPage,
 * and the dialog closes only when both succeed.
 */
#include "ui/navigation/CFolderPropertiesSheet.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "core/log/CLogMan.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/WindowMessages.h"
#include "ui/navigation/CFolderPropertiesAllNotesPage.h"
#include "ui/navigation/CFolderPropertiesAllTasksPage.h"
#include "ui/navigation/CFolderPropertiesCalendarPage.h"
#include "ui/navigation/CFolderPropertiesContactPage.h"
#include "ui/navigation/CFolderPropertiesICalendarPage.h"
#include "ui/navigation/CFolderPropertiesNotePage.h"
#include "ui/navigation/CFolderPropertiesTaskPage.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesSheet, CSheetBaseDlg)

CFolderPropertiesSheet::CFolderPropertiesSheet(const CDbTreeFolderElem& folder, CInternetCalendarFolderInfo* subscription,
                                               icalcomponent_impl* calendar, CItemObjMan& items, CWnd* parent)
    : CSheetBaseDlg(kTemplate, &m_sheet, parent), m_items(items), m_page(CreatePage(folder, subscription, calendar, items))
{
    if (m_page)
        m_sheet.AddPage(m_page.get());
}

// Defaulted here and not in the header, because unique_ptr needs the complete page type to delete
// it and the header only declares the class.
CFolderPropertiesSheet::~CFolderPropertiesSheet() = default;

std::unique_ptr<CFolderPropertiesBasePage> CFolderPropertiesSheet::CreatePage(const CDbTreeFolderElem& folder,
                                                                             CInternetCalendarFolderInfo* subscription,
                                                                             icalcomponent_impl* calendar,
                                                                             CItemObjMan& items)
{
    CString number;
    switch (folder.m_folderType) {
    case foldertype::kEvents:
        if (folder.m_rootType == folderroot::kAllFolders || folder.m_rootType == folderroot::kGoogle)
            return std::make_unique<CFolderPropertiesCalendarPage>(folder, items);
        // The pointer is dereferenced for the page, so an internet calendar without a subscription
        // record ends in the logged error below.
        if (folder.m_rootType == folderroot::kInternetCalendars && subscription)
            return std::make_unique<CFolderPropertiesICalendarPage>(folder, *subscription, calendar, items);
        number.Format(u"A calendar of root type %d has no properties page", folder.m_rootType);
        QLOG_ERROR(E_INVALIDARG, number);
        return nullptr;
    case foldertype::kContacts: return std::make_unique<CFolderPropertiesContactPage>(folder, items);
    case foldertype::kNotes: return std::make_unique<CFolderPropertiesNotePage>(folder, items);
    case foldertype::kTasks: return std::make_unique<CFolderPropertiesTaskPage>(folder, items);
    case foldertype::kCalendarNotes: return std::make_unique<CFolderPropertiesAllNotesPage>(folder, items);
    case foldertype::kCalendarTasks: return std::make_unique<CFolderPropertiesAllTasksPage>(folder, items);
    default:
        number.Format(u"A folder of type %d has no properties page", folder.m_folderType);
        QLOG_ERROR(E_INVALIDARG, number);
        return nullptr;
    }
}

INT_PTR CFolderPropertiesSheet::DoModal()
{
    // Without a page there is nothing to show or to save: OK could never run.
    if (!m_page)
        return IDCANCEL;
    return CSheetBaseDlg::DoModal();
}

BOOL CFolderPropertiesSheet::OnInitDialog()
{
    // The bold font is made from the dialog's own font and handed over before the base class's
    // OnInitDialog runs. It stays a member because the page gets only the handle.
    if (m_page) {
        LOGFONTW face{};
        if (::GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof(face), &face)) {
            face.lfWeight = FW_BOLD;
            if (m_headerFont.CreateFontIndirect(&face))
                m_page->SetHeaderFont(static_cast<HFONT>(m_headerFont.GetSafeHandle()));
        }
    }
    CSheetBaseDlg::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // A read-only user gets OK disabled and no focus set here; an internet calendar starts on
    // Cancel, the other pages on OK.
    if (m_items.GetDbManager().IsReadOnly())
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    else if (!m_page || !m_page->IsKindOf(RUNTIME_CLASS(CFolderPropertiesICalendarPage)))
        ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
    else
        ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    // FALSE makes Windows keep the focus set above instead of moving it to the first control.
    return FALSE;
}

void CFolderPropertiesSheet::OnOK()
{
    CWaitCursor wait;
    // Moving the focus to OK makes the field being edited lose it, so its kill-focus handling runs
    // before the page is checked.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDOK)), TRUE);
    if (!m_page || !m_page->OnKillActive() || !ApplyPage())
        return;
    CSheetBaseDlg::OnOK();
}

BOOL CFolderPropertiesSheet::ApplyPage()
{
    return m_page ? m_page->ApplyPage() : FALSE;
}

BOOL CFolderPropertiesSheet::IsChanged() const
{
    return m_page && m_page->IsChanged();
}
