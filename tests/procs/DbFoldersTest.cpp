// The folder writers run procedures whose bodies the tests give them here: they record what they were
// sent, so the tests see each parameter as the database receives it.
#include "support/CapturedAppLog.h"
#include "core/windowing/ColorShades.h"
#include "procs/DbFolders.h"
#include "items/FolderColorPalette.h"
#include "core/paths/Profile.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dbtest::CodeOf;
using readertest::UserDatabase;

// The casts are needed because both literals have the top bit set, while HRESULT is signed. These
// are the codes the tests expect back when a body below raises INVALID_ARG or INVALID_DAT.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80040601);
constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x80040602);

// I_FOLDER refuses the name "refused" (INVALID_ARG) and any name it recorded before (DUPLICATE_NAME);
// IU_FOLDERU refuses a negative uid (INVALID_DAT).
void GiveRecordingBodies(UserDatabase& database)
{
    // The tables come before the procedure bodies that name them, and the grants let each
    // procedure use its table and raise its exceptions. The uid is 100 plus the rows already
    // present: the first folder in an empty table gets 100, the next 101, and after three seeded
    // rows the first gets 103. An exception ends the body before its INSERT, so a refused call
    // leaves no row.
    database.Exec({
        "CREATE TABLE TEST_FOLDERS (UID INTEGER, SZ_USER VARCHAR(31), PARENT INTEGER, FTYPE INTEGER, "
        "F_READONLY INTEGER, SZ_NAME VARCHAR(255), FLAGS INTEGER)",
        "CREATE TABLE TEST_FOLDERU (UID INTEGER, F_EXPAND INTEGER, F_SRM INTEGER, F_SDN INTEGER, F_SAG INTEGER, "
        "F_STP INTEGER, F_SAN INTEGER, F_SAT INTEGER, ALLDAY INTEGER, F_DSO INTEGER, DURATION INTEGER, "
        "COLOR_BKGR INTEGER, COLOR_TEXT INTEGER, SZ_STR VARCHAR(8191))",
        "ALTER PROCEDURE I_FOLDER (SZ_USER SYSNAME31, PARENT INTEGER, FTYPE FOLDERTYPE, F_READONLY INTEGER, "
        "SZ_NAME NAME255, FLAGS INTEGER) RETURNS (UID INTEGER) AS BEGIN "
        "IF (SZ_NAME = 'refused') THEN EXCEPTION INVALID_ARG; "
        "IF (EXISTS (SELECT 1 FROM TEST_FOLDERS F WHERE F.SZ_NAME = :SZ_NAME)) THEN EXCEPTION DUPLICATE_NAME; "
        "UID = 100 + (SELECT COUNT(*) FROM TEST_FOLDERS); "
        "INSERT INTO TEST_FOLDERS VALUES (:UID, :SZ_USER, :PARENT, :FTYPE, :F_READONLY, :SZ_NAME, :FLAGS); END",
        "ALTER PROCEDURE IU_FOLDERU (UID INTEGER, F_EXPAND BOOL, F_SRM BOOL, F_SDN INTEGER, F_SAG BOOL, F_STP BOOL, "
        "F_SAN BOOL, F_SAT BOOL, ALLDAY BOOL, F_DSO BOOL, DURATION INTEGER, COLOR_BKGR INTEGER, COLOR_TEXT INTEGER, "
        "SZ_STR TEXTMAX) AS BEGIN IF (UID < 0) THEN EXCEPTION INVALID_DAT; "
        "INSERT INTO TEST_FOLDERU VALUES (:UID, :F_EXPAND, :F_SRM, :F_SDN, :F_SAG, :F_STP, :F_SAN, :F_SAT, :ALLDAY, "
        ":F_DSO, :DURATION, :COLOR_BKGR, :COLOR_TEXT, :SZ_STR); END",
        "GRANT ALL ON TEST_FOLDERS TO PROCEDURE I_FOLDER",
        "GRANT ALL ON TEST_FOLDERU TO PROCEDURE IU_FOLDERU",
        "GRANT USAGE ON EXCEPTION INVALID_ARG TO PROCEDURE I_FOLDER",
        "GRANT USAGE ON EXCEPTION DUPLICATE_NAME TO PROCEDURE I_FOLDER",
        "GRANT USAGE ON EXCEPTION INVALID_DAT TO PROCEDURE IU_FOLDERU",
    });
}

