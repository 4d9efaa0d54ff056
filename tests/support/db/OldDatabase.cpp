#include "support/db/OldDatabase.h"

#include "db/CDbTransaction.h"
#include "db/DatabaseIdentity.h"
#include "dbtools/CSchemaSource.h"
#include "dbtools/UpdateDatabase.h"
#include "dbtools/UpgradeStepList.h"
#include "procs/DbScriptsBase.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DatabaseCache.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

namespace dbtest {
namespace {

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// The statements that undo an entry's statements, in the order they run; false when one cannot be undone.
struct EntryUndo {
    std::vector<std::string> statements;
    std::string error;
};

// The old type of a column whose type the entry changed: the entry's procedures changed theirs alike.
std::string OldColumnType(const UpgradeEntry& entry, const std::string& column)
{
    for (const auto& [name, before] : entry.before) {
        const auto& after = entry.after.at(name);
        for (const auto* lists : {&before.parameters, &before.results})
            for (const ProcedureColumn& old : *lists)
                if (old.name == column)
                    for (const auto* newLists : {&after.parameters, &after.results})
                        for (const ProcedureColumn& now : *newLists)
                            if (now.name == column && now.type != old.type)
                                return old.type;
    }
    return std::string();
}

EntryUndo UndoEntry(const UpgradeEntry& entry)
{
    EntryUndo undo;
    std::set<std::string> goneObjects(entry.created.begin(), entry.created.end());
    for (const std::string& text : entry.statements)
        if (StartsWith(text, "CREATE TABLE "))
            goneObjects.insert(Words(text)[2]);
    for (auto it = entry.statements.rbegin(); it != entry.statements.rend(); ++it) {
        const std::string& text = *it;
        const std::vector<std::string> w = Words(text);
        if (text == kUpgradeReconnect) {
            continue; // every undone statement runs in a transaction of its own
        } else if (StartsWith(text, "CREATE TABLE ")) {
            undo.statements.push_back("DROP TABLE " + w[2]);
        } else if (StartsWith(text, "ALTER TABLE ") && w.size() > 4 && w[3] == "ADD" && w[4] == "CONSTRAINT") {
            if (goneObjects.count(w[2]) == 0)
                undo.statements.push_back("ALTER TABLE " + w[2] + " DROP CONSTRAINT " + w[5]);
        } else if (StartsWith(text, "ALTER TABLE ") && w.size() > 4 && w[3] == "ADD") {
            undo.statements.push_back("ALTER TABLE " + w[2] + " DROP " + w[4]);
        } else if (StartsWith(text, "ALTER TABLE ") && w.size() > 7 && w[3] == "ALTER" && w[4] == "COLUMN" &&
                   w[6] == "TYPE") {
            // The engine refuses to narrow a column: the old one is made anew and the values copied.
            const std::string old = OldColumnType(entry, w[5]);
            if (old.empty()) {
                undo.error = "no old type for: " + text;
                return undo;
            }
            const std::string table = w[2], column = w[5], kept = w[5] + "_OLD";
            undo.statements.push_back("ALTER TABLE " + table + " ADD " + kept + " " + old);
            undo.statements.push_back("UPDATE " + table + " SET " + kept + " = " + column);
            undo.statements.push_back("ALTER TABLE " + table + " DROP " + column);
            undo.statements.push_back("ALTER TABLE " + table + " ALTER COLUMN " + kept + " TO " + column);
        } else if (StartsWith(text, "GRANT ")) {
            const auto on = std::find(w.begin(), w.end(), "ON");
            const auto to = std::find(w.begin(), w.end(), "TO");
            if (on == w.end() || to == w.end() || on + 1 == w.end()) {
                undo.error = "unreadable grant: " + text;
                return undo;
            }
            const std::string object = (*(on + 1) == "PROCEDURE" || *(on + 1) == "FUNCTION") ? *(on + 2) : *(on + 1);
            if (goneObjects.count(object) != 0)
                continue;
            std::string revoke = "REVOKE";
            for (auto word = w.begin() + 1; word != to; ++word)
                revoke += " " + *word;
            revoke += " FROM";
            for (auto word = to + 1; word != w.end() && *word != "WITH"; ++word)
                revoke += " " + *word;
            undo.statements.push_back(revoke);
        } else if (StartsWith(text, "DECLARE EXTERNAL FUNCTION ")) {
            undo.statements.push_back("DROP EXTERNAL FUNCTION " + w[3]);
        } else if (StartsWith(text, "DROP PROCEDURE ") && goneObjects.count(w[2]) != 0) {
            goneObjects.erase(w[2]); // dropped and made anew by the entry: it stays as it is
        } else {
            undo.error = "cannot be undone: " + text;
            return undo;
        }
    }
    for (const std::string& name : entry.created)
        if (goneObjects.count(name) != 0)
            undo.statements.insert(undo.statements.begin(), "DROP PROCEDURE " + name);
    for (const auto& [name, before] : entry.before) {
        std::string text = "ALTER PROCEDURE " + name;
        auto list = [](const std::vector<ProcedureColumn>& columns) {
            std::string out = "(";
            for (size_t i = 0; i < columns.size(); ++i)
                out += (i ? ", " : "") + columns[i].name + " " + columns[i].type;
            return out + ")";
        };
        if (!before.parameters.empty())
            text += " " + list(before.parameters);
        if (!before.results.empty())
            text += " RETURNS " + list(before.results);
        const SchemaStatement* procedure = CSchemaSource::GetBuiltIn().FindProcedure(name);
        text += std::string(" AS ") + (procedure != nullptr && procedure->returnsRows ? "BEGIN SUSPEND; END" : "BEGIN END");
        undo.statements.push_back(text);
    }
    return undo;
}

// Every routine of the database with an empty body, so that nothing depends on what the way back takes away.
std::vector<std::string> EmptyBodies(CDbDataBase& db)
{
    std::set<std::string> present;
    for (const auto& row : QueryRows(db,
                                     "SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 "
                                     "UNION ALL SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
                                     "WHERE RDB$SYSTEM_FLAG = 0",
                                     1))
        present.insert(row[0]);
    std::vector<std::string> statements;
    for (const SchemaStatement* routine : CSchemaSource::GetBuiltIn().GetRoutines())
        if (present.count(routine->name) != 0)
            statements.push_back(CSchemaSource::MakeAlterText(*routine, CSchemaSource::GetStubBody(*routine)));
    return statements;
}

// Runs the statements in one transaction (many commits of metadata cost far more than one); a statement that
// fails is left out, the others stay. 0, or the code of a transaction that cannot start or commit.
HRESULT ExecTogether(CDbDataBase& db, const std::vector<std::string>& statements)
{
    CDbTransaction tr;
    if (const HRESULT hr = tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait); hr != 0)
        return hr;
    db.TolerateCode(kToleratesEveryCode);
    for (const std::string& text : statements)
        db.ExecuteImmediate(tr.GetHandlePtr(), text.c_str());
    db.UntolerateCode(kToleratesEveryCode);
    return tr.Commit();
}

std::string Fail(CDbDataBase& db, const std::string& what)
{
    db.Detach();
    return what;
}

std::string VersionText(DWORD version)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", unsigned(version));
    return text;
}

} // namespace

