// Table items dragged over the Folders tree of a real database's folders: a folder node lights up as the
// drop target and takes a move or (with Ctrl) a copy, a root takes nothing, a drag of anything but table
// items passes by; dropped, the items go to the main window's active view with the node's folder.
#include "ui/controls/ThemedControlsFixture.h"

#include "dbman/CDbManager.h"
#include "framework/OleDragDrop.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/mainframe/CRecordingMainFrame.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/common/FixedNameTable.h"
#include "ui/navigation/CNavigationTreeCtrl.h"

#include <string>
#include <vector>

using namespace themedtest;

namespace {

// The active view as the tree reaches it: what was dropped on it.
class DropView : public ICanvasView {
public:
    CWnd* GetViewWnd() override { return nullptr; }
    int GetViewKind() const override { return viewkind::kNoteSimpleList; }
    BOOL IsCalendarView() const override { return FALSE; }
    BOOL IsSearchResults() const override { return FALSE; }
    void RememberFolderSelection() override {}
    void PublishFolderSelection(BOOL, BOOL) override {}
    void GetFolderSelection(CArray<CFolderInfo>&) override {}
    void UpdateFolderCaption() override {}
    void UpdatePreview() override {}
    void EndInPlaceEdit(BOOL) override {}
    void SetTableRedraw(BOOL) override {}
    void ShowDate(int, const COleDateTime&) override {}
    // A drop that arrived by this path instead of DropItemsOnFolder would record nothing and fail
    // the later check on the size of drops.
    BOOL DropItems(const COleDateTime&, int) override { return FALSE; }
    void Refresh() override {}
    void UpdateStatusBarCount() override {}
    // Keeps the folder's uid rather than the reference, and answers TRUE, which the test expects
    // to come back as the result of OnDrop.
    BOOL DropItemsOnFolder(const CFolderInfo& folder, int nodeKind, const CString& name, int effect) override
    {
        drops.push_back({folder.m_uid, nodeKind, name, effect});
        return TRUE;
    }
    struct Drop {
        int uid, nodeKind;
        CString name;
        int effect;
    };
    std::vector<Drop> drops;
};


// Builds a tree on real folders: a database copied to a temporary folder, m_db connected to it,
// m_tree loaded over that connection and m_treeCtrl filled from m_tree. Each step needs the one
// before it.
class NavigationTreeDropTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
        const std::string path = m_dir.File("drop.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs; that is why TearDown asks whether the tree has a window.
        ASSERT_EQ(m_db.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        ASSERT_EQ(m_db.LoadFolderTree(m_tree), 0);
        ASSERT_TRUE(m_treeCtrl.CreateTree(CNavigationTreeCtrl::kFoldersSection, 254, RGB(255, 255, 255), &m_frame,
                                          705));
        m_treeCtrl.MoveWindow(CRect(0, 0, 300, 500));
        // The control gets the address of m_tree and has to have it before Rebuild. The storage is
        // declared ahead of the control, so it is also destroyed after it.
        m_treeCtrl.SetFolderStorage(&m_tree);
        ASSERT_TRUE(m_treeCtrl.Rebuild());
    }
    void TearDown() override
    {
        if (m_treeCtrl.m_hWnd)
            m_treeCtrl.DestroyWindow();
        // m_boxes ends with the fixture, so the global presenter must stop pointing at it.
        SetMessageBoxPresenter(nullptr);
        ThemedControlsTest::TearDown();
    }
    // The middle of the item's row, in the tree's client coordinates.
    CPoint At(HTREEITEM item)
    {
        RECT row{};
        // TRUE asks for the rectangle of the label alone, so the point falls on the text and not
        // on the indent or the blank to its right. A label from 40 to 100 across and 20 to 38 down
        // gives (70, 29).
        m_treeCtrl.GetItemRect(item, &row, TRUE);
        return CPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    }
    COleDropTarget* Target()
    {
        HWND registered = nullptr;
        // The second argument receives the window that holds the registration. Comparing it with
        // the tree makes sure the events go to the tree's own target and not to one of a parent
        // window.
        COleDropTarget* target = COleDropTarget::FromWindow(m_treeCtrl.m_hWnd, &registered);
        EXPECT_EQ(registered, m_treeCtrl.m_hWnd);
        return target;
    }

    testsupport::TempDir m_dir;
    CScriptedMessageBoxPresenter m_boxes;
    CDbManager m_db;
    CDbTreeFolderStorage m_tree;
    CNavigationTreeCtrl m_treeCtrl;
};

} // namespace

