// The list view in report form: notification sequences of mouse and keyboard selection, a refused
// LVN_ITEMCHANGING, check boxes by click and Space, sorting, auto-sized columns, header drags and
// column clicks passed on, hit testing, custom-draw colours per subitem, label editing and deletion.
#include "controls/ControlPixels.h"
#include "controls/ControlTestParent.h"
#include "controls/NotifyAnswers.h"

#include "controls/CListCtrl.h"
#include "controls/CustomDraw.h"
#include "controls/FlatPaint.h"
#include "controls/ListViewStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
// Runs a real list view under a test parent, sends it mouse, key and control messages, and checks
// the notifications, the item states, the geometry and the painted pixels. The fixture builds five
// rows and three columns of known widths, which the fixed x positions in the tests rely on. A
// listener hooked to the parent records the notifications in order and can answer them, so a test
// can refuse a change. It is created after the fixture, and after any preparation that should not
// be heard. Painting is checked by reading pixels back after a forced repaint.
constexpr int kListView = 90, kOtherListView = 91;
constexpr DWORD kReport = LVS_REPORT | LVS_SHOWSELALWAYS;

// Members are destroyed in reverse order, so the wrapper goes before the parent that the list was
// added to.
struct ListFixture {
    CTestParent parent{600, 400};
    HWND list;
    CListCtrl ctrl;
    explicit ListFixture(DWORD style, DWORD ex = LVS_EX_FULLROWSELECT)
    {
        // The list is 400 by 300 pixels. The columns end at 120, 180 and 280, so x = 150 lies in
        // "Size" and x = 300 is past the last column.
        list = parent.Add(WC_LISTVIEWW, u"", style, kListView, RECT{10, 10, 410, 310});
        ctrl.Attach(list);
        ctrl.SetExtendedStyle(ex);
        ctrl.InsertColumn(0, u"Name", LVCFMT_LEFT, 120);
        ctrl.InsertColumn(1, u"Size", LVCFMT_RIGHT, 60);
        ctrl.InsertColumn(2, u"Kind", LVCFMT_LEFT, 100);
        const char16_t* names[] = {u"pear", u"Apple", u"fig", u"banana", u"cherry"};
        const char16_t* sizes[] = {u"3", u"12", u"1", u"7", u"5"};
        for (int i = 0; i < 5; ++i) {
            // The item data is ten times the starting index ("Apple" has 10), which identifies a
            // row after a sort has moved it.
            ctrl.InsertItem(LVIF_TEXT | LVIF_PARAM, i, names[i], 0, 0, 0, 10 * i);
            ctrl.SetItemText(i, 1, sizes[i]);
            ctrl.SetItemText(i, 2, i % 2 ? u"tree fruit" : u"fruit");
        }
        // The focus goes to the parent so that the first click on the list brings NM_SETFOCUS.
        SetFocus(parent.Hwnd());
        parent.Notes().clear();
    }
    // The wrapper only borrows the window, which was created through the parent, so it lets go of
    // the handle before it is destroyed.
    ~ListFixture() { ctrl.Detach(); }
    // The row's rectangle in the list's client coordinates, asked anew at each call so that it
    // follows scrolling and grouping.
    RECT Bounds(int i) const
    {
        RECT r{};
        ctrl.GetItemRect(i, &r, LVIR_BOUNDS);
        return r;
    }
    // The default x = 60 is inside the first column and to the right of a check box, so a click
    // there selects the row and does not check it.
    POINT InRow(int i, int x = 60) const
    {
        RECT r = Bounds(i);
        return POINT{x, (r.top + r.bottom) / 2};
    }
    // The key table is set around both messages because Shift and Control decide what the click
    // does, and it is cleared afterwards so that the next click is plain.
    void Click(POINT p, std::initializer_list<int> held = {})
    {
        BYTE state[256] = {};
        for (int k : held)
            state[k] = 0x80;
        SetKeyboardState(state);
        MouseDown(list, p.x, p.y);
        MouseUp(list, p.x, p.y);
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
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
    // Starts before the first row with -1, lets each search continue after the row last found, and
    // stops at the first negative answer. The result is in ascending order.
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (int i = ctrl.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = ctrl.GetNextItem(i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }
    // The first column's texts in the present row order, which is how the sorting tests read their
    // result.
    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < ctrl.GetItemCount(); ++i)
            out.emplace_back(ctrl.GetItemText(i, 0).GetString());
        return out;
    }
    HWND Header() const { return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)); }
};

// Every notification as code and item (NMLISTVIEW's item for the list's own codes).
struct ListHeard {
    UINT code;
    // For LVN_COLUMNCLICK this holds the column. It is -2 where the notification's item is not
    // read, which differs from the -1 that means no item.
    int item;
    bool operator==(const ListHeard& o) const { return code == o.code && item == o.item; }
};
// The codes are printed as signed numbers, since they are small negative values held in a UINT:
// NM_CLICK on row 1 reads "(-2,1)". Comparing texts makes a failed sequence readable.
std::string ShowHeard(const std::vector<ListHeard>& heard)
{
    std::string out;
    for (const ListHeard& h : heard)
        out += "(" + std::to_string(int(h.code)) + "," + std::to_string(h.item) + ")";
    return out;
}

