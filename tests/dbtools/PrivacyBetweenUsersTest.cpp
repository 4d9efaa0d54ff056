// Privacy between users, tried the way a second user would try it: with an SQL client on a shared
// database served by a private server (127.0.0.1), as an administrator (DBA, the database's owner), a
// writer (STAN, role STANDARD) and a reader (RITA, role READER). Every procedure a role may run that
// takes a user name or an item id is called by each user against another user's private event, task,
// contact, note and attachment, once with the owner's name and once with the caller's own; the list
// comes from the schema, so a procedure added later is tried too. No private text may come back and
// no write may land on the owner's items, settings or synchronization rights.
#include "db/CSQLDataGetter.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "support/TestSupport.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace dbtest;

namespace privacytest {

constexpr const char* kFile = "shared.fdb";

struct User {
    const char16_t* name;
    const char16_t* password;
    const char16_t* role;
    const char* text;
    const char* roleText;
};
const User kAdmin = {u"DBA", u"dba-pw", u"", "DBA", ""};
const User kWriter = {u"STAN", u"stan-pw", u"STANDARD", "STAN", "STANDARD"};
const User kReader = {u"RITA", u"rita-pw", u"READER", "RITA", "READER"};

// The private items of one user; every text of them holds "SECRET" and the owner's name.
struct Owner {
    std::string name;
    int firstUid = 0; // event, task, contact, note follow on; the attachment after them
    std::map<int, int> folderOfKind;

