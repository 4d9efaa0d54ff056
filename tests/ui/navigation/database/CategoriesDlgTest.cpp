// The categories dialog over a real database's categories and folders (made by the program's creation
// code): the checked and partial states a selection of items shows, what OK writes back and marks,
// Google labels for the contacts of the Google contacts folder only, "Clear All", items that must not
// change, and the free choice of categories. Its picture at 96 and 144 DPI in three themes.
#include "ui/controls/ThemedControlsFixture.h"
#include "support/draw/GoldenCompare.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "itemman/CItemObjMan.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/controls/CCategoriesExDlg.h"

#include <functional>
#include <string>

using namespace themedtest;

namespace {

// Runs the step once the dialog waits in its modal loop, then presses the button.
class CScriptedCategoriesDlg : public CCategoriesExDlg {
public:
    using CCategoriesExDlg::CCategoriesExDlg;
    // Optional; it gets the dialog itself, so it can change the list or press other buttons before
    // the final one.
    std::function<void(CScriptedCategoriesDlg&)> step;
    // IDCANCEL suits tests that only look at the list, as the items then stay as they were.
    UINT press = IDOK;
    // The entries' texts and states as the dialog showed them before the step.
    std::vector<std::pair<CString, int>> shown;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The modal loop sends WM_KICKIDLE when no message is waiting, so by then the dialog is
        // set up and its list filled. m_done is set before anything else, because the step may
        // itself cause more messages and the script must run only once.
        if (message == WM_KICKIDLE && !m_done) {
            m_done = true;
            // The states are copied before the step, so StateOf reports what the dialog offered at
            // first, not what the step made of it.
            for (int i = 0; i < GetList().GetCount(); ++i) {
                CString text;
                GetList().GetText(i, text);
                shown.emplace_back(text, GetList().GetCheck(i));
            }
            if (step)
                step(*this);
            SendMessage(WM_COMMAND, press, 0);
            // Zero tells the loop that no more idle work is wanted.
            return 0;
        }
        return CCategoriesExDlg::WindowProc(message, wParam, lParam);
    }

private:
    bool m_done = false;
};

