/*
 * Runs the tooltip window: keeps a list of tools, decides from pointer messages and a clock when a
 * tool's tip appears and goes, and measures, places and paints it. Relayed messages, sent by the
 * owner or by windows the tip has subclassed, reach Relay, then PointerOver, then CheckClock,
 * which calls Show or Hide. Owners may instead track a tip, which skips the pointer and the
 * delays. All state sits in one ToolTipData per window, whose tool references are indices that
 * must be corrected whenever a tool is erased; only the theme colours are shared between tips.
 */
#include "controls/ToolTipControl.h"

#include "controls/ControlClock.h"
#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "core/text/StringConversions.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/Accelerators.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Both timers merely wake CheckClock, which judges by the clock and the state, so a late or stray
// tick does no harm. Each repeats until it is killed.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Window properties on a subclassed tool window: the tip that hooked it and the window procedure
// to call afterwards. Subclass sets them and Unsubclass takes them away.
constexpr char16_t kSubclassOwner[] = u"QrvnToolTipOfTool";
constexpr char16_t kSubclassProc[] = u"QrvnToolTipToolProc";
// Means "not set". A real RGB colour has a zero top byte, so none can equal it.
constexpr COLORREF kNoColor = 0xFFFFFFFF;

struct Tool {
    TOOLINFOW info{};
    std::u16string text; // when info.lpszText is not the callback
    bool callback = false;
};

// The state of one tooltip window. The fields current, shown, suppressed and tracked are indices
// into tools, with -1 for none. A tool replaced by AddTool keeps its index, while DeleteTool
// shifts the indices behind the erased one.
struct ToolTipData {
    std::vector<Tool> tools;
    bool active = true;
    int initial = -1, autopop = -1, reshow = -1; // -1: from the double-click time
    int maxWidth = -1;
    COLORREF background = kNoColor, textColor = kNoColor;
    // Set by WM_SETFONT and owned by the sender; it is not deleted here, unlike ownFont, which
    // WM_DESTROY frees.
    HFONT font = nullptr;
    // Without a font of its owner's, the tip's own at the screen's DPI: the stock font keeps the DPI
    // it was first asked at.
    mutable HFONT ownFont = nullptr;
    mutable int ownFontDpi = 0;
    int current = -1;      // the tool under the pointer
    int shown = -1;        // the tool whose tip shows
    int suppressed = -1;   // a click or key hid this tool's tip; it stays away while the pointer stays
    // When the pointer entered or left a tool, on ControlClockNow's clock. Moves inside the same
    // tool leave it alone, so the show delay counts from entry.
    DWORD restingSince = 0;
    DWORD shownAt = 0;
    bool wasShowing = false; // the pointer came from a shown tip: the shorter reshow delay applies
    POINT pointer{0, 0};   // screen
    int tracked = -1;      // the tool its owner tracks (TTM_TRACKACTIVATE)
    POINT trackAt{0, 0};   // screen (TTM_TRACKPOSITION)
    std::u16string text;   // what shows
};

// A delay in milliseconds; any negative setting means the default. With a double-click time of 500
// a tip first shows after 500, shows again after 100 and pops after 5000.
int Delay(const ToolTipData* d, WPARAM which)
{
    int base = int(GetDoubleClickTime());
    switch (which) {
    case TTDT_AUTOPOP: return d->autopop >= 0 ? d->autopop : base * 10;
    case TTDT_RESHOW: return d->reshow >= 0 ? d->reshow : base / 5;
    default: return d->initial >= 0 ? d->initial : base;
    }
}

// A tool's identity is its hwnd and uId together; flags, rectangle and text play no part, so these
// can change under the same identity.
bool SameTool(const TOOLINFOW& a, const TOOLINFOW* b) { return a.hwnd == b->hwnd && a.uId == b->uId; }