// The hook's lambda holds a pointer to this object, so the object has to stay where it was built.
// The hook is declared last, so the list and the answer exist before it is set and outlive it.
struct ListListener {
    std::vector<ListHeard> heard;
    // Zero lets every change through. The hook calls this member each time, so a test can put in
    // another answer midway.
    std::function<LRESULT(NMHDR*)> answer = [](NMHDR*) { return LRESULT(0); };
    CNotifyAnswers hook;
    explicit ListListener(HWND parent)
        : hook(parent, [this](NMHDR* h) {
              int item = -2;
              // Only these codes come with a structure that has NMLISTVIEW's fields in place. The
              // others may carry a shorter one, such as a bare NMHDR, so nothing is read from
              // them.
              if (h->code == LVN_ITEMCHANGING || h->code == LVN_ITEMCHANGED || h->code == LVN_DELETEITEM ||
                  h->code == LVN_BEGINDRAG || h->code == LVN_COLUMNCLICK || h->code == UINT(NM_CLICK))
                  item = h->code == LVN_COLUMNCLICK ? reinterpret_cast<NMLISTVIEW*>(h)->iSubItem : reinterpret_cast<NMLISTVIEW*>(h)->iItem;
              // Recorded before it is answered, so a refused LVN_ITEMCHANGING is in the list as
              // well.
              heard.push_back({h->code, item});
              return answer(h);
          })
    {
    }
};

constexpr UINT kChanging = LVN_ITEMCHANGING, kChanged = LVN_ITEMCHANGED, kClick = UINT(NM_CLICK), kFocus = UINT(NM_SETFOCUS);
} // namespace

TEST(ListView, NotificationSequences)
{
    const struct { const char* name; DWORD style; std::function<void(ListFixture&)> act; std::vector<ListHeard> expected;
                   // In the second click, row 1 loses the selection and the focus in two separate
                   // changes, while row 3 gains both in one; that is why row 1 appears twice. The
                   // arrow case shows the same after LVN_KEYDOWN. The column click at x = 150
                   // falls between 120 and 180, which is column 1.
                   std::vector<int> selected; } cases[] = {
        {"a click selects and focuses, then NM_CLICK", kReport, [](ListFixture& f) { f.Click(f.InRow(1)); },
         {{kFocus, -2}, {kChanging, 1}, {kChanged, 1}, {kClick, 1}}, {1}},
        {"a second click moves selection and focus", kReport,
         [](ListFixture& f) { f.Click(f.InRow(1)); f.Click(f.InRow(3)); },
         {{kFocus, -2}, {kChanging, 1}, {kChanged, 1}, {kClick, 1},
          {kChanging, 1}, {kChanged, 1}, {kChanging, 1}, {kChanged, 1}, {kChanging, 3}, {kChanged, 3}, {kClick, 3}},
         {3}},
        {"control-click adds", kReport, [](ListFixture& f) { f.Click(f.InRow(1)); f.Click(f.InRow(3), {VK_CONTROL}); }, {}, {1, 3}},
        {"shift-click takes the range from the mark", kReport,
         [](ListFixture& f) { f.Click(f.InRow(1)); f.Click(f.InRow(3), {VK_SHIFT}); }, {}, {1, 2, 3}},
        {"a single-selection list keeps one", kReport | LVS_SINGLESEL,
         [](ListFixture& f) { f.Click(f.InRow(1)); f.Click(f.InRow(3), {VK_CONTROL}); }, {}, {3}},
        {"a click below the rows clears the selection", kReport,
         [](ListFixture& f) { f.Click(f.InRow(1)); f.parent.Notes().clear(); f.Click(POINT{60, 280}); }, {}, {}},
        {"arrows move the selection", kReport,
         [](ListFixture& f) { f.ctrl.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); f.Key(VK_DOWN); },
         {{kChanging, 0}, {kChanged, 0}, {UINT(LVN_KEYDOWN), -2}, {kChanging, 0}, {kChanged, 0}, {kChanging, 0}, {kChanged, 0},
          {kChanging, 1}, {kChanged, 1}},
         {1}},
        {"shift and arrows extend", kReport,
         [](ListFixture& f) { f.Click(f.InRow(1)); f.Key(VK_DOWN, {VK_SHIFT}); f.Key(VK_DOWN, {VK_SHIFT}); }, {}, {1, 2, 3}},
        {"LVM_SETITEMSTATE notifies; the same state again does not", kReport,
         [](ListFixture& f) { f.ctrl.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED); f.ctrl.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED); },
         {{kChanging, 4}, {kChanged, 4}}, {4}},
        {"a drag past the drag distance", kReport,
         [](ListFixture& f) {
             // One pixel more than SM_CYDRAG turns the press into a drag. The expected sequence
             // then ends with LVN_BEGINDRAG, and the release brings no NM_CLICK.
             POINT p = f.InRow(2);
             MouseDown(f.list, p.x, p.y);
             MouseMove(f.list, p.x, p.y + GetSystemMetrics(SM_CYDRAG) + 1);
             MouseUp(f.list, p.x, p.y + GetSystemMetrics(SM_CYDRAG) + 1);
         },
         {{kFocus, -2}, {kChanging, 2}, {kChanged, 2}, {UINT(LVN_BEGINDRAG), 2}}, {2}},
        {"a column click", kReport,
         [](ListFixture& f) { MouseDown(f.Header(), 150, 5); MouseUp(f.Header(), 150, 5); },
         {{HDN_ITEMCLICKW, -2}, {UINT(LVN_COLUMNCLICK), 1}}, {}},
    };
    for (const auto& c : cases) {
        ListFixture f(c.style);
        // Created after the fixture and destroyed before it, so the notes of setup and teardown
        // stay out of the sequence.
        ListListener listener(f.parent.Hwnd());
        c.act(f);
        // An empty list here means that the case checks the selection only, not that nothing may
        // be told.
        if (!c.expected.empty())
            EXPECT_EQ(ShowHeard(listener.heard), ShowHeard(c.expected)) << c.name;
        EXPECT_EQ(f.Selected(), c.selected) << c.name;
    }
}

