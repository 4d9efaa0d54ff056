// The Folder category's commands on a real database's folder tree: when Move, Delete and Properties
// are enabled for the nodes of the tree (one table), what the commands ask of the navigation pane, the
// sections customization's answer and its restart message, and the calendar additions.
#include "ui/mainframe/MainWindowFixture.h"

#include "itemman/ItemManTestSupport.h"
#include "items/CCtrlTreeFolderElem.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CEventObj.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/mainframe/CPlainPanes.h"
#include "ui/extensions/MainCommands.h"

using namespace mainframetest;
using namespace itemmantest;
using namespace sessiontest;

namespace {

constexpr const char16_t* kRestartText = u"Please restart the program to apply new settings.";

// The host answers the sections sheet as the test says, counting how often it was shown.
class CSheetHost : public CTestHost {
public:
    INT_PTR sheetResult = IDCANCEL;
    SectionsSheetAnswer sheetAnswer;
    int sheets = 0;
    INT_PTR RunSectionsSheet(SectionsSheetAnswer& answer) override
    {
        ++sheets;
        answer = sheetAnswer;
        return sheetResult;
    }
    std::vector<UINT> paneSheets;
    PaneSheetAnswer paneAnswer;
    INT_PTR paneResult = IDOK;
    INT_PTR RunPaneSheet(UINT command, PaneSheetAnswer& answer) override
    {
        paneSheets.push_back(command);
        answer = paneAnswer;
        return paneResult;
    }
    // The group dialog: what it was given, and the group it "made" when the test says OK.
    std::vector<std::pair<int, int>> groupDialogs; // section type, folder type
    INT_PTR groupResult = IDOK;
    INT_PTR RunNewGroupDialog(const std::vector<CString>& takenNames, CDbFolderGroupObj& group) override
    {
        EXPECT_TRUE(takenNames.empty());
        groupDialogs.emplace_back(group.m_sectionType, group.m_folderType);
        group.m_name = u"Family";
        group.m_uid = 77;
        return groupResult;
    }
};

class MainWindowFolderCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_host.items = &session.item;
    }
    CPlainNavigationBar& Navigation() { return *dynamic_cast<CPlainNavigationBar*>(m_window->GetNavigationBar()); }
    // The tree node the navigation pane makes for the folder-tree element.
    static CCtrlTreeFolderElem NodeOf(const CDbTreeFolderElem& element)
    {
        return CCtrlTreeFolderElem(element, TreeItemKindOf(element));
    }
    CDbTreeFolderStorage& Storage() { return session.item.GetFolderTreeStorage(); }
    const CDbTreeFolderElem& Folder(int uid) { return *Storage().FindByUid(uid); }
    // A folder of the user's own, below the default notes folder (in its root, as the pane makes it).
    int NewNotesFolder(const char16_t* name)
    {
        const CDbTreeFolderElem& parent = Folder(Storage().GetDefaultFolderUid(foldertype::kNotes));
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kNotes;
        folder.m_rootType = parent.m_rootType;
        folder.SetName(name);
        EXPECT_EQ(session.item.InsertFolder(parent.m_uid, folder), 0) << env.Log();
        return folder.m_uid;
    }
    // Makes the section's tree the active one with the node selected.
    void Select(int section, const CCtrlTreeFolderElem& node)
    {
        m_window->ActivateSection(section, FALSE, nullptr);
        Navigation().SelectNode(section, node);
    }

    SessionEnvironment env;
    ItemManSession session{env};
};

} // namespace

