// The folder writers against the schema's own procedure bodies: what the database holds afterwards.
#include "core/log/ResultCodesDatabase.h"
#include "procs/WriterTestSupport.h"
#include "support/CapturedAppLog.h"
#include "procs/DbFolderReminderValues.h"
#include "procs/DbFolderGroups.h"
#include "procs/DbFolders.h"
#include "procs/DbItemTransfer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace folderwriterstest {

using writertest::WriterDatabase;

// The casts are needed because these values do not fit a positive signed 32-bit number, and
// HRESULT is signed. The code of a taken name, 0x80040606, is looked for as text in the log by
// some of the tests below.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80040601);
constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x80040602);
constexpr HRESULT kInvalidPermission = static_cast<HRESULT>(0x80040603);
constexpr HRESULT kInternal = static_cast<HRESULT>(0x80040553);

// Leaves m_uid untouched. That suits the creation of a folder, but a test that stores settings has
// to set the identifier itself before it calls the writer.
CDbTreeFolderElem Folder(const CString& name, int folderType)
{
    CDbTreeFolderElem folder;
    folder.SetName(name);
    folder.m_folderType = folderType;
    return folder;
}

// The folder is passed by reference because the writer reports through it: after success it holds
// the new identifier and the name actually stored, which may carry a number. A parent of 0 means
// the top level.
HRESULT Create(WriterDatabase& database, int parent, CDbTreeFolderElem& folder, bool remote = false)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_FOLDER(db, tr, parent, folder, remote); });
}

// A new folder of the type below the parent, created through the writer; its uid.
int NewFolder(WriterDatabase& database, int parent, const char16_t* name, int folderType)
{
    // A failed creation is recorded against the test but does not stop it, so the checks that
    // follow may then fail as a consequence. The name may also come out numbered, and this helper
    // does not report that.
    CDbTreeFolderElem folder = Folder(name, folderType);
    EXPECT_EQ(Create(database, parent, folder), 0) << std::string(CStringA(name).GetString());
    return folder.m_uid;
}

std::string Uid(int uid) { return std::to_string(uid); }

// The first column of the first row as text, read as the administrator (the session's role reads none
// of these tables).
std::string AdminText(WriterDatabase& database, const std::string& sql)
{
    // "<no row>" keeps an empty result apart from a stored value. Queries on columns that may be
    // NULL use COALESCE, so that the expected text is well defined.
    const auto rows = database.QueryRows(sql, 1);
    return rows.empty() ? "<no row>" : rows[0][0];
}

int ParentOf(WriterDatabase& database, int uid)
{
    // MAX makes the query give exactly one row even if the folder has no entry in FOLDERTREE, and
    // COALESCE then turns the NULL into -1, which is no folder's identifier.
    return int(database.QueryInt("SELECT COALESCE(MAX(PARENT), -1) FROM FOLDERTREE WHERE UID = " + Uid(uid)));
}

int PersonalRoot(WriterDatabase& database)
{
    return int(database.QueryInt("SELECT UID FROM FOLDEROOTS WHERE SZ_USER_OWNER = 'DBA' AND RTYPE = 100"));
}

int SystemGroup(WriterDatabase& database, int section)
{
    // F_SYSTEM = 1 picks the group made with the database, so a user's own group of the same
    // section is not taken by mistake. The section numbers are those of the folder types, for
    // example 3 for events and 5 for notes.
    return int(database.QueryInt("SELECT UID FROM FOLDERGROUPS WHERE SZ_USER_OWNER = 'DBA' AND F_SYSTEM = 1 AND STYPE = " +
                                 std::to_string(section)));
}

// An event in the folder, with a category; its uid.
int EventIn(WriterDatabase& database, int folderUid)
{
    // The time is the same for each event, as the tests tell them apart by identifier. The
    // category is there to produce a row in CATEGORIES, which lets the deletion tests check that
    // such rows go as well.
    CEventObj event = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                             COleDateTime(2030, 3, 10, 11, 0, 0));
    event.SetFolderUid(folderUid);
    event.GetCategories().Add(writertest::kCategoryWork);
    EXPECT_EQ(writertest::InsertEvent(database, event), 0);
    return event.GetUid();
}

// The name that the writer tries as its n-th numbered name for a base of full length.
std::string NumberedLongName(const std::string& base, int number)
{
    // The base is shortened by the length of the suffix so that the whole stays at 255 characters:
    // " (2)" takes 4 and leaves 251 of the base, " (10)" takes 5 and leaves 250. The base must be
    // of full length, or the result would be shorter than that.
    const std::string suffix = " (" + std::to_string(number) + ")";
    return base.substr(0, 255 - suffix.size()) + suffix;
}


