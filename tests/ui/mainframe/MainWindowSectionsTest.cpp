// Section switching, the ribbon's categories per section, opening folders, the database closing and
// opening again, and the Back and Forward commands.
#include "ui/mainframe/MainWindowFixture.h"

#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CDockablePane.h"
#include "items/CTaskObj.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/mainframe/MainFrameSettings.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

using namespace mainframetest;

namespace {

// Collects the numbers in ascending order, so the expected lists are sorted by number and say
// nothing about the order of the tabs. Numbers without a category are skipped, and numbers above
// 19 are not looked at.
std::vector<int> VisibleCategories(CMainWnd& window)
{
    std::vector<int> shown;
    for (int i = 1; i <= 19; ++i)
        if (window.GetRibbonCategory(i) && window.GetRibbonCategory(i)->IsVisible())
            shown.push_back(i);
    return shown;
}

} // namespace

TEST_F(MainWindowTest, TheActiveSectionsCommandDoesNothing)
{
    // The section to start in is read while the window opens, so it has to be written before Open;
    // 3 is the calendar.
    WriteProfileInt(u"Common", u"LSect", 3);
    CMainWnd& window = Open();
    ASSERT_EQ(window.GetActiveSection(), section::kCalendar);
    // Empties the history first, so that the counts below come only from the commands of this
    // test.
    GetBackHistory().RemoveAll();
    const size_t calls = Canvas().m_calls.size();
    Command(cmd::kFoldersSection); // Ctrl+1: the first button, the calendar
    EXPECT_EQ(Canvas().m_calls.size(), calls);
    EXPECT_TRUE(GetBackHistory().IsEmpty());
    Command(cmd::kNotesSection); // Ctrl+4: tasks
    EXPECT_EQ(window.GetActiveSection(), section::kTasks);
    EXPECT_EQ(GetBackHistory().GetCount(), 1);
    // The entry holds the section that was left, not the one that was opened, since that is where
    // Back has to go.
    EXPECT_EQ(GetBackHistory().GetHead()->m_kind, section::kCalendar);
}

TEST_F(MainWindowTest, CtrlDigitsFollowTheUsersOrderOfTheSectionButtons)
{
    const struct {
        UINT order;
        std::vector<int> sections; // the sections of Ctrl+1 .. Ctrl+5
    } cases[] = {
        {0x01020304, {section::kTasks, section::kNotes, section::kContacts, section::kCalendar, section::kFolders}},
        {0x01010203, {section::kCalendar, section::kContacts, section::kNotes, section::kTasks, section::kFolders}},
        {0x05050505, {section::kCalendar, section::kContacts, section::kNotes, section::kTasks, section::kFolders}},
    };
    // The first value reverses the four item sections. The other two repeat a digit, 01 twice and
    // 05 four times, and both give the default order. The folders section stays last in all three
    // cases.
    for (const auto& c : cases) {
        WriteProfileInt(u"Sections", u"Order", int(c.order));
        WriteProfileInt(u"Common", u"LSect", 3);
        CMainWnd& window = Open();
        std::vector<int> bar, opened;
        for (int i = 0; i < window.GetSectionsBar()->GetButtonCount(); ++i)
            bar.push_back(window.GetSectionsBar()->GetSectionAt(i));
        EXPECT_EQ(bar, c.sections) << std::hex << c.order;
        // Relies on the five section commands having consecutive ids, kFoldersSection for Ctrl+1
        // up to kTasksSection for Ctrl+5.
        for (UINT command = cmd::kFoldersSection; command <= cmd::kTasksSection; ++command) {
            Command(command);
            opened.push_back(window.GetActiveSection());
        }
        // Compared with the same list as the bar, so the keys and the visible buttons cannot drift
        // apart.
        EXPECT_EQ(opened, c.sections) << std::hex << c.order;
        // The order is set up before a window opens, so each round needs a new one. The reference
        // from Open must not be used after the reset below.
        window.DestroyWindow();
        m_window.reset();
    }
}

TEST_F(MainWindowTest, EachSectionShowsItsCategories)
{
    CMainWnd& window = Open();
    // Categories 6 and 8 appear in every section; the first and last numbers change with the kind
    // of items shown. The folders section has no set of its own and takes that of the selected
    // folder's kind.
    const struct {
        UINT command;
        int section;
        std::vector<int> categories;
    } cases[] = {
        {cmd::kCalendarSection, section::kContacts, {2, 6, 8, 10}},
        {cmd::kContactsSection, section::kNotes, {3, 6, 8, 11}},
        {cmd::kNotesSection, section::kTasks, {4, 6, 8, 12}},
        {cmd::kFoldersSection, section::kCalendar, {1, 6, 8, 9}},
        {cmd::kTasksSection, section::kFolders, {1, 6, 8, 9}}, // the default calendar folder selected
    };
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_EQ(window.GetActiveSection(), c.section);
        EXPECT_EQ(VisibleCategories(window), c.categories) << c.section;
    }
    Command(cmd::kCalendarSection);
    // Switching the section must also bring its own category to the front, here 2, and not merely
    // make it visible.
    EXPECT_EQ(window.GetRibbon()->GetActiveCategory(), window.GetRibbonCategory(2));
}

