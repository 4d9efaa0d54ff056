// The table base: removing items and the hot index, removing an item's visuals, the selection kept
// across a reload, the count the status bar shows, the wheel, the drag threshold, and the records
// the selection copies.
#include "ui/tables/TableTestHost.h"

#include "items/ItemFlags.h"
#include "platform/window/InputRouting.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/CBaseTable.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using tabletest::CTableHost;

namespace {

// A table with rows 20 pixels high that records its scroll requests and drags.
class RecordingTable : public CBaseTable {
public:
    // Codes in the order they were requested; the wheel test compares the whole list, so repeats
    // count.
    std::vector<int> scrolls;
    int drags = 0;
    bool reportLike = false;
    // Nothing moves here: the request is only noted and answered with 1.
    int OnScroll(int codes, int) override
    {
        scrolls.push_back(codes);
        return 1;
    }
    // Refusing with FALSE after counting keeps a real drag loop from starting inside a test.
    BOOL StartDrag(int) override
    {
        ++drags;
        return FALSE;
    }
    BOOL IsReportTable() override { return reportLike; }
    // The first row containing the point wins. PtInRect leaves out the right and bottom edges, so
    // with rows of 20 pixels y = 20 belongs to row 1 and not also to row 0.
    int HitTestItem(CPoint point) override
    {
        for (int i = 0; i < GetVisualItemCount(); ++i)
            if (PtInRect(GetVisualItem(i), point))
                return i;
        return -1;
    }
    // Records the press that later mouse moves are measured from; without m_bButtonDown and the
    // point, the drag test would have no start position.
    void OnItemButtonDown(UINT, int x, int y) override
    {
        SetCapture(m_hWnd);
        m_bButtonDown = TRUE;
        m_ptButtonDown = CPoint(x, y);
    }
};

// Packs a point as mouse messages carry it, x in the low word and y in the high word. Button and
// move messages take client coordinates, the wheel takes screen coordinates.
LPARAM Lp(int x, int y)
{
    return LPARAM(MAKELONG(WORD(x), WORD(y)));
}

// The number is a day count whose fraction is the time, so 46000.25 is six in the morning. The
// status is set after the value, which lets a null date still carry a number, as in Day(5, null).
COleDateTime Day(double days, COleDateTime::DateTimeStatus status = COleDateTime::valid)
{
    COleDateTime date(days);
    date.SetStatus(status);
    return date;
}

// Allocated on the heap for AddVisualItem; the tests hand the item to a table and never delete it
// themselves.
CBaseVisualItem* Item(int uid, const COleDateTime& start, int kind = itemkind::kEvent, DWORD state = 0)
{
    auto* item = new CBaseVisualItem();
    item->m_uid = uid;
    item->m_start = start;
    item->m_kind = kind;
    item->m_state = state;
    return item;
}

// Row i gets uid i + 1, day 46000 + i and the band from i * 20 to i * 20 + 20, so a click at y =
// 30 lands on row 1, uid 2.
void Fill(CBaseTable& table, int count)
{
    for (int i = 0; i < count; ++i) {
        CBaseVisualItem* item = Item(i + 1, Day(46000 + i));
        item->SetRect(0, i * 20, 300, i * 20 + 20);
        table.AddVisualItem(item);
    }
}

} // namespace

TEST(TableBase, RemovingItemsKeepsTheHotIndexOnItsItem)
{
    // Removing the hot row gives -1, removing one before it moves the index down (3 to 2), and
    // removing one after it changes nothing. With no hot row, -1 stays -1.
    const struct { int hot, removed, hotAfter; } cases[] = {
        {3, 3, -1}, {3, 1, 2}, {3, 4, 3}, {-1, 2, -1}, {0, 0, -1},
    };
    for (const auto& c : cases) {
        CBaseTable table;
        Fill(table, 6);
        table.m_nHotIndex = c.hot;
        EXPECT_EQ(table.RemoveVisualItem(c.removed), c.hotAfter) << c.hot << " " << c.removed;
        EXPECT_EQ(table.m_nHotIndex, c.hotAfter);
        EXPECT_EQ(table.GetVisualItemCount(), 5);
    }
}

