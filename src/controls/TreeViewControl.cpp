/*
 * Implements a tree control as a window procedure over one TreeData per window. Messages arrive in
 * TreeViewWindowProc, which handles input, painting and lifetime itself and hands the control's
 * own message range to TreeMessage. Both work on the item store and on its flat list of shown
 * rows: a row's index, less the first row shown, times the row height gives its place in the
 * window, and PartsOf derives from that the rectangles that painting, hit testing and label
 * editing share. A change to which rows are shown must be reported to the store before SyncScroll
 * clamps the position and updates the bar. Notices to the parent can come back as messages that
 * change the tree, so several handlers look an item up again after sending one.
 */
#include "controls/TreeViewControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/CustomDraw.h"
#include "controls/FlatPaint.h"
#include "controls/LabelEditor.h"
#include "controls/Themes.h"
#include "controls/ToolTipControl.h"
#include "controls/TreeViewItems.h"
#include "core/windowing/WindowHelpers.h"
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
#include <string>
#include <vector>

namespace treeviewcontrol {
constexpr COLORREF kDefaultColor = CLR_NONE;

// The state of one tree window. The TreeItem pointers here borrow from items: RemoveItem clears
// the ones that point at an item as it goes, so a new pointer field needs the same treatment
// there.
struct TreeData {
    CTreeViewItems items;
    TreeItem* caret = nullptr;
    TreeItem* drop = nullptr;
    TreeItem* hot = nullptr;
    int top = 0; // the first row shown
    HFONT font = nullptr;
    // A bold copy of font made by SetFont for TVIS_BOLD items. The tree owns this one and deletes
    // it; font itself belongs to whoever sent WM_SETFONT.
    HFONT bold = nullptr;
    int fontHeight = 0;
    HIMAGELIST normal = nullptr;
    HIMAGELIST state = nullptr;
    int itemHeight = 0; // 0: from the font and the images
    int indent = 0;     // 0: from the images
    // CLR_NONE means that the owner set no colour; painting then falls back on the colour asked
    // from the parent or the system's, and TVM_GETBKCOLOR answers -1.
    COLORREF back = kDefaultColor;
    COLORREF text = kDefaultColor;
    // The colours the parent gave at the last paint, for a tree without colours of its own.
    COLORREF askedBack = kDefaultColor;
    COLORREF askedText = kDefaultColor;
    HWND tooltips = nullptr;
    bool ownTooltips = false; // made by the tree (not TVS_NOTOOLTIPS), destroyed with it
    // A press on an item waiting to become a click or a drag.
    TreeItem* pressed = nullptr;
    // Where on the item the press fell. The release uses it to choose between toggling the check
    // box and selecting, and a press on the state icon starts no drag.
    UINT pressedFlags = 0;
    POINT down{};
    // Label editing.
    CLabelEditor editor;
    TreeItem* editing = nullptr;
    bool leaveTracked = false;
    // Read once from TVS_NOSCROLL at creation. When false, SyncScroll still keeps top in range but
    // leaves the bar alone.
    bool scrolls = true;
    bool scrollStale = false; // insertions tell the bar at the next paint, not one by one
    // The letters typed so far for the type-ahead of OnChar; a search that fails cuts it back to
    // the last letter.
    std::u16string typed;
};

HTREEITEM H(const TreeItem* item) { return CTreeViewItems::Handle(item); }
DWORD Style(HWND hwnd) { return ControlStyle(hwnd); }
bool HasStateIcons(HWND hwnd, const TreeData* d) { return d->state || (Style(hwnd) & TVS_CHECKBOXES); }
// Root items get an indent of their own only when there is something to draw in it, so
// TVS_LINESATROOT alone, without buttons or lines, leaves them at the left edge.
bool RootLines(HWND hwnd) { return (Style(hwnd) & TVS_LINESATROOT) && (Style(hwnd) & (TVS_HASBUTTONS | TVS_HASLINES)); }

SIZE ImageSize(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    if (list)
        ImageList_GetIconSize(list, &cx, &cy);
    return SIZE{cx, cy};
}

// The state list wins over the built-in check box. With neither the size is zero, and PartsOf then
// leaves out both the icon and the gap after it.
SIZE StateIconSize(HWND hwnd, const TreeData* d)
{
    if (d->state)
        return ImageSize(d->state);
    return HasStateIcons(hwnd, d) ? GetCheckBoxSize() : SIZE{0, 0};
}

// Takes the taller of the text and the images, each with its margin, and rounds up to an even
// height. Unscaled, a font 13 high gives 19 and 16-pixel images give 18, so the row becomes 20.
int DefaultRowHeight(HWND hwnd, const TreeData* d)
{
    int text = d->fontHeight + ScaleHeightToScreen(6);
    int images = std::max(ImageSize(d->normal).cy, StateIconSize(hwnd, d).cy) + ScaleHeightToScreen(2);
    int h = std::max(text, images);
    return h + (h % 2);
}

int RowHeight(HWND hwnd, const TreeData* d) { return d->itemHeight > 0 ? d->itemHeight : DefaultRowHeight(hwnd, d); }

// A set indent wins; otherwise it is at least 18 scaled units, or the image width plus 3 if that
// is more: unscaled, 16-pixel images give 19.
int Indent(const TreeData* d)
{
    return d->indent > 0 ? d->indent : std::max(ScaleHeightToScreen(18), ImageSize(d->normal).cx + ScaleHeightToScreen(3));
}

// Counts whole rows, so a row cut off at the bottom is not included. It can be 0 in a very low
// window, which is why callers that page or clamp raise it to 1.
int VisibleRows(HWND hwnd, const TreeData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(0, RectHeight(client) / std::max(1, RowHeight(hwnd, d)));
}

// Returns the item's text, asking the parent for it when the item was given LPSTR_TEXTCALLBACKW.
// Nothing is cached, so each call on such an item sends a notice, also while painting, measuring,
// sorting and searching.
std::u16string ItemText(HWND hwnd, const TreeItem* item)
{
    if (!item->textCallback)
        return item->text;
    // Zeroed so that a parent that does not answer yields an empty text. The answer is read
    // through pszText, as the parent may point it at a buffer of its own instead of filling this
    // one.
    char16_t buffer[260] = {};
    NMTVDISPINFOW info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = H(item);
    info.item.state = item->state;
    info.item.lParam = item->param;
    info.item.pszText = buffer;
    info.item.cchTextMax = int(std::size(buffer));
    NotifyParent(hwnd, TVN_GETDISPINFOW, &info.hdr);
    return info.item.pszText ? std::u16string(info.item.pszText) : std::u16string();
}

// The parts of one row in client coordinates, left to right. A part the tree does not have stays
// zero wide, and PtInRect never hits such a rectangle.
struct ItemParts {
    RECT row, button, stateIcon, icon, label;
};

// Lays out a row from its index, walking x rightwards over the parts present. Unscaled, a level 1
// item with root lines, an indent of 18 and 16-pixel images has its button at 18 to 36, its icon
// at 36 to 52 and its label from 55. The font must be the one the text is drawn in, since the
// label is as wide as its measured text.
ItemParts PartsOf(HWND hwnd, const TreeData* d, const TreeItem* item, int row, HFONT font)
{
    int h = RowHeight(hwnd, d), indent = Indent(d);
    RECT client;
    GetClientRect(hwnd, &client);
    // Rows scrolled off the top get a negative y; callers may ask for the parts of a row outside
    // the window.
    int y = (row - d->top) * h;
    int x = (item->level + (RootLines(hwnd) ? 1 : 0)) * indent;
    ItemParts parts{};
    parts.row = RECT{client.left, y, client.right, y + h};
    // A root item without root lines has x = 0 and thus no room for a button, so its rectangle
    // stays empty and it can be opened by double click or key instead.
    if ((Style(hwnd) & TVS_HASBUTTONS) && x >= indent)
        parts.button = RECT{x - indent, y, x, y + h};
    int gap = ScaleHeightToScreen(3);
    int stateWidth = StateIconSize(hwnd, d).cx;
    parts.stateIcon = RECT{x, y, x + stateWidth, y + h};
    if (stateWidth)
        x += stateWidth + gap;
    int iconWidth = ImageSize(d->normal).cx;
    parts.icon = RECT{x, y, x + iconWidth, y + h};
    if (iconWidth)
        x += iconWidth + gap;
    std::u16string text = ItemText(hwnd, item);
    // The label has a gap on both sides of the text; PaintItem moves the text in by the same 3
    // scaled units, so the two must change together.
    int width = TextWidth(font, text.c_str(), int(text.size())) + 2 * gap;
    parts.label = RECT{x, y, x + width, y + h};
    return parts;
}

HFONT ItemFont(const TreeData* d, const TreeItem* item) { return (item->state & TVIS_BOLD) ? d->bold : d->font; }

// Finds the item and the part of it at a client point. A point outside the client area gets
// direction flags, possibly two at a corner, and no item; one below the last row gets
// TVHT_NOWHERE.
TVHITTESTINFO HitTest(HWND hwnd, TreeData* d, POINT p)
{
    TVHITTESTINFO hit{p, 0, nullptr};
    RECT client;
    GetClientRect(hwnd, &client);
    if (p.y < client.top)
        hit.flags |= TVHT_ABOVE;
    if (p.y >= client.bottom)
        hit.flags |= TVHT_BELOW;
    if (p.x < client.left)
        hit.flags |= TVHT_TOLEFT;
    if (p.x >= client.right)
        hit.flags |= TVHT_TORIGHT;
    if (hit.flags)
        return hit;
    const auto& rows = d->items.Rows();
    // With the first shown row 5, rows 20 high and y = 47, this is 5 + 2 = row 7. The row height
    // is kept at 1 or more to avoid dividing by zero.
    int row = d->top + p.y / std::max(1, RowHeight(hwnd, d));
    if (row >= int(rows.size())) {
        hit.flags = TVHT_NOWHERE;
        return hit;
    }
    TreeItem* item = rows[size_t(row)];
    ItemParts parts = PartsOf(hwnd, d, item, row, ItemFont(d, item));
    hit.hItem = H(item);
    // The button's rectangle is laid out for items without children too, so there a hit counts as
    // indent. The tests run from left to right, and the later ones rely on the earlier ones having
    // failed.
    if (PtInRect(&parts.button, p))
        hit.flags = d->items.HasChildren(item) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (p.x < parts.stateIcon.left)
        hit.flags = TVHT_ONITEMINDENT;
    else if (PtInRect(&parts.stateIcon, p))
        hit.flags = TVHT_ONITEMSTATEICON;
    else if (PtInRect(&parts.icon, p))
        hit.flags = TVHT_ONITEMICON;
    else if (PtInRect(&parts.label, p))
        hit.flags = TVHT_ONITEMLABEL;
    else if (p.x < parts.label.left)
        hit.flags = TVHT_ONITEMICON; // the gap between the parts belongs to the item
    else
        hit.flags = TVHT_ONITEMRIGHT;
    return hit;
}

// Fills an item record for a notice: handle, state and lParam, but no text. No item gives an
// all-zero record, as for the old item when nothing was selected.
TVITEMW Describe(const TreeItem* item)
{
    TVITEMW out{};
    if (!item)
        return out;
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out.hItem = H(item);
    out.state = item->state;
    out.stateMask = 0xFFFF;
    out.lParam = item->param;
    return out;
}

// Sends a notice with the old and the new item and returns the parent's answer; for the "ing"
// notices non-zero means that the change is refused.
LRESULT NotifyTree(HWND hwnd, UINT code, UINT action, const TreeItem* oldItem, const TreeItem* newItem, POINT pt = {})
{
    NMTREEVIEWW record{};
    record.action = action;
    record.itemOld = Describe(oldItem);
    record.itemNew = Describe(newItem);
    record.ptDrag = pt;
    return NotifyParent(hwnd, code, &record.hdr);
}

// Keeps the first row in range and tells the vertical bar the rows, the page and the position; the
// bar shows only while the rows do not all fit.
void SyncScroll(HWND hwnd, TreeData* d)
{
    int rows = int(d->items.Rows().size());
    int page = std::max(1, VisibleRows(hwnd, d));
    // Clamped before the check for a bar, so a tree without scrolling also keeps a valid first
    // row. With 30 rows and a page of 10 the last valid top is 20.
    d->top = std::clamp(d->top, 0, std::max(0, rows - page));
    if (!d->scrolls)
        return;
    // The range ends at rows - 1 because the bar counts its maximum as a position: for 30 rows and
    // a page of 10 it runs 0 to 29, and the thumb stops at 20.
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), UINT(page), d->top, 0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    // The bar coming or going changes the page; the second call settles it.
    int settled = std::max(1, VisibleRows(hwnd, d));
    if (settled != page) {
        d->top = std::clamp(d->top, 0, std::max(0, rows - settled));
        info = SCROLLINFO{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), UINT(settled), d->top, 0};
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
}

