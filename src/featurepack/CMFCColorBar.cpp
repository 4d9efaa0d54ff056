/*
 * Turns a list of colours and two optional labels into cells, lays them out in rows and lets mouse
 * or keyboard choose one. Rebuild fills m_cells, AdjustLocations gives each cell its rectangle,
 * and hit testing, the hot cell and painting share indices into that list. A choice runs through
 * OnSendCommand, which stores the colour, informs the menu button, closes the pop-up and tells the
 * owner last. m_bClosing keeps focus changes caused by closing or by the colour dialog from
 * cancelling the bar.
 */
#include "featurepack/CMFCColorBar.h"

#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCColorMenuButton.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/ColorDialog.h"
#include "platform/window/Display.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>

namespace {

// One chooser serves every bar in the program.
CMFCColorBar::ColorChooser g_chooser = nullptr;

// Measures are given for 96 DPI: 20 stays 20 there and becomes 30 at 144 DPI. kLabelExtra is added
// without scaling.
int ColorBarScaled(int value) { return MulDiv(value, int(GetDpiForSystem()), 96); }
constexpr int kBarMargin = 4;
constexpr int kCell = 20;
constexpr int kLabelExtra = 7;

} // namespace

BEGIN_MESSAGE_MAP(CMFCColorBar, CMFCPopupMenuBar)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SIZE()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CMFCColorBar::SetColorChooser(ColorChooser chooser) { g_chooser = chooser; }

// The column count must stay above zero, because CalcSize and MoveHot divide by it.
CMFCColorBar::CMFCColorBar(const std::vector<COLORREF>& colors, COLORREF selected, LPCWSTR automaticText,
                           LPCWSTR otherText, COLORREF automaticColor, UINT commandId, int columns)
    : m_colors(colors), m_color(selected), m_colorAutomatic(automaticColor),
      m_strAutoColor(automaticText ? automaticText : u""), m_strOtherColor(otherText ? otherText : u""),
      m_nCommandID(commandId), m_nNumColumns(columns > 0 ? columns : 8)
{
    m_nGutterWidth = 0; // cells, no images
    // Named with its class because a virtual call from a constructor does not reach a derived
    // override. No window exists yet, so nothing is placed.
    CMFCColorBar::Rebuild();
}

std::vector<COLORREF> CMFCColorBar::GetDefaultColors()
{
    return {RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
            RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
            RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
            RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
            RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
            RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
            RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
            RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255)};
}

// The order automatic, colours, other is fixed: MoveHot works out its indices from it.
void CMFCColorBar::Rebuild()
{
    m_cells.clear();
    // The old index may lie beyond the new list.
    m_nHot = -1;
    if (!m_strAutoColor.IsEmpty())
        m_cells.push_back(Cell{Cell::Automatic, m_colorAutomatic, {}});
    for (COLORREF c : m_colors)
        m_cells.push_back(Cell{Cell::Color, c, {}});
    if (!m_strOtherColor.IsEmpty())
        m_cells.push_back(Cell{Cell::Other, 0, {}});
    // Without a window there is no client rectangle to lay out in; CreateBar places the cells
    // later.
    if (m_hWnd) {
        AdjustLocations();
        Invalidate(FALSE);
    }
}

// The bar keeps both pointers without owning the objects, so they must stay valid as long as it
// may use them.
void CMFCColorBar::SetPopupHost(CWnd* menu, CMFCColorMenuButton* button)
{
    m_pPopupMenu = menu;
    m_pParentBtn = button;
}

int CMFCColorBar::SelectedIndex() const
{
    // Only visible colour cells count, so the automatic button is not marked even if its colour
    // matches. Of equal colours the first wins, and the "none chosen" value equals no RGB colour.
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].kind == Cell::Color && !m_cells[i].hidden && m_cells[i].color == m_color)
            return int(i);
    return -1;
}

void CMFCColorBar::HotSelected()
{
    const int selected = SelectedIndex();
    if (selected >= 0)
        SetHot(selected);
}

SIZE CMFCColorBar::CalcSize() const
{
    const int cell = ColorBarScaled(kCell) + 1, label = ColorBarScaled(kCell) + kLabelExtra;
    const int margin = ColorBarScaled(kBarMargin);
    // Rounds up to whole rows: 40 colours in 8 columns give 47 / 8 = 5, and 41 give 6.
    const int rows = (int(m_colors.size()) + m_nNumColumns - 1) / m_nNumColumns;
    int height = cell * rows + 2 * margin;
    // At 96 DPI five rows need 21 * 5 + 8 = 113 pixels, and each label button adds 27 + 4, so both
    // bring the height to 175. AdjustLocations must use the same measures or the cells will not
    // fit.
    height += (m_strAutoColor.IsEmpty() ? 0 : label + margin) + (m_strOtherColor.IsEmpty() ? 0 : label + margin);
    return SIZE{2 * margin + cell * m_nNumColumns - 1, height};
}