// Returns -1 for a null info as well as for an unknown tool. Message handlers rely on this: once
// the index is 0 or more, info may be dereferenced.
int FindTool(const ToolTipData* d, const TOOLINFOW* info)
{
    if (!info)
        return -1;
    for (size_t i = 0; i < d->tools.size(); ++i)
        if (SameTool(d->tools[i].info, info))
            return int(i);
    return -1;
}

// The tool under a point of a window's client area.
int ToolAt(const ToolTipData* d, HWND window, POINT p)
{
    // The first match in the order of adding wins where rectangles overlap. A TTF_IDISHWND tool
    // covers its whole window, so the point is not looked at for it.
    for (size_t i = 0; i < d->tools.size(); ++i) {
        const TOOLINFOW& t = d->tools[i].info;
        if (t.uFlags & TTF_TRACK)
            continue; // shown by its owner, not by the pointer
        if ((t.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.uId) == window
                                      : t.hwnd == window && PtInRect(&t.rect, p))
            return int(i);
    }
    return -1;
}

// Sends a notification to the tool's owner and returns its answer. A tool without an owner window
// gives 0, which Show takes as "not placed by the handler". The header may be the first member of
// a larger structure, as in TextOf, since the receiver gets its address.
LRESULT Notify(HWND hwnd, const Tool& tool, UINT code, NMHDR* header)
{
    HWND target = tool.info.hwnd;
    if (!target)
        return 0;
    header->hwndFrom = hwnd;
    header->idFrom = tool.info.uId;
    header->code = code;
    return SendMessageW(target, WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}

// Gives the tool's stored text, or asks the owner for it through TTN_GETDISPINFOW. The owner may
// write into szText, point lpszText at its own string or set it to null; in the last case szText
// is read. An answer that is again the callback mark yields an empty text.
std::u16string TextOf(HWND hwnd, Tool& tool)
{
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOW info{};
    info.lpszText = info.szText;
    info.uFlags = tool.info.uFlags;
    info.lParam = tool.info.lParam;
    Notify(hwnd, tool, TTN_GETDISPINFOW, &info.hdr);
    std::u16string text;
    if (info.lpszText == info.szText || !info.lpszText) {
        // The buffer holds 80 units; a text that fills it without a terminator ends there.
        const char16_t* begin = info.szText;
        text.assign(begin, std::find(begin, begin + 80, u'\0'));
    } else if (info.lpszText != LPSTR_TEXTCALLBACKW) {
        text = info.lpszText;
    }
    // The owner wants its answer kept: the tool becomes one with fixed text and later shows no
    // longer ask.
    if (info.uFlags & TTF_DI_SETITEM) {
        tool.callback = false;
        tool.text = text;
    }
    return text;
}

// One set for every tip in the process, built on first use so that it does not depend on the
// start-up order of other files.
ToolTipColors& ThemeColors()
{
    static ToolTipColors colors;
    return colors;
}

// The owner's colour, else the theme's, else the system's.
COLORREF TipColor(COLORREF own, COLORREF themed, int system)
{
    return own != kNoColor ? own : themed != kNoColor ? themed : GetSysColor(system);
}

// The font for both measuring and painting. The tip's own font is rebuilt when the screen's DPI
// differs from the one it was made for. The negative height asks for a character height: 9 points
// give -12 at 96 DPI and -18 at 144.
HFONT FontOf(const ToolTipData* d)
{
    if (d->font)
        return d->font;
    const int dpi = GetScreenDpiY();
    if (!d->ownFont || d->ownFontDpi != dpi) {
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        lf.lfHeight = -MulDiv(9, dpi, 72);
        if (d->ownFont)
            DeleteObject(d->ownFont);
        d->ownFont = CreateFontIndirectW(&lf);
        d->ownFontDpi = dpi;
    }
    return d->ownFont;
}

// MeasureTip and Paint must share these flags, or the text would not fit the window sized for it.
// Without TTS_NOPREFIX, "&Save" shows as "Save" with no underline; with it the ampersand stays. A
// maximum width of 0 or more turns on wrapping.
UINT TextFormat(HWND hwnd, const ToolTipData* d)
{
    UINT format = DT_EXPANDTABS | DT_NOCLIP;
    format |= (ControlStyle(hwnd) & TTS_NOPREFIX) ? DT_NOPREFIX : DT_HIDEPREFIX;
    format |= d->maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
    return format;
}

// The space between the frame and the text, sideways and then up and down. MeasureTip adds it and
// Paint takes it off again, so the two must stay in step.
SIZE Margins() { return SIZE{ScaleHeightToScreen(6), ScaleHeightToScreen(3)}; }

bool IsBalloon(HWND hwnd) { return (ControlStyle(hwnd) & TTS_BALLOON) != 0; }
// A balloon's stem above its body, and its rounder, roomier body.
int StemHeight() { return ScaleHeightToScreen(12); }
int BalloonPadding() { return ScaleHeightToScreen(6); }

// The window size for d->text, which must be set first. The added 2 is the 1-pixel frame on both
// sides. For a text of 100 by 15 and margins of 6 and 3, a plain tip is 114 by 23; a balloon with
// padding 6 and a stem of 12 is 126 by 47.
SIZE MeasureTip(HWND hwnd, const ToolTipData* d)
{
    // Measured on the screen's context: the hidden tip has no surface of its own yet.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(d));
    // DT_CALCRECT shrinks or grows this rectangle to the text. The large width merely leaves a
    // single line room; with wrapping, at least 1 pixel is kept.
    RECT r{0, 0, d->maxWidth >= 0 ? std::max(1, d->maxWidth) : 32000, 0};
    // One line ends at a carriage return or line feed only when the text may wrap.
    std::u16string text = d->text;
    if (d->maxWidth < 0)
        std::replace_if(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    DrawTextW(dc, text.c_str(), int(text.size()), &r, TextFormat(hwnd, d) | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    SIZE m = Margins();
    if (IsBalloon(hwnd))
        return SIZE{RectWidth(r) + 2 * (m.cx + BalloonPadding()) + 2,
                    RectHeight(r) + 2 * (m.cy + BalloonPadding()) + 2 + StemHeight()};
    return SIZE{RectWidth(r) + 2 * m.cx + 2, RectHeight(r) + 2 * m.cy + 2};
}

void Hide(HWND hwnd, ToolTipData* d, bool tracked = false)
{
    // A tracked tip goes only when its owner stops tracking it.
    if (d->shown >= 0 && d->shown == d->tracked && !tracked)
        return;
    KillTimer(hwnd, kPopTimer);
    if (d->shown < 0)
        return;
    int tool = d->shown;
    // Cleared before the window is hidden and the owner told, so that a nested call to Hide from
    // the TTN_POP handler returns at once instead of notifying twice.
    d->shown = -1;
    ShowWindow(hwnd, SW_HIDE);
    NMHDR header{};
    if (tool < int(d->tools.size()))
        Notify(hwnd, d->tools[size_t(tool)], TTN_POP, &header);
}

// Unless TTS_ALWAYSTIP is set, a tip shows only while the top-level window above its tool's owner
// is the active one.
bool OwnerActive(HWND hwnd, const Tool& tool)
{
    if (ControlStyle(hwnd) & TTS_ALWAYSTIP)
        return true;
    HWND root = GetAncestor(tool.info.hwnd, GA_ROOT);
    return root && GetActiveWindow() == root;
}

// Fetches the text, sizes and places the tip, then shows it without activating it. When the owner
// is inactive, nothing is marked as suppressed, so a later pointer move over the tool tries again.
void Show(HWND hwnd, ToolTipData* d, int index)
{
    Tool& tool = d->tools[size_t(index)];
    if (!OwnerActive(hwnd, tool))
        return;
    d->text = TextOf(hwnd, tool);
    if (d->text.empty()) {
        d->suppressed = index; // nothing to show: asked again once the pointer comes back to the tool
        return;
    }
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(d->text.c_str())); // what shows, for readers
    SIZE size = MeasureTip(hwnd, d);
    // Below the pointer's hot spot by two thirds of the cursor height, 21 pixels for a cursor of
    // 32, so the arrow does not cover the text.
    POINT at{d->pointer.x, d->pointer.y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3};
    if (index == d->tracked)
        at = (tool.info.uFlags & TTF_ABSOLUTE) ? d->trackAt : POINT{d->trackAt.x + 1, d->trackAt.y + 1};
    else if (tool.info.uFlags & TTF_CENTERTIP) {
        RECT r = tool.info.rect;
        if (tool.info.uFlags & TTF_IDISHWND)
            GetClientRect(reinterpret_cast<HWND>(tool.info.uId), &r);
        HWND window = (tool.info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.info.uId) : tool.info.hwnd;
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        at = POINT{(r.left + r.right - size.cx) / 2, r.bottom + 2};
    }
    // The upper limit is applied first and 0 last, so a tip larger than the screen starts at its
    // left or top edge. On a screen 1920 wide, a tip 200 wide wanted at 1800 moves to 1720.
    at.x = std::max(0, std::min<int>(at.x, GetSystemMetrics(SM_CXSCREEN) - size.cx));
    at.y = std::max(0, std::min<int>(at.y, GetSystemMetrics(SM_CYSCREEN) - size.cy));
    d->shown = index;
    d->shownAt = ControlClockNow();
    NMHDR header{};
    // A handler that answers TTN_SHOW has placed the tip itself.
    if (!Notify(hwnd, tool, TTN_SHOW, &header))
        SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    // Shows the window in either case, leaving alone the position and size that were set above or
    // by the handler.
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (index != d->tracked)
        SetTimer(hwnd, kPopTimer, UINT(Delay(d, TTDT_AUTOPOP)), nullptr);
}

// Looks at the clock: shows the waiting tip once the pointer has rested long enough, hides the shown
// one after the pop-down delay.
void CheckClock(HWND hwnd, ToolTipData* d)
{
    DWORD now = ControlClockNow();
    if (d->shown >= 0 && d->shown == d->tracked)
        return;
    if (d->shown >= 0) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 32.
        if (int(now - d->shownAt) >= Delay(d, TTDT_AUTOPOP)) {
            // Marked before hiding, or the next pointer move over the same tool would bring the
            // expired tip straight back.
            d->suppressed = d->shown;
            Hide(hwnd, d);
        }
        return;
    }
    if (d->current < 0 || d->current == d->suppressed || !d->active)
        return;
    // A press that opens a drop-down runs the menu's loop before it reaches us: the tip waits until
    // the menu has closed rather than coming up over its items.
    if (IsMenuLoopActive())
        return;
    int wait = Delay(d, d->wasShowing ? TTDT_RESHOW : TTDT_INITIAL);
    if (int(now - d->restingSince) >= wait) {
        KillTimer(hwnd, kShowTimer);
        Show(hwnd, d, d->current);
    }
}

// Takes a pointer position in a window's client coordinates. Entering another tool, or none, hides
// the old tip, lifts the suppression and restarts the delay; staying on the same tool only lets
// CheckClock look at the time.
void PointerOver(HWND hwnd, ToolTipData* d, HWND window, POINT client)
{
    POINT screen = client;
    ClientToScreen(window, &screen);
    d->pointer = screen;
    int tool = ToolAt(d, window, client);
    if (tool != d->current) {
        // Must be read before Hide, which clears shown. It selects the shorter delay when the
        // pointer goes straight from one tip to the next tool.
        d->wasShowing = d->shown >= 0;
        Hide(hwnd, d);
        d->current = tool;
        d->suppressed = -1;
        d->restingSince = ControlClockNow();
        if (tool >= 0 && d->active)
            SetTimer(hwnd, kShowTimer, UINT(Delay(d, d->wasShowing ? TTDT_RESHOW : TTDT_INITIAL)), nullptr);
        else
            KillTimer(hwnd, kShowTimer);
        if (tool < 0)
            return;
    }
    CheckClock(hwnd, d);
}

void Relay(HWND hwnd, ToolTipData* d, const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE:
        // The casts to short keep the sign: while the mouse is captured, a position left of the
        // window arrives as 0xFFFF and must become -1.
        PointerOver(hwnd, d, msg->hwnd, POINT{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))});
        break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
        // Any press or key keeps this tool's tip away until PointerOver sees the pointer change
        // tools.
        d->suppressed = d->current;
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, d);
        break;
    case WM_MOUSELEAVE:
    case WM_NCMOUSEMOVE:
        PointerOver(hwnd, d, msg->hwnd, POINT{-32000, -32000});
        break;
    default: break;
    }
}

