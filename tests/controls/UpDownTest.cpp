// The up-down control's sequences: UDN_DELTAPOS (with its veto and a changed step) before the
// WM_VSCROLL SB_THUMBPOSITION that always follows, SB_ENDSCROLL at the release, the range in either
// direction, wrapping, the buddy's number and arrow keys, and the acceleration of a held button on
// the control clock.
#include "controls/NotifyRecorder.h"

#include "controls/CSpinButtonCtrl.h"
#include "controls/ControlClock.h"
#include "controls/ControlStyles.h"
#include "controls/UpDownControl.h"
#include "platform/base/LocaleData.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
constexpr int kUpDownId = 31, kBuddyId = 30;
// Stands in for the control clock and counts in milliseconds, so a test can hold a button for
// seconds without waiting. It is not set back between cases, so only differences between readings
// count.
DWORD g_upDownNow = 0;
DWORD UpDownClock() { return g_upDownNow; }

// Copies at most 63 characters plus the terminator; a longer text would be cut. The buffer starts
// zeroed, so a window without text gives an empty string.
std::u16string TextOfWindow(HWND hwnd)
{
    char16_t buffer[64] = {};
    GetWindowTextW(hwnd, buffer, 64);
    return buffer;
}

struct UpDownCase {
    const char* name;
    DWORD style;
    int low, high, start;
    // Left empty, the parent answers 0 and the step goes ahead. A nonzero result is the veto.
    std::function<LRESULT(NMHDR*)> answer;
    std::function<void(HWND updown, HWND buddy)> act;
    std::vector<int> deltas;   // the iDelta of each UDN_DELTAPOS
    // Messages from the up-down control alone, in order of arrival.
    std::vector<Heard> expected;
    // Checked twice, as the position and as the buddy's text. The text is compared with plain
    // digits, so a value of 1000 or more would fail on the thousands separator.
    int end;
};

// The control is 24 high, so y = 2 falls on the upper arrow and y = 20 in PressDown on the lower
// one.
void PressUp(HWND u) { SendMessageW(u, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 2)); }
void PressDown(HWND u) { SendMessageW(u, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 20)); }
void ReleaseButton(HWND u) { SendMessageW(u, WM_LBUTTONUP, 0, MAKELPARAM(4, 2)); }
} // namespace

