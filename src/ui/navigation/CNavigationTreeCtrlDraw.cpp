// CNavigationTreeCtrl: the row geometry and the painting of each row (the control lays out rows,
// indents and image columns; the tree paints them).
#include "ui/navigation/CNavigationTreeCtrl.h"

#include "controls/CustomDraw.h"
#include "controls/TreeExpander.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "ui/common/CSymbolicIcons.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/ControlItemHeights.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/InterfaceResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <algorithm>

namespace {

// Lays out and paints the rows of the navigation tree. SetFonts must run first: it sizes the rows,
// gives the control empty image lists that reserve columns, and marks the button width as stale.
// When the control paints, OnCustomDraw fills the area below the rows, measures the button width
// if it is stale, and hands each row that has folder data to PaintRow, which draws the whole row
// itself. PaintRow and GetClippedNameTip place the name through the same TextOffset, so the
// tooltip lands on the painted text.
HIMAGELIST SharedGlyphs()
{
    const PV_DATA* resources = GetUiResources();
    return resources ? resources->m_imageLists[0] : nullptr;
}

// A missing or empty glyph list gives 0 by 0, which SetFonts passes on to the metrics as a glyph
// height of zero.
SIZE GlyphSize()
{
    int cx = 0, cy = 0;
    HIMAGELIST glyphs = SharedGlyphs();
    if (!glyphs || ImageList_GetImageCount(glyphs) == 0 || !ImageList_GetIconSize(glyphs, &cx, &cy))
        return SIZE{0, 0};
    return SIZE{cx, cy};
}

COLORREF InverseColor(COLORREF color)
{
    // Each channel is mirrored: RGB(255, 200, 0) becomes RGB(0, 55, 255).
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}

} // namespace

// The tree control does not destroy the lists it is given, so this class owns them. They are
// detached before being destroyed so the control never holds a dead handle, and the members are
// nulled so that a second call, from SetFonts or on destruction, finds nothing to free.
void CNavigationTreeCtrl::ReleaseImages()
{
    SetImageList(nullptr, TVSIL_NORMAL);
    SetImageList(nullptr, TVSIL_STATE);
    for (HIMAGELIST* list : {&m_normalImages, &m_stateImages})
        if (*list) {
            ImageList_Destroy(*list);
            *list = nullptr;
        }
}

// The drop target, selection and drawn scroll bars are taken down while the window and its items
// still exist. The image lists go last, after the control has handled the message itself.
LRESULT CNavigationTreeCtrl::OnDestroyMessage(WPARAM, LPARAM)
{
    m_dropTarget.Revoke(); // a tree made again under this object registers afresh
    SelectItem(nullptr);
    if (CustomScrollBar_GetState(m_hWnd))
        CustomScrollBar_Uninstall(m_hWnd);
    // The item handles die with the control; a kept one would later be compared and queried by the
    // tooltip code.
    m_tipItem = nullptr;
    const LRESULT result = Default();
    ReleaseImages();
    return result;
}

// Returns the part of the client area below the last row: the whole client area when there is no
// first row, an empty rectangle when the rows reach the bottom.
RECT CNavigationTreeCtrl::EmptyArea() const
{
    RECT client{};
    GetClientRect(&client);
    // Below the last row shown: the first one's place plus the rows that follow it, within the window.
    HTREEITEM first = GetFirstVisibleItem();
    RECT row{};
    if (first && GetItemRect(first, &row, FALSE)) {
        const int height = std::max(1, int(GetItemHeight()));
        // GetVisibleCount counts only rows that fit whole, hence the extra one; the second limit
        // is the window height in rows, rounded up. With rows of 20 in a window of 90 both give 5,
        // so a long tree is not walked to its end.
        const int shown = std::min<int>(int(GetVisibleCount()) + 1, (RectHeight(client) + height - 1) / height);
        int rows = 0;
        for (HTREEITEM item = first; item && rows < shown; item = GetNextVisibleItem(item))
            ++rows;
        // Three rows of 20 starting at 0 put the top at 60; five would give 100, which is held to
        // the bottom edge at 90 and leaves nothing to fill.
        client.top = std::min<LONG>(client.bottom, std::max<LONG>(client.top, row.top + rows * height));
    }
    return client;
}

