// The upgrade of databases of older schema versions, made from the current one by running the step list
// backwards (support/db/OldDatabase.h), against the template the build makes: what the upgraded file
// holds, the files around it, the refusals that leave the database as it was, and the closing check of
// the schema on a created and on an upgraded database.
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/ProgramFolders.h"
#include "db/CDbTransaction.h"
#include "db/CryptKey.h"
#include "db/DatabaseIdentity.h"
#include "dbtools/CSchemaSource.h"
#include "dbtools/DbCreatePredefinedFields.h"
#include "dbtools/DbRoutineGrants.h"
#include "dbtools/DbScriptsAdmin.h"
#include "dbtools/TemplateDatabase.h"
#include "dbtools/UpdateDatabase.h"
#include "dbtools/UpgradeStepList.h"
#include "core/text/StringConversions.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageBoxPresenter.h"
#include "procs/DbContactForEdit.h"
#include "procs/DbScriptsBase.h"
#include "support/db/DbTestSupport.h"
#include "support/db/ProgramTempFolder.h"
#include "support/db/OldDatabase.h"
#include "support/db/FolderGroupWritersOf4009.h"
#include "support/db/FolderGroupsByLookups.h"
#include "support/db/ItemRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <tuple>
#include <utility>

using namespace dbtest;

namespace {

namespace fs = std::filesystem;

CString WidePath(const std::string& path) { return CString(path.c_str()); }

std::string Narrow(const CString& text) { return CStringA(text).GetString(); }

// The identity record of an attached database.
DbIdentityRecord IdentityOf(CDbDataBase& db)
{
    DbIdentityRecord record;
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CString info, companion;
    int linked = 0;
    EXPECT_EQ(CodeOf([&] { ReadDatabaseInfo(&db, &tr, info, companion, linked); }), 0);
    EXPECT_EQ(ParseDatabaseIdentityText(info, record), 0);
    tr.Commit();
    return record;
}

// The statements that give the named procedures or triggers their stub bodies, as a version before their bodies
// (or before what those bodies use) had them.
std::vector<std::string> StubBodies(SchemaObjectKind kind, std::initializer_list<const char*> names)
{
    std::vector<std::string> texts;
    for (const char* name : names) {
        const SchemaStatement* statement = CSchemaSource::GetBuiltIn().Find(kind, name);
        EXPECT_NE(statement, nullptr) << name;
        if (statement != nullptr)
            texts.push_back(CSchemaSource::MakeAlterText(*statement, CSchemaSource::GetStubBody(*statement)));
    }
    return texts;
}

// An event row of the folder from start to end (UTC), with a zone record of one byte.
dbtest::EventRow EventRowOf(int uid, int folder, const char* start, const char* end)
{
    dbtest::EventRow event;
    event.uid = uid;
    event.folder = folder;
    event.start = start;
    event.end = end;
    event.zone = {0};
    return event;
}

void RewriteIdentity(CDbDataBase& db, const std::function<void(DbIdentityRecord&)>& change)
{
    DbIdentityRecord record = IdentityOf(db);
    change(record);
    CString info;
    ASSERT_EQ(BuildDatabaseIdentityText(record, info), 0);
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    ASSERT_EQ(CodeOf([&] { DbWriteDbInfoData1(&db, &tr, info); }), 0);
    ASSERT_EQ(tr.Commit(), 0);
}

// A home with the template copy the install setting names, a temporary folder and message boxes of the
// test's own.
class UpgradeTest : public ::testing::Test {
protected:
    UpgradeTest() : m_presenter(m_boxes)
    {
        UseTemplateCopy(m_home.Dir().File("template.fdb"));
    }

    std::string OldDatabase(DWORD version, const std::string& name = "Calendar.fdb")
    {
        const std::string path = m_dir.File(name);
        CopyOldDatabase(version, path);
        return path;
    }

    std::vector<std::string> BackupsIn(const std::string& folder) const
    {
        std::vector<std::string> names;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().extension() == ".fbk")
                    names.push_back(entry.path().filename().string());
        return names;
    }

    void SetBackupFolderSetting(const std::string& folder)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Backup", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::u16string text = WidePath(folder).GetString();
        EXPECT_EQ(RegSetValueExW(key, u"Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 DWORD((text.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    testsupport::TempHome m_home;
    testsupport::TempDir m_dir;
    ProgramTempFolder m_tmp;
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_presenter;
    testsupport::CapturedAppLog m_log;
};

// The grants the bodies lack, read in a transaction of its own.
std::vector<std::string> MissingRoutineGrants(CDbDataBase& db)
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    std::vector<std::string> missing;
    EXPECT_EQ(CodeOf([&] { missing = DbFindMissingRoutineGrants(&db, &tr); }), 0);
    tr.Commit();
    return missing;
}

// A body's text with its comments left out and its blanks made one (an "AS" before it dropped). A
// comment counts as a blank; a "/*" that is never closed is text. Read by hand: the check reads every
// body of the schema twice, and a regular expression in this unoptimised program took seconds for it.
std::string WithoutCommentsAndBlanks(const std::string& body)
{
    std::string text;
    bool blank = false;
    for (size_t i = 0; i < body.size();) {
        size_t next = i + 1;
        if (body.compare(i, 2, "--") == 0) {
            next = std::min(body.find('\n', i), body.size());
        } else if (body.compare(i, 2, "/*") == 0 && body.find("*/", i + 2) != std::string::npos) {
            next = body.find("*/", i + 2) + 2;
        } else if (!std::isspace(static_cast<unsigned char>(body[i]))) {
            if (blank && !text.empty())
                text += ' ';
            text += body[i];
            blank = false;
            i = next;
            continue;
        }
        blank = true;
        i = next;
    }
    if (text.rfind("AS ", 0) == 0)
        text = text.substr(3);
    return text;
}

// Whether a body, comments aside, is empty.
bool IsEmptyBody(const std::string& body)
{
    const std::string text = WithoutCommentsAndBlanks(body);
    return text == "BEGIN END" || text == "BEGIN SUSPEND; END";
}

// The closing check of a database's schema: every procedure has its body (an empty body only where the
// schema source itself still has one), the signature of the schema source, the grants of the tables
// and procedures its body uses (triggers too), and the roles may read no table but those the program
// reads itself. Returns what does not hold, one line each.
std::vector<std::string> CheckSchema(CDbDataBase& db)
{
    std::vector<std::string> faults;
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    std::set<std::string> procedures;
    for (const auto& row : QueryRows(db,
                                     "SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                     "WHERE RDB$SYSTEM_FLAG = 0",
                                     2)) {
        procedures.insert(row[0]);
        const SchemaStatement* statement = schema.FindProcedure(row[0]);
        if (IsEmptyBody(row[1]) && (statement == nullptr || !IsEmptyBody(statement->body)))
            faults.push_back("empty body: " + row[0]);
        else if (statement != nullptr && !IsEmptyBody(row[1]) && WithoutCommentsAndBlanks(row[1]) !=
                                                                   WithoutCommentsAndBlanks(statement->body))
            faults.push_back("body differs: " + row[0]);
    }
    // Signatures: names and order of parameters and results, and the domain or type of each, of every
    // procedure in one query (names and numbers only, so the columns are narrow).
    std::map<std::string, std::array<std::vector<ProcedureColumn>, 2>> columnsOf;
    for (const auto& row : QueryRows(db,
                                     "SELECT TRIM(P.RDB$PROCEDURE_NAME), TRIM(P.RDB$PARAMETER_NAME), "
                                     "P.RDB$PARAMETER_TYPE, TRIM(P.RDB$FIELD_SOURCE), F.RDB$FIELD_TYPE, "
                                     "COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
                                     "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                                     "P.RDB$FIELD_SOURCE "
                                     "ORDER BY P.RDB$PROCEDURE_NAME, P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER",
                                     6, 64)) {
        std::string type = row[3];
        if (type.rfind("RDB$", 0) == 0) {
            static const std::map<std::string, std::string> kinds = {
                {"8", "INTEGER"}, {"16", "BIGINT"}, {"35", "TIMESTAMP"}, {"27", "DOUBLE PRECISION"},
                {"7", "SMALLINT"}, {"261", "BLOB"}, {"12", "DATE"}, {"13", "TIME"}};
            type = row[4] == "37" ? "VARCHAR(" + row[5] + ")"
                   : row[4] == "14" ? "CHAR(" + row[5] + ")"
                   : kinds.count(row[4]) ? kinds.at(row[4])
                                         : "type " + row[4];
        }
        columnsOf[row[0]][row[2] == "0" ? 0 : 1].push_back({row[1], type});
    }
    for (const std::string& name : procedures) {
        const SchemaStatement* statement = schema.FindProcedure(name);
        ProcedureSignature expected;
        if (statement == nullptr || !ParseProcedureSignature(statement->header, expected)) {
            faults.push_back("not in the schema: " + name);
            continue;
        }
        const std::array<std::vector<ProcedureColumn>, 2>& found = columnsOf[name];
        auto normalized = [](std::vector<ProcedureColumn> columns) {
            for (ProcedureColumn& column : columns) {
                if (column.type.rfind("BLOB", 0) == 0)
                    column.type = "BLOB";
                if (column.type.rfind("NUMERIC", 0) == 0 || column.type.rfind("DECIMAL", 0) == 0)
                    column.type = "BIGINT";
            }
            return columns;
        };
        if (normalized(found[0]) != normalized(expected.parameters) ||
            normalized(found[1]) != normalized(expected.results))
            faults.push_back("signature differs: " + name);
    }
    for (const std::string& grant : MissingRoutineGrants(db))
        faults.push_back("missing: " + grant);
    // The tables the program reads or writes with statements of its own (the synchronization account's
    // contact-group etags among them, and the synchronization session's state and binding rows) keep
    // their role grants, and so does the view of the contact list rows, which leaves out other users' private
    // contacts itself.
    for (const auto& row : QueryRows(db,
                                     "SELECT DISTINCT TRIM(RDB$USER), TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES "
                                     "WHERE RDB$USER IN ('READER', 'STANDARD') AND RDB$OBJECT_TYPE = 0 AND "
                                     "RDB$RELATION_NAME NOT IN ('BASE', 'ATTACHMENTS', "
                                     "'FOLDER_REMINDER_VALUES', 'EVENT_REMINDER_VALUES', 'S_DEVICE', "
                                     "'S_MCATEGORY', 'S_INFO', 'S_DATA', 'CONTACT_LIST_VISIBLE') ORDER BY 1, 2",
                                     2))
        faults.push_back("role " + row[0] + " may use the table " + row[1]);
    return faults;
}

} // namespace

TEST(UpgradeBackupName, NamedAfterTheDatabaseAndTheMinute)
{
    SYSTEMTIME at{};
    at.wYear = 2024;
    at.wMonth = 3;
    at.wDay = 5;
    at.wHour = 9;
    at.wMinute = 7;
    EXPECT_EQ(FormatUpgradeBackupName(u"/data/Calendar.fdb", at), CString(u"Calendar-backup-(2024-03-05-0907).fbk"));
    EXPECT_EQ(FormatUpgradeBackupName(u"/data/my.cal.fdb", at), CString(u"my.cal-backup-(2024-03-05-0907).fbk"));
    EXPECT_EQ(FormatUpgradeBackupName(u"/data/Calendar", at), CString(u"Calendar-backup-(2024-03-05-0907).fbk"));
}


TEST(OldDatabases, TheStepListGoesBackAtLeastToTheLastReleaseBeforeThisOne)
{
    EXPECT_LE(OldestMakeableVersion(), 0x03050001u);
}

