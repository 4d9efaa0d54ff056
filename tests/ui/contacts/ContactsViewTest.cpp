// The contacts section over a real item manager session: the mode read from "LView" (any other value
// gives the cards), the same mode twice, the caption by "IPM" with one folder, and the alphabet
// bar's jump to a letter in ascending and descending order.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCVisualManager.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/TestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "core/paths/Profile.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CCategoryObj.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CCardVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/contacts/CContactBusinessCardTable.h"
#include "ui/contacts/CContactPeopleTable.h"
#include "ui/contacts/CContactsSectionManager.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ISectionManagerMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Makes the real contacts manager for the contacts section and returns null for any other.
// Activating another section, as the first test does with the calendar, therefore leaves contacts
// without bringing up a second real section.
class ContactsMaker : public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const override
    {
        return section == section::kContacts ? std::make_unique<CContactsSectionManager>() : nullptr;
    }
};

// Each test gets its own session, host window and canvas from this fixture. The usual path is to
// save contacts, write "LView", activate the section, choose the folders with ShowFolders and then
// examine the table reached through View().
class ContactsView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The options are reached through a process-wide pointer. The old one is kept because
        // m_options dies with the fixture and must not stay installed for later tests.
        m_previousOptions = GetGlobalOptionsData();
        SetGlobalOptionsData(&m_options);
        // A fatal failure here skips the test body, but gtest still runs TearDown, so the previous
        // options are put back even without a connection.
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        // The canvas gets its section managers from this object, so it is set before any section
        // is activated.
        m_canvas.SetSectionManagerMaker(&m_maker);
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 900, 500, TRUE);
    }
    void TearDown() override
    {
        // The canvas handles the disconnect while the session, the host and m_options are all
        // still in place. The options are swapped back only afterwards.
        m_canvas.OnConnectionChanged(FALSE, 9);
        SetGlobalOptionsData(m_previousOptions);
    }
    int DefaultFolder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact); }
    // Stores a contact whose last name, "File As" text and name are all the same, so a list sorted
    // by either field has the same order. A folder of 0 means the default contacts folder. The
    // ASSERT leaves only this helper, not the calling test.
    void Save(const char16_t* last, int folder = 0)
    {
        CContactObj contact;
        contact.SetCurrentUser(u"DBA");
        contact.SetUserOwner(u"DBA");
        contact.AddUser(u"DBA");
        contact.SetFolderUid(folder ? folder : DefaultFolder());
        contact.SetFieldText(contactslot::kLastName, last);
        contact.SetFieldText(contactslot::kFileAs, last);
        contact.SetName(last);
        ASSERT_EQ(m_session.item.SaveContact(contact, 0, 0), 0) << m_env.Log();
    }
    // Creates a contacts folder under the default one and returns its uid, read from the element
    // after the insert. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    int MakeFolder(const char16_t* name)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kContacts;
        folder.SetName(name);
        EXPECT_EQ(m_session.item.InsertFolder(DefaultFolder(), folder), 0) << m_env.Log();
        return folder.m_uid;
    }
    // Gives null both when no section manager is active and when the active view is of another
    // class, so one ASSERT_TRUE covers both. It looks the view up at every call, which matters in
    // tests that switch sections.
    CContactViewWnd* View()
    {
        return m_canvas.GetSectionManager()
                   ? dynamic_cast<CContactViewWnd*>(m_canvas.GetSectionManager()->GetActiveView())
                   : nullptr;
    }
    // Reloads the contacts section with exactly the given folders and returns the canvas's result,
    // 0 on success. Every uid must exist in the folder tree, since the result of FindByUid is
    // dereferenced unchecked.
    HRESULT ShowFolders(std::initializer_list<int> uids)
    {
        CReloadItemsParamsNEW reload;
        reload.m_section = section::kContacts;
        reload.m_folderSource = reloadfolders::kExactly;
        for (int uid : uids)
            reload.m_folders.Add(CFolderInfo(*m_session.item.GetFolderTreeStorage().FindByUid(uid)));
        return m_canvas.ReloadSection(reload, nullptr);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // canvas goes before the host window, the maker and the session it points to, and the session
    // goes before the environment it was built from.
    CGlobalOptionsData m_options;
    CGlobalOptionsData* m_previousOptions = nullptr;
    SessionEnvironment m_env;
    ItemManSession m_session{m_env};
    ContactsMaker m_maker;
    tabletest::CTableHost m_host{0, 0, 900, 500};
    CCanvasWnd m_canvas{&m_session.item};
};

} // namespace

