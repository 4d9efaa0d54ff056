// The list box: notification sequences of mouse and keyboard picks in single, extended and multiple
// lists, sorting with the collation, type-ahead, and owner-drawn items without strings.
#include "controls/ControlTestParent.h"

#include "controls/ListBoxControl.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace controlstest;

namespace {
// Drives list boxes with simulated mouse and key messages and compares what the parent was told
// and which rows ended up selected. Most of it rests on a fixture with five rows and a second list
// to take the focus, whose notes are cleared after setup so that a test sees only its own. The
// sorting and owner-draw tests build their lists directly, the latter with a parent procedure that
// records into globals. Rows are found by the measured item height, not by fixed pixels.
constexpr int kList = 60, kOther = 61;

// The parent is declared first, so it exists before the lists are added to it and is destroyed
// last. The two handles are plain values that the fixture does not release itself.
struct Fixture {
    CTestParent parent;
    HWND list;
    HWND other;
    explicit Fixture(DWORD style)
    {
        list = parent.Add(WC_LISTBOXW, u"", style, kList, RECT{10, 10, 200, 200});
        other = parent.Add(WC_LISTBOXW, u"", LBS_NOTIFY, kOther, RECT{210, 10, 300, 200});
        for (const char16_t* s : {u"zero", u"one", u"two", u"three", u"four"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // With the focus on the parent, the first click in a case has to bring LBN_SETFOCUS. The
        // notes are cleared last, after everything here that could add one.
        SetFocus(parent.Hwnd());
        parent.Notes().clear();
    }
    // A point two pixels below the row's top edge; with 16-pixel rows, row 3 gives 50. It counts
    // from the first row, so it holds only while the list is not scrolled.
    int Row(int index) const { return int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)) * index + 2; }
    // The held keys are marked down (0x80 is the high bit) before the press and cleared after the
    // release, so that a later click does not inherit Shift or Control.
    void Click(int index, std::initializer_list<int> held = {})
    {
        BYTE state[256] = {};
        for (int k : held)
            state[k] = 0x80;
        SetKeyboardState(state);
        MouseDown(list, 20, Row(index));
        MouseUp(list, 20, Row(index));
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    // Sends only the key-down message, with no WM_CHAR after it, so Space has to act on the key
    // itself.
    void Key(int key, std::initializer_list<int> held = {})
    {
        BYTE state[256] = {};
        for (int k : held)
            state[k] = 0x80;
        SetKeyboardState(state);
        KeyDown(list, key);
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    // LB_GETSEL answers per row in single and multiple lists alike. Comparing with > 0 also leaves
    // out LB_ERR, which is negative.
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (SendMessageW(list, LB_GETSEL, WPARAM(i), 0) > 0)
                out.push_back(i);
        return out;
    }
};

std::vector<Note> SelChanges(int n, WORD code = LBN_SELCHANGE)
{
    return std::vector<Note>(size_t(n), Note{kList, code});
}
} // namespace

TEST(ListBox, NotificationSequences)
{
    // An empty list of expected notes is compared too, so the cases without LBS_NOTIFY also prove
    // that the parent hears nothing.
    const struct { const char* name; DWORD style; std::function<void(Fixture&)> act; std::vector<Note> expected;
                   // In "keys notify only a change" the selection starts at 3: Down goes to 4, the
                   // second Down stays there and Home goes to 0, which makes two notes for three
                   // keys. In the last multiple case two Downs end on row 1, so the first one
                   // lands on row 0.
                   std::vector<int> selected; } cases[] = {
        {"a click selects and notifies", LBS_NOTIFY, [](Fixture& f) { f.Click(1); },
         {{kList, LBN_SETFOCUS}, {kList, LBN_SELCHANGE}}, {1}},
        {"a click on the selected item notifies again", LBS_NOTIFY, [](Fixture& f) { f.Click(1); f.Click(1); },
         {{kList, LBN_SETFOCUS}, {kList, LBN_SELCHANGE}, {kList, LBN_SELCHANGE}}, {1}},
        {"without LBS_NOTIFY nothing is told", 0, [](Fixture& f) { f.Click(2); f.Key(VK_DOWN); }, {}, {3}},
        {"LB_SETCURSEL does not notify", LBS_NOTIFY,
         [](Fixture& f) { SendMessageW(f.list, LB_SETCURSEL, 3, 0); }, {}, {3}},
        {"keys notify only a change", LBS_NOTIFY,
         [](Fixture& f) { SendMessageW(f.list, LB_SETCURSEL, 3, 0); f.Key(VK_DOWN); f.Key(VK_DOWN); f.Key(VK_HOME); },
         SelChanges(2), {0}},
        {"double click", LBS_NOTIFY, [](Fixture& f) { DoubleClick(f.list, 20, f.Row(2)); },
         {{kList, LBN_SETFOCUS}, {kList, LBN_SELCHANGE}, {kList, LBN_DBLCLK}}, {2}},
        {"kill focus before set focus", LBS_NOTIFY, [](Fixture& f) { SetFocus(f.list); SetFocus(f.other); },
         {{kList, LBN_SETFOCUS}, {kList, LBN_KILLFOCUS}, {kOther, LBN_SETFOCUS}}, {}},
        {"extended: shift-click takes the range from the anchor", LBS_EXTENDEDSEL,
         [](Fixture& f) { f.Click(1); f.Click(3, {VK_SHIFT}); }, {}, {1, 2, 3}},
        {"extended: control-click toggles one", LBS_EXTENDEDSEL,
         [](Fixture& f) { f.Click(1); f.Click(3, {VK_SHIFT}); f.Click(2, {VK_CONTROL}); }, {}, {1, 3}},
        {"extended: a plain click selects only that", LBS_EXTENDEDSEL,
         [](Fixture& f) { f.Click(1); f.Click(3, {VK_SHIFT}); f.Click(0); }, {}, {0}},
        {"extended: shift and arrows extend", LBS_EXTENDEDSEL | LBS_NOTIFY,
         [](Fixture& f) { f.Click(1); f.Key(VK_DOWN, {VK_SHIFT}); f.Key(VK_DOWN, {VK_SHIFT}); },
         {{kList, LBN_SETFOCUS}, {kList, LBN_SELCHANGE}, {kList, LBN_SELCHANGE}, {kList, LBN_SELCHANGE}}, {1, 2, 3}},
        {"multiple: clicks toggle", LBS_MULTIPLESEL, [](Fixture& f) { f.Click(1); f.Click(3); f.Click(1); }, {}, {3}},
        {"multiple: arrows move, Space toggles", LBS_MULTIPLESEL,
         [](Fixture& f) { f.Key(VK_DOWN); f.Key(VK_DOWN); f.Key(VK_SPACE); }, {}, {1}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps selection, anchor and focus from carrying over.
        Fixture f(c.style);
        c.act(f);
        EXPECT_EQ(Describe(f.parent.Notes()), Describe(c.expected)) << c.name;
        EXPECT_EQ(f.Selected(), c.selected) << c.name;
    }
}

TEST(ListBox, SortedByTheCollationAndInsertedInPlace)
{
    CTestParent parent;
    HWND list = parent.Add(WC_LISTBOXW, u"", LBS_SORT, kList, RECT{10, 10, 200, 200});
    for (const char16_t* s : {u"pear", u"Apple", u"banana", u"Äpfel", u"cherry"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // LB_INSERTSTRING puts the text at the given index even in an LBS_SORT list, so "zz first"
    // stays at the top.
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zz first")), 0);
    // The collation reads "Äpfel" as "apfel", before "apple".
    const char16_t* expected[] = {u"zz first", u"Äpfel", u"Apple", u"banana", u"cherry", u"pear"};
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 6);
    for (int i = 0; i < 6; ++i) {
        // LB_GETTEXT is given no length, so the buffer has to be larger than the longest item.
        char16_t text[64] = {};
        SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::u16string(text), expected[i]) << i;
    }
    // The start index -1 searches from the top. LB_FINDSTRING takes a prefix in either case and
    // finds "banana", while the exact search needs the whole text and so rejects "ban".
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"BAN")), 3);
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"ban")), LB_ERR);
    // Type-ahead: "c" then "h" finds cherry; "p" again and again cycles the p words.
    SendMessageW(list, WM_CHAR, u'c', 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 4);
    // No item begins with "cp", yet the second letter still has to move the selection, to "pear"
    // at 5.
    SendMessageW(list, WM_CHAR, u'p', 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 5);
    SendMessageW(list, LB_DELETESTRING, 5, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR) << "the selected item went away";
}

