// The folder properties sheet on a real database (made by the program's creation code): the save
// protocol shared by every page (nothing stored without a change, the name cleaned, a rename that only
// changes the letter case, the default mark, the duplicate name), the calendar page's defaults (the
// duration rules, the reminders, the date navigator switch) and the other pages' stored values. The
// sheet is used through its controls and its OK button, as a person would; what counts is what the
// database holds afterwards.
#include "ui/controls/ThemedControlsFixture.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FolderColorPalette.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "platform/window/WindowPaint.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "core/windowing/WindowHelpers.h"
#include "support/db/CreatedDatabase.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/navigation/CFolderPropertiesAllNotesPage.h"
#include "ui/navigation/CFolderPropertiesAllTasksPage.h"
#include "ui/navigation/CFolderPropertiesCalendarPage.h"
#include "ui/navigation/CFolderPropertiesContactPage.h"
#include "ui/navigation/CFolderPropertiesSheet.h"
#include "ui/navigation/CFolderPropertiesTaskPage.h"

#include <memory>
#include <string>

using namespace themedtest;

namespace {

// Gives each test its own copy of the created database, with two calendars and a task folder
// added, and drives one sheet at a time over it. Two states matter: the folder tree in m_items,
// from which Open builds the sheet, and the database, which Stored reads afresh. A change made
// only to the tree shows in the next sheet but not in Stored, and Reload drops it. Open has to
// come before Control, Type, SetCheck and PressOk, since all of them work on m_sheet. After
// PressOk the sheet object lives on, so its page can still be asked what it did.
class FolderPropertiesSheetTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // From here on message boxes go to m_boxes, where LastBox and the tests read them.
        SetMessageBoxPresenter(&m_boxes);
        // The index outlives a test, so it is reset here and again in TearDown to keep one test's
        // colours from carrying over into the next.
        ResetFolderColorIndexForTesting();
        m_path = m_dir.File("properties.fdb");
        dbtest::CopyCreatedDatabase(m_path);
        HRESULT last = 0;
        ASSERT_EQ(Db().Connect(CString(), CString(m_path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
        m_calendar = Folders().GetDefaultFolderUid(foldertype::kEvents);
        // The new folders are written through the database manager; all three calls share the
        // m_made counter.
        m_work = navigationtest::NewColouredFolder(Db(), m_calendar, u"Work", foldertype::kEvents, m_made);
        m_home = navigationtest::NewColouredFolder(Db(), m_calendar, u"Home", foldertype::kEvents, m_made);
        m_chores = navigationtest::NewColouredFolder(Db(), Folders().GetDefaultFolderUid(foldertype::kTasks), u"Chores",
                                                     foldertype::kTasks, m_made);
        // The tree was loaded before the three folders existed. Without this second load Open
        // would not find them by uid.
        Reload();
    }
    void TearDown() override
    {
        // The sheet goes first, while m_items and the frame it was built on still exist.
        m_sheet.reset();
        // The presenter is a member of this fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        SetMessageBoxPresenter(nullptr);
        ResetFolderColorIndexForTesting();
        ThemedControlsTest::TearDown();
    }
    CDbManager& Db() { return m_items.GetDbManager(); }
    CDbTreeFolderStorage& Folders() { return m_items.GetFolderTreeStorage(); }
    void Reload()
    {
        // Clearing comes first so that the tree holds just what the database has; edits made only
        // in memory are lost. Fetch element pointers again afterwards. A failed ASSERT here leaves
        // only Reload, not the calling test.
        Folders().Clear();
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
    }
    // The folder as the database holds it now.
    std::unique_ptr<CDbTreeFolderElem> Stored(int uid)
    {
        // A separate tree keeps the program's own tree out of the answer. The element is copied
        // because this tree dies on return. A uid the database does not hold gives null, and the
        // tests dereference the result directly, so pass one that exists.
        CDbTreeFolderStorage fresh;
        EXPECT_EQ(Db().LoadFolderTree(fresh), 0);
        const CDbTreeFolderElem* element = fresh.FindByUid(uid);
        return element ? std::make_unique<CDbTreeFolderElem>(*element) : nullptr;
    }
    // The sheet of the folder, open on the frame.
    CFolderPropertiesBasePage& Open(int uid)
    {
        // The previous sheet is destroyed here, so a page reference from an earlier Open must not
        // be used after the next one.
        m_sheet.reset();
        // The element comes from the program's tree, which lets a test prepare a folder in memory
        // without storing it. The uid must be in that tree, as the element is dereferenced below.
        const CDbTreeFolderElem* element = Folders().FindByUid(uid);
        EXPECT_NE(element, nullptr);
        m_sheet = std::make_unique<CFolderPropertiesSheet>(*element, nullptr, nullptr, m_items, &m_frame);
        // Created modeless instead of run with DoModal, so control returns to the test while the
        // sheet is open.
        EXPECT_TRUE(m_sheet->Create(CFolderPropertiesSheet::kTemplate, &m_frame));
        m_sheet->ShowWindow(SW_SHOW);
        Pump();
        return *m_sheet->GetPage();
    }
    // Looks on the page only. OK and Cancel belong to the sheet window and are fetched from
    // m_sheet itself.
    HWND Control(int id) { return ::GetDlgItem(m_sheet->GetPage()->m_hWnd, id); }
    // Replaces the whole text in one message, without any key input; TypeInto is the one that
    // sends characters.
    void Type(int id, const char16_t* text) { ::SetWindowTextW(Control(id), text); }
    // The text typed into a period combo's field, key by key, as a person types it.
    void TypeInto(CCustomComboBox& combo, const char16_t* text)
    {
        CWnd& edit = combo.GetEdit();
        edit.SetFocus();
        // Selects all the text, so the first character replaces what the field held instead of
        // being added to it.
        edit.SendMessage(EM_SETSEL, 0, -1);
        for (const char16_t* c = text; *c; ++c)
            edit.SendMessage(WM_CHAR, WPARAM(*c), 0);
        Pump();
    }
    // An entry of a combo's list chosen with the list open.
    void Pick(CCustomComboBox& combo, int index)
    {
        combo.ShowDropDown(TRUE);
        // LB_SETCURSEL sends no selection notification of its own, so Pick relies on the combo
        // taking the entry over as its list closes.
        combo.GetList().SendMessage(LB_SETCURSEL, WPARAM(index));
        combo.ShowDropDown(FALSE);
        Pump();
    }
    // BM_SETCHECK sets the state without a BN_CLICKED, so a test using it checks what the page
    // reads from the box at OK, not a click handler.
    void SetCheck(int id, bool checked)
    {
        ::SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // OK pressed: whether the sheet closed.
    bool PressOk()
    {
        HWND ok = ::GetDlgItem(m_sheet->m_hWnd, IDOK);
        RECT r{};
        ::GetWindowRect(ok, &r);
        // ClickAt gets the middle of the button in screen coordinates: edges at 100 and 180 give
        // 140.
        ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Pump();
        // A destroyed window and a merely hidden one both count as closed. A handle already reset
        // to null also counts, as IsWindow is false for it.
        return !::IsWindow(m_sheet->m_hWnd) || !::IsWindowVisible(m_sheet->m_hWnd);
    }
    CString LastBox() const
    {
        // Gives an empty string when no box was shown. Boxes pile up over a test, so a loop that
        // needs the box of its own case has to clear them first.
        const auto boxes = m_boxes.Boxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }

    // Members are destroyed in reverse order: the sheet before m_items, and m_items, which holds
    // the connection, before the directory with the database file.
    testsupport::TempDir m_dir;
    std::string m_path;
    CScriptedMessageBoxPresenter m_boxes;
    CItemObjMan m_items;
    std::unique_ptr<CFolderPropertiesSheet> m_sheet;
    int m_made = 0;
    // Folders are kept as uids, not pointers, so they stay usable across Reload.
    int m_calendar = 0, m_work = 0, m_home = 0, m_chores = 0;
};

} // namespace

TEST_F(FolderPropertiesSheetTest, OkWithoutChangesStoresNothing)
{
    // An event folder and a task folder, so that two different pages are covered.
    for (int uid : {m_work, m_chores}) {
        CFolderPropertiesBasePage& page = Open(uid);
        EXPECT_TRUE(PressOk());
        EXPECT_FALSE(page.IsChanged()) << uid;
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
}

TEST_F(FolderPropertiesSheetTest, AReadOnlyUserHasOkDisabledAndTheFocusElsewhere)
{
    const DWORD rights = Db().GetRights();
    // The rights are changed before the sheet is made, so the check covers the state in which it
    // opens. Cancel has to stay usable for a reader.
    Db().SetRights(kDbRightsReader);
    Open(m_work);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_sheet->m_hWnd, IDOK)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_sheet->m_hWnd, IDCANCEL)));
    m_sheet.reset();
    Db().SetRights(rights);
    Open(m_work);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_sheet->m_hWnd, IDOK)));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_sheet->m_hWnd, IDOK)) << "the focus on OK for a writer";
}

