/*
 * Implements the progress bar's window procedure. Each window has its own ProgressData: the setter
 * messages change it and ask for a redraw where the look changes, and Paint derives the picture
 * from it without changing it. Positions go through MoveTo, which clamps them, so stepping and
 * deltas share one rule. The marquee timer is started by SetMarquee, stopped by WM_TIMER once the
 * window is no longer visible, and started again by WM_PAINT.
 */
#include "controls/ProgressControl.h"

#include "controls/ControlData.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

namespace {
constexpr UINT_PTR kMarqueeTimer = 1;
constexpr UINT kMarqueeInterval = 30;
constexpr COLORREF kDefaultColor = 0xFF000000; // CLR_DEFAULT: the look's own colour

struct ProgressData {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    WPARAM state = PBST_NORMAL;
    COLORREF bar = kDefaultColor;
    COLORREF background = kDefaultColor;
    bool marquee = false;
    // Kept so that WM_PAINT can restart a resting marquee at the pace it had; SetMarquee fills it
    // in before the marquee can run.
    UINT marqueeInterval = 0;
    // A marquee that nobody sees rests: its timer would wake the program's message loop some thirty
    // times a second for nothing. Its next paint starts it again.
    bool marqueeResting = false;
    int marqueeOffset = 0; // pixels the block has run
};

bool IsVertical(HWND hwnd) { return ControlStyle(hwnd) & PBS_VERTICAL; }

// A range may be stored with low above high, and std::clamp needs its bounds in order, hence the
// min and max.
int Clamp(const ProgressData* d, int pos) { return std::clamp(pos, std::min(d->low, d->high), std::max(d->low, d->high)); }

LRESULT MoveTo(HWND hwnd, ProgressData* d, int pos)
{
    int previous = d->pos;
    d->pos = Clamp(d, pos);
    if (d->pos != previous)
        RedrawControl(hwnd);
    return previous;
}

LRESULT SetRange(HWND hwnd, ProgressData* d, int low, int high)
{
    // Only the low 16 bits of each limit fit in the answer: a high of 70000 comes back as 4464.
    // PBM_GETRANGE gives the full values.
    LRESULT previous = MAKELONG(WORD(d->low), WORD(d->high));
    d->low = low;
    d->high = high;
    d->pos = Clamp(d, d->pos);
    RedrawControl(hwnd);
    return previous;
}

LRESULT StepIt(HWND hwnd, ProgressData* d)
{
    int previous = d->pos;
    int span = d->high - d->low;
    int pos = d->pos + d->step;
    // The overshoot is carried over: in 0 to 100 with a step of 10, 95 goes to 5, and with a step
    // of -10, 5 goes to 95. Landing exactly on 100 stays there, so a full bar is shown before the
    // next step wraps to 10. An empty or reversed range is left to the clamp in MoveTo.
    if (span > 0 && (pos > d->high || pos < d->low))
        pos = d->low + ((pos - d->low) % span + span) % span; // starts over from the minimum
    MoveTo(hwnd, d, pos);
    return previous;
}

COLORREF BarColor(const ProgressData* d, bool enabled)
{
    // An error or paused state wins over a colour set with PBM_SETBARCOLOR, which shows again once
    // the state is normal.
    COLORREF color = d->state == PBST_ERROR    ? RGB(218, 38, 38)
                     : d->state == PBST_PAUSED ? RGB(218, 165, 0)
                     : d->bar != kDefaultColor ? d->bar
                                               : GetSysColor(COLOR_HIGHLIGHT);
    return enabled ? color : MixColors(color, GetSysColor(COLOR_BTNFACE), 60);
}

void Paint(HWND hwnd, HDC dc, const ProgressData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    bool enabled = IsWindowEnabled(hwnd);
    COLORREF track = d->background != kDefaultColor ? d->background : MixColors(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW), 15);
    FillFramed(dc, client, track, MixColors(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), 20));
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    bool vertical = IsVertical(hwnd);
    int length = vertical ? RectHeight(inner) : RectWidth(inner);
    RECT fill = inner;
    if (d->marquee && (ControlStyle(hwnd) & PBS_MARQUEE)) {
        int block = std::max(1, length / 4);
        // The block enters from before the start and leaves past the end. With a length of 100 the
        // block is 25 and the cycle 125: offset 0 puts it at -25, wholly outside, offset 10 shows
        // its last 10 pixels, and offset 124 its first one.
        int at = d->marqueeOffset % (length + block) - block;
        if (vertical) {
            fill.bottom = inner.bottom - std::max(0, at);
            fill.top = std::max(inner.top, inner.bottom - (at + block));
        } else {
            fill.left = inner.left + std::max(0, at);
            fill.right = std::min(inner.right, inner.left + at + block);
        }
    } else {
        int span = d->high - d->low;
        // Multiplied in 64 bits, since 1000 pixels times a position of 5000000 would overflow an
        // int. A length of 200 at 20 in 0 to 50 fills 80 pixels.
        int filled = span > 0 ? int(int64_t(length) * (d->pos - d->low) / span) : 0;
        if (vertical)
            fill.top = inner.bottom - filled;
        else
            fill.right = inner.left + filled;
    }
    if (!IsRectEmpty(&fill))
        FillSolid(dc, fill, BarColor(d, enabled));
}

