// The folder-group tree as the navigation bar fills it (groups at the top, folders below, check
// boxes): what a click on a name, a Ctrl+click, a click on a check box, Enter and Space do to the
// checks, the active folder and the requests to the main window; the group's own check; disabling
// the folders of other types; moving a group.
#include "ui/controls/ThemedControlsFixture.h"
#include "draw/WindowSurfaces.h"
#include "support/TestSupport.h"
#include "ui/navigation/NavigationTestSupport.h"
#include "ui/navigation/database/RequestSink.h"

#include "controls/ControlClock.h"
#include "controls/ToolTipControl.h"
#include "featurepack/CFrameWndEx.h"
#include "framework/CWinApp.h"
#include "framework/OleDragDrop.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/mainframe/CRecordingMainFrame.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"

#include <set>
#include <utility>
#include <vector>

using namespace themedtest;
using namespace navigationtest;

namespace {

// A visible main window that keeps the requests (WM_APP) posted to it.
class CRecordingMainWnd : public CFrameWndEx {
public:
    // The objects of this class are locals of a test, so the frame must not delete itself once its
    // window is destroyed.
    CRecordingMainWnd() { m_bAutoDelete = FALSE; }
    // The wParam and lParam of each WM_APP message, in the order of arrival.
    Requests requests;

protected:
    // Notes the message and still hands it to the base class, so recording changes nothing in how
    // the frame answers.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP)
            requests.emplace_back(wParam, lParam);
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    }
};


// The id the tree is created with; the frame counts the tree's TVN_KEYDOWN notifications under the
// same id.
constexpr UINT kGroupTreeId = 701;
// Group "Mine" (the system group of calendars): Calendar (the system calendar), Work, Home.
// Group "Shared": Team, a task list (shown in the calendar's groups as well), Birthdays.
constexpr int kMine = 1001, kShared = 1002;
// Groups and folders are found through the same lookup by uid, so no number may occur twice among
// these constants.
constexpr int kCalendar = 17, kWork = 31, kHome = 32, kTeam = 41, kBirthdays = 42, kTaskList = 51;
// The time the tooltip tests show to the controls. It is shared by the tests and only moved
// forward, never set back.
DWORD g_now = 500000;
// Handed to SetControlClock, so that a test can let a tooltip's delay pass by raising g_now
// instead of waiting.
DWORD TestClock() { return g_now; }


