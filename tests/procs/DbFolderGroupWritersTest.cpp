// The folder-group writers against the schema's own procedure bodies: what the database holds afterwards.
#include "core/log/ResultCodesDatabase.h"
#include "procs/WriterTestSupport.h"
#include "support/CapturedAppLog.h"
#include "procs/DbFolderGroups.h"
#include "procs/DbFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace groupwriterstest {

using writertest::WriterDatabase;

constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80040601);
constexpr HRESULT kInvalidPermission = static_cast<HRESULT>(0x80040603);

std::string Uid(int uid) { return std::to_string(uid); }

// The first column of the first row as text, read as the administrator (the session's role reads none
// of these tables).
std::string AdminText(WriterDatabase& database, const std::string& sql)
{
    const auto rows = database.QueryRows(sql, 1);
    return rows.empty() ? "<no row>" : rows[0][0];
}

CDbFolderGroupObj Group(const char16_t* name, int section)
{
    CDbFolderGroupObj group;
    group.m_name = name;
    group.m_sectionType = section;
    return group;
}

// Creates the group through the writer; its uid (0 when it was not stored).
int NewGroup(WriterDatabase& database, const char16_t* name, int section)
{
    CDbFolderGroupObj group = Group(name, section);
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_FOLDERGROUP(db, tr, group); }), 0);
    return group.m_uid;
}

// A calendar folder below parent (0: DBA's calendar); it joins the section's own group, as every new one.
int NewFolder(WriterDatabase& database, const char16_t* name, int parent = 0)
{
    CDbTreeFolderElem folder;
    folder.SetName(name);
    folder.m_folderType = foldertype::kEvents;
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_FOLDER(db, tr, parent != 0 ? parent : database.FolderOfType(3), folder, false);
    }),
              0);
    return folder.m_uid;
}

// The names of DBA's groups of the section in their order.
std::string GroupOrder(WriterDatabase& database, int section)
{
    return AdminText(database, "SELECT LIST(SZ_NAME, ',') FROM (SELECT SZ_NAME FROM FOLDERGROUPS WHERE SZ_USER_OWNER = 'DBA' "
                         "AND STYPE = " + std::to_string(section) + " ORDER BY NUM)");
}

// The names of the group's folders in their order, with their order numbers.
std::string FolderOrder(WriterDatabase& database, int group)
{
    return AdminText(database, "SELECT LIST(SZ_NAME || ':' || NUM, ',') FROM (SELECT F.SZ_NAME, C.NUM FROM FOLDERGROUPCONTENT C "
                         "JOIN FOLDERS F ON F.UID = C.UID WHERE C.PARENT = " + Uid(group) + " ORDER BY C.NUM)");
}

HRESULT MoveGroup(WriterDatabase& database, int group, int preceding)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_FOLDERGROUP(db, tr, group, preceding); });
}

HRESULT MoveFolder(WriterDatabase& database, int folder, int preceding, int group, int from = 0)
{
    return database.Write(
        [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_FOLDER2GROUP(db, tr, folder, preceding, group, from); });
}

// The groups holding the folder, by name in uid order, each with ":1" when the folder is checked there.
std::string GroupsOf(WriterDatabase& database, int folder)
{
    return AdminText(database, "SELECT COALESCE(LIST(N, ','), '') FROM (SELECT G.SZ_NAME || TRIM(IIF(C.F_SELECT = 1, ':1', '')) "
                               "AS N FROM FOLDERGROUPCONTENT C JOIN FOLDERGROUPS G ON G.UID = C.PARENT WHERE C.UID = " +
                                   Uid(folder) + " ORDER BY G.UID)");
}

int SystemGroup(WriterDatabase& database, int section)
{
    return int(database.QueryInt("SELECT UID FROM FOLDERGROUPS WHERE SZ_USER_OWNER = 'DBA' AND F_SYSTEM = 1 AND STYPE = " +
                                 std::to_string(section)));
}