// Creates three folders, in the calendar, in the deleted items and without a parent, because the
// parent decides on the deletion mark, the membership in a group and the place in the tree.
TEST(DbFolderWriters, ANewFolderIsStoredBelowItsParentWithTheUsersSettingsAndInHisGroup)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    CDbTreeFolderElem trips = Folder(u"Trips", foldertype::kEvents);
    // The last argument marks the folder as remote. It decides the check in the group: F_SELECT is
    // 1 here and 0 for the notes folder created without it at the end.
    ASSERT_EQ(Create(database, calendar, trips, true), 0);
    ASSERT_NE(trips.m_uid, 0);
    const std::string uid = Uid(trips.m_uid);
    // Joins several columns into one text to compare them at once: name, type, system mark, owner
    // and deletion mark. COALESCE is needed for the last, since joining a NULL would make the
    // whole text NULL.
    EXPECT_EQ(AdminText(database, "SELECT SZ_NAME || '/' || FTYPE || '/' || F_SYSTEM || '/' || SZ_USER_OWNER || '/' || "
                            "COALESCE(SZ_USER_DELETED, '-') FROM FOLDERS WHERE UID = " + uid),
              "Trips/3/0/DBA/-");
    EXPECT_EQ(ParentOf(database, trips.m_uid), calendar);
    EXPECT_EQ(database.Count("FOLDERU WHERE SZ_USER = 'DBA' AND UID = " + uid), 1);
    // A remote calendar joins the section's own group checked, so that its items show at once.
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE F_SELECT = 1 AND UID = " + uid + " AND PARENT = " +
                             Uid(SystemGroup(database, 3))), 1);

    // In the deleted items a new folder is deleted too, and joins no group.
    const int discarded = NewFolder(database, database.FolderOfType(2), u"Old", foldertype::kEvents);
    EXPECT_EQ(AdminText(database, "SELECT COALESCE(SZ_USER_DELETED, '-') FROM FOLDERS WHERE UID = " + Uid(discarded)),
              "DBA");
    // Checks every group and not just the section's own one, so the folder must not have been
    // added anywhere.
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE UID = " + Uid(discarded)), 0);

    // Without a parent the folder goes to the top level: below the user's personal folders.
    const int notes = NewFolder(database, 0, u"Ideas", foldertype::kNotes);
    EXPECT_EQ(ParentOf(database, notes), PersonalRoot(database));
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE F_SELECT = 0 AND UID = " + Uid(notes) + " AND PARENT = " +
                             Uid(SystemGroup(database, 5))), 1);
}

// Creating a folder never fails on the first taken name. The writer tries the name with a number
// behind it, starting at 2, until one is free among the children of the same parent.
TEST(DbFolderWriters, ATakenNameIsNumberedAndTheNameIsComparedWithoutCase)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    NewFolder(database, calendar, u"Work", foldertype::kEvents);
    // Occupies the number 2 in capital letters. If case counted, the next folder could still be
    // called "Work (2)"; as it does not, the result has to be "Work (3)".
    NewFolder(database, calendar, u"WORK (2)", foldertype::kEvents);
    // Captured from here on, so that the log holds only what the next creation writes.
    testsupport::CapturedAppLog log;

    CDbTreeFolderElem work = Folder(u"Work", foldertype::kEvents);
    ASSERT_EQ(Create(database, calendar, work), 0);
    // The caller's element is updated with the name that was stored, so that the program shows the
    // same name as the database.
    EXPECT_EQ(work.GetName(), CString(u"Work (3)"));
    EXPECT_EQ(AdminText(database, "SELECT SZ_NAME FROM FOLDERS WHERE UID = " + Uid(work.m_uid)), "Work (3)");
    EXPECT_TRUE(log.Contains(" W Work (3)")) << log.Text();
    EXPECT_FALSE(log.Contains(" * ")) << log.Text(); // the refusals were expected

    // The same name below another parent is free.
    CDbTreeFolderElem top = Folder(u"work", foldertype::kEvents);
    ASSERT_EQ(Create(database, 0, top), 0);
    EXPECT_EQ(top.GetName(), CString(u"work"));
}