// Builds the same two-group tree for each test as a child of m_frame. Requests end in m_sink and
// beeps in m_boxes, so a test sets a state with Start, acts with real pointer input or a direct
// call, and then compares Checked, Active, Taken and the beeps.
class NavigationGroupTreeTest : public ThemedControlsTest {
protected:
    // The base class goes first because the sink and the tree need m_frame as their parent. The
    // request window is set before any folder is inserted.
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // The presenter is set for the whole process and points into this fixture, so TearDown has
        // to take it out before the fixture goes.
        SetMessageBoxPresenter(&m_boxes);
        ASSERT_TRUE(m_sink.Create(nullptr, u"Requests", WS_CHILD, RECT{0, 0, 1, 1}, &m_frame, 1));
        ASSERT_TRUE(m_tree.CreateTree(3, 3, RGB(255, 255, 255), &m_frame, kGroupTreeId));
        // Tests rely on this size: Start presses at (410, 310), just outside it, and the
        // clipped-name probes compare with the width of 400.
        m_tree.MoveWindow(CRect(0, 0, 400, 300));
        m_tree.SetRequestWindow(m_sink.m_hWnd);
        ASSERT_TRUE(m_tree.HasCheckBoxes()) << "the calendar tree always has check boxes";
        // A group is inserted before its folders, since they need its handle as their parent.
        HTREEITEM mine = Group(kMine, u"Mine", folderflag::kSystem);
        // The one folder with the system flag. The click cases expect it to be checked when
        // clearing a check would leave no folder checked.
        Folder(mine, kCalendar, u"Calendar", 3, folderflag::kSystem);
        Folder(mine, kWork, u"Work", 3);
        Folder(mine, kHome, u"Home", 3);
        HTREEITEM shared = Group(kShared, u"Shared", 0);
        Folder(shared, kTeam, u"Team", 3);
        // Type 6 where the other folders have type 3, which makes it the folder that
        // SetForeignFoldersDisabled acts on. It stands between Team and Birthdays, so a search for
        // the next calendar has one on each side of it.
        Folder(shared, kTaskList, u"Errands", 6);
        Folder(shared, kBirthdays, u"Birthdays", 3);
        // Expanding comes after the folders are in, as a group without children has nothing to
        // open. The rows must be shown, because a row under a collapsed group has no rectangle to
        // click on.
        m_tree.Expand(mine, TVE_EXPAND);
        m_tree.Expand(shared, TVE_EXPAND);
    }
    // Takes things down in the reverse order: the tree and its sink while their parent still
    // exists, then the presenter. The keyboard state is reset too, since CtrlDown changes it
    // beyond the single test.
    void TearDown() override
    {
        m_tree.DestroyWindow();
        m_sink.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
        ResetKeyboardState();
        ThemedControlsTest::TearDown();
    }
    // Adds a top-level row. The new element is handed to the tree and is not deleted here. Both
    // groups get type 3 and the same root type, although Shared also holds a folder of type 6.
    HTREEITEM Group(int uid, const char16_t* name, int flags)
    {
        auto* data = new CCtrlTreeFolderElem(treeitemkind::kFolderGroup, uid, 0, 0, 0, flags, folderroot::kAllFolders,
                                             folderkind::kNone, 3, name, 0, COLORREF(-1), 0);
        // TVI_LAST keeps the rows in the order of the calls, which matters to the cases that
        // expect the next folder in tree order.
        HTREEITEM item = m_tree.InsertFolderItem(TVI_ROOT, data, TVI_LAST);
        EXPECT_NE(item, nullptr);
        return item;
    }
    // Adds a folder as the last one of its group. Every folder has the colour RGB(40, 120, 200),
    // which the painting test looks for in the check boxes and the active row.
    void Folder(HTREEITEM group, int uid, const char16_t* name, int type, int flags = 0)
    {
        auto* data = new CCtrlTreeFolderElem(treeitemkind::kFolder, uid, 0, 0, 0, flags, folderroot::kAllFolders,
                                             folderkind::kFolder, type, name, 0, RGB(40, 120, 200), 0);
        EXPECT_NE(m_tree.InsertFolderItem(group, data, TVI_LAST), nullptr);
    }
    // Looks the row up anew on each call, so a uid can still be used after a test has moved the
    // row, when a kept handle might no longer be the right one.
    HTREEITEM Item(int uid) { return m_tree.FindFolderItem(uid, TRUE); }
    // Checks exactly these folders (groups follow) and makes one active.
    void Start(std::set<int> checked, int active)
    {
        // Folders outside the set are cleared explicitly, because the tests with a table run many
        // cases on one tree and the previous case leaves its checks behind.
        for (int uid : {kCalendar, kWork, kHome, kTeam, kBirthdays, kTaskList})
            m_tree.SetCheck(Item(uid), checked.count(uid) ? 1 : 0);
        // A group's check follows from its folders, so both groups are recomputed after the last
        // folder has been set.
        m_tree.UpdateGroupCheck(Item(kMine));
        m_tree.UpdateGroupCheck(Item(kShared));
        // The active folder of the previous case is dropped first, so that the new one does not
        // depend on it.
        m_tree.ClearActiveItem();
        m_tree.SetActiveItem(Item(active));
        // A press beside the tree, so that the next click is no double click.
        POINT beside{410, 310};
        ::ClientToScreen(m_frame.m_hWnd, &beside);
        // The tree covers 400 by 300 from the frame's corner, so the point (410, 310) hits the
        // frame and not a row.
        ClickAt(beside);
        // The result is thrown away on purpose: this delivers what the preparation has posted and
        // empties the sink. The beeps are cleared after it, so those raised while messages are
        // delivered go as well.
        Taken();
        m_boxes.Clear();
    }
    // Asks each folder and leaves the groups out. Being a set, the result can be compared without
    // regard to the order of the rows.
    std::set<int> Checked()
    {
        std::set<int> uids;
        for (int uid : {kCalendar, kWork, kHome, kTeam, kBirthdays, kTaskList})
            if (m_tree.IsChecked(Item(uid)))
                uids.insert(uid);
        return uids;
    }
    // Gives 0 when no folder is active, which cannot be mistaken for a folder as no uid here is 0.
    int Active()
    {
        const CCtrlTreeFolderElem* data = m_tree.GetActiveItemData();
        return data ? data->m_uid : 0;
    }
    // Requests are posted, so the queue has to be pumped before they can be read. The exchange
    // empties the list, and the next call returns only what came later.
    Requests Taken()
    {
        Pump();
        return std::exchange(m_sink.requests, {});
    }
    // The middle of the name in screen coordinates, as the pointer helpers take them. TRUE asks
    // for the rectangle of the text alone, so the point cannot fall on the check box or the empty
    // part of the row.
    POINT OnName(int uid)
    {
        RECT r{};
        m_tree.GetItemRect(Item(uid), &r, TRUE);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(m_tree.m_hWnd, &p);
        return p;
    }
    // Finds the check box by asking the tree instead of computing its place: from the left edge of
    // the name it goes left pixel by pixel until the hit test reports the state icon of this very
    // row.
    POINT OnCheckBox(int uid)
    {
        RECT r{};
        m_tree.GetItemRect(Item(uid), &r, TRUE);
        for (int x = r.left; x >= 0; --x) {
            UINT flags = 0;
            if (m_tree.HitTest(CPoint(x, (r.top + r.bottom) / 2), &flags) == Item(uid) &&
                (flags & TVHT_ONITEMSTATEICON)) {
                // The search stops at the box's right edge; two pixels further left the point is
                // inside it.
                POINT p{x - 2, (r.top + r.bottom) / 2};
                ::ClientToScreen(m_tree.m_hWnd, &p);
                return p;
            }
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // noted and the caller gets the point (0, 0).
        ADD_FAILURE() << "no check box for " << uid;
        return {};
    }
    // Sets the Ctrl key alone and keeps the state of the other keys, by reading the whole table
    // first. The high bit, 0x80, is what marks a key as down. A test that presses it has to
    // release it again.
    void CtrlDown(bool down)
    {
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    // Stands in for the message boxes and counts the beeps, by which the tree refuses an action.
    CScriptedMessageBoxPresenter m_boxes;
    CRequestSink m_sink;
    CNavigationGroupTreeCtrl m_tree;
};

// What the user does, and the checks, active folder, requests and beeps after it.
TEST_F(NavigationGroupTreeTest, ClicksAndKeysSetTheChecksTheActiveFolderAndTellTheMainWindow)
{
    // The first three go through the pointer. Enter and Space call the tree's methods directly;
    // how the keys themselves travel is checked in
    // TheOwnersKeysReachItAndARightPressEndsALabelEdit.
    enum Action { NameClick, CtrlNameClick, BoxClick, Enter, Space };
    // In the table, request 19 goes with a name click that leaves one folder checked, 22 with one
    // that only changes the active folder, and 18 with a changed set of checks by box, Enter or
    // Space. Where the system calendar has to step in, 18 comes twice.
    const struct {
        const char* what;
        std::set<int> checked;
        int active;
        Action action;
        // The uid of the row acted on, a folder or a group. Clicking the box of Mine with Work
        // alone checked gives all three folders, as clearing would leave nothing; with Team
        // checked as well it clears Work, and Team becomes active.
        int on;
        std::set<int> checkedAfter;
        int activeAfter;
        // Compared in order and in full, so an empty list means that the main window must hear
        // nothing.
        Requests requests;
        size_t beeps;
    } cases[] = {
        {"name of an unchecked folder: it alone", {kCalendar, kTeam}, kCalendar, NameClick, kWork, {kWork}, kWork,
         {{19, 0}}, 0},
        {"name of a checked folder: only active", {kCalendar, kTeam}, kCalendar, NameClick, kTeam,
         {kCalendar, kTeam}, kTeam, {{22, 0}}, 0},
        {"Ctrl+name of a checked folder: it alone", {kCalendar, kTeam}, kCalendar, CtrlNameClick, kTeam, {kTeam},
         kTeam, {{19, 0}}, 0},
        {"box of a clear folder adds it", {kCalendar}, kCalendar, BoxClick, kHome, {kCalendar, kHome}, kCalendar,
         {{18, 0}}, 0},
        {"box of the active folder: the next checked takes over", {kWork, kHome}, kWork, BoxClick, kWork, {kHome},
         kHome, {{18, 0}}, 0},
        {"box of the last checked one: the system calendar instead", {kTeam}, kTeam, BoxClick, kTeam, {kCalendar},
         kCalendar, {{18, 0}, {18, 0}}, 0},
        {"box of the last checked system calendar: refused", {kCalendar}, kCalendar, BoxClick, kCalendar,
         {kCalendar}, kCalendar, {}, 1},
        {"partly checked group, nothing elsewhere: all", {kWork}, kWork, BoxClick, kMine,
         {kCalendar, kWork, kHome}, kWork, {{18, 0}}, 0},
        {"partly checked group, a folder elsewhere: none", {kWork, kTeam}, kWork, BoxClick, kMine, {kTeam}, kTeam,
         {{18, 0}}, 0},
        {"checked group cleared, nothing left: the system calendar", {kTeam, kBirthdays, kTaskList}, kTeam, BoxClick,
         kShared, {kCalendar}, kCalendar, {{18, 0}, {18, 0}}, 0},
        {"Enter on an unchecked folder: it alone", {kCalendar, kWork}, kCalendar, Enter, kBirthdays, {kBirthdays},
         kBirthdays, {{18, 0}}, 0},
        {"Enter on a checked folder: active", {kCalendar, kWork}, kCalendar, Enter, kWork, {kCalendar, kWork}, kWork,
         {}, 0},
        {"Space on a checked folder clears it", {kCalendar, kWork}, kWork, Space, kWork, {kCalendar}, kCalendar,
         {{18, 0}}, 0},
        {"Space on a clear group checks all", {kCalendar}, kCalendar, Space, kShared,
         {kCalendar, kTeam, kBirthdays, kTaskList}, kCalendar, {{18, 0}}, 0},
    };
    // The cases share one tree, and Start sets the full state again before each.
    for (const auto& c : cases) {
        Start(c.checked, c.active);
        switch (c.action) {
        case NameClick: ClickAt(OnName(c.on)); break;
        case CtrlNameClick:
            // Ctrl is held for this one click; left down, it would turn the name clicks of later
            // cases into Ctrl+clicks.
            CtrlDown(true);
            ClickAt(OnName(c.on));
            CtrlDown(false);
            break;
        case BoxClick: ClickAt(OnCheckBox(c.on)); break;
        case Enter: m_tree.ActivateItem(Item(c.on)); break;
        case Space: m_tree.ToggleCheck(Item(c.on)); break;
        }
        EXPECT_EQ(Checked(), c.checkedAfter) << c.what;
        EXPECT_EQ(Active(), c.activeAfter) << c.what;
        EXPECT_EQ(Taken(), c.requests) << c.what;
        EXPECT_EQ(m_boxes.Beeps().size(), c.beeps) << c.what;
        // The folders to show are the checked ones, and a checked group adds none of its own:
        // after Space on Shared the count is 4, Calendar and the three folders of Shared.
        CArray<CFolderInfo> folders;
        m_tree.GetActiveFolders(folders);
        EXPECT_EQ(size_t(folders.GetSize()), c.checkedAfter.size()) << c.what;
    }
}

TEST_F(NavigationGroupTreeTest, AGroupIsClearCheckedOrPartlyCheckedByItsFolders)
{
    // The group's check has three values. For the three folders of Mine, none checked gives 0,
    // Work alone gives 2 for partly, and all three give 1.
    Start({}, kCalendar);
    EXPECT_EQ(m_tree.GetCheck(Item(kMine)), 0);
    Start({kWork}, kWork);
    EXPECT_EQ(m_tree.GetCheck(Item(kMine)), 2);
    Start({kCalendar, kWork, kHome}, kWork);
    EXPECT_EQ(m_tree.GetCheck(Item(kMine)), 1);
    EXPECT_EQ(m_tree.GetCheck(Item(kShared)), 0);
    // The active folder of a check-box tree is bold, not selected-bold.
    EXPECT_EQ(m_tree.GetItemState(Item(kWork), TVIS_BOLD), UINT(TVIS_BOLD));
}

TEST_F(NavigationGroupTreeTest, ADoubleClickNeitherOpensNorClosesAGroup)
{
    Start({kCalendar}, kCalendar);
    // Both groups are open since SetUp, so a toggle by the double click would show as a lost
    // TVIS_EXPANDED.
    const POINT at = OnName(kShared);
    // This is the first click of the pair; the press and release after it, at the same point and
    // without a pause, make the second.
    ClickAt(at);
    RoutePointer(PointerEvent::Press, at);
    RoutePointer(PointerEvent::Release, at);
    Pump();
    EXPECT_TRUE(m_tree.GetItemState(Item(kShared), TVIS_EXPANDED) & TVIS_EXPANDED);
    // The root item is the first top-level row, which must still be Mine.
    const auto& data = m_tree.GetFolderData(m_tree.GetRootItem());
    EXPECT_EQ(data->m_uid, kMine);
}

TEST_F(NavigationGroupTreeTest, DisablingOtherTypesMovesTheActiveFolderToALaterCheckedCalendar)
{
    // Home is checked but stands before the active task list, and Birthdays is checked and stands
    // after it. The search for a new active folder therefore has to go on from the task list and
    // not start at the top.
    Start({kHome, kTaskList, kBirthdays}, kTaskList);
    // The result tells whether any folder changed its state, which is why the same request further
    // down gives FALSE.
    EXPECT_TRUE(m_tree.SetForeignFoldersDisabled(TRUE, TRUE));
    // The task list of type 6 is disabled, while Team of type 3 keeps its state flags at 0.
    EXPECT_EQ(m_tree.GetFolderData(Item(kTaskList))->m_stateFlags, treeitemstate::kDisabled);
    EXPECT_EQ(m_tree.GetFolderData(Item(kTeam))->m_stateFlags, 0);
    EXPECT_EQ(Active(), kBirthdays) << "the next checked calendar in tree order";
    // Three folders are checked and one of them is disabled, which leaves two.
    CArray<CFolderInfo> folders;
    m_tree.GetActiveFolders(folders);
    EXPECT_EQ(folders.GetSize(), 2) << "a disabled folder is not shown";
    EXPECT_FALSE(m_tree.SetForeignFoldersDisabled(TRUE, FALSE)) << "nothing changes twice";

    // Empties the list, so that the single beep counted below must come from the click on the
    // disabled folder.
    m_boxes.Clear();
    ClickAt(OnName(kTaskList));
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
    EXPECT_EQ(Active(), kBirthdays);
    // Enabling is a change again, so the result is TRUE and the flag goes back to 0.
    EXPECT_TRUE(m_tree.SetForeignFoldersDisabled(FALSE, FALSE));
    EXPECT_EQ(m_tree.GetFolderData(Item(kTaskList))->m_stateFlags, 0);
}

TEST_F(NavigationGroupTreeTest, MovingAGroupKeepsChecksExpansionAndTheActiveFolder)
{
    Start({kWork, kTeam}, kTeam);
    // Mine is closed and Shared stays open, so the test can tell that each group keeps its own
    // state through the move.
    m_tree.Expand(Item(kMine), TVE_COLLAPSE);
    // TRUE asks about a move towards the top, FALSE about one towards the bottom. The first group
    // has nothing above it; the second has.
    EXPECT_FALSE(m_tree.CanMoveItem(Item(kMine), TRUE));
    EXPECT_TRUE(m_tree.CanMoveItem(Item(kShared), TRUE));
    // Home is the last folder of Mine, so the next place down lies in the group Shared.
    EXPECT_TRUE(m_tree.CanMoveItem(Item(kHome), FALSE)) << "a group after it has its root type";
    // Puts Shared before Mine. The later checks build on this, so a failure ends the test here.
    ASSERT_TRUE(m_tree.MoveGroupItem(Item(kShared), TVI_FIRST));
    EXPECT_EQ(m_tree.GetFolderData(m_tree.GetRootItem())->m_uid, kShared);
    // The parentheses keep the comma between the braces from being read as a separator of macro
    // arguments.
    EXPECT_EQ(Checked(), (std::set<int>{kWork, kTeam}));
    EXPECT_EQ(Active(), kTeam);
    // Of the three folders of Shared only Team is checked, so the group is still partly checked.
    EXPECT_EQ(m_tree.GetCheck(Item(kShared)), 2);
    EXPECT_TRUE(m_tree.GetItemState(Item(kShared), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(m_tree.GetItemState(Item(kMine), TVIS_EXPANDED) & TVIS_EXPANDED);

    // Now a checked and active folder changes its group. It has to keep both properties, and the
    // group it leaves has to be recomputed.
    ASSERT_TRUE(m_tree.MoveFolderItem(Item(kTeam), Item(kMine), TVI_LAST));
    EXPECT_EQ(m_tree.GetParentItem(Item(kTeam)), Item(kMine));
    EXPECT_EQ(Active(), kTeam);
    EXPECT_TRUE(m_tree.IsChecked(Item(kTeam)));
    // Team was the only checked folder of Shared, so without it the group goes from 2 to 0.
    EXPECT_EQ(m_tree.GetCheck(Item(kShared)), 0);
    EXPECT_FALSE(m_tree.MoveGroupItem(Item(kWork), TVI_FIRST)) << "a folder is no group";
}

// The keys the owner acts on reach it as TVN_KEYDOWN; the others stay with the control.
TEST_F(NavigationGroupTreeTest, TheOwnersKeysReachItAndARightPressEndsALabelEdit)
{
    Start({kCalendar}, kCalendar);
    ::SetFocus(m_tree.m_hWnd);
    // Does what a message loop does with a key: the windows from the tree up to the frame may take
    // it before it is dispatched, and only a key that none of them takes is sent to the tree.
    // Returns whether it was taken.
    auto key = [&](WPARAM vk) {
        MSG msg{m_tree.m_hWnd, WM_KEYDOWN, vk, 0, 0, {0, 0}};
        const BOOL taken = CWnd::WalkPreTranslateTree(m_frame.m_hWnd, &msg);
        if (!taken)
            ::SendMessageW(m_tree.m_hWnd, WM_KEYDOWN, vk, 0);
        Pump();
        return taken;
    };
    // Enter is listed twice: alone it goes to the owner, with Ctrl it stays with the control.
    const struct {
        WPARAM vk;
        bool ctrl, toOwner;
    } cases[] = {
        {VK_TAB, false, true},   {VK_RETURN, false, true}, {VK_RETURN, true, false}, {VK_ESCAPE, false, true},
        {VK_SPACE, false, true}, {VK_DELETE, false, true}, {VK_F2, false, true},  {VK_DOWN, false, false},
    };
    for (const auto& c : cases) {
        // The frame's count runs on through the whole test, so each case compares with the number
        // before its key.
        const int before = m_frame.CountNotify(kGroupTreeId, TVN_KEYDOWN);
        CtrlDown(c.ctrl);
        // The comparison with FALSE turns the BOOL into a bool that can be set against toOwner.
        EXPECT_EQ(key(c.vk) != FALSE, c.toOwner) << c.vk << " ctrl " << c.ctrl;
        CtrlDown(false);
        // The control reports the keys it keeps as TVN_KEYDOWN as well; the owner's come only once.
        EXPECT_GE(m_frame.CountNotify(kGroupTreeId, TVN_KEYDOWN) - before, c.toOwner ? 1 : 0) << c.vk;
        if (c.toOwner)
            EXPECT_EQ(m_frame.CountNotify(kGroupTreeId, TVN_KEYDOWN) - before, 1) << c.vk;
    }

    HTREEITEM work = Item(kWork);
    // First the edit control that the tree view brings itself. Its text is changed before the
    // press, so that the old name at the end proves the edit was cancelled and not merely empty of
    // changes.
    ASSERT_NE(m_tree.EditLabel(work), nullptr);
    ASSERT_NE(m_tree.GetEditControl(), nullptr);
    ::SetWindowTextW(m_tree.GetEditControl(), u"Renamed");
    // A right press in the tree's client area, offered before dispatch like the keys above. It is
    // used again for the second editor.
    MSG press{m_tree.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), 0, {0, 0}};
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(m_frame.m_hWnd, &press));
    Pump();
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);
    EXPECT_EQ(m_tree.GetItemText(work), CString(u"Work"));

    // The tree's own editor over the name ends the same way, keeping the name.
    ASSERT_TRUE(m_tree.EditItemLabel(work));
    ASSERT_TRUE(m_tree.IsEditingLabel());
    // Setting the text from code does not mark an edit control as modified, so the flag is set by
    // hand. Without it the editor could keep the old name simply because it saw no change.
    m_tree.GetLabelEditor().SetWindowText(u"Renamed");
    m_tree.GetLabelEditor().SetModify(TRUE);
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(m_frame.m_hWnd, &press));
    Pump();
    EXPECT_FALSE(m_tree.IsEditingLabel());
    // Here the name in the folder's own data is checked, where the first half looked at the text
    // of the row.
    EXPECT_EQ(m_tree.GetFolderData(work)->m_name, CString(u"Work"));
}