TEST(DbFolderGroupWriters, ANewGroupFollowsTheOthersOfItsSection)
{
    WriterDatabase database;
    CDbFolderGroupObj trips = Group(u"Trips", 3);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_FOLDERGROUP(db, tr, trips); }), 0);
    ASSERT_NE(trips.m_uid, 0);
    EXPECT_EQ(AdminText(database, "SELECT STYPE || '/' || FTYPE || '/' || RTYPE || '/' || F_SYSTEM || '/' || SZ_USER_OWNER "
                            "FROM FOLDERGROUPS WHERE UID = " + Uid(trips.m_uid)),
              "3/3/100/0/DBA");
    EXPECT_EQ(GroupOrder(database, 3), "My Calendars,Trips");
    NewGroup(database, u"Everything", 2);
    EXPECT_EQ(AdminText(database, "SELECT FTYPE FROM FOLDERGROUPS WHERE SZ_NAME = 'Everything'"), "0");
}

TEST(DbFolderGroupWriters, AGroupWithATakenNameIsLeftUnsavedWithoutAFault)
{
    WriterDatabase database;
    NewGroup(database, u"Trips", 3);
    testsupport::CapturedAppLog log;

    CDbFolderGroupObj again = Group(u"TRIPS", 3);
    again.m_uid = 77;
    again.m_secondId = 78;
    again.m_categoryUid = 79;
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_FOLDERGROUP(db, tr, again); }), 0);
    EXPECT_EQ(again.m_uid, 0);
    EXPECT_EQ(again.m_secondId, 0);
    EXPECT_EQ(again.m_categoryUid, 0);
    EXPECT_EQ(database.Count("FOLDERGROUPS WHERE UPPER(SZ_NAME) = 'TRIPS'"), 1);
    EXPECT_FALSE(log.Contains(" * ")) << log.Text();
    // The name is free in another section.
    EXPECT_NE(NewGroup(database, u"Trips", 6), 0);
}

TEST(DbFolderGroupWriters, RenamingOntoATakenNameOfTheSectionFails)
{
    WriterDatabase database;
    const int trips = NewGroup(database, u"Trips", 3);
    auto rename = [&](const char16_t* name) {
        CDbFolderGroupObj group = Group(name, 3);
        group.m_uid = trips;
        return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_FOLDERGROUP(db, tr, group); });
    };
    EXPECT_EQ(rename(u"my calendars"), QRVN_E_PROC_DUPLICATE_NAME);
    EXPECT_EQ(AdminText(database, "SELECT SZ_NAME FROM FOLDERGROUPS WHERE UID = " + Uid(trips)), "Trips");
    EXPECT_EQ(rename(u"My Contacts"), 0); // a group of another section
    EXPECT_EQ(AdminText(database, "SELECT SZ_NAME FROM FOLDERGROUPS WHERE UID = " + Uid(trips)), "My Contacts");
}

TEST(DbFolderGroupWriters, AGroupMovesAfterTheGivenOneOrToTheFirstPlace)
{
    WriterDatabase database;
    const int system = int(database.QueryInt("SELECT UID FROM FOLDERGROUPS WHERE STYPE = 3 AND F_SYSTEM = 1"));
    const int a = NewGroup(database, u"A", 3);
    const int b = NewGroup(database, u"B", 3);
    const struct {
        int group;
        int preceding;
        const char* order;
    } steps[] = {
        {b, 0, "B,My Calendars,A"}, {system, a, "B,A,My Calendars"}, {b, system, "A,My Calendars,B"},
        {a, a, "A,My Calendars,B"},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(MoveGroup(database, step.group, step.preceding), 0) << step.order;
        EXPECT_EQ(GroupOrder(database, 3), step.order);
    }
    EXPECT_EQ(AdminText(database, "SELECT LIST(NUM, ',') FROM (SELECT NUM FROM FOLDERGROUPS WHERE STYPE = 3 ORDER BY NUM)"),
              "1,2,3");
    // After a group of another section: refused, nothing changed.
    const int contacts = int(database.QueryInt("SELECT UID FROM FOLDERGROUPS WHERE STYPE = 4"));
    EXPECT_EQ(MoveGroup(database, a, contacts), kInvalidArgument);
    EXPECT_EQ(GroupOrder(database, 3), "A,My Calendars,B");
}