void CMFCColorBar::AdjustLocations()
{
    const int cell = ColorBarScaled(kCell) + 1, label = ColorBarScaled(kCell) + kLabelExtra;
    const int margin = ColorBarScaled(kBarMargin);
    CRect client;
    GetClientRect(&client);
    int y = margin, column = 0;
    for (Cell& c : m_cells) {
        // A hidden cell takes no column, so the cells after it close up.
        if (c.hidden) {
            c.rect = CRect();
            continue;
        }
        if (c.kind == Cell::Color) {
            // At 96 DPI the cell in column 2 runs from 4 + 42 = 46 to 66: 20 pixels wide, with one
            // pixel left free before the next.
            c.rect = CRect(margin + column * cell, y, margin + (column + 1) * cell - 1, y + cell - 1);
            if (++column == m_nNumColumns) {
                column = 0;
                y += cell;
            }
            continue;
        }
        // A row that is not full is ended first, so a label button does not overlap its cells.
        if (column != 0) {
            column = 0;
            y += cell;
        }
        if (c.kind == Cell::Other)
            y += margin;
        // Label buttons span the client width, which is why OnSize lays the cells out again.
        c.rect = CRect(margin, y, client.right - margin, y + label);
        y += label + (c.kind == Cell::Automatic ? margin : 0);
    }
}

RECT CMFCColorBar::GetButtonRect(int index) const
{
    return index >= 0 && index < int(m_cells.size()) ? RECT(m_cells[index].rect) : RECT{};
}

BOOL CMFCColorBar::CreateBar(CWnd* parent, const RECT& rect, UINT id, DWORD style)
{
    m_bPopup = (style & WS_POPUP) != 0;
    // A command target set earlier is kept; the parent is only the fallback.
    if (!m_hOwner && parent)
        m_hOwner = parent->GetSafeHwnd();
    // A pop-up is created without parent or id, so m_hOwner alone links it to the window that
    // opened it.
    if (!CWnd::CreateEx(m_bPopup ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW : 0, nullptr, u"", style, rect,
                        m_bPopup ? nullptr : parent, m_bPopup ? 0 : id))
        return FALSE;
    AdjustLocations();
    return TRUE;
}

BOOL CMFCColorBar::ShowPopup(CWnd* owner, const RECT& anchor)
{
    m_hOwner = owner ? owner->GetSafeHwnd() : nullptr;
    const SIZE size = CalcSize();
    CRect rect(anchor.left, anchor.bottom, anchor.left + size.cx, anchor.bottom + size.cy);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    // A bar that would pass the bottom of the work area moves above the anchor. With an anchor
    // from 700 to 720, a height of 175 and a work area ending at 860, it would end at 895, so it
    // shifts by -195 and covers 525 to 700.
    if (GetMonitorInfoW(MonitorFromPoint(POINT{anchor.left, anchor.bottom}, 2), &info) &&
        rect.bottom > info.rcWork.bottom)
        rect.OffsetRect(0, anchor.top - size.cy - rect.top);
    // Still TRUE from an earlier closing, the flag would make the reopened bar ignore Escape and
    // the loss of focus.
    m_bClosing = FALSE;
    if (!CreateBar(nullptr, rect, 0, WS_POPUP | WS_VISIBLE | WS_BORDER))
        return FALSE;
    HotSelected();
    ::SetFocus(m_hWnd);
    return TRUE;
}

int CMFCColorBar::HitTest(POINT client) const
{
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (!m_cells[i].hidden && ::PtInRect(&m_cells[i].rect, client))
            return int(i);
    // Points in the gaps and margins belong to no cell.
    return -1;
}

void CMFCColorBar::SetHot(int index)
{
    // Mouse moves within one cell cause no repaint.
    if (index == m_nHot)
        return;
    m_nHot = index;
    Invalidate(FALSE);
}

void CMFCColorBar::OnSize(UINT, int, int) { AdjustLocations(); }

void CMFCColorBar::OnMouseMove(UINT, CPoint point) { SetHot(HitTest(point)); }

void CMFCColorBar::OnLButtonDown(UINT, CPoint point)
{
    // With the mouse captured for a pop-up, a press outside it is the user turning away.
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        Cancel();
}

void CMFCColorBar::OnLButtonUp(UINT, CPoint point)
{
    // The release decides, so the user can press on one cell and slide to another before letting
    // go.
    const int index = HitTest(point);
    if (index >= 0)
        OnSendCommand(index);
}

