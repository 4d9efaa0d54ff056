/*
 * Hosts one contact table beside an alphabet bar and swaps the table when the mode changes. The
 * view owns the table through m_table and gives the base a bare pointer by AddTable, so m_tables
 * is cleared before the table goes. WM_CREATE builds the bar and the first table; later
 * SetViewMode replaces the table, LoadItems fills it and the bar's notification moves its
 * selection.
 */
#include "ui/contacts/CContactViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/paths/Profile.h"
#include "ui/views/ViewSettings.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfoEx.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/WindowMessages.h"
#include "ui/contacts/CContactBusinessCardTable.h"
#include "ui/contacts/CContactPeopleTable.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/views/ListTableLoad.h"
#include "ui/views/SectionCaption.h"

#include <algorithm>

namespace {

constexpr DWORD kTableStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP | WS_VSCROLL | WS_HSCROLL;

struct ModeLook {
    int viewKind;
    UINT controlId;
};

// Mode 5 takes the default branch. Modes 7 and 10 can share the control id 724 because the view
// holds one table at a time.
ModeLook LookOfMode(int mode)
{
    switch (mode) {
    case 6: return {62, 734};
    case 7: return {60, 724};
    case 10: return {59, 724};
    default: return {61, 733};
    }
}

} // namespace

// m_nMode stays 0, which WM_CREATE takes as no mode chosen yet and then reads the last view from
// the settings.
CContactViewWnd::CContactViewWnd()
{
    SetKind(5, 61);
    m_nKind = 0;
}

CContactViewWnd::~CContactViewWnd()
{
    m_tables.clear();
}

int CContactViewWnd::NormalizeMode(int mode)
{
    return mode == 6 || mode == 7 || mode == 10 ? mode : 5;
}

BOOL CContactViewWnd::SetViewMode(int mode)
{
    mode = NormalizeMode(mode);
    if (mode == m_nMode && m_table)
        return TRUE;
    if (!m_hWnd) {
        m_nMode = mode;
        SetKind(mode, LookOfMode(mode).viewKind);
        return TRUE;
    }
    return MakeTable(mode);
}

// The folders are copied out of the old table before it is destroyed, so the new table shows the
// same ones. If creation fails, m_table stays null while m_nMode already holds the new mode;
// SetViewMode with that mode then tries again, since it returns early only when a table exists.
BOOL CContactViewWnd::MakeTable(int mode)
{
    CArray<CFolderInfo> folders;
    if (m_table) {
        folders.Copy(m_table->m_folders);
        if (m_table->m_hWnd)
            m_table->DestroyWindow(); // saves its settings
        m_table->DeleteAllVisualItems();
    }
    m_tables.clear();
    m_table.reset();
    const ModeLook look = LookOfMode(mode);
    m_nMode = mode;
    SetKind(mode, look.viewKind);
    std::unique_ptr<CContactTable> table;
    if (mode == 5)
        table = std::make_unique<CContactBusinessCardTable>();
    else if (mode == 6)
        table = std::make_unique<CContactPeopleTable>();
    else
        table = std::make_unique<CContactTable>();
    // The constructor of CContactTable sets 59, so the phone list gets its 60 here; the default
    // columns are chosen by this value.
    table->m_nViewKind = look.viewKind;
    // The cards and the simple list fit their width: they never scroll sideways.
    const DWORD style = mode == 5 || mode == 6 ? kTableStyle & ~DWORD(WS_HSCROLL) : kTableStyle;
    if (!table->CreateEx(0, CBaseWnd::BaseClassName(), u"", style, RECT{0, 0, 0, 0}, this, look.controlId)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The contacts table could not be created."));
        return FALSE;
    }
    table->m_folders.Copy(folders);
    if (CItemObjMan* items = GetItemManager())
        table->SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
    m_table = std::move(table);
    AddTable(m_table.get());
    return TRUE;
}