TEST_F(UpgradeTest, AnOldDatabaseBecomesCurrentWithItsDataTheOldFileAndABackupKept)
{
    const std::string path = OldDatabase(0x03050001);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        EXPECT_EQ(IdentityOf(db).version, 0x03050001u);
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LINKEDITEMS'"), 0);
        Exec(db, {"INSERT INTO NOTIFICATIONS (NUM, UID, OBJ, SZ_USER, FLAGS_MODIFIED, SZ_ACTSRC, SZ_ACTION, "
                  "DT_MODIFIED, SZ_USER_MODIFIED, SZ_TEXT) VALUES (77, 1, 100, 'DBA', 2147483647, 'P', 'U', "
                  "CURRENT_TIMESTAMP, 'DBA', 'written before the upgrade')",
                  "DROP INDEX EVENTSX_IDX5", "DROP INDEX EVENTS_IDX1", "DROP INDEX TASKS_IDX1",
                  "DROP INDEX NOTIFICATIONS_IDX1",
                  // Older versions let the roles read the item tables directly.
                  "GRANT SELECT ON EVENTS TO ROLE STANDARD, ROLE READER",
                  "GRANT SELECT ON CONTACTS TO ROLE STANDARD, ROLE READER",
                  // Earlier versions described some predefined fields or none; a user may have hidden one.
                  "DELETE FROM CUSTOM_FIELD_DESC WHERE FGROUP <> 0 OR FID = " + std::to_string(int32_t(fieldid::kPager)),
                  "UPDATE CUSTOM_FIELD_DESC SET VAL = 0 WHERE FID = " + std::to_string(int32_t(fieldid::kHomeFax))});
        // A procedure added after the last entry of the step list, which older files lack: its callers are
        // emptied first, as the engine keeps a procedure that a body calls.
        const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
        for (const char* caller : {"E_EVENTS_CALENDAR", "E_EVENTS_CALENDAR_GROUP", "E_EVENTS_DN"}) {
            const SchemaStatement* statement = schema.FindProcedure(caller);
            ASSERT_NE(statement, nullptr);
            Exec(db, {CSchemaSource::MakeAlterText(*statement, CSchemaSource::GetStubBody(*statement))});
        }
        Exec(db, {"DROP PROCEDURE E_EVENTS_CALENDAR_VIEW"});
        // Older files let the readers of a user name act as anyone, and the roles read attachments directly.
        const SchemaStatement* reader = schema.FindProcedure("G_EVENT4EDIT");
        ASSERT_NE(reader, nullptr);
        const std::string acting = "EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;";
        std::string trusting = reader->body;
        ASSERT_NE(trusting.find(acting), std::string::npos);
        trusting.erase(trusting.find(acting), acting.size());
        Exec(db, {CSchemaSource::MakeAlterText(*reader, trusting), "DROP PROCEDURE G_ATTACHMENT",
                  "GRANT SELECT ON ATTACHMENTS TO ROLE STANDARD, ROLE READER", "DROP PROCEDURE G_SETTINGSU",
                  "GRANT SELECT ON SETTINGS TO ROLE STANDARD, ROLE READER"});
        db.Detach();
    }
    fs::copy_file(path, path + ".tmp"); // an earlier upgrade's file is replaced
    std::ofstream(path + ".tmp") << "left by an earlier upgrade";
    const std::string oldBytes = testsupport::ReadFileBytes(path);

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    EXPECT_EQ(testsupport::ReadFileBytes(path + ".tmp"), oldBytes);
    const std::string backupFolder = Narrow(GetDefaultDataFolder()) + "/Backup";
    const std::vector<std::string> backups = BackupsIn(backupFolder);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(std::regex_match(backups[0], std::regex(R"(Calendar-backup-\(\d{4}-\d\d-\d\d-\d{4}\)\.fbk)")))
        << backups[0];
    EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>());
    EXPECT_TRUE(m_log.Contains("Back up database "));
    EXPECT_TRUE(m_log.Contains("Backup successfully completed."));

    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    const DbIdentityRecord record = IdentityOf(db);
    EXPECT_EQ(record.version, kDbSchemaVersion);
    EXPECT_EQ(record.closingVersion, kDbSchemaVersion);
    EXPECT_EQ(Narrow(record.creator), "DBA");
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'UPDATE_DB'"), 0);
    EXPECT_EQ(QueryInt(db, "SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                           "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'NOTIFICATIONS' AND "
                           "R.RDB$FIELD_NAME = 'FLAGS_MODIFIED'"),
              16);
    EXPECT_EQ(QueryRows(db,
                        "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = "
                        "'LINKEDITEMS' AND RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY') "
                        "ORDER BY 1",
                        1),
              (std::vector<std::vector<std::string>>{
                  {"FK_LINKEDITEMS1"}, {"FK_LINKEDITEMS2"}, {"PK_LINKEDITEMS"}, {"UK_LINKEDITEMS"}}));
    EXPECT_EQ(QueryInt(db, "SELECT FLAGS_MODIFIED FROM NOTIFICATIONS WHERE SZ_TEXT = 'written before the upgrade'"),
              2147483647);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'EVENTSX_IDX5'"), 1);
    // The range and lookup indices of the schema source reach the old file too.
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('EVENTS_IDX1', 'EVENTS_IDX2', "
                           "'EVENTS_IDX3', 'EVENTS_IDX4', 'EVENTS_IDX5', 'EVENTS_IDX6', 'TASKS_IDX1', 'TASKS_IDX2', "
                           "'NOTES_IDX1', 'LOG_IDX1', 'NOTIFICATIONS_IDX1')"),
              11);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES"),
              QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES WHERE ORDN_EVENT IS NOT NULL"));
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN ('E_EVENTS_CALENDAR_VIEW', "
                           "'E_CONTACTS_LIST') AND RDB$VALID_BLR = 1"),
              2);
    // Every predefined field is described again, and the one the user hid stays hidden.
    size_t fieldCount = 0;
    const PredefinedField* fields = GetPredefinedFields(fieldCount);
    for (size_t i = 0; i < fieldCount; ++i)
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM CUSTOM_FIELD_DESC WHERE F_SYSTEM = 1 AND OBJ = 4 AND FGROUP = " +
                                   std::to_string(fields[i].group) + " AND FID = " +
                                   std::to_string(int32_t(fields[i].fieldId))),
                  1)
            << fields[i].name;
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM CUSTOM_FIELD_DESC"), static_cast<long long>(fieldCount));
    EXPECT_EQ(QueryInt(db, "SELECT VAL FROM CUSTOM_FIELD_DESC WHERE FID = " + std::to_string(int32_t(fieldid::kHomeFax))),
              0);
    for (const char* table : {"ATTACHMENTS", "SETTINGS"})
        EXPECT_EQ(QueryInt(db, std::string("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = '") +
                                   table + "' AND RDB$USER IN ('READER', 'STANDARD')"),
                  0)
            << table;
    for (const char* reader : {"G_ATTACHMENT", "G_SETTINGSU"})
        EXPECT_EQ(QueryInt(db, std::string("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = '") +
                                   reader + "' AND RDB$USER IN ('READER', 'STANDARD') AND RDB$PRIVILEGE = 'X'"),
                  2)
            << reader;
    // The same bodies as a new database's (the check compares each with the schema source) and grants.
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseWithoutSearchTextsGetsThemForItsItems)
{
    // The last version without search texts: its readers, triggers and upgrade conversion did not know them.
    const std::string path = OldDatabase(0x04000000);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        std::vector<std::string> undo =
            StubBodies(SchemaObjectKind::Procedure, {"E_CONTACTS_REPORT", "E_EVENTS_REPORT", "UPDATE_DB"});
        for (const std::string& text :
             StubBodies(SchemaObjectKind::Trigger, {"EVENTS_AU", "FOLDERCONTENT_AI", "FOLDERCONTENT_AU"}))
            undo.push_back(text);
        for (const char* trigger : {"EVENTS_AI", "CONTACTS_AI", "CONTACTS_AU", "CUSTOM_FIELD_VALUE_AI",
                                    "CUSTOM_FIELD_VALUE_AU", "CUSTOM_FIELD_VALUE_AD"})
            undo.push_back(std::string("DROP TRIGGER ") + trigger);
        for (const char* dropped : {"PROCEDURE U_SEARCH_TEXT", "PROCEDURE C_SEARCH_FOLD", "TABLE SEARCH_TEXTS",
                                    "DOMAIN SEARCHTEXT", "DOMAIN SEARCHRAW"})
            undo.push_back(std::string("DROP ") + dropped);
        Exec(db, undo);
        const long long contacts =
            QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4");
        const long long events = QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3");
        Exec(db, {"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900001, 4, 0, 0, 'DBA', 'old-contact')",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(contacts) + ", 900001)",
                  "INSERT INTO CONTACTS (UID, NAME_LAST, COMPANY) VALUES (900001, 'Keller', 'Zurich Re')",
                  "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900002, 3, 0, 0, 'DBA', 'old-event')",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(events) + ", 900002)",
                  "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, PRIORITY, SZ_TZS, BIN_TZS, BIN_TZE, SZ_NAME) "
                  "VALUES (900002, 0, TIMESTAMP '2026-02-01 09:00:00', TIMESTAMP '2026-02-01 10:00:00', 3, 'UTC', "
                  "x'00', x'00', 'Trip to Zürich')"});
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryText(db, "SELECT TX FROM SEARCH_TEXTS WHERE UID = 900001").substr(0, 7), "keller\x01");
    EXPECT_EQ(QueryText(db, "SELECT TX FROM SEARCH_TEXTS WHERE UID = 900002"), "trip to zurich\x01\x01\x01\x02");
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM SEARCH_TEXTS"),
              QueryInt(db, "SELECT COUNT(*) FROM BASE WHERE OBJ IN (3, 4)"));
    // Written after the upgrade, an item gets its text from the triggers the upgrade made.
    Exec(db, {"UPDATE CONTACTS SET COMPANY = 'Bern AG' WHERE UID = 900001"});
    EXPECT_NE(QueryText(db, "SELECT TX FROM SEARCH_TEXTS WHERE UID = 900001").find("bern ag"), std::string::npos);
    // The folding's letters outside ASCII reach the copied body's source as the schema writes them (the check
    // below compares every body), not as the question marks of a connection without a character set.
    EXPECT_NE(QueryText(db, "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                            "'C_SEARCH_FOLD'")
                  .find("'\xC3\xA0\xC3\xA1\xC3\xA2"),
              std::string::npos);
    EXPECT_EQ(QueryText(db, "EXECUTE BLOCK RETURNS (F VARCHAR(100)) AS BEGIN "
                            "EXECUTE PROCEDURE C_SEARCH_FOLD('Šárka Ȳ') RETURNING_VALUES :F; SUSPEND; END"),
              "sarka y");
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOfTheFirstSearchTextsGetsTheTriggersThatWriteThemOnlyWhenTheyChange)
{
    // The first version with search texts wrote an item's text again on every change of the item.
    const std::string path = OldDatabase(0x04000001);
    const auto textVersion = [](CDbDataBase& db) {
        return QueryInt(db, "SELECT RDB$RECORD_VERSION FROM SEARCH_TEXTS WHERE UID = 900001");
    };
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
        const SchemaStatement* writer = schema.FindProcedure("U_SEARCH_TEXT");
        const SchemaStatement* eventsAu = schema.FindTrigger("EVENTS_AU");
        const SchemaStatement* contactsAu = schema.FindTrigger("CONTACTS_AU");
        ASSERT_TRUE(writer && eventsAu && contactsAu);
        // Its writer kept a text with marked letters as written.
        const size_t tail = writer->body.find("    TX = NULL;");
        ASSERT_NE(tail, std::string::npos);
        const std::string oldWriter =
            writer->body.substr(0, tail) +
            "    TX = NULL;\n    IF (OCTET_LENGTH(R) = CHAR_LENGTH(R)) THEN BEGIN\n"
            "        TX = CAST(LOWER(R) AS VARCHAR(8000) CHARACTER SET ASCII);\n        R = NULL;\n    END\n"
            "    UPDATE OR INSERT INTO SEARCH_TEXTS (UID, TX, RX) VALUES (:UID, :TX, :R) MATCHING (UID);\nEND";
        Exec(db, {CSchemaSource::MakeAlterText(*writer, oldWriter),
                  CSchemaSource::MakeAlterText(*eventsAu, "BEGIN\n    EXECUTE PROCEDURE U_MODIFIED(NEW.UID, "
                                                          "NEW.SZ_USER_MODIFIED);\n    EXECUTE PROCEDURE "
                                                          "U_SEARCH_TEXT(NEW.UID);\nEND"),
                  CSchemaSource::MakeAlterText(*contactsAu, "BEGIN\n    EXECUTE PROCEDURE U_SEARCH_TEXT(NEW.UID);\nEND")});
        const long long contacts =
            QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4");
        Exec(db, {"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900001, 4, 0, 0, 'DBA', 'old-contact')",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(contacts) + ", 900001)",
                  "INSERT INTO CONTACTS (UID, NAME_LAST, COMPANY) VALUES (900001, 'Keller', 'Zurich Re')",
                  "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900002, 4, 0, 0, 'DBA', 'old-marked')",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(contacts) + ", 900002)",
                  "INSERT INTO CONTACTS (UID, NAME_LAST, COMPANY) VALUES (900002, 'Müller', 'Genève SA')"});
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM SEARCH_TEXTS WHERE UID = 900002 AND TX IS NULL"), 1);
        // The old bodies are the ones in place: a change the text does not hold writes it again.
        const long long before = textVersion(db);
        Exec(db, {"UPDATE CONTACTS SET GENDER = 2 WHERE UID = 900001"});
        EXPECT_NE(textVersion(db), before);
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), kDbSchemaVersion);
    // Every body as the schema writes it, and the text the item had is kept.
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    EXPECT_EQ(QueryText(db, "SELECT TX FROM SEARCH_TEXTS WHERE UID = 900001").substr(0, 7), "keller\x01");
    // The text with marked letters is folded as a new one would be.
    EXPECT_EQ(QueryText(db, "SELECT TX FROM SEARCH_TEXTS WHERE UID = 900002").substr(0, 7), "muller\x01");
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM SEARCH_TEXTS WHERE RX IS NOT NULL"), 0);
    const long long before = textVersion(db);
    Exec(db, {"UPDATE CONTACTS SET GENDER = 1 WHERE UID = 900001"});
    EXPECT_EQ(textVersion(db), before);
    Exec(db, {"UPDATE CONTACTS SET COMPANY = 'Bern AG' WHERE UID = 900001"});
    EXPECT_NE(textVersion(db), before);
    EXPECT_NE(QueryText(db, "SELECT TX FROM SEARCH_TEXTS WHERE UID = 900001").find("bern ag"), std::string::npos);
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf4005GetsTheNavigatorsOwnReadAndTheBoundedCalendarRead)
{
    // 4.0.0.5 read the navigator's rows through the agenda, and its calendar read left the kind of rows not asked
    // for without bounds.
    const std::string path = OldDatabase(0x04000005);
    const auto navigatorCalls = [](CDbDataBase& db, const char* callee) {
        return QueryInt(db, std::string("SELECT COUNT(*) FROM RDB$DEPENDENCIES WHERE RDB$DEPENDENT_NAME = "
                                        "'E_EVENTS_DN' AND RDB$DEPENDED_ON_NAME = '") +
                                callee + "'");
    };
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
        const SchemaStatement* navigator = schema.FindProcedure("E_EVENTS_DN");
        const SchemaStatement* view = schema.FindProcedure("E_EVENTS_CALENDAR_VIEW");
        ASSERT_TRUE(navigator && view);
        std::string oldView = view->body;
        for (const auto& [now, before] : {std::pair<std::string, std::string>{"SINGLES_TO = SINGLES_FROM;",
                                                                              "SINGLES_TO = NULL;"},
                                          {"SERIES_TO = TIMESTAMP '0001-01-01 00:00:00';", "SERIES_TO = NULL;"}}) {
            const size_t at = oldView.find(now);
            ASSERT_NE(at, std::string::npos) << now;
            oldView.replace(at, now.size(), before);
        }
        const std::string oldNavigator =
            "BEGIN\n    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;\n"
            "    FOR SELECT UID, UIDFOLDER, UID_CATEGORY, DT_INSTANCE, FLAG_DELETED, ALLDAY, DT_START, DT_END, BIN_TZS,\n"
            "               RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, RECUR_START, RECUR_END_COUNT, RECUR_END\n"
            "        FROM E_EVENTS_AGENDA(:SZ_USER, :DT_R_S_U, :DT_R_E_U, :DT_R_S_L, :DT_R_E_L, 1, 0, 0, 0, 1, 0, 0, 255, 0)\n"
            "        INTO :UID, :UIDFOLDER, :UID_CATEGORY, :DT_INSTANCE, :FLAG_DELETED, :ALLDAY, :DT_START, :DT_END,\n"
            "             :BIN_TZS, :RECUR_FLAGS, :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY, :RECUR_START,\n"
            "             :RECUR_END_COUNT, :RECUR_END\n"
            "    DO\n        SUSPEND;\nEND";
        Exec(db, {CSchemaSource::MakeAlterText(*view, oldView), CSchemaSource::MakeAlterText(*navigator, oldNavigator)});
        EXPECT_GT(navigatorCalls(db, "E_EVENTS_AGENDA"), 0);
        EXPECT_NE(CheckSchema(db), std::vector<std::string>());
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), kDbSchemaVersion);
    // Both bodies as the schema writes them: the navigator reads the events and stored occurrences itself.
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    EXPECT_EQ(navigatorCalls(db, "E_EVENTS_AGENDA"), 0);
    EXPECT_GT(navigatorCalls(db, "EVENTSX"), 0);
    db.Detach();
}