TEST_F(NavigationTreeDropTest, TableItemsDroppedOnAFolderGoToTheActiveView)
{
    testsupport::CRecordingMainFrame frame;
    DropView view;
    frame.activeView = &view;
    frame.activeSection = section::kFolders;
    COleDropTarget* target = Target();
    ASSERT_NE(target, nullptr);
    // The uid comes from the loaded storage, and the same value must turn up in the recorded drop.
    const int notes = m_tree.GetDefaultFolderUid(5);
    const HTREEITEM folder = m_treeCtrl.FindFolderItemByUid(notes);
    const HTREEITEM root = m_treeCtrl.GetRootItem();
    ASSERT_NE(folder, nullptr);

    const UINT rows = 2;
    COleDataSource tableDrag;
    // Registering a clipboard format by name gives the same id to everyone who uses that name, so
    // the tree can recognise this data. The content is a single UINT.
    tableDrag.CacheData(CLIPFORMAT(RegisterClipboardFormatW(GetFixedName(kFixedNameTableDragFormat))), &rows,
                        sizeof(rows));
    COleDataObject data;
    // FALSE leaves the reference with tableDrag: data must not release it, and tableDrag, declared
    // first, outlives it.
    data.Attach(tableDrag.GetDataObject(), FALSE);
    EXPECT_EQ(target->OnDragEnter(&m_treeCtrl, &data, 0, At(folder)), DROPEFFECT_MOVE);
    EXPECT_EQ(m_treeCtrl.GetDropHilightItem(), folder);
    EXPECT_EQ(target->OnDragOver(&m_treeCtrl, &data, MK_CONTROL, At(folder)), DROPEFFECT_COPY);
    EXPECT_EQ(target->OnDragOver(&m_treeCtrl, &data, 0, At(root)), DROPEFFECT_NONE) << "a root holds no items";
    EXPECT_EQ(m_treeCtrl.GetDropHilightItem(), nullptr);
    // The root has just cleared the highlight. It is lit again here, otherwise the check after
    // OnDragLeave would pass without the leave doing anything.
    target->OnDragOver(&m_treeCtrl, &data, 0, At(folder));
    target->OnDragLeave(&m_treeCtrl);
    EXPECT_EQ(m_treeCtrl.GetDropHilightItem(), nullptr);

    EXPECT_TRUE(target->OnDrop(&m_treeCtrl, &data, DROPEFFECT_MOVE, At(folder)));
    EXPECT_FALSE(target->OnDrop(&m_treeCtrl, &data, DROPEFFECT_COPY, At(root)));
    // Two drops were tried, one on the folder and one on the root; a single record shows that the
    // refused one never reached the view.
    ASSERT_EQ(view.drops.size(), 1u);
    EXPECT_EQ(view.drops[0].uid, notes);
    EXPECT_EQ(view.drops[0].nodeKind, treeitemkind::kFolder);
    EXPECT_EQ(view.drops[0].effect, int(DROPEFFECT_MOVE));
    EXPECT_FALSE(view.drops[0].name.IsEmpty());

    // Text dragged from elsewhere is no table drag.
    COleDataSource text;
    // Four bytes are the letter and its terminating zero, two UTF-16 units.
    text.CacheData(CF_UNICODETEXT, u"x", 4);
    COleDataObject other;
    other.Attach(text.GetDataObject(), FALSE);
    // This is the same point that took the table drag with the same keys, so only the data's
    // format can explain the refusal.
    EXPECT_EQ(target->OnDragOver(&m_treeCtrl, &other, 0, At(folder)), DROPEFFECT_NONE);
    EXPECT_FALSE(target->OnDrop(&m_treeCtrl, &other, DROPEFFECT_MOVE, At(folder)));
    EXPECT_EQ(view.drops.size(), 1u);
}
