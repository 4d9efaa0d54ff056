// The navigation pane over a real database (made by the program's creation code, with a folder group
// of its own, folders three levels deep and a notes group): what a reload puts into the five trees and
// when it leaves them alone, a folder removed from the program's folder tree behind the pane's back,
// the section commands by the tab order, widening the pane, the stored size, the folder search box
// and the keys the trees hand to the pane.
#include "ui/controls/ThemedControlsFixture.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "core/paths/Profile.h"
#include "ui/common/FontSettings.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationBarInfoPane.h"
#include "ui/extensions/MainCommands.h"

#include <string>
#include <vector>

using namespace themedtest;

namespace {

const char16_t* const kLongName = u"Συναντήσεις του τμήματος πωλήσεων Θεσσαλονίκης και Αθηνών";

class NavigationBarTest : public ThemedControlsTest {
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
        m_notes = m_tree.GetDefaultFolderUid(5);
        m_work = NewFolder(m_calendar, u"Work", 3);
        m_network = NewFolder(m_calendar, u"Network", 3);
        m_long = NewFolder(m_work, kLongName, 3);
        m_archive = NewFolder(m_notes, u"Archive", 5);
        CDbFolderGroupObj team;
        team.m_sectionType = 3;
        team.m_name = u"Team";
        ASSERT_EQ(m_db.CreateFolderGroup(team), 0);
        m_team = team.m_uid;
        ASSERT_EQ(m_db.MoveFolderToGroup(m_work, 0, m_team), 0);
        ASSERT_EQ(m_db.MoveFolderToGroup(m_network, m_work, m_team), 0);
        CDbFolderGroupObj notes;
        notes.m_sectionType = 5;
        notes.m_name = u"Notebooks";
        ASSERT_EQ(m_db.CreateFolderGroup(notes), 0);
        m_tree.Clear();
        ASSERT_EQ(m_db.LoadFolderTree(m_tree), 0);

