/*
 * Runs the field-description procedures against a test database and compares the loaded column
 * manager, the answers given and the rows left in CUSTOM_FIELD_DESC and CUSTOM_FIELD_VALUE. Rows
 * get in either by plain SQL, which sets up a state directly, or through the DbExec calls and the
 * manager with its store. The manager's columns and the tables are separate copies, so a test that
 * changes rows by SQL calls Load before it relies on the manager again. Each test builds its own
 * UserDatabase.
 */
#include "items/CCustomColumnMan.h"
#include "procs/CDbCustomFieldStore.h"
#include "procs/DbFieldDescriptions.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CColumnList = CCustomColumnMan::ColumnList;
using readertest::UserDatabase;

// Field ids are checksums: a signed column holds them bit for bit.
std::string IdText(UINT fieldId) { return std::to_string(int32_t(fieldId)); }

// Brings the manager in line with the table as it stands now, in a transaction of its own. The
// commit flag has to be spelled out because the mode comes after it.
void Load(UserDatabase& database, CCustomColumnMan& columns)
{
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_FIELDDESC(db, tr, columns); }, true,
                           TransactionMode::ReadNoWait);
}

// A contact that holds a value of the field.
void AddValue(UserDatabase& database, UINT fieldId)
{
    // The uid 9100 and the VID below are fixed, so a second call on the same database would insert
    // the same ids again.
    database.Exec({"INSERT INTO BASE (UID, OBJ, FLAG_ACCESS, SZ_USER_OWNER) VALUES (9100, 4, 0, 'DBA')"});
    database.Exec("INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (1, 9100, " + IdText(fieldId) +
                  ", '555-0100')");
}

} // namespace

TEST(DbFieldDescriptions, LoadingRefillsThePredefinedAndTheUserDefinedLists)
{
    UserDatabase database;
    CCustomColumnMan columns;
    // No row stands behind these two columns, so a load that only appended would leave them in the
    // counts below.
    columns.AddLoadedColumn(1, 4, 0, 1, 1, false, u"stale");
    columns.AddLoadedColumn(2, 4, 0, 1, 1, true, u"stale");
    Load(database, columns);
    EXPECT_EQ(columns.GetCount(CColumnList::Predefined), 0); // an empty table empties both lists
    EXPECT_EQ(columns.GetCount(CColumnList::Stored), 0);

    database.Exec({"INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) "
                   "VALUES (-5, 4, 1, 1, 1, 1, 'Work e-mail')"});
    database.InTransaction([](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_FIELDDESC(db, tr, 0xF0000001u, 4, 0, 1, 0, u"Pager");
        DbExec_I_FIELDDESC(db, tr, 0xF0000001u, 4, 0, 1, 1, u"Beeper"); // replaces the row of its id
    });
    Load(database, columns);
    // ASSERT and not EXPECT, because the pointer from GetAt is used right after and needs an
    // element at index 0.
    ASSERT_EQ(columns.GetCount(CColumnList::Predefined), 1);
    const CCustomColumnMan::CCustomColumn* predefined = columns.GetAt(CColumnList::Predefined, 0);
    EXPECT_EQ(predefined->m_fieldId, UINT(-5));
    EXPECT_EQ(predefined->m_group, 1);
    EXPECT_EQ(predefined->m_name, CString(u"Work e-mail"));
    ASSERT_EQ(columns.GetCount(CColumnList::Stored), 1);
    const CCustomColumnMan::CCustomColumn* stored = columns.GetAt(CColumnList::Stored, 0);
    // The top bit is set, so the id passes through the signed column as -268435455 and must come
    // back as the same UINT.
    EXPECT_EQ(stored->m_fieldId, 0xF0000001u);
    EXPECT_EQ(stored->m_objectKind, 4);
    EXPECT_EQ(stored->m_group, 0);
    EXPECT_EQ(stored->m_fieldType, 1);
    EXPECT_EQ(stored->m_inUse, 1);
    EXPECT_EQ(stored->m_changed, 0);
    EXPECT_EQ(stored->m_name, CString(u"Beeper"));
}