// A tool with TTF_SUBCLASS hands its own messages to the tooltip first.
LRESULT SubclassedToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto tip = reinterpret_cast<HWND>(GetPropW(window, kSubclassOwner));
    // Read before the relay: handling the event may end in Unsubclass, which removes both
    // properties, and the message must still reach the previous procedure.
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kSubclassProc));
    if (tip && IsWindow(tip)) {
        MSG msg{window, message, wParam, lParam, 0, {0, 0}};
        SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

void Subclass(HWND tip, HWND window)
{
    // A window is hooked once, by the first tip that asks. Hooking it again would store
    // SubclassedToolProc as its own predecessor and recurse without end.
    if (!window || GetPropW(window, kSubclassProc))
        return;
    // Both properties must be in place before the procedure is switched, because
    // SubclassedToolProc calls whatever they hold.
    SetPropW(window, kSubclassOwner, reinterpret_cast<HANDLE>(tip));
    SetPropW(window, kSubclassProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(window, GWLP_WNDPROC)));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedToolProc));
}

// Undoes Subclass, but only for the tip that did the hooking. The old procedure is put back before
// the properties go, so SubclassedToolProc never runs without them.
void Unsubclass(HWND tip, HWND window)
{
    if (!window || !IsWindow(window) || reinterpret_cast<HWND>(GetPropW(window, kSubclassOwner)) != tip)
        return;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(window, kSubclassProc)));
    RemovePropW(window, kSubclassProc);
    RemovePropW(window, kSubclassOwner);
}