LRESULT CNavigationTreeCtrl::OnEraseBackground(WPARAM wParam, LPARAM)
{
    // Only what no row covers.
    const RECT empty = EmptyArea();
    if (!IsRectEmpty(&empty))
        FillBackground(reinterpret_cast<HDC>(wParam), empty);
    // Nonzero reports the background as erased. The control's own erase is not called, which would
    // paint under rows that PaintRow fills anyway and make them flicker.
    return TRUE;
}

// Run again whenever something the metrics depend on changes: font, screen DPI, check boxes or
// colour boxes. The old image lists are dropped first because their size follows the new metrics.
void CNavigationTreeCtrl::SetFonts(HFONT font, HFONT boldFont)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (HWND tips = GetToolTips())
        ::SendMessageW(tips, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ReleaseImages();
    const bool checkBoxes = HasCheckBoxes() != FALSE;
    m_metrics = NavigationTreeMetrics::Compute(GetScreenDpiY(), int(GlyphSize().cy), AdjustTreeItemHeight(m_hWnd),
                                               checkBoxes);
    SetItemHeight(SHORT(m_metrics.itemHeight));
    const int box = m_metrics.box;
    // Neither list receives a picture here. They serve for their icon width, which makes the
    // control set the labels further right; PaintRow then draws the boxes in that space.
    if (m_showColourBoxes) {
        m_normalImages = ImageList_Create(box, box, ILC_COLOR32, 0, 0);
        SetImageList(m_normalImages, TVSIL_NORMAL);
    }
    if (checkBoxes) {
        m_stateImages = ImageList_Create(box, box, ILC_COLOR32, 1, 0);
        SetImageList(m_stateImages, TVSIL_STATE);
    }
    SetIndent(UINT(m_metrics.indent));
    // Only the handle is kept and nothing here deletes it, so the font must outlive its use by the
    // tree. Null is allowed: bold rows then use the ordinary font.
    m_boldFont = boldFont;
    // -1 means not measured yet, and OnCustomDraw measures at the next row. Zero is a finished
    // result meaning no button column.
    m_buttonAreaWidth = -1;
}

void CNavigationTreeCtrl::SetFilterText(const CString& text, BOOL redraw)
{
    // Lower-cased once here, so PaintName hands the search a lower-case text for every row. The
    // filter changes only how names are painted; no row is removed.
    m_filterText = text;
    m_filterText.MakeLower();
    if (redraw)
        Invalidate();
}

void CNavigationTreeCtrl::ComputeButtonMetrics()
{
    // Set before the early return so that a tree without buttons ends at 0, not at -1, and is not
    // measured again for each row.
    m_buttonAreaWidth = 0;
    HTREEITEM first = GetRootItem();
    if (!(GetStyle() & TVS_HASBUTTONS) || !first)
        return;
    RECT button{};
    TVGETITEMPARTRECTINFO part{first, &button, TVGIPR_BUTTON};
    int width = 0;
    if (SendMessage(TVM_GETITEMPARTRECT, 0, reinterpret_cast<LPARAM>(&part))) {
        width = RectWidth(button) + (HasCheckBoxes() ? 3 : 0);
    } else {
        RECT text{};
        GetItemRect(first, &text, TRUE);
        // Used when the control reports no button rectangle: what lies left of the first name,
        // less the colour box, is taken as the button area. The label's left edge moves with
        // horizontal scrolling, and the scroll position added below undoes that. With a box of 16,
        // a label at 40 gives 21; scrolled by 30 it is at 10, giving -9 + 30 = 21.
        width = int(text.left) - (m_showColourBoxes ? m_metrics.box : 0) - 3;
    }
    m_buttonAreaWidth = ::GetScrollPos(m_hWnd, SB_HORZ) + width;
}

