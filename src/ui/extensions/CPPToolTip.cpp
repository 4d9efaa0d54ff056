/*
 * Shows a pop-up description of the table item under the mouse. Relayed messages enter through
 * RelayEvent, which finds the item and has RequestShow start a delay; when the timer comes,
 * Advance hands the waiting record to ShowRecord, which reads the texts, measures, places and
 * shows the window. Painting goes through Compose, which draws that same record and placement.
 * Measure and LayOutLines add up the same rows separately, so a change to one needs the same
 * change in the other, and Measure must run first because it stores the heights that drawing
 * reads.
 */
#include "ui/extensions/CPPToolTip.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "core/paths/Profile.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/WindowRgn.h"
#include "featurepack/CMFCVisualManager.h"
#include "framework/MenuTracking.h"
#include "framework/WindowClassRegistration.h"
#include "items/CCategoryObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "platform/dates/Clock.h"
#include "platform/window/Cursors.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowRegion.h"
#include "ui/common/InterfaceResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IItemTooltipTable.h"

#include <algorithm>
#include <string>

namespace {

constexpr char16_t kItemTipClass[] = u"zt_qrvn_tooltip_32";
constexpr UINT kItemTipSaveBits = 0x0800; // CS_SAVEBITS: the platform repaints what was below anyway
constexpr UINT_PTR kTimerShow = 256, kTimerHide = 257;
constexpr UINT kRepaintMessage = WM_USER + 101;
// The content margins, the header band's padding (the title plus this) and the title's inset in it, at
// 96 DPI.
constexpr int kMargin96 = 12;
// Twice the title's vertical inset, 2 * 8, so that the title's rectangle within the band comes out
// titleHeight high. Change the two together.
constexpr int kBandPadding96 = 16;
constexpr int kTitleInsetX96 = 14, kTitleInsetY96 = 8;
// Measuring and drawing use the same flags; different ones could break lines elsewhere and make
// the measured height wrong.
constexpr UINT kWrap = DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EDITCONTROL;

// Replaces the system tick count when SetClock has set it; every deadline is made and tested
// through Now.
DWORD (*g_clock)() = nullptr;
DWORD Now() { return g_clock ? g_clock() : GetTickCount(); }
// A running deadline is never 0, which means "not running".
DWORD Deadline(DWORD delay)
{
    const DWORD at = Now() + delay;
    return at ? at : 1;
}
// The signed difference keeps working when the tick count wraps: with a deadline of 0xFFFFFFF0 and
// a clock of 5 it is 21, so the deadline is reached.
bool Reached(DWORD deadline) { return deadline && int(Now() - deadline) >= 0; }

// The former font is selected back so that the caller's device context is left as it was; the two
// helpers below do the same.
TEXTMETRICW Metrics(HDC dc, HFONT font)
{
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    return tm;
}

int WrappedHeight(HDC dc, HFONT font, const CString& text, int width)
{
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, width, 0};
    // DT_CALCRECT draws nothing; it only stretches the rectangle's bottom to fit the text wrapped
    // at the given width.
    DrawTextW(dc, text.GetString(), text.GetLength(), &r, kWrap | DT_CALCRECT);
    SelectObject(dc, old);
    return r.bottom - r.top;
}

int TextWidth(HDC dc, HFONT font, const CString& text)
{
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    SelectObject(dc, old);
    return size.cx;
}

COLORREF ContrastText(COLORREF fill)
{
    // Weighs the channels by how bright they look: pure red gives 76 and so white text, yellow
    // gives 225 and black text.
    const int luma = (GetRValue(fill) * 299 + GetGValue(fill) * 587 + GetBValue(fill) * 114) / 1000;
    return luma < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

CString DateText(const ItemTooltipRecord& item, const COleDateTime& date)
{
    return item.allDay ? FormatDateWithWeekday(date) : FormatDateTimeWithWeekday(date, false);
}

} // namespace

