/*
 * Fills a parent window with live controls for a picture of how they are drawn: scroll bars,
 * progress bars, up-downs, hot key fields, links and a tooltip, many of them in normal, hot,
 * pressed and disabled states. The states are forced by direct calls and sent messages, so no real
 * mouse or waiting is involved. Some of that outlives the drawing, namely the mouse capture, the
 * pressed scroll bar part and the replaced control clock, so EndBarAndFieldSamples has to follow
 * once the picture is taken. WriteFocusedSamples works apart from this, with a parent of its own.
 */
#include "controls/BarAndFieldSamples.h"

#include "controls/ControlClock.h"
#include "controls/ControlNotify.h"
#include "controls/HotKeyControl.h"
#include "controls/LinkControl.h"
#include "controls/ProgressControl.h"
#include "controls/ToolTipControl.h"
#include "controls/UpDownControl.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowPaint.h"

#include <cairo.h>

namespace controlstest {
namespace {
// Time as the controls see it while SampleClock is installed. It moves only where the tooltip
// sample adds to it and is not reset between sheets.
DWORD g_sampleNow = 0;
DWORD SampleClock() { return g_sampleNow; }

// Turns 96 DPI layout units into pixels, rounded to the nearest: at 144 DPI 17 becomes 25.5 and so
// 26. Rectangles are scaled edge by edge, so edges that meet in the layout still meet.
struct Scaler {
    int dpi;
    int operator()(int v) const { return MulDiv(v, dpi, 96); }
    RECT operator()(RECT r) const { return RECT{(*this)(r.left), (*this)(r.top), (*this)(r.right), (*this)(r.bottom)}; }
};

HWND AddSample(CTestParent& parent, HFONT font, LPCWSTR cls, LPCWSTR text, DWORD style, int& id, RECT r)
{
    HWND c = parent.Add(cls, text, style, id++, r);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
}

void SetBar(HWND hwnd, int bar, int max, UINT page, int pos)
{
    // The last reachable position is max - page + 1, so 99 with a page of 20 scrolls from 0 to 80.
    // FALSE leaves the drawing for later.
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, max, page, pos, 0};
    SetScrollInfo(hwnd, bar, &info, FALSE);
}

enum class State { Normal, Hot, Pressed, Disabled };

void AddScrollBars(CTestParent& parent, HFONT font, Scaler s, int& id)
{
    const State states[] = {State::Normal, State::Hot, State::Pressed, State::Disabled};
    for (int i = 0; i < 4; ++i) {
        HWND bar = AddSample(parent, font, WC_SCROLLBARW, u"", SBS_HORZ, id, s(RECT{16, 440 + 24 * i, 236, 457 + 24 * i}));
        SetBar(bar, SB_CTL, 99, 20, 30);
        if (states[i] == State::Hot)
            SetScrollBarHot(bar, SB_CTL, kScrollPartThumb);
        if (states[i] == State::Pressed)
            SetScrollBarPressed(bar, SB_CTL, kScrollPartArrowAfter);
        if (states[i] == State::Disabled)
            EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH);
    }
    HWND vertical = AddSample(parent, font, WC_SCROLLBARW, u"", SBS_VERT, id, s(RECT{250, 440, 267, 600}));
    // Position 7 is the end of this range (9 - 3 + 1), so the thumb rests against the lower arrow.
    SetBar(vertical, SB_CTL, 9, 3, 7);
    // A window with both of its own bars and the size box between them.
    HWND framed = AddSample(parent, font, WC_STATICW, u"", SS_WHITERECT | WS_BORDER | WS_VSCROLL | WS_HSCROLL, id,
                            s(RECT{284, 440, 464, 556}));
    SetBar(framed, SB_VERT, 300, 100, 60);
    SetBar(framed, SB_HORZ, 500, 150, 0);
}

