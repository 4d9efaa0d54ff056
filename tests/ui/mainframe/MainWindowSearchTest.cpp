// The search commands on the plain canvas: starting a search records it among the recent searches of
// the view's item kind, the same text again (in any case) does nothing, the Refine and scope commands
// change the preset or the running search, and the Recent Searches menu offers the newest ten.
#include "ui/mainframe/MainWindowFixture.h"

#include "featurepack/CMFCRibbonButton.h"
#include "framework/CCmdUI.h"
#include "items/CSearchItemsParams.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CPlainPanes.h"
#include "ui/mainframe/RecentSearches.h"

#include <algorithm>

using namespace mainframetest;

namespace {


// Reads the profile values directly rather than through LoadRecentSearches, so a test sees an
// entry's full stored length. Empty values are skipped: Item1 "dentist", Item2 empty and Item3
// "budget" come back as two entries, so the result alone cannot show whether a gap was stored.
std::vector<CString> Stored(const char16_t* kind)
{
    std::vector<CString> entries;
    for (int i = 1; i <= 16; ++i) {
        CString name;
        name.Format(u"Item%d", i);
        const CString entry = GetProfileString(CString(u"RecentSearch\\") + kind, name);
        if (!entry.IsEmpty())
            entries.push_back(entry);
    }
    return entries;
}

CString Numbered(const char16_t* text, int n)
{
    CString result;
    result.Format(u"%s %d", text, n);
    return result;
}

} // namespace