BEGIN_MESSAGE_MAP(CPPToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
    ON_MESSAGE(kRepaintMessage, OnRepaint)
END_MESSAGE_MAP()

void CPPToolTip::SetClock(DWORD (*clock)()) { g_clock = clock; }

CPPToolTip::CPPToolTip()
{
    RegisterWindowClassOnce(kItemTipClass, ::DefWindowProcW, nullptr, 0, kItemTipSaveBits);
    // In a remote session the shadow has no offset, so ShowRecord adds no room for it to the
    // window.
    if (GetSystemMetrics(SM_REMOTESESSION))
        m_shadow.offsetX = m_shadow.offsetY = 0;
}

CPPToolTip::~CPPToolTip()
{
    // The window must go while this object is still whole, because DestroyWindow here also stops
    // the timers through Pop.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPPToolTip::Create(CWnd* owner)
{
    m_pOwner = owner;
    // A stored value outside the range is pulled to the nearer end, so 500 gives 300. The width is
    // meant for 96 DPI and an 8-point font; Measure scales it.
    m_nBaseWidth = std::clamp(int(GetProfileInt(u"Common", u"NBW", 200)), 200, 300);
    m_nNotesLines = std::clamp(int(GetProfileInt(u"Common", u"NLN", 10)), 10, 20);
    const int size = int(GetProfileInt(u"Common", u"NFS", -1));
    // -1 stays as it is and leaves CreateFonts at its own size; other values are kept within 8 to
    // 20 points.
    m_nFontSize = size == -1 ? -1 : std::clamp(size, 8, 20);
    // At most the owner's monitor less a margin wide, half of it high.
    CRect ownerRect(0, 0, 1, 1);
    if (owner && owner->GetSafeHwnd())
        owner->GetWindowRect(&ownerRect);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{ownerRect.left, ownerRect.top}, 2), &info);
    const int margin = ScaleHeightToScreen(16);
    // On a monitor of 1920 by 1080 at 96 DPI this leaves 1904 by 524.
    m_maxSize = SIZE{info.rcMonitor.right - info.rcMonitor.left - margin,
                     (info.rcMonitor.bottom - info.rcMonitor.top) / 2 - margin};
    CreateFonts();
    SetColors();
    // The window starts empty and hidden; ShowRecord gives it a size and its opacity, without
    // which a layered window would not appear.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED, kItemTipClass, u"", WS_POPUP, CRect(0, 0, 0, 0),
                  nullptr, 0))
        return FALSE;
    return TRUE;
}

void CPPToolTip::CreateFonts()
{
    LOGFONTW font{};
    ::GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // A negative height asks for the character height without internal leading: 9 points at 96 DPI
    // give -12.
    font.lfHeight = -MulDiv(9, GetScreenDpiY(), 72); // the status-bar font at the screen's DPI now
    if (m_nFontSize > 0)
        font.lfHeight = -FontPointsToHeight(nullptr, m_nFontSize, 8);
    // Fonts from an earlier call are released first, so the method can run again.
    for (CFont* f : {&m_font, &m_fontBold, &m_fontStrike})
        f->DeleteObject();
    m_font.CreateFontIndirect(&font);
    // The same description is changed step by step, so the struck-out font is bold as well.
    font.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&font);
    font.lfStrikeOut = TRUE;
    m_fontStrike.CreateFontIndirect(&font);
}

void CPPToolTip::SetColors()
{
    auto* flat = dynamic_cast<CVLMFCVisualManagerFlat*>(CMFCVisualManager::GetInstance());
    // High contrast goes before the flat theme, so that the user's system colors are kept; any
    // other visual manager gets them too.
    if (IsHighContrastColors() || !flat) {
        m_clrText = GetSysColor(COLOR_WINDOWTEXT);
        m_clrBackground = GetSysColor(COLOR_WINDOW);
        m_clrFrame = GetSysColor(COLOR_WINDOWFRAME);
    } else {
        m_clrText = flat->m_clrCalText;
        m_clrBackground = flat->m_clrCalBackground;
        m_clrFrame = flat->m_clrCalGrid;
    }
    m_clrHeaderFrame = GetSysColor(COLOR_WINDOWFRAME);
    m_clrOverdue = COLORREF(GetProfileInt(u"Tasks", u"TCO", int(RGB(255, 0, 0))));
    // Colors do not alter the layout, so a visible tip is only repainted, not measured or placed
    // again.
    if (GetSafeHwnd() && IsWindowVisible())
        Invalidate(FALSE);
}

