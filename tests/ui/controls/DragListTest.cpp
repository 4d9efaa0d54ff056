// The drag-reorder list, dragged by raw pointer input through its registered drop target: where a row
// lands for each half of each row, what the owner is told, that a moved row keeps every column, its
// check and its data, scrolling at the edges (by the controls' clock), foreign data, and a press on a
// check box.
#include "ui/controls/CDragListCtrl.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlClock.h"
#include "platform/window/InputRouting.h"

#include <functional>
#include <string>
#include <vector>

using namespace themedtest;

namespace draglisttest {

constexpr UINT kOwnerId = 450, kListId = 451;

// The list's parent, which hears where moved rows went.
class CMoveOwner : public CWnd {
public:
    std::vector<int> moves;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* record = reinterpret_cast<const NMDRAGLISTMOVE*>(lParam);
            if (record->hdr.idFrom == kListId && record->hdr.code == CDragListCtrl::kRowMoved) {
                moves.push_back(record->iNewIndex);
                return 0;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The list, with a look after each hover the drag brings it.
class CWatchedDragList : public CDragListCtrl {
public:
    std::function<void()> afterHover;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override
    {
        const DROPEFFECT effect = CDragListCtrl::OnDragOver(data, keyState, point);
        if (afterHover)
            afterHover();
        return effect;
    }
};

DWORD g_time = 10000;

void Pointer(PointerEvent::Kind kind, POINT screen)
{
    PointerEvent e;
    e.kind = kind;
    e.screen = screen;
    e.time = (g_time += 1000); // never a double click
    RouteInputEvent(e);
}

// The controls' clock of the scroll test: 20 ms pass at each look, and it can act while the drag runs.
DWORD g_now = 0;
std::function<void()> g_onClock;
DWORD SteppingClock()
{
    g_now += 20;
    if (g_onClock)
        g_onClock();
    return g_now;
}

class DragListTest : public ThemedControlsTest {
protected:
    void TearDown() override
    {
        SetControlClock(nullptr);
        g_onClock = nullptr;
        if (m_list.m_hWnd)
            m_list.DestroyWindow();
        if (m_owner.m_hWnd)
            m_owner.DestroyWindow();
        ThemedControlsTest::TearDown();
    }
    // Rows "Row i" | "B i" | "C i", every odd one checked, item data 100 + i.
    void MakeList(int rows, int height)
    {
        ASSERT_TRUE(m_owner.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &m_frame, kOwnerId));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                  RECT{10, 10, 310, 10 + height}, &m_owner, kListId));
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        for (int column = 0; column < 3; ++column)
            m_list.InsertColumn(column, column == 0 ? u"Name" : column == 1 ? u"B" : u"C", LVCFMT_LEFT, 90);
        for (int i = 0; i < rows; ++i) {
            const std::u16string n = Number(i);
            m_list.InsertItem(i, (u"Row " + n).c_str());
            m_list.SetItemText(i, 1, (u"B " + n).c_str());
            m_list.SetItemText(i, 2, (u"C " + n).c_str());
            m_list.SetItemData(i, uintptr_t(100 + i));
            m_list.SetCheck(i, i % 2);
        }
        SetActiveWindow(m_frame.m_hWnd);
        Pump();
    }
    static std::u16string Number(int i)
    {
        const std::string digits = std::to_string(i);
        return std::u16string(digits.begin(), digits.end());
    }
    // A screen point in the row: 3 pixels into its upper or lower half.
    POINT RowPoint(int row, bool lower) const
    {
        RECT r{};
        m_list.GetItemRect(row, &r, LVIR_BOUNDS);
        POINT p{r.left + 150, lower ? r.bottom - 3 : r.top + 3};
        ::ClientToScreen(m_list.m_hWnd, &p);
        return p;
    }
    // Presses on the row's label, pulls it past the drag distance and lets go over the target.
    void Drag(int row, POINT target, std::function<void()> more = nullptr)
    {
        POINT from = RowPoint(row, false);
        from.y += 2;
        Pointer(PointerEvent::Move, from);
        Pointer(PointerEvent::Press, from);
        Pointer(PointerEvent::Move, POINT{from.x + 12, from.y});
        Pointer(PointerEvent::Move, target);
        if (more)
            more();
        else
            Pointer(PointerEvent::Release, target);
        Pump();
    }
    std::vector<std::u16string> Column(int column) const
    {
        std::vector<std::u16string> texts;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            texts.emplace_back(m_list.GetItemText(i, column).GetString());
        return texts;
    }
    std::vector<std::u16string> Order(std::initializer_list<int> rows) const
    {
        std::vector<std::u16string> texts;
        for (int i : rows)
            texts.push_back(u"Row " + Number(i));
        return texts;
    }