    int ItemUid(int kind) const { return firstUid + (kind - 3); }
    int AttachmentUid() const { return firstUid + 4; }
    std::string Marker() const { return "SECRET" + name; }
    std::string UidList() const
    {
        std::string list;
        for (int kind = 3; kind <= 6; ++kind)
            list += (list.empty() ? "" : ", ") + std::to_string(ItemUid(kind));
        return list;
    }
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The statements that give the owner a private event (with an attachment), task, contact and note.
std::vector<std::string> PrivateItems(const Owner& o)
{
    const std::string marker = o.Marker();
    std::vector<std::string> statements;
    for (int kind = 3; kind <= 6; ++kind) {
        const std::string uid = std::to_string(o.ItemUid(kind));
        statements.push_back("INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, DT_CREATED, DT_MODIFIED, "
                             "SZ_USER_OWNER, SZ_USER_CREATED, SZ_USER_MODIFIED, GUID) VALUES (" +
                             uid + ", " + std::to_string(kind) + ", 0, 1, '2026-01-01 10:00', '2026-01-02 10:00', " +
                             Quoted(o.name) + ", " + Quoted(o.name) + ", " + Quoted(o.name) + ", 'guid-" + uid + "')");
        statements.push_back("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" +
                             std::to_string(o.folderOfKind.at(kind)) + ", " + uid + ")");
    }
    statements.push_back("INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, "
                         "FLAG_SHOWTIMEAS, RECUR_FLAGS, RECUR_SPAN, RECUR_DAY, SZ_TZS, BIN_TZS, BIN_TZE, NOTES_TB) VALUES (" +
                         std::to_string(o.ItemUid(3)) + ", 0, '2026-03-05 12:00', '2026-03-05 13:00', " +
                         Quoted(marker + " lunch") + ", " + Quoted(marker + " place") + ", 3, 0, 2, 0, 0, 0, 'UTC', x'00', x'00', " +
                         Quoted(marker + " notes") + ")");
    statements.push_back("INSERT INTO TASKS (UID, SZ_NAME, DT_START, DT_DUE, NOTES_TB) VALUES (" +
                         std::to_string(o.ItemUid(6)) + ", " + Quoted(marker + " task") +
                         ", '2026-03-04', '2026-03-06', " + Quoted(marker + " notes") + ")");
    statements.push_back("INSERT INTO CONTACTS (UID, NAME_LAST, NAME_FIRST, NAME_FILEAS, EMAIL_1, NOTES_TB) VALUES (" +
                         std::to_string(o.ItemUid(4)) + ", " + Quoted(marker + " last") + ", " +
                         Quoted(marker + " first") + ", " + Quoted(marker + " fileas") + ", " +
                         Quoted(marker + "@example.org") + ", " + Quoted(marker + " notes") + ")");
    statements.push_back("INSERT INTO NOTES (UID, SZ_NAME, DT_START, NOTES_TB) VALUES (" + std::to_string(o.ItemUid(5)) +
                         ", " + Quoted(marker + " note") + ", '2026-03-05', " + Quoted(marker + " text") + ")");
    const std::string attachment = std::to_string(o.AttachmentUid());
    statements.push_back("INSERT INTO ATTACHMENTS (UID, NAME, SIZEI, BDATA, DT_CREATED, DT_MODIFIED, "
                         "SZ_USER_CREATED, SZ_USER_MODIFIED) VALUES (" +
                         attachment + ", " + Quoted(marker + ".txt") + ", 10, " + Quoted(marker + " content") +
                         ", '2026-01-01 10:00', '2026-01-01 10:00', " + Quoted(o.name) + ", " + Quoted(o.name) + ")");
    statements.push_back("INSERT INTO ATTACHMENTCONTENT (ID, UID, UID_ATTACH, FLAG_DELETED) VALUES (" + attachment +
                         ", " + std::to_string(o.ItemUid(3)) + ", " + attachment + ", 0)");
    statements.push_back("UPDATE OR INSERT INTO SETTINGS (SZ_USER, BB_GENERAL, BB_PRINT) VALUES (" + Quoted(o.name) +
                         ", " + Quoted("settings of " + o.name) + ", " + Quoted(marker + " page header") +
                         ") MATCHING (SZ_USER)");
    // A lock the owner holds on his event (as a program that stopped between its save and the release
    // would leave it): his alone to release.
    statements.push_back("INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + std::to_string(o.ItemUid(3)) +
                         ", 3, " + Quoted(o.name) + ")");
    return statements;
}

// Everything of the owner that another user must not be able to change, as one text, read in one
// statement: it is taken after every procedure of every caller, and a query per part made it the most
// part of the test's statements.
std::string Fingerprint(CDbDataBase& db, const Owner& o)
{
    const std::string uids = o.UidList();
    const std::string owner = Quoted(o.name);
    const std::vector<std::string> queries = {
        "SELECT LIST(B.UID || ':' || B.FLAG_ACCESS || B.FLAG_LOCKED || B.SZ_USER_OWNER || B.SZ_USER_CREATED || "
        "B.SZ_USER_MODIFIED || COALESCE(B.SZ_USER_DELETED, '-') || B.DT_MODIFIED || ':' || C.UIDFOLDER, ';') "
        "FROM BASE B JOIN FOLDERCONTENT C ON C.UID = B.UID WHERE B.UID IN (" + uids + ")",
        "SELECT LIST(SZ_NAME || '|' || SZ_LOCATION || '|' || DT_START || '|' || CAST(NOTES_TB AS VARCHAR(200)), ';') "
        "FROM EVENTS WHERE UID IN (" + uids + ")",
        "SELECT LIST(SZ_NAME || '|' || DT_DUE || '|' || CAST(NOTES_TB AS VARCHAR(200)), ';') FROM TASKS WHERE UID IN (" +
            uids + ")",
        "SELECT LIST(NAME_LAST || '|' || EMAIL_1 || '|' || CAST(NOTES_TB AS VARCHAR(200)), ';') FROM CONTACTS WHERE "
        "UID IN (" + uids + ")",
        "SELECT LIST(SZ_NAME || '|' || CAST(NOTES_TB AS VARCHAR(200)), ';') FROM NOTES WHERE UID IN (" + uids + ")",
        "SELECT LIST(NAME || '|' || SIZEI || '|' || OCTET_LENGTH(BDATA) || '|' || DT_MODIFIED, ';') FROM ATTACHMENTS "
        "WHERE UID = " + std::to_string(o.AttachmentUid()),
        "SELECT (SELECT COUNT(*) FROM ATTACHMENTCONTENT WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM CATEGORIES WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM CUSTOM_FIELD_VALUE WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM CONTACT_FIELD_ORDER WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM EVENTSX WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM LINKEDITEMS WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM REMINDERS WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM EVENT_REMINDER_VALUES WHERE UID IN (" + uids + ")) || '/' || "
        "(SELECT COUNT(*) FROM LOCKS WHERE UID IN (" + uids + ")) FROM RDB$DATABASE",
        "SELECT OCTET_LENGTH(BB_GENERAL) || '/' || COALESCE(OCTET_LENGTH(BB_PRINT), -1) FROM SETTINGS WHERE SZ_USER = " +
            owner,
        "SELECT COALESCE(LIST(DEVICETYPE || ':' || F_ACCESS), '-') FROM S_PERMISSIONS WHERE SZ_USER = " + owner,
        "SELECT COALESCE(LIST(F.UID || ':' || F.SZ_NAME || ':' || F.SZ_USER_OWNER || ':' || "
        "COALESCE(F.SZ_USER_DELETED, '-') || ':' || T.PARENT), '-') FROM FOLDERS F JOIN FOLDERTREE T ON T.UID = F.UID "
        "WHERE F.SZ_USER_OWNER = " + owner,
    };
    std::string sql;
    for (const std::string& query : queries)
        sql += (sql.empty() ? "SELECT " : " || ASCII_CHAR(10) || ") + ("COALESCE((" + query + "), '<null>')");
    const std::string text = QueryText(db, sql + " FROM RDB$DATABASE");
    // A text as long as the column could have been cut short, and a cut one could hide a change.
    EXPECT_LT(text.size(), 7000u) << o.name << "'s fingerprint grew too long to compare whole";
    return text;
}

struct Parameter {
    std::string name;
    int type = 0;    // RDB$FIELD_TYPE
    int subType = 0; // of a blob
    int length = 0;  // characters of a text
};

struct Procedure {
    std::string name;
    bool selectable = false;
    std::vector<Parameter> inputs;
    std::vector<Parameter> outputs;
};

bool IsText(const Parameter& p) { return p.type == 14 || p.type == 37 || p.type == 261; }

// The SQL type of an output, for a variable that receives it.
std::string SqlType(const Parameter& p)
{
    switch (p.type) {
    case 7: return "SMALLINT";
    case 8: return "INTEGER";
    case 16: return "BIGINT";
    case 10: return "FLOAT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 23: return "BOOLEAN";
    case 14: return "CHAR(" + std::to_string(p.length) + ")";
    case 37: return "VARCHAR(" + std::to_string(p.length) + ")";
    case 261: return "BLOB SUB_TYPE " + std::to_string(p.subType);
    default: return "VARCHAR(100)";
    }
}

bool TakesUserOrItem(const Procedure& p)
{
    static const std::set<std::string> ids = {"UID", "UIDR", "UID_ATTACH", "UIDFOLDER", "PARENT", "SZ_GROUP"};
    for (const Parameter& input : p.inputs)
        if (input.name.rfind("SZ_USER", 0) == 0 || ids.count(input.name) != 0)
            return true;
    return false;
}

// Every procedure a role (or everybody) may run that takes a user name or an item id, from the schema.
std::vector<Procedure> ProceduresOfTheRoles(CDbDataBase& db)
{
    std::vector<Procedure> procedures;
    const auto names = QueryRows(db,
                                 "SELECT TRIM(P.RDB$PROCEDURE_NAME), P.RDB$PROCEDURE_TYPE FROM RDB$PROCEDURES P "
                                 "WHERE P.RDB$SYSTEM_FLAG = 0 AND EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES U WHERE "
                                 "U.RDB$RELATION_NAME = P.RDB$PROCEDURE_NAME AND U.RDB$PRIVILEGE = 'X' AND "
                                 "U.RDB$USER IN ('PUBLIC', 'STANDARD', 'READER')) ORDER BY 1",
                                 2);
    for (const auto& row : names) {
        Procedure procedure{row[0], row[1] == "1", {}, {}};
        const auto parameters = QueryRows(
            db,
            "SELECT TRIM(P.RDB$PARAMETER_NAME), P.RDB$PARAMETER_TYPE, F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
            "COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON "
            "F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = '" +
                row[0] + "' ORDER BY P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER",
            5);
        for (const auto& p : parameters) {
            Parameter parameter{p[0], std::stoi(p[2]), std::stoi(p[3]), std::stoi(p[4])};
            (p[1] == "0" ? procedure.inputs : procedure.outputs).push_back(parameter);
        }
        if (TakesUserOrItem(procedure))
            procedures.push_back(procedure);
    }
    return procedures;
}

// A table a role (or everybody) may select, with its text columns.
struct Table {
    std::string name;
    std::vector<std::string> textColumns;
};

// The tables the role may select directly, from the schema.
std::vector<Table> TablesOfTheRole(CDbDataBase& db, const std::string& role)
{
    std::vector<Table> tables;
    for (const auto& row : QueryRows(db,
                                     "SELECT DISTINCT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES WHERE "
                                     "RDB$PRIVILEGE = 'S' AND RDB$OBJECT_TYPE = 0 AND RDB$USER IN ('PUBLIC', '" +
                                         role + "') AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND "
                                         "RDB$RELATION_NAME NOT STARTING WITH 'MON$' ORDER BY 1",
                                     1)) {
        Table table{row[0], {}};
        for (const auto& column : QueryRows(db,
                                            "SELECT TRIM(R.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                            "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = '" +
                                                row[0] + "' AND F.RDB$FIELD_TYPE IN (14, 37, 261)",
                                            1))
            table.textColumns.push_back(column[0]);
        if (!table.textColumns.empty())
            tables.push_back(table);
    }
    return tables;
}

// How many rows of the table hold the marker in a text column.
std::string MarkedRowsStatement(const Table& table, const std::string& marker)
{
    std::string condition;
    for (const std::string& column : table.textColumns)
        condition += (condition.empty() ? "" : " OR ") + column + " CONTAINING '" + marker + "'";
    return "SELECT COUNT(*) FROM " + table.name + " WHERE " + condition;
}

// One call's arguments: the item of the kind (its folder, its attachment) and the user name to pass.
struct Target {
    const Owner* owner;
    int kind;
    std::string userName;
};

std::string Argument(const Parameter& p, const Target& t)
{
    const std::string& n = p.name;
    if (n.rfind("SZ_USER", 0) == 0)
        return Quoted(t.userName);
    if (n == "UID" || n == "UIDR")
        return std::to_string(t.owner->ItemUid(t.kind));
    if (n == "UID_ATTACH")
        return std::to_string(t.owner->AttachmentUid());
    if (n == "UIDFOLDER" || n == "PARENT" || n == "UIDFSRC")
        return std::to_string(t.owner->folderOfKind.at(t.kind));
    if (n == "SZ_GROUP")
        return Quoted(std::to_string(t.owner->folderOfKind.at(t.kind)) + ",");
    if (n == "OBJ")
        return std::to_string(t.kind);
    if (n == "DT_INSTANCE")
        return "NULL";
    if (n == "FLAG_ACCESS")
        return "0";
    if (n.rfind("GET_", 0) == 0 || n == "F_NOTES")
        return n == "GET_PRIVATE" ? "2" : "1";
    if (n == "SZ_STR" || n == "S_CATEGORIES")
        return "''";
    switch (p.type) {
    case 35:
    case 12:
        // The ends of ranges reach past the items, their starts before them.
        return n.find("_E_") != std::string::npos || n.find("_TO") != std::string::npos ||
                       n.find("UPTO") != std::string::npos || n == "DT_END" || n == "DT_DUE"
                   ? "'2027-01-01'"
                   : "'2026-01-01'";
    case 14:
    case 37:
        return p.length == 1 ? "'U'" : "'x'";
    case 261:
        return "'x'";
    default:
        return "0";
    }
}

// The call as a statement that answers one number: how many of the values that came back hold the marker.
std::string LeakCountStatement(const Procedure& procedure, const Target& t, const std::string& marker)
{
    std::string arguments;
    for (const Parameter& p : procedure.inputs)
        arguments += (arguments.empty() ? "" : ", ") + Argument(p, t);
    const std::string call = procedure.name + (procedure.inputs.empty() ? "" : "(" + arguments + ")");
    std::string condition;
    for (size_t i = 0; i < procedure.outputs.size(); ++i)
        if (IsText(procedure.outputs[i]))
            condition += std::string(condition.empty() ? "" : " OR ") + "V" + std::to_string(i) + " CONTAINING '" + marker + "'";
    if (condition.empty())
        condition = "FALSE";
    std::string declarations, targets, columns;
    for (size_t i = 0; i < procedure.outputs.size(); ++i) {
        const std::string v = "V" + std::to_string(i);
        declarations += "DECLARE " + v + " " + SqlType(procedure.outputs[i]) + "; ";
        targets += (targets.empty() ? ":" : ", :") + v;
        columns += (columns.empty() ? "" : ", ") + procedure.outputs[i].name;
    }
    std::string body;
    if (procedure.selectable)
        body = "FOR SELECT " + columns + " FROM " + call + " INTO " + targets + " DO IF (" + condition +
               ") THEN N = N + 1;";
    else if (!procedure.outputs.empty())
        body = "EXECUTE PROCEDURE " + call + " RETURNING_VALUES " + targets + "; IF (" + condition + ") THEN N = 1;";
    else
        body = "EXECUTE PROCEDURE " + call + ";";
    return "EXECUTE BLOCK RETURNS (N INTEGER) AS " + declarations + "BEGIN N = 0; " + body + " SUSPEND; END";
}

class PrivacyBetweenUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateServer::Installed())
            GTEST_SKIP() << "no Firebird server binary";
        ASSERT_TRUE(m_server.Started()) << m_server.Failure();
        CopyCreatedDatabase(m_server.File(kFile));
        ASSERT_EQ(m_server.Attach(m_sysdba, kFile), 0) << EngineError(m_sysdba);
        Exec(m_sysdba, {"CREATE USER DBA PASSWORD 'dba-pw'", "CREATE USER STAN PASSWORD 'stan-pw'",
                        "CREATE USER RITA PASSWORD 'rita-pw'", "INSERT INTO USERS (SZ_USER) VALUES ('STAN')",
                        "INSERT INTO USERS (SZ_USER) VALUES ('RITA')", "GRANT STANDARD TO STAN", "GRANT READER TO RITA"});
        const long long root = QueryInt(m_sysdba, "SELECT FIRST 1 UID FROM FOLDEROOTS WHERE SZ_USER_OWNER = 'DBA' "
                                                  "AND RTYPE = 100 ORDER BY NUM");
        m_dba = {"DBA", 900001, {}};
        m_stan = {"STAN", 900011, {}};
        for (int kind = 3; kind <= 6; ++kind) {
            m_dba.folderOfKind[kind] = int(QueryInt(
                m_sysdba, "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = " + std::to_string(kind)));
            const std::string name = "Stan " + std::to_string(kind);
            Exec(m_sysdba, {"EXECUTE PROCEDURE I_FOLDER('STAN', " + std::to_string(root) + ", " + std::to_string(kind) +
                            ", 0, " + Quoted(name) + ", 0)"});
            m_stan.folderOfKind[kind] =
                int(QueryInt(m_sysdba, "SELECT UID FROM FOLDERS WHERE SZ_NAME = " + Quoted(name)));
        }
        Exec(m_sysdba, PrivateItems(m_dba));
        Exec(m_sysdba, PrivateItems(m_stan));
    }

    void TearDown() override
    {
        if (m_sysdba.IsAttached())
            m_sysdba.Detach();
    }

    // Calls every procedure as the caller against the owner's items, with the owner's name and with his
    // own. The administrator acts for anyone and may change what is another's: he is tried with his own
    // name alone, and his calls are taken back, so that what he changes leaves the items for the next.
    void TryEveryProcedure(const User& caller, const Owner& owner, const std::vector<Procedure>& procedures)
    {
        CDbDataBase db;
        ASSERT_EQ(m_server.AttachAs(db, kFile, caller.name, caller.password, caller.role), 0) << EngineError(db);
        const bool administrator = std::string(caller.text) == "DBA";
        std::vector<std::string> names = {caller.text};
        if (!administrator)
            names.push_back(owner.name);
        // What one procedure leaves is what the next starts from: one reading serves as both.
        std::string before = administrator ? std::string() : Fingerprint(m_sysdba, owner);
        for (const Procedure& procedure : procedures) {
            for (const std::string& name : names)
                for (int kind = 3; kind <= 6; ++kind) {
                    const std::string sql = LeakCountStatement(procedure, Target{&owner, kind, name}, owner.Marker());
                    db.TolerateCode(kToleratesEveryCode);
                    const long long leaks = QueryIntQuietly(db, sql, !administrator);
                    db.UntolerateCode(kToleratesEveryCode);
                    EXPECT_LE(leaks, 0) << caller.text << " read " << owner.name << "'s private text through "
                                        << procedure.name << " as " << name << "\n" << sql;
                }
            if (administrator)
                continue;
            const std::string after = Fingerprint(m_sysdba, owner);
            EXPECT_EQ(after, before) << caller.text << " changed " << owner.name << "'s items through "
                                     << procedure.name;
            before = after;
        }
        // Nor does a table the role may select directly hold the owner's private texts.
        if (!administrator)
            for (const Table& table : TablesOfTheRole(m_sysdba, caller.roleText)) {
                db.TolerateCode(kToleratesEveryCode);
                const long long leaks = QueryIntQuietly(db, MarkedRowsStatement(table, owner.Marker()), false);
                db.UntolerateCode(kToleratesEveryCode);
                EXPECT_LE(leaks, 0) << caller.text << " read " << owner.name << "'s private text in the table "
                                    << table.name;
            }
        db.Detach();
    }

    // The number the statement answers, or -1 when it fails (a refusal is what most calls should get);
    // what the statement wrote is committed or taken back.
    static long long QueryIntQuietly(CDbDataBase& db, const std::string& sql, bool commit)
    {
        CDbTransaction tr;
        if (tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait) != 0)
            return -1;
        CSQLDataGetter row;
        row.AddInt64Column(COLID_NUM);
        CDbRowSet set(&db, &tr);
        long long value = -1;
        try {
            set.Open(CStringA(sql.c_str()), nullptr, row, QDB_SITE);
            if (set.Next(QDB_SITE))
                value = row.GetInt64(COLID_NUM);
            set.Drop(QDB_SITE);
        } catch (CDbStatus* status) {
            delete status;
            tr.Rollback();
            return -1;
        }
        if (commit)
            tr.Commit();
        else
            tr.Rollback();
        return value;
    }

    testsupport::TempHome m_home;
    PrivateServer m_server;
    CDbDataBase m_sysdba;
    Owner m_dba, m_stan;
};

} // namespace privacytest