// Also the plain fill that FillBackground falls back on when the flat style has no usable
// gradient.
COLORREF CNavigationTreeCtrl::PaneBackground() const
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->GetPaneBackgroundColor() : GetSysColor(COLOR_WINDOW);
}

COLORREF CNavigationTreeCtrl::ItemText(UINT state) const
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->GetItemTextColor(TRUE, state) : GetSysColor(COLOR_WINDOWTEXT);
}

// Distance from the control's label rectangle to where the name is drawn; the in-place editor uses
// it too. It can be negative: at 96 DPI with a box of 16 it is 2 - 16 - 3 = -17, which moves the
// name left into the column reserved for a box the row does not have. A row with a box gets 3, and
// a tree without boxes gets 4.
int CNavigationTreeCtrl::TextOffset(const CCtrlTreeFolderElem& data) const
{
    const int shift = MulDiv(2, GetScreenDpiX(), 96);
    if (!m_showColourBoxes)
        return shift + 2;
    const int overBoxColumn = shift - m_metrics.box - 3;
    if (data.m_itemKind == treeitemkind::kRoot || data.m_itemKind == treeitemkind::kFolderGroup ||
        data.m_folderType == 1)
        return overBoxColumn;
    // PaintRow applies the same group-tree or section test before it draws a box. Change both
    // together, or names will run over boxes.
    return IsGroupTree() || IsSectionFolder(&data) ? shift + 1 : overBoxColumn;
}

// Asking for CDRF_NOTIFYITEMDRAW at the first stage is what makes the control send the stage for
// each row. A row with an empty rectangle or without folder data keeps the default drawing; for
// the others CDRF_SKIPDEFAULT stops the control from painting over PaintRow's work.
void CNavigationTreeCtrl::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    const auto& draw = *reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // The control filled the window with one colour; below the rows goes the pane's background.
        const RECT empty = EmptyArea();
        if (!IsRectEmpty(&empty))
            FillBackground(draw.nmcd.hdc, empty);
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT || IsRectEmpty(&draw.nmcd.rc))
        return;
    const CCtrlTreeFolderElem* data = GetFolderData(reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec));
    if (!data)
        return;
    if (m_buttonAreaWidth == -1)
        ComputeButtonMetrics();
    PaintRow(draw.nmcd.hdc, draw, *data);
    *result = CDRF_SKIPDEFAULT;
}

