/*
 * Shows popup menus and runs the modal loop that lasts until a command is chosen or the menu is
 * cancelled. TrackPopupMenuEx builds a CMenuTracker on its stack and publishes it in t_tracker,
 * through which the window procedure and the free functions reach it. Track opens the first menu
 * and then takes the thread's messages itself: keys go to the deepest open menu, pointer messages
 * to the menu under the pointer. Both lead to Activate, which opens a sub-menu as a further Level
 * or records the chosen id. Unless TPM_NONOTIFY is set, the owner window is told as the loop and
 * its menus start and end.
 */
#include "framework/MenuTracking.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/Accelerators.h"
#include "framework/ControlMessages.h"
#include "framework/MenuData.h"
#include "framework/Mnemonic.h"
#include "framework/PopupMenuColors.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {
using menudata::MenuItem;

constexpr char16_t kMenuClass[] = u"QrvnPopupMenu";
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverDelay = 400; // the platform's menu show delay
constexpr DWORD kNearestMonitor = 2;


// One open menu and its window. The rectangles run parallel to the menu's item list, so one index
// serves both; -1 in the index fields means none.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<RECT> items; // client coordinates
    int highlight = -1;
    int openItem = -1;       // the item whose sub-menu is the next level
    int hoverItem = -1;      // a sub-menu item waiting for the hover delay
};

bool IsSeparator(const MenuItem& item) { return (item.type & MFT_SEPARATOR) != 0; }
bool IsDisabled(const MenuItem& item) { return (item.state & (MF_GRAYED | MF_DISABLED)) != 0; }

// Splits at the first tab: "&Open\tCtrl+O" gives "&Open" or "Ctrl+O". Without a tab the whole text
// is the label and the accelerator is empty.
CString LabelPart(const CString& text, bool accelerator)
{
    int tab = text.Find(u'\t');
    if (tab < 0)
        return accelerator ? CString() : text;
    return accelerator ? text.Mid(tab + 1) : text.Left(tab);
}