DWORD OldestMakeableVersion()
{
    const std::vector<UpgradeEntry>& entries = CUpgradeStepList::GetBuiltIn().GetEntries();
    DWORD oldest = kDbSchemaVersion;
    for (size_t i = entries.size(); i-- > 0;) {
        if (!UndoEntry(entries[i]).error.empty())
            break;
        oldest = i > 0 ? entries[i - 1].version : 0;
    }
    return oldest;
}

std::string MakeOldDatabase(DWORD version, const std::string& path)
{
    const CUpgradeStepList& list = CUpgradeStepList::GetBuiltIn();
    if (list.GetEntries().empty())
        return "the upgrade step list is empty";
    CopyCreatedDatabase(path);
    CDbDataBase db;
    if (AttachLocal(db, path, kDba) != 0)
        return "cannot attach " + path;
    if (ExecTogether(db, EmptyBodies(db)) != 0)
        return Fail(db, "cannot empty the bodies: " + EngineError(db));
    // The schema's views came with 4.0.0.18 (the upgrade makes those a file lacks): older files have none, and
    // their tables' columns can then be taken away below.
    constexpr DWORD kFirstVersionWithViews = 0x04000012;
    if (version < kFirstVersionWithViews)
        for (const SchemaStatement& statement : CSchemaSource::GetBuiltIn().GetStatements())
            if (statement.kind == SchemaObjectKind::View && TryExec(db, "DROP VIEW " + statement.name) != 0)
                return Fail(db, "cannot drop the view " + statement.name + ": " + EngineError(db));
    const std::vector<size_t> indices = list.EntriesFor(version);
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
        const EntryUndo undo = UndoEntry(list.GetEntries()[*index]);
        if (!undo.error.empty())
            return Fail(db, undo.error);
        for (const std::string& text : undo.statements)
            if (TryExec(db, text) != 0)
                return Fail(db, "cannot undo: " + text + ": " + EngineError(db));
    }
    // The routines the way back left alone get their bodies again, where the old schema lets them compile
    // (the upgrade reads the identity record and the registry through them before it copies any body).
    std::set<std::string> changed;
    for (size_t index : indices)
        for (const auto* names : {&list.GetEntries()[index].created, &list.GetEntries()[index].declared})
            changed.insert(names->begin(), names->end());
    std::vector<std::string> bodies;
    for (const SchemaStatement* routine : CSchemaSource::GetBuiltIn().GetRoutines())
        if (changed.count(routine->name) == 0)
            bodies.push_back(CSchemaSource::MakeAlterText(*routine));
    if (ExecTogether(db, bodies) != 0)
        return Fail(db, "cannot give the bodies back: " + EngineError(db));
    // The identity record of a database the older program made.
    CDbTransaction tr;
    if (tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait) != 0)
        return Fail(db, "no transaction");
    CString info, companion;
    int linked = 0;
    DbIdentityRecord record;
    const HRESULT hr = CodeOf([&] {
        ReadDatabaseInfo(&db, &tr, info, companion, linked);
        if (ParseDatabaseIdentityText(info, record) != 0)
            throw new CDbStatus(E_FAIL);
        record.version = version;
        record.closingVersion = version;
        if (BuildDatabaseIdentityText(record, info) != 0)
            throw new CDbStatus(E_FAIL);
        DbWriteDbInfoData1(&db, &tr, info);
    });
    if (hr != 0 || tr.Commit() != 0)
        return Fail(db, "cannot write the identity record");
    return db.Detach() == 0 ? std::string() : "cannot detach";
}

void CopyOldDatabase(DWORD version, const std::string& path)
{
    // The template stands for the creation and upgrade code it is made with (the build makes it anew
    // when their library changes); the cache adds the digest of this maker's own code.
    const std::string key = TemplateKey();
    if (key.empty()) {
        ADD_FAILURE() << "the built template is missing: " << BuiltTemplatePath();
        return;
    }
    CopyCachedDatabase(CachedDatabase("old-" + VersionText(version), key,
                                      [version](const std::string& made) { return MakeOldDatabase(version, made); }),
                       path);
}

} // namespace dbtest