TEST_F(MainWindowFolderCommandsTest, MoveDeleteAndPropertiesFollowTheSelectedNode)
{
    CMainWnd& window = Open();
    const int ideas = NewNotesFolder(u"Ideas");
    const CDbTreeFolderElem& calendar = Folder(Storage().GetDefaultFolderUid(foldertype::kEvents));
    const CDbTreeFolderElem& deleted = Folder(Storage().GetDefaultFolderUid(foldertype::kAnyItem));
    const CDbTreeFolderElem* own = Storage().FindChildByRootType(folderroot::kAllFolders);
    ASSERT_TRUE(calendar.IsSystem() && deleted.IsSystem() && own) << env.Log();
    // The internet calendars' group and one of its calendars, and a contact group below a folder, as
    // the group trees and the pane make them.
    CCtrlTreeFolderElem internetGroup(treeitemkind::kFolderGroup, 90, 0, 0, 0, 0, folderroot::kInternetCalendars,
                                      folderkind::kRootEntry, foldertype::kEvents, u"Internet Calendars", 0, 0, 0);
    CCtrlTreeFolderElem subscribed(treeitemkind::kFolder, 91, 0, 0, 0, 0, folderroot::kInternetCalendars,
                                   folderkind::kFolder, foldertype::kEvents, u"Holidays", 0, 0, 0);
    CCtrlTreeFolderElem contactGroup(treeitemkind::kContactGroup, 92, 12, 5, 0, 0, folderroot::kGoogle,
                                     folderkind::kLinkedFolder, foldertype::kContacts, u"Friends", 0, 0, 0);
    CCtrlTreeFolderElem calendarNotes = NodeOf(calendar);
    calendarNotes.m_folderType = foldertype::kCalendarNotes;
    calendarNotes.m_flags = 0;

    const struct {
        const char* what;
        int section;
        CCtrlTreeFolderElem node;
        int move, remove, properties;
    } cases[] = {
        {"own folder, Folders tree", section::kFolders, NodeOf(Folder(ideas)), 1, 1, 1},
        {"own folder, Notes tree", section::kNotes, NodeOf(Folder(ideas)), 0, 1, 1},
        {"system calendar", section::kFolders, NodeOf(calendar), 0, 0, 1},
        {"Deleted Items", section::kFolders, NodeOf(deleted), 0, 0, 0},
        {"root of the own folders", section::kFolders, NodeOf(*own), own->IsSystem() ? 0 : 1,
         own->IsSystem() ? 0 : 1, 0},
        {"internet calendars group", section::kCalendar, internetGroup, 0, 1, 0},
        {"subscribed calendar, Folders tree", section::kFolders, subscribed, 0, 1, 1},
        {"contact group", section::kContacts, contactGroup, 0, 0, 0},
        {"calendar notes", section::kFolders, calendarNotes, 1, 1, 0},
    };
    for (const auto& c : cases) {
        Select(c.section, c.node);
        EXPECT_EQ(StateOf(window, cmd::kMoveFolder).enabled, c.move) << c.what;
        EXPECT_EQ(StateOf(window, cmd::kDeleteFolder).enabled, c.remove) << c.what;
        EXPECT_EQ(StateOf(window, cmd::kFolderProperties).enabled, c.properties) << c.what;
    }

    // A read-only session changes no folder; without a selected node there is nothing to change.
    Select(section::kFolders, NodeOf(Folder(ideas)));
    m_host.writable = FALSE;
    for (UINT id : {cmd::kMoveFolder, cmd::kDeleteFolder, cmd::kFolderProperties})
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
    m_host.writable = TRUE;
    Select(section::kFolders, CCtrlTreeFolderElem());
    for (UINT id : {cmd::kMoveFolder, cmd::kDeleteFolder, cmd::kFolderProperties})
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
}

TEST_F(MainWindowFolderCommandsTest, TheCommandsAskTheNavigationPaneForItsOperations)
{
    Open();
    const int ideas = NewNotesFolder(u"Ideas");
    Select(section::kFolders, NodeOf(Folder(ideas)));
    for (UINT id : {cmd::kNewFolder, cmd::kMoveFolder, cmd::kDeleteFolder, cmd::kFolderProperties})
        Command(id);
    CString uid;
    uid.Format(u"%d", ideas);
    EXPECT_EQ(Navigation().m_calls, (std::vector<CString>{u"NewFolder " + uid, u"MoveFolder " + uid,
                                                          u"DeleteFolder " + uid, u"ShowFolderProperties " + uid}));
}

// Internet Calendar and its Subscribe item ask the pane for a subscription, Add Holidays for a
// holiday calendar; outside the calendar views they are disabled and do nothing.
TEST_F(MainWindowFolderCommandsTest, CalendarAdditionsWorkOnlyInCalendarViews)
{
    CMainWnd& window = Open();
    m_window->ActivateSection(section::kCalendar, FALSE, nullptr);
    for (UINT id : {35167u, 35168u, 35169u}) {
        EXPECT_EQ(StateOf(window, id).enabled, 1) << id;
        Command(id);
    }
    EXPECT_EQ(Navigation().m_calls,
              (std::vector<CString>{u"SubscribeToInternetCalendar", u"SubscribeToInternetCalendar", u"AddHolidays"}));
    Navigation().m_calls.clear();
    m_window->ActivateSection(section::kContacts, FALSE, nullptr);
    for (UINT id : {35167u, 35168u, 35169u}) {
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
        Command(id);
    }
    EXPECT_TRUE(Navigation().m_calls.empty());
}