TEST_F(ContactsView, TheStoredModeChoosesTheTableAndTheSameModeTwiceRecreatesNothing)
{
    // Each row gives the stored number, the mode expected from it and the table's view kind. 8 is
    // not a known mode and ends up as 5, the cards; 6, 7 and 10 are kept as they are.
    const struct {
        int stored, mode, kind;
    } cases[] = {{8, 5, 61}, {6, 6, 62}, {7, 7, 60}, {10, 10, 59}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Contacts", u"LView", c.stored);
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
        ASSERT_TRUE(View());
        EXPECT_EQ(View()->GetViewMode(), c.mode) << c.stored;
        EXPECT_EQ(View()->GetContactTable()->m_nViewKind, c.kind) << c.stored;
        // Leaving for the calendar, for which the maker returns null, makes the next pass activate
        // contacts anew and read the newly stored mode. Without it the section would already be
        // active.
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    }
    // The last pass left 10 in the profile, so the view comes up in mode 10 and the
    // SetContactViewKind(10) below really asks for the current mode.
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
    // The address is kept to compare after the call: an unchanged pointer shows that the table was
    // not replaced.
    CContactTable* table = View()->GetContactTable();
    EXPECT_EQ(m_canvas.SetContactViewKind(10), 0);
    EXPECT_EQ(View()->GetContactTable(), table) << "the same mode twice recreates nothing";
    EXPECT_EQ(m_canvas.SetContactViewKind(7), 0);
    EXPECT_EQ(View()->GetViewMode(), 7);
    // Changing the mode also stores it. The default of 0 differs from 7, so a missing entry would
    // fail here too.
    EXPECT_EQ(GetProfileInt(u"Contacts", u"LView", 0), 7u);
}

TEST_F(ContactsView, TheCaptionFollowsIpmWithOneFolder)
{
    const int friends = MakeFolder(u"Friends");
    Save(u"Weber", friends);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
    // With one folder, 1 gives section and folder while 2 gives the folder alone. With two folders
    // no single name fits, so even 2 gives the section's name.
    const struct {
        int ipm;
        bool two;
        const char16_t* caption;
    } cases[] = {{1, false, u"Contacts | Friends"}, {2, false, u"Friends"}, {2, true, u"Contacts"}};
    for (const auto& c : cases) {
        // Set before the folders are shown, so that the reload builds the caption under the new
        // setting.
        m_options.m_ipm = BYTE(c.ipm);
        if (c.two)
            ASSERT_EQ(ShowFolders({friends, DefaultFolder()}), 0);
        else
            ASSERT_EQ(ShowFolders({friends}), 0);
        EXPECT_EQ(m_canvas.InfoPane().GetCaption(), CString(c.caption)) << c.ipm;
    }
    // The last case shows both folders. The default one is empty, so the single row comes from the
    // subfolder.
    EXPECT_EQ(View()->GetItemCount(), 1) << "Weber, in Friends";
}

