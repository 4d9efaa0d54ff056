// The categories page and the custom fields dialog over a database made by the program's creation
// code: the thirteen predefined categories in their colours, Restore, a delete another user already
// made, a drag that stores the dropped order, a read-only database; renames of custom fields carried
// into the stored column layouts.
#include "ui/options/OptionsSession.h"

#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "items/CCustomColumnMan.h"
#include "platform/window/WindowMessages.h"
#include "procs/CDbCustomFieldStore.h"
#include "support/framework/DialogAnswerer.h"
#include "ui/controls/CDragListCtrl.h"
#include "ui/options/CCustomColumnsDlg.h"
#include "ui/options/COptionsMainDlg.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so the session and the dialog are constructed
// afresh and one test's edits to the rows do not carry over in them.
class OptionsCategories : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the window goes while the
    // session it works on is still there. The handle is tested because the custom field tests
    // never create this dialog and the drag test destroys it itself.
    ~OptionsCategories() override
    {
        if (m_dialog.GetSafeHwnd())
            m_dialog.DestroyWindow();
    }
    // Creates the dialog modeless, so the test goes on at once and can call the page directly.
    // Page index 3 is the categories page. EXPECT stands here because gtest's ASSERT macros return
    // without a value and do not compile in a function that returns a reference.
    COptionsCategoriesPage& OpenPage(int tab)
    {
        EXPECT_TRUE(m_dialog.Create(COptionsMainDlg::kTemplateId, nullptr));
        m_dialog.ShowPage(3);
        m_dialog.m_categoriesPage.SelectTab(tab);
        return m_dialog.m_categoriesPage;
    }
    // Copies the names in row order, so a list taken before a change can still be compared after
    // it, when the category pointers may be stale.
    std::vector<CString> Names(const COptionsCategoriesPage& page)
    {
        std::vector<CString> names;
        for (const CCategoryObj* category : page.GetRows())
            names.push_back(category->GetName());
        return names;
    }

    // Must stay declared before the dialog: members are initialised in declaration order, and
    // m_dialog's initialiser takes s.host.
    optionstest::OptionsSession s;
    COptionsMainDlg m_dialog{s.host, nullptr};
};

} // namespace

TEST_F(OptionsCategories, TheDatabaseStartsWithThirteenAndImportantLabelsEveryKindWhiteOnRed)
{
    COptionsCategoriesPage& page = OpenPage(1); // Events
    int total = 0;
    // A category that labels several kinds is counted once on each tab it appears on. That is why
    // the tabs add up to 27 while the manager holds 13 objects. The loop leaves the page on tab 3,
    // so the selected row checked at the end is that tab's.
    for (int tab = 0; tab < 4; ++tab) {
        page.SelectTab(tab);
        const std::vector<CString> names = Names(page);
        EXPECT_NE(std::find(names.begin(), names.end(), CString(u"Important")), names.end()) << tab;
        total += int(names.size());
    }
    EXPECT_EQ(s.session.item.GetCategoryMan().GetCount(), 13);
    EXPECT_EQ(total, 5 + 10 + 5 + 7) << "contacts, events, notes, tasks";
    const CCategoryObj* important = s.session.item.GetCategoryMan().GetAt(
        s.session.item.GetCategoryMan().FindIndexByName(u"Important"));
    ASSERT_NE(important, nullptr);
    EXPECT_EQ(important->m_text, RGB(255, 255, 255));
    EXPECT_EQ(important->m_background, RGB(255, 0, 0));
    EXPECT_EQ(page.GetSelectedRow(), 0);
}

TEST_F(OptionsCategories, RestoreBringsBackOnlyMissingNamesAndFlagsNothingWhenAllExist)
{
    COptionsCategoriesPage& page = OpenPage(1);
    // The answer is queued first because OnRestore asks its question and uses the reply within the
    // same call.
    s.env.Boxes().QueueReply(IDOK);
    page.OnRestore();
    EXPECT_FALSE(page.m_bCategoriesChanged) << "all thirteen exist";
    EXPECT_EQ(s.session.item.GetCategoryMan().GetCount(), 13);

    const int sport = s.session.item.GetCategoryMan().FindIndexByName(u"Sport");
    // The category goes in two steps: DeleteCategory takes it out of the database, and
    // RemoveCategory out of the manager in memory. The second step reads the uid through the index
    // found earlier, so it has to come before anything that would shift the indexes.
    ASSERT_EQ(s.session.item.DeleteCategory(int(s.session.item.GetCategoryMan().GetAt(sport)->m_uid)), S_OK);
    s.session.item.GetCategoryMan().RemoveCategory(s.session.item.GetCategoryMan().GetAt(sport)->m_uid);
    s.env.Boxes().QueueReply(IDOK);
    page.OnRestore();
    EXPECT_TRUE(page.m_bCategoriesChanged);
    // Reading the categories again makes the count of 13 a statement about the database, not just
    // about the objects Restore left in memory.
    ASSERT_EQ(s.session.item.ReloadCategories(), S_OK);
    EXPECT_EQ(s.session.item.GetCategoryMan().GetCount(), 13);
    const std::vector<CString> names = Names(page);
    EXPECT_NE(std::find(names.begin(), names.end(), CString(u"Sport")), names.end());
}