    CMoveOwner m_owner;
    CWatchedDragList m_list;
};

// Where a dragged row lands for each half of a row, and the new index the owner hears.
TEST_F(DragListTest, RowsLandByTheHalfOfTheRowUnderThePointer)
{
    struct Case {
        const char* what;
        int from, over;
        bool lower;
        std::vector<int> order;  // the rows afterwards, by their first number
        std::vector<int> moves;  // what the owner heard
    };
    const Case cases[] = {
        {"upper half of the next row keeps the order", 2, 3, false, {0, 1, 2, 3, 4, 5}, {2}},
        {"last row above the first", 5, 0, false, {5, 0, 1, 2, 3, 4}, {0}},
        {"lower half of the last row moves to the end", 1, 5, true, {0, 2, 3, 4, 5, 1}, {5}},
        {"first row below the fourth", 0, 3, true, {1, 2, 3, 0, 4, 5}, {3}},
        {"upper half of a row higher up", 4, 1, false, {0, 4, 1, 2, 3, 5}, {1}},
        {"onto itself moves nothing", 3, 3, false, {0, 1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeList(6, 200);
        Drag(c.from, RowPoint(c.over, c.lower));
        std::vector<std::u16string> expected;
        for (int i : c.order)
            expected.push_back(u"Row " + Number(i));
        EXPECT_EQ(Column(0), expected);
        EXPECT_EQ(m_owner.moves, c.moves);
        EXPECT_EQ(m_list.GetDraggedRow(), -1);
        EXPECT_TRUE(m_list.GetIndicator().IsRectEmpty());
        m_owner.moves.clear();
        m_list.DestroyWindow();
        m_owner.DestroyWindow();
    }
}

// A moved row keeps the texts of every column, its check and its item data, and is the selected one.
TEST_F(DragListTest, AMovedRowKeepsEveryColumnItsCheckAndItsData)
{
    MakeList(6, 200);
    Drag(5, RowPoint(1, false));
    EXPECT_EQ(Column(0), Order({0, 5, 1, 2, 3, 4}));
    EXPECT_EQ(m_list.GetItemText(1, 1), CString(u"B 5"));
    EXPECT_EQ(m_list.GetItemText(1, 2), CString(u"C 5"));
    EXPECT_TRUE(m_list.GetCheck(1));
    EXPECT_FALSE(m_list.GetCheck(0));
    EXPECT_EQ(m_list.GetItemData(1), uintptr_t(105));
    EXPECT_EQ(m_list.GetItemData(5), uintptr_t(104));
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(m_list.GetSelectedCount(), 1u);
}

// While the pointer rests over a row the line shows where the row will land, three pixels high across
// the row; leaving the list takes it away.
TEST_F(DragListTest, TheInsertionLineFollowsThePointerAndGoesWhenItLeaves)
{
    MakeList(6, 200);
    std::vector<CRect> lines;
    std::vector<int> positions;
    Drag(0, RowPoint(2, true), [&] {
        m_list.afterHover = [&] {
            if (!lines.empty())
                return;
            lines.push_back(m_list.GetIndicator());
            positions.push_back(m_list.GetDropPosition());
            Pointer(PointerEvent::Move, POINT{350, 250}); // out of the list, over the frame
            Pointer(PointerEvent::Release, POINT{350, 250});
        };
    });
    ASSERT_EQ(lines.size(), 1u);
    RECT row{};
    m_list.GetItemRect(2, &row, LVIR_BOUNDS);
    EXPECT_EQ(lines[0], CRect(row.left, row.bottom - 2, row.right, row.bottom + 1));
    EXPECT_EQ(positions[0], 3);
    EXPECT_TRUE(m_list.GetIndicator().IsRectEmpty());
    EXPECT_EQ(Column(0), Order({0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(m_owner.moves.empty());
}

// Resting at the top edge of a scrolled list scrolls a line at once and another after the drop target's
// delay; a list that cannot scroll up has no zone there.
TEST_F(DragListTest, TheTopEdgeScrollsALineAtOnceThenAfterTheDelay)
{
    MakeList(30, 120);
    m_list.EnsureVisible(29, FALSE);
    Pump();
    const int top = m_list.GetTopIndex();
    ASSERT_GT(top, 3);
    const int row = top + 2;
    POINT edge{150, 4};
    ::ClientToScreen(m_list.m_hWnd, &edge);
    struct Seen {
        DWORD time;
        int top;
    };
    std::vector<Seen> seen;
    g_now = 0;
    Drag(row, edge, [&] {
        g_onClock = [&] {
            seen.push_back({g_now, m_list.GetTopIndex()});
            if (m_list.GetTopIndex() == top - 2 && seen.size() < 1000) {
                seen.push_back({g_now, -1});
                Pointer(PointerEvent::Release, edge);
            }
        };
        SetControlClock(SteppingClock);
    });
    ASSERT_GE(seen.size(), 2u);
    // At the first look, before any time passed, it had already scrolled a line.
    EXPECT_EQ(seen.front().top, top - 1);
    // The second line came after the delay: the looks before it span more than 50 ms.
    DWORD firstAtTwo = 0;
    for (const Seen& s : seen)
        if (s.top == top - 2) {
            firstAtTwo = s.time;
            break;
        }
    EXPECT_GT(firstAtTwo - seen.front().time, 50u);
    EXPECT_EQ(m_list.GetTopIndex(), top - 2);
    EXPECT_EQ(m_list.GetItemCount(), 30);
    EXPECT_EQ(m_list.GetItemText(row, 0), CString((u"Row " + Number(row)).c_str()));

    // Scrolled to the top: the edge is no zone any more.
    m_list.EnsureVisible(0, FALSE);
    Pump();
    WORD code = 0;
    EXPECT_EQ(m_list.OnDragScroll(0, CPoint(150, 4), &code), DROPEFFECT_SCROLL);
    EXPECT_EQ(code, kNoDragScroll);
    EXPECT_EQ(m_list.GetTopIndex(), 0);
}

// Data without the list's format is refused, over a row or not; a drop of it moves nothing.
TEST_F(DragListTest, ForeignDataIsRefused)
{
    MakeList(6, 200);
    COleDataSource foreign;
    foreign.CacheData(CF_UNICODETEXT, u"x", 2);
    COleDataObject data;
    data.Attach(foreign.GetDataObject(), FALSE);
    POINT over = RowPoint(2, true);
    ::ScreenToClient(m_list.m_hWnd, &over);
    EXPECT_EQ(m_list.GetDropTarget().OnDragEnter(&m_list, &data, 0, CPoint(over)), DROPEFFECT_NONE);
    EXPECT_EQ(m_list.GetDropTarget().OnDragOver(&m_list, &data, 0, CPoint(over)), DROPEFFECT_NONE);
    EXPECT_TRUE(m_list.GetIndicator().IsRectEmpty());

    Pointer(PointerEvent::Move, RowPoint(2, true));
    Pointer(PointerEvent::Release, RowPoint(2, true));
    EXPECT_EQ(foreign.DoDragDrop(DROPEFFECT_MOVE), DROPEFFECT_NONE);
    EXPECT_EQ(Column(0), Order({0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(m_owner.moves.empty());
}

// A press on a row's check box, the first row's included, toggles it and selects and focuses the row.
TEST_F(DragListTest, APressOnACheckBoxSelectsItsRow)
{
    MakeList(6, 200);
    m_list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : {0, 4}) {
        RECT r{};
        m_list.GetItemRect(row, &r, LVIR_BOUNDS);
        POINT box{-1, (r.top + r.bottom) / 2};
        for (int x = r.left; x < r.left + 40 && box.x < 0; ++x) {
            UINT flags = 0;
            if (m_list.HitTest(POINT{x, box.y}, &flags) == row && (flags & LVHT_ONITEMSTATEICON))
                box.x = x;
        }
        ASSERT_GE(box.x, 0) << row;
        const BOOL before = m_list.GetCheck(row);
        ::ClientToScreen(m_list.m_hWnd, &box);
        Pointer(PointerEvent::Move, box);
        Pointer(PointerEvent::Press, box);
        Pointer(PointerEvent::Release, box);
        Pump();
        EXPECT_NE(m_list.GetCheck(row), before) << row;
        EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), row);
        EXPECT_EQ(m_list.GetNextItem(-1, LVNI_FOCUSED), row);
    }
}

} // namespace draglisttest