TEST(TableBase, RemoveItemVisualsWithAndWithoutTheOccurrence)
{
    FILETIME stamp{42, 7};
    for (BOOL match : {FALSE, TRUE}) {
        CBaseTable table;
        table.AddVisualItem(Item(5, Day(46000.25)));
        table.AddVisualItem(Item(5, Day(46001.25)));
        table.AddVisualItem(Item(6, Day(46000.25)));
        table.AddVisualItem(Item(5, Day(46002.25)));
        // 1e-6 of a day is under a tenth of a second, so the occurrence must be found despite
        // rounding. Without matching, the date is ignored and all three rows of uid 5 go; with it,
        // only the one at 46001.25.
        EXPECT_TRUE(table.RemoveItemVisuals(5, Day(46001.25 + 1e-6), match, TRUE, stamp));
        if (!match) {
            ASSERT_EQ(table.GetVisualItemCount(), 1);
            EXPECT_EQ(table.GetVisualItem(0)->m_uid, 6);
            continue;
        }
        ASSERT_EQ(table.GetVisualItemCount(), 3);
        EXPECT_DOUBLE_EQ(double(table.GetVisualItem(0)->m_start), 46000.25);
        EXPECT_EQ(table.GetVisualItem(0)->m_modified.dwLowDateTime, 42u) << "other occurrences take the new stamp";
        EXPECT_EQ(table.GetVisualItem(1)->m_modified.dwLowDateTime, 0u) << "another item keeps its stamp";
        // No row of uid 5 lies on that day, so nothing is removed and the result is FALSE.
        EXPECT_FALSE(table.RemoveItemVisuals(5, Day(46005), TRUE, FALSE, stamp));
    }
}

TEST(TableBase, SelectionRecordsComeBackAfterAReload)
{
    for (int tableType : {tabletype::kEvents, tabletype::kTasks, tabletype::kTaskPad}) {
        RecordingTable table;
        table.reportLike = true;
        table.m_nTableType = tableType;
        table.AddVisualItem(Item(1, Day(46000.5)));
        table.AddVisualItem(Item(2, Day(0, COleDateTime::null), itemkind::kTask, visualstate::kSelected));
        table.AddVisualItem(Item(3, Day(46002.5), itemkind::kEvent, visualstate::kSelected | visualstate::kFocused));
        table.m_nFocusIndex = 2;
        table.m_nAnchorIndex = 1;

        std::vector<tagSELECTEDVITEMINFOEX> saved;
        tagSELECTEDVITEMINFOEX focus, anchor;
        table.SaveSelection(saved, focus, anchor);
        ASSERT_EQ(saved.size(), 2u);
        // Outside the event list a task is found again by uid alone, because its start may change
        // between loads. Events are matched by occurrence in all three table types.
        const bool byUid = tableType != tabletype::kEvents;
        EXPECT_EQ(saved[0].matchOccurrence, byUid ? 0 : 1) << "a task in table type " << tableType;
        EXPECT_EQ(saved[1].matchOccurrence, 1);
        // 3 is selected and focused together. The separate focus and anchor records identify their
        // rows but carry no state.
        EXPECT_EQ(saved[1].state, 3u);
        EXPECT_EQ(focus.uid, 3);
        EXPECT_EQ(focus.state, 0u);
        EXPECT_EQ(anchor.uid, 2);

        // The reload brings new records in another order; a task may come back with another start.
        table.DeleteAllVisualItems();
        table.AddVisualItem(Item(3, Day(46002.5)));
        // The task was saved with a null start and returns with a real one. The event list, which
        // compares occurrences, no longer finds it, so its selection is lost and the anchor moves
        // to the focus row.
        table.AddVisualItem(Item(2, Day(46003), itemkind::kTask));
        table.AddVisualItem(Item(1, Day(46000.5)));
        table.RestoreSelection(saved, focus, anchor);
        EXPECT_EQ(table.GetVisualItem(0)->m_state, 3u);
        EXPECT_EQ(table.GetVisualItem(1)->m_state, byUid ? 2u : 0u);
        EXPECT_EQ(table.GetVisualItem(2)->m_state, 0u);
        EXPECT_EQ(table.m_nFocusIndex, 0);
        EXPECT_EQ(table.m_nAnchorIndex, byUid ? 1 : 0) << "an anchor not found falls back to the focus";
    }
}

