/*
 * Runs an up-down control's window procedure and the subclass procedure that it installs on the
 * buddy. UpDownWindowProc passes messages to Handle together with the window's UpDownData, which
 * holds the range, position, buddy and press state. Mouse presses, timer ticks and the buddy's
 * arrow keys all meet in Step, which reads the buddy's text, asks the parent, writes the new text
 * and sends the scroll message. BuddyProc finds the control through window properties, so SetBuddy
 * stores them before installing it and ReleaseBuddy removes them after taking it out.
 */
#include "controls/UpDownControl.h"

#include "controls/ControlClock.h"
#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/FlatPaint.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/base/LocaleInfo.h"
#include "platform/window/InputRouting.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds: a button held from time 0 steps at about 0, 400, 500, 600 and so on, because the
// first tick switches the timer to kRepeatDelay.
constexpr UINT kFirstRepeatDelay = 400;
constexpr UINT kRepeatDelay = 100;
// Both properties sit on the buddy window, since BuddyProc is given only the buddy's handle.
constexpr char16_t kBuddyOwner[] = u"QrvnUpDownOfBuddy";
constexpr char16_t kBuddyProc[] = u"QrvnUpDownBuddyProc";

// The minimum may be greater than the maximum. Code that needs ordered bounds goes through Low and
// High, while the sign of a step comes from comparing the two fields.
struct UpDownData {
    int minimum = 100; // the platform's starting range runs from 100 down to 0
    int maximum = 0;
    int pos = 0;
    HWND buddy = nullptr;
    int base = 10;
    std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};
    int pressed = 0; // +1 the arrow towards the maximum, -1 the other, 0 none
    int hot = 0;
    // ControlClockNow() at the start of the press or key hold; Step subtracts it to choose the
    // increment.
    DWORD heldSince = 0;
};

bool IsHorizontal(HWND hwnd) { return ControlStyle(hwnd) & UDS_HORZ; }

int Low(const UpDownData* d) { return std::min(d->minimum, d->maximum); }
int High(const UpDownData* d) { return std::max(d->minimum, d->maximum); }

// The arrow under a client point: +1 for the one towards the maximum (the upper or right half).
int ArrowAt(HWND hwnd, POINT p)
{
    // The middle line belongs to the lower or right half: in a client area 20 high, y 9 gives +1
    // and y 10 gives -1. A point outside gives 0, which is possible while the mouse is captured.
    RECT client;
    GetClientRect(hwnd, &client);
    if (!PtInRect(&client, p))
        return 0;
    if (IsHorizontal(hwnd))
        return p.x >= RectWidth(client) / 2 ? 1 : -1;
    return p.y < RectHeight(client) / 2 ? 1 : -1;
}

RECT ArrowRect(HWND hwnd, int arrow)
{
    RECT r;
    GetClientRect(hwnd, &r);
    if (IsHorizontal(hwnd))
        (arrow > 0 ? r.left : r.right) = RectWidth(r) / 2;
    else
        (arrow > 0 ? r.bottom : r.top) = RectHeight(r) / 2;
    return r;
}

// The locale's digit-group separator, "," when it names none.
std::u16string GroupSeparator()
{
    char16_t buffer[8] = {};
    // The returned length counts the terminating null, so 1 means an empty separator and 0 a
    // failed call; both fall back to the comma.
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buffer, 8) > 1 ? std::u16string(buffer) : u",";
}

std::u16string FormatNumber(HWND hwnd, const UpDownData* d)
{
    if (d->base == 16) {
        char buffer[16];
        snprintf(buffer, sizeof buffer, "0x%04X", unsigned(d->pos));
        return std::u16string(buffer, buffer + strlen(buffer));
    }
    // Widened to 64 bits before negating, because the lowest int has no positive counterpart in 32
    // bits.
    std::string digits = std::to_string(d->pos < 0 ? -int64_t(d->pos) : int64_t(d->pos));
    const bool grouped = !(ControlStyle(hwnd) & UDS_NOTHOUSANDS);
    const std::u16string separator = grouped && digits.size() > 3 ? GroupSeparator() : std::u16string();
    std::u16string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 gets one at i =
        // 1 (6 left) and i = 4 (3 left), giving 1,234,567.
        if (i && (digits.size() - i) % 3 == 0 && grouped)
            text += separator;
        text += char16_t(digits[i]);
    }
    return d->pos < 0 ? u"-" + text : text;
}

