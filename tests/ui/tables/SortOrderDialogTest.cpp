// The Sort Order dialog on the event list: the levels opening one after another, "(none)" clearing the
// levels below, a field named twice, the question for fields that are not columns, and the result
// applied to the table. With a picture at 96 and 144 DPI.
#include "ui/tables/ReportTableFixture.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "items/FieldIds.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/tables/CFieldSortOrderDlg.h"

#include <filesystem>

using namespace tabletest;

namespace {

// Enabled state of the dialog's four sort levels, index 0 being the top one. It is a snapshot, so
// it has to be taken again after each choice.
struct Levels {
    bool fields[4];
    bool directions[4];
};

Levels Enabled(CFieldSortOrderDlg& dialog)
{
    Levels l{};
    for (int i = 0; i < 4; ++i) {
        l.fields[i] = dialog.FieldList(i).IsWindowEnabled();
        l.directions[i] = dialog.DirectionList(i).IsWindowEnabled();
    }
    return l;
}

// Each list may hold at most four values, since i indexes the arrays unchecked; a shorter list
// leaves the remaining levels untested. By the time a message is built i has moved on, so a
// failure at index 0 reads "field list 1".
void ExpectLevels(CFieldSortOrderDlg& dialog, std::initializer_list<bool> fields, std::initializer_list<bool> directions,
                  const char* when)
{
    const Levels l = Enabled(dialog);
    int i = 0;
    for (bool f : fields)
        EXPECT_EQ(l.fields[i++], f) << when << ": field list " << i;
    i = 0;
    for (bool d : directions)
        EXPECT_EQ(l.directions[i++], d) << when << ": direction list " << i;
}

class SortOrderDialogTest : public ReportTableTest {
protected:
    void SetUp() override
    {
        // Questions raised by the dialog go to the script in m_boxes, so no real box blocks the
        // test.
        SetMessageBoxPresenter(&m_boxes);
        WriteProfileInt(u"Events", u"Cols", 2);
        // Pairs of field id and size: columns 15 and 256, matching the count of 2 above. The
        // profile is written here, before a test calls Open, so that the table starts with these
        // columns.
        const int32_t sizes[] = {15, 200, 256, 130};
        WriteProfileBinary(u"Events", u"Sizes", reinterpret_cast<const BYTE*>(sizes), sizeof(sizes));
    }
    void TearDown() override
    {
        // m_boxes dies with the fixture, so the pointer to it is withdrawn while it still exists.
        SetMessageBoxPresenter(nullptr);
        ReportTableTest::TearDown();
    }
    CScriptedMessageBoxPresenter m_boxes;
};

} // namespace

TEST_F(SortOrderDialogTest, LevelsOpenOneAfterAnother)
{
    Open(5);
    // The table's own keys would otherwise fill the levels, so they are removed before the dialog
    // is made.
    m_table.SetSortingColumns({}, FALSE, FALSE);
    CFieldSortOrderDlg dialog(&m_table, &m_table);
    ASSERT_TRUE(dialog.Create(CFieldSortOrderDlg::kTemplateId, m_host.Wnd()));
    ExpectLevels(dialog, {true, false, false, false}, {false, false, false, false}, "no keys");
    // A chosen field enables its own direction list and the field list one level down, nothing
    // further.
    dialog.ChooseField(0, fieldid::kLocation);
    ExpectLevels(dialog, {true, true, false, false}, {true, false, false, false}, "level 1 chosen");
    dialog.ChooseField(1, fieldid::kStart);
    dialog.ChooseField(2, fieldid::kTitle);
    ExpectLevels(dialog, {true, true, true, true}, {true, true, true, false}, "three levels");
    // Field 0 stands for "(none)". Emptying the top level must also empty the levels below, not
    // just disable them, which the GetCurSel checks prove.
    dialog.ChooseField(0, 0);
    ExpectLevels(dialog, {true, false, false, false}, {false, false, false, false}, "level 1 back to (none)");
    EXPECT_EQ(dialog.FieldList(1).GetCurSel(), 0);
    EXPECT_EQ(dialog.FieldList(2).GetCurSel(), 0);
    dialog.DestroyWindow();
}

TEST_F(SortOrderDialogTest, OfferedNamesAreSortedWithIconsMarked)
{
    Open(1);
    CFieldSortOrderDlg dialog(&m_table, &m_table);
    ASSERT_TRUE(dialog.Create(CFieldSortOrderDlg::kTemplateId, m_host.Wnd()));
    std::vector<CString> names;
    // Entry 0 is "(none)", which stands outside the sorted order and is checked on its own below.
    for (int i = 1; i < dialog.FieldList(0).GetCount(); ++i) {
        CString name;
        dialog.FieldList(0).GetLBText(i, name);
        names.push_back(name);
    }
    ASSERT_FALSE(names.empty());
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(names[i - 1].CompareNoCase(names[i]), 0) << i;
    EXPECT_NE(std::find(names.begin(), names.end(), CString(u"Recurring ( icon )")), names.end());
    CString none;
    dialog.FieldList(0).GetLBText(0, none);
    EXPECT_EQ(none, CString(u"(none)"));
    // The table's keys fill the levels.
    EXPECT_EQ(dialog.FieldList(0).GetItemData(dialog.FieldList(0).GetCurSel()), uintptr_t(fieldid::kStart));
    dialog.DestroyWindow();
}