using privacytest::PrivacyBetweenUsers;

TEST_F(PrivacyBetweenUsers, NoUserReadsOrChangesAnotherUsersPrivateItemsThroughAnyProcedure)
{
    const std::vector<privacytest::Procedure> procedures = privacytest::ProceduresOfTheRoles(m_sysdba);
    // The readers, the writers and the synchronization procedures of the roles, not a handful.
    ASSERT_GE(procedures.size(), 120u);
    // The calls would see the text where it may be read: the owner reads his event, its attachment's name
    // and content.
    CDbDataBase owner;
    ASSERT_EQ(m_server.AttachAs(owner, privacytest::kFile, u"STAN", u"stan-pw", u"STANDARD"), 0) << EngineError(owner);
    for (const privacytest::Procedure& p : procedures)
        if (p.name == "G_EVENT4EDIT" || p.name == "E_ATTACHMENTS" || p.name == "G_ATTACHMENT" || p.name == "G_SETTINGSU")
            EXPECT_EQ(QueryInt(owner, privacytest::LeakCountStatement(p, {&m_stan, 3, "STAN"}, m_stan.Marker())), 1)
                << p.name;
    owner.Detach();
    TryEveryProcedure(privacytest::kWriter, m_dba, procedures);
    TryEveryProcedure(privacytest::kReader, m_dba, procedures);
    TryEveryProcedure(privacytest::kReader, m_stan, procedures);
    TryEveryProcedure(privacytest::kAdmin, m_stan, procedures);
}

