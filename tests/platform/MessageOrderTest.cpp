/*
 * Checks the exact order in which windows receive their messages, and how window procedures and
 * properties behave along the way. The first tests are tables of cases: each prepares windows,
 * performs one action and compares the recorded messages with an expected sequence written in
 * terms of window roles. The later tests register classes with small procedures that write what
 * they see into globals, which each test resets before the action it checks. Only the messages a
 * table asks to watch can appear in its sequences.
 */
#include "platform/window/MessageCore.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::CMessageRecorder;
using testsupport::RecordedMessage;
using testsupport::SequenceText;

namespace {
// The windows a sequence speaks of.
struct Windows {
    // Each handle stays null unless the case makes that window, and the cleanup in RunCases relies
    // on this.
    HWND top = nullptr;   // an overlapped window, with the frame
    HWND other = nullptr; // a second one
    HWND child = nullptr; // a child of top
};

// The expected sequences are written before any window exists, so they name roles, which Expand
// turns into handles once the case has run.
enum Who { Top, Other, Child };

struct Step {
    Who who;
    UINT message;
};

// One row of a table. Both functions get the same Windows, so act can use the handles that setUp
// stored.
struct OrderCase {
    const char* name;
    std::function<void(CMessageRecorder&, Windows&)> setUp; // not recorded
    std::function<void(CMessageRecorder&, Windows&)> act;
    std::vector<Step> expected;
};

std::vector<RecordedMessage> Expand(const Windows& w, const std::vector<Step>& steps)
{
    std::vector<RecordedMessage> out;
    for (const Step& s : steps)
        out.push_back(RecordedMessage{s.who == Top ? w.top : s.who == Other ? w.other : w.child, s.message});
    return out;
}

// Runs each case with a recorder and windows of its own. All three windows are gone before the
// next case starts, which cases such as showing the application's first window depend on.
void RunCases(std::initializer_list<UINT> watched, const std::vector<OrderCase>& cases)
{
    for (const OrderCase& c : cases) {
        CMessageRecorder recorder(watched);
        Windows w;
        c.setUp(recorder, w);
        // Pumping before clearing lets messages still queued by the preparation arrive now, so
        // they aren't counted as part of the action.
        CMessageRecorder::Pump();
        recorder.Clear();
        c.act(recorder, w);
        // Handles what the action left in the queue before the recorded sequence is compared.
        CMessageRecorder::Pump();
        auto names = {std::pair{w.top, "top"}, std::pair{w.other, "other"}, std::pair{w.child, "child"}};
        // Comparing texts makes a failure print both sequences with window names instead of
        // handles. EXPECT lets the remaining cases run.
        EXPECT_EQ(SequenceText(recorder.Messages(), names), SequenceText(Expand(w, c.expected), names)) << c.name;
        // The action may have destroyed some of these already, hence the IsWindow check. The child
        // comes before its parent.
        for (HWND h : {w.child, w.other, w.top})
            if (h && IsWindow(h))
                DestroyWindow(h);
        CMessageRecorder::Pump();
    }
}

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW;
// These are edges, not a position and a size: kTopRect is 300 wide and 200 high at (100, 100). The
// "no change" case in Sizing repeats those numbers and has to follow any change made here.
constexpr RECT kTopRect{100, 100, 400, 300};
constexpr RECT kOtherRect{500, 100, 800, 300};
constexpr RECT kChildRect{10, 10, 110, 60};

// For cases in which the creation itself is the action to be recorded.
void Nothing(CMessageRecorder&, Windows&) {}

// The top window has to be made first, because it is the child's parent.
void ShownTopWithChild(CMessageRecorder& r, Windows& w)
{
    w.top = r.Create(kOverlapped | WS_VISIBLE, nullptr, kTopRect);
    w.child = r.Create(WS_CHILD | WS_VISIBLE, w.top, kChildRect);
}
} // namespace