LRESULT SetMarquee(HWND hwnd, ProgressData* d, bool on, UINT interval)
{
    d->marquee = on;
    d->marqueeInterval = interval ? interval : kMarqueeInterval;
    d->marqueeResting = false;
    // Setting a timer with the same id replaces the running one, so a repeated call just changes
    // the pace. The offset is kept, and the block goes on from where it stood.
    if (on)
        SetTimer(hwnd, kMarqueeTimer, d->marqueeInterval, nullptr);
    else
        KillTimer(hwnd, kMarqueeTimer);
    RedrawControl(hwnd);
    return TRUE;
}

LRESULT SetColor(HWND hwnd, COLORREF& slot, COLORREF color)
{
    COLORREF previous = slot;
    slot = color;
    RedrawControl(hwnd);
    return LRESULT(previous);
}
} // namespace

LRESULT ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProgressData* d = TrackControlData<ProgressData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    // These limits are unsigned 16-bit values; negative or larger ones need PBM_SETRANGE32.
    case PBM_SETRANGE: return SetRange(hwnd, d, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32: return SetRange(hwnd, d, int(wParam), int(lParam));
    case PBM_GETRANGE: {
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
            *range = PBRANGE{d->low, d->high};
        return wParam ? d->low : d->high;
    }
    case PBM_SETPOS: return MoveTo(hwnd, d, int(wParam));
    case PBM_GETPOS: return d->pos;
    case PBM_DELTAPOS: return MoveTo(hwnd, d, d->pos + int(wParam));
    case PBM_SETSTEP: {
        int previous = d->step;
        d->step = int(wParam);
        return previous;
    }
    case PBM_GETSTEP: return d->step;
    case PBM_STEPIT: return StepIt(hwnd, d);
    case PBM_SETSTATE: {
        WPARAM previous = d->state;
        // 0 is no valid state, so the caller can tell a refusal from a previous state.
        if (wParam < PBST_NORMAL || wParam > PBST_PAUSED)
            return 0;
        d->state = wParam;
        RedrawControl(hwnd);
        return LRESULT(previous);
    }
    case PBM_GETSTATE: return LRESULT(d->state);
    case PBM_SETBARCOLOR: return SetColor(hwnd, d->bar, COLORREF(lParam));
    case PBM_GETBARCOLOR: return LRESULT(d->bar);
    case PBM_SETBKCOLOR: return SetColor(hwnd, d->background, COLORREF(lParam));
    case PBM_GETBKCOLOR: return LRESULT(d->background);
    case PBM_SETMARQUEE: return SetMarquee(hwnd, d, wParam != 0, UINT(lParam));
    case WM_TIMER:
        if (wParam != kMarqueeTimer)
            break;
        d->marqueeOffset += std::max(1, ScaleHeightToScreen(3));
        if (!IsWindowVisible(hwnd)) {
            KillTimer(hwnd, kMarqueeTimer);
            d->marqueeResting = true;
            return 0;
        }
        RedrawControl(hwnd);
        return 0;
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        // Restarts only a resting timer: setting it at each paint would begin its wait anew and
        // could hold the block back.
        if (d->marquee && d->marqueeResting) {
            d->marqueeResting = false;
            SetTimer(hwnd, kMarqueeTimer, d->marqueeInterval, nullptr);
        }
        return 0;
    }
    case WM_DESTROY: KillTimer(hwnd, kMarqueeTimer); break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterProgressClass() { RegisterWindowClassOnce(PROGRESS_CLASSW, ProgressWindowProc, nullptr, kControlDataBytes); }
