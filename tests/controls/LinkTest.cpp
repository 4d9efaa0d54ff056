// The link control: the markup read into links with their ids and addresses, NM_CLICK with the item
// for a click on a link (not on plain text, not released elsewhere), Space and Enter, Tab between the
// links, and LM_SETITEM / LM_GETITEM.
#include "controls/NotifyRecorder.h"

#include "controls/CLinkCtrl.h"
#include "controls/ControlStyles.h"
#include "controls/LinkControl.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
// Puts a link control with two links into a recording parent and checks how clicks, keys and
// messages reach those links. Click positions are found by asking the control's own hit test, so
// they don't depend on the font. The sequences collect NM_CLICK and NM_RETURN with the item each
// one carries. The second test follows the focus in, between the links and out again, and its
// later state checks rely on the second link still having the focus.
constexpr int kLinkId = 50;
// The two links differ on purpose: the second has upper-case tag and attribute names, single
// quotes and no id, so its id is expected to be empty.
constexpr char16_t kMarkup[] = u"See <a href=\"https://example.org/a\" id=\"first\">the first</a> or "
                               u"<A HREF='mailto:x@example.org'>the second</A> link.";

// Holds its own copies of the strings, because the notification structure is valid just while the
// parent handles it.
struct Clicked {
    UINT code;
    int index;
    std::u16string id, url;
    bool operator==(const Clicked& o) const = default;
};

// The client point in the middle of a link (by hit-testing along the first lines).
POINT PointOnLink(HWND link, int index)
{
    RECT client;
    GetClientRect(link, &client);
    // Scans rows 2, 6, 10 and so on, and every second column, from the left.
    for (int y = 2; y < client.bottom; y += 4)
        for (int x = 0; x < client.right; x += 2) {
            LHITTESTINFO info{};
            info.pt = POINT{x, y};
            // The hit test must both succeed and name the wanted link. The first hit is at the
            // link's left edge, so the point returned lies four pixels further in.
            if (SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)) && info.item.iLink == index)
                return POINT{x + 4, y};
        }
    // Marks the test as failed but lets it go on, with a point that still has to be returned.
    ADD_FAILURE() << "link " << index << " not found";
    return POINT{0, 0};
}

LPARAM At(POINT p) { return MAKELPARAM(WORD(p.x), WORD(p.y)); }
} // namespace

TEST(Link, Sequences)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        std::vector<Clicked> expected;
    };
    const Case cases[] = {
        {"click on the first link",
         [](HWND l) {
             POINT p = PointOnLink(l, 0);
             SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, At(p));
             SendMessageW(l, WM_LBUTTONUP, 0, At(p));
         },
         {{NM_CLICK, 0, u"first", u"https://example.org/a"}}},
        {"click on the second link",
         [](HWND l) {
             POINT p = PointOnLink(l, 1);
             SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, At(p));
             SendMessageW(l, WM_LBUTTONUP, 0, At(p));
         },
         {{NM_CLICK, 1, u"", u"mailto:x@example.org"}}},
        {"click on plain text does nothing",
         [](HWND l) {
             // Falls on the word "See" in front of the first link.
             SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 6));
             SendMessageW(l, WM_LBUTTONUP, 0, MAKELPARAM(2, 6));
         },
         {}},
        {"pressed on one link, released on the other: nothing",
         [](HWND l) {
             // The press and the release must be on the same link to count as a click.
             SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, At(PointOnLink(l, 0)));
             SendMessageW(l, WM_LBUTTONUP, 0, At(PointOnLink(l, 1)));
         },
         {}},
        {"Space on the focused link", [](HWND l) { SetFocus(l); SendMessageW(l, WM_KEYDOWN, VK_SPACE, 0); },
         {{NM_CLICK, 0, u"first", u"https://example.org/a"}}},
        {"Tab, then Enter on the second link",
         [](HWND l) {
             // The focus starts on the first link and Tab moves it to the second, so Enter reports
             // index 1, and with NM_RETURN instead of NM_CLICK.
             SetFocus(l);
             SendMessageW(l, WM_KEYDOWN, VK_TAB, 0);
             SendMessageW(l, WM_KEYDOWN, VK_RETURN, 0);
         },
         {{UINT(NM_RETURN), 1, u"", u"mailto:x@example.org"}}},
    };
    for (const Case& c : cases) {
        CNotifyRecorder parent;
        HWND link = parent.Add(WC_LINK, kMarkup, WS_TABSTOP, kLinkId, RECT{10, 10, 390, 60});
        std::vector<Clicked> clicked;
        parent.Answer() = [&](NMHDR* h) {
            // Other notifications, such as those for the focus, are not part of the expected
            // sequences.
            if (h->code == NM_CLICK || h->code == NM_RETURN) {
                auto* n = reinterpret_cast<NMLINK*>(h);
                clicked.push_back({h->code, n->item.iLink, n->item.szID, n->item.szUrl});
            }
            return LRESULT(0);
        };
        c.act(link);
        // An assertion, because the loop below indexes both lists by the same number.
        ASSERT_EQ(clicked.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < clicked.size(); ++i)
            EXPECT_TRUE(clicked[i] == c.expected[i]) << c.name << " #" << i;
    }
}

