/*
 * Runs the category procedures against a test database: saving, loading, moving, sorting and
 * deleting. The tests build a CCategoryObj, store it through Save, and then read it back through
 * Load or with plain SQL, so that the record in memory and the rows in the tables are both
 * checked. A save writes the identifier, flags, order numbers and time back into the object it was
 * given, and later steps of a test rely on those values. Sound files come from the profile, not
 * from the database, so tests that look at them also set up a temporary home.
 */
#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "core/windowing/ColorShades.h"
#include "core/dates/DateTimeUtils.h"
#include "procs/DbCategories.h"
#include "core/dates/FileTimes.h"
#include "core/paths/Profile.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using dbtest::CodeOf;
using readertest::UserDatabase;

// Expected both when a new category takes an existing name and when an existing one is renamed to
// it.
constexpr HRESULT kNameTaken = static_cast<HRESULT>(0x800405C6);

CCategoryObj NewCategory(const char16_t* name, DWORD flags = 0)
{
    CCategoryObj category;
    category.SetName(name);
    category.m_flags = flags;
    return category;
}

// The thrown status is turned into a code inside the transaction's callback, so a refused save
// reaches the test as a return value and not as an exception. The category is passed by reference
// because a successful save fills in its identifier and order numbers.
HRESULT Save(UserDatabase& database, CCategoryObj& category)
{
    HRESULT code = 0;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        code = CodeOf([&] { DbExec_IU_MCATEGORY(db, tr, category, 0); });
    });
    return code;
}

void Load(UserDatabase& database, CCategoryMan& categories, const CString& user)
{
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_MCATEGORIES(db, tr, categories, user); }, true,
        TransactionMode::ReadNoWait);
}

// The order numbers of the categories of one kind, by name: "a:1 b:2".
std::string Orders(UserDatabase& database, const char* column)
{
    std::string text;
    // The names are listed in a fixed sequence, not by order number, so a move changes the digits
    // in the text and never the places of the names. MAX gives one row even when no category has
    // the name, COALESCE makes that 0, and a 0 is left out. That is why "hidden" shows up only in
    // the test that creates it.
    for (const char* name : {"a", "b", "C", "hidden"}) {
        const std::string sql =
            std::string("SELECT COALESCE(MAX(") + column + "), 0) FROM MCATEGORIES WHERE SZ_CATEGORY = '" + name + "'";
        const long long order = database.QueryInt(sql);
        if (order != 0)
            text += std::string(text.empty() ? "" : " ") + name + ":" + std::to_string(order);
    }
    return text;
}

double MinutesApart(const FILETIME& time, const COleDateTime& when)
{
    // Both dates convert to a number of days, so the difference times 24 * 60 is minutes: half a
    // day apart gives 720. fabs makes the order of the two times irrelevant.
    return std::fabs(double(FileTimeToDateTime(time)) - double(when)) * 24 * 60;
}

} // namespace