// The bodies that keep or read the contact list rows as they were before 4.0.0.8: the list rows held the contact's
// own columns alone (kept by the contacts' triggers); nothing kept their folder, base row or categories. With
// withoutRows, as before 4.0.0.7: no list rows at all, and the contacts' triggers kept only the search texts.
void MakeListRowsOld(CDbDataBase& db, bool withoutRows)
{
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    const SchemaStatement* inserted = schema.FindTrigger("CONTACTS_AI");
    const SchemaStatement* updated = schema.FindTrigger("CONTACTS_AU");
    ASSERT_TRUE(inserted && updated);
    std::vector<std::string> statements;
    for (const char* name : {"E_CONTACTS_LIST", "U_CONTACT_LIST_ITEM", "UPDATE_DB"}) {
        const SchemaStatement* procedure = schema.FindProcedure(name);
        ASSERT_NE(procedure, nullptr) << name;
        statements.push_back(CSchemaSource::MakeAlterText(*procedure, CSchemaSource::GetStubBody(*procedure)));
    }
    for (const char* name : {"BASE_AU", "FOLDERCONTENT_AI", "FOLDERCONTENT_AU", "CATEGORIES_AI", "CATEGORIES_AU",
                             "CATEGORIES_AD"}) {
        const SchemaStatement* trigger = schema.FindTrigger(name);
        ASSERT_NE(trigger, nullptr) << name;
        statements.push_back(CSchemaSource::MakeAlterText(*trigger, CSchemaSource::GetStubBody(*trigger)));
    }
    if (withoutRows) {
        // The update trigger's second condition is the list rows'.
        const size_t second = updated->body.find("    IF (NEW.NAME_LAST", updated->body.find("U_SEARCH_TEXT"));
        ASSERT_NE(second, std::string::npos);
        statements.push_back(
            CSchemaSource::MakeAlterText(*inserted, "BEGIN\n    EXECUTE PROCEDURE U_SEARCH_TEXT(NEW.UID);\nEND"));
        statements.push_back(CSchemaSource::MakeAlterText(*updated, updated->body.substr(0, second) + "END"));
    } else {
        const std::string call = "    EXECUTE PROCEDURE U_CONTACT_LIST_ITEM(NEW.UID);\n";
        std::string body = inserted->body;
        const size_t at = body.find(call);
        ASSERT_NE(at, std::string::npos);
        statements.push_back(CSchemaSource::MakeAlterText(*inserted, body.erase(at, call.size())));
    }
    Exec(db, statements);
    if (withoutRows) {
        Exec(db, {"DROP TABLE CONTACT_LIST_ROWS"});
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONTACT_LIST_ROWS'"), 0);
        return;
    }
    std::vector<std::string> drops = {"DROP INDEX CONTACT_LIST_ROWS_IDX1"};
    for (const char* column : {"UIDFOLDER", "FLAG_LOCKED", "FLAG_ATTACH", "FLAG_ACCESS", "DT_CREATED", "DT_MODIFIED",
                               "SZ_USER_OWNER", "SZ_USER_DELETED", "UID_CATEGORY", "SZ_CATEGORIES"})
        drops.push_back(std::string("ALTER TABLE CONTACT_LIST_ROWS DROP ") + column);
    Exec(db, drops);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CONTACT_LIST_ROWS'"),
              16);
}

// Contacts written into a database of the old form: non-Latin and empty texts, notes and none, categories (two, one,
// none), a private, a locked and a deleted one, and one in another folder.
void WriteOldContacts(CDbDataBase& db)
{
    const std::string folder =
        std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
    const std::string other = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = 3"));
    std::vector<std::string> contacts;
    for (int i = 1; i <= 5; ++i) {
        const std::string uid = std::to_string(900000 + i);
        contacts.push_back("INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES (" + uid +
                           ", 4, " + (i == 4 ? "1" : "0") + ", " + (i == 3 ? "1" : "0") + ", 'DBA', 'old-contact-" +
                           uid + "')");
        contacts.push_back("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + (i == 5 ? other : folder) + ", " +
                           uid + ")");
    }
    contacts.push_back("INSERT INTO CONTACTS (UID, NAME_LAST, NAME_FIRST, NAME_PREFIX, NAME_FILEAS, COMPANY, "
                       "JOB_TITLE, EMAIL_1, PHONE_WORK_1, PHONE_WORK_FAX, PHONE_HOME_1, PHONE_OTHER_1, "
                       "PHONE_MOBILE, ADDR_HOME_CITY, NOTES_TB) VALUES (900001, 'Müller', 'Anna', 'Dr.', "
                       "'Müller, Anna', 'Genève SA', 'Buyer', 'anna@example.org', '+41 22 1', '+41 22 2', "
                       "'+41 22 3', '+41 22 4', '+41 79 5', 'Genève', 'Met at the fair')");
    contacts.push_back("INSERT INTO CONTACTS (UID, NAME_LAST, NAME_MIDDLE, NAME_SUFFIX, NOTES_TB) VALUES "
                       "(900002, 'Stone', 'J.', 'Jr.', '')");
    contacts.push_back("INSERT INTO CONTACTS (UID, COMPANY) VALUES (900003, 'Keller AG')");
    contacts.push_back("INSERT INTO CONTACTS (UID, NAME_LAST, NAME_FIRST) VALUES (900004, '山田', '太郎')");
    contacts.push_back("INSERT INTO CONTACTS (UID, NAME_LAST) VALUES (900005, '')");
    const std::string category = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM MCATEGORIES"));
    const std::string second = std::to_string(QueryInt(db, "SELECT MAX(UID) FROM MCATEGORIES"));
    contacts.push_back("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (900001, " + second + ")");
    contacts.push_back("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (900001, " + category + ")");
    contacts.push_back("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (900004, " + second + ")");
    contacts.push_back("UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = 900002");
    Exec(db, contacts);
}

