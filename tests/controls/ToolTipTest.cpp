// The tooltip: shown after the initial delay on the control clock (no waiting), its text asked by
// TTN_NEEDTEXTW into the 80-unit buffer, hidden by a key, a click, leaving the tool, TTM_POP and the
// pop-down delay, and kept away after a click until the pointer leaves the tool.
#include "controls/NotifyRecorder.h"

#include "controls/CToolTipCtrl.h"
#include "controls/ControlClock.h"
#include "controls/ControlStyles.h"
#include "controls/ToolTipControl.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/MenuTracking.h"
#include "framework/MenuHandles.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/KeyboardInput.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
constexpr UINT_PTR kToolId = 7;
// The time the tip sees while TipClock is installed. It is not set back between tests, so a test
// may rely on differences in time but not on the value itself.
DWORD g_tipNow = 100000;
DWORD TipClock() { return g_tipNow; }

// A tooltip with one callback tool, id 7, on a recording owner. The owner's answer function
// captures this, so a fixture must stay where it was built and must not be copied. The destructor
// body destroys the tip while the owner member is still alive.
struct TipFixture {
    CNotifyRecorder owner;
    HWND tip = nullptr;
    std::u16string answer = u"Tip text";
    bool fillBuffer = true; // answer into szText, else through lpszText

    explicit TipFixture(DWORD style = TTS_ALWAYSTIP)
    {
        tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                              owner.Hwnd(), nullptr, nullptr, nullptr);
        // The tool covers (10, 10) to (110, 60) of the owner: the tests' points (20, 20) and (40,
        // 30) are inside, (200, 20) and (200, 200) outside. LPSTR_TEXTCALLBACKW makes the tip ask
        // for its text with TTN_NEEDTEXTW.
        TOOLINFOW info{sizeof(info), 0, owner.Hwnd(), kToolId, RECT{10, 10, 110, 60}, nullptr, LPSTR_TEXTCALLBACKW, 0, nullptr};
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        owner.Answer() = [this](NMHDR* h) {
            if (h->code != TTN_NEEDTEXTW)
                return LRESULT(0);
            auto* d = reinterpret_cast<NMTTDISPINFOW*>(h);
            // At most 80 units are copied, the whole of szText, and no terminator is written. An
            // answer of 80 units therefore leaves the buffer full without one, which the tip has
            // to cope with. A longer answer must go through lpszText, which points into the
            // fixture's own string and so stays valid after the call.
            if (fillBuffer)
                std::copy_n(answer.data(), std::min<size_t>(answer.size(), 80), d->szText);
            else
                d->lpszText = answer.data();
            return LRESULT(0);
        };
    }
    ~TipFixture() { DestroyWindow(tip); }

    // Passes a message to the tip as if it had just arrived at the owner. The coordinates are the
    // owner's client coordinates, packed into lParam; key messages put the key in wParam.
    void Relay(UINT message, int x, int y, WPARAM wParam = 0)
    {
        MSG msg{owner.Hwnd(), message, wParam, MAKELPARAM(WORD(x), WORD(y)), 0, {0, 0}};
        SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    // Lets time pass without sleeping: the clock is moved on, then both timer messages are sent
    // directly, so any change due by then has happened when the call returns. Moving g_tipNow
    // alone leaves the timers silent.
    void Wait(DWORD ms)
    {
        g_tipNow += ms;
        SendMessageW(tip, WM_TIMER, 1, 0);
        SendMessageW(tip, WM_TIMER, 2, 0);
    }
    bool Shown() const { return IsWindowVisible(tip); }
    std::u16string Text() const
    {
        char16_t buffer[200] = {};
        GetWindowTextW(tip, buffer, 200);
        return buffer;
    }
};

// The owner's three expected notifications, all from the fixture's tool. In a sequence kNeed comes
// before kShow, since the text must be known before the tip can show, and kNeed stands alone when
// the answer is empty.
const Heard kNeed{WM_NOTIFY, int(kToolId), int(TTN_NEEDTEXTW)};
const Heard kShow{WM_NOTIFY, int(kToolId), int(TTN_SHOW)};
const Heard kPop{WM_NOTIFY, int(kToolId), int(TTN_POP)};
} // namespace