// Checks both ends of the numbering: the last number still tried succeeds, and once that one is
// taken too the creation fails and leaves neither a row nor a changed element behind.
TEST(DbFolderWriters, ATakenNameOfFullLengthEndsWithinTheBoundOfNumberedNames)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    // 255 is the longest name that fits, so a number can be added only by cutting off the end of
    // the name.
    const std::string base(255, 'x');
    // The full name and its first numbered names up to the last one the writer tries are taken.
    const int lastTried = kMaxFolderRenames + 1;
    // Stores the full name and the numbers from 2 up to the one before lastTried, cut in the same
    // way as NumberedLongName does it. Writing the rows directly gives exactly these names in one
    // statement.
    database.Exec("EXECUTE BLOCK AS DECLARE N INTEGER = 2; DECLARE U INTEGER; DECLARE S VARCHAR(16); BEGIN "
                  "INSERT INTO FOLDERS (FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (3, '" + base + "', 'DBA') "
                  "RETURNING UID INTO :U; INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:U, " + Uid(calendar) + "); "
                  "WHILE (N < " + std::to_string(lastTried) + ") DO BEGIN S = ' (' || N || ')'; "
                  "INSERT INTO FOLDERS (FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES "
                  "(3, LEFT('" + base + "', 255 - CHAR_LENGTH(:S)) || :S, 'DBA') RETURNING UID INTO :U; "
                  "INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:U, " + Uid(calendar) + "); N = N + 1; END END");
    // One plain name and kMaxFolderRenames - 1 numbered ones. The count also shows that the
    // calendar had no other sub-folders, which would disturb the comparison further down.
    ASSERT_EQ(database.Count("FOLDERTREE WHERE PARENT = " + Uid(calendar)), kMaxFolderRenames);

    // The last numbered name is still tried.
    const CString fullName(base.c_str());
    CDbTreeFolderElem last = Folder(fullName, foldertype::kEvents);
    ASSERT_EQ(Create(database, calendar, last), 0);
    // Exactly one candidate was left free, so any other result would mean that the writer counts
    // or shortens differently.
    EXPECT_EQ(last.GetName(), CString(NumberedLongName(base, lastTried).c_str()));
    EXPECT_EQ(AdminText(database, "SELECT CHAR_LENGTH(SZ_NAME) FROM FOLDERS WHERE UID = " + Uid(last.m_uid)), "255");

    // With that one taken too, the writer gives up with the procedure's refusal, logged, and nothing is stored.
    testsupport::CapturedAppLog log;
    CDbTreeFolderElem refused = Folder(fullName, foldertype::kEvents);
    EXPECT_EQ(Create(database, calendar, refused), QRVN_E_PROC_DUPLICATE_NAME);
    // After a refusal the element has to be as it was, with no identifier and with the name asked
    // for, not the last one tried.
    EXPECT_EQ(refused.m_uid, 0);
    EXPECT_EQ(refused.GetName(), fullName);
    // One more than before, namely the folder stored by the successful creation above. The refused
    // one added nothing.
    EXPECT_EQ(database.Count("FOLDERTREE WHERE PARENT = " + Uid(calendar)), kMaxFolderRenames + 1);
    EXPECT_TRUE(log.Contains("0x80040606")) << log.Text();
    EXPECT_TRUE(log.Contains("DbFolders.cpp")) << log.Text();
}

// A procedure may end without an error and still return no usable identifier. The writer must
// report that as a failure and not go on with a folder that has no number.
TEST(DbFolderWriters, AnInsertThatGivesNoIdentifierIsAFault)
{
    const char* answers[] = {"NULL", "0"};
    for (const char* answer : answers) {
        WriterDatabase database;
        // The stub keeps the name and the parameter list of the real procedure, so the writer's
        // call still fits, and only the answer differs. A fresh database is used for each answer.
        database.StubProcedure("I_FOLDER",
                               "(SZ_USER SYSNAME31, PARENT INTEGER, FTYPE FOLDERTYPE, F_READONLY INTEGER, "
                               "SZ_NAME NAME255, FLAGS INTEGER) RETURNS (UID INTEGER)",
                               std::string("BEGIN UID = ") + answer + "; END");
        testsupport::CapturedAppLog log;
        CDbTreeFolderElem folder = Folder(u"Lost", foldertype::kNotes);
        folder.m_uid = 0;
        EXPECT_EQ(Create(database, 0, folder), kInternal) << answer;
        EXPECT_EQ(folder.m_uid, 0) << answer;
        EXPECT_TRUE(log.Contains("0x80040553")) << log.Text();
        EXPECT_TRUE(log.Contains("DbFolders.cpp")) << log.Text();
    }
}