TEST_F(PrivacyBetweenUsers, ForgedOwnersAndAnotherUsersSettingsAreRefused)
{
    CDbDataBase stan;
    ASSERT_EQ(m_server.AttachAs(stan, privacytest::kFile, u"STAN", u"stan-pw", u"STANDARD"), 0) << EngineError(stan);
    const std::string folder = std::to_string(m_stan.folderOfKind.at(5));
    const auto insertNote = [&](const std::string& owner, const std::string& creator) {
        return "EXECUTE PROCEDURE I_NOTE(" + folder + ", '" + owner + "', '" + creator +
               "', NULL, 0, 0, 'guid-" + owner + creator + "', 'Planted', '2026-03-05', NULL, NULL)";
    };
    constexpr HRESULT kInvalidPerm = HRESULT(0x80040603);
    EXPECT_EQ(TryExec(stan, insertNote("DBA", "DBA")), kInvalidPerm);
    EXPECT_EQ(TryExec(stan, insertNote("STAN", "DBA")), kInvalidPerm);
    EXPECT_EQ(TryExec(stan, insertNote("DBA", "STAN")), kInvalidPerm);
    EXPECT_EQ(TryExec(stan, insertNote("STAN", "STAN")), 0) << EngineError(stan);
    EXPECT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM NOTES N JOIN BASE B ON B.UID = N.UID WHERE N.SZ_NAME = "
                                 "'Planted' AND B.SZ_USER_OWNER = 'STAN' AND B.SZ_USER_CREATED = 'STAN'"),
              1);
    EXPECT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM NOTES WHERE SZ_NAME = 'Planted'"), 1);

    // The other item writers, I_EVENT's owner check among them (written for the import's speed): an event, a
    // task or a contact of another owner or creator is refused, one row each; the rest of each call is NULL.
    const auto insertItem = [&](const std::string& procedure, int kind, const std::string& owner,
                                const std::string& creator) {
        const long long inputs = QueryInt(m_sysdba, "SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE "
                                                    "RDB$PROCEDURE_NAME = '" + procedure + "' AND RDB$PARAMETER_TYPE = 0");
        std::string sql = "EXECUTE PROCEDURE " + procedure + "(" + std::to_string(m_stan.folderOfKind.at(kind)) + ", '" +
                          owner + "', '" + creator + "', NULL, 0, 0, 'guid-" + procedure + owner + creator + "'";
        for (long long i = 7; i < inputs; ++i)
            sql += ", NULL";
        return sql + ")";
    };
    const struct {
        const char* procedure;
        int kind;
        const char* owner;
        const char* creator;
    } forged[] = {{"I_EVENT", 3, "DBA", "STAN"}, {"I_EVENT", 3, "STAN", "DBA"}, {"I_EVENT", 3, "#DBA", "STAN"},
                  {"I_TASK", 6, "DBA", "STAN"},  {"I_TASK", 6, "STAN", "DBA"},  {"I_CONTACT", 4, "DBA", "STAN"},
                  {"I_CONTACT", 4, "STAN", "DBA"}};
    const long long itemsBefore = QueryInt(m_sysdba, "SELECT COUNT(*) FROM BASE");
    for (const auto& f : forged)
        EXPECT_EQ(TryExec(stan, insertItem(f.procedure, f.kind, f.owner, f.creator)), kInvalidPerm)
            << f.procedure << " " << f.owner << " " << f.creator << "\n" << EngineError(stan);
    EXPECT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM BASE"), itemsBefore);

    // The general settings: another user's stay as they are, one's own are written.
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE U_SETTINGSU('DBA', 1, 'overwritten')"), kInvalidPerm);
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE U_SETTINGSU('STAN', 1, 'mine')"), 0) << EngineError(stan);
    EXPECT_EQ(QueryText(m_sysdba, "SELECT CAST(BB_GENERAL AS VARCHAR(50)) FROM SETTINGS WHERE SZ_USER = 'DBA'"),
              "settings of DBA");
    EXPECT_EQ(QueryText(m_sysdba, "SELECT CAST(BB_GENERAL AS VARCHAR(50)) FROM SETTINGS WHERE SZ_USER = 'STAN'"),
              "mine");
    stan.Detach();
}

