/*
 * Hosts one details dialog at a time in a dockable pane and replaces it when the item's kind or
 * the pane's side calls for another template. ShowItemDetails records the item, its modification
 * time and the occurrence, and IsShowing compares with that record. The pane hands painting,
 * sizing and focus on to its owner, while SaveState and LoadState carry visibility, side and list
 * sizes through the profile. The pane's window has to exist before an item is shown, because the
 * dialog is created as its child.
 */
#include "ui/navigation/CDetailsBar.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "draw/CDC.h"
#include "featurepack/CFrameWndEx.h"
#include "items/CBaseObj.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {

// The details dialogs by kind: below the list, at its right.
struct TemplatePair {
    int kind;
    UINT bottom;
    UINT right;
};
// Notes use one template for both sides, so moving the pane keeps their dialog and only SetLayout
// tells it of the new side.
constexpr TemplatePair kTemplates[] = {
    {itemkind::kEvent, 277, 30808},
    {itemkind::kContact, 30955, 30958},
    {itemkind::kNote, 30919, 30919},
    {itemkind::kTask, 278, 30809},
};
constexpr UINT kReminderTemplate = 30828;

bool SameFileTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

} // namespace

LRESULT CDetailsPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        m_owner.Paint(dc);
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = CVLDockablePane::WindowProc(message, wParam, lParam);
        // A width or height of zero leaves the dialog at its last size.
        if (LOWORD(lParam) && HIWORD(lParam))
            m_owner.LayoutDialog(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CVLDockablePane::WindowProc(message, wParam, lParam);
        // Focus moves on to the dialog only while it is visible; otherwise the pane keeps it.
        if (CDetailsBaseDlgBar* dialog = m_owner.GetDialog(); dialog && dialog->IsWindowVisible())
            dialog->SetFocus();
        return result;
    }
    default: break;
    }
    return CVLDockablePane::WindowProc(message, wParam, lParam);
}

CDetailsBar::CDetailsBar(int frameKind) : m_frameKind(frameKind), m_pane(*this)
{
    m_occurrenceDate.SetStatus(COleDateTime::null);
    m_atBottom = frameKind == detailsframe::kReminders;
}

CDetailsBar::~CDetailsBar()
{
    // The dialog is a child of the pane: it goes first.
    if (m_dialog && m_dialog->GetSafeHwnd())
        m_dialog->DestroyWindow();
    m_dialog.reset();
}