// Opens the closed parents of the item, then scrolls by the least that brings its row into view:
// with 10 rows to a page and top at 0, row 14 gives top 5.
void EnsureVisible(HWND hwnd, TreeData* d, TreeItem* item)
{
    for (TreeItem* p = item->parent; p && p != d->items.Root(); p = p->parent)
        if (!(p->state & TVIS_EXPANDED)) {
            // Parents are opened here without the expanding notices. TVIS_EXPANDEDONCE is set all
            // the same, so a later TVM_EXPAND on them sends none either.
            p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            d->items.RowsChanged();
        }
    // Looked up only after the parents are open, since an item under a closed parent has no row.
    int row = d->items.RowOf(item);
    int page = std::max(1, VisibleRows(hwnd, d));
    if (row < d->top)
        d->top = row;
    else if (row >= d->top + page)
        d->top = row - page + 1;
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
}

// Moves the caret, which is also the selection; a null item clears it. Returns false only when the
// parent refuses the change in TVN_SELCHANGING. Selecting the current item again succeeds without
// notices, which keeps repeated clicks silent.
bool Select(HWND hwnd, TreeData* d, TreeItem* item, UINT action, bool notify = true)
{
    if (item == d->caret)
        return true;
    if (notify && NotifyTree(hwnd, TVN_SELCHANGINGW, action, d->caret, item))
        return false;
    TreeItem* old = d->caret;
    // TVIS_SELECTED always follows the caret and is changed only here; InsertItem and SetItem mask
    // it out of what the program gives.
    if (old)
        old->state &= ~TVIS_SELECTED;
    d->caret = item;
    if (item) {
        item->state |= TVIS_SELECTED;
        EnsureVisible(hwnd, d, item);
    }
    RedrawControl(hwnd);
    if (notify)
        NotifyTree(hwnd, TVN_SELCHANGEDW, action, old, item);
    return true;
}