TEST(ListView, ARefusedItemChangingKeepsTheState)
{
    ListFixture f(kReport);
    // Set before the listener exists, so this row is selected without being heard.
    f.ctrl.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ListListener listener(f.parent.Hwnd());
    listener.answer = [](NMHDR* h) {
        auto* n = reinterpret_cast<NMLISTVIEW*>(h);
        // Refuses only the change that would select row 2. Testing the new state lets the other
        // changes pass, including the one that deselects row 0.
        return h->code == LVN_ITEMCHANGING && n->iItem == 2 && (n->uNewState & LVIS_SELECTED) ? LRESULT(1) : LRESULT(0);
    };
    // The click first takes the selection from row 0 and then asks to select row 2. Only the
    // second step is refused, so no row is left selected.
    f.Click(f.InRow(2));
    EXPECT_EQ(f.Selected(), std::vector<int>{}) << "the old selection went; the refused one never came";
    // LVN_ITEMCHANGED reports a change that was made, so a refused one must not send it.
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), ListHeard{kChanged, 2}), 0);
    // A refusal holds for the message as well as for the click, and the caller sees it as FALSE.
    // Row 3 then shows that other rows can still be selected.
    EXPECT_FALSE(f.ctrl.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(f.ctrl.GetItemState(2, LVIS_SELECTED), 0u);
    EXPECT_TRUE(f.ctrl.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
}

TEST(ListView, TheStateIconChecksByClickAndSpace)
{
    ListFixture f(kReport, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // The check box is kept in the item's state image bits: index 1 is a clear box and 2 a checked
    // one.
    EXPECT_EQ(STATEIMAGEMASKTOINDEX(f.ctrl.GetItemState(1, LVIS_STATEIMAGEMASK)), 1u) << "new items start clear";
    std::vector<std::pair<UINT, UINT>> changes; // (old, new) state images of LVN_ITEMCHANGED
    ListListener listener(f.parent.Hwnd());
    listener.answer = [&changes](NMHDR* h) {
        auto* n = reinterpret_cast<NMLISTVIEW*>(h);
        // The exclusive or leaves the bits that differ, and the mask keeps those of the box, so
        // changes of selection and focus are not collected.
        if (h->code == LVN_ITEMCHANGED && ((n->uOldState ^ n->uNewState) & LVIS_STATEIMAGEMASK))
            changes.emplace_back(STATEIMAGEMASKTOINDEX(n->uOldState), STATEIMAGEMASKTOINDEX(n->uNewState));
        return LRESULT(0);
    };
    RECT icon{};
    f.ctrl.GetItemRect(1, &icon, LVIR_BOUNDS);
    UINT flags = 0;
    // The middle of the box: a margin of 4 pixels at 96 dpi and half the box's width. At 96 dpi a
    // 13-pixel box gives x = 4 + 6 = 10.
    POINT box{MulDiv(4, GetScreenDpiX(), 96) + GetCheckBoxSize().cx / 2, (icon.top + icon.bottom) / 2};
    EXPECT_EQ(f.ctrl.HitTest(box, &flags), 1);
    EXPECT_EQ(flags, LVHT_ONITEMSTATEICON);
    f.Click(box);
    EXPECT_TRUE(f.ctrl.GetCheck(1));
    EXPECT_EQ(f.Selected(), std::vector<int>{}) << "the box is no selection";
    f.Click(box);
    EXPECT_FALSE(f.ctrl.GetCheck(1));
    // The two clicks select rows 2 and 3, and Space then has to check both, not only the focused
    // one.
    f.Click(f.InRow(2));
    f.Click(f.InRow(3), {VK_SHIFT});
    f.Key(VK_SPACE);
    EXPECT_TRUE(f.ctrl.GetCheck(2));
    EXPECT_TRUE(f.ctrl.GetCheck(3)) << "Space checks the whole selection";
    // The first two pairs are row 1 checked and cleared by the clicks, the last two are rows 2 and
    // 3 checked by Space.
    const std::vector<std::pair<UINT, UINT>> expected = {{1, 2}, {2, 1}, {1, 2}, {1, 2}};
    EXPECT_EQ(changes, expected);
    // Now every change is refused, so the click on row 1's clear box must leave it clear.
    listener.answer = [](NMHDR* h) { return h->code == LVN_ITEMCHANGING ? LRESULT(1) : LRESULT(0); };
    f.Click(box);
    EXPECT_FALSE(f.ctrl.GetCheck(1)) << "a refused change leaves the box";
}

TEST(ListView, SortingByParametersAndByIndexes)
{
    ListFixture f(kReport);
    f.ctrl.SetItemState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED); // "Apple"
    // SortItems passes the items' data. Comparing b with a puts the largest first: cherry with 40
    // leads, and Apple with 10 moves from row 1 to row 3.
    EXPECT_TRUE(f.ctrl.SortItems([](LPARAM a, LPARAM b, LPARAM) { return int(b - a); }, 0));
    EXPECT_EQ(f.Names(), (std::vector<std::u16string>{u"cherry", u"banana", u"fig", u"Apple", u"pear"}));
    EXPECT_EQ(f.ctrl.GetNextItem(-1, LVNI_FOCUSED), 3) << "the focus follows its item";
    EXPECT_EQ(f.ctrl.GetSelectionMark(), -1);
    // The comparison function has no captures, and its one spare argument carries the column, so
    // the list's handle reaches it through a static.
    static HWND sorted;
    sorted = f.list;
    // SortItemsEx passes row indexes instead of item data, so the comparison can fetch the texts
    // of the column it needs.
    EXPECT_TRUE(f.ctrl.SortItemsEx(
        [](LPARAM a, LPARAM b, LPARAM column) {
            char16_t x[32] = {}, y[32] = {};
            LVITEMW ia{}, ib{};
            ia.iSubItem = ib.iSubItem = int(column);
            ia.pszText = x;
            ib.pszText = y;
            ia.cchTextMax = ib.cchTextMax = 32;
            SendMessageW(sorted, LVM_GETITEMTEXTW, WPARAM(a), reinterpret_cast<LPARAM>(&ia));
            SendMessageW(sorted, LVM_GETITEMTEXTW, WPARAM(b), reinterpret_cast<LPARAM>(&ib));
            // The sizes are compared as numbers; as texts, "12" would come before "3". std::stoi
            // throws on a text that does not start with a number, so each row needs a numeric
            // size.
            return std::stoi(std::string(x, x + std::char_traits<char16_t>::length(x))) -
                   std::stoi(std::string(y, y + std::char_traits<char16_t>::length(y)));
        },
        1));
    EXPECT_EQ(f.Names(), (std::vector<std::u16string>{u"fig", u"pear", u"cherry", u"banana", u"Apple"})) << "by the sizes";
    EXPECT_EQ(f.ctrl.GetItemData(4), 10u) << "the data moves with the row";
    EXPECT_EQ(std::u16string(f.ctrl.GetItemText(4, 1).GetString()), u"12");

    CTestParent parent;
    // LVS_SORTASCENDING places each new item by its text, so the index 0 passed to each insertion
    // below does not decide the order.
    HWND sortedList = parent.Add(WC_LISTVIEWW, u"", LVS_REPORT | LVS_SORTASCENDING, kOtherListView, RECT{0, 0, 200, 200});
    CListCtrl ascending;
    ascending.Attach(sortedList);
    for (const char16_t* s : {u"pear", u"äpfel", u"apple", u"banana"})
        ascending.InsertItem(0, s);
    // By code units "ä" comes after every plain letter, and this item would be last.
    EXPECT_EQ(std::u16string(ascending.GetItemText(0, 0).GetString()), u"äpfel") << "by the collation, not the code units";
    EXPECT_EQ(std::u16string(ascending.GetItemText(1, 0).GetString()), u"apple");
    EXPECT_EQ(std::u16string(ascending.GetItemText(3, 0).GetString()), u"pear");
    ascending.Detach();
}

TEST(ListView, ColumnsAutoSizeToTheirTextsAndTitles)
{
    ListFixture f(kReport);
    // Six pixels on each side at 96 dpi, scaled with the screen: 12 in all at 96 dpi, 18 at 144.
    int pad = 2 * MulDiv(6, GetScreenDpiX(), 96);
    // LVSCW_AUTOSIZE fits the widest text in the rows, which in this column is "tree fruit".
    EXPECT_TRUE(f.ctrl.SetColumnWidth(2, LVSCW_AUTOSIZE));
    EXPECT_EQ(f.ctrl.GetColumnWidth(2), f.ctrl.GetStringWidth(u"tree fruit") + pad);
    EXPECT_TRUE(f.ctrl.SetColumnWidth(1, LVSCW_AUTOSIZE));
    EXPECT_EQ(f.ctrl.GetColumnWidth(1), f.ctrl.GetStringWidth(u"12") + pad);
    EXPECT_TRUE(f.ctrl.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_EQ(f.ctrl.GetColumnWidth(1), f.ctrl.GetStringWidth(u"Size") + pad) << "the title is wider than the numbers";
    // These widths add up to the 150 that is taken from the client width below. For the last
    // column, LVSCW_AUTOSIZE_USEHEADER fills what is left instead of fitting the title.
    f.ctrl.SetColumnWidth(0, 100);
    f.ctrl.SetColumnWidth(1, 50);
    EXPECT_TRUE(f.ctrl.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER));
    RECT client;
    GetClientRect(f.list, &client);
    EXPECT_EQ(f.ctrl.GetColumnWidth(2), client.right - 150) << "the last column fills the rest";
    ListListener listener(f.parent.Hwnd());
    // Column 0 was set to 100 above, so its divider is at x = 100. The double click fits the
    // column to its widest name, "banana".
    DoubleClick(f.Header(), 100, 5); // the divider after "Name"
    EXPECT_EQ(f.ctrl.GetColumnWidth(0), f.ctrl.GetStringWidth(u"banana") + pad);
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), ListHeard{HDN_DIVIDERDBLCLICKW, -2}), listener.heard.end());
}

