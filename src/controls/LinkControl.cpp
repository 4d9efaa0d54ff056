/*
 * Shows text with embedded anchor links, breaks it into lines and reports clicks to the parent.
 * Parse turns the window text into links and runs, Layout gives each run a rectangle, and painting
 * and hit testing both work from those rectangles after EnsureLayout has fitted them to the client
 * width. The state sits in one LinkData per window, where links are named by index and -1 means
 * none. New text, size or font marks the layout stale, and it is redone when next needed. Mouse
 * and keyboard activation both end in NotifyLink.
 */
#include "controls/LinkControl.h"

#include "controls/ControlData.h"
#include "controls/FlatPaint.h"
#include "controls/ControlNotify.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Cursors.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
struct Link {
    std::u16string id;
    std::u16string url;
    // LIS_FOCUSED is kept out of this word; FillItem adds it from LinkData::focused, so one link
    // at most has it.
    UINT state = LIS_ENABLED;
};

// A run of text on one line: a word or the space after it, plain (link -1) or of a link.
struct Run {
    std::u16string text;
    int link = -1;
    RECT rect{};
};

struct LinkData {
    std::vector<Link> links;
    std::vector<Run> runs; // in reading order, laid out by Layout
    int focused = -1;
    int pressed = -1;
    int hot = -1;
    HFONT font = nullptr;
    int laidOutWidth = -1;
};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The word must be given in lower case, as just the text's side is lowered. Running past the end
// counts as no match.
bool StartsWithAt(const std::u16string& s, size_t at, const char16_t* word)
{
    for (size_t i = 0; word[i]; ++i)
        if (at + i >= s.size() || Lower(s[at + i]) != word[i])
            return false;
    return true;
}

// The value of one attribute inside a tag's text (name="value" or name='value').
std::u16string Attribute(const std::u16string& tag, const char16_t* name)
{
    for (size_t at = 0; at < tag.size(); ++at) {
        // A name counts at the tag's start or after a blank, so id isn't found inside another name
        // such as grid. For a tag of one space and then id="go", at is 1, the equals sign is at 3,
        // the quotes are at 4 and 7, and the value is go.
        if (!StartsWithAt(tag, at, name) || (at > 0 && tag[at - 1] != u' ' && tag[at - 1] != u'\t'))
            continue;
        size_t eq = at + std::char_traits<char16_t>::length(name);
        while (eq < tag.size() && tag[eq] == u' ')
            ++eq;
        if (eq >= tag.size() || tag[eq] != u'=')
            continue;
        size_t open = eq + 1;
        while (open < tag.size() && tag[open] == u' ')
            ++open;
        if (open >= tag.size())
            return {};
        char16_t quote = tag[open];
        if (quote != u'"' && quote != u'\'') {
            size_t end = tag.find_first_of(u" \t", open);
            return tag.substr(open, end == std::u16string::npos ? std::u16string::npos : end - open);
        }
        size_t close = tag.find(quote, open + 1);
        return tag.substr(open + 1, close == std::u16string::npos ? std::u16string::npos : close - open - 1);
    }
    return {};
}

void AddWords(LinkData* d, const std::u16string& text, int link)
{
    size_t start = 0;
    // The loop goes one past the end so the last word is flushed too. Blanks and line breaks
    // become runs of one character each: two words with two spaces between them give four runs,
    // and Layout can break between them.
    for (size_t i = 0; i <= text.size(); ++i) {
        bool boundary = i == text.size() || text[i] == u' ' || text[i] == u'\n';
        if (!boundary)
            continue;
        if (i > start)
            d->runs.push_back({text.substr(start, i - start), link, {}});
        if (i < text.size())
            d->runs.push_back({std::u16string(1, text[i]), link, {}});
        start = i + 1;
    }
}

