/*
 * Runs a column header window: it keeps the columns, paints them and turns mouse input into width
 * changes, clicks and reordering. Columns are stored by item index, and a separate list maps
 * display positions to those indexes, so moving a title never renumbers the items.
 * HeaderWindowProc fetches the window's HeaderData and hands mouse input to a small gesture
 * machine that starts on button down, advances on mouse move and finishes on button up or when the
 * capture is lost. The parent is notified along the way and can refuse several of the steps.
 * Painting reads the same state, so changes to it end in a redraw.
 */
#include "controls/HeaderControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/CustomDraw.h"
#include "controls/FlatPaint.h"
#include "controls/HeaderStyles.h"
#include "controls/ListViewStyles.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace headercontrol {
struct Column {
    std::u16string text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    // Below 0 means no image. One is drawn only if the format also has HDF_IMAGE and an image list
    // is set.
    int image = -1;
};

// A press on a divider starts Track and one on a title starts Press. Press turns into Drag once
// the pointer has moved far enough, HDS_DRAGDROP is set and the parent does not object. Each of
// them ends in None.
enum class Gesture { None, Press, Track, Drag };

// order holds each item index exactly once, and whatever adds, removes or moves items must keep it
// so, because painting and hit testing index items through it unchecked. The font and image list
// are only borrowed: nothing here deletes them.
struct HeaderData {
    std::vector<Column> items;
    std::vector<int> order; // display position -> item index
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    int hot = -1;
    int pressed = -1;
    Gesture gesture = Gesture::None;
    int tracked = -1;    // the item whose width is tracked or that is dragged
    // Width at the button press; with down it gives TrackedWidth its fixed starting point.
    int startWidth = 0;
    POINT down{};
    int dropOrder = -1;  // where a dragged item would land
    // Set while a TME_LEAVE request is pending, so that SetHot does not ask again on each change
    // of item.
    bool leaveTracked = false;
};

bool Valid(const HeaderData* d, int index) { return index >= 0 && index < int(d->items.size()); }

// How far a divider can be grabbed to either side of its edge, never less than 3 pixels.
int DividerReach() { return std::max(3, ScaleHeightToScreen(4)); }

// Adds up widths in display order until it meets the item: with widths 50, 80, 30 and order {2, 0,
// 1}, item 0 spans 30 to 80. An index that is not in the order gives an empty rectangle.
RECT ItemRect(HWND hwnd, const HeaderData* d, int index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int x = 0;
    for (int i : d->order) {
        if (i == index)
            return RECT{x, 0, x + d->items[size_t(i)].width, client.bottom};
        x += d->items[size_t(i)].width;
    }
    return RECT{};
}

int OrderOf(const HeaderData* d, int index)
{
    auto found = std::find(d->order.begin(), d->order.end(), index);
    return found == d->order.end() ? -1 : int(found - d->order.begin());
}

HDHITTESTINFO HitTest(HWND hwnd, const HeaderData* d, POINT p)
{
    HDHITTESTINFO hit{p, 0, -1};
    RECT client;
    GetClientRect(hwnd, &client);
    if (p.y < client.top)
        hit.flags |= HHT_ABOVE;
    if (p.y >= client.bottom)
        hit.flags |= HHT_BELOW;
    if (p.x < client.left)
        hit.flags |= HHT_TOLEFT;
    if (p.x >= client.right)
        hit.flags |= HHT_TORIGHT;
    // Outside the client area the flags can combine, such as above and to the left, and no item is
    // reported.
    if (hit.flags)
        return hit;
    // Dividers first, the right-most one reaching the point: a zero-width item's divider sits on its
    // neighbour's and the later one is the one the user can widen again.
    int x = 0;
    // There is no early exit, so a later divider in reach replaces an earlier one. With a reach of
    // 4, a divider at 100 takes x from 96 to 103.
    for (int i : d->order) {
        x += d->items[size_t(i)].width;
        if (p.x >= x - DividerReach() && p.x < x + DividerReach()) {
            hit.flags = HHT_ONDIVIDER;
            hit.iItem = i;
        }
    }
    if (hit.iItem >= 0)
        return hit;
    x = 0;
    for (int i : d->order) {
        int w = d->items[size_t(i)].width;
        // A zero-width item can never match here; it is reached only through its divider.
        if (p.x >= x && p.x < x + w) {
            hit.flags = HHT_ONHEADER;
            hit.iItem = i;
            return hit;
        }
        x += w;
    }
    hit.flags = HHT_NOWHERE;
    return hit;
}