TEST(ListView, HeaderDragReordersTheColumns)
{
    // The same mouse path runs without and with LVS_EX_HEADERDRAGDROP, so the style alone has to
    // make the difference.
    for (DWORD ex : {DWORD(LVS_EX_FULLROWSELECT), DWORD(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP)}) {
        ListFixture f(kReport, ex);
        ListListener listener(f.parent.Hwnd());
        HWND header = f.Header();
        // The press at 40 is inside "Name", away from its divider. The release at 270 is in the
        // right half of "Kind" (180 to 280), so the column drops behind it.
        MouseDown(header, 40, 5);
        MouseMove(header, 120, 5);
        MouseMove(header, 270, 5);
        MouseUp(header, 270, 5);
        int order[3] = {};
        f.ctrl.GetColumnOrderArray(order, 3);
        RECT name{};
        f.ctrl.GetSubItemRect(0, 0, LVIR_LABEL, name);
        bool dragging = ex & LVS_EX_HEADERDRAGDROP;
        if (dragging) {
            // The array lists column indexes from left to right: Size, Kind, Name.
            EXPECT_EQ((std::vector<int>(order, order + 3)), (std::vector<int>{1, 2, 0}));
            EXPECT_EQ(ShowHeard(listener.heard), ShowHeard({{HDN_BEGINDRAG, -2}, {HDN_ENDDRAG, -2}}));
            // After the drag "Size" takes 0 to 60 and "Kind" 60 to 160, so "Name" cannot start
            // before 160.
            EXPECT_GE(name.left, 160) << "the first column is drawn where the header shows it";
            LVHITTESTINFO hit{POINT{175, f.InRow(1).y}, 0, 0, 0, 0};
            EXPECT_EQ(f.ctrl.SubItemHitTest(&hit), 1);
            // The hit at x = 175 still reports column 0: a subitem keeps its index wherever its
            // column is shown.
            EXPECT_EQ(hit.iSubItem, 0);
        } else {
            EXPECT_EQ((std::vector<int>(order, order + 3)), (std::vector<int>{0, 1, 2}));
            EXPECT_LT(name.left, 40);
        }
    }
}