TEST(DbCategories, ACategoryWithoutItemKindsIsForContactsEventsAndTasksAndLoadsAsSaved)
{
    UserDatabase database;
    testsupport::TempHome home; // the load reads the sound files from the profile
    CCategoryObj category = NewCategory(u"Work", categoryflag::kColor | categoryflag::kShowDefault);
    category.m_text = RGB(255, 255, 255);
    category.m_background = RGB(0, 128, 255);
    category.m_soundFlags = 3;
    category.m_soundPauseMinutes = 2;
    category.m_soundPauseSeconds = 5;
    ASSERT_EQ(Save(database, category), 0);

    EXPECT_NE(category.m_uid, 0u);
    // The test gave no item kind, so the save filled the bits in itself: 0xB000 is three of the
    // four bits under the mask 0xF000. The query below shows which kind is left out.
    EXPECT_EQ(category.m_flags & 0xF000, 0xB000u);
    EXPECT_EQ(category.m_orderEvent, 1);
    EXPECT_LT(MinutesApart(category.m_modified, GetCurrentDateTime()), 1.0); // local time
    const std::string uid = std::to_string(category.m_uid);
    // Packs the four kind columns into one decimal number, a digit for each: 1101 reads as contact
    // 1, event 1, note 0, task 1.
    EXPECT_EQ(database.QueryInt("SELECT F_CONTACT * 1000 + F_EVENT * 100 + F_NOTE * 10 + F_TASK FROM MCATEGORIES "
                                "WHERE UID = " + uid),
              1101);
    // The pause is stored in seconds: 2 minutes and 5 seconds are 2 * 60 + 5 = 125. The row
    // belongs to the user, in a table apart from the category itself.
    EXPECT_EQ(database.QueryInt("SELECT SOUND_PAUSE FROM MCATEGORIESU WHERE SZ_USER = 'DBA' AND UID = " + uid), 125);

    CCategoryMan categories;
    // An entry left from before. The count of 1 after the load shows that loading replaces the
    // contents of the container and does not append to them.
    categories.Add(new CCategoryObj(NewCategory(u"stale")));
    Load(database, categories, u"DBA");
    ASSERT_EQ(categories.GetCount(), 1);
    const CCategoryObj* loaded = categories.GetAt(0);
    EXPECT_EQ(loaded->m_uid, category.m_uid);
    EXPECT_EQ(loaded->GetName(), CString(u"Work"));
    // 0xB000 was added by the save. The owner mark was not set by the test either; it tells that
    // the category is loaded for the user it belongs to.
    EXPECT_EQ(loaded->m_flags, 0xB000u | categoryflag::kColor | categoryflag::kShowDefault | categoryflag::kOwner);
    EXPECT_EQ(loaded->m_soundPauseMinutes, 2);
    EXPECT_EQ(loaded->m_soundPauseSeconds, 5);
    EXPECT_EQ(loaded->m_soundFlags, 3);
    EXPECT_EQ(loaded->m_text, RGB(255, 255, 255));
    EXPECT_EQ(loaded->m_background, RGB(0, 128, 255));
    // The test never set the dark background or the two shades. They are expected to follow from
    // the background colour, through the same functions the test calls here.
    EXPECT_EQ(loaded->m_darkBackground, GetDarkShade(RGB(0, 128, 255)));
    COLORREF light = 0, dark = 0;
    GetColorShades(RGB(0, 128, 255), light, dark);
    EXPECT_EQ(loaded->m_lightShade, light);
    EXPECT_EQ(loaded->m_darkShade, dark);
    EXPECT_EQ(loaded->m_orderEvent, category.m_orderEvent);
    EXPECT_LT(MinutesApart(loaded->m_modified, GetCurrentDateTime()), 1.0);
    EXPECT_LT(MinutesApart(categories.GetLoadTime(), GetCurrentDateTime()), 1.0);

    // Saved again as loaded: the pause is stored as the same number of seconds.
    CCategoryObj again = *loaded;
    ASSERT_EQ(Save(database, again), 0);
    EXPECT_EQ(again.m_uid, category.m_uid);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM MCATEGORIESU WHERE SOUND_PAUSE = 125 AND UID = " + uid), 1);
}

TEST(DbCategories, WithoutOwnSettingsACategoryKeepsNoColoursButItsHiddenDefaultAndOwnerMarks)
{
    UserDatabase database({"BOB"});
    testsupport::TempHome home;
    CCategoryObj category = NewCategory(u"Work", categoryflag::kColor | categoryflag::kForEvents);
    category.m_background = RGB(1, 2, 3);
    ASSERT_EQ(Save(database, category), 0);
    // This sound stands in the common section under the category's name, yet the load for BOB is
    // expected to leave the sound file empty.
    WriteProfileString(u"Sound", u"Work", u"work.wav");
    // A remote system group of an account of Bob's, mapped to a hidden category of his.
    database.Exec({"INSERT INTO MCATEGORIES (UID, SZ_USER, SZ_CATEGORY, F_HIDDEN) VALUES (6000, 'BOB', 'Group', 1)",
                   "INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                   "VALUES (7000, 'BOB', 1, 'Account', 'account', 'device', 'x', CURRENT_TIMESTAMP)",
                   "INSERT INTO S_MCATEGORY (UIDD, UIDS, UID_CATEGORY, F_SYSTEM, SZ_ID, SZ_NAME) "
                   "VALUES (7000, 7001, 6000, 1, 'group', 'Group')"});

    // Only an administrator reads for another user (the session's user DBA acts as himself alone).
    CCategoryMan categories;
    database.AsAdministrator(
        [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_MCATEGORIES(db, tr, categories, u"BOB"); });
    ASSERT_EQ(categories.GetCount(), 2);
    const CCategoryObj* work = categories.FindCategory(category.m_uid);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->m_flags, categoryflag::kForEvents); // not his: no colour, no owner mark
    EXPECT_EQ(work->m_background, kNoCategoryColor);
    EXPECT_EQ(work->m_text, kNoCategoryColor);
    EXPECT_EQ(work->m_soundFile, CString());
    const CCategoryObj* group = categories.FindCategory(6000);
    ASSERT_NE(group, nullptr);
    // The mask 0xFFF cuts off the item kind bits. This category was inserted with plain SQL that
    // names no kind column, so those bits depend on the table's defaults and are not part of this
    // check.
    EXPECT_EQ(group->m_flags & 0xFFF, categoryflag::kHidden | categoryflag::kHiddenTwin | categoryflag::kDefault |
                                          categoryflag::kOwner);
}