// Paints in layers, each over the one before: background, selection, focus mark, expander, check
// box, colour box, name. The text colour must be settled by the selection step, since the focus
// mark, the expander and the name all use it.
void CNavigationTreeCtrl::PaintRow(HDC dc, const NMTVCUSTOMDRAW& draw, const CCtrlTreeFolderElem& data)
{
    const auto item = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
    const RECT& row = draw.nmcd.rc;
    const UINT itemState = GetItemState(item, TVIS_BOLD | TVIS_EXPANDED | TVIS_DROPHILITED | TVIS_CUT);
    const bool treeDisabled = !IsWindowEnabled();
    const bool hot = (draw.nmcd.uItemState & CDIS_HOT) != 0;
    const bool dropHighlight = (itemState & TVIS_DROPHILITED) != 0;
    // BeginFolderDrag sets the cut state on the row being dragged; leaving that row out here keeps
    // it from being filled like a selected one during the drag.
    const bool cut = (itemState & TVIS_CUT) != 0 && item != m_dragSourceItem;
    const bool disabled = (data.m_stateFlags & treeitemstate::kDisabled) != 0;
    const bool bold = (itemState & TVIS_BOLD) != 0;
    const bool focused = ::GetFocus() == m_hWnd;
    // While a name is edited no row shows a selection, and the edited row no name (the editor has it).
    const bool builtInEditor = GetEditControl() && ::IsWindowVisible(GetEditControl());
    const bool editing = builtInEditor || IsEditingLabel();
    // There are two possible editors: the class's own, which records its row in m_editedItem, and
    // the control's built-in one, which is taken to be on the selected row.
    const bool thisEdited = IsEditingLabel() ? item == m_editedItem : builtInEditor && item == GetSelectedItem();

    // Only the active folder's row shows as selected.
    UINT textState = draw.nmcd.uItemState & ~UINT(CDIS_SELECTED);
    // Bold is the mark of the active folder, so a row that is selected but not bold gets the
    // ordinary text colour.
    if (bold)
        textState |= draw.nmcd.uItemState & CDIS_SELECTED;
    if (disabled)
        textState |= CDIS_DISABLED;
    COLORREF text = ItemText(textState);

    FillBackground(dc, row);
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    auto fillSelection = [&](UINT state) {
        const COLORREF fill = manager ? manager->GetItemBackgroundColor(TRUE, state | (focused ? CDIS_FOCUS : 0))
                                      : GetSysColor(COLOR_HIGHLIGHT);
        // A colour of -1 means the theme has no fill for this state, and the background already
        // painted stays visible.
        if (fill != COLORREF(-1))
            FillSolid(dc, row, fill);
    };
    // A bold row is filled with its folder's own colour if that option is on and it has one, else
    // with the selection colour. Since the folder colour hides any hot fill, hot, drop target and
    // cut show there as a one-pixel frame in the inverse colour. Other rows are filled only when
    // hot, drop target or cut.
    if (!editing && !disabled) {
        if (bold) {
            if (m_colourFolders && data.m_itemKind == treeitemkind::kFolder && IsFolderColor(data.m_folderColor)) {
                RECT inside = row;
                if (hot || dropHighlight || cut) {
                    FrameSolid(dc, row, InverseColor(data.m_folderColor));
                    InflateRect(&inside, -1, -1);
                }
                FillSolid(dc, inside, data.m_folderColor);
                text = data.m_textColor;
            } else {
                fillSelection(hot || dropHighlight ? CDIS_HOT | CDIS_SELECTED : CDIS_SELECTED);
            }
        } else if (hot || dropHighlight || cut) {
            fillSelection(hot || dropHighlight ? CDIS_HOT : CDIS_SELECTED);
        }
    }

    // The row the keys act on carries the focus mark while the tree has the focus.
    if (focused && !editing && item == GetSelectedItem()) {
        RECT mark = row;
        // Drawn one pixel in, so it does not cover the inverse frame at the row's edge.
        InflateRect(&mark, -1, -1);
        FrameSolid(dc, mark, text);
    }

    RECT label{};
    GetItemRect(item, &label, TRUE);
    const int box = m_metrics.box;
    // The columns are counted leftwards from the label. With a box of 16 and a label at 100, the
    // colour box spans 83 to 99, the check box 65 to 81, and the expander's area ends at 65.
    const int colourColumn = m_showColourBoxes ? box + 3 : 0;
    const int checkColumn = HasCheckBoxes() ? box : 0;

    if (ItemHasChildren(item) && m_buttonAreaWidth > 0) {
        const int right = int(label.left) - colourColumn - checkColumn;
        const RECT area{right - m_buttonAreaWidth, row.top, right, row.bottom};
        // The trees' one expander (the platform's tree draws it too), in the names' colour.
        const bool expanded = (itemState & TVIS_EXPANDED) != 0;
        // The expander is a square no wider than its column. The added 1 below rounds an odd
        // remainder up: a side of 8 in a column of 19 starts at 6.
        const int side = std::min<int>(RectWidth(area), 2 * m_metrics.collapsedHeight);
        const int x = area.left + (RectWidth(area) - side + 1) / 2;
        const int y = area.top + (RectHeight(area) - side + 1) / 2;
        DrawTreeExpander(dc, RECT{x, y, x + side, y + side}, expanded, text);
    }

    if (checkColumn > 0) {
        const int right = int(label.left) - colourColumn;
        const RECT square{right - box, label.top + m_metrics.rowOffset, right, label.top + m_metrics.rowOffset + box};
        DrawCheckBox(dc, square, item, data, hot, treeDisabled || disabled);
    }

    const bool folderRow = data.m_itemKind == treeitemkind::kFolder || data.m_itemKind == treeitemkind::kContactGroup;
    if (m_showColourBoxes && folderRow && draw.iLevel > 0 && (IsGroupTree() || IsSectionFolder(&data)) &&
        FolderTypeHasBox(data.m_folderType)) {
        const RECT square{label.left - 1 - box, label.top + m_metrics.rowOffset, label.left - 1,
                          label.top + m_metrics.rowOffset + box};
        // A folder without a colour shows its glyph alone: a black square around it read as a frame
        // of its own.
        const bool hasColour = IsFolderColor(data.m_folderColor);
        if (hasColour) {
            FrameSolid(dc, square, ColourBoxFrameColor(data.m_folderColor));
            RECT inside = square;
            InflateRect(&inside, -1, -1);
            FillSolid(dc, inside, data.m_folderColor);
        }
        const int glyph = FolderTypeGlyph(data.m_folderType, disabled);
        const SIZE glyphSize = GlyphSize();
        // The Deleted Items folder is the desktop's bin in every tree, not the other items' clock.
        const bool bin = IsDeletedItemsFolder(data) &&
                         SUCCEEDED(CSymbolicIcons::Instance().Draw(dc, u"user-trash", square, int(glyphSize.cy), text));
        // Also the fallback when the bin icon could not be drawn. A negative index means the
        // folder type has no glyph.
        if (!bin && glyph >= 0 && SharedGlyphs())
            ImageList_Draw(SharedGlyphs(), glyph, dc, square.left + (box - glyphSize.cx) / 2,
                           square.top + (box - glyphSize.cy) / 2, ILD_TRANSPARENT);
    }

    if (!thisEdited) {
        RECT name = label;
        OffsetRect(&name, TextOffset(data), 0);
        // The control measured the label without the count PaintName may add, so the name may use
        // the rest of the row.
        name.right = std::max(name.right, row.right);
        // A name wider than the pane ends in an ellipsis at the pane's edge, not cut there.
        RECT client{};
        GetClientRect(&client);
        // A name that starts at or beyond the right edge is left alone; limiting it would turn its
        // rectangle inside out.
        if (client.right > name.left)
            name.right = std::min(name.right, client.right - 2);
        PaintName(dc, name, data, text, bold);
    }
}

