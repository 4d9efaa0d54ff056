#include "dbtools/CSchemaSource.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "core/dates/DateTimeUtils.h"
#include "procs/DbFolderTree.h"
#include "core/dates/FileTimes.h"
#include "procs/ReaderTestSupport.h"
#include "core/log/ResultCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using dbtest::CodeOf;
using readertest::UserDatabase;

// Options of the application that a test changes, given back when it ends.
class ScopedFolderOptions {
public:
    ScopedFolderOptions(COLORREF themeText, int durationMinutes)
        : m_options([&](CCoreOptions& options) {
              options.themeTextColor = themeText;
              options.defaultEventDurationMinutes = durationMinutes;
          })
    {
    }

private:
    ScopedCoreOptions m_options;
};

void LoadTree(UserDatabase& database, CDbTreeFolderStorage& tree)
{
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_FOLDERTREE(db, tr, tree); }, true,
                           TransactionMode::ReadNoWait);
}

void LoadGroups(UserDatabase& database, CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups)
{
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_E_FOLDERTREE(db, tr, tree);
            DbExec_E_FOLDERGROUPS(db, tr, tree, groups);
        },
        true, TransactionMode::ReadNoWait);
}

const CDbTreeFolderElem* ChildNamed(const CDbTreeFolderElem& parent, const char16_t* name)
{
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (parent.GetChildAt(i)->GetName() == CString(name))
            return parent.GetChildAt(i);
    return nullptr;
}

double Minutes(const COleDateTimeSpan& span) { return std::round(double(span) * 24 * 60); }

// The query of the user's personal-folder root.
std::string RootUid(const char* user)
{
    return "SELECT UID FROM FOLDEROOTS WHERE RTYPE = 100 AND SZ_USER_OWNER = '" + std::string(user) + "'";
}

// Adds a folder of the user below a parent, as the folder writers store one.
void AddFolder(UserDatabase& database, int uid, int folderType, const char* name, const std::string& parent)
{
    database.Exec("INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (" + std::to_string(uid) + ", " +
                  std::to_string(folderType) + ", '" + name + "', 'DBA')");
    if (!parent.empty())
        database.Exec("INSERT INTO FOLDERTREE (UID, PARENT) VALUES (" + std::to_string(uid) + ", " + parent + ")");
}