// Unlike creating, renaming does not look for a free number: a taken name is refused and the
// stored one stays. The test also covers the cases where the name belongs to the folder itself and
// where the folder may not be renamed.
TEST(DbFolderWriters, RenamingOntoATakenNameFailsAndChangesNothing)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    const int work = NewFolder(database, calendar, u"Work", foldertype::kEvents);
    const int home = NewFolder(database, calendar, u"Home", foldertype::kEvents);
    auto rename = [&](int uid, const char16_t* name) {
        return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_FOLDER(db, tr, uid, name); });
    };

    testsupport::CapturedAppLog log;
    // "wORK" differs from the stored "Work" in case alone, and still counts as taken.
    EXPECT_EQ(rename(home, u"wORK"), QRVN_E_PROC_DUPLICATE_NAME);
    EXPECT_EQ(AdminText(database, "SELECT SZ_NAME FROM FOLDERS WHERE UID = " + Uid(home)), "Home");
    EXPECT_TRUE(log.Contains("0x80040606")) << log.Text();
    EXPECT_TRUE(log.Contains("DbFolders.cpp")) << log.Text();

    // The folder's own row must be left out of the search for the name, otherwise changing just
    // the case would be refused as a duplicate.
    EXPECT_EQ(rename(work, u"WORK"), 0); // its own name in other letters
    EXPECT_EQ(rename(home, u"House"), 0);
    // The inner query sorts by identifier, which puts the folder created first in front and makes
    // the joined text predictable.
    EXPECT_EQ(AdminText(database, "SELECT LIST(SZ_NAME, ',') FROM (SELECT SZ_NAME FROM FOLDERS WHERE UID IN (" + Uid(work) +
                            "," + Uid(home) + ") ORDER BY UID)"),
              "WORK,House");
    // The folders made with the database keep their names; a folder that does not exist is no rename.
    EXPECT_EQ(rename(calendar, u"Diary"), kInvalidPermission);
    EXPECT_EQ(rename(999999, u"Nothing"), kInvalidData);
}

// The steps build on one another, as each move changes what the next one is allowed to do. Keep
// their order when adding a case.
TEST(DbFolderWriters, MovesGoBelowTheNewParentOrToTheTopLevel)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    const int trips = NewFolder(database, calendar, u"Trips", foldertype::kEvents);
    const int paris = NewFolder(database, trips, u"Paris", foldertype::kEvents);
    auto move = [&](int uid, int parent) {
        return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_FOLDER(db, tr, uid, parent); });
    };

    // A parent of 0 does not leave the folder without a parent: it ends below the personal root,
    // as on creation.
    EXPECT_EQ(move(paris, 0), 0);
    EXPECT_EQ(ParentOf(database, paris), PersonalRoot(database));
    EXPECT_EQ(move(paris, calendar), 0);
    EXPECT_EQ(ParentOf(database, paris), calendar);
    // Never below itself, never a folder made with the database, never onto a taken name.
    EXPECT_EQ(move(trips, paris), 0); // Paris is no longer below Trips
    // Trips now lies below Paris, so this move would close a circle. It is refused as an invalid
    // argument.
    EXPECT_EQ(move(paris, trips), kInvalidArgument);
    EXPECT_EQ(move(calendar, trips), kInvalidArgument);
    NewFolder(database, calendar, u"PARIS", foldertype::kEvents);
    const int other = NewFolder(database, 0, u"Paris", foldertype::kEvents);
    // The calendar already has a folder of this name, and a move does not number it as creation
    // would. The refused folder stays at the top level.
    EXPECT_EQ(move(other, calendar), QRVN_E_PROC_DUPLICATE_NAME);
    EXPECT_EQ(ParentOf(database, other), PersonalRoot(database));
}