TEST_F(ContactsView, JumpToLetterTakesTheFirstRowAtOrAfterTheLetter)
{
    // The lower-case "brandt" is there on purpose: a comparison by character code would put it
    // after "Clausen", so the order checked below also shows that case is ignored.
    for (const char16_t* name : {u"Albers", u"brandt", u"Clausen"})
        Save(name);
    // The mode is read when the section is activated, so it has to be stored first.
    WriteProfileInt(u"Contacts", u"LView", 10);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
    ASSERT_EQ(ShowFolders({DefaultFolder()}), 0);
    CContactTable& table = *View()->GetContactTable();
    ASSERT_EQ(table.GetVisualItemCount(), 3);
    std::vector<CString> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(table.GetVisualItem(i)->GetFieldText(fieldid::kLastName));
    EXPECT_EQ(order, (std::vector<CString>{u"Albers", u"brandt", u"Clausen"})) << "sorted by last name";
    // JumpToLetter returns the row's index and also moves the focus there; the next line checks
    // the second effect.
    EXPECT_EQ(table.JumpToLetter(u'b'), 1) << "b: the second";
    EXPECT_EQ(table.m_nFocusIndex, 1);
    // No name starts at or after d, so the search runs out and settles on the last row, index 2,
    // instead of failing.
    EXPECT_EQ(table.JumpToLetter(u'd'), 2) << "after every row: the last";
    EXPECT_EQ(table.JumpToLetter(u'a'), 0);

    // One sorting column, the last name again, now descending. The rows become Clausen 0, brandt
    // 1, Albers 2, and the test for a match turns round with the direction.
    std::vector<CSortingColumnInfo> descending(1);
    descending[0].m_nColumn = int(fieldid::kLastName);
    descending[0].m_nDirection = kSortDescending;
    table.SetSortingColumns(descending, FALSE, TRUE);
    // Clausen, brandt, Albers: the first at or before the letter.
    EXPECT_EQ(table.JumpToLetter(u'b'), 2) << "descending: the first at or before b is Albers";
    // Clausen comes before d, so the very first row already qualifies.
    EXPECT_EQ(table.JumpToLetter(u'd'), 0);

    // An empty list of columns removes the sorting, which leaves a letter nothing to be compared
    // with.
    table.SetSortingColumns({}, FALSE, FALSE);
    // The focus is put on the middle row so that the unchanged 1 below shows that a refused jump
    // does not move it.
    table.SetFocusIndex(1);
    EXPECT_EQ(table.JumpToLetter(u'a'), -1) << "no sorting column: nothing";
    EXPECT_EQ(table.m_nFocusIndex, 1);
}

// Rows without the sorting field's text (first in ascending order, last in descending) are never the
// row a letter jumps to.
TEST_F(ContactsView, JumpToLetterPassesRowsWithoutTheText)
{
    // Sorted ascending, the two contacts without a name come first: rows 0 and 1 are empty, Albers
    // is 2 and Meyer is 3.
    for (const char16_t* name : {u"", u"Albers", u"", u"Meyer"})
        Save(name);
    WriteProfileInt(u"Contacts", u"LView", 10);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
    ASSERT_EQ(ShowFolders({DefaultFolder()}), 0);
    CContactTable& table = *View()->GetContactTable();
    ASSERT_EQ(table.GetVisualItemCount(), 4);
    // The digit sorts before all letters, so the first row with a text is wanted. The result is 2
    // and not 0 because the empty rows are passed over.
    EXPECT_EQ(table.JumpToLetter(u'0'), 2) << "before every text: Albers, after the two without";
    // Albers lies before b, so the next text, Meyer in row 3, is the first at or after it.
    EXPECT_EQ(table.JumpToLetter(u'b'), 3);
    EXPECT_EQ(table.JumpToLetter(u'z'), 3) << "past every text: the last row";

    std::vector<CSortingColumnInfo> descending(1);
    descending[0].m_nColumn = int(fieldid::kLastName);
    descending[0].m_nDirection = kSortDescending;
    // The order is now Meyer 0, Albers 1, then the two empty rows 2 and 3.
    table.SetSortingColumns(descending, FALSE, TRUE);
    EXPECT_EQ(table.JumpToLetter(u'n'), 0) << "Meyer";
    // Meyer lies after b and is passed; Albers is the first at or before it.
    EXPECT_EQ(table.JumpToLetter(u'b'), 1) << "Albers";
    // An empty text would count as before "0" and give row 2. As such rows are skipped, nothing
    // matches and the jump falls back to row 0.
    EXPECT_EQ(table.JumpToLetter(u'0'), 0) << "no text at or before: the first row";
}

