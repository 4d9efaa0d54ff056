/*
 * Keeps one details dialog inside a dockable pane and refills it as the selection changes.
 * ShowItemOccurrence records what is shown, picks a template from the item's kind and the pane's
 * side, and replaces the dialog only when that template differs from the current one. The pane
 * forwards its size and focus to the dialog through m_owner and paints the divider lines that
 * LayoutDialog leaves uncovered. HostDialog switches the object to a fixed dialog, after which
 * item calls are ignored. Create has to succeed before any dialog can be made, since each is a
 * child of the pane's window.
 */
#include "ui/details/CDetailsBar.h"

#include "platform/window/WindowPaint.h"
#include "core/log/CLogMan.h"
#include "framework/DialogManager.h"
#include "framework/Resources.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "itemman/CItemObjMan.h"
#include "items/ItemFlags.h"
#include "platform/window/SystemColors.h"
#include "ui/details/CDetailsContactDlgBar.h"
#include "ui/details/CDetailsEventDlgBar.h"
#include "ui/details/CDetailsNoteDialogBar.h"
#include "ui/details/CDetailsTaskDlgBar.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {

// The top alignment of a control bar.
constexpr UINT kAlignTop = 0x2000;

bool SameFileTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

} // namespace

LRESULT CDetailsPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Erasing is skipped because WM_PAINT fills the whole client area itself; doing both would
    // flicker.
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        const bool flat = manager && manager->m_bFlatActive;
        const COLORREF fill = flat ? manager->m_clrDetailsBackground : ::GetSysColor(COLOR_BTNFACE);
        const COLORREF line = flat ? manager->m_clrPaneDivider : ::GetSysColor(COLOR_WINDOWFRAME);
        dc.FillSolidRect(&client, fill);
        // The left line is drawn only for a pane at the bottom, the right one on both sides.
        // LayoutDialog keeps the dialog off exactly these one-pixel columns, so the two must
        // change together.
        if (m_owner && m_owner->GetDockSide() == previewside::kBottom)
            dc.FillSolidRect(CRect(client.left, client.top, client.left + 1, client.bottom), line);
        dc.FillSolidRect(CRect(client.right - 1, client.top, client.right, client.bottom), line);
        return 0;
    }
    case WM_SIZE:
        // A zero width or height, as in a collapsed pane, is not passed on, so the dialog keeps
        // its last real layout.
        if (m_owner && LOWORD(lParam) != 0 && HIWORD(lParam) != 0)
            m_owner->LayoutDialog(LOWORD(lParam), HIWORD(lParam));
        break;
    // Focus goes on to the dialog after the base class has handled it; the dialog in turn gives it
    // to its notes editor. A hidden dialog is passed over, so focus stays on the pane when no item
    // is shown.
    case WM_SETFOCUS: {
        const LRESULT result = CVLDockablePane::WindowProc(message, wParam, lParam);
        if (CDetailsBaseDlgBar* dialog = m_owner ? m_owner->GetDialog() : nullptr)
            if (dialog->GetSafeHwnd() && dialog->IsWindowVisible())
                dialog->SetFocus();
        return result;
    }
    default:
        break;
    }
    return CVLDockablePane::WindowProc(message, wParam, lParam);
}

// The dialog's window goes while its parent is still there: m_pane is destroyed only after this
// body has run.
CDetailsBar::~CDetailsBar() { DestroyDialog(); }

BOOL CDetailsBar::Create(CFrameWndEx* frame, const RECT& rect, UINT id)
{
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!m_pane.Create(u"Preview", frame, rect, FALSE, id, style))
        return FALSE;
    // The width is limited by the narrow templates, which are the ones used at the right, where
    // the pane is docked below.
    m_pane.SetMinSize(CSize(NarrowMinimumWidth(), ScaleHeightToScreen(kMinHeight)));
    return frame->DockPane(&m_pane, CBRS_ALIGN_RIGHT);
}