// The window whose messages concern the tool, and so the one to subclass: the tool itself with
// TTF_IDISHWND, else the owner of its rectangle.
HWND ToolWindow(const TOOLINFOW& t) { return (t.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.uId) : t.hwnd; }

// Copies the text, so the caller's string need not outlive the call. The callback mark is not a
// real string and must not be read as one; null becomes an empty text.
void SetText(Tool& tool, LPCWSTR text)
{
    tool.callback = text == LPSTR_TEXTCALLBACKW;
    tool.text = tool.callback || !text ? u"" : text;
}

LRESULT AddTool(HWND hwnd, ToolTipData* d, const TOOLINFOW* info)
{
    if (!info || info->cbSize < offsetof(TOOLINFOW, lParam))
        return FALSE;
    Tool tool;
    tool.info = *info;
    SetText(tool, info->lpszText);
    // Adding a known tool again replaces it in place, which keeps the stored indices valid and the
    // count unchanged.
    int existing = FindTool(d, info);
    if (existing >= 0)
        d->tools[size_t(existing)] = tool;
    else
        d->tools.push_back(tool);
    if (info->uFlags & TTF_SUBCLASS)
        Subclass(hwnd, ToolWindow(*info));
    return TRUE;
}

void DeleteTool(HWND hwnd, ToolTipData* d, const TOOLINFOW* info)
{
    int index = FindTool(d, info);
    if (index < 0)
        return;
    // Done while the tool is still listed, because Hide looks it up to send TTN_POP. Forced, so
    // that a tracked tip goes too.
    if (d->shown == index)
        Hide(hwnd, d, true);
    // A copy, since the erase below destroys the entry and its window is needed afterwards.
    const TOOLINFOW t = d->tools[size_t(index)].info;
    d->tools.erase(d->tools.begin() + index);
    if (d->tracked == index)
        d->tracked = -1;
    // Indices behind the erased tool move down by one. After deleting tool 1, a current of 3
    // becomes 2, a suppressed of 1 becomes -1 and 0 stays.
    for (int* slot : {&d->current, &d->shown, &d->suppressed, &d->tracked})
        *slot = *slot == index ? -1 : *slot > index ? *slot - 1 : *slot;
    // Several rectangle tools can share one window; the hook stays until the last subclassing tool
    // on it is gone.
    bool stillUsed = std::any_of(d->tools.begin(), d->tools.end(), [&](const Tool& o) {
        return (o.info.uFlags & TTF_SUBCLASS) && ToolWindow(o.info) == ToolWindow(t);
    });
    if ((t.uFlags & TTF_SUBCLASS) && !stillUsed)
        Unsubclass(hwnd, ToolWindow(t));
}