// The contacts whose list row differs from what the contact, its base row, folder and categories hold.
long long ListRowsApart(CDbDataBase& db)
{
    return QueryInt(
        db, "SELECT COUNT(*) FROM CONTACTS K LEFT JOIN CONTACT_LIST_ROWS R ON R.UID = K.UID "
            "JOIN BASE B ON B.UID = K.UID JOIN FOLDERCONTENT C ON C.UID = K.UID "
            "WHERE R.UID IS NULL OR R.NAME_LAST IS DISTINCT FROM K.NAME_LAST OR R.NAME_FIRST IS DISTINCT FROM K.NAME_FIRST "
            "OR R.NAME_FILEAS IS DISTINCT FROM K.NAME_FILEAS OR R.COMPANY IS DISTINCT FROM K.COMPANY "
            "OR R.PHONE_MOBILE IS DISTINCT FROM K.PHONE_MOBILE "
            "OR R.F_NOTES <> IIF(COALESCE(OCTET_LENGTH(K.NOTES_TB), 0) > 0, 1, 0) "
            "OR R.UIDFOLDER IS DISTINCT FROM C.UIDFOLDER OR R.FLAG_LOCKED IS DISTINCT FROM B.FLAG_LOCKED "
            "OR R.FLAG_ATTACH IS DISTINCT FROM B.FLAG_ATTACH OR R.FLAG_ACCESS IS DISTINCT FROM B.FLAG_ACCESS "
            "OR R.DT_CREATED IS DISTINCT FROM B.DT_CREATED OR R.DT_MODIFIED IS DISTINCT FROM B.DT_MODIFIED "
            "OR R.SZ_USER_OWNER IS DISTINCT FROM B.SZ_USER_OWNER "
            "OR R.SZ_USER_DELETED IS DISTINCT FROM B.SZ_USER_DELETED "
            "OR R.UID_CATEGORY IS DISTINCT FROM (SELECT MIN(G.UID_CATEGORY) FROM CATEGORIES G WHERE G.UID = K.UID) "
            "OR R.SZ_CATEGORIES IS DISTINCT FROM (SELECT COALESCE(LIST(G.UID_CATEGORY || ',', ''), '') FROM "
            "(SELECT UID_CATEGORY FROM CATEGORIES WHERE UID = K.UID ORDER BY 1) G)");
}

TEST_F(UpgradeTest, ADatabaseOf4006GetsTheContactListRowsOfItsContacts)
{
    const std::string path = OldDatabase(0x04000006);
    const std::string listed = "UID, NAME_LAST, NAME_FIRST, NAME_MIDDLE, NAME_PREFIX, NAME_SUFFIX, NAME_FILEAS, "
                               "COMPANY, JOB_TITLE, EMAIL_1, PHONE_WORK_1, PHONE_WORK_FAX, PHONE_HOME_1, "
                               "PHONE_OTHER_1, PHONE_MOBILE";
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        MakeListRowsOld(db, true);
        WriteOldContacts(db);
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // Every contact has its list row, with the contact's own columns and whether its notes hold text.
    const auto sameAsContacts = [&] {
        const long long contacts = QueryInt(db, "SELECT COUNT(*) FROM CONTACTS");
        return QueryInt(db, "SELECT COUNT(*) FROM CONTACT_LIST_ROWS") == contacts &&
               QueryInt(db, "SELECT COUNT(*) FROM (SELECT " + listed + " FROM CONTACTS UNION SELECT " + listed +
                                " FROM CONTACT_LIST_ROWS)") == contacts;
    };
    EXPECT_GE(QueryInt(db, "SELECT COUNT(*) FROM CONTACT_LIST_ROWS WHERE UID > 900000"), 5);
    EXPECT_TRUE(sameAsContacts());
    EXPECT_EQ(ListRowsApart(db), 0);
    EXPECT_EQ(QueryText(db, "SELECT LIST(UID || ':' || F_NOTES) FROM (SELECT UID, F_NOTES FROM CONTACT_LIST_ROWS "
                            "WHERE UID > 900000 ORDER BY UID)"),
              "900001:1,900002:0,900003:0,900004:0,900005:0");
    EXPECT_EQ(QueryText(db, "SELECT NAME_FILEAS || '|' || COMPANY FROM CONTACT_LIST_ROWS WHERE UID = 900001"),
              "Müller, Anna|Genève SA");
    // Written after the upgrade, through the triggers the upgrade made: only what the list shows writes the row.
    const auto rowVersion = [&] {
        return QueryInt(db, "SELECT RDB$RECORD_VERSION FROM CONTACT_LIST_ROWS WHERE UID = 900003");
    };
    const long long before = rowVersion();
    Exec(db, {"UPDATE CONTACTS SET ADDR_HOME_CITY = 'Bern' WHERE UID = 900003"});
    EXPECT_EQ(rowVersion(), before);
    Exec(db, {"UPDATE CONTACTS SET PHONE_MOBILE = '+41 79 9', NOTES_TB = 'Called' WHERE UID = 900003",
              "UPDATE CONTACTS SET NOTES_TB = NULL WHERE UID = 900001",
              "DELETE FROM BASE WHERE UID = 900002"});
    EXPECT_TRUE(sameAsContacts());
    EXPECT_EQ(ListRowsApart(db), 0);
    EXPECT_EQ(QueryText(db, "SELECT LIST(UID || ':' || F_NOTES) FROM (SELECT UID, F_NOTES FROM CONTACT_LIST_ROWS "
                            "WHERE UID > 900000 ORDER BY UID)"),
              "900001:0,900003:1,900004:0,900005:0");
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf4007GetsTheFolderBaseRowAndCategoriesIntoItsContactListRows)
{
    // 4.0.0.7 kept the contact's own columns in the list rows; the list looked up the rest per contact.
    const std::string path = OldDatabase(0x04000007);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        MakeListRowsOld(db, false);
        WriteOldContacts(db);
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM CONTACT_LIST_ROWS WHERE UID > 900000"), 5);
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // The added columns and index are there, and every row holds what its sources hold.
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CONTACT_LIST_ROWS'"),
              26);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'CONTACT_LIST_ROWS_IDX1'"), 1);
    EXPECT_EQ(ListRowsApart(db), 0);
    EXPECT_EQ(QueryText(db, "SELECT NAME_LAST || '|' || NAME_FIRST || '|' || FLAG_LOCKED FROM CONTACT_LIST_ROWS "
                            "WHERE UID = 900004"),
              "山田|太郎|1");
    EXPECT_EQ(QueryText(db, "SELECT COALESCE(NAME_LAST, '-') || '|' || SZ_CATEGORIES || '|' || "
                            "COALESCE(UID_CATEGORY, 0) FROM CONTACT_LIST_ROWS WHERE UID = 900005"),
              "||0");
    EXPECT_EQ(QueryText(db, "SELECT SZ_USER_DELETED FROM CONTACT_LIST_ROWS WHERE UID = 900002"), "DBA");
    // The triggers the upgrade made keep them: a category, a move, a lock and a removal of a category.
    const std::string folder =
        std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
    Exec(db, {"INSERT INTO CATEGORIES (UID, UID_CATEGORY) SELECT 900003, MIN(UID) FROM MCATEGORIES",
              "UPDATE FOLDERCONTENT SET UIDFOLDER = " + folder + " WHERE UID = 900005",
              "UPDATE BASE SET FLAG_LOCKED = 1, FLAG_ACCESS = 1 WHERE UID = 900001",
              "DELETE FROM CATEGORIES WHERE UID = 900004"});
    EXPECT_EQ(ListRowsApart(db), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM CONTACT_LIST_ROWS WHERE UIDFOLDER = " + folder + " AND UID > 900000"),
              5);
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf4008GetsTheFolderGroupsWalkPerParentAndTheBusyTimeRead)
{
    // 4.0.0.8 walked up the tree with two lookups per step of every folder in a group, and the conflict search read
    // the calendar view's rows: it had no busy-time read.
    const std::string path = OldDatabase(0x04000008);
    const std::string groupRows = "SELECT UID, PARENT, UID_CATEGORY, F_SYSTEM, F_READONLY, F_DELETED, F_EXPAND, "
                                  "F_HIDDEN, F_SELECT, STYPE, FTYPE, RTYPE, COLOR_BKGR, COLOR_TEXT, SZ_NAME, NUM "
                                  "FROM E_FOLDERGROUPS('DBA')";
    std::vector<std::vector<std::string>> before;
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        const SchemaStatement* groups = CSchemaSource::GetBuiltIn().FindProcedure("E_FOLDERGROUPS");
        ASSERT_NE(groups, nullptr);
        Exec(db, {CSchemaSource::MakeAlterText(*groups, kFolderGroupsByLookups), "DROP PROCEDURE E_EVENTS_BUSY"});
        EXPECT_NE(CheckSchema(db), std::vector<std::string>());
        // Folders two levels below the calendar, one below the Google root and one in no tree, in a new group of
        // the calendar section and in the section's own group; a colour of the user's.
        const std::string calendar =
            std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        const std::string google =
            std::to_string(QueryInt(db, "SELECT UID FROM FOLDEROOTS WHERE RTYPE = 101 AND SZ_USER_OWNER = 'DBA'"));
        const std::string ownGroup = std::to_string(
            QueryInt(db, "SELECT MIN(UID) FROM FOLDERGROUPS WHERE SZ_USER_OWNER = 'DBA' AND STYPE = 3"));
        std::vector<std::string> rows;
        for (const auto& [uid, name, parent] : {std::tuple<int, const char*, std::string>{910001, "Travel", calendar},
                                                {910002, "Ρόδος", "910001"},
                                                {910003, "Team", google},
                                                {910004, "Lost", ""}}) {
            rows.push_back("INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (" + std::to_string(uid) +
                           ", 3, '" + name + "', 'DBA')");
            if (!parent.empty())
                rows.push_back("INSERT INTO FOLDERTREE (UID, PARENT) VALUES (" + std::to_string(uid) + ", " + parent +
                               ")");
        }
        rows.push_back("INSERT INTO FOLDERGROUPS (UID, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER, NUM) "
                       "VALUES (920001, 3, 3, 100, 'Trips', 'DBA', 70)");
        for (const char* entry : {"910002, 920001, 2, 1", "910003, 920001, 1, 0", "910004, 920001, NULL, 1"})
            rows.push_back(std::string("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, NUM, F_SELECT) VALUES (") + entry +
                           ")");
        rows.push_back("INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, NUM) VALUES (910001, " + ownGroup + ", 90)");
        rows.push_back("INSERT INTO FOLDERU (UID, SZ_USER, COLOR_BKGR, COLOR_TEXT) VALUES (910002, 'DBA', 255, 0)");
        Exec(db, rows);
        before = QueryRows(db, groupRows, 16);
        EXPECT_EQ(before.size(), 4u + 6u + 1u + 1u + 3u);
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // The body the schema writes (the check above compares it), giving the rows the old one gave; the busy-time read
    // is there with its grants.
    EXPECT_EQ(QueryRows(db, groupRows, 16), before);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'E_EVENTS_BUSY'"), 1);
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf4009GetsTheFoldersOfItsSearchTexts)
{
    // 4.0.0.9's search texts did not know their item's folder: the reports looked each one up from the folder's
    // content, and neither the text's writer nor the folder content's triggers wrote a folder.
    const std::string path = OldDatabase(0x04000009);
    std::string contacts, events;
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        contacts = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
        events = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        std::vector<std::string> undo = StubBodies(
            SchemaObjectKind::Procedure, {"E_CONTACTS_REPORT", "E_EVENTS_REPORT", "U_SEARCH_TEXT", "UPDATE_DB"});
        for (const std::string& text : StubBodies(SchemaObjectKind::Trigger, {"FOLDERCONTENT_AI", "FOLDERCONTENT_AU"}))
            undo.push_back(text);
        undo.push_back("DROP INDEX SEARCH_TEXTS_IDX1");
        undo.push_back("ALTER TABLE SEARCH_TEXTS DROP UIDFOLDER");
        Exec(db, undo);
        // The old texts as the old writer left them: a contact, an event and a Greek event.
        Exec(db, {"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900001, 4, 0, 0, 'DBA', 'old-contact')",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + contacts + ", 900001)",
                  "INSERT INTO CONTACTS (UID, NAME_LAST, COMPANY) VALUES (900001, 'Keller', 'Zurich Re')",
                  "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900002, 3, 0, 0, 'DBA', 'old-event')",
                  "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900003, 3, 0, 0, 'DBA', 'old-greek-event')",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + events + ", 900002)",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + events + ", 900003)",
                  "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, PRIORITY, SZ_TZS, BIN_TZS, BIN_TZE, SZ_NAME) "
                  "VALUES (900002, 0, TIMESTAMP '2026-02-01 09:00:00', TIMESTAMP '2026-02-01 10:00:00', 3, 'UTC', "
                  "x'00', x'00', 'Trip to Zürich')",
                  "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, PRIORITY, SZ_TZS, BIN_TZS, BIN_TZE, SZ_NAME) "
                  "VALUES (900003, 0, TIMESTAMP '2026-02-02 09:00:00', TIMESTAMP '2026-02-02 10:00:00', 3, 'UTC', "
                  "x'00', x'00', 'Ταξίδι στη Ζυρίχη')",
                  "INSERT INTO SEARCH_TEXTS (UID, TX) VALUES (900001, 'keller' || ASCII_CHAR(1) || 'zurich re')",
                  "INSERT INTO SEARCH_TEXTS (UID, TX) VALUES (900002, 'trip to zurich' || ASCII_CHAR(1))",
                  "INSERT INTO SEARCH_TEXTS (UID, RX) VALUES (900003, 'Ταξίδι στη Ζυρίχη')"});
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'SEARCH_TEXTS_IDX1'"), 1);
    // Every text knows its item's folder, and the searches find the old items through it.
    const std::string apart = "SELECT COUNT(*) FROM SEARCH_TEXTS S LEFT JOIN FOLDERCONTENT C ON C.UID = S.UID "
                              "WHERE S.UIDFOLDER IS DISTINCT FROM C.UIDFOLDER";
    EXPECT_EQ(QueryInt(db, apart), 0);
    EXPECT_EQ(QueryText(db, "SELECT UIDFOLDER FROM SEARCH_TEXTS WHERE UID = 900003"), events);
    const auto found = [&](const std::string& folder, const std::string& text) {
        const std::string procedure = folder == contacts ? "E_CONTACTS_REPORT(" + folder + ", NULL, 'DBA', '" + text +
                                                               "', 1012, 0, 0, NULL, NULL, NULL, NULL, 2, 0, 0, 0, 0, 0)"
                                                         : "E_EVENTS_REPORT(" + folder + ", 'DBA', '" + text +
                                                               "', 7, 0, 0, NULL, NULL, NULL, NULL, NULL, TIMESTAMP "
                                                               "'1601-01-01 00:00:00', TIMESTAMP '4001-01-01 00:00:00', "
                                                               "TIMESTAMP '1601-01-01 00:00:00', TIMESTAMP '4001-01-01 "
                                                               "00:00:00', 2, 0, 0, 0, 0, 0)";
        return QueryText(db, "SELECT COALESCE(LIST(UID), '') FROM (SELECT UID FROM " + procedure + " ORDER BY 1)");
    };
    EXPECT_EQ(found(contacts, "zurich"), "900001");
    EXPECT_EQ(found(events, "zurich"), "900002");
    EXPECT_EQ(found(events, "ζυρίχη"), "900003");
    // The triggers the upgrade made move a text with its item.
    Exec(db, {"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (910001, 3, 'Travel', 'DBA')",
              "UPDATE FOLDERCONTENT SET UIDFOLDER = 910001 WHERE UID = 900002"});
    EXPECT_EQ(QueryInt(db, apart), 0);
    EXPECT_EQ(found(events, "zurich"), "");
    EXPECT_EQ(found("910001", "zurich"), "900002");
    db.Detach();
}

