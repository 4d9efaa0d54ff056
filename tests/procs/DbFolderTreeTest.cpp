/*
 * Fills a test database through SQL, loads the folder tree and the folder groups from it with the
 * readers, and compares the result field by field. A typical test sets options and rows first,
 * then calls LoadTree, or LoadGroups, which reads the tree before the groups because the group
 * reader takes the tree as input. AddFolder and AddContactGroup write the rows that a new database
 * lacks, while ChildNamed and Minutes help to check what was loaded. Some tests replace the body
 * of a stored procedure, to hand the reader rows in a bad order or to compare two ways of
 * computing the same result. Expectations on order and position rest on the folders and groups
 * that a new database already holds.
 */
#include "core/log/ResultCodesProgram.h"
#include "dbtools/CSchemaSource.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "core/dates/DateTimeUtils.h"
#include "procs/DbFolderTree.h"
#include "core/dates/FileTimes.h"
#include "procs/ReaderTestSupport.h"
#include "support/db/FolderGroupsByLookups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using dbtest::CodeOf;
using readertest::UserDatabase;

// Options of the application that a test changes, given back when it ends.
class ScopedFolderOptions {
public:
    // The two values serve different cases. The text colour is expected on folders without a
    // FOLDERU row, while the duration is expected where a row exists and its DURATION is NULL. A
    // folder without a row gets 30 minutes whatever is passed here, which is why the tests pass
    // 45: the two sources can then be told apart.
    ScopedFolderOptions(COLORREF themeText, int durationMinutes)
        : m_options([&](CCoreOptions& options) {
              options.themeTextColor = themeText;
              options.defaultEventDurationMinutes = durationMinutes;
          })
    {
    }

private:
    // Held as a member so that the changed options last as long as the test's local object. A test
    // must therefore declare that object before it loads the tree.
    ScopedCoreOptions m_options;
};

// Runs the tree reader alone in a transaction of its own. What a test wants to see in the tree has
// to be written before this call, since nothing is read again later.
void LoadTree(UserDatabase& database, CDbTreeFolderStorage& tree)
{
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_FOLDERTREE(db, tr, tree); }, true,
                           TransactionMode::ReadNoWait);
}

// Fills both storages in one transaction, so that the groups are matched with the tree just read.
void LoadGroups(UserDatabase& database, CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups)
{
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            // The tree has to be complete before the next call, which looks up linked folders in
            // it. With an empty tree a contact group's entry could not be resolved, as happens to
            // folder 5002 in a later test.
            DbExec_E_FOLDERTREE(db, tr, tree);
            DbExec_E_FOLDERGROUPS(db, tr, tree, groups);
        },
        true, TransactionMode::ReadNoWait);
}

// Searches the direct children only, not deeper levels, and returns the first match. A missing
// name gives nullptr, so callers assert on the result before they use it.
const CDbTreeFolderElem* ChildNamed(const CDbTreeFolderElem& parent, const char16_t* name)
{
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (parent.GetChildAt(i)->GetName() == CString(name))
            return parent.GetChildAt(i);
    return nullptr;
}

// A span converts to a number of days, so 0.25 becomes 0.25 * 24 * 60 = 360 minutes. Rounding
// removes the error of fractions such as 15/1440, which has no exact binary form, and lets the
// tests compare with EXPECT_EQ.
double Minutes(const COleDateTimeSpan& span) { return std::round(double(span) * 24 * 60); }

// The query of the user's personal-folder root.
std::string RootUid(const char* user)
{
    // The text has neither brackets nor a semicolon, so it can be run as a query or be put in
    // brackets as the parent value of AddFolder.
    return "SELECT UID FROM FOLDEROOTS WHERE RTYPE = 100 AND SZ_USER_OWNER = '" + std::string(user) + "'";
}

// Adds a folder of the user below a parent, as the folder writers store one.
void AddFolder(UserDatabase& database, int uid, int folderType, const char* name, const std::string& parent)
{
    // The owner is fixed to DBA, whoever's folder the parent is. The parent is SQL text and not a
    // number, so a caller can pass "5101" as well as a subquery in brackets.
    database.Exec("INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (" + std::to_string(uid) + ", " +
                  std::to_string(folderType) + ", '" + name + "', 'DBA')");
    // An empty parent leaves the folder without a FOLDERTREE row, that is, in no tree at all. Some
    // tests need exactly that state.
    if (!parent.empty())
        database.Exec("INSERT INTO FOLDERTREE (UID, PARENT) VALUES (" + std::to_string(uid) + ", " + parent + ")");
}