TEST(ListView, HitTestAtKnownPoints)
{
    // Without full-row selection, LVM_HITTEST finds an item only in its first column.
    ListFixture f(kReport, 0);
    RECT header;
    GetWindowRect(f.Header(), &header);
    // Client coordinates start above the header, so the first row's top is the header's height.
    int top = RectHeight(header);
    int h = RectHeight(f.Bounds(0));
    // The flag at the end chooses between the two hit-test messages. The points at y = 400 and x =
    // -2 lie outside the 400 by 300 window and have to name the side they are on.
    const struct { POINT p; UINT flags; int item; int sub; bool subItems; } cases[] = {
        {{20, top + 2}, LVHT_ONITEMLABEL, 0, 0, false},
        {{20, top + h + 2}, LVHT_ONITEMLABEL, 1, 0, false},
        {{150, top + 2}, LVHT_NOWHERE, -1, 0, false},      // a later column without full-row selection
        {{150, top + 2}, LVHT_ONITEMLABEL, 0, 1, true},    // the same point asked for subitems
        {{300, top + 4 * h + 2}, LVHT_NOWHERE, -1, 0, true}, // past the last column
        {{20, top + 5 * h + 2}, LVHT_NOWHERE, -1, 0, false}, // below the rows
        {{20, 2}, LVHT_NOWHERE, -1, 0, false},             // under the header
        {{20, 400}, LVHT_BELOW, -1, 0, false},
        {{-2, 50}, LVHT_TOLEFT, -1, 0, false},
    };
    for (const auto& c : cases) {
        LVHITTESTINFO hit{c.p, 0, 0, 0, 0};
        int item = int(SendMessageW(f.list, c.subItems ? LVM_SUBITEMHITTEST : LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        EXPECT_EQ(hit.flags, c.flags) << c.p.x << "," << c.p.y;
        EXPECT_EQ(item, c.item) << c.p.x << "," << c.p.y;
        // The subitem is compared only on a hit; for a miss the table's value is unused.
        if (item >= 0)
            EXPECT_EQ(hit.iSubItem, c.sub) << c.p.x << "," << c.p.y;
    }
}

TEST(ListView, CustomDrawColoursEachSubitem)
{
    ListFixture f(kReport);
    std::vector<std::pair<DWORD, int>> stages;
    CNotifyAnswers answers(f.parent.Hwnd(), [&stages](NMHDR* h) {
        // Other windows can send NM_CUSTOMDRAW to the same parent, so the identifier picks out the
        // list's own.
        if (h->code != UINT(NM_CUSTOMDRAW) || h->idFrom != UINT_PTR(kListView))
            return LRESULT(0);
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        stages.emplace_back(cd->nmcd.dwDrawStage, int(cd->nmcd.dwItemSpec));
        // Each answer decides which stages follow: rows are announced only if the start of the
        // painting asks for them, and subitems only for a row that asks. Here row 2 asks for its
        // subitems and row 4 refuses its drawing.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            return cd->nmcd.dwItemSpec == 2 ? CDRF_NOTIFYSUBITEMDRAW : cd->nmcd.dwItemSpec == 4 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
        // Only the second column of row 2 gets the green background, as only that row reaches this
        // stage.
        if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->iSubItem == 1)
            cd->clrTextBk = RGB(0, 200, 0);
        return CDRF_DODEFAULT;
    });
    RepaintNow(f.list);
    // One painting of three columns, so row 2 has three subitem stages.
    EXPECT_EQ(std::count(stages.begin(), stages.end(), std::pair<DWORD, int>{CDDS_ITEMPREPAINT | CDDS_SUBITEM, 2}), 3);
    RECT size{};
    f.ctrl.GetSubItemRect(2, 1, LVIR_BOUNDS, size);
    // Two pixels in from the cell's corner, to read the background and not the text.
    EXPECT_EQ(ControlPixel(f.list, size.left + 2, size.top + 2), RGB(0, 200, 0));
    RECT name{};
    f.ctrl.GetSubItemRect(2, 0, LVIR_LABEL, name);
    // The green must stay in its own cell and not reach the row's first column.
    EXPECT_EQ(ControlPixel(f.list, name.left + 2, name.top + 2), GetSysColor(COLOR_WINDOW));
    RECT skipped = f.Bounds(4);
    // With CDRF_SKIPDEFAULT nothing is drawn over the background, so each pixel of row 4 has the
    // window colour.
    EXPECT_EQ(CountColor(f.list, skipped, GetSysColor(COLOR_WINDOW)), RectWidth(skipped) * RectHeight(skipped));
}

// The column header paints on the list's own colours (the dark themes give lists theirs), and follows
// a change of them at once; a header of its own keeps the window colours.
TEST(ListView, TheHeaderTakesTheListsColours)
{
    ListFixture f(kReport);
    HWND header = HWND(SendMessageW(f.list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    RECT title{};
    SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&title));
    const POINT empty{title.right - 6, title.top + 3}; // above the title's text, left of its divider
    RepaintNow(f.list);
    EXPECT_EQ(ControlPixel(header, empty.x, empty.y), GetSysColor(COLOR_WINDOW));

    const COLORREF dark = RGB(30, 30, 30), light = RGB(220, 220, 220);
    // Both colours are set on the list alone; the header has to take them from there.
    SendMessageW(f.list, LVM_SETBKCOLOR, 0, LPARAM(dark));
    SendMessageW(f.list, LVM_SETTEXTCOLOR, 0, LPARAM(light));
    RepaintNow(f.list);
    EXPECT_EQ(ControlPixel(header, empty.x, empty.y), dark);
    RECT client{};
    GetClientRect(header, &client);
    const std::vector<COLORREF> pixels = ControlPixels(header, title);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), GetSysColor(COLOR_WINDOW)), 0) << "nothing left white";
    int lit = 0;
    // Smoothed letters have shades between 30 and 220, so pixels are counted as lit above 150
    // instead of being matched with the exact text colour.
    for (COLORREF pixel : pixels)
        lit += GetRValue(pixel) > 150;
    EXPECT_GT(lit, 10) << "the title drawn in the list's light text";
    // The columns end at 280 in a list 400 wide, so this strip at the right end has no column
    // under it.
    const std::vector<COLORREF> rest = ControlPixels(header, RECT{client.right - 20, 2, client.right - 2, 8});
    EXPECT_EQ(std::count(rest.begin(), rest.end(), dark), long(rest.size())) << "beyond the last column too";
}

