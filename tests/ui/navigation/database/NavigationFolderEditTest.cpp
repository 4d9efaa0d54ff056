// What the user changes in the navigation trees of a real database (made by the program's creation
// code, stored through the item manager): a folder or group renamed in place (F2, typed name, Enter),
// with the checks of the name; a folder of the Folders tree dragged onto another folder with the mouse
// (moved, into the Deleted Items folder, out of it again), the places it may not go; the Delete key.
#include "ui/controls/ThemedControlsFixture.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "dbman/CDbManager.h"
#include "framework/OleDragDrop.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "core/text/StringConversions.h"
#include "support/draw/DrawTestSupport.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"
#include "ui/navigation/database/RequestSink.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace themedtest;

namespace {

class NavigationFolderEditTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
        m_path = m_dir.File("folders.fdb");
        dbtest::CopyCreatedDatabase(m_path);
        HRESULT last = 0;
        ASSERT_EQ(Db().Connect(CString(), CString(m_path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
        m_calendar = Folders().GetDefaultFolderUid(3);
        m_work = NewFolder(m_calendar, u"Work");
        m_network = NewFolder(m_calendar, u"Network");
        m_reports = NewFolder(m_work, u"Reports");
        m_old = NewFolder(m_reports, u"Old");
        CDbFolderGroupObj team;
        team.m_sectionType = 3;
        team.m_name = u"Team";
        ASSERT_EQ(Db().CreateFolderGroup(team), 0);
        m_team = team.m_uid;
        ASSERT_EQ(Db().MoveFolderToGroup(m_work, 0, m_team), 0);
        ASSERT_EQ(Db().MoveFolderToGroup(m_network, m_work, m_team), 0);
        Folders().Clear();
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);

        m_bar = std::make_unique<CNavigationBar>(&Folders(), nullptr, [this](HRESULT code) { m_fatal.push_back(code); });
        m_bar->SetItemManager(&m_items);
        ASSERT_TRUE(m_bar->CreateSectionBar(u"Calendar", &m_frame, CRect(0, 0, 260, 700), 700,
                                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        m_bar->ReloadFolders(TRUE, &Db(), 1);
        m_bar->SetActiveTab(m_bar->FindTabBySection(2));
        m_frame.ShowWindow(SW_SHOW);
        ExpandAll(Tree(2));
        Pump();
    }
    void TearDown() override
    {
        m_bar.reset();
        SetMessageBoxPresenter(nullptr);
        ResetKeyboardState();
        ThemedControlsTest::TearDown();
    }
    CDbManager& Db() { return m_items.GetDbManager(); }
    CDbTreeFolderStorage& Folders() { return m_items.GetFolderTreeStorage(); }
    int NewFolder(int parent, const char16_t* name)
    {
        return navigationtest::NewColouredFolder(Db(), parent, name, foldertype::kEvents, m_made);
    }
    CNavigationTreeCtrl& Tree(int section) { return *m_bar->GetTreeOfSection(section); }
    void ExpandAll(CNavigationTreeCtrl& tree, HTREEITEM item = TVI_ROOT)
    {
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
            tree.Expand(child, TVE_EXPAND);
            ExpandAll(tree, child);
        }
    }
    HTREEITEM Item(int uid) { return Tree(2).FindFolderItemByUid(uid); }
    // The folder as the database has it now (read into a tree of its own).
    struct Stored {
        CString name;
        int parent = 0;
        bool deleted = false;
        bool exists = false;
    };
    Stored Read(int uid)
    {
        CDbTreeFolderStorage fresh;
        EXPECT_EQ(Db().LoadFolderTree(fresh), 0);
        Stored stored;
        if (const CDbTreeFolderElem* element = fresh.FindByUid(uid)) {
            stored.exists = true;
            stored.name = element->GetName();
            stored.parent = element->GetParent() ? element->GetParent()->m_uid : 0;
            stored.deleted = element->IsDeleted();
        }
        return stored;
    }
    CString GroupName(int uid)
    {
        CDbFolderGroupObjStorage groups;
        EXPECT_EQ(Db().LoadFolderGroups(Folders(), groups), 0);
        for (int i = 0; i < groups.GetGroupCount(); ++i)
            if (groups.GetGroupAt(i)->m_uid == uid)
                return groups.GetGroupAt(i)->m_name;
        return CString();
    }
    void Key(HWND focus, WORD key)
    {
        navigationtest::PressKey(m_frame.m_hWnd, focus, key);
        Pump();
    }
    // Replaces the editor's text as typing would: select all, then the characters one by one (a text
    // with a tab, which no key types into a line, is pasted over the selection instead).
    void Type(CEdit& editor, const char16_t* text)
    {
        editor.SetSel(0, -1);
        if (std::u16string_view(text).find(u'\t') != std::u16string_view::npos)
            editor.SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
        else
            for (const char16_t* c = text; *c; ++c)
                editor.SendMessage(WM_CHAR, WPARAM(*c), 1);
        Pump();
    }
    // The middle of the item's name, in screen coordinates.
    POINT At(HTREEITEM item) { return At(Tree(2), item, 0); }
    // A point of the item's name in screen coordinates: the middle, or that far up (-) or down (+).
    static POINT At(CNavigationTreeCtrl& tree, HTREEITEM item, int shift)
    {
        RECT row{};
        tree.GetItemRect(item, &row, TRUE);
        const int middle = (row.top + row.bottom) / 2;
        POINT at{(row.left + row.right) / 2,
                 shift < 0 ? row.top - shift - 1 : shift > 0 ? row.bottom - shift : middle};
        ::ClientToScreen(tree.m_hWnd, &at);
        return at;
    }
    // A drag with the left button: pressed on one item, moved past the drag distance, over the other,
    // released there; the drag runs its own loop on the queued input.
    void DragWithMouse(HTREEITEM from, HTREEITEM to) { DragBetween(At(from), At(to)); }
    void DragBetween(POINT start, POINT end)
    {
        PointerEvent event;
        m_time += 1000; // well apart from the last drag: no double click
        auto send = [&](PointerEvent::Kind kind, POINT at) {
            event.kind = kind;
            event.screen = at;
            event.time = m_time += 40;
            RouteInputEvent(event);
        };
        send(PointerEvent::Move, start);
        send(PointerEvent::Press, start);
        send(PointerEvent::Move, POINT{start.x, start.y + 2 * std::max(3, GetSystemMetrics(SM_CYDRAG))});
        send(PointerEvent::Move, end);
        send(PointerEvent::Move, POINT{end.x + 1, end.y});
        send(PointerEvent::Release, POINT{end.x + 1, end.y});
        Pump();
    }

    // The calendar groups as stored (uids in order) and each calendar folder's group and place in it.
    std::vector<int> StoredGroups()
    {
        CDbFolderGroupObjStorage groups;
        EXPECT_EQ(Db().LoadFolderGroups(Folders(), groups), 0);
        std::vector<int> uids;
        for (int i = 0; i < groups.GetGroupCount(); ++i)
            if (groups.GetGroupAt(i)->m_sectionType == 3)
                uids.push_back(groups.GetGroupAt(i)->m_uid);
        return uids;
    }
    std::vector<int> StoredFolders(int group)
    {
        CDbFolderGroupObjStorage groups;
        EXPECT_EQ(Db().LoadFolderGroups(Folders(), groups), 0);
        std::vector<int> uids;
        for (int i = 0; i < groups.GetFolderCount(); ++i)
            if (groups.GetFolderAt(i)->m_groupUid == group)
                uids.push_back(groups.GetFolderAt(i)->m_uid);
        return uids;
    }
    // A drag in the calendar tree from the middle of one row to the upper or lower part of another.
    void DragInCalendar(HTREEITEM from, HTREEITEM to, bool lower)
    {
        DragBetween(At(Tree(3), from, 0), At(Tree(3), to, lower ? 3 : -3));
    }

    testsupport::TempDir m_dir;
    std::string m_path;
    CScriptedMessageBoxPresenter m_boxes;
    CItemObjMan m_items;
    std::unique_ptr<CNavigationBar> m_bar;
    std::vector<HRESULT> m_fatal;
    DWORD m_time = 1000;
    int m_made = 0;
    int m_calendar = 0, m_work = 0, m_network = 0, m_reports = 0, m_old = 0, m_team = 0;
};

} // namespace

// F2 opens an editor over the name; what Enter stores, by the typed text. The name shows in every tree
// that holds the folder (the calendar tree's group too).
TEST_F(NavigationFolderEditTest, RenamingAFolderInPlaceStoresTheCheckedName)
{
    const struct {
        const char16_t* typed;
        const char16_t* stored; // the folder's name afterwards
        const char16_t* box;    // the warning shown, if any
    } cases[] = {
        {u"Work", u"Work", nullptr},                 // unchanged: nothing stored
        {u"  Work  ", u"Work", nullptr},             // blanks around: the same name
        {u"Network", u"Work", u"A folder with this name already exists. Use another name."},
        // The database takes sibling names without case: nothing stored, the same warning.
        {u"network", u"Work", u"A folder with this name already exists. Use another name."},
        {u"Projects\tQ3", u"Projects Q3", nullptr}, // a tab becomes a blank
        {u"   ", u"Projects Q3", nullptr},           // a blank name is refused
        {u"Ταξίδια", u"Ταξίδια", nullptr},
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        CNavigationTreeCtrl& tree = Tree(2);
        ASSERT_TRUE(tree.SelectItem(Item(m_work)));
        Key(tree.m_hWnd, VK_F2);
        ASSERT_TRUE(tree.IsEditingLabel()) << CStringA(CString(c.typed)).GetString();
        EXPECT_EQ(tree.GetEditedItem(), Item(m_work));
        EXPECT_EQ(::GetFocus(), tree.GetLabelEditor().m_hWnd);
        CRect editor, row;
        tree.GetLabelEditor().GetWindowRect(&editor);
        tree.GetItemRect(Item(m_work), &row, FALSE);
        ::MapWindowPoints(tree.m_hWnd, nullptr, reinterpret_cast<POINT*>(&row), 2);
        EXPECT_TRUE(editor.top >= row.top && editor.bottom <= row.bottom + 2) << "the editor lies on the row";
        Type(tree.GetLabelEditor(), c.typed);
        Key(tree.GetLabelEditor().m_hWnd, VK_RETURN);
        EXPECT_FALSE(tree.IsEditingLabel());
        EXPECT_EQ(::GetFocus(), tree.m_hWnd);
        EXPECT_EQ(Read(m_work).name, CString(c.stored)) << CStringA(CString(c.typed)).GetString();
        EXPECT_EQ(tree.GetFolderData(Item(m_work))->m_name, CString(c.stored));
        CNavigationTreeCtrl& calendar = Tree(3);
        EXPECT_EQ(calendar.GetFolderData(calendar.FindFolderItem(m_work, FALSE))->m_name, CString(c.stored));
        const auto boxes = m_boxes.Boxes();
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << CStringA(CString(c.typed)).GetString();
        if (c.box) {
            EXPECT_EQ(boxes[0].text, CString(c.box));
        }
    }
    // The renamed folder takes its place among its siblings by name.
    EXPECT_EQ(Tree(2).GetNextSiblingItem(Item(m_network)), Item(m_work));

    // Escape keeps the name; a press elsewhere in the tree too.
    ASSERT_TRUE(Tree(2).EditItemLabel(Item(m_work)));
    Type(Tree(2).GetLabelEditor(), u"Nothing");
    Key(Tree(2).GetLabelEditor().m_hWnd, VK_ESCAPE);
    EXPECT_FALSE(Tree(2).IsEditingLabel());
    EXPECT_EQ(Read(m_work).name, CString(u"Ταξίδια"));
    EXPECT_TRUE(m_fatal.empty());
}

// A system folder and a root beep and open nothing; a group of the calendar tree is renamed like a
// folder, checked against the other groups.
TEST_F(NavigationFolderEditTest, SystemFoldersBeepAndGroupsAreRenamedAmongGroups)
{
    m_boxes.Clear();
    EXPECT_FALSE(Tree(2).EditItemLabel(Item(m_calendar)));
    EXPECT_FALSE(Tree(2).EditItemLabel(Tree(2).GetRootItem()));
    EXPECT_FALSE(Tree(2).IsEditingLabel());
    EXPECT_EQ(m_boxes.Beeps(), (std::vector<UINT>{MB_ICONWARNING, MB_ICONWARNING}));

    m_bar->SetActiveTab(m_bar->FindTabBySection(3));
    CNavigationTreeCtrl& calendar = Tree(3);
    const HTREEITEM team = calendar.FindFolderItem(m_team, TRUE);
    const CString systemGroup = calendar.GetFolderData(calendar.GetRootItem())->m_name;
    ASSERT_TRUE(calendar.EditItemLabel(team));
    Type(calendar.GetLabelEditor(), systemGroup.GetString());
    Key(calendar.GetLabelEditor().m_hWnd, VK_RETURN);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"A folder group with this name already exists. Use another name."));
    EXPECT_EQ(GroupName(m_team), CString(u"Team"));

    ASSERT_TRUE(calendar.EditItemLabel(team));
    Type(calendar.GetLabelEditor(), u"Crew");
    Key(calendar.GetLabelEditor().m_hWnd, VK_RETURN);
    EXPECT_EQ(GroupName(m_team), CString(u"Crew"));
    EXPECT_EQ(calendar.GetFolderData(calendar.FindFolderItem(m_team, TRUE))->m_name, CString(u"Crew"));
}