void AddProgressBars(CTestParent& parent, HFONT font, Scaler s, int& id)
{
    const struct { int pos; WPARAM state; bool disabled; } bars[] = {
        {40, PBST_NORMAL, false}, {60, PBST_PAUSED, false}, {80, PBST_ERROR, false}, {50, PBST_NORMAL, true}};
    for (int i = 0; i < 4; ++i) {
        HWND bar = AddSample(parent, font, PROGRESS_CLASSW, u"", PBS_SMOOTH, id, s(RECT{480, 440 + 24 * i, 680, 456 + 24 * i}));
        SendMessageW(bar, PBM_SETPOS, WPARAM(bars[i].pos), 0);
        SendMessageW(bar, PBM_SETSTATE, bars[i].state, 0);
        EnableWindow(bar, !bars[i].disabled);
    }
    HWND marquee = AddSample(parent, font, PROGRESS_CLASSW, u"", PBS_MARQUEE, id, s(RECT{480, 536, 680, 552}));
    SendMessageW(marquee, PBM_SETMARQUEE, TRUE, 0);
    // The ticks are sent by hand, so the marquee is under way at once and does not depend on how
    // fast the test runs.
    for (int i = 0; i < 30; ++i)
        SendMessageW(marquee, WM_TIMER, 1, 0);
    HWND vertical = AddSample(parent, font, PROGRESS_CLASSW, u"", PBS_VERTICAL, id, s(RECT{690, 440, 706, 552}));
    SendMessageW(vertical, PBM_SETPOS, 70, 0);
}

void AddUpDowns(CTestParent& parent, HFONT font, Scaler s, int& id)
{
    const State states[] = {State::Normal, State::Hot, State::Pressed, State::Disabled};
    for (int i = 0; i < 4; ++i) {
        RECT field = s(RECT{720, 440 + 30 * i, 820, 464 + 30 * i});
        HWND buddy = AddSample(parent, font, WC_EDITW, u"", WS_BORDER | ES_NUMBER, id, field);
        // UDS_AUTOBUDDY takes the window created just before as the buddy, so the field has to
        // come first with nothing added in between. UDS_ALIGNRIGHT then puts the up-down at the
        // field's right edge, whatever position is given here.
        HWND updown = AddSample(parent, font, UPDOWN_CLASSW, u"", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                                id, RECT{0, 0, s(17), RectHeight(field)});
        SendMessageW(updown, UDM_SETRANGE32, 0, 1000);
        // The fields read 15, 30, 45 and 60, written by UDS_SETBUDDYINT. The range is set first
        // because positions are held to it.
        SendMessageW(updown, UDM_SETPOS32, 0, 15 * (i + 1));
        RECT client;
        GetClientRect(updown, &client);
        if (states[i] == State::Hot)
            SendMessageW(updown, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        if (states[i] == State::Pressed) {
            HWND focus = GetFocus(); // a press focuses the buddy; the sheet's focused sample keeps it
            // A point 2 pixels above the bottom edge hits the lower arrow. No button-up follows
            // here: the arrow has to stay pressed for the drawing, and EndBarAndFieldSamples sends
            // the release.
            SendMessageW(updown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, client.bottom - 2));
            SetFocus(focus);
        }
        if (states[i] == State::Disabled) {
            EnableWindow(updown, FALSE);
            EnableWindow(buddy, FALSE);
        }
    }
    HWND horizontal = AddSample(parent, font, UPDOWN_CLASSW, u"", UDS_HORZ, id, s(RECT{840, 440, 880, 458}));
    (void)horizontal;
}