namespace {
// A window procedure is a plain function without captures, so it reports through globals, which
// the test resets before it creates the list.
int g_measured = 0;
std::vector<uintptr_t> g_deleted;
// Stands in for the parent's own procedure, which is not called while this one is set. It gives
// the item height, notes the data of deleted items and leaves the rest to DefWindowProcW.
LRESULT OwnerParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        m->itemHeight = 30;
        ++g_measured;
        return TRUE;
    }
    if (message == WM_DELETEITEM) {
        g_deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(ListBox, OwnerDrawnItemsWithoutStringsKeepTheirData)
{
    CTestParent parent;
    // This has to come before the list is added, because WM_MEASUREITEM is sent while the list is
    // being created.
    SetWindowLongPtrW(parent.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnerParentProc));
    g_measured = 0;
    g_deleted.clear();
    HWND list = parent.Add(WC_LISTBOXW, u"", LBS_OWNERDRAWFIXED, kList, RECT{10, 10, 200, 200});
    EXPECT_EQ(g_measured, 1);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 30);
    // Without LBS_HASSTRINGS the lParam is the item's data itself and not a pointer to text, so a
    // bare number can be passed.
    SendMessageW(list, LB_ADDSTRING, 0, 0x1234);
    SendMessageW(list, LB_ADDSTRING, 0, 0x5678);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 0x5678);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The reset reports the last item first.
    EXPECT_EQ(g_deleted, (std::vector<uintptr_t>{0x5678, 0x1234}));
    DestroyWindow(list);
}