// Returns the parent's answer. Callers that ask permission take nonzero as a refusal.
LRESULT Notify(HWND hwnd, UINT code, int item, HDITEMW* pitem = nullptr)
{
    NMHEADERW header{};
    header.iItem = item;
    header.iButton = 0;
    header.pitem = pitem;
    return NotifyParent(hwnd, code, &header.hdr);
}

// Fills only the fields named in the mask; the index must be valid. Text goes into the caller's
// buffer, cut to fit with its terminator: cchTextMax 4 turns "Width" into "Wid".
void CopyOut(const HeaderData* d, int index, HDITEMW* out)
{
    const Column& c = d->items[size_t(index)];
    if (out->mask & HDI_WIDTH)
        out->cxy = c.width;
    if (out->mask & HDI_FORMAT)
        out->fmt = c.format;
    if (out->mask & HDI_LPARAM)
        out->lParam = c.param;
    if (out->mask & HDI_IMAGE)
        out->iImage = c.image;
    if (out->mask & HDI_ORDER)
        out->iOrder = OrderOf(d, index);
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
        size_t n = std::min(c.text.size(), size_t(out->cchTextMax - 1));
        std::memcpy(out->pszText, c.text.data(), n * sizeof(char16_t));
        out->pszText[n] = 0;
    }
}

// Stores only the masked fields and neither redraws nor notifies; the callers do that. A negative
// width becomes 0 and null text becomes empty.
void CopyIn(HeaderData* d, int index, const HDITEMW& in)
{
    Column& c = d->items[size_t(index)];
    if (in.mask & HDI_WIDTH)
        c.width = std::max(0, in.cxy);
    if (in.mask & HDI_FORMAT)
        c.format = in.fmt;
    if (in.mask & HDI_LPARAM)
        c.param = in.lParam;
    if (in.mask & HDI_IMAGE)
        c.image = in.iImage;
    if (in.mask & HDI_TEXT)
        c.text = in.pszText ? in.pszText : u"";
    // iOrder is the final position. Moving item 0 to 2 in {0, 1, 2, 3} first leaves {1, 2, 3} and
    // then gives {1, 2, 0, 3}. After the erase the largest accepted iOrder equals the list's
    // length, which is still a valid place to insert. A position out of range leaves the order
    // alone.
    if ((in.mask & HDI_ORDER) && in.iOrder >= 0 && in.iOrder < int(d->order.size())) {
        d->order.erase(d->order.begin() + OrderOf(d, index));
        d->order.insert(d->order.begin() + in.iOrder, index);
    }
}

// A change of an item the user or a program makes: asked first, told after.
bool ChangeItem(HWND hwnd, HeaderData* d, int index, const HDITEMW& change, bool notify = true)
{
    // The parent is handed copies, so anything it writes into them does not reach the stored item.
    HDITEMW asked = change;
    if (notify && Notify(hwnd, HDN_ITEMCHANGINGW, index, &asked))
        return false;
    CopyIn(d, index, change);
    RedrawControl(hwnd);
    HDITEMW told = change;
    if (notify)
        Notify(hwnd, HDN_ITEMCHANGEDW, index, &told);
    // The list view under a header repaints its columns when told; a bare parent repaints itself.
    return true;
}

int InsertItem(HWND hwnd, HeaderData* d, int index, const HDITEMW* in)
{
    if (!in)
        return -1;
    // An index out of range is pulled to the nearest end, so a very large one appends.
    index = std::clamp(index, 0, int(d->items.size()));
    d->items.insert(d->items.begin() + index, Column{});
    // Indexes from the new one upward move up by one before the new one joins the order. Inserting
    // item 1 into order {2, 0, 1} first makes {3, 0, 2}, then {3, 1, 0, 2} when no HDI_ORDER is
    // given, because the display position then defaults to the index.
    for (int& i : d->order)
        if (i >= index)
            ++i;
    int position = (in->mask & HDI_ORDER) ? std::clamp(in->iOrder, 0, int(d->order.size())) : std::min(index, int(d->order.size()));
    d->order.insert(d->order.begin() + position, index);
    HDITEMW copy = *in;
    // The position has been applied above, already clamped, so CopyIn must not move the item
    // again.
    copy.mask &= ~HDI_ORDER;
    CopyIn(d, index, copy);
    if (!(in->mask & HDI_FORMAT) && (in->mask & HDI_TEXT))
        d->items[size_t(index)].format = HDF_LEFT | HDF_STRING;
    RedrawControl(hwnd);
    return index;
}

