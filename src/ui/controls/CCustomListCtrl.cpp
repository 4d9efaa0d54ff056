/*
 * Colours a list view and its header from a colour set and keeps a custom scroll bar in step with
 * it. The header is attached on creation or subclassing, SetColors pushes the colours into the
 * control, and the scroll handlers let the list move first and then synchronise the drawn bar.
 * Selected rows get their colours during custom draw.
 */
#include "ui/controls/CCustomListCtrl.h"

#include "controls/ControlStyles.h"
#include "draw/FlatShapes.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarSync.h"
#include "ui/extensions/FlatPalette.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CCustomListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CCustomListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MOUSEWHEEL, OnScrollChange)
    ON_MESSAGE(WM_HSCROLL, OnScrollChange)
    ON_MESSAGE(WM_SIZE, OnScrollChange)
    ON_MESSAGE(WM_VSCROLL, OnVScroll)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

CCustomListCtrl::~CCustomListCtrl()
{
    // Detached while the member still exists, so the header window is not left pointing at a
    // destroyed object.
    if (m_header.m_hWnd)
        m_header.UnsubclassWindow();
}

// Reached from both creation and subclassing; the check makes a second call harmless, and a list
// without a header yet can be tried again.
void CCustomListCtrl::AttachHeader()
{
    if (m_header.m_hWnd)
        return;
    if (HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)))
        m_header.SubclassWindow(header);
}

void CCustomListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    AttachHeader();
}

int CCustomListCtrl::OnCreate(CREATESTRUCTW*)
{
    if (Default() == -1)
        return -1;
    AttachHeader();
    return 0;
}

void CCustomListCtrl::OnDestroy()
{
    // Removed while the window handle is still valid.
    CustomScrollBar_Uninstall(m_hWnd);
    Default();
}

void CCustomListCtrl::SetColors(const ControlColorSet* colors, COLORREF background)
{
    m_pColors = colors;
    m_background = background;
    m_header.m_bThemed = colors != nullptr;
    if (!m_hWnd)
        return;
    const COLORREF back = colors ? background : GetSysColor(COLOR_WINDOW);
    const COLORREF text = colors ? colors->text : GetSysColor(COLOR_WINDOWTEXT);
    // The list keeps separate colours for its area and for the background behind item text, so
    // both must be set.
    SendMessage(LVM_SETBKCOLOR, 0, LPARAM(back));
    SendMessage(LVM_SETTEXTBKCOLOR, 0, LPARAM(back));
    SendMessage(LVM_SETTEXTCOLOR, 0, LPARAM(text));
    if (m_header.m_hWnd) {
        m_header.SetVisualManagerColors(colors != nullptr);
        m_header.Invalidate();
    }
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const bool wanted = manager && manager->m_bODS;
    // Updates the bar only when its presence differs from what the manager wants.
    if (wanted != (CustomScrollBar_GetState(m_hWnd) != nullptr))
        CustomScrollBar_Update(m_hWnd);
    Invalidate();
}

LRESULT CCustomListCtrl::OnScrollChange(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    CustomScrollBar_SyncFromWindow(m_hWnd);
    return result;
}

// The list view scrolls by rows: a dragged drawn thumb moves it by as many rows as the thumb moved.
LRESULT CCustomListCtrl::OnVScroll(WPARAM wParam, LPARAM lParam)
{
    // A drag from position 10 to 14 becomes four SB_LINEDOWN steps. They go straight to the
    // default procedure, so the bar is synchronised once at the end and not per step.
    if (LOWORD(wParam) == SB_THUMBTRACK && CustomScrollBar_GetState(m_hWnd)) {
        const int wanted = int(short(HIWORD(wParam)));
        const int now = GetScrollPos(m_hWnd, SB_VERT);
        const WPARAM step = wanted < now ? SB_LINEUP : SB_LINEDOWN;
        for (int i = std::abs(wanted - now); i > 0; --i)
            DefWindowProc(WM_VSCROLL, step, 0);
        CustomScrollBar_SyncFromWindow(m_hWnd);
        return 0;
    }
    return OnScrollChange(wParam, lParam);
}

// A selected row of a list without the focus is tinted towards the set's selection, so that the set's
// text stays readable on it (the plain list view's light tint suits only light backgrounds).
void CCustomListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    if (!m_pColors)
        return;
    // Item stages arrive only if this first stage asks for them.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && (draw->nmcd.uItemState & CDIS_SELECTED) &&
        draw->clrTextBk != GetSysColor(COLOR_HIGHLIGHT) && draw->clrTextBk != m_background) {
        draw->clrTextBk = MixColors(m_pColors->selection, m_background, 45);
        draw->clrText = m_pColors->text;
    }
}