TEST_F(OptionsCategories, DeletingACategoryAnotherUserDeletedStillRemovesItsRow)
{
    COptionsCategoriesPage& page = OpenPage(0); // Contacts
    const CCategoryObj* first = page.GetRows().front();
    // The name is copied because the category object behind the row may be gone once OnDelete has
    // run.
    const CString name = first->GetName();
    // Only the database loses the category here; the manager is left alone, so the page still
    // lists the row when OnDelete runs. No row is selected explicitly: the test relies on row 0
    // being selected when the page opens.
    ASSERT_EQ(s.session.item.DeleteCategory(int(first->m_uid)), S_OK) << "gone behind the page's back";
    s.env.Boxes().QueueReply(IDYES);
    page.OnDelete();
    const std::vector<CString> names = Names(page);
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end());
    EXPECT_TRUE(page.m_bCategoriesChanged);
    EXPECT_EQ(page.GetSelectedRow(), 0) << "the row at the same place";
}

TEST_F(OptionsCategories, ADroppedRowShowsAndStoresTheDroppedOrder)
{
    COptionsCategoriesPage& page = OpenPage(1);
    std::vector<CString> before = Names(page);
    const int last = int(before.size()) - 1;
    // The drag moves the last row to the top, then the list tells its owner.
    const int moved = page.GetList().MoveRow(last, 0);
    // The move notification is sent by hand, with the usual header of window, control id and code,
    // followed by the value MoveRow returned. SendMessage returns only after the page has handled
    // it, so the names can be read straight away.
    NMDRAGLISTMOVE note{{page.GetList().GetSafeHwnd(), UINT_PTR(COptionsCategoriesPage::kList), CDragListCtrl::kRowMoved}, moved};
    page.SendMessage(WM_NOTIFY, COptionsCategoriesPage::kList, LPARAM(&note));
    std::vector<CString> expected = before;
    // Rotating by one from the end puts the last name first and keeps the others in sequence: A,
    // B, C becomes C, A, B.
    std::rotate(expected.begin(), expected.end() - 1, expected.end());
    EXPECT_EQ(Names(page), expected);
    EXPECT_TRUE(page.m_bOrderChanged);
    // The database holds the same order: a fresh page shows it.
    ASSERT_EQ(s.session.item.ReloadCategories(), S_OK);
    // The first dialog is closed and a second one built after the reload, so the order it shows
    // cannot come from the first page's rows.
    m_dialog.DestroyWindow();
    COptionsMainDlg again(s.host, nullptr);
    ASSERT_TRUE(again.Create(COptionsMainDlg::kTemplateId, nullptr));
    again.ShowPage(3);
    again.m_categoriesPage.SelectTab(1);
    EXPECT_EQ(Names(again.m_categoriesPage), expected);
    again.DestroyWindow();
}