TEST_F(FolderPropertiesSheetTest, TheNameIsCleanedAndACaseOnlyChangeRenames)
{
    // The cases build on each other. The first trims the ends and turns the inner tab into a
    // space, giving "A B"; the second differs from that only in letter case; the third goes back
    // to "Work".
    const struct {
        const char16_t* typed;
        const char16_t* stored;
    } cases[] = {{u"\tA\tB  ", u"A B"}, {u"a b", u"a b"}, {u"Work", u"Work"}};
    for (const auto& c : cases) {
        CFolderPropertiesBasePage& page = Open(m_work);
        Type(folderpage::kName, c.typed);
        EXPECT_TRUE(PressOk());
        EXPECT_TRUE(page.IsChanged());
        EXPECT_EQ(Stored(m_work)->GetName(), CString(c.stored));
        EXPECT_EQ(page.GetFolder().GetName(), CString(c.stored));
        // Brings the tree in line with the database for the next Open. With "Work" still in the
        // tree, "a b" would not be a case-only change and the last case would be no change at all.
        Folders().FindByUid(m_work)->SetName(c.stored);
    }
}

TEST_F(FolderPropertiesSheetTest, AnEmptyOrTakenNameKeepsTheSheetOpenWithTheFocusInTheName)
{
    // The first name has only blanks and a tab, so cleaning leaves nothing. The second belongs to
    // m_home, which has the same parent as the folder being renamed.
    const struct {
        const char16_t* typed;
        const char16_t* message;
    } cases[] = {{u"  \t ", u"Please specify a name."},
                 {u"Home", u"A folder with this name already exists. Please use another name."}};
    for (const auto& c : cases) {
        CFolderPropertiesBasePage& page = Open(m_work);
        Type(folderpage::kName, c.typed);
        EXPECT_FALSE(PressOk());
        EXPECT_EQ(LastBox(), CString(c.message));
        EXPECT_EQ(::GetFocus(), Control(folderpage::kName));
        EXPECT_FALSE(page.IsChanged());
        // The refused name must not reach the database, and the next case starts from "Work"
        // again.
        EXPECT_EQ(Stored(m_work)->GetName(), CString(u"Work"));
    }
}

