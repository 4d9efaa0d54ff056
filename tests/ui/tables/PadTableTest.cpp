// The pad base: group rows and their metrics at 96 and 144 DPI, folding by keys and by the glyph,
// the layout of rows of unequal height, paging over folded groups, the group order of the rows and
// the pads' own selection style. With pictures of a pad with a folded group.
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "items/CBaseColumnField.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/tables/CBaseTableReportEx.h"
#include "ui/tables/TableTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A pad that counts how often it is asked to open an item. Whether it has columns is settled
// before its window is created.
class TestPad : public CBaseTableReportEx {
public:
    explicit TestPad(BOOL columns) { m_bHasColumns = columns; }
    void OpenSelectedItem() override { ++opened; }
    int opened = 0;
};

class PadTableTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The window is destroyed while the pad object is whole and the host window still exists.
        // Tests that have already destroyed it leave m_hWnd null.
        if (m_pad && m_pad->m_hWnd)
            m_pad->DestroyWindow();
        SetScreenDpi(96, 96);
    }

    void Open(int height = 300, BOOL columns = FALSE)
    {
        // A second Open replaces the pad object, so tests that reopen destroy the old window
        // first.
        m_pad = std::make_unique<TestPad>(columns);
        ASSERT_TRUE(m_pad->CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                    RECT{0, 0, 260, height}, m_host.Wnd(), 726));
        // The row height comes from the font, so the fonts are made ready before any row is added.
        m_pad->RefreshFonts();
    }

    CGroupVisualItem* AddGroup(int key, const CString& caption)
    {
        auto* group = new CGroupVisualItem;
        // The key ties rows to their group: a row belongs to the group whose m_spareIndex equals
        // its own.
        group->m_spareIndex = key;
        // ~key is negative for keys from 0 up (0 gives -1, 2 gives -3), so a group never shares a
        // uid with the rows, which are numbered from 1.
        group->m_uid = ~key;
        group->AddField(new CTextColumnField(15, caption));
        EXPECT_TRUE(m_pad->AddGroupRow(group));
        return group;
    }

    // Rows may be added before their group or without one; the next Relayout puts them in place.
    CBaseVisualItem* AddRow(int key, int uid, const CString& subject = u"Row")
    {
        auto* row = new CCalendarVisualItem;
        row->m_kind = 3;
        row->m_spareIndex = key;
        row->m_uid = uid;
        row->m_caption = subject;
        row->AddField(new CTextColumnField(15, subject));
        EXPECT_TRUE(m_pad->AddVisualItem(row));
        return row;
    }

    // Three days: "Today" with one row, "Tomorrow" with three, "Friday" with five.
    void FillDays()
    {
        int uid = 1;
        const std::pair<int, const char16_t*> days[] = {{0, u"Today"}, {1, u"Tomorrow"}, {2, u"Friday"}};
        for (auto [key, caption] : days) {
            AddGroup(key, caption);
            // Twelve rows in all: Today at 0 with row 1, Tomorrow at 2 with rows 3 to 5, Friday at
            // 6 with rows 7 to 11. The uids run on from 1 to 9 over the groups.
            for (int i = 0; i < (key == 0 ? 1 : key == 1 ? 3 : 5); ++i)
                AddRow(key, uid++, u"Meeting with the Καλαμάτα office");
        }
        m_pad->Relayout(TRUE);
    }

    int RowOf(const CBaseVisualItem* item) { return m_pad->FindVisualItemIndex(item); }

    void Key(int key)
    {
        m_pad->SendMessage(WM_KEYDOWN, WPARAM(key), 1);
    }

    testsupport::TempHome m_home;
    tabletest::CTableHost m_host;
    std::unique_ptr<TestPad> m_pad;
};