TEST(DbFieldDescriptions, TheManagerSavesRenamesAndDeletesThroughTheStore)
{
    UserDatabase database;
    CDbCustomFieldStore store(*database.Db());
    CCustomColumnMan columns;
    // The id is worked out from group and name, so the test can tell beforehand which id a new
    // name leads to.
    const UINT pager = CCustomColumnMan::MakeColumnId(0, u"Pager");
    const UINT skype = CCustomColumnMan::MakeColumnId(3, u"Skype");
    ASSERT_TRUE(columns.AddNewColumn(pager, 0, u"Pager"));
    ASSERT_TRUE(columns.AddNewColumn(skype, 3, u"Skype"));
    ASSERT_EQ(columns.SaveCustomFields(store), 0);
    // AddNewColumn was given only id, group and name; the kind 4, type 1 and VAL 1 are what a new
    // field is saved with.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM CUSTOM_FIELD_DESC WHERE OBJ = 4 AND FTYPE = 1 AND VAL = 1"), 2);

    // Renaming moves the field and its values to the new name's id, as a shown text field of contacts
    // whatever it was before.
    AddValue(database, pager);
    // None of the three values is one that a rename writes, so the 4, 1 and 1 found under the new
    // id cannot have been carried over.
    database.Exec("UPDATE CUSTOM_FIELD_DESC SET VAL = 0, FTYPE = 2, OBJ = 9 WHERE FID = " + IdText(pager));
    Load(database, columns);
    UINT newId = 0;
    ASSERT_EQ(columns.RenameField(nullptr, store, pager, u"Beeper", newId), 0);
    const UINT beeper = CCustomColumnMan::MakeColumnId(0, u"Beeper");
    EXPECT_EQ(newId, beeper);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM CUSTOM_FIELD_DESC WHERE FID = " + IdText(pager)), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM CUSTOM_FIELD_DESC WHERE FID = " + IdText(beeper) +
                                " AND OBJ = 4 AND FGROUP = 0 AND FTYPE = 1 AND VAL = 1 AND NAME = 'Beeper'"),
              1);
    // The value added under Pager's id now hangs on Beeper's, and it is what keeps the field from
    // being removed below.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM CUSTOM_FIELD_VALUE WHERE FID = " + IdText(beeper)), 1);

    // A field whose values remain is kept hidden; one without values goes.
    EXPECT_EQ(columns.DeleteField(store, beeper), 1);
    // DeleteField answers 1 both for a field it hides and for one it removes, so only the column
    // and the row tell the two outcomes apart.
    EXPECT_EQ(columns.FindColumn(beeper)->m_inUse, 0);
    EXPECT_EQ(database.QueryInt("SELECT VAL FROM CUSTOM_FIELD_DESC WHERE FID = " + IdText(beeper)), 0);
    EXPECT_EQ(columns.DeleteField(store, skype), 1);
    EXPECT_EQ(columns.FindColumn(skype), nullptr);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM CUSTOM_FIELD_DESC WHERE FID = " + IdText(skype)), 0);
}

TEST(DbFieldDescriptions, DeletingGivesTheProcedureAnswer)
{
    UserDatabase database;
    database.Exec({"INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) "
                   "VALUES (10, 4, 1, 1, 1, 1, 'Predefined')",
                   "INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, NAME) "
                   "VALUES (11, 4, 1, 1, 1, 'Mine')"});
    // Each case is id, answer, rows left. Row 10 has F_SYSTEM = 1, so it stays and the answer is
    // 1. Row 11 was inserted without that flag and goes with answer 0. Id 12 has no row and gets 0
    // as well, so 0 means that no row is left, not that one was deleted.
    const struct {
        UINT fieldId;
        int result;
        long long rowsLeft;
    } cases[] = {{10, 1, 1}, {11, 0, 0}, {12, 0, 0}};
    for (const auto& c : cases) {
        // Starts at a value no case expects, so an answer that is never written fails the check.
        int result = -1;
        database.InTransaction(
            [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_FIELDDESC(db, tr, c.fieldId, result); });
        EXPECT_EQ(result, c.result) << c.fieldId;
        EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM CUSTOM_FIELD_DESC WHERE FID = " + IdText(c.fieldId)),
                  c.rowsLeft);
    }
}