BOOL CPPToolTip::DestroyWindow()
{
    // Pop needs the window handle to kill the timers, so it comes before the window is gone.
    Pop();
    return CWnd::DestroyWindow();
}

IItemTooltipTable* CPPToolTip::TableOf(HWND window) const
{
    // The permanent map knows only windows that have a lasting CWnd object. A foreign window gives
    // null, which passes through the cast and ends as no table.
    auto* table = dynamic_cast<IItemTooltipTable*>(CWnd::FromHandlePermanent(window));
    return table && table->ShowsItemTooltips() ? table : nullptr;
}

// Fills in just enough to recognise the item again: table, index, uid and rectangle. The texts are
// read later, in ShowRecord. On false the caller's record is left untouched.
bool CPPToolTip::FindTool(POINT screen, ItemTooltipRecord& tool) const
{
    HWND window = WindowFromPoint(screen);
    IItemTooltipTable* table = window ? TableOf(window) : nullptr;
    if (!table)
        return false;
    POINT client = screen;
    ::ScreenToClient(window, &client);
    int index = -1;
    if (table->HitTestItem(client, index) != kTableHitItem || index < 0)
        return false;
    const CBaseVisualItem* visual = table->GetVisualItem(index);
    if (!visual)
        return false;
    tool = ItemTooltipRecord{};
    tool.table = window;
    tool.toolIndex = index;
    tool.itemId = visual->m_uid;
    tool.toolRect = table->GetVisualItemRect(index);
    return true;
}

bool CPPToolTip::IsOverTip(POINT screen) const
{
    if (!GetSafeHwnd() || !IsWindowVisible())
        return false;
    CRect rect;
    GetWindowRect(&rect);
    // The whole window rectangle counts, including the room for the shadow.
    return ::PtInRect(&rect, screen) != 0;
}

// TRUE is returned only for a button press over the tip itself; every other message gives FALSE,
// even when it opens or closes the tip.
BOOL CPPToolTip::RelayEvent(const MSG* msg)
{
    if (!msg || !msg->hwnd || !GetSafeHwnd())
        return FALSE;
    // The casts keep the sign, because coordinates are negative on a monitor left of or above the
    // main one: 0xFFF6 becomes -10.
    POINT screen{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        ::ClientToScreen(msg->hwnd, &screen);
        // The system also sends mouse moves when the mouse has not moved, for example after a
        // window appears under it; they must not restart anything.
        if (screen.x == m_ptLast.x && screen.y == m_ptLast.y)
            return FALSE;
        m_ptLast = screen;
        // Over the tip the mouse no longer points at the item below: the tip either gets a new
        // hide delay or goes at once, unless it follows the mouse.
        if (IsOverTip(screen) && !(m_dwBehaviour & kFollowMouse)) {
            if (m_dwBehaviour & kKeepOverTip)
                HideAfter(kAutoPop);
            else
                HideNow();
            return FALSE;
        }
        // Without a focused window in this thread the user is working elsewhere, so no tip is
        // started.
        if (!::GetFocus())
            return FALSE;
        ItemTooltipRecord tool;
        if (!FindTool(screen, tool)) {
            // The mouse left the items, so both the waiting tip and the shown one are given up.
            m_hasPending = false;
            m_showAt = 0;
            m_item = ItemTooltipRecord{};
            HideNow();
            return FALSE;
        }
        // The tool is the same if it is on show or if its delay is running. A request that
        // RequestShow turned down has no running delay, so the next move tries it again.
        const bool same = (m_state == kShown && tool.IsSameTool(m_item)) ||
                          (m_state == kIdle && m_hasPending && m_showAt && tool.IsSameTool(m_pending));
        if (!same) {
            RequestShow(tool);
            return FALSE;
        }
        // Moving within the same item gives the tip more time only if the behaviour flags ask for
        // it and it hides by itself at all.
        if (m_state == kShown && (m_dwBehaviour & (kFollowMouse | kRestartOnMove)) && !(m_dwBehaviour & kNoAutoPop))
            HideAfter(kAutoPop);
        return FALSE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        ::ClientToScreen(msg->hwnd, &screen);
        if (IsOverTip(screen))
            return TRUE;
        Pop();
        return FALSE;
    // These close the tip wherever the mouse is; the position is not used, as their parameters do
    // not hold client coordinates.
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEWHEEL:
        Pop();
        return FALSE;
    default:
        return FALSE;
    }
}