// Without a filter the name is drawn in one call with its count. With one it is drawn in pieces so
// that matches can be highlighted, and neither count nor ellipsis appears. The font, background
// mode and text colour are put back at the end because the device context belongs to the control's
// paint cycle.
void CNavigationTreeCtrl::PaintName(HDC dc, RECT text, const CCtrlTreeFolderElem& data, COLORREF color, bool bold)
{
    HGDIOBJ oldFont =
        SelectObject(dc, bold && m_boldFont ? HGDIOBJ(m_boldFont) : reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = ::SetTextColor(dc, color);
    const CString& name = data.m_name;
    if (m_filterText.IsEmpty()) {
        CString shown = name;
        if (data.m_count != 0)
            shown.AppendFormat(u" (%d)", data.m_count);
        // DT_NOPREFIX keeps an ampersand in a name such as "R&D" from being taken as an underline
        // mark.
        DrawTextW(dc, shown, shown.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    } else {
        const auto hits = FindFilterOccurrences(name, m_filterText);
        // Names without a match are dimmed, except on the bold row, which must stay readable on
        // its selection fill.
        if (hits.empty() && !bold)
            ::SetTextColor(dc, DimmedNameColor(color));
        SIZE extent{};
        GetTextExtentPoint32W(dc, name, name.GetLength(), &extent);
        const int y = text.top + (RectHeight(text) - extent.cy) / 2;
        int x = text.left;
        // Draws one run of characters and moves x past it. Empty runs occur when a match starts
        // the name, ends it or touches another match.
        auto piece = [&](int start, int length, bool hit) {
            if (length <= 0)
                return;
            SIZE size{};
            LPCWSTR chars = static_cast<LPCWSTR>(name) + start;
            GetTextExtentPoint32W(dc, chars, length, &size);
            if (hit) {
                const RECT cell{x, y, x + size.cx, y + size.cy};
                const COLORREF before = ::SetTextColor(dc, FilterHitText());
                FillSolid(dc, cell, FilterHitBackground());
                ExtTextOutW(dc, x, y, 0, nullptr, chars, UINT(length), nullptr);
                ::SetTextColor(dc, before);
            } else {
                ExtTextOutW(dc, x, y, 0, nullptr, chars, UINT(length), nullptr);
            }
            x += size.cx;
        };
        int at = 0;
        // The matches must come in ascending order without overlap. For "Budget 2024" and the
        // filter "get" the match is (3, 3): "Bud" is drawn plain, "get" highlighted, and the call
        // after the loop draws the remaining 5 characters.
        for (auto [start, length] : hits) {
            piece(at, start - at, false);
            piece(start, length, true);
            at = start + length;
        }
        piece(at, name.GetLength() - at, false);
    }
    ::SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// Right edge of the widest laid-out label plus 3, in client coordinates, so horizontal scrolling
// shifts it. Returns 0 when no item has a rectangle.
int CNavigationTreeCtrl::GetContentRight() const
{
    int right = 0;
    bool any = false;
    // Depth first over every item; the control reports a rectangle only for items it lays out.
    for (HTREEITEM item = GetRootItem(); item;) {
        RECT text{};
        if (GetItemRect(item, &text, TRUE)) {
            right = std::max(right, int(text.right));
            any = true;
        }
        HTREEITEM next = GetChildItem(item);
        // With no child to enter, take the next sibling, climbing until some ancestor has one.
        // Climbing past a top-level item makes both handles null, which ends the walk.
        while (!next && item) {
            next = GetNextSiblingItem(item);
            if (!next)
                item = GetParentItem(item);
        }
        item = next;
    }
    return any ? right + 3 : 0;
}

// Returns TRUE only when the name does not fit the pane. The tip rectangle is in client
// coordinates and may be written even when the result is FALSE; the text is set only on TRUE.
BOOL CNavigationTreeCtrl::GetClippedNameTip(HTREEITEM item, CString& text, RECT& tip)
{
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    RECT label{};
    if (!data || !GetItemRect(item, &label, TRUE))
        return FALSE;
    OffsetRect(&label, TextOffset(*data), 0);
    HDC dc = ::GetDC(m_hWnd);
    const bool bold = (GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0;
    // Must be the same font choice as in PaintName, or the measured width would not match the
    // painted name.
    HGDIOBJ oldFont =
        SelectObject(dc, bold && m_boldFont ? HGDIOBJ(m_boldFont) : reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    RECT measured = label;
    DrawTextW(dc, data->m_name, data->m_name.GetLength(), &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
    RECT client{};
    GetClientRect(&client);
    const int height = RectHeight(measured) + 4;
    const int top = label.top + (RectHeight(label) - height) / 2;
    // For a name at 20 that measures 100 by 16 in a row from 40 to 60, the tip spans 16 to 116
    // across and 40 to 60 down.
    tip = RECT{measured.left - 4, top, measured.right - 4, top + height};
    if (tip.left >= client.left && measured.right <= client.right)
        return FALSE;
    // The tooltip's buffer holds 80 characters.
    text = data->m_name.Left(79);
    return TRUE;
}