// Fields not set here keep the defaults of CDbTreeFolderElem, so a test that depends on the uid,
// the colours or the duration has to set them itself.
CDbTreeFolderElem Folder(const char16_t* name, int folderType, int flags = 0)
{
    CDbTreeFolderElem folder;
    folder.SetName(name);
    folder.m_folderType = folderType;
    folder.m_flags = flags;
    return folder;
}

// CodeOf turns a refusal into its code inside the transaction callback, so a test compares a
// return value, 0 meaning success. The folder is passed by reference because a successful call
// writes the new uid, and a changed name, back into it.
HRESULT Create(UserDatabase& database, int parent, CDbTreeFolderElem& folder, bool remote)
{
    HRESULT code = 0;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        code = CodeOf([&] { DbExec_I_FOLDER(db, tr, parent, folder, remote); });
    });
    return code;
}

HRESULT Store(UserDatabase& database, CDbTreeFolderElem& folder)
{
    HRESULT code = 0;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        code = CodeOf([&] { DbExec_IU_FOLDERU(db, tr, folder); });
    });
    return code;
}

// NULL is read as -99, which keeps it apart from a stored 0; this works as long as no test stores
// -99 itself. The column name is pasted into the statement, so it must name an integer column of
// the table.
long long FolderValue(UserDatabase& database, const char* column, int uid)
{
    return database.QueryInt(std::string("SELECT COALESCE(") + column + ", -99) FROM TEST_FOLDERS WHERE UID = " +
                             std::to_string(uid));
}

// IU_FOLDERU adds a row on each accepted call and never updates one, so a test should store a
// given uid only once before reading it here.
long long SettingValue(UserDatabase& database, const char* column, int uid)
{
    return database.QueryInt(std::string("SELECT COALESCE(") + column + ", -99) FROM TEST_FOLDERU WHERE UID = " +
                             std::to_string(uid));
}

// SZ_STR as the database holds it: its length, and whether it equals the text.
bool StoredSpans(UserDatabase& database, int uid, const std::string& text)
{
    // The count is 1 only if a single row of this uid holds the text, so a missing row, a NULL and
    // a second matching row all give false. The text goes between quotes as it stands and must
    // contain no apostrophe.
    return database.QueryInt("SELECT COUNT(*) FROM TEST_FOLDERU WHERE UID = " + std::to_string(uid) +
                             " AND SZ_STR IS NOT NULL AND SZ_STR = '" + text + "'") == 1;
}

// A span is counted in days: 1.0 is one day, and n minutes are written as n / 1440.
ReminderSpanArray Spans(std::initializer_list<double> days)
{
    ReminderSpanArray spans;
    for (double d : days)
        spans.Add(COleDateTimeSpan(d));
    return spans;
}

} // namespace