TEST(ListView, LabelEditingKeepsOnEnterAndGivesNullOnEscape)
{
    const struct { int key; bool expectNull; const char16_t* result; } cases[] = {
        {VK_RETURN, false, u"quince"}, {VK_ESCAPE, true, u"fig"}};
    for (const auto& c : cases) {
        ListFixture f(kReport | LVS_EDITLABELS);
        bool sawNull = false;
        // The answer 1 accepts the edited text. On Escape the text is null, so even the accepting
        // answer leaves "fig" in place.
        CNotifyAnswers answers(f.parent.Hwnd(), [&sawNull](NMHDR* h) {
            if (h->code != LVN_ENDLABELEDITW)
                return LRESULT(0);
            sawNull = reinterpret_cast<NMLVDISPINFOW*>(h)->item.pszText == nullptr;
            return LRESULT(1);
        });
        HWND edit = f.ctrl.EditLabel(2);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(f.ctrl.GetEditControl(), edit);
        SetWindowTextW(edit, u"quince");
        // The key goes to the edit window itself. By the time it returns, the label is settled,
        // the edit window is gone and the focus is back on the list.
        KeyDown(edit, c.key);
        EXPECT_EQ(sawNull, c.expectNull);
        EXPECT_EQ(std::u16string(f.ctrl.GetItemText(2, 0).GetString()), c.result);
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(GetFocus(), f.list);
    }
}