TEST_F(FolderPropertiesSheetTest, TheDefaultMarkStoresOnlyANewDefault)
{
    // The default calendar: checked, and OK stores nothing; unchecked it stays the default.
    CFolderPropertiesBasePage& page = Open(m_calendar);
    EXPECT_EQ(::SendMessageW(Control(folderpage::kDefault), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(PressOk());
    EXPECT_FALSE(page.IsChanged());
    Open(m_calendar);
    SetCheck(folderpage::kDefault, false);
    EXPECT_TRUE(PressOk());
    // Clearing the mark names no other folder to take over, so the calendar has to remain the
    // default.
    EXPECT_EQ(Folders().GetDefaultFolderUid(foldertype::kEvents), m_calendar);
    // Another folder becomes the default in the database and in the program's tree.
    CFolderPropertiesBasePage& work = Open(m_work);
    SetCheck(folderpage::kDefault, true);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(work.IsChanged());
    // Read without a Reload: the sheet itself must have updated the program's tree. The fresh tree
    // below checks the database separately.
    EXPECT_EQ(Folders().GetDefaultFolderUid(foldertype::kEvents), m_work);
    CDbTreeFolderStorage fresh;
    ASSERT_EQ(Db().LoadFolderTree(fresh), 0);
    EXPECT_EQ(fresh.GetDefaultFolderUid(foldertype::kEvents), m_work);
}

TEST_F(FolderPropertiesSheetTest, TheCalendarPageStoresTheDefaultDurationByItsRules)
{
    // All-day durations come out as whole days, rounded down but at least one: 90 minutes gives
    // 1440, and 26 hours (1560 minutes) also gives 1440. Otherwise 45 minutes stays as typed and
    // 15 hours (900 minutes) is cut to 720. Text that is no duration is refused.
    const struct {
        const char16_t* typed;
        bool allDay;
        double storedMinutes; // -1: refused
    } cases[] = {
        {u"90 minutes", true, 1440}, {u"2 days", true, 2880},   {u"26 hours", true, 1440},
        {u"15 hours", false, 720},   {u"45 minutes", false, 45}, {u"soon", false, -1},
    };
    for (const auto& c : cases) {
        // Without this, LastBox could return a box from an earlier case.
        m_boxes.Clear();
        auto& page = static_cast<CFolderPropertiesCalendarPage&>(Open(m_work));
        TypeInto(page.DurationCombo(), c.typed);
        SetCheck(calendarpage::kAllDay, c.allDay);
        const bool closed = PressOk();
        if (c.storedMinutes < 0) {
            EXPECT_FALSE(closed) << c.storedMinutes;
            // The first 38 characters are exactly this sentence; whatever the message says after
            // it is not compared.
            EXPECT_EQ(LastBox().Left(38), CString(u"The duration you entered is not valid."));
            continue;
        }
        EXPECT_TRUE(closed) << c.storedMinutes;
        const auto stored = Stored(m_work);
        // The span is held in days, so 45 minutes is 0.03125 and times 1440 gives 45 again. The
        // tolerance allows for rounding in the double.
        EXPECT_NEAR(stored->m_defaultDuration.m_span * 1440.0, c.storedMinutes, 0.01) << c.storedMinutes;
        EXPECT_EQ(stored->m_settings.allDay, c.allDay ? 1 : 0);
        // The next case opens its sheet from the values just stored, not from those loaded
        // earlier.
        Reload();
    }
}

TEST_F(FolderPropertiesSheetTest, NormalizedDurationsFollowTheAllDayRule)
{
    // Calls the rule directly, without a sheet, to reach values the typed cases leave out: a
    // negative span becomes 0, or a full day (1440) when all-day is set, and zero stays zero
    // without all-day.
    const struct {
        double minutes;
        bool allDay;
        double expected;
    } cases[] = {{90, true, 1440}, {26 * 60, true, 1440}, {2880, true, 2880}, {15 * 60, false, 720},
                 {-30, false, 0},  {0, false, 0},        {-30, true, 1440}};
    for (const auto& c : cases)
        EXPECT_NEAR(CFolderPropertiesCalendarPage::NormalizeDuration(COleDateTimeSpan(c.minutes / 1440.0), c.allDay)
                            .m_span * 1440.0,
                    c.expected, 0.01)
            << c.minutes << " " << c.allDay;
}

TEST_F(FolderPropertiesSheetTest, NoReminderStoresAnEmptyListAndSeveralSwapTheComboForTheList)
{
    auto& page = static_cast<CFolderPropertiesCalendarPage&>(Open(m_work));
    // One reminder: the combo shows; "No reminder" stores none.
    EXPECT_TRUE(::IsWindowVisible(Control(reminderfields::kCombo)));
    EXPECT_FALSE(::IsWindowVisible(Control(reminderfields::kList)));
    // Entry 0 is "No reminder".
    Pick(page.Reminders().Combo(), 0);
    EXPECT_EQ(page.Reminders().Combo().GetCurSel(), 0);
    EXPECT_TRUE(::IsWindowVisible(page.Reminders().Combo().m_hWnd));
    COleDateTimeSpan picked;
    EXPECT_TRUE(page.Reminders().Combo().GetPeriod(picked));
    // "No reminder" is a valid choice, so GetPeriod succeeds, but the span has null status. That
    // keeps it apart from a reminder of zero length.
    EXPECT_EQ(picked.GetStatus(), COleDateTimeSpan::null);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(page.IsChanged());
    EXPECT_EQ(page.GetFolder().m_reminderSpans.GetSize(), 0);
    EXPECT_EQ(Stored(m_work)->m_reminderSpans.GetSize(), 0);
    Reload();

    // Two reminders stored: the list text in the combo's place, and back with one.
    CDbTreeFolderElem* work = Folders().FindByUid(m_work);
    // Set in the program's tree only, which is enough because Open reads from there. The spans are
    // given as days, hours, minutes and seconds: 15 minutes and one day.
    ReminderSpanArray two;
    two.Add(COleDateTimeSpan(0, 0, 15, 0));
    two.Add(COleDateTimeSpan(1, 0, 0, 0));
    work->SetReminderSpans(two);
    auto& second = static_cast<CFolderPropertiesCalendarPage&>(Open(m_work));
    EXPECT_FALSE(::IsWindowVisible(Control(reminderfields::kCombo)));
    EXPECT_TRUE(::IsWindowVisible(Control(reminderfields::kList)));
    char16_t text[128] = {};
    ::GetWindowTextW(Control(reminderfields::kList), text, 128);
    EXPECT_NE(std::u16string(text).find(u"15 minutes"), std::u16string::npos);
    ReminderSpanArray one;
    one.Add(COleDateTimeSpan(0, 0, 15, 0));
    (void)second;
    // The pointer is still good, as there was no Reload since it was fetched. The sheet must be
    // opened again to show the change.
    work->SetReminderSpans(one);
    Open(m_work);
    EXPECT_TRUE(::IsWindowVisible(Control(reminderfields::kCombo)));
    EXPECT_FALSE(::IsWindowVisible(Control(reminderfields::kList)));
}

TEST_F(FolderPropertiesSheetTest, ClearingTheDateNavigatorStoresZeroWhateverTheCategoriesBox)
{
    Open(m_work);
    SetCheck(calendarpage::kShowInNavigator, true);
    SetCheck(calendarpage::kCategoriesOnly, true);
    EXPECT_TRUE(PressOk());
    // Both boxes checked are stored as 2 in the one field.
    EXPECT_EQ(Stored(m_work)->m_settings.sdn, 2);
    Reload();
    Open(m_work);
    // The categories box is deliberately not touched, so the 0 expected below must come from the
    // navigator box alone.
    SetCheck(calendarpage::kShowInNavigator, false);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Stored(m_work)->m_settings.sdn, 0);
}

TEST_F(FolderPropertiesSheetTest, AGoogleReadOnlyCalendarSaysSoAndLocksItsDefaults)
{
    CDbTreeFolderElem* work = Folders().FindByUid(m_work);
    // Root type and read-only flag are set in memory only; together they give the caption and the
    // locked controls checked below.
    work->m_rootType = folderroot::kGoogle;
    work->m_flags |= folderflag::kReadOnly;
    Open(m_work);
    char16_t caption[64] = {};
    ::GetWindowTextW(Control(folderpage::kCaptionFolder), caption, 64);
    EXPECT_EQ(std::u16string(caption), u"Google Calendar [read-only]");
    for (int id : {folderpage::kDefault, calendarpage::kDuration, calendarpage::kAllDay})
        EXPECT_FALSE(::IsWindowEnabled(Control(id))) << id;
}

TEST_F(FolderPropertiesSheetTest, AGoogleLabelDefaultOnADeletedEntryShowsTheHiddenDefaultLabel)
{
    const int contacts = Folders().GetDefaultFolderUid(foldertype::kContacts);
    Folders().FindByUid(contacts)->m_rootType = folderroot::kGoogle;
    // Two Google labels, the second the hidden default; the recorded label default names a deleted entry.
    CCategoryMan& categories = m_items.GetCategoryMan();
    // Both labels are hidden twins and only the second has the default flag, so the name shown
    // tells which way the page found its label.
    const struct {
        UINT uid;
        const char16_t* name;
        DWORD flags;
    } labels[] = {{9001, u"Friends", categoryflag::kHidden | categoryflag::kHiddenTwin},
                  {9002, u"Family", categoryflag::kHidden | categoryflag::kHiddenTwin | categoryflag::kDefault}};
    for (const auto& label : labels) {
        auto* category = new CCategoryObj;
        category->m_uid = label.uid;
        category->m_name = label.name;
        category->m_flags = label.flags;
        categories.Add(category);
    }
    // The Work folder stands in for the deleted label entry. It points at category 9001, so a page
    // that overlooked the deleted flag would show "Friends" instead of "Family".
    CDbTreeFolderElem* gone = Folders().FindByUid(m_work);
    gone->m_flags |= folderflag::kDeleted;
    gone->m_categoryUid = 9001;
    // The second argument is the folder type counted from kEvents, not the type itself.
    Folders().SetDefaultFolder(m_work, foldertype::kLinked - foldertype::kEvents);
    Open(contacts);
    HWND list = Control(CFolderPropertiesContactPage::kLabel);
    ASSERT_TRUE(::IsWindowVisible(list));
    char16_t chosen[64] = {};
    ::SendMessageW(list, CB_GETLBTEXT, ::SendMessageW(list, CB_GETCURSEL, 0, 0), LPARAM(chosen));
    EXPECT_EQ(std::u16string(chosen), u"Family");
}

TEST_F(FolderPropertiesSheetTest, AllNotesIsNeverRenamed)
{
    CArray<CFolderInfo> notes;
    Folders().CollectFoldersByFolderType(foldertype::kCalendarNotes, notes);
    // Stops the test before the first element of an empty array is read; the All Tasks test does
    // the same.
    ASSERT_GT(notes.GetSize(), 0);
    const int allNotes = notes[0].m_uid;
    const CString name = Stored(allNotes)->GetName();
    Open(allNotes);
    EXPECT_TRUE(::GetWindowLongPtrW(Control(folderpage::kName), GWL_STYLE) & ES_READONLY) << "read-only for any name";
    // ES_READONLY blocks typing but not WM_SETTEXT, so the field really holds "Scraps" when OK is
    // pressed and the save itself has to ignore it.
    Type(folderpage::kName, u"Scraps");
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Stored(allNotes)->GetName(), name);
}