TEST(UpDown, NotificationSequences)
{
    const Heard delta{WM_NOTIFY, kUpDownId, int(UDN_DELTAPOS)};
    // The last field is the position after the step, which is why a vetoed step from 5 still
    // expects at(5).
    auto at = [](int pos) { return Heard{WM_VSCROLL, kUpDownId, SB_THUMBPOSITION, pos}; };
    auto end = [](int pos) { return Heard{WM_VSCROLL, kUpDownId, SB_ENDSCROLL, pos}; };
    const UpDownCase cases[] = {
        {"up arrow steps towards the maximum", 0, 0, 10, 5, nullptr, [](HWND u, HWND) { PressUp(u); ReleaseButton(u); },
         {1}, {delta, at(6), end(6)}, 6},
        {"down arrow", 0, 0, 10, 5, nullptr, [](HWND u, HWND) { PressDown(u); ReleaseButton(u); }, {-1},
         {delta, at(4), end(4)}, 4},
        {"a range from 100 down to 0: up lowers", 0, 100, 0, 50, nullptr, [](HWND u, HWND) { PressUp(u); ReleaseButton(u); },
         {-1}, {delta, at(49), end(49)}, 49},
        {"a veto keeps the position, the scroll message still comes", 0, 0, 10, 5, [](NMHDR*) { return LRESULT(1); },
         [](HWND u, HWND) { PressUp(u); ReleaseButton(u); }, {1}, {delta, at(5), end(5)}, 5},
        {"the parent changes the step", 0, 0, 10, 5,
         [](NMHDR* h) {
             // The test's handler notes iDelta before it calls this answer, so the case lists a
             // delta of 1 although the position moves by 3, from 5 to 8.
             reinterpret_cast<NMUPDOWN*>(h)->iDelta = 3;
             return LRESULT(0);
         },
         [](HWND u, HWND) { PressUp(u); ReleaseButton(u); }, {1}, {delta, at(8), end(8)}, 8},
        {"the top of the range holds", 0, 0, 10, 10, nullptr, [](HWND u, HWND) { PressUp(u); ReleaseButton(u); }, {1},
         {delta, at(10), end(10)}, 10},
        {"UDS_WRAP goes round to the minimum", UDS_WRAP, 0, 10, 10, nullptr, [](HWND u, HWND) { PressUp(u); ReleaseButton(u); },
         {1}, {delta, at(0), end(0)}, 0},
        {"UDS_WRAP goes round to the maximum", UDS_WRAP, 0, 10, 0, nullptr, [](HWND u, HWND) { PressDown(u); ReleaseButton(u); },
         {-1}, {delta, at(10), end(10)}, 10},
        {"arrow keys in the buddy", UDS_ARROWKEYS, 0, 10, 5, nullptr,
         [](HWND, HWND b) {
             // Down and up make one complete press: 5 goes to 6 and the key's release brings
             // SB_ENDSCROLL. The two VK_DOWN messages that follow have no key up, so the expected
             // list stops at position 4 without an end message.
             SendMessageW(b, WM_KEYDOWN, VK_UP, 0);
             SendMessageW(b, WM_KEYUP, VK_UP, LPARAM(0xC0000001));
             SendMessageW(b, WM_KEYDOWN, VK_DOWN, 0);
             // Bit 30 says the key was already down, which marks an auto-repeat; it steps just
             // like the first press.
             SendMessageW(b, WM_KEYDOWN, VK_DOWN, LPARAM(1) << 30);
         },
         {1, -1, -1}, {delta, at(6), end(6), delta, at(5), delta, at(4)}, 4},
        {"without UDS_ARROWKEYS the buddy keeps its keys", 0, 0, 10, 5, nullptr,
         [](HWND, HWND b) { SendMessageW(b, WM_KEYDOWN, VK_UP, 0); }, {}, {}, 5},
        {"held, the step grows: 1, then 5 after 2 s, 20 after 5 s", 0, 0, 100, 5, nullptr,
         [](HWND u, HWND) {
             // The press itself steps 5 to 6. The timer messages then arrive 1000, 2500 and 5500
             // ms after it, giving steps of 1, 5 and 20 and positions 7, 12 and 32. The clock has
             // to move before each WM_TIMER, because the control picks the step from the time
             // elapsed when the message is handled.
             PressUp(u);
             g_upDownNow += 1000;
             SendMessageW(u, WM_TIMER, 1, 0);
             g_upDownNow += 1500;
             SendMessageW(u, WM_TIMER, 1, 0);
             g_upDownNow += 3000;
             SendMessageW(u, WM_TIMER, 1, 0);
             ReleaseButton(u);
         },
         {1, 1, 5, 20}, {delta, at(6), delta, at(7), delta, at(12), delta, at(32), end(32)}, 32},
        {"a disabled control does nothing", 0, 0, 10, 5, nullptr,
         [](HWND u, HWND) {
             // SendMessageW delivers mouse messages to a disabled window too, so it is the control
             // itself that has to ignore the press.
             EnableWindow(u, FALSE);
             PressUp(u);
             ReleaseButton(u);
         },
         {}, {}, 5},
    };
    SetControlClock(&UpDownClock);
    for (const UpDownCase& c : cases) {
        // Each case gets a new parent and new controls, so no position, range or held button
        // carries over.
        CNotifyRecorder parent;
        // The edit has to be added before the up-down control, since UDS_AUTOBUDDY takes the
        // window preceding it as the buddy.
        HWND buddy = parent.Add(WC_EDITW, u"", WS_BORDER, kBuddyId, RECT{10, 10, 110, 34});
        HWND updown = parent.Add(UPDOWN_CLASSW, u"", c.style | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, kUpDownId,
                                 RECT{0, 0, 17, 24});
        // The range goes first because UDM_SETPOS32 limits the position to the range in force.
        SendMessageW(updown, UDM_SETRANGE32, WPARAM(c.low), LPARAM(c.high));
        SendMessageW(updown, UDM_SETPOS32, 0, LPARAM(c.start));
        std::vector<int> deltas;
        // Records the step as the control proposed it, before the case's own answer can change it.
        parent.Answer() = [&](NMHDR* h) {
            if (h->code == UDN_DELTAPOS)
                deltas.push_back(reinterpret_cast<NMUPDOWN*>(h)->iDelta);
            return c.answer ? c.answer(h) : LRESULT(0);
        };
        // Drops whatever the setup above caused, so that only the messages from act are compared.
        parent.Received().clear();
        c.act(updown, buddy);
        std::vector<Heard> fromUpDown; // the buddy's own edit notifications aside
        for (const Heard& h : parent.Received())
            if (h.id == kUpDownId)
                fromUpDown.push_back(h);
        EXPECT_EQ(DescribeHeard(fromUpDown), DescribeHeard(c.expected)) << c.name;
        EXPECT_EQ(deltas, c.deltas) << c.name;
        EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, 0), c.end) << c.name;
        std::string end = std::to_string(c.end);
        EXPECT_EQ(TextOfWindow(buddy), std::u16string(end.begin(), end.end())) << c.name;
        // A press captures the mouse; after the release nothing may still hold it.
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
    }
    // The EXPECT checks do not leave the function on failure, so this line is reached and later
    // tests do not run on the fake clock.
    SetControlClock(nullptr);
}