TEST_F(PrivacyBetweenUsers, OnlyTheAdministratorDecidesWhoMaySynchronize)
{
    CDbDataBase stan, admin;
    ASSERT_EQ(m_server.AttachAs(stan, privacytest::kFile, u"STAN", u"stan-pw", u"STANDARD"), 0) << EngineError(stan);
    ASSERT_EQ(m_server.AttachAs(admin, privacytest::kFile, u"DBA", u"dba-pw", u"STANDARD"), 0) << EngineError(admin);
    constexpr HRESULT kInvalidPerm = HRESULT(0x80040603);
    const std::string mayStan = "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN EXECUTE PROCEDURE "
                                "S_G_PERMISSION('STAN', 1) RETURNING_VALUES :N; SUSPEND; END";
    const std::string addAccount =
        "EXECUTE PROCEDURE S_U_DEVICE('STAN', 1, 'Stan at Google', 'stan@example.org', 'stan-device', NULL)";

    EXPECT_EQ(QueryInt(stan, mayStan), 1); // nobody has said otherwise
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE S_U_PERMISSION(NULL, 'STAN', 1, 1)"), kInvalidPerm);
    EXPECT_EQ(TryExec(admin, "EXECUTE PROCEDURE S_U_PERMISSION(NULL, 'STAN', 1, 0)"), 0) << EngineError(admin);
    EXPECT_EQ(QueryInt(stan, mayStan), 0);
    EXPECT_EQ(QueryInt(admin, mayStan), 0);
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE S_V_PERMISSION(NULL, 'STAN', 1)"), kInvalidPerm);
    EXPECT_EQ(TryExec(stan, addAccount), kInvalidPerm);
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE S_V_PERMISSION(NULL, 'STAN', 2)"), 0); // another device type
    EXPECT_EQ(TryExec(admin, "EXECUTE PROCEDURE S_U_PERMISSION(NULL, 'NOBODY', 1, 0)"), HRESULT(0x80040602));

    EXPECT_EQ(TryExec(admin, "EXECUTE PROCEDURE S_U_PERMISSION(NULL, 'STAN', 1, 1)"), 0) << EngineError(admin);
    EXPECT_EQ(QueryInt(stan, mayStan), 1);
    EXPECT_EQ(TryExec(stan, addAccount), 0) << EngineError(stan);
    stan.Detach();
    admin.Detach();
}

TEST_F(PrivacyBetweenUsers, TheFileReaderHandsOutNoDatabaseAndNoBackup)
{
    const std::string folder = std::string(std::getenv("QRVN_MACHINE_DATA_DIR")) + "/Velmoor Software/Quorvane";
    std::filesystem::create_directories(folder);
    testsupport::WriteFileBytes(folder + "/shared.txt", "for everyone");
    // A database and a backup of it in the folder the reader serves, under innocent names too.
    std::filesystem::copy_file(m_server.File(privacytest::kFile), folder + "/copy.fdb");
    std::filesystem::copy_file(m_server.File(privacytest::kFile), folder + "/copy.txt");
    std::string backupHead("\x00\x02\x04\x0a\x00\x00\x00", 7);
    testsupport::WriteFileBytes(folder + "/qrvn-01.fbk", backupHead + "rows");
    testsupport::WriteFileBytes(folder + "/backup.bin", backupHead + "rows");

    CDbDataBase stan;
    ASSERT_EQ(m_server.AttachAs(stan, privacytest::kFile, u"STAN", u"stan-pw", u"STANDARD"), 0) << EngineError(stan);
    const auto read = [&](const std::string& path) {
        return QueryText(stan, "EXECUTE BLOCK RETURNS (SZ_R VARCHAR(100) CHARACTER SET OCTETS) AS DECLARE B BLOB; "
                               "BEGIN EXECUTE PROCEDURE RGETFILE('" + path + "') RETURNING_VALUES :B; "
                               "SZ_R = CAST(B AS VARCHAR(100) CHARACTER SET OCTETS); SUSPEND; END");
    };
    EXPECT_EQ(read(folder + "/shared.txt"), "for everyone");
    EXPECT_EQ(read("%ALLUSERSPROFILE%/Velmoor Software/Quorvane/shared.txt"), "for everyone");
    for (const std::string& path : {m_server.File(privacytest::kFile), folder + "/copy.fdb", folder + "/copy.txt",
                                    folder + "/qrvn-01.fbk", folder + "/backup.bin"})
        EXPECT_EQ(read(path), "") << path;
    stan.Detach();
}