// A synchronized contact group: a folder of type 7 below the contacts, mapped to a category by the
// account's remote category.
void AddContactGroup(UserDatabase& database, int folderUid, int categoryUid, const std::string& parent)
{
    // The identifiers 6000, 7000 and 7001 are fixed below, so call this once per database. The
    // category inserted is always 6000, and categoryUid has to name that same row for the mapping
    // to lead anywhere.
    AddFolder(database, folderUid, foldertype::kLinked, "Friends group", parent);
    database.Exec({"INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY, F_HIDDEN) VALUES (6000, 'DBA', 'Friends', 1)",
                   "INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                   "VALUES (7000, 'DBA', 1, 'Account', 'account', 'device', 'x', CURRENT_TIMESTAMP)"});
    // This row ties the folder to the category. The tree reader is expected to report its
    // UID_CATEGORY as the folder's m_categoryUid.
    database.Exec("INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, UID_CATEGORY, SZ_ID, SZ_NAME) VALUES (7000, 7001, " +
                  std::to_string(folderUid) + ", " + std::to_string(categoryUid) + ", 'group', 'Friends')");
}

} // namespace

// Covers the state before any user settings exist: the three root entries, the seven personal
// folders with their fallback values, and the default folder of each type.
TEST(DbFolderTree, ANewDatabaseShowsItsFoldersWithTheDefaultsOfAUserWithoutSettings)
{
    UserDatabase database;
    ScopedFolderOptions options(RGB(10, 20, 30), 45);
    CDbTreeFolderStorage tree;
    // Taken before the load, so that the load time can be compared with a clock reading of the
    // test's own.
    const COleDateTime before = GetCurrentDateTime();
    LoadTree(database, tree);

    // Both times are in days, and the factor 24 * 60 turns the difference into minutes. A
    // tolerance of one minute leaves room for a slow load and for rounding of the stored time.
    EXPECT_LE(std::fabs(double(FileTimeToDateTime(tree.GetLoadTime())) - double(before)) * 24 * 60, 1.0);
    ASSERT_EQ(tree.GetChildCount(), 3);
    // The order matters, as the entries are compared by position: the personal folders come first
    // and are the only root with children in a new database.
    const int rootTypes[] = {folderroot::kAllFolders, folderroot::kGoogle, folderroot::kInternetCalendars};
    for (int i = 0; i < 3; ++i) {
        const CDbTreeFolderElem* root = tree.GetChildAt(i);
        EXPECT_EQ(root->m_kind, folderkind::kRootEntry);
        EXPECT_EQ(root->m_folderType, foldertype::kRootEntry);
        EXPECT_EQ(root->m_rootType, rootTypes[i]);
        EXPECT_EQ(root->m_flags, folderflag::kSystem | folderflag::kReadOnly);
        EXPECT_EQ(root->GetChildCount(), i == 0 ? 7 : 0);
    }

    // Without settings rows: collapsed, 30 minutes, one reminder 15 minutes before, and the display
    // switches of the folder's type; children in the order of their names.
    const struct {
        // The last four numbers are the display switches F_SAG, F_STP, F_SAN and F_SAT. Each of
        // the types 3, 5 and 6 has its own one set: Calendar the first, Notes the third, Tasks
        // both the second and the fourth.
        const char16_t* name;
        int folderType, kind, sag, stp, san, sat;
    } expected[] = {
        {u"Calendar", 3, folderkind::kFolder, 1, 0, 0, 0},
        {u"Contacts", 4, folderkind::kFolder, 0, 0, 0, 0},
        {u"Deleted Items", 2, folderkind::kFolder, 0, 0, 0, 0},
        {u"Notes", 5, folderkind::kFolder, 0, 0, 1, 0},
        {u"Notes in Calendar", 8, folderkind::kSpecialFolder, 0, 0, 0, 0},
        {u"Tasks", 6, folderkind::kFolder, 0, 1, 0, 1},
        {u"Tasks in Calendar", 9, folderkind::kSpecialFolder, 0, 0, 0, 0},
    };
    const CDbTreeFolderElem* personal = tree.GetChildAt(0);
    for (int i = 0; i < 7; ++i) {
        const auto& e = expected[i];
        const CDbTreeFolderElem* folder = personal->GetChildAt(i);
        // An assertion and not an expectation, because with a wrong order the checks that follow
        // would compare the values of two different folders.
        ASSERT_EQ(folder->GetName(), CString(e.name));
        EXPECT_EQ(folder->GetParent(), personal);
        EXPECT_EQ(folder->m_folderType, e.folderType) << i;
        EXPECT_EQ(folder->m_kind, e.kind) << i;
        EXPECT_EQ(folder->m_rootType, folderroot::kAllFolders);
        EXPECT_EQ(folder->m_flags, folderflag::kSystem);
        EXPECT_EQ(folder->m_secondId, 0);
        EXPECT_EQ(folder->m_expanded, 0);
        // The eight values stand in the order F_SRM, F_SDN, F_SAG, F_STP, F_SAN, F_SAT, ALLDAY,
        // F_DSO, which the next test confirms with stored ones. Without a row F_SRM is 1, the four
        // switches depend on the type and the rest are 0.
        const FolderDisplaySettings settings{1, 0, e.sag, e.stp, e.san, e.sat, 0, 0};
        EXPECT_EQ(folder->m_settings, settings) << i;
        // The option is set to 45 above, so 30 shows that it plays no part for a folder without a
        // settings row.
        EXPECT_EQ(Minutes(folder->m_defaultDuration), 30);
        ASSERT_EQ(folder->m_reminderSpans.GetSize(), 1);
        EXPECT_EQ(Minutes(folder->m_reminderSpans[0]), 15);
        EXPECT_EQ(folder->m_textColor, RGB(10, 20, 30));
        EXPECT_EQ(folder->m_backgroundColor, kNoColor);
    }
    EXPECT_EQ(tree.GetDefaultFolderUid(3), database.FolderUid("DBA", "Calendar", 3));
    EXPECT_EQ(tree.GetDefaultFolderUid(4), database.FolderUid("DBA", "Contacts", 4));
    EXPECT_EQ(tree.GetDefaultFolderUid(5), database.FolderUid("DBA", "Notes", 5));
    EXPECT_EQ(tree.GetDefaultFolderUid(6), database.FolderUid("DBA", "Tasks", 6));
    // A new database has no folder of type 7, and a type without a default folder answers 0.
    EXPECT_EQ(tree.GetDefaultFolderUid(7), 0);
}

// Gives four folders a settings row each, with durations chosen to reach every branch of the
// duration rule, and checks that stored values replace the fallbacks of the previous test.
TEST(DbFolderTree, TheUsersOwnSettingsAndFlagsAreRead)
{
    UserDatabase database;
    ScopedFolderOptions options(RGB(0, 0, 0), 45);
    const int calendar = database.FolderUid("DBA", "Calendar", 3);
    const int contacts = database.FolderUid("DBA", "Contacts", 4);
    const int notes = database.FolderUid("DBA", "Notes", 5);
    const int tasks = database.FolderUid("DBA", "Tasks", 6);
    // Every row below must give its values in this column order. For the calendar that reads:
    // expanded 1, then the eight display settings 0, 7, 0, 1, 1, 0, 0, 1, then the duration 1000,
    // the background 255 and the text colour 65280.
    const std::string columns = "INSERT INTO FOLDERU (UID, SZ_USER, F_EXPAND, F_SRM, F_SDN, F_SAG, F_STP, F_SAN, "
                                "F_SAT, ALLDAY, F_DSO, DURATION, COLOR_BKGR, COLOR_TEXT) VALUES (";
    database.Exec(columns + std::to_string(calendar) + ", 'DBA', 1, 0, 7, 0, 1, 1, 0, 0, 1, 1000, 255, 65280)");
    database.Exec(columns + std::to_string(contacts) + ", 'DBA', 0, 0, 0, 0, 0, 0, 0, 0, 0, -5, NULL, NULL)");
    database.Exec(columns + std::to_string(notes) + ", 'DBA', 0, 0, 0, 0, 0, 0, 0, 1, 0, 1000, NULL, NULL)");
    database.Exec(columns + std::to_string(tasks) + ", 'DBA', 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL)");
    // The default reminders of an event folder are kept for everyone under DBA.
    database.Exec("INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" +
                  std::to_string(calendar) + ", 'DBA', 0.5)");
    // Stored after the longer span on purpose: the reader is expected to return 0.25 before 0.5,
    // so the order of insertion must not show.
    database.Exec("INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" +
                  std::to_string(calendar) + ", 'DBA', 0.25)");
    // Adds the deleted and read-only marks to a folder that is a system folder already, so that
    // all three flags have to be combined.
    database.Exec("UPDATE FOLDERS SET SZ_USER_DELETED = 'DBA', F_READONLY = 1 WHERE UID = " + std::to_string(notes));

    CDbTreeFolderStorage tree;
    LoadTree(database, tree);
    const CDbTreeFolderElem* personal = tree.GetChildAt(0);

    const CDbTreeFolderElem* calendarFolder = ChildNamed(*personal, u"Calendar");
    ASSERT_NE(calendarFolder, nullptr);
    EXPECT_EQ(calendarFolder->m_expanded, 1);
    // The same eight numbers as in the calendar's row, in the same order. This shows that the
    // fallback switches of the type are not mixed in: F_SAG is 0 here, although a calendar without
    // a row has 1.
    const FolderDisplaySettings calendarSettings{0, 7, 0, 1, 1, 0, 0, 1};
    EXPECT_EQ(calendarFolder->m_settings, calendarSettings);
    EXPECT_EQ(calendarFolder->m_backgroundColor, COLORREF(255));
    EXPECT_EQ(calendarFolder->m_textColor, COLORREF(65280));
    // No dark colour is stored in the row. The reader derives it from the background, so the
    // expectation uses the same function.
    EXPECT_EQ(calendarFolder->m_darkBackground, GetDarkShade(255));
    ASSERT_EQ(calendarFolder->m_reminderSpans.GetSize(), 2); // the stored ones only, the shortest first
    EXPECT_DOUBLE_EQ(double(calendarFolder->m_reminderSpans[0]), 0.25);
    EXPECT_DOUBLE_EQ(double(calendarFolder->m_reminderSpans[1]), 0.5);

    // The duration: beyond a working day is cut for timed folders, kept for all-day ones; none stored
    // gives the global option as it is.
    const struct {
        // The rows trace the rule. Calendar has 1000 minutes and is timed, so it is cut to 720;
        // Contacts has -5, which becomes 0; Notes has 1000 with ALLDAY set and keeps it; Tasks has
        // NULL and takes the option's 45. A folder with a row but no stored reminders has none,
        // whereas one without a row gets the single 15-minute reminder.
        const char16_t* name;
        double minutes;
        size_t spans;
    } durations[] = {{u"Calendar", 720, 2}, {u"Contacts", 0, 0}, {u"Notes", 1000, 0}, {u"Tasks", 45, 0}};
    for (const auto& d : durations) {
        const CDbTreeFolderElem* folder = ChildNamed(*personal, d.name);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(Minutes(folder->m_defaultDuration), d.minutes) << CStringA(d.name).GetString();
        EXPECT_EQ(size_t(folder->m_reminderSpans.GetSize()), d.spans) << CStringA(d.name).GetString();
    }
    EXPECT_EQ(ChildNamed(*personal, u"Notes")->m_flags,
              folderflag::kSystem | folderflag::kDeleted | folderflag::kReadOnly);
}

// Reads as DBA in a database that also has the user BOB, and checks where Bob's folders appear,
// which of them are shown, and that they leave the reader's own defaults alone.
TEST(DbFolderTree, OtherUsersPersonalFoldersFollowTheUsersOwnWithoutTheirPrivateEntries)
{
    UserDatabase database({"BOB"});
    CDbTreeFolderStorage tree;
    LoadTree(database, tree);

    // The user's own three root entries come first, so Bob's personal root is the fourth, at index
    // 3.
    ASSERT_EQ(tree.GetChildCount(), 4);
    EXPECT_EQ(tree.GetChildAt(0)->m_uid, int(database.QueryInt(RootUid("DBA"))));
    const CDbTreeFolderElem* bobs = tree.GetChildAt(3);
    EXPECT_EQ(bobs->m_uid, int(database.QueryInt(RootUid("BOB"))));
    // Bob's deleted items and calendar entries are his own: only four of his seven folders are seen.
    ASSERT_EQ(bobs->GetChildCount(), 4);
    for (const char16_t* name : {u"Calendar", u"Contacts", u"Notes", u"Tasks"})
        EXPECT_NE(ChildNamed(*bobs, name), nullptr) << CStringA(name).GetString();
    // The user's default folders stay his own.
    EXPECT_EQ(tree.GetDefaultFolderUid(3), database.FolderUid("DBA", "Calendar", 3));
}

// A new database already holds "Tasks in Calendar" of type 9, so adding one more below the same
// root is enough to make the load fail.
TEST(DbFolderTree, ASecondFolderOfType9FailsTheLoad)
{
    UserDatabase database;
    AddFolder(database, 5000, foldertype::kCalendarTasks, "More tasks in calendar", "(" + RootUid("DBA") + ")");
    testsupport::CapturedAppLog log;
    CDbTreeFolderStorage tree;
    HRESULT code = 0;
    // CodeOf turns the failure into a code inside the lambda, so it does not pass through
    // InTransaction and the test can compare it afterwards.
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) { code = CodeOf([&] { DbExec_E_FOLDERTREE(db, tr, tree); }); }, false,
        TransactionMode::ReadNoWait);
    EXPECT_EQ(code, QRVN_E_INVALID_DATA);
    EXPECT_NE(log.Text().find("a second folder of type 9"), std::string::npos);
}