// Inside a dialog, arrows, Enter and Escape would otherwise go to the dialog's own navigation.
UINT CMFCColorBar::OnGetDlgCode() { return UINT(DLGC_WANTARROWS | DLGC_WANTALLKEYS); }

void CMFCColorBar::MoveHot(int key)
{
    const int count = int(m_cells.size());
    if (count == 0)
        return;
    // With no hot cell, the first arrow key only lands on the first one.
    if (m_nHot < 0) {
        SetHot(0);
        return;
    }
    const Cell& now = m_cells[m_nHot];
    int next = m_nHot;
    // Left and right walk the whole list, across row ends and onto the label buttons.
    if (key == VK_LEFT)
        next = m_nHot - 1;
    else if (key == VK_RIGHT)
        next = m_nHot + 1;
    else {
        // Up and down: the cell above or below in the grid, or the label button across the row.
        const int firstColor = m_strAutoColor.IsEmpty() ? 0 : 1;
        const int colors = int(m_colors.size());
        const int down = key == VK_DOWN ? 1 : -1;
        const int other = m_strOtherColor.IsEmpty() ? -1 : firstColor + colors;
        if (now.kind == Cell::Color && m_nHot - firstColor < colors) {
            // With the automatic button, 40 colours and 8 columns, hot index 10 is colour 9, and
            // down leads to colour 17 at index 18. From colour 35 down gives 43, past the end, so
            // the other button at 41 is taken; from colour 3 up gives -5, so the automatic button
            // is. Without that button the hot cell stays.
            const int i = m_nHot - firstColor + down * m_nNumColumns;
            if (i >= 0 && i < colors)
                next = firstColor + i;
            else
                next = down > 0 ? (other < 0 ? m_nHot : other) : (firstColor ? 0 : m_nHot);
        } else if (now.kind == Cell::Automatic) {
            next = down > 0 && colors ? firstColor : m_nHot;
        } else {
            // Up from the other button reaches the first cell of the last row: with 40 colours in
            // 8 columns (39 / 8) * 8 = 32.
            next = down < 0 && colors ? firstColor + ((colors - 1) / m_nNumColumns) * m_nNumColumns : m_nHot;
        }
    }
    // Stops left and right at both ends of the list instead of wrapping round.
    next = std::clamp(next, 0, count - 1);
    if (!m_cells[size_t(next)].hidden)
        SetHot(next);
}

void CMFCColorBar::OnKeyDown(UINT key, UINT, UINT)
{
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        MoveHot(int(key));
        break;
    case VK_RETURN:
    case VK_SPACE:
        if (m_nHot >= 0)
            OnSendCommand(m_nHot);
        break;
    case VK_ESCAPE:
        Cancel();
        break;
    default:
        break;
    }
}

void CMFCColorBar::OnKillFocus(CWnd* next)
{
    // A pop-up goes when the user turns to something else.
    if (m_bClosing)
        return;
    // A pop-up closes whichever window gets the focus. A bar inside a menu stays while the focus
    // moves to the menu or a window in it, and a plain child bar does nothing.
    if (m_bPopup)
        Cancel();
    else if (m_pPopupMenu && (!next || (next->GetSafeHwnd() != m_pPopupMenu->GetSafeHwnd() &&
                                        !::IsChild(m_pPopupMenu->GetSafeHwnd(), next->GetSafeHwnd()))))
        Cancel();
}

BOOL CMFCColorBar::ClosePopup()
{
    if (m_bClosing && !m_bPopup && !m_pPopupMenu)
        return FALSE;
    if (m_pPopupMenu) {
        // Set before the window is destroyed, because that can take the focus away and OnKillFocus
        // would start a second close.
        m_bClosing = TRUE;
        if (::IsWindow(m_pPopupMenu->GetSafeHwnd()))
            m_pPopupMenu->DestroyWindow();
        return TRUE;
    }
    if (m_bPopup) {
        m_bClosing = TRUE;
        DestroyWindow();
        return TRUE;
    }
    return FALSE;
}

void CMFCColorBar::Cancel()
{
    // A plain child bar has nothing to close, so Escape leaves it as it is.
    if (m_bClosing || (!m_bPopup && !m_pPopupMenu))
        return;
    ClosePopup();
}