namespace {

// The rows a table held when the selectivity of its indices was last computed, as its primary key's gives them.
long long RowsOfLastStatistics(CDbDataBase& db, const std::string& table)
{
    return QueryInt(db, "SELECT CAST(IIF(RDB$STATISTICS > 0, 1e0 / RDB$STATISTICS, 0) AS INTEGER) FROM RDB$INDICES "
                        "WHERE RDB$RELATION_NAME = '" + table + "' AND RDB$INDEX_NAME STARTING WITH 'PK_'");
}

// The statements in one write transaction, committed; fails the test on an error.
void ExecInOneTransaction(CDbDataBase& db, const std::vector<std::string>& statements)
{
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    for (const std::string& sql : statements)
        ASSERT_EQ(db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()), 0) << sql << "\n" << EngineError(db);
    ASSERT_EQ(tr.Commit(), 0);
}

} // namespace

TEST_F(UpgradeTest, ADatabaseOf40011GetsAnImportPassThatCostsWhatTheImportWrote)
{
    // 4.0.0.11's maintenance pass at the end of an import recomputed the selectivity of every index and read the
    // attachments of every item, however few items the import wrote.
    const std::string path = OldDatabase(0x0400000B);
    int calendar = 0;
    const auto event = [&](int uid) {
        dbtest::EventRow row;
        row.uid = uid;
        row.folder = calendar;
        row.start = "2026-02-02 09:00:00";
        row.end = "2026-02-02 10:00:00";
        row.zone = {0};
        return dbtest::EventStatements(row);
    };
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        Exec(db, StubBodies(SchemaObjectKind::Procedure, {"V_OPTIMIZE"}));
        calendar = int(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        for (int uid = 900001; uid <= 900010; ++uid)
            Exec(db, event(uid));
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // The upgrade's own pass computes every table's statistics.
    EXPECT_EQ(RowsOfLastStatistics(db, "EVENTS"), 10);
    const long long folders = RowsOfLastStatistics(db, "FOLDERS");
    ASSERT_EQ(folders, QueryInt(db, "SELECT COUNT(*) FROM FOLDERS"));
    // Folders made since, as many again, in transactions without the pass ...
    for (long long i = 1; i <= folders; ++i)
        Exec(db, {"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (" + std::to_string(910000 + i) +
                  ", 3, 'Trip', 'DBA')"});
    // ... keep their statistics through an import's pass, which computes those of the tables it wrote.
    std::vector<std::string> import = event(900011);
    for (const std::string& sql : event(900012))
        import.push_back(sql);
    import.push_back("EXECUTE PROCEDURE V_OPTIMIZE(2)");
    ExecInOneTransaction(db, import);
    EXPECT_EQ(RowsOfLastStatistics(db, "EVENTS"), 12);
    EXPECT_EQ(RowsOfLastStatistics(db, "FOLDERS"), folders);
    // The full pass computes them all.
    Exec(db, {"EXECUTE PROCEDURE V_OPTIMIZE(0)"});
    EXPECT_EQ(RowsOfLastStatistics(db, "FOLDERS"), 2 * folders);
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40012GetsTheEventWritersThatCheckRightsWithFewerCalls)
{
    // 4.0.0.12's occurrence writer and its rights check read the item's folder with a statement of their own and
    // called the acting-user check for the connection's own user, the event writer called the folder check and
    // that C_PERMISSIONS, the occurrences' triggers stamped through U_MODIFIED and a new folder entry called
    // U_EVENT_MARKS for an event without its row; their old bodies stand in as stubs, with 4.0.0.12's grants.
    const std::string path = OldDatabase(0x0400000C);
    const int series = 900001, published = 900002, readOnlyFolder = 900100;
    int calendar = 0;
    const auto insertEvent = [](int folder) {
        return "EXECUTE PROCEDURE I_EVENT(" + std::to_string(folder) +
               ", NULL, NULL, NULL, 0, 0, 'guid', 'Lunch', NULL, 0, '2026-02-03 12:00', '2026-02-03 13:00', x'00', "
               "x'00', NULL, NULL, 'UTC', NULL, 3, 0, 3, 0, NULL, 0, 0, NULL, 0, NULL, NULL, NULL)";
    };
    const auto storeOccurrence = [](int uid, int deleted) {
        return "EXECUTE PROCEDURE I_EVENTX(" + std::to_string(uid) +
               ", '2026-02-09 09:00', '2026-02-09 09:00', '2026-02-09 10:00', NULL, NULL, " + std::to_string(deleted) +
               ", NULL, 0, '2026-02-09 09:00', '2026-02-09 10:00', x'00', x'00', NULL, NULL, 'UTC', NULL, NULL, 0, "
               "NULL, NULL, NULL, 0)";
    };
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        Exec(db, StubBodies(SchemaObjectKind::Procedure,
                            {"I_EVENT", "I_EVENTX", "C_PERMISSIONS_UID", "U_MODIFIED2", "C_PERMISSIONS_F"}));
        Exec(db, StubBodies(SchemaObjectKind::Trigger, {"EVENTSX_AI", "EVENTSX_AU", "FOLDERCONTENT_AI"}));
        Exec(db, {"REVOKE EXECUTE ON PROCEDURE C_PERMISSIONS_U FROM PROCEDURE C_PERMISSIONS_F",
                  "REVOKE EXECUTE ON PROCEDURE C_PERMISSIONS_U FROM PROCEDURE I_EVENT",
                  "GRANT EXECUTE ON PROCEDURE C_PERMISSIONS_F TO PROCEDURE I_EVENT",
                  "GRANT EXECUTE ON PROCEDURE C_PERMISSIONS TO PROCEDURE C_PERMISSIONS_F",
                  "GRANT EXECUTE ON PROCEDURE V_PERMISSIONS TO PROCEDURE I_EVENTX",
                  "REVOKE EXECUTE ON PROCEDURE C_PERMISSIONS_UID FROM PROCEDURE I_EVENTX",
                  "REVOKE EXECUTE ON PROCEDURE U_MODIFIED2 FROM TRIGGER EVENTSX_AI",
                  "REVOKE EXECUTE ON PROCEDURE U_MODIFIED2 FROM TRIGGER EVENTSX_AU",
                  "REVOKE SELECT ON EVENTS FROM TRIGGER FOLDERCONTENT_AI"});
        calendar = int(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        Exec(db, {"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER, F_READONLY) VALUES (" +
                  std::to_string(readOnlyFolder) + ", 3, 'Published', 'DBA', 1)"});
        for (const auto& [uid, folder] : {std::pair{series, calendar}, std::pair{published, readOnlyFolder}}) {
            dbtest::EventRow row;
            row.uid = uid;
            row.folder = folder;
            row.start = "2026-02-02 09:00:00";
            row.end = "2026-02-02 10:00:00";
            row.zone = {0};
            Exec(db, dbtest::EventStatements(row));
        }
        // The occurrence the old program stored as deleted.
        Exec(db, {dbtest::OccurrenceStatement({series, "2026-02-09 09:00:00", 1, 0, "2026-02-09 09:00:00",
                                               "2026-02-09 10:00:00", "NULL", "NULL", {0}})});
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // The stored occurrence is replaced (changed now) and its event stamped as the upgraded writer does it ...
    Exec(db, {"UPDATE BASE SET DT_MODIFIED = '2020-01-01 00:00:00' WHERE UID = " + std::to_string(series)});
    EXPECT_EQ(TryExec(db, storeOccurrence(series, 0)), 0) << EngineError(db);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM EVENTSX WHERE FLAG_DELETED = 0 AND UID = " + std::to_string(series)), 1);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM EVENTSX WHERE UID = " + std::to_string(series)), 1);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM BASE WHERE DT_MODIFIED > '2020-01-01 00:00:00' AND "
                           "SZ_USER_MODIFIED = 'DBA' AND UID = " + std::to_string(series)),
              1);
    // ... and an event of the read-only folder keeps its occurrences.
    EXPECT_NE(TryExec(db, storeOccurrence(published, 1)), 0);
    EXPECT_NE(EngineError(db).find("INVALID_PERM"), std::string::npos) << EngineError(db);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM EVENTSX WHERE UID = " + std::to_string(published)), 0);
    // A new event lands in the calendar with its folder in its navigator columns, and none in the read-only folder.
    const long long eventsBefore = QueryInt(db, "SELECT COUNT(*) FROM EVENTS");
    EXPECT_NE(TryExec(db, insertEvent(readOnlyFolder)), 0);
    EXPECT_NE(EngineError(db).find("INVALID_PERM"), std::string::npos) << EngineError(db);
    EXPECT_EQ(TryExec(db, insertEvent(calendar)), 0) << EngineError(db);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM EVENTS"), eventsBefore + 1);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM EVENTS WHERE NAV_FOLDER = " + std::to_string(calendar)), 2);
    EXPECT_EQ(QueryInt(db, dbtest::kEventsWithStaleNavigatorColumns), 0);
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40010GetsTheNavigatorColumnsOfItsEvents)
{
    // 4.0.0.10's events did not carry what the date navigator reads of their other rows: its procedure joined the
    // folder content, base row and categories of every event of its range, and no trigger wrote the event's copy.
    const std::string path = OldDatabase(0x0400000A);
    std::string events;
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        events = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        // The month's and the busy-time reads of 4.0.0.10 joined those rows as well.
        std::vector<std::string> undo = StubBodies(
            SchemaObjectKind::Procedure, {"E_EVENTS_DN", "E_EVENTS_CALENDAR_VIEW", "E_EVENTS_BUSY", "UPDATE_DB"});
        for (const std::string& text : StubBodies(SchemaObjectKind::Trigger,
                                                  {"EVENTS_BU", "EVENTS_AU", "BASE_AU", "FOLDERCONTENT_AI",
                                                   "FOLDERCONTENT_AU", "CATEGORIES_AI", "CATEGORIES_AU",
                                                   "CATEGORIES_AD"}))
            undo.push_back(text);
        const SchemaStatement* stamp = CSchemaSource::GetBuiltIn().Find(SchemaObjectKind::Trigger, "EVENTS_BI");
        ASSERT_NE(stamp, nullptr);
        undo.push_back(CSchemaSource::MakeAlterText(
            *stamp, "BEGIN\n    IF (NEW.DT_MODIFIED_E IS NULL) THEN\n        EXECUTE PROCEDURE G_TIMESTAMP(0) "
                    "RETURNING_VALUES NEW.DT_MODIFIED_E;\n    IF (NEW.SZ_USER_MODIFIED IS NULL OR NEW.SZ_USER_MODIFIED = "
                    "'') THEN\n        NEW.SZ_USER_MODIFIED = CURRENT_USER;\nEND"));
        for (const char* text : {"DROP PROCEDURE U_EVENT_MARKS", "DROP PROCEDURE G_EVENT_MARKS"})
            undo.push_back(text);
        for (const char* column : {"NAV_FOLDER", "NAV_DELETED", "NAV_ACCESS", "NAV_OWNER", "NAV_CATEGORY"})
            undo.push_back(std::string("ALTER TABLE EVENTS DROP ") + column);
        Exec(db, undo);
        const std::string red = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM MCATEGORIES"));
        const std::string blue = std::to_string(QueryInt(db, "SELECT MAX(UID) FROM MCATEGORIES"));
        // A plain event with two categories, a private one, a deleted one and an all-day one.
        const auto row = [&](int uid, const char* start, const char* end) {
            return EventRowOf(uid, std::stoi(events), start, end);
        };
        dbtest::EventRow plain = row(900001, "2026-02-02 09:00:00", "2026-02-02 10:00:00");
        plain.categories = {std::stoi(blue), std::stoi(red)};
        dbtest::EventRow privateOne = row(900002, "2026-02-03 09:00:00", "2026-02-03 10:00:00");
        privateOne.access = 1;
        dbtest::EventRow allDay = row(900004, "2026-02-05 00:00:00", "2026-02-06 00:00:00");
        allDay.allDay = 1;
        for (const dbtest::EventRow& event :
             {plain, privateOne, row(900003, "2026-02-04 09:00:00", "2026-02-04 10:00:00"), allDay})
            Exec(db, dbtest::EventStatements(event));
        Exec(db, {"UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = 900003"});
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // Every event carries its folder, state, access, owner and smallest category, and the navigator marks every
    // event but the deleted one, as the agenda lists them.
    EXPECT_EQ(QueryInt(db, dbtest::kEventsWithStaleNavigatorColumns), 0);
    EXPECT_EQ(QueryText(db, "SELECT NAV_FOLDER || ':' || NAV_DELETED || ':' || NAV_ACCESS || ':' || NAV_OWNER || ':' || "
                            "NAV_CATEGORY FROM EVENTS WHERE UID = 900001"),
              events + ":0:0:DBA:" + std::to_string(QueryInt(db, "SELECT MIN(UID) FROM MCATEGORIES")));
    const std::string times = "'2026-02-01 00:00:00', '2026-03-01 00:00:00', '2026-02-01 00:00:00', "
                              "'2026-03-01 00:00:00'";
    const auto marked = [&](const std::string& procedure) {
        return QueryText(db, "SELECT COALESCE(LIST(UID), '') FROM (SELECT UID FROM " + procedure + " WHERE UID >= "
                             "900001 ORDER BY 1)");
    };
    EXPECT_EQ(marked("E_EVENTS_DN(NULL, 'DBA', " + times + ")"), "900001,900002,900004");
    EXPECT_EQ(marked("E_EVENTS_AGENDA('DBA', " + times + ", 1, 0, 0, 0, 1, 0, 0, 255, 0)"), "900001,900002,900004");
    EXPECT_EQ(QueryText(db, "SELECT NAV_ACCESS || ':' || NAV_DELETED FROM EVENTS WHERE UID = 900002"), "1:0");
    EXPECT_EQ(QueryText(db, "SELECT NAV_DELETED FROM EVENTS WHERE UID = 900003"), "1");
    // The triggers the upgrade made keep the columns: a category taken away, the deleted event back.
    Exec(db, {"DELETE FROM CATEGORIES WHERE UID = 900001 AND UID_CATEGORY = (SELECT MIN(UID) FROM MCATEGORIES)",
              "UPDATE BASE SET SZ_USER_DELETED = NULL WHERE UID = 900003"});
    EXPECT_EQ(QueryInt(db, dbtest::kEventsWithStaleNavigatorColumns), 0);
    EXPECT_EQ(marked("E_EVENTS_DN(NULL, 'DBA', " + times + ")"), "900001,900002,900003,900004");
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf4009GetsFolderGroupMovesThatLeaveTheOldGroup)
{
    // 4.0.0.9 filed a folder moved into a group there and left it in the group it came from, and a removed group
    // left its folders where they were.
    const std::string path = OldDatabase(0x04000009);
    const auto groupsOf = [](CDbDataBase& db, int folder) {
        return QueryText(db, "SELECT COALESCE(LIST(G.SZ_NAME, ','), '') FROM FOLDERGROUPCONTENT C JOIN FOLDERGROUPS G "
                             "ON G.UID = C.PARENT WHERE C.UID = " + std::to_string(folder));
    };
    const auto run = [](CDbDataBase& db, const std::string& call) { Exec(db, {"EXECUTE PROCEDURE " + call}); };
    std::string calendar, deletedItems;
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
        Exec(db, {CSchemaSource::MakeAlterText(*schema.FindProcedure("M_FOLDER2GROUP"), kMoveFolderToGroupOf4009),
                  CSchemaSource::MakeAlterText(*schema.FindProcedure("D_FOLDERGROUP"), kDeleteFolderGroupOf4009)});
        EXPECT_NE(CheckSchema(db), std::vector<std::string>());
        calendar = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        deletedItems = std::to_string(QueryInt(db, "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 2"));
        Exec(db, {"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (910001, 3, 'Ρόδος', 'DBA')",
                  "INSERT INTO FOLDERTREE (UID, PARENT) VALUES (910001, " + calendar + ")",
                  "INSERT INTO FOLDERGROUPS (UID, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER) "
                  "VALUES (920001, 3, 3, 100, 'Trips', 'DBA')",
                  "INSERT INTO FOLDERGROUPS (UID, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER) "
                  "VALUES (920002, 3, 3, 100, 'Islands', 'DBA')",
                  "INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (910001, 920001, 1)"});
        run(db, "M_FOLDER2GROUP(920002, 0, 910001, 'DBA')");
        EXPECT_EQ(groupsOf(db, 910001), "Trips,Islands") << "the old body leaves it in both";
        run(db, "D_FOLDERGROUP(920002, 'DBA')");
        EXPECT_EQ(QueryText(db, "SELECT SZ_USER_DELETED FROM FOLDERS WHERE UID = 910001"), "<null>");
        Exec(db, {"INSERT INTO FOLDERGROUPS (UID, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER) "
                  "VALUES (920003, 3, 3, 100, 'Islands', 'DBA')"});
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // The data stays as it was; the moves and removals from now on follow the new bodies.
    EXPECT_EQ(groupsOf(db, 910001), "Trips");
    run(db, "M_FOLDER2GROUP(920003, 0, 910001, 'DBA')");
    EXPECT_EQ(groupsOf(db, 910001), "Islands");
    EXPECT_EQ(QueryInt(db, "SELECT F_SELECT FROM FOLDERGROUPCONTENT WHERE UID = 910001"), 1) << "the check goes along";
    run(db, "D_FOLDERGROUP(920003, 'DBA')");
    EXPECT_EQ(QueryText(db, "SELECT T.PARENT || '/' || F.SZ_USER_DELETED FROM FOLDERS F JOIN FOLDERTREE T ON T.UID = F.UID "
                            "WHERE F.UID = 910001"),
              deletedItems + "/DBA");
    EXPECT_EQ(groupsOf(db, 910001), "");
    db.Detach();
}