TEST(DbCategories, TheSoundFileComesFromTheUsersProfileSectionBeforeTheCommonOne)
{
    UserDatabase database;
    testsupport::TempHome home;
    CCategoryObj work = NewCategory(u"Work", categoryflag::kShowDefault);
    CCategoryObj home2 = NewCategory(u"Home", categoryflag::kShowDefault);
    ASSERT_EQ(Save(database, work), 0);
    ASSERT_EQ(Save(database, home2), 0);
    // "Work" stands in both sections and "Home" in the common one alone, so a single load covers
    // the user's own entry winning as well as the fallback.
    WriteProfileString(u"Sound", u"Work", u"common.wav");
    WriteProfileString(u"Sound\\DBA", u"Work", u"mine.wav");
    WriteProfileString(u"Sound", u"Home", u"home.wav");

    CCategoryMan categories;
    Load(database, categories, u"DBA");
    EXPECT_EQ(categories.FindCategory(work.m_uid)->m_soundFile, CString(u"mine.wav"));
    EXPECT_EQ(categories.FindCategory(home2.m_uid)->m_soundFile, CString(u"home.wav"));
}

TEST(DbCategories, ANameThatIsTakenFailsAndTheRecordKeepsItsIdentifier)
{
    UserDatabase database;
    CCategoryObj first = NewCategory(u"Work");
    CCategoryObj other = NewCategory(u"Home");
    ASSERT_EQ(Save(database, first), 0);
    ASSERT_EQ(Save(database, other), 0);

    // Created after the two successful saves, so that the count at the end covers the three
    // refused ones only.
    testsupport::CapturedAppLog log;
    CCategoryObj second = NewCategory(u"Work");
    EXPECT_EQ(Save(database, second), kNameTaken);
    // A refused insert leaves the record as new: no identifier and no order number from the failed
    // attempt.
    EXPECT_EQ(second.m_uid, 0u);
    EXPECT_EQ(second.m_orderEvent, 0);

    // Renames a copy, so that "other" still holds the identifier to compare with afterwards.
    CCategoryObj renamed = other;
    renamed.SetName(u"Work");
    EXPECT_EQ(Save(database, renamed), kNameTaken);
    EXPECT_EQ(renamed.m_uid, other.m_uid);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY = 'Home'"), 1);

    // The status says the code was expected, and the engine's refusal is not logged on its own.
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        CCategoryObj third = NewCategory(u"Work");
        // Caught by hand and not through CodeOf, because the status object itself is examined
        // here. It is thrown as a pointer, so the handler has to delete it.
        try {
            DbExec_IU_MCATEGORY(db, tr, third, 0);
            ADD_FAILURE() << "the name is taken";
        } catch (CDbStatus* status) {
            EXPECT_EQ(status->GetCode(), kNameTaken);
            EXPECT_TRUE(status->IsToleratedCode(kNameTaken));
            delete status;
        }
    });
    const std::string content = log.Text();
    size_t entries = 0;
    // Counts the occurrences by searching on from one character behind each hit. Three are
    // expected, one for each refused save: second, renamed and third. The search is
    // case-sensitive, so it depends on the log writing the hex digits in lower case.
    for (size_t at = content.find("0x800405c6"); at != std::string::npos; at = content.find("0x800405c6", at + 1))
        ++entries;
    EXPECT_EQ(entries, 3u) << content;
    EXPECT_EQ(content.find("0x14000259"), std::string::npos);
}

TEST(DbCategories, SavingACategoryThatWasDeletedMeanwhileFails)
{
    UserDatabase database;
    CCategoryObj category = NewCategory(u"Work");
    ASSERT_EQ(Save(database, category), 0);
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_MCATEGORY(db, tr, int(category.m_uid)); });
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM MCATEGORIES"), 0);
    // The object still carries the identifier of the deleted row. The save therefore reports the
    // procedure's exception 1 and does not quietly create the category again.
    EXPECT_EQ(Save(database, category), StoredProcExceptionCode(1));
}