// Opens, closes or toggles an item with children and returns whether it ended as asked. The parent
// may refuse in TVN_ITEMEXPANDING, which also lets it add the children before they are shown.
bool Expand(HWND hwnd, TreeData* d, TreeItem* item, WPARAM code, bool notify)
{
    if (!item || !d->items.HasChildren(item))
        return false;
    bool expanded = item->state & TVIS_EXPANDED;
    // The low two bits hold the action: 1 collapses, 2 expands, 3 toggles. Other flags in the code
    // are ignored.
    bool expand = (code & 3) == TVE_EXPAND || ((code & 3) == TVE_TOGGLE && !expanded);
    // An item already in the wanted state counts as success, without notices or repainting; a code
    // without an action fails.
    if ((code & 3) == 0 || expand == expanded)
        return (code & 3) != 0;
    UINT action = expand ? UINT(TVE_EXPAND) : UINT(TVE_COLLAPSE);
    if (notify && NotifyTree(hwnd, TVN_ITEMEXPANDINGW, action, nullptr, item))
        return false;
    if (expand)
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        item->state &= ~TVIS_EXPANDED;
    // The row list must be derived anew before Select and SyncScroll below, which work with row
    // indexes and the row count.
    d->items.RowsChanged();
    if (!expand && d->caret && d->caret != item && CTreeViewItems::IsWithin(d->caret, item))
        Select(hwnd, d, item, TVC_UNKNOWN); // a hidden selection moves to the item that hid it
    if (!expand && (Style(hwnd) & TVS_SINGLEEXPAND) == 0 && d->hot && CTreeViewItems::IsWithin(d->hot, item))
        d->hot = nullptr;
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    if (notify)
        NotifyTree(hwnd, TVN_ITEMEXPANDEDW, action, nullptr, item);
    return true;
}

void EndLabelEdit(HWND hwnd, TreeData* d, bool keep);

// Repaints the item's row when it shows; while the rows wait to be derived again (items came or
// went), the whole tree, which is to be painted anew anyway.
void RedrawItem(HWND hwnd, TreeData* d, const TreeItem* item)
{
    if (!d->items.RowsKnown()) {
        RedrawControl(hwnd);
        return;
    }
    // An item under a closed parent has no row, so there is nothing to repaint.
    int row = d->items.RowOf(item);
    if (row < 0)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    int h = RowHeight(hwnd, d);
    RECT r{client.left, (row - d->top) * h, client.right, (row - d->top + 1) * h};
    RECT shown;
    if (IntersectRect(&shown, &r, &client))
        InvalidateRect(hwnd, &shown, TRUE);
}

// Removes an item with all below it. Editing within it is cancelled and the selection moved away
// first, while the items still exist for the notices that both steps send. Callers update the
// scroll bar and repaint.
void RemoveItem(HWND hwnd, TreeData* d, TreeItem* item)
{
    if (d->editing && CTreeViewItems::IsWithin(d->editing, item))
        EndLabelEdit(hwnd, d, false);
    if (d->caret && CTreeViewItems::IsWithin(d->caret, item)) {
        // The selection goes to the next sibling, else the previous one, else the parent; removing
        // the last root item clears it.
        TreeItem* next = item->next ? item->next : item->prev ? item->prev : item->parent;
        if (next == d->items.Root())
            next = nullptr;
        // The parent can refuse the move but not the removal, so the caret is dropped rather than
        // left on an item about to go.
        if (!Select(hwnd, d, next, TVC_UNKNOWN)) {
            d->caret = nullptr;
        }
    }
    // Pointers to an item are cleared before its TVN_DELETEITEM goes out, so a message the parent
    // sends back from there does not meet it as caret, drop target, hot or pressed item.
    d->items.Remove(item, [&](TreeItem* gone) {
        if (gone == d->caret)
            d->caret = nullptr;
        if (gone == d->drop)
            d->drop = nullptr;
        if (gone == d->hot)
            d->hot = nullptr;
        if (gone == d->pressed)
            d->pressed = nullptr;
        NotifyTree(hwnd, TVN_DELETEITEMW, 0, gone, nullptr);
    });
}

// Deletes one item, or the whole tree for a null handle or TVI_ROOT. An unknown handle changes
// nothing and returns false.
bool DeleteItem(HWND hwnd, TreeData* d, LPARAM handle)
{
    auto h = reinterpret_cast<HTREEITEM>(handle);
    if (!h || h == TVI_ROOT) {
        if (d->editing)
            EndLabelEdit(hwnd, d, false);
        // Cleared first so that RemoveItem does not move the selection from one doomed item to the
        // next, with a pair of notices each time.
        d->caret = nullptr;
        while (TreeItem* first = d->items.Root()->first)
            RemoveItem(hwnd, d, first);
        d->top = 0;
    } else {
        TreeItem* item = d->items.Find(h);
        if (!item)
            return false;
        RemoveItem(hwnd, d, item);
    }
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    return true;
}

// The next state image of a check box: 1 and 2 alternate; with a state list of more images the
// index runs through them and back to 1.
UINT NextStateImage(const TreeData* d, UINT index)
{
    // Without a state list the count of 3 stands for the unused image 0, unchecked 1 and checked
    // 2. A list of 4 images runs 1, 2, 3, 1; image 0 is skipped because index 0 means no state
    // icon.
    int count = d->state ? ImageList_GetImageCount(d->state) : 3;
    return int(index) + 1 >= std::max(count, 3) ? 1 : index + 1;
}