void Parse(LinkData* d, const std::u16string& markup)
{
    d->links.clear();
    d->runs.clear();
    // These are indices into the list just cleared and would point at the wrong links in the new
    // text.
    d->focused = d->pressed = d->hot = -1;
    d->laidOutWidth = -1;
    size_t at = 0;
    std::u16string plain;
    while (at < markup.size()) {
        // The character after the a must end the name, so other tags starting with a stay plain
        // text, as does an anchor with no closing bracket.
        bool opens = StartsWithAt(markup, at, u"<a") && at + 2 < markup.size() &&
                     (markup[at + 2] == u'>' || markup[at + 2] == u' ' || markup[at + 2] == u'\t');
        size_t tagEnd = opens ? markup.find(u'>', at) : std::u16string::npos;
        if (!opens || tagEnd == std::u16string::npos) {
            plain += markup[at++];
            continue;
        }
        AddWords(d, plain, -1);
        plain.clear();
        std::u16string tag = markup.substr(at + 2, tagEnd - at - 2);
        size_t close = tagEnd + 1;
        // Without an end tag the link takes all the rest of the text; close then equals the size,
        // and the min below keeps at from passing it. Otherwise at moves on by 4, the length of
        // the end tag.
        while (close < markup.size() && !StartsWithAt(markup, close, u"</a>"))
            ++close;
        Link link;
        link.id = Attribute(tag, u"id");
        link.url = Attribute(tag, u"href");
        d->links.push_back(link);
        AddWords(d, markup.substr(tagEnd + 1, close - tagEnd - 1), int(d->links.size()) - 1);
        at = std::min(markup.size(), close + 4);
    }
    AddWords(d, plain, -1);
}

HFONT FontOf(const LinkData* d) { return d->font ? d->font : HFONT(GetStockObject(DEFAULT_GUI_FONT)); }