void AddFieldsAndLinks(CTestParent& parent, HFONT font, Scaler s, int& id, std::vector<HWND>& popups)
{
    HWND hotkey = AddSample(parent, font, HOTKEY_CLASSW, u"", WS_BORDER, id, s(RECT{16, 628, 176, 652}));
    SendMessageW(hotkey, HKM_SETHOTKEY, 0x0341, 0);
    HWND none = AddSample(parent, font, HOTKEY_CLASSW, u"", WS_BORDER, id, s(RECT{190, 628, 350, 652}));
    (void)none;
    HWND disabled = AddSample(parent, font, HOTKEY_CLASSW, u"", WS_BORDER | WS_DISABLED, id, s(RECT{364, 628, 524, 652}));
    // The key is in the low byte and the modifiers in the high byte: VK_F5 (0x74) with HOTKEYF_ALT
    // (0x04) gives 0x0474.
    SendMessageW(disabled, HKM_SETHOTKEY, WORD(VK_F5 | (HOTKEYF_ALT << 8)), 0);

    AddSample(parent, font, WC_LINK, u"Read the <a href=\"https://example.org\">privacy notes</a> or <a>set time zones</a>.", 0,
              id, s(RECT{540, 616, 910, 636}));
    HWND hotLink = AddSample(parent, font, WC_LINK, u"A <a>hot link</a> here", 0, id, s(RECT{540, 640, 720, 660}));
    LITEM hot{};
    // The link is chosen by its index, which the empty initializer left at 0, the first link.
    hot.mask = LIF_ITEMINDEX | LIF_STATE;
    hot.state = hot.stateMask = LIS_HOTTRACK;
    SendMessageW(hotLink, LM_SETITEM, 0, reinterpret_cast<LPARAM>(&hot));
    AddSample(parent, font, WC_LINK, u"A <a>disabled link</a>", WS_DISABLED, id, s(RECT{730, 640, 910, 660}));

    // A tooltip shown over the band, its delay passed on the sample clock.
    HWND tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               parent.Hwnd(), nullptr, nullptr, nullptr);
    SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The flags are 0, without TTF_SUBCLASS, so the tooltip does not watch the parent's mouse
    // itself and the moves are relayed by hand below.
    TOOLINFOW info{sizeof(info), 0, parent.Hwnd(), 1, s(RECT{540, 556, 720, 590}), nullptr,
                   const_cast<LPWSTR>(u"Synchronizes the calendar now"), 0, nullptr};
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    // Installed before the first relayed move, so that the delay starts and ends on the same
    // clock. The point (560, 560) lies inside the tool's rectangle; the second move comes 1000 ms
    // later on that clock.
    SetControlClock(&SampleClock);
    MSG move{parent.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(WORD(s(560)), WORD(s(560))), 0, {0, 0}};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    g_sampleNow += 1000;
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    popups.push_back(tip);
}
} // namespace

void AddBarAndFieldSamples(CTestParent& parent, HFONT font, int dpi, int& id, std::vector<HWND>& popups)
{
    Scaler s{dpi};
    AddScrollBars(parent, font, s, id);
    AddProgressBars(parent, font, s, id);
    AddUpDowns(parent, font, s, id);
    AddFieldsAndLinks(parent, font, s, id, popups);
}

// Call it after the sheet has been drawn, since it undoes the pressed looks. The window holding
// the capture gets the button-up it is still waiting for; with no capture that step is skipped.
void EndBarAndFieldSamples()
{
    if (HWND captured = GetCapture())
        SendMessageW(captured, WM_LBUTTONUP, 0, 0);
    SetScrollBarPressed(nullptr, SB_CTL, kScrollPartNone);
    SetControlClock(nullptr);
}

bool WriteFocusedSamples(int dpi, const char* path)
{
    Scaler s{dpi};
    CTestParent parent(s(640), s(80));
    // A negative height asks for the character height without internal leading: 9 points are -12
    // at 96 DPI and -18 at 144.
    HFONT font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    NoteKeyboardUse(parent.Hwnd());
    int id = 900;
    HWND bar = AddSample(parent, font, WC_SCROLLBARW, u"", SBS_HORZ | WS_TABSTOP, id, s(RECT{16, 16, 196, 33}));
    SetBar(bar, SB_CTL, 99, 20, 30);
    HWND hotkey = AddSample(parent, font, HOTKEY_CLASSW, u"", WS_BORDER, id, s(RECT{210, 12, 370, 36}));
    SendMessageW(hotkey, HKM_SETHOTKEY, 0x0341, 0);
    HWND link = AddSample(parent, font, WC_LINK, u"Focus on <a>the first</a> of <a>two links</a>", 0, id, s(RECT{384, 14, 624, 34}));
    RedrawWindow(parent.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Each sample is drawn while it has the focus; the others keep the pixels they had.
    for (HWND sample : {bar, hotkey, link}) {
        SetFocus(sample);
        // RDW_UPDATENOW paints before the loop goes on; otherwise the painting could come after
        // the focus had moved to the next sample.
        RedrawWindow(sample, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    bool ok = cairo_surface_write_to_png(GetWindowSurface(parent.Hwnd()), path) == CAIRO_STATUS_SUCCESS;
    DeleteObject(font);
    return ok;
}
} // namespace controlstest
