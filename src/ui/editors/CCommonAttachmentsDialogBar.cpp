/*
 * Runs the attachments page of an item editor and holds three helpers that the linked-items page
 * uses too. CreatePage puts the list over a hidden placeholder; LoadFromItem then hands it the
 * attachments, fills the rows and sets the ribbon label, which later row changes refresh through a
 * handler. Commands are offered to the list before the base class. Size changes reach the list
 * through GrowPageList, which keeps its state in four size fields of the page.
 */
#include "ui/editors/CCommonAttachmentsDialogBar.h"

#include "core/log/CLogMan.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "items/CBaseObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageCore.h"
#include "ui/editors/EditorCommands.h"

IMPLEMENT_DYNAMIC(CCommonAttachmentsDialogBar, CBaseEditDialogBar)

BOOL CreateListOverPlaceholder(CWnd& page, int placeholderId, IEditorPageList& list)
{
    // The list takes over the placeholder's rectangle, converted to client coordinates, and gets
    // the placeholder's id plus one: 1527 gives 1528. That next id has to stay free on the page.
    CWnd* placeholder = page.GetDlgItem(placeholderId);
    if (!placeholder)
        return FALSE;
    RECT rect;
    placeholder->GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    placeholder->ShowWindow(SW_HIDE);
    if (!list.Create(&page, rect, UINT(placeholderId) + 1))
        return FALSE;
    return TRUE;
}

void SetRibbonCountLabel(CMFCRibbonBar* ribbon, UINT command, const char16_t* label, int count)
{
    // A null ribbon leaves the button null too, so the one test below covers both cases and the
    // ribbon can be used after it.
    CMFCRibbonBaseElement* button = ribbon ? ribbon->FindByID(command) : nullptr;
    if (!button)
        return;
    CString text(label);
    // A count of 3 turns "Attachments" into "Attachments (3)"; zero leaves the plain label.
    if (count > 0) {
        CString number;
        number.Format(u" (%d)", count);
        text += number;
    }
    // Row changes that keep the count end here, without a new layout and repaint.
    if (button->GetText() == text)
        return;
    button->SetText(text);
    ribbon->RecalcLayout();
    // The label may change while the page has the focus, long after the ribbon was last painted.
    if (ribbon->GetSafeHwnd())
        ribbon->Invalidate();
}

void GrowPageList(int& lastWidth, int& lastHeight, int& templateWidth, int& templateHeight, int cx, int cy, CWnd* list)
{
    if (cx <= 0 || cy <= 0)
        return;
    // The first real size becomes the template size, the lower bound for all later resizing. The
    // list is not touched, as it was created to fit that size.
    if (templateWidth == 0 && templateHeight == 0) {
        templateWidth = lastWidth = cx;
        templateHeight = lastHeight = cy;
        return;
    }
    if (cx < templateWidth)
        lastWidth = templateWidth;
    if (cy < templateHeight)
        lastHeight = templateHeight;
    if (cx < templateWidth || cy < templateHeight || (cx == lastWidth && cy == lastHeight))
        return;
    // The list changes by the difference from the last size. After a 400 by 300 template, 500 by
    // 350 makes it 100 wider and 50 taller, and going on to 450 by 350 takes 50 off the width.
    if (list && list->GetSafeHwnd()) {
        RECT rect;
        list->GetWindowRect(&rect);
        ::MapWindowPoints(nullptr, ::GetParent(list->m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
        ::SetWindowPos(list->m_hWnd, nullptr, 0, 0, rect.right - rect.left + cx - lastWidth,
                       rect.bottom - rect.top + cy - lastHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    lastWidth = cx;
    lastHeight = cy;
}

CCommonAttachmentsDialogBar::CCommonAttachmentsDialogBar() : m_list(MakeAttachmentsList()) {}

CCommonAttachmentsDialogBar::~CCommonAttachmentsDialogBar() = default;

BOOL CCommonAttachmentsDialogBar::CreatePage()
{
    if (!CreateListOverPlaceholder(*this, kPlaceholderId, *m_list))
        return FALSE;
    // The handler reads m_ribbon when it runs, so a ribbon set after this call is still found.
    m_list->SetRowsChangedHandler(
        [this] { SetRibbonCountLabel(m_ribbon, cmd::kAttachments, u"Attachments", m_list->GetRowCount()); });
    // The list window exists only from here on, so the current brush is applied again to give it
    // its colours.
    SetEditWnd(m_hBackgroundBrush);
    return TRUE;
}

void CCommonAttachmentsDialogBar::SetEditWnd(HBRUSH brush)
{
    CBaseEditDialogBar::SetEditWnd(brush);
    if (m_list)
        m_list->ApplyColors(ThemedControlColors(), PageBackgroundColor());
}

BOOL CCommonAttachmentsDialogBar::LoadFromItem(BOOL readOnly, BOOL, CBaseObj* item, BOOL isOccurrence,
                                               const COleDateTime& occurrenceDate)
{
    if (!item)
        return FALSE;
    const DWORD state = item->GetStateFlags();
    m_readOnly = readOnly || (state & (itemstate::kDeleted | itemstate::kReadOnlyFolder)) != 0;
    m_list->SetReadOnly(m_readOnly);
    CEventObj* event = item->AsEvent();
    // An occurrence flag on an item that is not an event is ignored, and the item's own
    // attachments are loaded.
    if (isOccurrence && event) {
        CEventInstance* exception = event->FindException(occurrenceDate);
        if (!exception) {
            CString line;
            line.Format(u"CommonAttachmentsDialogBar: no stored exception on %s",
                        occurrenceDate.Format(u"%Y-%m-%d %H:%M").GetString());
            QLOG_LINE(line, 3);
            return FALSE;
        }
        m_list->SetOccurrence(TRUE, occurrenceDate);
        const CAttachmentContainer& own = exception->GetAttachments();
        // An exception without attachments of its own shows those of the series.
        m_list->SetAttachments(own.GetSize() > 0 ? own : item->GetAttachments());
    } else {
        m_list->SetOccurrence(FALSE, COleDateTime());
        m_list->SetAttachments(item->GetAttachments());
    }
    m_list->SetOwner(item->GetUid(), item->GetKind());
    m_list->FillRows();
    // The count comes from the rows, so this has to follow FillRows.
    SetRibbonCountLabel(m_ribbon, cmd::kAttachments, u"Attachments", m_list->GetRowCount());
    return TRUE;
}

BOOL CCommonAttachmentsDialogBar::IsKeyForControl(HWND control)
{
    // The control passed in only rules out the ribbon; the answer itself depends on which window
    // has the focus now.
    if (control && ::GetDlgCtrlID(control) == kRibbonBarId)
        return FALSE;
    return m_list->HasListFocus(::GetFocus());
}

void CCommonAttachmentsDialogBar::ResetModified()
{
    CBaseEditDialogBar::ResetModified();
    m_list->SetModified(FALSE);
}

BOOL CCommonAttachmentsDialogBar::IsModified()
{
    return m_list->IsModified();
}

BOOL CCommonAttachmentsDialogBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The list's own commands work while the page has the focus.
    if (nCode == 0 || nCode == -1)
        if (CWnd* list = m_list->GetWindow(); list && list->GetSafeHwnd() &&
                                              list->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return CBaseEditDialogBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CCommonAttachmentsDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class handles the message first. A minimised window is left out, so its size never
    // counts as a page size.
    const LRESULT result = CBaseEditDialogBar::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED)
        GrowPageList(m_lastWidth, m_lastHeight, m_templateWidth, m_templateHeight, LOWORD(lParam), HIWORD(lParam),
                     m_list->GetWindow());
    return result;
}