TEST(TableBase, DisplayedCountIsOfDistinctOccurrencesAtEverySize)
{
    for (int size : {10, 31, 500}) {
        CBaseTable table;
        for (int i = 0; i < size; ++i) {
            table.AddVisualItem(Item(i + 1, Day(46000 + i)));
            // 2e-6 of a day is about 0.17 seconds, close enough to count as the same occurrence.
            table.AddVisualItem(Item(i + 1, Day(46000 + i + 2e-6))); // the same occurrence in a second piece
        }
        table.AddVisualItem(Item(9999, Day(0, COleDateTime::null)));
        table.AddVisualItem(Item(9999, Day(5, COleDateTime::null)));
        table.AddVisualItem(Item(8888, Day(0, COleDateTime::invalid)));
        table.AddVisualItem(Item(8888, Day(0, COleDateTime::invalid)));
        // The four rows without a valid date add three to the count. For size 10 that makes 24
        // rows shown as 13.
        EXPECT_EQ(table.GetDisplayedItemCount(), size + 3) << size;
    }
}

TEST(TableBase, SelectedObjectsSkipRepeatsAndGroups)
{
    CBaseTable table;
    table.AddVisualItem(Item(1, Day(46000), itemkind::kEvent, visualstate::kSelected));
    table.AddVisualItem(Item(1, Day(46001), itemkind::kEvent, visualstate::kSelected));
    table.AddVisualItem(Item(2, Day(46000), itemkind::kTask, visualstate::kSelected));
    table.AddVisualItem(Item(3, Day(46000), itemkind::kEvent, 0));
    // The first list holds copies and the second the table's own items, which the pointer
    // comparisons below confirm.
    CVisualItemList clones(true), pointers(false);
    // FALSE counts uid 1 once although two of its occurrences are selected; TRUE counts both,
    // giving 3 with the task.
    EXPECT_EQ(table.GetSelectedObjects(clones, kAnyItemKind, FALSE), 2);
    EXPECT_EQ(table.GetSelectedObjects(clones, kAnyItemKind, TRUE), 3);
    EXPECT_NE(clones.GetAt(0), table.GetVisualItem(0));
    EXPECT_EQ(table.GetSelectedObjects(pointers, itemkind::kTask, TRUE), 1);
    EXPECT_EQ(pointers.GetAt(0), table.GetVisualItem(2));
    // Selection plays no part here: uid 1, taken once, and the unselected uid 3 make 2.
    EXPECT_EQ(table.GetObjectsOfType(pointers, itemkind::kEvent, FALSE), 2);
    EXPECT_EQ(table.GetFirstSelectedIndex(), 0);
    EXPECT_FALSE(table.IsSingleItemSelected());
}

TEST(TableBase, ModifyFlagsLeavesHiddenAndUnplacedItemsAlone)
{
    CBaseTable table;
    table.AddVisualItem(Item(1, Day(46000)));
    table.AddVisualItem(Item(2, Day(46000), itemkind::kEvent, visualstate::kHidden));
    table.AddVisualItem(Item(3, Day(46000), itemkind::kEvent, visualstate::kNotPlaced | visualstate::kSelected));
    EXPECT_TRUE(table.ModifyAllItemFlags(3, 3, FALSE));
    EXPECT_EQ(table.GetVisualItem(0)->m_state, 3u);
    EXPECT_EQ(table.GetVisualItem(1)->m_state, visualstate::kHidden);
    EXPECT_EQ(table.GetFirstSelectedIndex(), 0);
    // Bits 0 under mask 2 clear only the selected bit. That kNotPlaced alone remains also proves
    // the earlier call skipped this row, since a focused bit set then would still be there.
    EXPECT_TRUE(table.ModifyItemFlags(3, Day(46000), TRUE, 0, 2, FALSE));
    EXPECT_EQ(table.GetVisualItem(2)->m_state, visualstate::kNotPlaced);
}

