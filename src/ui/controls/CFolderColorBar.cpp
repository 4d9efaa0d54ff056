/*
 * Builds, lays out and draws a colour grid whose state lives in the shared folder colour pick
 * rather than in the bar. Rebuild turns the pick into cells with at most one checked,
 * AdjustLocations gives them rectangles, and DrawCell paints them. OnSendCommand writes a choice
 * back to the pick, updates the parent button and then sends the command. CalcSize and
 * AdjustLocations must agree on margins, cell size and label height, or rows will wrap differently
 * from the computed size.
 */
#include "ui/controls/CFolderColorBar.h"

#include "draw/FlatShapes.h"
#include "featurepack/CMFCColorMenuButton.h"
#include "featurepack/CMenuImages.h"
#include "items/FolderColorPalette.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/SystemColors.h"
#include "ui/controls/FolderColorPick.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNAMIC(CFolderColorBar, CMFCColorBar)

namespace {
constexpr COLORREF kNone = 0xFFFFFFFF;

// A pair the bar can show as a cell: a colour, not "None" nor nothing picked.
bool IsColorPair(COLORREF background) { return background != kNone && background != kNoColorPicked; }
} // namespace

CFolderColorBar::CFolderColorBar(const std::vector<COLORREF>& colors, LPCWSTR automaticText, LPCWSTR otherText,
                                 int columns, UINT commandId, BOOL visualManagerStyle)
    : CMFCColorBar(colors, SharedFolderColorPick().background, automaticText, otherText, kNone, commandId, columns),
      m_bVisualManagerStyle(visualManagerStyle)
{
    // The base constructor received only the background; this call makes the cells with their text
    // colours and the check mark.
    CFolderColorBar::Rebuild();
}

int CFolderColorBar::Margin() const { return 4; }

SIZE CFolderColorBar::CellSize() const
{
    // The last pixel of each cell is the gap to its neighbour, as DrawCell fills one less each
    // way. At 96 DPI a cell is 21 pixels, at 144 DPI 31.
    return SIZE{MulDiv(20, int(GetDpiForSystem()), 96) + 1, MulDiv(20, int(GetDpiForSystem()), 96) + 1};
}

int CFolderColorBar::LabelHeight() const { return MulDiv(20, int(GetDpiForSystem()), 96) + 7; }

// Recreates all cells from the shared pick, so earlier cell indexes must not be relied on. The
// order is the optional automatic cell, one cell per colour, then the optional other-colours cell
// with the custom cell directly after it.
void CFolderColorBar::Rebuild()
{
    const FolderColorPick& pick = SharedFolderColorPick();
    m_color = pick.background;
    m_cells.clear();
    m_nHot = -1;
    m_nOtherIndex = m_nCustomIndex = -1;
    bool matched = false;
    if (!m_strAutoColor.IsEmpty()) {
        // The "matched" flag carries through the rest of the build so that only the first fitting
        // cell is checked.
        Cell none{Cell::Automatic, kNone, {}, kNone};
        none.checked = pick.background == kNone;
        matched = none.checked;
        m_cells.push_back(none);
    }
    for (size_t i = 0; i < m_colors.size(); ++i) {
        Cell cell{Cell::Color, RGB(255, 255, 255), {}, RGB(0, 0, 0)};
        // Only the number of entries in m_colors counts here; the pair itself comes from the
        // palette by index. An index without an entry becomes black on white.
        if (!GetColorPaletteEntry(int(i), cell.color, cell.text)) {
            cell.color = RGB(255, 255, 255);
            cell.text = RGB(0, 0, 0);
        }
        // Both halves must agree: a pick with a palette background but another text colour matches
        // no cell and ends up in the custom cell.
        cell.checked = !matched && cell.color == pick.background && cell.text == pick.text;
        matched = matched || cell.checked;
        m_cells.push_back(cell);
    }
    if (!m_strOtherColor.IsEmpty()) {
        m_nOtherIndex = int(m_cells.size());
        m_cells.push_back(Cell{Cell::Other, 0, {}});
        // The current pair when it is none of the palette's, else the window colours, not shown.
        m_nCustomIndex = int(m_cells.size());
        Cell custom{Cell::Color, GetSysColor(COLOR_WINDOW), {}, GetSysColor(COLOR_WINDOWTEXT)};
        if (!matched && IsColorPair(pick.background)) {
            custom.color = pick.background;
            custom.text = pick.text;
            custom.checked = true;
        } else {
            custom.hidden = true;
        }
        m_cells.push_back(custom);
    }
    if (m_hWnd) {
        AdjustLocations();
        Invalidate(FALSE);
    }
}