// The reader attaches a row to a parent it has already seen. A child that comes too early is
// expected to be left out while the rest of the tree still loads.
TEST(DbFolderTree, AChildDeliveredBeforeItsParentIsDroppedWithOneErrorLine)
{
    UserDatabase database;
    // A procedure of a damaged database that hands a child over before its parent.
    const SchemaStatement* procedure = CSchemaSource::GetBuiltIn().FindProcedure("E_FOLDERTREE");
    ASSERT_NE(procedure, nullptr);
    // Three rows come back in a fixed order: folder 11 below 10, then the root 10, then folder 12
    // below 10. Output variables keep their values from one SUSPEND to the next, so RTYPE stays
    // 100 for all three rows although it is set once.
    database.Exec(CSchemaSource::MakeAlterText(
        *procedure, "BEGIN "
                    "UID = 11; PARENT = 10; RTYPE = 100; FTYPE = 3; SZ_NAME = 'Orphan'; SUSPEND; "
                    "UID = 10; PARENT = 0; FTYPE = 0; SZ_NAME = 'Root'; SUSPEND; "
                    "UID = 12; PARENT = 10; FTYPE = 5; SZ_NAME = 'Notes'; SUSPEND; "
                    "END"));
    testsupport::CapturedAppLog log;
    CDbTreeFolderStorage tree;
    LoadTree(database, tree);

    // Folder 11 came before its parent and is dropped for good, even though 10 follows it. Folder
    // 12 came after and is attached.
    ASSERT_EQ(tree.GetChildCount(), 1);
    ASSERT_EQ(tree.GetChildAt(0)->GetChildCount(), 1);
    EXPECT_EQ(tree.GetChildAt(0)->GetChildAt(0)->m_uid, 12);
    EXPECT_EQ(tree.FindByUid(11), nullptr);
    const std::string content = log.Text();
    const size_t first = content.find("parent folder 10");
    ASSERT_NE(first, std::string::npos);
    // Searching on from just behind the first hit proves that the message was logged once and not
    // repeated.
    EXPECT_EQ(content.find("parent folder 10", first + 1), std::string::npos);
}