// The five categories differ in the kinds of item they are for: two for all kinds, one for events,
// one for notes and one hidden label for contacts. The expected lists of the tests follow from
// that.
class CategoriesDlgTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        const std::string path = m_dir.File("categories.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        ASSERT_EQ(Db().Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
        const CDbTreeFolderElem* google = Folders().FindChildByRootType(folderroot::kGoogle);
        ASSERT_NE(google, nullptr);
        int made = 0;
        // A contact counts as a Google contact through its folder, so the tests need a contacts
        // folder below the Google root. The new folder is written to the database, and the tree is
        // then cleared and read again to include it.
        m_googleContacts = navigationtest::NewColouredFolder(Db(), google->m_uid, u"Synced", foldertype::kContacts, made);
        Folders().Clear();
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
        const DWORD all = categoryflag::kForEvents | categoryflag::kForContacts | categoryflag::kForNotes |
                          categoryflag::kForTasks;
        m_a = Save(u"Aurora", all, RGB(200, 60, 60));
        m_b = Save(u"Borealis", all, RGB(40, 110, 200));
        m_c = Save(u"Cirrus", categoryflag::kForEvents, RGB(60, 160, 90));
        m_notesOnly = Save(u"Rhubarb", categoryflag::kForNotes, RGB(220, 160, 40));
        m_label = Save(u"Kinfolk", categoryflag::kForContacts | categoryflag::kHidden, RGB(150, 80, 190));
        // Loaded only after all five are saved, since the dialog is given this category manager
        // and not the database.
        ASSERT_EQ(Db().LoadCategories(Categories(), u"DBA"), 0);
        // Google labels come from the synchronization, which keeps them hidden.
        ASSERT_NE(Categories().FindCategory(m_label), nullptr);
        // This changes the loaded category in memory, not its row in the database.
        Categories().FindCategory(m_label)->m_flags |= categoryflag::kHidden;
    }

    CDbManager& Db() { return m_items.GetDbManager(); }
    CDbTreeFolderStorage& Folders() { return m_items.GetFolderTreeStorage(); }
    CCategoryMan& Categories() { return m_items.GetCategoryMan(); }

    // Returns the uid the category has after saving; the tests use it both in the items' lists and
    // as the key of the dialog's entries.
    UINT Save(const char16_t* name, DWORD flags, COLORREF background)
    {
        CCategoryObj category;
        category.SetName(name);
        category.m_flags = flags | categoryflag::kColor;
        category.m_background = background;
        category.m_text = RGB(255, 255, 255);
        EXPECT_EQ(Db().SaveCategories(category, 0), 0);
        return category.m_uid;
    }
    // The first uid becomes the primary category, so {m_b, m_a} makes m_b primary, and an empty
    // list gives 0. The item gets no change mark from this, so a mark found after the dialog is
    // the dialog's doing.
    static void SetCategories(CBaseObj& item, std::initializer_list<UINT> uids)
    {
        item.GetCategories().RemoveAll();
        for (UINT uid : uids)
            item.GetCategories().Add(uid);
        item.SetPrimaryCategoryUid(uids.size() ? *uids.begin() : 0);
    }
    // Keeps the item's own order, so comparing with a vector checks the order as well.
    static std::vector<UINT> Uids(const CBaseObj& item)
    {
        return std::vector<UINT>(item.GetCategories().begin(), item.GetCategories().end());
    }
    // Returns 0 for unchecked, 1 for checked, 2 for partial and -1 for an entry that was not
    // listed. Entries are found by the text shown, so the label has to be asked for with its "
    // (Google label)" ending.
    static int StateOf(const CScriptedCategoriesDlg& dialog, const CString& text)
    {
        for (const auto& [shownText, state] : dialog.shown)
            if (shownText == text)
                return state;
        return -1;
    }
    // Finds the entry by uid in the live list, for steps that change it; StateOf works on the
    // copied texts instead.
    static int EntryOf(CCategoriesExDlg& dialog, UINT uid) { return dialog.GetList().FindItemByKey(uid); }

    testsupport::TempDir m_dir;
    CItemObjMan m_items;
    int m_googleContacts = 0;
    UINT m_a = 0, m_b = 0, m_c = 0, m_notesOnly = 0, m_label = 0;
};

TEST_F(CategoriesDlgTest, SharedCategoriesAreCheckedTheOthersPartialAndOkWithoutChangesMarksNothing)
{
    // Borealis is on both events, so it is checked; Aurora and Cirrus are on one each, so they are
    // partial.
    CEventObj first, second;
    SetCategories(first, {m_a, m_b});
    SetCategories(second, {m_b, m_c});
    // TRUE makes the dialog work on the items in m_items; the free choice further down passes
    // FALSE and uses m_checked.
    CScriptedCategoriesDlg dialog(&m_items, &Categories(), TRUE, &m_frame);
    // The dialog holds pointers and OK writes through them, so the items have to outlive DoModal.
    dialog.m_items = {&first, &second};
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(StateOf(dialog, u"Borealis"), 1);
    EXPECT_EQ(StateOf(dialog, u"Aurora"), 2);
    EXPECT_EQ(StateOf(dialog, u"Cirrus"), 2);
    EXPECT_EQ(StateOf(dialog, u"Rhubarb"), -1) << "not for events";
    EXPECT_EQ(StateOf(dialog, u"Kinfolk (Google label)"), -1);
    EXPECT_FALSE(first.HasLoadFlags(itemload::kCarriesChange));
    EXPECT_FALSE(second.HasLoadFlags(itemload::kCarriesChange));
    EXPECT_EQ(Uids(first), (std::vector<UINT>{m_a, m_b}));
}