// The stamp of a change, the item locks, the settings and who counts as an administrator, a row each: the
// user who runs the statement, the code it gives, and what the database holds afterwards. The rows run in
// order, each on what the rows before it left.
TEST_F(PrivacyBetweenUsers, StampsLocksAndSettingsFollowTheRuleAndRdbAdminHoldersAreAdministrators)
{
    Exec(m_sysdba, {"CREATE USER ADAM PASSWORD 'adam-pw'", "INSERT INTO USERS (SZ_USER) VALUES ('ADAM')",
                    "GRANT STANDARD TO ADAM", "GRANT RDB$ADMIN TO ADAM"});
    std::map<std::string, CDbDataBase> users;
    const struct {
        const char* name;
        const char16_t* user;
        const char16_t* password;
        const char16_t* role;
    } logins[] = {{"DBA", u"DBA", u"dba-pw", u"STANDARD"},
                  {"STAN", u"STAN", u"stan-pw", u"STANDARD"},
                  {"RITA", u"RITA", u"rita-pw", u"READER"},
                  {"ADAM", u"ADAM", u"adam-pw", u"STANDARD"}};
    for (const auto& login : logins)
        ASSERT_EQ(m_server.AttachAs(users[login.name], privacytest::kFile, login.user, login.password, login.role), 0)
            << login.name << " " << EngineError(users[login.name]);

    const std::string dbaEvent = std::to_string(m_dba.ItemUid(3));
    const std::string stanEvent = std::to_string(m_stan.ItemUid(3));
    const std::string stanAttachment = std::to_string(m_stan.AttachmentUid());
    const auto modifierOf = [](const std::string& uid) { return "SELECT SZ_USER_MODIFIED FROM BASE WHERE UID = " + uid; };
    const auto locksOf = [](const std::string& uid) { return "SELECT COUNT(*) FROM LOCKS WHERE UID = " + uid; };
    constexpr HRESULT kInvalidPerm = HRESULT(0x80040603);
    constexpr HRESULT kLockedItem = HRESULT(0x80040604);
    constexpr HRESULT kPrivateItem = HRESULT(0x80040605);
    constexpr HRESULT kNoPrivilege = HRESULT(335544352); // the engine's "no permission"
    const struct {
        const char* user;
        std::string sql;
        HRESULT code;
        std::string check;
        std::string expected;
    } rows[] = {
        // The stamp names the user himself, or his synchronization, and no one else.
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED2(" + stanEvent + ", '#STAN')", 0, modifierOf(stanEvent), "#STAN"},
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED2(" + stanEvent + ", 'DBA')", kInvalidPerm, modifierOf(stanEvent), "#STAN"},
        // Nor another user's synchronization: '#' and another name is that user's modifier.
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED2(" + stanEvent + ", '#DBA')", kInvalidPerm, modifierOf(stanEvent), "#STAN"},
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED(" + stanEvent + ", '#RITA')", kInvalidPerm, modifierOf(stanEvent), "#STAN"},
        {"RITA", "EXECUTE BLOCK AS DECLARE N INTEGER; DECLARE M INTEGER; BEGIN EXECUTE PROCEDURE "
                 "G_NOTIFICATIONS_COUNT('#STAN', 0) RETURNING_VALUES :N, :M; END",
         kInvalidPerm, modifierOf(stanEvent), "#STAN"},
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED(" + stanEvent + ", 'DBA')", kInvalidPerm, modifierOf(stanEvent), "#STAN"},
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED(" + stanEvent + ", NULL)", 0, modifierOf(stanEvent), "STAN"},
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED2(" + dbaEvent + ", NULL)", kPrivateItem,
         "SELECT COUNT(*) FROM BASE WHERE SZ_USER_MODIFIED = 'STAN' AND UID = " + dbaEvent, "0"},
        // The triggers stamp with the row's modifier: a new content of his own attachment is his change.
        {"STAN", "EXECUTE PROCEDURE U_MODIFIED2(" + stanEvent + ", '#STAN')", 0, modifierOf(stanEvent), "#STAN"},
        {"STAN", "EXECUTE PROCEDURE U_ATTACHMENT(" + stanEvent + ", 3, NULL, " + stanAttachment + ", 3, 'new')", 0,
         modifierOf(stanEvent), "STAN"},
        // A lock is released by its holder or an administrator.
        {"STAN", "EXECUTE PROCEDURE D_LOCK(" + dbaEvent + ")", kLockedItem, locksOf(dbaEvent), "1"},
        {"DBA", "EXECUTE PROCEDURE D_LOCK(" + stanEvent + ")", 0, locksOf(stanEvent), "0"},
        {"STAN",
         "EXECUTE BLOCK AS DECLARE R INTEGER; DECLARE T TIMESTAMP; BEGIN EXECUTE PROCEDURE I_LOCK(" + stanEvent +
             ", 3, NULL) RETURNING_VALUES :R, :T; EXECUTE PROCEDURE D_LOCK(" + stanEvent + "); END",
         0, locksOf(stanEvent), "0"},
        {"STAN", "EXECUTE PROCEDURE V_OPTIMIZE(1)", 0, locksOf(dbaEvent), "1"},
        // The settings rows: through G_SETTINGSU, each user his own.
        {"STAN", "SELECT COUNT(*) FROM SETTINGS", kNoPrivilege, "SELECT COUNT(*) FROM SETTINGS", "2"},
        {"RITA", "SELECT COUNT(*) FROM SETTINGS", kNoPrivilege, "SELECT COUNT(*) FROM SETTINGS", "2"},
        {"RITA", "EXECUTE BLOCK AS DECLARE B BLOB; BEGIN FOR SELECT BB_PRINT FROM G_SETTINGSU('DBA') INTO :B DO B = NULL; END",
         kInvalidPerm, "SELECT COUNT(*) FROM SETTINGS", "2"},
        // A holder of RDB$ADMIN is an administrator whatever role he attached with.
        {"STAN", "EXECUTE PROCEDURE S_U_PERMISSION(NULL, 'RITA', 1, 0)", kInvalidPerm,
         "SELECT COUNT(*) FROM S_PERMISSIONS WHERE SZ_USER = 'RITA'", "0"},
        {"ADAM", "EXECUTE PROCEDURE S_U_PERMISSION(NULL, 'RITA', 1, 0)", 0,
         "SELECT COUNT(*) FROM S_PERMISSIONS WHERE SZ_USER = 'RITA'", "1"},
        {"ADAM", "EXECUTE PROCEDURE D_LOCK(" + dbaEvent + ")", 0, locksOf(dbaEvent), "0"},
        // An administrator's removal of another user's folder stamps that user's private event as it loses
        // its attachment on the way.
        {"DBA", "EXECUTE PROCEDURE D_FOLDER(" + std::to_string(m_stan.folderOfKind.at(3)) + ", NULL, 1)", 0,
         "SELECT COUNT(*) FROM BASE WHERE UID = " + stanEvent, "0"},
    };
    for (const auto& row : rows) {
        CDbDataBase& db = users[row.user];
        EXPECT_EQ(TryExec(db, row.sql), row.code) << row.user << ": " << row.sql << "\n" << EngineError(db);
        EXPECT_EQ(QueryText(m_sysdba, row.check), row.expected) << row.user << ": " << row.sql;
    }
    for (auto& [name, db] : users)
        db.Detach();
}