bool DeleteItem(HWND hwnd, HeaderData* d, int index)
{
    if (!Valid(d, index))
        return false;
    d->items.erase(d->items.begin() + index);
    // The order still has the old numbering here, so the lookup has to come before the renumbering
    // below. Deleting item 0 from {2, 0, 1} leaves {2, 1}, which becomes {1, 0}.
    d->order.erase(d->order.begin() + OrderOf(d, index));
    for (int& i : d->order)
        if (i > index)
            --i;
    // These indexes may now name another item or none. The next mouse move finds the hot item
    // again.
    d->hot = d->pressed = -1;
    RedrawControl(hwnd);
    return true;
}

// The font's cell height plus scaled padding. HDS_HIDDEN gives 0, so the layout then takes no
// space from the parent's area.
int LayoutHeight(HWND hwnd, const HeaderData* d)
{
    if (ControlStyle(hwnd) & HDS_HIDDEN)
        return 0;
    return FontCellHeight(d->font) + ScaleHeightToScreen(10);
}

// Only computes: it fills in the position the header should take at the top of the area and moves
// the area's top below it, leaving the caller to place the window. An area of 0 to 200 with a
// height of 26 gives a header at 0 to 26 and a rest of 26 to 200.
void Layout(HWND hwnd, const HeaderData* d, HDLAYOUT* layout)
{
    if (!layout || !layout->prc || !layout->pwpos)
        return;
    RECT* area = layout->prc;
    int height = LayoutHeight(hwnd, d);
    *layout->pwpos = WINDOWPOS{hwnd, nullptr, area->left, area->top, area->right - area->left, height, 0};
    area->top += height;
}

// The display position a dragged item would take with the pointer at x.
int DropOrderAt(const HeaderData* d, int x)
{
    // Takes the first title whose middle lies right of x. With widths 100, 60 and 40, x = 120 is
    // past 50 but before 130 and gives position 1. Beyond the last middle it is the last position,
    // and 0 when there are no items.
    int left = 0;
    for (int pos = 0; pos < int(d->order.size()); ++pos) {
        int w = d->items[size_t(d->order[size_t(pos)])].width;
        if (x < left + w / 2)
            return pos;
        left += w;
    }
    return std::max(0, int(d->order.size()) - 1);
}

// The colours the header paints on: those of the list view it heads (the themes give lists their
// own), else the system's window colours. Lines and tints are mixed over that background.
struct HeaderPalette {
    COLORREF back;
    COLORREF text;
};
HeaderPalette PaletteOf(HWND hwnd)
{
    HeaderPalette p{GetSysColor(COLOR_WINDOW), GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)};
    HWND parent = GetParent(hwnd);
    char16_t name[32] = {};
    if (parent && GetClassNameW(parent, name, 32) && std::u16string_view(name) == WC_LISTVIEWW) {
        // Asked of the list at each call, so a change of its colours shows at the header's next
        // paint. A disabled header takes the list's background but keeps the grey text.
        p.back = COLORREF(SendMessageW(parent, LVM_GETBKCOLOR, 0, 0));
        if (IsWindowEnabled(hwnd))
            p.text = COLORREF(SendMessageW(parent, LVM_GETTEXTCOLOR, 0, 0));
    }
    return p;
}
COLORREF LineOver(COLORREF back) { return MixColor(GetSysColor(COLOR_BTNSHADOW), back, 45); }