TEST(MessageOrder, CreationAndShowing)
{
    // On showing, the activation and focus messages fall between WM_WINDOWPOSCHANGING and
    // WM_WINDOWPOSCHANGED; on hiding, they come after both. An overlapped window gets its first
    // WM_SIZE and WM_MOVE when it is shown, while a pop-up or a child gets them during creation.
    RunCases({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
              WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE},
             {
                 {"hidden overlapped window: sized only when first shown", Nothing,
                  [](CMessageRecorder& r, Windows& w) { w.top = r.Create(kOverlapped, nullptr, kTopRect); },
                  {{Top, WM_GETMINMAXINFO}, {Top, WM_NCCREATE}, {Top, WM_NCCALCSIZE}, {Top, WM_CREATE}}},
                 {"showing it, the application's first window",
                  [](CMessageRecorder& r, Windows& w) { w.top = r.Create(kOverlapped, nullptr, kTopRect); },
                  [](CMessageRecorder&, Windows& w) { ShowWindow(w.top, SW_SHOW); },
                  {{Top, WM_SHOWWINDOW}, {Top, WM_WINDOWPOSCHANGING}, {Top, WM_ACTIVATEAPP}, {Top, WM_NCACTIVATE},
                   {Top, WM_ACTIVATE}, {Top, WM_SETFOCUS}, {Top, WM_WINDOWPOSCHANGED}, {Top, WM_SIZE},
                   {Top, WM_MOVE}}},
                 {"a visible overlapped window", Nothing,
                  [](CMessageRecorder& r, Windows& w) { w.top = r.Create(kOverlapped | WS_VISIBLE, nullptr, kTopRect); },
                  {{Top, WM_GETMINMAXINFO}, {Top, WM_NCCREATE}, {Top, WM_NCCALCSIZE}, {Top, WM_CREATE},
                   {Top, WM_SHOWWINDOW}, {Top, WM_WINDOWPOSCHANGING}, {Top, WM_ACTIVATEAPP}, {Top, WM_NCACTIVATE},
                   {Top, WM_ACTIVATE}, {Top, WM_SETFOCUS}, {Top, WM_WINDOWPOSCHANGED}, {Top, WM_SIZE},
                   {Top, WM_MOVE}}},
                 {"a pop-up is sized at once",
                  Nothing,
                  [](CMessageRecorder& r, Windows& w) { w.top = r.Create(WS_POPUP, nullptr, kTopRect); },
                  {{Top, WM_NCCREATE}, {Top, WM_NCCALCSIZE}, {Top, WM_CREATE}, {Top, WM_SIZE}, {Top, WM_MOVE}}},
                 {"a visible child",
                  [](CMessageRecorder& r, Windows& w) { w.top = r.Create(kOverlapped | WS_VISIBLE, nullptr, kTopRect); },
                  [](CMessageRecorder& r, Windows& w) { w.child = r.Create(WS_CHILD | WS_VISIBLE, w.top, kChildRect); },
                  {{Child, WM_NCCREATE}, {Child, WM_NCCALCSIZE}, {Child, WM_CREATE}, {Child, WM_SIZE}, {Child, WM_MOVE},
                   {Child, WM_SHOWWINDOW}, {Child, WM_WINDOWPOSCHANGING}, {Child, WM_WINDOWPOSCHANGED}}},
                 {"hiding the only window deactivates the application after the change",
                  ShownTopWithChild,
                  [](CMessageRecorder&, Windows& w) { ShowWindow(w.top, SW_HIDE); },
                  {{Top, WM_SHOWWINDOW}, {Top, WM_WINDOWPOSCHANGING}, {Top, WM_WINDOWPOSCHANGED}, {Top, WM_NCACTIVATE},
                   {Top, WM_ACTIVATE}, {Top, WM_ACTIVATEAPP}}},
             });
}