// Follows one branch through its whole life: deleted into the deleted items, one item rescued from
// it, moved back, and at last deleted twice. The three events show what happens to an item inside
// the branch, to one taken out in time and to one never in it.
TEST(DbFolderWriters, DeletingMovesTheBranchIntoTheDeletedItemsAndMovingItOutTakesItBack)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    const int deletedItems = database.FolderOfType(2);
    const int trips = NewFolder(database, calendar, u"Trips", foldertype::kEvents);
    const int paris = NewFolder(database, trips, u"Paris", foldertype::kEvents);
    const int meeting = EventIn(database, paris);
    const int rescued = EventIn(database, paris);
    const int kept = EventIn(database, calendar);
    auto remove = [&](int uid, bool permanently) {
        return database.Write(
            [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDER(db, tr, uid, permanently, false); });
    };
    // Both folders joined the section's group when they were created. Checking this first gives
    // the later count of 0 its meaning.
    ASSERT_EQ(database.Count("FOLDERGROUPCONTENT WHERE UID IN (" + Uid(trips) + "," + Uid(paris) + ")"), 2);
    // Makes the inner folder the default, so the test can see that deleting its parent withdraws
    // the default as well.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_IU_FOLDERDEFAULT(db, tr, foldertype::kEvents, paris);
    }),
              0);

    ASSERT_EQ(remove(trips, false), 0);
    EXPECT_EQ(ParentOf(database, trips), deletedItems);
    // The branch moves as a whole: only the outer folder gets a new parent, and Paris stays below
    // it. The deletion mark, however, is set on both.
    EXPECT_EQ(ParentOf(database, paris), trips);
    EXPECT_EQ(database.Count("FOLDERS WHERE SZ_USER_DELETED = 'DBA' AND UID IN (" + Uid(trips) + "," + Uid(paris) + ")"),
              2);
    // The mark reaches the items of the branch too, while the event in the calendar stays
    // unmarked.
    EXPECT_EQ(AdminText(database, "SELECT COALESCE(SZ_USER_DELETED, '-') FROM BASE WHERE UID = " + Uid(meeting)), "DBA");
    EXPECT_EQ(AdminText(database, "SELECT COALESCE(SZ_USER_DELETED, '-') FROM BASE WHERE UID = " + Uid(kept)), "-");
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE UID IN (" + Uid(trips) + "," + Uid(paris) + ")"), 0);
    // New items never go into the deleted items: the folder is nobody's default any more, nor can it become one.
    EXPECT_EQ(database.Count("FOLDERDEFAULT WHERE UID = " + Uid(paris)), 0);
    // The folder exists and has the right type, so the refusal comes from its place in the deleted
    // items.
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_IU_FOLDERDEFAULT(db, tr, foldertype::kEvents, paris);
    }),
              kInvalidArgument);

    // An item taken out of a folder in the deleted items comes back.
    CDbTransferItemsParams rescue;
    tagTRANSFER_ITEM_INFO record;
    record.sourceFolderUid = paris;
    record.targetFolderUid = calendar;
    record.uid = rescued;
    record.kind = 3;
    rescue.m_items.Add(record);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_ITEM(db, tr, &rescue); }), 0);
    // The result of each item is read from the array handed to the writer, not from the return
    // code, which covers the call as a whole.
    EXPECT_EQ(rescue.m_items[0].result, 0);
    // The rescued event loses its mark because the target folder is not deleted. From here on it
    // no longer shares the fate of the branch.
    EXPECT_EQ(AdminText(database, "SELECT COALESCE(SZ_USER_DELETED, '-') FROM BASE WHERE UID = " + Uid(rescued)), "-");

    // Out of the deleted items again: marks gone, back in the section's group.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_FOLDER(db, tr, trips, calendar); }),
              0);
    // Counts over the whole table, as no other folder is marked at this point. The check on BASE
    // does the same for the items.
    EXPECT_EQ(database.Count("FOLDERS WHERE SZ_USER_DELETED IS NOT NULL"), 0);
    EXPECT_EQ(database.Count("BASE WHERE SZ_USER_DELETED IS NOT NULL"), 0);
    EXPECT_EQ(database.Count("FOLDERGROUPCONTENT WHERE PARENT = " + Uid(SystemGroup(database, 3)) + " AND UID IN (" +
                             Uid(trips) + "," + Uid(paris) + ")"),
              2);

    // Deleting a folder that is in the deleted items removes it for good.
    ASSERT_EQ(remove(trips, false), 0);
    // The same call as before with a different effect. The first one moved the branch into the
    // deleted items; this one finds it there and removes it, although permanently is false.
    ASSERT_EQ(remove(trips, false), 0);
    EXPECT_EQ(database.Count("FOLDERS WHERE UID IN (" + Uid(trips) + "," + Uid(paris) + ")"), 0);
    EXPECT_EQ(database.Count("BASE WHERE UID = " + Uid(meeting)), 0);
    // Neither of the two was in the branch any longer when it was removed.
    EXPECT_EQ(database.Count("BASE WHERE UID IN (" + Uid(kept) + "," + Uid(rescued) + ")"), 2);
}

// Gives the inner folder settings, a reminder and the role of default, and both folders an event
// with a category, so that a permanent deletion of the outer one has rows to remove in each table
// checked below.
TEST(DbFolderWriters, DeletingForGoodTakesTheSubFoldersTheirItemsAndAllThatHangsOnThem)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    const int trips = NewFolder(database, calendar, u"Trips", foldertype::kEvents);
    const int paris = NewFolder(database, trips, u"Paris", foldertype::kEvents);
    const int outer = EventIn(database, trips);
    const int inner = EventIn(database, paris);
    const int kept = EventIn(database, calendar);
    CDbTreeFolderElem settings = Folder(u"Paris", foldertype::kEvents);
    settings.m_uid = paris;
    // The first colour is that of the text, the second that of the background, as the stored
    // values of a later test show.
    settings.SetColors(RGB(1, 2, 3), RGB(200, 100, 50), RGB(100, 50, 25));
    settings.SetReminderSpans([] {
        ReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(15.0 / 1440));
        return spans;
    }());
    // All of this is stored for Paris and not for Trips, so it disappears only if the deletion
    // goes down to the sub-folders.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_IU_FOLDERU(db, tr, settings);
        DbExec_IU_FOLDERDEFAULT(db, tr, foldertype::kEvents, paris);
    }),
              0);
    const std::string branch = "(" + Uid(trips) + "," + Uid(paris) + ")";
    const std::string items = "(" + Uid(outer) + "," + Uid(inner) + ")";
    // These checks make sure that the rows exist beforehand. Without them the zeros at the end
    // would also come out if nothing had ever been stored.
    ASSERT_EQ(database.Count("EVENTS WHERE UID IN " + items), 2);
    ASSERT_EQ(database.Count("CATEGORIES WHERE UID IN " + items), 2);
    ASSERT_EQ(database.Count("FOLDER_REMINDER_VALUES WHERE UID = " + Uid(paris)), 1);

    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDER(db, tr, trips, true, false); }),
              0);
    // Each text is the start of a condition and is completed with the list of folders. The second
    // array works the same way with the list of events.
    const char* tables[] = {"FOLDERS WHERE UID IN ",       "FOLDERTREE WHERE UID IN ", "FOLDERU WHERE UID IN ",
                            "FOLDERGROUPCONTENT WHERE UID IN ", "FOLDERDEFAULT WHERE UID IN ",
                            "FOLDER_REMINDER_VALUES WHERE UID IN "};
    for (const char* table : tables)
        EXPECT_EQ(database.Count(table + branch), 0) << table;
    const char* itemTables[] = {"BASE WHERE UID IN ", "EVENTS WHERE UID IN ", "FOLDERCONTENT WHERE UID IN ",
                                "CATEGORIES WHERE UID IN "};
    for (const char* table : itemTables)
        EXPECT_EQ(database.Count(table + items), 0) << table;
    // The parent folder and its own event must survive, which shows that the deletion goes
    // downwards only.
    EXPECT_EQ(database.Count("EVENTS WHERE UID = " + Uid(kept)), 1);
    EXPECT_EQ(database.Count("FOLDERS WHERE UID = " + Uid(calendar)), 1);
}

