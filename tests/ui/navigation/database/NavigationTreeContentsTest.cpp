// The navigation trees filled from a real database's folders (made by the program's creation code,
// then folders three levels deep, names that sort differently with and without case, a deleted
// folder, a notes folder, and the synchronized Google and internet-calendar roots as the item
// manager holds them): what each section's tree shows and in which order, which folder is active
// after a rebuild, and what a click, Enter and a moved folder do to the active folder.
#include "ui/controls/ThemedControlsFixture.h"
#include "ui/navigation/database/RequestSink.h"

#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/navigation/CNavigationTreeCtrl.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace themedtest;
using namespace navigationtest;

namespace {

constexpr UINT kFoldersTreeId = 705;
constexpr int kSynced = 910001, kFamily = 910002, kHolidays = 920001, kEmptyRoot = 930001;
const char16_t* const kGreekName = u"Συναντήσεις του τμήματος πωλήσεων Θεσσαλονίκης";


class NavigationTreeContentsTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        SetMessageBoxPresenter(&m_boxes);
        const std::string path = m_dir.File("navigation.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        ASSERT_EQ(m_db.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        ASSERT_EQ(m_db.LoadFolderTree(m_tree), 0);
        m_calendar = m_tree.GetDefaultFolderUid(3);
        m_contacts = m_tree.GetDefaultFolderUid(4);
        m_notes = m_tree.GetDefaultFolderUid(5);
        ASSERT_NE(m_calendar, 0);
        ASSERT_NE(m_contacts, 0);
        m_projects = NewFolder(m_calendar, u"projects", 3);
        m_quarter = NewFolder(m_projects, u"Quarter", 3);
        m_greek = NewFolder(m_quarter, kGreekName, 3);
        m_work = NewFolder(m_calendar, u"Work", 3);
        m_alpha = NewFolder(m_calendar, u"alpha", 3);
        m_network = NewFolder(m_calendar, u"Network", 3);
        m_gone = NewFolder(m_calendar, u"Gone", 3);
        m_archive = NewFolder(m_notes, u"Archive", 5);
        m_friends = NewFolder(m_contacts, u"Friends", 4);
        ASSERT_EQ(m_db.DeleteFolder(m_gone, FALSE), 0);
        Reload();
        m_tree.FindByUid(m_projects)->m_expanded = 1;
    }
    void TearDown() override
    {
        if (m_treeCtrl.m_hWnd)
            m_treeCtrl.DestroyWindow();
        if (m_sink.m_hWnd)
            m_sink.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
        ThemedControlsTest::TearDown();
    }