class MainWindowSectionsSheetTest : public MainWindowTest {
protected:
    CMainWnd& OpenWithSheet()
    {
        m_window = std::make_unique<CMainWnd>(m_sheetHost);
        m_window->m_bAutoDelete = FALSE;
        EXPECT_TRUE(m_window->CreateMainWindow());
        m_window->SetStateFlag(mainwnd::kLayoutSuspended, false);
        ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 40, 30, 1280, 800, SWP_NOZORDER | SWP_NOACTIVATE);
        m_window->RestoreWindow();
        m_window->UpdateNavigationPane(TRUE, 2);
        return *m_window;
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_sheetHost.hidden.CreateEx(0, nullptr, u"hidden", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0));
        m_sheetHost.folders = m_host.folders;
    }
    void TearDown() override
    {
        if (m_window && m_window->GetSafeHwnd())
            m_window->DestroyWindow();
        m_window.reset();
        if (m_sheetHost.hidden.GetSafeHwnd())
            m_sheetHost.hidden.DestroyWindow();
        MainWindowTest::TearDown();
    }
    CSheetHost m_sheetHost;
};

// The sheet stores the choice itself; the window tells the user once, after the sheet closed, and keeps
// the bar until the next start. A new order puts the buttons in it, the current section still marked.
TEST_F(MainWindowSectionsSheetTest, ANewOrderRebuildsTheButtonsAndASwitchAsksForARestartOnce)
{
    CMainWnd& window = OpenWithSheet();
    window.ActivateSection(section::kNotes, FALSE, nullptr);
    ISectionsBar* bar = window.GetSectionsBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetSectionAt(0), section::kCalendar);

    // Folders, Notes, Calendar, Contacts, (Tasks): kinds 5, 3, 1, 2.
    WriteProfileInt(u"Sections", u"Order", 0x02010305);
    m_sheetHost.sheetResult = IDOK;
    m_sheetHost.sheetAnswer.orderChanged = TRUE;
    Command(cmd::kCustomizeSections);
    EXPECT_EQ(m_sheetHost.sheets, 1);
    EXPECT_EQ(bar->GetSectionAt(0), section::kFolders);
    EXPECT_EQ(bar->GetSectionAt(1), section::kNotes);
    EXPECT_EQ(dynamic_cast<CPlainSectionsBar*>(bar)->GetActiveSection(), section::kNotes);
    EXPECT_TRUE(m_boxes.texts.empty());

    // The bar switched off in the sheet (through the strip's own menu item this time).
    WriteProfileInt(u"Sections", u"S", 0);
    m_sheetHost.sheetAnswer = SectionsSheetAnswer{FALSE, TRUE};
    Command(cmd::kCustomizeSectionsPane);
    EXPECT_EQ(m_sheetHost.sheets, 2);
    EXPECT_EQ(m_boxes.texts, (std::vector<CString>{kRestartText}));
    EXPECT_TRUE(::IsWindowVisible(bar->GetPane()->GetSafeHwnd())) << "the bar stays until the next start";

    // Cancelled: nothing happens.
    m_sheetHost.sheetResult = IDCANCEL;
    Command(cmd::kCustomizeSections);
    EXPECT_EQ(m_boxes.texts.size(), 1u);
}

// OK on a pane's sheet renews what it changed: the navigation pane's pages, the preview of the current
// selection (only while it shows an item), the support pane's bars with the sheet's result.
TEST_F(MainWindowSectionsSheetTest, APanesSheetRenewsWhatItChanged)
{
    CMainWnd& window = OpenWithSheet();
    window.ActivateSection(section::kCalendar, FALSE, nullptr);
    auto& navigation = *dynamic_cast<CPlainNavigationBar*>(window.GetNavigationBar());
    auto& support = *dynamic_cast<CPlainSupportBarManager*>(window.GetSupportBarManager());
    IDetailsBar& preview = *window.GetDetailsBar();

    m_sheetHost.paneAnswer = PaneSheetAnswer{FALSE, FALSE, 0};
    Command(cmd::kCustomizeNavigationPane);
    EXPECT_TRUE(navigation.m_calls.empty()) << "nothing changed";
    m_sheetHost.paneAnswer = PaneSheetAnswer{TRUE, FALSE, 0};
    Command(cmd::kCustomizeNavigationPane);
    EXPECT_EQ(navigation.m_calls, (std::vector<CString>{u"ReloadPages"}));

    m_sheetHost.paneAnswer = PaneSheetAnswer{FALSE, TRUE, 7};
    Command(cmd::kCustomizeSupportPane);
    EXPECT_EQ(support.m_calls, (std::vector<CString>{u"ReloadBars 1 7 7"}));

    CEventObj shown;
    Command(cmd::kPreviewRight);
    ASSERT_EQ(StateOf(window, cmd::kCustomizePreviewPane).enabled, 1);
    preview.ShowItemDetails(&shown);
    m_sheetHost.paneAnswer = PaneSheetAnswer{TRUE, FALSE, 0};
    Command(cmd::kCustomizePreviewPane);
    EXPECT_FALSE(preview.IsShowing()) << "the remembered item is let go; the view shows its selection again";
    EXPECT_EQ(m_sheetHost.paneSheets, (std::vector<UINT>{cmd::kCustomizeNavigationPane, cmd::kCustomizeNavigationPane, cmd::kCustomizeSupportPane, cmd::kCustomizePreviewPane}));

    // Cancelled: nothing renewed.
    m_sheetHost.paneResult = IDCANCEL;
    Command(cmd::kCustomizeSupportPane);
    EXPECT_EQ(support.m_calls.size(), 1u);
}

