// The contacts section over a real item manager session: the mode read from "LView" (any other value
// gives the cards), the same mode twice, the caption by "IPM" with one folder, and the alphabet
// bar's jump to a letter in ascending and descending order.
#include "ui/tables/TableTestHost.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/contacts/CContactsSectionManager.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ISectionManagerMaker.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

class ContactsMaker : public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const override
    {
        return section == section::kContacts ? std::make_unique<CContactsSectionManager>() : nullptr;
    }
};

class ContactsView : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousOptions = GetGlobalOptionsData();
        SetGlobalOptionsData(&m_options);
        ASSERT_TRUE(m_session.item.IsConnected()) << m_env.Log();
        m_canvas.SetSectionManagerMaker(&m_maker);
        ASSERT_TRUE(m_canvas.Create(m_host.Wnd(), ICanvasWnd::kControlId));
        ::MoveWindow(m_canvas.m_hWnd, 0, 0, 900, 500, TRUE);
    }
    void TearDown() override
    {
        m_canvas.OnConnectionChanged(FALSE, 9);
        SetGlobalOptionsData(m_previousOptions);
    }
    int DefaultFolder() { return m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact); }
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
    int MakeFolder(const char16_t* name)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kContacts;
        folder.SetName(name);
        EXPECT_EQ(m_session.item.InsertFolder(DefaultFolder(), folder), 0) << m_env.Log();
        return folder.m_uid;
    }
    CContactViewWnd* View()
    {
        return m_canvas.GetSectionManager()
                   ? dynamic_cast<CContactViewWnd*>(m_canvas.GetSectionManager()->GetActiveView())
                   : nullptr;
    }
    HRESULT ShowFolders(std::initializer_list<int> uids)
    {
        CReloadItemsParamsNEW reload;
        reload.m_section = section::kContacts;
        reload.m_folderSource = reloadfolders::kExactly;
        for (int uid : uids)
            reload.m_folders.Add(CFolderInfo(*m_session.item.GetFolderTreeStorage().FindByUid(uid)));
        return m_canvas.ReloadSection(reload, nullptr);
    }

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
    const struct {
        int stored, mode, kind;
    } cases[] = {{8, 5, 61}, {6, 6, 62}, {7, 7, 60}, {10, 10, 59}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Contacts", u"LView", c.stored);
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
        ASSERT_TRUE(View());
        EXPECT_EQ(View()->GetViewMode(), c.mode) << c.stored;
        EXPECT_EQ(View()->GetContactTable()->m_nViewKind, c.kind) << c.stored;
        ASSERT_EQ(m_canvas.ActivateSectionManager(section::kCalendar, nullptr), 0);
    }
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0);
    CContactTable* table = View()->GetContactTable();
    EXPECT_EQ(m_canvas.SetContactViewKind(10), 0);
    EXPECT_EQ(View()->GetContactTable(), table) << "the same mode twice recreates nothing";
    EXPECT_EQ(m_canvas.SetContactViewKind(7), 0);
    EXPECT_EQ(View()->GetViewMode(), 7);
    EXPECT_EQ(GetProfileInt(u"Contacts", u"LView", 0), 7u);
}

TEST_F(ContactsView, TheCaptionFollowsIpmWithOneFolder)
{
    const int friends = MakeFolder(u"Friends");
    Save(u"Weber", friends);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
    const struct {
        int ipm;
        bool two;
        const char16_t* caption;
    } cases[] = {{1, false, u"Contacts | Friends"}, {2, false, u"Friends"}, {2, true, u"Contacts"}};
    for (const auto& c : cases) {
        m_options.m_ipm = BYTE(c.ipm);
        if (c.two)
            ASSERT_EQ(ShowFolders({friends, DefaultFolder()}), 0);
        else
            ASSERT_EQ(ShowFolders({friends}), 0);
        EXPECT_EQ(m_canvas.InfoPane().GetCaption(), CString(c.caption)) << c.ipm;
    }
    EXPECT_EQ(View()->GetItemCount(), 1) << "Weber, in Friends";
}

TEST_F(ContactsView, JumpToLetterTakesTheFirstRowAtOrAfterTheLetter)
{
    for (const char16_t* name : {u"Albers", u"brandt", u"Clausen"})
        Save(name);
    WriteProfileInt(u"Contacts", u"LView", 10);
    ASSERT_EQ(m_canvas.ActivateSectionManager(section::kContacts, nullptr), 0) << m_env.Log();
    ASSERT_EQ(ShowFolders({DefaultFolder()}), 0);
    CContactTable& table = *View()->GetContactTable();
    ASSERT_EQ(table.GetVisualItemCount(), 3);
    std::vector<CString> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(table.GetVisualItem(i)->GetFieldText(fieldid::kLastName));
    EXPECT_EQ(order, (std::vector<CString>{u"Albers", u"brandt", u"Clausen"})) << "sorted by last name";
    EXPECT_EQ(table.JumpToLetter(u'b'), 1) << "b: the second";
    EXPECT_EQ(table.m_nFocusIndex, 1);
    EXPECT_EQ(table.JumpToLetter(u'd'), 2) << "after every row: the last";
    EXPECT_EQ(table.JumpToLetter(u'a'), 0);

    std::vector<CSortingColumnInfo> descending(1);
    descending[0].m_nColumn = int(fieldid::kLastName);
    descending[0].m_nDirection = kSortDescending;
    table.SetSortingColumns(descending, FALSE, TRUE);
    // Clausen, brandt, Albers: the first at or before the letter.
    EXPECT_EQ(table.JumpToLetter(u'b'), 2) << "descending: the first at or before b is Albers";
    EXPECT_EQ(table.JumpToLetter(u'd'), 0);

    table.SetSortingColumns({}, FALSE, FALSE);
    table.SetFocusIndex(1);
    EXPECT_EQ(table.JumpToLetter(u'a'), -1) << "no sorting column: nothing";
    EXPECT_EQ(table.m_nFocusIndex, 1);
}