TEST_F(FolderPropertiesSheetTest, TheTaskPageStoresItsSwitches)
{
    CFolderPropertiesBasePage& page = Open(m_chores);
    // Read before OK so that each switch can be set to the opposite of its stored value. The test
    // then makes a real change whatever a new folder starts with.
    const auto before = Stored(m_chores);
    SetCheck(CFolderPropertiesTaskPage::kShowInTaskPad, before->m_settings.stp == 0);
    SetCheck(CFolderPropertiesTaskPage::kShowInAllTasks, before->m_settings.sat == 0);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(page.IsChanged());
    const auto after = Stored(m_chores);
    EXPECT_EQ(after->m_settings.stp, before->m_settings.stp ? 0 : 1);
    EXPECT_EQ(after->m_settings.sat, before->m_settings.sat ? 0 : 1);
}

TEST_F(FolderPropertiesSheetTest, AllTasksWritesOnlyTheProfileForTheCompletedTasksBox)
{
    CArray<CFolderInfo> special;
    Folders().CollectFoldersByFolderType(foldertype::kCalendarTasks, special);
    ASSERT_GT(special.GetSize(), 0);
    const int allTasks = special[0].m_uid;
    CGlobalOptionsData options;
    // Starts at 1 so that clearing the box is a change.
    options.m_stc = 1;
    CGlobalOptionsData* previous = GetGlobalOptionsData();
    // The global pointer now refers to a local object, so the previous one must be put back before
    // the test returns.
    SetGlobalOptionsData(&options);
    CFolderPropertiesBasePage& page = Open(allTasks);
    EXPECT_TRUE(::GetWindowLongPtrW(Control(folderpage::kName), GWL_STYLE) & ES_READONLY);
    SetCheck(CFolderPropertiesAllTasksPage::kShowCompleted, false);
    const auto before = Stored(allTasks);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(page.IsChanged());
    // The fallback is 1, so reading 0 shows that the value was really written to the profile.
    EXPECT_EQ(GetProfileInt(u"Common", u"STC", 1), 0u);
    EXPECT_EQ(options.m_stc, 0);
    const auto after = Stored(allTasks);
    // The folder's own row is left alone.
    EXPECT_EQ(after->m_backgroundColor, before->m_backgroundColor);
    EXPECT_EQ(after->m_textColor, before->m_textColor);
    EXPECT_EQ(after->m_expanded, before->m_expanded);
    EXPECT_TRUE(after->m_settings == before->m_settings);
    SetGlobalOptionsData(previous);
}