TEST(Link, FocusTabAndItems)
{
    CNotifyRecorder parent;
    HWND other = parent.Add(WC_BUTTONW, u"Other", WS_TABSTOP, 51, RECT{10, 100, 90, 130});
    HWND link = parent.Add(WC_LINK, kMarkup, WS_TABSTOP, kLinkId, RECT{10, 10, 390, 60});
    // The focus starts on the button and the record is emptied, so just the link's own gain and
    // loss of focus are compared.
    SetFocus(other);
    parent.Received().clear();
    SetFocus(link);
    SetFocus(other);
    std::vector<Heard> focus{{WM_NOTIFY, kLinkId, int(NM_SETFOCUS)}, {WM_NOTIFY, kLinkId, int(NM_KILLFOCUS)}};
    EXPECT_EQ(DescribeHeard(parent.Received()), DescribeHeard(focus));

    SetFocus(link);
    // The dialog manager passes the pending message along with WM_GETDLGCODE. The control can then
    // claim Tab for itself or leave it to the dialog, depending on which link has the focus.
    MSG tab{link, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(SendMessageW(link, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)) & DLGC_WANTTAB)
        << "Tab stays inside while a link follows";
    SendMessageW(link, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_FALSE(SendMessageW(link, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)) & DLGC_WANTTAB)
        << "from the last link Tab leaves the control";

    CLinkCtrl wrapper;
    wrapper.Attach(link);
    // The third argument is the mask of the bits to change, the second their new values.
    EXPECT_TRUE(wrapper.SetItemState(0, LIS_VISITED | LIS_ENABLED, LIS_VISITED | LIS_ENABLED));
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_URL;
    item.iLink = 0;
    // Only bits in the mask are reported: LIS_ENABLED is set but not asked for, and LIS_FOCUSED is
    // asked for but belongs to the other link, which leaves LIS_VISITED.
    item.stateMask = LIS_VISITED | LIS_FOCUSED;
    ASSERT_TRUE(wrapper.GetItem(&item));
    EXPECT_EQ(item.state, LIS_VISITED) << "the second link has the focus";
    EXPECT_EQ(std::u16string(item.szUrl), u"https://example.org/a");
    LITEM byId{};
    // With LIF_ITEMID the id is the search key, and the index of the link found is written back to
    // iLink.
    byId.mask = LIF_ITEMID | LIF_STATE;
    std::u16string id = u"first";
    // The structure was zeroed, so the five characters copied are followed by a terminator.
    std::copy(id.begin(), id.end(), byId.szID);
    byId.stateMask = LIS_ENABLED;
    EXPECT_TRUE(wrapper.GetItem(&byId));
    EXPECT_EQ(byId.iLink, 0);
    // The markup has links 0 and 1, so 5 is out of range.
    item.iLink = 5;
    EXPECT_FALSE(wrapper.GetItem(&item)) << "no such link";
    EXPECT_GT(wrapper.GetIdealHeight(), 0);
    wrapper.Detach();
}