void Paint(HWND hwnd, HDC dc, const ToolTipData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const ToolTipColors& theme = ThemeColors();
    COLORREF face = TipColor(d->background, theme.face, COLOR_WINDOW);
    const COLORREF edge = theme.edge != kNoColor ? theme.edge
                                                 : MixColors(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOWTEXT), 20);
    SIZE m = Margins();
    if (IsBalloon(hwnd)) {
        // The window's own corners around the balloon in the face colour of what lies below is not known:
        // the balloon is drawn on the tip's face, its body rounded and its stem pointing up at the anchor.
        const int stem = StemHeight(), pad = BalloonPadding(), radius = ScaleHeightToScreen(12);
        FillSolid(dc, client, TipColor(kNoColor, theme.face, COLOR_WINDOW));
        HBRUSH brush = CreateSolidBrush(face);
        HPEN pen = CreatePen(PS_SOLID, 1, edge);
        HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
        RoundRect(dc, client.left, client.top + stem, client.right, client.bottom, radius, radius);
        const POINT tip[] = {{client.left + radius, client.top + stem + 1}, {client.left + radius, client.top},
                             {client.left + radius + stem, client.top + stem + 1}};
        Polygon(dc, tip, 3);
        // The stem opens into the body: no line across its foot.
        FillSolid(dc, RECT{client.left + radius + 1, client.top + stem, client.left + radius + stem - 1,
                           client.top + stem + 2},
                  face);
        // The old objects go back into the context first: a brush or pen must not be deleted while
        // it is selected.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
        // Leaves out the stem and adds the balloon's padding, just as MeasureTip counted them, so
        // the text rectangle comes out at the measured size.
        client.top += stem;
        m.cx += pad;
        m.cy += pad;
    } else {
        FillFramed(dc, client, face, edge);
    }
    RECT text{client.left + 1 + m.cx, client.top + 1 + m.cy, client.right - 1 - m.cx, client.bottom - 1 - m.cy};
    HGDIOBJ old = SelectObject(dc, FontOf(d));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TipColor(d->textColor, theme.text, COLOR_INFOTEXT));
    std::u16string shown = d->text;
    if (d->maxWidth < 0)
        std::replace_if(shown.begin(), shown.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    DrawTextW(dc, shown.c_str(), int(shown.size()), &text, TextFormat(hwnd, d));
    SelectObject(dc, old);
}