TEST(UpDown, BuddyPlacementNumbersAndRanges)
{
    CNotifyRecorder parent;
    HWND buddy = parent.Add(WC_EDITW, u"", WS_BORDER, kBuddyId, RECT{10, 10, 110, 34});
    HWND updown = parent.Add(UPDOWN_CLASSW, u"", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, kUpDownId, RECT{0, 0, 17, 24});
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(updown, UDM_GETBUDDY, 0, 0)), buddy) << "the window before it";
    RECT b, u;
    GetWindowRect(buddy, &b);
    GetWindowRect(updown, &u);
    // A RECT is passed as two POINTs, its top left and bottom right corners, to turn screen
    // coordinates into the parent's.
    MapWindowPoints(nullptr, parent.Hwnd(), reinterpret_cast<POINT*>(&b), 2);
    MapWindowPoints(nullptr, parent.Hwnd(), reinterpret_cast<POINT*>(&u), 2);
    EXPECT_EQ(u.right, 110) << "inside the buddy's old rectangle, at its right";
    EXPECT_EQ(b.right, u.left + 1) << "their borders overlap";
    EXPECT_EQ(RectHeight(u), RectHeight(b));

    SendMessageW(updown, UDM_SETRANGE32, 0, 100000);
    SendMessageW(updown, UDM_SETPOS32, 0, 12345);
    EXPECT_EQ(TextOfWindow(buddy), u"12,345") << "thousands separated";
    SetWindowTextW(buddy, u"2,500");
    EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, 0), 2500) << "read back from the buddy";
    // Text that cannot be read leaves the last good position, 2500 from the read before, and
    // reports the failure through the BOOL in lParam.
    SetWindowTextW(buddy, u"abc");
    BOOL failed = FALSE;
    EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 2500);
    EXPECT_TRUE(failed) << "not a number";
    // The return value is the previous base, decimal. From here the buddy shows hexadecimal, so
    // 255 appears as 0x00FF.
    EXPECT_EQ(SendMessageW(updown, UDM_SETBASE, 16, 0), 10);
    SendMessageW(updown, UDM_SETPOS32, 0, 255);
    EXPECT_EQ(TextOfWindow(buddy), u"0x00FF");

    // The 16-bit form packs both limits into one value, and WORD(-5) is stored as 0xFFFB. Reading
    // the limits back through UDM_GETRANGE32 shows that the sign survives.
    SendMessageW(updown, UDM_SETRANGE, 0, MAKELONG(WORD(20), WORD(-5)));
    EXPECT_EQ(SendMessageW(updown, UDM_GETRANGE, 0, 0), MAKELONG(WORD(20), WORD(-5))) << "maximum low, minimum high";
    int low = 0, high = 0;
    SendMessageW(updown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 20);
    // The old position is still reported as 255 although the range now ends at 20: setting a range
    // does not move the position, while setting a position limits it, here from 99 to 20.
    EXPECT_EQ(SendMessageW(updown, UDM_SETPOS32, 0, 99), 255) << "the previous position";
    EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, 0), 20) << "kept within the range";

    CSpinButtonCtrl wrapper;
    wrapper.Attach(updown);
    // Each entry is a number of seconds held and the step from then on: 2 at once, 10 after one
    // second.
    UDACCEL accel[] = {{0, 2}, {1, 10}};
    EXPECT_TRUE(wrapper.SetAccel(2, accel));
    // There is room for three entries but only two were set, so the returned count is 2.
    UDACCEL back[3] = {};
    EXPECT_EQ(SendMessageW(updown, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(back)), 2);
    EXPECT_EQ(back[1].nInc, 10u);
    // The window belongs to the parent, so the wrapper gives up the handle before its destructor
    // runs.
    wrapper.Detach();
}

// The buddy's digit groups are the locale's: "." in German, none at all with UDS_NOTHOUSANDS, and
// a number written with them is read back.
TEST(UpDown, TheBuddysThousandsSeparatorIsTheLocales)
{
    const struct {
        const char* locale;
        DWORD style;
        const char16_t* shown;
    } cases[] = {
        {"en-US", 0, u"12,345"},
        {"de-DE", 0, u"12.345"},
        {"de-DE", UDS_NOTHOUSANDS, u"12345"},
        {"en-US", UDS_NOTHOUSANDS, u"12345"},
    };
    for (const auto& c : cases) {
        platform::SetUserLocaleOverride(c.locale);
        CNotifyRecorder parent;
        HWND buddy = parent.Add(WC_EDITW, u"", WS_BORDER, kBuddyId, RECT{10, 10, 110, 34});
        HWND updown = parent.Add(UPDOWN_CLASSW, u"", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | c.style, kUpDownId,
                                 RECT{0, 0, 17, 24});
        SendMessageW(updown, UDM_SETRANGE32, 0, 100000);
        SendMessageW(updown, UDM_SETPOS32, 0, 12345);
        EXPECT_EQ(TextOfWindow(buddy), std::u16string(c.shown)) << c.locale << " " << c.style;
        // Moving to 7 first means the 12345 read below can only come from parsing the buddy's
        // text, not from the position set earlier.
        SendMessageW(updown, UDM_SETPOS32, 0, 7);
        SetWindowTextW(buddy, c.shown);
        EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, 0), 12345) << c.locale << " " << c.style;
        platform::SetUserLocaleOverride("");
    }
}