TEST_F(UpgradeTest, TheClosingSchemaCheckHoldsForACreatedDatabase)
{
    const std::string path = m_dir.File("created.fdb");
    CopyCreatedDatabase(path);
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    // All 192 procedures of the schema but the two creation drops when it has done with them.
    EXPECT_EQ(CSchemaSource::GetBuiltIn().Count(SchemaObjectKind::Procedure), 192u);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 AND RDB$PROCEDURE_NAME "
                           "NOT IN ('GENERATE_DATA', 'I_USER')"),
              190);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());

    // The check finds an emptied body, a changed body and signature, and a missing grant.
    const auto calls = QueryRows(db,
                                 "SELECT FIRST 1 TRIM(RDB$DEPENDENT_NAME), TRIM(RDB$DEPENDED_ON_NAME) FROM "
                                 "RDB$DEPENDENCIES WHERE RDB$DEPENDENT_TYPE = 5 AND RDB$DEPENDED_ON_TYPE = 5 "
                                 "ORDER BY 1, 2",
                                 2);
    ASSERT_EQ(calls.size(), 1u);
    Exec(db, {"ALTER PROCEDURE G_VERSION RETURNS (VER INTEGER) AS BEGIN END",
              "ALTER PROCEDURE UPDATE_DB (VER BIGINT, NUM INTEGER) AS BEGIN NUM = 1; END",
              "REVOKE EXECUTE ON PROCEDURE " + calls[0][1] + " FROM PROCEDURE " + calls[0][0]});
    EXPECT_EQ(CheckSchema(db), (std::vector<std::string>{"empty body: G_VERSION", "body differs: UPDATE_DB",
                                                         "signature differs: UPDATE_DB",
                                                         "missing: GRANT EXECUTE ON PROCEDURE " + calls[0][1] +
                                                             " TO PROCEDURE " + calls[0][0]}));
    // And a table a body reads without its grant, and a table a role may read.
    const auto reads = QueryRows(db,
                                 "SELECT FIRST 1 TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES WHERE "
                                 "RDB$DEPENDENT_TYPE = 5 AND RDB$DEPENDED_ON_TYPE = 0 AND RDB$DEPENDED_ON_NAME = 'EVENTS' "
                                 "ORDER BY 1",
                                 1);
    ASSERT_EQ(reads.size(), 1u);
    Exec(db, {"REVOKE SELECT ON EVENTS FROM PROCEDURE " + reads[0][0], "GRANT SELECT ON EVENTSX TO ROLE READER"});
    const std::vector<std::string> faults = CheckSchema(db);
    EXPECT_NE(std::find(faults.begin(), faults.end(), "missing: GRANT SELECT ON EVENTS TO PROCEDURE " + reads[0][0]),
              faults.end())
        << ::testing::PrintToString(faults);
    EXPECT_NE(std::find(faults.begin(), faults.end(), "role READER may use the table EVENTSX"), faults.end());
    db.Detach();
}

