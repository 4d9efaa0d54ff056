// The header control: notification sequences of clicks, width tracking, divider double clicks and
// item drags, refusals by the parent, hit testing at known points, layout and the order array.
#include "controls/ControlTestParent.h"
#include "controls/NotifyAnswers.h"

#include "controls/CHeaderCtrl.h"
#include "controls/HeaderStyles.h"
#include "platform/window/InputRouting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace controlstest;

namespace {
// Drives a header control of three items with synthetic mouse input and messages, and compares
// what the parent hears with the widths and order that result. A fixture builds the control in a
// test parent and discards the notifications of the set-up, so a test sees those of its own
// actions. Table-driven cases make a new fixture each time and therefore start from the same
// widths and order. Where the parent's answer matters, a handler is hooked to its window for the
// length of the action.
constexpr int kHeader = 70;
// The item edges lie at x = 100, 180 and 300, and the mouse positions in the tests are chosen from
// them. The control is 400 wide, so 300 to 400 stays empty.
constexpr int kWidths[] = {100, 80, 120};

struct HeaderFixture {
    CTestParent parent{500, 200};
    HWND header;
    explicit HeaderFixture(DWORD style)
    {
        header = parent.Add(WC_HEADERW, u"", style, kHeader, RECT{10, 10, 410, 34});
        const char16_t* titles[] = {u"Subject", u"Date", u"Folder"};
        for (int i = 0; i < 3; ++i) {
            HDITEMW item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
            item.pszText = const_cast<LPWSTR>(titles[i]);
            item.cxy = kWidths[i];
            item.fmt = HDF_LEFT | HDF_STRING;
            // Marks the item independently of its index, so a test can recognise it after
            // insertions and deletions: "Folder" carries 1002.
            item.lParam = 1000 + i;
            SendMessageW(header, HDM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        }
        // Forgets whatever the insertions reported, so the expected sequences begin with the
        // tested action.
        parent.Notes().clear();
    }
    int Width(int index) const
    {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        SendMessageW(header, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return item.cxy;
    }
    // Element n is the index of the item shown at position n. The size is fixed at the fixture's
    // three items.
    std::vector<int> Order() const
    {
        std::vector<int> order(3);
        SendMessageW(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data()));
        return order;
    }
    // Moves in two steps, halfway and then to the end, which is why tracking reports two
    // HDN_TRACKW. Drag(100, 140) passes 120 and 140.
    void Drag(int fromX, int toX)
    {
        MouseDown(header, fromX, 10);
        MouseMove(header, (fromX + toX) / 2, 10);
        MouseMove(header, toX, 10);
        MouseUp(header, toX, 10);
    }
};

// The header codes are unsigned values that stand for negative numbers, hence the cast to the
// signed code of a note.
std::vector<Note> Codes(std::initializer_list<UINT> codes)
{
    std::vector<Note> out;
    for (UINT c : codes)
        out.push_back({kHeader, int(c)});
    return out;
}
} // namespace

// Positions follow the item edges: 130 is in item 1 and 250 in item 2. Tracking from 100 to 140
// adds 40 to item 0, and the change is announced once, after the end. With HDS_FULLDRAG the move
// from 180 to 170 announces a change at both steps and again at the end. Dropping item 0 at 290,
// in the right half of item 2, puts it last, giving {1, 2, 0}; a move from 40 to 43 is too short
// to be a drag.
TEST(Header, NotificationSequences)
{
    // Widths and order are compared in every case, so a change that comes without its notification
    // is noticed too.
    const struct { const char* name; DWORD style; std::function<void(HeaderFixture&)> act; std::vector<Note> expected;
                   std::vector<int> widths; std::vector<int> order; } cases[] = {
        {"a click on a button item", HDS_BUTTONS, [](HeaderFixture& f) { MouseDown(f.header, 130, 10); MouseUp(f.header, 130, 10); },
         Codes({HDN_ITEMCLICKW}), {100, 80, 120}, {0, 1, 2}},
        {"without buttons a click tells nothing", 0, [](HeaderFixture& f) { MouseDown(f.header, 130, 10); MouseUp(f.header, 130, 10); },
         {}, {100, 80, 120}, {0, 1, 2}},
        {"released on another item is no click", HDS_BUTTONS,
         [](HeaderFixture& f) { MouseDown(f.header, 130, 10); MouseUp(f.header, 250, 10); }, {}, {100, 80, 120}, {0, 1, 2}},
        {"tracking a divider", HDS_BUTTONS, [](HeaderFixture& f) { f.Drag(100, 140); },
         Codes({HDN_BEGINTRACKW, HDN_TRACKW, HDN_TRACKW, HDN_ENDTRACKW, HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW}), {140, 80, 120}, {0, 1, 2}},
        {"full drag changes the width while tracking", HDS_BUTTONS | HDS_FULLDRAG, [](HeaderFixture& f) { f.Drag(180, 170); },
         Codes({HDN_BEGINTRACKW, HDN_TRACKW, HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW, HDN_TRACKW, HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW,
                HDN_ENDTRACKW, HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW}),
         {100, 70, 120}, {0, 1, 2}},
        {"a double click on a divider", HDS_BUTTONS, [](HeaderFixture& f) { DoubleClick(f.header, 181, 10); },
         Codes({HDN_BEGINTRACKW, HDN_ENDTRACKW, HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW, HDN_DIVIDERDBLCLICKW}), {100, 80, 120}, {0, 1, 2}},
        {"dragging an item reorders", HDS_BUTTONS | HDS_DRAGDROP, [](HeaderFixture& f) { f.Drag(40, 290); },
         Codes({HDN_BEGINDRAG, HDN_ENDDRAG}), {100, 80, 120}, {1, 2, 0}},
        {"a drag within the drag distance stays a click", HDS_BUTTONS | HDS_DRAGDROP, [](HeaderFixture& f) { f.Drag(40, 43); },
         Codes({HDN_ITEMCLICKW}), {100, 80, 120}, {0, 1, 2}},
        {"without drag and drop an item stays", HDS_BUTTONS, [](HeaderFixture& f) { f.Drag(40, 290); }, {}, {100, 80, 120}, {0, 1, 2}},
        {"HDM_SETITEM notifies", HDS_BUTTONS,
         [](HeaderFixture& f) {
             HDITEMW item{};
             // With the width alone in the mask, the text, format and lParam of item 2 stay as
             // they were.
             item.mask = HDI_WIDTH;
             item.cxy = 55;
             SendMessageW(f.header, HDM_SETITEMW, 2, reinterpret_cast<LPARAM>(&item));
         },
         Codes({HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW}), {100, 80, 55}, {0, 1, 2}},
        {"a right click", HDS_BUTTONS, [](HeaderFixture& f) { SendMessageW(f.header, WM_RBUTTONUP, 0, MAKELPARAM(20, 10)); },
         Codes({NM_RCLICK}), {100, 80, 120}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        HeaderFixture f(c.style);
        c.act(f);
        EXPECT_EQ(Describe(f.parent.Notes()), Describe(c.expected)) << c.name;
        EXPECT_EQ((std::vector<int>{f.Width(0), f.Width(1), f.Width(2)}), c.widths) << c.name;
        EXPECT_EQ(f.Order(), c.order) << c.name;
    }
}

// A 1 from the parent refuses one step of a gesture. Refusing the begin codes stops the gesture at
// its start; refusing HDN_ITEMCHANGINGW lets tracking run but leaves the width at 100; refusing
// HDN_ENDDRAG lets the item be dragged but discards the new order.
TEST(Header, TheParentRefusesTrackingDraggingAndChanges)
{
    const struct { const char* name; UINT refused; std::function<void(HeaderFixture&)> act; std::vector<int> widths;
                   std::vector<int> order; } cases[] = {
        {"begin track", HDN_BEGINTRACKW, [](HeaderFixture& f) { f.Drag(100, 140); }, {100, 80, 120}, {0, 1, 2}},
        {"item changing", HDN_ITEMCHANGINGW, [](HeaderFixture& f) { f.Drag(100, 140); }, {100, 80, 120}, {0, 1, 2}},
        {"begin drag", HDN_BEGINDRAG, [](HeaderFixture& f) { f.Drag(40, 290); }, {100, 80, 120}, {0, 1, 2}},
        {"end drag", HDN_ENDDRAG, [](HeaderFixture& f) { f.Drag(40, 290); }, {100, 80, 120}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        // Both styles at once, so the same header can be tracked at a divider and dragged by an
        // item.
        HeaderFixture f(HDS_BUTTONS | HDS_DRAGDROP);
        UINT refused = c.refused;
        // Answers 0, which permits, to every other code. Declared after the fixture, so it is gone
        // before the parent window is.
        CNotifyAnswers answers(f.parent.Hwnd(), [refused](NMHDR* h) { return h->code == refused ? 1 : 0; });
        c.act(f);
        EXPECT_EQ((std::vector<int>{f.Width(0), f.Width(1), f.Width(2)}), c.widths) << c.name;
        EXPECT_EQ(f.Order(), c.order) << c.name;
        // A refused gesture must also give up the mouse; a header that kept the capture would go
        // on taking the mouse input.
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
    }
}

TEST(Header, TrackingReportsTheNewWidthInEachNotification)
{
    HeaderFixture f(HDS_BUTTONS);
    std::vector<std::pair<UINT, int>> seen;
    CNotifyAnswers answers(f.parent.Hwnd(), [&seen](NMHDR* h) {
        auto* n = reinterpret_cast<NMHEADERW*>(h);
        // A notification without an item, or without a width in its mask, has nothing to report
        // here and is left out.
        if (n->pitem && (n->pitem->mask & HDI_WIDTH))
            seen.emplace_back(h->code, n->pitem->cxy);
        return LRESULT(0);
    });
    f.Drag(180, 240); // the divider between "Date" and "Folder"
    // The drag goes through 210 to 240, so the width of 80 becomes 80 + 30 = 110 and then 80 + 60
    // = 140. The begin still carries the old width, while HDN_ITEMCHANGINGW already carries the
    // one about to be set.
    const std::vector<std::pair<UINT, int>> expected = {{HDN_BEGINTRACKW, 80}, {HDN_TRACKW, 110}, {HDN_TRACKW, 140},
                                                        {HDN_ENDTRACKW, 140}, {HDN_ITEMCHANGINGW, 140}, {HDN_ITEMCHANGEDW, 140}};
    EXPECT_EQ(seen, expected);
}

TEST(Header, HitTestAtKnownPoints)
{
    HeaderFixture f(HDS_BUTTONS);
    // A divider belongs to the item on its left and reaches to both sides of the edge: 99 and 102
    // both give item 0. x = 350 is inside the control but past the last item, and y = 30 is below
    // its height of 24.
    const struct { POINT p; UINT flags; int item; } cases[] = {
        {{50, 10}, HHT_ONHEADER, 0},   {{99, 10}, HHT_ONDIVIDER, 0}, {{102, 10}, HHT_ONDIVIDER, 0},
        {{140, 10}, HHT_ONHEADER, 1},  {{290, 5}, HHT_ONHEADER, 2},  {{301, 5}, HHT_ONDIVIDER, 2},
        {{350, 10}, HHT_NOWHERE, -1},  {{50, -3}, HHT_ABOVE, -1},    {{50, 30}, HHT_BELOW, -1},
        {{-4, 10}, HHT_TOLEFT, -1},    {{420, 10}, HHT_TORIGHT, -1},
    };
    for (const auto& c : cases) {
        HDHITTESTINFO hit{c.p, 0, 0};
        // The result and iItem must agree, and both are -1 when no item is hit.
        int item = int(SendMessageW(f.header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        EXPECT_EQ(hit.flags, c.flags) << c.p.x << "," << c.p.y;
        EXPECT_EQ(item, c.item) << c.p.x << "," << c.p.y;
        EXPECT_EQ(hit.iItem, c.item) << c.p.x << "," << c.p.y;
    }
}

TEST(Header, ItemsKeepTheirDataThroughInsertionsDeletionsAndOrders)
{
    HeaderFixture f(HDS_BUTTONS);
    CHeaderCtrl header;
    header.Attach(f.header);
    // Item 2 comes first and is 120 wide, so item 0 covers 120 to 220.
    int order[] = {2, 0, 1};
    EXPECT_TRUE(header.SetOrderArray(3, order));
    EXPECT_EQ(header.OrderToIndex(0), 2);
    RECT r{};
    ASSERT_TRUE(header.GetItemRect(0, &r));
    EXPECT_EQ(r.left, 120) << "item 0 follows item 2 on screen";
    EXPECT_EQ(r.right, 220);
    // Item 0 appears twice and item 2 is missing. The refused array must leave {2, 0, 1} in force,
    // on which the next expected order builds.
    int bad[] = {0, 0, 1};
    EXPECT_FALSE(header.SetOrderArray(3, bad)) << "not a permutation";

    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_ORDER;
    item.pszText = const_cast<LPWSTR>(u"Size");
    item.cxy = 40;
    item.iOrder = 0;
    // Index and position are separate. Inserting at index 1 turns the order {2, 0, 1} into {3, 0,
    // 2}, and iOrder 0 puts the new item in front: {1, 3, 0, 2}.
    EXPECT_EQ(header.InsertItem(1, &item), 1);
    EXPECT_EQ(header.GetItemCount(), 4);
    std::vector<int> all(4);
    header.GetOrderArray(all.data(), 4);
    EXPECT_EQ(all, (std::vector<int>{1, 3, 0, 2})) << "the new item first, the others renumbered";
    // Taking item 0 out of {1, 3, 0, 2} leaves {1, 3, 2}; the higher indexes each drop by one,
    // giving {0, 2, 1}.
    EXPECT_TRUE(header.DeleteItem(0));
    all.resize(3);
    header.GetOrderArray(all.data(), 3);
    EXPECT_EQ(all, (std::vector<int>{0, 2, 1}));
    char16_t text[8] = {};
    HDITEMW read{};
    read.mask = HDI_TEXT | HDI_LPARAM;
    read.pszText = text;
    // The count includes the terminator, so three characters of "Folder" fit.
    read.cchTextMax = 4;
    ASSERT_TRUE(header.GetItem(2, &read));
    EXPECT_EQ(std::u16string(text), u"Fol") << "cut to the buffer";
    EXPECT_EQ(read.lParam, 1002);
    // Three items are left, so index 3 is just past the end.
    EXPECT_FALSE(header.GetItem(3, &read));
    // The window belongs to the fixture's parent, so the wrapper lets go of it before its own
    // destructor runs.
    header.Detach();
}

TEST(Header, LayoutTakesTheFontHeightFromTheTop)
{
    HeaderFixture f(HDS_BUTTONS);
    RECT area{0, 0, 300, 200};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    // HDM_LAYOUT moves nothing: it writes the place the header should take into pos and cuts that
    // strip off the top of the rectangle.
    ASSERT_TRUE(SendMessageW(f.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.cx, 300);
    // Just a lower bound, since the exact height follows the font.
    EXPECT_GT(pos.cy, 14);
    EXPECT_EQ(area.top, pos.cy);
    SetWindowLongPtrW(f.header, GWL_STYLE, GetWindowLongPtrW(f.header, GWL_STYLE) | HDS_HIDDEN);
    // The first call has already moved area.top, so the second starts from a full rectangle.
    RECT again{0, 0, 300, 200};
    layout.prc = &again;
    SendMessageW(f.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    EXPECT_EQ(pos.cy, 0) << "a hidden header takes no room";
    EXPECT_EQ(again.top, 0);
}
