/*
 * Implements the report, icon, small-icon and list views of a list window, with check boxes,
 * groups, label editing and custom draw. ListViewWindowProc fetches the window's ListViewData and
 * routes input, painting and the LVM_ messages to helpers that share it. Columns live in a child
 * header window and are asked for by message, so the header must be laid out before row positions
 * are worked out. A change to items, groups or sizes ends in SyncScroll, which brings the scroll
 * positions back in range, and a redraw. Changes of selection and focus after insertion run
 * through ChangeState, whose notifications let the parent alter the list, so indices are checked
 * again after them.
 */
#include "controls/ListViewControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/CustomDraw.h"
#include "controls/FlatPaint.h"
#include "controls/HeaderControl.h"
#include "controls/LabelEditor.h"
#include "controls/ListViewStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/base/CStringT.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace listviewcontrol {
// Marks a colour nobody has set; the colour functions then fall back to another source.
constexpr COLORREF kDefaultColor = CLR_NONE;
// The header's child id. WM_NOTIFY recognises the header by its window handle, not by this number.
constexpr int kHeaderId = 0;

struct Row {
    // Starts with one entry and grows when a later subitem is set, so it may be shorter than the
    // column count; ItemText gives an empty string for what is not there.
    std::vector<std::u16string> texts; // by subitem
    // Applies to subitem 0 only: the parent is asked for the text each time it is needed, and
    // texts[0] stays empty.
    bool textCallback = false;
    int image = 0;
    // The LVIS_ bits together with the state image index under LVIS_STATEIMAGEMASK. With the
    // built-in check boxes index 1 is unchecked, 2 is checked and 0 draws no box.
    UINT state = 0;
    LPARAM param = 0;
    // Counted in widths of a small image, not in pixels.
    int indent = 0;
    int group = I_GROUPIDNONE; // the id of the group it shows under in group view
};

struct Group {
    // Unique within the list, since InsertGroup refuses an id already present. Rows refer to a
    // group by this id, so they keep their link when groups are inserted or removed around it.
    int id = 0;
    std::u16string header;
    UINT align = LVGA_HEADER_LEFT;
};

// A line of the report in group view: a group's header (item -1) or an item; group is the index
// into the groups.
struct Line {
    int item = -1;
    int group = 0;
};

struct ListViewData {
    std::vector<Row> rows;
    // Runs parallel to the header's items and is indexed by column, not by place on screen.
    // Inserting or deleting a column must change both together, or texts appear under the wrong
    // title.
    std::vector<int> subItems; // the subitem each column shows
    HWND header = nullptr;
    HFONT font = nullptr;
    // Kept from the last SetFont, because row and cell heights are worked out from it very often.
    int fontHeight = 0;
    // The icon view draws from this list, the other views from small. The handles are only stored
    // here; replacing one gives the old handle back to the caller.
    HIMAGELIST normal = nullptr;
    HIMAGELIST small = nullptr;
    HIMAGELIST state = nullptr;
    DWORD ex = 0;
    COLORREF back = kDefaultColor;
    COLORREF text = kDefaultColor;
    COLORREF textBk = kDefaultColor;
    // The colours the parent gave at the last paint, for a list without colours of its own.
    COLORREF askedBack = kDefaultColor;
    COLORREF askedText = kDefaultColor;
    // The first line on screen, counted in lines and not in pixels: a row in the plain report, a
    // header or item line in group view, a row of cells in the other views.
    int top = 0;
    // How many pixels the report is scrolled to the right; SyncScroll holds it at 0 in the other
    // views.
    int xOffset = 0;
    // Mirrors the one row that carries LVIS_FOCUSED, or is -1. Code that writes the bit directly
    // must set this too.
    int focus = -1;
    // The fixed end of a Shift selection. SelectRange leaves it alone, so repeated Shift moves
    // grow or shrink the range from the same item.
    int mark = -1;
    int hot = -1;
    // A press waiting to become a click or a drag.
    bool pressing = false;
    // Filled at the press and corrected when items are inserted or deleted, so the click is
    // reported for the same item even if a notification changed the list in between.
    int pressed = -1;
    int pressedColumn = -1;
    // The press switched a check box, so moving the mouse on from it must not begin a drag.
    bool pressedCheck = false;
    POINT down{};
    CLabelEditor editor;
    // The row whose label the editor covers, or -1; its text is not painted meanwhile.
    int editing = -1;
    // TrackMouseEvent reports one leave per request; this prevents a new request for each hot
    // item.
    bool leaveTracked = false;
    bool scrollStale = false; // insertions tell the bars at the next paint, not one by one
    SIZE gridCell{};          // an item's cell in the views other than the report (0: not measured)
    std::vector<Group> groups;
    bool groupView = false;
    // The lines of group view, built again after any change of the items or the groups.
    std::vector<Line> lines;
    std::vector<int> lineOfItem; // -1: not shown (no such group)
    bool linesStale = true;
};

