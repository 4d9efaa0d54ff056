// The Show Columns dialog on the event list: the shown columns first in their order, the others by
// name with image columns marked, moving rows and the beep at the ends, nothing checked, Restore, and
// the result applied to the table. With a picture at 96 and 144 DPI.
#include "ui/tables/ReportTableFixture.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "items/FieldIds.h"
#include "platform/window/DataObject.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/common/FixedNameTable.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/tables/CFieldChooserDlg.h"

#include <filesystem>

using namespace tabletest;

namespace {

// Every test starts from the same stored columns and a scripted presenter, which records beeps
// instead of sounding them.
class FieldChooserTest : public ReportTableTest {
protected:
    void SetUp() override
    {
        SetMessageBoxPresenter(&m_boxes);
        WriteProfileInt(u"Events", u"Cols", 3);
        // Pairs of field id and width, three as Cols says: 256 (Start) at 120, 15 (Title) at 240
        // and 16 (Location) at 150. The tests below rely on this order and on these widths.
        const int32_t sizes[] = {256, 120, 15, 240, 16, 150};
        WriteProfileBinary(u"Events", u"Sizes", reinterpret_cast<const BYTE*>(sizes), sizeof(sizes));
    }
    void TearDown() override
    {
        // The presenter is a member of this fixture, so the global pointer to it is cleared before
        // the fixture goes.
        SetMessageBoxPresenter(nullptr);
        ReportTableTest::TearDown();
    }
    void OpenDialog(CFieldChooserDlg& dialog)
    {
        // The dialog works on its own copy of the layout, which has to be filled before Create
        // builds the list from it. The table sees no change until a test hands m_columns back.
        m_table.GetColumnLayout(dialog.m_columns);
        ASSERT_TRUE(dialog.Create(CFieldChooserDlg::kTemplateId, m_host.Wnd()));
    }
    std::vector<CString> Rows(CFieldChooserDlg& dialog)
    {
        std::vector<CString> rows;
        for (int i = 0; i < dialog.List().GetItemCount(); ++i)
            rows.push_back(dialog.List().GetItemText(i, 0));
        return rows;
    }
    CScriptedMessageBoxPresenter m_boxes;
};

} // namespace

TEST_F(FieldChooserTest, ShownColumnsFirstThenTheRestByName)
{
    Open(3);
    CFieldChooserDlg dialog(FALSE, &m_table, &m_table);
    OpenDialog(dialog);
    const std::vector<CString> rows = Rows(dialog);
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(rows[0], CString(u"Start"));
    EXPECT_EQ(rows[1], CString(u"Title"));
    EXPECT_EQ(rows[2], CString(u"Location"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dialog.List().GetCheck(i));
    // Row 3 is the first column not shown, so the first pair compared is 3 and 4. Comparing 2 with
    // 3 would hold Location, the last of the shown columns, against the sorted part.
    for (size_t i = 4; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1].CompareNoCase(rows[i]), 0) << i;
        EXPECT_FALSE(dialog.List().GetCheck(int(i)));
    }
    // Image columns have no text in their header, so the list marks them behind the name.
    EXPECT_NE(std::find(rows.begin(), rows.end(), CString(u"Icon ( icon )")), rows.end());
    EXPECT_EQ(dialog.List().GetNextItem(-1, LVNI_SELECTED), 0);
    dialog.DestroyWindow();
}