TEST(MessageOrder, Sizing)
{
    // A change of both place and size sends WM_MOVE before WM_SIZE, the reverse of the order at
    // creation and first showing. Only the top window is asked for its size limits; a child goes
    // straight to WM_NCCALCSIZE.
    RunCases({WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE},
             {
                 {"size", ShownTopWithChild,
                  [](CMessageRecorder&, Windows& w) {
                      // SWP_NOMOVE makes the two zeros meaningless, so only the size changes, from
                      // 300 x 200 to 350 x 250.
                      SetWindowPos(w.top, nullptr, 0, 0, 350, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                  },
                  {{Top, WM_WINDOWPOSCHANGING}, {Top, WM_GETMINMAXINFO}, {Top, WM_NCCALCSIZE},
                   {Top, WM_WINDOWPOSCHANGED}, {Top, WM_SIZE}}},
                 {"move", ShownTopWithChild,
                  [](CMessageRecorder&, Windows& w) {
                      // SWP_NOSIZE makes the zero width and height meaningless. With the size
                      // unchanged, neither WM_GETMINMAXINFO nor WM_NCCALCSIZE is expected.
                      SetWindowPos(w.top, nullptr, 120, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                  },
                  {{Top, WM_WINDOWPOSCHANGING}, {Top, WM_WINDOWPOSCHANGED}, {Top, WM_MOVE}}},
                 {"both, and a child's size asks no limits", ShownTopWithChild,
                  [](CMessageRecorder&, Windows& w) {
                      MoveWindow(w.top, 50, 60, 320, 240, TRUE);
                      MoveWindow(w.child, 5, 5, 90, 30, TRUE);
                  },
                  {{Top, WM_WINDOWPOSCHANGING}, {Top, WM_GETMINMAXINFO}, {Top, WM_NCCALCSIZE},
                   {Top, WM_WINDOWPOSCHANGED}, {Top, WM_MOVE}, {Top, WM_SIZE}, {Child, WM_WINDOWPOSCHANGING},
                   {Child, WM_NCCALCSIZE}, {Child, WM_WINDOWPOSCHANGED}, {Child, WM_MOVE}, {Child, WM_SIZE}}},
                 {"no change sends no size or move (the limits are asked before the change is known)",
                  ShownTopWithChild, [](CMessageRecorder&, Windows& w) { MoveWindow(w.top, 100, 100, 300, 200, TRUE); },
                  {{Top, WM_WINDOWPOSCHANGING}, {Top, WM_GETMINMAXINFO}, {Top, WM_WINDOWPOSCHANGED}}},
             });
}

TEST(MessageOrder, ActivationAndFocus)
{
    // Leaves top active, because it is shown last, with the focus in its child. The order of
    // creation matters: made the other way round, other would be the active window and the
    // expected sequences wouldn't fit.
    auto twoTops = [](CMessageRecorder& r, Windows& w) {
        w.other = r.Create(kOverlapped | WS_VISIBLE, nullptr, kOtherRect);
        ShownTopWithChild(r, w);
        SetFocus(w.child);
    };
    // Both windows belong to the same application, so WM_ACTIVATEAPP is watched but expected in
    // none of these cases. In each change of the active window, the deactivation and activation
    // pairs come before the focus moves.
    RunCases({WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS},
             {
                 {"activating another window: the old one first, then the focus (KILLFOCUS before SETFOCUS)", twoTops,
                  [](CMessageRecorder&, Windows& w) { SetActiveWindow(w.other); },
                  {{Top, WM_NCACTIVATE}, {Top, WM_ACTIVATE}, {Other, WM_NCACTIVATE}, {Other, WM_ACTIVATE},
                   {Child, WM_KILLFOCUS}, {Other, WM_SETFOCUS}}},
                 {"the focus inside the active window", twoTops,
                  [](CMessageRecorder&, Windows& w) { SetFocus(w.top); },
                  {{Child, WM_KILLFOCUS}, {Top, WM_SETFOCUS}}},
                 {"the focus into another window activates it first", twoTops,
                  [](CMessageRecorder&, Windows& w) { SetFocus(w.other); },
                  {{Top, WM_NCACTIVATE}, {Top, WM_ACTIVATE}, {Other, WM_NCACTIVATE}, {Other, WM_ACTIVATE},
                   {Child, WM_KILLFOCUS}, {Other, WM_SETFOCUS}}},
                 {"hiding the active window activates the next one", twoTops,
                  [](CMessageRecorder&, Windows& w) { ShowWindow(w.top, SW_HIDE); },
                  {{Top, WM_NCACTIVATE}, {Top, WM_ACTIVATE}, {Other, WM_NCACTIVATE}, {Other, WM_ACTIVATE},
                   {Child, WM_KILLFOCUS}, {Other, WM_SETFOCUS}}},
                 {"activating the active window again sends nothing", twoTops,
                  [](CMessageRecorder&, Windows& w) { SetActiveWindow(w.top); }, {}},
             });
}

TEST(MessageOrder, Destruction)
{
    // Destroying the shown top window is expected to hide it without a WM_SHOWWINDOW, while the
    // shown child does get one. WM_ACTIVATEAPP appears in the first case because no other window
    // is left to activate.
    RunCases({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
              WM_SETFOCUS, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY},
             {
                 {"the active window with the focus in its child: hidden, deactivated, then destroyed top down and "
                  "freed bottom up",
                  [](CMessageRecorder& r, Windows& w) {
                      ShownTopWithChild(r, w);
                      // Puts the focus below the window being destroyed, so the sequence shows
                      // when the child loses it: after the deactivation and before the first
                      // WM_DESTROY.
                      SetFocus(w.child);
                  },
                  [](CMessageRecorder&, Windows& w) { DestroyWindow(w.top); },
                  {{Top, WM_WINDOWPOSCHANGING}, {Top, WM_WINDOWPOSCHANGED}, {Top, WM_NCACTIVATE}, {Top, WM_ACTIVATE},
                   {Top, WM_ACTIVATEAPP}, {Child, WM_KILLFOCUS}, {Top, WM_DESTROY}, {Child, WM_DESTROY},
                   {Child, WM_NCDESTROY}, {Top, WM_NCDESTROY}}},
                 {"a child with the focus gives it to its parent",
                  [](CMessageRecorder& r, Windows& w) {
                      ShownTopWithChild(r, w);
                      // Here the parent survives, so it receives the focus, and it does so before
                      // the child gets WM_DESTROY.
                      SetFocus(w.child);
                  },
                  [](CMessageRecorder&, Windows& w) { DestroyWindow(w.child); },
                  {{Child, WM_SHOWWINDOW}, {Child, WM_WINDOWPOSCHANGING}, {Child, WM_WINDOWPOSCHANGED},
                   {Child, WM_KILLFOCUS}, {Top, WM_SETFOCUS}, {Child, WM_DESTROY}, {Child, WM_NCDESTROY}}},
                 {"a hidden window only hears of its end",
                  [](CMessageRecorder& r, Windows& w) { w.top = r.Create(kOverlapped, nullptr, kTopRect); },
                  [](CMessageRecorder&, Windows& w) { DestroyWindow(w.top); },
                  {{Top, WM_DESTROY}, {Top, WM_NCDESTROY}}},
             });
}

namespace {
// The unnamed namespace keeps this function local to its source file, so it can share its name
// with a helper in another test file without a clash.
void RegisterTestClass(LPCWSTR name, WNDPROC procedure)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

std::vector<std::string> g_calls;
// The procedure that each subclass replaced and passes messages on to. Each has to be set before
// its subclass receives a message, since the subclass calls through it for every message.
WNDPROC g_underOuter = nullptr;
WNDPROC g_underInner = nullptr;
constexpr UINT kProbe = WM_USER + 7;

// Notes its call before passing the message down and changes the result on the way back, so both
// directions of the chain can be checked. Other messages pass through unchanged.
LRESULT InnerSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe)
        g_calls.push_back("inner");
    LRESULT result = CallWindowProcW(g_underInner, hwnd, message, wParam, lParam);
    return message == kProbe ? result + 10 : result;
}

LRESULT OuterSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe)
        g_calls.push_back("outer");
    LRESULT result = CallWindowProcW(g_underOuter, hwnd, message, wParam, lParam);
    // Doubling after the inner level has added 10 makes the order show in the number: (1 + 10) * 2
    // is 22, while the levels swapped would give 1 * 2 + 10 = 12.
    return message == kProbe ? result * 2 : result;
}

