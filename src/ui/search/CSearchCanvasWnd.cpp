/*
 * Stacks the criteria bar above the results view and keeps the two in step. On WM_CREATE the bar
 * is built first, because the results take their columns from the kind it starts with; if either
 * fails, the window is not created. Later the bar's callback passes a newly chosen kind to the
 * results, and commands go up to the parent window.
 */
#include "ui/search/CSearchCanvasWnd.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/DateTimeControl.h"
#include "controls/EditControl.h"
#include "controls/StaticControl.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "draw/CDC.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/ViewSession.h"

#include <algorithm>

namespace {

// Scales a length given for 96 dpi: at 144 dpi, 100 becomes 150.
int CanvasPx(int pixels)
{
    return MulDiv(pixels, int(GetDpiForSystem()), 96);
}

} // namespace

BOOL CSearchCanvasWnd::CreateCriteria()
{
    // SetItemManager must come before the window is created: the pointer is handed on here and in
    // CreateResults, and a later change reaches neither child.
    m_criteria.SetItemManager(m_items);
    // The bar's template holds every kind of control the program's start registers; a window made
    // before that (or without it) registers them here.
    RegisterComboBoxClass();
    RegisterEditClass();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterDateTimeClass();
    if (!m_criteria.Create(this, kCriteriaId, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kCriteriaId))
        return FALSE;
    // InitControls does not fire this callback for the starting kind, so CreateResults applies
    // that kind itself.
    m_criteria.m_onKindChanged = [this](int kind) { OnKindChanged(kind); };
    m_criteria.InitControls();
    // The template's width, before the layout stretches the bar over the canvas.
    CRect bar;
    m_criteria.GetWindowRect(&bar);
    m_criteriaWidth = bar.Width();
    return TRUE;
}

BOOL CSearchCanvasWnd::CreateResults()
{
    // The user is worked out from the view's own database manager, so the view gets the item
    // manager first, with an empty user, and the user in a second call.
    m_view.SetContext(m_items, CString(), 0);
    if (m_items)
        m_view.SetContext(m_items, ViewUserOf(*m_view.GetDbManager(), CString()), 0);
    if (!m_view.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0},
                         this, CSearchViewWnd::kControlId)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"ANew\\SearchCanvasWnd: the search results could not be created."));
        return FALSE;
    }
    // The results show the columns of the kind the bar starts with.
    OnKindChanged(m_criteria.GetKind());
    return TRUE;
}

int CSearchCanvasWnd::CriteriaHeight() const
{
    CRect bar;
    if (m_criteria.m_hWnd)
        m_criteria.GetWindowRect(&bar);
    return bar.Height() > 0 ? bar.Height() : CanvasPx(100);
}

int CSearchCanvasWnd::CriteriaWidth() const
{
    // Measured before the first layout; the bar's present width would only be the canvas's.
    return m_criteriaWidth > 0 ? m_criteriaWidth : CanvasPx(590);
}

void CSearchCanvasWnd::Layout(int width, int height)
{
    // An empty size, as when minimized, leaves the children where they were.
    if (width <= 0 || height <= 0)
        return;
    const int top = CriteriaHeight();
    if (m_criteria.m_hWnd)
        m_criteria.MoveWindow(CRect(0, 0, width, top), TRUE);
    // With a canvas 300 high and a bar of 100, the results get 200; a canvas lower than the bar
    // gives them 0, not a negative height.
    if (m_view.m_hWnd)
        ::MoveWindow(m_view.m_hWnd, 0, top, width, std::max(0, height - top), TRUE);
}

void CSearchCanvasWnd::OnKindChanged(int kind)
{
    // Fresh parameters carry only the kind, so earlier criteria are dropped together with the rows
    // found by them.
    CSearchItemsParams criteria;
    criteria.m_kind = kind;
    m_view.SetSearchParams(criteria);
    if (CBaseTable* table = m_view.GetSearchTable())
        table->DeleteAllVisualItems();
    ::RedrawWindow(m_view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CSearchCanvasWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        if (result == -1 || !CreateCriteria() || !CreateResults())
            return -1;
        return result;
    }
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        // The criteria bar gives the focus to its last focused control, else the results take it.
        if (m_criteria.m_hWnd)
            m_criteria.SetFocus();
        else if (m_view.m_hWnd)
            m_view.SetFocus();
        return 0;
    case WM_ERASEBKGND: {
        CRect client;
        GetClientRect(&client);
        CDC dc;
        dc.m_hDC = reinterpret_cast<HDC>(wParam);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        dc.FillSolidRect(&client, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_BTNFACE));
        // The device context belongs to the sender, so it is taken out of the wrapper before the
        // wrapper is destroyed.
        dc.m_hDC = nullptr;
        return TRUE;
    }
    case WM_COMMAND:
        // The bar's buttons are the window's.
        if (HWND frame = ::GetParent(m_hWnd))
            return ::SendMessageW(frame, message, wParam, lParam);
        return 0;
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