// Runs through the folders that may not be deleted and the flags that do or do not change this.
TEST(DbFolderWriters, TheFoldersMadeWithTheDatabaseAreNotDeleted)
{
    WriterDatabase database;
    // For Deleted Items and the root both flags are set, and the answer is still a refusal.
    // Contacts is refused without them, but the same folder can be deleted at the end of the test
    // with both set. An unknown identifier gives a different code, invalid data.
    const struct {
        int folder;
        bool permanently;
        bool forSync;
        HRESULT code;
    } cases[] = {
        {database.FolderOfType(2), true, true, kInvalidPermission},  // Deleted Items
        {PersonalRoot(database), true, true, kInvalidPermission},     // a root
        {database.FolderOfType(4), false, false, kInvalidPermission}, // Contacts
        {999999, true, false, kInvalidData},
    };
    for (const auto& c : cases)
        EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_D_FOLDER(db, tr, c.folder, c.permanently, c.forSync);
        }),
                  c.code)
            << c.folder;
    // The synchronization set-up may give up one of them.
    const int contacts = database.FolderOfType(4);
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDER(db, tr, contacts, true, true); }),
              0);
    EXPECT_EQ(database.Count("FOLDERS WHERE UID = " + Uid(contacts)), 0);
}

// Covers two operations, one that empties a single folder and one that empties the deleted items.
// They differ in what remains: the emptied folder stays, whereas folders inside the deleted items
// are removed along with their items.
TEST(DbFolderWriters, EmptyingAFolderOrTheDeletedItemsRemovesTheirItemsForGood)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    const int deletedItems = database.FolderOfType(2);
    const int holidays = NewFolder(database, calendar, u"Holidays", foldertype::kEvents);
    const int first = EventIn(database, holidays);
    const int second = EventIn(database, holidays);
    const int kept = EventIn(database, calendar);

    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_D_FOLDERCONTENT(db, tr, holidays, kFolderContentReload);
    }),
              0);
    EXPECT_EQ(database.Count("BASE WHERE UID IN (" + Uid(first) + "," + Uid(second) + ")"), 0);
    // Only the content was to go. The folder is still there, and so is the event in the calendar
    // above it.
    EXPECT_EQ(database.Count("FOLDERS WHERE UID = " + Uid(holidays)), 1);
    EXPECT_EQ(database.Count("BASE WHERE UID = " + Uid(kept)), 1);

    // An item and a folder with an item in the deleted items go; the Deleted Items folder stays.
    const int trips = NewFolder(database, calendar, u"Trips", foldertype::kEvents);
    const int inTrips = EventIn(database, trips);
    const int single = EventIn(database, calendar);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FOLDER(db, tr, trips, false, false); }),
              0);
    // Puts a single event into the deleted items by hand. Both statements are needed: one changes
    // the folder that holds the event, the other sets the mark that a deleted item carries.
    database.Exec("UPDATE FOLDERCONTENT SET UIDFOLDER = " + Uid(deletedItems) + " WHERE UID = " + Uid(single));
    database.Exec("UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + Uid(single));
    // Only this event lies directly in Deleted Items. The other one is still in Trips, so the next
    // call has to reach items one level further down too.
    ASSERT_EQ(database.Count("FOLDERCONTENT WHERE UIDFOLDER = " + Uid(deletedItems)), 1);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_DELETEDITEMS(db, tr); }), 0);
    EXPECT_EQ(database.Count("BASE WHERE UID IN (" + Uid(inTrips) + "," + Uid(single) + ")"), 0);
    EXPECT_EQ(database.Count("FOLDERS WHERE UID = " + Uid(trips)), 0);
    // Deleted Items itself must outlive the operation, since later deletions need it as their
    // target.
    EXPECT_EQ(database.Count("FOLDERS WHERE UID = " + Uid(deletedItems)), 1);
    EXPECT_EQ(database.Count("BASE WHERE UID = " + Uid(kept)), 1);
}