// Where a dragged folder may go (the effect a drop would take): not onto itself, its parent, a child
// or anything deeper in its own subtree, not onto a root, not from the system folders; a live folder
// into the Deleted Items folder itself; Ctrl copies, Ctrl and Shift give nothing.
TEST_F(NavigationFolderEditTest, AFolderMayBeDroppedOnlyWhereItCanGo)
{
    CNavigationTreeCtrl& tree = Tree(2);
    const HTREEITEM bin = tree.FindSystemFolderItem(foldertype::kAnyItem);
    ASSERT_NE(bin, nullptr);
    const struct {
        int dragged;
        HTREEITEM target;
        DWORD keys;
        DWORD effect;
        const char* what;
    } cases[] = {
        {m_work, Item(m_work), 0, DROPEFFECT_NONE, "onto itself"},
        {m_work, Item(m_calendar), 0, DROPEFFECT_NONE, "onto its parent"},
        {m_work, Item(m_reports), 0, DROPEFFECT_NONE, "onto its child"},
        {m_work, Item(m_old), 0, DROPEFFECT_NONE, "deeper into its own subtree"},
        {m_work, tree.GetRootItem(), 0, DROPEFFECT_NONE, "onto a root"},
        {m_calendar, Item(m_network), 0, DROPEFFECT_NONE, "a system folder"},
        {m_reports, Item(m_calendar), 0, DROPEFFECT_MOVE, "onto its grandparent"},
        {m_work, Item(m_network), 0, DROPEFFECT_MOVE, "onto a sibling"},
        {m_work, bin, 0, DROPEFFECT_MOVE, "into Deleted Items"},
        {m_work, Item(m_network), MK_CONTROL, DROPEFFECT_COPY, "with Ctrl"},
        {m_work, Item(m_network), MK_CONTROL | MK_SHIFT, DROPEFFECT_NONE, "with Ctrl and Shift"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(tree.BeginFolderDrag(Item(c.dragged)) || c.dragged == m_calendar) << c.what;
        EXPECT_EQ(tree.GetFolderDropEffect(c.target, c.keys), c.effect) << c.what;
        tree.EndFolderDrag();
    }
}

// With the mouse: Network dragged onto Work goes below it (database, Folders tree, and it stays in its
// group); then onto the Deleted Items folder it is deleted and leaves the group; from there onto the
// calendar it comes back, and the main window is asked to open the active folder again.
TEST_F(NavigationFolderEditTest, DraggingAFolderOntoAnotherMovesDeletesAndRestoresIt)
{
    CNavigationTreeCtrl& tree = Tree(2);
    DragWithMouse(Item(m_network), Item(m_work));
    EXPECT_EQ(Read(m_network).parent, m_work);
    ASSERT_NE(Item(m_network), nullptr);
    EXPECT_EQ(tree.GetParentItem(Item(m_network)), Item(m_work));
    EXPECT_EQ(tree.GetDragSourceItem(), nullptr);
    EXPECT_EQ(tree.GetItemState(Item(m_network), TVIS_CUT) & TVIS_CUT, 0u);
    EXPECT_NE(Tree(3).FindFolderItem(m_network, FALSE), nullptr);

    ExpandAll(tree);
    const HTREEITEM bin = tree.FindSystemFolderItem(foldertype::kAnyItem);
    m_boxes.QueueReply(IDYES);
    DragWithMouse(Item(m_network), bin);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              CString(u"Are you sure you want to move the 'Network' folder and its contents into the 'Deleted Items' folder?"));
    EXPECT_TRUE(Read(m_network).deleted);
    EXPECT_EQ(tree.GetParentItem(Item(m_network)), tree.FindSystemFolderItem(foldertype::kAnyItem));
    EXPECT_EQ(Tree(3).FindFolderItem(m_network, FALSE), nullptr) << "a deleted folder leaves its group";

    ExpandAll(tree);
    navigationtest::CRequestSink sink;
    ASSERT_TRUE(sink.Create(nullptr, u"Requests", WS_CHILD, RECT{0, 0, 1, 1}, &m_frame, 1));
    tree.SetRequestWindow(sink.m_hWnd);
    const int active = tree.GetActiveItemData()->m_uid;
    DragWithMouse(Item(m_network), Item(m_calendar));
    EXPECT_FALSE(Read(m_network).deleted);
    EXPECT_EQ(Read(m_network).parent, m_calendar);
    EXPECT_EQ(tree.GetParentItem(Item(m_network)), Item(m_calendar));
    EXPECT_EQ(sink.requests, (navigationtest::Requests{{CNavigationTreeCtrl::kOpenFolderFocus, active}}))
        << "the main window opens the active folder again";
    // The program's own tree has it back too: not deleted, under the calendar, in its section's group
    // tree again, where new items can be filed into it.
    const CDbTreeFolderElem* restored = Folders().FindByUid(m_network);
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->IsDeleted()) << "the program's folder tree still takes it for deleted";
    ASSERT_NE(restored->GetParent(), nullptr);
    EXPECT_EQ(restored->GetParent()->m_uid, m_calendar);
    EXPECT_NE(Tree(3).FindFolderItem(m_network, FALSE), nullptr) << "back in the calendar's group tree";
    tree.SetRequestWindow(nullptr);
    sink.DestroyWindow();
    EXPECT_TRUE(m_fatal.empty());
}