// Pixel probes of the calendar tree's rows: a calendar's box is a frame in its colour when clear
// and filled when checked; the active row takes the calendar's colour (the selection's without
// colourFolders); filter hits are white on magenta in the active tree.
TEST_F(NavigationGroupTreeTest, RowsPaintCalendarBoxesTheActiveRowAndFilterHits)
{
    ApplyTheme(0xFFFFFF);
    // The stock font belongs to the system and is not deleted; only the bold copy made from it is
    // released at the end.
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW bold{};
    GetObjectW(font, sizeof(bold), &bold);
    bold.lfWeight = FW_BOLD;
    HFONT boldFont = CreateFontIndirectW(&bold);
    // The fonts come before the metrics are read, since box sizes and offsets are taken from the
    // tree as it stands with them.
    m_tree.SetFonts(font, boldFont);
    Start({kWork}, kWork);
    const COLORREF calendar = RGB(40, 120, 200);
    const NavigationTreeMetrics& m = m_tree.GetMetrics();
    // The box ends where the name begins and starts rowOffset below the top of the row. With a box
    // of 13 and a name starting at 60 it would span 47 to 60.
    auto boxOf = [&](int uid) {
        RECT label{};
        m_tree.GetItemRect(Item(uid), &label, TRUE);
        return RECT{label.left - m.box, label.top + m.rowOffset, label.left, label.top + m.rowOffset + m.box};
    };
    // Home is not checked. The pixel on the left edge at half height belongs to the frame, while
    // the one two pixels in from the corner is already inside.
    const RECT clear = boxOf(kHome);
    EXPECT_EQ(Pixel(m_tree.m_hWnd, clear.left, (clear.top + clear.bottom) / 2), calendar) << "the frame";
    EXPECT_NE(Pixel(m_tree.m_hWnd, clear.left + 2, clear.top + 2), calendar) << "nothing inside";
    // The same inner pixel for the checked Work must now have the calendar's colour.
    const RECT checked = boxOf(kWork);
    EXPECT_EQ(Pixel(m_tree.m_hWnd, checked.left + 2, checked.top + 2), calendar) << "filled";

    RECT row{};
    // FALSE asks for the whole row. Three pixels from its right end the short name is far away, so
    // the probe meets only the row's background.
    m_tree.GetItemRect(Item(kWork), &row, FALSE);
    const int y = (row.top + row.bottom) / 2;
    EXPECT_EQ(Pixel(m_tree.m_hWnd, row.right - 3, y), calendar) << "the active row in its calendar's colour";
    // With the colouring off, the active row must have neither the calendar's colour nor that of
    // an ordinary row. No fixed value is expected, so the pixel is read and compared with both.
    m_tree.SetColourFolders(FALSE);
    const COLORREF selection = Pixel(m_tree.m_hWnd, row.right - 3, y);
    EXPECT_NE(selection, calendar);
    RECT other{};
    m_tree.GetItemRect(Item(kHome), &other, FALSE);
    EXPECT_NE(selection, Pixel(m_tree.m_hWnd, other.right - 3, (other.top + other.bottom) / 2));

    // "wor" finds "Work" only; the hit is drawn in its own colours.
    m_tree.SetFilterText(u"WOR", TRUE);
    EXPECT_EQ(m_tree.GetFilterText(), CString(u"wor"));
    const std::vector<COLORREF> pixels = Pixels(m_tree.m_hWnd);
    RECT client{};
    m_tree.GetClientRect(&client);
    // Counts the pixels of one row that have the hit background. The picture is stored line by
    // line: in a client area 400 wide, the pixel at (10, 2) has index 810. There is no bounds
    // check, so the row has to lie fully inside the client area.
    auto hitsIn = [&](int uid) {
        RECT r{};
        m_tree.GetItemRect(Item(uid), &r, FALSE);
        int count = 0;
        for (int py = r.top; py < r.bottom; ++py)
            for (int px = r.left; px < r.right; ++px)
                count += pixels[size_t(py * client.right + px)] == FilterHitBackground() ? 1 : 0;
        return count;
    };
    // How many pixels are magenta depends on the font, so a clear minimum is asked for here and
    // exactly none in the other row.
    EXPECT_GT(hitsIn(kWork), 10);
    EXPECT_EQ(hitsIn(kHome), 0);

    // Only a clipped name gets a tip, of at most 79 characters.
    CString tip;
    RECT place{};
    EXPECT_FALSE(m_tree.GetClippedNameTip(Item(kHome), tip, place));
    // While the names fit, the right end of the content lies inside the tree's width of 400. The
    // value is kept to see it grow with the long name.
    const int fits = m_tree.GetContentRight();
    EXPECT_GT(fits, 0);
    EXPECT_LT(fits, 400);
    CString longName;
    // The word and its space make 12 characters, so 12 rounds give 144, well above the limit. The
    // first 79 are six words of 72 characters and 7 letters of the next.
    for (int i = 0; i < 12; ++i)
        longName += u"Θεσσαλονίκη ";
    // The name is held twice, in the folder's data and in the row's text, so both are changed
    // together.
    m_tree.GetFolderData(Item(kBirthdays))->SetName(longName);
    m_tree.SetItemText(Item(kBirthdays), longName);
    EXPECT_TRUE(m_tree.GetClippedNameTip(Item(kBirthdays), tip, place));
    EXPECT_EQ(tip, longName.Left(79));
    // The place is that of the whole name, so it reaches beyond the right edge of the tree.
    EXPECT_GT(place.right, 400);
    EXPECT_GT(m_tree.GetContentRight(), fits) << "the pane would have to widen for it";
    DeleteObject(boldFont);
}