TEST(PadGroupMetricsTest, GroupRowsAreTallerAndTheirGlyphsOdd)
{
    // Traced for a row of 40 at 144 DPI: the group row is 40 + 6 = 46 high, the folded glyph 46 /
    // 2 - 2 = 21, which is odd and stays, and its width is 21 / 2 + 1 = 11.
    struct Case {
        int rowHeight, dpi;
        PadGroupMetrics expected;
    } cases[] = {
        {19, 96, {23, 5, 9, 6, 6}},   // 23 / 2 - 2 = 9, already odd
        {20, 96, {24, 5, 9, 6, 6}},   // 10 is even: 9
        {14, 96, {18, 5, 9, 6, 6}},   // 7 is below the least size: 9
        {30, 96, {34, 8, 15, 10, 10}},
        {28, 144, {34, 8, 15, 10, 10}}, // 4 scaled to 6
        {40, 144, {46, 11, 21, 15, 15}},
    };
    for (const Case& c : cases) {
        const PadGroupMetrics m = ComputePadGroupMetrics(c.rowHeight, c.dpi);
        SCOPED_TRACE(testing::Message() << c.rowHeight << " at " << c.dpi);
        EXPECT_EQ(m.groupRowHeight, c.expected.groupRowHeight);
        EXPECT_EQ(m.collapsedGlyphWidth, c.expected.collapsedGlyphWidth);
        EXPECT_EQ(m.collapsedGlyphHeight, c.expected.collapsedGlyphHeight);
        EXPECT_EQ(m.expandedGlyphWidth, c.expected.expandedGlyphWidth);
        EXPECT_EQ(m.expandedGlyphHeight, c.expected.expandedGlyphHeight);
    }
    EXPECT_EQ(FormatGroupItemCount(1), CString(u" (1 item)"));
    EXPECT_EQ(FormatGroupItemCount(3), CString(u" (3 items)"));
}

TEST_F(PadTableTest, MetricsFollowTheFontAt96And144Dpi)
{
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        Open();
        SCOPED_TRACE(dpi);
        // The 4 extra pixels are scaled: 4 at 96 DPI and 6 at 144.
        EXPECT_EQ(m_pad->GetGroupRowHeight(), m_pad->GetRowHeight() + MulDiv(4, dpi, 96));
        const PadGroupMetrics& m = m_pad->GetGroupMetrics();
        EXPECT_EQ(m.collapsedGlyphHeight % 2, 1);
        EXPECT_GE(m.collapsedGlyphHeight, 9);
        EXPECT_EQ(m_pad->GetTotalWidth(), 260) << "without columns the rows are as wide as the pad";
        FillDays();
        const CBaseVisualItem* today = m_pad->GetVisualItem(0);
        const CBaseVisualItem* first = m_pad->GetVisualItem(1);
        EXPECT_EQ(today->Height(), m_pad->GetGroupRowHeight());
        EXPECT_EQ(first->top, today->bottom);
        EXPECT_EQ(first->Height(), m_pad->GetRowHeight());
        // The pad goes before the next pass, which opens a new one at the other DPI.
        m_pad->DestroyWindow();
    }
}

TEST_F(PadTableTest, FoldedRowsTakeNoSpaceAndTheCountFollowsTheLayout)
{
    Open();
    FillDays();
    auto* tomorrow = static_cast<CGroupVisualItem*>(m_pad->GetGroups()[1]);
    EXPECT_EQ(tomorrow->m_itemCount, 3);
    EXPECT_EQ(m_pad->GetGroups()[0]->m_itemCount, 1);
    // The index stays valid while the group is folded, as folded rows keep their place in the list
    // and lose only their height.
    const int friday = RowOf(m_pad->GetGroups()[2]);
    const int fridayTop = m_pad->GetVisualItem(friday)->top;

    // The first argument is the state wanted, FALSE for folded, and not a request to flip it.
    m_pad->ToggleGroup(FALSE, tomorrow);
    EXPECT_TRUE(tomorrow->HasState(visualstate::kCollapsed));
    for (int i = RowOf(tomorrow) + 1; i < friday; ++i) {
        EXPECT_TRUE(m_pad->GetVisualItem(i)->HasState(visualstate::kHidden));
        EXPECT_EQ(m_pad->GetVisualItem(i)->Height(), 0);
    }
    // Friday moves up by exactly the three hidden rows; Tomorrow's own group row stays visible.
    EXPECT_EQ(m_pad->GetVisualItem(friday)->top, fridayTop - 3 * m_pad->GetRowHeight());
    m_pad->ToggleGroup(FALSE, tomorrow); // folding a folded group changes nothing
    EXPECT_TRUE(tomorrow->HasState(visualstate::kCollapsed));

    // Keys fold the focus row's group: numeric plus and minus always, Left and Right without columns.
    m_pad->SetFocusIndex(RowOf(tomorrow));
    // Four keys in turn unfold, fold, unfold and fold, so each one is tested from the state it has
    // to change.
    Key(VK_ADD);
    EXPECT_FALSE(tomorrow->HasState(visualstate::kCollapsed));
    Key(VK_SUBTRACT);
    EXPECT_TRUE(tomorrow->HasState(visualstate::kCollapsed));
    Key(VK_RIGHT);
    EXPECT_FALSE(tomorrow->HasState(visualstate::kCollapsed));
    Key(VK_LEFT);
    EXPECT_TRUE(tomorrow->HasState(visualstate::kCollapsed));
    // Enter on the one selected group row unfolds it.
    m_pad->SelectRange(RowOf(tomorrow), RowOf(tomorrow), FALSE);
    Key(VK_RETURN);
    EXPECT_FALSE(tomorrow->HasState(visualstate::kCollapsed));
    // Enter on a group row must not reach OpenSelectedItem.
    EXPECT_EQ(m_pad->opened, 0);

    // A group whose rows went loses its fold and its space.
    m_pad->ToggleGroup(FALSE, tomorrow);
    // The same index is removed three times, because the rows behind it move up by one each time.
    for (int i = 0; i < 3; ++i)
        m_pad->RemoveVisualItem(RowOf(tomorrow) + 1);
    // The count, the fold and the height are brought up to date by the layout, so they are looked
    // at only after it.
    m_pad->Relayout(FALSE);
    EXPECT_FALSE(tomorrow->HasState(visualstate::kCollapsed));
    EXPECT_EQ(tomorrow->m_itemCount, 0);
    EXPECT_EQ(tomorrow->Height(), 0);
}