TEST_F(OptionsCategories, OnAReadOnlyDatabaseTheListShowsAndNothingActs)
{
    CDbManager& db = s.session.item.GetDbManager();
    // The rights are changed before the page is opened, so its controls are set up against a
    // read-only database, and they are put back at the end.
    const DWORD rights = db.GetRights();
    db.SetRights(kDbRightsReader);
    ASSERT_TRUE(db.IsReadOnly());
    COptionsCategoriesPage& page = OpenPage(1);
    EXPECT_GT(page.GetList().GetItemCount(), 0) << "the categories are shown";
    for (int id : {COptionsCategoriesPage::kAdd, COptionsCategoriesPage::kEdit, COptionsCategoriesPage::kDelete,
                   COptionsCategoriesPage::kMoveUp, COptionsCategoriesPage::kMoveDown, COptionsCategoriesPage::kSort,
                   COptionsCategoriesPage::kRestore})
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id))) << id;
    // A double click on a row opens no editor.
    CDialogAnswerer answerer;
    // Should an editor open after all, it is cancelled at once, so the test fails on Asked()
    // instead of hanging in a modal dialog.
    answerer.Answer([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    // A row is selected first, so that the missing editor cannot be put down to an empty
    // selection.
    page.SelectRow(0);
    NMHDR click{page.GetList().GetSafeHwnd(), UINT_PTR(COptionsCategoriesPage::kList), UINT(NM_DBLCLK)};
    page.SendMessage(WM_NOTIFY, COptionsCategoriesPage::kList, LPARAM(&click));
    EXPECT_FALSE(answerer.Asked());
    db.SetRights(rights);
}

TEST_F(OptionsCategories, CustomFieldRenamesReachTheStoredColumnsOnlyAtTheirFullLength)
{
    CCustomColumnMan& columns = s.session.item.GetCustomColumns();
    CDbCustomFieldStore store(s.session.item.GetDbManager().GetConnection());
    const UINT id = columns.GetOrCreateColumnId(0, u"Boat phone", true, true);
    ASSERT_EQ(columns.SaveCustomFields(store), S_OK);
    // Builds four 32-bit values, lowest byte first, with the field id as the third: 0x1234 becomes
    // 34 12 00 00. The 16 bytes fit a column count of 2 at two values a column; the same bytes
    // stored beside a count of 3 do not.
    auto layout = [&](UINT field) {
        std::vector<BYTE> bytes;
        for (UINT value : {UINT(0x1234), UINT(80), field, UINT(120)})
            for (int b = 0; b < 4; ++b)
                bytes.push_back(BYTE(value >> (8 * b)));
        return bytes;
    };
    const std::vector<BYTE> stored = layout(id);
    WriteProfileInt(u"Contacts\\List", u"Cols", 2);
    WriteProfileBinary(u"Contacts\\List", u"Sizes", stored.data(), UINT(stored.size()));
    WriteProfileInt(u"Contacts\\Phone", u"Cols", 3); // a layout of another length stays alone
    WriteProfileBinary(u"Contacts\\Phone", u"Sizes", stored.data(), UINT(stored.size()));

    CCustomColumnsDlg dialog(s.session.item, nullptr);
    ASSERT_TRUE(dialog.Create(CCustomColumnsDlg::kTemplateId, nullptr));
    ASSERT_EQ(dialog.GetList().GetItemCount(), 1);
    // The new text also differs from the stored name in the case of the P, so this covers letter
    // case as well as trimming.
    EXPECT_FALSE(dialog.RenameRow(0, u"  Boat Phone \t")) << "blanks around the same name";
    EXPECT_TRUE(dialog.GetRenames().empty());
    EXPECT_TRUE(dialog.RenameRow(0, u"Yacht phone"));
    EXPECT_TRUE(dialog.RenameRow(0, u"Sizes"));
    // The id follows from the name, so each rename gives a new one. The two steps must fold into a
    // single pair from the stored id to the last, since the layouts never held the id in between.
    ASSERT_EQ(dialog.GetRenames().size(), 1u) << "one pair from the first id";
    const UINT final = CCustomColumnMan::MakeColumnId(0, u"Sizes");
    EXPECT_EQ(dialog.GetRenames()[0], std::make_pair(id, final));
    // The dialog is closed with Cancel, and the stored layouts must still follow the renames.
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
    std::vector<BYTE> list, phone;
    ASSERT_TRUE(GetProfileBinary(u"Contacts\\List", u"Sizes", list));
    ASSERT_TRUE(GetProfileBinary(u"Contacts\\Phone", u"Sizes", phone));
    EXPECT_EQ(list, layout(final));
    EXPECT_EQ(phone, stored);
}

TEST_F(OptionsCategories, CustomFieldsWithoutChangesWriteNothingAndDeleteWithoutARowBeeps)
{
    CCustomColumnsDlg dialog(s.session.item, nullptr);
    ASSERT_TRUE(dialog.Create(CCustomColumnsDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.GetList().GetItemCount(), 0);
    // The count is taken beforehand so that only the beep from OnDelete is measured; no field
    // exists, so there is no row to delete.
    const size_t beeps = s.env.Boxes().Beeps().size();
    dialog.OnDelete();
    EXPECT_EQ(s.env.Boxes().Beeps().size(), beeps + 1);
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
    std::vector<BYTE> bytes;
    EXPECT_FALSE(GetProfileBinary(u"Contacts\\List", u"Sizes", bytes));
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(OptionsCategories, CancelStillTakesUpTheCategoriesChangedMeanwhile)
{
    COptionsCategoriesPage& page = OpenPage(1);
    const int sport = s.session.item.GetCategoryMan().FindIndexByName(u"Sport");
    // The uid is copied out because it is needed again after the database delete and for the
    // removal from the manager.
    const UINT uid = s.session.item.GetCategoryMan().GetAt(sport)->m_uid;
    ASSERT_EQ(s.session.item.DeleteCategory(int(uid)), S_OK);
    s.session.item.GetCategoryMan().RemoveCategory(uid);
    s.env.Boxes().QueueReply(IDOK);
    page.OnRestore();
    ASSERT_TRUE(page.m_bCategoriesChanged);
    m_dialog.SendMessage(WM_COMMAND, IDCANCEL);
    // The only step recorded is the categories one: Cancel skips the saving of pages but still
    // reads the categories again.
    EXPECT_EQ(m_dialog.GetOkSteps(), std::vector<CString>{u"categories"}) << "read again though cancelled";
    EXPECT_GE(s.session.item.GetCategoryMan().FindIndexByName(u"Sport"), 0);
}