// The buddy's number, when it holds one within the range.
bool ReadBuddy(HWND hwnd, const UpDownData* d, int* value)
{
    if (!d->buddy || !(ControlStyle(hwnd) & UDS_SETBUDDYINT))
        return false;
    std::u16string text = ControlText(d->buddy);
    const std::u16string separator = GroupSeparator();
    std::string digits;
    // Grouping characters are dropped so that text made by FormatNumber reads back: "-1,234"
    // becomes -1234. The "x" stays, and strtol accepts "0x0010" as 16 in base 16.
    for (char16_t c : text)
        if (c != u',' && c != u' ' && c != u'\u00A0' && c != u'\u202F' && separator.find(c) == std::u16string::npos &&
            c < 0x80)
            digits += char(c);
    if (digits.empty())
        return false;
    char* end = nullptr;
    long parsed = strtol(digits.c_str(), &end, d->base == 16 ? 16 : 10);
    // The whole text must parse and lie in the range. As the bounds are ints, the narrowing below
    // then loses nothing.
    if (!end || *end || parsed < Low(d) || parsed > High(d))
        return false;
    *value = int(parsed);
    return true;
}

void ShowInBuddy(HWND hwnd, const UpDownData* d)
{
    if (d->buddy && (ControlStyle(hwnd) & UDS_SETBUDDYINT))
        SetWindowTextW(d->buddy, FormatNumber(hwnd, d).c_str());
}

// Only the low 16 bits of the position fit in the message: 70000 arrives as 4464. A parent with a
// wider range has to ask with UDM_GETPOS32.
void SendScroll(HWND hwnd, const UpDownData* d, WORD code)
{
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, IsHorizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, WPARAM(MAKELONG(code, WORD(d->pos))),
                     reinterpret_cast<LPARAM>(hwnd));
}

int Increment(const UpDownData* d, DWORD heldFor)
{
    // The last entry whose time has been reached wins, so the table has to be in rising order of
    // seconds. With the starting table, 4999 ms counts as 4 s and gives 5.
    UINT inc = d->accel.empty() ? 1 : d->accel.front().nInc;
    for (const UDACCEL& a : d->accel)
        if (heldFor / 1000 >= a.nSec)
            inc = a.nInc;
    return int(inc);
}

void ApplyDelta(UpDownData* d, int delta, bool wrap)
{
    // The sum is taken in 64 bits so that it can't overflow near the ends of int. Wrapping lands
    // on the opposite end and drops the excess: in 0 to 10, 9 plus 5 gives 0.
    int64_t next = int64_t(d->pos) + delta;
    if (next > High(d))
        next = wrap ? Low(d) : High(d);
    else if (next < Low(d))
        next = wrap ? High(d) : Low(d);
    d->pos = int(next);
}

// One step of the arrow (+1 towards the maximum), as the parent allows it.
void Step(HWND hwnd, UpDownData* d, int arrow)
{
    int fromBuddy = 0;
    // Text the user typed into the buddy becomes the starting point; when it can't be read, the
    // stored position is used.
    if (ReadBuddy(hwnd, d, &fromBuddy))
        d->pos = fromBuddy;
    int towardsMaximum = d->maximum >= d->minimum ? 1 : -1;
    NMUPDOWN n{};
    n.iPos = d->pos;
    // In the starting range of 100 down to 0 the factor is -1, so the up arrow gives a delta of
    // -1. The unsigned subtraction stays right when the clock value wraps around.
    n.iDelta = arrow * towardsMaximum * Increment(d, ControlClockNow() - d->heldSince);
    if (!NotifyParent(hwnd, UDN_DELTAPOS, &n.hdr)) {
        // The delta is read from the structure again after the notification, so a value the parent
        // wrote there is the one applied.
        ApplyDelta(d, n.iDelta, ControlStyle(hwnd) & UDS_WRAP);
        ShowInBuddy(hwnd, d);
    }
    SendScroll(hwnd, d, SB_THUMBPOSITION);
}

void Release(HWND hwnd, UpDownData* d)
{
    if (!d->pressed)
        return;
    // Cleared before the capture is let go: ReleaseCapture sends WM_CAPTURECHANGED, which comes
    // back here and must return early, or SB_ENDSCROLL would be sent twice.
    d->pressed = 0;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    RedrawControl(hwnd);
    SendScroll(hwnd, d, SB_ENDSCROLL);
}

void Press(HWND hwnd, UpDownData* d, LPARAM lParam)
{
    int arrow = ArrowAt(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    if (!arrow || !IsWindowEnabled(hwnd))
        return;
    if (d->buddy)
        SetFocus(d->buddy);
    d->pressed = arrow;
    // Set before Step, so that the first step of a press uses the increment for zero seconds.
    d->heldSince = ControlClockNow();
    SetCapture(hwnd);
    RedrawControl(hwnd);
    Step(hwnd, d, arrow);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatDelay, nullptr);
}