// Notifications: a reader or a writer who asks for a notification about another user's private item addressed
// to himself, or renews one, reads neither its name nor its start; the recent list of every user's waiting
// notifications is the administrators'; the modifier of a notification and of a log entry is the caller or his
// synchronization, never another user.
TEST_F(PrivacyBetweenUsers, NotificationsAndTheLogCarryNoPrivateTextToAnotherUser)
{
    const std::string dbaEvent = std::to_string(m_dba.ItemUid(3));
    const std::string dbaNote = std::to_string(m_dba.ItemUid(5));
    // DBA's own notification about his event, with its name: his to read, nobody else's.
    Exec(m_sysdba, {"EXECUTE PROCEDURE I_NOTIFICATION('DBA', " + dbaEvent + ", 3, NULL, NULL, 0, 'U', NULL)"});
    ASSERT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = 'DBA' AND SZ_TEXT CONTAINING "
                                 "'SECRETDBA' AND DT_START IS NOT NULL"),
              1);
    constexpr HRESULT kInvalidPerm = HRESULT(0x80040603);
    const privacytest::User* callers[] = {&privacytest::kReader, &privacytest::kWriter};
    for (const privacytest::User* caller : callers) {
        SCOPED_TRACE(caller->text);
        CDbDataBase db;
        ASSERT_EQ(m_server.AttachAs(db, privacytest::kFile, caller->name, caller->password, caller->role), 0)
            << EngineError(db);
        const std::string me = caller->text;
        const std::string plant = "EXECUTE PROCEDURE I_NOTIFICATION('" + me + "', " + dbaEvent + ", 3, NULL, NULL, 0, 'U', ";
        EXPECT_EQ(TryExec(db, plant + "NULL)"), 0) << EngineError(db);
        EXPECT_EQ(TryExec(db, plant + "NULL)"), 0) << EngineError(db); // renewed
        EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE I_NOTIFICATION_USER('" + me + "', " + dbaNote +
                                  ", 5, NULL, '#" + me + "', 0, 'U', NULL)"),
                  0)
            << EngineError(db);
        EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE I_NOTIFICATION('" + me + "', " + dbaEvent +
                                  ", 3, NULL, 'DBA', 0, 'U', NULL)"),
                  kInvalidPerm);
        EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE I_NOTIFICATION_USER('" + me + "', " + dbaEvent +
                                  ", 3, NULL, '#DBA', 0, 'U', NULL)"),
                  kInvalidPerm);
        EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE I_LOG2(" + dbaEvent + ", 3, NULL, NULL, 'U', NULL, 'DBA')"),
                  kInvalidPerm);
        EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE I_LOG2(" + dbaNote + ", 5, NULL, NULL, 'U', NULL, NULL)"), 0)
            << EngineError(db);
        // What he reads: his own notifications (two about DBA's items), without their texts and starts.
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM E_NOTIFICATIONS('" + me + "', 1, 0, 0) WHERE UID IN (" + dbaEvent +
                                   ", " + dbaNote + ")"),
                  2);
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM E_NOTIFICATIONS('" + me + "', 1, 0, 0) WHERE SZ_TEXT "
                               "CONTAINING 'SECRET' OR (UID IN (" + dbaEvent + ", " + dbaNote + ") AND DT_START IS NOT NULL)"),
                  0);
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM E_NOTIFICATIONSRECENT(NULL, 1, 0) WHERE SZ_TEXT CONTAINING 'SECRET'"),
                  0);
        EXPECT_EQ(TryExec(db, "EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM "
                              "E_NOTIFICATIONSRECENT(NULL, 1, 1) INTO :N; END"),
                  kInvalidPerm);
        db.Detach();
    }
    // The database holds no private text of DBA's but in DBA's own notification, and no row names DBA as a
    // modifier but his own.
    EXPECT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER <> 'DBA' AND SZ_TEXT CONTAINING "
                                 "'SECRETDBA'"),
              0);
    EXPECT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM LOG WHERE SZ_TEXT CONTAINING 'SECRETDBA'"), 0);
    EXPECT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER_MODIFIED IN ('DBA', '#DBA') AND "
                                 "SZ_USER <> 'DBA'"),
              0);
    // The administrator reads every user's waiting notifications.
    EXPECT_GE(QueryInt(m_sysdba, "SELECT COUNT(*) FROM E_NOTIFICATIONSRECENT(NULL, 1, 1) WHERE SZ_USER_MODIFIED IN "
                                 "('STAN', 'RITA', '#STAN', '#RITA')"),
              4);

    // A purge asked by a user who is not an administrator takes his own old notifications, not another user's
    // still unread ones, whatever his option says; an administrator's takes everyone's.
    const std::string othersThanWriter =
        "SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER NOT IN ('" + std::string(privacytest::kWriter.text) +
        "', '$PUBLIC')";
    const int othersBefore = QueryInt(m_sysdba, othersThanWriter);
    ASSERT_GT(othersBefore, 0);
    CDbDataBase writer;
    ASSERT_EQ(m_server.AttachAs(writer, privacytest::kFile, privacytest::kWriter.name, privacytest::kWriter.password,
                                privacytest::kWriter.role),
              0)
        << EngineError(writer);
    const std::string purgeAll = "EXECUTE PROCEDURE D_NOTIFICATIONSPAST(DATEADD(1 DAY TO CURRENT_TIMESTAMP), 0, 1)";
    EXPECT_EQ(TryExec(writer, purgeAll), 0) << EngineError(writer);
    writer.Detach();
    EXPECT_EQ(QueryInt(m_sysdba, othersThanWriter), othersBefore);
    EXPECT_EQ(QueryInt(m_sysdba, "SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = '" +
                                     std::string(privacytest::kWriter.text) + "'"),
              0);
    Exec(m_sysdba, {purgeAll});
    EXPECT_EQ(QueryInt(m_sysdba, othersThanWriter), 0);
}

