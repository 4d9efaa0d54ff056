// The folder-group writers against the schema's own procedure bodies: what the database holds afterwards.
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

int NewFolder(WriterDatabase& database, const char16_t* name)
{
    CDbTreeFolderElem folder;
    folder.SetName(name);
    folder.m_folderType = foldertype::kEvents;
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_FOLDER(db, tr, database.FolderOfType(3), folder, false);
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

HRESULT MoveFolder(WriterDatabase& database, int folder, int preceding, int group)
{
    return database.Write(
        [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_FOLDER2GROUP(db, tr, folder, preceding, group); });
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

TEST(DbFolderGroupWriters, AFolderJoinsAGroupAndMovesWithinIt)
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
    // The folders stay in the section's own group too.
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE UID = " + Uid(paris)), 2);
    // After a folder the group does not hold: refused.
    EXPECT_EQ(MoveFolder(database, paris, database.FolderOfType(3), group), kInvalidArgument);
    EXPECT_EQ(FolderOrder(database, group), "Rome:1,Paris:2,Oslo:3");
}

TEST(DbFolderGroupWriters, RemovingAGroupLeavesItsFolders)
{
    WriterDatabase database;
    const int group = NewGroup(database, u"Trips", 3);
    const int paris = NewFolder(database, u"Paris");
    ASSERT_EQ(MoveFolder(database, paris, 0, group), 0);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_IU_FOLDERGROUPU_EXPAND(db, tr, group, 0);
    }),
              0);
    EXPECT_EQ(AdminText(database, "SELECT F_EXPAND || '/' || F_HIDDEN FROM FOLDERGROUPU WHERE SZ_USER = 'DBA' AND UID = " +
                            Uid(group)),
              "0/0");
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_IU_FOLDERGROUPU_EXPAND(db, tr, group, 0x4000);
    }),
              0);
    EXPECT_EQ(AdminText(database, "SELECT F_EXPAND FROM FOLDERGROUPU WHERE SZ_USER = 'DBA' AND UID = " + Uid(group)), "1");

    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDERGROUP(db, tr, group); }), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPS WHERE UID = " + Uid(group)), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE PARENT = " + Uid(group)), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPU WHERE UID = " + Uid(group)), 0);
    EXPECT_EQ(database.Count("FOLDERS WHERE UID = " + Uid(paris)), 1);
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE UID = " + Uid(paris)), 1);
    // A section's own group stays.
    const int system = int(database.QueryInt("SELECT UID FROM FOLDERGROUPS WHERE STYPE = 3 AND F_SYSTEM = 1"));
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDERGROUP(db, tr, system); }),
              kInvalidPermission);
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