// The end of the chain: it answers the probe with 1 itself and leaves everything else to the
// default procedure.
LRESULT AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe) {
        g_calls.push_back("class");
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(MessageOrder, SubclassChainsCallThroughEveryLevel)
{
    RegisterTestClass(u"QrvnSubclassed", AnsweringProc);
    HWND w = CreateWindowExW(0, u"QrvnSubclassed", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // SetWindowLongPtrW returns the procedure it replaces, which is the next one to call. The
    // inner level has to go on first, so that the outer one finds it in place and wraps it.
    g_underInner = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InnerSubclass)));
    g_underOuter = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OuterSubclass)));
    EXPECT_EQ(g_underInner, AnsweringProc);
    EXPECT_EQ(g_underOuter, InnerSubclass);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(OuterSubclass));
    const struct { const char* how; std::function<LRESULT()> deliver; } ways[] = {
        {"sent", [&] { return SendMessageW(w, kProbe, 0, 0); }},
        {"dispatched", [&] {
             // The message is built by hand and never passes through the queue. DispatchMessageW
             // returns the window procedure's result, so both ways of delivery can be held to the
             // same answer.
             MSG msg{w, kProbe, 0, 0, 0, {0, 0}};
             return DispatchMessageW(&msg);
         }},
    };
    for (const auto& way : ways) {
        g_calls.clear();
        EXPECT_EQ(way.deliver(), (1 + 10) * 2) << way.how;
        EXPECT_EQ(g_calls, (std::vector<std::string>{"outer", "inner", "class"})) << way.how;
    }
    // Taking the outer level off leaves the inner one working.
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_underOuter));
    g_calls.clear();
    // Without the doubling level, the class's 1 plus 10 remains.
    EXPECT_EQ(SendMessageW(w, kProbe, 0, 0), 11);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"inner", "class"}));
    DestroyWindow(w);
}