class CMenuTracker {
public:
    CMenuTracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags)
    {
        m_dpi = int(GetDpiForSystem());
        // A negative height asks for the character height without internal leading: 9 points at 96
        // dpi give -12, at 144 dpi -18.
        m_font = CreateFontW(-MulDiv(9, m_dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                             0, u"Segoe UI");
        m_bold = CreateFontW(-MulDiv(9, m_dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                             u"Segoe UI");
    }
    ~CMenuTracker()
    {
        // Windows go before the fonts, because Paint selects these fonts while a level is open.
        CloseLevelsFrom(0);
        DeleteObject(m_font);
        DeleteObject(m_bold);
    }

    UINT Track(HMENU menu, int x, int y, const RECT* exclude);
    void Cancel() { Finish(0); }
    void Paint(HWND window);
    void OnTimer(HWND window);
    const std::vector<Level>& Levels() const { return m_levels; }

private:
    // Scales a length given for 96 dpi: S(24) is 24 there and 36 at 144 dpi.
    int S(int v) const { return MulDiv(v, m_dpi, 96); }
    bool Open(HMENU menu, UINT index, POINT at, const RECT* parentItem);
    void CloseLevelsFrom(size_t level);
    // Only records the result; the windows stay open until Track sees m_done and leaves its loop.
    // The id 0 stands for a cancelled menu.
    void Finish(UINT id)
    {
        m_chosen = id;
        m_done = true;
    }
    bool HandleInput(const MSG& msg);
    // False for a key the menu does not use.
    bool OnKey(WPARAM key);
    void OnChar(char16_t ch);
    void OnMouse(const MSG& msg);
    void Activate(size_t level, int index, bool fromKeyboard);
    void Highlight(size_t level, int index);
    void Move(int step);
    int LevelOf(HWND window) const;
    int ItemAt(const Level& level, POINT client) const;
    SIZE Measure(HMENU menu, std::vector<RECT>& rects);

    HWND m_owner;
    UINT m_flags;
    int m_dpi = 96;
    HFONT m_font = nullptr;
    HFONT m_bold = nullptr;
    // Ordered from the first menu to the deepest sub-menu. Adding a level can move the vector's
    // storage, so a Level reference must not be used after Open.
    std::vector<Level> m_levels;
    UINT m_chosen = 0;
    bool m_done = false;
    // Screen coordinates; an empty rectangle means nothing has to be kept free.
    RECT m_exclude{0, 0, 0, 0};
};

// Set only while TrackPopupMenuEx runs, as it points at that call's local object. Being per
// thread, it allows one menu loop on each thread.
thread_local CMenuTracker* t_tracker = nullptr;

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // A click on the menu must not take activation away from the window the user was working in.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_PAINT:
        // Without a tracker the region is still validated, or WM_PAINT would be generated again
        // and again.
        if (t_tracker)
            t_tracker->Paint(hwnd);
        else
            ValidateRect(hwnd, nullptr);
        return 0;
    // Reports the background as erased, since Paint fills the whole client area and a separate
    // erase would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (t_tracker)
            t_tracker->OnTimer(hwnd);
        return 0;
    // The link from window to menu exists only in the level list, so it is searched; 0 means the
    // window is not an open level.
    case MN_GETHMENU:
        if (t_tracker)
            for (const Level& level : t_tracker->Levels())
                if (level.window == hwnd)
                    return reinterpret_cast<LRESULT>(level.menu);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterMenuClass()
{
    RegisterWindowClassOnce(kMenuClass, MenuWindowProc);
}

// The first pass finds the widest label, the widest accelerator and each height; the second stacks
// the rectangles. An unknown menu gives no rectangles, which Open takes as nothing to show.
SIZE CMenuTracker::Measure(HMENU menu, std::vector<RECT>& rects)
{
    menudata::Menu* data = menudata::Find(menu);
    rects.clear();
    if (!data)
        return SIZE{0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    int textWidth = 0, acceleratorWidth = 0;
    std::vector<int> heights;
    for (const MenuItem& item : data->items) {
        if (IsSeparator(item)) {
            heights.push_back(S(9));
            continue;
        }
        if (item.type & MF_OWNERDRAW) {
            // The owner fills in the size. Its width counts as a label width, so the margins for
            // marks and arrows are added to it as well.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, item.data};
            SendMessageW(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            textWidth = std::max(textWidth, int(measure.itemWidth));
            heights.push_back(std::max(int(measure.itemHeight), S(8)));
            continue;
        }
        // The default item is measured in bold because Paint draws it so, and bold text is usually
        // wider.
        SelectObject(dc, (item.state & MF_DEFAULT) ? m_bold : m_font);
        RECT r{0, 0, 0, 0};
        CString label = LabelPart(item.text, false);
        DrawTextW(dc, label.GetString(), label.GetLength(), &r, DT_SINGLELINE | DT_CALCRECT);
        textWidth = std::max(textWidth, int(r.right));
        CString accelerator = LabelPart(item.text, true);
        if (!accelerator.IsEmpty()) {
            RECT a{0, 0, 0, 0};
            // DT_NOPREFIX keeps an ampersand in the accelerator as a plain character, matching how
            // Paint draws it.
            DrawTextW(dc, accelerator.GetString(), accelerator.GetLength(), &a, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
            acceleratorWidth = std::max(acceleratorWidth, int(a.right));
        }
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        heights.push_back(std::max(S(24), int(tm.tmHeight) + S(8)));
    }
    DeleteDC(dc);
    // Border, mark column, label, gap with accelerator, arrow column. At 96 dpi a label of 60 and
    // an accelerator of 40 give 2 + 32 + 60 + 32 + 40 + 28 = 194; without accelerators the sum is
    // 122 and the minimum of 140 applies.
    int width = 2 + S(32) + textWidth + (acceleratorWidth ? S(32) + acceleratorWidth : 0) + S(28);
    width = std::max(width, S(140));
    // Items start below a one-pixel border and some padding. At 96 dpi a single item 24 high spans
    // 5 to 29, and the window is 34 high.
    int y = 1 + S(4);
    for (int h : heights) {
        rects.push_back(RECT{1, y, width - 1, y + h});
        y += h;
    }
    return SIZE{width, y + S(4) + 1};
}

bool CMenuTracker::Open(HMENU menu, UINT index, POINT at, const RECT* parentItem)
{
    // Sent before measuring, so that items the owner adds, removes or changes in its handler are
    // counted in the size.
    if (!(m_flags & TPM_NONOTIFY))
        SendMessageW(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(WORD(index), FALSE));
    Level level;
    level.menu = menu;
    SIZE size = Measure(menu, level.items);
    if (level.items.empty())
        return false;
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(at, kNearestMonitor), &info);
    const RECT& work = info.rcWork;
    int x = at.x, y = at.y;
    if (parentItem) {
        // Beside the parent item, on the left when there is no room on the right.
        x = parentItem->right - S(2);
        // The sub-menu's first item lies 1 + S(4) below its window's top, so taking that off lines
        // it up with the parent item.
        y = parentItem->top - S(4) - 1;
        if (x + size.cx > work.right)
            x = parentItem->left - size.cx + S(2);
    } else {
        if (m_flags & TPM_RIGHTALIGN)
            x -= size.cx;
        else if (m_flags & TPM_CENTERALIGN)
            x -= size.cx / 2;
        if (m_flags & TPM_BOTTOMALIGN)
            y -= size.cy;
        else if (m_flags & TPM_VCENTERALIGN)
            y -= size.cy / 2;
        // A menu that would pass the monitor's edge opens to the other side of the point.
        if (x + size.cx > work.right)
            x = at.x - size.cx;
        if (y + size.cy > work.bottom)
            y = at.y - size.cy;
    }
    // The lower bound is applied last, so a menu larger than the work area keeps its left and top
    // edges visible and runs over at the right or bottom.
    x = std::max(LONG(work.left), std::min(LONG(x), work.right - size.cx));
    y = std::max(LONG(work.top), std::min(LONG(y), work.bottom - size.cy));
    if (!parentItem && !IsRectEmpty(&m_exclude)) {
        // The menu must leave the rectangle free (the button it drops from): below it, else above.
        RECT menuRect{x, y, x + size.cx, y + size.cy}, overlap;
        if (IntersectRect(&overlap, &menuRect, &m_exclude)) {
            // For a button from 100 to 130 and a menu 200 high, y becomes 130 if 330 is still
            // within the work area; otherwise the menu ends at 100 if there is room above. With
            // room on neither side it stays where it was.
            if (m_exclude.bottom + size.cy <= work.bottom)
                y = m_exclude.bottom;
            else if (m_exclude.top - size.cy >= work.top)
                y = m_exclude.top - size.cy;
        }
    }
    level.window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClass, u"", WS_POPUP, x, y,
                                   size.cx, size.cy, nullptr, nullptr, nullptr, nullptr);
    if (!level.window)
        return false;
    // The level is listed before the window is shown, because Paint finds its menu by looking the
    // window up in m_levels.
    m_levels.push_back(level);
    ShowWindow(level.window, SW_SHOWNOACTIVATE);
    return true;
}

// Closes the level at this index and all deeper ones, deepest first. Each is taken off the list
// before its window is destroyed, so messages sent meanwhile no longer find it.
void CMenuTracker::CloseLevelsFrom(size_t from)
{
    while (m_levels.size() > from) {
        Level level = m_levels.back();
        m_levels.pop_back();
        DestroyWindow(level.window);
        if (!(m_flags & TPM_NONOTIFY))
            SendMessageW(m_owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(level.menu), 0);
    }
    // The last remaining level has no sub-menu open now; a stale openItem would make Activate
    // refuse to open that item again.
    if (!m_levels.empty())
        m_levels.back().openItem = -1;
}

int CMenuTracker::LevelOf(HWND window) const
{
    for (size_t i = 0; i < m_levels.size(); ++i)
        if (m_levels[i].window == window)
            return int(i);
    return -1;
}

// Gives -1 over the border and the padding, which belong to no item.
int CMenuTracker::ItemAt(const Level& level, POINT client) const
{
    for (size_t i = 0; i < level.items.size(); ++i)
        if (PtInRect(&level.items[i], client))
            return int(i);
    return -1;
}

void CMenuTracker::Highlight(size_t level, int index)
{
    Level& l = m_levels[level];
    // Pointer moves arrive many times over the same item; without this each would repaint the
    // menu.
    if (l.highlight == index)
        return;
    l.highlight = index;
    InvalidateRect(l.window, nullptr, TRUE);
}

void CMenuTracker::Move(int step)
{
    Level& level = m_levels.back();
    menudata::Menu* data = menudata::Find(level.menu);
    int count = int(data->items.size());
    int at = level.highlight;
    for (int k = 0; k < count; ++k) {
        // Wraps at both ends: with 4 items, 3 + 1 goes to 0 and 0 - 1 goes to 3. With nothing
        // highlighted it starts at the first or last item. Disabled items are stopped at, and the
        // bounded loop ends even if every item is a separator.
        at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        if (!IsSeparator(data->items[size_t(at)])) {
            Highlight(m_levels.size() - 1, at);
            return;
        }
    }
}

void CMenuTracker::Activate(size_t level, int index, bool fromKeyboard)
{
    menudata::Menu* data = menudata::Find(m_levels[level].menu);
    if (!data || index < 0 || size_t(index) >= data->items.size())
        return;
    const MenuItem& item = data->items[size_t(index)];
    // Choosing one of these does nothing and leaves the menu open.
    if (IsSeparator(item) || IsDisabled(item))
        return;
    if (item.subMenu) {
        if (m_levels[level].openItem == index)
            return;
        // Open adds its level at the end of the list, so deeper levels must go first for the new
        // one to land at level + 1.
        CloseLevelsFrom(level + 1);
        Highlight(level, index);
        RECT itemRect = m_levels[level].items[size_t(index)];
        // Treats the rectangle as two points and maps both to screen coordinates, which Open works
        // in.
        MapWindowPoints(m_levels[level].window, nullptr, reinterpret_cast<POINT*>(&itemRect), 2);
        RECT windowRect;
        GetWindowRect(m_levels[level].window, &windowRect);
        // Takes the window's width but the item's height, so the sub-menu is placed against the
        // menu's outer edge on either side.
        RECT beside{windowRect.left, itemRect.top, windowRect.right, itemRect.bottom};
        if (Open(item.subMenu, UINT(index), POINT{beside.right, beside.top}, &beside)) {
            // Set only after Open succeeded, and through the index, since the new level may have
            // moved the vector.
            m_levels[level].openItem = index;
            // From the keyboard the first item that is not a separator is highlighted at once;
            // with the mouse nothing is until the pointer moves there.
            if (fromKeyboard)
                Move(1);
        }
        return;
    }
    Finish(item.id);
}

bool CMenuTracker::OnKey(WPARAM key)
{
    Level& level = m_levels.back();
    switch (int(key)) {
    case VK_DOWN:
        Move(1);
        break;
    case VK_UP:
        Move(-1);
        break;
    case VK_RIGHT: {
        menudata::Menu* data = menudata::Find(level.menu);
        // Right only opens sub-menus; it never chooses a command.
        if (level.highlight >= 0 && data->items[size_t(level.highlight)].subMenu)
            Activate(m_levels.size() - 1, level.highlight, true);
        break;
    }
    case VK_LEFT:
        // At the first level Left does nothing, while Escape, which otherwise also goes back one
        // level, cancels the menu there.
        if (m_levels.size() > 1)
            CloseLevelsFrom(m_levels.size() - 1);
        break;
    case VK_RETURN:
        // With nothing highlighted the index is -1, which Activate ignores.
        Activate(m_levels.size() - 1, level.highlight, true);
        break;
    case VK_ESCAPE:
        if (m_levels.size() > 1)
            CloseLevelsFrom(m_levels.size() - 1);
        else
            Cancel();
        break;
    case VK_MENU:
    case VK_F10:
        Cancel();
        break;
    default:
        return false;
    }
    return true;
}

void CMenuTracker::OnChar(char16_t ch)
{
    size_t current = m_levels.size() - 1;
    menudata::Menu* data = menudata::Find(m_levels[current].menu);
    char16_t key = char16_t(std::towlower(wint_t(ch)));
    std::vector<int> matches;
    // Only the deepest open menu is searched, so a letter never reaches an item of an outer menu.
    for (size_t i = 0; i < data->items.size(); ++i)
        if (!IsSeparator(data->items[i]) && MnemonicOf(data->items[i].text.GetString()) == key)
            matches.push_back(int(i));
    if (matches.size() == 1) {
        Activate(current, matches[0], true);
    } else if (matches.size() > 1) {
        // Several items share the letter: each press moves to the next of them.
        int at = m_levels[current].highlight;
        // With matches 1 and 4, a highlight on 1 moves to 4, and from 4 it wraps to 1. Nothing is
        // activated until Return is pressed.
        auto next = std::find_if(matches.begin(), matches.end(), [at](int m) { return m > at; });
        Highlight(current, next == matches.end() ? matches.front() : *next);
    }
}

void CMenuTracker::OnMouse(const MSG& msg)
{
    // Track has already set hwnd to the menu under the pointer, or to null when there is none,
    // which gives -1 here.
    int level = LevelOf(msg.hwnd);
    bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                 msg.message == WM_NCRBUTTONDOWN;
    if (level < 0) {
        if (press)
            Cancel(); // a click outside every menu closes them
        return;
    }
    // The casts through int16_t keep the sign, as coordinates can be negative.
    POINT client{int16_t(LOWORD(WPARAM(msg.lParam))), int16_t(HIWORD(WPARAM(msg.lParam)))};
    Level& l = m_levels[size_t(level)];
    int index = ItemAt(l, client);
    menudata::Menu* data = menudata::Find(l.menu);
    if (msg.message == WM_MOUSEMOVE) {
        // Over a separator or the padding the earlier highlight and any open sub-menu stay as they
        // are.
        if (index < 0 || IsSeparator(data->items[size_t(index)]))
            return;
        Highlight(size_t(level), index);
        // Resting on another item of an outer menu closes the menus opened from it.
        if (l.openItem >= 0 && l.openItem != index)
            CloseLevelsFrom(size_t(level) + 1);
        // The hoverItem test starts the delay once per item; setting the timer on every move would
        // keep pushing it back.
        if (data->items[size_t(index)].subMenu && l.openItem != index && l.hoverItem != index) {
            l.hoverItem = index;
            SetTimer(l.window, kHoverTimer, kHoverDelay, nullptr);
        }
        return;
    }
    // Choosing on release lets the user press, drag to an item and let go. A sub-menu opens on the
    // press already, and the release then finds it open and does nothing.
    bool chooseButton = msg.message == WM_LBUTTONUP || (msg.message == WM_RBUTTONUP && (m_flags & TPM_RIGHTBUTTON));
    if (chooseButton && index >= 0)
        Activate(size_t(level), index, false);
    else if (press && index >= 0 && data->items[size_t(index)].subMenu)
        Activate(size_t(level), index, false);
}

void CMenuTracker::OnTimer(HWND window)
{
    // Window timers repeat until killed, and this one has to fire once.
    KillTimer(window, kHoverTimer);
    int level = LevelOf(window);
    if (level < 0)
        return;
    Level& l = m_levels[size_t(level)];
    int item = l.hoverItem;
    l.hoverItem = -1;
    // Opens the sub-menu only if its item is still the highlighted one when the delay is over.
    if (item >= 0 && l.highlight == item)
        Activate(size_t(level), item, false);
}

// True means the message is used up: Track then neither translates nor dispatches it, so the
// focused window gets no typing while the menu is open. Timers and painting return false and reach
// their windows.
bool CMenuTracker::HandleInput(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A key the menu does not move by makes its character, which may be an item's mnemonic.
        if (!OnKey(msg.wParam))
            TranslateMessage(&msg);
        return true;
    // These are the characters made by TranslateMessage for unused keys; they come back through
    // the queue on a later turn.
    case WM_CHAR:
    case WM_SYSCHAR:
        OnChar(char16_t(msg.wParam));
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        OnMouse(msg);
        return true;
    default:
        return false;
    }
}

UINT CMenuTracker::Track(HMENU menu, int x, int y, const RECT* exclude)
{
    if (exclude)
        m_exclude = *exclude;
    RegisterMenuClass();
    if (!(m_flags & TPM_NONOTIFY)) {
        SendMessageW(m_owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageW(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    }
    if (!Open(menu, 0, POINT{x, y}, nullptr)) {
        // The owner has already been told that the loop began, so it is told of the end even
        // though no menu appeared.
        if (!(m_flags & TPM_NONOTIFY))
            SendMessageW(m_owner, WM_EXITMENULOOP, TRUE, 0);
        return 0;
    }
    HWND captureWindow = m_levels[0].window;
    // With the capture on the first menu, clicks on the thread's other windows arrive here too and
    // can close the menu.
    SetCapture(captureWindow);
    bool idleSent = false;
    MSG msg{};
    while (!m_done) {
        // Tells the owner once that the queue has run dry, just before GetMessageW would block.
        if (!idleSent && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            idleSent = true;
            SendMessageW(m_owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(m_levels[0].window));
            continue;
        }
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(int(msg.wParam)); // the loop outside must end too
            Cancel();
            break;
        }
        // Pointer messages go to the capture window; they belong to the menu under the pointer.
        if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) {
            // The coordinates are relative to the window that got the message, so they go through
            // screen coordinates before being tested against each menu.
            POINT screen{int16_t(LOWORD(WPARAM(msg.lParam))), int16_t(HIWORD(WPARAM(msg.lParam)))};
            ClientToScreen(msg.hwnd, &screen);
            msg.hwnd = nullptr;
            for (const Level& l : m_levels) {
                RECT r;
                GetWindowRect(l.window, &r);
                if (PtInRect(&r, screen)) {
                    msg.hwnd = l.window;
                    ScreenToClient(l.window, &screen);
                    msg.lParam = MAKELPARAM(WORD(screen.x), WORD(screen.y));
                }
            }
        }
        if (!HandleInput(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // A repaint does not count as activity. If it did, an owner that redraws something on
        // WM_ENTERIDLE would be sent it again after each paint.
        if (msg.message != WM_PAINT)
            idleSent = false;
        if (m_levels.empty())
            Cancel();
    }
    // Another window may have taken the capture meanwhile, and that one must not be released.
    if (GetCapture() == captureWindow)
        ReleaseCapture();
    CloseLevelsFrom(0);
    if (!(m_flags & TPM_NONOTIFY))
        SendMessageW(m_owner, WM_EXITMENULOOP, TRUE, 0);
    return m_chosen;
}

void CMenuTracker::Paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    int index = LevelOf(window);
    // A window that is no longer a level still needs BeginPaint and EndPaint to validate its
    // region.
    if (index < 0) {
        EndPaint(window, &ps);
        return;
    }
    const Level& level = m_levels[size_t(index)];
    menudata::Menu* data = menudata::Find(level.menu);
    RECT client;
    GetClientRect(window, &client);
    // The theme's colours as they are now: a menu opened after a theme change follows it.
    const PopupMenuColors colors = GetPopupMenuColors();
    HBRUSH background = CreateSolidBrush(colors.background);
    FillRect(dc, &client, background);
    DeleteObject(background);
    HBRUSH border = CreateSolidBrush(colors.border);
    FrameRect(dc, &client, border);
    DeleteObject(border);
    SetBkMode(dc, TRANSPARENT);
    // The rectangles date from when the menu opened, and the item list may have changed length
    // since, so both are checked.
    for (size_t i = 0; data && i < data->items.size() && i < level.items.size(); ++i) {
        const MenuItem& item = data->items[i];
        RECT r = level.items[i];
        bool highlighted = int(i) == level.highlight;
        if (IsSeparator(item)) {
            int y = (r.top + r.bottom) / 2;
            RECT line{r.left + S(8), y, r.right - S(8), y + std::max(1, S(1))};
            HBRUSH brush = CreateSolidBrush(colors.separator);
            FillRect(dc, &line, brush);
            DeleteObject(brush);
            continue;
        }
        if (item.type & MF_OWNERDRAW) {
            UINT state = (highlighted ? ODS_SELECTED : 0) | (IsDisabled(item) ? ODS_GRAYED : 0) |
                         ((item.state & MF_CHECKED) ? ODS_CHECKED : 0);
            DRAWITEMSTRUCT draw{ODT_MENU, 0, item.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(level.menu), dc, r,
                                item.data};
            // The owner may select its own objects or change colours and modes; restoring the DC
            // keeps that out of the items drawn after it.
            int saved = SaveDC(dc);
            SendMessageW(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            RestoreDC(dc, saved);
            continue;
        }
        if (highlighted) {
            RECT h{r.left + S(3), r.top, r.right - S(3), r.bottom};
            HBRUSH brush = CreateSolidBrush(colors.highlight);
            FillRect(dc, &h, brush);
            DeleteObject(brush);
        }
        int markX = r.left + S(16), markY = (r.top + r.bottom) / 2;
        if (item.state & MF_CHECKED) {
            HBRUSH markBrush = CreateSolidBrush(colors.mark);
            HPEN pen = CreatePen(PS_SOLID, std::max(1, S(2)) / 1, IsDisabled(item) ? colors.disabledText : colors.mark);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, markBrush);
            if (item.type & MFT_RADIOCHECK) {
                int radius = S(3);
                SelectObject(dc, GetStockObject(NULL_PEN));
                // The right and bottom edges of the box are exclusive, so the extra 1 centres the
                // dot on the mark position.
                Ellipse(dc, markX - radius, markY - radius, markX + radius + 1, markY + radius + 1);
            } else {
                POINT check[3] = {{markX - S(5), markY}, {markX - S(2), markY + S(3)}, {markX + S(5), markY - S(4)}};
                Polyline(dc, check, 3);
            }
            // The old objects go back in first, because a pen or brush should not be deleted while
            // it is selected into a DC.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(pen);
            DeleteObject(markBrush);
        }
        SelectObject(dc, (item.state & MF_DEFAULT) ? m_bold : m_font);
        // Disabled wins over highlighted, so a disabled item keeps its grey text under the
        // highlight bar.
        SetTextColor(dc, IsDisabled(item) ? colors.disabledText : highlighted ? colors.highlightedText : colors.text);
        // These margins match the columns that Measure adds to the width; changing one without the
        // other would cut off text or leave a gap.
        RECT text{r.left + S(32), r.top, r.right - S(28), r.bottom};
        CString label = LabelPart(item.text, false);
        DrawTextW(dc, label.GetString(), label.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        CString accelerator = LabelPart(item.text, true);
        if (!accelerator.IsEmpty()) {
            SetTextColor(dc, IsDisabled(item) ? colors.disabledText : colors.acceleratorText);
            DrawTextW(dc, accelerator.GetString(), accelerator.GetLength(), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        }
        if (item.subMenu) {
            // The arrow sits in the right-hand S(28) margin, which Measure reserves whether or not
            // the menu has sub-menus.
            int ax = r.right - S(14), ay = markY;
            POINT arrow[3] = {{ax, ay - S(4)}, {ax + S(4), ay}, {ax, ay + S(4)}};
            HBRUSH brush = CreateSolidBrush(IsDisabled(item) ? colors.disabledText : colors.mark);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            Polygon(dc, arrow, 3);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
        }
    }
    EndPaint(window, &ps);
}
} // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params)
{
    // A second menu is refused while one is open on this thread, as t_tracker can hold only one.
    if (!menudata::Find(menu) || !IsWindow(owner) || t_tracker)
        return FALSE;
    CMenuTracker tracker(owner, flags);
    // Must be set before Track, whose windows look for the tracker as soon as they paint, and
    // cleared before the tracker goes out of scope.
    t_tracker = &tracker;
    SetMenuLoopActive(true);
    UINT chosen = tracker.Track(menu, x, y, params ? &params->rcExclude : nullptr);
    SetMenuLoopActive(false);
    t_tracker = nullptr;
    // With this flag the caller gets the id itself and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD)
        return BOOL(chosen);
    // Posted and not sent, so the command runs from the owner's message loop after the menu has
    // closed and this call has returned.
    if (chosen)
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
    return chosen != 0;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu()
{
    if (!t_tracker)
        return FALSE;
    // Only asks the loop to stop; the menu windows are still there when this returns and go once
    // Track regains control.
    t_tracker->Cancel();
    return TRUE;
}

int GetTrackedMenuWindows(HWND* windows, int count)
{
    if (!t_tracker)
        return 0;
    // Without a buffer the open menus are counted (whether a menu is open at all).
    if (!windows)
        return int(t_tracker->Levels().size());
    int n = 0;
    // Handles come first menu first; when the buffer is too small the deepest ones are left out.
    for (const Level& level : t_tracker->Levels())
        if (n < count)
            windows[n++] = level.window;
    return n;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT item, RECT* rect)
{
    if (!t_tracker || !rect)
        return FALSE;
    // Only menus open on this thread have rectangles, so any other menu, or a position past the
    // end, gives FALSE. The result is in screen coordinates.
    for (const Level& level : t_tracker->Levels()) {
        if (level.menu != menu || item >= level.items.size())
            continue;
        *rect = level.items[item];
        MapWindowPoints(level.window, nullptr, reinterpret_cast<POINT*>(rect), 2);
        return TRUE;
    }
    return FALSE;
}
