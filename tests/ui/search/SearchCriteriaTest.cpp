// The criteria bar of the advanced search window over a real session: the kinds of the "Look for" list,
// the fields offered per kind, the scope a root or a folder gives (and "Search subfolders" forced and
// freed), the refusals (nothing to search for, an end date before the start), the recent texts
// (without regard to case, at most 15, 64 characters kept, none empty) surviving a restart, the
// starting kind, and the "All items" results over every kind.
#include "core/paths/Profile.h"
#include "dbman/SessionTestSupport.h"
#include "framework/ControlMessages.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "support/items/EventTestSupport.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/search/CSearchDialogBarControls.h"
#include "ui/search/CSearchManager.h"
#include "ui/search/CSearchPaneWnd.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// CB_SETCURSEL sends the parent no notification, so the CBN_SELENDOK that a pick from the list
// would raise is sent to the bar by hand. The index is a position in the list, not the item data
// behind it.
void Choose(CSearchDialogBarControls& bar, CComboBox& combo, int index)
{
    combo.SetCurSel(index);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELENDOK), LPARAM(combo.m_hWnd));
}

// Collects the item data in list order, so comparing with a literal vector checks the order of the
// entries as well as which ones are offered.
std::vector<int> Values(const CComboBox& combo)
{
    std::vector<int> values;
    for (int i = 0; i < combo.GetCount(); ++i)
        values.push_back(int(combo.GetItemData(i)));
    return values;
}

// Gives -1 when nothing is selected, so GetItemData is not called with an invalid index.
int Selected(const CComboBox& combo)
{
    return combo.GetCurSel() >= 0 ? int(combo.GetItemData(combo.GetCurSel())) : -1;
}

class SearchCriteriaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        m_manager.SetItemManager(&m_session.item);
        // The folder tree source is shared beyond this fixture, so the one in force is kept here
        // and TearDown puts it back. It is set before any test opens the window, whose folder
        // field looks its folders up there.
        m_previousSource = SetFolderTreeSource(&m_session.item.GetFolderTreeStorage(), nullptr);
    }
    void TearDown() override
    {
        // The window closes while this session's tree is still the source; only then is the
        // earlier source restored.
        m_manager.CloseWindow();
        SetFolderTreeSource(m_previousSource.tree, m_previousSource.stamp);
    }
    // Uses EXPECT because ASSERT macros need a void function. A window that failed to open would
    // still be dereferenced on the next line.
    CSearchDialogBarControls& Open()
    {
        EXPECT_TRUE(m_manager.OpenWindow());
        return m_manager.GetWindow()->Criteria();
    }
    // A bar reference taken before this call belongs to the closed window. Tests must fetch the
    // new one through Bar() afterwards.
    void Reopen()
    {
        m_manager.CloseWindow();
        Open();
    }
    CSearchDialogBarControls& Bar() { return m_manager.GetWindow()->Criteria(); }
    std::vector<CString> BoxTexts() const
    {
        std::vector<CString> texts;
        for (const auto& box : const_cast<SessionEnvironment&>(m_env).Boxes().Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // The order of these members matters: the session is built from the environment, and the
    // manager holds a pointer to the session's item manager. Destruction runs in reverse, so the
    // manager goes first.
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    CSearchManager m_manager;
    FolderTreeSource m_previousSource;
};

} // namespace

TEST_F(SearchCriteriaTest, TheLookForListMapsToTheKindsAndEachKindOffersItsFields)
{
    CSearchDialogBarControls& bar = Open();
    EXPECT_EQ(bar.GetKind(), searchkind::kAll) << "\"L4\" 0 starts with all kinds";
    const int kinds[] = {searchkind::kAll, searchkind::kContacts, searchkind::kEvents, searchkind::kNotes, searchkind::kTasks};
    // Runs downwards because the bar starts at position 0: each choice is then a real change, and
    // the loop ends back at all kinds.
    for (int index = 4; index >= 0; --index) {
        Choose(bar, bar.KindCombo(), index);
        EXPECT_EQ(bar.GetKind(), kinds[index]) << index;
    }
    Choose(bar, bar.KindCombo(), 1);
    EXPECT_EQ(Values(bar.FieldCombo()), (std::vector<int>{0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x4, 0x400, 0x800}));
    EXPECT_EQ(Values(bar.DateFieldCombo()), (std::vector<int>{0, 1, 2}));
    Choose(bar, bar.KindCombo(), 4);
    EXPECT_EQ(Values(bar.DateFieldCombo()), (std::vector<int>{0, 3, 5, 1, 2}));
    EXPECT_FALSE(bar.PeriodCombo().IsWindowEnabled()) << "no date field, no period";
    // Position 2 of the task dates is the entry with item data 5, not 2, as the list above shows.
    Choose(bar, bar.DateFieldCombo(), 2);
    EXPECT_TRUE(bar.PeriodCombo().IsWindowEnabled());
    // Position 4 is "between", which needs both dates; position 1, chosen next, needs only the
    // first, so the second field must hide again.
    Choose(bar, bar.PeriodCombo(), 4);
    EXPECT_TRUE(bar.ToDate().IsWindowVisible());
    Choose(bar, bar.PeriodCombo(), 1);
    EXPECT_TRUE(bar.FromDate().IsWindowVisible());
    EXPECT_FALSE(bar.ToDate().IsWindowVisible());
}