TEST(DbCategories, DeletingACategoryTakesItFromTheItems)
{
    UserDatabase database;
    CCategoryObj category = NewCategory(u"Work");
    ASSERT_EQ(Save(database, category), 0);
    const std::string uid = std::to_string(category.m_uid);
    // A bare item row, just enough for the link in CATEGORIES to have an item to refer to.
    database.Exec({"INSERT INTO BASE (UID, OBJ, FLAG_ACCESS, SZ_USER_OWNER) VALUES (9001, 3, 0, 'DBA')"});
    database.Exec("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (9001, " + uid + ")");
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_D_MCATEGORY(db, tr, int(category.m_uid)); });
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM CATEGORIES"), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM MCATEGORIES WHERE UID = " + uid), 0);
}

TEST(DbCategories, MovingPlacesTheCategoryBeforeTheTargetOrBehindTheLast)
{
    UserDatabase database;
    CCategoryObj a = NewCategory(u"a"), b = NewCategory(u"b"), c = NewCategory(u"C");
    for (CCategoryObj* category : {&a, &b, &c})
        ASSERT_EQ(Save(database, *category), 0);
    ASSERT_EQ(Orders(database, "ORDN_EVENT"), "a:1 b:2 C:3");

    // A target of 0 means no target. The kind picks the order column: 3 is the events' order and 4
    // the contacts', as the checks below show.
    auto move = [&](CCategoryObj& category, int target, int kind) {
        HRESULT code = 0;
        database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
            code = CodeOf([&] { DbExec_M_MCATEGORY(db, tr, category, target, kind); });
        });
        return code;
    };
    ASSERT_EQ(move(a, 0, 3), 0); // no target: behind the last
    EXPECT_EQ(a.m_orderEvent, 3);
    EXPECT_EQ(Orders(database, "ORDN_EVENT"), "a:3 b:1 C:2");
    // From 3 to the place of b at 1: b and C each move back by one, which restores the first
    // order.
    ASSERT_EQ(move(a, int(b.m_uid), 3), 0);
    EXPECT_EQ(a.m_orderEvent, 1);
    EXPECT_EQ(Orders(database, "ORDN_EVENT"), "a:1 b:2 C:3");
    // Moving down counts without the moved category itself: a leaves 1, b closes up to 1, and a
    // lands before C at 2, not at 3.
    ASSERT_EQ(move(a, int(c.m_uid), 4), 0); // down, in the contacts' order only
    EXPECT_EQ(a.m_orderContact, 2);
    EXPECT_EQ(Orders(database, "ORDN_CONTACT"), "a:2 b:1 C:3");
    EXPECT_EQ(Orders(database, "ORDN_EVENT"), "a:1 b:2 C:3");
    EXPECT_LT(MinutesApart(a.m_modified, GetCurrentDateTime()), 1.0);

    // Not an item kind: refused by the record, nothing moved.
    const CCategoryObj before = a;
    EXPECT_EQ(move(a, int(c.m_uid), 7), QRVN_E_INVALID_DATA);
    EXPECT_EQ(a.m_orderEvent, before.m_orderEvent);
    EXPECT_EQ(Orders(database, "ORDN_EVENT"), "a:1 b:2 C:3");
}

TEST(DbCategories, SortingOrdersTheVisibleCategoriesOfOneKindByName)
{
    UserDatabase database;
    database.Exec({"INSERT INTO MCATEGORIES (SZ_USER, SZ_CATEGORY, F_HIDDEN) VALUES ('DBA', 'hidden', 1)"});
    for (const char16_t* name : {u"C", u"b", u"a"}) {
        CCategoryObj category = NewCategory(name);
        ASSERT_EQ(Save(database, category), 0);
    }
    // New categories go behind the last, hidden ones included: the hidden one came first and has
    // 1, then C, b and a follow as they were saved.
    ASSERT_EQ(Orders(database, "ORDN_TASK"), "a:4 b:3 C:2 hidden:1");
    // No role holds the sort: the database's owner runs it, whom the session stands for here.
    database.Exec({"GRANT EXECUTE ON PROCEDURE ST_MCATEGORIES TO DBA"});
    database.InTransaction([](CDbDataBase* db, CDbTransaction* tr) { DbExec_ST_MCATEGORIES(db, tr, 6); });
    // The sort ignores case, as a plain comparison of character codes would put "C" before "a".
    // The hidden category ends up behind the visible ones. Kind 6 touches the tasks' order alone,
    // so the events' order below is still the one from saving.
    EXPECT_EQ(Orders(database, "ORDN_TASK"), "a:1 b:2 C:3 hidden:4");
    EXPECT_EQ(Orders(database, "ORDN_EVENT"), "a:4 b:3 C:2 hidden:1");
}