TEST(ToolTip, Sequences)
{
    struct Case {
        const char* name;
        std::function<void(TipFixture&)> act;
        std::vector<Heard> expected;
        bool shown;
    };
    // With the default times the tip shows 500 ms after the pointer came to the tool and goes
    // after another 5000 ms. The waits sit on these edges: 499 is too early, 500 is enough.
    const Case cases[] = {
        {"not before the initial delay", [](TipFixture& f) { f.Relay(WM_MOUSEMOVE, 20, 20); f.Wait(499); }, {}, false},
        {"shown once the pointer rested for it", [](TipFixture& f) { f.Relay(WM_MOUSEMOVE, 20, 20); f.Wait(500); },
         {kNeed, kShow}, true},
        {"a relayed move after the delay shows it too",
         [](TipFixture& f) {
             f.Relay(WM_MOUSEMOVE, 20, 20);
             // Only the clock moves here, no timer message is sent, so the second relayed move
             // itself has to notice that 600 ms are over.
             g_tipNow += 600;
             f.Relay(WM_MOUSEMOVE, 21, 20);
         },
         {kNeed, kShow}, true},
        {"moving within the tool does not start the wait again",
         [](TipFixture& f) {
             f.Relay(WM_MOUSEMOVE, 20, 20);
             f.Wait(300);
             f.Relay(WM_MOUSEMOVE, 40, 30);
             // 300 + 200 makes 500 ms since the first move. Had the move to (40, 30) started the
             // wait again, only 200 ms would have passed and nothing would show.
             f.Wait(200);
         },
         {kNeed, kShow}, true},
        {"a key hides it", [](TipFixture& f) { f.Relay(WM_MOUSEMOVE, 20, 20); f.Wait(500); f.Relay(WM_KEYDOWN, 0, 0, 'A'); },
         {kNeed, kShow, kPop}, false},
        {"a click hides it and it stays away on the same tool",
         [](TipFixture& f) {
             f.Relay(WM_MOUSEMOVE, 20, 20);
             f.Wait(500);
             f.Relay(WM_LBUTTONDOWN, 20, 20);
             f.Relay(WM_MOUSEMOVE, 22, 20);
             // Four times the initial delay, so the tip stays away because of the click and not
             // because the wait is too short.
             f.Wait(2000);
         },
         {kNeed, kShow, kPop}, false},
        {"after leaving the tool it comes back",
         [](TipFixture& f) {
             f.Relay(WM_MOUSEMOVE, 20, 20);
             f.Wait(500);
             f.Relay(WM_LBUTTONDOWN, 20, 20);
             // The move outside the tool lifts the block set by the click. The move back starts a
             // fresh wait, and the text is asked for a second time.
             f.Relay(WM_MOUSEMOVE, 200, 200);
             f.Relay(WM_MOUSEMOVE, 20, 20);
             f.Wait(500);
         },
         {kNeed, kShow, kPop, kNeed, kShow}, true},
        {"leaving before the delay shows nothing",
         [](TipFixture& f) { f.Relay(WM_MOUSEMOVE, 20, 20); f.Wait(300); f.Relay(WM_MOUSEMOVE, 200, 20); f.Wait(500); }, {},
         false},
        {"leaving hides it", [](TipFixture& f) { f.Relay(WM_MOUSEMOVE, 20, 20); f.Wait(500); f.Relay(WM_MOUSEMOVE, 200, 20); },
         {kNeed, kShow, kPop}, false},
        {"the pop-down delay hides it", [](TipFixture& f) { f.Relay(WM_MOUSEMOVE, 20, 20); f.Wait(500); f.Wait(5000); },
         {kNeed, kShow, kPop}, false},
        {"TTM_POP hides it", [](TipFixture& f) { f.Relay(WM_MOUSEMOVE, 20, 20); f.Wait(500); SendMessageW(f.tip, TTM_POP, 0, 0); },
         {kNeed, kShow, kPop}, false},
        {"an inactive tooltip shows nothing",
         [](TipFixture& f) {
             SendMessageW(f.tip, TTM_ACTIVATE, FALSE, 0);
             f.Relay(WM_MOUSEMOVE, 20, 20);
             f.Wait(500);
         },
         {}, false},
        {"an empty text shows nothing",
         [](TipFixture& f) {
             f.answer.clear();
             f.Relay(WM_MOUSEMOVE, 20, 20);
             f.Wait(500);
         },
         {kNeed}, false},
        {"a longer initial delay", [](TipFixture& f) {
             SendMessageW(f.tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELONG(1500, 0));
             f.Relay(WM_MOUSEMOVE, 20, 20);
             // 1000 ms is past the default 500 but short of the 1500 just set, so the case fails
             // if the new delay is ignored.
             f.Wait(1000);
         },
         {}, false},
    };
    SetControlClock(&TipClock);
    for (const Case& c : cases) {
        TipFixture f;
        // Building the fixture may already have sent the owner messages; only those caused by the
        // case's own steps are to be compared.
        f.owner.Received().clear();
        c.act(f);
        EXPECT_EQ(DescribeHeard(f.owner.Received()), DescribeHeard(c.expected)) << c.name;
        EXPECT_EQ(f.Shown(), c.shown) << c.name;
    }
    // Null takes the test clock away again, since the clock is shared by all tooltips and outlives
    // the test.
    SetControlClock(nullptr);
}