TEST(TableBase, TheWheelScrollsLinesOrMovesTheMonth)
{
    CTableHost host;
    // The window style decides the route: a vertical bar gives three requests per notch, a
    // horizontal bar alone gives one, and no bar gives none. The month table sends a command
    // instead, even with a vertical bar.
    const struct { int tableType; DWORD style; int delta; std::vector<int> scrolls; std::vector<UINT> commands; } cases[] = {
        {tabletype::kEvents, WS_VSCROLL, -WHEEL_DELTA, {0x1FF, 0x1FF, 0x1FF}, {}},
        {tabletype::kEvents, WS_VSCROLL, WHEEL_DELTA, {0x0FF, 0x0FF, 0x0FF}, {}},
        {tabletype::kEvents, WS_HSCROLL, -WHEEL_DELTA, {0xFF01}, {}},
        {tabletype::kEvents, 0, -WHEEL_DELTA, {}, {}},
        {tabletype::kMonth, WS_VSCROLL, WHEEL_DELTA, {}, {cmd::kPreviousPeriod}},
        {tabletype::kMonth, WS_VSCROLL, -WHEEL_DELTA, {}, {cmd::kNextPeriod}},
    };
    for (const auto& c : cases) {
        RecordingTable table;
        table.m_nTableType = c.tableType;
        ASSERT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | c.style,
                                   RECT{0, 0, 300, 200}, host.Wnd(), 1));
        // The command list is shared by all hosts, so entries from the previous case must go
        // first.
        CTableHost::Commands().clear();
        const LPARAM over = Lp(150, 150); // screen: inside the table
        // The delta sits in the high word as a signed 16-bit value; -120 travels as 0xFF88.
        table.SendMessage(WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(int16_t(c.delta)))), over);
        EXPECT_EQ(table.scrolls, c.scrolls) << c.tableType << " " << c.style << " " << c.delta;
        EXPECT_EQ(CTableHost::Commands(), c.commands);
        table.scrolls.clear();
        table.SendMessage(WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(int16_t(c.delta)))), Lp(700, 700));
        EXPECT_TRUE(table.scrolls.empty()) << "not over the table";
        table.DestroyWindow();
    }
}

TEST(TableBase, ADragStartsPastTheThreshold)
{
    EXPECT_EQ(CBaseTable::DragThreshold(), 4);
    // Distances below 3 are raised to 3; larger ones pass unchanged.
    const struct { int distance, threshold; } thresholds[] = {{0, 3}, {2, 3}, {3, 3}, {4, 4}, {10, 10}};
    for (const auto& t : thresholds)
        EXPECT_EQ(CBaseTable::DragThresholdOf(t.distance), t.threshold);

    CTableHost host;
    RecordingTable table;
    ASSERT_TRUE(table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200},
                               host.Wnd(), 1));
    Fill(table, 3);
    table.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Lp(50, 30));
    table.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(54, 26));
    EXPECT_EQ(table.drags, 0) << "4 pixels is within the threshold";
    // Five pixels across from the press at x = 50 exceeds the threshold of 4, whereas the move
    // before it was exactly 4 on both axes.
    table.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(55, 30));
    EXPECT_EQ(table.drags, 1);
    // The press is used up even though StartDrag returned FALSE, so the 30-pixel move that follows
    // starts nothing.
    EXPECT_FALSE(table.m_bButtonDown);
    table.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(80, 30));
    EXPECT_EQ(table.drags, 1) << "one drag per press";
    table.DestroyWindow();
}

TEST(TableBase, FoldersThatTakeNoItems)
{
    CBaseTable table;
    // A table with no folders at all counts as read-only.
    EXPECT_TRUE(table.AreAllFoldersReadOnly());
    CFolderInfo readOnly;
    readOnly.m_flags = folderflag::kReadOnly;
    readOnly.m_folderType = foldertype::kEvents;
    table.m_folders.Add(readOnly);
    EXPECT_TRUE(table.AreAllFoldersReadOnly());
    // Still flagged read-only, but a folder of this type is not counted as such, and one of them
    // is enough to turn the answer to FALSE.
    CFolderInfo calendarTasks = readOnly;
    calendarTasks.m_folderType = foldertype::kCalendarTasks;
    table.m_folders.Add(calendarTasks);
    EXPECT_FALSE(table.AreAllFoldersReadOnly());
}

TEST(TableBase, MadeByItsRuntimeClass)
{
    // The lookup goes by the class name as text and gives null when no class is registered under
    // it, hence the check before use.
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName("CBaseTable");
    ASSERT_NE(runtimeClass, nullptr);
    // CreateObject returns a new object that the caller owns; the unique_ptr deletes it through
    // CObject's virtual destructor.
    std::unique_ptr<CObject> made(runtimeClass->CreateObject());
    EXPECT_NE(dynamic_cast<CBaseTable*>(made.get()), nullptr);
}