// A folder of the same name below the target refuses the drop with the warning; moving a folder into
// its own subtree (the move command's path) warns and changes nothing.
TEST_F(NavigationFolderEditTest, ANameClashAndAMoveIntoTheOwnSubtreeAreRefused)
{
    const int other = NewFolder(m_work, u"Network");
    Folders().Clear();
    ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
    m_bar->ReloadFolders(TRUE, &Db(), 1);
    ExpandAll(Tree(2));
    m_boxes.Clear();
    DragWithMouse(Item(m_network), Item(m_work));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"A folder with the same name already exists in the destination "
                                               u"folder.\n\nRename the folder, and then move it again."));
    EXPECT_EQ(Read(m_network).parent, m_calendar);
    EXPECT_EQ(Read(other).parent, m_work);

    m_boxes.Clear();
    EXPECT_FALSE(m_bar->MoveFolderTo(Tree(2), Item(m_work), Item(m_old)));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"A folder cannot be moved into one of its subfolders."));
    EXPECT_EQ(Read(m_work).parent, m_calendar);
}

// The Delete key: a system folder or a root beeps; a folder is moved into Deleted Items after the
// question (No keeps it); there, Delete asks for the deletion for good.
TEST_F(NavigationFolderEditTest, TheDeleteKeyMovesIntoDeletedItemsThenDeletesForGood)
{
    CNavigationTreeCtrl& tree = Tree(2);
    for (HTREEITEM refused : {Item(m_calendar), tree.GetRootItem()}) {
        m_boxes.Clear();
        ASSERT_TRUE(tree.SelectItem(refused));
        Key(tree.m_hWnd, VK_DELETE);
        EXPECT_EQ(m_boxes.Beeps(), (std::vector<UINT>{MB_ICONWARNING}));
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
    m_boxes.Clear();
    m_boxes.QueueReply(IDNO);
    ASSERT_TRUE(tree.SelectItem(Item(m_reports)));
    Key(tree.m_hWnd, VK_DELETE);
    EXPECT_FALSE(Read(m_reports).deleted);

    m_boxes.QueueReply(IDYES);
    ASSERT_TRUE(tree.SelectItem(Item(m_reports)));
    Key(tree.m_hWnd, VK_DELETE);
    EXPECT_TRUE(Read(m_reports).deleted);
    EXPECT_TRUE(Read(m_old).deleted) << "the subfolders go with it";
    ExpandAll(tree);
    ASSERT_NE(Item(m_reports), nullptr);

    m_boxes.Clear();
    m_boxes.QueueReply(IDYES);
    ASSERT_TRUE(tree.SelectItem(Item(m_reports)));
    Key(tree.m_hWnd, VK_DELETE);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              CString(u"Are you sure you want to permanently delete the 'Reports' folder and all its contents?"));
    EXPECT_FALSE(Read(m_reports).exists);
    EXPECT_EQ(Item(m_reports), nullptr);
    EXPECT_TRUE(m_fatal.empty());
}