TEST_F(UpgradeTest, ARefusedUpgradeLeavesTheDatabaseAsItWas)
{
    const struct {
        const char* name;
        HRESULT code;
        std::function<void(CDbDataBase&)> prepare;
        std::function<void()> prepareTemplate;
    } cases[] = {
        {"another creator", QRVN_E_DB_INTEGRITY,
         [](CDbDataBase& db) { RewriteIdentity(db, [](DbIdentityRecord& r) { r.creator = u"OTHER"; }); }, nullptr},
        {"no identity record", QRVN_E_INTERNAL, [](CDbDataBase& db) { Exec(db, {"UPDATE DBINFO SET DATA1 = ''"}); },
         nullptr},
        {"not older", QRVN_E_DB_FILE_ERROR,
         [](CDbDataBase& db) { RewriteIdentity(db, [](DbIdentityRecord& r) { r.version = kDbSchemaVersion; }); },
         nullptr},
        {"newer template", QRVN_E_DB_VERSION_NEWER, nullptr,
         [this] {
             const std::string templatePath = m_home.Dir().File("template.fdb");
             ASSERT_EQ(SetDatabaseReadOnly(WidePath(templatePath), false), 0);
             CDbDataBase tdb;
             ASSERT_EQ(AttachLocal(tdb, templatePath), 0);
             RewriteIdentity(tdb, [](DbIdentityRecord& r) { r.version = kDbSchemaVersion + 1; });
             tdb.Detach();
             ASSERT_EQ(SetDatabaseReadOnly(WidePath(templatePath), true), 0);
         }},
    };
    for (const auto& c : cases) {
        const std::string path = OldDatabase(0x03050001, std::string(c.name) + ".fdb");
        if (c.prepare) {
            CDbDataBase db;
            ASSERT_EQ(AttachLocal(db, path, kDba), 0);
            c.prepare(db);
            db.Detach();
        }
        if (c.prepareTemplate)
            c.prepareTemplate();
        const std::string before = testsupport::ReadFileBytes(path);
        const size_t logged = m_log.Text().size();
        EXPECT_EQ(UpdateDatabase(WidePath(path), CString()), c.code) << c.name;
        EXPECT_EQ(testsupport::ReadFileBytes(path), before) << c.name;
        // A copy refused for its own identity is refused before its backup is made; the template is
        // read after it.
        EXPECT_EQ(m_log.Text().substr(logged).find("Back up database") == std::string::npos, !c.prepareTemplate)
            << c.name;
        EXPECT_FALSE(fs::exists(path + ".tmp")) << c.name;
        EXPECT_EQ(m_tmp.LeftFiles(), std::vector<std::string>()) << c.name;
    }
}

TEST_F(UpgradeTest, AMissingBackupFolderPutsTheBackupBesideTheDatabase)
{
    SetBackupFolderSetting(m_dir.File("no such folder"));
    const std::string path = OldDatabase(0x03050001);
    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    EXPECT_EQ(BackupsIn(m_dir.Path()).size(), 1u);
}

TEST_F(UpgradeTest, AnEncryptedDatabaseUpgradesWithItsKey)
{
    const std::string path = OldDatabase(0x03050001);
    CryptKey key;
    ASSERT_TRUE(key.SetPassword(u"open sesame"));
    {
        CDbDataBase db;
        db.SetCryptKeyCallback(key.GetCallbackInterface());
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        ASSERT_EQ(db.Encrypt(), 0) << EngineError(db);
        ASSERT_EQ(db.GetCryptState(), 0);
        db.Detach();
    }
    ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    ASSERT_EQ(UpdateDatabase(WidePath(path), u"open sesame"), 0) << m_log.Text();

    ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    CDbDataBase withoutKey;
    EXPECT_NE(AttachLocal(withoutKey, path, kDba), 0);
    CDbDataBase db;
    db.SetCryptKeyCallback(key.GetCallbackInterface());
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    db.Detach();
    ASSERT_EQ(RegisterCryptKeyCallback(nullptr, nullptr), 0);
    // The backup of an encrypted database is a protected container under its password.
    const std::vector<std::string> backups = BackupsIn(Narrow(GetDefaultDataFolder()) + "/Backup");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(testsupport::ReadFileBytes(Narrow(GetDefaultDataFolder()) + "/Backup/" + backups[0]).substr(0, 5),
              "VLENC");
}