int CContactViewWnd::GetItemCount()
{
    return m_table ? m_table->GetVisualItemCount() : 0;
}

void CContactViewWnd::GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last)
{
    // Both ends of the range are the current date without its time, whatever the table shows.
    style = m_nMode == 5 || m_nMode == 6 ? 8 : 7;
    first = last = GetDatePart(GetCurrentDateTime());
}

void CContactViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    EndInPlaceEdit(TRUE);
    if (!m_table) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The contacts view has no table to load."));
        throw new CDbStatus(QRVN_E_INTERNAL);
    }
    CItemObjMan* items = GetItemManager();
    const CArray<CFolderInfo>& shown =
        request.m_folderSource == reloadfolders::kShown ? m_table->m_folders : request.m_folders;
    const CDbTreeFolderStorage* tree = items ? &items->GetFolderTreeStorage() : nullptr;
    // The folder is looked up only when exactly one is shown and the folder tree is at hand. In
    // other cases, or when the lookup finds nothing, the general caption is built.
    const CDbTreeFolderElem* single = shown.GetSize() == 1 && tree ? tree->FindByUid(shown[0].m_uid) : nullptr;
    if (single && single->m_rootType == folderroot::kGoogle)
        m_caption = u"Google Contacts";
    else
        m_caption = SectionCaptionForFolders(u"Contacts", shown, tree, IsSearchResults() != FALSE);
    ListTableEnumeration how;
    // The cards and the simple list read their own few fields, with the contact's picture and colour.
    if (m_table->IsBusinessCardTable())
        how.enumerate = [](CDbManager& db, CDbTransaction& t, CDbEnumItemsReportParams& e) { db.EnumContactCards(t, e); };
    else if (m_table->IsPeopleTable())
        how.enumerate = [](CDbManager& db, CDbTransaction& t, CDbEnumItemsReportParams& e) { db.EnumContactCardsEx(t, e); };
    LoadListTable(*this, tr, request, *m_table, m_table->Rows(), 4, how);
}

void CContactViewWnd::LayoutTables(int width, int height, BOOL repaint)
{
    // The bar is kept within the view. With a button width of 30 and a view width of 200 the table
    // starts at 30 and is 170 wide; with a view width of 20 the bar takes it all and the table
    // gets 0.
    const int bar = m_alphabet.m_hWnd ? std::min(width, m_alphabet.GetButtonWidth()) : 0;
    if (m_alphabet.m_hWnd)
        ::MoveWindow(m_alphabet.m_hWnd, 0, 0, bar, height, repaint);
    if (m_table && m_table->m_hWnd)
        ::MoveWindow(m_table->m_hWnd, bar, 0, width - bar, height, repaint);
}

LRESULT CContactViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && int(header->code) == CContactsAlphabetBar::kNotifyCode) {
            if (m_table)
                m_table->JumpToLetter(char16_t(reinterpret_cast<const AlphabetBarNotify*>(lParam)->character));
            return 0;
        }
    }
    if (message == WM_CREATE) {
        // A result of -1 makes Windows give up creating the window, so a failed bar or table fails
        // the view as well.
        const LRESULT result = CBaseViewWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        if (!m_alphabet.Create(this))
            return -1;
        const int stored = m_nMode != 0 ? m_nMode : viewsettings::ContactsLastView();
        m_nMode = 0;
        return MakeTable(NormalizeMode(stored)) ? result : -1;
    }
    // WM_DESTROY reaches a parent before its children are destroyed, so the table is taken down
    // here while the view still exists as its parent. The base handles the message last, when the
    // table is gone.
    if (message == WM_DESTROY) {
        if (m_alphabet.m_hWnd)
            m_alphabet.DestroyWindow();
        m_tables.clear();
        if (m_table && m_table->m_hWnd)
            m_table->DestroyWindow();
        m_table.reset();
    }
    return CBaseViewWnd::WindowProc(message, wParam, lParam);
}