TEST(ContactsAlphabetBar, ShortBarsMergePairsInTheirOrder)
{
    // Reduces the buttons built for a given count to their labels, so that the merging can be
    // checked without a window.
    const auto labels = [](int count) {
        std::vector<CString> out;
        for (const auto& button : CContactsAlphabetBar::BuildButtons(count))
            out.push_back(button.label);
        return out;
    };
    // 27 is the full bar: "123" and the 26 letters, each with its own button.
    const std::vector<CString> full = labels(27);
    ASSERT_EQ(full.size(), 27u);
    EXPECT_EQ(full[0], CString(u"123"));
    EXPECT_EQ(full[1], CString(u"a"));
    EXPECT_EQ(full[26], CString(u"z"));
    // One button fewer than the full bar means one merged pair; 25 means two, and so on down to
    // 14.
    const std::vector<CString> one = labels(26);
    ASSERT_EQ(one.size(), 26u);
    EXPECT_NE(std::find(one.begin(), one.end(), CString(u"uv")), one.end()) << "uv merges first";
    const std::vector<CString> two = labels(25);
    EXPECT_NE(std::find(two.begin(), two.end(), CString(u"op")), two.end()) << "then op";
    // 14 is "123" and thirteen pairs, so every letter is merged with its neighbour, from "ab" at 1
    // to "yz" at 13.
    const std::vector<CString> shortest = labels(14);
    ASSERT_EQ(shortest.size(), 14u);
    EXPECT_EQ(shortest[1], CString(u"ab"));
    EXPECT_EQ(shortest[13], CString(u"yz"));
    // With "123" at 0 and a at 1, u stands at 21. Merging u with v does not move the buttons
    // before it, so the pair keeps that index and jumps to its first letter.
    EXPECT_EQ(CContactsAlphabetBar::BuildButtons(26)[21].first, u'u') << "uv sends u";
    EXPECT_EQ(CContactsAlphabetBar::BuildButtons(27)[0].first, u'0') << "123 sends 0";
}

TEST_F(ContactsView, AClickOnTheAlphabetBarJumpsTheList)
{
    // Sorted, these are rows 0 to 3, so the click on w must lead to row 2.
    for (const char16_t* name : {u"Albers", u"Müller", u"Weber", u"Zander"})
        Save(name);
    WriteProfileInt(u"Contacts", u"LView", 10);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
    ASSERT_EQ(ShowFolders({DefaultFolder()}), 0);
    CContactsAlphabetBar& bar = View()->GetAlphabetBar();
    ASSERT_TRUE(bar.m_hWnd);
    RECT barRect, tableRect;
    ::GetWindowRect(bar.m_hWnd, &barRect);
    ::GetWindowRect(View()->GetContactTable()->m_hWnd, &tableRect);
    // Both rectangles are in screen coordinates, so the edges of the two windows can be compared
    // directly.
    EXPECT_EQ(tableRect.left, barRect.right) << "the table beside the bar";
    EXPECT_GT(barRect.bottom - barRect.top, 300);
    const auto& buttons = bar.GetButtons();
    // The button is found by its range, not its label, because the bar's height may have merged w
    // with a neighbour.
    const auto w = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) { return b.first <= u'w' && b.last >= u'w'; });
    ASSERT_NE(w, buttons.end());
    // The centre of the button, in the bar's client coordinates, as mouse messages expect.
    const POINT at{(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
    const LPARAM where = MAKELPARAM(at.x, at.y);
    // The full sequence of press, move and release is sent; MK_LBUTTON is absent from the release
    // because the button is up by then.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, where);
    bar.SendMessage(WM_LBUTTONUP, 0, where);
    EXPECT_EQ(View()->GetContactTable()->m_nFocusIndex, 2) << "Weber";
    // Pressed on one button and released on another: nothing.
    View()->GetContactTable()->SetFocusIndex(0);
    // Row 0 has the focus now, so a jump to the letter that was pressed would show as row 2. The
    // release point lies two pixels inside the second button of the bar.
    const RECT& other = buttons[1].rect;
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(other.left + 2, other.top + 2));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(other.left + 2, other.top + 2));
    EXPECT_EQ(View()->GetContactTable()->m_nFocusIndex, 0);
}