// Steps the check box of an item to its next image; it does nothing without an item or without
// TVS_CHECKBOXES, so the space key can call it with no caret. The mask keeps the other state bits
// as they were.
void ToggleStateImage(HWND hwnd, TreeData* d, TreeItem* item)
{
    if (!item || !(Style(hwnd) & TVS_CHECKBOXES))
        return;
    UINT next = NextStateImage(d, STATEIMAGEMASKTOINDEX(item->state));
    item->state = (item->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(next);
    RedrawControl(hwnd);
}

// Adds an item with the fields its mask names and returns null if the store does not take it. It
// sends no notice and leaves the selection alone.
TreeItem* InsertItem(HWND hwnd, TreeData* d, const TVINSERTSTRUCTW* in)
{
    if (!in)
        return nullptr;
    const TVITEMW& given = in->item;
    bool callback = (given.mask & TVIF_TEXT) && given.pszText == LPSTR_TEXTCALLBACKW;
    std::u16string text = (given.mask & TVIF_TEXT) && given.pszText && !callback ? std::u16string(given.pszText) : std::u16string();
    TreeItem* item = d->items.Insert(in->hParent, in->hInsertAfter, text);
    if (!item)
        return nullptr;
    item->textCallback = callback;
    if (given.mask & TVIF_IMAGE)
        item->image = given.iImage;
    if (given.mask & TVIF_SELECTEDIMAGE)
        item->selectedImage = given.iSelectedImage;
    if (given.mask & TVIF_PARAM)
        item->param = given.lParam;
    if (given.mask & TVIF_CHILDREN)
        item->children = given.cChildren;
    // Only bits named in stateMask count, so a state given with a zero mask has no effect.
    if (given.mask & TVIF_STATE)
        item->state = given.state & given.stateMask & ~TVIS_SELECTED;
    // In a tree with check boxes an item without a state image starts unchecked, image 1; index 0
    // would show no box at all.
    if ((Style(hwnd) & TVS_CHECKBOXES) && !(item->state & TVIS_STATEIMAGEMASK))
        item->state |= INDEXTOSTATEIMAGEMASK(1);
    // Filling a large tree would otherwise derive the rows and set the bar for each item; WM_PAINT
    // does it once.
    d->scrollStale = true;
    RedrawControl(hwnd);
    return item;
}

bool GetItem(HWND hwnd, TreeData* d, TVITEMW* out)
{
    TreeItem* item = out ? d->items.Find(out->hItem) : nullptr;
    if (!item)
        return false;
    if (out->mask & TVIF_TEXT) {
        if (out->pszText && out->cchTextMax > 0) {
            std::u16string text = ItemText(hwnd, item);
            // Room is kept for the terminator: with cchTextMax 5, "Folder" is copied as "Fold".
            // With no buffer or no room nothing is written.
            size_t n = std::min(text.size(), size_t(out->cchTextMax - 1));
            std::memcpy(out->pszText, text.data(), n * sizeof(char16_t));
            out->pszText[n] = 0;
        }
    }
    if (out->mask & TVIF_IMAGE)
        out->iImage = item->image;
    if (out->mask & TVIF_SELECTEDIMAGE)
        out->iSelectedImage = item->selectedImage;
    if (out->mask & TVIF_PARAM)
        out->lParam = item->param;
    // A zero stateMask is taken as a wish for the whole state.
    if (out->mask & TVIF_STATE)
        out->state = item->state & (out->stateMask ? out->stateMask : 0xFFFF);
    // Real children win over the count the program declared, which serves items whose children are
    // yet to be added.
    if (out->mask & TVIF_CHILDREN)
        out->cChildren = item->first ? 1 : item->children;
    return true;
}

// Changes the fields named in the mask and repaints as little as it can. Setting a text replaces
// an earlier text callback and the other way round; a null text becomes empty.
bool SetItem(HWND hwnd, TreeData* d, const TVITEMW* in)
{
    TreeItem* item = in ? d->items.Find(in->hItem) : nullptr;
    if (!item)
        return false;
    if (in->mask & TVIF_TEXT) {
        item->textCallback = in->pszText == LPSTR_TEXTCALLBACKW;
        item->text = in->pszText && !item->textCallback ? std::u16string(in->pszText) : std::u16string();
    }
    if (in->mask & TVIF_IMAGE)
        item->image = in->iImage;
    if (in->mask & TVIF_SELECTEDIMAGE)
        item->selectedImage = in->iSelectedImage;
    if (in->mask & TVIF_PARAM)
        item->param = in->lParam;
    if (in->mask & TVIF_CHILDREN)
        item->children = in->cChildren;
    bool rowsChanged = false;
    if (in->mask & TVIF_STATE) {
        UINT mask = in->stateMask & ~TVIS_SELECTED; // the selection moves only with TVM_SELECTITEM
        UINT before = item->state;
        item->state = (item->state & ~mask) | (in->state & mask);
        // TVIS_EXPANDED set this way opens or closes the item without notices; without actual
        // children the shown rows stay the same.
        rowsChanged = ((before ^ item->state) & TVIS_EXPANDED) && item->first;
    }
    // Only an item opened or closed changes the rows and the bar; any other change is the item's own
    // row (a tree being filled sets checks and data item by item).
    if (rowsChanged) {
        d->items.RowsChanged();
        SyncScroll(hwnd, d);
        RedrawControl(hwnd);
    } else {
        RedrawItem(hwnd, d, item);
    }
    return true;
}

// Walks the tree for TVM_GETNEXTITEM. The sibling, parent and child codes follow the item links,
// while the "visible" codes step through the shown rows, which include those scrolled out of the
// window. The hidden root is never handed out: a top-level item has a null parent.
TreeItem* NextItem(TreeData* d, WPARAM code, TreeItem* item)
{
    const auto& rows = d->items.Rows();
    switch (code) {
    case TVGN_ROOT: return d->items.Root()->first;
    case TVGN_NEXT: return item ? item->next : nullptr;
    case TVGN_PREVIOUS: return item ? item->prev : nullptr;
    case TVGN_PARENT: return item && item->parent != d->items.Root() ? item->parent : nullptr;
    case TVGN_CHILD: return item ? item->first : d->items.Root()->first;
    case TVGN_FIRSTVISIBLE: return d->top < int(rows.size()) ? rows[size_t(d->top)] : nullptr;
    case TVGN_NEXTVISIBLE: {
        int row = item ? d->items.RowOf(item) : -1;
        return row >= 0 && row + 1 < int(rows.size()) ? rows[size_t(row + 1)] : nullptr;
    }
    case TVGN_PREVIOUSVISIBLE: {
        int row = item ? d->items.RowOf(item) : -1;
        return row > 0 ? rows[size_t(row - 1)] : nullptr;
    }
    case TVGN_DROPHILITE: return d->drop;
    case TVGN_CARET: return d->caret;
    case TVGN_LASTVISIBLE: return rows.empty() ? nullptr : rows.back();
    default: return nullptr;
    }
}

// ---- label editing ----

void EndLabelEdit(HWND hwnd, TreeData* d, bool keep) { d->editor.End(keep); }

// Runs when the label editor closes. The parent gets the new text, or a null text on cancel, and
// the item changes only if the text is kept and the parent returns non-zero.
void OnLabelEditEnd(HWND hwnd, TreeData* d, bool keep, const std::u16string& text)
{
    TreeItem* item = d->editing;
    // Cleared before the notice, so that a message sent back by the parent finds no edit in
    // progress.
    d->editing = nullptr;
    if (!item || !d->items.Find(H(item)))
        return;
    std::u16string edited = text;
    NMTVDISPINFOW info{};
    info.item = Describe(item);
    info.item.mask |= TVIF_TEXT;
    info.item.pszText = keep ? edited.data() : nullptr;
    info.item.cchTextMax = keep ? int(edited.size()) + 1 : 0;
    LRESULT accepted = NotifyParent(hwnd, TVN_ENDLABELEDITW, &info.hdr);
    // The parent may have deleted the item while answering, so it is looked up again before being
    // written to.
    if (keep && accepted && d->items.Find(H(item))) {
        // The parent may also put another text into the record; that one is stored.
        item->text = info.item.pszText ? std::u16string(info.item.pszText) : edited;
        item->textCallback = false;
    }
    RedrawControl(hwnd);
}

// Opens the edit field over an item's label and returns its window, or null if the item is gone or
// the parent refuses by answering TVN_BEGINLABELEDIT with non-zero.
HWND BeginLabelEdit(HWND hwnd, TreeData* d, TreeItem* item)
{
    if (!item)
        return nullptr;
    // An edit in progress is kept first; its notice may make the parent delete the item, hence the
    // lookup that follows.
    EndLabelEdit(hwnd, d, true);
    if (!d->items.Find(H(item)))
        return nullptr;
    Select(hwnd, d, item, TVC_UNKNOWN);
    EnsureVisible(hwnd, d, item);
    std::u16string text = ItemText(hwnd, item);
    NMTVDISPINFOW info{};
    info.item = Describe(item);
    info.item.mask |= TVIF_TEXT;
    info.item.pszText = text.data();
    info.item.cchTextMax = int(text.size()) + 1;
    if (NotifyParent(hwnd, TVN_BEGINLABELEDITW, &info.hdr) || !d->items.Find(H(item)))
        return nullptr;
    int row = d->items.RowOf(item);
    ItemParts parts = PartsOf(hwnd, d, item, row, ItemFont(d, item));
    RECT client;
    GetClientRect(hwnd, &client);
    RECT r = parts.label;
    // Leaves room to type: 40 scaled units beyond the label, or a width of 120 within the window
    // if that reaches further. Unscaled, a label from 20 to 60 in a window 300 wide gives an edge
    // of max(100, 140) = 140.
    r.right = std::max<int>(r.right + ScaleHeightToScreen(40), std::min<int>(client.right, r.left + ScaleHeightToScreen(120)));
    // Set before the editor starts because the end callback reads it, and undone if no edit window
    // came. The callback also holds d, so WM_DESTROY ends the edit first.
    d->editing = item;
    HWND edit = d->editor.Begin(hwnd, r, text, d->font,
                                [hwnd, d](bool keep, const std::u16string& edited) { OnLabelEditEnd(hwnd, d, keep, edited); });
    if (!edit)
        d->editing = nullptr;
    return edit;
}

// ---- input ----

void SetHot(HWND hwnd, TreeData* d, TreeItem* hot)
{
    if (hot == d->hot)
        return;
    d->hot = hot;
    // A leave request is used up by one WM_MOUSELEAVE, so leaveTracked remembers whether one is
    // pending, and that message resets it.
    if (hot && !d->leaveTracked) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        d->leaveTracked = TrackMouseEvent(&track) != FALSE;
    }
    RedrawControl(hwnd);
}