// Places the runs in lines no wider than the width (a word wider than a line keeps a line alone).
int Layout(HWND hwnd, LinkData* d, int width)
{
    HDC dc = GetDC(nullptr); // the screen's context measures for a control not yet shown too
    HGDIOBJ old = SelectObject(dc, FontOf(d));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int x = 0, y = 0, line = tm.tmHeight;
    for (Run& r : d->runs) {
        if (r.text == u"\n") {
            // A line break gets a rectangle of no width, which no point can hit and which leaves a
            // union unchanged.
            r.rect = RECT{x, y, x, y + line};
            x = 0;
            y += line;
            continue;
        }
        SIZE size{};
        GetTextExtentPoint32W(dc, r.text.c_str(), int(r.text.size()), &size);
        // A word that would cross the edge starts a new line unless it is already at the start of
        // one: at x 70 in a width of 100, a word of 40 ends at 110 and moves down. Blanks may hang
        // over the edge, so the next word, not the blank, opens the new line.
        if (x > 0 && x + size.cx > width && r.text != u" ") {
            x = 0;
            y += line;
        }
        r.rect = RECT{x, y, x + size.cx, y + line};
        x += size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    d->laidOutWidth = width;
    return d->runs.empty() ? 0 : y + line;
}

void EnsureLayout(HWND hwnd, LinkData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (d->laidOutWidth != RectWidth(client))
        Layout(hwnd, d, RectWidth(client));
}

int LinkAt(HWND hwnd, LinkData* d, POINT p)
{
    EnsureLayout(hwnd, d);
    // Blanks inside a link don't count as hits, so the gap between two of its words gives no hand
    // cursor and no click.
    for (const Run& r : d->runs)
        if (r.link >= 0 && r.text != u" " && PtInRect(&r.rect, p))
            return r.link;
    return -1;
}

void Copy(char16_t* out, size_t capacity, const std::u16string& text)
{
    // Cuts longer text to leave room for the terminator; a capacity of 0 would wrap around, so it
    // must be at least 1.
    size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

void FillItem(const LinkData* d, int index, LITEM* item)
{
    const Link& link = d->links[size_t(index)];
    item->iLink = index;
    item->state = link.state | (d->focused == index ? LIS_FOCUSED : 0) | (d->hot == index ? LIS_HOTTRACK : 0);
    Copy(item->szID, MAX_LINKID_TEXT, link.id);
    Copy(item->szUrl, L_MAX_URL_LENGTH, link.url);
}

void NotifyLink(HWND hwnd, LinkData* d, UINT code, int index)
{
    // Enter or Space with no focused link comes here with -1 and sends nothing.
    if (index < 0 || index >= int(d->links.size()))
        return;
    NMLINK n{};
    n.item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
    FillItem(d, index, &n.item);
    NotifyParent(hwnd, code, &n.hdr);
}

int ItemIndex(const LinkData* d, const LITEM* item)
{
    if (!item)
        return -1;
    // An index wins over an id: if it is out of range the id isn't tried. Among equal ids the
    // first link is found.
    if (item->mask & LIF_ITEMINDEX)
        return item->iLink >= 0 && item->iLink < int(d->links.size()) ? item->iLink : -1;
    if (item->mask & LIF_ITEMID)
        for (size_t i = 0; i < d->links.size(); ++i)
            if (d->links[i].id == item->szID)
                return int(i);
    return -1;
}

LRESULT SetItem(HWND hwnd, LinkData* d, const LITEM* item)
{
    int index = ItemIndex(d, item);
    if (index < 0)
        return FALSE;
    Link& link = d->links[size_t(index)];
    if (item->mask & LIF_STATE) {
        // Bits outside stateMask keep their value: on an enabled link, a mask and state of
        // LIS_VISITED leave it enabled and visited.
        link.state = (link.state & ~item->stateMask) | (item->state & item->stateMask);
        if (item->stateMask & LIS_FOCUSED)
            d->focused = (item->state & LIS_FOCUSED) ? index : d->focused == index ? -1 : d->focused;
        link.state &= ~LIS_FOCUSED;
    }
    // An id is changed when an index names the link, because without one the id itself is the
    // search key.
    if ((item->mask & LIF_ITEMID) && (item->mask & LIF_ITEMINDEX))
        link.id = item->szID;
    if (item->mask & LIF_URL)
        link.url = item->szUrl;
    RedrawControl(hwnd);
    return TRUE;
}

LRESULT GetItem(LinkData* d, LITEM* item)
{
    int index = ItemIndex(d, item);
    if (index < 0)
        return FALSE;
    // Works on a full copy so that text and state not asked for in mask stay as the caller left
    // them; iLink is set in either case, which gives a search by id its index.
    LITEM full{};
    FillItem(d, index, &full);
    if (item->mask & LIF_STATE)
        item->state = full.state & item->stateMask;
    if (item->mask & LIF_ITEMID)
        std::copy_n(full.szID, MAX_LINKID_TEXT, item->szID);
    if (item->mask & LIF_URL)
        std::copy_n(full.szUrl, L_MAX_URL_LENGTH, item->szUrl);
    item->iLink = index;
    return TRUE;
}

bool HasNext(const LinkData* d, bool backwards)
{
    // With three links and the last focused, 2 + 1 is not below 3, so Tab isn't claimed in
    // WM_GETDLGCODE and the dialog moves on. With -1, forward finds link 0 and backwards nothing.
    return backwards ? d->focused > 0 : d->focused + 1 < int(d->links.size());
}

void Focus(HWND hwnd, LinkData* d, int index)
{
    d->focused = index;
    RedrawControl(hwnd);
}

void Paint(HWND hwnd, HDC dc, LinkData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    EnsureLayout(hwnd, d);
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNTEXT, COLOR_BTNFACE);
    if (!(ControlStyle(hwnd) & LWS_TRANSPARENT))
        FillRect(dc, &client, brush);
    bool enabled = IsWindowEnabled(hwnd);
    COLORREF plainColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    HFONT plain = FontOf(d);
    HGDIOBJ old = SelectObject(dc, plain);
    SetBkMode(dc, TRANSPARENT);
    for (const Run& r : d->runs) {
        if (r.text == u"\n")
            continue;
        bool link = r.link >= 0;
        // A link marked LIS_DEFAULTCOLORS takes the parent's text colour (a themed page's link colour).
        const UINT state = link ? d->links[size_t(r.link)].state : 0;
        COLORREF color = !enabled ? GetSysColor(COLOR_GRAYTEXT)
                         : !link || (state & LIS_DEFAULTCOLORS) ? plainColor
                         : (state & LIS_VISITED) ? MixColors(GetSysColor(COLOR_HOTLIGHT), RGB(128, 0, 128), 60)
                                                 : GetSysColor(COLOR_HOTLIGHT);
        SetTextColor(dc, color);
        TextOutW(dc, r.rect.left, r.rect.top, r.text.c_str(), int(r.text.size()));
        if (link) {
            SIZE extent{};
            GetTextExtentPoint32W(dc, r.text.c_str(), int(r.text.size()), &extent);
            DrawTextUnderline(dc, r.rect.left, r.rect.top, extent.cx, color);
        }
    }
    if (GetFocus() == hwnd && d->focused >= 0 && ShowsKeyboardCues(hwnd)) {
        // One flat rectangle in the focus colour around the focused link's runs on each line.
        RECT box{};
        for (const Run& r : d->runs) {
            if (r.link != d->focused)
                continue;
            // Runs of one line share their top, so a different top means the link has wrapped; the
            // finished line is framed and a new box begun. A link over two lines gets two frames.
            if (!IsRectEmpty(&box) && r.rect.top != box.top) {
                DrawFocusFrame(dc, box);
                box = RECT{};
            }
            if (IsRectEmpty(&box))
                box = r.rect;
            else
                UnionRect(&box, &box, &r.rect);
        }
        if (!IsRectEmpty(&box))
            DrawFocusFrame(dc, box);
    }
    SelectObject(dc, old);
}

LRESULT KeyDown(HWND hwnd, LinkData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    switch (key) {
    case VK_TAB: {
        bool back = KeyHeld(VK_SHIFT);
        if (HasNext(d, back))
            Focus(hwnd, d, d->focused + (back ? -1 : 1));
        return 0;
    }
    case VK_RETURN:
        if (!(ControlStyle(hwnd) & LWS_IGNORERETURN))
            NotifyLink(hwnd, d, NM_RETURN, d->focused);
        return 0;
    case VK_SPACE: NotifyLink(hwnd, d, NM_CLICK, d->focused); return 0;
    default: return 0;
    }
}

LRESULT Handle(HWND hwnd, LinkData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: Parse(d, ControlText(hwnd)); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first, since the next line reads it back from the
        // window.
        LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        Parse(d, ControlText(hwnd));
        RedrawControl(hwnd);
        return result;
    }
    case WM_SIZE: d->laidOutWidth = -1; return 0;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        d->laidOutWidth = -1;
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_GETDLGCODE: {
        auto* msg = reinterpret_cast<const MSG*>(lParam);
        LRESULT code = DLGC_HASSETSEL;
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        // Tab is claimed while there is another link in its direction; KeyDown makes the same
        // test.
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && HasNext(d, KeyHeld(VK_SHIFT)))
            code |= DLGC_WANTTAB;
        return code;
    }
    case WM_SETFOCUS:
        // Shift held is taken as focus coming backwards, so the last link is chosen. A link
        // already focused keeps it, which is why a mouse press sets focused before calling
        // SetFocus.
        if (d->focused < 0 && !d->links.empty())
            d->focused = KeyHeld(VK_SHIFT) ? int(d->links.size()) - 1 : 0;
        RedrawControl(hwnd);
        NotifyParent(hwnd, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        RedrawControl(hwnd);
        NotifyParent(hwnd, NM_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, d, wParam);
    case WM_LBUTTONDOWN: {
        int link = LinkAt(hwnd, d, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        d->pressed = link;
        if (link >= 0) {
            d->focused = link;
            SetFocus(hwnd);
            RedrawControl(hwnd);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        int link = LinkAt(hwnd, d, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        int pressed = d->pressed;
        // A click needs press and release on one link; pressed is cleared before the parent is
        // told, since its handler may set new text.
        d->pressed = -1;
        if (link >= 0 && link == pressed)
            NotifyLink(hwnd, d, NM_CLICK, link);
        return 0;
    }
    case WM_MOUSEMOVE: {
        int link = LinkAt(hwnd, d, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (link != d->hot) {
            d->hot = link;
            RedrawControl(hwnd);
        }
        return 0;
    }
    case WM_SETCURSOR: {
        // This message's lParam holds a hit-test code and not a position, so the cursor is asked
        // for.
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        if (LinkAt(hwnd, d, p) >= 0) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case LM_SETITEM: return SetItem(hwnd, d, reinterpret_cast<const LITEM*>(lParam));
    case LM_GETITEM: return GetItem(d, reinterpret_cast<LITEM*>(lParam));
    case LM_HITTEST: {
        auto* info = reinterpret_cast<LHITTESTINFO*>(lParam);
        int link = info ? LinkAt(hwnd, d, info->pt) : -1;
        if (link < 0)
            return FALSE;
        info->item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
        FillItem(d, link, &info->item);
        return TRUE;
    }
    case LM_GETIDEALHEIGHT: {
        RECT client;
        GetClientRect(hwnd, &client);
        int width = wParam ? int(wParam) : RectWidth(client);
        int height = Layout(hwnd, d, width);
        if (auto* size = reinterpret_cast<SIZE*>(lParam))
            *size = SIZE{width, height};
        // The runs now fit the trial width, so they are marked stale for the next paint or hit
        // test.
        d->laidOutWidth = -1;
        return height;
    }
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
} // namespace

LRESULT LinkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LinkData* d = TrackControlData<LinkData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return Handle(hwnd, d, message, wParam, lParam);
}

void RegisterLinkClass() { RegisterWindowClassOnce(WC_LINK, LinkWindowProc, nullptr, kControlDataBytes); }