int CDetailsBar::NarrowMinimumWidth()
{
    // A narrow dialog never goes below its first size: a pane at the right narrower than that would cut
    // it at the pane's edge. The pane's line at the right takes a pixel more.
    int widest = 0;
    for (const UINT id : {CDetailsEventDlgBar::kNarrowTemplate, CDetailsContactDlgBar::kNarrowTemplate,
                          CDetailsNoteDialogBar::kTemplate, CDetailsTaskDlgBar::kNarrowTemplate})
        if (const resources::DialogResource* dialog = resources::FindDialog(id))
            widest = std::max(widest, int(GetDialogTemplateSize(dialog).cx));
    // With a widest dialog of 180 pixels at 96 DPI the result is max(120, 181) = 181; if no
    // template is found it is max(120, 1) = 120.
    return std::max(ScaleWidthToScreen(kMinWidth), widest + 1);
}

UINT CDetailsBar::ChooseTemplate(int kind, BOOL atBottom)
{
    switch (kind) {
    case itemkind::kEvent:
    case itemkind::kEventInstance:
        return atBottom ? CDetailsEventDlgBar::kWideTemplate : CDetailsEventDlgBar::kNarrowTemplate;
    case itemkind::kContact:
        return atBottom ? CDetailsContactDlgBar::kWideTemplate : CDetailsContactDlgBar::kNarrowTemplate;
    case itemkind::kNote:
        // Notes have one template for both sides, so a change of side alone does not rebuild a
        // note's dialog.
        return CDetailsNoteDialogBar::kTemplate;
    case itemkind::kTask:
        return atBottom ? CDetailsTaskDlgBar::kWideTemplate : CDetailsTaskDlgBar::kNarrowTemplate;
    default:
        return 0;
    }
}

// Has to know every template that ChooseTemplate can return: ShowItemOccurrence uses the result
// without a null check. A new kind therefore needs a case in both.
std::unique_ptr<CDetailsBaseDlgBar> CDetailsBar::MakeDialog(UINT templateId) const
{
    switch (templateId) {
    case CDetailsEventDlgBar::kWideTemplate:
    case CDetailsEventDlgBar::kNarrowTemplate:
        return std::make_unique<CDetailsEventDlgBar>();
    case CDetailsContactDlgBar::kWideTemplate:
    case CDetailsContactDlgBar::kNarrowTemplate: {
        auto contact = std::make_unique<CDetailsContactDlgBar>();
        if (m_items)
            contact->SetFieldNames(&m_items->GetCustomColumns());
        return contact;
    }
    case CDetailsNoteDialogBar::kTemplate:
        return std::make_unique<CDetailsNoteDialogBar>();
    case CDetailsTaskDlgBar::kWideTemplate:
    case CDetailsTaskDlgBar::kNarrowTemplate:
        return std::make_unique<CDetailsTaskDlgBar>();
    default:
        return nullptr;
    }
}

// The window is destroyed before its object is released, and the template is cleared so that no
// later comparison matches a dialog that is gone.
void CDetailsBar::DestroyDialog()
{
    if (m_dialog && m_dialog->GetSafeHwnd())
        m_dialog->DestroyWindow();
    m_dialog.reset();
    m_template = 0;
}

BOOL CDetailsBar::HostDialog(std::unique_ptr<CDetailsBaseDlgBar> dialog, UINT templateId)
{
    if (!dialog || !m_pane.GetSafeHwnd())
        return FALSE;
    // The previous dialog is gone from here on, so a failed creation below leaves the pane empty;
    // the new object is then released with the parameter.
    DestroyDialog();
    dialog->SetLayout(m_side == previewside::kBottom ? 0 : 1);
    if (m_items && m_items->IsConnected())
        dialog->SetSources({&m_items->GetCategoryMan(), &m_items->GetFolderTreeStorage()});
    if (!dialog->Create(&m_pane, templateId, kAlignTop, CDetailsBaseDlgBar::kBarId)) {
        QLOG_ERROR(E_FAIL, u"Bars\\DetailsBar");
        return FALSE;
    }
    dialog->InitDetails();
    // LayoutDialog works on m_dialog, so ownership moves before the layout.
    m_dialog = std::move(dialog);
    m_template = templateId;
    m_hosted = TRUE;
    CRect client;
    m_pane.GetClientRect(&client);
    LayoutDialog(client.Width(), client.Height());
    m_dialog->ShowWindow(SW_SHOW);
    return TRUE;
}