TEST_F(FieldChooserTest, MovingRowsBeepsAtTheEnds)
{
    Open(3);
    CFieldChooserDlg dialog(FALSE, &m_table, &m_table);
    OpenDialog(dialog);
    // Row 0 is selected when the dialog opens, so there is no place to move up to: one beep, and
    // the order stays.
    dialog.MoveUp();
    EXPECT_EQ(m_boxes.Beeps(), (std::vector<UINT>{MB_ICONWARNING}));
    EXPECT_EQ(Rows(dialog)[0], CString(u"Start"));
    // Start changes places with Title, which gives Title, Start, Location. This move must not
    // beep.
    dialog.MoveDown();
    EXPECT_EQ(Rows(dialog)[1], CString(u"Start"));
    EXPECT_TRUE(dialog.List().GetCheck(1)) << "the row keeps its check";
    const int last = dialog.List().GetItemCount() - 1;
    dialog.List().SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    dialog.MoveDown();
    // One beep from MoveUp at the top and one from here; the move that succeeded added none.
    EXPECT_EQ(m_boxes.Beeps().size(), 2u);
    // OK rebuilds m_columns from the checked rows in list order, which drops the unchecked ones.
    dialog.OnOK();
    ASSERT_EQ(dialog.m_columns.size(), 3u);
    EXPECT_EQ(dialog.m_columns[0].fieldId, UINT(fieldid::kTitle));
    EXPECT_EQ(dialog.m_columns[1].fieldId, UINT(fieldid::kStart));
    EXPECT_EQ(dialog.m_columns[1].width, 120) << "a shown column keeps its width";
    m_table.SetColumnLayout(dialog.m_columns);
    CUIntArray ids;
    m_table.GetColumnFieldIds(ids);
    // Title, Start, Location by their ids: the table has taken over the order from the dialog.
    EXPECT_EQ(std::vector<UINT>(ids.begin(), ids.end()), (std::vector<UINT>{15, 256, 16}));
}

namespace {
// A screen point 3 pixels into the upper half of a row's label.
POINT RowLabelPoint(CDragListCtrl& list, int row)
{
    // The list gives the label in client coordinates, while routed pointer events carry screen
    // coordinates.
    RECT r{};
    list.GetItemRect(row, &r, LVIR_LABEL);
    POINT p{r.left + 20, r.top + 3};
    ::ClientToScreen(list.m_hWnd, &p);
    return p;
}

void Route(PointerEvent::Kind kind, POINT at)
{
    // The clock is kept between calls and goes on by 1000 for each event, the first being at
    // 51000, so no two events of a gesture share a time.
    static DWORD time = 50000;
    PointerEvent e;
    e.kind = kind;
    e.screen = at;
    e.time = (time += 1000);
    RouteInputEvent(e);
}
} // namespace

// A row dragged above the first, by the pointer, keeps its check, and OK gives the columns in the new
// order with their widths; the line a hover shows spans the row's label.
TEST_F(FieldChooserTest, DraggingARowReordersTheColumns)
{
    Open(3);
    CFieldChooserDlg dialog(FALSE, &m_table, &m_table);
    OpenDialog(dialog);
    dialog.ShowWindow(SW_SHOW);
    CDragListCtrl& list = dialog.List();

    COleDataSource rows;
    const CLIPFORMAT format = CLIPFORMAT(RegisterClipboardFormatW(GetFixedName(kFixedNameNavTreeFormat)));
    // The data has no content, only the format: the list accepts the hover by the format alone.
    rows.CacheData(format, "", 0);
    COleDataObject data;
    data.Attach(rows.GetDataObject(), FALSE);
    POINT over = RowLabelPoint(list, 1);
    ::ScreenToClient(list.m_hWnd, &over);
    EXPECT_EQ(list.GetDropTarget().OnDragEnter(&list, &data, 0, CPoint(over)), DROPEFFECT_MOVE);
    RECT label{};
    list.GetItemRect(1, &label, LVIR_LABEL);
    // The pointer is in the upper half of row 1, so the line marks the gap above it: three pixels
    // high, from two above the label's top to one below it.
    EXPECT_EQ(list.GetIndicator(), CRect(label.left, label.top - 2, label.right, label.top + 1));
    list.GetDropTarget().OnDragLeave(&list);
    EXPECT_TRUE(list.GetIndicator().IsRectEmpty());

    // From here on the real gesture runs through the input routing: Location, in row 2, is
    // pressed, pulled and let go over the upper half of row 0.
    const POINT from = RowLabelPoint(list, 2);
    Route(PointerEvent::Move, from);
    Route(PointerEvent::Press, from);
    // A first step of 12 pixels with the button down lets the drag begin while the pointer is
    // still on its own row.
    Route(PointerEvent::Move, POINT{from.x + 12, from.y});
    Route(PointerEvent::Move, RowLabelPoint(list, 0));
    Route(PointerEvent::Release, RowLabelPoint(list, 0));
    MSG msg;
    // Whatever the gesture left in the queue is handled before the rows are read.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    const std::vector<CString> after = Rows(dialog);
    ASSERT_GT(after.size(), 3u);
    EXPECT_EQ(after[0], CString(u"Location"));
    EXPECT_EQ(after[1], CString(u"Start"));
    EXPECT_EQ(after[2], CString(u"Title"));
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    dialog.OnOK();
    ASSERT_EQ(dialog.m_columns.size(), 3u);
    // Each width has moved with its field: Location keeps 150 although it now stands where Start
    // with 120 was.
    EXPECT_EQ(dialog.m_columns[0], (CDisplayingColumnInfo{16, 150}));
    EXPECT_EQ(dialog.m_columns[1], (CDisplayingColumnInfo{fieldid::kStart, 120}));
    EXPECT_EQ(dialog.m_columns[2], (CDisplayingColumnInfo{fieldid::kTitle, 240}));
}