TEST(RecentSearches, KindNamesFollowTheViewKind)
{
    // Several view kinds share one list of searches: 1, 4, 11 and 15 all use Events. The kinds 0
    // and 16 have no list and give an empty name.
    const struct {
        int kind;
        const char16_t* name;
    } cases[] = {{1, u"Events"}, {4, u"Events"},   {11, u"Events"}, {15, u"Events"}, {5, u"Contacts"},
                 {10, u"Contacts"}, {8, u"Notes"}, {12, u"Notes"},  {13, u"Tasks"},  {14, u"Deleted"},
                 {0, u""},       {16, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(RecentSearchKindName(c.kind), CString(c.name)) << c.kind;
}

TEST_F(MainWindowTest, SearchingTheSameTextInAnotherCaseDoesNothing)
{
    Open();
    Command(cmd::kFoldersSection);
    m_window->SearchText(u"ABC");
    m_window->SearchText(u"dentist");
    m_window->SearchText(u"ABC");
    // Three searches leave two entries, because the repeated ABC moves to the front instead of
    // being added again. Without the move the order would be dentist, ABC.
    ASSERT_EQ(Stored(u"Events"), (std::vector<CString>{u"ABC", u"dentist"}));
    // The canvas records what it is asked to do, so an unchanged count proves that no search was
    // started again.
    const size_t calls = Canvas().m_calls.size();
    m_window->SearchText(u"abc");
    EXPECT_EQ(Canvas().m_calls.size(), calls);
    // The stored spelling stays ABC; the lower-case text neither replaces it nor becomes an entry
    // of its own.
    EXPECT_EQ(Stored(u"Events"), (std::vector<CString>{u"ABC", u"dentist"}));
    // An empty text, or no active view, searches nothing.
    m_window->SearchText(u"");
    EXPECT_EQ(Canvas().m_calls.size(), calls);
    // The first entry picked again keeps the list as it is.
    Command(cmd::kRecentSearch1);
    EXPECT_EQ(Stored(u"Events"), (std::vector<CString>{u"ABC", u"dentist"}));
    // The search box confirmed (the header's request) searches its text.
    Canvas().m_searchText = u"Plumber";
    // SendMessage returns only after the window has handled the request, so the checks can follow
    // at once.
    m_window->SendMessage(WM_APP, mainwnd::kRequestSearch, 0);
    EXPECT_EQ(Canvas().m_calls.back(), CString(u"search Plumber"));
    EXPECT_EQ(Stored(u"Events").front(), CString(u"Plumber"));
}

TEST_F(MainWindowTest, TwelveSearchesAreStoredAndTheMenuOffersTheNewestTen)
{
    CMainWnd& window = Open();
    Command(cmd::kCalendarSection); // contacts
    for (int i = 1; i <= 12; ++i)
        window.SearchText(Numbered(u"name", i));
    // The store holds more than the menu shows: all twelve searches are kept, newest first, while
    // the menu below offers ten.
    const std::vector<CString> stored = Stored(u"Contacts");
    ASSERT_EQ(stored.size(), 12u);
    EXPECT_EQ(stored.front(), CString(u"name 12"));
    EXPECT_EQ(stored.back(), CString(u"name 1"));
    // Each kind keeps its own list, so searching contacts must leave the Events list untouched.
    EXPECT_TRUE(Stored(u"Events").empty());

    CMFCRibbonButton button(cmd::kRecentSearches, u"Recent Searches");
    button.AddSubItem(new CMFCRibbonButton(cmd::kNoRecentSearches, u"No Recent Searches"));
    // Registering the same string again yields the same message number, which is how the test gets
    // the number without a shared constant.
    static const UINT beforeShow = ::RegisterWindowMessageW(u"AFX_WM_ON_BEFORE_SHOW_RIBBON_ITEM_MENU");
    // The button travels as a pointer in lParam, and the window refills its submenu before
    // SendMessage returns.
    window.SendMessage(beforeShow, 0, reinterpret_cast<LPARAM>(&button));
    // Exactly ten also proves that the "No Recent Searches" entry was removed; had it stayed,
    // there would be eleven.
    ASSERT_EQ(button.GetSubItemCount(), 10);
    for (int i = 0; i < 10; ++i) {
        // The command ids must be consecutive from kRecentSearch1, because an entry's place in the
        // menu is what links it to its search.
        EXPECT_EQ(button.GetSubItem(i)->GetID(), UINT(cmd::kRecentSearch1 + i));
        // Counts down from the newest: i = 0 expects "name 12" and i = 9 expects "name 3", so
        // "name 2" and "name 1" are stored but not offered.
        EXPECT_EQ(button.GetSubItem(i)->GetText(), Numbered(u"name", 12 - i));
    }
    // Picking the fourth searches it and makes it the newest.
    Command(cmd::kRecentSearch4);
    // The fourth entry has index 3, and 12 - 3 gives "name 9".
    EXPECT_EQ(Canvas().m_calls.back(), CString(u"search name 9"));
    EXPECT_EQ(Stored(u"Contacts").front(), CString(u"name 9"));
    // The picked search is moved, not copied, so the count stays at twelve.
    EXPECT_EQ(Stored(u"Contacts").size(), 12u);

    // A kind without searches keeps the menu's own entry.
    Command(cmd::kContactsSection);
    CMFCRibbonButton notes(cmd::kRecentSearches, u"Recent Searches");
    notes.AddSubItem(new CMFCRibbonButton(cmd::kNoRecentSearches, u"No Recent Searches"));
    window.SendMessage(beforeShow, 0, reinterpret_cast<LPARAM>(&notes));
    ASSERT_EQ(notes.GetSubItemCount(), 1);
    EXPECT_EQ(notes.GetSubItem(0)->GetID(), 35210u);
}

TEST_F(MainWindowTest, AStoredEntryIsReadAsSixtyFourCharactersAndTheSearchedTextIsStoredWhole)
{
    Open();
    Command(cmd::kFoldersSection);
    const CString eighty(u'x', 80);
    // Written straight to the profile, because a search would go through the window's own storing.
    // Item2 is never written, which makes the gap before Item3.
    WriteProfileString(u"RecentSearch\\Events", u"Item1", eighty);
    WriteProfileString(u"RecentSearch\\Events", u"Item3", u"after a gap");
    const std::vector<CString> read = LoadRecentSearches(viewkind::kMonth);
    ASSERT_EQ(read.size(), 2u);
    // Reading cuts the 80 characters to 64. The gap at Item2 does not end the list, so Item3 is
    // still found.
    EXPECT_EQ(read[0], CString(u'x', 64));
    EXPECT_EQ(read[1], CString(u"after a gap"));
    const CString long90(u'y', 90);
    m_window->SearchText(long90);
    const std::vector<CString> stored = Stored(u"Events");
    ASSERT_EQ(stored.size(), 3u);
    // The new text is stored with all 90 characters; the limit of 64 applies only when entries are
    // read back.
    EXPECT_EQ(stored[0], long90);
    // Adding a search loads the list, puts the new text in front and writes everything back, so
    // the older entry of 80 characters is now stored as the 64 that were read.
    EXPECT_EQ(stored[1], CString(u'x', 64));
}

TEST_F(MainWindowTest, RefineAndScopeChangeThePresetOutsideASearchAndTheSearchInsideOne)
{
    CMainWnd& window = Open();
    Command(cmd::kFoldersSection);
    // Held by reference, so each later check sees the preset as the last command left it.
    CSearchItemsParams& preset = Canvas().m_preset;
    ASSERT_EQ(preset.m_fieldMask, 7);
    // Title off without a search: only the preset changes, nothing is searched.
    const size_t calls = Canvas().m_calls.size();
    Command(cmd::kSearchTitle);
    // Each field is one bit of the mask: switching the title off clears bit 1, so 7 becomes 6.
    EXPECT_EQ(preset.m_fieldMask, 6);
    EXPECT_EQ(Canvas().m_calls.size(), calls);
    EXPECT_EQ(StateOf(window, cmd::kSearchTitle).checked, 0);
    EXPECT_EQ(StateOf(window, cmd::kSearchLocation).checked, 1);
    Command(cmd::kSearchSelectedFolders); // the selected folders only
    EXPECT_EQ(preset.m_searchIn, 0);
    EXPECT_EQ(StateOf(window, cmd::kSearchSelectedFolders).checked, 1);
    EXPECT_EQ(StateOf(window, cmd::kSearchAllFolders).checked, 0);

    // The next search starts without titles.
    window.SearchText(u"dentist");
    // The running search takes its criteria from the preset when it starts, so both the mask and
    // the scope set above must appear here.
    EXPECT_EQ(Canvas().m_running.m_fieldMask, 6);
    EXPECT_EQ(Canvas().m_running.m_searchIn, 0);

    // In a search the running criteria change and are applied again; the preset stays.
    Command(cmd::kSearchNotes); // notes off
    // Notes are bit 4, so 6 becomes 2 in the running search, while the preset checked below keeps
    // its 6.
    EXPECT_EQ(Canvas().m_running.m_fieldMask, 2);
    EXPECT_EQ(Canvas().m_calls.back(), CString(u"search dentist"));
    EXPECT_EQ(preset.m_fieldMask, 6);
    EXPECT_EQ(StateOf(window, cmd::kSearchNotes).checked, 0);
    // The scope already in effect applies nothing.
    const size_t before = Canvas().m_calls.size();
    Command(cmd::kSearchSelectedFolders);
    EXPECT_EQ(Canvas().m_calls.size(), before);
    Command(cmd::kSearchAllFolders);
    EXPECT_EQ(Canvas().m_running.m_searchIn, 3);
    // Counted from before the command that had no effect, so the two scope commands together cause
    // exactly one new search.
    EXPECT_EQ(Canvas().m_calls.size(), before + 1);

    // Close Search ends it.
    Command(cmd::kCloseSearch);
    EXPECT_FALSE(Canvas().IsSearchResults());
    EXPECT_EQ(Canvas().m_calls.back(), CString(u"end search"));
}

TEST_F(MainWindowTest, SubfoldersOnlyInTheFoldersSection)
{
    CMainWnd& window = Open();
    // The commands stand for button positions, not for the sections in their names: with the
    // default order kTasksSection is the fifth button and opens the folders section, the one case
    // that expects 1.
    const struct {
        UINT section;
        int subfolders;
    } cases[] = {{cmd::kFoldersSection, 0}, {cmd::kCalendarSection, 0}, {cmd::kNotesSection, 0}, {cmd::kTasksSection, 1}};
    for (const auto& c : cases) {
        Command(c.section);
        EXPECT_EQ(StateOf(window, cmd::kSearchSubfolders).enabled, c.subfolders) << c.section;
        EXPECT_EQ(StateOf(window, cmd::kSearchSelectedFolders).enabled, 1) << c.section;
        EXPECT_EQ(StateOf(window, cmd::kSearchAllFolders).enabled, 1) << c.section;
        EXPECT_EQ(StateOf(window, cmd::kSearchNameFields).enabled, 1) << c.section;
    }
}

TEST_F(MainWindowTest, CtrlFFocusesThePanesSearchBoxFromThePaneAndTheViewHeadersOtherwise)
{
    CMainWnd& window = Open();
    // The cast to the test's own pane class gives access to m_searchBoxFocused, which counts how
    // often the pane's box was given the focus.
    auto& navigation = *dynamic_cast<CPlainNavigationBar*>(window.GetNavigationBar());
    CWnd* pane = navigation.GetPane();
    ASSERT_TRUE(pane && pane->GetSafeHwnd());
    CWnd inPane;
    // The focus goes to a child created inside the pane, so the command has to recognise a window
    // below the pane and not just the pane itself.
    ASSERT_TRUE(inPane.CreateEx(0, nullptr, u"tree", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pane, 0));
    inPane.SetFocus();
    // Confirms that the focus really moved; otherwise the command would take the view header's
    // path and the test would check the wrong case.
    ASSERT_EQ(::GetFocus(), inPane.GetSafeHwnd());
    Canvas().m_calls.clear();
    Command(cmd::kFocusSearchBox);
    EXPECT_EQ(navigation.m_searchBoxFocused, 1);
    EXPECT_TRUE(std::find(Canvas().m_calls.begin(), Canvas().m_calls.end(), CString(u"focus search box")) ==
                Canvas().m_calls.end());

    // The focus anywhere else (the canvas): the view header's box.
    Canvas().SetFocus();
    Command(cmd::kFocusSearchBox);
    // Still 1 from the first command: this time the pane's box must not be focused as well.
    EXPECT_EQ(navigation.m_searchBoxFocused, 1);
    EXPECT_TRUE(std::find(Canvas().m_calls.begin(), Canvas().m_calls.end(), CString(u"focus search box")) !=
                Canvas().m_calls.end());
    inPane.DestroyWindow();
}

TEST_F(MainWindowTest, AnEmptyTextIsNoRecentSearchAndAGapHidesNothing)
{
    WriteProfileString(u"RecentSearch\\Events", u"Item1", u"dentist");
    WriteProfileString(u"RecentSearch\\Events", u"Item2", u"");
    WriteProfileString(u"RecentSearch\\Events", u"Item3", u"budget");
    AddRecentSearch(viewkind::kMonth, CString());
    EXPECT_EQ(Stored(u"Events"), (std::vector<CString>{u"dentist", u"budget"})) << "nothing written for no text";
    EXPECT_EQ(LoadRecentSearches(viewkind::kMonth), (std::vector<CString>{u"dentist", u"budget"}));
    AddRecentSearch(viewkind::kMonth, u"lunch");
    EXPECT_EQ(Stored(u"Events"), (std::vector<CString>{u"lunch", u"dentist", u"budget"}));
    // Stored skips empty values and cannot show a gap, so the slot is read directly. With lunch in
    // front, budget is third; had the gap been kept, it would be in Item4.
    EXPECT_EQ(GetProfileString(u"RecentSearch\\Events", u"Item3"), CString(u"budget")) << "stored without the gap";
}