TEST_F(CategoriesDlgTest, UncheckingTheSharedOneRemovesItWhilePartialOnesStayWhereTheyWere)
{
    CEventObj first, second;
    SetCategories(first, {m_a, m_b});
    SetCategories(second, {m_b, m_c});
    CScriptedCategoriesDlg dialog(&m_items, &Categories(), TRUE, &m_frame);
    dialog.m_items = {&first, &second};
    // Only the shared entry is touched. Aurora and Cirrus stay partial, which OK takes as "leave
    // each item as it is": {a, b} becomes {a} and {b, c} becomes {c}.
    dialog.step = [this](CScriptedCategoriesDlg& d) { d.GetList().SetCheck(EntryOf(d, m_b), 0); };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Uids(first), (std::vector<UINT>{m_a}));
    EXPECT_EQ(Uids(second), (std::vector<UINT>{m_c}));
    // The primary category was m_a already and is not the one removed, so it stays.
    EXPECT_EQ(first.GetPrimaryCategoryUid(), m_a);
    EXPECT_TRUE(first.HasLoadFlags(itemload::kCarriesChange));
    EXPECT_TRUE(second.HasLoadFlags(itemload::kCarriesChange));
}

TEST_F(CategoriesDlgTest, GoogleLabelsAreOfferedAndGivenOnlyToTheGoogleContact)
{
    CContactObj synced;
    // The folder alone makes this a Google contact; the event beside it has none set.
    synced.SetFolderUid(m_googleContacts);
    CEventObj meeting;
    CScriptedCategoriesDlg dialog(&m_items, &Categories(), TRUE, &m_frame);
    dialog.m_items = {&synced, &meeting};
    // Both entries are checked for the whole selection, yet OK gives each item only what fits it:
    // the label goes to the contact, and Cirrus, for events only, to the meeting.
    dialog.step = [this](CScriptedCategoriesDlg& d) {
        d.GetList().SetCheck(EntryOf(d, m_label), 1);
        d.GetList().SetCheck(EntryOf(d, m_c), 1);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // One Google contact in the selection is enough for the label to be listed, here unchecked
    // because neither item has it.
    EXPECT_EQ(StateOf(dialog, u"Kinfolk (Google label)"), 0);
    EXPECT_EQ(StateOf(dialog, u"Cirrus"), 0);
    EXPECT_EQ(Uids(synced), (std::vector<UINT>{m_label}));
    EXPECT_EQ(Uids(meeting), (std::vector<UINT>{m_c}));
}

TEST_F(CategoriesDlgTest, ClearAllEmptiesEveryChangeableItemAndLeavesDeletedAndReadOnlyOnes)
{
    CEventObj open, deleted, readOnly;
    SetCategories(open, {m_b, m_a});
    SetCategories(deleted, {m_b});
    // Two different reasons not to change an item: this one is deleted, the next lies in a
    // read-only folder. Both must keep their categories and stay unmarked.
    deleted.AssignStateFlags(itemstate::kDeleted);
    SetCategories(readOnly, {m_c});
    readOnly.AssignStateFlags(itemstate::kReadOnlyFolder);
    CScriptedCategoriesDlg dialog(&m_items, &Categories(), TRUE, &m_frame);
    dialog.m_items = {&open, &deleted, &readOnly};
    // The button only clears within the dialog's script; OK follows from the default press, and
    // the items are checked after it.
    dialog.step = [](CScriptedCategoriesDlg& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORIES_CLEAR_ALL, BN_CLICKED), 0); };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(Uids(open).empty());
    // With no category left there can be no primary one, so it falls back to 0.
    EXPECT_EQ(open.GetPrimaryCategoryUid(), 0u);
    EXPECT_EQ(Uids(deleted), (std::vector<UINT>{m_b}));
    EXPECT_EQ(Uids(readOnly), (std::vector<UINT>{m_c}));
    EXPECT_FALSE(deleted.HasLoadFlags(itemload::kCarriesChange));
    EXPECT_FALSE(readOnly.HasLoadFlags(itemload::kCarriesChange));
}