// The halves are signed: while the mouse is captured the pointer may be left of or above the
// window, and 0xFFFB must read as -5, not 65531.
POINT PointOf(LPARAM lParam) { return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}; }

// The flags a press may start a click or drag on: the item's parts, or the whole row when the
// selection fills it.
bool OnItem(HWND hwnd, UINT flags)
{
    UINT wanted = TVHT_ONITEM;
    if (Style(hwnd) & TVS_FULLROWSELECT)
        wanted |= TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT;
    return (flags & wanted) != 0;
}

// A press on the button toggles at once. On another part of the item it is only noted, with the
// mouse captured; OnMouseMove turns it into a drag or OnButtonUp into a click.
LRESULT OnButtonDown(HWND hwnd, TreeData* d, POINT p)
{
    // Ending the edit and taking the focus both notify the parent, which may change the tree, so
    // the hit test comes after them.
    if (d->editing)
        EndLabelEdit(hwnd, d, true);
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    TVHITTESTINFO hit = HitTest(hwnd, d, p);
    TreeItem* item = d->items.Find(hit.hItem);
    if (!item)
        return 0;
    if (hit.flags & TVHT_ONITEMBUTTON) {
        Expand(hwnd, d, item, TVE_TOGGLE, true);
        return 0;
    }
    if (!OnItem(hwnd, hit.flags))
        return 0;
    d->pressed = item;
    d->pressedFlags = hit.flags;
    d->down = p;
    SetCapture(hwnd);
    return 0;
}

// While an item is pressed, watches for a drag; otherwise follows the hot item in a
// TVS_TRACKSELECT tree.
LRESULT OnMouseMove(HWND hwnd, TreeData* d, POINT p)
{
    if (d->pressed && GetCapture() == hwnd) {
        // The pointer must go beyond the system's drag distance on one axis; with a distance of 4,
        // the fifth pixel starts the drag.
        bool far = std::abs(p.x - d->down.x) > GetSystemMetrics(SM_CXDRAG) || std::abs(p.y - d->down.y) > GetSystemMetrics(SM_CYDRAG);
        if (!far)
            return 0;
        TreeItem* item = d->pressed;
        // From here on the release is no longer a click, even where no drag is announced. The item
        // is held in a local because releasing the capture brings WM_CAPTURECHANGED, which may
        // clear pressed.
        d->pressed = nullptr;
        ReleaseCapture();
        if (!(Style(hwnd) & TVS_DISABLEDRAGDROP) && !(d->pressedFlags & TVHT_ONITEMSTATEICON))
            NotifyTree(hwnd, TVN_BEGINDRAGW, 0, nullptr, item, d->down);
        return 0;
    }
    if (Style(hwnd) & TVS_TRACKSELECT) {
        TVHITTESTINFO hit = HitTest(hwnd, d, p);
        SetHot(hwnd, d, OnItem(hwnd, hit.flags) ? d->items.Find(hit.hItem) : nullptr);
    }
    return 0;
}

// Completes a click if the button is released over the item it was pressed on. The parent may take
// over with a non-zero answer to NM_CLICK; otherwise a check box toggles or the item is selected.
LRESULT OnButtonUp(HWND hwnd, TreeData* d, POINT p)
{
    // Taken out of the shared state before the capture goes, since losing it can reset pressed.
    TreeItem* item = d->pressed;
    UINT flags = d->pressedFlags;
    d->pressed = nullptr;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!item)
        return 0;
    TVHITTESTINFO hit = HitTest(hwnd, d, p);
    if (d->items.Find(hit.hItem) != item)
        return 0;
    if (NotifyParent(hwnd, NM_CLICK))
        return 0; // the parent handled the click itself
    // The click notice may have deleted the item.
    if (!d->items.Find(H(item)))
        return 0;
    if ((flags & TVHT_ONITEMSTATEICON) && (Style(hwnd) & TVS_CHECKBOXES))
        ToggleStateImage(hwnd, d, item);
    else
        Select(hwnd, d, item, TVC_BYMOUSE);
    return 0;
}

// The second press of a quick pair arrives here instead of as WM_LBUTTONDOWN. On the button it
// toggles again, so fast clicks are not lost; elsewhere on the item it toggles unless the parent
// answers NM_DBLCLK with non-zero.
LRESULT OnDoubleClick(HWND hwnd, TreeData* d, POINT p)
{
    TVHITTESTINFO hit = HitTest(hwnd, d, p);
    TreeItem* item = d->items.Find(hit.hItem);
    if (hit.flags & TVHT_ONITEMBUTTON) {
        Expand(hwnd, d, item, TVE_TOGGLE, true);
        return 0;
    }
    if (NotifyParent(hwnd, NM_DBLCLK))
        return 0;
    if (item && OnItem(hwnd, hit.flags) && d->items.Find(hit.hItem))
        Expand(hwnd, d, item, TVE_TOGGLE, true);
    return 0;
}

void MoveCaret(HWND hwnd, TreeData* d, int row)
{
    const auto& rows = d->items.Rows();
    if (rows.empty())
        return;
    // Clamping lets callers pass a row before the first or past the last: Up on the first row
    // stays there, and Select then does nothing.
    row = std::clamp(row, 0, int(rows.size()) - 1);
    Select(hwnd, d, rows[size_t(row)], TVC_BYKEYBOARD);
}