// A drop-down opened by a press on a tool runs its menu loop before the press is relayed: the tip whose
// wait ends meanwhile came up on top of the menu's items. It waits until the menu has closed.
namespace {
TipFixture* g_menuTip = nullptr;
// Starts as true so that the test also fails when the timer callback never ran.
bool g_tipShownInMenu = true;
// Runs inside the menu's own message loop. It removes its timer so that it fires once, lets the
// tip's wait run out, notes whether the tip showed, and ends the menu so that TrackPopupMenuEx
// returns.
void CALLBACK WhileTheMenuIsOpen(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    // With the 300 ms waited before the menu opened this makes 900, well past the 500 of the
    // initial delay.
    g_menuTip->Wait(600);
    g_tipShownInMenu = g_menuTip->Shown();
    EndMenu();
}
} // namespace

TEST(ToolTip, NoTipComesUpOverAnOpenMenu)
{
    SetControlClock(&TipClock);
    TipFixture f;
    f.Relay(WM_MOUSEMOVE, 20, 20);
    f.Wait(300);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"7 Days");
    AppendMenuW(menu, MF_STRING, 2, u"14 Days");
    // Has to be set before the menu opens, because the callback reads it from inside
    // TrackPopupMenuEx.
    g_menuTip = &f;
    ::SetTimer(nullptr, 0, 10, WhileTheMenuIsOpen);
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 60, f.owner.Hwnd(), nullptr);
    DestroyMenu(menu);
    EXPECT_FALSE(g_tipShownInMenu) << "the tip waited while the menu was open";
    // The fixture is a local of this test, so the global pointer must not outlive it.
    g_menuTip = nullptr;
    SetControlClock(nullptr);
}

// Checks both ways an owner can answer and the length limit of the first: 79 and 80 units fit
// szText, 120 need lpszText. The emoji takes two UTF-16 units, which must come through as a pair.
TEST(ToolTip, TextByNotificationIntoTheEightyUnitBuffer)
{
    const struct {
        const char* name;
        std::u16string answer;
        bool buffer;
        std::u16string shown;
    } cases[] = {
        {"into szText", u"Meeting room 4", true, u"Meeting room 4"},
        {"79 units and the terminator", std::u16string(79, u'x'), true, std::u16string(79, u'x')},
        {"80 units fill the buffer without a terminator", std::u16string(80, u'y'), true, std::u16string(80, u'y')},
        {"a longer text through lpszText", std::u16string(120, u'z'), false, std::u16string(120, u'z')},
        {"non-BMP text", u"Grüße 😀", true, u"Grüße 😀"},
    };
    SetControlClock(&TipClock);
    for (const auto& c : cases) {
        TipFixture f;
        SendMessageW(f.tip, TTM_SETMAXTIPWIDTH, 0, 300);
        f.answer = c.answer;
        f.fillBuffer = c.buffer;
        f.Relay(WM_MOUSEMOVE, 20, 20);
        f.Wait(500);
        EXPECT_TRUE(f.Shown()) << c.name;
        EXPECT_EQ(f.Text(), c.shown) << c.name;
        RECT r;
        GetWindowRect(f.tip, &r);
        // The tip was created with size 0 by 0, so a height above 12 means it was measured before
        // it was shown.
        EXPECT_GT(RectHeight(r), 12) << c.name << ": measured before it first showed";
        EXPECT_LT(RectWidth(r), 1000) << c.name << ": as wide as its text, measured before it first showed";
    }
    SetControlClock(nullptr);
}