TEST(ListBox, PageKeysMoveByTheVisibleRowsLessOneAndStopAtTheEnds)
{
    Fixture f(LBS_NOTIFY);
    // The fixture's five rows and these 35 make 40, so the last index is 39.
    for (int i = 5; i < 40; ++i)
        SendMessageW(f.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"more"));
    RECT client;
    GetClientRect(f.list, &client);
    // Whole division leaves out a row that is cut off at the bottom.
    const int rows = RectHeight(client) / int(SendMessageW(f.list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(rows, 2);
    // Together with the check above, this keeps a page step at two rows or more and lets two steps
    // from row 0 stop short of row 39.
    ASSERT_LT(2 * rows, 40);
    const int step = rows - 1; // the row the caret leaves stays in view
    // Each press starts where the one before ended. With 11 rows the step is 10 and the selection
    // goes 10, 20, 10, 39, 39, 29, 0, 0, which is six changes in eight presses.
    const struct { int key; int expected; } presses[] = {
        {VK_NEXT, step}, {VK_NEXT, 2 * step}, {VK_PRIOR, step}, {VK_END, 39}, {VK_NEXT, 39},
        {VK_PRIOR, 39 - step}, {VK_HOME, 0}, {VK_PRIOR, 0},
    };
    // LB_SETCURSEL sends no note, so the count at the end is of keys alone.
    SendMessageW(f.list, LB_SETCURSEL, 0, 0);
    for (const auto& p : presses) {
        f.Key(p.key);
        EXPECT_EQ(SendMessageW(f.list, LB_GETCURSEL, 0, 0), p.expected) << "after key " << p.key;
    }
    // A page key at an end moves nothing and so tells nothing.
    EXPECT_EQ(Describe(f.parent.Notes()), Describe(SelChanges(6)));
}