TEST(DbFolderGroupWriters, AFolderMovesWithinAGroup)
{
    WriterDatabase database;
    const int group = NewGroup(database, u"Trips", 3);
    const int paris = NewFolder(database, u"Paris");
    const int rome = NewFolder(database, u"Rome");
    const int oslo = NewFolder(database, u"Oslo");

    ASSERT_EQ(MoveFolder(database, paris, 0, group), 0);
    ASSERT_EQ(MoveFolder(database, rome, paris, group), 0);
    ASSERT_EQ(MoveFolder(database, oslo, 0, group), 0);
    EXPECT_EQ(FolderOrder(database, group), "Oslo:1,Paris:2,Rome:3");
    ASSERT_EQ(MoveFolder(database, oslo, rome, group), 0);
    EXPECT_EQ(FolderOrder(database, group), "Paris:1,Rome:2,Oslo:3");
    ASSERT_EQ(MoveFolder(database, rome, 0, group), 0);
    EXPECT_EQ(FolderOrder(database, group), "Rome:1,Paris:2,Oslo:3");
    // After a folder the group does not hold: refused.
    EXPECT_EQ(MoveFolder(database, paris, database.FolderOfType(3), group), kInvalidArgument);
    EXPECT_EQ(FolderOrder(database, group), "Rome:1,Paris:2,Oslo:3");
}

// Which groups hold a folder after it was moved into Trips, by where it was and which group the caller
// names as the one it was dragged out of. The section's own group is "My Calendars"; Europe is a second
// group of DBA's, Hers a calendar group of ANNA's.
TEST(DbFolderGroupWriters, AFolderMovedToAnotherGroupLeavesTheOneItCameFrom)
{
    const struct {
        const char* what;
        bool inEurope;  // also filed in Europe (besides My Calendars)
        bool inHers;    // also in ANNA's group
        const char* from; // the group named: "" none, or a group's name
        const char* after;
    } cases[] = {
        {"from its one group, unnamed: moved, check kept", false, false, "", "Trips:1"},
        {"from its one group, named", false, false, "My Calendars", "Trips:1"},
        {"in two groups, one named: the other keeps it", true, false, "Europe", "My Calendars:1,Trips"},
        {"in two groups, none named: both keep it", true, false, "", "My Calendars:1,Trips,Europe"},
        {"a named group without it: joins", false, false, "Europe", "My Calendars:1,Trips"},
        {"a named group of another section: joins", false, false, "My Contacts", "My Calendars:1,Trips"},
        {"another user's group is never his to leave", false, true, "", "Trips:1,Hers:1"},
        {"another user's group named: joins", false, true, "Hers", "My Calendars:1,Trips,Hers:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriterDatabase database({"ANNA"});
        const int trips = NewGroup(database, u"Trips", 3);
        const int europe = NewGroup(database, u"Europe", 3);
        const int paris = NewFolder(database, u"Paris");
        const int rome = NewFolder(database, u"Rome");
        database.Exec("INSERT INTO FOLDERGROUPS (UID, F_SYSTEM, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER) "
                      "VALUES (930001, 0, 3, 3, 100, 'Hers', 'ANNA')");
        database.Exec("UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE UID = " + Uid(paris));
        if (c.inEurope)
            database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (" + Uid(paris) + ", " + Uid(europe) + ")");
        if (c.inHers)
            database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (" + Uid(paris) + ", 930001, 1)");
        const std::string from = c.from;
        const int named = from.empty() ? 0
                                       : int(database.QueryInt("SELECT MIN(UID) FROM FOLDERGROUPS WHERE SZ_NAME = '" +
                                                               from + "'"));
        ASSERT_EQ(MoveFolder(database, rome, 0, trips), 0);
        ASSERT_EQ(MoveFolder(database, paris, rome, trips, named), 0);
        EXPECT_EQ(GroupsOf(database, paris), c.after);
        EXPECT_EQ(FolderOrder(database, trips), "Rome:1,Paris:2");
        // The group left keeps its numbers without a gap.
        EXPECT_EQ(FolderOrder(database, SystemGroup(database, 3)),
                  GroupsOf(database, paris).find("My Calendars") == std::string::npos
                      ? "Calendar:1,Notes in Calendar:2,Tasks in Calendar:3"
                      : "Calendar:1,Notes in Calendar:2,Tasks in Calendar:3,Paris:4");
    }
}

// The named group counts for the one call that follows it: a second move in the same transaction that
// names none leaves a folder kept in two groups in both.
TEST(DbFolderGroupWriters, TheGroupNamedCountsForOneMove)
{
    WriterDatabase database;
    const int trips = NewGroup(database, u"Trips", 3);
    const int europe = NewGroup(database, u"Europe", 3);
    const int paris = NewFolder(database, u"Paris");
    const int rome = NewFolder(database, u"Rome");
    database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (" + Uid(rome) + ", " + Uid(europe) + ")");
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_M_FOLDER2GROUP(db, tr, paris, 0, trips, SystemGroup(database, 3));
        DbExec_M_FOLDER2GROUP(db, tr, rome, paris, trips);
    }),
              0);
    EXPECT_EQ(GroupsOf(database, paris), "Trips");
    EXPECT_EQ(GroupsOf(database, rome), "My Calendars,Trips,Europe");
    // A refused move uses up its name too.
    const int asia = NewGroup(database, u"Asia", 3);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        try {
            DbExec_M_FOLDER2GROUP(db, tr, paris, 999999, europe, trips);
            ADD_FAILURE() << "a place after a folder the group does not hold";
        } catch (CDbStatus* status) {
            EXPECT_EQ(status->GetCode(), kInvalidArgument);
            delete status;
        }
        DbExec_M_FOLDER2GROUP(db, tr, rome, 0, asia);
    }),
              0);
    EXPECT_EQ(GroupsOf(database, rome), "My Calendars,Trips,Europe,Asia");
}