TEST(ToolTip, WindowToolsRelayThemselves)
{
    SetControlClock(&TipClock);
    CNotifyRecorder owner;
    HWND button = owner.Add(WC_BUTTONW, u"OK", BS_PUSHBUTTON, 12, RECT{10, 10, 90, 40});
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner.Hwnd()), TTS_ALWAYSTIP));
    CWnd* buttonObject = CWnd::FromHandle(button);
    ASSERT_TRUE(tip.AddTool(buttonObject, u"Saves the item"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    // The move is sent to the button and not relayed by the test, so the tip can learn of it only
    // by listening to the tool's window. Afterwards only the clock is moved on, and the second
    // move brings the tip up.
    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    g_tipNow += 500;
    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    EXPECT_TRUE(IsWindowVisible(tip.GetSafeHwnd())) << "the button's own moves reached the tooltip";
    SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(IsWindowVisible(tip.GetSafeHwnd()));
    tip.DelTool(buttonObject);
    EXPECT_EQ(tip.GetToolCount(), 0);
    tip.DestroyWindow();
    SetControlClock(nullptr);
}

TEST(ToolTip, ATrackedToolShowsWhereItsOwnerSaysUntilItStopsTracking)
{
    SetControlClock(TipClock);
    TipFixture f;
    // TTF_TRACK leaves showing and hiding to the owner, and TTF_ABSOLUTE makes the tip's corner
    // land exactly on the position given. The text is fixed, so no notification is needed for it.
    TOOLINFOW info{sizeof(info), TTF_TRACK | TTF_ABSOLUTE, f.owner.Hwnd(), 9, RECT{}, nullptr,
                   const_cast<LPWSTR>(u"Tracked"), 0, nullptr};
    ASSERT_TRUE(SendMessageW(f.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    SendMessageW(f.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 200));
    SendMessageW(f.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    ASSERT_TRUE(f.Shown());
    EXPECT_EQ(f.Text(), u"Tracked");
    RECT r{};
    GetWindowRect(f.tip, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    SendMessageW(f.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(340, 250));
    GetWindowRect(f.tip, &r);
    EXPECT_EQ(r.left, 340) << "it follows the position";
    // The pointer, a key and the pop-down delay leave it alone; its tool's rectangle never shows it.
    f.Relay(WM_MOUSEMOVE, 500, 500);
    f.Relay(WM_KEYDOWN, 0, 0, VK_ESCAPE);
    // Far beyond the 5000 ms after which an ordinary tip is hidden.
    f.Wait(60000);
    EXPECT_TRUE(f.Shown());
    SendMessageW(f.tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    EXPECT_FALSE(f.Shown());
    SetControlClock(nullptr);
}

TEST(ToolTip, TheEightBitFormsAddUpdateAndRemoveATool)
{
    SetControlClock(TipClock);
    TipFixture f;
    // The fixture's own callback tool is removed first, so the count of 1 further down means the
    // narrow tool alone. Owner window and id are enough to name a tool. The structure is static
    // because its address is still used after the lambda has returned.
    SendMessageW(f.tip, TTM_DELTOOLW, 0, [&] {
        static TOOLINFOW callback{};
        callback = TOOLINFOW{sizeof(callback), 0, f.owner.Hwnd(), kToolId, RECT{}, nullptr, nullptr, 0, nullptr};
        return reinterpret_cast<LPARAM>(&callback);
    }());
    // The bytes C3 A9 are é in UTF-8, and the tip must show one é: the eight-bit messages read
    // their text as UTF-8.
    char text[] = "Caf\xC3\xA9 opens at 8";
    TOOLINFOA narrow{sizeof(narrow), 0, f.owner.Hwnd(), 3, RECT{10, 10, 110, 60}, nullptr, text, 0, nullptr};
    ASSERT_TRUE(SendMessageW(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&narrow)));
    EXPECT_EQ(SendMessageW(f.tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    f.Relay(WM_MOUSEMOVE, 20, 20);
    f.Wait(500);
    ASSERT_TRUE(f.Shown());
    EXPECT_EQ(f.Text(), u"Café opens at 8");
    char later[] = "Closed";
    narrow.lpszText = later;
    // The new text reaches the tip while it is showing, with no new wait. Deleting the tool
    // afterwards also hides it.
    SendMessageW(f.tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&narrow));
    EXPECT_EQ(f.Text(), u"Closed");
    SendMessageW(f.tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&narrow));
    EXPECT_EQ(SendMessageW(f.tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_FALSE(f.Shown());
    SetControlClock(nullptr);
}

TEST(ToolTip, ABalloonIsTallerByItsStemAndKeepsItsText)
{
    SetControlClock(TipClock);
    TipFixture plain, balloon(TTS_ALWAYSTIP | TTS_BALLOON);
    // Both tips share the clock. The plain one ages by 500 ms while the balloon waits, far less
    // than its pop-down delay, so both are still up when measured.
    for (TipFixture* f : {&plain, &balloon}) {
        f->Relay(WM_MOUSEMOVE, 20, 20);
        f->Wait(500);
        ASSERT_TRUE(f->Shown());
    }
    RECT a{}, b{};
    GetWindowRect(plain.tip, &a);
    GetWindowRect(balloon.tip, &b);
    EXPECT_GT(b.bottom - b.top, a.bottom - a.top);
    EXPECT_GT(b.right - b.left, a.right - a.left);
    EXPECT_EQ(balloon.Text(), u"Tip text");
    SetControlClock(nullptr);
}

// Without an owner's font the tip's text follows the screen's DPI, also after the stock font was first
// made at another one.
TEST(ToolTip, TextGrowsWithTheDpi)
{
    SetControlClock(TipClock);
    SetScreenDpi(96, 96);
    GetStockObject(DEFAULT_GUI_FONT); // made at 96 DPI and kept
    // Sets the DPI before it builds a new fixture, so the tip is made and measured at that DPI,
    // and returns the window's height in pixels.
    auto shownHeight = [](int dpi) {
        SetScreenDpi(dpi, dpi);
        TipFixture f;
        f.Relay(WM_MOUSEMOVE, 20, 20);
        f.Wait(500);
        EXPECT_TRUE(f.Shown()) << dpi;
        RECT r{};
        GetWindowRect(f.tip, &r);
        return r.bottom - r.top;
    };
    const int at96 = shownHeight(96), at144 = shownHeight(144);
    SetScreenDpi(96, 96);
    SetControlClock(nullptr);
    // 144 is 1.5 times 96. Rounding of font sizes is allowed for by taking 1.4 to 1.6: a tip 20 px
    // high at 96 DPI must have 28 to 32 at 144.
    EXPECT_GE(at144 * 100, at96 * 140) << at96 << " px at 96 DPI, " << at144 << " px at 144";
    EXPECT_LE(at144 * 100, at96 * 160) << at96 << " px at 96 DPI, " << at144 << " px at 144";
}

// The theme's colours reach a tip whose owner set none; the owner's own colours still win, and
// without theme colours the system's stay.
TEST(ToolTip, ColoursComeFromTheOwnerThenTheThemeThenTheSystem)
{
    SetControlClock(TipClock);
    const COLORREF darkFace = RGB(32, 32, 32), lightText = RGB(240, 240, 240), edge = RGB(90, 90, 90);
    // CLR_NONE has two uses here: as ownFace the owner sets no colour, as border the edge is not
    // checked.
    struct Case {
        const char* name;
        ToolTipColors theme;
        COLORREF ownFace;
        COLORREF face, border;
    } cases[] = {
        {"the dark theme's", {darkFace, lightText, edge}, CLR_NONE, darkFace, edge},
        {"the owner's face over the theme's", {darkFace, lightText, edge}, RGB(255, 255, 225), RGB(255, 255, 225), edge},
        {"no theme: the system's", {}, CLR_NONE, GetSysColor(COLOR_WINDOW), CLR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the fixture is built, so the tip has the theme's colours from its start. They
        // are global and are cleared after the loop.
        SetToolTipThemeColors(c.theme);
        TipFixture f;
        if (c.ownFace != CLR_NONE)
            SendMessageW(f.tip, TTM_SETTIPBKCOLOR, c.ownFace, 0);
        f.Relay(WM_MOUSEMOVE, 20, 20);
        f.Wait(500);
        ASSERT_TRUE(f.Shown());
        // Paints now, as the pixels are read straight from the window's surface.
        UpdateWindow(f.tip);
        RECT r{};
        GetClientRect(f.tip, &r);
        cairo_surface_t* surface = GetWindowSurface(f.tip);
        ASSERT_NE(surface, nullptr);
        // Column 0 is the one-pixel edge and column 1 the first of the face. Half the height keeps
        // clear of the corners.
        EXPECT_EQ(testsupport::SurfacePixel(surface, 1, r.bottom / 2), c.face) << "the face inside the edge";
        if (c.border != CLR_NONE)
            EXPECT_EQ(testsupport::SurfacePixel(surface, 0, r.bottom / 2), c.border) << "the edge";
    }
    SetToolTipThemeColors(ToolTipColors{});
    SetControlClock(nullptr);
}