TEST_F(PadTableTest, LeftAndRightDoNotFoldWithColumns)
{
    Open(300, TRUE);
    FillDays();
    CGroupVisualItem* today = m_pad->GetGroups()[0];
    m_pad->SetFocusIndex(RowOf(today));
    Key(VK_LEFT);
    EXPECT_FALSE(today->HasState(visualstate::kCollapsed));
    // Numeric minus folds with or without columns, which shows that the group could be folded and
    // Left was passed over on purpose.
    Key(VK_SUBTRACT);
    EXPECT_TRUE(today->HasState(visualstate::kCollapsed));
}

TEST_F(PadTableTest, ClickOnTheGlyphFoldsTheGroup)
{
    Open();
    FillDays();
    CGroupVisualItem* today = m_pad->GetGroups()[0];
    RECT rect;
    m_pad->GetVisualItemRect(today, rect);
    // The group row is taller than a plain one, and the glyph sits in its lower part, so the point
    // is measured from the bottom: half a plain row up.
    const int y = rect.bottom - m_pad->GetRowHeight() / 2;
    m_pad->OnItemButtonDown(0, rect.left + 8, y);
    EXPECT_TRUE(today->HasState(visualstate::kCollapsed));
    // A click on the glyph also moves the focus to the group row and selects it, as a click
    // elsewhere in the row does.
    EXPECT_EQ(m_pad->m_nFocusIndex, RowOf(today));
    EXPECT_TRUE(today->HasState(visualstate::kSelected));
    m_pad->OnItemButtonDown(0, rect.left + 8, y);
    EXPECT_FALSE(today->HasState(visualstate::kCollapsed));
    // Away from the glyph the click only selects.
    m_pad->OnItemButtonDown(0, rect.left + 150, y);
    EXPECT_FALSE(today->HasState(visualstate::kCollapsed));
}