LRESULT OnKeyDown(HWND hwnd, TreeData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    NMTVKEYDOWN record{};
    record.wVKey = WORD(key);
    // Sent before the rows and the caret are read, so that changes the parent makes in its handler
    // are taken into account below.
    NotifyParent(hwnd, TVN_KEYDOWN, &record.hdr);
    const auto& rows = d->items.Rows();
    TreeItem* caret = d->caret;
    // With no caret the row is -1, so Down selects row 0; Up treats that case on its own.
    int row = caret ? d->items.RowOf(caret) : -1;
    int page = std::max(1, VisibleRows(hwnd, d));
    switch (int(key)) {
    case VK_UP: MoveCaret(hwnd, d, row < 0 ? 0 : row - 1); break;
    case VK_DOWN: MoveCaret(hwnd, d, row + 1); break;
    case VK_HOME: MoveCaret(hwnd, d, 0); break;
    case VK_END: MoveCaret(hwnd, d, int(rows.size()) - 1); break;
    // Paging moves one row less than a page so that one row stays in common: with a page of 10,
    // row 20 goes to 11 or 29.
    case VK_PRIOR: MoveCaret(hwnd, d, row - page + 1); break;
    case VK_NEXT: MoveCaret(hwnd, d, row + page - 1); break;
    // Left closes an open item first and goes to the parent at the next press; Right opens a
    // closed item and then goes to its first child.
    case VK_LEFT:
        if (caret && (caret->state & TVIS_EXPANDED) && d->items.HasChildren(caret))
            Expand(hwnd, d, caret, TVE_COLLAPSE, true);
        else if (caret && caret->parent != d->items.Root())
            Select(hwnd, d, caret->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (caret && !(caret->state & TVIS_EXPANDED) && d->items.HasChildren(caret))
            Expand(hwnd, d, caret, TVE_EXPAND, true);
        else if (caret && caret->first)
            Select(hwnd, d, caret->first, TVC_BYKEYBOARD);
        break;
    case VK_ADD: Expand(hwnd, d, caret, TVE_EXPAND, true); break;
    case VK_SUBTRACT: Expand(hwnd, d, caret, TVE_COLLAPSE, true); break;
    case VK_SPACE: ToggleStateImage(hwnd, d, caret); break;
    case VK_RETURN: NotifyParent(hwnd, NM_RETURN); break;
    default: break;
    }
    return 0;
}

LRESULT OnChar(HWND hwnd, TreeData* d, WPARAM wParam)
{
    char16_t c = char16_t(wParam);
    // Control characters and the space do not search; the space is the check box key in OnKeyDown.
    if (c <= u' ' )
        return 0;
    // Type-ahead over the shown rows: the same letter again steps to the next item starting with it.
    const auto& rows = d->items.Rows();
    if (rows.empty())
        return 0;
    bool repeat = d->typed.size() == 1 && d->typed[0] == c;
    // A repeated single letter keeps the buffer at one letter, so "a", "a" steps through the items
    // starting with "a" instead of looking for "aa".
    d->typed = repeat ? d->typed : d->typed + c;
    int start = d->caret ? d->items.RowOf(d->caret) : -1;
    // The first pass searches for all letters typed, from the caret itself so that a longer prefix
    // may stay on it. If "ab" is not found, the second pass looks for "b" alone, starting after
    // the caret. Both wrap round the end.
    for (int pass = 0; pass < 2; ++pass) {
        int from = repeat || pass ? start + 1 : std::max(start, 0);
        for (int k = 0; k < int(rows.size()); ++k) {
            TreeItem* item = rows[size_t((from + k) % int(rows.size()))];
            std::u16string text = ItemText(hwnd, item);
            if (text.size() >= d->typed.size() && platform::CompareNoCase(text.substr(0, d->typed.size()), d->typed) == 0) {
                Select(hwnd, d, item, TVC_BYKEYBOARD);
                return 0;
            }
        }
        d->typed = std::u16string(1, c);
    }
    return 0;
}

// Takes an unchecked row, as SyncScroll clamps it, and repaints only if the first row really
// moved.
void ScrollTo(HWND hwnd, TreeData* d, int top)
{
    int before = d->top;
    d->top = top;
    SyncScroll(hwnd, d);
    if (d->top != before)
        RedrawControl(hwnd);
}

// The thumb's position, read from the bar so that positions past 16 bits arrive whole.
int TrackPosition(HWND hwnd, int bar, WPARAM wParam)
{
    SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nTrackPos : int(HIWORD(wParam));
}

LRESULT OnVScroll(HWND hwnd, TreeData* d, WPARAM wParam)
{
    int page = std::max(1, VisibleRows(hwnd, d));
    switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollTo(hwnd, d, d->top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, d, d->top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, d, d->top - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, d, d->top + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(hwnd, d, TrackPosition(hwnd, SB_VERT, wParam)); break;
    case SB_TOP: ScrollTo(hwnd, d, 0); break;
    // The row count lies past the end on purpose: with 100 rows and a page of 10 it is clamped to
    // 90.
    case SB_BOTTOM: ScrollTo(hwnd, d, int(d->items.Rows().size())); break;
    default: break;
    }
    return 0;
}

// ---- painting ----

COLORREF BackColor(const TreeData* d) { return OwnOrAskedColor(d->back, d->askedBack, COLOR_WINDOW); }
// A disabled tree is grey whatever colours were set; only then do the owner's colour, the parent's
// and the system's count.
COLORREF TextColor(HWND hwnd, const TreeData* d)
{
    if (!IsWindowEnabled(hwnd))
        return GetSysColor(COLOR_GRAYTEXT);
    return OwnOrAskedColor(d->text, d->askedText, COLOR_WINDOWTEXT);
}

// A tree inside a themed dialog paints in the dialog's field colours, as its lists and fields do.
void AskParentColors(HWND hwnd, HDC dc, TreeData* d)
{
    const FieldColors asked = AskFieldColors(hwnd, dc);
    d->askedBack = asked.back;
    d->askedText = asked.text;
}

// Draws the item's state image, centred in height, or a check box when there is no state list.
// Image index 0 means none; for the box, 2 is checked.
void PaintStateIcon(HWND hwnd, HDC dc, const TreeData* d, const TreeItem* item, const RECT& r, bool onAccent)
{
    UINT index = STATEIMAGEMASKTOINDEX(item->state);
    if (index == 0 || RectWidth(r) == 0)
        return;
    if (d->state) {
        SIZE s = ImageSize(d->state);
        ImageList_Draw(d->state, int(index), dc, r.left, r.top + (RectHeight(r) - s.cy) / 2, ILD_TRANSPARENT);
        return;
    }
    SIZE box = GetCheckBoxSize();
    RECT square{r.left, r.top + (RectHeight(r) - box.cy) / 2, r.left + box.cx, 0};
    square.bottom = square.top + box.cy;
    DrawCheckBoxGlyph(dc, square, index == 2, !IsWindowEnabled(hwnd), onAccent);
}

// Draws one row: asks the parent by custom draw, then fills the background and draws button, state
// icon, image and text. It expects the control's background to be painted already, as a plain row
// is not filled.
void PaintItem(HWND hwnd, HDC dc, TreeData* d, TreeItem* item, int row, CCustomDrawPaint& cycle, bool focused)
{
    // The caret shows without focus only with TVS_SHOWSELALWAYS; a drop target always shows.
    bool selected = (item == d->caret && (focused || (Style(hwnd) & TVS_SHOWSELALWAYS))) || (item->state & TVIS_DROPHILITED);
    bool hot = item == d->hot;
    HFONT font = ItemFont(d, item);
    SelectObject(dc, FontOrDefault(font));
    ItemParts parts = PartsOf(hwnd, d, item, row, font);
    NMTVCUSTOMDRAW record{};
    record.nmcd.hdc = dc;
    record.nmcd.rc = parts.row;
    record.nmcd.dwItemSpec = reinterpret_cast<uintptr_t>(H(item));
    record.nmcd.uItemState = (item == d->caret ? CDIS_SELECTED : 0) | (item == d->caret && focused ? CDIS_FOCUS : 0) |
                             (hot ? CDIS_HOT : 0) | (IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED) |
                             (ShowsKeyboardCues(hwnd) ? CDIS_SHOWKEYBOARDCUES : 0);
    record.nmcd.lItemlParam = item->param;
    record.iLevel = item->level;
    // Focus or a drop target gives the full highlight colours, while a selection shown without
    // focus gets the muted tint and normal text.
    bool active = selected && (focused || (item->state & TVIS_DROPHILITED));
    record.clrText = active ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TextColor(hwnd, d);
    record.clrTextBk = active ? GetSysColor(COLOR_HIGHLIGHT) : selected ? InactiveSelectionTint(BackColor(d)) : BackColor(d);
    LRESULT answer = cycle.AsksItems() ? SendCustomDraw(hwnd, &record.nmcd, CDDS_ITEMPREPAINT) : CDRF_DODEFAULT;
    // From here the colours are read from the record, as the parent may have changed them in its
    // answer.
    if (!(answer & CDRF_SKIPDEFAULT)) {
        // The parent selected another font into the DC, so the label is measured again to fit it.
        if (answer & CDRF_NEWFONT)
            parts = PartsOf(hwnd, d, item, row, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
        bool fullRow = Style(hwnd) & TVS_FULLROWSELECT;
        RECT fill = fullRow ? parts.row : parts.label;
        // A colour other than the tree's background, from the selection or from the parent, is
        // filled; the hot tint comes second, so it does not cover a selection.
        if (record.clrTextBk != BackColor(d))
            FillSolid(dc, fill, record.clrTextBk);
        else if (hot)
            FillSolid(dc, fill, HotTint(BackColor(d)));
        if (RectWidth(parts.button) && d->items.HasChildren(item))
            DrawThemeBackground(OpenControlTheme(u"TREEVIEW"), dc, TVP_GLYPH, (item->state & TVIS_EXPANDED) ? GLPS_OPENED : GLPS_CLOSED,
                                &parts.button, nullptr);
        PaintStateIcon(hwnd, dc, d, item, parts.stateIcon, record.clrTextBk == GetSysColor(COLOR_HIGHLIGHT));
        if (d->normal) {
            SIZE s = ImageSize(d->normal);
            int image = item == d->caret ? item->selectedImage : item->image;
            UINT style = (item->state & TVIS_CUT) ? ILD_BLEND50 : ILD_TRANSPARENT;
            ImageList_Draw(d->normal, image, dc, parts.icon.left, parts.icon.top + (RectHeight(parts.icon) - s.cy) / 2, style);
        }
        // The edit field lies over this label, so the old text is not drawn beneath it.
        if (item != d->editing) {
            std::u16string text = ItemText(hwnd, item);
            RECT label = parts.label;
            label.left += ScaleHeightToScreen(3);
            SetTextColor(dc, record.clrText);
            DrawTextW(dc, text.c_str(), int(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    }
    if (answer & CDRF_NOTIFYPOSTPAINT)
        SendCustomDraw(hwnd, &record.nmcd, CDDS_ITEMPOSTPAINT);
}

// Paints the background and the rows that meet the clip box, within a custom draw cycle. SaveDC
// and RestoreDC undo the font and colours that the rows, or the parent, leave selected.
void Paint(HWND hwnd, HDC dc, TreeData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int saved = SaveDC(dc);
    // Must come before the first use of BackColor or TextColor, which read what is stored here.
    AskParentColors(hwnd, dc, d);
    FillSolid(dc, client, BackColor(d));
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, FontOrDefault(d->font));
    CCustomDrawPaint cycle(hwnd, dc, client);
    if (!cycle.SkipAll()) {
        // While a label is edited the focus is in the edit field, yet the tree still paints as
        // focused.
        bool focused = GetFocus() == hwnd || (d->editor.Active() && GetFocus() == d->editor.Window());
        const auto& rows = d->items.Rows();
        int h = RowHeight(hwnd, d);
        RECT clip;
        GetClipBox(dc, &clip);
        // With top 10, rows 20 high and a clip box from 45 to 90, painting starts at row 10 + 2 =
        // 12 and ends after row 14, whose top is at 80.
        int first = d->top + std::max(0, int(clip.top) / std::max(1, h));
        for (int row = first; row < int(rows.size()) && (row - d->top) * h < clip.bottom; ++row)
            PaintItem(hwnd, dc, d, rows[size_t(row)], row, cycle, focused);
    }
    cycle.Finish();
    RestoreDC(dc, saved);
}

// Stores the font and rebuilds what is derived from it, the bold copy and the cell height; the
// caller must update the scroll bar, as the default row height changes too.
void SetFont(HWND hwnd, TreeData* d, HFONT font)
{
    d->font = font;
    if (d->bold)
        DeleteObject(d->bold);
    d->bold = CreateBoldFont(font);
    d->fontHeight = FontCellHeight(font);
}

// Replaces the state list or the normal one and returns the previous list, which stays the
// caller's to destroy. The sizes feed the row height, hence the new scroll state.
LRESULT SetImageList(HWND hwnd, TreeData* d, WPARAM which, LPARAM list)
{
    HIMAGELIST& slot = which == TVSIL_STATE ? d->state : d->normal;
    HIMAGELIST old = slot;
    slot = reinterpret_cast<HIMAGELIST>(list);
    SyncScroll(hwnd, d);
    RedrawControl(hwnd);
    return reinterpret_cast<LRESULT>(old);
}

// Orders the children of one parent, by the program's comparison of the items' lParam values or by
// their text, and optionally goes down through the levels below.
void SortChildren(TreeData* d, TreeItem* parent, bool recurse, const TVSORTCB* callback, HWND hwnd)
{
    if (callback)
        d->items.SortChildren(parent, [&](const TreeItem* a, const TreeItem* b) {
            return callback->lpfnCompare(a->param, b->param, callback->lParam) < 0;
        });
    else
        d->items.SortChildren(parent, [&](const TreeItem* a, const TreeItem* b) {
            return platform::Collate(ItemText(hwnd, a), ItemText(hwnd, b), true) < 0;
        });
    if (recurse)
        for (TreeItem* c = parent->first; c; c = c->next)
            SortChildren(d, c, true, callback, hwnd);
}

// A null handle and TVI_ROOT both mean the hidden root; an unknown handle gives null, which the
// caller must check.
TreeItem* ParentOrRoot(TreeData* d, LPARAM handle)
{
    auto h = reinterpret_cast<HTREEITEM>(handle);
    return !h || h == TVI_ROOT ? d->items.Root() : d->items.Find(h);
}

LRESULT TreeMessage(HWND hwnd, TreeData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto find = [d](LPARAM h) { return d->items.Find(reinterpret_cast<HTREEITEM>(h)); };
    switch (message) {
    case TVM_INSERTITEMW: return reinterpret_cast<LRESULT>(H(InsertItem(hwnd, d, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam))));
    case TVM_DELETEITEM: return DeleteItem(hwnd, d, lParam) ? TRUE : FALSE;
    case TVM_EXPAND: {
        TreeItem* item = find(lParam);
        // Once an item has been opened, this message opens and closes it without notices, so a
        // parent that adds children on expanding is not asked again. Mouse and keyboard notify
        // each time.
        bool notify = ProgrammaticChangeNotifies(TVM_EXPAND) && !(item && (item->state & TVIS_EXPANDEDONCE));
        return item && Expand(hwnd, d, item, wParam, notify) ? TRUE : FALSE;
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // The message passes the item handle in the first bytes of the rectangle that receives the
        // answer, so it must be read before the rectangle is written.
        TreeItem* item = r ? d->items.Find(*reinterpret_cast<HTREEITEM*>(r)) : nullptr;
        int row = item ? d->items.RowOf(item) : -1;
        if (row < 0)
            return FALSE;
        ItemParts parts = PartsOf(hwnd, d, item, row, ItemFont(d, item));
        *r = wParam ? parts.label : parts.row;
        return TRUE;
    }
    case TVM_GETITEMPARTRECT: {
        auto* info = reinterpret_cast<TVGETITEMPARTRECTINFO*>(lParam);
        TreeItem* item = info ? d->items.Find(info->hti) : nullptr;
        int row = item ? d->items.RowOf(item) : -1;
        if (row < 0 || !info->prc || info->partID != TVGIPR_BUTTON)
            return FALSE;
        // The rectangle is filled even when the answer is FALSE because the item has no children.
        ItemParts parts = PartsOf(hwnd, d, item, row, ItemFont(d, item));
        *info->prc = parts.button;
        return RectWidth(parts.button) > 0 && d->items.HasChildren(item) ? TRUE : FALSE;
    }
    case TVM_GETCOUNT: return LRESULT(d->items.Count());
    case TVM_GETINDENT: return Indent(d);
    case TVM_SETINDENT:
        d->indent = std::max(0, int(wParam));
        RedrawControl(hwnd);
        return 0;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? d->state : d->normal);
    case TVM_SETIMAGELIST: return SetImageList(hwnd, d, wParam, lParam);
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(H(NextItem(d, wParam, find(lParam))));
    case TVM_SELECTITEM: {
        TreeItem* item = find(lParam);
        // A null handle clears the selection or the drop target; one that is not null but unknown
        // fails.
        if (!item && lParam)
            return FALSE;
        if (wParam == TVGN_CARET)
            return Select(hwnd, d, item, TVC_UNKNOWN, ProgrammaticChangeNotifies(TVM_SELECTITEM)) ? TRUE : FALSE;
        if (wParam == TVGN_DROPHILITE) {
            if (d->drop)
                d->drop->state &= ~TVIS_DROPHILITED;
            d->drop = item;
            if (item)
                item->state |= TVIS_DROPHILITED;
            RedrawControl(hwnd);
            return TRUE;
        }
        if (wParam == TVGN_FIRSTVISIBLE && item) {
            // Opens the parents first, so that the item has a row to scroll to. Near the end of
            // the tree the clamping may leave it below the top.
            EnsureVisible(hwnd, d, item);
            ScrollTo(hwnd, d, d->items.RowOf(item));
            return TRUE;
        }
        return FALSE;
    }
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(d->editor.Window());
    case TVM_GETVISIBLECOUNT: return VisibleRows(hwnd, d);
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hit)
            return 0;
        *hit = HitTest(hwnd, d, hit->pt);
        return reinterpret_cast<LRESULT>(hit->hItem);
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        const TVSORTCB* callback = message == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
        // Sorting by callback needs the comparison function; without it nothing is sorted.
        if (message == TVM_SORTCHILDRENCB && (!callback || !callback->lpfnCompare))
            return FALSE;
        TreeItem* parent = ParentOrRoot(d, callback ? reinterpret_cast<LPARAM>(callback->hParent) : lParam);
        if (!parent)
            return FALSE;
        SortChildren(d, parent, message == TVM_SORTCHILDREN && wParam, callback, hwnd);
        RedrawControl(hwnd);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        TreeItem* item = find(lParam);
        if (!item)
            return FALSE;
        EnsureVisible(hwnd, d, item);
        return TRUE;
    }
    case TVM_ENDEDITLABELNOW:
        if (!d->editing)
            return FALSE;
        // A non-zero wParam cancels the edit, so the sense is turned round for keep.
        EndLabelEdit(hwnd, d, !wParam);
        return TRUE;
    case TVM_SETTOOLTIPS: {
        HWND old = d->tooltips;
        d->tooltips = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(d->tooltips);
    // Returns the previous height in effect, also when it was the default. 23 becomes 22; -1 goes
    // back to the default, and so does 1, which rounds down to 0.
    case TVM_SETITEMHEIGHT: {
        int old = RowHeight(hwnd, d);
        int h = short(LOWORD(wParam));
        d->itemHeight = h <= 0 ? 0 : h - (h % 2); // odd heights round down, as the platform's do
        SyncScroll(hwnd, d);
        RedrawControl(hwnd);
        return old;
    }
    case TVM_GETITEMHEIGHT: return RowHeight(hwnd, d);
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        COLORREF& slot = message == TVM_SETBKCOLOR ? d->back : d->text;
        COLORREF old = slot;
        slot = COLORREF(lParam);
        RedrawControl(hwnd);
        // An unset colour is reported as -1 explicitly: the unsigned 32-bit CLR_NONE would widen
        // to 4294967295 instead.
        return LRESULT(old == kDefaultColor ? LRESULT(-1) : LRESULT(old));
    }
    case TVM_GETBKCOLOR: return d->back == kDefaultColor ? LRESULT(-1) : LRESULT(d->back);
    case TVM_GETTEXTCOLOR: return d->text == kDefaultColor ? LRESULT(-1) : LRESULT(d->text);
    case TVM_GETITEMSTATE: {
        TreeItem* item = find(LPARAM(wParam));
        return item ? LRESULT(item->state & UINT(lParam)) : 0;
    }
    case TVM_GETITEMW: return GetItem(hwnd, d, reinterpret_cast<TVITEMW*>(lParam)) ? TRUE : FALSE;
    case TVM_SETITEMW: return SetItem(hwnd, d, reinterpret_cast<const TVITEMW*>(lParam)) ? TRUE : FALSE;
    case TVM_EDITLABELW: return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, d, find(lParam)));
    default: return 0;
    }
}
} // namespace treeviewcontrol