TEST(ListView, DeletionTellsEachItemUnlessTheParentTakesThemAll)
{
    // The answer to LVN_DELETEALLITEMS decides the rest: 0 asks for a note per item, 1 ends the
    // matter there.
    for (LRESULT takesAll : {LRESULT(0), LRESULT(1)}) {
        ListFixture f(kReport);
        ListListener listener(f.parent.Hwnd());
        listener.answer = [takesAll](NMHDR* h) { return h->code == LVN_DELETEALLITEMS ? takesAll : LRESULT(0); };
        EXPECT_TRUE(f.ctrl.DeleteItem(4));
        // Only rows 0 to 3 are left, so the second call fails and must send nothing; the expected
        // list has a single note for row 4.
        EXPECT_FALSE(f.ctrl.DeleteItem(4));
        f.ctrl.DeleteAllItems();
        // With the answer 0 the remaining rows follow in ascending order, 0 to 3, after the note
        // for all of them.
        std::vector<ListHeard> expected = {{UINT(LVN_DELETEITEM), 4}, {UINT(LVN_DELETEALLITEMS), -2}};
        if (!takesAll)
            for (int i = 0; i < 4; ++i)
                expected.push_back({UINT(LVN_DELETEITEM), i});
        EXPECT_EQ(ShowHeard(listener.heard), ShowHeard(expected)) << takesAll;
        EXPECT_EQ(f.ctrl.GetItemCount(), 0);
    }
}

TEST(ListView, ScrollsRowsAndColumnsThroughTheWindowsOwnBars)
{
    ListFixture f(kReport);
    for (int i = 5; i < 40; ++i)
        f.ctrl.InsertItem(i, u"more");
    // The columns now take 120 + 60 + 400 = 580 pixels in a 400-pixel list, which calls for the
    // horizontal bar. The 40 rows call for the vertical one.
    f.ctrl.SetColumnWidth(2, 400);
    UpdateWindow(f.list);
    DWORD style = DWORD(GetWindowLongPtrW(f.list, GWL_STYLE));
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & WS_HSCROLL);
    SendMessageW(f.list, WM_VSCROLL, SB_PAGEDOWN, 0);
    int page = f.ctrl.GetCountPerPage();
    // A page down from row 0 moves by the full count of visible rows, so the top index equals the
    // page, and the bar shows the same number.
    EXPECT_EQ(f.ctrl.GetTopIndex(), page);
    EXPECT_EQ(GetScrollPos(f.list, SB_VERT), page);
    f.ctrl.EnsureVisible(0, FALSE);
    EXPECT_EQ(f.ctrl.GetTopIndex(), 0);
    // SB_LINEDOWN has the same value as SB_LINERIGHT, so on the horizontal bar it moves one step
    // to the right.
    SendMessageW(f.list, WM_HSCROLL, SB_LINEDOWN, 0);
    RECT name{};
    // The rectangle is that of the second column, which starts at 120 while nothing is scrolled.
    f.ctrl.GetSubItemRect(0, 1, LVIR_BOUNDS, name);
    EXPECT_LT(name.left, 120) << "the columns move left with the bar";
    RECT header;
    GetWindowRect(f.Header(), &header);
    POINT origin{0, 0};
    ClientToScreen(f.list, &origin);
    // The header is a window of its own, so it is shown to scroll by its left edge lying left of
    // the list's client area on the screen.
    EXPECT_LT(header.left, origin.x) << "and the header with them";
}