TEST(DbFolders, ANewFolderIsCreatedAsTheConnectionsUser)
{
    UserDatabase database;
    GiveRecordingBodies(database);

    CDbTreeFolderElem top = Folder(u"Trips", foldertype::kEvents, folderflag::kReadOnly);
    // An ASSERT rather than an EXPECT, as the checks that follow read row 100 and the second
    // folder uses its uid as parent.
    ASSERT_EQ(Create(database, 0, top, true), 0);
    EXPECT_EQ(top.m_uid, 100);
    EXPECT_EQ(top.GetName(), CString(u"Trips"));
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM TEST_FOLDERS WHERE UID = 100 AND SZ_USER = 'DBA'"), 1);
    EXPECT_EQ(FolderValue(database, "PARENT", 100), -99); // a top-level folder has no parent: NULL
    EXPECT_EQ(FolderValue(database, "FTYPE", 100), 3);
    EXPECT_EQ(FolderValue(database, "F_READONLY", 100), 1);
    EXPECT_EQ(FolderValue(database, "FLAGS", 100), 16);

    // Here the folder is not read-only and remote is false, so F_READONLY and FLAGS both arrive as
    // 0. The deleted flag shows up in neither column.
    CDbTreeFolderElem child = Folder(u"Paris", foldertype::kContacts, folderflag::kDeleted);
    ASSERT_EQ(Create(database, top.m_uid, child, false), 0);
    EXPECT_EQ(child.m_uid, 101);
    EXPECT_EQ(FolderValue(database, "PARENT", 101), 100);
    EXPECT_EQ(FolderValue(database, "FTYPE", 101), 4);
    EXPECT_EQ(FolderValue(database, "F_READONLY", 101), 0);
    EXPECT_EQ(FolderValue(database, "FLAGS", 101), 0);
}

TEST(DbFolders, ATakenNameIsNumberedUntilItIsFree)
{
    UserDatabase database;
    GiveRecordingBodies(database);
    const std::string longName(255, 'x');
    // With both names taken, "Work" is refused, then "Work (2)", and "Work (3)" is the first to be
    // accepted.
    database.Exec({"INSERT INTO TEST_FOLDERS (UID, SZ_NAME) VALUES (1, 'Work')",
                   "INSERT INTO TEST_FOLDERS (UID, SZ_NAME) VALUES (2, 'Work (2)')"});
    std::string insertLong = "INSERT INTO TEST_FOLDERS (UID, SZ_NAME) VALUES (3, '";
    insertLong.append(longName).append("')");
    database.Exec(insertLong);
    // The capture has to exist before the first Create, since the log lines checked at the end are
    // written during these calls.
    testsupport::CapturedAppLog log;

    CDbTreeFolderElem work = Folder(u"Work", foldertype::kNotes);
    ASSERT_EQ(Create(database, 0, work, false), 0);
    EXPECT_EQ(work.GetName(), CString(u"Work (3)"));
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM TEST_FOLDERS WHERE SZ_NAME = 'Work (3)' AND UID = " +
                                std::to_string(work.m_uid)),
              1);
    // A name of full length still changes: the number replaces its end.
    CDbTreeFolderElem full = Folder(CString(longName.c_str()).GetString(), foldertype::kNotes);
    ASSERT_EQ(Create(database, 0, full, false), 0);
    // The suffix " (2)" takes 4 characters, so 251 of the 255 are kept and the result still fits
    // the 255 characters of SZ_NAME.
    std::string numbered(251, 'x');
    numbered.append(" (2)");
    EXPECT_EQ(full.GetName(), CString(numbered.c_str()));

    const std::string text = log.Text();
    // The name finally given is logged, so the renaming leaves a trace.
    EXPECT_NE(text.find(" W Work (3)"), std::string::npos) << text;
    EXPECT_EQ(text.find(" * "), std::string::npos) << text; // the refusals were expected: no error lines
}

TEST(DbFolders, OtherRefusalsReachTheCallerAndChangeNothing)
{
    UserDatabase database;
    GiveRecordingBodies(database);
    // INVALID_ARG is not the duplicate-name refusal, so no numbered name is tried: the code comes
    // back, and uid and name stay as they were.
    CDbTreeFolderElem folder = Folder(u"refused", foldertype::kTasks);
    folder.m_uid = 0;
    EXPECT_EQ(Create(database, 0, folder, false), kInvalidArgument);
    EXPECT_EQ(folder.m_uid, 0);
    EXPECT_EQ(folder.GetName(), CString(u"refused"));
}