TEST_F(SearchCriteriaTest, ARootForcesSubfoldersAFolderOfTheKindFreesItAndEachKindKeepsItsField)
{
    CSearchDialogBarControls& bar = Open();
    Choose(bar, bar.KindCombo(), 2); // events
    EXPECT_TRUE(bar.IsSubfoldersForced()) << "no folder chosen: every folder";
    CDbTreeFolderStorage& tree = m_session.item.GetFolderTreeStorage();
    const CDbTreeFolderElem* calendar = tree.GetDefaultFolder(foldertype::kEvents, false);
    ASSERT_NE(calendar, nullptr);
    bar.FolderCombo().SelectFolder(calendar->m_uid);
    bar.OnFolderChanged();
    // Unchecked while the box is free. The root then forces it to 1, and returning to the calendar
    // must bring back this 0, so the forced value may not overwrite the user's.
    bar.SubfoldersCheck().SetCheck(0);
    const CDbTreeFolderElem* root = calendar->GetParent();
    // Climbs from the calendar to the root entry above it; running out of parents leaves null,
    // which the assertion below catches.
    while (root && root->m_kind != folderkind::kRootEntry)
        root = root->GetParent();
    ASSERT_NE(root, nullptr);
    bar.FolderCombo().SelectFolder(root->m_uid);
    bar.OnFolderChanged();
    EXPECT_TRUE(bar.IsSubfoldersForced());
    EXPECT_EQ(bar.SubfoldersCheck().GetCheck(), 1);
    EXPECT_FALSE(bar.SubfoldersCheck().IsWindowEnabled());
    bar.FolderCombo().SelectFolder(calendar->m_uid);
    bar.OnFolderChanged();
    EXPECT_FALSE(bar.IsSubfoldersForced());
    EXPECT_EQ(bar.SubfoldersCheck().GetCheck(), 0) << "the user's own state comes back";

    bar.TextCombo().SetWindowText(u"review");
    CSearchItemsParams request;
    ASSERT_TRUE(bar.BuildSearchParams(request));
    // One folder without its subfolders gives 0 here and that folder alone in the list; with no
    // folder chosen the value is 3, as the contacts request below shows.
    EXPECT_EQ(request.m_searchIn, 0);
    ASSERT_EQ(request.m_folders.GetSize(), 1);
    EXPECT_EQ(request.m_folders[0].m_uid, calendar->m_uid);

    Choose(bar, bar.FieldCombo(), 1); // location
    Choose(bar, bar.KindCombo(), 1);  // contacts: the scope is all folders again
    EXPECT_EQ(bar.FolderCombo().GetFolder(), 0);
    CSearchItemsParams contacts;
    // "review" is still in the text box after the change of kind, so this request has something to
    // search for.
    ASSERT_TRUE(bar.BuildSearchParams(contacts));
    EXPECT_EQ(contacts.m_searchIn, 3);
    EXPECT_EQ(contacts.m_kind, searchkind::kContacts);
    Reopen();
    Choose(Bar(), Bar().KindCombo(), 2);
    // Position 1 chosen for events earlier has item data 0x2. It survives both the switch to
    // contacts and the reopening, so the field is remembered per kind outside the window.
    EXPECT_EQ(Selected(Bar().FieldCombo()), 0x2) << "events keep their field";
}

TEST_F(SearchCriteriaTest, NothingToSearchForAndAnEndBeforeTheStartAreRefused)
{
    CSearchDialogBarControls& bar = Open();
    CSearchItemsParams request;
    EXPECT_FALSE(bar.BuildSearchParams(request));
    Choose(bar, bar.KindCombo(), 2);
    Choose(bar, bar.DateFieldCombo(), 1); // start
    Choose(bar, bar.PeriodCombo(), 4);    // between
    bar.FromDate().SetTime(COleDateTime(2031, 5, 6, 0, 0, 0));
    bar.ToDate().SetTime(COleDateTime(2031, 5, 5, 0, 0, 0));
    EXPECT_FALSE(bar.BuildSearchParams(request));
    // Equal dates are the boundary: 6 May to 5 May is refused, 6 May to 6 May is accepted.
    bar.ToDate().SetTime(COleDateTime(2031, 5, 6, 0, 0, 0));
    ASSERT_TRUE(bar.BuildSearchParams(request)) << "a date-only search on one day runs";
    EXPECT_EQ(request.m_dateField, 3);
    EXPECT_EQ(request.m_dateCondition, 4);
    const std::vector<CString> boxes = BoxTexts();
    // Three builds but two boxes: each refusal shows one, the accepted search none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], CString(u"Please enter a text you would like to search for or specify additional conditions."));
    EXPECT_EQ(boxes[1], CString(u"The end date cannot be less than the start date."));
}