TEST_F(MainWindowTest, AnUnexpectedCategoryIsLoggedAndShownAlone)
{
    CMainWnd& window = Open();
    window.ShowRibbonCategories(6);
    // 6 is visible in every section as a companion category, but passed as the leading one it
    // matches no section, so nothing is shown beside it.
    EXPECT_EQ(VisibleCategories(window), std::vector<int>{6});
    // Checked separately, because VisibleCategories stops at 19 and would not notice category 20.
    EXPECT_FALSE(window.GetRibbonCategory(20)->IsVisible());
}

TEST_F(MainWindowTest, ClosingTheDatabaseLeavesDataAloneAndOpeningItBringsThePanesBack)
{
    CMainWnd& window = Open();
    CDockablePane* navigation = window.GetNavigationBar()->GetPane();
    EXPECT_TRUE(navigation->IsWindowVisible());
    // The host's state is changed before the window is told, so anything the window asks the host
    // during the update gets the new answer.
    m_host.open = FALSE;
    window.UpdateNavigationPane(FALSE, 3);
    EXPECT_EQ(VisibleCategories(window), std::vector<int>{14});
    EXPECT_FALSE(navigation->IsWindowVisible());
    EXPECT_FALSE(window.GetSectionsBar()->GetPane()->IsWindowVisible());
    EXPECT_FALSE(window.GetDetailsBar()->GetPane()->IsWindowVisible());
    m_host.open = TRUE;
    // Written while the database is closed, so the notes section opened below shows that the
    // setting is read when the database opens again, not only when the window is created.
    WriteProfileInt(u"Common", u"SSect", 5);
    window.UpdateNavigationPane(TRUE, 2);
    EXPECT_EQ(window.GetActiveSection(), section::kNotes);
    EXPECT_TRUE(navigation->IsWindowVisible());
    EXPECT_TRUE(window.GetSectionsBar()->GetPane()->IsWindowVisible());
    EXPECT_EQ(VisibleCategories(window), (std::vector<int>{3, 6, 8, 11}));
}

TEST_F(MainWindowTest, OpeningAFolderReloadsOrSwitchesTheFoldersView)
{
    WriteProfileInt(u"Common", u"SSect", 2);
    CMainWnd& window = Open();
    ASSERT_EQ(window.GetActiveSection(), section::kFolders);
    CChangeActiveSectionParams request;
    // An unknown folder is refused with FALSE. The history count of 1 further down shows that this
    // attempt left no entry either.
    EXPECT_FALSE(window.OpenFolder(999, FALSE, &request));
    // A contact folder: the contacts view of the folders section, with its categories.
    ASSERT_TRUE(window.OpenFolder(12, FALSE, &request));
    EXPECT_EQ(window.GetActiveView()->GetViewKind(), viewkind::kContactList);
    // The view shows the opened folder alone.
    CArray<CFolderInfo> shown;
    window.GetActiveView()->GetFolderSelection(shown);
    // Opening replaces the selection instead of adding to it, so the folder shown before must be
    // gone.
    ASSERT_EQ(shown.GetSize(), 1);
    EXPECT_EQ(shown[0].m_uid, 12);
    EXPECT_EQ(VisibleCategories(window), (std::vector<int>{2, 6, 8, 10}));
    // The section is still the folders section, but its key now follows the contact view, so that
    // each kind of view keeps settings of its own.
    EXPECT_EQ(window.GetSectionProfileKey(section::kFolders), CString(u"Window\\Folders\\Contacts"));
    EXPECT_TRUE(window.CanShowPreview(section::kFolders));
    // The previous place is in the history.
    EXPECT_EQ(GetBackHistory().GetCount(), 1);
    // Deleted items.
    ASSERT_TRUE(window.OpenFolder(16, FALSE, &request));
    // The deleted items have a set of their own, led by 5 and ended by 13, while 6 and 8 stay as
    // everywhere else.
    EXPECT_EQ(VisibleCategories(window), (std::vector<int>{5, 6, 8, 13}));
}