// A folder of type 7 changes its look on loading: it takes the type of a contact folder, and its
// kind, its second identifier and its category tell it apart from an ordinary one.
TEST(DbFolderTree, AContactGroupFolderIsHeldAsAContactFolderOfItsParent)
{
    UserDatabase database;
    const int contacts = database.FolderUid("DBA", "Contacts", 4);
    AddContactGroup(database, 5001, 6000, std::to_string(contacts));
    // Makes the group the default of type 7. The last two checks show that this default is kept
    // apart from that of type 4, although the loaded element itself carries type 4.
    database.Exec("INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES ('DBA', 7, 5001)");

    CDbTreeFolderStorage tree;
    LoadTree(database, tree);
    const CDbTreeFolderElem* group = tree.FindByUid(5001);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetParent()->m_uid, contacts);
    EXPECT_EQ(group->m_kind, folderkind::kLinkedFolder);
    EXPECT_EQ(group->m_folderType, foldertype::kContacts);
    // The second identifier of a linked folder is that of the folder it hangs under, while
    // ordinary folders have 0 there.
    EXPECT_EQ(group->m_secondId, contacts);
    EXPECT_EQ(group->m_categoryUid, 6000);
    EXPECT_EQ(tree.GetDefaultFolderUid(foldertype::kLinked), 5001);
    EXPECT_EQ(tree.GetDefaultFolderUid(foldertype::kContacts), contacts); // not replaced by the group
}