        m_bar = std::make_unique<CNavigationBar>(&m_tree, nullptr, [this](HRESULT code) { m_fatal.push_back(code); });
        ASSERT_TRUE(m_bar->CreateSectionBar(u"Calendar", &m_frame, CRect(0, 0, 200, 600), 700,
                                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        m_bar->SetActiveTab(0);
        m_bar->ReloadFolders(TRUE, &m_db, 1);
        Pump();
    }
    void TearDown() override
    {
        m_bar.reset();
        SetMessageBoxPresenter(nullptr);
        ResetKeyboardState();
        ThemedControlsTest::TearDown();
    }
    // A folder in the next colour of a small palette, as the new-folder dialog gives one.
    int NewFolder(int parent, const char16_t* name, int type)
    {
        return navigationtest::NewColouredFolder(m_db, parent, name, type, m_made);
    }
    CNavigationTreeCtrl& Tree(int section) { return *m_bar->GetTreeOfSection(section); }
    // The names of the top-level items, and of the children of the item with the uid.
    std::vector<CString> Roots(int section)
    {
        std::vector<CString> names;
        CNavigationTreeCtrl& tree = Tree(section);
        for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
            names.push_back(tree.GetFolderData(item)->m_name);
        return names;
    }
    std::vector<int> Children(int section, int uid)
    {
        std::vector<int> uids;
        CNavigationTreeCtrl& tree = Tree(section);
        for (HTREEITEM item = tree.GetChildItem(tree.FindFolderItem(uid, TRUE)); item; item = tree.GetNextSiblingItem(item))
            uids.push_back(tree.GetFolderData(item)->m_uid);
        return uids;
    }
    void Key(HWND focus, WORD key)
    {
        navigationtest::PressKey(m_frame.m_hWnd, focus, key);
        Pump();
    }

    testsupport::TempDir m_dir;
    CScriptedMessageBoxPresenter m_boxes;
    CDbManager m_db;
    CDbTreeFolderStorage m_tree;
    std::unique_ptr<CNavigationBar> m_bar;
    std::vector<HRESULT> m_fatal;
    int m_made = 0;
    int m_calendar = 0, m_notes = 0, m_work = 0, m_network = 0, m_long = 0, m_archive = 0, m_team = 0;
};

} // namespace

// The group trees hold the user's groups with their folders; the notes group adds nothing to the notes
// tree, which shows folders; the calendar is the active folder, and the groups' checks follow their
// folders (the system group: the calendar checked, the calendar's notes and tasks not).
TEST_F(NavigationBarTest, AReloadFillsTheGroupTreesAndThePlainTrees)
{
    const std::vector<CString> calendarRoots = Roots(3);
    ASSERT_EQ(calendarRoots.size(), 2u);
    EXPECT_EQ(calendarRoots[1], CString(u"Team"));
    EXPECT_EQ(Children(3, m_team), (std::vector<int>{m_work, m_network}));
    CNavigationTreeCtrl& calendar = Tree(3);
    ASSERT_NE(calendar.GetActiveItemData(), nullptr);
    EXPECT_EQ(calendar.GetActiveItemData()->m_uid, m_calendar);
    EXPECT_EQ(calendar.GetCheck(calendar.GetRootItem()), 2) << "one of three folders checked";
    EXPECT_EQ(calendar.GetCheck(calendar.FindFolderItem(m_team, TRUE)), 0);
    EXPECT_TRUE(calendar.GetFolderData(calendar.FindFolderItem(m_calendar, FALSE))->m_stateFlags &
                treeitemstate::kDefaultFolder);

    for (const CString& name : Roots(5))
        EXPECT_NE(name, CString(u"Notebooks"));
    EXPECT_NE(Tree(5).FindFolderItemByUid(m_archive), nullptr);
    EXPECT_NE(Tree(2).FindFolderItemByUid(m_long), nullptr);
    EXPECT_FALSE(Roots(4).empty());
    EXPECT_FALSE(Roots(6).empty());

    // Every folder of a group checked: the group's check is full.
    dbtest::Exec(m_db.GetConnection(), {"UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE PARENT = " + std::to_string(m_team)});
    m_bar->ReloadFolders(TRUE, &m_db, 8);
    EXPECT_EQ(Tree(3).GetCheck(Tree(3).FindFolderItem(m_team, TRUE)), 1);
    EXPECT_TRUE(m_fatal.empty());
}

// Under the synchronized Google contacts folder the contact groups are sorted by name, except the group
// named like the hidden default category: it comes first whatever its name.
TEST_F(NavigationBarTest, TheHiddenDefaultLabelComesFirstUnderTheGoogleContactsFolder)
{
    const CDbTreeFolderElem* google = m_tree.FindChildByRootType(folderroot::kGoogle);
    ASSERT_NE(google, nullptr);
    const int synced = NewFolder(google->m_uid, u"Synced", foldertype::kContacts);
    ASSERT_NE(Tree(4).GetRootItem(), nullptr);
    const int contactsGroup = Tree(4).GetFolderData(Tree(4).GetRootItem())->m_uid; // the section's own group
    std::vector<int> labels;
    int previous = synced;
    for (const char16_t* name : {u"Zeta", u"Starred", u"alpha", u"Family"}) {
        labels.push_back(NewFolder(synced, name, foldertype::kLinked));
        ASSERT_EQ(m_db.MoveFolderToGroup(labels.back(), previous, contactsGroup), 0);
        previous = labels.back();
    }
    m_tree.Clear();
    ASSERT_EQ(m_db.LoadFolderTree(m_tree), 0);
    for (const bool withCategory : {false, true}) {
        SCOPED_TRACE(withCategory);
        CCategoryMan categories;
        CCategoryObj hidden;
        hidden.m_uid = 77;
        hidden.SetName(u"Starred");
        hidden.m_flags = categoryflag::kHidden | categoryflag::kHiddenTwin | categoryflag::kDefault |
                         categoryflag::kForContacts;
        if (withCategory)
            ASSERT_TRUE(categories.AddOrUpdate(hidden));
        m_bar = std::make_unique<CNavigationBar>(&m_tree, &categories, [this](HRESULT code) { m_fatal.push_back(code); });
        ASSERT_TRUE(m_bar->CreateSectionBar(u"Calendar", &m_frame, CRect(0, 0, 200, 600), 700,
                                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        m_bar->ReloadFolders(TRUE, &m_db, 1);
        const std::vector<int> expected = withCategory ? std::vector<int>{labels[1], labels[2], labels[3], labels[0]}
                                                       : std::vector<int>{labels[2], labels[3], labels[1], labels[0]};
        CNavigationTreeCtrl& contacts = Tree(4);
        std::vector<int> shown;
        for (HTREEITEM item = contacts.GetChildItem(contacts.FindFolderItem(synced, FALSE)); item;
             item = contacts.GetNextSiblingItem(item))
            shown.push_back(contacts.GetFolderData(item)->m_uid);
        EXPECT_EQ(shown, expected);
        m_bar.reset();
    }
    EXPECT_TRUE(m_fatal.empty());
}

// Reasons 3, 9, 10 and 11 and a closed database change nothing; a reload keeps the calendar tree's
// active folder.
TEST_F(NavigationBarTest, SomeReasonsAndAClosedDatabaseLeaveTheTreesAlone)
{
    dbtest::Exec(m_db.GetConnection(), {"UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE UID = " + std::to_string(m_work)});
    m_bar->ReloadFolders(TRUE, &m_db, 8);
    CNavigationGroupTreeCtrl& calendar = static_cast<CNavigationGroupTreeCtrl&>(Tree(3));
    ASSERT_TRUE(calendar.SetActiveItem(calendar.FindFolderItem(m_work, FALSE)));
    const int repaints = m_bar->GetRepaintCount();
    const UINT count = calendar.GetCount();
    for (int reason : {3, 9, 10, 11}) {
        m_bar->ReloadFolders(TRUE, &m_db, reason);
        EXPECT_EQ(calendar.GetCount(), count) << reason;
    }
    m_bar->ReloadFolders(FALSE, nullptr, 1);
    EXPECT_EQ(calendar.GetCount(), count);
    EXPECT_EQ(m_bar->GetRepaintCount(), repaints);

    m_bar->ReloadFolders(TRUE, &m_db, 8);
    EXPECT_EQ(m_bar->GetRepaintCount(), repaints + 1);
    ASSERT_NE(calendar.GetActiveItemData(), nullptr);
    EXPECT_EQ(calendar.GetActiveItemData()->m_uid, m_work) << "the active folder is kept while it is checked";
}

// A folder the groups name but the program's folder tree lost (the database changed behind the pane's
// back): the folders are read again and the trees made, the program goes on.
TEST_F(NavigationBarTest, AFolderRemovedBehindTheTreesBackIsReadAgainAndTheProgramStays)
{
    CDbTreeFolderElem* parent = m_tree.FindByUid(m_work)->GetParent();
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(parent->DeleteChild(m_work));
    ASSERT_EQ(m_tree.FindByUid(m_work), nullptr);

    m_bar->ReloadFolders(TRUE, &m_db, 8);
    EXPECT_TRUE(m_fatal.empty());
    EXPECT_NE(m_tree.FindByUid(m_work), nullptr) << "the folder tree was read again";
    EXPECT_EQ(Children(3, m_team), (std::vector<int>{m_work, m_network}));
    EXPECT_NE(Tree(2).FindFolderItemByUid(m_long), nullptr);
}

// Commands 35110 .. 35114 name the sections by the tab order on screen; other ids the calendar.
TEST_F(NavigationBarTest, SectionCommandsFollowTheTabOrder)
{
    EXPECT_EQ(m_bar->GetSectionForCommand(cmd::kFoldersSection), 3);
    EXPECT_EQ(m_bar->GetSectionForCommand(cmd::kTasksSection), 2);
    EXPECT_EQ(m_bar->GetSectionForCommand(35115), 3);
    EXPECT_EQ(m_bar->GetSectionForCommand(34000), 3);
    CVLMFCSectionBarTabCtrl* tabs = static_cast<CVLMFCSectionBarTabCtrl*>(m_bar->GetTabControl());
    ASSERT_TRUE(tabs->SetTabsOrder({3, 2, 1, 0, 4}));
    EXPECT_EQ(m_bar->GetSectionForCommand(cmd::kFoldersSection), 6);
    EXPECT_EQ(m_bar->GetSectionForCommand(cmd::kContactsSection), 4);
    EXPECT_EQ(m_bar->FindTabBySection(5), 2);
    EXPECT_EQ(m_bar->FindTabBySection(7), -1);
    ASSERT_TRUE(m_bar->SetActiveTab(m_bar->FindTabBySection(2)));
    EXPECT_EQ(m_bar->GetActiveTreeId(), 705u);
}

// Widening: the width shows every name (content right + 5), at least the width before; twice is
// nothing; restoring gives the width back; the minimum size while widened is the width before.
TEST_F(NavigationBarTest, ExtendingShowsEveryNameAndRestoringGivesTheWidthBack)
{
    ::SetWindowPos(m_bar->m_hWnd, nullptr, 0, 0, 150, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    CNavigationTreeCtrl& calendar = Tree(3);
    calendar.Expand(calendar.FindFolderItem(m_work, FALSE), TVE_EXPAND);
    const int content = calendar.GetContentRight();
    ASSERT_GT(content, 150);

    m_bar->ExtendPane(TRUE);
    EXPECT_TRUE(m_bar->IsExtended());
    const int expected = content + 5 + ((calendar.GetStyle() & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    EXPECT_EQ(m_bar->GetExtendedWidth(), expected);
    CSize minimum;
    m_bar->GetMinSize(minimum);
    EXPECT_EQ(minimum, CSize(150, 341));
    CRect rect;
    m_bar->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 150) << "without a view beside it the pane may not grow";

    m_bar->ExtendPane(TRUE);
    EXPECT_TRUE(m_bar->IsExtended());
    m_bar->ExtendPane(FALSE);
    EXPECT_FALSE(m_bar->IsExtended());
    m_bar->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 150);
    m_bar->GetMinSize(minimum);
    EXPECT_EQ(minimum, CSize(120, 341));
    m_bar->ExtendPane(FALSE);
    EXPECT_FALSE(m_bar->IsExtended());
}

// The stored size packs the height over the width; loading takes at least the minimum width.
TEST_F(NavigationBarTest, TheSizeIsStoredAsHeightOverWidth)
{
    ::SetWindowPos(m_bar->m_hWnd, nullptr, 0, 0, 250, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bar->SaveState();
    EXPECT_EQ(DWORD(GetProfileInt(u"Window", u"NBS", 0)), 0x025800FAu);
    EXPECT_EQ(GetProfileInt(u"Window", u"NB", 0), 1);
    WriteProfileInt(u"Window", u"NBS", 0x02580050);
    WriteProfileInt(u"Window", u"NB", 0);
    m_bar->LoadState(CRect(0, 0, 800, 500));
    CRect rect;
    m_bar->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 120);
    EXPECT_FALSE(m_bar->GetShownOnLoad());
}

// Typing in the search box highlights the matching names in the active tree only; the same text again
// repaints nothing; Escape clears the box and the highlighting, Enter keeps the text; both send the
// focus to the tree.
TEST_F(NavigationBarTest, TheSearchBoxHighlightsInTheActiveTreeOnly)
{
    CNavigationBarInfoPane* info = m_bar->GetInfoPane();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetEdit().GetCueText(), CString(u"Search Folders (Ctrl+F)"));
    info->GetEdit().SetWindowText(u"wor");
    Pump();
    EXPECT_EQ(m_bar->GetFolderSearchText(), CString(u"wor"));
    EXPECT_EQ(Tree(3).GetFilterText(), CString(u"wor"));
    EXPECT_TRUE(Tree(2).GetFilterText().IsEmpty());

    ::UpdateWindow(Tree(3).m_hWnd);
    m_bar->SetFolderSearchText(u"wor", nullptr);
    RECT pending{};
    EXPECT_FALSE(::GetUpdateRect(Tree(3).m_hWnd, &pending, FALSE)) << "the same text repaints nothing";

    Key(info->GetEdit().m_hWnd, VK_RETURN);
    EXPECT_EQ(info->GetEdit().GetWindowText(), CString(u"wor"));
    EXPECT_EQ(::GetFocus(), Tree(3).m_hWnd);

    Key(info->GetEdit().m_hWnd, VK_ESCAPE);
    EXPECT_TRUE(info->GetEdit().GetWindowText().IsEmpty());
    EXPECT_TRUE(m_bar->GetFolderSearchText().IsEmpty());
    EXPECT_TRUE(Tree(3).GetFilterText().IsEmpty());
    EXPECT_EQ(::GetFocus(), Tree(3).m_hWnd);
}

// Space on a selected calendar flips its check; Tab from the tree ends a widening.
TEST_F(NavigationBarTest, TheTreesKeysReachThePane)
{
    CNavigationTreeCtrl& calendar = Tree(3);
    HTREEITEM network = calendar.FindFolderItem(m_network, FALSE);
    calendar.SelectItem(network);
    ASSERT_EQ(calendar.GetCheck(network), 0);
    Key(calendar.m_hWnd, VK_SPACE);
    EXPECT_EQ(calendar.GetCheck(network), 1);

    m_bar->ExtendPane(TRUE);
    Key(calendar.m_hWnd, VK_TAB);
    EXPECT_FALSE(m_bar->IsExtended());
}

// Pictures of the whole pane over the database in each section, with the filter highlighted and at
// its narrowest, in the white, dark and Majorelle blue themes at 96 and 144 DPI.
TEST_F(NavigationBarTest, ThePaneInEverySectionAndThemeAt96And144Dpi)
{
    RegisterUiImageResources();
    dbtest::Exec(m_db.GetConnection(), {"UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE UID = " + std::to_string(m_work)});
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            PV_DATA resources;
            LoadUiResources();
            ApplyTheme(theme.base);
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            CNavigationBar bar(&m_tree, nullptr, {});
            ASSERT_TRUE(bar.CreateSectionBar(u"Calendar", &m_frame, CRect(0, 0, MulDiv(230, dpi, 96), MulDiv(420, dpi, 96)),
                                             700, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
            bar.SetActiveTab(0);
            bar.ReloadFolders(TRUE, &m_db, 1);
            CNavigationTreeCtrl& calendar = *bar.GetTreeOfSection(3);
            calendar.Expand(calendar.FindFolderItem(m_work, FALSE), TVE_EXPAND);
            const char* sections[] = {"calendar", "contacts", "notes", "tasks", "folders"};
            for (int tab = 0; tab < 5; ++tab) {
                bar.SetActiveTab(tab);
                Pump();
                ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
                EXPECT_TRUE(testsupport::RenderWindowToPng(
                    bar.m_hWnd, testsupport::LookPath(std::string("navigation/pane-") + sections[tab] + suffix)));
            }
            bar.SetActiveTab(0);
            bar.GetInfoPane()->GetEdit().SetWindowText(u"wor");
            Pump();
            ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_TRUE(testsupport::RenderWindowToPng(bar.m_hWnd, testsupport::LookPath("navigation/pane-filter" + suffix)));
            // At its narrowest the names are cut (their tips show them whole).
            bar.GetInfoPane()->GetEdit().SetWindowText(u"");
            ::SetWindowPos(bar.m_hWnd, nullptr, 0, 0, CNavigationBar::kMinWidth, MulDiv(420, dpi, 96),
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
            Pump();
            ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_TRUE(testsupport::RenderWindowToPng(bar.m_hWnd, testsupport::LookPath("navigation/pane-narrow" + suffix)));
            bar.DestroyWindow();
        }
    SetScreenDpi(96, 96);
}

// The pane's options read again after the user changed them (ReloadPages): check boxes in the
// contacts and tasks trees ("Common" "NBC") come and go, and only then are the trees filled again,
// keeping their active folders; the active folder's own colour ("Nav" "DCF", the calendar's "NBD")
// and the trees' font ("Nav" "Font", rows grow with it) change without a refill.
TEST_F(NavigationBarTest, ThePaneOptionsAreReadAgainAndTheTreesRefilledOnlyForCheckBoxes)
{
    CNavigationTreeCtrl& contacts = Tree(4);
    CNavigationTreeCtrl& tasks = Tree(6);
    const int contactsActive = contacts.GetActiveItemData()->m_uid;
    const int rowBefore = contacts.GetMetrics().itemHeight;
    const struct {
        const char16_t* section;
        const char16_t* entry;
        int value;
        bool refill;      // the trees filled again
        bool checkBoxes;  // in the contacts and tasks trees afterwards
        BOOL colourPlain; // the plain trees' active-folder colour
        BOOL colourCalendar;
        const char* what;
    } cases[] = {
        {u"Common", u"NBC", 1, true, true, TRUE, TRUE, "check boxes come"},
        {u"Common", u"NBC", 1, false, true, TRUE, TRUE, "the same again: nothing"},
        {u"Nav", u"DCF", 0, false, true, FALSE, TRUE, "no folder colour in the other trees"},
        {u"Nav", u"NBD", 0, false, true, FALSE, FALSE, "no folder colour in the calendar tree"},
        {u"Common", u"NBC", 0, true, false, FALSE, FALSE, "check boxes go"},
    };
    for (const auto& c : cases) {
        WriteProfileInt(c.section, c.entry, c.value);
        const int reloadsBefore = m_bar->GetRepaintCount();
        m_bar->ReloadPages();
        EXPECT_EQ(m_bar->GetRepaintCount() > reloadsBefore, c.refill) << c.what;
        EXPECT_EQ(bool(contacts.HasCheckBoxes()), c.checkBoxes) << c.what;
        EXPECT_EQ(bool(tasks.HasCheckBoxes()), c.checkBoxes) << c.what;
        EXPECT_EQ((contacts.GetStyle() & TVS_CHECKBOXES) != 0, c.checkBoxes) << c.what;
        EXPECT_EQ(contacts.GetColourFolders(), c.colourPlain) << c.what;
        EXPECT_EQ(Tree(2).GetColourFolders(), c.colourPlain) << c.what;
        EXPECT_EQ(Tree(3).GetColourFolders(), c.colourCalendar) << c.what;
        EXPECT_TRUE(Tree(3).HasCheckBoxes()) << "the calendar tree always has check boxes";
        // With check boxes the active contacts folder is the checked one; without, the one before.
        ASSERT_NE(contacts.GetActiveItemData(), nullptr) << c.what;
        EXPECT_EQ(contacts.GetActiveItemData()->m_uid, contactsActive) << c.what;
        EXPECT_NE(Tree(2).FindFolderItemByUid(m_long), nullptr) << c.what;
    }

    LOGFONTW font{};
    ::GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfHeight = -MulDiv(16, GetScreenDpiY(), 72);
    ASSERT_TRUE(SaveLogFontSetting(font, u"Nav", u"Font"));
    m_bar->ReloadPages();
    EXPECT_GT(contacts.GetMetrics().itemHeight, rowBefore) << "a 16-point font makes taller rows";
    EXPECT_TRUE(m_fatal.empty());
}

// Reason 6 stores which folders are expanded before the trees are made again; another reason does not.
TEST_F(NavigationBarTest, ReasonSixSavesTheExpandedFoldersFirst)
{
    auto storedExpanded = [&](int uid) {
        CDbTreeFolderStorage fresh;
        EXPECT_EQ(m_db.LoadFolderTree(fresh), 0);
        const CDbTreeFolderElem* element = fresh.FindByUid(uid);
        return element && ((element->m_flags & kFolderFlagExpanded) != 0 || element->m_expanded != 0);
    };
    CNavigationTreeCtrl& folders = Tree(2);
    const HTREEITEM work = folders.FindFolderItemByUid(m_work);
    ASSERT_NE(work, nullptr);
    // Only what the user can see is stored: the folders above Work are open.
    folders.EnsureVisible(work);
    const bool before = storedExpanded(m_work);
    folders.Expand(work, before ? TVE_COLLAPSE : TVE_EXPAND);
    m_bar->ReloadFolders(TRUE, &m_db, 8);
    EXPECT_EQ(storedExpanded(m_work), before) << "reason 8 stores nothing";
    folders.EnsureVisible(folders.FindFolderItemByUid(m_work));
    folders.Expand(folders.FindFolderItemByUid(m_work), before ? TVE_COLLAPSE : TVE_EXPAND);
    m_bar->ReloadFolders(TRUE, &m_db, 6);
    EXPECT_EQ(storedExpanded(m_work), !before) << "reason 6 stores the tree's state first";
    EXPECT_TRUE(m_fatal.empty());
}