// Draws with the font, text colour and background mode already in the context, so what the parent
// set during custom draw takes effect here.
void PaintItemContent(HWND hwnd, HDC dc, const HeaderData* d, int index, RECT r, bool pressed)
{
    const Column& c = d->items[size_t(index)];
    int pad = ScaleHeightToScreen(6);
    RECT inner{r.left + pad, r.top, r.right - pad, r.bottom};
    if (pressed)
        OffsetRect(&inner, 0, ScaleHeightToScreen(1));
    if ((c.format & HDF_IMAGE) && d->images && c.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(d->images, &cx, &cy);
        int x = (c.format & HDF_BITMAP_ON_RIGHT) ? inner.right - cx : inner.left;
        // An image without text is centred in the whole item, unless it belongs on the right.
        if (c.text.empty() && !(c.format & HDF_BITMAP_ON_RIGHT))
            x = r.left + (RectWidth(r) - cx) / 2;
        ImageList_Draw(d->images, c.image, dc, x, inner.top + (RectHeight(inner) - cy) / 2, ILD_TRANSPARENT);
        // The text loses the image's width and half a pad on the side where the image sits.
        if (c.format & HDF_BITMAP_ON_RIGHT)
            inner.right -= cx + pad / 2;
        else
            inner.left += cx + pad / 2;
    }
    bool sorted = (c.format & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
    // Room for the sort mark is taken from the text first, so a long title is shortened and does
    // not run under the mark.
    int arrow = sorted ? ScaleHeightToScreen(14) : 0;
    RECT text{inner.left, inner.top, inner.right - arrow, inner.bottom};
    UINT align = (c.format & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (c.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
    if (!c.text.empty()) {
        DrawTextW(dc, c.text.c_str(), int(c.text.size()), &text,
                  align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (sorted && RectWidth(inner) >= arrow) {
        RECT calc = text;
        DrawTextW(dc, c.text.c_str(), int(c.text.size()), &calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        // In a left-aligned title the mark follows the text; otherwise it takes the reserved room
        // at the right. With text from 6 to 80, a measured width of 40 puts it at 46, and one of
        // 90 stops it at 80.
        int start = align == DT_LEFT ? std::min(text.left + RectWidth(calc), text.right) : text.right;
        RECT mark{start, inner.top, start + arrow, inner.bottom};
        DrawSortChevron(dc, mark, (c.format & HDF_SORTUP) != 0, MixColor(GetTextColor(dc), PaletteOf(hwnd).back, 30));
    }
}

// The parent draws during the SendMessageW call; the structure lives on this stack frame and is
// gone afterwards. itemData carries the item's own param.
void OwnerDrawItem(HWND hwnd, HDC dc, const HeaderData* d, int index, const RECT& r, bool pressed)
{
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_HEADER;
    di.CtlID = UINT(GetDlgCtrlID(hwnd));
    di.itemID = UINT(index);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = pressed ? ODS_SELECTED : 0;
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = r;
    di.itemData = uintptr_t(d->items[size_t(index)].param);
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
}

void PaintItem(HWND hwnd, HDC dc, const HeaderData* d, int index, const RECT& r, CCustomDrawPaint& cycle)
{
    // A title looks pressed only during Press, so the look goes once a drag starts.
    bool pressed = index == d->pressed && d->gesture == Gesture::Press;
    bool hot = index == d->hot && (ControlStyle(hwnd) & (HDS_BUTTONS | HDS_HOTTRACK));
    NMCUSTOMDRAW record{};
    record.hdc = dc;
    record.rc = r;
    record.dwItemSpec = uintptr_t(index);
    record.uItemState = (pressed ? CDIS_SELECTED : 0) | (hot ? CDIS_HOT : 0);
    record.lItemlParam = d->items[size_t(index)].param;
    // The parent is asked about single items only if it wanted that when the paint cycle began;
    // otherwise the default drawing runs.
    LRESULT answer = cycle.AsksItems() ? SendCustomDraw(hwnd, &record, CDDS_ITEMPREPAINT) : CDRF_DODEFAULT;
    if (!(answer & CDRF_SKIPDEFAULT)) {
        const COLORREF back = PaletteOf(hwnd).back;
        if (pressed || hot)
            FillSolid(dc, r, MixColor(back, GetSysColor(COLOR_HIGHLIGHT), pressed ? 24 : 12));
        RECT divider{r.right - 1, r.top + ScaleHeightToScreen(4), r.right, r.bottom - ScaleHeightToScreen(4)};
        FillSolid(dc, divider, LineOver(back));
        if (d->items[size_t(index)].format & HDF_OWNERDRAW)
            OwnerDrawItem(hwnd, dc, d, index, r, pressed);
        else
            PaintItemContent(hwnd, dc, d, index, r, pressed);
    }
    // Depends only on the answer's own flag, so it is also sent after the parent has skipped the
    // default drawing.
    if (answer & CDRF_NOTIFYPOSTPAINT)
        SendCustomDraw(hwnd, &record, CDDS_ITEMPOSTPAINT);
    if (!(answer & CDRF_NEWFONT))
        SelectObject(dc, FontOrDefault(d->font));
}

void Paint(HWND hwnd, HDC dc, HeaderData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The saved state brings back the font, colours and background mode at the end, including
    // changes the parent made to them while drawing items.
    int saved = SaveDC(dc);
    const HeaderPalette palette = PaletteOf(hwnd);
    FillSolid(dc, client, palette.back);
    SelectObject(dc, FontOrDefault(d->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, palette.text);
    CCustomDrawPaint cycle(hwnd, dc, client);
    if (!cycle.SkipAll()) {
        for (int index : d->order) {
            RECT r = ItemRect(hwnd, d, index);
            if (r.left < client.right && r.right > client.left)
                PaintItem(hwnd, dc, d, index, r, cycle);
        }
        // Drawn after the items, so that a hot or pressed tint does not cover it.
        RECT bottom{client.left, client.bottom - 1, client.right, client.bottom};
        FillSolid(dc, bottom, LineOver(palette.back));
        if (d->gesture == Gesture::Drag && d->dropOrder >= 0) {
            // Where the dragged title will land: a bar in the accent colour at that edge.
            int x = 0;
            for (int pos = 0; pos < d->dropOrder; ++pos)
                x += d->items[size_t(d->order[size_t(pos)])].width;
            // dropOrder is the final position, so a title moving right lands behind the one now
            // there. With widths 100, 60 and 40, dragging the first to position 1 puts the bar at
            // 100 + 60 = 160, while dragging the last to position 1 puts it at 100.
            if (d->dropOrder > OrderOf(d, d->tracked))
                x += d->items[size_t(d->order[size_t(d->dropOrder)])].width;
            RECT bar{x - ScaleHeightToScreen(1), client.top, x + ScaleHeightToScreen(1), client.bottom};
            FillSolid(dc, bar, GetSysColor(COLOR_HIGHLIGHT));
        }
    }
    cycle.Finish();
    RestoreDC(dc, saved);
}

void SetHot(HWND hwnd, HeaderData* d, int hot)
{
    if (hot == d->hot)
        return;
    d->hot = hot;
    // A TME_LEAVE request works once; WM_MOUSELEAVE clears the flag, so the next hot item asks
    // anew.
    if (hot >= 0 && !d->leaveTracked) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        d->leaveTracked = TrackMouseEvent(&track) != FALSE;
    }
    RedrawControl(hwnd);
}

void EndGesture(HWND hwnd, HeaderData* d)
{
    // The state is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that
    // handler then finds no gesture left to cancel. Callers that still need the gesture's values
    // must copy them first.
    d->gesture = Gesture::None;
    d->pressed = d->tracked = d->dropOrder = -1;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    RedrawControl(hwnd);
}

LRESULT OnButtonDown(HWND hwnd, HeaderData* d, POINT p, bool doubleClick)
{
    HDHITTESTINFO hit = HitTest(hwnd, d, p);
    if (hit.flags & HHT_ONDIVIDER) {
        // A double click on a divider is only reported and starts no tracking; what follows, such
        // as fitting the column, is up to the parent.
        if (doubleClick) {
            Notify(hwnd, HDN_DIVIDERDBLCLICKW, hit.iItem);
            return 0;
        }
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = d->items[size_t(hit.iItem)].width;
        if (Notify(hwnd, HDN_BEGINTRACKW, hit.iItem, &item))
            return 0;
        d->gesture = Gesture::Track;
        d->tracked = hit.iItem;
        d->startWidth = d->items[size_t(hit.iItem)].width;
        d->down = p;
        SetCapture(hwnd);
        return 0;
    }
    if ((hit.flags & HHT_ONHEADER) && (ControlStyle(hwnd) & HDS_BUTTONS)) {
        d->gesture = Gesture::Press;
        // tracked is set along with pressed because a drag clears pressed but still needs to know
        // its item.
        d->pressed = d->tracked = hit.iItem;
        d->down = p;
        SetCapture(hwnd);
        RedrawControl(hwnd);
    }
    return 0;
}

// Measured from the press and not from the last move, so rounding and clamping do not add up. A
// start width of 120 pressed at x = 118 gives 62 at x = 60, and 0 at x = -20.
int TrackedWidth(const HeaderData* d, POINT p) { return std::max(0, d->startWidth + int(p.x - d->down.x)); }

LRESULT OnMouseMove(HWND hwnd, HeaderData* d, POINT p)
{
    switch (d->gesture) {
    case Gesture::None: {
        HDHITTESTINFO hit = HitTest(hwnd, d, p);
        SetHot(hwnd, d, (hit.flags & (HHT_ONHEADER | HHT_ONDIVIDER)) ? hit.iItem : -1);
        return 0;
    }
    case Gesture::Track: {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = TrackedWidth(d, p);
        // A refusal ends the tracking where it stands. Widths already applied under HDS_FULLDRAG
        // stay, and the later button up finds no gesture.
        if (Notify(hwnd, HDN_TRACKW, d->tracked, &item)) {
            EndGesture(hwnd, d);
            return 0;
        }
        // Without HDS_FULLDRAG the item keeps its width until OnButtonUp applies the final one.
        if (ControlStyle(hwnd) & HDS_FULLDRAG)
            ChangeItem(hwnd, d, d->tracked, item);
        return 0;
    }
    case Gesture::Press: {
        // Moving past the system's drag distance on either axis is enough; less still counts as a
        // click.
        bool far = std::abs(p.x - d->down.x) > GetSystemMetrics(SM_CXDRAG) || std::abs(p.y - d->down.y) > GetSystemMetrics(SM_CYDRAG);
        // The parent is asked only when the other conditions hold. If it refuses, the gesture
        // stays Press, so the next move this far out asks again and a release on the title still
        // clicks.
        if (far && (ControlStyle(hwnd) & HDS_DRAGDROP) && !Notify(hwnd, HDN_BEGINDRAG, d->tracked)) {
            d->gesture = Gesture::Drag;
            d->pressed = -1;
            d->dropOrder = DropOrderAt(d, p.x);
            RedrawControl(hwnd);
        }
        return 0;
    }
    case Gesture::Drag:
        d->dropOrder = DropOrderAt(d, p.x);
        RedrawControl(hwnd);
        return 0;
    }
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, HeaderData* d, POINT p)
{
    // Copied first because EndGesture resets all three.
    Gesture gesture = d->gesture;
    int item = d->tracked;
    int dropOrder = d->dropOrder;
    EndGesture(hwnd, d);
    // The parent can delete items between press and release, so the index is checked again before
    // use.
    if (gesture == Gesture::Track && Valid(d, item)) {
        HDITEMW change{};
        change.mask = HDI_WIDTH;
        change.cxy = TrackedWidth(d, p);
        HDITEMW told = change;
        Notify(hwnd, HDN_ENDTRACKW, item, &told);
        ChangeItem(hwnd, d, item, change);
    } else if (gesture == Gesture::Press && Valid(d, item)) {
        // Only a release over the same title is a click; moving off it before letting go cancels.
        HDHITTESTINFO hit = HitTest(hwnd, d, p);
        if ((hit.flags & HHT_ONHEADER) && hit.iItem == item)
            Notify(hwnd, HDN_ITEMCLICKW, item);
    } else if (gesture == Gesture::Drag && Valid(d, item)) {
        HDITEMW change{};
        change.mask = HDI_ORDER;
        change.iOrder = dropOrder;
        // Here the parent gets the change itself, so a position it writes into iOrder is the one
        // applied. CopyIn ignores a position out of range.
        if (!Notify(hwnd, HDN_ENDDRAG, item, &change)) {
            CopyIn(d, item, change);
            RedrawControl(hwnd);
        }
    }
    return 0;
}

LRESULT HeaderMessage(HWND hwnd, HeaderData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The order array messages pass the number of items here, not an index.
    int index = int(wParam);
    switch (message) {
    case HDM_GETITEMCOUNT: return LRESULT(d->items.size());
    case HDM_INSERTITEMW: return InsertItem(hwnd, d, index, reinterpret_cast<const HDITEMW*>(lParam));
    case HDM_DELETEITEM: return DeleteItem(hwnd, d, index) ? TRUE : FALSE;
    case HDM_GETITEMW: {
        auto* out = reinterpret_cast<HDITEMW*>(lParam);
        if (!Valid(d, index) || !out)
            return FALSE;
        CopyOut(d, index, out);
        return TRUE;
    }
    case HDM_SETITEMW: {
        const auto* in = reinterpret_cast<const HDITEMW*>(lParam);
        if (!Valid(d, index) || !in)
            return FALSE;
        // Whether the parent hears of a change made by message is decided by
        // ProgrammaticChangeNotifies, unlike the user's changes, which always notify.
        return ChangeItem(hwnd, d, index, *in, ProgrammaticChangeNotifies(HDM_SETITEMW)) ? TRUE : FALSE;
    }
    case HDM_LAYOUT: Layout(hwnd, d, reinterpret_cast<HDLAYOUT*>(lParam)); return TRUE;
    case HDM_HITTEST: {
        auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!hit)
            return -1;
        *hit = HitTest(hwnd, d, hit->pt);
        return hit->iItem;
    }
    case HDM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!Valid(d, index) || !r)
            return FALSE;
        *r = ItemRect(hwnd, d, index);
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = d->images;
        d->images = reinterpret_cast<HIMAGELIST>(lParam);
        RedrawControl(hwnd);
        // The previous list goes back to the caller and is not destroyed.
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(d->images);
    // A position out of range comes back unchanged.
    case HDM_ORDERTOINDEX: return index >= 0 && index < int(d->order.size()) ? d->order[size_t(index)] : index;
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (!out || index != int(d->order.size()))
            return FALSE;
        std::copy(d->order.begin(), d->order.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY: {
        const auto* in = reinterpret_cast<const int*>(lParam);
        if (!in || index != int(d->order.size()))
            return FALSE;
        std::vector<int> order(in, in + index);
        // Sorted, a valid order reads 0, 1, 2 and so on: {2, 0, 1} passes, while {0, 0, 2} fails
        // at the second place. The old order stays until the check has passed.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < index; ++i)
            if (sorted[size_t(i)] != i)
                return FALSE; // not a permutation of the items
        d->order = order;
        RedrawControl(hwnd);
        return TRUE;
    }
    default: return 0;
    }
}

// The casts to short keep the sign: with the mouse captured the pointer can be left of or above
// the window, and 0xFFFB must read as -5.
POINT PointOf(LPARAM lParam) { return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}; }
} // namespace headercontrol

LRESULT HeaderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace headercontrol;
    HeaderData* d = TrackControlData<HeaderData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_LBUTTONDOWN: return OnButtonDown(hwnd, d, PointOf(lParam), false);
    // With CS_DBLCLKS the second of two quick presses arrives as this message. On a title it acts
    // as an ordinary press, so fast clicking loses no clicks.
    case WM_LBUTTONDBLCLK: return OnButtonDown(hwnd, d, PointOf(lParam), true);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, d, PointOf(lParam));
    case WM_LBUTTONUP: return OnButtonUp(hwnd, d, PointOf(lParam));
    case WM_RBUTTONUP: NotifyParent(hwnd, NM_RCLICK); return 0;
    case WM_MOUSELEAVE:
        d->leaveTracked = false;
        SetHot(hwnd, d, -1);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture in mid-gesture, so it is dropped without applying a
        // width or an order. Our own ReleaseCapture in EndGesture does not get this far, since the
        // gesture is None by then.
        if (d->gesture != Gesture::None && reinterpret_cast<HWND>(lParam) != hwnd) {
            d->gesture = Gesture::None;
            d->pressed = d->tracked = d->dropOrder = -1;
            RedrawControl(hwnd);
        }
        return 0;
    case WM_SETCURSOR: {
        // The message carries no position, so the pointer is read and converted. The sizing cursor
        // also stays during Track when the pointer has left the divider.
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        if (d->gesture == Gesture::Track || (HitTest(hwnd, d, p).flags & HHT_ONDIVIDER)) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    // Reports the background as erased, because Paint fills the whole client area itself; erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        // An identifier in this range that HeaderMessage does not handle returns 0 and does not
        // reach DefWindowProcW.
        if (message >= HDM_FIRST && message <= HDM_SETORDERARRAY)
            return HeaderMessage(hwnd, d, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterHeaderClass()
{
    // CS_DBLCLKS is required: without it no WM_LBUTTONDBLCLK arrives, and HDN_DIVIDERDBLCLICKW
    // would never be sent.
    RegisterWindowClassOnce(WC_HEADERW, HeaderWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