// Groups and folders sit in two flat lists, and a folder points to its group by m_groupUid. The
// test checks both lists by position, and the link between them.
TEST(DbFolderGroups, ANewDatabaseListsOneGroupPerSectionWithItsFolders)
{
    UserDatabase database;
    CDbTreeFolderStorage tree;
    CDbFolderGroupObjStorage groups;
    LoadGroups(database, tree, groups);

    const struct {
        const char16_t* name;
        int section;
    } expectedGroups[] = {{u"My Calendars", 3}, {u"My Contacts", 4}, {u"My Notes", 5}, {u"My Tasks", 6}};
    ASSERT_EQ(groups.GetGroupCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const CDbFolderGroupObj* group = groups.GetGroupAt(i);
        EXPECT_EQ(group->m_name, CString(expectedGroups[i].name));
        EXPECT_EQ(group->m_sectionType, expectedGroups[i].section);
        EXPECT_EQ(group->m_folderType, expectedGroups[i].section);
        EXPECT_EQ(group->m_kind, 255);
        EXPECT_EQ(group->m_rootType, folderroot::kAllFolders);
        // Without a state row a group counts as expanded, unlike a folder in the tree, which
        // starts collapsed.
        EXPECT_EQ(group->GetExpanded(), 1);
        EXPECT_EQ(group->m_flags, folderflag::kSystem);
        EXPECT_EQ(group->m_backgroundColor, kNoColor);
    }

    // The last number is an index into expectedGroups, not an identifier. The two folders of types
    // 8 and 9 belong to the calendar group but start unselected, and Deleted Items is in no group.
    const struct {
        const char16_t* name;
        int folderType, selected, group;
    } expectedFolders[] = {{u"Calendar", 3, 1, 0},          {u"Notes in Calendar", 8, 0, 0},
                           {u"Tasks in Calendar", 9, 0, 0}, {u"Contacts", 4, 1, 1},
                           {u"Notes", 5, 1, 2},             {u"Tasks", 6, 1, 3}};
    ASSERT_EQ(groups.GetFolderCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const CDbFolderObj* folder = groups.GetFolderAt(i);
        const auto& e = expectedFolders[i];
        EXPECT_EQ(folder->m_name, CString(e.name));
        EXPECT_EQ(folder->m_uid, database.FolderUid("DBA", CStringA(e.name).GetString(), e.folderType));
        EXPECT_EQ(folder->m_folderType, e.folderType);
        EXPECT_EQ(folder->m_selected, e.selected) << i;
        EXPECT_EQ(folder->m_groupUid, groups.GetGroupAt(e.group)->m_uid);
        // The group list gives kFolder for types 8 and 9 as well, though the tree holds these two
        // as kSpecialFolder.
        EXPECT_EQ(folder->m_kind, folderkind::kFolder);
        EXPECT_EQ(folder->m_rootType, folderroot::kAllFolders);
        EXPECT_EQ(folder->m_secondId, 0);
        // With no stored colour the list keeps kNoColor, where the tree would fill in the theme's
        // text colour.
        EXPECT_EQ(folder->m_textColor, kNoColor);
    }
}