    int NewFolder(int parent, const char16_t* name, int type)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = type;
        folder.SetName(name);
        EXPECT_EQ(m_db.CreateFolder(folder, parent), 0);
        return folder.m_uid;
    }
    CDbTreeFolderElem* AddElement(CDbTreeFolderElem* parent, int uid, int rootType, int kind, int type,
                                  const char16_t* name)
    {
        auto* element = new CDbTreeFolderElem;
        element->m_uid = uid;
        element->m_rootType = rootType;
        element->m_kind = kind;
        element->m_folderType = type;
        element->SetName(name);
        EXPECT_TRUE(parent->AddChild(element));
        return element;
    }
    // The database's folder tree again, with what the synchronization adds below its roots as the
    // item manager holds it: a Google contacts folder with a contact group, an internet calendar;
    // and a root without children.
    void Reload()
    {
        m_tree.Clear();
        ASSERT_EQ(m_db.LoadFolderTree(m_tree), 0);
        CDbTreeFolderElem* google = m_tree.FindChildByRootType(folderroot::kGoogle);
        CDbTreeFolderElem* internet = m_tree.FindChildByRootType(folderroot::kInternetCalendars);
        ASSERT_NE(google, nullptr);
        ASSERT_NE(internet, nullptr);
        m_google = google->m_uid;
        m_internet = internet->m_uid;
        m_personal = m_tree.GetChildAt(0)->m_uid;
        AddElement(google, kSynced, folderroot::kGoogle, folderkind::kFolder, foldertype::kContacts, u"Synced");
        CDbTreeFolderElem* group = AddElement(m_tree.FindByUid(kSynced), kFamily, folderroot::kGoogle,
                                              folderkind::kLinkedFolder, foldertype::kContacts, u"Family");
        group->m_secondId = kSynced;
        AddElement(internet, kHolidays, folderroot::kInternetCalendars, folderkind::kFolder, foldertype::kEvents,
                   u"Holidays");
        AddElement(&m_tree, kEmptyRoot, folderroot::kAllFolders, folderkind::kRootEntry, foldertype::kRootEntry,
                   u"Empty");
    }
    void Make(int section, int fallbackType)
    {
        if (m_treeCtrl.m_hWnd)
            m_treeCtrl.DestroyWindow();
        ASSERT_TRUE(m_treeCtrl.CreateTree(section, fallbackType, RGB(255, 255, 255), &m_frame, kFoldersTreeId));
        m_treeCtrl.MoveWindow(CRect(0, 0, 400, 300));
        m_treeCtrl.SetFolderStorage(&m_tree);
        if (!m_sink.m_hWnd)
            ASSERT_TRUE(m_sink.Create(nullptr, u"Requests", WS_CHILD, RECT{0, 0, 1, 1}, &m_frame, 1));
        m_treeCtrl.SetRequestWindow(m_sink.m_hWnd);
    }
    // The uids of the items in tree order (collapsed branches included), with their depth.
    std::vector<std::pair<int, int>> Items(HTREEITEM item = nullptr, int depth = 0)
    {
        std::vector<std::pair<int, int>> items;
        for (item = item ? item : m_treeCtrl.GetRootItem(); item; item = m_treeCtrl.GetNextSiblingItem(item)) {
            items.emplace_back(m_treeCtrl.GetFolderData(item)->m_uid, depth);
            if (HTREEITEM child = m_treeCtrl.GetChildItem(item)) {
                auto below = Items(child, depth + 1);
                items.insert(items.end(), below.begin(), below.end());
            }
        }
        return items;
    }
    std::vector<int> Uids()
    {
        std::vector<int> uids;
        for (auto [uid, depth] : Items())
            uids.push_back(uid);
        return uids;
    }
    bool Shows(int uid)
    {
        const auto uids = Uids();
        return std::find(uids.begin(), uids.end(), uid) != uids.end();
    }
    std::vector<CString> ChildNames(int parentUid)
    {
        std::vector<CString> names;
        for (HTREEITEM child = m_treeCtrl.GetChildItem(m_treeCtrl.FindFolderItemByUid(parentUid)); child;
             child = m_treeCtrl.GetNextSiblingItem(child))
            names.push_back(m_treeCtrl.GetFolderData(child)->m_name);
        return names;
    }
    int ActiveUid()
    {
        const CCtrlTreeFolderElem* data = m_treeCtrl.GetActiveItemData();
        return data ? data->m_uid : 0;
    }
    // The folder requests posted to the frame since the last call: (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> Requests()
    {
        Pump();
        return std::exchange(m_sink.requests, {});
    }
    POINT PointOn(int uid)
    {
        HTREEITEM item = m_treeCtrl.FindFolderItemByUid(uid);
        EXPECT_NE(item, nullptr);
        m_treeCtrl.EnsureVisible(item);
        RECT r{};
        m_treeCtrl.GetItemRect(item, &r, TRUE);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(m_treeCtrl.m_hWnd, &p);
        return p;
    }

    testsupport::TempDir m_dir;
    CScriptedMessageBoxPresenter m_boxes;
    CDbManager m_db;
    CDbTreeFolderStorage m_tree;
    CRequestSink m_sink;
    CNavigationTreeCtrl m_treeCtrl;
    int m_personal = 0, m_google = 0, m_internet = 0;
    int m_calendar = 0, m_contacts = 0, m_notes = 0, m_projects = 0, m_quarter = 0, m_greek = 0, m_work = 0,
        m_alpha = 0, m_network = 0, m_gone = 0, m_archive = 0, m_friends = 0;
};