void CPPToolTip::RequestShow(const ItemTooltipRecord& tool)
{
    if (m_state != kIdle)
        HideNow();
    m_pending = tool;
    m_hasPending = true;
    // The tool is remembered but not yet timed. If a test below turns it down, m_showAt stays 0
    // and nothing will show until another move asks again.
    m_showAt = 0;
    if (!tool.itemId || GetTrackedMenuWindows(nullptr, 0) > 0)
        return;
    HWND focus = ::GetFocus();
    // With an owner window, the focus must be in it or in one of its children.
    if (m_pOwner && m_pOwner->GetSafeHwnd() && focus != m_pOwner->m_hWnd && !::IsChild(m_pOwner->m_hWnd, focus))
        return;
    m_showAt = Deadline(kInitialDelay);
    SetTimer(kTimerShow, kInitialDelay);
}

void CPPToolTip::Advance()
{
    if (Reached(m_showAt)) {
        m_showAt = 0;
        KillTimer(kTimerShow);
        // Starting from the last relayed position means that a failed GetCursorPos counts as no
        // movement.
        POINT cursor = m_ptLast;
        GetCursorPos(&cursor);
        // The mouse has moved on without a relayed message, so the waiting tool may no longer lie
        // under it. Nothing is shown, and the next relayed move starts over.
        if (cursor.x != m_ptLast.x || cursor.y != m_ptLast.y || !m_hasPending) {
            HideNow();
        } else {
            ShowRecord(m_pending, m_ptLast);
            m_hasPending = false;
        }
    }
    if (Reached(m_hideAt))
        HideNow();
}

void CPPToolTip::OnTimer(UINT_PTR id)
{
    // Both timers only prompt a look at the deadlines. A message that comes early does nothing,
    // and the timer keeps running until the deadline's branch kills it.
    if (id == kTimerShow || id == kTimerHide)
        Advance();
}

void CPPToolTip::ShowRecord(const ItemTooltipRecord& tool, POINT point)
{
    // If no table is found for the record, it is shown with the texts it came with.
    m_item = tool;
    // The table may have changed since the tool was found: a different item at the index shows blank.
    if (IItemTooltipTable* table = tool.table ? TableOf(tool.table) : nullptr) {
        const CBaseVisualItem* visual = table->GetVisualItem(tool.toolIndex);
        if (visual && visual->m_uid == tool.itemId) {
            m_item.TakeVisualItem(*visual);
            m_item.folderColoring = table->ColorsByFolder(*visual);
        } else {
            m_item = ItemTooltipRecord{};
            m_item.title = u" ";
        }
    }
    // A window without a size yet has no surface to measure on: a memory context measures alike.
    HDC measure = CreateCompatibleDC(nullptr);
    // This also stores the title and notes heights in m_item, which painting needs later.
    SIZE body = Measure(measure, m_item);
    DeleteDC(measure);
    // Measure returns the bare content; the margin is added on both sides, 24 pixels in all at 96
    // DPI. Measure has already left room for it within m_maxSize.
    body.cx += 2 * ScaleHeightToScreen(kMargin96);
    body.cy += 2 * ScaleHeightToScreen(kMargin96);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    RECT bounds{};
    if (GetMonitorInfoW(MonitorFromPoint(point, 2), &info))
        bounds = info.rcMonitor;
    else
        bounds = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    m_anchor = TooltipAnchor{ScaleHeightToScreen(22), ScaleHeightToScreen(11)};
    // The right side of the cursor is the wish; the code in the result tells which side was taken
    // and so which way the one-pixel shift goes.
    m_placement = PlaceTooltip(kPlaceRightOfCursor, point, body, m_anchor, bounds);
    // The anchor's tip sits one pixel beside the cursor.
    m_placement.window.OffsetRect(m_placement.code == kPlaceRightOfCursor ? 1 : -1, 0);
    HRGN region = CreateTooltipRegion(m_placement, m_anchor, m_shadow, true);
    CRect window = m_placement.window;
    // The placement covers the tip without its shadow, so the window grows to the right and
    // downwards by the shadow's offset.
    window.right += m_shadow.offsetX;
    window.bottom += m_shadow.offsetY;
    SetWindowRgn(m_hWnd, region, FALSE);
    DeleteObject(region);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, window.left, window.top, window.Width(), window.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::SetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
    m_state = kShown;
    Invalidate(FALSE);
    // With kNoAutoPop there is no hide deadline, and the tip stays until something calls HideNow.
    if (!(m_dwBehaviour & kNoAutoPop))
        HideAfter(kAutoPop);
}