TEST_F(CategoriesDlgTest, AnItemsCategoryOfAnotherKindIsStillListedChecked)
{
    CNoteObj note;
    SetCategories(note, {m_c}); // "Cirrus" is for events only
    CScriptedCategoriesDlg dialog(&m_items, &Categories(), TRUE, &m_frame);
    dialog.m_items = {&note};
    dialog.press = IDCANCEL;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cirrus would not be offered for a note, but it is listed because the note carries it.
    // Rhubarb is the ordinary case, offered for notes and unchecked.
    EXPECT_EQ(StateOf(dialog, u"Cirrus"), 1);
    EXPECT_EQ(StateOf(dialog, u"Rhubarb"), 0);
}

TEST_F(CategoriesDlgTest, TheFreeChoiceListsEveryNormalCategoryAndHandsBackTheChecked)
{
    CScriptedCategoriesDlg dialog(&m_items, &Categories(), FALSE, &m_frame);
    // m_checked goes in as the initial choice and comes out as the result: Rhubarb is checked at
    // the start, the step adds Aurora, and OK hands back both.
    dialog.m_checked.Add(m_notesOnly);
    dialog.step = [this](CScriptedCategoriesDlg& d) { d.GetList().SetCheck(EntryOf(d, m_a), 1); };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(StateOf(dialog, u"Rhubarb"), 1);
    EXPECT_EQ(StateOf(dialog, u"Kinfolk (Google label)"), -1);
    ASSERT_EQ(dialog.m_checked.GetSize(), 2);
    // Find gives an index, so any place in the result will do; the order is left open.
    EXPECT_GE(dialog.m_checked.Find(m_a), 0);
    EXPECT_GE(dialog.m_checked.Find(m_notesOnly), 0);
}

TEST_F(CategoriesDlgTest, PicturesWithPartialAndGoogleEntries)
{
    // Each listed category is on some of the three contacts but not all: the label on one, Aurora
    // on one and Borealis on two. All three entries are therefore partial in the pictures.
    CContactObj synced;
    synced.SetFolderUid(m_googleContacts);
    SetCategories(synced, {m_label});
    CContactObj colleague;
    SetCategories(colleague, {m_a, m_b});
    CContactObj supplier;
    SetCategories(supplier, {m_b});
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            ApplyTheme(theme.base);
            CScriptedCategoriesDlg dialog(&m_items, &Categories(), TRUE, &m_frame);
            dialog.m_items = {&synced, &colleague, &supplier};
            // Cancelling leaves the contacts unchanged, so every theme and DPI shows the same
            // states.
            dialog.press = IDCANCEL;
            const std::string name = std::string("navigation/folders-categories-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const bool golden = dpi == 96 && std::string(theme.name) == "white";
            // The step draws while the dialog is still open inside DoModal, after a full repaint,
            // since the window is gone once DoModal returns.
            dialog.step = [name, golden](CScriptedCategoriesDlg& d) {
                d.GetList().SetCurSel(0);
                ::RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
                EXPECT_TRUE(testsupport::RenderWindowToPng(d.m_hWnd, testsupport::LookPath(name)));
                if (!golden)
                    return;
                // The golden: partial and Google entries, white, 96 DPI; a few anti-aliased pixels may differ.
                cairo_surface_t* picture = cairo_image_surface_create_from_png(testsupport::LookPath(name).c_str());
                // The file just written is read back and compared. A negative result fails with
                // the golden's path, and up to 30 differing pixels are accepted.
                const int differing = testsupport::CompareWithGolden(picture, "folders-categories-white-96.png", 8);
                cairo_surface_destroy(picture);
                EXPECT_GE(differing, 0) << testsupport::GoldenPath("folders-categories-white-96.png");
                EXPECT_LE(differing, 30) << "see " << testsupport::LookPath(name);
            };
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            EXPECT_EQ(StateOf(dialog, u"Borealis"), 2);
            EXPECT_EQ(StateOf(dialog, u"Aurora"), 2);
            EXPECT_EQ(StateOf(dialog, u"Kinfolk (Google label)"), 2);
        }
    // Later tests expect 96 DPI, so the last value of the loop must not remain.
    SetScreenDpi(96, 96);
}

} // namespace