BOOL CDetailsBar::Create(CFrameWndEx* frame, const RECT& rect, UINT id)
{
    if (!m_pane.Create(u"Preview", frame, rect, FALSE, id, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
        return FALSE;
    m_pane.SetMinSize(CSize(kMinWidth, kMinHeight));
    return TRUE;
}

// The reminder window's pane stays at the bottom whatever side is asked for.
void CDetailsBar::SetDockSide(int side)
{
    const BOOL atBottom = m_frameKind == detailsframe::kReminders || side == previewside::kBottom;
    if (atBottom == m_atBottom)
        return;
    m_atBottom = atBottom;
    // The dialog of the other side comes with the next item shown.
    if (m_dialog)
        m_dialog->SetLayout(!m_atBottom);
}

// The frame is tested before the kind: in the reminder window even a kind missing from the table
// gets a template.
UINT CDetailsBar::TemplateFor(int kind, BOOL atBottom, int frameKind)
{
    if (frameKind == detailsframe::kReminders)
        return kReminderTemplate;
    for (const TemplatePair& pair : kTemplates)
        if (pair.kind == kind)
            return atBottom ? pair.bottom : pair.right;
    return 0;
}

void CDetailsBar::ShowItemDetails(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL occurrence)
{
    // Null hides the dialog but keeps it, so a later item with the same template can use it again.
    // The test of m_shownUid makes repeated calls with null do nothing.
    if (!item) {
        if (m_shownUid != 0) {
            m_shownUid = 0;
            m_occurrence = FALSE;
            if (m_dialog && m_dialog->GetSafeHwnd())
                m_dialog->ShowWindow(SW_HIDE);
            if (m_pane.GetSafeHwnd())
                m_pane.Invalidate();
        }
        return;
    }
    m_shownUid = item->GetUid();
    m_occurrence = occurrence;
    m_occurrenceDate = occurrenceDate;
    m_lastChange = item->GetModified();
    const UINT templateId = TemplateFor(item->GetKind(), m_atBottom, m_frameKind);
    if (templateId == 0)
        return;
    if (templateId != m_template || !m_dialog) {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        // The new dialog is held in a local until it has been created. After a failure m_dialog is
        // null and m_template 0, so the next item tries again.
        m_template = 0;
        std::unique_ptr<CDetailsBaseDlgBar> dialog = MakeDetailsDialog(item->GetKind(), !m_atBottom);
        dialog->SetLayout(!m_atBottom);
        if (!m_pane.GetSafeHwnd() || !dialog->CreateBar(&m_pane, templateId)) {
            QLOG_ERROR(E_FAIL, CString(u"Bars\\DetailsBar: the details dialog could not be created."));
            return;
        }
        dialog->InitFrameFlag(m_frameKind != detailsframe::kMain);
        dialog->ShowWindow(SW_HIDE);
        m_dialog = std::move(dialog);
        m_template = templateId;
        // The pane's size does not change here, so no WM_SIZE would reach the new dialog; it is
        // laid out by hand.
        CRect client;
        m_pane.GetClientRect(&client);
        LayoutDialog(client.Width(), client.Height());
    }
    m_dialog->ShowItem(*item, occurrenceDate, occurrence);
    m_dialog->ShowWindow(SW_SHOW);
    ::RedrawWindow(m_pane.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

BOOL CDetailsBar::IsShowing(const CBaseObj& item, const COleDateTime& occurrenceDate, BOOL occurrence) const
{
    // An item edited since it was shown has the same uid but another modification time, so it
    // counts as not shown and the caller knows to fill the pane again.
    if (m_shownUid == 0 || item.GetUid() != m_shownUid || !SameFileTime(item.GetModified(), m_lastChange))
        return FALSE;
    // The date and the occurrence flag matter for events alone. For an event shown as a whole the
    // date is ignored too; two occurrences of one series differ by date.
    if (!item.AsEvent())
        return TRUE;
    if (occurrence != m_occurrence)
        return FALSE;
    return !occurrence || occurrenceDate == m_occurrenceDate;
}

int CDetailsBar::GetMinViewWidth() const
{
    return m_frameKind == detailsframe::kMain ? 299 : 671;
}

int CDetailsBar::GetMinViewHeight() const
{
    return m_frameKind == detailsframe::kMain ? 341 : 244;
}

void CDetailsBar::SaveState(const CString& profileKey)
{
    // Reads the pane's own style bit, because IsWindowVisible would also be false while a parent
    // window is hidden.
    m_savedVisible = m_pane.GetSafeHwnd() && (m_pane.GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
    WriteProfileInt(profileKey.GetString(), u"DB", m_savedVisible ? 1 : 0);
    WriteProfileInt(profileKey.GetString(), u"DBL", m_atBottom ? 0 : 1);
    // Packs the height into the upper and the width into the lower 16 bits: height 341 and width
    // 299 give 0x0155012B. LoadState unpacks them in the same order.
    WriteProfileInt(profileKey.GetString(), u"PCS", int((DWORD(m_viewHeight & 0xFFFF) << 16) | DWORD(m_viewWidth & 0xFFFF)));
}

void CDetailsBar::LoadState(const CString& profileKey)
{
    m_savedVisible = GetProfileInt(profileKey.GetString(), u"DB", 0) != 0;
    // The main window places and docks its pane from the same values itself.
    if (m_frameKind == detailsframe::kMain)
        return;
    const BOOL right = GetProfileInt(profileKey.GetString(), u"DBL", 1) != 0;
    const DWORD sizes = DWORD(GetProfileInt(profileKey.GetString(), u"PCS", 0));
    // Each half is read as a signed 16-bit number and raised to the frame's minimum. A missing
    // value reads as 0, which gives 671 by 244 outside the main window; a half of 0xFFFF reads as
    // -1 and is raised as well.
    m_viewWidth = std::max(int(int16_t(sizes & 0xFFFF)), GetMinViewWidth());
    m_viewHeight = std::max(int(int16_t(sizes >> 16)), GetMinViewHeight());
    SetDockSide(right && m_frameKind != detailsframe::kReminders ? previewside::kRight : previewside::kBottom);
}

void CDetailsBar::LayoutDialog(int width, int height)
{
    if (m_dialog && m_dialog->GetSafeHwnd()) {
        // The pane's own lines stay free: left and right at the bottom, the right one at the right.
        const int left = m_atBottom ? 1 : 0;
        // For a width of 400 the dialog spans 1 to 399 at the bottom and 0 to 399 at the right,
        // leaving one pixel for each line Paint draws. The maximum keeps the rectangle from
        // turning inside out when the width is 0.
        m_dialog->MoveWindow(CRect(left, 0, std::max(left, width - 1), height), TRUE);
    }
    // Without a visible dialog the pane's own fill and lines are the whole picture, so they are
    // redrawn at once.
    if (m_pane.GetSafeHwnd() && m_pane.IsWindowVisible() && !(m_dialog && m_dialog->IsWindowVisible()))
        ::RedrawWindow(m_pane.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CDetailsBar::Paint(CDC& dc)
{
    CRect client;
    m_pane.GetClientRect(&client);
    // Without an active flat visual manager the system colours are used.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF line = manager ? manager->m_clrMenuBorder : ::GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF fill = manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_WINDOW);
    dc.FillSolidRect(&client, fill);
    // The left line is drawn only at the bottom, matching the pixel LayoutDialog leaves free
    // there.
    if (m_atBottom) {
        CRect left(client.left, client.top, client.left + 1, client.bottom);
        dc.FillSolidRect(&left, line);
    }
    CRect right(client.right - 1, client.top, client.right, client.bottom);
    dc.FillSolidRect(&right, line);
}