// Each deadline has its timer, which runs only while the deadline does: a tip at rest wakes the
// program's message loop for nothing (every wake-up has the windows' bars ask their command states).
void CPPToolTip::HideAfter(UINT delay)
{
    // A second call replaces the earlier deadline, and SetTimer with the same id restarts its
    // timer, so this also prolongs a tip.
    m_hideAt = Deadline(delay);
    if (GetSafeHwnd())
        SetTimer(kTimerHide, delay);
}

// Ends only the tip on show. A waiting tool and its delay are left alone; Pop is the call that
// drops those as well.
void CPPToolTip::HideNow()
{
    m_hideAt = 0;
    KillTimer(kTimerHide);
    if (GetSafeHwnd() && IsWindowVisible())
        ShowWindow(SW_HIDE);
    m_state = kIdle;
    // The last record is otherwise kept after hiding; comparisons with it count only while a tip
    // is shown.
    if (m_dwBehaviour & kMultipleShow)
        m_item = ItemTooltipRecord{};
}

void CPPToolTip::Pop()
{
    m_showAt = 0;
    m_hasPending = false;
    if (GetSafeHwnd())
        KillTimer(kTimerShow);
    HideNow();
}

LRESULT CPPToolTip::OnActivateApp(WPARAM active, LPARAM)
{
    // The tip is a topmost window and would otherwise stay above the program the user has switched
    // to.
    if (!active)
        Pop();
    return 0;
}

LRESULT CPPToolTip::OnSetCursorMessage(WPARAM, LPARAM)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

LRESULT CPPToolTip::OnRepaint(WPARAM, LPARAM)
{
    Invalidate(FALSE);
    // Paints at once instead of waiting until the message queue is empty.
    UpdateWindow();
    return 0;
}

// Adds up the height of the rows that LayOutLines will place and limits the result to m_maxSize
// less the margins. The item is changed: its titleHeight and notesHeight are set for the later
// steps.
SIZE CPPToolTip::Measure(HDC dc, ItemTooltipRecord& item) const
{
    const TEXTMETRICW normal = Metrics(dc, m_font);
    const TEXTMETRICW bold = Metrics(dc, m_fontBold);
    // The width follows the DPI and the font: 8 points is the base width.
    int width = ScaleHeightToScreen(m_nBaseWidth);
    // Height less internal leading is the character height, turned into points: a 9-point font
    // widens a base of 200 to 200 * 9 / 8 = 225.
    if (normal.tmHeight > 0)
        width = MulDiv(width, std::max(1, FontHeightToPoints(dc, -(normal.tmHeight - normal.tmInternalLeading))), 8);
    width = std::min(width, int(m_maxSize.cx) - 2 * ScaleHeightToScreen(kMargin96));
    // All gaps follow the bold line height: a line of 16 pixels gives 8 and 2.
    const int line = bold.tmHeight, half = line / 2, seventh = line / 7;
    const bool note = item.kind == itemkind::kNote;
    const int titleWidth = note ? width : width - 2 * ScaleHeightToScreen(kTitleInsetX96);
    // An empty title is measured as a blank so that it still takes one line; a long one is cut at
    // two.
    item.titleHeight = std::min(WrappedHeight(dc, m_fontBold, item.title.IsEmpty() ? CString(u" ") : item.title,
                                              titleWidth),
                                2 * line);
    int y = item.titleHeight + (note ? 0 : ScaleHeightToScreen(kBandPadding96));
    // The space before the next optional row. Whichever row comes first uses it, and the rows
    // after that follow at the narrow distance.
    int gap = 0;
    switch (item.kind) {
    case itemkind::kEvent:
        y += 2 * line + seventh + half;
        gap = half;
        break;
    case itemkind::kTask:
        // Half a line before the dates and before the status, with a narrow gap between two dates.
        // For a line of 16 that is 66 pixels with both dates and 48 with the due date alone.
        y += line + 2 * half + (item.HasStart() && item.HasDue() ? 2 * line + seventh : line);
        gap = seventh;
        break;
    case itemkind::kNote:
        y += line + half;
        gap = seventh;
        break;
    default:
        break;
    }
    if (!item.location.IsEmpty()) {
        y += line + gap;
        gap = seventh;
    }
    if (!item.categories.IsEmpty()) {
        y += line + gap;
        gap = seventh;
    }
    if (item.HasReminder() && !note) {
        // Every reminder line is measured, as every one is drawn.
        const int lines = item.kind == itemkind::kEvent ? std::max<int>(1, int(item.reminderOffsets.size())) : 1;
        y += gap + line * lines;
    }
    item.notesHeight = 0;
    if (!item.notes.IsEmpty()) {
        // Long notes are cut at the set number of lines, counted in the normal font because they
        // are drawn in it.
        item.notesHeight =
            std::min(WrappedHeight(dc, m_font, item.notes, width), m_nNotesLines * int(normal.tmHeight));
        y += item.notesHeight + half;
    }
    // Content that is still too high is cut to the limit, and DrawContent then ends the notes at
    // the lower edge.
    return SIZE{width, std::min(y + 1, int(m_maxSize.cy) - 2 * ScaleHeightToScreen(kMargin96))};
}