namespace {
struct PropertySighting {
    std::string when;
    HANDLE value;
};
std::vector<PropertySighting> g_sightings;

// Reads the property in both destruction messages. The two spellings differ in case from one
// another, so the lookups also depend on names comparing without case.
LRESULT PropertyWatchingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        g_sightings.push_back({"WM_DESTROY", GetPropW(hwnd, u"Owner")});
    if (message == WM_NCDESTROY)
        g_sightings.push_back({"WM_NCDESTROY", GetPropW(hwnd, u"OWNER")});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::vector<std::pair<std::u16string, HANDLE>> g_listed;
BOOL ListProperty(HWND, LPCWSTR name, HANDLE data)
{
    auto value = reinterpret_cast<uintptr_t>(name);
    // A value below 0x10000 is an atom, not a pointer, and must not be read as a string. It is
    // written as # and one character, so 7 becomes "#7"; this gives digits only for atoms from 0
    // to 9.
    g_listed.emplace_back(value < 0x10000 ? u"#" + std::u16string(1, char16_t(u'0' + value)) : std::u16string(name), data);
    // TRUE asks for the next property, and the last value returned here becomes the result of
    // EnumPropsW.
    return TRUE;
}
} // namespace

TEST(MessageOrder, PropertiesLiveUntilNcDestroy)
{
    RegisterTestClass(u"QrvnPropertyWatcher", PropertyWatchingProc);
    HWND w = CreateWindowExW(0, u"QrvnPropertyWatcher", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HANDLE owner = reinterpret_cast<HANDLE>(uintptr_t(0x1234));
    HANDLE other = reinterpret_cast<HANDLE>(uintptr_t(0x5678));
    // -1 means that the callback was never called, as opposed to the TRUE or FALSE that it
    // returns.
    EXPECT_EQ(EnumPropsW(w, ListProperty), -1) << "no properties yet";
    ASSERT_TRUE(SetPropW(w, u"Owner", owner));
    // The small number in place of a string pointer names the property by atom, the second form
    // that ListProperty has to handle.
    ASSERT_TRUE(SetPropW(w, reinterpret_cast<LPCWSTR>(uintptr_t(7)), other));
    ASSERT_TRUE(SetPropW(w, u"Gone", other));
    EXPECT_EQ(GetPropW(w, u"owner"), owner) << "names compare without case";
    EXPECT_EQ(RemovePropW(w, u"Gone"), other);
    EXPECT_EQ(GetPropW(w, u"Gone"), nullptr);
    g_listed.clear();
    EXPECT_EQ(EnumPropsW(w, ListProperty), TRUE);
    EXPECT_EQ(g_listed, (std::vector<std::pair<std::u16string, HANDLE>>{{u"Owner", owner}, {u"#7", other}}));
    g_sightings.clear();
    DestroyWindow(w);
    // Stops the test here if a message was missed, because the lines below index both entries.
    ASSERT_EQ(g_sightings.size(), 2u);
    EXPECT_EQ(g_sightings[0].value, owner);
    EXPECT_EQ(g_sightings[1].value, owner) << g_sightings[1].when;
    EXPECT_EQ(GetPropW(w, u"Owner"), nullptr);
}

namespace {
// The value (-1, -1) stands for "no WM_MOVE seen yet"; the tested positions are all positive, so
// it can't be taken for one.
POINT g_moved{-1, -1};

LRESULT MoveWatchingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word holds x and the high word y. Casting to int16_t keeps the sign, so a word of
    // 0xFFFF reads as -1 and not as 65535.
    if (message == WM_MOVE)
        g_moved = POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(MessageOrder, TheFirstMoveGivesTheClientAreasOriginInTheParentsClientCoordinates)
{
    RegisterTestClass(u"QrvnMoveWatcher", MoveWatchingProc);
    g_moved = POINT{-1, -1};
    HWND top = CreateWindowExW(0, u"QrvnMoveWatcher", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    POINT client{0, 0};
    // Turns the client area's corner into screen coordinates, which is what WM_MOVE reports for a
    // window without a parent.
    ClientToScreen(top, &client);
    // The window's top edge is at 100, so a client area starting there too would mean that the
    // frame had been left out.
    EXPECT_GT(client.y, 100) << "below the caption";
    EXPECT_EQ(g_moved.x, client.x);
    EXPECT_EQ(g_moved.y, client.y);
    // Clears the top window's position, so the values checked next can only come from the child.
    g_moved = POINT{-1, -1};
    // The child has no frame, so its client area starts at the (10, 20) it was given, measured in
    // the parent's client area and not on the screen. Its handle isn't kept, because destroying
    // top takes the child along.
    CreateWindowExW(0, u"QrvnMoveWatcher", u"", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(g_moved.x, 10);
    EXPECT_EQ(g_moved.y, 20);
    DestroyWindow(top);
}