TEST(DbFolders, TheSettingsOfAFolderAsTheDatabaseReceivesThem)
{
    // The temporary home comes first so that the profile value is written there. The reset after
    // the write makes the colour index start from the stored 5 instead of a value left by an
    // earlier test.
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"FCI", 5);
    ResetFolderColorIndexForTesting();
    UserDatabase database;
    GiveRecordingBodies(database);

    // A contact folder: no colour is chosen for it, no reminder list is sent, switches go as 0 or 1.
    CDbTreeFolderElem contacts = Folder(u"People", foldertype::kContacts);
    contacts.m_uid = 7;
    // A switch of 3 must arrive as 1. The same goes for the 5 and the 9 in the settings below,
    // while the 2 belongs to F_SDN, a plain integer, and arrives unchanged.
    contacts.m_expanded = 3;
    contacts.m_settings = FolderDisplaySettings{5, 2, 1, 0, 9, 1, 1, 0};
    // A span with null status is sent as NULL, not as 0 minutes.
    contacts.m_defaultDuration.SetStatus(COleDateTimeSpan::null);
    contacts.m_backgroundColor = kNoColor;
    contacts.m_textColor = kNoColor;
    // The folder does have a 15 minute reminder, so the empty string found below comes from its
    // type and not from an empty list.
    contacts.SetReminderSpans(Spans({15.0 / 1440}));
    ASSERT_EQ(Store(database, contacts), 0);
    const struct {
        const char* column;
        long long value;
    } expected[] = {{"F_EXPAND", 1}, {"F_SRM", 1},     {"F_SDN", 2},       {"F_SAG", 1},      {"F_STP", 0},
                    {"F_SAN", 1},    {"F_SAT", 1},     {"ALLDAY", 1},      {"F_DSO", 0},      {"DURATION", -99},
                    {"COLOR_BKGR", -99}, {"COLOR_TEXT", -99}};
    for (const auto& e : expected)
        EXPECT_EQ(SettingValue(database, e.column, 7), e.value) << e.column;
    EXPECT_TRUE(StoredSpans(database, 7, ""));
    EXPECT_EQ(contacts.m_backgroundColor, kNoColor);
    // No palette entry was taken, so the index has not moved.
    EXPECT_EQ(GetFolderColorIndex(), 5);

    // A calendar folder with its own colour: sent as it is, with its reminders in minutes.
    CDbTreeFolderElem own = Folder(u"Own", foldertype::kEvents);
    own.m_uid = 8;
    own.m_defaultDuration = COleDateTimeSpan(30.0 / 1440);
    // The arguments are text, background and dark shade, in that order, as the COLOR_TEXT and
    // COLOR_BKGR checks show.
    own.SetColors(RGB(1, 2, 3), RGB(200, 100, 50), GetDarkShade(RGB(200, 100, 50)));
    // The list keeps its order and its signs: 15 minutes, one day as 1440, and -10.
    own.SetReminderSpans(Spans({15.0 / 1440, 1.0, -10.0 / 1440}));
    ASSERT_EQ(Store(database, own), 0);
    EXPECT_EQ(SettingValue(database, "DURATION", 8), 30);
    EXPECT_EQ(SettingValue(database, "COLOR_BKGR", 8), RGB(200, 100, 50));
    EXPECT_EQ(SettingValue(database, "COLOR_TEXT", 8), RGB(1, 2, 3));
    EXPECT_TRUE(StoredSpans(database, 8, "15,1440,-10"));
    EXPECT_EQ(GetFolderColorIndex(), 5);
    ResetFolderColorIndexForTesting();
}