// The pointer resting on a name the pane cuts shows its tooltip over the name, with the name's first
// 79 characters; on a name that fits no tip shows, and moving there takes the other tip away.
TEST_F(NavigationGroupTreeTest, ACutNameShowsWholeInItsTipOverTheName)
{
    CString longName;
    for (int i = 0; i < 12; ++i)
        longName += u"Θεσσαλονίκη ";
    m_tree.GetFolderData(Item(kBirthdays))->SetName(longName);
    m_tree.SetItemText(Item(kBirthdays), longName);
    // The tooltip window belongs to the tree; the test drives it with its timer message.
    HWND tip = m_tree.GetToolTips();
    ASSERT_NE(tip, nullptr);
    // From here on the controls see g_now as the time, until the clock is taken out again at the
    // end of the test.
    SetControlClock(&TestClock);
    ::SetActiveWindow(m_frame.m_hWnd);
    // Moves the pointer to a point inside the name, lets 1000 pass on the test clock and sends the
    // tip its timer message, so the delay is over at once. The order matters: the rest has to
    // begin before the time moves on.
    auto restOn = [&](int uid) {
        RECT row{};
        m_tree.GetItemRect(Item(uid), &row, TRUE);
        POINT at{row.left + 10, (row.top + row.bottom) / 2};
        ::ClientToScreen(m_tree.m_hWnd, &at);
        RoutePointer(PointerEvent::Move, at);
        g_now += 1000;
        ::SendMessageW(tip, WM_TIMER, 1, 0);
    };
    auto shownText = [&] {
        // Room for 127 characters, more than the 79 allowed, so a tip that is too long would be
        // noticed and not cut to fit by the buffer.
        char16_t text[128] = {};
        ::GetWindowTextW(tip, text, 128);
        return CString(text);
    };

    restOn(kBirthdays);
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(shownText(), longName.Left(79));
    RECT placed{};
    ::GetWindowRect(tip, &placed);
    // The window's rectangle is in screen coordinates, and so is the one the tree reports for its
    // tip.
    EXPECT_EQ(placed.left, m_tree.GetTipRect().left) << "over the name itself";
    EXPECT_EQ(placed.top, m_tree.GetTipRect().top);

    // Moving from the cut name straight to one that fits must remove the tip, and going back must
    // bring it again.
    restOn(kHome);
    EXPECT_FALSE(::IsWindowVisible(tip)) << "the name fits";
    restOn(kBirthdays);
    EXPECT_TRUE(::IsWindowVisible(tip)) << "back on the cut name";
    SetControlClock(nullptr);
}

} // namespace