void CMFCColorBar::OnSendCommand(int index)
{
    // A copy, so the kind and colour stay valid even if m_cells is rebuilt during the calls below.
    const Cell cell = m_cells[size_t(index)];
    HWND owner = m_hOwner;
    if (cell.kind == Cell::Other) {
        // With no colour chosen yet, the dialog starts on white.
        COLORREF chosen = m_color == 0xFFFFFFFF ? RGB(255, 255, 255) : m_color;
        m_bClosing = TRUE; // the dialog takes the focus
        int picked = 0;
        if (g_chooser) {
            picked = g_chooser(chosen, owner);
        } else {
            CHOOSECOLORW request{};
            request.lStructSize = sizeof(request);
            request.hwndOwner = owner;
            request.rgbResult = chosen;
            COLORREF custom[16] = {};
            request.lpCustColors = custom;
            request.Flags = CC_RGBINIT;
            picked = ChooseColorW(&request);
            chosen = request.rgbResult;
        }
        // Must be cleared before Cancel, which does nothing while the flag is set.
        m_bClosing = FALSE;
        if (!picked) {
            Cancel();
            return;
        }
        m_color = chosen;
    } else {
        m_color = cell.kind == Cell::Automatic ? m_colorAutomatic : cell.color;
    }
    // The derived class and the menu button get the colour before the owner is told, so the
    // owner's handler meets the finished state.
    OnColorTaken();
    if (m_pParentBtn)
        m_pParentBtn->SetColor(m_color);
    CMFCColorMenuButton::SetColorByCmdID(m_nCommandID, m_color);
    // Copied while the bar still exists, for the message sent after closing.
    const UINT command = m_nCommandID;
    HWND self = m_hWnd;
    // Nothing of the bar is touched once its pop-up is closed.
    if (!ClosePopup())
        Invalidate(FALSE);
    // Closing may have taken the owner's window along, so it is checked again.
    if (owner && ::IsWindow(owner))
        ::SendMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), LPARAM(self));
}

void CMFCColorBar::DrawCell(HDC dc, const Cell& cell, bool hot, bool selected) const
{
    const CRect r = cell.rect;
    if (cell.kind == Cell::Color) {
        FillSolid(dc, r, cell.color);
        FrameSolid(dc, r, GetSysColor(COLOR_BTNSHADOW));
        // The outer frame lies one pixel outside the cell, in the gap to its neighbours. A cell
        // both hot and selected shows the hot colour.
        if (selected || hot) {
            CRect outer = r;
            outer.InflateRect(1, 1);
            // The chosen colour is framed in the labels' ink, which reads on the bar in every theme.
            FrameSolid(dc, outer, selected && !hot ? LabelColour(false) : GetSysColor(COLOR_HIGHLIGHT));
            CRect inner = r;
            inner.DeflateRect(1, 1);
            FrameSolid(dc, inner, RGB(255, 255, 255));
        }
        return;
    }
    if (hot)
        FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    FrameSolid(dc, r, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    CRect text = r;
    if (cell.kind == Cell::Automatic) {
        // A swatch of the automatic colour before the label.
        const int side = r.Height() - 8;
        // A button 27 pixels high gets a swatch of 19, four pixels from the top, bottom and left;
        // the label is then centred in what remains.
        CRect swatch(r.left + 4, r.top + 4, r.left + 4 + side, r.top + 4 + side);
        FillSolid(dc, swatch, m_colorAutomatic);
        FrameSolid(dc, swatch, GetSysColor(COLOR_BTNSHADOW));
        text.left = swatch.right;
    }
    const CString& label = cell.kind == Cell::Automatic ? m_strAutoColor : m_strOtherColor;
    DrawLabel(dc, text, label, LabelColour(hot));
}

COLORREF CMFCColorBar::LabelColour(bool hot) const
{
    // The manager's colours for bar buttons.
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (!manager)
        return GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // The cast is needed because this method is const and the manager takes a pointer to a bar it
    // may change.
    return hot ? manager->GetHighlightedMenuItemTextColor()
               : manager->GetToolbarButtonTextColor(const_cast<CMFCColorBar*>(this), 0, FALSE, FALSE, FALSE);
}

void CMFCColorBar::DrawLabel(HDC dc, const CRect& rect, const CString& label, COLORREF colour) const
{
    // The interface font at the screen's DPI, one line, cut with an ellipsis.
    LOGFONTW face{};
    ::GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face);
    // A negative height asks for the character height: 9 points are 12 pixels at 96 DPI and 18 at
    // 144.
    face.lfHeight = -MulDiv(9, int(GetDpiForSystem()), 72);
    HFONT font = CreateFontIndirectW(&face);
    HGDIOBJ old = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, colour);
    CRect r = rect;
    DrawTextW(dc, label.GetString(), label.GetLength(), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    // The font must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

void CMFCColorBar::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnFillBarBackground(dc.GetSafeHdc(), this, client, client);
    else
        ::FillRect(dc.GetSafeHdc(), &client, GetSysColorBrush(COLOR_MENU));
    // Found once per paint and compared by index, so a colour that occurs twice is marked only
    // once.
    const int selected = SelectedIndex();
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (!m_cells[i].hidden)
            DrawCell(dc.GetSafeHdc(), m_cells[i], int(i) == m_nHot, int(i) == selected);
}