// The simple list: rows of max(38, text) + 12 pixels spanning the client, text columns of at least 175
// pixels, the cards' own reader (the contact's colour on every row), sorted by "File As"; a letter jumps.
TEST_F(ContactsView, TheSimpleListIsOneRowPerPersonSortedByFileAs)
{
    for (const char16_t* name : {u"Weber", u"adler", u"Meyer"})
        Save(name);
    WriteProfileInt(u"Contacts", u"LView", 6);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
    ASSERT_EQ(ShowFolders({DefaultFolder()}), 0) << m_env.Log();
    // The cast doubles as a check that mode 6 created this class of table.
    auto* table = dynamic_cast<CContactPeopleTable*>(View()->GetContactTable());
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->IsPeopleTable());
    EXPECT_FALSE(table->IsReportTable());
    ASSERT_EQ(table->GetVisualItemCount(), 3);
    std::vector<CString> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(table->GetVisualItem(i)->GetFieldText(fieldid::kFileAs));
    // "adler" comes before "Meyer" although it is in lower case, so this sort ignores case as
    // well.
    EXPECT_EQ(order, (std::vector<CString>{u"adler", u"Meyer", u"Weber"}));
    // Only a lower bound, since a taller font makes the rows higher than 38 + 12 = 50.
    EXPECT_GE(table->m_nRowHeight, 38 + 12);
    RECT client{}, row{};
    ::GetClientRect(table->m_hWnd, &client);
    table->GetVisualItemRect(table->GetVisualItem(1), row);
    EXPECT_EQ(row.right - row.left, client.right - client.left) << "a row spans the client";
    EXPECT_EQ(row.bottom - row.top, table->m_nRowHeight);
    for (int i = 0; i < 3; ++i) {
        const auto* card = static_cast<const CCardVisualItem*>(table->GetVisualItem(i));
        ASSERT_TRUE(card->IsCardItem());
        // Save sets no colour, so the one found here was given to the contact without the test's
        // help.
        EXPECT_NE(card->m_pictureColor, 0xFF000000u) << "every stored contact has its colour";
    }
    EXPECT_EQ(table->JumpToLetter(u'm'), 1);
    // The 175 pixels are the least width at 96 DPI and scale with it: at 144 DPI they are 262.5,
    // rounded to 263. The wider clients at 1000 and 2000 go beyond that minimum.
    const struct {
        int width, dpi, column;
    } columns[] = {{400, 96, 175}, {700, 96, 175}, {1000, 96, 241}, {600, 144, 263}, {2000, 144, 486}};
    for (const auto& c : columns)
        EXPECT_EQ(CContactPeopleTable::TextColumnWidth(c.width, c.dpi), c.column) << c.width << " " << c.dpi;
}