// A synchronized contact group: a folder of type 7 below the contacts, mapped to a category by the
// account's remote category.
void AddContactGroup(UserDatabase& database, int folderUid, int categoryUid, const std::string& parent)
{
    AddFolder(database, folderUid, foldertype::kLinked, "Friends group", parent);
    database.Exec({"INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY, F_HIDDEN) VALUES (6000, 'DBA', 'Friends', 1)",
                   "INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                   "VALUES (7000, 'DBA', 1, 'Account', 'account', 'device', 'x', CURRENT_TIMESTAMP)"});
    database.Exec("INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, UID_CATEGORY, SZ_ID, SZ_NAME) VALUES (7000, 7001, " +
                  std::to_string(folderUid) + ", " + std::to_string(categoryUid) + ", 'group', 'Friends')");
}

} // namespace

TEST(DbFolderTree, ANewDatabaseShowsItsFoldersWithTheDefaultsOfAUserWithoutSettings)
{
    UserDatabase database;
    ScopedFolderOptions options(RGB(10, 20, 30), 45);
    CDbTreeFolderStorage tree;
    const COleDateTime before = GetCurrentDateTime();
    LoadTree(database, tree);

    EXPECT_LE(std::fabs(double(FileTimeToDateTime(tree.GetLoadTime())) - double(before)) * 24 * 60, 1.0);
    ASSERT_EQ(tree.GetChildCount(), 3);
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
        ASSERT_EQ(folder->GetName(), CString(e.name));
        EXPECT_EQ(folder->GetParent(), personal);
        EXPECT_EQ(folder->m_folderType, e.folderType) << i;
        EXPECT_EQ(folder->m_kind, e.kind) << i;
        EXPECT_EQ(folder->m_rootType, folderroot::kAllFolders);
        EXPECT_EQ(folder->m_flags, folderflag::kSystem);
        EXPECT_EQ(folder->m_secondId, 0);
        EXPECT_EQ(folder->m_expanded, 0);
        const FolderDisplaySettings settings{1, 0, e.sag, e.stp, e.san, e.sat, 0, 0};
        EXPECT_EQ(folder->m_settings, settings) << i;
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
    EXPECT_EQ(tree.GetDefaultFolderUid(7), 0);
}

TEST(DbFolderTree, TheUsersOwnSettingsAndFlagsAreRead)
{
    UserDatabase database;
    ScopedFolderOptions options(RGB(0, 0, 0), 45);
    const int calendar = database.FolderUid("DBA", "Calendar", 3);
    const int contacts = database.FolderUid("DBA", "Contacts", 4);
    const int notes = database.FolderUid("DBA", "Notes", 5);
    const int tasks = database.FolderUid("DBA", "Tasks", 6);
    const std::string columns = "INSERT INTO FOLDERU (UID, SZ_USER, F_EXPAND, F_SRM, F_SDN, F_SAG, F_STP, F_SAN, "
                                "F_SAT, ALLDAY, F_DSO, DURATION, COLOR_BKGR, COLOR_TEXT) VALUES (";
    database.Exec(columns + std::to_string(calendar) + ", 'DBA', 1, 0, 7, 0, 1, 1, 0, 0, 1, 1000, 255, 65280)");
    database.Exec(columns + std::to_string(contacts) + ", 'DBA', 0, 0, 0, 0, 0, 0, 0, 0, 0, -5, NULL, NULL)");
    database.Exec(columns + std::to_string(notes) + ", 'DBA', 0, 0, 0, 0, 0, 0, 0, 1, 0, 1000, NULL, NULL)");
    database.Exec(columns + std::to_string(tasks) + ", 'DBA', 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL)");
    // The default reminders of an event folder are kept for everyone under DBA.
    database.Exec("INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" +
                  std::to_string(calendar) + ", 'DBA', 0.5)");
    database.Exec("INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" +
                  std::to_string(calendar) + ", 'DBA', 0.25)");
    database.Exec("UPDATE FOLDERS SET SZ_USER_DELETED = 'DBA', F_READONLY = 1 WHERE UID = " + std::to_string(notes));

    CDbTreeFolderStorage tree;
    LoadTree(database, tree);
    const CDbTreeFolderElem* personal = tree.GetChildAt(0);

    const CDbTreeFolderElem* calendarFolder = ChildNamed(*personal, u"Calendar");
    ASSERT_NE(calendarFolder, nullptr);
    EXPECT_EQ(calendarFolder->m_expanded, 1);
    const FolderDisplaySettings calendarSettings{0, 7, 0, 1, 1, 0, 0, 1};
    EXPECT_EQ(calendarFolder->m_settings, calendarSettings);
    EXPECT_EQ(calendarFolder->m_backgroundColor, COLORREF(255));
    EXPECT_EQ(calendarFolder->m_textColor, COLORREF(65280));
    EXPECT_EQ(calendarFolder->m_darkBackground, GetDarkShade(255));
    ASSERT_EQ(calendarFolder->m_reminderSpans.GetSize(), 2); // the stored ones only, the shortest first
    EXPECT_DOUBLE_EQ(double(calendarFolder->m_reminderSpans[0]), 0.25);
    EXPECT_DOUBLE_EQ(double(calendarFolder->m_reminderSpans[1]), 0.5);

    // The duration: beyond a working day is cut for timed folders, kept for all-day ones; none stored
    // gives the global option as it is.
    const struct {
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

TEST(DbFolderTree, OtherUsersPersonalFoldersFollowTheUsersOwnWithoutTheirPrivateEntries)
{
    UserDatabase database({"BOB"});
    CDbTreeFolderStorage tree;
    LoadTree(database, tree);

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

TEST(DbFolderTree, ASecondFolderOfType9FailsTheLoad)
{
    UserDatabase database;
    AddFolder(database, 5000, foldertype::kCalendarTasks, "More tasks in calendar", "(" + RootUid("DBA") + ")");
    testsupport::CapturedAppLog log;
    CDbTreeFolderStorage tree;
    HRESULT code = 0;
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) { code = CodeOf([&] { DbExec_E_FOLDERTREE(db, tr, tree); }); }, false,
        TransactionMode::ReadNoWait);
    EXPECT_EQ(code, QRVN_E_INVALID_DATA);
    EXPECT_NE(log.Text().find("a second folder of type 9"), std::string::npos);
}

TEST(DbFolderTree, AChildDeliveredBeforeItsParentIsDroppedWithOneErrorLine)
{
    UserDatabase database;
    // A procedure of a damaged database that hands a child over before its parent.
    const SchemaStatement* procedure = CSchemaSource::GetBuiltIn().FindProcedure("E_FOLDERTREE");
    ASSERT_NE(procedure, nullptr);
    database.Exec(CSchemaSource::MakeAlterText(
        *procedure, "BEGIN "
                    "UID = 11; PARENT = 10; RTYPE = 100; FTYPE = 3; SZ_NAME = 'Orphan'; SUSPEND; "
                    "UID = 10; PARENT = 0; FTYPE = 0; SZ_NAME = 'Root'; SUSPEND; "
                    "UID = 12; PARENT = 10; FTYPE = 5; SZ_NAME = 'Notes'; SUSPEND; "
                    "END"));
    testsupport::CapturedAppLog log;
    CDbTreeFolderStorage tree;
    LoadTree(database, tree);

    ASSERT_EQ(tree.GetChildCount(), 1);
    ASSERT_EQ(tree.GetChildAt(0)->GetChildCount(), 1);
    EXPECT_EQ(tree.GetChildAt(0)->GetChildAt(0)->m_uid, 12);
    EXPECT_EQ(tree.FindByUid(11), nullptr);
    const std::string content = log.Text();
    const size_t first = content.find("parent folder 10");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(content.find("parent folder 10", first + 1), std::string::npos);
}

TEST(DbFolderTree, AContactGroupFolderIsHeldAsAContactFolderOfItsParent)
{
    UserDatabase database;
    const int contacts = database.FolderUid("DBA", "Contacts", 4);
    AddContactGroup(database, 5001, 6000, std::to_string(contacts));
    database.Exec("INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES ('DBA', 7, 5001)");

    CDbTreeFolderStorage tree;
    LoadTree(database, tree);
    const CDbTreeFolderElem* group = tree.FindByUid(5001);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetParent()->m_uid, contacts);
    EXPECT_EQ(group->m_kind, folderkind::kLinkedFolder);
    EXPECT_EQ(group->m_folderType, foldertype::kContacts);
    EXPECT_EQ(group->m_secondId, contacts);
    EXPECT_EQ(group->m_categoryUid, 6000);
    EXPECT_EQ(tree.GetDefaultFolderUid(foldertype::kLinked), 5001);
    EXPECT_EQ(tree.GetDefaultFolderUid(foldertype::kContacts), contacts); // not replaced by the group
}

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
        EXPECT_EQ(group->GetExpanded(), 1);
        EXPECT_EQ(group->m_flags, folderflag::kSystem);
        EXPECT_EQ(group->m_backgroundColor, kNoColor);
    }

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
        EXPECT_EQ(folder->m_kind, folderkind::kFolder);
        EXPECT_EQ(folder->m_rootType, folderroot::kAllFolders);
        EXPECT_EQ(folder->m_secondId, 0);
        EXPECT_EQ(folder->m_textColor, kNoColor);
    }
}