TEST_F(UpgradeTest, UpdateDbConvertsWhatOlderVersionsKeptElsewhere)
{
    const std::string path = m_dir.File("created.fdb");
    CopyCreatedDatabase(path);
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    const long long folder = QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = 3");
    const long long event = 1;
    (void)event;
    // The columns of the older versions, as an upgrade leaves them in place.
    Exec(db, {"ALTER TABLE MCATEGORIES ADD ORDERNUM INTEGER", "ALTER TABLE MCATEGORIES ALTER ORDN_EVENT DROP NOT NULL",
              "ALTER TABLE MCATEGORIES ALTER ORDN_CONTACT DROP NOT NULL",
              "ALTER TABLE MCATEGORIES ALTER ORDN_NOTE DROP NOT NULL",
              "ALTER TABLE MCATEGORIES ALTER ORDN_TASK DROP NOT NULL", "ALTER TABLE FOLDERU ADD REMINDER_SPAN INTEGER"});
    Exec(db, {"UPDATE MCATEGORIES SET ORDN_EVENT = NULL, ORDN_CONTACT = NULL, ORDN_NOTE = NULL, ORDN_TASK = NULL",
              "UPDATE MCATEGORIES SET ORDERNUM = 100 + UID WHERE UID <> (SELECT MAX(UID) FROM MCATEGORIES)",
              "UPDATE OR INSERT INTO FOLDERU (UID, SZ_USER, REMINDER_SPAN) VALUES (" + std::to_string(folder) +
                  ", 'DBA', 30) MATCHING (UID, SZ_USER)"});
    const auto run = [&](int version) {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
        ASSERT_EQ(CodeOf([&] { DbExec_UPDATE_DB(&db, &tr, version); }), 0) << EngineError(db);
        ASSERT_EQ(tr.Commit(), 0);
    };
    // A version that had the current layout converts nothing.
    run(0x03050001);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES WHERE ORDN_EVENT IS NOT NULL"), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM FOLDER_REMINDER_VALUES"), 0);

    run(0x00090800);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES WHERE ORDN_EVENT = ORDERNUM AND ORDN_TASK = ORDERNUM "
                           "AND ORDN_NOTE = ORDERNUM AND ORDN_CONTACT = ORDERNUM"),
              QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES") - 1);
    // The category without a number goes after the others.
    EXPECT_EQ(QueryInt(db, "SELECT ORDN_EVENT FROM MCATEGORIES WHERE ORDERNUM IS NULL"),
              QueryInt(db, "SELECT MAX(ORDERNUM) FROM MCATEGORIES") + 1);
    EXPECT_DOUBLE_EQ(QueryDouble(db, "SELECT REMINDER_SPAN FROM FOLDER_REMINDER_VALUES WHERE UID = " +
                                         std::to_string(folder) + " AND SZ_USER = 'DBA'"),
                     30.0 / 1440.0);
    // Columns the file never had are skipped.
    Exec(db, {"ALTER TABLE FOLDERU DROP REMINDER_SPAN", "ALTER TABLE MCATEGORIES DROP ORDERNUM"});
    run(0x00090000);
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40013GetsTheSynchronizationReadersAndWritersThatCheckWhoseRowsTheyAre)
{
    // 4.0.0.13's roles selected BASE (both) and S_DEVICE (STANDARD) and STANDARD updated S_MCATEGORY's SZ_ID and
    // SZ_ETAG itself; the readers of the accounts, items and groups that check whose rows they are did not exist,
    // and the notification, log and synchronization bodies took any name. The old bodies stand in as stubs.
    const std::string path = OldDatabase(0x0400000D);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        Exec(db, StubBodies(SchemaObjectKind::Procedure,
                            {"S_E_FOLDER", "S_E_MCATEGORY", "S_U_DATA", "S_D_DATA", "S_I_DATAX", "S_U_MCATEGORY_ID",
                             "I_NOTIFICATION", "I_NOTIFICATION_USER", "I_LOG2", "E_NOTIFICATIONSRECENT",
                             "S_G_ICAL_FOLDER", "ST_MCATEGORIES", "S_G_DATA", "S_E_DATAX"}));
        Exec(db, StubBodies(SchemaObjectKind::Trigger, {"NOTIFICATIONS_BI", "NOTIFICATIONS_BU"}));
        Exec(db, {"DROP PROCEDURE S_U_MCATEGORY_ID", "DROP PROCEDURE S_E_DEVICE", "DROP PROCEDURE G_ITEM_MODIFIED",
                  "DROP PROCEDURE C_SYNC_ACCOUNT", "GRANT SELECT ON BASE TO ROLE STANDARD, ROLE READER",
                  "GRANT SELECT ON S_DEVICE TO ROLE STANDARD",
                  "GRANT SELECT, UPDATE (SZ_ID, SZ_ETAG) ON S_MCATEGORY TO ROLE STANDARD",
                  "INSERT INTO USERS (SZ_USER) VALUES ('STAN')", "GRANT STANDARD TO STAN",
                  "INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                  "VALUES (8001, 'DBA', 1, 'Google', 'dba@example.org', 'dev', 'token', CURRENT_TIMESTAMP)",
                  "INSERT INTO S_MCATEGORY (UIDD, UIDS, F_SYSTEM, SZ_ID, SZ_NAME) VALUES (8001, 9101, 0, 'people/1', "
                  "'Group')"});
        db.Detach();
    }

    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    EXPECT_EQ(QueryText(db, "SELECT LIST(SZ_ID) FROM S_E_DEVICE(NULL)"), "dba@example.org");
    EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE S_U_MCATEGORY_ID(9101, 'people/2', NULL)"), 0) << EngineError(db);
    db.Detach();
    // The roles' rights on the tables are the schema's own: STAN neither reads them nor rebinds DBA's group.
    CDbDataBase stan;
    ASSERT_EQ(AttachLocal(stan, path, u"STAN", u"STANDARD"), 0);
    constexpr HRESULT kNoPrivilege = HRESULT(335544352);
    for (const char* table : {"BASE", "S_DEVICE", "S_MCATEGORY"})
        EXPECT_EQ(TryExec(stan, std::string("EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM ") + table +
                                    " INTO :N; END"),
                  kNoPrivilege)
            << table;
    EXPECT_EQ(TryExec(stan, "UPDATE S_MCATEGORY SET SZ_ID = 'rebound' WHERE UIDS = 9101"), kNoPrivilege);
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE S_U_MCATEGORY_ID(9101, 'rebound', NULL)"), HRESULT(0x80040603));
    stan.Detach();
    CDbDataBase check;
    ASSERT_EQ(AttachLocal(check, path, kDba), 0);
    EXPECT_EQ(QueryText(check, "SELECT SZ_ID FROM S_MCATEGORY WHERE UIDS = 9101"), "people/2");
    check.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40014GetsTheBindingReadersAndThePurgeThatCheckWhoseRowsTheyAre)
{
    // 4.0.0.14's S_G_DATA and S_E_DATAX read any account's binding rows and D_NOTIFICATIONSPAST let anyone purge
    // every user's notifications; the old bodies stand in as stubs.
    const std::string path = OldDatabase(0x0400000E);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        Exec(db, StubBodies(SchemaObjectKind::Procedure, {"S_G_DATA", "S_E_DATAX", "D_NOTIFICATIONSPAST"}));
        db.Detach();
    }
    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40015GetsTheFolderChecksThatLetAnInternetCalendarFillItsReadOnlyFolder)
{
    // 4.0.0.15's I_EVENT, C_PERMISSIONS_F and C_PERMISSIONS_UID refused every event of an internet calendar's
    // update into its read-only folder; the old bodies stand in as stubs.
    const std::string path = OldDatabase(0x0400000F);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        Exec(db, StubBodies(SchemaObjectKind::Procedure, {"I_EVENT", "C_PERMISSIONS_F", "C_PERMISSIONS_UID"}));
        db.Detach();
    }
    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40016MovesItsInternetCalendarsIntoTheirOwnGroupWithTheirCheckMarks)
{
    // 4.0.0.16 filed a subscribed calendar in its owner's system calendar group, as these rows do.
    const std::string path = OldDatabase(0x04000010);
    std::string owner;
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        const long long root = QueryInt(db, "SELECT FIRST 1 UID FROM FOLDEROOTS WHERE RTYPE = 102 ORDER BY NUM");
        const long long system =
            QueryInt(db, "SELECT FIRST 1 G.UID FROM FOLDERGROUPS G JOIN FOLDEROOTS R ON R.SZ_USER_OWNER = G.SZ_USER_OWNER"
                         " WHERE R.UID = " + std::to_string(root) + " AND G.STYPE = 3 AND G.F_SYSTEM = 1");
        ASSERT_GT(root, 0);
        ASSERT_GT(system, 0);
        for (const auto& [uid, checked] : {std::pair{900001, 1}, {900002, 0}}) {
            const std::string id = std::to_string(uid);
            Exec(db, {"INSERT INTO FOLDERS (UID, F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER) SELECT " + id +
                          ", 0, 1, 3, 'Calendar " + id + "', SZ_USER_OWNER FROM FOLDEROOTS WHERE UID = " +
                          std::to_string(root),
                      "INSERT INTO FOLDERTREE (UID, PARENT) VALUES (" + id + ", " + std::to_string(root) + ")",
                      "INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (" + id + ", " +
                          std::to_string(system) + ", " + std::to_string(checked) + ")"});
        }
        ASSERT_EQ(QueryInt(db, "SELECT COUNT(*) FROM FOLDERGROUPS WHERE RTYPE = 102"), 0);
        // The old bodies stand in as stubs, and the group's maker is not there yet: the template's come with the
        // upgrade.
        Exec(db, StubBodies(SchemaObjectKind::Procedure, {"I_FOLDER", "D_FOLDER", "UPDATE_DB"}));
        Exec(db, {"DROP PROCEDURE G_ICAL_FOLDERGROUP"});
        db.Detach();
    }
    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM FOLDERGROUPS WHERE RTYPE = 102 AND STYPE = 3 AND F_SYSTEM = 1 "
                           "AND SZ_NAME = 'Internet Calendars'"),
              1);
    for (const auto& [uid, checked] : {std::pair{900001, 1}, {900002, 0}}) {
        const std::string id = std::to_string(uid);
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM FOLDERGROUPCONTENT C JOIN FOLDERGROUPS G ON G.UID = C.PARENT "
                               "WHERE C.UID = " + id + " AND G.RTYPE = 102 AND C.F_SELECT = " + std::to_string(checked)),
                  1)
            << uid;
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM FOLDERGROUPCONTENT C JOIN FOLDERGROUPS G ON G.UID = C.PARENT "
                               "WHERE C.UID = " + id + " AND G.RTYPE <> 102"),
                  0)
            << uid << " left My Calendars";
    }
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40017GivesTheEditorAContactsWholePlainNotesAndTheListItsView)
{
    // Notes a synchronization or a vCard import stored as plain text alone, longer than the 255 characters the
    // editor's read of 4.0.0.17 gave.
    std::string notes = "Prefers letters. Grüße aus Zürich.";
    while (notes.size() < 700)
        notes += " Asks for the price list each spring.";
    const std::string path = OldDatabase(0x04000011);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        const std::string folder =
            std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
        Exec(db, {"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                  "(900001, 4, 0, 0, 'DBA', 'plain-notes-contact')",
                  "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + folder + ", 900001)",
                  "INSERT INTO CONTACTS (UID, NAME_LAST, NOTES_TB) VALUES (900001, 'Keller', '" + notes + "')"});
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONTACT_LIST_VISIBLE'"), 0);
        db.Detach();
    }
    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    // The view of the visible contact list rows, which a plain folder's list reads, comes with the upgrade.
    EXPECT_EQ(QueryText(db, "SELECT NAME_LAST || ':' || FLAG_OWNER FROM CONTACT_LIST_VISIBLE WHERE UID = 900001"),
              "Keller:1");
    CContactObj contact(900001);
    contact.SetCurrentUser(u"DBA");
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    EXPECT_EQ(CodeOf([&] { DbLoadContactForEdit(&db, &tr, contact, nullptr); }), 0) << m_log.Text();
    tr.Commit();
    EXPECT_EQ(contact.GetFieldText(contactslot::kLastName), CString(u"Keller"));
    EXPECT_TRUE(contact.GetNotesRtf().IsEmpty());
    EXPECT_EQ(CStringA(WideToUtf8(contact.GetNotesText().GetString())), CStringA(notes.c_str()));
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40017GetsTheCalendarReadsThatTakeTheFolderAndCategoryFromTheEventsOwnRow)
{
    // 4.0.0.17's E_EVENTS_CALENDAR_VIEW joined the folder content of every event of its range and asked CATEGORIES
    // for each, and its E_EVENTS_DN handed on the zone of every single event; the old bodies stand in as stubs.
    const std::string path = OldDatabase(0x04000011);
    std::string events;
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        events = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        Exec(db, StubBodies(SchemaObjectKind::Procedure, {"E_EVENTS_CALENDAR_VIEW", "E_EVENTS_DN"}));
        dbtest::EventRow event = EventRowOf(900001, std::stoi(events), "2026-02-02 09:00:00", "2026-02-02 10:00:00");
        event.categories = {int(QueryInt(db, "SELECT MAX(UID) FROM MCATEGORIES")),
                            int(QueryInt(db, "SELECT MIN(UID) FROM MCATEGORIES"))};
        Exec(db, dbtest::EventStatements(event));
        db.Detach();
    }
    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    const std::string red = std::to_string(QueryInt(db, "SELECT MIN(UID) FROM MCATEGORIES"));
    const std::string blue = std::to_string(QueryInt(db, "SELECT MAX(UID) FROM MCATEGORIES"));
    const std::string times = "'2026-02-01 00:00:00', '2026-03-01 00:00:00', '2026-02-01 00:00:00', "
                              "'2026-03-01 00:00:00'";
    // The month reads the event with its smallest category and the list of both; the navigator marks it without
    // its zone.
    EXPECT_EQ(QueryText(db, "SELECT UID || ':' || UIDFOLDER || ':' || UID_CATEGORY || ':' || SZ_CATEGORIES FROM "
                            "E_EVENTS_CALENDAR_VIEW('" + events + ",', 'DBA', " + times +
                            ", 1, 1, 1, 0, 1, 0, 0, 1)"),
              "900001:" + events + ":" + red + ":" + red + "," + blue + ",");
    EXPECT_EQ(QueryText(db, "SELECT UID || ':' || UID_CATEGORY || ':' || IIF(BIN_TZS IS NULL, 'no zone', 'zone') "
                            "FROM E_EVENTS_DN(NULL, 'DBA', " + times + ")"),
              "900001:" + red + ":no zone");
    db.Detach();
}

TEST_F(UpgradeTest, ADatabaseOf40018GetsTheBusyTimeReadThatTakesFolderAndDeletedMarkFromTheEventRow)
{
    // 4.0.0.18's E_EVENTS_BUSY joined every event's folder content and base rows; the old body stands in as a stub.
    const std::string path = OldDatabase(0x04000012);
    {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0);
        Exec(db, StubBodies(SchemaObjectKind::Procedure, {"E_EVENTS_BUSY"}));
        EXPECT_NE(CheckSchema(db), std::vector<std::string>());
        db.Detach();
    }
    ASSERT_EQ(UpdateDatabase(WidePath(path), CString()), 0) << m_log.Text();
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0);
    EXPECT_EQ(IdentityOf(db).version, kDbSchemaVersion);
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), kDbSchemaVersion);
    EXPECT_EQ(CheckSchema(db), std::vector<std::string>());
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$DEPENDENCIES WHERE RDB$DEPENDENT_NAME = 'E_EVENTS_BUSY' "
                           "AND RDB$DEPENDED_ON_NAME IN ('FOLDERCONTENT', 'BASE')"),
              0);
    db.Detach();
}