// Pictures for the eye (build/look/navigation/rename-folder-*): the Folders tree with a name being
// edited in place, in the white, dark and "Majorelle blue" themes at 96 and 144 DPI.
TEST_F(NavigationFolderEditTest, PicturesOfANameEditedInPlace)
{
    RegisterUiImageResources();
    m_bar.reset();
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            PV_DATA resources;
            LoadUiResources();
            ApplyTheme(theme.base);
            CNavigationBar bar(&Folders(), nullptr, {});
            bar.SetItemManager(&m_items);
            ASSERT_TRUE(bar.CreateSectionBar(u"Folders", &m_frame, CRect(0, 0, MulDiv(230, dpi, 96), MulDiv(420, dpi, 96)),
                                             700, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
            bar.ReloadFolders(TRUE, &Db(), 1);
            bar.SetActiveTab(bar.FindTabBySection(2));
            CNavigationTreeCtrl& tree = *bar.GetTreeOfSection(2);
            ExpandAll(tree);
            Pump();
            ASSERT_TRUE(tree.EditItemLabel(tree.FindFolderItemByUid(m_reports)));
            Type(tree.GetLabelEditor(), u"Quarterly reports");
            ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string name = std::string("navigation/rename-folder-") + theme.name + "-" + std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(bar.m_hWnd, testsupport::LookPath(name))) << name;
            tree.EndEditItemLabel(FALSE, FALSE);
            bar.DestroyWindow();
        }
    SetScreenDpi(96, 96);
}