DWORD Style(HWND hwnd) { return ControlStyle(hwnd); }
bool Report(HWND hwnd) { return (Style(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
bool Single(HWND hwnd) { return (Style(hwnd) & LVS_SINGLESEL) != 0; }
bool Valid(const ListViewData* d, int i) { return i >= 0 && i < int(d->rows.size()); }
bool CheckBoxes(const ListViewData* d) { return (d->ex & LVS_EX_CHECKBOXES) != 0; }
int ColumnCount(const ListViewData* d) { return int(d->subItems.size()); }

// Group view applies to the report form only.
bool Grouped(HWND hwnd, const ListViewData* d);
// Needed after a change to a row's group or to the order of rows or groups. GroupLines notices a
// different row count by itself, but not a change that keeps the count.
void MarkLinesStale(ListViewData* d) { d->linesStale = true; }

// Each group that has items shows as its header line followed by its items in their order; the
// groups in their order.
const std::vector<Line>& GroupLines(const ListViewData* d)
{
    // The lines are a cache filled on first use, so readers holding a const pointer can still
    // cause the rebuild.
    auto* m = const_cast<ListViewData*>(d);
    if (!m->linesStale && m->lineOfItem.size() == m->rows.size())
        return m->lines;
    m->lines.clear();
    // Rows whose group id matches no group keep -1 and take no line.
    m->lineOfItem.assign(m->rows.size(), -1);
    // For rows a, b, c in groups 7, 9, 7 and the groups 7, 9 in that order, the lines are header,
    // a, c, header, b, and lineOfItem becomes 1, 4, 2.
    for (int g = 0; g < int(m->groups.size()); ++g) {
        bool headed = false;
        for (int i = 0; i < int(m->rows.size()); ++i) {
            if (m->rows[size_t(i)].group != m->groups[size_t(g)].id)
                continue;
            // The header line is added at the first matching row, so an empty group leaves no
            // line.
            if (!headed) {
                m->lines.push_back(Line{-1, g});
                headed = true;
            }
            m->lineOfItem[size_t(i)] = int(m->lines.size());
            m->lines.push_back(Line{i, g});
        }
    }
    m->linesStale = false;
    return m->lines;
}

int GroupIndex(const ListViewData* d, int id)
{
    for (size_t g = 0; g < d->groups.size(); ++g)
        if (d->groups[g].id == id)
            return int(g);
    return -1;
}

SIZE ImageSize(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    if (list)
        ImageList_GetIconSize(list, &cx, &cy);
    return SIZE{cx, cy};
}

// A state image list set by the caller takes precedence over the built-in check box; with neither,
// the width is 0 and the layout leaves out the gap as well.
SIZE StateIconSize(const ListViewData* d)
{
    if (d->state)
        return ImageSize(d->state);
    return CheckBoxes(d) ? GetCheckBoxSize() : SIZE{0, 0};
}

bool IconView(HWND hwnd);

// The tallest of text, small image and state image decides, each with its own margin. An odd
// result is rounded up to even, so 21 becomes 22. Row positions, hit testing and painting must
// share this one value.
int RowHeight(const ListViewData* d)
{
    int h = std::max({d->fontHeight + ScaleHeightToScreen(6), int(ImageSize(d->small).cy) + ScaleHeightToScreen(2),
                      int(StateIconSize(d).cy) + ScaleHeightToScreen(2)});
    return h + (h % 2);
}

bool IconView(HWND hwnd) { return (Style(hwnd) & LVS_TYPEMASK) == LVS_ICON; }

bool Grouped(HWND hwnd, const ListViewData* d) { return d->groupView && Report(hwnd); }

bool HeaderShown(HWND hwnd) { return Report(hwnd) && !(Style(hwnd) & LVS_NOCOLUMNHEADER); }

// Reads the header window's real height, so it is right only once LayoutHeader has run after a
// change of font or size. It is 0 while no header is shown.
int HeaderHeight(HWND hwnd, const ListViewData* d)
{
    if (!d->header || !HeaderShown(hwnd))
        return 0;
    RECT r;
    GetWindowRect(d->header, &r);
    return RectHeight(r);
}

RECT Client(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return client;
}

std::u16string ItemText(HWND hwnd, const ListViewData* d, int i, int sub);

// The views other than the report place the items in cells, row after row: the icon view in cells
// of its large icon over two lines of label, the small-icon and list views in cells as wide as the
// widest label (at most the client width). The cell is measured again whenever the bars are synced.
void MeasureGrid(HWND hwnd, ListViewData* d)
{
    if (Report(hwnd))
        return;
    // With a 32 pixel icon, a font height of 16 and a scale that leaves sizes unchanged, the cell
    // is max(96, 48) = 96 wide and 32 + 10 + 32 = 74 high.
    if (IconView(hwnd)) {
        const SIZE large = ImageSize(d->normal);
        d->gridCell = SIZE{std::max<LONG>(ScaleHeightToScreen(96), large.cx + ScaleHeightToScreen(16)),
                           large.cy + ScaleHeightToScreen(10) + 2 * std::max(1, d->fontHeight)};
        return;
    }
    int widest = ScaleHeightToScreen(60);
    HDC dc = GetDC(hwnd);
    // Text is measured in the list's own font; the old font must be back in the DC before it is
    // released.
    HGDIOBJ old = SelectObject(dc, FontOrDefault(d->font));
    for (int i = 0; i < int(d->rows.size()); ++i) {
        // May ask the parent for the text of a callback item, so measuring these views can send a
        // notification for each row.
        const std::u16string text = ItemText(hwnd, d, i, 0);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
        widest = std::max<int>(widest, extent.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    const int width = widest + ImageSize(d->small).cx + StateIconSize(d).cx + ScaleHeightToScreen(24);
    // Limiting the cell to the client width keeps a very long label from making cells wider than
    // the window; the lower limit still holds in a tiny window.
    d->gridCell = SIZE{std::min(width, std::max(ScaleHeightToScreen(60), int(RectWidth(Client(hwnd))))), RowHeight(d)};
}

SIZE GridCell(HWND hwnd, const ListViewData* d)
{
    // Measures on first use, for calls that come before any SyncScroll.
    if (d->gridCell.cx <= 0 || d->gridCell.cy <= 0)
        MeasureGrid(hwnd, const_cast<ListViewData*>(d));
    // At least 1 in each direction, because callers divide by both values.
    return SIZE{std::max<LONG>(1, d->gridCell.cx), std::max<LONG>(1, d->gridCell.cy)};
}

int GridColumns(HWND hwnd, const ListViewData* d)
{
    // Only whole cells count: a client 300 wide with cells of 96 has 3 columns. A window narrower
    // than a cell still has one, which keeps the divisions by this number valid.
    return std::max(1, int(RectWidth(Client(hwnd))) / int(GridCell(hwnd, d).cx));
}

// The line (report row or row of cells) an item is on; -1 for an item group view does not show.
int LineOf(HWND hwnd, const ListViewData* d, int i)
{
    if (Grouped(hwnd, d)) {
        // Called for its side effect: it brings lineOfItem up to date before that is read.
        GroupLines(d);
        return i >= 0 && i < int(d->lineOfItem.size()) ? d->lineOfItem[size_t(i)] : -1;
    }
    return Report(hwnd) ? i : i / GridColumns(hwnd, d);
}

// The item of a report line; -1 for a group's header.
int ItemOnLine(HWND hwnd, const ListViewData* d, int line)
{
    // Outside group view the line number comes back unchecked, even past the last row; callers
    // test it with Valid or against LineCount.
    if (!Grouped(hwnd, d))
        return line;
    const std::vector<Line>& lines = GroupLines(d);
    return line >= 0 && line < int(lines.size()) ? lines[size_t(line)].item : -1;
}

int LineCount(HWND hwnd, const ListViewData* d)
{
    const int rows = int(d->rows.size());
    if (Grouped(hwnd, d))
        return int(GroupLines(d).size());
    if (Report(hwnd))
        return rows;
    const int columns = GridColumns(hwnd, d);
    // Rounds up so that a partly filled last row counts: 10 items in 4 columns give 13 / 4 = 3.
    return (rows + columns - 1) / columns;
}

// Counts lines that fit completely below the header: a height of 200 with a header of 24 and lines
// of 20 gives 176 / 20 = 8. The result can be 0, so code that pages or scrolls by it takes at
// least 1.
int VisibleRows(HWND hwnd, const ListViewData* d)
{
    const int lineHeight = Report(hwnd) ? RowHeight(d) : int(GridCell(hwnd, d).cy);
    return std::max(0, (RectHeight(Client(hwnd)) - HeaderHeight(hwnd, d)) / std::max(1, lineHeight));
}

// Asks the header for each width instead of keeping a sum, so it also follows a column dragged
// wider by the user.
int TotalWidth(const ListViewData* d)
{
    int total = 0;
    for (int c = 0; c < ColumnCount(d); ++c) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        SendMessageW(d->header, HDM_GETITEMW, WPARAM(c), reinterpret_cast<LPARAM>(&item));
        total += item.cxy;
    }
    return total;
}

// The column's left and right edges in the list's client coordinates.
RECT ColumnSpan(HWND hwnd, const ListViewData* d, int column)
{
    // The other views have a single column, 0, across the whole client width. Top and bottom are 0
    // in both cases and must not be used.
    if (!Report(hwnd))
        return RECT{-d->xOffset, 0, Client(hwnd).right, 0};
    RECT r{};
    SendMessageW(d->header, HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&r));
    return RECT{r.left - d->xOffset, 0, r.right - d->xOffset, 0};
}

// The column indices from left to right as shown. They differ from 0, 1, 2 once columns were
// dragged, so painting and hit testing walk this list while texts are looked up by column index.
std::vector<int> DisplayOrder(HWND hwnd, const ListViewData* d)
{
    if (!Report(hwnd))
        return {0};
    std::vector<int> order(size_t(ColumnCount(d)));
    if (!order.empty())
        SendMessageW(d->header, HDM_GETORDERARRAY, WPARAM(order.size()), reinterpret_cast<LPARAM>(order.data()));
    return order;
}

void LayoutHeader(HWND hwnd, ListViewData* d)
{
    if (!d->header)
        return;
    RECT area = Client(hwnd);
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    // The header fills in the place and height it wants for this area; nothing is moved until
    // SetWindowPos.
    SendMessageW(d->header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    UINT show = HeaderShown(hwnd) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    // Sideways scrolling moves the header window itself to the left and widens it by the same
    // amount. With a client of 300, an offset of 50 and columns of 340 it starts at -50 and is
    // max(350, 340) = 350 wide, so the right edge stays covered.
    SetWindowPos(d->header, nullptr, pos.x - d->xOffset, pos.y, std::max(pos.cx + d->xOffset, TotalWidth(d)), pos.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | show);
}

std::u16string ItemText(HWND hwnd, const ListViewData* d, int i, int sub)
{
    const Row& r = d->rows[size_t(i)];
    // The buffer is lent to the parent for the call. The parent may fill it or point pszText at a
    // string of its own, so the pointer is read back from the record, and a null one gives an
    // empty text.
    if (sub == 0 && r.textCallback) {
        char16_t buffer[260] = {};
        NMLVDISPINFOW info{};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = i;
        info.item.lParam = r.param;
        info.item.pszText = buffer;
        info.item.cchTextMax = int(std::size(buffer));
        NotifyParent(hwnd, LVN_GETDISPINFOW, &info.hdr);
        return info.item.pszText ? std::u16string(info.item.pszText) : std::u16string();
    }
    return sub >= 0 && sub < int(r.texts.size()) ? r.texts[size_t(sub)] : std::u16string();
}

// Where the pieces of one item lie, in client coordinates. PaintRow, HitTest and ItemRect take
// them from the same source, which keeps what is drawn and what is hit in agreement.
struct Parts {
    RECT bounds, state, icon, label;
};

Parts GridPartsOf(HWND hwnd, const ListViewData* d, int i)
{
    const SIZE cell = GridCell(hwnd, d);
    const int columns = GridColumns(hwnd, d);
    const int left = (i % columns) * int(cell.cx);
    const int top = (i / columns - d->top) * int(cell.cy);
    Parts parts{};
    parts.bounds = RECT{left, top, left + int(cell.cx), top + int(cell.cy)};
    if (IconView(hwnd)) {
        const SIZE large = ImageSize(d->normal);
        const int x = left + (int(cell.cx) - large.cx) / 2;
        // An empty rectangle: the icon view neither paints a state image nor reports a hit on one.
        parts.state = RECT{x, top, x, top};
        parts.icon = RECT{x, top + ScaleHeightToScreen(4), x + large.cx, top + ScaleHeightToScreen(4) + large.cy};
        parts.label = RECT{left + ScaleHeightToScreen(2), parts.icon.bottom + ScaleHeightToScreen(2), parts.bounds.right - ScaleHeightToScreen(2),
                           parts.bounds.bottom};
        return parts;
    }
    const int gap = ScaleHeightToScreen(3);
    int x = left + ScaleHeightToScreen(4);
    const int stateWidth = StateIconSize(d).cx;
    parts.state = RECT{x, top, x + stateWidth, top + int(cell.cy)};
    // An absent part takes no gap either, so the label moves up to the left edge.
    if (stateWidth)
        x += stateWidth + gap;
    const int iconWidth = ImageSize(d->small).cx;
    parts.icon = RECT{x, top, x + iconWidth, top + int(cell.cy)};
    if (iconWidth)
        x += iconWidth + gap;
    // The maximum keeps the rectangle from turning inside out when the icons alone are wider than
    // the cell.
    parts.label = RECT{x, top, std::max<int>(x, parts.bounds.right), top + int(cell.cy)};
    return parts;
}

Parts PartsOf(HWND hwnd, const ListViewData* d, int i)
{
    if (!Report(hwnd))
        return GridPartsOf(hwnd, d, i);
    int h = RowHeight(d);
    int y = HeaderHeight(hwnd, d) + (LineOf(hwnd, d, i) - d->top) * h;
    RECT first = ColumnSpan(hwnd, d, 0);
    int gap = ScaleHeightToScreen(3);
    // State image, icon and label all sit in the first column and move with it when it is dragged
    // or scrolled. The indent shifts all three.
    int x = first.left + ScaleHeightToScreen(4) + d->rows[size_t(i)].indent * ImageSize(d->small).cx;
    Parts parts{};
    int stateWidth = StateIconSize(d).cx;
    parts.state = RECT{x, y, x + stateWidth, y + h};
    if (stateWidth)
        x += stateWidth + gap;
    int iconWidth = ImageSize(d->small).cx;
    parts.icon = RECT{x, y, x + iconWidth, y + h};
    if (iconWidth)
        x += iconWidth + gap;
    parts.label = RECT{x, y, std::max<int>(x, first.right), y + h};
    int right = Report(hwnd) ? TotalWidth(d) - d->xOffset : first.right;
    // Bounds run over all columns, beginning left of the client area when scrolled, whereas the
    // label ends with the first column.
    parts.bounds = RECT{Report(hwnd) ? -d->xOffset : first.left, y, right, y + h};
    return parts;
}

int ColumnAt(HWND hwnd, const ListViewData* d, int x)
{
    for (int c : DisplayOrder(hwnd, d)) {
        RECT span = ColumnSpan(hwnd, d, c);
        if (x >= span.left && x < span.right)
            return c;
    }
    // The point is beyond the last column.
    return -1;
}

// The hit of a point; with subItems a point in a later column counts as on the item.
LVHITTESTINFO HitTest(HWND hwnd, const ListViewData* d, POINT p, bool subItems)
{
    // Starts with no item and subitem 0, so the early returns need to set only the flags.
    LVHITTESTINFO hit{p, 0, -1, 0, 0};
    RECT client = Client(hwnd);
    // These tests add up: a point left of and above the client has both flags. No item is looked
    // for outside the client area.
    if (p.y < client.top)
        hit.flags |= LVHT_ABOVE;
    if (p.y >= client.bottom)
        hit.flags |= LVHT_BELOW;
    if (p.x < client.left)
        hit.flags |= LVHT_TOLEFT;
    if (p.x >= client.right)
        hit.flags |= LVHT_TORIGHT;
    if (hit.flags)
        return hit;
    hit.flags = LVHT_NOWHERE;
    int y = p.y - HeaderHeight(hwnd, d);
    if (y < 0)
        return hit;
    if (!Report(hwnd)) {
        const SIZE cell = GridCell(hwnd, d);
        const int columns = GridColumns(hwnd, d);
        const int column = p.x / int(cell.cx);
        const int item = (d->top + y / int(cell.cy)) * columns + column;
        // The strip to the right of the last whole column belongs to no cell. Without the column
        // test a point there would hit the first item of the next row.
        if (column >= columns || !Valid(d, item))
            return hit;
        const Parts parts = PartsOf(hwnd, d, item);
        hit.iItem = item;
        if (PtInRect(&parts.state, p))
            hit.flags = LVHT_ONITEMSTATEICON;
        else if (PtInRect(&parts.icon, p))
            hit.flags = LVHT_ONITEMICON;
        else
            hit.flags = LVHT_ONITEMLABEL;
        return hit;
    }
    const int line = d->top + y / std::max(1, RowHeight(d));
    // ItemOnLine also rebuilds stale lines, which the direct use of d->lines below depends on.
    int row = ItemOnLine(hwnd, d, line);
    if (Grouped(hwnd, d) && row < 0 && line < LineCount(hwnd, d)) {
        hit.flags = LVHT_EX_GROUP_HEADER;
        hit.iGroup = d->groups[size_t(d->lines[size_t(line)].group)].id;
        return hit;
    }
    int column = ColumnAt(hwnd, d, p.x);
    // Below the last row the line number exceeds the rows, and right of the last column there is
    // no column; both remain LVHT_NOWHERE.
    if (!Valid(d, row) || column < 0)
        return hit;
    if (column != 0) {
        // Without full-row selection the later columns count as empty space for the mouse, unless
        // the caller asked for subitems.
        if (!subItems && !(d->ex & LVS_EX_FULLROWSELECT))
            return hit;
        hit.flags = LVHT_ONITEMLABEL;
        hit.iItem = row;
        hit.iSubItem = column;
        return hit;
    }
    Parts parts = PartsOf(hwnd, d, row);
    hit.iItem = row;
    if (PtInRect(&parts.state, p))
        hit.flags = LVHT_ONITEMSTATEICON;
    else if (p.x < parts.label.left)
        hit.flags = LVHT_ONITEMICON;
    else
        hit.flags = LVHT_ONITEMLABEL;
    return hit;
}

void InvalidateRow(HWND hwnd, const ListViewData* d, int i)
{
    if (!Valid(d, i))
        return;
    // The strip covers the full client width, because selection and hot colours may run across all
    // columns.
    Parts parts = PartsOf(hwnd, d, i);
    RECT r{0, parts.bounds.top, Client(hwnd).right, parts.bounds.bottom};
    InvalidateRect(hwnd, &r, TRUE);
}

// Keeps the scroll positions in range and tells the bars the rows and the columns' width; each bar
// shows only while its content does not fit.
void SyncScroll(HWND hwnd, ListViewData* d)
{
    // The cell size decides how many lines there are and how many fit, so it has to be fresh
    // before the values below.
    MeasureGrid(hwnd, d);
    for (int pass = 0; pass < 2; ++pass) { // a bar coming or going changes the other's page
        int rows = LineCount(hwnd, d);
        int page = std::max(1, VisibleRows(hwnd, d));
        // With 100 lines and a page of 8 the last allowed top is 92. Callers rely on this and pass
        // positions far out of range.
        d->top = std::clamp(d->top, 0, std::max(0, rows - page));
        RECT client = Client(hwnd);
        int total = Report(hwnd) ? TotalWidth(d) : 0;
        d->xOffset = std::clamp(d->xOffset, 0, std::max(0, total - RectWidth(client)));
        // Without bars the positions are still kept in range, as keyboard and mouse wheel go on
        // scrolling.
        if (Style(hwnd) & LVS_NOSCROLL)
            return;
        // The range ends at rows - 1, and Windows hides the bar when the page covers the range: 8
        // lines on a page of 8 give 0 to 7 and no bar, 9 lines show it.
        SCROLLINFO vertical{sizeof(vertical), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), UINT(page), d->top, 0};
        SetScrollInfo(hwnd, SB_VERT, &vertical, TRUE);
        SCROLLINFO horizontal{sizeof(horizontal), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, total - 1),
                              UINT(std::max(1, int(RectWidth(client)))), d->xOffset, 0};
        SetScrollInfo(hwnd, SB_HORZ, &horizontal, TRUE);
        // If the client area kept its size, no bar came or went and the values told are final;
        // otherwise the second pass uses the new size.
        RECT after = Client(hwnd);
        if (after.right == client.right && after.bottom == client.bottom)
            return;
    }
}

void EnsureVisible(HWND hwnd, ListViewData* d, int i)
{
    if (!Valid(d, i))
        return;
    int page = std::max(1, VisibleRows(hwnd, d));
    // Group view may have no line for the item, and then there is nothing to scroll to.
    const int line = LineOf(hwnd, d, i);
    if (line < 0)
        return;
    // Scrolling up to the first item of a group shows the group's header with it.
    const bool headerAbove = Grouped(hwnd, d) && line > 0 && ItemOnLine(hwnd, d, line - 1) < 0;
    if (line < d->top)
        d->top = headerAbove ? line - 1 : line;
    else if (line >= d->top + page)
        d->top = line - page + 1;
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
}

bool ChangeState(HWND hwnd, ListViewData* d, int i, UINT state, UINT mask, bool notify = true);

// Clears the focus of the previous item through ChangeState, so the parent hears of it. The nested
// call only removes the bit and therefore never comes back here.
void DropFocusElsewhere(HWND hwnd, ListViewData* d, int i)
{
    if (Valid(d, d->focus) && d->focus != i && (d->rows[size_t(d->focus)].state & LVIS_FOCUSED))
        ChangeState(hwnd, d, d->focus, 0, LVIS_FOCUSED);
}

// With keep at -1 the whole selection is cleared. The size is read again on each turn, because a
// notification may remove rows.
void DeselectOthers(HWND hwnd, ListViewData* d, int keep)
{
    for (int j = 0; j < int(d->rows.size()); ++j)
        if (j != keep && (d->rows[size_t(j)].state & LVIS_SELECTED))
            ChangeState(hwnd, d, j, 0, LVIS_SELECTED);
}

// Every change of an item's state goes through here: asked, made, told.
bool ChangeState(HWND hwnd, ListViewData* d, int i, UINT state, UINT mask, bool notify)
{
    if (!Valid(d, i))
        return false;
    UINT old = d->rows[size_t(i)].state;
    // Only the bits in mask change: old selected (2) with state focused (1) and mask 3 gives
    // focused only (1), while mask 1 would give both (3).
    UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return true;
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        DropFocusElsewhere(hwnd, d, i);
    // In a single-selection list the other items lose their selection before this one gains it, so
    // two are never selected together here.
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && Single(hwnd))
        DeselectOthers(hwnd, d, i);
    // The calls above notify the parent, which may have deleted rows or changed this one; index
    // and old state are therefore taken again.
    if (!Valid(d, i))
        return false;
    old = d->rows[size_t(i)].state;
    now = (old & ~mask) | (state & mask);
    NMLISTVIEW record{};
    record.iItem = i;
    record.uNewState = now;
    record.uOldState = old;
    record.uChanged = LVIF_STATE;
    record.lParam = d->rows[size_t(i)].param;
    // A nonzero answer to LVN_ITEMCHANGING refuses the change. The index is tested once more,
    // because the parent could delete the item while answering.
    if (notify && (NotifyParent(hwnd, LVN_ITEMCHANGING, &record.hdr) || !Valid(d, i)))
        return false;
    d->rows[size_t(i)].state = now;
    // Keeps the index in step with the bit in both directions.
    if (now & LVIS_FOCUSED)
        d->focus = i;
    else if (d->focus == i)
        d->focus = -1;
    InvalidateRow(hwnd, d, i);
    NMLISTVIEW told = record;
    if (notify)
        NotifyParent(hwnd, LVN_ITEMCHANGED, &told.hdr);
    return true;
}

void SelectOnly(HWND hwnd, ListViewData* d, int i)
{
    DeselectOthers(hwnd, d, i);
    ChangeState(hwnd, d, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The item becomes the start of a later Shift selection.
    d->mark = i;
}

// Selects what lies between the two items, deselects the rest and puts the focus on to. The mark
// is not moved, so the next Shift selection starts from the same end.
void SelectRange(HWND hwnd, ListViewData* d, int from, int to)
{
    // Without a usable mark the range shrinks to the target item.
    if (!Valid(d, from))
        from = to;
    // In the order shown: group view reorders the items.
    const bool grouped = Grouped(hwnd, d);
    const auto place = [&](int j) { return grouped ? LineOf(hwnd, d, j) : j; };
    int low = std::min(place(from), place(to)), high = std::max(place(from), place(to));
    for (int j = 0; j < int(d->rows.size()); ++j) {
        // An item that group view does not show has place -1 and so falls outside a range between
        // shown items.
        bool inside = place(j) >= low && place(j) <= high;
        ChangeState(hwnd, d, j, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    ChangeState(hwnd, d, to, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Gives the state image that follows, going round from the last to 1 and never back to 0. With
// three images, or the built-in box, 1 becomes 2 and 2 becomes 1; a list of five images goes 1, 2,
// 3, 4, 1.
UINT NextCheck(const ListViewData* d, UINT index)
{
    int count = d->state ? ImageList_GetImageCount(d->state) : 3;
    return int(index) + 1 >= std::max(count, 3) ? 1 : index + 1;
}

void ToggleCheck(HWND hwnd, ListViewData* d, int i)
{
    UINT next = NextCheck(d, STATEIMAGEMASKTOINDEX(d->rows[size_t(i)].state));
    ChangeState(hwnd, d, i, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
}

// ---- items and columns ----

void ShiftIndices(ListViewData* d, int from, int by)
{
    // Every stored index at or after from moves along with its row; -1 stays, as from is never
    // negative. A new index field in ListViewData that must follow its item belongs in this list
    // and in the one in DeleteItem.
    for (int* index : {&d->focus, &d->mark, &d->hot, &d->pressed, &d->editing})
        if (*index >= from)
            *index += by;
}

int InsertItem(HWND hwnd, ListViewData* d, const LVITEMW* in)
{
    if (!in || in->iSubItem != 0)
        return -1;
    // LPSTR_TEXTCALLBACKW is a marker and not a string, so it must be recognised before the
    // pointer is read as text.
    bool callback = (in->mask & LVIF_TEXT) && in->pszText == LPSTR_TEXTCALLBACKW;
    std::u16string text = (in->mask & LVIF_TEXT) && in->pszText && !callback ? std::u16string(in->pszText) : std::u16string();
    // An index beyond the end appends, so callers may pass a very large number.
    int index = std::clamp(in->iItem, 0, int(d->rows.size()));
    DWORD sort = Style(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    // A sorted list ignores the index asked for, except for callback items, whose text is not
    // known here.
    if (sort && !callback) {
        index = 0;
        while (index < int(d->rows.size())) {
            int order = platform::Collate(d->rows[size_t(index)].texts[0], text, true);
            // Stops at the first row that belongs after the new text. Inserting b into a, c
            // ascending passes a and stops at index 1; a text equal to existing ones goes behind
            // them.
            if (sort == LVS_SORTASCENDING ? order > 0 : order < 0)
                break;
            ++index;
        }
    }
    Row row;
    row.texts.push_back(text);
    row.textCallback = callback;
    if (in->mask & LVIF_IMAGE)
        row.image = in->iImage;
    if (in->mask & LVIF_PARAM)
        row.param = in->lParam;
    if (in->mask & LVIF_INDENT)
        row.indent = in->iIndent;
    if (in->mask & LVIF_GROUPID)
        row.group = in->iGroupId;
    if (in->mask & LVIF_STATE)
        row.state = in->state & in->stateMask;
    // With check boxes a new item starts unchecked (index 1) unless the caller gave a state image
    // itself.
    if (CheckBoxes(d) && !(row.state & LVIS_STATEIMAGEMASK))
        row.state |= INDEXTOSTATEIMAGEMASK(1);
    // The indices move before the new row takes the focus below, so d->focus still names the item
    // that had it.
    ShiftIndices(d, index, 1);
    d->rows.insert(d->rows.begin() + index, std::move(row));
    MarkLinesStale(d);
    // Moves the focus to the new row directly, without the ChangeState notifications.
    if (d->rows[size_t(index)].state & LVIS_FOCUSED) {
        if (Valid(d, d->focus))
            d->rows[size_t(d->focus)].state &= ~LVIS_FOCUSED;
        d->focus = index;
    }
    NMLISTVIEW record{};
    record.iItem = index;
    record.lParam = d->rows[size_t(index)].param;
    NotifyParent(hwnd, LVN_INSERTITEM, &record.hdr);
    // Filling a list would otherwise measure and set the bars once per item.
    d->scrollStale = true;
    RedrawControl(hwnd);
    return index;
}

// Ending the editor leads to OnLabelEditEnd, which clears editing and tells the parent. With keep
// false the edit counts as cancelled.
void EndLabelEdit(ListViewData* d, bool keep) { d->editor.End(keep); }

void NotifyDelete(HWND hwnd, ListViewData* d, int i)
{
    NMLISTVIEW record{};
    record.iItem = i;
    record.lParam = d->rows[size_t(i)].param;
    NotifyParent(hwnd, LVN_DELETEITEM, &record.hdr);
}

bool DeleteItem(HWND hwnd, ListViewData* d, int i)
{
    if (!Valid(d, i))
        return false;
    // The editor refers to this row by index, so it is closed while the row still exists.
    if (d->editing == i)
        EndLabelEdit(d, false);
    // Sent before the row goes, so the parent can still look up the item and release what its
    // param refers to. It may change the list while doing so, hence the second test.
    NotifyDelete(hwnd, d, i);
    if (!Valid(d, i))
        return false;
    d->rows.erase(d->rows.begin() + i);
    MarkLinesStale(d);
    // References to the deleted row are cleared first, and then those behind it move up: after
    // deleting row 3, an index of 3 becomes -1 and 5 becomes 4.
    for (int* index : {&d->focus, &d->mark, &d->hot, &d->pressed, &d->editing})
        if (*index == i)
            *index = -1;
    ShiftIndices(d, i + 1, -1);
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    return true;
}

void DeleteAll(HWND hwnd, ListViewData* d)
{
    EndLabelEdit(d, false);
    NMLISTVIEW record{};
    record.iItem = -1;
    // A nonzero answer tells that the parent does not want an LVN_DELETEITEM for each item.
    bool each = !NotifyParent(hwnd, LVN_DELETEALLITEMS, &record.hdr);
    if (each)
        for (int i = 0; i < int(d->rows.size()); ++i)
            NotifyDelete(hwnd, d, i);
    d->rows.clear();
    MarkLinesStale(d);
    // Clearing all the indices by hand replaces the shifting that DeleteItem does.
    d->focus = d->mark = d->hot = d->pressed = d->editing = -1;
    d->top = 0;
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
}

bool GetItem(HWND hwnd, ListViewData* d, LVITEMW* out)
{
    if (!out || !Valid(d, out->iItem))
        return false;
    const Row& r = d->rows[size_t(out->iItem)];
    // Text is cut to the caller's buffer and always ended with a zero: a cchTextMax of 5 takes at
    // most 4 characters. With no buffer or no room the text is left out and the other fields are
    // still filled.
    if ((out->mask & LVIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        std::u16string text = ItemText(hwnd, d, out->iItem, out->iSubItem);
        size_t n = std::min(text.size(), size_t(out->cchTextMax - 1));
        std::memcpy(out->pszText, text.data(), n * sizeof(char16_t));
        out->pszText[n] = 0;
    }
    if (out->mask & LVIF_IMAGE)
        out->iImage = r.image;
    if (out->mask & LVIF_PARAM)
        out->lParam = r.param;
    // Only the bits named in stateMask are reported.
    if (out->mask & LVIF_STATE)
        out->state = r.state & out->stateMask;
    if (out->mask & LVIF_INDENT)
        out->iIndent = r.indent;
    if (out->mask & LVIF_GROUPID)
        out->iGroupId = r.group;
    return true;
}

// Expects a valid row and a subitem that is not negative; both callers check this first.
void SetText(HWND hwnd, ListViewData* d, int i, int sub, LPCWSTR text)
{
    Row& r = d->rows[size_t(i)];
    // Giving an ordinary text to subitem 0 ends the callback mode, and giving the marker starts
    // it.
    if (sub == 0)
        r.textCallback = text == LPSTR_TEXTCALLBACKW;
    // Subitems that were skipped in between become empty strings.
    if (r.texts.size() <= size_t(sub))
        r.texts.resize(size_t(sub) + 1);
    r.texts[size_t(sub)] = text && text != LPSTR_TEXTCALLBACKW ? std::u16string(text) : std::u16string();
    InvalidateRow(hwnd, d, i);
}

bool SetItem(HWND hwnd, ListViewData* d, const LVITEMW* in)
{
    // Subitem 0 is allowed even before there are columns, which the maximum with 1 provides for.
    if (!in || !Valid(d, in->iItem) || in->iSubItem < 0 || in->iSubItem >= std::max(1, ColumnCount(d)))
        return false;
    Row& r = d->rows[size_t(in->iItem)];
    if (in->mask & LVIF_TEXT)
        SetText(hwnd, d, in->iItem, in->iSubItem, in->pszText);
    // Image, param, indent, group and state belong to the item as a whole, so they are ignored for
    // later subitems.
    if (in->iSubItem == 0) {
        if (in->mask & LVIF_IMAGE)
            r.image = in->iImage;
        if (in->mask & LVIF_PARAM)
            r.param = in->lParam;
        if (in->mask & LVIF_INDENT)
            r.indent = in->iIndent;
        // Another group moves the row to another line, so the lines and the bars have to follow.
        // An unchanged id skips that work.
        if ((in->mask & LVIF_GROUPID) && r.group != in->iGroupId) {
            r.group = in->iGroupId;
            MarkLinesStale(d);
            SyncScroll(hwnd, d);
            RedrawControl(hwnd);
        }
        if ((in->mask & LVIF_STATE) &&
            !ChangeState(hwnd, d, in->iItem, in->state, in->stateMask, ProgrammaticChangeNotifies(LVM_SETITEMW)))
            return false;
    }
    InvalidateRow(hwnd, d, in->iItem);
    return true;
}

// Turns a column description into one for the header. Only fields named in the mask are passed on,
// except the format, which is always set; LVM_SETCOLUMNW takes it out again when the caller gave
// none.
HDITEMW HeaderItemOf(int index, const LVCOLUMNW& c)
{
    HDITEMW h{};
    if (c.mask & LVCF_WIDTH) {
        h.mask |= HDI_WIDTH;
        h.cxy = c.cx;
    }
    if (c.mask & LVCF_TEXT) {
        h.mask |= HDI_TEXT;
        h.pszText = c.pszText;
    }
    h.mask |= HDI_FORMAT;
    // The first column is left aligned whatever was asked. The other justify values are passed on
    // unchanged, since the LVCFMT_ and HDF_ constants agree.
    int justify = index == 0 ? LVCFMT_LEFT : (c.mask & LVCF_FMT) ? c.fmt & LVCFMT_JUSTIFYMASK : LVCFMT_LEFT;
    h.fmt = justify | HDF_STRING;
    if ((c.mask & LVCF_FMT) && (c.fmt & LVCFMT_IMAGE))
        h.fmt |= HDF_IMAGE;
    if ((c.mask & LVCF_FMT) && (c.fmt & LVCFMT_BITMAP_ON_RIGHT))
        h.fmt |= HDF_BITMAP_ON_RIGHT;
    if (c.mask & LVCF_IMAGE) {
        h.mask |= HDI_IMAGE;
        h.iImage = c.iImage;
    }
    if (c.mask & LVCF_ORDER) {
        h.mask |= HDI_ORDER;
        h.iOrder = c.iOrder;
    }
    return h;
}

int InsertColumn(HWND hwnd, ListViewData* d, int index, const LVCOLUMNW* c)
{
    if (!c || !d->header)
        return -1;
    index = std::clamp(index, 0, ColumnCount(d));
    HDITEMW h = HeaderItemOf(index, *c);
    int at = int(SendMessageW(d->header, HDM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&h)));
    if (at < 0)
        return -1;
    // The header's answer decides the position, so subItems gets its entry at the same index.
    // Without LVCF_SUBITEM the column shows the subitem numbered like itself.
    d->subItems.insert(d->subItems.begin() + at, (c->mask & LVCF_SUBITEM) ? c->iSubItem : at);
    // The header is laid out first, because SyncScroll reads its height.
    LayoutHeader(hwnd, d);
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    return at;
}

bool GetColumn(const ListViewData* d, int index, LVCOLUMNW* out)
{
    if (!out || index < 0 || index >= ColumnCount(d))
        return false;
    HDITEMW h{};
    // Text is requested only when the caller wants it, since the header writes it straight into
    // the caller's buffer.
    h.mask = HDI_WIDTH | HDI_FORMAT | HDI_IMAGE | HDI_ORDER | ((out->mask & LVCF_TEXT) ? HDI_TEXT : 0);
    h.pszText = out->pszText;
    h.cchTextMax = out->cchTextMax;
    if (!SendMessageW(d->header, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&h)))
        return false;
    if (out->mask & LVCF_WIDTH)
        out->cx = h.cxy;
    if (out->mask & LVCF_FMT)
        out->fmt = (h.fmt & HDF_JUSTIFYMASK) | ((h.fmt & HDF_IMAGE) ? LVCFMT_IMAGE : 0) | ((h.fmt & HDF_BITMAP_ON_RIGHT) ? LVCFMT_BITMAP_ON_RIGHT : 0);
    if (out->mask & LVCF_SUBITEM)
        out->iSubItem = d->subItems[size_t(index)];
    if (out->mask & LVCF_IMAGE)
        out->iImage = h.iImage;
    if (out->mask & LVCF_ORDER)
        out->iOrder = h.iOrder;
    return true;
}

int ColumnWidth(const ListViewData* d, int index)
{
    HDITEMW h{};
    h.mask = HDI_WIDTH;
    return SendMessageW(d->header, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&h)) ? h.cxy : 0;
}

// The width a column's contents need: its widest text, and in the first column the icons before it.
int ContentWidth(HWND hwnd, const ListViewData* d, int column)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(d->font));
    int widest = 0;
    int sub = d->subItems[size_t(column)];
    for (int i = 0; i < int(d->rows.size()); ++i) {
        std::u16string text = ItemText(hwnd, d, i, sub);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        widest = std::max(widest, int(size.cx));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    int pad = 2 * ScaleHeightToScreen(6);
    if (column == 0) {
        int gap = ScaleHeightToScreen(3);
        // These icons and gaps mirror the layout in PartsOf. With unchanged scale, a text of 80, a
        // 16 pixel icon and no check box the width is 80 + 16 + 3 + 12 = 111.
        if (StateIconSize(d).cx)
            widest += StateIconSize(d).cx + gap;
        if (ImageSize(d->small).cx)
            widest += ImageSize(d->small).cx + gap;
    }
    return widest + pad;
}

int HeaderTitleWidth(const ListViewData* d, int column)
{
    // Zeroed in advance, so the title counts as empty if the header gives none.
    char16_t title[260] = {};
    HDITEMW h{};
    h.mask = HDI_TEXT | HDI_FORMAT;
    h.pszText = title;
    h.cchTextMax = int(std::size(title));
    SendMessageW(d->header, HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&h));
    // Leaves room for the sort arrow only while the column shows one.
    int arrow = (h.fmt & (HDF_SORTUP | HDF_SORTDOWN)) ? ScaleHeightToScreen(14) : 0;
    return TextWidth(d->font, title, int(std::char_traits<char16_t>::length(title))) + 2 * ScaleHeightToScreen(6) + arrow;
}

bool SetColumnWidth(HWND hwnd, ListViewData* d, int column, int width)
{
    if (column < 0 || column >= ColumnCount(d))
        return false;
    if (width == LVSCW_AUTOSIZE) {
        width = ContentWidth(hwnd, d, column);
    } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
        width = std::max(ContentWidth(hwnd, d, column), HeaderTitleWidth(d, column));
        std::vector<int> order = DisplayOrder(hwnd, d);
        if (!order.empty() && order.back() == column) {
            // The last column also fills what is left of the client area.
            RECT span = ColumnSpan(hwnd, d, column);
            // A last column starting at 200 in a client of 300 gets at least 100, so no empty
            // strip remains to its right. Last means last on screen, which is why the display
            // order is asked.
            width = std::max<int>(width, Client(hwnd).right - span.left);
        }
    }
    HDITEMW h{};
    h.mask = HDI_WIDTH;
    // Other negative widths become 0. The two automatic values were already replaced above.
    h.cxy = std::max(0, width);
    BOOL done = BOOL(SendMessageW(d->header, HDM_SETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&h)));
    LayoutHeader(hwnd, d);
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    return done != FALSE;
}

void Sort(HWND hwnd, ListViewData* d, PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex)
{
    std::vector<int> order(d->rows.size());
    // Sorts a list of row numbers first and moves the rows afterwards, so the compare function
    // sees every row in its old place during the whole sort.
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps rows that compare equal in their previous order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // For LVM_SORTITEMSEX the function receives row indices, otherwise the params of the
        // items.
        LPARAM x = byIndex ? LPARAM(a) : d->rows[size_t(a)].param;
        LPARAM y = byIndex ? LPARAM(b) : d->rows[size_t(b)].param;
        return compare(x, y, sortParam) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(d->rows.size());
    // Maps old places to new ones. With order 2, 0, 1 the old row 2 is now at 0, so a focus of 2
    // becomes 0.
    std::vector<int> where(d->rows.size());
    for (size_t k = 0; k < order.size(); ++k) {
        where[size_t(order[k])] = int(k);
        sorted.push_back(std::move(d->rows[size_t(order[k])]));
    }
    d->rows = std::move(sorted);
    MarkLinesStale(d);
    for (int* index : {&d->focus, &d->mark})
        if (Valid(d, *index))
            *index = where[size_t(*index)];
    d->hot = -1;
    RedrawControl(hwnd);
}

int NextItem(const ListViewData* d, int start, UINT flags)
{
    // The LVNI_ bits used here have the same values as the matching LVIS_ bits, so they are
    // compared with the row state directly. With none of them set every row matches.
    UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    auto matches = [&](int i) { return (d->rows[size_t(i)].state & wanted) == wanted; };
    // Searches backwards from the row before start. Otherwise the search begins after start, so -1
    // begins at the first row.
    if (flags & LVNI_ABOVE) {
        for (int i = std::min(start, int(d->rows.size())) - 1; i >= 0; --i)
            if (matches(i))
                return i;
        return -1;
    }
    for (int i = std::max(start + 1, 0); i < int(d->rows.size()); ++i)
        if (matches(i))
            return i;
    return -1;
}

bool ItemRect(HWND hwnd, const ListViewData* d, int i, int sub, int code, RECT* out)
{
    if (!out || !Valid(d, i))
        return false;
    Parts parts = PartsOf(hwnd, d, i);
    // For a later subitem the code is ignored and the whole cell is returned.
    if (sub > 0) {
        if (sub >= ColumnCount(d))
            return false;
        RECT span = ColumnSpan(hwnd, d, sub);
        *out = RECT{span.left, parts.bounds.top, span.right, parts.bounds.bottom};
        return true;
    }
    switch (code) {
    case LVIR_BOUNDS: *out = parts.bounds; return true;
    case LVIR_ICON: *out = parts.icon; return true;
    case LVIR_LABEL: *out = parts.label; return true;
    case LVIR_SELECTBOUNDS:
        *out = (d->ex & LVS_EX_FULLROWSELECT) ? parts.bounds : RECT{parts.icon.left, parts.icon.top, parts.label.right, parts.label.bottom};
        return true;
    default: return false;
    }
}

int FindItem(HWND hwnd, const ListViewData* d, int start, const LVFINDINFOW* find)
{
    if (!find || d->rows.empty())
        return -1;
    int n = int(d->rows.size());
    // The search starts behind the given item; a start of -1 includes the first one.
    int from = std::max(start + 1, 0);
    int steps = (find->flags & LVFI_WRAP) ? n : n - from;
    std::u16string wanted = find->psz ? std::u16string(find->psz) : std::u16string();
    for (int k = 0; k < steps; ++k) {
        // With wrap every row is visited once, the start item last: 5 rows and start 3 give 4, 0,
        // 1, 2, 3. Without wrap only the rows from 4 to the end are looked at.
        int i = (from + k) % n;
        // A search by param does not look at texts, so no callback text is requested.
        if (find->flags & LVFI_PARAM) {
            if (d->rows[size_t(i)].param == find->lParam)
                return i;
            continue;
        }
        std::u16string text = ItemText(hwnd, d, i, 0);
        bool partial = find->flags & LVFI_PARTIAL;
        if (partial ? text.size() >= wanted.size() && platform::CompareNoCase(text.substr(0, wanted.size()), wanted) == 0
                    : platform::CompareNoCase(text, wanted) == 0)
            return i;
    }
    return -1;
}

DWORD SetExtendedStyle(HWND hwnd, ListViewData* d, DWORD mask, DWORD style)
{
    DWORD old = d->ex;
    // A mask of 0 replaces the whole extended style; otherwise only the bits in the mask are taken
    // from style.
    if (!mask)
        mask = 0xFFFFFFFF;
    d->ex = (d->ex & ~mask) | (style & mask);
    if (d->header) {
        DWORD headerStyle = DWORD(GetWindowLongPtrW(d->header, GWL_STYLE));
        headerStyle = (d->ex & LVS_EX_HEADERDRAGDROP) ? headerStyle | HDS_DRAGDROP : headerStyle & ~HDS_DRAGDROP;
        SetWindowLongPtrW(d->header, GWL_STYLE, LONG_PTR(headerStyle));
    }
    // Rows that existed before check boxes were turned on receive the unchecked image. A state
    // image already present is kept.
    if ((d->ex & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (Row& r : d->rows)
            if (!(r.state & LVIS_STATEIMAGEMASK))
                r.state |= INDEXTOSTATEIMAGEMASK(1);
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    return old;
}

// ---- label editing ----

void OnLabelEditEnd(HWND hwnd, ListViewData* d, bool keep, const std::u16string& text)
{
    int i = d->editing;
    // Cleared before the parent is told, so the notification already finds the list without an
    // edit in progress.
    d->editing = -1;
    if (!Valid(d, i))
        return;
    // A copy, as the parent gets a writable pointer to it.
    std::u16string edited = text;
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = i;
    info.item.lParam = d->rows[size_t(i)].param;
    // A null text tells the parent that the edit was cancelled.
    info.item.pszText = keep ? edited.data() : nullptr;
    info.item.cchTextMax = keep ? int(edited.size()) + 1 : 0;
    LRESULT accepted = NotifyParent(hwnd, LVN_ENDLABELEDITW, &info.hdr);
    // The new text is stored only if the parent accepts it. If the parent changed the buffer or
    // put another string in pszText, that one is stored.
    if (keep && accepted && Valid(d, i))
        SetText(hwnd, d, i, 0, info.item.pszText ? info.item.pszText : edited.c_str());
}

HWND BeginLabelEdit(HWND hwnd, ListViewData* d, int i)
{
    // An edit still open elsewhere is finished and kept first, since there is a single editor.
    EndLabelEdit(d, true);
    if (!Valid(d, i))
        return nullptr;
    EnsureVisible(hwnd, d, i);
    std::u16string text = ItemText(hwnd, d, i, 0);
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = i;
    info.item.state = d->rows[size_t(i)].state;
    info.item.lParam = d->rows[size_t(i)].param;
    info.item.pszText = text.data();
    info.item.cchTextMax = int(text.size()) + 1;
    // A nonzero answer forbids editing this item.
    if (NotifyParent(hwnd, LVN_BEGINLABELEDITW, &info.hdr) || !Valid(d, i))
        return nullptr;
    // Taken after the notification, which may have changed the layout.
    Parts parts = PartsOf(hwnd, d, i);
    RECT r = parts.label;
    // A narrow column still gets an editor wide enough to type in.
    r.right = std::max<int>(r.right, r.left + ScaleHeightToScreen(80));
    // Set before the editor opens, since OnLabelEditEnd finds its row through it; taken back if no
    // editor was made.
    d->editing = i;
    HWND edit = d->editor.Begin(hwnd, r, text, d->font,
                                [hwnd, d](bool keep, const std::u16string& edited) { OnLabelEditEnd(hwnd, d, keep, edited); });
    if (!edit)
        d->editing = -1;
    return edit;
}

// ---- input ----

POINT PointOf(LPARAM lParam) { return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}; }

void Pick(HWND hwnd, ListViewData* d, int i, bool shift, bool control)
{
    // Single-selection lists ignore Shift and Ctrl here.
    if (Single(hwnd) || (!shift && !control)) {
        SelectOnly(hwnd, d, i);
    } else if (control) {
        UINT selected = d->rows[size_t(i)].state & LVIS_SELECTED;
        // Ctrl switches the selection of this one item, gives it the focus and leaves the others
        // as they are.
        ChangeState(hwnd, d, i, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        d->mark = i;
    } else {
        SelectRange(hwnd, d, d->mark, i);
    }
    EnsureVisible(hwnd, d, i);
}

LRESULT OnButtonDown(HWND hwnd, ListViewData* d, POINT p, bool right)
{
    // The open edit and the change of focus both send notifications that may alter the list, so
    // they come before the hit test.
    EndLabelEdit(d, true);
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    LVHITTESTINFO hit = HitTest(hwnd, d, p, false);
    d->pressing = true;
    // Recorded before the selection changes, so that DeleteItem and InsertItem can correct the
    // index if a notification changes the rows.
    d->pressed = hit.iItem;
    d->pressedColumn = hit.iSubItem;
    d->pressedCheck = false;
    d->down = p;
    if (hit.flags & LVHT_EX_GROUP_HEADER) {
        // A group's header is no item: the selection stays.
    } else if (!Valid(d, hit.iItem)) {
        // A left press on empty space clears the selection, but not with Ctrl held, which is used
        // to add to it.
        if (!KeyHeld(VK_CONTROL) && !right)
            DeselectOthers(hwnd, d, -1);
    } else if ((hit.flags & LVHT_ONITEMSTATEICON) && CheckBoxes(d) && !right) {
        d->pressedCheck = true;
        ToggleCheck(hwnd, d, hit.iItem);
    } else if (!(right && (d->rows[size_t(hit.iItem)].state & LVIS_SELECTED))) {
        Pick(hwnd, d, hit.iItem, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL));
    }
    // With the capture the release arrives even outside the window, and OnMouseMove can watch for
    // a drag. The right button takes none and therefore starts no drag.
    if (!right)
        SetCapture(hwnd);
    return 0;
}

LRESULT NotifyActivate(HWND hwnd, UINT code, int item, int column, POINT p)
{
    NMITEMACTIVATE record{};
    record.iItem = item;
    record.iSubItem = std::max(column, 0);
    record.ptAction = p;
    return NotifyParent(hwnd, code, &record.hdr);
}

LRESULT OnMouseMove(HWND hwnd, ListViewData* d, POINT p)
{
    if (d->pressing && GetCapture() == hwnd) {
        bool far = std::abs(p.x - d->down.x) > GetSystemMetrics(SM_CXDRAG) || std::abs(p.y - d->down.y) > GetSystemMetrics(SM_CYDRAG);
        // Small movements within the system's drag distance still count as part of a click.
        if (!far)
            return 0;
        // Copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With
        // pressing off the later button release gives no NM_CLICK.
        int item = d->pressed;
        bool check = d->pressedCheck;
        d->pressing = false;
        ReleaseCapture();
        if (Valid(d, item) && !check) {
            NMLISTVIEW record{};
            record.iItem = item;
            // The drag is reported from the point of the press, where the item is, and not from
            // the current mouse position.
            record.ptAction = d->down;
            record.lParam = d->rows[size_t(item)].param;
            NotifyParent(hwnd, LVN_BEGINDRAG, &record.hdr);
        }
        return 0;
    }
    if (d->ex & LVS_EX_TRACKSELECT) {
        int hot = HitTest(hwnd, d, p, false).iItem;
        // Only a change of hot item repaints, namely the old row and the new one. An index of -1
        // is ignored by InvalidateRow.
        if (hot != d->hot) {
            InvalidateRow(hwnd, d, d->hot);
            d->hot = hot;
            InvalidateRow(hwnd, d, hot);
            if (!d->leaveTracked) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
                d->leaveTracked = TrackMouseEvent(&track) != FALSE;
            }
        }
    }
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, ListViewData* d, POINT p)
{
    // False after a drag, a lost capture or a double click's second press, so none of these ends
    // in a click.
    if (!d->pressing)
        return 0;
    d->pressing = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    NotifyActivate(hwnd, NM_CLICK, d->pressed, d->pressedColumn, p);
    return 0;
}

// The item `lines` lines from `at` in the order shown: an index in the plain report (the caller keeps
// it in range); in group view the item on that line, or the nearest one beyond a group's header or
// an end. Without an item at `at`, the first item shown.
int ItemAway(HWND hwnd, const ListViewData* d, int at, int lines)
{
    // Without a valid start the answer is 0 whatever lines says.
    if (!Grouped(hwnd, d))
        return Valid(d, at) ? at + lines : 0;
    const std::vector<Line>& shown = GroupLines(d);
    const int count = int(shown.size());
    const int from = Valid(d, at) ? LineOf(hwnd, d, at) : -1;
    if (from < 0) {
        for (const Line& line : shown)
            if (line.item >= 0)
                return line.item;
        return at;
    }
    const int target = std::clamp(from + lines, 0, std::max(0, count - 1));
    const int step = lines >= 0 ? 1 : -1;
    // Looks onward in the direction of movement first. With the lines header, a, b, header, c, one
    // down from b lands on the second header and goes on to c, and one up from c goes on to b.
    for (int l = target; l >= 0 && l < count; l += step)
        if (shown[size_t(l)].item >= 0)
            return shown[size_t(l)].item;
    // Past an end the search turns back: one up from a lands on the first header, finds nothing
    // above and returns to a.
    for (int l = target; l >= 0 && l < count; l -= step)
        if (shown[size_t(l)].item >= 0)
            return shown[size_t(l)].item;
    return at;
}

void MoveFocus(HWND hwnd, ListViewData* d, int target)
{
    if (d->rows.empty())
        return;
    // Callers such as End and Page Down may pass an index beyond the list.
    target = std::clamp(target, 0, int(d->rows.size()) - 1);
    // Ctrl moves only the focus, so a selection can be put together with Ctrl and Space.
    if (KeyHeld(VK_CONTROL) && !Single(hwnd)) {
        ChangeState(hwnd, d, target, LVIS_FOCUSED, LVIS_FOCUSED);
        EnsureVisible(hwnd, d, target);
    } else {
        Pick(hwnd, d, target, KeyHeld(VK_SHIFT), false);
    }
}

void ToggleChecksOfSelection(HWND hwnd, ListViewData* d)
{
    if (!Valid(d, d->focus))
        return;
    // The next image is taken from the focused item and given to all selected ones, so a mixed
    // selection becomes uniform instead of each item switching by itself.
    UINT next = NextCheck(d, STATEIMAGEMASKTOINDEX(d->rows[size_t(d->focus)].state));
    int focus = d->focus;
    ChangeState(hwnd, d, focus, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
    for (int j = 0; j < int(d->rows.size()); ++j)
        if (j != focus && (d->rows[size_t(j)].state & LVIS_SELECTED) && (d->rows[size_t(focus)].state & LVIS_SELECTED))
            ChangeState(hwnd, d, j, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
}

LRESULT OnKeyDown(HWND hwnd, ListViewData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    NMLVKEYDOWN record{};
    record.wVKey = WORD(key);
    // The parent hears of the key before it takes effect; the focus is read afterwards, as the
    // handler may have moved it.
    NotifyParent(hwnd, LVN_KEYDOWN, &record.hdr);
    int page = std::max(1, VisibleRows(hwnd, d));
    int at = d->focus;
    // At least as large as the distance to the end, in items as well as in group lines, so adding
    // it to any position reaches the last item after clamping.
    const int all = int(d->rows.size()) + LineCount(hwnd, d);
    switch (int(key)) {
    case VK_UP: MoveFocus(hwnd, d, at < 0 ? ItemAway(hwnd, d, -1, 0) : ItemAway(hwnd, d, at, -1)); break;
    case VK_DOWN: MoveFocus(hwnd, d, ItemAway(hwnd, d, at, 1)); break;
    case VK_HOME: MoveFocus(hwnd, d, ItemAway(hwnd, d, -1, 0)); break;
    case VK_END: MoveFocus(hwnd, d, ItemAway(hwnd, d, ItemAway(hwnd, d, at, 0), all)); break;
    // A page move keeps one line in common: with 8 lines visible it goes 7 lines.
    case VK_PRIOR: MoveFocus(hwnd, d, ItemAway(hwnd, d, at, -(page - 1))); break;
    case VK_NEXT: MoveFocus(hwnd, d, ItemAway(hwnd, d, at, page - 1)); break;
    case VK_SPACE:
        if (CheckBoxes(d))
            ToggleChecksOfSelection(hwnd, d);
        else if (Valid(d, at) && KeyHeld(VK_CONTROL) && !Single(hwnd))
            ChangeState(hwnd, d, at, (d->rows[size_t(at)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        else if (Valid(d, at))
            ChangeState(hwnd, d, at, LVIS_SELECTED, LVIS_SELECTED);
        break;
    case 'A':
        if (KeyHeld(VK_CONTROL) && !Single(hwnd))
            for (int j = 0; j < int(d->rows.size()); ++j)
                ChangeState(hwnd, d, j, LVIS_SELECTED, LVIS_SELECTED);
        break;
    case VK_RETURN:
        NotifyParent(hwnd, NM_RETURN);
        if (Valid(d, d->focus))
            NotifyActivate(hwnd, LVN_ITEMACTIVATE, d->focus, 0, POINT{});
        break;
    case VK_F2:
        if (Style(hwnd) & LVS_EDITLABELS)
            BeginLabelEdit(hwnd, d, d->focus);
        break;
    default: break;
    }
    return 0;
}

void ScrollRows(HWND hwnd, ListViewData* d, int top)
{
    int before = d->top;
    // Any number may be set, since SyncScroll brings it into range; comparing afterwards avoids a
    // redraw at either end.
    d->top = top;
    SyncScroll(hwnd, d);
    if (d->top != before)
        RedrawControl(hwnd);
}

void ScrollColumns(HWND hwnd, ListViewData* d, int x)
{
    int before = d->xOffset;
    d->xOffset = x;
    SyncScroll(hwnd, d);
    if (d->xOffset != before) {
        // The header is a window of its own and has to be moved along with the columns.
        LayoutHeader(hwnd, d);
        RedrawControl(hwnd);
    }
}

LRESULT OnScroll(HWND hwnd, ListViewData* d, UINT message, WPARAM wParam)
{
    bool vertical = message == WM_VSCROLL;
    int position = vertical ? d->top : d->xOffset;
    int line = vertical ? 1 : ScaleHeightToScreen(20);
    int page = vertical ? std::max(1, VisibleRows(hwnd, d)) : RectWidth(Client(hwnd));
    // The horizontal codes such as SB_LINELEFT have the same values, so one switch serves both
    // bars.
    switch (LOWORD(wParam)) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // The message carries only 16 bits of the position, which would cut it off beyond 65535;
        // the scroll info has the full value.
        position = GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &info) ? info.nTrackPos : int(HIWORD(wParam));
        break;
    }
    case SB_TOP: position = 0; break;
    // A number beyond any real end, which SyncScroll reduces to the last position.
    case SB_BOTTOM: position = 1 << 30; break;
    default: return 0;
    }
    if (vertical)
        ScrollRows(hwnd, d, position);
    else
        ScrollColumns(hwnd, d, position);
    return 0;
}

LRESULT OnHeaderNotify(HWND hwnd, ListViewData* d, WPARAM wParam, NMHDR* header)
{
    // The parent sees the header's own notification first, and its answer goes back to the header,
    // which lets it refuse what the header asks.
    LRESULT answer = SendMessageW(GetParent(hwnd), WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(header));
    auto* n = reinterpret_cast<NMHEADERW*>(header);
    switch (header->code) {
    case HDN_ITEMCLICKW: {
        NMLISTVIEW record{};
        // A column click concerns no item; the column is given as the subitem.
        record.iItem = -1;
        record.iSubItem = n->iItem;
        NotifyParent(hwnd, LVN_COLUMNCLICK, &record.hdr);
        break;
    }
    case HDN_ITEMCHANGEDW:
    case HDN_ENDDRAG:
        // The header takes a new order only after this answer; the rows follow at the next paint.
        SyncScroll(hwnd, d);
        RedrawControl(hwnd);
        break;
    case HDN_DIVIDERDBLCLICKW:
        // A nonzero answer means the parent dealt with the double click itself, so the column
        // keeps its width.
        if (!answer)
            SetColumnWidth(hwnd, d, n->iItem, LVSCW_AUTOSIZE_USEHEADER);
        break;
    default: break;
    }
    return answer;
}

// ---- painting ----

COLORREF BackColor(const ListViewData* d) { return OwnOrAskedColor(d->back, d->askedBack, COLOR_WINDOW); }
COLORREF TextColor(HWND hwnd, const ListViewData* d)
{
    // A disabled list is grey even if a text colour was set.
    if (!IsWindowEnabled(hwnd))
        return GetSysColor(COLOR_GRAYTEXT);
    return OwnOrAskedColor(d->text, d->askedText, COLOR_WINDOWTEXT);
}

// A list inside a themed dialog paints in the dialog's field colours, as its list boxes and fields do.
void AskParentColors(HWND hwnd, HDC dc, ListViewData* d)
{
    const FieldColors asked = AskFieldColors(hwnd, dc);
    d->askedBack = asked.back;
    d->askedText = asked.text;
}
COLORREF TextBackColor(const ListViewData* d) { return d->textBk != kDefaultColor ? d->textBk : BackColor(d); }

UINT ColumnAlignment(const ListViewData* d, int column)
{
    HDITEMW h{};
    h.mask = HDI_FORMAT;
    SendMessageW(d->header, HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&h));
    int justify = h.fmt & HDF_JUSTIFYMASK;
    return justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
}

void PaintFirstCell(HWND hwnd, HDC dc, const ListViewData* d, int i, const Parts& parts, bool onAccent)
{
    const Row& r = d->rows[size_t(i)];
    UINT check = STATEIMAGEMASKTOINDEX(r.state);
    // Index 0 means no state image. The width is 0 in the icon view, where none is drawn.
    if (check && RectWidth(parts.state)) {
        if (d->state) {
            SIZE s = ImageSize(d->state);
            // Centred in the line height: an image of 16 in a row of 22 starts 3 below the top.
            ImageList_Draw(d->state, int(check), dc, parts.state.left, parts.state.top + (RectHeight(parts.state) - s.cy) / 2, ILD_TRANSPARENT);
        } else {
            SIZE box = GetCheckBoxSize();
            RECT square{parts.state.left, parts.state.top + (RectHeight(parts.state) - box.cy) / 2, 0, 0};
            square.right = square.left + box.cx;
            square.bottom = square.top + box.cy;
            DrawCheckBoxGlyph(dc, square, check == 2, !IsWindowEnabled(hwnd), onAccent);
        }
    }
    HIMAGELIST icons = IconView(hwnd) ? d->normal : d->small;
    if (icons && RectWidth(parts.icon)) {
        SIZE s = ImageSize(icons);
        ImageList_Draw(icons, r.image, dc, parts.icon.left, parts.icon.top + (RectHeight(parts.icon) - s.cy) / 2,
                       (r.state & LVIS_CUT) ? ILD_BLEND50 : ILD_TRANSPARENT);
    }
}

void PaintText(HDC dc, const std::u16string& text, RECT r, UINT align, COLORREF color)
{
    int pad = ScaleHeightToScreen(6);
    r.left += align == DT_LEFT ? ScaleHeightToScreen(2) : pad;
    r.right -= pad;
    SetTextColor(dc, color);
    // DT_NOPREFIX keeps an ampersand in an item's text visible, and text that is too long ends in
    // an ellipsis.
    DrawTextW(dc, text.c_str(), int(text.size()), &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintRow(HWND hwnd, HDC dc, ListViewData* d, int i, CCustomDrawPaint& cycle, bool focused)
{
    const Row& r = d->rows[size_t(i)];
    Parts parts = PartsOf(hwnd, d, i);
    // Without focus the selection is drawn only with LVS_SHOWSELALWAYS, and then in a quiet tint
    // instead of the highlight colour.
    bool selected = (r.state & LVIS_SELECTED) && (focused || (Style(hwnd) & LVS_SHOWSELALWAYS));
    bool active = selected && focused;
    bool fullRow = (d->ex & LVS_EX_FULLROWSELECT) || !Report(hwnd);
    NMLVCUSTOMDRAW record{};
    record.nmcd.hdc = dc;
    record.nmcd.rc = parts.bounds;
    record.nmcd.dwItemSpec = uintptr_t(i);
    record.nmcd.uItemState = ((r.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | (i == d->focus && focused ? CDIS_FOCUS : 0) |
                             (i == d->hot ? CDIS_HOT : 0) | (IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED) |
                             (ShowsKeyboardCues(hwnd) ? CDIS_SHOWKEYBOARDCUES : 0);
    record.nmcd.lItemlParam = r.param;
    // The colours are put in the record before the parent is asked and read from it afterwards, so
    // custom draw can change them.
    record.clrText = active ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TextColor(hwnd, d);
    record.clrTextBk = active ? GetSysColor(COLOR_HIGHLIGHT) : selected ? InactiveSelectionTint(BackColor(d)) : TextBackColor(d);
    SelectObject(dc, FontOrDefault(d->font));
    LRESULT answer = cycle.AsksItems() ? SendCustomDraw(hwnd, &record.nmcd, CDDS_ITEMPREPAINT) : CDRF_DODEFAULT;
    if (answer & CDRF_SKIPDEFAULT)
        return;
    COLORREF rowBack = record.clrTextBk;
    // A row without full-row selection gets no fill here; only its label is filled, further down.
    if (fullRow && rowBack != BackColor(d))
        FillSolid(dc, parts.bounds, rowBack);
    else if (i == d->hot && fullRow)
        FillSolid(dc, parts.bounds, HotTint(BackColor(d)));
    for (int column : DisplayOrder(hwnd, d)) {
        RECT span = ColumnSpan(hwnd, d, column);
        RECT cell = Report(hwnd) ? RECT{span.left, parts.bounds.top, span.right, parts.bounds.bottom} : parts.bounds;
        // Each column starts from a copy of the row's record, so colours the parent sets for one
        // cell do not carry over to the next.
        NMLVCUSTOMDRAW sub = record;
        sub.iSubItem = column;
        LRESULT subAnswer = CDRF_DODEFAULT;
        if (answer & CDRF_NOTIFYSUBITEMDRAW) {
            subAnswer = SendCustomDraw(hwnd, &sub.nmcd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
            if (subAnswer & CDRF_SKIPDEFAULT)
                continue;
        }
        // A cell is filled again only if its colour differs from what is already behind it: either
        // the parent changed it, or the row colour applies to the label alone.
        bool ownBack = sub.clrTextBk != rowBack || (!fullRow && column == 0 && rowBack != BackColor(d));
        if (column == 0) {
            RECT label = fullRow ? cell : parts.label;
            if (ownBack)
                FillSolid(dc, fullRow ? cell : label, sub.clrTextBk);
            PaintFirstCell(hwnd, dc, d, i, parts, sub.clrTextBk == GetSysColor(COLOR_HIGHLIGHT));
            // The editor lies over this label, so the old text must not show beside it.
            if (i != d->editing)
                PaintText(dc, ItemText(hwnd, d, i, d->subItems.empty() ? 0 : d->subItems[0]), parts.label,
                          IconView(hwnd) ? DT_CENTER : DT_LEFT, sub.clrText);
        } else {
            if (ownBack)
                FillSolid(dc, cell, sub.clrTextBk);
            PaintText(dc, ItemText(hwnd, d, i, d->subItems[size_t(column)]), cell, ColumnAlignment(d, column), sub.clrText);
        }
        if (subAnswer & CDRF_NOTIFYPOSTPAINT)
            SendCustomDraw(hwnd, &sub.nmcd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
        // The parent selected a font of its own for this cell; the list's font is restored for the
        // next one.
        if (subAnswer & CDRF_NEWFONT)
            SelectObject(dc, FontOrDefault(d->font));
    }
    // A selected row already stands out, so the frame marks only a focused row that is not
    // selected, and only while keyboard cues are shown.
    if (i == d->focus && focused && ShowsKeyboardCues(hwnd) && !(r.state & LVIS_SELECTED))
        DrawFocusFrame(dc, fullRow ? parts.bounds : parts.label);
    if (answer & CDRF_NOTIFYPOSTPAINT)
        SendCustomDraw(hwnd, &record.nmcd, CDDS_ITEMPOSTPAINT);
}

void PaintGroupHeader(HWND hwnd, HDC dc, const ListViewData* d, int line)
{
    // Uses d->lines without rebuilding it; Paint has already brought it up to date through
    // LineCount and ItemOnLine.
    const Group& group = d->groups[size_t(d->lines[size_t(line)].group)];
    const int h = RowHeight(d);
    const int y = HeaderHeight(hwnd, d) + (line - d->top) * h;
    // Reaches at least to the right edge of the client, even when the columns are narrower.
    const RECT row{-d->xOffset, y, std::max<int>(TotalWidth(d) - d->xOffset, Client(hwnd).right), y + h};
    const UINT align = (group.align & LVGA_HEADER_RIGHT) ? DT_RIGHT : (group.align & LVGA_HEADER_CENTER) ? DT_CENTER : DT_LEFT;
    DrawGroupHeader(dc, row, group.header.c_str(), int(group.header.size()), align, BackColor(d), TextColor(hwnd, d),
                    !IsWindowEnabled(hwnd));
}

void PaintGridLines(HWND hwnd, HDC dc, const ListViewData* d)
{
    RECT client = Client(hwnd);
    int top = HeaderHeight(hwnd, d), h = RowHeight(d);
    COLORREF line = QuietLineColor();
    // Each line takes the last pixel of its row: with a header of 24 and rows of 20 they lie at
    // 43, 63 and so on. They continue below the last item.
    for (int y = top + h - 1; y < client.bottom; y += h)
        FillSolid(dc, RECT{client.left, y, client.right, y + 1}, line);
    for (int column : DisplayOrder(hwnd, d)) {
        RECT span = ColumnSpan(hwnd, d, column);
        FillSolid(dc, RECT{span.right - 1, top, span.right, client.bottom}, line);
    }
}

void Paint(HWND hwnd, HDC dc, ListViewData* d)
{
    RECT client = Client(hwnd);
    int saved = SaveDC(dc);
    // Comes before the first use of BackColor and TextColor, which draw on the answer.
    AskParentColors(hwnd, dc, d);
    FillSolid(dc, client, BackColor(d));
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, FontOrDefault(d->font));
    CCustomDrawPaint cycle(hwnd, dc, client);
    if (!cycle.SkipAll()) {
        // The list still counts as focused while its label editor has the focus, so the selection
        // does not change colour during editing.
        bool focused = GetFocus() == hwnd || (d->editor.Active() && GetFocus() == d->editor.Window());
        int h = std::max(1, RowHeight(d));
        int top = HeaderHeight(hwnd, d);
        // Keeps partly scrolled rows from being drawn into the header's area.
        IntersectClipRect(dc, client.left, top, client.right, client.bottom);
        RECT clip;
        GetClipBox(dc, &clip);
        if (Report(hwnd)) {
            // Skips lines above the part to be painted: with the rows starting at 24, a height of
            // 20 and a clip from 70, drawing begins two lines below the top one.
            const int first = d->top + std::max(0, int(clip.top - top) / h);
            const int count = LineCount(hwnd, d);
            for (int line = first; line < count && top + (line - d->top) * h < clip.bottom; ++line) {
                const int item = ItemOnLine(hwnd, d, line);
                if (item >= 0)
                    PaintRow(hwnd, dc, d, item, cycle, focused);
                else
                    PaintGroupHeader(hwnd, dc, d, line);
            }
        } else {
            // The first visible row of cells starts at top times the number of columns.
            for (int i = d->top * GridColumns(hwnd, d); i < int(d->rows.size()); ++i) {
                if (PartsOf(hwnd, d, i).bounds.top >= clip.bottom)
                    break;
                PaintRow(hwnd, dc, d, i, cycle, focused);
            }
        }
        // Drawn last, so the row backgrounds do not cover the lines.
        if (d->ex & LVS_EX_GRIDLINES)
            PaintGridLines(hwnd, dc, d);
    }
    cycle.Finish();
    RestoreDC(dc, saved);
}

void SetFont(HWND hwnd, ListViewData* d, HFONT font)
{
    d->font = font;
    // The height must be known before SyncScroll, and the header laid out with its new font,
    // because both decide how many rows fit.
    d->fontHeight = FontCellHeight(font);
    if (d->header)
        SendMessageW(d->header, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    LayoutHeader(hwnd, d);
    SyncScroll(hwnd, d);
}

LRESULT SetImageList(HWND hwnd, ListViewData* d, WPARAM which, LPARAM list)
{
    // Any other value selects the list of large images. The reference lets one path replace the
    // handle and return the previous one.
    HIMAGELIST& slot = which == WPARAM(LVSIL_STATE) ? d->state : which == WPARAM(LVSIL_SMALL) ? d->small : d->normal;
    HIMAGELIST old = slot;
    slot = reinterpret_cast<HIMAGELIST>(list);
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    return reinterpret_cast<LRESULT>(old);
}

LRESULT SetColor(HWND hwnd, const ListViewData* d, COLORREF& slot, LPARAM color)
{
    slot = COLORREF(color);
    RedrawControl(hwnd);
    // The column header paints in the list's colours.
    if (d->header)
        InvalidateRect(d->header, nullptr, TRUE);
    return TRUE;
}

void GroupsChanged(HWND hwnd, ListViewData* d)
{
    MarkLinesStale(d);
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
}

int InsertGroup(HWND hwnd, ListViewData* d, int index, const LVGROUP* in)
{
    // The id is required and must be new; GroupIndex finds the first match only, so a second group
    // with the same id could not be reached.
    if (!in || !(in->mask & LVGF_GROUPID) || GroupIndex(d, in->iGroupId) >= 0)
        return -1;
    Group group;
    group.id = in->iGroupId;
    if ((in->mask & LVGF_HEADER) && in->pszHeader)
        group.header = in->pszHeader;
    if (in->mask & LVGF_ALIGN)
        group.align = in->uAlign;
    // A negative index, or one past the end, appends the group.
    const int at = index < 0 || index > int(d->groups.size()) ? int(d->groups.size()) : index;
    d->groups.insert(d->groups.begin() + at, std::move(group));
    GroupsChanged(hwnd, d);
    return at;
}

// Serves both reading and writing. Writing never changes the id, which the rows refer to; a
// missing group or record gives -1, otherwise the id is returned.
int GroupInfo(HWND hwnd, ListViewData* d, int id, LVGROUP* info, bool set)
{
    const int g = GroupIndex(d, id);
    if (!info || g < 0)
        return -1;
    Group& group = d->groups[size_t(g)];
    if (set) {
        if ((info->mask & LVGF_HEADER) && info->pszHeader)
            group.header = info->pszHeader;
        if (info->mask & LVGF_ALIGN)
            group.align = info->uAlign;
        GroupsChanged(hwnd, d);
        return id;
    }
    if ((info->mask & LVGF_HEADER) && info->pszHeader && info->cchHeader > 0) {
        // Leaves room for the closing zero and cuts a longer title.
        const size_t n = std::min(group.header.size(), size_t(info->cchHeader - 1));
        std::memcpy(info->pszHeader, group.header.data(), n * sizeof(char16_t));
        info->pszHeader[n] = 0;
    }
    if (info->mask & LVGF_ALIGN)
        info->uAlign = group.align;
    if (info->mask & LVGF_GROUPID)
        info->iGroupId = group.id;
    return id;
}

LRESULT GroupMessage(HWND hwnd, ListViewData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_ENABLEGROUPVIEW: {
        const bool on = wParam != 0;
        // Tells by 0 that nothing changed and by 1 that the view was switched.
        if (on == d->groupView)
            return 0;
        d->groupView = on;
        // Top counts different things in the two views, so the old position has no meaning after
        // the switch.
        d->top = 0;
        GroupsChanged(hwnd, d);
        return 1;
    }
    case LVM_ISGROUPVIEWENABLED: return d->groupView ? TRUE : FALSE;
    case LVM_INSERTGROUP: return InsertGroup(hwnd, d, int(wParam), reinterpret_cast<const LVGROUP*>(lParam));
    case LVM_GETGROUPINFO: return GroupInfo(hwnd, d, int(wParam), reinterpret_cast<LVGROUP*>(lParam), false);
    case LVM_SETGROUPINFO: return GroupInfo(hwnd, d, int(wParam), reinterpret_cast<LVGROUP*>(lParam), true);
    case LVM_REMOVEGROUP: {
        const int g = GroupIndex(d, int(wParam));
        if (g >= 0) {
            // The rows keep the id of the removed group. Group view shows them no more until a
            // group with that id is inserted again.
            d->groups.erase(d->groups.begin() + g);
            GroupsChanged(hwnd, d);
        }
        return g;
    }
    case LVM_REMOVEALLGROUPS:
        d->groups.clear();
        GroupsChanged(hwnd, d);
        return 0;
    case LVM_HASGROUP: return GroupIndex(d, int(wParam)) >= 0 ? TRUE : FALSE;
    case LVM_GETGROUPCOUNT: return LRESULT(d->groups.size());
    default: return 0;
    }
}

LRESULT ListMessage(HWND hwnd, ListViewData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Signed, as several messages use -1 for all items or for starting before the first.
    int index = int(wParam);
    switch (message) {
    case LVM_GETBKCOLOR: return LRESULT(BackColor(d));
    case LVM_SETBKCOLOR: return SetColor(hwnd, d, d->back, lParam);
    case LVM_GETTEXTCOLOR: return LRESULT(TextColor(hwnd, d));
    case LVM_SETTEXTCOLOR: return SetColor(hwnd, d, d->text, lParam);
    case LVM_GETTEXTBKCOLOR: return LRESULT(TextBackColor(d));
    case LVM_SETTEXTBKCOLOR: return SetColor(hwnd, d, d->textBk, lParam);
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(index == LVSIL_STATE ? d->state : index == LVSIL_SMALL ? d->small : d->normal);
    case LVM_SETIMAGELIST: return SetImageList(hwnd, d, wParam, lParam);
    case LVM_GETITEMCOUNT: return LRESULT(d->rows.size());
    case LVM_INSERTITEMW: return InsertItem(hwnd, d, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM: return DeleteItem(hwnd, d, index) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS: DeleteAll(hwnd, d); return TRUE;
    case LVM_GETITEMW: return GetItem(hwnd, d, reinterpret_cast<LVITEMW*>(lParam)) ? TRUE : FALSE;
    case LVM_SETITEMW: return SetItem(hwnd, d, reinterpret_cast<const LVITEMW*>(lParam)) ? TRUE : FALSE;
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item || !Valid(d, index) || !item->pszText || item->cchTextMax <= 0)
            return 0;
        std::u16string text = ItemText(hwnd, d, index, item->iSubItem);
        size_t n = std::min(text.size(), size_t(item->cchTextMax - 1));
        std::memcpy(item->pszText, text.data(), n * sizeof(char16_t));
        item->pszText[n] = 0;
        // The count excludes the closing zero.
        return LRESULT(n);
    }
    case LVM_SETITEMTEXTW: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item || !Valid(d, index) || item->iSubItem < 0 || item->iSubItem >= std::max(1, ColumnCount(d)))
            return FALSE;
        SetText(hwnd, d, index, item->iSubItem, item->pszText);
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item)
            return FALSE;
        bool notify = ProgrammaticChangeNotifies(LVM_SETITEMSTATE);
        if (index == -1) {
            bool all = true;
            // The call stands before the && so that each row is changed even after an earlier one
            // was refused; the result is true only if all went through.
            for (int j = 0; j < int(d->rows.size()); ++j)
                all = ChangeState(hwnd, d, j, item->state, item->stateMask, notify) && all;
            return all ? TRUE : FALSE;
        }
        return ChangeState(hwnd, d, index, item->state, item->stateMask, notify) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: return Valid(d, index) ? LRESULT(d->rows[size_t(index)].state & UINT(lParam)) : 0;
    case LVM_GETNEXTITEM: return NextItem(d, index, UINT(lParam));
    case LVM_GETSELECTEDCOUNT:
        return LRESULT(std::count_if(d->rows.begin(), d->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // The caller passes the wanted part in left, read before the rectangle is overwritten with
        // the answer.
        return r && ItemRect(hwnd, d, index, 0, r->left, r) ? TRUE : FALSE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // Here top carries the subitem and left the part.
        return r && ItemRect(hwnd, d, index, r->top, r->left, r) ? TRUE : FALSE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!hit)
            return -1;
        *hit = HitTest(hwnd, d, hit->pt, message == LVM_SUBITEMHITTEST);
        return hit->iItem;
    }
    case LVM_ENSUREVISIBLE:
        if (!Valid(d, index))
            return FALSE;
        EnsureVisible(hwnd, d, index);
        return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: RedrawControl(hwnd); return TRUE;
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(d->editor.Window());
    case LVM_EDITLABELW: return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, d, index));
    case LVM_INSERTCOLUMNW: return InsertColumn(hwnd, d, index, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= ColumnCount(d))
            return FALSE;
        SendMessageW(d->header, HDM_DELETEITEM, WPARAM(index), 0);
        // Removes the entry for the same column, keeping subItems parallel to the header.
        d->subItems.erase(d->subItems.begin() + index);
        SyncScroll(hwnd, d);
        RedrawControl(hwnd);
        return TRUE;
    case LVM_GETCOLUMNW: return GetColumn(d, index, reinterpret_cast<LVCOLUMNW*>(lParam)) ? TRUE : FALSE;
    case LVM_SETCOLUMNW: {
        const auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!c || index < 0 || index >= ColumnCount(d))
            return FALSE;
        HDITEMW h = HeaderItemOf(index, *c);
        // HeaderItemOf always sets a format, which would reset alignment and image flags when the
        // caller wanted to change only the width or the title.
        if (!(c->mask & LVCF_FMT))
            h.mask &= ~HDI_FORMAT;
        if (c->mask & LVCF_SUBITEM)
            d->subItems[size_t(index)] = c->iSubItem;
        BOOL done = BOOL(SendMessageW(d->header, HDM_SETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&h)));
        RedrawControl(hwnd);
        return done;
    }
    case LVM_GETCOLUMNWIDTH: return index >= 0 && index < ColumnCount(d) ? ColumnWidth(d, index) : 0;
    // The signed 16-bit cast restores the negative values that ask for automatic width, even if
    // only the low word was given.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(hwnd, d, index, short(LOWORD(lParam))) ? TRUE : FALSE;
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(d->header);
    case LVM_GETTOPINDEX: {
        // The first item at or below the top line (group view has header lines between them).
        for (int line = d->top; line < LineCount(hwnd, d); ++line)
            if (const int item = ItemOnLine(hwnd, d, line); item >= 0)
                return item;
        // Reached when no item follows the top line, for example in an empty list.
        return Grouped(hwnd, d) ? 0 : d->top;
    }
    case LVM_GETCOUNTPERPAGE: return VisibleRows(hwnd, d);
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare)
            return FALSE;
        Sort(hwnd, d, compare, LPARAM(wParam), message == LVM_SORTITEMSEX);
        return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return LRESULT(SetExtendedStyle(hwnd, d, DWORD(wParam), DWORD(lParam)));
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return LRESULT(d->ex);
    case LVM_SETCOLUMNORDERARRAY: {
        LRESULT done = SendMessageW(d->header, HDM_SETORDERARRAY, wParam, lParam);
        RedrawControl(hwnd);
        return done;
    }
    case LVM_GETCOLUMNORDERARRAY: return SendMessageW(d->header, HDM_GETORDERARRAY, wParam, lParam);
    case LVM_GETSELECTIONMARK: return d->mark;
    case LVM_SETSELECTIONMARK: {
        int old = d->mark;
        // An invalid index clears the mark.
        d->mark = Valid(d, int(lParam)) ? int(lParam) : -1;
        return old;
    }
    case LVM_FINDITEMW: return FindItem(hwnd, d, index, reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_GETSTRINGWIDTHW: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        return text ? TextWidth(d->font, text, int(std::char_traits<char16_t>::length(text))) : 0;
    }
    case LVM_INSERTGROUP:
    case LVM_GETGROUPINFO:
    case LVM_SETGROUPINFO:
    case LVM_REMOVEGROUP:
    case LVM_REMOVEALLGROUPS:
    case LVM_HASGROUP:
    case LVM_GETGROUPCOUNT:
    case LVM_ENABLEGROUPVIEW:
    case LVM_ISGROUPVIEWENABLED: return GroupMessage(hwnd, d, message, wParam, lParam);
    default: return 0;
    }
}

