// The combo box: notification sequences of the open list's mouse pick, Escape, Enter, arrows and
// type-ahead; the open list under raw pointer input (a quick press, the press after a choice); the
// field height by CB_SETITEMHEIGHT -1; the edit and list reachable and subclassable.
#include "controls/ControlTestParent.h"

#include "controls/ComboBoxControl.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace controlstest;

namespace {
constexpr int kCombo = 70;

// A combo box with five items and the focus, inside a recording parent. The notes are cleared
// last, so a test sees neither the filling nor the first focus change. The item order fixes the
// indices the tests expect, from apple at 0 to elderberry at 4.
struct ComboFixture {
    CTestParent parent;
    HWND combo;
    // The structure's size has to be filled in before GetComboBoxInfo is called; the call then
    // supplies the handles of the list and, for an editable combo, the edit.
    COMBOBOXINFO info{sizeof(COMBOBOXINFO)};
    explicit ComboFixture(DWORD style)
    {
        combo = parent.Add(WC_COMBOBOXW, u"", style | WS_VSCROLL, kCombo, RECT{10, 10, 200, 200});
        for (const char16_t* s : {u"apple", u"banana", u"cherry", u"date", u"elderberry"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        GetComboBoxInfo(combo, &info);
        SetFocus(combo);
        parent.Notes().clear();
    }
    // Gives a y position two pixels into a row of the open list: with rows 16 high, index 2 gives
    // 34. It counts from the first row, so it holds only while the list is not scrolled.
    int Row(int index) const { return int(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0)) * index + 2; }
};

// Turns bare notification codes into notes that carry the combo's id, in the given order.
std::vector<Note> Codes(std::initializer_list<WORD> codes)
{
    std::vector<Note> notes;
    for (WORD c : codes)
        notes.push_back({kCombo, c});
    return notes;
}
} // namespace

// Each row gets a fresh drop-down list with nothing selected, so an expected selection of -1 means
// that the action left it alone.
TEST(ComboBox, NotificationSequences)
{
    const struct { const char* name; std::function<void(ComboFixture&)> act; std::vector<Note> expected; int selection; } cases[] = {
        {"a mouse pick in the open list",
         [](ComboFixture& f) {
             // The first press and release, on the field, open the list; the second pair goes
             // straight to the list window and picks row 2. The selection change is reported last,
             // after the list has closed.
             MouseDown(f.combo, 5, 5);
             MouseUp(f.combo, 5, 5);
             MouseDown(f.info.hwndList, 10, f.Row(2));
             MouseUp(f.info.hwndList, 10, f.Row(2));
         },
         Codes({CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}), 2},
        {"Escape undoes what the keys picked in the open list",
         [](ComboFixture& f) { KeyPress(f.combo, VK_F4); KeyPress(f.combo, VK_DOWN); KeyPress(f.combo, VK_ESCAPE); },
         Codes({CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}), -1},
        {"Enter keeps it",
         [](ComboFixture& f) { KeyPress(f.combo, VK_F4); KeyPress(f.combo, VK_DOWN); KeyPress(f.combo, VK_RETURN); },
         Codes({CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}), 0},
        {"a release outside the list cancels",
         [](ComboFixture& f) {
             // The press lands on row 1, but the release at y 5000 is far below the list, so the
             // pick is cancelled and the selection stays at -1.
             SendMessageW(f.combo, CB_SHOWDROPDOWN, TRUE, 0);
             MouseDown(f.info.hwndList, 10, f.Row(1));
             MouseUp(f.info.hwndList, 10, 5000);
         },
         Codes({CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}), -1},
        {"CB_SETCURSEL tells nothing", [](ComboFixture& f) { SendMessageW(f.combo, CB_SETCURSEL, 3, 0); }, {}, 3},
        {"arrows in the closed field", [](ComboFixture& f) { KeyPress(f.combo, VK_DOWN); KeyPress(f.combo, VK_DOWN); },
         Codes({CBN_SELCHANGE, CBN_SELCHANGE}), 1},
        {"type-ahead", [](ComboFixture& f) { SendMessageW(f.combo, WM_CHAR, u'd', 0); }, Codes({CBN_SELCHANGE}), 3},
        {"losing the focus closes the list", [](ComboFixture& f) {
             // Moving the focus away closes the list with CBN_SELENDOK and not with a cancel. As
             // no item was picked, no CBN_SELCHANGE follows, and CBN_KILLFOCUS comes after the
             // closing.
             SendMessageW(f.combo, CB_SHOWDROPDOWN, TRUE, 0);
             SetFocus(f.parent.Hwnd());
         }, Codes({CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_KILLFOCUS}), -1},
    };
    for (const auto& c : cases) {
        ComboFixture f(CBS_DROPDOWNLIST);
        c.act(f);
        EXPECT_EQ(Describe(f.parent.Notes()), Describe(c.expected)) << c.name;
        EXPECT_EQ(SendMessageW(f.combo, CB_GETCURSEL, 0, 0), c.selection) << c.name;
        // No row may leave the list open. The combo's own state and the visibility of the list
        // window are checked separately, because one could change without the other.
        EXPECT_FALSE(SendMessageW(f.combo, CB_GETDROPPEDSTATE, 0, 0)) << c.name;
        EXPECT_FALSE(IsWindowVisible(f.info.hwndList)) << c.name;
    }
}

// Checks the list window's styles and then its place: directly under the field, flush with its
// left edge.
TEST(ComboBox, TheListIsATopMostPopUpAsWideAsAsked)
{
    ComboFixture f(CBS_DROPDOWNLIST);
    EXPECT_FALSE(GetWindowLongPtrW(f.info.hwndList, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(GetWindowLongPtrW(f.info.hwndList, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(f.info.hwndItem, nullptr) << "a drop-down list has no edit";
    EXPECT_FALSE(GetWindowLongPtrW(f.combo, GWL_STYLE) & WS_VSCROLL) << "the scroll bar is the list's";
    // The width of 400 is well beyond the field's 190, so a list that merely followed the field
    // would fail.
    SendMessageW(f.combo, CB_SETDROPPEDWIDTH, 400, 0);
    SendMessageW(f.combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT field, list;
    GetWindowRect(f.combo, &field);
    GetWindowRect(f.info.hwndList, &list);
    EXPECT_EQ(RectWidth(list), 400);
    EXPECT_EQ(list.top, field.bottom);
    EXPECT_EQ(list.left, field.left);
    SendMessageW(f.combo, CB_SHOWDROPDOWN, FALSE, 0);
}

namespace {
constexpr int kBesideEdit = 71;

// Dispatches until the queue is empty, including messages that the handlers add meanwhile.
void PumpInput()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Route(PointerEvent::Kind kind, POINT screen) { RouteInputEvent(PointerEvent{kind, 0, screen, 0, 0}); }

// A click as the display delivers it: the pointer arrives and the button goes down and up before the
// program looks at its queue.
void QuickClick(POINT screen)
{
    Route(PointerEvent::Move, screen);
    Route(PointerEvent::Press, screen);
    Route(PointerEvent::Release, screen);
    PumpInput();
}

POINT ScreenMiddle(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Gives a screen point inside an item's row, 10 pixels from its left edge. The result depends on
// where the list window stands, so it is computed after the list has been dropped.
POINT ScreenOfItem(HWND list, int index)
{
    RECT row{};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&row));
    POINT p{row.left + 10, (row.top + row.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
}

// The combo box and an edit beside it, in a window the pointer reaches through the window core.
struct RawComboFixture : ComboFixture {
    HWND beside;
    // Adding the edit can leave messages behind, so the queue is emptied before the focus returns
    // to the combo and the notes are cleared.
    RawComboFixture() : ComboFixture(CBS_DROPDOWNLIST)
    {
        beside = parent.Add(WC_EDITW, u"", ES_AUTOHSCROLL, kBesideEdit, RECT{220, 10, 380, 34});
        PumpInput();
        SetFocus(combo);
        parent.Notes().clear();
    }
    // Runs before the base part destroys the windows: it closes the list, gives up the capture and
    // empties the queue, so no input is left for the next test.
    ~RawComboFixture()
    {
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        ReleaseCapture();
        PumpInput();
    }
    // Drops the list by a click on the field and moves the pointer over an item, each seen by the
    // program before the next.
    void DropAndHover(int hovered)
    {
        QuickClick(ScreenMiddle(combo));
        // A failed ASSERT returns only from this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        Route(PointerEvent::Move, ScreenOfItem(info.hwndList, hovered));
        PumpInput();
    }
    int Selection() const { return int(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
};
} // namespace

// The pointer rests on item 1, then moves, presses and releases on item 3 before the queue is
// read. The choice must come from the press's own position, so 3 is expected and not 1.
TEST(ComboBox, AQuickPressPicksTheItemUnderItNotTheLastHovered)
{
    RawComboFixture f;
    f.DropAndHover(1);
    QuickClick(ScreenOfItem(f.info.hwndList, 3));
    EXPECT_EQ(f.Selection(), 3);
    EXPECT_EQ(Describe(f.parent.Notes()), Describe(Codes({CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})));
    EXPECT_FALSE(SendMessageW(f.combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(f.info.hwndList));
    EXPECT_EQ(GetFocus(), f.combo) << "the list takes neither the activation nor the focus";
}

// Picks an item with the raw pointer and then clicks elsewhere, to show that the closed list no
// longer takes presses meant for other windows.
TEST(ComboBox, AfterAChoiceTheNextPressesGoWhereTheyAre)
{
    RawComboFixture f;
    f.DropAndHover(2);
    QuickClick(ScreenOfItem(f.info.hwndList, 2));
    ASSERT_EQ(f.Selection(), 2);
    EXPECT_EQ(GetCapture(), nullptr) << "the closed list holds no capture";
    f.parent.Notes().clear();

    // A press in the edit beside focuses it; presses far from the combo (its window's empty corner,
    // above and below where the list was) change nothing of the combo.
    QuickClick(ScreenMiddle(f.beside));
    EXPECT_EQ(GetFocus(), f.beside) << "the press was not swallowed";
    RECT window;
    GetWindowRect(f.parent.Hwnd(), &window);
    for (POINT far : {POINT{window.right - 20, window.bottom - 20}, POINT{window.left + 20, window.bottom - 20}}) {
        QuickClick(far);
        EXPECT_EQ(f.Selection(), 2) << far.x << "," << far.y;
    }
    EXPECT_FALSE(SendMessageW(f.combo, CB_GETDROPPEDSTATE, 0, 0));
    // The combo may report only the loss of the focus, followed by the edit gaining it; a note
    // caused by the two far clicks would make the lists differ.
    std::vector<Note> expected = Codes({CBN_KILLFOCUS});
    expected.push_back({kBesideEdit, EN_SETFOCUS});
    EXPECT_EQ(Describe(f.parent.Notes()), Describe(expected));
}

// Index -1 addresses the field and 0 a row of the list. Raising the field from, say, 18 to 28 must
// make the whole window 10 higher, whatever its borders add.
TEST(ComboBox, ItemHeightMinusOneSetsTheFieldHeight)
{
    ComboFixture f(CBS_DROPDOWNLIST);
    RECT before;
    GetWindowRect(f.combo, &before);
    int item = int(SendMessageW(f.combo, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    SendMessageW(f.combo, CB_SETITEMHEIGHT, WPARAM(-1), item + 10);
    RECT after;
    GetWindowRect(f.combo, &after);
    EXPECT_EQ(RectHeight(after), RectHeight(before) + 10);
    EXPECT_EQ(SendMessageW(f.combo, CB_GETITEMHEIGHT, WPARAM(-1), 0), item + 10);
    EXPECT_NE(SendMessageW(f.combo, CB_GETITEMHEIGHT, 0, 0), item + 10) << "the list's rows keep theirs";
}

namespace {
// A window procedure is a plain function without a context argument, so the previous procedure and
// the characters seen are kept in globals. They serve one subclassed edit at a time.
WNDPROC g_editProc = nullptr;
std::vector<WPARAM> g_seenChars;
LRESULT SubclassedEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR)
        g_seenChars.push_back(wParam);
    // Passing the message on is what lets the edit insert the character and the combo report the
    // change.
    return CallWindowProcW(g_editProc, hwnd, message, wParam, lParam);
}
} // namespace

TEST(ComboBox, ASubclassedChildEditSeesTheKeys)
{
    ComboFixture f(CBS_DROPDOWN);
    ASSERT_NE(f.info.hwndItem, nullptr);
    EXPECT_EQ(GetFocus(), f.info.hwndItem) << "the focus goes to the edit";
    EXPECT_EQ(GetParent(f.info.hwndItem), f.combo);
    // The list outlives a single test, so it is emptied before the new procedure is put in.
    g_seenChars.clear();
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(f.info.hwndItem, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassedEdit)));
    for (char16_t c : std::u16string(u"ch"))
        SendMessageW(f.info.hwndItem, WM_CHAR, c, 0);
    EXPECT_EQ(g_seenChars, (std::vector<WPARAM>{u'c', u'h'}));
    // Each typed character gives an update note and then a change note, so two characters make
    // four.
    EXPECT_EQ(Describe(f.parent.Notes()), Describe(Codes({CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE})));
    char16_t text[16] = {};
    GetWindowTextW(f.combo, text, 16);
    EXPECT_EQ(std::u16string(text), u"ch");
    // A pick shows its text in the edit.
    SendMessageW(f.combo, CB_SETCURSEL, 4, 0);
    GetWindowTextW(f.combo, text, 16);
    EXPECT_EQ(std::u16string(text), u"elderberry");
    // The edit gets its own procedure back before the fixture destroys it.
    SetWindowLongPtrW(f.info.hwndItem, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}

// Selecting, setting the text and emptying the combo by message must stay silent; only the typed
// character at the end may produce the pair of edit notes.
TEST(ComboBox, TheEditableCombosOwnWritesAreNoEditChanges)
{
    ComboFixture f(CBS_DROPDOWN);
    SendMessageW(f.combo, CB_SETCURSEL, 2, 0);
    SendMessageW(f.combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"typed by the program"));
    SendMessageW(f.combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(Describe(f.parent.Notes()), Describe({}));
    // Typing still tells.
    SendMessageW(f.info.hwndItem, WM_CHAR, u'x', 0);
    EXPECT_EQ(Describe(f.parent.Notes()), Describe(Codes({CBN_EDITUPDATE, CBN_EDITCHANGE})));
}

namespace {
// Keys through the real keyboard routing: held ones first, let go in reverse.
void RoutedChord(std::initializer_list<WORD> keys)
{
    auto route = [](KeyEvent::Kind kind, WORD vk) {
        KeyEvent e;
        e.kind = kind;
        e.vk = vk;
        // VK_PRIOR to VK_DOWN is the run of paging, End, Home and arrow keys, which are marked as
        // extended here.
        e.extended = vk >= VK_PRIOR && vk <= VK_DOWN;
        RouteKeyEvent(e);
    };
    for (WORD vk : keys)
        route(KeyEvent::Down, vk);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
        route(KeyEvent::Up, *it);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
} // namespace

TEST(ComboBox, AltDownAndF4OpenTheListFromTheKeyboardAlsoInTheEditableOne)
{
    // With Alt held the keys come as system keys; the edit of an editable combo hands the list keys on.
    const struct { DWORD style; std::initializer_list<WORD> open, close; const char* name; } cases[] = {
        {CBS_DROPDOWNLIST, {VK_MENU, VK_DOWN}, {VK_MENU, VK_UP}, "Alt+Down, Alt+Up"},
        {CBS_DROPDOWN, {VK_MENU, VK_DOWN}, {VK_MENU, VK_DOWN}, "Alt+Down in the edit"},
        {CBS_DROPDOWN, {VK_F4}, {VK_F4}, "F4 in the edit"},
    };
    for (const auto& c : cases) {
        ComboFixture f(c.style);
        SetForegroundWindow(f.parent.Hwnd());
        // In an editable combo the keys go to the child edit, so the focus is put there; a
        // drop-down list has none and takes the keys itself.
        SetFocus(f.info.hwndItem ? f.info.hwndItem : f.combo);
        RoutedChord(c.open);
        EXPECT_TRUE(SendMessageW(f.combo, CB_GETDROPPEDSTATE, 0, 0)) << c.name;
        RoutedChord(c.close);
        EXPECT_FALSE(SendMessageW(f.combo, CB_GETDROPPEDSTATE, 0, 0)) << c.name;
        // Clears the key state so that a held Alt from one case cannot affect the next.
        ResetKeyboardState();
    }
    // Down in the closed editable one steps to the next item and shows it in the edit.
    ComboFixture f(CBS_DROPDOWN);
    SetForegroundWindow(f.parent.Hwnd());
    SetFocus(f.info.hwndItem);
    // With nothing selected the first Down selects item 0 and the second item 1, which is banana.
    RoutedChord({VK_DOWN});
    RoutedChord({VK_DOWN});
    EXPECT_EQ(SendMessageW(f.combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(f.combo), u"banana");
}