// The cards: a grid by the card width, rows of cards scrolled whole, the columns growing past what the
// width beside the scroll bar holds only when every card then fits; arrows move by a card and a row.
TEST_F(ContactsView, BusinessCardsFillRowsAndTheArrowsWalkTheGrid)
{
    // Cards here are 253 by 150. In the third case 500 holds one column and 500 + 17 two, but
    // eight cards in two columns need four rows, 600 pixels, more than the 450 there are. Six
    // cards need three rows, exactly 450, which still counts as fitting.
    const struct {
        int usable, scrollBar, height, cards, columns;
    } grids[] = {
        {100, 0, 500, 5, 1},    // narrower than a card: still one
        {520, 0, 500, 5, 2},    // two whole cards
        {500, 17, 450, 8, 1},   // the scroll bar's width would make two, but eight do not fit then
        {500, 17, 450, 6, 2},   // ... and six do: the larger count
    };
    for (const auto& g : grids)
        EXPECT_EQ(CContactBusinessCardTable::ColumnsFor(g.usable, 253, g.scrollBar, g.height, 150, g.cards), g.columns)
            << g.usable << " " << g.cards;

    for (const char16_t* name : {u"Adler", u"Becker", u"Fischer", u"Hoffmann", u"Klein", u"Meyer", u"Schulz"})
        Save(name);
    WriteProfileInt(u"Contacts", u"LView", 5);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
    ASSERT_EQ(ShowFolders({DefaultFolder()}), 0) << m_env.Log();
    auto* cards = dynamic_cast<CContactBusinessCardTable*>(View()->GetContactTable());
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->GetVisualItemCount(), 7);
    const int columns = cards->GetColumnCount();
    // The count is not fixed to a number; the checks below are computed from it. They need at
    // least two columns, so that the second card stands beside the first.
    ASSERT_GE(columns, 2) << "900 pixels hold more than one card";
    // Rounds up, so a partly filled last row counts: seven cards in three columns make (7 + 2) / 3
    // = 3 rows.
    EXPECT_EQ(cards->GetRowCount(), (7 + columns - 1) / columns);
    const SIZE card = cards->GetCardSize();
    // The width follows from the height in the proportion 253 to 150, with the fraction dropped.
    EXPECT_EQ(card.cx, card.cy * 253 / 150);
    RECT first{}, second{}, below{};
    cards->GetVisualItemRect(cards->GetVisualItem(0), first);
    cards->GetVisualItemRect(cards->GetVisualItem(1), second);
    // The card whose index equals the column count is the first one of the second row, directly
    // below card 0.
    cards->GetVisualItemRect(cards->GetVisualItem(columns), below);
    EXPECT_EQ(first.left, 12);
    EXPECT_EQ(first.top, 12);
    EXPECT_EQ(second.left - first.left, card.cx);
    EXPECT_EQ(below.top - first.top, card.cy);
    EXPECT_EQ(below.left, first.left);
    // A click on the second card selects it; Right, Down and Up walk the grid.
    const LPARAM at = MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    ::SendMessageW(cards->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(cards->m_hWnd, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(cards->m_nFocusIndex, 1);
    cards->MoveFocusByKey(VK_RIGHT);
    EXPECT_EQ(cards->m_nFocusIndex, 2);
    cards->MoveFocusByKey(VK_DOWN);
    // Down adds a whole row. With three columns 2 becomes 5; with five it would be 7, past the
    // end, so the focus stops at the last card, 6.
    EXPECT_EQ(cards->m_nFocusIndex, std::min(2 + columns, 6));
    cards->MoveFocusByKey(VK_END);
    EXPECT_EQ(cards->m_nFocusIndex, 6);
    cards->MoveFocusByKey(VK_HOME);
    EXPECT_EQ(cards->m_nFocusIndex, 0);
    // The keys move the selection along with the focus.
    EXPECT_TRUE(cards->GetVisualItem(0)->HasState(visualstate::kSelected));
    // Hoffmann is the fourth of the sorted names, index 3.
    EXPECT_EQ(cards->JumpToLetter(u'h'), 3);

    // A contact saved elsewhere comes in by the broadcast as a card with its colour.
    CContactObj zimmer;
    // Filled in by hand instead of by Save, because the test needs a colour of its own and the
    // object itself for the broadcast below.
    zimmer.SetCurrentUser(u"DBA");
    zimmer.SetUserOwner(u"DBA");
    zimmer.AddUser(u"DBA");
    zimmer.SetFolderUid(DefaultFolder());
    zimmer.SetFieldText(contactslot::kLastName, u"Zimmer");
    zimmer.SetFieldText(contactslot::kFileAs, u"Zimmer");
    zimmer.SetName(u"Zimmer");
    zimmer.SetPictureColor(0x274F9C);
    ASSERT_EQ(m_session.item.SaveContact(zimmer, 0, 0), 0) << m_env.Log();
    // The save comes first, so the copy put into the broadcast is made from the object as it was
    // stored. The view is then told directly, with no reload of the folders.
    CUpdateObjectsParams saved(updateop::kSaved, 0, 0);
    saved.m_items.Add(new CContactObj(zimmer));
    View()->OnItemsChanged(saved);
    // The new card is looked for by its text, so this check does not depend on where it was
    // placed.
    const CBaseVisualItem* added = nullptr;
    for (int i = 0; i < cards->GetVisualItemCount(); ++i)
        if (cards->GetVisualItem(i)->GetFieldText(fieldid::kFileAs) == u"Zimmer")
            added = cards->GetVisualItem(i);
    ASSERT_TRUE(added) << "the saved contact joined the cards";
    ASSERT_TRUE(added->IsCardItem());
    EXPECT_EQ(static_cast<const CCardVisualItem*>(added)->m_pictureColor, 0x274F9Cu);
}

// A card draws its categories as squares of their colours beside the name, except in a folder of a
// Google account, where the categories stand for the account's contact groups and get no squares.
TEST_F(ContactsView, CardsShowCategorySquaresOutsideGoogleFoldersOnly)
{
    // An uncommon colour, so that pixels of exactly this value can be taken for the category's
    // square.
    constexpr COLORREF kGreen = RGB(0x12, 0xC4, 0x5A);
    CCategoryObj category;
    category.SetName(u"Garden club");
    category.m_flags = categoryflag::kForContacts;
    category.m_background = kGreen;
    category.m_text = RGB(255, 255, 255);
    // Saved first and then reloaded, so that the session knows the category before contacts refer
    // to its uid.
    ASSERT_EQ(m_session.item.GetDbManager().SaveCategories(category, 0), 0) << m_env.Log();
    ASSERT_EQ(m_session.item.ReloadCategories(), 0) << m_env.Log();
    const int google = MakeFolder(u"Google mirror");
    // Set on the tree's node in memory only, and before ShowFolders, which builds its folder infos
    // from these nodes.
    m_session.item.GetFolderTreeStorage().FindByUid(google)->m_rootType = folderroot::kGoogle;
    // Like the fixture's Save, but with the category attached. Both contacts carry the same one,
    // so only the folder can account for a difference in the drawing.
    const auto save = [&](const char16_t* last, int folder) {
        CContactObj contact;
        contact.SetCurrentUser(u"DBA");
        contact.SetUserOwner(u"DBA");
        contact.AddUser(u"DBA");
        contact.SetFolderUid(folder);
        contact.SetFieldText(contactslot::kLastName, last);
        contact.SetFieldText(contactslot::kFileAs, last);
        contact.SetName(last);
        contact.GetCategories().Add(category.m_uid);
        ASSERT_EQ(m_session.item.SaveContact(contact, 0, 0), 0) << m_env.Log();
    };
    save(u"Adler", DefaultFolder());
    save(u"Zeller", google);
    WriteProfileInt(u"Contacts", u"LView", 5);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
    ASSERT_EQ(ShowFolders({DefaultFolder(), google}), 0) << m_env.Log();
    auto* cards = dynamic_cast<CContactBusinessCardTable*>(View()->GetContactTable());
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->GetVisualItemCount(), 2);
    // Counts the pixels of exactly the category's colour within one card. It first checks that the
    // card has the category, so that a count of 0 means the squares were left out and not that the
    // data was missing.
    const auto greenPixels = [&](int index) {
        const CBaseVisualItem* card = cards->GetVisualItem(index);
        EXPECT_GE(card->m_categories.Find(category.m_uid), 0) << "the card carries the category either way";
        RECT rect{};
        cards->GetVisualItemRect(card, rect);
        const std::vector<COLORREF> pixels = testsupport::WindowPixels(cards->m_hWnd, rect);
        return std::count(pixels.begin(), pixels.end(), kGreen);
    };
    // Fixes which card is which before the counting: Adler from the default folder is 0, so Zeller
    // from the other is 1.
    ASSERT_EQ(cards->GetVisualItem(0)->GetFieldText(fieldid::kFileAs), CString(u"Adler"));
    EXPECT_GT(greenPixels(0), 20) << "a local contact shows its category's square";
    EXPECT_EQ(greenPixels(1), 0) << "a Google contact shows none";
}