TEST(ListView, GroupViewShowsEachGroupsHeaderOverItsItemsForKeysClicksAndChecks)
{
    ListFixture f(kReport | LVS_SINGLESEL, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // pear 0, Apple 1, fig 2, banana 3, cherry 4: the trees first, then the bushes.
    ASSERT_EQ(f.ctrl.InsertGroup(-1, 10, u"Trees"), 0);
    // The index -1 appends, and the result is the group's position, not its id. A second group
    // with an id already in use is refused.
    ASSERT_EQ(f.ctrl.InsertGroup(-1, 20, u"Bushes"), 1);
    EXPECT_EQ(f.ctrl.InsertGroup(-1, 10, u"Again"), -1) << "one group per id";
    // Indexed by row: Apple, banana and cherry go to group 10, pear and fig to group 20.
    const int groups[] = {20, 10, 20, 10, 10};
    for (int i = 0; i < 5; ++i) {
        LVITEMW item{};
        item.mask = LVIF_GROUPID;
        item.iItem = i;
        item.iGroupId = groups[i];
        f.ctrl.SetItem(&item);
    }
    // Measured before grouping is switched on, to give the top of the first line and the height of
    // a line.
    const RECT plain = f.Bounds(0);
    EXPECT_EQ(f.ctrl.EnableGroupView(TRUE), 1);
    EXPECT_TRUE(f.ctrl.IsGroupViewEnabled());
    const int h = plain.bottom - plain.top, top = plain.top;
    // Header "Trees", Apple, banana, cherry, header "Bushes", pear, fig.
    const int lineOf[] = {5, 1, 6, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.Bounds(i).top, top + lineOf[i] * h) << i;
    LVHITTESTINFO hit{POINT{60, top + 4 * h + h / 2}, 0, 0, 0, 0};
    EXPECT_EQ(f.ctrl.HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, LVHT_EX_GROUP_HEADER);
    EXPECT_EQ(hit.iGroup, 20);

    // The header's text in the accent's deep tone and its rule to the right.
    RepaintNow(f.list);
    const COLORREF rule = MixColor(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 60);
    // The strip from 200 to 380 lies to the right of the header's short title, so a run of more
    // than 100 pixels in this colour has to be the rule.
    EXPECT_GT(CountColor(f.list, RECT{200, top, 380, top + h}, rule), 100);
    // "Trees": smoothed text of the accent's tone, darker than the rule, with blue before red.
    int inked = 0, bluish = 0;
    for (COLORREF pixel : ControlPixels(f.list, RECT{0, top, 60, top + h})) {
        if (pixel == GetSysColor(COLOR_WINDOW))
            continue;
        ++inked;
        // Smoothing mixes the text colour with the background, so three quarters of the inked
        // pixels are enough: with 40 inked, more than 30 have to be bluish.
        bluish += GetBValue(pixel) > GetRValue(pixel) ? 1 : 0;
    }
    EXPECT_GT(inked, 20) << "\"Trees\"";
    EXPECT_GT(bluish, inked * 3 / 4);

    // Keys move in the order shown, past the headers.
    f.Click(f.InRow(1));
    std::vector<int> visited;
    // From Apple (1), Down goes to banana (3), cherry (4) and then over the "Bushes" header to
    // pear (0). Up returns to cherry, End goes to fig (2), the last row shown, and Home to Apple.
    for (int key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_END, VK_HOME}) {
        f.Key(key);
        visited.push_back(f.ctrl.GetNextItem(-1, LVNI_FOCUSED));
    }
    EXPECT_EQ(visited, (std::vector<int>{3, 4, 0, 4, 2, 1}));
    // A click on the header leaves the selection as it was, unlike a click below the rows, which
    // clears it.
    f.Click(POINT{60, top + 4 * h + h / 2});
    EXPECT_EQ(f.Selected(), std::vector<int>{1}) << "a header is no item";
    // A check box under a header toggles as elsewhere, by click and by Space.
    const POINT box{MulDiv(4, GetScreenDpiX(), 96) + GetCheckBoxSize().cx / 2, f.InRow(0).y};
    // The point's height comes from pear's grouped line, so the hit has to be worked out with the
    // headers counted.
    f.Click(box);
    EXPECT_TRUE(f.ctrl.GetCheck(0));
    f.Click(f.InRow(2));
    // In this single-selection list the click made fig the one selected row, so Space checks that
    // row.
    f.Key(VK_SPACE);
    EXPECT_TRUE(f.ctrl.GetCheck(2));

    // Group view off: the items in their own order again.
    EXPECT_EQ(f.ctrl.EnableGroupView(FALSE), 1);
    EXPECT_EQ(f.Bounds(3).top, top + 3 * h);
    // A group's items go when their group goes (shown again once it is back).
    f.ctrl.EnableGroupView(TRUE);
    SendMessageW(f.list, LVM_REMOVEGROUP, 10, 0);
    EXPECT_EQ(f.Bounds(0).top, top + h);
    EXPECT_EQ(SendMessageW(f.list, LVM_GETGROUPCOUNT, 0, 0), 1);
}