TEST_F(FolderPropertiesSheetTest, AFolderTypeWithoutAPageOpensNoSheet)
{
    // Works on a copy and builds the sheet directly, because Open dereferences the page and here
    // there is none.
    CDbTreeFolderElem bin(*Folders().GetDefaultFolder(foldertype::kAnyItem, false));
    CFolderPropertiesSheet sheet(bin, nullptr, nullptr, m_items, &m_frame);
    EXPECT_EQ(sheet.GetPage(), nullptr);
    // Without a page DoModal must return at once; a sheet that did open would wait for someone to
    // close it.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// Every page of the sheet as a person sees it, in the white and the dark theme at 96 and 144 DPI: a
// calendar with several reminders and a long name, a read-only Google calendar, the task, note and
// contact pages and the two collecting folders.
TEST_F(FolderPropertiesSheetTest, PicturesOfEveryPage)
{
    // The folders are dressed up in the program's tree only; the database keeps their plain
    // values.
    CDbTreeFolderElem* work = Folders().FindByUid(m_work);
    work->SetName(u"Work \u2013 Συναντήσεις του τμήματος πωλήσεων");
    ReminderSpanArray reminders;
    reminders.Add(COleDateTimeSpan(0, 0, 15, 0));
    reminders.Add(COleDateTimeSpan(0, 1, 0, 0));
    reminders.Add(COleDateTimeSpan(1, 0, 0, 0));
    work->SetReminderSpans(reminders);
    CDbTreeFolderElem* home = Folders().FindByUid(m_home);
    home->m_rootType = folderroot::kGoogle;
    home->m_flags |= folderflag::kReadOnly;
    CArray<CFolderInfo> notes, tasks;
    Folders().CollectFoldersByFolderType(foldertype::kCalendarNotes, notes);
    Folders().CollectFoldersByFolderType(foldertype::kCalendarTasks, tasks);
    // A uid of 0 means that no such collecting folder was found, and the loop below skips that
    // page.
    const struct {
        const char* name;
        int uid;
    } pages[] = {{"calendar", m_work},
                 {"calendar-google", m_home},
                 {"task", m_chores},
                 {"note", Folders().GetDefaultFolderUid(foldertype::kNotes)},
                 {"contact", Folders().GetDefaultFolderUid(foldertype::kContacts)},
                 {"all-notes", notes.GetSize() ? notes[0].m_uid : 0},
                 {"all-tasks", tasks.GetSize() ? tasks[0].m_uid : 0}};
    CGlobalOptionsData options;
    CGlobalOptionsData* previous = GetGlobalOptionsData();
    SetGlobalOptionsData(&options);
    for (const auto& look : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            const std::string theme = look.name;
            // DPI and theme are set before Open, so each sheet is created under the look it is
            // pictured in.
            SetScreenDpi(dpi, dpi);
            ApplyTheme(look.base);
            for (const auto& page : pages) {
                if (!page.uid)
                    continue;
                Open(page.uid);
                ::RedrawWindow(m_sheet->m_hWnd, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
                const std::string file = std::string("navigation/properties-") + page.name + "-" + theme + "-" +
                                         std::to_string(dpi) + ".png";
                EXPECT_TRUE(testsupport::RenderWindowToPng(m_sheet->m_hWnd, testsupport::LookPath(file))) << file;
                // The calendar page's drawing is guarded at 96 DPI in both themes.
                if (dpi == 96 && std::string(page.name) == "calendar" && theme != "majorelle") {
                    // Loads the file just written, so the comparison covers the saved picture. The
                    // surface belongs to the test and is released below.
                    cairo_surface_t* picture = cairo_image_surface_create_from_png(testsupport::LookPath(file).c_str());
                    EXPECT_LE(testsupport::CompareWithGolden(picture, std::string("properties-calendar-") + theme + "-96.png", 8),
                              200)
                        << file;
                    cairo_surface_destroy(picture);
                }
                // Closes the window only; the sheet object stays until the next Open or TearDown
                // replaces or frees it.
                m_sheet->DestroyWindow();
            }
        }
    // The DPI and the options pointer outlast this test, and the pointer refers to a local object,
    // so both are put back.
    SetScreenDpi(96, 96);
    SetGlobalOptionsData(previous);
}