LRESULT BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND owner = reinterpret_cast<HWND>(GetPropW(buddy, kBuddyOwner));
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(buddy, kBuddyProc));
    UpDownData* d = owner ? ControlDataOf<UpDownData>(owner) : nullptr;
    bool arrowKey = wParam == VK_UP || wParam == VK_DOWN;
    if (d && arrowKey && (ControlStyle(owner) & UDS_ARROWKEYS) && IsWindowEnabled(owner)) {
        if (message == WM_KEYDOWN) {
            // Bit 30 is set when the key was already down. Restarting the clock on repeats would
            // keep the increment from ever growing.
            if (!(lParam & (1 << 30)))
                d->heldSince = ControlClockNow(); // a first press, not the key's repeat
            Step(owner, d, wParam == VK_UP ? 1 : -1);
            // The handled key doesn't reach the buddy's own procedure, so an edit control won't
            // also move its caret.
            return 0;
        }
        if (message == WM_KEYUP) {
            SendScroll(owner, d, SB_ENDSCROLL);
            return 0;
        }
    }
    return CallWindowProcW(previous, buddy, message, wParam, lParam);
}

void ReleaseBuddy(UpDownData* d)
{
    if (!d->buddy || !IsWindow(d->buddy))
        return;
    // The old procedure goes back before its property is removed, because BuddyProc needs that
    // property to forward messages. The buddy field is left for the caller to replace.
    if (auto previous = reinterpret_cast<WNDPROC>(GetPropW(d->buddy, kBuddyProc))) {
        SetWindowLongPtrW(d->buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(d->buddy, kBuddyProc);
    }
    RemovePropW(d->buddy, kBuddyOwner);
}

// Sits the control inside the buddy's rectangle at the side asked for, their borders overlapping.
void AlignWithBuddy(HWND hwnd, HWND buddy)
{
    DWORD style = ControlStyle(hwnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        return;
    RECT b, own;
    GetWindowRect(buddy, &b);
    // SetWindowPos takes a child's position in its parent's client coordinates, so the screen
    // rectangle is converted first.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&b), 2);
    GetWindowRect(hwnd, &own);
    int width = RectWidth(own) > 0 ? RectWidth(own) : GetSystemMetrics(SM_CXVSCROLL);
    int x;
    if (style & UDS_ALIGNLEFT) {
        x = b.left;
        b.left += width - 1;
    } else {
        // With a buddy from 10 to 110 and a width of 17, the buddy ends at 94 and the control
        // covers 93 to 110, sharing one pixel column.
        b.right -= width - 1;
        x = b.right - 1;
    }
    SetWindowPos(buddy, nullptr, b.left, b.top, RectWidth(b), RectHeight(b), SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(hwnd, nullptr, x, b.top, width, RectHeight(b), SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND SetBuddy(HWND hwnd, UpDownData* d, HWND buddy)
{
    HWND previous = d->buddy;
    // Must come before the current procedure is read below: setting the same buddy again would
    // otherwise save BuddyProc as its own predecessor and make it call itself endlessly.
    ReleaseBuddy(d);
    d->buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (!d->buddy)
        return previous;
    SetPropW(buddy, kBuddyOwner, reinterpret_cast<HANDLE>(hwnd));
    auto previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC));
    SetPropW(buddy, kBuddyProc, reinterpret_cast<HANDLE>(previousProc));
    SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
    AlignWithBuddy(hwnd, buddy);
    return previous;
}

void PaintArrow(HWND hwnd, HDC dc, const UpDownData* d, int arrow)
{
    // At height 20 the halves 0 to 10 and 10 to 20 become 0 to 11 and 10 to 20, so both draw row
    // 10.
    RECT r = ArrowRect(hwnd, arrow);
    // Both halves share the line between them.
    if (IsHorizontal(hwnd))
        (arrow > 0 ? r.left : r.right) += arrow > 0 ? -1 : 0;
    else
        (arrow > 0 ? r.bottom : r.top) += arrow > 0 ? 1 : 0;
    ChevronDirection direction = IsHorizontal(hwnd) ? (arrow > 0 ? ChevronDirection::Right : ChevronDirection::Left)
                                                    : (arrow > 0 ? ChevronDirection::Up : ChevronDirection::Down);
    DrawSpinHalf(dc, r, direction, IsWindowEnabled(hwnd), d->hot == arrow, d->pressed == arrow);
}

LRESULT GetRange32(const UpDownData* d, WPARAM wParam, LPARAM lParam)
{
    if (auto* low = reinterpret_cast<int*>(wParam))
        *low = d->minimum;
    if (auto* high = reinterpret_cast<int*>(lParam))
        *high = d->maximum;
    return 0;
}

LRESULT SetPos(HWND hwnd, UpDownData* d, int pos)
{
    int previous = d->pos;
    // Low and High put the bounds in order, which std::clamp requires. The parent isn't notified
    // of a position set this way.
    d->pos = std::clamp(pos, Low(d), High(d));
    ShowInBuddy(hwnd, d);
    return previous;
}

LRESULT GetPos(HWND hwnd, UpDownData* d, BOOL* failed)
{
    int fromBuddy = 0;
    // Only a buddy that should show the number can fail. On failure the stored position is kept
    // and returned; on success it is updated from the text.
    bool bad = d->buddy && (ControlStyle(hwnd) & UDS_SETBUDDYINT) && !ReadBuddy(hwnd, d, &fromBuddy);
    if (d->buddy && !bad && (ControlStyle(hwnd) & UDS_SETBUDDYINT))
        d->pos = fromBuddy;
    if (failed)
        *failed = bad;
    return d->pos;
}

LRESULT Handle(HWND hwnd, UpDownData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (ControlStyle(hwnd) & UDS_AUTOBUDDY)
            SetBuddy(hwnd, d, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case WM_DESTROY:
        // Done while the control's data still exists, so that a buddy outliving the control gets
        // its own procedure back.
        ReleaseBuddy(d);
        KillTimer(hwnd, kRepeatTimer);
        return 0;
    case UDM_SETRANGE:
        // The low word is the maximum and the high word the minimum, both signed. The stored
        // position stays as it is until a later step or set brings it into the range.
        d->maximum = short(LOWORD(lParam));
        d->minimum = short(HIWORD(lParam));
        return 0;
    case UDM_GETRANGE: return MAKELONG(WORD(d->maximum), WORD(d->minimum));
    case UDM_SETRANGE32:
        d->minimum = int(wParam);
        d->maximum = int(lParam);
        return 0;
    case UDM_GETRANGE32: return GetRange32(d, wParam, lParam);
    case UDM_SETPOS: return SetPos(hwnd, d, short(LOWORD(lParam)));
    case UDM_SETPOS32: return SetPos(hwnd, d, int(lParam));
    case UDM_GETPOS: {
        BOOL failed = FALSE;
        int pos = int(GetPos(hwnd, d, &failed));
        // The high word is 1 when the buddy's text couldn't be read as a number in the range.
        return MAKELONG(WORD(pos), failed ? 1 : 0);
    }
    case UDM_GETPOS32: return GetPos(hwnd, d, reinterpret_cast<BOOL*>(lParam));
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(hwnd, d, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(d->buddy);
    case UDM_SETACCEL: {
        auto* table = reinterpret_cast<const UDACCEL*>(lParam);
        // An empty table is refused and leaves the old one in place.
        if (!table || !wParam)
            return FALSE;
        d->accel.assign(table, table + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* table = reinterpret_cast<UDACCEL*>(lParam);
        size_t n = std::min<size_t>(wParam, d->accel.size());
        if (table)
            std::copy_n(d->accel.begin(), n, table);
        return LRESULT(n);
    }
    case UDM_SETBASE: {
        // 0 reports a refused base; success returns the previous one, 10 or 16. The buddy's text
        // changes only when it is next written.
        if (wParam != 10 && wParam != 16)
            return 0;
        int previous = d->base;
        d->base = int(wParam);
        return previous;
    }
    case UDM_GETBASE: return d->base;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to step as well.
    case WM_LBUTTONDBLCLK: Press(hwnd, d, lParam); return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: Release(hwnd, d); return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer && d->pressed) {
            // Setting the same timer id replaces the longer first delay.
            SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
            Step(hwnd, d, d->pressed);
        }
        return 0;
    case WM_MOUSEMOVE: {
        int hot = ArrowAt(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (hot != d->hot) {
            d->hot = hot;
            RedrawControl(hwnd);
        }
        // Leave tracking ends once WM_MOUSELEAVE is sent, so each move requests it again.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        return 0;
    }
    case WM_MOUSELEAVE:
        d->hot = 0;
        RedrawControl(hwnd);
        return 0;
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintArrow(hwnd, dc, d, 1);
        PaintArrow(hwnd, dc, d, -1);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
} // namespace

LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    UpDownData* d = TrackControlData<UpDownData>(hwnd, message);
    // Messages for which no control data is returned get the default handling.
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return Handle(hwnd, d, message, wParam, lParam);
}

void RegisterUpDownClass() { RegisterWindowClassOnce(UPDOWN_CLASSW, UpDownWindowProc, nullptr, kControlDataBytes); }