TEST_F(SortOrderDialogTest, ATwiceChosenFieldSortsOnceAndMissingColumnsAskOnce)
{
    Open(5);
    CFieldSortOrderDlg dialog(&m_table, &m_table);
    ASSERT_TRUE(dialog.Create(CFieldSortOrderDlg::kTemplateId, m_host.Wnd()));
    dialog.ChooseField(0, fieldid::kLocation);
    dialog.ChooseDirection(0, true);
    dialog.ChooseField(1, fieldid::kStart);
    // Location comes again at the third level. The first mention wins, so the keys come out as
    // Location, Start, and Location keeps the direction given at the top level.
    dialog.ChooseField(2, fieldid::kLocation);
    // The reply is queued first because OnOK asks its question before it returns.
    m_boxes.QueueReply(IDYES);
    dialog.OnOK();
    ASSERT_EQ(dialog.m_sortingColumns.size(), 2u);
    EXPECT_EQ(dialog.m_sortingColumns[0].m_nColumn, int(fieldid::kLocation));
    EXPECT_EQ(dialog.m_sortingColumns[0].m_nDirection, 512);
    EXPECT_EQ(dialog.m_sortingColumns[1].m_nColumn, int(fieldid::kStart));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u) << "one question, for Location only";
    EXPECT_EQ(dialog.m_fieldsToShow, (std::vector<UINT>{fieldid::kLocation}));

    m_table.ApplySortOrder(dialog.m_sortingColumns, dialog.m_fieldsToShow);
    CUIntArray ids;
    m_table.GetColumnFieldIds(ids);
    // Location is id 16 and is appended after the two columns from SetUp. Start needed no question
    // because it is one of those two.
    EXPECT_EQ(std::vector<UINT>(ids.begin(), ids.end()), (std::vector<UINT>{15, 256, 16}));
    EXPECT_EQ(m_table.GetSortingColumns().size(), 2u);

    // Cancel in the question keeps the dialog open; the result is rebuilt at the next OK.
    m_boxes.Clear();
    dialog.ChooseField(0, fieldid::kDuration);
    m_boxes.QueueReply(IDCANCEL);
    dialog.OnOK();
    EXPECT_TRUE(IsWindow(dialog.m_hWnd)) << "the dialog stays open";
    // The first OK left two keys; a single one now shows that the old result was dropped, not
    // added to.
    EXPECT_EQ(dialog.m_sortingColumns.size(), 1u);
    dialog.DestroyWindow();
}

TEST_F(SortOrderDialogTest, ClearAllLeavesLevelOneOpen)
{
    Open(2);
    CFieldSortOrderDlg dialog(&m_table, &m_table);
    ASSERT_TRUE(dialog.Create(CFieldSortOrderDlg::kTemplateId, m_host.Wnd()));
    // The second level can be set at once because the table's own key already fills the first.
    dialog.ChooseField(1, fieldid::kTitle);
    // SendMessage returns only after the dialog has handled the command, so the levels can be
    // checked straight away.
    dialog.SendMessage(WM_COMMAND, 1053);
    ExpectLevels(dialog, {true, false, false, false}, {false, false, false, false}, "cleared");
    EXPECT_EQ(dialog.FieldList(0).GetCurSel(), 0);
    dialog.DestroyWindow();
}

TEST_F(SortOrderDialogTest, PictureAt96And144Dpi)
{
    for (int dpi : {96, 144}) {
        // The DPI is set before the table and the dialog are made, so both are created under it.
        // Each pass closes its table so that the next one opens afresh.
        SetScreenDpi(dpi, dpi);
        Open(3);
        CFieldSortOrderDlg dialog(&m_table, &m_table);
        ASSERT_TRUE(dialog.Create(CFieldSortOrderDlg::kTemplateId, m_host.Wnd()));
        dialog.ChooseField(1, fieldid::kLocation);
        dialog.ShowWindow(SW_SHOW);
        const std::string path = testsupport::LookPath("tables/sort-order-" + std::to_string(dpi) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
        dialog.DestroyWindow();
        Close();
    }
    // The setting outlives the test, so it goes back to 96 for the tests that follow.
    SetScreenDpi(96, 96);
}