void CPPToolTip::HeaderColors(const ItemTooltipRecord& item, COLORREF& fill, COLORREF& frame, COLORREF& text,
                              bool& filled) const
{
    filled = true;
    text = m_clrText;
    // The category's color goes before the folder's. Both special values mean that the item has no
    // category color.
    if (item.categoryColor != kNoCategoryColor && item.categoryColor != 0xFFFFFFFF) {
        fill = item.categoryColor;
        frame = GetDarkShade(fill);
        text = ContrastText(fill);
        return;
    }
    IItemTooltipTable* table = item.table ? TableOf(item.table) : nullptr;
    if (item.folderColoring) {
        COLORREF folderFill = 0, folderText = 0;
        if (table && table->GetFolderColors(item.folderId, folderFill, folderText)) {
            fill = folderFill;
            text = folderText;
        } else {
            // Folder coloring without known colors still counts as filled, with the plain
            // background and a frame in its darker shade.
            fill = m_clrBackground;
        }
        frame = GetDarkShade(fill);
        return;
    }
    // Without either color only a frame is drawn; fill is set all the same so that the caller
    // never reads it unset.
    filled = false;
    fill = m_clrBackground;
    frame = m_clrHeaderFrame;
}

// Gives each row its text and its distance from the top of the content. The item must have been
// through Measure, since the first row starts below titleHeight.
std::vector<CPPToolTip::Line> CPPToolTip::LayOutLines(HDC dc, const ItemTooltipRecord& item, int) const
{
    const int line = Metrics(dc, m_fontBold).tmHeight, half = line / 2, seventh = line / 7;
    std::vector<Line> lines;
    int y = item.titleHeight + (item.kind == itemkind::kNote ? 0 : ScaleHeightToScreen(kBandPadding96));
    // The gap comes before the row and the line height after it, so y always stands at the bottom
    // of the last row. The color 0xFFFFFFFF means the normal text color.
    auto add = [&](const CString& label, const CString& value, int before, COLORREF color = 0xFFFFFFFF) {
        y += before;
        lines.push_back(Line{label, value, y, color});
        y += line;
    };
    int gap = 0;
    switch (item.kind) {
    case itemkind::kEvent:
        add(u"Start:", DateText(item, item.start), half);
        add(u"End:", DateText(item, item.end), seventh);
        gap = half;
        break;
    case itemkind::kTask: {
        if (item.HasStart() && item.HasDue())
            add(u"Start Date:", FormatDateWithWeekday(item.start), half);
        // The due date is always listed. It is the first row, with the wide gap, unless the start
        // date was placed above it.
        add(u"Due Date:", item.HasDue() ? FormatDateWithWeekday(item.end) : CString(u"None"),
            item.HasStart() && item.HasDue() ? seventh : half);
        CString status = GetTaskStatusText(item.status);
        if (item.overdue) {
            CString overdue;
            overdue.Format(u"Overdue ( %s )", status.GetString());
            add(u"Status:", overdue, half, m_clrOverdue);
        } else {
            add(u"Status:", status, half);
        }
        gap = seventh;
        break;
    }
    case itemkind::kNote:
        add(u"Note Date:", FormatDateWithWeekday(item.start), half);
        gap = seventh;
        break;
    default:
        break;
    }
    if (!item.location.IsEmpty()) {
        add(u"Location:", item.location, gap);
        gap = seventh;
    }
    if (!item.categories.IsEmpty()) {
        add(u"Categories:", item.categories, gap);
        gap = seventh;
    }
    if (item.HasReminder() && item.kind != itemkind::kNote) {
        if (item.kind == itemkind::kEvent) {
            const bool several = item.reminderOffsets.size() > 1;
            // An event without stored offsets still gets one row, with a zero span, just as
            // Measure counts at least one.
            for (size_t i = 0; i < std::max<size_t>(1, item.reminderOffsets.size()); ++i) {
                const COleDateTimeSpan span = i < item.reminderOffsets.size() ? item.reminderOffsets[i]
                                                                               : COleDateTimeSpan();
                // Only the first reminder carries the label; the others follow directly below it
                // without a gap.
                add(i == 0 ? CString(several ? u"Reminders:" : u"Reminder:") : CString(),
                    FormatDuration(span) + u" before", i == 0 ? gap : 0);
            }
        } else {
            CString value = FormatDateTimeWithWeekday(item.reminderTime, false);
            if (item.flags & rowflag::kReminderSnoozed)
                value += u" (snoozed)";
            add(u"Reminder:", value, gap);
        }
    }
    // The notes go last because they alone may take several lines, and y is not moved on after
    // them. Their empty label is how DrawContent starts to recognise them.
    if (!item.notes.IsEmpty())
        lines.push_back(Line{CString(), item.notes, y + half, 0xFFFFFFFF});
    return lines;
}