// Hides one group and collapses another, to show that hiding removes the group's own entry but not
// the folders that belong to it.
TEST(DbFolderGroups, AHiddenGroupIsLeftOutButItsFoldersAreListed)
{
    UserDatabase database;
    const std::string notesGroup = "(SELECT UID FROM FOLDERGROUPS WHERE SZ_NAME = 'My Notes')";
    const std::string tasksGroup = "(SELECT UID FROM FOLDERGROUPS WHERE SZ_NAME = 'My Tasks')";
    // The two numbers after the user are F_EXPAND and F_HIDDEN: My Notes gets 1, 1 and is hidden,
    // My Tasks gets 0, 0 and is collapsed but shown.
    const std::string groupState = "INSERT INTO FOLDERGROUPU (UID, SZ_USER, F_EXPAND, F_HIDDEN) VALUES (";
    database.Exec(groupState + notesGroup + ", 'DBA', 1, 1)");
    database.Exec(groupState + tasksGroup + ", 'DBA', 0, 0)");
    const int notes = database.FolderUid("DBA", "Notes", 5);
    database.Exec("INSERT INTO FOLDERU (UID, SZ_USER, COLOR_BKGR, COLOR_TEXT) VALUES (" + std::to_string(notes) +
                  ", 'DBA', 16711680, NULL)");

    CDbTreeFolderStorage tree;
    CDbFolderGroupObjStorage groups;
    LoadGroups(database, tree, groups);

    ASSERT_EQ(groups.GetGroupCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(groups.GetGroupAt(i)->m_name, CString(u"My Notes"));
    // With My Notes gone, My Tasks moves up from index 3 to index 2, and its stored 0 replaces the
    // default of 1.
    EXPECT_EQ(groups.GetGroupAt(2)->GetExpanded(), 0);
    ASSERT_EQ(groups.GetFolderCount(), 6);
    // The folder list keeps all six entries in their usual order, so Notes is still at index 4,
    // behind three calendar folders and Contacts.
    const CDbFolderObj* notesEntry = groups.GetFolderAt(4);
    EXPECT_EQ(notesEntry->m_uid, notes);
    EXPECT_EQ(notesEntry->m_backgroundColor, COLORREF(16711680));
    EXPECT_EQ(notesEntry->m_darkBackground, GetDarkShade(16711680));
    EXPECT_EQ(notesEntry->m_textColor, kNoColor);
}

// Puts two folders of type 7 into the contact group, one that is in the tree and one that is not.
// The first needs details that come from the tree; the second cannot get them.
TEST(DbFolderGroups, AContactGroupFolderIsResolvedThroughTheTree)
{
    UserDatabase database;
    const int contacts = database.FolderUid("DBA", "Contacts", 4);
    AddContactGroup(database, 5001, 6000, std::to_string(contacts));
    AddFolder(database, 5002, foldertype::kLinked, "Lost group", ""); // in no tree
    const std::string group = "(SELECT UID FROM FOLDERGROUPS WHERE SZ_NAME = 'My Contacts')";
    database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (5001, " + group + ")");
    database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (5002, " + group + ")");

    testsupport::CapturedAppLog log;
    CDbTreeFolderStorage tree;
    CDbFolderGroupObjStorage groups;
    LoadGroups(database, tree, groups);

    // The six usual folders plus 5001. Folder 5002 is left out of the list, and the log names it
    // instead.
    ASSERT_EQ(groups.GetFolderCount(), 7);
    // The new entry follows Contacts, which has index 3, because both belong to My Contacts.
    const CDbFolderObj* entry = groups.GetFolderAt(4);
    EXPECT_EQ(entry->m_uid, 5001);
    EXPECT_EQ(entry->m_kind, folderkind::kLinkedFolder);
    EXPECT_EQ(entry->m_folderType, foldertype::kContacts);
    EXPECT_EQ(entry->m_secondId, contacts);
    EXPECT_EQ(entry->m_categoryUid, 6000);
    EXPECT_EQ(entry->m_rootType, folderroot::kAllFolders);
    EXPECT_NE(log.Text().find("Folder 5002"), std::string::npos);
}

// The folder groups of two users over folders of every kind of place: deep, below the Google root, another user's,
// a root itself, in no tree, in a tree whose parents run in a circle, a thousand levels down and one more; groups
// empty, hidden and of two sections, a folder in two groups, entries numbered by the trigger, checks unset, colours of
// the user and of another, categories of a synchronized group. One walk per parent gives the rows, in their order,
// that a walk per folder gave.
TEST(DbFolderGroups, OneWalkPerParentGivesTheRowsOfAWalkPerFolder)
{
    UserDatabase database({"ANNA"});
    const std::string personal = std::to_string(database.QueryInt(RootUid("DBA")));
    const std::string google =
        std::to_string(database.QueryInt("SELECT UID FROM FOLDEROOTS WHERE RTYPE = 101 AND SZ_USER_OWNER = 'DBA'"));
    const std::string calendar = std::to_string(database.FolderUid("DBA", "Calendar", 3));
    const std::string annas = std::to_string(database.FolderUid("ANNA", "Calendar", 3));
    // Three folders nested below Calendar, so the root of 5103 is found only after several steps.
    // Its Greek name also takes part in the comparison of the rows.
    AddFolder(database, 5101, 3, "Level 1", calendar);
    AddFolder(database, 5102, 3, "Level 2", "5101");
    AddFolder(database, 5103, 3, "Συναντήσεις", "5102");
    AddFolder(database, 5104, 3, "Google calendar", google);
    AddFolder(database, 5105, 3, "In no tree", "");
    AddFolder(database, 5106, 3, "Circle A", "");
    AddFolder(database, 5107, 3, "Circle B", "5106");
    // The tree's trigger refuses a circle; a damaged file may hold one all the same.
    database.Exec({"ALTER TRIGGER FOLDERTREE_AI INACTIVE", "INSERT INTO FOLDERTREE (UID, PARENT) VALUES (5106, 5107)",
                   "ALTER TRIGGER FOLDERTREE_AI ACTIVE"});
    AddFolder(database, 5108, 3, "Deleted", calendar);
    database.Exec("UPDATE FOLDERS SET SZ_USER_DELETED = 'DBA', F_READONLY = 1 WHERE UID = 5108");
    // Builds a chain of a thousand folders, with 6001 below the personal root and each later one
    // below its predecessor. Folder 6999 is thus 999 links away from the root and 7000 is 1000
    // links away, which puts them on the two sides of the depth limit checked further down.
    database.Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 6001; BEGIN WHILE (I <= 7000) DO BEGIN "
                  "INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (:I, 3, 'Chain ' || :I, 'DBA'); "
                  "INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:I, IIF(:I = 6001, " + personal + ", :I - 1)); "
                  "I = I + 1; END END");
    // Folder 5103 gets three mappings, one without a category and two with one, inserted out of
    // the order of their UIDS. The expected category 6000 is neither the first one inserted nor
    // the lower number, so picking just any row would show.
    database.Exec({"INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY) VALUES (6000, 'DBA', 'Friends')",
                   "INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY) VALUES (5999, 'DBA', 'Family')",
                   "INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                   "VALUES (7000, 'DBA', 1, 'Account', 'account', 'device', 'x', CURRENT_TIMESTAMP)",
                   "INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, UID_CATEGORY, SZ_ID, SZ_NAME) "
                   "VALUES (7000, 7101, 5103, NULL, 'a', 'Unmapped')",
                   "INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, UID_CATEGORY, SZ_ID, SZ_NAME) "
                   "VALUES (7000, 7103, 5103, 5999, 'c', 'Family')",
                   "INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, UID_CATEGORY, SZ_ID, SZ_NAME) "
                   "VALUES (7000, 7102, 5103, 6000, 'b', 'Friends')",
                   "INSERT INTO FOLDERU (UID, SZ_USER, F_EXPAND, COLOR_BKGR, COLOR_TEXT) VALUES (5101, 'DBA', 1, 255, 0)",
                   "INSERT INTO FOLDERU (UID, SZ_USER, COLOR_BKGR) VALUES (5102, 'ANNA', 65280)",
                   "INSERT INTO FOLDERU (UID, SZ_USER, F_EXPAND) VALUES (5103, 'DBA', 0)"});
    const auto group = [&](int uid, int section, const char* name, int number, const char* owner) {
        database.Exec("INSERT INTO FOLDERGROUPS (UID, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER, NUM) VALUES (" +
                      std::to_string(uid) + ", " + std::to_string(section) + ", " + std::to_string(section) +
                      ", 100, '" + name + "', '" + owner + "', " + std::to_string(number) + ")");
    };
    // The place and the check are passed as SQL text, so that "NULL" can be given and the filling
    // in of missing values is covered too.
    const auto entry = [&](const std::string& folder, int groupUid, const char* number, const char* checked) {
        database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, NUM, F_SELECT) VALUES (" + folder + ", " +
                      std::to_string(groupUid) + ", " + number + ", " + checked + ")");
    };
    group(8001, 3, "Travel", 50, "DBA");
    group(8002, 3, "Empty", 30, "DBA");
    group(8003, 3, "Hidden", 40, "DBA");
    group(8004, 4, "Shared", 50, "DBA");
    group(8005, 3, "Annas", 50, "ANNA");
    // Group 8003 is hidden for its owner, while the second row hides 8001 for ANNA only and must
    // not affect what DBA sees.
    database.Exec({"INSERT INTO FOLDERGROUPU (UID, SZ_USER, F_EXPAND, F_HIDDEN) VALUES (8003, 'DBA', 0, 1)",
                   "INSERT INTO FOLDERGROUPU (UID, SZ_USER, F_EXPAND, F_HIDDEN) VALUES (8001, 'ANNA', 0, 1)"});
    entry("5103", 8001, "3", "1");
    entry("5101", 8001, "NULL", "NULL");
    entry("5102", 8001, "NULL", "0");
    entry("6999", 8001, "1", "1");
    entry("7000", 8001, "2", "0");
    entry("5108", 8001, "10", "1");
    // Folder 5101 is already in 8001. Being in several groups, it has to appear once for each of
    // them.
    entry("5101", 8003, "1", "1");
    entry(personal, 8003, "2", "0");
    entry("5105", 8003, "3", "0");
    entry("5106", 8003, "4", "1");
    entry("5104", 8004, "2", "1");
    entry(annas, 8004, "1", "1");
    entry("5101", 8005, "1", "1");
    const std::string myCalendars =
        "(SELECT UID FROM FOLDERGROUPS WHERE SZ_NAME = 'My Calendars' AND SZ_USER_OWNER = 'DBA')";
    database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, NUM) VALUES (5101, " + myCalendars + ", 99)");

    // The count of 16 has to match the columns listed. There is no ORDER BY, so the rows keep the
    // order in which the procedure delivers them, and that order is part of the comparison.
    const auto rowsOf = [&](const char* user) {
        return database.QueryRows(std::string("SELECT UID, PARENT, UID_CATEGORY, F_SYSTEM, F_READONLY, F_DELETED, "
                                              "F_EXPAND, F_HIDDEN, F_SELECT, STYPE, FTYPE, RTYPE, COLOR_BKGR, "
                                              "COLOR_TEXT, SZ_NAME, NUM FROM E_FOLDERGROUPS('") +
                                      user + "')",
                                  16);
    };
    // Rows with a null PARENT are the groups themselves and are skipped, so a group with the same
    // number as a folder cannot be taken for it. "absent" means that no such row was found, as
    // opposed to "<null>", a folder without a root.
    const auto rtypeOf = [](const std::vector<std::vector<std::string>>& rows, const std::string& uid) {
        for (const auto& row : rows)
            if (row[0] == uid && row[1] != "<null>")
                return row[11];
        return std::string("absent");
    };
    const auto now = rowsOf("DBA");
    // Both users' rows are read before the procedure is replaced below, as afterwards the first
    // form can no longer be asked.
    const auto annasNow = rowsOf("ANNA");
    // The cases are what they should be: roots found near and far, and none where there is none.
    ASSERT_EQ(now.size(), 4u + 4u + 6u + 4u + 2u + 1u + 6u); // groups, their folders, the section's own
    EXPECT_EQ(rtypeOf(now, "5103"), "100");
    EXPECT_EQ(rtypeOf(now, "6999"), "100");
    // One link more than 6999, and the search ends without a root. The same limit keeps the circle
    // of 5106 and 5107 from running forever.
    EXPECT_EQ(rtypeOf(now, "7000"), "<null>");
    EXPECT_EQ(rtypeOf(now, "5104"), "101");
    EXPECT_EQ(rtypeOf(now, personal), "100");
    EXPECT_EQ(rtypeOf(now, "5105"), "<null>");
    EXPECT_EQ(rtypeOf(now, "5106"), "<null>");
    EXPECT_EQ(rtypeOf(now, annas), "100");
    for (const auto& row : now) {
        if (row[0] == "5103") {
            EXPECT_EQ(row[2], "6000");
        }
    }

    // Puts the body with a walk per folder in place of the built-in one under the same name, so
    // rowsOf needs no change and the two results can be compared directly.
    database.Exec(CSchemaSource::MakeAlterText(*CSchemaSource::GetBuiltIn().FindProcedure("E_FOLDERGROUPS"),
                                               dbtest::kFolderGroupsByLookups));
    EXPECT_EQ(rowsOf("DBA"), now);
    EXPECT_EQ(rowsOf("ANNA"), annasNow);
}