TEST_F(PadTableTest, PageDownSkipsFoldedRowsAndPageUpStepsBackTwoPages)
{
    Open(300);
    const int row = m_pad->GetRowHeight();
    // Rows of one height: three fit (the fourth does not).
    ::MoveWindow(m_pad->m_hWnd, 0, 0, 260, 3 * row + row / 2, TRUE);
    // The key -1 matches no group, so these are twenty plain rows of one height.
    for (int i = 0; i < 20; ++i)
        AddRow(-1, i + 1);
    m_pad->Relayout(TRUE);
    EXPECT_EQ(m_pad->GetVisibleRowCount(), 3);
    m_pad->m_nTopRow = 10;
    m_pad->ScrollVertical(SB_PAGEUP, 0);
    // Two pages of three rows back from 10: 10 - 2 * 3 = 4.
    EXPECT_EQ(m_pad->m_nTopRow, 4);
    m_pad->ScrollVertical(SB_LINEDOWN, 0);
    EXPECT_EQ(m_pad->m_nTopRow, 5);
    m_pad->ScrollVertical(SB_BOTTOM, 0);
    // The last page is kept full: 20 rows less the 3 that fit leave 17 as the top row.
    EXPECT_EQ(m_pad->m_nTopRow, 17);
    m_pad->ScrollVertical(SB_TOP, 0);
    EXPECT_EQ(m_pad->m_nTopRow, 0);

    m_pad->DestroyWindow();
    Open(300);
    FillDays();
    CGroupVisualItem* tomorrow = m_pad->GetGroups()[1];
    m_pad->ToggleGroup(FALSE, tomorrow);
    m_pad->SetFocusIndex(RowOf(tomorrow));
    Key(VK_DOWN);
    // The focus goes from 2 to 6, past the folded rows 3 to 5.
    EXPECT_EQ(m_pad->m_nFocusIndex, RowOf(m_pad->GetGroups()[2])) << "the folded rows are passed over";
    m_pad->SetFocusIndex(0);
    Key(VK_NEXT);
    // The page size depends on the font, so only the rule is tested: the focus lands beyond
    // Tomorrow and never on a hidden row.
    EXPECT_FALSE(m_pad->GetVisualItem(m_pad->m_nFocusIndex)->HasState(visualstate::kHidden));
    EXPECT_GT(m_pad->m_nFocusIndex, RowOf(tomorrow));
    Key(VK_END);
    EXPECT_EQ(m_pad->m_nFocusIndex, m_pad->GetVisualItemCount() - 1);
    Key(VK_HOME);
    EXPECT_EQ(m_pad->m_nFocusIndex, 0);
}

TEST_F(PadTableTest, RowsFollowTheirGroupAndEqualRowsKeepTheirOrder)
{
    Open();
    // Rows and groups are added out of order on purpose. The layout sorts by group key, puts the
    // group row before its rows and orders these by uid: 3 comes before the two 5s, which keep the
    // order they were added in.
    CBaseVisualItem* late = AddRow(2, 7, u"late");
    CBaseVisualItem* sameA = AddRow(1, 5, u"first of two");
    CBaseVisualItem* sameB = AddRow(1, 5, u"second of two");
    CGroupVisualItem* g2 = AddGroup(2, u"Friday");
    CBaseVisualItem* early = AddRow(1, 3, u"early");
    CGroupVisualItem* g1 = AddGroup(1, u"Tomorrow");
    m_pad->Relayout(TRUE);
    const std::vector<CBaseVisualItem*> expected{g1, early, sameA, sameB, g2, late};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(m_pad->GetVisualItem(int(i)), expected[i]) << i;
    // Sorting a sorted list again must not swap the two rows with uid 5.
    m_pad->Relayout(TRUE);
    EXPECT_EQ(m_pad->GetVisualItem(2), sameA) << "a second sort keeps equal rows as they were";
}

TEST_F(PadTableTest, SelectionStyleComesFromSupportWithFrameByDefault)
{
    // The value under Common must have no effect on a pad: the style stays at 0 while nothing is
    // stored under Support.
    WriteProfileInt(u"Common", u"LSM", 1);
    Open();
    EXPECT_EQ(m_pad->m_nSelectionStyle, 0);
    m_pad->DestroyWindow();
    // The style is read when a pad is opened, so the setting is written first and a new pad is
    // made.
    WriteProfileInt(u"Support", u"LSM", 2);
    Open();
    EXPECT_EQ(m_pad->m_nSelectionStyle, 2);
    EXPECT_TRUE(m_pad->m_bUseFolderColors);
}

TEST_F(PadTableTest, PictureWithAFoldedGroupAt96And144Dpi)
{
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        // The height grows with the DPI, from 300 to 450 at 144, while the width stays at the 260
        // that Open uses.
        Open(MulDiv(300, dpi, 96));
        FillDays();
        m_pad->ToggleGroup(FALSE, m_pad->GetGroups()[1]);
        // Selecting row 0, the Today group, puts a selected group row into the picture beside the
        // folded Tomorrow.
        m_pad->SelectRange(0, 0, FALSE);
        const std::string path = testsupport::LookPath("tables/pad-" + std::to_string(dpi) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(testsupport::RenderWindowToPng(m_pad->m_hWnd, path));
        m_pad->DestroyWindow();
    }
}

} // namespace