// Pictures for the eye in build/look/contacts: the List, Phone List, Simple and Cards looks over contacts
// with Greek and Japanese names, the alphabet bar beside them, at 96 and 144 DPI in three themes; goldens
// of the cards in white and dark at 96 DPI.
TEST(ContactsViewLook, TheListsInEveryThemeAndDpi)
{
    // This test does not use the fixture, so it makes its own session and, below, a new host and
    // canvas for every picture.
    SessionEnvironment env;
    ItemManSession session(env);
    ASSERT_TRUE(session.item.IsConnected()) << env.Log();
    RegisterUiImageResources();
    InitDateTimeFormats();
    const struct {
        const char16_t *first, *last, *company, *mobile;
        DWORD color; // fixed, so the goldens hold (a stored contact's colour is otherwise drawn by chance)
    } people[] = {{u"Anna", u"Weber", u"Acme GmbH", u"+49 170 1234567", 0x3427FF},
                  {u"Αικατερίνη", u"Παπαδοπούλου", u"Ελληνικά Τρόφιμα", u"+30 694 123 4567", 0x006CEF},
                  {u"花子", u"山田", u"株式会社サンプル", u"090-1234-5678", 0x636E8D},
                  {u"Jean-Baptiste", u"Lemaire-Dufresne", u"Compagnie générale des eaux de la ville", u"", 0xFF7700}};
    for (const auto& p : people) {
        CContactObj contact;
        contact.SetCurrentUser(u"DBA");
        contact.SetUserOwner(u"DBA");
        contact.AddUser(u"DBA");
        contact.SetFolderUid(session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
        contact.SetFieldText(contactslot::kFirstName, p.first);
        contact.SetFieldText(contactslot::kLastName, p.last);
        contact.SetFieldText(contactslot::kCompany, p.company);
        // The names and the company are set before this, because the "File As" text and the full
        // name are built from the contact's own fields.
        contact.SetFieldText(contactslot::kFileAs, contact.BuildFileAsName(TRUE));
        contact.SetName(contact.BuildFullName());
        contact.SetPictureColor(p.color);
        // The last person has no mobile number and gets no phone entry at all, so the pictures
        // also cover a contact without a phone.
        if (*p.mobile)
            contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, p.mobile));
        ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0) << env.Log();
    }
    ContactsMaker maker;
    // The name goes into the picture's file name, the base colour into the profile.
    struct Theme {
        const char* name;
        COLORREF base;
    };
    for (const Theme& theme : {Theme{"white", 0xFFFFFF}, Theme{"dark", 0}, Theme{"majorelle", RGB(96, 80, 220)}})
        for (const int dpi : {96, 144}) {
            // The order matters here: DPI and base colour are set before the visual manager is
            // created and the resources and colours are loaded, so that all of these are made for
            // the current theme and scale.
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
            // Called for its effect: MFC creates the manager on the first request, here of the
            // class just set.
            CMFCVisualManager::GetInstance();
            LoadUiResources();
            LoadSettingsColors();
            for (const auto& [mode, what] : {std::pair{10, "list"}, std::pair{7, "phone-list"}, std::pair{6, "simple"},
                                             std::pair{5, "cards"}}) {
                WriteProfileInt(u"Contacts", u"LView", mode);
                // Sizes are given for 96 DPI and scaled, so at 144 the width of 900 becomes 1350
                // and the layout keeps its proportions.
                tabletest::CTableHost host{0, 0, MulDiv(900, dpi, 96), MulDiv(420, dpi, 96)};
                CCanvasWnd canvas(&session.item);
                canvas.SetSectionManagerMaker(&maker);
                ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
                ::MoveWindow(canvas.m_hWnd, 0, 0, MulDiv(900, dpi, 96), MulDiv(420, dpi, 96), TRUE);
                ASSERT_EQ(canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
                const std::string name =
                    std::string("contacts/contacts-") + what + "-" + theme.name + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath(name))) << name;
                // Goldens guard the cards' drawing in the white and the dark theme.
                if (mode == 5 && dpi == 96 && theme.base != RGB(96, 80, 220)) {
                    // Reads back the picture just written, so the golden is compared with the same
                    // file a person would look at.
                    cairo_surface_t* picture = cairo_image_surface_create_from_png(testsupport::LookPath(name).c_str());
                    const std::string golden = std::string("contacts-cards-") + theme.name + "-96.png";
                    EXPECT_LE(testsupport::CompareWithGolden(picture, golden, 8), 200) << golden;
                    // The surface belongs to the caller and has to be released here.
                    cairo_surface_destroy(picture);
                }
                // Sent while host and canvas still exist; both go at the end of this pass, the
                // canvas first.
                canvas.OnConnectionChanged(FALSE, 9);
            }
            // The alphabet bar at three heights: every letter with "123", the pairs merged to 26, and
            // the thirteen pairs of a short window.
            for (const auto& [height, what] : {std::pair{760, "tall"}, std::pair{620, "medium"}, std::pair{330, "short"}}) {
                WriteProfileInt(u"Contacts", u"LView", 10);
                tabletest::CTableHost host{0, 0, MulDiv(520, dpi, 96), MulDiv(height, dpi, 96)};
                CCanvasWnd canvas(&session.item);
                canvas.SetSectionManagerMaker(&maker);
                ASSERT_TRUE(canvas.Create(host.Wnd(), ICanvasWnd::kControlId));
                ::MoveWindow(canvas.m_hWnd, 0, 0, MulDiv(520, dpi, 96), MulDiv(height, dpi, 96), TRUE);
                ASSERT_EQ(canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
                const std::string name = std::string("navigation/folders-alphabet-") + what + "-" + theme.name + "-" +
                                         std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(host.Hwnd(), testsupport::LookPath(name))) << name;
                canvas.OnConnectionChanged(FALSE, 9);
            }
            // Removes the manager so that the next pass creates a new one under its own DPI and
            // base colour.
            CMFCVisualManager::DestroyInstance();
        }
    // The DPI setting outlives this test, so it is put back to 96 for those that follow.
    SetScreenDpi(96, 96);
}