BOOL CFolderColorBar::IsCustomPairShown() const
{
    // Without an other-colours button the index is -1 and there is no custom cell to look at.
    return m_nCustomIndex >= 0 && !m_cells[size_t(m_nCustomIndex)].hidden;
}

COLORREF CFolderColorBar::GetCellText(int index) const
{
    return index >= 0 && index < int(m_cells.size()) ? m_cells[size_t(index)].text : kNoColorPicked;
}

int CFolderColorBar::SelectedIndex() const
{
    // Hidden cells are passed over, so the result is an index the user can see checked.
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].checked && !m_cells[i].hidden)
            return int(i);
    return -1;
}

// Rows are rounded up: 25 colours in 10 columns make 3. At 96 DPI with both labels that gives a
// width of 8 + 210 - 1 = 217 and a height of 63 + 4 + 54 = 121. The margin counts once in the
// height, as the layout starts 4 pixels down and ends flush with the bottom.
SIZE CFolderColorBar::CalcSize() const
{
    const SIZE cell = CellSize();
    const int columns = std::max(1, m_nNumColumns);
    const int rows = (int(m_colors.size()) + columns - 1) / columns;
    int height = cell.cy * rows + Margin();
    height += (m_strAutoColor.IsEmpty() ? 0 : LabelHeight()) + (m_strOtherColor.IsEmpty() ? 0 : LabelHeight());
    return SIZE{2 * Margin() + cell.cx * columns - 1, height};
}

void CFolderColorBar::AdjustLocations()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(Margin(), Margin());
    const SIZE cell = CellSize();
    const int label = LabelHeight(), half = Margin() / 2;
    int x = client.left, y = client.top;
    bool rowOpen = false;
    // Closes a partly filled or full colour row; with none open it only returns x to the left, so
    // a label at the top adds no blank row.
    auto endRow = [&] {
        if (rowOpen)
            y += cell.cy;
        rowOpen = false;
        x = client.left;
    };
    for (size_t i = 0; i < m_cells.size(); ++i) {
        Cell& c = m_cells[i];
        if (int(i) == m_nCustomIndex)
            continue; // placed with the other-colours button
        if (c.kind != Cell::Color) {
            endRow();
            CRect row(client.left + half, y, client.right - half, y + label);
            if (c.kind == Cell::Other && IsCustomPairShown()) {
                // The label gives up one cell's width to the custom cell. At 96 DPI, with the
                // client's inner right edge at 213, the label ends at 190 and the cell spans 192
                // to 213, 3 pixels below the label's top.
                row.right -= cell.cx;
                // In the freed space at the row's right end, centred on the row.
                const int top = y + (label - cell.cy) / 2;
                m_cells[size_t(m_nCustomIndex)].rect = CRect(row.right + half, top, row.right + half + cell.cx, top + cell.cy);
            }
            c.rect = row;
            y += label;
            continue;
        }
        // The cell's gap pixel may pass the edge. In the 217 pixel bar the tenth cell starts at
        // 193 and 193 + 20 = 213 still fits, while an eleventh at 214 wraps.
        if (rowOpen && x + cell.cx - 1 > client.right)
            endRow();
        c.rect = CRect(x, y, x + cell.cx, y + cell.cy);
        x += cell.cx;
        rowOpen = true;
    }
    // An empty rectangle keeps a hidden custom cell from holding on to a place from an earlier
    // layout.
    if (m_nCustomIndex >= 0 && !IsCustomPairShown())
        m_cells[size_t(m_nCustomIndex)].rect = CRect();
}