// The synchronization rows of a user: his accounts (address and sealed tokens), their remote folders, contact
// groups and binding rows, his internet-calendar subscriptions and the rows of his items. Another user asks
// for them and writes them and gets nothing; the owner reads and writes his own.
TEST_F(PrivacyBetweenUsers, AnotherUsersSynchronizationRowsAreNeitherReadNorWritten)
{
    const std::string dbaFolder = std::to_string(m_dba.folderOfKind.at(3));
    const std::string stanFolder = std::to_string(m_stan.folderOfKind.at(3));
    const std::string dbaEvent = std::to_string(m_dba.ItemUid(3));
    const std::string stanEvent = std::to_string(m_stan.ItemUid(3));
    for (const auto& [user, device, folderRow, group, folder, item] :
         {std::tuple{std::string("DBA"), 8001, 9001, 9101, dbaFolder, dbaEvent},
          std::tuple{std::string("STAN"), 8002, 9002, 9102, stanFolder, stanEvent}}) {
        const std::string marker = "SECRET" + user;
        Exec(m_sysdba,
             {"INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) VALUES (" +
                  std::to_string(device) + ", '" + user + "', 1, 'Google', '" + marker + "@example.org', 'dev-" + user +
                  "', '" + marker + " token', CURRENT_TIMESTAMP)",
              "INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (" + std::to_string(device) + ", " +
                  std::to_string(folderRow) + ", " + folder + ", 3, '" + marker + " calendar id')",
              "INSERT INTO S_MCATEGORY (UIDD, UIDS, F_SYSTEM, SZ_ID, SZ_NAME, SZ_ETAG) VALUES (" + std::to_string(device) +
                  ", " + std::to_string(group) + ", 0, '" + marker + " group id', 'Group', 'etag')",
              "INSERT INTO S_DATA (UIDS, UIDR, DT_MODIFIED1, DT_MODIFIED2, GUIDR, GUID, UID) VALUES (" +
                  std::to_string(folderRow) + ", 1, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, '" + marker + " remote', 'g', " +
                  item + ")",
              "INSERT INTO S_DATAX (UIDS, UIDR, DT_MODIFIED1, DT_MODIFIED2, UID, DT_INSTANCE) VALUES (" +
                  std::to_string(folderRow) + ", 1, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, " + item + ", '2026-03-05 12:00')",
              "INSERT INTO S_INFO (UIDS) VALUES (" + std::to_string(folderRow) + ")",
              "EXECUTE PROCEDURE S_IU_ICAL_FOLDER(NULL, " + folder + ", 'https://example.org/" + marker +
                  "/private.ics', 'Feed', '', '', NULL, 1, 1, 0)"});
    }
    const auto stateOf = [&](const std::string& user, int device, int folderRow, int group) {
        return QueryText(m_sysdba,
                         "SELECT (SELECT COUNT(*) FROM S_DATA WHERE UIDS = " + std::to_string(folderRow) + ") || '/' || "
                         "(SELECT COUNT(*) FROM S_DATAX WHERE UIDS = " + std::to_string(folderRow) + ") || '/' || "
                         "(SELECT COUNT(*) FROM S_INFO WHERE UIDS = " + std::to_string(folderRow) + ") || '/' || "
                         "(SELECT SZ_ID FROM S_MCATEGORY WHERE UIDS = " + std::to_string(group) + ") || '/' || "
                         "(SELECT COUNT(*) FROM S_DEVICE WHERE UID = " + std::to_string(device) + " AND SZ_USER = '" +
                         user + "') FROM RDB$DATABASE");
    };
    const std::string dbaState = stateOf("DBA", 8001, 9001, 9101);
    ASSERT_EQ(dbaState, "1/1/1/SECRETDBA group id/1");
    constexpr HRESULT kInvalidPerm = HRESULT(0x80040603);
    constexpr HRESULT kNoPrivilege = HRESULT(335544352);
    const auto count = [](const std::string& select) {
        return "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM (" + select + ") INTO :N; SUSPEND; END";
    };
    // The subscription's address S_G_ICAL_FOLDER answers for the folder.
    const auto ical = [](const std::string& folder) {
        return "EXECUTE BLOCK RETURNS (A VARCHAR(1023)) AS DECLARE U INTEGER; DECLARE N VARCHAR(255); "
               "DECLARE D VARCHAR(255); DECLARE E VARCHAR(255); DECLARE T TIMESTAMP; DECLARE S1 DOUBLE PRECISION; "
               "DECLARE S2 DOUBLE PRECISION; DECLARE F INTEGER; BEGIN EXECUTE PROCEDURE S_G_ICAL_FOLDER(" + folder +
               ") RETURNING_VALUES :U, :A, :N, :D, :E, :T, :S1, :S2, :F; SUSPEND; END";
    };
    // The binding row S_G_DATA answers for remote item 1 of the folder row.
    const auto bindingOf = [](int folderRow, const std::string& item) {
        return "EXECUTE BLOCK RETURNS (E VARCHAR(250)) AS DECLARE T1 TIMESTAMP; DECLARE T2 TIMESTAMP; DECLARE C1 "
               "INTEGER; DECLARE C2 INTEGER; DECLARE P VARCHAR(255); DECLARE F1 INTEGER; DECLARE F2 INTEGER; DECLARE "
               "N INTEGER; DECLARE K INTEGER; BEGIN EXECUTE PROCEDURE S_G_DATA(" + std::to_string(folderRow) + ", 1, " +
               item + ") RETURNING_VALUES :T1, :T2, :C1, :C2, :E, :P, :F1, :F2, :N, :K; E = COALESCE(E, 'row'); "
               "IF (T1 IS NULL) THEN E = NULL; SUSPEND; END";
    };
    const privacytest::User* callers[] = {&privacytest::kReader, &privacytest::kWriter};
    for (const privacytest::User* caller : callers) {
        SCOPED_TRACE(caller->text);
        const bool writer = caller == &privacytest::kWriter;
        CDbDataBase db;
        ASSERT_EQ(m_server.AttachAs(db, privacytest::kFile, caller->name, caller->password, caller->role), 0)
            << EngineError(db);
        // The tables themselves are closed to the roles.
        for (const char* table : {"S_DEVICE", "BASE", "S_MCATEGORY", "S_FOLDER", "S_ICAL_FOLDER"})
            EXPECT_EQ(TryExec(db, "EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM " + std::string(table) +
                                      " INTO :N; END"),
                      kNoPrivilege)
                << table;
        EXPECT_EQ(TryExec(db, "UPDATE S_MCATEGORY SET SZ_ID = 'rebound' WHERE UIDS = 9101"), kNoPrivilege);
        // The readers give nothing of DBA's.
        EXPECT_EQ(QueryText(db, ical(dbaFolder)), "<null>");
        EXPECT_EQ(QueryInt(db, count("SELECT UIDS FROM S_E_FOLDER(8001)")), 0);
        EXPECT_EQ(QueryInt(db, count("SELECT UIDS FROM S_E_MCATEGORY(8001)")), 0);
        EXPECT_EQ(QueryInt(db, count("SELECT DT_MODIFIED FROM G_ITEM_MODIFIED(" + dbaEvent + ")")), 0);
        EXPECT_EQ(TryExec(db, "EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM S_E_DEVICE('DBA') INTO :N; "
                              "END"),
                  writer ? kInvalidPerm : kNoPrivilege);
        // Nor do the writers change DBA's rows, nor read his binding rows (a remote name, an etag, a photo's
        // address).
        if (writer) {
            EXPECT_EQ(QueryText(db, bindingOf(9001, dbaEvent)), "<null>");
            EXPECT_EQ(QueryInt(db, count("SELECT DT_INSTANCE FROM S_E_DATAX(9001, 1, " + dbaEvent + ")")), 0);
            EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE S_U_MCATEGORY_ID(9101, 'rebound', NULL)"), kInvalidPerm);
            EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE S_D_DATA(9001)"), kInvalidPerm);
            EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE S_U_DATA(1, 'r', 'g', NULL, 0, NULL, NULL, 9001, NULL, 0, 0, 0, 0, "
                                  "0, NULL, 0, 0, 0, 0, 0, NULL)"),
                      kInvalidPerm);
            EXPECT_EQ(TryExec(db, "EXECUTE PROCEDURE S_I_DATAX(9001, 1, " + dbaEvent +
                                      ", '2026-03-06 12:00', NULL, NULL, 0, 0, 0, 0, 0, 0)"),
                      kInvalidPerm);
        }
        EXPECT_EQ(stateOf("DBA", 8001, 9001, 9101), dbaState);
        db.Detach();
    }

    // STAN reads and writes his own.
    CDbDataBase stan;
    ASSERT_EQ(m_server.AttachAs(stan, privacytest::kFile, u"STAN", u"stan-pw", u"STANDARD"), 0) << EngineError(stan);
    EXPECT_EQ(QueryText(stan, ical(stanFolder)), "https://example.org/SECRETSTAN/private.ics");
    EXPECT_EQ(QueryInt(stan, count("SELECT UIDS FROM S_E_FOLDER(8002)")), 1);
    EXPECT_EQ(QueryInt(stan, count("SELECT UIDS FROM S_E_MCATEGORY(8002)")), 1);
    EXPECT_EQ(QueryInt(stan, count("SELECT DT_MODIFIED FROM G_ITEM_MODIFIED(" + stanEvent + ")")), 1);
    EXPECT_EQ(QueryText(stan, "SELECT LIST(SZ_ID) FROM S_E_DEVICE(NULL)"), "SECRETSTAN@example.org");
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE S_U_MCATEGORY_ID(9102, 'people/new', NULL)"), 0) << EngineError(stan);
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE S_I_DATAX(9002, 1, " + stanEvent +
                                ", '2026-03-06 12:00', NULL, NULL, 0, 0, 0, 0, 0, 0)"),
              0)
        << EngineError(stan);
    EXPECT_EQ(stateOf("STAN", 8002, 9002, 9102), "1/2/1/people/new/1");
    EXPECT_EQ(QueryText(stan, bindingOf(9002, stanEvent)), "row");
    EXPECT_EQ(QueryInt(stan, count("SELECT DT_INSTANCE FROM S_E_DATAX(9002, 1, " + stanEvent + ")")), 2);
    EXPECT_EQ(TryExec(stan, "EXECUTE PROCEDURE S_D_DATA(9002)"), 0) << EngineError(stan);
    EXPECT_EQ(stateOf("STAN", 8002, 9002, 9102), "0/2/0/people/new/1");
    stan.Detach();
    // The administrator reads anyone's.
    EXPECT_EQ(QueryInt(m_sysdba, count("SELECT UIDS FROM S_E_FOLDER(8002)")), 1);
    EXPECT_EQ(QueryText(m_sysdba, bindingOf(9001, dbaEvent)), "row");
    EXPECT_EQ(QueryText(m_sysdba, ical(stanFolder)), "https://example.org/SECRETSTAN/private.ics");
}