std::vector<CString> CPPToolTip::DescribeLines(const ItemTooltipRecord& record) const
{
    // Measure writes into the record, so it works on a copy and the caller's stays as it was.
    ItemTooltipRecord item = record;
    HDC dc = CreateCompatibleDC(nullptr);
    Measure(dc, item);
    std::vector<CString> out;
    out.push_back(item.title);
    // The lines come from the same layout as the painted tip but in full, without the cuts and
    // ellipses of drawing.
    for (const Line& l : LayOutLines(dc, item, 0))
        out.push_back(l.label.IsEmpty() ? l.value : l.label + u" " + l.value);
    DeleteDC(dc);
    return out;
}

void CPPToolTip::DrawContent(HDC dc, const CRect& rect, const ItemTooltipRecord& item) const
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_clrText);
    const bool note = item.kind == itemkind::kNote;
    const int line = Metrics(dc, m_fontBold).tmHeight;
    // The bold font stays selected for a note's title; old is selected back at the end so that no
    // font of this object remains in the context.
    HGDIOBJ old = SelectObject(dc, m_fontBold);
    const bool struck = item.kind == itemkind::kTask && (item.flags & rowflag::kTaskCompleted);
    if (!note) {
        COLORREF fill, frame, text;
        bool filled;
        HeaderColors(item, fill, frame, text, filled);
        const CRect band(rect.left, rect.top, rect.right, rect.top + item.titleHeight + ScaleHeightToScreen(kBandPadding96));
        if (filled)
            FillSolid(dc, band, fill);
        FrameSolid(dc, band, frame);
        if (item.recurring) {
            // The recurrence pattern in the band's left part.
            FillPatternBackground(FALSE, FALSE, TRUE, filled ? fill : m_clrBackground,
                                  CRect(band.left + 1, band.top + 1, band.left + 6, band.bottom - 1), dc, 1);
        }
        SetTextColor(dc, text);
        CRect title(band.left + ScaleHeightToScreen(kTitleInsetX96), band.top + ScaleHeightToScreen(kTitleInsetY96),
                    band.right - ScaleHeightToScreen(kTitleInsetX96), band.bottom - ScaleHeightToScreen(kTitleInsetY96));
        SelectObject(dc, struck ? m_fontStrike : m_fontBold);
        DrawTextW(dc, item.title.GetString(), item.title.GetLength(), &title, kWrap);
        SetTextColor(dc, m_clrText);
    } else {
        CRect title(rect.left, rect.top, rect.right, rect.top + item.titleHeight);
        DrawTextW(dc, item.title.GetString(), item.title.GetLength(), &title, kWrap);
    }
    // This label with three blanks sets one common column where the values begin, whichever rows
    // are present.
    const int labelWidth = TextWidth(dc, m_fontBold, u"Start Date:   ");
    for (const Line& l : LayOutLines(dc, item, rect.Width())) {
        const int top = rect.top + l.y;
        // An empty label alone is not enough, since further reminders of an event have none
        // either; the text must also be the notes.
        const bool notesText = !item.notes.IsEmpty() && l.label.IsEmpty() && l.value == item.notes;
        if (notesText) {
            SelectObject(dc, m_font);
            CRect r(rect.left, top, rect.right, std::min(int(rect.bottom), top + item.notesHeight));
            DrawTextW(dc, l.value.GetString(), l.value.GetLength(), &r, kWrap);
            continue;
        }
        if (!l.label.IsEmpty()) {
            SelectObject(dc, m_fontBold);
            CRect r(rect.left, top, rect.left + labelWidth, top + line);
            DrawTextW(dc, l.label.GetString(), l.label.GetLength(), &r, DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, m_font);
        // A row's own color, used for an overdue status, holds for its value only and is taken
        // back after it.
        SetTextColor(dc, l.color != 0xFFFFFFFF ? l.color : m_clrText);
        CRect r(rect.left + labelWidth, top, rect.right, top + line);
        // A value that is too wide ends in an ellipsis instead of wrapping, because Measure
        // counted one line for it.
        DrawTextW(dc, l.value.GetString(), l.value.GetLength(), &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(dc, m_clrText);
    }
    SelectObject(dc, old);
}

// Builds the whole picture in memory and copies it in one go, so that half-drawn stages are not
// seen. The order is background, content, frame, shadow: the frame must lie over the content.
void CPPToolTip::Compose(HDC dc, const CRect& windowRect) const
{
    const int width = windowRect.Width(), height = windowRect.Height();
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory; with 32 bits each pixel is one DWORD,
    // which is how the shadow is painted.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(memory, canvas);
    // What lies below the shadow is taken to be the table's background.
    FillSolid(memory, CRect(0, 0, width, height), m_clrBackground);
    HRGN shape = CreateTooltipRegion(m_placement, m_anchor, m_shadow, false);
    HBRUSH background = CreateSolidBrush(m_clrBackground);
    FillRgn(memory, shape, background);
    DeleteObject(background);
    // The body is used in the canvas's coordinates, with the window's corner as the origin. The
    // margin taken off here is the one ShowRecord added.
    CRect content = m_placement.body;
    content.DeflateRect(ScaleHeightToScreen(kMargin96), ScaleHeightToScreen(kMargin96));
    DrawContent(memory, content, m_item);
    HBRUSH frame = CreateSolidBrush(m_clrFrame);
    FrameRgn(memory, shape, frame, 1, 1);
    DeleteObject(frame);
    // The shadow writes straight into the pixels, so it is left out when no bitmap memory was
    // obtained.
    if (!m_shadow.IsNone() && bits) {
        // The shape as a mask of the canvas's size, then the shadow around it.
        std::vector<unsigned char> mask(size_t(width) * height, 0);
        FillTooltipShapeMask(m_placement, m_anchor, mask.data(), width, height);
        PaintTooltipShadow(static_cast<DWORD*>(bits), width, height, mask.data(), m_shadow, m_clrBackground);
    }
    DeleteObject(shape);
    BitBlt(dc, windowRect.left, windowRect.top, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected, so the former one goes back first.
    SelectObject(memory, oldBitmap);
    DeleteObject(canvas);
    DeleteDC(memory);
}

void CPPToolTip::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    // The entire client area is composed each time, from the item and placement of the last
    // ShowRecord.
    Compose(dc.GetSafeHdc(), client);
}