// The pane's gradient lies behind the rows as one shared bitmap; a theme whose two pane colours are
// equal gets none (the rows fill with the one colour).
TEST_F(NavigationGroupTreeTest, EqualPaneColoursMakeNoGradientBitmap)
{
    Start({kCalendar}, kCalendar);
    // The active manager is shared by the whole program, so the colour changed below is kept and
    // put back at the end.
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    ASSERT_NE(manager, nullptr);
    const COLORREF bottom = manager->m_clrListGradientBottom;
    // Flips one bit in each colour channel, so the two colours differ whatever the theme: 0xFFFFFF
    // becomes 0xEFEFEF.
    manager->m_clrListGradientBottom = manager->m_clrListBackground ^ 0x00101010;
    // The bitmap does not follow a change of the colours by itself; it has to be made again after
    // each one.
    m_tree.CreateBackgroundBitmap();
    // Asked of the class and not of m_tree, since the bitmap is shared.
    EXPECT_TRUE(CNavigationTreeCtrl::HasBackgroundBitmap());
    manager->m_clrListGradientBottom = manager->m_clrListBackground;
    m_tree.CreateBackgroundBitmap();
    EXPECT_FALSE(CNavigationTreeCtrl::HasBackgroundBitmap());
    // Restores the colour and then makes the bitmap again, so that later tests find both as they
    // were.
    manager->m_clrListGradientBottom = bottom;
    m_tree.CreateBackgroundBitmap();
}

