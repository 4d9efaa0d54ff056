// The date navigator's calendars dialog over a real database: the calendar folders sorted by name with
// their marks, one unchecked folder written alone with its other settings kept, no change no write and
// no reload, a folder another user deleted meanwhile skipped.
#include "ui/options/OptionsSession.h"

#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderElem.h"
#include "ui/options/CDateNavigatorCalendarsDlg.h"

#include <gtest/gtest.h>

namespace {

// Three calendars are added under the default one, and the dialog is then used over the same item
// manager. The tests change a mark in the list, call Store() and compare the result with the
// folder tree read again from the database. Rows and folders are looked up by name, so no test
// depends on a fixed row number or uid.
class CalendarsDialog : public ::testing::Test {
protected:
    CalendarsDialog()
    {
        CItemObjMan& items = s.session.item;
        const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kEvents);
        // The names go in out of alphabetical order, so a list that merely kept the order of
        // insertion would fail the sorting check.
        for (const char16_t* name : {u"Work shifts", u"Birthdays", u"Football club"}) {
            CDbTreeFolderElem folder;
            folder.m_kind = folderkind::kFolder;
            folder.m_folderType = foldertype::kEvents;
            folder.SetName(name);
            // EXPECT is used because the ASSERT macros return from the function, which a
            // constructor does not allow.
            EXPECT_EQ(items.InsertFolder(calendar, folder), 0) << s.env.Log();
        }
        EXPECT_EQ(items.ReloadFolderTree(), 0);
    }
    std::vector<CString> Entries(CDateNavigatorCalendarsDlg& dialog)
    {
        std::vector<CString> texts;
        for (int i = 0; i < dialog.GetList().GetCount(); ++i) {
            CString text;
            dialog.GetList().GetText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    // The pointer leads into the folder tree's storage and is null when no event folder has the
    // name. Look the folder up again after ReloadFolderTree() instead of keeping the old pointer.
    const CDbTreeFolderElem* Folder(const char16_t* name)
    {
        CArray<CFolderInfo> folders;
        s.session.item.GetFolderTreeStorage().CollectFolders(itemkind::kEvent, folders);
        for (int i = 0; i < folders.GetSize(); ++i)
            if (const CDbTreeFolderElem* folder = s.session.item.GetFolderTreeStorage().FindByUid(folders[i].m_uid);
                folder && folder->GetName() == name)
                return folder;
        return nullptr;
    }
    // An unknown name gives the number of rows, one past the last, and not -1.
    int Row(CDateNavigatorCalendarsDlg& dialog, const char16_t* name)
    {
        const std::vector<CString> texts = Entries(dialog);
        return int(std::find(texts.begin(), texts.end(), CString(name)) - texts.begin());
    }

    optionstest::OptionsSession s;
};

} // namespace

TEST_F(CalendarsDialog, ListsTheCalendarsByNameAndWritesOnlyTheChangedOne)
{
    const CDbTreeFolderElem* birthdays = Folder(u"Birthdays");
    ASSERT_NE(birthdays, nullptr);
    // The settings are copied, because the tree they come from is read again before they are
    // compared.
    const FolderDisplaySettings before = birthdays->m_settings;
    CDateNavigatorCalendarsDlg dialog(s.session.item, nullptr);
    ASSERT_TRUE(dialog.Create(CDateNavigatorCalendarsDlg::kTemplateId, nullptr));
    std::vector<CString> entries = Entries(dialog);
    // At least four rows: the default calendar and the three that the fixture added.
    ASSERT_GE(entries.size(), 4u);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }));
    const int row = Row(dialog, u"Birthdays");
    EXPECT_EQ(dialog.GetList().GetCheck(row) != 0, before.sdn != 0);
    // The mark is turned to the opposite of what is stored, so the test works with either default.
    // With sdn at 1 the row is unchecked and 0 is expected after the reload.
    dialog.GetList().SetCheck(row, before.sdn ? BST_UNCHECKED : BST_CHECKED);
    ASSERT_EQ(dialog.Store(), 0) << s.env.Log();
    EXPECT_TRUE(dialog.m_bSaved);
    ASSERT_EQ(s.session.item.ReloadFolderTree(), 0);
    const CDbTreeFolderElem* stored = Folder(u"Birthdays");
    ASSERT_NE(stored, nullptr);
    FolderDisplaySettings expected = before;
    expected.sdn = before.sdn ? 0 : 1;
    EXPECT_EQ(stored->m_settings, expected) << "the other per-user settings kept";
    dialog.DestroyWindow();
}

TEST_F(CalendarsDialog, NoChangeWritesNothingAndAFolderDeletedMeanwhileIsSkipped)
{
    CDateNavigatorCalendarsDlg dialog(s.session.item, nullptr);
    ASSERT_TRUE(dialog.Create(CDateNavigatorCalendarsDlg::kTemplateId, nullptr));
    // Store() returns 0 for success even when it had nothing to write; m_bSaved is what tells the
    // two cases apart.
    ASSERT_EQ(dialog.Store(), 0);
    EXPECT_FALSE(dialog.m_bSaved) << "nothing changed";
    const int row = Row(dialog, u"Football club");
    const CDbTreeFolderElem* football = Folder(u"Football club");
    ASSERT_NE(football, nullptr);
    dialog.GetList().SetCheck(row, dialog.GetList().GetCheck(row) ? BST_UNCHECKED : BST_CHECKED);
    // The mark is changed before the folder is deleted, so the dialog still holds a pending change
    // for a uid that no longer exists. The uid is read here, before the reload below makes the
    // pointer stale.
    ASSERT_EQ(s.session.item.DeleteFolder(football->m_uid, TRUE), 0) << s.env.Log();
    ASSERT_EQ(s.session.item.ReloadFolderTree(), 0);
    EXPECT_EQ(dialog.Store(), 0) << s.env.Log();
    EXPECT_FALSE(dialog.m_bSaved) << "the only change was of a folder that is gone";
    dialog.DestroyWindow();
}