// Removing a group puts away what it holds: a system folder returns to the end of the section's own group
// with its check, the others go into Deleted Items with their branches (of a folder and its ancestors in
// the group the topmost goes), out of every group; another user's folder only leaves the group.
TEST(DbFolderGroupWriters, RemovingAGroupPutsItsFoldersAway)
{
    WriterDatabase database({"ANNA"});
    const int group = NewGroup(database, u"Trips", 3);
    const int europe = NewGroup(database, u"Europe", 3);
    const int calendar = database.FolderOfType(3);
    const int paris = NewFolder(database, u"Paris");
    const int louvre = NewFolder(database, u"Louvre", paris);
    const int rome = NewFolder(database, u"Rome");
    const int forum = NewFolder(database, u"Forum", rome);
    const int notes = database.FolderOfType(8);
    const int annasCalendar = database.FolderUid("ANNA", "Calendar", 3);
    const int hers = 940001;
    database.Exec({"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (940001, 3, 'Hers', 'ANNA')"});
    database.Exec("INSERT INTO FOLDERTREE (UID, PARENT) VALUES (940001, " + Uid(annasCalendar) + ")");
    const int deletedItems = database.FolderOfType(2);
    const int system = SystemGroup(database, 3);
    // Each to the first place: Louvre comes before Paris, and the walk up from it finds Paris, which takes
    // Louvre along.
    for (const int folder : {calendar, rome, paris, louvre})
        ASSERT_EQ(MoveFolder(database, folder, 0, group), 0);
    database.Exec("UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1 WHERE UID = " + Uid(calendar));
    database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (" + Uid(notes) + ", " + Uid(group) + ")");
    database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (" + Uid(hers) + ", " + Uid(group) + ")");
    database.Exec("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (" + Uid(paris) + ", " + Uid(europe) + ")");
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_IU_FOLDERGROUPU_EXPAND(db, tr, group, 0); }),
              0);

    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDERGROUP(db, tr, group); }), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPS WHERE UID = " + Uid(group)), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE PARENT = " + Uid(group)), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPU WHERE UID = " + Uid(group)), 0);
    EXPECT_EQ(FolderOrder(database, system), "Notes in Calendar:1,Tasks in Calendar:2,Calendar:3");
    EXPECT_EQ(GroupsOf(database, calendar), "My Calendars:1");
    auto place = [&](int folder) {
        return AdminText(database, "SELECT T.PARENT || '/' || COALESCE(F.SZ_USER_DELETED, '-') FROM FOLDERS F "
                                   "JOIN FOLDERTREE T ON T.UID = F.UID WHERE F.UID = " + Uid(folder));
    };
    EXPECT_EQ(place(paris), Uid(deletedItems) + "/DBA");
    EXPECT_EQ(place(louvre), Uid(paris) + "/DBA");
    EXPECT_EQ(place(rome), Uid(deletedItems) + "/DBA");
    EXPECT_EQ(place(forum), Uid(rome) + "/DBA") << "a branch goes whole, as a deleted folder does";
    EXPECT_EQ(GroupsOf(database, paris), "") << "out of Europe too";
    EXPECT_EQ(GroupsOf(database, forum), "");
    EXPECT_EQ(place(hers), Uid(annasCalendar) + "/-") << "not his to delete";
    EXPECT_EQ(place(calendar).substr(place(calendar).find('/')), "/-");
    // A section's own group stays.
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDERGROUP(db, tr, system); }),
              kInvalidPermission);
}