LRESULT TreeViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace treeviewcontrol;
    TreeData* d = TrackControlData<TreeData>(hwnd, message);
    // A message that finds no tree data for the window gets the default handling.
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        // A null font at first: this still sets the bold font and the cell height that the row
        // height needs before a WM_SETFONT comes.
        SetFont(hwnd, d, nullptr);
        d->scrolls = !(Style(hwnd) & TVS_NOSCROLL);
        if (!(Style(hwnd) & TVS_NOTOOLTIPS)) {
            // The tree's own tooltip window, which the program may subclass (TVM_GETTOOLTIPS).
            RegisterToolTipClass();
            d->tooltips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, hwnd, nullptr, nullptr,
                                          nullptr);
            d->ownTooltips = d->tooltips != nullptr;
        }
        return 0;
    case WM_DESTROY:
        // Ended before the items go, as the end of an edit reports on its item.
        if (d->editing)
            EndLabelEdit(hwnd, d, false);
        // Handle 0 means the whole tree, so the parent gets TVN_DELETEITEM and can free what it
        // keeps in lParam.
        DeleteItem(hwnd, d, 0);
        if (d->bold)
            DeleteObject(d->bold);
        d->bold = nullptr;
        if (d->ownTooltips && IsWindow(d->tooltips))
            DestroyWindow(d->tooltips);
        d->tooltips = nullptr;
        return 0;
    // Tells a dialog to leave the arrow keys and characters to the tree instead of using them to
    // move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        SetFont(hwnd, d, reinterpret_cast<HFONT>(wParam));
        SyncScroll(hwnd, d);
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selection looks different with and without the focus, so it is painted anew.
        RedrawControl(hwnd);
        NotifyParent(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_SIZE:
        SyncScroll(hwnd, d);
        RedrawControl(hwnd);
        return 0;
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    case WM_KEYDOWN: return OnKeyDown(hwnd, d, wParam);
    case WM_CHAR: return OnChar(hwnd, d, wParam);
    case WM_LBUTTONDOWN: return OnButtonDown(hwnd, d, PointOf(lParam));
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, d, PointOf(lParam));
    case WM_LBUTTONUP: return OnButtonUp(hwnd, d, PointOf(lParam));
    case WM_LBUTTONDBLCLK: return OnDoubleClick(hwnd, d, PointOf(lParam));
    case WM_RBUTTONUP:
        // Unless the parent handles the right click, it becomes a context menu request, whose
        // position is in screen coordinates.
        if (!NotifyParent(hwnd, NM_RCLICK)) {
            POINT p = PointOf(lParam);
            ClientToScreen(hwnd, &p);
            SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(WORD(p.x), WORD(p.y)));
        }
        return 0;
    case WM_MOUSELEAVE:
        d->leaveTracked = false;
        SetHot(hwnd, d, nullptr);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the mouse cancels the pending click or drag.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            d->pressed = nullptr;
        return 0;
    case WM_VSCROLL: return OnVScroll(hwnd, d, wParam);
    case WM_MOUSEWHEEL: {
        // Turning one notch away from the user gives +120, so -120 / 120 * 3 = -3: three rows up.
        int lines = -short(HIWORD(wParam)) / WHEEL_DELTA * 3;
        ScrollTo(hwnd, d, d->top + lines);
        return 0;
    }
    // Reports the background as erased because Paint fills it itself; erasing here as well would
    // make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        // Catches up with insertions before painting begins, since the bar coming or going changes
        // the client area and the first row.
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
        // Within the tree's range TreeMessage answers 0 to messages it does not know; the rest go
        // to the default procedure.
        if (message >= TV_FIRST && message <= TVM_GETITEMPARTRECT)
            return TreeMessage(hwnd, d, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterTreeViewClass()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all, and kControlDataBytes reserves
    // the window's extra bytes.
    RegisterWindowClassOnce(WC_TREEVIEWW, TreeViewWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