// Stores the settings twice, first complete and then without reminders and text colour, to show
// that the second call replaces the first and does not add to it.
TEST(DbFolderWriters, TheUsersSettingsExpandedStateAndDefaultFolderAreStored)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    const int trips = NewFolder(database, calendar, u"Trips", foldertype::kEvents);
    CDbTreeFolderElem folder = Folder(u"Trips", foldertype::kEvents);
    folder.m_uid = trips;
    // The values alternate so that two swapped columns would be noticed. Read in the order of the
    // query below, they give the text 12101010.
    folder.m_settings = FolderDisplaySettings{1, 2, 1, 0, 1, 0, 1, 0};
    // Spans are fractions of a day, so 30.0 / 1440 is half an hour. It is stored in DURATION as
    // the whole number of minutes, 30.
    folder.m_defaultDuration = COleDateTimeSpan(30.0 / 1440);
    folder.SetColors(RGB(1, 2, 3), RGB(200, 100, 50), RGB(100, 50, 25));
    ReminderSpanArray spans;
    spans.Add(COleDateTimeSpan(15.0 / 1440));
    spans.Add(COleDateTimeSpan(1.0));
    // The same span as the first one. Three are handed in, and two are expected back.
    spans.Add(COleDateTimeSpan(15.0 / 1440));
    folder.SetReminderSpans(spans);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_IU_FOLDERU(db, tr, folder); }), 0);
    EXPECT_EQ(AdminText(database, "SELECT F_SRM || F_SDN || F_SAG || F_STP || F_SAN || F_SAT || ALLDAY || F_DSO || '/' || "
                            "DURATION || '/' || COLOR_BKGR || '/' || COLOR_TEXT FROM FOLDERU WHERE SZ_USER = 'DBA' "
                            "AND UID = " + Uid(trips)),
              "12101010/30/" + std::to_string(RGB(200, 100, 50)) + "/" + std::to_string(RGB(1, 2, 3)));
    // The reminder spans come back through the folder-tree reader's query, each once.
    ReminderSpanArray loaded;
    // Reads the spans back with the program's own query, so the writer and the reader are checked
    // against each other and not just against the table.
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_FOLDER_REMINDER_VALUES(db, tr, trips, loaded); });
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(SpanToWholeMinutes(double(loaded[0])), 15);
    EXPECT_EQ(SpanToWholeMinutes(double(loaded[1])), 1440);

    // No reminders, no text colour: nothing kept.
    folder.SetReminderSpans(ReminderSpanArray());
    // kNoColor must not be stored as a colour. The column becomes NULL, which the query below
    // shows as -1.
    folder.m_textColor = kNoColor;
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_IU_FOLDERU(db, tr, folder); }), 0);
    EXPECT_EQ(database.Count("FOLDER_REMINDER_VALUES WHERE UID = " + Uid(trips)), 0);
    EXPECT_EQ(AdminText(database, "SELECT COALESCE(COLOR_TEXT, -1) FROM FOLDERU WHERE UID = " + Uid(trips)), "-1");

    // The state is passed as 0x4000 and has to be stored as 1, so a value other than 0 counts as
    // expanded and is not written as it is.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_IU_FOLDERU_EXPAND(db, tr, trips, 0x4000);
        DbExec_IU_FOLDERDEFAULT(db, tr, foldertype::kEvents, trips);
    }),
              0);
    EXPECT_EQ(AdminText(database, "SELECT F_EXPAND FROM FOLDERU WHERE SZ_USER = 'DBA' AND UID = " + Uid(trips)), "1");
    EXPECT_EQ(AdminText(database, "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 3"), Uid(trips));
    // A folder is the default of its own type only; settings of a folder that does not exist are refused.
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        // Trips holds events, so it cannot become the default for contacts. The error is an
        // invalid argument, not the one for an unknown folder.
        DbExec_IU_FOLDERDEFAULT(db, tr, foldertype::kContacts, trips);
    }),
              kInvalidArgument);
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_IU_FOLDERU_EXPAND(db, tr, 999999, 1); }),
              kInvalidData);
}

} // namespace folderwriterstest