// Without a Deleted Items folder to put them in, the group and its folders stay as they were; a group of
// system folders alone goes all the same.
TEST(DbFolderGroupWriters, AGroupWhoseFoldersHaveNowhereToGoStays)
{
    WriterDatabase database;
    const int group = NewGroup(database, u"Trips", 3);
    const int paris = NewFolder(database, u"Paris");
    ASSERT_EQ(MoveFolder(database, paris, 0, group), 0);
    database.Exec("DELETE FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 2");
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDERGROUP(db, tr, group); }),
              kInvalidArgument);
    EXPECT_EQ(GroupsOf(database, paris), "Trips");

    const int defaults = NewGroup(database, u"Defaults", 3);
    ASSERT_EQ(MoveFolder(database, database.FolderOfType(3), 0, defaults), 0);
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDERGROUP(db, tr, defaults); }), 0);
    EXPECT_EQ(GroupsOf(database, database.FolderOfType(3)), "My Calendars:1");
}

} // namespace groupwriterstest

namespace groupwriterstest {

TEST(DbFolderGroupWriters, ClearingTheChecksOfASectionMayKeepTheDefaultFolder)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    const int paris = NewFolder(database, u"Paris");
    auto clear = [&](int flags) {
        return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            const std::string call = "EXECUTE PROCEDURE D_FOLDERCHECK(3, " + std::to_string(flags) + ")";
            EXPECT_EQ(db->ExecuteImmediate(tr->GetHandlePtr(), call.c_str()), 0) << call;
        });
    };
    database.Exec("UPDATE FOLDERGROUPCONTENT SET F_SELECT = 1");
    const std::string checked = "FOLDERGROUPCONTENT WHERE F_SELECT = 1 AND UID = ";

    ASSERT_EQ(clear(1), 0);
    EXPECT_EQ(database.Count(checked + Uid(calendar)), 1);
    EXPECT_EQ(database.Count(checked + Uid(paris)), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE F_SELECT = 1 AND UID = " + Uid(database.FolderOfType(4))), 1);
    ASSERT_EQ(clear(0), 0);
    EXPECT_EQ(database.Count(checked + Uid(calendar)), 0);
}

TEST(DbFolderGroupWriters, TheRootAboveAFolderIsFoundUpTheTree)
{
    WriterDatabase database;
    const int paris = NewFolder(database, u"Paris");
    const int root = int(database.QueryInt("SELECT UID FROM FOLDEROOTS WHERE SZ_USER_OWNER = 'DBA' AND RTYPE = 100"));
    auto rootOf = [&](int folder) {
        return AdminText(database, "EXECUTE BLOCK RETURNS (R VARCHAR(40)) AS DECLARE U INTEGER; DECLARE T INTEGER; "
                                   "DECLARE S INTEGER; BEGIN EXECUTE PROCEDURE G_FOLDERROOT('DBA', " +
                                       Uid(folder) +
                                       ") RETURNING_VALUES :U, :T, :S; "
                                       "R = COALESCE(U, 0) || '/' || COALESCE(T, 0) || '/' || COALESCE(S, 0); SUSPEND; END");
    };
    const std::string expected = Uid(root) + "/100/1";
    EXPECT_EQ(rootOf(paris), expected);
    EXPECT_EQ(rootOf(root), expected);
    EXPECT_EQ(rootOf(999999), "0/0/0");
}

} // namespace groupwriterstest