// Collapsed and expanded twice, the ribbon leaves the panes and the canvas where they were; Extend and
// Restore widen the navigation pane and give it back.
TEST_F(MainWindowSectionsSheetTest, TheRibbonCollapsedAndExpandedTwiceLeavesThePanesAsTheyWere)
{
    CMainWnd& window = OpenWithSheet();
    window.ActivateSection(section::kCalendar, FALSE, nullptr);
    const auto rectOf = [](CWnd* pane) {
        CRect rect;
        pane->GetWindowRect(&rect);
        return rect;
    };
    CWnd* canvas = window.GetCanvas()->GetWnd();
    CWnd* navigation = window.GetNavigationBar()->GetPane();
    const CRect canvasBefore = rectOf(canvas);
    const CRect navigationBefore = rectOf(navigation);
    for (int round = 0; round < 2; ++round) {
        Command(cmd::kCollapseRibbon);
        EXPECT_TRUE(window.GetRibbon()->IsMinimized());
        EXPECT_GT(rectOf(canvas).Height(), canvasBefore.Height());
        Command(cmd::kCollapseRibbon);
        EXPECT_FALSE(window.GetRibbon()->IsMinimized());
        EXPECT_EQ(rectOf(canvas), canvasBefore) << round;
        EXPECT_EQ(rectOf(navigation), navigationBefore) << round;
    }

    Command(cmd::kExtendPanel);
    EXPECT_TRUE(window.GetNavigationBar()->IsExtended());
    Command(cmd::kRestorePanel);
    EXPECT_FALSE(window.GetNavigationBar()->IsExtended());
}

// After the options dialog the view reads its settings again, the support pane's navigator and pads
// take theirs, and a support pane squeezed to no width is hidden rather than kept "shown".
TEST_F(MainWindowTest, NewOptionsReachTheViewAndTheSupportPane)
{
    CMainWnd& window = Open();
    window.ActivateSection(section::kCalendar, FALSE, nullptr);
    auto& support = *dynamic_cast<CPlainSupportBarManager*>(window.GetSupportBarManager());
    support.RecalcLayout(TRUE, FALSE, TRUE);
    ASSERT_TRUE(support.IsPaneVisible());

    window.ApplyOptions();
    EXPECT_EQ(Canvas().m_calls.back(), CString(u"reload settings"));
    EXPECT_EQ(support.m_calls, (std::vector<CString>{u"RecalcNavigatorLayout", u"ReloadPadSettings"}));
    EXPECT_TRUE(support.IsPaneVisible()) << "a pane with room stays";

    CWnd* pane = support.GetPartWnd(0);
    ASSERT_TRUE(pane);
    ::SetWindowPos(pane->GetSafeHwnd(), nullptr, 0, 0, 0, 300, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_EQ(support.GetPaneWidth(), 0);
    window.ApplyOptions();
    EXPECT_FALSE(support.IsPaneVisible());
}

// New Group makes the group for the active tree's section (an item section gives it its kind, the
// folders section none) and adds its node only after the dialog's OK; it needs a writable database.
TEST_F(MainWindowSectionsSheetTest, NewGroupIsMadeForTheActiveSectionAndAddedAfterOk)
{
    CMainWnd& window = OpenWithSheet();
    auto& navigation = *dynamic_cast<CPlainNavigationBar*>(window.GetNavigationBar());
    EXPECT_EQ(StateOf(window, cmd::kNewFolderGroup).enabled, 1);
    window.ActivateSection(section::kContacts, FALSE, nullptr);
    Command(cmd::kNewFolderGroup);
    window.ActivateSection(section::kFolders, FALSE, nullptr);
    m_sheetHost.groupResult = IDCANCEL;
    Command(cmd::kNewFolderGroup);
    EXPECT_EQ(m_sheetHost.groupDialogs, (std::vector<std::pair<int, int>>{{4, 4}, {2, 255}}));
    EXPECT_EQ(navigation.m_calls, (std::vector<CString>{u"AddGroupNode Family 77"})) << "a cancelled dialog adds none";
    m_sheetHost.writable = FALSE;
    EXPECT_EQ(StateOf(window, cmd::kNewFolderGroup).enabled, 0);
}