TEST_F(MainWindowTest, BackThenForwardReturnsToWhereBackStarted)
{
    CMainWnd& window = Open();
    window.ActivateSection(section::kCalendar, TRUE, nullptr);
    Command(cmd::kCalendarSection); // contacts
    window.GetNavigationBar()->SelectFolder(12);
    // Selecting the folder only marks it in the pane; this call makes the view load the new
    // selection.
    window.ReloadFromNavigation(0, nullptr);
    Command(cmd::kContactsSection); // notes
    ASSERT_EQ(window.GetActiveSection(), section::kNotes);
    // Two entries, for leaving the calendar and leaving the contacts. Reloading with another
    // folder inside the contacts section adds none.
    ASSERT_EQ(GetBackHistory().GetCount(), 2);
    EXPECT_TRUE(::IsWindowEnabled(window.GetSafeHwnd()));

    Command(cmd::kBack);
    EXPECT_EQ(window.GetActiveSection(), section::kContacts);
    // Back puts the place it leaves, the notes, on the forward list, which is what lets Forward
    // return there.
    EXPECT_EQ(GetForwardHistory().GetCount(), 1);
    Command(cmd::kForward);
    EXPECT_EQ(window.GetActiveSection(), section::kNotes);
    // Forward must have put the contacts back on the back list, otherwise two steps from the notes
    // could not reach the calendar.
    Command(cmd::kBack);
    Command(cmd::kBack);
    EXPECT_EQ(window.GetActiveSection(), section::kCalendar);
    EXPECT_TRUE(GetBackHistory().IsEmpty());
    Command(cmd::kBack); // nothing left: nothing changes
    EXPECT_EQ(window.GetActiveSection(), section::kCalendar);
}

TEST_F(MainWindowTest, BackToADeletedFolderStillSwitchesTheSection)
{
    CMainWnd& window = Open();
    window.ActivateSection(section::kCalendar, TRUE, nullptr);
    CArray<CFolderInfoEx> gone;
    CFolderInfoEx folder;
    folder.m_uid = 4242;
    gone.Add(folder);
    // The entry is pushed by hand, since its folder does not exist and could not be opened to get
    // it there.
    GetBackHistory().Push(section::kContacts, gone);
    Command(cmd::kBack);
    EXPECT_EQ(window.GetActiveSection(), section::kContacts);
    EXPECT_TRUE(GetForwardHistory().IsEmpty()); // the place left is not recorded
}

TEST_F(MainWindowTest, SectionProfileKeys)
{
    CMainWnd& window = Open();
    EXPECT_EQ(window.GetSectionProfileKey(3), CString(u"Window\\Calendar"));
    EXPECT_EQ(window.GetSectionProfileKey(4), CString(u"Window\\Contacts"));
    // A number that is no section still gets a usable key instead of an empty one.
    EXPECT_EQ(window.GetSectionProfileKey(9), CString(u"Window\\Unknown"));
    // The folders section without an active folders view.
    EXPECT_EQ(window.GetSectionProfileKey(2), CString(u"Window\\Folders\\Calendar"));
    // In the folders section the key follows the kind of the view shown there.
    const struct {
        int kind;
        const char16_t* key;
    } folders[] = {{1, u"Window\\Folders\\Calendar"},   {15, u"Window\\Folders\\Calendar"},
                   {6, u"Window\\Folders\\Contacts"},   {10, u"Window\\Folders\\Contacts"},
                   {12, u"Window\\Folders\\Notes"},     {13, u"Window\\Folders\\Tasks"},
                   {14, u"Window\\Folders\\DeletedItems"}, {0, u"Window\\Folders\\Unknown"},
                   {16, u"Window\\Folders\\Unknown"}};
    for (const auto& f : folders)
        EXPECT_EQ(SectionProfileKey(section::kFolders, f.kind), CString(f.key)) << f.kind;
}

TEST_F(MainWindowTest, AChangeOfItemsReachesTheActiveView)
{
    WriteProfileInt(u"Common", u"SSect", section::kTasks);
    CMainWnd& window = Open();
    ASSERT_EQ(window.GetActiveSection(), section::kTasks);
    // Drops the calls made while the window opened, so that the comparison below sees only what
    // the notice caused.
    Canvas().m_calls.clear();
    CUpdateObjectsParams notice(updateop::kSaved, 1, 1);
    notice.m_items.Add(new CTaskObj(7));
    // The open main window is the program's: the broadcast reaches it through GetMainFrame.
    ASSERT_EQ(GetMainFrame(), &window);
    GetMainFrame()->OnItemsChanged(notice);
    // Comparing the whole list shows that the notice arrives exactly once and sets off no other
    // recorded call on the canvas.
    EXPECT_EQ(Canvas().m_calls, (std::vector<CString>{u"items changed"}));
}
