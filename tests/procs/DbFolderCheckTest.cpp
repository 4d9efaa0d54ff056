/*
 * Checks how a folder's mark is written to F_SELECT in FOLDERGROUPCONTENT, for a single folder and
 * for a whole group. The calls run inside InTransaction, whose flag decides whether the changes
 * stay, and the state is read back after it has ended. The folders and groups come with the
 * UserDatabase.
 */
#include "procs/DbFolderCheck.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using readertest::UserDatabase;

// The checked state of a folder in the groups of a user's section.
long long CheckedState(UserDatabase& database, int folderUid, const char* owner, int section)
{
    // Owner and section are tested on the group, not on the folder, because the mark belongs to
    // the folder's entry in a group.
    return database.QueryInt("SELECT CAST(C.F_SELECT AS BIGINT) FROM FOLDERGROUPCONTENT C JOIN FOLDERGROUPS G ON "
                             "G.UID = C.PARENT WHERE C.UID = " +
                             std::to_string(folderUid) + " AND G.SZ_USER_OWNER = '" + owner +
                             "' AND G.STYPE = " + std::to_string(section));
}

} // namespace

TEST(DbFolderCheck, TheMarkIsStoredInTheUsersOwnGroupsOfTheSection)
{
    UserDatabase database({"BOB"});
    const int calendar = database.FolderUid("DBA", "Calendar", 3);
    const int calendarNotes = database.FolderUid("DBA", "Notes in Calendar", 8);
    const int bobsCalendar = database.FolderUid("BOB", "Calendar", 3);
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_U_FOLDERCHECK(db, tr, 3, calendar, 0);
        DbExec_U_FOLDERCHECK(db, tr, 3, calendarNotes, 5); // any non-zero flag checks
        DbExec_U_FOLDERCHECK(db, tr, 4, database.FolderUid("DBA", "Contacts", 4), 0);
        DbExec_U_FOLDERCHECK(db, tr, 3, bobsCalendar, 0); // not in a group of this user
        DbExec_U_FOLDERCHECK(db, tr, 4, database.FolderUid("DBA", "Tasks in Calendar", 9), 1); // wrong section
    });
    EXPECT_EQ(CheckedState(database, calendar, "DBA", 3), 0);
    EXPECT_EQ(CheckedState(database, calendarNotes, "DBA", 3), 1);
    EXPECT_EQ(CheckedState(database, database.FolderUid("DBA", "Contacts", 4), "DBA", 4), 0);
    // Both calls that must have no effect asked for the opposite of what is found: 1 for this
    // folder and 0 for BOB's calendar. A stray write would therefore show.
    EXPECT_EQ(CheckedState(database, database.FolderUid("DBA", "Tasks in Calendar", 9), "DBA", 3), 0);
    EXPECT_EQ(CheckedState(database, bobsCalendar, "BOB", 3), 1);
}

TEST(DbFolderCheck, AGroupPassesTheMarkToAllItsFoldersAndTheCallerDecidesTheCommit)
{
    UserDatabase database;
    // The procedure takes a group's uid in the same argument as a folder's.
    const int group = int(database.QueryInt("SELECT UID FROM FOLDERGROUPS WHERE SZ_NAME = 'My Calendars'"));
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_FOLDERCHECK(db, tr, 3, group, 1); });
    // The three are the calendar and its notes and tasks folders. The tasks folder is unchecked
    // beforehand, as the test above shows, so 3 is reached only if the call marks it too.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM FOLDERGROUPCONTENT WHERE F_SELECT = 1 AND PARENT = " +
                                std::to_string(group)),
              3);

    // Not committed: rolled back with the transaction.
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_FOLDERCHECK(db, tr, 3, group, 0); },
                           false);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM FOLDERGROUPCONTENT WHERE F_SELECT = 1 AND PARENT = " +
                                std::to_string(group)),
              3);
}