// In the calendar tree a folder dragged between the rows takes its new place in its group or in another
// group, and a group dragged above the first one goes first: stored, and the tree follows.
TEST_F(NavigationFolderEditTest, DraggingBetweenTheCalendarRowsStoresTheNewOrderAndGroup)
{
    CDbFolderGroupObj empty;
    empty.m_sectionType = 3;
    empty.m_name = u"Private";
    ASSERT_EQ(Db().CreateFolderGroup(empty), 0);
    m_bar->ReloadFolders(TRUE, &Db(), 1);
    m_bar->SetActiveTab(m_bar->FindTabBySection(3));
    auto& tree = static_cast<CNavigationGroupTreeCtrl&>(Tree(3));
    ExpandAll(tree);
    Pump();
    // The folder's row in the group.
    auto inGroup = [&](int group, int uid) -> HTREEITEM {
        for (HTREEITEM item = tree.GetChildItem(tree.FindFolderItem(group, TRUE)); item;
             item = tree.GetNextSiblingItem(item))
            if (tree.GetFolderData(item)->m_uid == uid)
                return item;
        return nullptr;
    };
    ASSERT_EQ(StoredFolders(m_team), (std::vector<int>{m_work, m_network}));
    ASSERT_NE(tree.GetRootItem(), tree.FindFolderItem(m_team, TRUE));

    DragInCalendar(inGroup(m_team, m_network), inGroup(m_team, m_work), false);
    EXPECT_EQ(StoredFolders(m_team), (std::vector<int>{m_network, m_work})) << "Network first in Team";
    EXPECT_EQ(tree.GetFolderData(tree.GetChildItem(tree.FindFolderItem(m_team, TRUE)))->m_uid, m_network);

    DragInCalendar(inGroup(m_team, m_work), tree.FindFolderItem(empty.m_uid, TRUE), true);
    EXPECT_EQ(StoredFolders(empty.m_uid), (std::vector<int>{m_work}));
    EXPECT_NE(inGroup(empty.m_uid, m_work), nullptr);
    EXPECT_EQ(inGroup(m_team, m_work), nullptr);

    DragInCalendar(tree.FindFolderItem(m_team, TRUE), tree.GetRootItem(), false);
    EXPECT_EQ(StoredGroups().front(), m_team) << "Team first";
    EXPECT_EQ(tree.GetFolderData(tree.GetRootItem())->m_uid, m_team);
    EXPECT_EQ(tree.GetInsertionLine(), nullptr);
    EXPECT_EQ(tree.GetDragSourceItem(), nullptr);
    EXPECT_TRUE(m_fatal.empty());
    EXPECT_TRUE(m_boxes.Beeps().empty());
}