// Each section's tree: which elements appear (no childless roots, no calendar notes and tasks, no
// contact groups, deleted folders only in the Folders tree), roots in the storage's order.
TEST_F(NavigationTreeContentsTest, EachSectionShowsItsFoldersAndTheirRoots)
{
    const int deletedItems = m_tree.GetDefaultFolder(2, false) ? m_tree.GetDefaultFolder(2, false)->m_uid : 0;
    const struct {
        int section, fallback;
        std::vector<int> roots;
        std::vector<int> shown, hidden;
    } cases[] = {
        {2, 254, {m_personal, m_google, m_internet},
         {m_calendar, m_greek, m_contacts, m_notes, m_archive, m_gone, kSynced, kHolidays},
         {kEmptyRoot, kFamily, 22, 23}},
        {3, 3, {m_personal, m_internet}, {m_calendar, m_work, m_greek, kHolidays}, {m_contacts, m_notes, m_gone, kSynced}},
        {4, 4, {m_personal, m_google}, {m_contacts, m_friends, kSynced}, {m_calendar, kFamily, kHolidays}},
        {5, 5, {m_personal}, {m_notes, m_archive}, {m_calendar, m_contacts, 22}},
        {6, 6, {m_personal}, {m_tree.GetDefaultFolderUid(6)}, {m_calendar, 23}},
    };
    for (const auto& c : cases) {
        Make(c.section, c.fallback);
        EXPECT_TRUE(m_treeCtrl.Rebuild()) << c.section;
        std::vector<int> roots;
        for (HTREEITEM root = m_treeCtrl.GetRootItem(); root; root = m_treeCtrl.GetNextSiblingItem(root)) {
            roots.push_back(m_treeCtrl.GetFolderData(root)->m_uid);
            EXPECT_EQ(m_treeCtrl.GetFolderData(root)->m_itemKind, treeitemkind::kRoot);
        }
        EXPECT_EQ(roots, c.roots) << c.section;
        for (int uid : c.shown)
            EXPECT_TRUE(Shows(uid)) << c.section << " " << uid;
        for (int uid : c.hidden)
            EXPECT_FALSE(Shows(uid)) << c.section << " " << uid;
        // Deleted Items takes every kind of item, so each item section shows it.
        EXPECT_TRUE(Shows(deletedItems)) << c.section;
    }

    // "My Notes" names the local root in the Notes tree only.
    Make(5, 5);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_EQ(m_treeCtrl.GetFolderData(m_treeCtrl.GetRootItem())->m_name, CString(u"My Notes"));
    Make(2, 254);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_EQ(m_treeCtrl.GetFolderData(m_treeCtrl.GetRootItem())->m_name, CString(u"Personal Folders"));
    // The default folder of its type is marked; a deleted folder keeps its flag.
    EXPECT_EQ(m_treeCtrl.GetFolderData(m_treeCtrl.FindFolderItemByUid(m_calendar))->m_stateFlags,
              treeitemstate::kDefaultFolder);
    EXPECT_EQ(m_treeCtrl.GetFolderData(m_treeCtrl.FindFolderItemByUid(m_work))->m_stateFlags, 0);
    EXPECT_TRUE(m_treeCtrl.GetFolderData(m_treeCtrl.FindFolderItemByUid(m_gone))->IsDeleted());

    m_treeCtrl.SetShowDeletedFolders(FALSE);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_FALSE(Shows(m_gone));
    EXPECT_TRUE(Shows(deletedItems));
}