TEST_F(SearchCriteriaTest, RecentTextsIgnoreCaseKeepFifteenOf64CharactersAndSurviveADateOnlySearch)
{
    CSearchDialogBarControls& bar = Open();
    for (const char16_t* text : {u"dentist", u"review", u"DENTIST"})
        bar.AddRecentText(text);
    EXPECT_EQ(bar.GetRecentTexts(), (std::vector<CString>{u"review", u"DENTIST"})) << "the older entry gives way";
    // Two texts are already kept, so 15 more make 17 and the cap drops "review" and "DENTIST",
    // leaving "text 0" to "text 14".
    for (int i = 0; i < 15; ++i) {
        CString text;
        text.Format(u"text %d", i);
        bar.AddRecentText(text);
    }
    EXPECT_EQ(bar.GetRecentTexts().size(), 15u);
    EXPECT_EQ(bar.GetRecentTexts().front(), CString(u"text 0")) << "the oldest two dropped";
    const CString longText(u'x', 100);
    bar.TextCombo().SetWindowText(longText);
    CSearchItemsParams request;
    // Building the request also records the text. The request carries all 100 characters, while
    // the recent list keeps the first 64 and stays at 15 by dropping its oldest.
    ASSERT_TRUE(bar.BuildSearchParams(request));
    EXPECT_EQ(request.m_searchText.GetLength(), 100) << "searched in full";
    EXPECT_EQ(bar.GetRecentTexts().back().GetLength(), 64);
    // A search by date alone adds nothing empty: the texts before it are still there after a restart.
    bar.TextCombo().SetWindowText(u"");
    Choose(bar, bar.DateFieldCombo(), 1);
    Choose(bar, bar.PeriodCombo(), 1);
    ASSERT_TRUE(bar.BuildSearchParams(request));
    Reopen();
    EXPECT_EQ(Bar().GetRecentTexts().size(), 15u);
    // The count alone would not reveal an added empty text, since the cap holds it at 15; the last
    // entry would then have length 0 instead of 64.
    EXPECT_EQ(Bar().GetRecentTexts().back().GetLength(), 64);
}

TEST_F(SearchCriteriaTest, TheStartingKindFollowsL4)
{
    // Rule 1 goes by the last kind and rule 2 by the folder type, while rule 0 ignores both:
    // folder type 3 gives events under rule 2 but all kinds under rule 0.
    const struct { int rule, last, folderType, kind; } cases[] = {
        {1, 5, 0, searchkind::kNotes}, {1, 2, 0, searchkind::kAll},       {2, 0, -1, searchkind::kContacts},
        {2, 0, 9, searchkind::kTasks}, {2, 0, 8, searchkind::kNotes},     {2, 0, 0, searchkind::kAll},
        {0, 4, 3, searchkind::kAll},   {2, 0, 3, searchkind::kEvents},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSearchDialogBarControls::StartingKind(c.rule, c.last, c.folderType), c.kind) << c.rule << " " << c.folderType;
}

TEST_F(SearchCriteriaTest, AllItemsFindsEveryKind)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(u"Harbour cleanup");
    eventtest::SetTimed(event, COleDateTime(2031, 5, 6, 9, 0, 0), COleDateTime(2031, 5, 6, 10, 0, 0), eventtest::UtcZone());
    ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetUserOwner(u"DBA");
    contact.AddUser(u"DBA");
    contact.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    contact.SetFieldText(contactslot::kLastName, u"Harbourmaster");
    contact.SetName(u"Ines Harbourmaster");
    ASSERT_EQ(m_session.item.SaveContact(contact, 0, 0), 0);
    Open();
    CSearchPaneWnd& window = *m_manager.GetWindow();
    EXPECT_EQ(window.GetSearchKind(), searchkind::kAll);
    // Lower case on purpose: it has to match "Harbour" in the event's name and the beginning of
    // "Harbourmaster" in the contact.
    window.SetSearchText(u"harbour");
    ASSERT_EQ(window.Search(TRUE), 0) << m_env.Log();
    ASSERT_EQ(window.View().GetItemCount(), 2);
    std::vector<CString> titles;
    for (int i = 0; i < 2; ++i)
        titles.push_back(window.View().GetSearchTable()->GetVisualItem(i)->GetDisplayText());
    // Sorted so that the check doesn't depend on the order of the results; the space puts "Harbour
    // cleanup" before "Harbourmaster". The contact is listed by its last name, not by the full
    // name set above.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<CString>{u"Harbour cleanup", u"Harbourmaster"}));
    EXPECT_EQ(window.GetWindowText(), CString(u"Found 2 items | Advanced Search"));
}