TEST_F(FieldChooserTest, NothingCheckedGivesTheTitleColumn)
{
    Open(1);
    CFieldChooserDlg dialog(FALSE, &m_table, &m_table);
    OpenDialog(dialog);
    for (int i = 0; i < dialog.List().GetItemCount(); ++i)
        dialog.List().SetCheck(i, FALSE);
    dialog.OnOK();
    ASSERT_EQ(dialog.m_columns.size(), 1u);
    // The layout is never left empty: Title comes back by itself, at its default width of 200 and
    // not at the 240 stored in SetUp.
    EXPECT_EQ(dialog.m_columns[0], (CDisplayingColumnInfo{fieldid::kTitle, 200}));
}

TEST_F(FieldChooserTest, RestoreListsTheDefaultsWithDefaultWidths)
{
    Open(1);
    CFieldChooserDlg dialog(FALSE, &m_table, &m_table);
    OpenDialog(dialog);
    dialog.Restore();
    // The first twelve rows keep the check that Restore gave them and the rest are cleared. The
    // count of twelve below therefore holds only if Restore checked each of the defaults.
    for (int i = 0; i < dialog.List().GetItemCount(); ++i)
        dialog.List().SetCheck(i, i < 12 ? dialog.List().GetCheck(i) : FALSE);
    dialog.OnOK();
    ASSERT_EQ(dialog.m_columns.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(dialog.m_columns[i].fieldId, kEventListColumns[i]) << i;
    // Title is the sixth default column; the stored width of 240 must not survive the restore.
    EXPECT_EQ(dialog.m_columns[5].width, 200) << "the title's default width";
}

TEST_F(FieldChooserTest, PictureAt96And144Dpi)
{
    for (int dpi : {96, 144}) {
        // The DPI comes first, so that the table and the dialog are both created at it.
        SetScreenDpi(dpi, dpi);
        Open(3);
        CFieldChooserDlg dialog(FALSE, &m_table, &m_table);
        OpenDialog(dialog);
        dialog.ShowWindow(SW_SHOW);
        const std::string path = testsupport::LookPath("tables/show-columns-" + std::to_string(dpi) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
        // A row dragged over the list: the line under the second row's label.
        COleDataSource rows;
        rows.CacheData(CLIPFORMAT(RegisterClipboardFormatW(GetFixedName(kFixedNameNavTreeFormat))), "", 0);
        COleDataObject data;
        data.Attach(rows.GetDataObject(), FALSE);
        RECT label{};
        dialog.List().GetItemRect(1, &label, LVIR_LABEL);
        // Three pixels above the label's bottom is the lower half of the row, so the line goes
        // below it; the hover in the drag test uses the upper half.
        dialog.List().GetDropTarget().OnDragEnter(&dialog.List(), &data, 0, CPoint(label.left + 20, label.bottom - 3));
        const std::string drag = testsupport::LookPath("tables/show-columns-drag-" + std::to_string(dpi) + ".png");
        EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, drag));
        // The hover ends while the list still has its window.
        dialog.List().GetDropTarget().OnDragLeave(&dialog.List());
        dialog.DestroyWindow();
        // The table is closed as well, so that the next pass opens it anew at the other DPI.
        Close();
    }
    SetScreenDpi(96, 96);
}