void CFolderColorBar::OnSendCommand(int index)
{
    if (index < 0 || index >= int(m_cells.size()))
        return;
    const Cell cell = m_cells[size_t(index)];
    FolderColorPick& pick = SharedFolderColorPick();
    if (cell.kind == Cell::Other) {
        // The opener asks for the custom colours; the current pair stays as it is.
        pick.customChosen = true;
    } else if (cell.kind == Cell::Automatic) {
        // "None" sets both halves to the value that Rebuild compares with to check the automatic
        // cell.
        pick.background = pick.text = kNone;
    } else {
        pick.background = cell.color;
        pick.text = cell.text;
    }
    m_color = pick.background;
    if (m_pParentBtn)
        m_pParentBtn->SetColor(m_color);
    CMFCColorMenuButton::SetColorByCmdID(m_nCommandID, m_color);
    // The command id and both windows are copied first because closing the pop-up may end the
    // bar's life. A true result from ClosePopup therefore also skips the repaint.
    const UINT command = m_nCommandID;
    HWND target = m_hOwner, self = m_hWnd;
    // Nothing of the bar is touched once its pop-up is closed.
    if (!ClosePopup())
        Invalidate(FALSE);
    // The owner is checked again here, since the calls above may have destroyed it. The command
    // goes last, so its handler finds the pick already updated.
    if (target && ::IsWindow(target))
        ::SendMessageW(target, WM_COMMAND, MAKEWPARAM(command, 0), LPARAM(self));
}

LRESULT CFolderColorBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted rather than sent, so the bar's destruction does not wait for the other window's
    // handler.
    if (message == WM_DESTROY && m_hNotify && ::IsWindow(m_hNotify))
        ::PostMessageW(m_hNotify, WM_FOLDER_COLOR_MENU_CLOSED, 0, 0);
    return CMFCColorBar::WindowProc(message, wParam, lParam);
}

void CFolderColorBar::DrawCell(HDC dc, const Cell& cell, bool hot, bool selected) const
{
    // "flat" stays null if the style is off or no such manager is active, and each colour below
    // then falls back to a system colour.
    CVLMFCVisualManagerFlat* flat = m_bVisualManagerStyle ? CVLMFCVisualManagerFlat::GetActive() : nullptr;
    const COLORREF frameOuter = flat ? flat->m_clrMenuHighlightBorder : GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF frameInner = flat ? flat->m_clrMenuBackground : GetSysColor(COLOR_WINDOW);
    CRect r = cell.rect;
    if (cell.kind == Cell::Color) {
        CRect fill(r.left, r.top, r.right - 1, r.bottom - 1);
        FillSolid(dc, fill, cell.color);
        if (cell.checked) {
            // The manager's check glyph is drawn with the cell's text colour selected into the DC;
            // the fallback image is the white one whatever the pair. The old colour is put back
            // afterwards.
            const COLORREF old = SetTextColor(dc, cell.text);
            if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
                manager->DrawMenuCheckGlyph(dc, fill);
            else
                CMenuImages::Draw(dc, CMenuImages::IdCheck, fill, CMenuImages::ImageWhite);
            SetTextColor(dc, old);
        }
        // Two nested frames, the highlight outside and the background colour inside, keep the hot
        // mark visible on a cell of similar colour.
        if (hot) {
            FrameSolid(dc, fill, frameOuter);
            CRect inner = fill;
            inner.DeflateRect(1, 1);
            FrameSolid(dc, inner, frameInner);
        }
        return;
    }
    // A disabled bar shows no hot fill, but a selected label keeps its frame.
    const bool disabled = !IsWindowEnabled();
    if (hot && !disabled)
        FillSolid(dc, r, flat ? flat->m_clrMenuHighlight : GetSysColor(COLOR_HIGHLIGHT));
    if ((hot && !disabled) || selected)
        FrameSolid(dc, r, frameOuter);
    COLORREF text;
    if (disabled)
        text = flat ? flat->m_clrMenuTextDisabled : GetSysColor(COLOR_GRAYTEXT);
    else if (hot)
        text = flat ? flat->m_clrMenuTextHighlighted : GetSysColor(COLOR_HIGHLIGHTTEXT);
    else
        text = flat ? flat->m_clrMenuText : GetSysColor(COLOR_MENUTEXT);
    const CString& label = cell.kind == Cell::Automatic ? m_strAutoColor : m_strOtherColor;
    r.DeflateRect(2, 0);
    DrawLabel(dc, r, label, text);
}