namespace folderwriterstest {

// Replaces six procedures by stubs that write down what they receive. This checks the values the
// writers send, such as the combined flags and the NULL for a missing parent, which the effects in
// the database would not show directly.
TEST(DbFolderWriters, TheParametersAsTheProceduresReceiveThem)
{
    WriterDatabase database;
    // NUM holds the order of the calls and TEXT the parameters as one line.
    database.Exec("CREATE TABLE TEST_SENT (NUM INTEGER, TEXT VARCHAR(200))");
    // Each entry has the procedure's name, its parameter list and an expression that joins the
    // received values. COALESCE writes "-" for a NULL, because a NULL would otherwise make the
    // whole line NULL.
    const struct {
        const char* name;
        const char* header;
        const char* record;
    } stubs[] = {
        {"M_FOLDER", "(PARENT INTEGER, UID INTEGER, SZ_USER SYSNAME31)",
         "'M_FOLDER ' || COALESCE(:PARENT, '-') || ' ' || :UID || ' ' || :SZ_USER"},
        {"M_FOLDERGROUP", "(PARENT INTEGER, UID INTEGER, SZ_USER SYSNAME31)",
         "'M_FOLDERGROUP ' || COALESCE(:PARENT, '-') || ' ' || :UID || ' ' || :SZ_USER"},
        {"M_FOLDER2GROUP", "(PARENT INTEGER, UIDFOLDER INTEGER, UID INTEGER, SZ_USER SYSNAME31)",
         "'M_FOLDER2GROUP ' || :PARENT || ' ' || COALESCE(:UIDFOLDER, '-') || ' ' || :UID || ' ' || :SZ_USER"},
        {"D_FOLDER", "(UID INTEGER, SZ_USER SYSNAME31, FLAGS INTEGER)",
         "'D_FOLDER ' || :UID || ' ' || :SZ_USER || ' ' || :FLAGS"},
        {"D_FOLDERCONTENT", "(UIDFOLDER INTEGER, SZ_USER SYSNAME31, FLAGS INTEGER)",
         "'D_FOLDERCONTENT ' || :UIDFOLDER || ' ' || :SZ_USER || ' ' || :FLAGS"},
        {"D_DELETEDITEMS", "(SZ_USER SYSNAME31)", "'D_DELETEDITEMS ' || :SZ_USER"},
    };
    for (const auto& stub : stubs) {
        // The number of rows already present serves as the running number, so the first call gets
        // 0 and the next one 1. This works because the calls come one after another in a single
        // transaction.
        database.StubProcedure(stub.name, stub.header,
                               std::string("BEGIN INSERT INTO TEST_SENT VALUES ((SELECT COUNT(*) FROM TEST_SENT), ") +
                                   stub.record + "); END");
        // The table was created by the test itself, so the stub has no rights on it until they are
        // granted.
        database.Exec(std::string("GRANT ALL ON TEST_SENT TO PROCEDURE ") + stub.name);
    }

    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_M_FOLDER(db, tr, 31, 0);
        DbExec_M_FOLDER(db, tr, 31, 7);
        // Here the 0 is a place in the order and is sent as it is, unlike the parent 0 in the
        // first call, which arrives as NULL.
        DbExec_M_FOLDERGROUP(db, tr, 41, 0);
        // The arguments are the folder, the place and the group, but the procedure takes the group
        // first. The line recorded is therefore 41 0 51.
        DbExec_M_FOLDER2GROUP(db, tr, 51, 0, 41);
        DbExec_D_FOLDER(db, tr, 31, false, false);
        DbExec_D_FOLDER(db, tr, 31, true, false);
        // The two switches are sent as one number. The three calls give 0, 1 and 17, so
        // permanently adds 1 and the synchronization switch adds 16.
        DbExec_D_FOLDER(db, tr, 31, true, true);
        DbExec_D_FOLDERCONTENT(db, tr, 31, kFolderContentSyncClear);
        DbExec_D_DELETEDITEMS(db, tr);
    }),
              0);
    // A top-level move sends no parent; the first place of a group or of a group's folders is 0.
    const char* expected[] = {"M_FOLDER - 31 DBA",     "M_FOLDER 7 31 DBA",    "M_FOLDERGROUP 0 41 DBA",
                              "M_FOLDER2GROUP 41 0 51 DBA", "D_FOLDER 31 DBA 0", "D_FOLDER 31 DBA 1",
                              "D_FOLDER 31 DBA 17",    "D_FOLDERCONTENT 31 DBA 256", "D_DELETEDITEMS DBA"};
    // Sorted by the running number, as a table gives no order of its own and the comparison goes
    // by position.
    const auto rows = database.QueryRows("SELECT TEXT FROM TEST_SENT ORDER BY NUM", 1);
    // Stops the test if a call is missing or was made twice, before the loop uses the row number
    // as an index into expected.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i][0], expected[i]) << i;
}

} // namespace folderwriterstest
