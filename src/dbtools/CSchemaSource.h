// CSchemaSource: the database schema as one machine-readable source, read from the SQL files of
// src/dbtools/sql (compiled into the program, SchemaSourceFiles.h). Everything that needs the schema's
// texts takes them from here: the creation script list (every object in creation order, procedures and
// triggers with stub bodies), the statements that give the procedures and triggers their bodies, the full
// texts of single procedures, and the declarations the upgrade steps repeat.
//
// The files hold one statement after the other, each ended by '^' (SqlScriptSplitter.h). A procedure or
// trigger is written once, with its body: the text before the AS that opens the body is its header (its
// name, parameters and result columns, or its table, event and position), the text after it its body.
// A procedure whose body hands back rows with SUSPEND returns rows and gets the stub
// "BEGIN SUSPEND; END"; any other gets "BEGIN END".
#pragma once

#include "dbtools/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class SchemaObjectKind {
    Generator,        // CREATE GENERATOR
    GeneratorValue,   // SET GENERATOR ... TO
    Domain,           // CREATE DOMAIN
    Exception,        // CREATE EXCEPTION
    Table,            // CREATE TABLE
    View,             // CREATE VIEW
    Index,            // CREATE [ASC|DESC] INDEX
    ExternalFunction, // DECLARE EXTERNAL FUNCTION
    Procedure,        // CREATE PROCEDURE
    Trigger,          // CREATE TRIGGER
    Role,             // CREATE ROLE
    Grant,            // GRANT
};

struct QRVN_DBTOOLS_EXPORT SchemaStatement {
    SchemaObjectKind kind = SchemaObjectKind::Grant;
    std::string name;      // the object's name, upper case as written; a grant has none
    std::string text;      // the statement as written, without its terminator
    std::string header;    // procedures and triggers: the text before the AS that opens the body
    std::string body;      // procedures and triggers: the text after it (declarations, BEGIN ... END)
    std::string module;    // external functions: the module name, e.g. "QRVNFUNC"
    bool returnsRows = false; // procedures: the body hands back rows with SUSPEND
    std::string file;      // the source file, e.g. "16_procedures_system.sql"
    int line = 0;          // the line of the statement in it
};

class QRVN_DBTOOLS_EXPORT CSchemaSource {
public:
    // The schema compiled into the program, read once (on first use, safe from any thread). A fault in the
    // embedded files is logged and leaves the set empty; the tests keep that from ever reaching a build.
    static const CSchemaSource& GetBuiltIn();

    // Reads (file name, text) pairs in the given order, replacing what the object held. 0 on success;
    // E_INVALIDARG for a text that cannot be cut into statements, an unknown kind of statement, or a
    // procedure or trigger without the AS before its body; error names the file and line.
    HRESULT Parse(const std::vector<std::pair<std::string, std::string>>& files, std::string* error = nullptr);

    const std::vector<SchemaStatement>& GetStatements() const { return m_statements; }
    size_t Count(SchemaObjectKind kind) const;
    // The statement that makes the object of this kind and name (case-insensitive), or null.
    const SchemaStatement* Find(SchemaObjectKind kind, std::string_view name) const;
    const SchemaStatement* FindProcedure(std::string_view name) const { return Find(SchemaObjectKind::Procedure, name); }
    const SchemaStatement* FindTrigger(std::string_view name) const { return Find(SchemaObjectKind::Trigger, name); }

    // The creation script list: the texts of all statements in creation order, procedures and triggers
    // with their stub bodies (MakeStubText).
    std::vector<std::string> GetCreationList() const;
    // The procedures and triggers in creation order.
    std::vector<const SchemaStatement*> GetRoutines() const;
    // For each procedure and trigger in creation order, the statement that gives it the body of the source
    // (MakeAlterText). Run after the creation list, when every object exists.
    std::vector<std::string> GetBodyList() const;

    // Whether the body of a procedure or trigger calls an external function of the module (compared
    // without case). The engine resolves such a call when it compiles the body.
    bool CallsModule(const SchemaStatement& routine, std::string_view module) const;

    // The stub body: "BEGIN SUSPEND; END" for a procedure that returns rows, else "BEGIN END".
    static std::string_view GetStubBody(const SchemaStatement& routine);
    // The header with the stub body: "<header> AS BEGIN END" or "<header> AS BEGIN SUSPEND; END" (an
    // existing routine gets it with MakeAlterText(routine, GetStubBody(routine))).
    static std::string MakeStubText(const SchemaStatement& routine);
    // The statement that makes the routine with its body of the source: "<header>\nAS\n<body>".
    static std::string MakeFullText(const SchemaStatement& routine);
    // The statement that gives an existing routine a body: "ALTER PROCEDURE <header without CREATE>\nAS\n
    // <body>" (the header unchanged, so parameters and results stay as they are), or
    // "ALTER TRIGGER <name>\nAS\n<body>". A body that already begins with AS (as the engine keeps a
    // trigger's source) gets no second one.
    static std::string MakeAlterText(const SchemaStatement& routine, std::string_view body);
    static std::string MakeAlterText(const SchemaStatement& routine) { return MakeAlterText(routine, routine.body); }

    // The columns of a table's statement in their order: each column's name (upper case as written) and its
    // definition as written ("NAME TYPE ..."), the constraints left out; empty for any other statement.
    static std::vector<std::pair<std::string, std::string>> GetTableColumns(const SchemaStatement& table);

private:
    std::vector<SchemaStatement> m_statements;
};