void CDetailsBar::ShowItemOccurrence(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence)
{
    if (m_hosted)
        return;
    if (!item) {
        // The dialog is hidden, not destroyed, so the next item with the same template reuses it.
        // A uid of 0 stands for nothing shown, which makes repeated null calls do nothing.
        if (m_shownUid != 0) {
            m_shownUid = 0;
            m_occurrence = FALSE;
            if (m_dialog && m_dialog->GetSafeHwnd())
                m_dialog->ShowWindow(SW_HIDE);
        }
        return;
    }
    m_shownUid = item->GetUid();
    m_shownKind = item->GetKind();
    m_occurrence = isOccurrence;
    m_occurrenceDate = occurrenceDate;
    // Kept so that IsShowingItem can tell an edited item from the one that was filled in.
    m_lastChange = item->GetModified();
    const BOOL atBottom = m_side == previewside::kBottom;
    const UINT templateId = ChooseTemplate(item->GetKind(), atBottom);
    if (templateId == 0 || !m_pane.GetSafeHwnd())
        return;
    if (!m_dialog || templateId != m_template) {
        DestroyDialog();
        std::unique_ptr<CDetailsBaseDlgBar> dialog = MakeDialog(templateId);
        // SetLayout clears the recorded sizes, so it runs before the window exists and can receive
        // a WM_SIZE.
        dialog->SetLayout(atBottom ? 0 : 1);
        if (m_items && m_items->IsConnected())
            dialog->SetSources({&m_items->GetCategoryMan(), &m_items->GetFolderTreeStorage()});
        if (!dialog->Create(&m_pane, templateId, kAlignTop, CDetailsBaseDlgBar::kBarId)) {
            QLOG_ERROR(E_FAIL, u"Bars\\DetailsBar");
            return;
        }
        // Hidden until ShowItem has filled it, so an empty dialog is not seen first.
        dialog->ShowWindow(SW_HIDE);
        dialog->InitDetails();
        m_dialog = std::move(dialog);
        m_template = templateId;
        CRect client;
        m_pane.GetClientRect(&client);
        LayoutDialog(client.Width(), client.Height());
    }
    m_dialog->ShowItem(item, occurrenceDate, isOccurrence);
    m_dialog->ShowWindow(SW_SHOW);
    ::RedrawWindow(m_pane.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// An edited item keeps its uid but has another modification time, so it counts as not shown and
// gets refilled. Occurrences matter only for events: two dates of one series share the uid and
// differ by date, while for a whole event the date is ignored.
BOOL CDetailsBar::IsShowingItem(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL isOccurrence) const
{
    if (m_shownUid == 0 || item.GetUid() != m_shownUid || !SameFileTime(item.GetModified(), m_lastChange))
        return FALSE;
    if (item.AsEvent() == nullptr)
        return TRUE;
    if (isOccurrence != m_occurrence)
        return FALSE;
    return !isOccurrence || occurrenceDate == m_occurrenceDate;
}

void CDetailsBar::LayoutDialog(int width, int height)
{
    if (!m_dialog || !m_dialog->GetSafeHwnd()) {
        if (m_pane.GetSafeHwnd() && m_pane.IsWindowVisible())
            m_pane.Invalidate();
        return;
    }
    // For a 300 × 200 client area the dialog spans x from 1 to 299 at the bottom (298 wide) and
    // from 0 to 299 at the right (299 wide). Setting the size also makes the dialog lay out its
    // own controls.
    CRect rect(0, 0, width, height);
    if (m_side == previewside::kBottom)
        rect.DeflateRect(1, 0);
    else
        rect.right -= 1;
    ::SetWindowPos(m_dialog->GetSafeHwnd(), nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDetailsBar::SaveState(const CString& profileKey)
{
    if (!m_pane.GetSafeHwnd())
        return;
    // The pane's own style bit is tested, which stays set even while a parent window is hidden.
    m_shownOnLoad = (m_pane.GetStyle() & WS_VISIBLE) ? 1 : 0;
    WriteProfileInt(profileKey.GetString(), u"DB", m_shownOnLoad);
    WriteProfileInt(profileKey.GetString(), u"DBL", m_side == previewside::kRight ? 1 : 0);
    // Height in the high word, width in the low one: 300 wide and 200 high gives 200 × 65536 + 300
    // = 13107500.
    WriteProfileInt(profileKey.GetString(), u"PCS", (m_canvasHeight << 16) | (m_canvasWidth & 0xFFFF));
}

void CDetailsBar::LoadState(const CString& profileKey)
{
    m_shownOnLoad = GetProfileInt(profileKey.GetString(), u"DB", 0) != 0;
}
