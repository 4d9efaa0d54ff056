/*
 * Runs the linked-items page, whose rows are filled late. LoadFromItem only hands the links to the
 * list and counts them for the ribbon; the first SetInitialFocus fills the rows and sets m_loaded,
 * which switches RefreshLabel to counting rows. ReloadFromItem repeats the load for a page that
 * may already be filled. Placement, label text and resizing come from the helpers in the
 * attachments page's file.
 */
#include "ui/editors/CCommonLinkedItemsDialogBar.h"

#include "core/log/CLogMan.h"
#include "items/CBaseObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageCore.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/EditorCommands.h"

IMPLEMENT_DYNAMIC(CCommonLinkedItemsDialogBar, CBaseEditDialogBar)

CCommonLinkedItemsDialogBar::CCommonLinkedItemsDialogBar() : m_list(MakeLinkedItemsList()) {}

CCommonLinkedItemsDialogBar::~CCommonLinkedItemsDialogBar() = default;

BOOL CCommonLinkedItemsDialogBar::CreatePage()
{
    if (!CreateListOverPlaceholder(*this, kPlaceholderId, *m_list))
        return FALSE;
    // The handler can run before the rows are first filled; RefreshLabel then counts the links
    // instead.
    m_list->SetRowsChangedHandler([this] { RefreshLabel(); });
    SetEditWnd(m_hBackgroundBrush);
    return TRUE;
}

void CCommonLinkedItemsDialogBar::SetEditWnd(HBRUSH brush)
{
    CBaseEditDialogBar::SetEditWnd(brush);
    if (m_list)
        m_list->ApplyColors(ThemedControlColors(), PageBackgroundColor());
}

BOOL CCommonLinkedItemsDialogBar::LoadFromItem(BOOL readOnly, BOOL, CBaseObj* item, BOOL isOccurrence,
                                               const COleDateTime& occurrenceDate)
{
    if (!item)
        return FALSE;
    const DWORD state = item->GetStateFlags();
    // Either the caller or the item's state can make the page read-only; a deleted item or one in
    // a read-only folder is never editable here.
    m_readOnly = readOnly || (state & (itemstate::kDeleted | itemstate::kReadOnlyFolder)) != 0;
    m_list->SetReadOnly(m_readOnly);
    CEventObj* event = item->AsEvent();
    if (isOccurrence && event) {
        CEventInstance* exception = event->FindException(occurrenceDate);
        if (!exception) {
            CString line;
            line.Format(u"CommonLinkedItemsDialogBar: no stored exception on %s",
                        occurrenceDate.Format(u"%Y-%m-%d %H:%M").GetString());
            QLOG_LINE(line, 3);
            return FALSE;
        }
        m_list->SetOccurrence(TRUE, occurrenceDate);
        const CLinkedItemContainer& own = exception->GetLinkedItems();
        // Links stored with the exception replace those of the series; an exception with none
        // falls back to the series' links.
        m_list->SetLinks(own.GetSize() > 0 ? own : item->GetLinkedItems());
    } else {
        m_list->SetOccurrence(FALSE, COleDateTime());
        m_list->SetLinks(item->GetLinkedItems());
    }
    m_list->SetOwner(item->GetUid(), item->GetKind());
    // The rows are not filled here, so a page that already shows rows has to be loaded through
    // ReloadFromItem.
    RefreshLabel();
    return TRUE;
}

void CCommonLinkedItemsDialogBar::RefreshLabel()
{
    // Before the first fill, or when there are no rows, the links are counted without the removed
    // ones and those hidden in the occurrence. Four links with one removed and one hidden give
    // "Linked Items (2)".
    int count = m_loaded ? m_list->GetRowCount() : 0;
    if (count == 0) {
        const CLinkedItemContainer& links = m_list->GetLinks();
        for (int i = 0; i < links.GetSize(); ++i)
            if (links[i].m_state != linkstate::kRemoved && links[i].m_state != linkstate::kHiddenInOccurrence)
                ++count;
    }
    SetRibbonCountLabel(m_ribbon, cmd::kLinkedItems, u"Linked Items", count);
}

BOOL CCommonLinkedItemsDialogBar::SetInitialFocus()
{
    if (!m_loaded) {
        m_list->FillRows();
        // This must be set before RefreshLabel, which reads the row count only when m_loaded is
        // set.
        m_loaded = TRUE;
        RefreshLabel();
    }
    // The focus goes to the page itself, not to the list.
    SetFocus();
    return TRUE;
}

void CCommonLinkedItemsDialogBar::ReloadFromItem(CBaseObj* item)
{
    // Old rows go first; otherwise RefreshLabel inside LoadFromItem would count them for the new
    // item.
    if (m_loaded)
        m_list->ClearRows();
    // Passing m_readOnly back in means that a page once read-only stays so after the reload.
    LoadFromItem(m_readOnly, FALSE, item, FALSE, COleDateTime());
    if (m_loaded) {
        m_list->FillRows();
        RefreshLabel();
    }
}

BOOL CCommonLinkedItemsDialogBar::IsKeyForControl(HWND control)
{
    if (control && ::GetDlgCtrlID(control) == kRibbonBarId)
        return FALSE;
    return m_list->HasListFocus(::GetFocus());
}

void CCommonLinkedItemsDialogBar::ResetModified()
{
    CBaseEditDialogBar::ResetModified();
    m_list->SetModified(FALSE);
}

BOOL CCommonLinkedItemsDialogBar::IsModified()
{
    return m_list->IsModified();
}

BOOL CCommonLinkedItemsDialogBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // In MFC, code 0 is the command itself and -1 the query for its enabled state. Both go to the
    // list first, so its commands are also shown as available.
    if (nCode == 0 || nCode == -1)
        if (CWnd* list = m_list->GetWindow(); list && list->GetSafeHwnd() &&
                                              list->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return CBaseEditDialogBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CCommonLinkedItemsDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CBaseEditDialogBar::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED)
        GrowPageList(m_lastWidth, m_lastHeight, m_templateWidth, m_templateHeight, LOWORD(lParam), HIWORD(lParam),
                     m_list->GetWindow());
    return result;
}