TEST(DbFolderGroups, AHiddenGroupIsLeftOutButItsFoldersAreListed)
{
    UserDatabase database;
    const std::string notesGroup = "(SELECT UID FROM FOLDERGROUPS WHERE SZ_NAME = 'My Notes')";
    const std::string tasksGroup = "(SELECT UID FROM FOLDERGROUPS WHERE SZ_NAME = 'My Tasks')";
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
    EXPECT_EQ(groups.GetGroupAt(2)->GetExpanded(), 0);
    ASSERT_EQ(groups.GetFolderCount(), 6);
    const CDbFolderObj* notesEntry = groups.GetFolderAt(4);
    EXPECT_EQ(notesEntry->m_uid, notes);
    EXPECT_EQ(notesEntry->m_backgroundColor, COLORREF(16711680));
    EXPECT_EQ(notesEntry->m_darkBackground, GetDarkShade(16711680));
    EXPECT_EQ(notesEntry->m_textColor, kNoColor);
}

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

    ASSERT_EQ(groups.GetFolderCount(), 7);
    const CDbFolderObj* entry = groups.GetFolderAt(4);
    EXPECT_EQ(entry->m_uid, 5001);
    EXPECT_EQ(entry->m_kind, folderkind::kLinkedFolder);
    EXPECT_EQ(entry->m_folderType, foldertype::kContacts);
    EXPECT_EQ(entry->m_secondId, contacts);
    EXPECT_EQ(entry->m_categoryUid, 6000);
    EXPECT_EQ(entry->m_rootType, folderroot::kAllFolders);
    EXPECT_NE(log.Text().find("Folder 5002"), std::string::npos);
}