TEST_F(NavigationTreeContentsTest, SiblingsSortWithoutCaseAndCollapsedItemsStayCollapsed)
{
    Make(3, 3);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    // The storage keeps ordinal order (upper case first); the tree ignores case.
    EXPECT_EQ(ChildNames(m_calendar), (std::vector<CString>{u"alpha", u"Network", u"projects", u"Work"}));
    auto expanded = [&](int uid) {
        return (m_treeCtrl.GetItemState(m_treeCtrl.FindFolderItemByUid(uid), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    };
    // Outside the Folders tree everything opens.
    EXPECT_TRUE(expanded(m_personal));
    EXPECT_TRUE(expanded(m_quarter));

    m_treeCtrl.Expand(m_treeCtrl.FindFolderItemByUid(m_quarter), TVE_COLLAPSE);
    m_treeCtrl.Expand(m_treeCtrl.FindFolderItemByUid(m_internet), TVE_COLLAPSE);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_FALSE(expanded(m_quarter));
    EXPECT_FALSE(expanded(m_internet)) << "a root is matched by its uid too";
    EXPECT_TRUE(expanded(m_projects));
    EXPECT_TRUE(expanded(m_personal));

    // The Folders tree opens what the storage says is open.
    Make(2, 254);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_TRUE(expanded(m_projects));
    EXPECT_FALSE(expanded(m_quarter));
}

TEST_F(NavigationTreeContentsTest, RebuildKeepsTheActiveFolderElseTheRememberedElseTheSystemOne)
{
    Make(2, 254);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_EQ(ActiveUid(), m_contacts) << "the Folders tree falls back to the system contacts folder";
    HTREEITEM active = m_treeCtrl.GetActiveItem();
    EXPECT_EQ(m_treeCtrl.GetItemState(active, TVIS_BOLD | TVIS_SELECTED), TVIS_BOLD | TVIS_SELECTED);
    EXPECT_EQ(m_treeCtrl.GetSelectedItem(), active);

    Make(3, 3);
    WriteProfileInt(u"Calendar", u"LF", m_work);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_EQ(ActiveUid(), m_work) << "the remembered folder";
    ASSERT_TRUE(m_treeCtrl.SetActiveItem(m_treeCtrl.FindFolderItemByUid(m_greek)));
    EXPECT_EQ(m_treeCtrl.GetItemState(m_treeCtrl.FindFolderItemByUid(m_work), TVIS_BOLD | TVIS_SELECTED), 0u);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_EQ(ActiveUid(), m_greek) << "the active folder stays";
    CArray<CFolderInfo> folders;
    m_treeCtrl.GetActiveFolders(folders);
    ASSERT_EQ(folders.GetSize(), 1);
    EXPECT_EQ(folders[0].m_uid, m_greek);
    EXPECT_EQ(folders[0].m_folderType, 3);

    WriteProfileInt(u"Calendar", u"LF", 777777); // gone since
    Make(3, 3);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_EQ(ActiveUid(), m_calendar);

    // Without a fallback folder there is nothing to activate.
    Make(6, 6);
    m_tree.Clear();
    EXPECT_FALSE(m_treeCtrl.Rebuild());
    EXPECT_EQ(m_treeCtrl.GetActiveItem(), nullptr);
    Make(9, 9);
    EXPECT_FALSE(m_treeCtrl.Rebuild()) << "no tree for another section";
}

// A click or Enter on a folder of the section makes it active and tells the main window; a root beeps.
TEST_F(NavigationTreeContentsTest, ClickAndEnterActivateAFolderAndTellTheMainWindow)
{
    Make(3, 3);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    Requests();
    ClickAt(PointOn(m_work));
    EXPECT_EQ(ActiveUid(), m_work);
    EXPECT_EQ(Requests(), (std::vector<std::pair<WPARAM, LPARAM>>{{17, m_work}}));
    ClickAt(PointOn(m_work));
    EXPECT_TRUE(Requests().empty()) << "the active folder again asks for nothing";

    m_treeCtrl.SetInExtendedPane(TRUE);
    ClickAt(PointOn(m_alpha));
    EXPECT_EQ(Requests(), (std::vector<std::pair<WPARAM, LPARAM>>{{16, m_alpha}})) << "widened over the canvas";
    m_treeCtrl.SetInExtendedPane(FALSE);

    m_boxes.Clear();
    ClickAt(PointOn(m_personal));
    EXPECT_EQ(ActiveUid(), m_alpha);
    EXPECT_EQ(m_boxes.Beeps(), (std::vector<UINT>{MB_ICONWARNING}));
    EXPECT_TRUE(Requests().empty());

    m_boxes.Clear();
    EXPECT_FALSE(m_treeCtrl.ActivateItem(m_treeCtrl.FindFolderItemByUid(m_personal)));
    EXPECT_EQ(m_boxes.Beeps(), (std::vector<UINT>{MB_ICONWARNING}));
    EXPECT_TRUE(m_treeCtrl.ActivateItem(m_treeCtrl.FindFolderItemByUid(m_greek)));
    EXPECT_EQ(ActiveUid(), m_greek);
    EXPECT_EQ(Requests(), (std::vector<std::pair<WPARAM, LPARAM>>{{16, m_greek}}));
    // Deleted Items is no calendar folder: neither activated nor a beep.
    m_boxes.Clear();
    EXPECT_FALSE(m_treeCtrl.ActivateItem(m_treeCtrl.FindFolderItemByUid(m_tree.GetDefaultFolder(2, false)->m_uid)));
    EXPECT_TRUE(m_boxes.Beeps().empty());
    EXPECT_EQ(ActiveUid(), m_greek);

    // A disabled folder cannot become active.
    HTREEITEM work = m_treeCtrl.FindFolderItemByUid(m_work);
    m_treeCtrl.GetFolderData(work)->m_stateFlags |= treeitemstate::kDisabled;
    EXPECT_FALSE(m_treeCtrl.SetActiveItem(work));
    EXPECT_EQ(ActiveUid(), m_greek);
}

TEST_F(NavigationTreeContentsTest, AMovedActiveFolderIsFoundAgainElseContactsTakeOver)
{
    Make(2, 254);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    ASSERT_TRUE(m_treeCtrl.SetActiveItem(m_treeCtrl.FindFolderItemByUid(m_greek)));
    Requests();

    // The program's tree moves "projects" below "Work"; the tree follows.
    CDbTreeFolderElem* work = m_tree.FindByUid(m_work);
    work->AddChild(m_tree.FindByUid(m_calendar)->DetachChild(m_projects));
    m_treeCtrl.SetDragActiveUid(m_greek);
    ASSERT_TRUE(m_treeCtrl.ReinsertMovedFolder(*m_tree.FindByUid(m_projects), *work));
    HTREEITEM projects = m_treeCtrl.FindFolderItemByUid(m_projects);
    EXPECT_EQ(m_treeCtrl.GetParentItem(projects), m_treeCtrl.FindFolderItemByUid(m_work));
    EXPECT_TRUE(m_treeCtrl.IsAncestor(projects, m_treeCtrl.FindFolderItemByUid(m_greek)));
    EXPECT_EQ(ActiveUid(), m_greek);
    EXPECT_TRUE(Requests().empty());

    // The folder kept active is gone meanwhile: the system contacts folder, and the main window hears.
    m_treeCtrl.SetDragActiveUid(777777);
    ASSERT_TRUE(m_treeCtrl.ReinsertMovedFolder(*m_tree.FindByUid(m_projects), *work));
    EXPECT_EQ(ActiveUid(), m_contacts);
    EXPECT_EQ(Requests(), (std::vector<std::pair<WPARAM, LPARAM>>{{17, m_contacts}}));

    // A folder the tree does not know is refused; only the Folders tree follows moves.
    CDbTreeFolderElem stranger;
    stranger.m_uid = 888888;
    EXPECT_FALSE(m_treeCtrl.ReinsertMovedFolder(stranger, *work));
    Make(3, 3);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    EXPECT_FALSE(m_treeCtrl.ReinsertMovedFolder(*m_tree.FindByUid(m_projects), *work));
}

TEST_F(NavigationTreeContentsTest, FindingNeighboursChildrenAndRemovedFolders)
{
    Make(2, 254);
    ASSERT_TRUE(m_treeCtrl.Rebuild());
    CArray<int, int> uids;
    m_treeCtrl.GetChildFolderUids(m_treeCtrl.FindFolderItemByUid(m_calendar), uids);
    ASSERT_EQ(uids.GetSize(), 4);
    EXPECT_EQ(uids[0], m_alpha);
    EXPECT_EQ(uids[3], m_work);
    EXPECT_EQ(m_treeCtrl.FindSystemFolderItem(3), m_treeCtrl.FindFolderItemByUid(m_calendar));
    EXPECT_EQ(m_treeCtrl.FindFolderItem(m_personal, FALSE), nullptr) << "a root is no folder";
    EXPECT_EQ(m_treeCtrl.FindFolderItemByUid(m_personal), m_treeCtrl.GetRootItem());

    // After a folder goes: an earlier sibling, else a later one, else the parent; the internet
    // calendars' last one hands over to the default calendar.
    EXPECT_EQ(m_treeCtrl.FindNeighbourFolder(m_treeCtrl.FindFolderItemByUid(m_network)),
              m_treeCtrl.FindFolderItemByUid(m_alpha));
    EXPECT_EQ(m_treeCtrl.FindNeighbourFolder(m_treeCtrl.FindFolderItemByUid(m_alpha)),
              m_treeCtrl.FindFolderItemByUid(m_network));
    EXPECT_EQ(m_treeCtrl.FindNeighbourFolder(m_treeCtrl.FindFolderItemByUid(m_greek)),
              m_treeCtrl.FindFolderItemByUid(m_quarter));
    EXPECT_EQ(m_treeCtrl.FindNeighbourFolder(m_treeCtrl.FindFolderItemByUid(kHolidays)),
              m_treeCtrl.FindFolderItemByUid(m_calendar));

    // Removing a folder takes its subtree out of the Folders tree; the active one among it is
    // forgotten.
    ASSERT_TRUE(m_treeCtrl.SetActiveItem(m_treeCtrl.FindFolderItemByUid(m_quarter)));
    EXPECT_TRUE(m_treeCtrl.RemoveFolder(m_tree.FindByUid(m_projects)));
    EXPECT_FALSE(Shows(m_projects));
    EXPECT_FALSE(Shows(m_greek));
    EXPECT_EQ(m_treeCtrl.GetActiveItem(), nullptr);
    m_treeCtrl.EnsureActiveItem();
    EXPECT_EQ(ActiveUid(), m_contacts);
    EXPECT_TRUE(m_treeCtrl.RemoveFolder(nullptr));
}

} // namespace
