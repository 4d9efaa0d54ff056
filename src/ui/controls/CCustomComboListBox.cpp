#include "ui/controls/CCustomComboListBox.h"

#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/ControlFrame.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarSync.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CCustomComboListBox, CListBox)

BEGIN_MESSAGE_MAP(CCustomComboListBox, CListBox)
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
    ON_MESSAGE(WM_VSCROLL, OnScrollChange)
    ON_MESSAGE(WM_MOUSEWHEEL, OnScrollChange)
    ON_MESSAGE(WM_SIZE, OnScrollChange)
END_MESSAGE_MAP()

void CCustomComboListBox::SetColors(const ControlColorSet* colors)
{
    m_pColors = colors;
    if (!m_hWnd)
        return;
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const bool wanted = colors && manager && manager->m_bODS;
    const bool installed = CustomScrollBar_GetState(m_hWnd) != nullptr;
    // Bars the manager's switches asked for stay while they are on, with or without a set.
    if (wanted != installed)
        CustomScrollBar_Update(m_hWnd);
}

void CCustomComboListBox::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    if (m_pCombo)
        m_pCombo->DrawItem(drawItem);
}

void CCustomComboListBox::OnDestroy()
{
    CustomScrollBar_Uninstall(m_hWnd);
    Default();
}

BOOL CCustomComboListBox::OnEraseBkgnd(CDC* dc)
{
    if (!m_pColors)
        return BOOL(Default());
    if (m_pColors->inForce) {
        RECT client;
        GetClientRect(&client);
        FillSolid(*dc, client, m_pColors->window);
    }
    return TRUE;
}

void CCustomComboListBox::PaintBorder(HDC windowDc)
{
    PaintFrameOutsideClient(m_hWnd, windowDc, m_pColors->frame);
}

LRESULT CCustomComboListBox::OnNcPaint(WPARAM, LPARAM)
{
    const LRESULT result = Default(); // the scroll bars, drawn or standard
    if (m_pColors) {
        HDC dc = GetWindowDC(m_hWnd);
        PaintBorder(dc);
        ReleaseDC(m_hWnd, dc);
    }
    return result;
}

// Owner-drawn lists paint every item through the combo box; a list that paints its own items (an
// editable combo's) takes the set's colours here.
HBRUSH CCustomComboListBox::CtlColor(CDC* dc, UINT)
{
    if (!m_pColors)
        return nullptr;
    if (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    dc->SetTextColor(m_pColors->text);
    dc->SetBkColor(m_pColors->window);
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(m_pColors->window);
    return m_brush;
}

LRESULT CCustomComboListBox::OnScrollChange(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    CustomScrollBar_SyncFromWindow(m_hWnd);
    return result;
}

// The list's picture taken for its opening: the drawn scroll bars and the border join the default
// print, which knows neither.
LRESULT CCustomComboListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRINT && (lParam & PRF_NONCLIENT) && m_pColors &&
        (!(lParam & PRF_CHECKVISIBLE) || IsWindowVisible())) {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        HDC dc = reinterpret_cast<HDC>(wParam);
        CustomScrollBar_PaintInto(m_hWnd, dc);
        PaintBorder(dc);
        return result;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