TEST(DbFolders, ACalendarFolderWithoutAColourTakesTheNextPaletteEntry)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"FCI", 5);
    ResetFolderColorIndexForTesting();
    UserDatabase database;
    GiveRecordingBodies(database);
    COLORREF background = 0, text = 0;

    CDbTreeFolderElem calendar = Folder(u"Home", foldertype::kEvents);
    calendar.m_uid = 9;
    // Only the background is marked as missing, yet the text colour and the shades are replaced
    // along with it.
    calendar.m_backgroundColor = kNoColor;
    ASSERT_EQ(Store(database, calendar), 0);
    ASSERT_TRUE(GetColorPaletteEntry(5, background, text));
    EXPECT_EQ(calendar.m_backgroundColor, background);
    EXPECT_EQ(calendar.m_textColor, text);
    EXPECT_EQ(calendar.m_darkBackground, GetDarkShade(background));
    COLORREF light = 0, dark = 0;
    GetColorShades(background, light, dark);
    EXPECT_EQ(calendar.m_lightShade, light);
    EXPECT_EQ(calendar.m_darkShade, dark);
    EXPECT_EQ(SettingValue(database, "COLOR_BKGR", 9), background);
    EXPECT_EQ(SettingValue(database, "COLOR_TEXT", 9), text);
    // Taking entry 5 moves the index to 6, both in memory and in the profile.
    EXPECT_EQ(GetFolderColorIndex(), 6);
    EXPECT_EQ(GetProfileInt(u"Common", u"FCI", 0), 6u);

    // A refused statement: the folder keeps the colours it took, the index stays.
    CDbTreeFolderElem refused = Folder(u"Refused", foldertype::kEvents);
    // The negative uid makes IU_FOLDERU raise INVALID_DAT. The colours are chosen before the
    // statement runs and the index moves on only after it succeeds, so the next folder without a
    // colour would get entry 6 again.
    refused.m_uid = -1;
    refused.m_backgroundColor = kNoColor;
    EXPECT_EQ(Store(database, refused), kInvalidData);
    ASSERT_TRUE(GetColorPaletteEntry(6, background, text));
    EXPECT_EQ(refused.m_backgroundColor, background);
    EXPECT_EQ(refused.m_textColor, text);
    EXPECT_EQ(GetFolderColorIndex(), 6);
    EXPECT_EQ(GetProfileInt(u"Common", u"FCI", 0), 6u);

    // The last entry is followed by the first.
    SetFolderColorIndex(17);
    CDbTreeFolderElem last = Folder(u"Last", foldertype::kEvents);
    last.m_uid = 10;
    last.m_backgroundColor = kNoColor;
    ASSERT_EQ(Store(database, last), 0);
    EXPECT_EQ(GetFolderColorIndex(), 0);
    // The default of 9 differs from the expected 0, so a missing profile entry cannot pass for a
    // stored one.
    EXPECT_EQ(GetProfileInt(u"Common", u"FCI", 9), 0u);
    // The index outlives the test, so it is reset for those that follow.
    ResetFolderColorIndexForTesting();
}

TEST(DbFolders, ReminderSpansBecomeWholeMinutes)
{
    // 14.4 minutes gives 14, but a span 0.4 seconds short of 15 minutes gives 15, so plain
    // truncation would fail. Two thirds of a day, not exact in binary, must still give 960.
    const struct {
        double days;
        int minutes;
    } cases[] = {{15.0 / 1440, 15}, {1.0, 1440}, {0.0, 0}, {-15.0 / 1440, -15}, {14.4 / 1440, 14},
                 {(15.0 - 0.4 / 60) / 1440, 15}, {2.0 / 3, 960}};
    for (const auto& c : cases)
        EXPECT_EQ(SpanToWholeMinutes(c.days), c.minutes) << c.days;
    ReminderSpanArray spans = Spans({1.0 / 24, 2.0});
    // An invalid span is skipped without leaving an empty place or a trailing comma: 1/24 day and
    // 2 days give "60,2880".
    COleDateTimeSpan invalid;
    invalid.SetStatus(COleDateTimeSpan::invalid);
    spans.Add(invalid);
    EXPECT_EQ(FormatReminderMinutes(spans), CString(u"60,2880"));
    EXPECT_EQ(FormatReminderMinutes(ReminderSpanArray()), CString());
}