// The framework's main window is the program's hidden frame, never active and no receiver of the
// trees' requests: the tip shows while the visible main window around the tree is active, and a tree
// without its own request window tells the visible main window.
TEST_F(NavigationGroupTreeTest, TheVisibleMainWindowIsTheOneActiveForTipsAndTakesTheRequests)
{
    // Two candidates for the main window are set up: the application names the hidden one, the
    // recording frame the visible one. Both keep their requests, so the end of the test can tell
    // which one was addressed.
    CWinApp app;
    CRecordingMainWnd hidden;
    ASSERT_TRUE(hidden.Create(nullptr, u"Hidden", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}));
    app.m_pMainWnd = &hidden;
    testsupport::CRecordingMainFrame frame;
    CRecordingMainWnd mainWnd;
    ASSERT_TRUE(mainWnd.Create(nullptr, u"Quorvane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 500}));
    frame.window = &mainWnd;
    // Start has to run while the tree is still in m_frame, because its press beside the tree is
    // placed in that window's coordinates.
    Start({kCalendar, kTeam}, kCalendar);
    ::SetParent(m_tree.m_hWnd, mainWnd.m_hWnd);
    // Without a window of its own for requests the tree has to look for the main window itself.
    m_tree.SetRequestWindow(nullptr);

    CString longName;
    for (int i = 0; i < 12; ++i)
        longName += u"Θεσσαλονίκη ";
    m_tree.GetFolderData(Item(kBirthdays))->SetName(longName);
    m_tree.SetItemText(Item(kBirthdays), longName);
    HWND tip = m_tree.GetToolTips();
    ASSERT_NE(tip, nullptr);
    SetControlClock(&TestClock);
    // The third case repeats the first, to show that the tip was held back by the other window
    // being active and comes again when that ends.
    const struct {
        const char* what;
        HWND active;
        bool shown;
    } cases[] = {
        {"the main window active", mainWnd.m_hWnd, true},
        {"another window active", m_frame.m_hWnd, false},
        {"the main window active again", mainWnd.m_hWnd, true},
    };
    for (const auto& c : cases) {
        // Takes the pointer far off the tree before each case, so that the move onto the name
        // begins a new rest.
        RoutePointer(PointerEvent::Move, POINT{1200, 900});
        ::SetActiveWindow(c.active);
        RECT row{};
        m_tree.GetItemRect(Item(kBirthdays), &row, TRUE);
        POINT at{row.left + 10, (row.top + row.bottom) / 2};
        ::ClientToScreen(m_tree.m_hWnd, &at);
        RoutePointer(PointerEvent::Move, at);
        g_now += 1000;
        ::SendMessageW(tip, WM_TIMER, 1, 0);
        EXPECT_EQ(::IsWindowVisible(tip) != FALSE, c.shown) << c.what;
    }
    // Ends the hovering while the test clock is still in place.
    RoutePointer(PointerEvent::Move, POINT{1200, 900});
    SetControlClock(nullptr);

    // Work is not checked, so the click checks it alone and sends the same request 19 as in the
    // table of clicks.
    ClickAt(OnName(kWork));
    Pump();
    EXPECT_EQ(Active(), kWork);
    EXPECT_EQ(mainWnd.requests, (Requests{{19, 0}}));
    EXPECT_TRUE(hidden.requests.empty());
    ::SetParent(m_tree.m_hWnd, m_frame.m_hWnd);
    // The tree has gone back to m_frame just before. Destroying a window destroys its children, so
    // the tree would otherwise go with this one before TearDown gets to it.
    mainWnd.DestroyWindow();
    hidden.DestroyWindow();
}

// A group or a folder dragged between the rows: where the line goes (what the dragged one would go
// after), and where there is no place for it. A group goes only between groups; a folder anywhere
// below the first group's row, but not among the groups of another kind (a beep).
TEST_F(NavigationGroupTreeTest, ADraggedGroupOrFolderShowsTheLineWhereItWouldGo)
{
    // Upper and Lower are points two pixels inside the edges of a row. Below is near the bottom of
    // the client area and needs free space under the eight rows.
    enum Half { Upper, Lower, Below };
    const struct {
        const char* what;
        int dragged;
        int over;
        Half half;
        // For a folder, a group's uid means the first place in that group: Work over the upper
        // half of Team, the first folder of Shared, gives kShared. Over the upper half of
        // Birthdays it gives kTaskList, the row before.
        int after; // uid; 0 nowhere, -1 the very top
        // Set in the last case alone, which gives Shared and its folders another root type than
        // the dragged folder has.
        bool otherKind = false;
    } cases[] = {
        {"group over the first group's upper half: the very top", kShared, kMine, Upper, -1},
        {"group under the last folder of a group: after that group", kShared, kHome, Lower, kMine},
        {"group over a folder that is not the last: nowhere", kShared, kWork, Lower, 0},
        {"group over a folder's upper half: nowhere", kShared, kHome, Upper, 0},
        {"group over the lower half of a group with folders: nowhere", kMine, kShared, Lower, 0},
        {"group over a group's upper half: after the group before", kMine, kShared, Upper, kMine},
        {"group below the rows: after the last row", kMine, 0, Below, kBirthdays},
        {"folder over a folder's lower half: after it", kWork, kTeam, Lower, kTeam},
        {"folder over a group's first folder: first in that group", kWork, kTeam, Upper, kShared},
        {"folder over a folder's upper half: after the one before", kWork, kBirthdays, Upper, kTaskList},
        {"folder over a group's upper half: after the group before's last folder", kTeam, kShared, Upper, kHome},
        {"folder over a group's lower half: first in it", kWork, kShared, Lower, kShared},
        {"folder over the first group's upper half: nowhere", kWork, kMine, Upper, 0},
        {"folder among another kind's groups: nowhere, a beep", kWork, kTeam, Lower, 0, true},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        // Written in each round for the group and its three folders, so a case does not depend on
        // what the one before it has set.
        m_tree.GetFolderData(Item(kShared))->m_rootType = c.otherKind ? folderroot::kGoogle : folderroot::kAllFolders;
        for (int uid : {kTeam, kTaskList, kBirthdays})
            m_tree.GetFolderData(Item(uid))->m_rootType = c.otherKind ? folderroot::kGoogle : folderroot::kAllFolders;
        // The drag must be open before InsertionDragOver can judge a point, as what is dragged
        // decides which places are allowed.
        ASSERT_TRUE(m_tree.BeginFolderDrag(Item(c.dragged))) << c.what;
        // Only the height of the point differs between the cases; the horizontal position stays at
        // 40.
        CPoint at(40, 0);
        if (c.half == Below) {
            RECT client{};
            m_tree.GetClientRect(&client);
            at.y = client.bottom - 3;
        } else {
            RECT row{};
            m_tree.GetItemRect(Item(c.over), &row, FALSE);
            at.y = c.half == Upper ? row.top + 2 : row.bottom - 2;
        }
        const DROPEFFECT effect = m_tree.InsertionDragOver(at);
        const HTREEITEM after = m_tree.GetDropInsertAfter();
        // A refused place has to show in all three results: no drop effect, no row to go after and
        // no line.
        if (c.after == 0) {
            EXPECT_EQ(effect, DROPEFFECT_NONE) << c.what;
            EXPECT_EQ(after, nullptr) << c.what;
            EXPECT_EQ(m_tree.GetInsertionLine(), nullptr) << c.what;
        } else {
            EXPECT_EQ(effect, DROPEFFECT_MOVE) << c.what;
            // TVI_FIRST is a constant and not the handle of a row, so the very top needs a value
            // of its own in the table.
            EXPECT_EQ(after, c.after == -1 ? TVI_FIRST : Item(c.after)) << c.what;
            ASSERT_NE(m_tree.GetInsertionLine(), nullptr) << c.what;
            EXPECT_EQ(m_tree.GetInsertionLine()->bottom - m_tree.GetInsertionLine()->top, 2) << c.what;
        }
        // A place that is merely unsuitable is refused silently; the beep is kept for groups of
        // another kind.
        EXPECT_EQ(m_boxes.Beeps().size(), c.otherKind ? 1u : 0u) << c.what;
        // Both the line and the drag are ended, so that the next case starts without either.
        m_tree.HideInsertionLine();
        m_tree.EndFolderDrag();
    }
}

// The line is a bar across the row, black on the white theme's pane and white on the dark one's, and
// the row comes back when it goes.
TEST_F(NavigationGroupTreeTest, TheInsertionLineIsDrawnAcrossTheRowAndPaintedOverWhenItGoes)
{
    const struct {
        COLORREF theme, line;
    } cases[] = {{RGB(255, 255, 255), RGB(0, 0, 0)}, {RGB(0, 0, 0), RGB(255, 255, 255)}};
    for (const auto& c : cases) {
        ApplyTheme(c.theme);
        Pump();
        RECT row{};
        m_tree.GetItemRect(Item(kTeam), &row, FALSE);
        // Near the right end of the row, away from the names, so the probe meets either the
        // background or the line.
        const int x = row.right - 3;
        // Taken before the drag as the value that must come back later. If it already had the
        // line's colour, the checks below would prove nothing.
        const COLORREF before = Pixel(m_tree.m_hWnd, x, row.bottom); // repainted in the theme
        ASSERT_NE(before, c.line);
        ASSERT_TRUE(m_tree.BeginFolderDrag(Item(kWork)));
        // The lower half of Team puts the line on the border to the next row. It is two pixels
        // high: with a row bottom of 100 it covers 99 and 100, which are the two pixels probed.
        ASSERT_EQ(m_tree.InsertionDragOver(CPoint(40, row.bottom - 2)), DROPEFFECT_MOVE);
        // Reads the window as it was last painted. The line is drawn over the rows, so a repaint
        // before reading would remove what is being looked for.
        EXPECT_EQ(PaintedPixel(m_tree.m_hWnd, x, row.bottom), c.line);
        EXPECT_EQ(PaintedPixel(m_tree.m_hWnd, x, row.bottom - 1), c.line);
        m_tree.HideInsertionLine();
        // Hiding the line must itself restore the row; nothing else repaints it before this probe.
        EXPECT_EQ(PaintedPixel(m_tree.m_hWnd, x, row.bottom), before);
        m_tree.EndFolderDrag();
    }
}

// For the eye: build/look/navigation/folders-insertion-line-<theme>-96.png, Work dragged to go after Team.
TEST_F(NavigationGroupTreeTest, PicturesOfTheInsertionLineInEveryTheme)
{
    // Each theme gives two pictures, one per resolution, and the file name carries both.
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            ApplyTheme(theme.base);
            // The tree's font at the DPI, as the pane gives it.
            LOGFONTW face{};
            GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face);
            // Nine points at the given resolution: -12 at 96 and -18 at 144. The negative sign
            // asks for the height of the characters without the line spacing.
            face.lfHeight = -MulDiv(9, dpi, 72);
            HFONT font = CreateFontIndirectW(&face);
            face.lfWeight = FW_BOLD;
            HFONT bold = CreateFontIndirectW(&face);
            m_tree.SetFonts(font, bold);
            // The tree grows with the resolution, from 400 by 300 at 96 to 600 by 450 at 144, so
            // both pictures show the same part of it.
            m_tree.MoveWindow(CRect(0, 0, MulDiv(400, dpi, 96), MulDiv(300, dpi, 96)));
            Pump();
            ::RedrawWindow(::GetAncestor(m_tree.m_hWnd, GA_ROOT), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW); // in the theme
            RECT row{};
            m_tree.GetItemRect(Item(kTeam), &row, FALSE);
            // The drag begins after the full redraw, which would otherwise paint over the line.
            ASSERT_TRUE(m_tree.BeginFolderDrag(Item(kWork)));
            ASSERT_EQ(m_tree.InsertionDragOver(CPoint(40, row.bottom - 2)), DROPEFFECT_MOVE);
            const std::string name =
                std::string("navigation/folders-insertion-line-") + theme.name + "-" + std::to_string(dpi) + ".png";
            // The window's surface as painted: the line is drawn over the rows, not by a repaint.
            const HWND top = ::GetAncestor(m_tree.m_hWnd, GA_ROOT);
            ::RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            // Writes the surface directly, so the picture holds what is on it at this moment, the
            // line included.
            EXPECT_EQ(cairo_surface_write_to_png(GetWindowSurface(top), testsupport::LookPath(name).c_str()),
                      CAIRO_STATUS_SUCCESS);
            m_tree.HideInsertionLine();
            m_tree.EndFolderDrag();
            // The tree lets go of the fonts before they are deleted, so that it never draws with a
            // handle that is gone.
            m_tree.SetFonts(nullptr, nullptr);
            DeleteObject(font);
            DeleteObject(bold);
        }
    // The resolution applies to the whole screen, so it is put back for the tests that follow.
    SetScreenDpi(96, 96);
}