// A folder dragged into another group is in that group alone once the program starts again, checked as it
// was; a folder kept in two groups on purpose and dragged out of one of them stays in the other.
TEST_F(NavigationFolderEditTest, AFolderDraggedToAnotherGroupIsThereAloneAfterARestart)
{
    CDbFolderGroupObj extra;
    extra.m_sectionType = 3;
    extra.m_name = u"Private";
    ASSERT_EQ(Db().CreateFolderGroup(extra), 0);
    const int own = StoredGroups().front(); // the section's own group
    // Network in Private as well as in Team (the group named as left does not hold it: it only joins).
    ASSERT_EQ(Db().MoveFolderToGroup(m_network, 0, extra.m_uid, own), 0);
    ASSERT_EQ(StoredFolders(extra.m_uid), std::vector<int>{m_network});
    ASSERT_EQ(StoredFolders(m_team), (std::vector<int>{m_work, m_network}));
    dbtest::Exec(Db().GetConnection(), {"UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE UID = " + std::to_string(m_work)});

    // The program's session: the pane over the database, the user's drags, the pane gone.
    const auto session = [&](const std::function<void(CNavigationGroupTreeCtrl&)>& act) {
        m_bar = std::make_unique<CNavigationBar>(&Folders(), nullptr, [this](HRESULT code) { m_fatal.push_back(code); });
        m_bar->SetItemManager(&m_items);
        ASSERT_TRUE(m_bar->CreateSectionBar(u"Calendar", &m_frame, CRect(0, 0, 260, 700), 700,
                                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        m_bar->ReloadFolders(TRUE, &Db(), 1);
        m_bar->SetActiveTab(m_bar->FindTabBySection(3));
        auto& tree = static_cast<CNavigationGroupTreeCtrl&>(Tree(3));
        ExpandAll(tree);
        Pump();
        act(tree);
        m_bar.reset();
    };
    // Which groups show the folder, in tree order, each with ":1" when checked there.
    const auto groupsShowing = [](CNavigationGroupTreeCtrl& tree, int uid) {
        std::string shown;
        for (HTREEITEM group = tree.GetRootItem(); group; group = tree.GetNextSiblingItem(group))
            for (HTREEITEM item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item))
                if (tree.GetFolderData(item)->m_uid == uid)
                    shown += (shown.empty() ? "" : ",") + WideToUtf8Std(tree.GetFolderData(group)->m_name) +
                             (tree.GetCheck(item) == 1 ? ":1" : "");
        return shown;
    };
    const auto inGroup = [](CNavigationGroupTreeCtrl& tree, int group, int uid) -> HTREEITEM {
        for (HTREEITEM item = tree.GetChildItem(tree.FindFolderItem(group, TRUE)); item; item = tree.GetNextSiblingItem(item))
            if (tree.GetFolderData(item)->m_uid == uid)
                return item;
        return nullptr;
    };
    m_bar.reset();
    session([&](CNavigationGroupTreeCtrl& tree) {
        ASSERT_EQ(groupsShowing(tree, m_work), "Team:1");
        ASSERT_EQ(groupsShowing(tree, m_network), "Team,Private");
        // Work onto Private's name: its first folder; Network from Team to the end of the own group.
        DragInCalendar(inGroup(tree, m_team, m_work), tree.FindFolderItem(extra.m_uid, TRUE), true);
        HTREEITEM ownGroup = tree.FindFolderItem(own, TRUE);
        HTREEITEM last = tree.GetChildItem(ownGroup);
        while (tree.GetNextSiblingItem(last))
            last = tree.GetNextSiblingItem(last);
        DragInCalendar(inGroup(tree, m_team, m_network), last, true);
        EXPECT_EQ(groupsShowing(tree, m_work), "Private:1");
        EXPECT_EQ(groupsShowing(tree, m_network), "My Calendars,Private");
    });

    // The restart: a new connection, the folders and the pane read again.
    ASSERT_EQ(Db().Disconnect(FALSE), 0);
    HRESULT last = 0;
    ASSERT_EQ(Db().Connect(CString(), CString(m_path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last, FALSE),
              0);
    Folders().Clear();
    ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
    session([&](CNavigationGroupTreeCtrl& tree) {
        EXPECT_EQ(groupsShowing(tree, m_work), "Private:1") << "out of Team, checked as it was";
        EXPECT_EQ(groupsShowing(tree, m_network), "My Calendars,Private") << "kept in Private";
        EXPECT_EQ(tree.GetChildItem(tree.FindFolderItem(m_team, TRUE)), nullptr) << "Team is empty";
    });
    EXPECT_EQ(StoredFolders(m_team), std::vector<int>{});
    EXPECT_TRUE(m_fatal.empty());
    EXPECT_TRUE(m_boxes.Beeps().empty());
}