void Create(HWND hwnd, ListViewData* d)
{
    RegisterHeaderClass();
    // With LVS_NOSORTHEADER the titles are neither clickable buttons nor highlighted under the
    // mouse.
    DWORD headerStyle = WS_CHILD | HDS_HORZ | ((Style(hwnd) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS | HDS_HOTTRACK);
    d->header = CreateWindowExW(0, WC_HEADERW, u"", headerStyle, 0, 0, 0, 0, hwnd,
                                reinterpret_cast<HMENU>(uintptr_t(kHeaderId)), nullptr, nullptr);
    // Gives the font height a first value and lays out the header, so the list has valid measures
    // before any WM_SETFONT.
    SetFont(hwnd, d, nullptr);
}
} // namespace listviewcontrol

LRESULT ListViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace listviewcontrol;
    ListViewData* d = TrackControlData<ListViewData>(hwnd, message);
    // Without data for this window the message gets the default treatment.
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: Create(hwnd, d); return 0;
    case WM_DESTROY:
        EndLabelEdit(d, false);
        // Lets the parent receive the delete notifications and release what the item params refer
        // to while the window still exists.
        DeleteAll(hwnd, d);
        return 0;
    // Makes a dialog pass arrow keys and characters to the list instead of using them to move
    // between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        SetFont(hwnd, d, reinterpret_cast<HFONT>(wParam));
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        RedrawControl(hwnd);
        NotifyParent(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_SIZE:
        LayoutHeader(hwnd, d);
        SyncScroll(hwnd, d);
        RedrawControl(hwnd);
        return 0;
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The second test on d->header covers notifications sent while the header is still being
        // created and its handle is not stored yet.
        if (header && header->hwndFrom == d->header && d->header)
            return OnHeaderNotify(hwnd, d, wParam, header);
        return 0;
    }
    case WM_KEYDOWN: return OnKeyDown(hwnd, d, wParam);
    case WM_LBUTTONDOWN: return OnButtonDown(hwnd, d, PointOf(lParam), false);
    case WM_RBUTTONDOWN: return OnButtonDown(hwnd, d, PointOf(lParam), true);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, d, PointOf(lParam));
    case WM_LBUTTONUP: return OnButtonUp(hwnd, d, PointOf(lParam));
    case WM_RBUTTONUP: {
        d->pressing = false;
        POINT p = PointOf(lParam);
        // A nonzero answer to NM_RCLICK suppresses the context menu message, which takes screen
        // coordinates.
        if (!NotifyActivate(hwnd, NM_RCLICK, d->pressed, d->pressedColumn, p)) {
            ClientToScreen(hwnd, &p);
            SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(WORD(p.x), WORD(p.y)));
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        POINT p = PointOf(lParam);
        LVHITTESTINFO hit = HitTest(hwnd, d, p, false);
        NotifyActivate(hwnd, NM_DBLCLK, hit.iItem, hit.iSubItem, p);
        // A double click on the check box is reported but does not activate the item.
        if (Valid(d, hit.iItem) && !(hit.flags & LVHT_ONITEMSTATEICON))
            NotifyActivate(hwnd, LVN_ITEMACTIVATE, hit.iItem, hit.iSubItem, p);
        return 0;
    }
    case WM_MOUSELEAVE:
        // The request is used up by this message, so the next hot item must ask for it again.
        d->leaveTracked = false;
        InvalidateRow(hwnd, d, d->hot);
        d->hot = -1;
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture or it was released, so the press can no longer become a
        // click or a drag.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            d->pressing = false;
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: return OnScroll(hwnd, d, message, wParam);
    // Evaluated from left to right: a turn of 120 scrolls 3 lines up and -240 scrolls 6 lines
    // down.
    case WM_MOUSEWHEEL: ScrollRows(hwnd, d, d->top - short(HIWORD(wParam)) / WHEEL_DELTA * 3); return 0;
    // Paint fills the whole client area itself, so erasing beforehand would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        // Done before BeginPaint, because a bar that comes or goes changes the client area that is
        // about to be painted.
        if (d->scrollStale) {
            d->scrollStale = false;
            SyncScroll(hwnd, d);
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        // Messages in this range that ListMessage does not know return 0 and do not reach
        // DefWindowProcW.
        if (message >= LVM_FIRST && message <= LVM_ISGROUPVIEWENABLED)
            return ListMessage(hwnd, d, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterListViewClass()
{
    // CS_DBLCLKS is required, as Windows sends WM_LBUTTONDBLCLK only to classes with this style.
    RegisterWindowClassOnce(WC_LISTVIEWW, ListViewWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