// During a drag the pointer near the bottom edge scrolls the tree down a line, near the top edge up
// again; at an edge the tree cannot scroll past, and away from the edges, nothing scrolls and the drag
// goes on over the rows. The insertion line goes before the rows move.
TEST_F(NavigationGroupTreeTest, ADragNearAnEdgeScrollsTheTreeALineAtATime)
{
    // Only 70 pixels high, so the eight rows do not fit and there is something to scroll.
    m_tree.MoveWindow(CRect(0, 0, 400, 70));
    Pump();
    HWND registered = nullptr;
    // The drop target that is registered for the tree; the test calls it directly, without a real
    // drag by the system.
    COleDropTarget* target = COleDropTarget::FromWindow(m_tree.m_hWnd, &registered);
    ASSERT_NE(target, nullptr);
    // Delay and interval are set to zero, so that each call may scroll at once. Otherwise the
    // result would depend on the time between the calls.
    target->m_nScrollDelay = 0;
    target->m_nScrollInterval = 0;
    RECT client{};
    m_tree.GetClientRect(&client);
    // Two pixels from the edges for the scrolling zones, and the middle of the tree as a place
    // outside both.
    const CPoint top(40, 2), middle(40, client.bottom / 2), bottom(40, client.bottom - 2);
    ASSERT_TRUE(m_tree.BeginFolderDrag(Item(kWork)));
    const HTREEITEM first = m_tree.GetFirstVisibleItem();

    // Near the top edge, but with the first row already showing, so the call must report no
    // scrolling just as in the middle.
    EXPECT_EQ(target->OnDragScroll(&m_tree, 0, top), DROPEFFECT_NONE) << "already at the top";
    EXPECT_EQ(target->OnDragScroll(&m_tree, 0, middle), DROPEFFECT_NONE);
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), first);

    RECT calendar{};
    m_tree.GetItemRect(Item(kCalendar), &calendar, FALSE);
    // Brings up an insertion line on purpose, so that its disappearance during the scroll can be
    // seen. Just after Calendar is a permitted place for Work.
    ASSERT_EQ(m_tree.InsertionDragOver(CPoint(40, calendar.bottom - 2)), DROPEFFECT_MOVE);
    ASSERT_NE(m_tree.GetInsertionLine(), nullptr);
    EXPECT_EQ(target->OnDragScroll(&m_tree, 0, bottom), DROPEFFECT_SCROLL);
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), m_tree.GetNextVisibleItem(first)) << "one line down";
    EXPECT_EQ(m_tree.GetInsertionLine(), nullptr) << "the line went first";
    // A second call moves one line more, so the second row after the original first one is now on
    // top.
    EXPECT_EQ(target->OnDragScroll(&m_tree, 0, bottom), DROPEFFECT_SCROLL);
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), m_tree.GetNextVisibleItem(m_tree.GetNextVisibleItem(first)));

    EXPECT_EQ(target->OnDragScroll(&m_tree, 0, top), DROPEFFECT_SCROLL);
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), m_tree.GetNextVisibleItem(first)) << "one line up";
    // More calls than there are rows, so the tree is certainly at its end afterwards, however many
    // rows fit into its height.
    for (int i = 0; i < 20; ++i)
        target->OnDragScroll(&m_tree, 0, bottom);
    const HTREEITEM last = m_tree.GetFirstVisibleItem();
    // At the end the call reports no scrolling, and the first visible row stays the same.
    EXPECT_EQ(target->OnDragScroll(&m_tree, 0, bottom), DROPEFFECT_NONE) << "at the end";
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), last);
    target->OnDragLeave(&m_tree);
    m_tree.EndFolderDrag();
}
