/*
 * Implements a tab strip as a window procedure over one block of data for each window. Input from
 * mouse, keys and TCM_SETCURFOCUS ends in ChooseTab, which lets the parent refuse, while
 * TCM_SETCURSEL writes the selection directly. Tab rectangles are not stored: TabRects measures
 * them afresh for painting, hit testing and TCM_GETITEMRECT, so a change of font, text or size
 * needs only a redraw. Painting first asks the parent for its colours, and these decide between
 * the system's flat theme and tabs drawn in the parent's own face and ink.
 */
#include "controls/TabControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/Themes.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// One tab as the parent described it. An image of -1 means no picture; param is kept for the
// parent and handed back by GetItem, and the control reads nothing from it.
struct TabItem {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// The state of one control. selected, focused, hot and pressed are indices into items with -1 for
// none, so code that inserts or removes items has to move or reset them. The font and image list
// are only borrowed: they are stored and handed back here but not destroyed.
struct TabData {
    std::vector<TabItem> items;
    int selected = -1;
    int focused = -1;
    int hot = -1;
    int pressed = -1; // the tab a held press began on
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    // A zero in either direction means automatic. The height applies whatever the style, but the
    // width counts only together with TCS_FIXEDWIDTH.
    SIZE fixed{0, 0}; // TCM_SETITEMSIZE
};

int Count(const TabData* d) { return int(d->items.size()); }
bool Valid(const TabData* d, int i) { return i >= 0 && i < Count(d); }

int Padding() { return ScaleHeightToScreen(12); }

// Height of the row of tabs: the font's line and a margin above and below.
int RowHeight(HWND hwnd, const TabData* d)
{
    // A fixed height wins over the font. Otherwise, with a font 16 pixels high and a margin that
    // scales to 12, the row is 28 pixels.
    if (d->fixed.cy > 0)
        return d->fixed.cy;
    HDC dc = GetDC(hwnd);
    // The control's font has to be selected before measuring, since a fresh DC carries the system
    // font; the old one goes back before the DC is released.
    HGDIOBJ old = d->font ? SelectObject(dc, d->font) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight + ScaleHeightToScreen(12);
}

// Lays the tabs from left to right without gaps, one rectangle for each item in the same order, so
// a rectangle's index is also the tab's index.
std::vector<RECT> TabRects(HWND hwnd, const TabData* d)
{
    std::vector<RECT> rects;
    int height = RowHeight(hwnd, d);
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = d->font ? SelectObject(dc, d->font) : nullptr;
    int x = 0;
    for (const TabItem& item : d->items) {
        int width = d->fixed.cx;
        // The text is measured unless the style and a positive width both ask for fixed tabs. A
        // text 40 pixels wide with a padding of 12 gives 40 + 2 * 12 = 64.
        if ((ControlStyle(hwnd) & TCS_FIXEDWIDTH) == 0 || width <= 0) {
            RECT extent{0, 0, 0, 0};
            // DT_CALCRECT only measures and draws nothing. Prefix handling stays on as in
            // painting, so an ampersand that marks a shortcut adds no width.
            DrawTextW(dc, item.text.c_str(), int(item.text.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
            width = RectWidth(extent) + 2 * Padding();
        }
        rects.push_back(RECT{x, 0, x + width, height});
        x += width;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return rects;
}

// Gives the index of the tab under the point, or -1 beside the tabs and below the row. PtInRect
// leaves out the right and bottom edges, so the border between two neighbours belongs to the right
// one alone.
int HitTest(HWND hwnd, const TabData* d, POINT p)
{
    std::vector<RECT> rects = TabRects(hwnd, d);
    for (int i = 0; i < int(rects.size()); ++i)
        if (PtInRect(&rects[size_t(i)], p))
            return i;
    return -1;
}

// The display area of a window rectangle (or the reverse): below the row, inside the 1-px frame
// and a margin.
void AdjustRect(HWND hwnd, const TabData* d, BOOL larger, RECT* r)
{
    // With a row of 28 and an inset of 4, the window rectangle 0,0,200,150 becomes the display
    // area 4,32,196,146, and the larger direction turns that back into the same window rectangle.
    int row = RowHeight(hwnd, d), inset = ScaleHeightToScreen(4);
    if (larger) {
        *r = RECT{r->left - inset, r->top - inset - row, r->right + inset, r->bottom + inset};
        return;
    }
    *r = RECT{r->left + inset, r->top + row + inset, r->right - inset, r->bottom - inset};
    // A window too small for the row and margins yields an empty area rather than an inverted one.
    // After this clamp the reverse call no longer gives back the original rectangle.
    r->right = std::max(r->left, r->right);
    r->bottom = std::max(r->top, r->bottom);
}

// The user's choice of a tab, which the parent may refuse; true when the tab is now selected.
bool ChooseTab(HWND hwnd, TabData* d, int index)
{
    if (!Valid(d, index))
        return false;
    // The focus moves before the parent is asked, so a handler of TCN_SELCHANGING that sends
    // TCM_GETCURFOCUS sees the wanted tab while TCM_GETCURSEL still gives the old one. A refusal
    // puts the focus back.
    d->focused = index;
    // Choosing the selected tab again succeeds without notifications, so a press on it can still
    // take the keyboard focus.
    if (index == d->selected) {
        RedrawControl(hwnd);
        return true;
    }
    if (NotifyParent(hwnd, TCN_SELCHANGING) != 0) {
        d->focused = d->selected;
        return false;
    }
    // The selection is stored before TCN_SELCHANGE goes out, so the parent can read the new tab
    // with TCM_GETCURSEL and switch its page.
    d->selected = index;
    RedrawControl(hwnd);
    NotifyParent(hwnd, TCN_SELCHANGE);
    return true;
}

// The colours the parent answered for the control: a dialog under a colour theme gives its own face
// and ink, which the tabs and the page frame then take instead of the system's.
struct TabColors {
    bool themed = false;
    COLORREF face = 0, ink = 0;
};

// Reads the parent's answer back from the DC and the brush, so it must run after ControlColors. A
// missing, patterned or hollow brush has no single face colour and leaves the theme path in
// charge.
TabColors AnsweredColors(HDC dc, HBRUSH back)
{
    LOGBRUSH brush{};
    TabColors colors;
    if (!back || GetObjectW(back, sizeof(brush), &brush) != int(sizeof(brush)) || brush.lbStyle != BS_SOLID)
        return colors;
    colors.face = brush.lbColor;
    colors.ink = GetTextColor(dc);
    // An answer equal to the system's dialog face counts as no theme, so an ordinary dialog keeps
    // the standard drawing.
    colors.themed = colors.face != GetSysColor(COLOR_BTNFACE);
    return colors;
}

// A tab in the answered colours: the face, tinted toward the ink when not chosen, toward the accent
// under the pointer; the chosen tab carries the accent bar.
void FillThemedTab(HDC dc, const TabColors& colors, int state, const RECT& r)
{
    // Only hot and normal tabs are tinted. Selected and disabled tabs keep the plain face and so
    // blend into the page below.
    const COLORREF accent = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF fill = colors.face;
    if (state == TIS_HOT)
        fill = MixColors(colors.face, accent, 18);
    else if (state == TIS_NORMAL)
        fill = MixColors(colors.face, colors.ink, 8);
    FillSolid(dc, r, fill);
    if (state == TIS_SELECTED) {
        RECT bar{r.left, r.bottom - 2, r.right, r.bottom};
        FillSolid(dc, bar, accent);
    }
}

void PaintTab(HWND hwnd, HDC dc, const TabData* d, HTHEME theme, const TabColors& colors, int i, const RECT& r)
{
    const TabItem& item = d->items[size_t(i)];
    bool enabled = IsWindowEnabled(hwnd);
    // The order matters: a disabled control shows no selection or hover, and the selected tab does
    // not light up under the pointer.
    int state = !enabled ? TIS_DISABLED : i == d->selected ? TIS_SELECTED : i == d->hot ? TIS_HOT : TIS_NORMAL;
    if (colors.themed)
        FillThemedTab(dc, colors, state, r);
    else
        DrawThemeBackground(theme, dc, TABP_TABITEM, state, &r, nullptr);
    RECT label = r;
    int imageWidth = 0;
    if (d->images && item.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(d->images, &cx, &cy);
        // The picture starts half a padding from the left edge and is centred vertically: an icon
        // 16 high in a row of 28 sits 6 pixels down.
        ImageList_Draw(d->images, item.image, dc, r.left + Padding() / 2, r.top + (RectHeight(r) - cy) / 2, ILD_TRANSPARENT);
        imageWidth = cx;
        // The label is centred in what the picture leaves free, so the text moves right by half
        // the picture's width.
        label.left += imageWidth;
    }
    // Shortcut underlines stay hidden until keyboard cues are shown, which NoteKeyboardUse is
    // called for on keys and on focus without the mouse.
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | (ShowsKeyboardCues(hwnd) ? 0 : DT_HIDEPREFIX);
    if (colors.themed) {
        // DrawThemeText would pick a system text colour, which may not suit the parent's face, so
        // this path sets the ink itself. Disabled ink goes halfway to the face. Paint's RestoreDC
        // undoes both settings.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, state == TIS_DISABLED ? MixColors(colors.ink, colors.face, 50) : colors.ink);
        DrawTextW(dc, item.text.c_str(), int(item.text.size()), &label, format);
    } else {
        DrawThemeText(theme, dc, TABP_TABITEM, state, item.text.c_str(), int(item.text.size()), format, 0, &label);
    }
    if (GetFocus() == hwnd && i == d->focused && ShowsKeyboardCues(hwnd)) {
        int inset = ScaleHeightToScreen(3);
        RECT focus{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        DrawFocusFrame(dc, focus);
    }
}

void Paint(HWND hwnd, HDC dc, const TabData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // One save and restore covers the font selected here and the colours and text mode changed by
    // ControlColors and PaintTab.
    int saved = SaveDC(dc);
    if (d->font)
        SelectObject(dc, d->font);
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNTEXT, COLOR_BTNFACE);
    FillRect(dc, &client, back);
    const TabColors colors = AnsweredColors(dc, back);
    HTHEME theme = OpenControlTheme(u"TAB");
    int row = RowHeight(hwnd, d);
    // The pane begins on the last pixel line of the row and is painted before the tabs, so the
    // tabs cover its top edge and it shows only beside them. Painting in the other order would
    // draw the edge across the accent bar.
    RECT pane{client.left, client.top + row - 1, client.right, client.bottom};
    // A client area no taller than the row leaves at most the shared line, so no pane is drawn.
    if (RectHeight(pane) > 1) {
        if (colors.themed)
            FillFramed(dc, pane, colors.face, MixColors(colors.face, colors.ink, 30));
        else
            DrawThemeBackground(theme, dc, TABP_PANE, 1, &pane, nullptr);
    }
    std::vector<RECT> rects = TabRects(hwnd, d);
    for (int i = 0; i < int(rects.size()); ++i)
        PaintTab(hwnd, dc, d, theme, colors, i, rects[size_t(i)]);
    RestoreDC(dc, saved);
}

LRESULT KeyDown(HWND hwnd, TabData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    NMTCKEYDOWN note{};
    note.wVKey = WORD(key);
    // The parent hears of the key first and its answer is ignored. The starting tab is read
    // afterwards, so a change made by the parent's handler is taken into account.
    NotifyParent(hwnd, TCN_KEYDOWN, &note.hdr);
    int from = Valid(d, d->focused) ? d->focused : d->selected, to = from;
    switch (key) {
    case VK_LEFT: to = std::max(0, from - 1); break;
    case VK_RIGHT: to = std::min(Count(d) - 1, from + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count(d) - 1; break;
    default: return 0;
    }
    // At either end the clamp gives the same index and nothing is sent: with three tabs, Right on
    // index 2 gives min(2, 3) = 2. In an empty control ChooseTab rejects the index.
    if (to != from)
        ChooseTab(hwnd, d, to);
    return 0;
}

LRESULT MouseMessage(HWND hwnd, TabData* d, UINT message, LPARAM lParam)
{
    // The casts to short keep the sign, as coordinates can be negative, for example on a second
    // monitor or outside the client area.
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    int at = HitTest(hwnd, d, p);
    switch (message) {
    case WM_LBUTTONDOWN:
        d->pressed = at;
        // The focus follows only a change that happened: a page that refused to be left keeps it.
        if (at >= 0 && ChooseTab(hwnd, d, at) && !(ControlStyle(hwnd) & TCS_FOCUSNEVER))
            SetFocus(hwnd);
        return 0;
    case WM_LBUTTONUP:
        // A click needs a press and a release on tabs, though not on the same one. It is reported
        // even if the parent refused the change.
        if (d->pressed >= 0 && at >= 0)
            NotifyParent(hwnd, NM_CLICK);
        d->pressed = -1;
        return 0;
    case WM_MOUSEMOVE:
        if (at != d->hot) {
            // Leave tracking is used up by one WM_MOUSELEAVE, so it is requested whenever the
            // pointer comes onto a tab from none. Moving from tab to tab keeps the request already
            // made.
            if (d->hot < 0) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
            }
            d->hot = at;
            RedrawControl(hwnd);
        }
        return 0;
    case WM_MOUSELEAVE:
        d->hot = -1;
        RedrawControl(hwnd);
        return 0;
    default: return 0;
    }
}

LRESULT GetItem(const TabData* d, int index, TCITEMW* item)
{
    if (!Valid(d, index) || !item)
        return FALSE;
    const TabItem& t = d->items[size_t(index)];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // The copy is cut to leave room for the terminator: a buffer of 5 receives 4 characters of
        // a longer text and a null.
        size_t n = std::min(t.text.size(), size_t(item->cchTextMax - 1));
        std::copy_n(t.text.data(), n, item->pszText);
        item->pszText[n] = u'\0';
    }
    if (item->mask & TCIF_IMAGE)
        item->iImage = t.image;
    if (item->mask & TCIF_PARAM)
        item->lParam = t.param;
    if (item->mask & TCIF_STATE)
        item->dwState = t.state & item->dwStateMask;
    return TRUE;
}

void SetItem(TabItem& t, const TCITEMW& item)
{
    if ((item.mask & TCIF_TEXT) && item.pszText)
        t.text = item.pszText;
    if (item.mask & TCIF_IMAGE)
        t.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        t.param = item.lParam;
    // Only the bits in the mask change: a stored state of 3 with mask 1 and new state 0 becomes 2.
    if (item.mask & TCIF_STATE)
        t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

LRESULT InsertItem(HWND hwnd, TabData* d, int index, const TCITEMW* item)
{
    if (!item || index < 0)
        return -1;
    // An index past the end appends: 10 in a control of three tabs becomes 3, and the returned
    // value tells the caller where the tab went.
    index = std::min(index, Count(d));
    TabItem t;
    SetItem(t, *item);
    d->items.insert(d->items.begin() + index, t);
    // The platform selects the first tab of an empty control; later ones keep the selection on its tab.
    if (d->selected < 0)
        d->selected = d->focused = 0;
    else if (index <= d->selected)
        ++d->selected, d->focused = d->selected;
    RedrawControl(hwnd);
    return index;
}

LRESULT DeleteItem(HWND hwnd, TabData* d, int index)
{
    if (!Valid(d, index))
        return FALSE;
    d->items.erase(d->items.begin() + index);
    // Removing a tab before the selection shifts it down, so selection 2 becomes 1 when tab 0
    // goes. Removing the selected tab leaves none selected and sends no notification, so the
    // parent has to choose the next one.
    if (index < d->selected)
        --d->selected;
    else if (index == d->selected)
        d->selected = -1;
    d->focused = d->selected;
    // The indices have moved under the pointer, so the hover is dropped until the next mouse move
    // finds it again.
    d->hot = -1;
    RedrawControl(hwnd);
    return TRUE;
}

LRESULT ItemMessage(HWND hwnd, TabData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    int index = int(wParam);
    switch (message) {
    case TCM_GETITEMCOUNT: return Count(d);
    case TCM_GETITEMW: return GetItem(d, index, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_SETITEMW:
        if (!Valid(d, index) || !lParam)
            return FALSE;
        SetItem(d->items[size_t(index)], *reinterpret_cast<const TCITEMW*>(lParam));
        RedrawControl(hwnd);
        return TRUE;
    case TCM_INSERTITEMW: return InsertItem(hwnd, d, index, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_DELETEITEM: return DeleteItem(hwnd, d, index);
    case TCM_DELETEALLITEMS:
        d->items.clear();
        d->selected = d->focused = d->hot = -1;
        RedrawControl(hwnd);
        return TRUE;
    case TCM_GETITEMRECT: {
        std::vector<RECT> rects = TabRects(hwnd, d);
        if (!Valid(d, index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = rects[size_t(index)];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        int at = HitTest(hwnd, d, info->pt);
        info->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return at;
    }
    default: return 0;
    }
}

LRESULT SelectionMessage(HWND hwnd, TabData* d, UINT message, WPARAM wParam)
{
    int index = int(wParam);
    switch (message) {
    case TCM_GETCURSEL: return d->selected;
    case TCM_SETCURSEL: {
        // A bad index changes nothing and returns -1, which is also the answer when no tab was
        // selected before.
        if (!Valid(d, index))
            return -1;
        int previous = d->selected;
        d->selected = d->focused = index;
        RedrawControl(hwnd);
        return previous;
    }
    case TCM_GETCURFOCUS: return d->focused;
    case TCM_SETCURFOCUS: ChooseTab(hwnd, d, index); return 0;
    default: return 0;
    }
}
} // namespace

LRESULT TabWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabData* d = TrackControlData<TabData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    // Without this answer the dialog manager would use the arrow keys to move between controls and
    // KeyDown would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    // Paint fills the whole client area, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
        // Focus that arrives while the left button is up is taken as coming from the keyboard, and
        // the cues are switched on so the focus frame becomes visible.
        if (GetKeyState(VK_LBUTTON) >= 0)
            NoteKeyboardUse(hwnd);
        [[fallthrough]];
    case WM_KILLFOCUS: RedrawControl(hwnd); return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, d, wParam);
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS turns the second of two quick presses into a double click message; treating it as
    // a press keeps fast clicking on tabs responsive.
    case WM_LBUTTONDBLCLK: return MouseMessage(hwnd, d, WM_LBUTTONDOWN, lParam);
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE: return MouseMessage(hwnd, d, message, lParam);
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(d->images);
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = d->images;
        d->images = reinterpret_cast<HIMAGELIST>(lParam);
        RedrawControl(hwnd);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_ADJUSTRECT:
        if (lParam)
            AdjustRect(hwnd, d, BOOL(wParam), reinterpret_cast<RECT*>(lParam));
        return 0;
    case TCM_SETITEMSIZE: {
        SIZE previous = d->fixed;
        // Both sizes arrive packed in lParam, width in the low word, and the previous pair is
        // returned in the same packing.
        d->fixed = SIZE{short(LOWORD(lParam)), short(HIWORD(lParam))};
        RedrawControl(hwnd);
        return MAKELPARAM(WORD(previous.cx), WORD(previous.cy));
    }
    case TCM_GETROWCOUNT: return 1;
    case TCM_GETCURSEL:
    case TCM_SETCURSEL:
    case TCM_GETCURFOCUS:
    case TCM_SETCURFOCUS: return SelectionMessage(hwnd, d, message, wParam);
    case TCM_GETITEMCOUNT:
    case TCM_GETITEMW:
    case TCM_SETITEMW:
    case TCM_INSERTITEMW:
    case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS:
    case TCM_GETITEMRECT:
    case TCM_HITTEST: return ItemMessage(hwnd, d, message, wParam, lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterTabClass()
{
    RegisterWindowClassOnce(WC_TABCONTROLW, TabWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