LRESULT ToolInfo(ToolTipData* d, TOOLINFOW* info, bool set)
{
    int index = FindTool(d, info);
    if (index < 0)
        return FALSE;
    Tool& tool = d->tools[size_t(index)];
    if (set) {
        tool.info = *info;
        SetText(tool, info->lpszText);
    } else {
        // Saved because the structure copy overwrites it. The caller gets its own pointer back, or
        // the callback mark, and not the pointer kept from when the tool was added, whose string
        // may be gone.
        LPWSTR buffer = info->lpszText;
        *info = tool.info;
        info->lpszText = tool.callback ? LPSTR_TEXTCALLBACKW : buffer;
    }
    return TRUE;
}

// The wide form of an 8-bit tool; the text lives in the caller's string.
TOOLINFOW WideToolInfo(const TOOLINFOA& narrow, std::u16string& text)
{
    TOOLINFOW wide{};
    wide.cbSize = sizeof(wide);
    wide.uFlags = narrow.uFlags;
    wide.hwnd = narrow.hwnd;
    wide.uId = narrow.uId;
    wide.rect = narrow.rect;
    wide.hinst = narrow.hinst;
    wide.lParam = narrow.lParam;
    if (narrow.lpszText == LPSTR_TEXTCALLBACKA) {
        wide.lpszText = LPSTR_TEXTCALLBACKW;
    } else if (narrow.lpszText) {
        text = AnsiToWideStd(narrow.lpszText);
        wide.lpszText = text.data();
    }
    return wide;
}

// Handles the tooltip messages and the few window messages the tip treats specially; the rest go
// to DefWindowProcW. d must not be null.
LRESULT Handle(HWND hwnd, ToolTipData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ADDTOOLW: return AddTool(hwnd, d, reinterpret_cast<const TOOLINFOW*>(lParam));
    case TTM_ADDTOOLA:
    case TTM_DELTOOLA:
    case TTM_UPDATETIPTEXTA: {
        auto* narrow = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!narrow)
            return 0;
        std::u16string text;
        TOOLINFOW wide = WideToolInfo(*narrow, text);
        const UINT same = message == TTM_ADDTOOLA ? TTM_ADDTOOLW : message == TTM_DELTOOLA ? TTM_DELTOOLW
                                                                                             : TTM_UPDATETIPTEXTW;
        // The 8-bit messages run through their wide counterparts. The local string lasts for the
        // whole nested call, and SetText copies it there.
        return Handle(hwnd, d, same, wParam, reinterpret_cast<LPARAM>(&wide));
    }
    case TTM_TRACKACTIVATE: {
        const int index = FindTool(d, reinterpret_cast<const TOOLINFOW*>(lParam));
        if (index < 0)
            return 0;
        if (wParam) {
            if (d->shown >= 0 && d->shown != index)
                Hide(hwnd, d, true);
            // Set before Show, which compares the index with tracked to use trackAt for the
            // position and to leave out the pop-down timer.
            d->tracked = index;
            Show(hwnd, d, index);
        } else if (d->tracked == index) {
            Hide(hwnd, d, true);
            d->tracked = -1;
        }
        return 0;
    }
    case TTM_TRACKPOSITION:
        d->trackAt = POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (d->tracked >= 0 && d->shown == d->tracked) {
            const POINT at = (d->tools[size_t(d->tracked)].info.uFlags & TTF_ABSOLUTE)
                                 ? d->trackAt
                                 : POINT{d->trackAt.x + 1, d->trackAt.y + 1};
            SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    case TTM_DELTOOLW: DeleteTool(hwnd, d, reinterpret_cast<const TOOLINFOW*>(lParam)); return 0;
    case TTM_NEWTOOLRECTW: {
        auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
        int index = FindTool(d, info);
        if (index >= 0)
            d->tools[size_t(index)].info.rect = info->rect;
        return 0;
    }
    case TTM_GETTOOLINFOW: return ToolInfo(d, reinterpret_cast<TOOLINFOW*>(lParam), false);
    case TTM_SETTOOLINFOW: return ToolInfo(d, reinterpret_cast<TOOLINFOW*>(lParam), true);
    case TTM_UPDATETIPTEXTW: {
        auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
        int index = FindTool(d, info);
        if (index < 0)
            return 0;
        SetText(d->tools[size_t(index)], info->lpszText);
        if (d->shown == index) {
            // For a callback tool this asks the owner again at once, so the visible tip takes the
            // new text without waiting for its next show.
            d->text = TextOf(hwnd, d->tools[size_t(index)]);
            DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(d->text.c_str())); // what shows
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_GETTEXTW: {
        auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
        int index = FindTool(d, info);
        if (index < 0 || !info->lpszText || !wParam)
            return 0;
        const std::u16string& text = d->tools[size_t(index)].text;
        // wParam counts the buffer's units including the terminator: with 5, a text of 6 units is
        // cut to 4 and the terminator goes to index 4. The zero case is turned away above, as the
        // subtraction would wrap.
        size_t n = std::min<size_t>(text.size(), wParam - 1);
        std::copy_n(text.data(), n, info->lpszText);
        info->lpszText[n] = 0;
        return LRESULT(n);
    }
    case TTM_GETTOOLCOUNT: return LRESULT(d->tools.size());
    case TTM_RELAYEVENT: Relay(hwnd, d, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_ACTIVATE:
        d->active = wParam != 0;
        if (!d->active) {
            KillTimer(hwnd, kShowTimer);
            // An unforced Hide, so a tracked tip stays up until its owner stops tracking it.
            Hide(hwnd, d);
        }
        return 0;
    case TTM_POP:
        d->suppressed = d->shown;
        Hide(hwnd, d);
        return 0;
    case TTM_UPDATE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TTM_SETDELAYTIME: {
        // Signed 16 bits: a low word of 0xFFFF gives -1, which restores the default, and the
        // longest delay is 32767 milliseconds.
        int ms = short(LOWORD(lParam));
        switch (wParam) {
        case TTDT_AUTOPOP: d->autopop = ms; break;
        case TTDT_INITIAL: d->initial = ms; break;
        case TTDT_RESHOW: d->reshow = ms; break;
        default: // the others follow the initial delay
            // Setting 400 gives an initial delay of 400, a pop-down delay of 4000 and a reshow
            // delay of 80, the same ratios as Delay's defaults.
            d->initial = ms;
            d->autopop = ms < 0 ? -1 : ms * 10;
            d->reshow = ms < 0 ? -1 : ms / 5;
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME: return Delay(d, wParam);
    case TTM_SETMAXTIPWIDTH: {
        int previous = d->maxWidth;
        // A negative width means one line, with line breaks turned into spaces; otherwise the text
        // wraps at this many pixels.
        d->maxWidth = int(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH: return d->maxWidth;
    case TTM_SETTIPBKCOLOR: d->background = COLORREF(wParam); return 0;
    case TTM_SETTIPTEXTCOLOR: d->textColor = COLORREF(wParam); return 0;
    case WM_TIMER:
        if (wParam == kShowTimer || wParam == kPopTimer)
            CheckClock(hwnd, d);
        return 0;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    // Lets the pointer through to the window beneath, so a tip lying over its own tool does not
    // take the pointer away from it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Paint covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        // Tool windows can outlive the tip and must get their own procedures back while its handle
        // still matches their owner property.
        for (const Tool& t : d->tools)
            if (t.info.uFlags & TTF_SUBCLASS)
                Unsubclass(hwnd, ToolWindow(t.info));
        KillTimer(hwnd, kShowTimer);
        KillTimer(hwnd, kPopTimer);
        if (d->ownFont)
            DeleteObject(d->ownFont);
        // Cleared so that a late call to FontOf would build a new font rather than use the deleted
        // one.
        d->ownFont = nullptr;
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
} // namespace

LRESULT ToolTipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ToolTipData* d = TrackControlData<ToolTipData>(hwnd, message);
    // Handle uses the data unchecked, so messages that come while there is none take the default
    // path.
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return Handle(hwnd, d, message, wParam, lParam);
}

// Only stores the colours: nothing is repainted here, and a visible tip takes them at its next
// paint.
void SetToolTipThemeColors(const ToolTipColors& colors) { ThemeColors() = colors; }

ToolTipColors ToolTipThemeColors() { return ThemeColors(); }

void RegisterToolTipClass() { RegisterWindowClassOnce(TOOLTIPS_CLASSW, ToolTipWindowProc, nullptr, kControlDataBytes); }
